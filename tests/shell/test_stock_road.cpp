// The stock documents on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// From the main menu "期初库存商品录入单" puts goods into a store; "仓库调拨单"
// moves part of them to a second store (saved, approved, un-approved,
// approved again, reversed in red, its labels listed, printed to PDF and read
// back); "其他出入库单" books some out by class and type and "报损单" writes some
// off, each then un-approved, approved again and reversed in red through the
// toolbar, stock and lost quantity back each time; the hidden "组装单" makes a
// product of its components; then each window opens on its number as a
// report's drill-down hands it.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/PrintRoad.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "db/PostingStock.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Finds the document by the active MDI window, its type, its object name and its visibility. A
// null result means it is not ready; most steps of the road answer that by returning false and
// looking again at the next call, while the Saved step counts it as a failure.
TfrmStockBill* ActiveDocument(TfrmMain& main, const QString& formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<TfrmStockBill*>(sub->widget()) : nullptr;
    return w && w->objectName() == formName && w->isVisible() ? w : nullptr;
}

// Two stores, goods kept by colour and size (one colour, one size) and a business type of the out class.
void StockBaseData(Connection& c) {
    // KG1 stands for the whole set. The second language runs on the same account, so without this
    // return the same stores, goods and types would be inserted again and the parts would be
    // stocked twice.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"KG1"})) return;
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('KW1','KW1',?,0)",
           {QStringLiteral("总仓")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('KW2','KW2',?,0)",
           {QStringLiteral("门店仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('KG1','K100',?,?,0,12,20)",
           {QStringLiteral("风衣"), QStringLiteral("件")});
    // InOutFlag 1 puts this type in the out class. The Enter step expects exactly one entry in the
    // type box, so another type of that class added here would break its check.
    c.exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('KT1',?,1)",
           {QStringLiteral("样品出库")});
    // A gift box made of two pieces of one part and one of another, 20 and 10 of them in stock.
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CombineFlag, CGroupNo, "
           "SGroupNo) "
           "VALUES('KP','K900',?,?,0,1,'001','001')",
           {QStringLiteral("礼盒"), QStringLiteral("套")});
    for (const char* part : {"KA", "KB"}) {
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, CostPrice) "
               "VALUES(?,?,?,?,0,6)",
               {QString::fromLatin1(part), QString::fromLatin1(part), QStringLiteral("部件") + part,
                QStringLiteral("个")});
        // The quantities are just enough for two passes. One pass makes 5 boxes and uses 5 x 2 =
        // 10 KA and 5 x 1 = 5 KB, so two languages use up 20 and 10. A third pass or a larger job
        // needs more stock here.
        const Decimal qty(QLatin1String(part) == QLatin1String("KA") ? 20 : 10);
        // The same quantity goes into both calls, one naming colour 001 and size 001 and the other
        // only the store, so the detailed stock and the store's stock start out equal.
        UpsertCurrStoreCS(c, part, "KW1", "001", "001", qty, false);
        P_InOutCurrStock(c, part, "KW1", qty, 0, kStockIn);
    }
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('KP','KA',2)");
    c.exec("INSERT INTO JBGoodsCombine(GoodsNo, CGoodsNo, Quantity) VALUES('KP','KB',1)");
}

// What the road does with one document.
struct Job {
    const char* menuItem;
    // Object name of the window, by which ActiveDocument and the by-number steps find it. It also
    // goes into the screenshot names and failure texts.
    const char* form;
    // Header table holding CheckFlag and HasRed. The lines are read from the table of the same
    // name with "Detail" added, such as CKMoveDetail.
    const char* table;
    const char* prefix;
    // Entered in the document, and expected negated in the red copy. The stock checks after
    // approval repeat these figures as literals, so a change here must be made there too.
    int quantity;
    bool reverse; // approve, un-approve, approve again, red reversal; else approve only
    // Looked at after the red reversal, so it has an effect only together with reverse. The
    // Approved step also uses it to pick out the transfer for its two-store check.
    bool labels;  // then its labels listed and the document printed
};
// The order is part of the test. The opening document comes first because the next three take KG1
// out of KW1, and the steps pick their special checks by index: 0 opening, 2 other out, 3 loss, 4
// combination. The order numbers in saved follow the same order.
const Job kJobs[] = {
    {"NJBInitStoreOrder", "frmInitStoreGoods", "CKInitStore", "QC", 10, false, false},
    {"NCKMove", "frmCKMove", "CKMove", "DB", 4, true, true},
    {"NCKOtherInOut", "frmCKOtherInOut", "CKOtherInOut", "SF", 1, true, false},
    {"NCKLose", "frmCKLose", "CKLose", "BS", 2, true, false},
    {"NCKCombine", "frmCKCombine", "CKCombine", "ZZ", 5, false, false},
};

