// The query windows as the cashier reaches them: the main window's keys F9
// to F12 and Ctrl+K, a notice of the board and the function keys button,
// each window in Chinese and English, their filters, footers and refusals.

#include "tests/posquery/QueryFixture.h"
#include "tests/support/Screenshot.h"

#include "core/ui/DataGrid.h"
#include "pos/DMFM.h"
#include "pos/Main.h"
#include "pos/PosGlobals.h"
#include "pos/query/TillQueryWindows.h"
#include "pos/uFunKeySet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "pos/devices/ReceiptDesigner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace pos;

namespace {
// Checks the query windows through their real widgets: keys are pressed, filters typed and buttons
// clicked, then datasets, grid footers and message boxes are read back. Col turns a field name
// into the column index that the footer and visibility checks need. MessageRecorder stands in each
// test to collect the boxes, so a refusal can be compared as text and an unexpected box shows up.
// WithWindow pairs an action with a handler for the window it should open. The row counts and sums
// rest on the rows the fixture writes, with dates relative to today.
int Col(DataGrid* g, const char* field) {
    return g->columnOfField(QString::fromLatin1(field));
}
} // namespace

class TillQueryWindowTest : public TillQueryTest {
  protected:
    // The language is shared by the whole process, so it goes back to 0 before the base cleans up;
    // otherwise a test that stopped during its English pass would leave the next one reading
    // English captions.
    void TearDown() override {
        SetPosLanguage(0);
        TillQueryTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(TillQueryWindowTest);

// Walks through the same windows twice, once in each language, from one main window per pass. Each
// handler closes its window before the next key is pressed, so that key reaches the main window
// again. In English the captions are searched for leftover Chinese; in Chinese only selected texts
// are compared.
TEST_P(TillQueryWindowTest, TheMainWindowsKeysOpenEveryQueryInBothLanguages) {
    MessageRecorder boxes;
    for (int language : {0, 1}) {
        // Set before the main window is constructed, so that its captions and those of the windows
        // it opens belong to this pass.
        SetPosLanguage(language);
        const QString suffix = language ? QStringLiteral("_en") : QStringLiteral("_zh");
        TfrmMain main;
        main.show();
        main.InitFZAffiMsg();
        QTest::keyClick(&main, Qt::Key_F5); // the other page
        // Stops here if F5 did not turn the page, since the buttons checked next and the notice
        // list are reached from it.
        ASSERT_EQ(main.MainForm1->currentWidget(), main.cxTabSheet1);
        main.resize(1024, 700);
        SaveShot(&main, "till_main_other_page" + suffix);
        for (QPushButton* b : {main.spbtQrySale, main.sptGoods, main.sptCards, main.sptSPGoods, main.sptCKList,
                               main.spbtFunKeySet})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        if (language == 1) EXPECT_FALSE(HasChinese(main.spbtFunKeySet->text()));

        // WithWindow tells whether the window came up. Without the EXPECT_TRUE a dead key would
        // skip the handler and its checks unnoticed.
        EXPECT_TRUE(WithWindow<TfrmQrySaleDetail>([&] { QTest::keyClick(&main, Qt::Key_F9); },
                                                  [&](TfrmQrySaleDetail& w) {
                                                      // The window starts with yesterday and today, which
                                                      // hold LS2 and LS1; the older sales stay out.
                                                      EXPECT_EQ(w.dtsMaster->rowCount(), 2);
                                                      EXPECT_EQ(w.dtsDetail->rowCount(), 1); // LS2's line
                                                      SaveShot(&w, "till_qry_sales" + suffix);
                                                      if (language == 1)
                                                          EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                      else
                                                          EXPECT_EQ(w.windowTitle(), QStringLiteral("前台零售单明细表"));
                                                      EXPECT_EQ(w.lblMode->text(),
                                                                language ? QStringLiteral("Online Mode")
                                                                         : QStringLiteral("连网模式"))
                                                          << w.lblMode->text().toStdString();
                                                      w.close();
                                                  }));
        EXPECT_TRUE(WithWindow<TfrmQryGoods>([&] { QTest::keyClick(&main, Qt::Key_F10); },
                                             [&](TfrmQryGoods& w) {
                                                 EXPECT_GE(w.dts->rowCount(), 3);
                                                 SaveShot(&w, "till_qry_goods" + suffix);
                                                 if (language == 1) EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                 w.close();
                                             }));
        EXPECT_TRUE(WithWindow<TfrmQryCards>([&] { QTest::keyClick(&main, Qt::Key_F11); },
                                             [&](TfrmQryCards& w) {
                                                 EXPECT_EQ(w.dts->rowCount(), 3);
                                                 SaveShot(&w, "till_qry_cards" + suffix);
                                                 if (language == 1) EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                 w.close();
                                             }));
        EXPECT_TRUE(WithWindow<TfrmQrySPGoods>([&] { QTest::keyClick(&main, Qt::Key_F12); },
                                               [&](TfrmQrySPGoods& w) {
                                                   // The window starts in the time mode, and one of the
                                                   // fixture's goods is on such a promotion.
                                                   EXPECT_EQ(w.dts->rowCount(), 1);
                                                   SaveShot(&w, "till_qry_promotions" + suffix);
                                                   if (language == 1) EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                   w.close();
                                               }));
        EXPECT_TRUE(WithWindow<TfrmQryCKCurrStore>([&] { QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier); },
                                                   [&](TfrmQryCKCurrStore& w) {
                                                       EXPECT_EQ(w.dts->rowCount(), 3);
                                                       SaveShot(&w, "till_qry_stock" + suffix);
                                                       if (language == 1)
                                                           EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                       w.close();
                                                   }));
        EXPECT_TRUE(WithWindow<TfrmFunKeySet>([&] { main.spbtFunKeySet->click(); },
                                              [&](TfrmFunKeySet& w) {
                                                  EXPECT_GT(w.dtsFuncKey->rowCount(), 0);
                                                  if (language == 1) EXPECT_EQ(ChineseCaptions(&w), QStringList());
                                                  w.btnCancel->click();
                                              }));
        // A notice of the board opens on a click.
        ASSERT_GE(main.ListView2->topLevelItemCount(), 1);
        QTreeWidgetItem* item = main.ListView2->topLevelItem(0);
        EXPECT_TRUE(WithWindow<TfrmGG>(
            [&] {
                // visualItemRect answers in the viewport's coordinates, so the click must go to
                // the viewport; sent to the tree widget itself it would be off by the frame and
                // header.
                const QRect r = main.ListView2->visualItemRect(item);
                QTest::mouseClick(main.ListView2->viewport(), Qt::LeftButton, {}, r.center());
            },
            [&](TfrmGG& w) {
                EXPECT_EQ(w.edtSubject->text(), QStringLiteral("盘点通知"));
                EXPECT_EQ(w.edtMan->text(), QStringLiteral("管理员"));
                EXPECT_EQ(w.memContent->toPlainText(), QStringLiteral("周五盘点，暂停营业。"));
                EXPECT_EQ(w.edtDate->text(), QDate::currentDate().toString("yyyy-MM-dd"));
                SaveShot(&w, "till_notice" + suffix);
                if (language == 1) EXPECT_EQ(ChineseCaptions(&w), QStringList());
                w.btnClose->click();
            }));
        main.blnEnding = true;
        main.close();
    }
    // Checked once after both passes: opening and closing these windows must not have raised a
    // single box.
    EXPECT_EQ(boxes.joined(), QString());
}

// Follows one sales window through a chain of steps that build on each other: the default range,
// the choice of a sale, filters, the refusal, printing and the template designer. The order
// matters, because later counts depend on the filters and the selection left by earlier steps.
TEST_P(TillQueryWindowTest, TheSalesWindowSumsItsSalesAndRefusesAnEmptyDate) {
    MessageRecorder boxes;
    TfrmQrySaleDetail w;
    w.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w.edtBeginDate->text(), today.addDays(-1).toString("yyyy-MM-dd"));
    EXPECT_EQ(w.edtEndDate->text(), today.toString("yyyy-MM-dd"));
    DataGrid* g = w.gridMaster;
    EXPECT_EQ(g->footerText(Col(g, "OrderNo")), QStringLiteral("合计"));
    // LS2 has a quantity of 1 and LS1 of 3, so the footer shows 4. LS1's lines come to 230 of the
    // 310 below, which leaves 80 for LS2.
    EXPECT_EQ(g->footerText(Col(g, "Qty")), "4");
    EXPECT_EQ(g->footerText(Col(g, "Amount")), "310");
    EXPECT_EQ(g->footerText(Col(g, "RealAmount")), "310");
    // A query is two statements: the sales and the first sale's lines.
    QStringList statements;
    // Installed after show, so the window's own first query is not counted.
    srv().setStatementHook([&statements](const QString& sql) { statements << sql; });
    w.btnQuery->click();
    // Removed at once, because the hook holds a reference to the local list and would also count
    // the statements of later steps.
    srv().setStatementHook(nullptr);
    // Fetching lines for every listed sale would give three statements here, one for the list and
    // one for each of the two sales.
    EXPECT_EQ(statements.size(), 2) << statements.join("\n").toStdString();
    // The lines follow the sale chosen.
    g->setCurrentCell(1, 0);
    // Row 1 is LS1 with two lines, against the single line of LS2 that was shown before.
    EXPECT_EQ(w.dtsDetail->rowCount(), 2);
    EXPECT_EQ(w.gridDetail->footerText(Col(w.gridDetail, "Quantity")), "3");
    EXPECT_EQ(w.gridDetail->footerText(Col(w.gridDetail, "Amount")), "230");
    // Typed filters, a wildcard taken as itself.
    QTest::keyClicks(w.edtOrderNo, "%");
    w.btnQuery->click();
    // Taken as a wildcard, the percent sign would match both sales; no order number contains one,
    // so the list is empty.
    EXPECT_EQ(w.dtsMaster->rowCount(), 0);
    // An empty sales list may leave the lines dataset closed or open without rows; both count as
    // nothing shown.
    EXPECT_EQ(w.dtsDetail->isActive() ? w.dtsDetail->rowCount() : 0, 0);
    // The typed percent sign has to go first, or the wider range below would still find nothing.
    w.edtOrderNo->clear();
    w.edtBeginDate->setText(today.addDays(-3).toString("yyyy-MM-dd"));
    w.btnQuery->click();
    EXPECT_EQ(w.dtsMaster->rowCount(), 4);
    // Three days back adds LS3 and LS5. The total rises from 4 to 10, so those two sales bring 6.
    EXPECT_EQ(g->footerText(Col(g, "Qty")), "10");
    // An empty date refuses the query and keeps what is shown.
    w.edtEndDate->clear();
    // Drops earlier boxes so that the comparison below sees this click alone.
    boxes.shown.clear();
    w.btnQuery->click();
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|请选择开始日期和结束日期！"));
    // Still the four sales of the previous query: the refusal comes before the dataset is touched.
    EXPECT_EQ(w.dtsMaster->rowCount(), 4);
    // Printing the sale without its template says so (nothing is printed).
    if (!QFile::exists(TfrmQrySaleDetail::PrintTemplatePath())) {
        boxes.shown.clear();
        w.btnPrint->click();
        // An assertion, because first() on an empty list is not allowed.
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("打印失败！"))) << boxes.joined().toStdString();
        EXPECT_TRUE(boxes.shown.first().contains(QStringLiteral("QTSalePrint.frf"))) << boxes.joined().toStdString();
    }
    // A template saved in the data folder is the one printed; with no printer the cashier is told.
    QDir().mkpath(dataFolder() + "/SysFile");
    // A small valid template with one band over the sale's lines; its text mixes a field of the
    // lines with a header value.
    QFile t(dataFolder() + "/SysFile/QTSalePrint.frf");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("TessalyReport 1\n"
            "Report Name=\"销售单\" Width=75 Height=120 Left=3 Top=3 Right=3 Bottom=3\n"
            "Band Kind=MasterData Height=6 Dataset=Lines\n"
            "Text X=0 Y=0 W=69 H=5 Text=\"[Lines.GoodsName] [Header]\" Size=9\n"
            "End\n");
    // Closed before printing, so that the buffered text is on disk when the template is read.
    t.close();
    EXPECT_EQ(TfrmQrySaleDetail::PrintTemplatePath(), dataFolder() + "/SysFile/QTSalePrint.frf");
    // An empty name stands for a computer without a default printer, which makes the outcome the
    // same wherever the test runs. The lookup is put back right after the click.
    SetDefaultPrinterLookup([] { return QString(); });
    boxes.shown.clear();
    w.btnPrint->click();
    SetDefaultPrinterLookup(nullptr);
    // Comparing the whole list also proves that no second box followed, such as one about the
    // template.
    EXPECT_EQ(boxes.shown, QStringList({QStringLiteral("3|没有安装默认打印机，不能打印！")})) << boxes.joined().toStdString();

    // Ctrl+Alt+Y opens the designer on that template; saving writes it back to the data folder.
    QFile::remove(dataFolder() + "/SysFile/QTSalePrint.frf");
    // Set by the timer's handler, so the test can tell a designer that never opened from one that
    // was edited and saved.
    bool designed = false;
    QTimer timer;
    timer.setInterval(10);
    // The designer is worked from a timer because it opens inside the key press below, and the
    // test's next line runs only when that press returns. Every 10 ms the handler looks through
    // the top-level windows for a visible designer, edits it, saves and closes it, which lets the
    // press return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<pos::TfrmReceiptDesigner*>(top);
            // The flag keeps a later tick from editing the same dialog twice.
            if (designed || !dialog || !dialog->isVisible()) continue;
            designed = true;
            dialog->designer()->addBand(BandKind::MasterData);
            dialog->designer()->addField("Lines.GoodsName");
            EXPECT_TRUE(dialog->save());
            dialog->close();
        }
    });
    timer.start();
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    timer.stop();
    EXPECT_TRUE(designed);
    // The template was removed before the key press, so a file found here can only come from the
    // designer's save.
    QFile saved(dataFolder() + "/SysFile/QTSalePrint.frf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Lines.GoodsName"));
}

