// Promotion schemes on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// From the main menu "促销方案设置" opens; a new scheme takes the
// time-and-quantity mode from its box, "加载所有商品" fills its lines, one
// promotion price is typed, and it is saved and approved: the goods carry the
// promotion with a new change number.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/retail/promotions/uQTCXOrder.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

// Drives the promotion window as a small state machine inside a callback that the running program
// calls again and again, once per language. The callback returns false to be called again and true
// to end the run; the step variable carries the place between calls, and the window is looked up
// afresh each time. Screen actions alternate with checks on the window's data sets and the account
// database. Failed checks are collected in a list and reported after the run. A lookup here gives
// null unless the active sub-window is a visible promotion window, which several steps take as
// "not yet".
TfrmQTCXOrder* ShownPromotionWindow(TfrmMain& main) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<TfrmQTCXOrder*>(sub->widget()) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

class PromotionRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Passed by reference to each run and emptied before it, so the texts examined at the end
    // belong to one language only.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(PromotionRoadTest);

} // namespace

// Both languages run against one data folder, so the first pass has to leave the goods as the
// second expects them.
TEST_P(PromotionRoadTest, ASchemeFromTheMenuIsSavedAndApproved) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // Names the step the next call will run, not the last one finished: Saved is set when the
        // save click is queued and then checks its result.
        enum Step { Open, Enter, Saved, Approved, Done };
        Step step = Open;
        QString number;
        QStringList failures;
        qint64 changeBefore = 0;
        boxes.clear();
        // Records the failure and lets the run go on, so one pass can report several faults.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            TfrmQTCXOrder* w = ShownPromotionWindow(main);
            switch (step) {
            case Open:
                // The second language finds the row already there; a plain insert would add it
                // twice.
                if (!c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo='PR1'"))
                    c.exec(
                        "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, SRefPrice, SalesPrice, "
                        "DownLogNo) VALUES('PR1','R100',?,?,80,80,0)",
                        {QStringLiteral("风衣"), QStringLiteral("件")});
                // A known start makes the later checks tell: type 0 must become 3, and price 80
                // must become 59.
                c.exec("UPDATE JBGoods SET SalesType = 0, SalesPrice = 80, SalesQty = 0, SBeginDate = NULL, "
                       "SEndDate = NULL WHERE GoodsNo = 'PR1'");
                // The highest number over all goods, not just PR1's. If it is 12, approval must
                // give PR1 at least 13.
                changeBefore = c.scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong();
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N69")));
                step = Enter;
                return false;
            case Enter: {
                if (!w) return false;
                check(w->windowTitle() == TranslateText(QStringLiteral("促销方案设置")), "caption");
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                // The proposed end is 30 days after the start, so 1 March gives 31 March.
                check(w->dtsMain->asDateTime(QStringLiteral("EndDate")).date() ==
                          w->dtsMain->asDateTime(QStringLiteral("BeginDate")).date().addDays(30),
                      "a month's period");
                // "限时限量价格促销" chosen from the box.
                const int index = w->dbCXFlag->findData(8);
                w->dbCXFlag->setCurrentIndex(index);
                // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is
                // emitted by hand.
                emit w->dbCXFlag->activated(index);
                check(w->dtsMain->asInt(QStringLiteral("CXFlag")) == 8, "the mode");
                TypeAndEnter(w->suidbMemo, QStringLiteral("Spring"));
                QTest::mouseClick(w->suiButton1, Qt::LeftButton);
                // Also makes PR1 the current row, which the values below are written to; without
                // it they would land on other goods.
                if (!w->dtsDetail->locate(QStringLiteral("GoodsNo"), QStringLiteral("PR1"))) {
                    check(false, "the goods loaded");
                    return true;
                }
                w->dtsDetail->setValue(QStringLiteral("SalesPrice"), 59);
                w->dtsDetail->setValue(QStringLiteral("SalesQty"), 100);
                w->dtsDetail->post();
                SaveShot(&main, QStringLiteral("road-frmQTCXOrder-new-%1").arg(lang));
                if (language == 1) {
                    // No caption of the window is left in Chinese.
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (l->isVisibleTo(w) && l->text().contains(han)) failures << l->text();
                    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                        if (b->isVisibleTo(w) && b->text().contains(han)) failures << b->text();
                    // The box's entries are neither labels nor buttons, so the two loops above
                    // miss them.
                    for (int i = 0; i < w->dbCXFlag->count(); ++i)
                        if (w->dbCXFlag->itemText(i).contains(han)) failures << w->dbCXFlag->itemText(i);
                }
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved:
                // Unlike the steps that wait, a save button still enabled here ends the run at
                // once.
                if (!w || w->bSave->isEnabled()) {
                    check(false, "not saved");
                    return true;
                }
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                check(number.startsWith(QLatin1String("CX")), "numbered CX");
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved: {
                if (!w) return false;
                check(c.scalar("SELECT CheckFlag FROM QTCXOrder WHERE OrderNo=?", {number}).toInt() == 1,
                      "approved");
                // Mode 8 of the scheme arrives on the goods as SalesType 3.
                check(c.scalar("SELECT SalesType FROM JBGoods WHERE GoodsNo='PR1'").toInt() == 3,
                      "time and quantity");
                check(Decimal::fromVariant(c.scalar("SELECT SalesPrice FROM JBGoods WHERE GoodsNo='PR1'")) ==
                          Decimal(59),
                      "the promotion price");
                check(c.scalar("SELECT DownLogNo FROM JBGoods WHERE GoodsNo='PR1'").toLongLong() >
                          changeBefore,
                      "a new change number");
                SaveShot(&main, QStringLiteral("road-frmQTCXOrder-approved-%1").arg(lang));
                // Taken off again, so the next language starts alike.
                Later(w, [w] { w->bUnCheck->trigger(); });
                step = Done;
                return false;
            }
            case Done:
                // Keeps waiting until the cancellation shows in the window, and only then reads
                // the goods.
                if (!w || w->dtsMain->asInt(QStringLiteral("CheckFlag")) != 0) return false;
                check(c.scalar("SELECT SalesType FROM JBGoods WHERE GoodsNo='PR1'").toInt() == 0,
                      "cancelled");
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // Catches a run that ended early: after "not saved" the step is still Saved.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive) ||
                         b.contains(QStringLiteral("错误")))
                << b.toStdString();
    }
}