// Runs the documents as a step machine inside the program's own event loop. The test hands
// RunLoggedIn a callback that does one step per call, looks at the window and the database, starts
// the next action and returns. False asks for another call and true ends the run.
class StockRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler goes before the base class cleans up, so no message box of the clean-up
        // reaches one left over from the run.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Passed to RunLoggedIn for the message texts of the run, which are searched for failure words
    // afterwards.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(StockRoadTest);

} // namespace

TEST_P(StockRoadTest, StockDocumentsGoThroughTheirLifeFromTheMenu) {
    // Both languages share one test and therefore one account. The second pass finds the stock of
    // the first, which is why quantities are compared with values read beforehand and not with
    // fixed totals.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // The order of the values matters: the callback looks up the active document only for
        // steps that come before ByNumber.
        enum Step {
            Open,
            Enter,
            Saved,
            Approved,
            Unapproved,
            Reapproved,
            Reversed,
            Labels,
            Printing,
            ByNumber,
            CheckByNumber,
            Done
        };
        Step step = Open;
        // After the last document job equals the size of the table, here 5, so lookups by it are
        // clamped to the last entry. The by-number steps count with byNumber instead.
        int job = 0, byNumber = 0;
        // The order number under test, kept on the original even while the window shows its red
        // copy. The flag helper reads the header row by it.
        QString number, pdf;
        PdfPrintSteps printing;
        // The stock before the job: the account stays for the second language.
        Decimal before1, before2, lostBefore, kp, ka, kb;
        QStringList saved, titles, failures, chinese, labelRows;
        // Failures are collected instead of asserted, so one wrong figure does not stop the run
        // and the remaining documents are still tried. The list is tested once the program has
        // ended.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("%1 %2: %3").arg(kJobs[qMin(job, 4)].form, number, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            const Job& j = kJobs[qMin(job, int(std::size(kJobs)) - 1)];
            // Reads the stored header row, not the window, so a check passes only when the action
            // has reached the database.
            const auto flag = [&](const char* field) {
                return c
                    .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(field, j.table), {number})
                    .toInt();
            };
            // Before the first stock row exists SUM gives null, which COALESCE turns into 0, so
            // the first pass also has a usable starting value.
            const auto lost = [&] {
                return Decimal::fromVariant(c.scalar("SELECT COALESCE(SUM(LoseQty),0) FROM CKCurrStore "
                                                     "WHERE GoodsNo='KG1' AND StoreNo='KW1'"));
            };
            const auto stock = [&](const char* store) {
                return Decimal::fromVariant(c.scalar(
                    "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo='KG1' AND StoreNo=?",
                    {QString::fromLatin1(store)}));
            };
            TfrmStockBill* w = step < ByNumber ? ActiveDocument(main, j.form) : nullptr;
            switch (step) {
            case Open:
                // The base data must be there before the starting stock is read; otherwise KA and
                // KB would be noted as 0 and the combination check would compare with the wrong
                // figures.
                StockBaseData(c);
                before1 = stock("KW1");
                before2 = stock("KW2");
                lostBefore = lost();
                // Fills kp, ka and kb through their addresses with the stock in KW1. They are read
                // anew for each document, though only the combination compares with them.
                for (auto [goods, at] : {std::pair{"KP", &kp}, {"KA", &ka}, {"KB", &kb}})
                    *at = Decimal::fromVariant(c.scalar(
                        "SELECT COALESCE(SUM(Quantity),0) FROM CKCurrStore WHERE GoodsNo=? AND StoreNo='KW1'",
                        {QString::fromLatin1(goods)}));
                EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(j.menuItem)));
                step = Enter;
                return false;
            case Enter: {
                // The window may not be active yet after the menu call. The step stays at Enter
                // and nothing has been typed, so trying again is harmless.
                if (!w) return false;
                titles << w->windowTitle();
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                // The fields a window has decide how it is filled in. One with an out store takes
                // two stores, KW1 to KW2; the others take just KW1.
                if (w->suidbOutStoreName) {
                    TypeAndEnter(w->suidbOutStoreName, QStringLiteral("KW1"));
                    TypeAndEnter(w->suidbInStoreName, QStringLiteral("KW2"));
                } else {
                    TypeAndEnter(w->suidbStoreName, QStringLiteral("KW1"));
                }
                if (w->suiCmbStoreType) {
                    // The out class, then its only type.
                    w->suiCmbStoreType->setCurrentIndex(1);
                    // Qt emits activated only for a choice made by the user, not for
                    // setCurrentIndex, so it is emitted by hand to run what the form has connected
                    // to it.
                    emit w->suiCmbStoreType->activated(1);
                    check(w->suidblkbInOutType->isEnabled() && w->suidblkbInOutType->count() == 1,
                          QStringLiteral("type box opened on the class's types"));
                    w->suidblkbInOutType->setCurrentIndex(0);
                    emit w->suidblkbInOutType->activated(0);
                }
                if (w->suidbGoodsName) {
                    // The product by its name; its components follow its quantity.
                    w->suidbGoodsName->setText(QStringLiteral("礼盒"));
                    w->suitbGoodsName->click();
                    w->suidbQuantity->setFocus();
                    // Selecting the old content makes the typed digits replace it instead of
                    // joining it, and Tab then leaves the field so that the entry is finished as
                    // an operator would finish it.
                    w->suidbQuantity->selectAll();
                    QTest::keyClicks(w->suidbQuantity, QString::number(j.quantity));
                    QTest::keyClick(w->suidbQuantity, Qt::Key_Tab);
                } else {
                    w->dtsDetail->first();
                    w->lineEntry().WMGoodsChosen(QStringLiteral("KG1"));
                    // The cursor is put back on the first line after the goods are chosen, so
                    // quantity and price land there wherever the choice left it.
                    w->dtsDetail->first();
                    w->dtsDetail->setValue(QStringLiteral("Quantity"), j.quantity);
                    // Only the opening document gets a price. Its 12 is what the cost of KG1 is
                    // compared with after approval.
                    if (job == 0) w->dtsDetail->setValue(QStringLiteral("CKPrice"), 12);
                    w->dtsDetail->post();
                }
                SaveShot(&main, QStringLiteral("road-%1-new-%2").arg(j.form, lang));
                // The click is left to Later so that this callback can return first. A question
                // box opened by the click would otherwise hold up the very calls that move the
                // road on.
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved:
                // A Save button that is still enabled counts as a failed save. The run ends here
                // because the later steps all need a stored number.
                if (!w || w->bSave->isEnabled()) {
                    check(false, QStringLiteral("not saved"));
                    return true;
                }
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                saved << number;
                check(number.startsWith(QLatin1String(j.prefix)), QStringLiteral("numbered by its prefix"));
                check(flag("CheckFlag") == 0, QStringLiteral("stored unapproved"));
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved"));
                check(w->imgCheck->isVisible(), QStringLiteral("approval stamp"));
                // In the second pass another 10 at 12 join stock that already cost 12, so the
                // expected cost is 12 both times.
                if (job == 0) {
                    check(stock("KW1") == before1 + Decimal(10), QStringLiteral("opening stock in"));
                    check(Decimal::fromVariant(
                              c.scalar("SELECT CostPrice FROM JBGoods WHERE GoodsNo='KG1'")) == Decimal(12),
                          QStringLiteral("opening cost"));
                }
                if (job == 2) check(stock("KW1") == before1 - Decimal(1), QStringLiteral("booked out"));
                if (job == 3) {
                    check(stock("KW1") == before1 - Decimal(2), QStringLiteral("written off"));
                    check(Decimal::fromVariant(c.scalar(
                              "SELECT LoseQty FROM CKCurrStore WHERE GoodsNo='KG1' AND StoreNo='KW1'")) ==
                              lostBefore + Decimal(2),
                          QStringLiteral("lost quantity"));
                }
                if (job == 4) {
                    const auto stockOf = [&](const char* goods) {
                        return Decimal::fromVariant(c.scalar("SELECT COALESCE(SUM(Quantity),0) FROM "
                                                             "CKCurrStore WHERE GoodsNo=? AND StoreNo='KW1'",
                                                             {QString::fromLatin1(goods)}));
                    };
                    // Five boxes come in and their parts go out: 5 x 2 = 10 of KA and 5 x 1 = 5 of
                    // KB.
                    check(stockOf("KP") == kp + Decimal(5) && stockOf("KA") == ka - Decimal(10) &&
                              stockOf("KB") == kb - Decimal(5),
                          QStringLiteral("combined"));
                }
                // The opening document and the combination end here, still approved. After the
                // opening document job becomes 1 and the next one opens; after the combination it
                // becomes 5, the table's size, and the by-number steps begin.
                if (!j.reverse) {
                    ++job;
                    step = job < int(std::size(kJobs)) ? Open : ByNumber;
                    return false;
                }
                if (j.labels)
                    check(stock("KW1") == before1 - Decimal(4) && stock("KW2") == before2 + Decimal(4),
                          QStringLiteral("moved"));
                Later(w, [w] { QTest::mouseClick(w->ToolButton1, Qt::LeftButton); });
                step = Unapproved;
                return false;
            case Unapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 0, QStringLiteral("un-approved"));
                // The same checks serve the transfer, the other out document and the loss. A
                // figure that a document never touched must simply have stayed as it was.
                check(stock("KW1") == before1 && stock("KW2") == before2, QStringLiteral("moved back"));
                check(lost() == lostBefore, QStringLiteral("lost quantity back"));
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Reapproved;
                return false;
            case Reapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved again"));
                SaveShot(&main, QStringLiteral("road-%1-approved-%2").arg(j.form, lang));
                Later(w, [w] { QTest::mouseClick(w->suitbRed, Qt::LeftButton); });
                step = Reversed;
                return false;
            case Reversed:
                if (!w) return false;
                // The red copy has its own number, so a changed OrderNo shows that the reversal is
                // through. Until then the window still holds the original.
                if (w->dtsMain->text(QStringLiteral("OrderNo")) == number) return false; // still asking
                // HasRed is read from the original through number, while RedFlag on the next line
                // comes from the copy now in the window.
                check(flag("HasRed") == 1, QStringLiteral("reversed"));
                check(w->dtsMain->asInt(QStringLiteral("RedFlag")) == 1, QStringLiteral("red copy shown"));
                check(w->imgRed->isVisible(), QStringLiteral("red stamp"));
                check(stock("KW1") == before1 && stock("KW2") == before2, QStringLiteral("reversed stock"));
                check(lost() == lostBefore, QStringLiteral("reversed lost quantity"));
                // The copy's lines must add up to the negated quantity, -4 for the transfer, so a
                // reversal that left them positive would be noticed.
                check(Decimal::fromVariant(c.scalar(QStringLiteral("SELECT SUM(Quantity) FROM %1Detail WHERE "
                                                                   "OrderNo=?")
                                                        .arg(j.table),
                                                    {w->dtsMain->text(QStringLiteral("OrderNo"))})) ==
                          Decimal(-j.quantity),
                      QStringLiteral("red lines"));
                SaveShot(&main, QStringLiteral("road-%1-red-%2").arg(j.form, lang));
                if (!j.labels) {
                    ++job;
                    step = Open;
                    return false;
                }
                // In the English pass no visible label or button may hold a Chinese character.
                // Hidden ones are skipped, and only the transfer gets this far.
                if (language == 1) {
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (l->isVisibleTo(w) && l->text().contains(han)) chinese << l->text();
                    for (QToolButton* b : w->findChildren<QToolButton*>())
                        if (b->isVisibleTo(w) && b->text().contains(han)) chinese << b->text();
                }
                // The original's labels: "条码打印" lists its rows.
                w->strMTableIDValue = number;
                // Brings the original back into the window by its number, so the labels and the
                // later print are made from it and not from the red copy.
                w->ReopenBill();
                // Takes over the label dialog when N20 is triggered: it is shown, its rows are
                // counted and it is closed at once, so nobody has to answer it.
                w->runLabels = [&](TfrmRootDialog& dialog) {
                    auto& labels = static_cast<TfrmPrintBarcode&>(dialog);
                    labels.show();
                    QApplication::processEvents();
                    labelRows << QString::number(labels.dtsBarCode->rowCount());
                    labels.close();
                };
                w->N20->trigger();
                step = Labels;
                return false;
            case Labels:
                if (!w) return false;
                // The transfer has one goods line, so one row is expected. The list also shows
                // that the dialog was opened exactly once.
                check(labelRows == QStringList({"1"}), QStringLiteral("label rows ") + labelRows.join(','));
                // Printing is done in the Chinese pass only, which is also the only one that reads
                // the PDF afterwards.
                if (language == 1) {
                    ++job;
                    step = Open;
                    return false;
                }
                pdf = m_dir.path() + QStringLiteral("/transfer.pdf");
                printing.start(w->suitbPrint, pdf);
                step = Printing;
                return false;
            case Printing:
                // Printing takes several calls; tick moves it along and gives false until it has
                // finished, with or without a failure.
                if (!printing.tick()) return false;
                check(printing.failure().isEmpty(), printing.failure());
                if (!printing.failure().isEmpty()) return true;
                ++job;
                step = Open;
                return false;
            case ByNumber: {
                const Job& k = kJobs[byNumber];
                const QString form = QString::fromLatin1(k.form);
                // saved has the order of kJobs, so one index gives the form and its number. If a
                // save is missing, value gives an empty text instead of stopping the program.
                const QString no = saved.value(byNumber);
                number = no;
                // The form name and number are captured by value because they are locals of this
                // call and are gone when Later runs the lambda.
                Later(&main, [&main, form, no] { OpenDocumentWindow(form, QString(), no, &main); });
                step = CheckByNumber;
                return false;
            }
            case CheckByNumber: {
                const QString form = QString::fromLatin1(kJobs[byNumber].form);
                TfrmStockBill* shown = nullptr;
                for (TfrmStockBill* d : main.findChildren<TfrmStockBill*>())
                    if (d->objectName() == form && d->isVisible()) shown = d;
                if (!shown) return false;
                // A window of the same name may still be open from the first part of the road, so
                // being visible is not enough: it must show the number asked for.
                check(shown->dtsMain->text(QStringLiteral("OrderNo")) == number,
                      QStringLiteral("opened by number"));
                SaveShot(&main, QStringLiteral("road-%1-bynumber-%2").arg(form, lang));
                if (++byNumber < int(std::size(kJobs))) {
                    step = ByNumber;
                    return false;
                }
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // The callback also returns true when it gives up early, so a clean exit code alone does
        // not show that the road was finished.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(saved.size(), 5);
        if (language == 0) {
            EXPECT_EQ(titles, QStringList({QStringLiteral("期初库存商品录入单"), QStringLiteral("仓库调拨单"),
                                           QStringLiteral("其他出入库单"), QStringLiteral("报损单"),
                                           QStringLiteral("组装单")}));
            // The PDF is that of the transfer, the second document, hence saved.value(1). Its text
            // must hold the title, both stores, the goods, the total and the approver's caption.
            const QString text = PdfPlainText(pdf);
            for (const QString& expected :
                 {QStringLiteral("仓库调拨单"), saved.value(1), QStringLiteral("总仓"),
                  QStringLiteral("门店仓"), QStringLiteral("K100"), QStringLiteral("风衣"),
                  QStringLiteral("合计"), QStringLiteral("审核人")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                     << text.toStdString();
        } else {
            for (const QString& t : titles)
                EXPECT_FALSE(t.contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << t.toStdString();
        }
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        // Message boxes may appear during the run, but none may speak of a failure or an error.
        // The Chinese and English words are both looked for in either pass.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive) ||
                         b.contains(QStringLiteral("错误")))
                << b.toStdString();
    }
}
