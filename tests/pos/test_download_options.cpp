// The sale screen's download choice: F5 brings the whole base data again,
// F4 only the changes; the dialog closes after saying how it went and will
// not be closed while the download runs.

#include "tests/pos/PosTestSupport.h"

#include "pos/DMFM.h"
#include "pos/uDownloadOptions.h"

#include <QPushButton>
#include <QTest>

using namespace pos;

namespace {

class DownloadOptionsTest : public TillTest {};
TESSALY_BOTH_ENGINES(DownloadOptionsTest);

TEST_P(DownloadOptionsTest, TheKeysChooseTheDownloadAndTheDialogClosesAfterIt) {
    srv().exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice, BaseUnit) "
               "VALUES ('DL1','DL1','下载的商品','69000DL1',10,'件')");
    const struct {
        Qt::Key key;
        const char* name;
    } cases[] = {{Qt::Key_F5, "full"}, {Qt::Key_F4, "changes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cli().exec("DELETE FROM JBGoods");
        MessageRecorder boxes;
        TfrmDownloadOptions dialog;
        dialog.show();
        QTest::keyClick(&dialog, c.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(boxes.joined(), QStringLiteral("0|下载完成！"));
        EXPECT_EQ(cli().scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo='DL1'").toInt(), 1);
    }
}

TEST_P(DownloadOptionsTest, ItStaysOpenWhileADownloadRuns) {
    TfrmDownloadOptions dialog;
    dialog.show();
    dialog.blnDown = true;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    dialog.blnDown = false;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