// Each block opens its own window and destroys it at the end, so filters and selections do not
// carry over from one window to the next.
TEST_P(TillQueryWindowTest, FiltersTypeListAndPromotionModesDriveTheGrids) {
    MessageRecorder boxes;
    {
        TfrmQryGoods w;
        w.show();
        // A_200 and A100 both start with A; an underscore working as a wildcard would bring back
        // both instead of one.
        QTest::keyClicks(w.edtGoodsCode, "A_");
        w.btnQuery->click();
        ASSERT_EQ(w.dts->rowCount(), 1);
        EXPECT_EQ(w.dts->text("GoodsCode"), "A_200");
        // The titles sort the list.
        w.grid->clickTitle(Col(w.grid, "GoodsCode"), false);
        EXPECT_FALSE(w.grid->sortText().isEmpty());
    }
    {
        TfrmQryCards w;
        w.show();
        // One blank entry, which means no filter, and the two card types in use.
        ASSERT_EQ(w.cbCardType->count(), 3);
        EXPECT_EQ(w.cbCardType->currentText(), "");
        // The entry is found by its stored value, not by its visible text. findData gives -1 when
        // nothing matches, hence the check before it is used as an index.
        const int stored = w.cbCardType->findData(QStringLiteral("储值卡"));
        ASSERT_GE(stored, 0);
        w.cbCardType->setCurrentIndex(stored);
        w.btnQuery->click();
        ASSERT_EQ(w.dts->rowCount(), 1);
        EXPECT_EQ(w.dts->text("CardsCode"), "K1001");
    }
    {
        TfrmQrySPGoods w;
        w.show();
        DataGrid* g = w.grid;
        EXPECT_TRUE(g->isColumnVisible(Col(g, "SBeginDate")));
        EXPECT_FALSE(g->isColumnVisible(Col(g, "SalesQty")));
        // Choosing a mode and querying swaps the columns: index 1 hides the dates and shows the
        // quantities, index 2 shows both.
        w.cbSalesType->setCurrentIndex(1);
        w.btnQuery->click();
        ASSERT_EQ(w.dts->rowCount(), 1);
        EXPECT_EQ(w.dts->text("GoodsCode"), "A_200");
        EXPECT_FALSE(g->isColumnVisible(Col(g, "SBeginDate")));
        EXPECT_TRUE(g->isColumnVisible(Col(g, "SalesQty")));
        w.cbSalesType->setCurrentIndex(2);
        w.btnQuery->click();
        EXPECT_EQ(w.dts->text("GoodsCode"), "B'300");
        EXPECT_TRUE(g->isColumnVisible(Col(g, "SEndDate")));
        EXPECT_TRUE(g->isColumnVisible(Col(g, "FinishSaleQty")));
    }
    {
        TfrmQryCKCurrStore w;
        w.show();
        EXPECT_EQ(w.lblStore->text(), QStringLiteral("测试仓库"));
        // Only A100 has stock, so the footer is 10. The unclosed till sales are 9, 2 and 1, which
        // makes 12 below.
        EXPECT_EQ(w.grid->footerText(Col(w.grid, "Quantity")), "10");
        EXPECT_EQ(w.grid->footerText(Col(w.grid, "PosQty")), "12");
        // locate also makes the found row current, and the two reads below take their values from
        // that row.
        ASSERT_TRUE(w.dts->locate("GoodsCode", "A_200"));
        EXPECT_EQ(w.dts->asDecimal("Quantity").toDouble(), 0);
        EXPECT_EQ(w.dts->asDecimal("PosQty").toDouble(), 2);
    }
    EXPECT_EQ(boxes.joined(), QString());
}

