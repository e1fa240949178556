// The administrator's road through the program: the system reset from the
// main menu keeping the base data, after which the administrator logs in
// again with an empty password, and the base-data import through its pages.
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/uImportBaseInfo.h"
#include "backoffice/shell/uSysTemReset.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
class AdminRoadTest : public EmptyDataFolderTest {
  protected:
    // The package path has to be set before RunLoggedIn starts the program in the empty data
    // folder.
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // Takes the message handler off before the fixture goes, so that none stays in force for
        // the next test.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Texts of the message boxes, filled during RunLoggedIn.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(AdminRoadTest);
} // namespace

TEST_P(AdminRoadTest, ResetKeepingBaseDataThenTheAdministratorLogsInAgainAndImportsGoods) {
    QStringList shown;
    // Chinese: the reset from the menu, base data kept.
    int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) -> bool {
        Connection& c = MainConnection();
        // A pair of witnesses: the goods row is base data and must survive the reset, the log
        // entry must go.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CGroupNo, SGroupNo) VALUES('R1','R1','Kept','001','001')");
        c.exec("INSERT INTO XTUserLog(UserNo, ActionContent) VALUES('Administrator','before the reset')");
        bool driven = false;
        // Set before the menu item runs, because runMenuItem returns only once the dialog is done;
        // the timer fires inside the dialog's own event loop. If no window is found, driven stays
        // false and the check after the call reports it.
        QTimer::singleShot(50, [&] {
            auto* d = VisibleWindow<TfrmSysTemReset>();
            if (!d) return;
            driven = true;
            d->chkKeepBase->click();
            SaveShot(d, "road_system_reset_zh");
            // Emptied just before the button, so that the completion message found later can only
            // come from the reset.
            boxes.clear();
            d->suibtBegin->click(); // "系统重建将删除整个帐套的数据。" Yes, then the result
        });
        EXPECT_TRUE(main.runMenuItem("NXTClearData"));
        EXPECT_TRUE(driven);
        EXPECT_TRUE(boxes.join("/").contains("【系统重建】完成操作。")) << boxes.join(" / ").toStdString();
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM JBGoods WHERE GoodsNo='R1'").toInt(), 1);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM XTUserLog WHERE ActionContent='before the reset'").toInt(), 0);
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM JBUser").toInt(), 1);
        return true;
    });
    EXPECT_EQ(rc, 0);
    // English: the administrator logs in again (empty password) and imports goods.
    const QString xlsx = m_dir.path() + "/goods.xlsx";
    {
        XlsxWorkbook book(xlsx);
        XlsxSheet& s = book.addSheet("goods");
        const QStringList titles = {"商品编号", "商品名称", "品牌名称"};
        for (int i = 0; i < titles.size(); ++i) s.writeText(0, i, titles[i]);
        s.writeText(1, 0, "N1");
        s.writeText(1, 1, "New shirt");
        s.writeText(1, 2, "Acme");
        // R1 outlived the reset of the first run, so this row clashes while N1 is new. One
        // workbook thus shows that a refused row does not stop the others.
        s.writeText(2, 0, "R1"); // already there
        s.writeText(2, 1, "Kept again");
        book.close();
    }
    QString memo;
    rc = RunLoggedIn(1, boxes, [&](TfrmMain& main) -> bool {
        QTimer::singleShot(50, [&] {
            auto* w = VisibleWindow<TfrmImportBaseInfo>();
            if (!w) return;
            w->findChild<QPushButton*>("suibtNext0")->click();
            w->edtExcelPath->setText(xlsx);
            w->findChild<QPushButton*>("suibtNext1")->click();
            // Index 0 is the workbook's single sheet, "goods".
            w->cmbOrignTable->setCurrentIndex(0);
            w->suibtImport->click();
            // Copied while the window is open; the checks run after the program has ended, when
            // the widget can no longer be asked.
            memo = w->memMSG->toPlainText();
            SaveShot(w, "road_base_import_en");
            w->close();
        });
        EXPECT_TRUE(main.runMenuItem("NJBImport"));
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(memo.contains("【New shirt】")) << memo.toStdString();
    EXPECT_TRUE(memo.contains("【Kept again】")) << memo.toStdString();
    EXPECT_EQ(memo.count("\n      "), 1) << memo.toStdString(); // one failure line: R1 exists
}