// Two kinds of refusal in one test: first by the cashier's rights, then by the mode. The second
// part signs in another cashier, so that missing rights cannot be the cause there.
TEST_P(TillQueryWindowTest, RightsAndTheOfflineModeRefuse) {
    MessageRecorder boxes;
    // A cashier without the rights: each window says so and closes itself.
    CashierRow row;
    ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "002", "b", &row));
    SetLoggedInCashier(row);
    {
        TfrmQrySaleDetail w;
        // exec returns without any help from the test because the refused window closes itself.
        w.exec();
        EXPECT_TRUE(w.blnRefused);
        // The refusal comes before the query, so the dataset was never opened.
        EXPECT_FALSE(w.dtsMaster->isActive());
    }
    {
        TfrmQryCKCurrStore w;
        w.exec();
        EXPECT_TRUE(w.blnRefused);
    }
    EXPECT_EQ(boxes.shown,
              QStringList({QStringLiteral("0|对不起，您没有权限使用该功能，请与后台管理员联系。"),
                           QStringLiteral("0|【库存明细】对不起，您没有权限使用该功能，请与后台管理员联系。")}));
    // Offline: Ctrl+K refuses, and the notice window shows nothing.
    ASSERT_TRUE(CheckCashierPassword(srv(), "S1", "001", "a", &row));
    SetLoggedInCashier(row);
    // Set before the main window is built and before the key is pressed; TearDown of the fixture
    // follows only at the end, so the rest of the test stays offline.
    blnPosOnLine = 0;
    boxes.shown.clear();
    TfrmMain main;
    main.show();
    // The handler closes the window in case it opens after all, so that a failure is reported by
    // the check below and leaves no window standing.
    const bool opened = WithWindow<TfrmQryCKCurrStore>([&] { QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier); },
                                                       [](TfrmQryCKCurrStore& w) { w.close(); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes.joined(), QStringLiteral("0|该功能只在连网模式下有效！"));
    TfrmGG notice;
    // TQN1 exists on the server, so the empty fields come from the mode and not from an unknown
    // number. It is set before show because the fields are read straight afterwards.
    notice.strAfficheNo = QStringLiteral("TQN1");
    notice.show();
    EXPECT_EQ(notice.edtSubject->text(), "");
    EXPECT_EQ(notice.memContent->toPlainText(), "");
    main.blnEnding = true;
    main.close();
}
