// The document reports on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// Two purchase receipts are saved in their window (one approved); from the
// main menu "采购入库单汇总表" and "查 询" list both; a double click opens the
// detail of that receipt alone, and "单据" opens it in "采购入库单". Then the
// report fixture's purchase orders: two May orders of one supplier, the
// drill from one shows only it, and its double click opens "进货订单" on it,
// browsing. Last, every document number prefix opens its own window, and the
// reports the menu hides open by name under their own captions, which are not
// their menu items' ("拆卸单汇总表" opens "商品拆卸汇总表"); the splitting
// total's print carries that caption as its heading. Besides: cells show
// their values whole in a receipt's goods picker, its lines and the receipt
// detail report, and the stock in/out total's tick box reads whole on a
// small screen.

#include "tests/report/ReportTestSupport.h"
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/PrintRoad.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/ReportFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/uSelect.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace {

// The visible window of a form name inside the main window.
template <class T> T* ShownForm(TfrmMain& main, const QString& formName) {
    // Both the object name and visibility have to match, so a hidden window of the same form is
    // passed over. The first match wins; null means the window is not up yet, and most steps
    // answer that by returning false and looking again on the next call.
    for (T* w : main.findChildren<T*>())
        if (w->objectName() == formName && w->isVisible()) return w;
    return nullptr;
}

// Both language passes work in the same account, so the rows go in once. The goods row stands for
// all three: if DG1 is there, the supplier and the store are taken to be there too, and a row
// added here later reaches only accounts that lack DG1.
void ReceiptBaseData(Connection& c) {
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"DG1"})) return;
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('DS1','DS01',?)",
           {QStringLiteral("华联纺织")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('DW1','DW',?,0)",
           {QStringLiteral("门店仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('DG1','D100',?,?,0,12,20)",
           {QStringLiteral("衬衫"), QStringLiteral("件")});
}

// Reads the report's data set and not its grid, so the list follows the row order of the data and
// does not depend on which columns are shown. There is one entry per row, and an empty report
// gives an empty list.
QStringList Column(TfrmRootReport* r, const char* field) {
    QStringList out;
    DataSet& rows = *r->dtsReport;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.valueAt(i, rows.fieldIndex(QString::fromLatin1(field))).toString();
    return out;
}

// Presses on the second column's cell, so that column and the row have to be in view for the
// position to land on them. The single click comes first, as it would from a real mouse, so that
// the row can become current before the double click acts on it.
void DoubleClickRow(TfrmRootReport* r, int row) {
    QTableView* view = r->dbgReport->view();
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

// The reports the menu keeps hidden, opened by name, with the captions their
// windows show (Chinese, English).
struct HiddenReport {
    const char* form;
    // Null in both captions means that only the opening of the window is checked, as for
    // frmQryJHExpenseTotal; the caption check is then skipped.
    const char* chinese;
    const char* english;
};
// Walked in one go at the end of the Prefixes step. Form names are read as Latin-1 and captions as
// UTF-8, so a form name here must stay plain ASCII.
const HiddenReport kHiddenReports[] = {
    {"frmQryJHReOederTatol", "采购退回总表", "Purchase Return Summary"},
    {"frmQryJHReturnOrderDetail", "采购退回单明细表", "Purchase Return Details"},
    {"frmQryXSReOrderTotal", "销售退回汇总表", "Sales Return Summary"},
    {"frmQryXSReOrderDetail", "销售退回明细表", "Sales Return Details"},
    {"frmQryJHExpenseTotal", nullptr, nullptr},
    {"frmQryXSExpenseDetail", nullptr, nullptr},
    {"frmQryCKCombineTotal", "组装单汇总表", "Assembly Summary"},
    {"frmQryCKDepartTotal", "商品拆卸汇总表", "Goods Disassembly Summary"},
    {"frmQryCKDepartDetail", "商品拆卸明细表", "Goods Disassembly Details"},
};

class DocumentReportsRoadTest : public EmptyDataFolderTest {
  protected:
    // The base class prepares the empty data folder first; the upgrade package path is set after
    // that and before a test body starts the program.
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler is global to the program, so it is dropped before the base class cleans up
        // and cannot carry over into the next test.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Handed to RunLoggedIn and cleared before each language pass, so what it holds belongs to one
    // pass. The receipt test searches it at the end for failure wording in both languages.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(DocumentReportsRoadTest);

} // namespace

TEST_P(DocumentReportsRoadTest, AReceiptTotalLeadsToItsDetailAndItsDocument) {
    ReportFixture fixture; // written once: the second run finds it in the account
    // The second pass meets the documents the first one left in the account, so checks on lists
    // look at the last rows or for a given number, unless a filter narrows the list.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            OpenReceipt,
            Enter,
            Saved,
            Approved,
            OpenTotal,
            Query,
            Detail,
            Document,
            OpenOrders,
            OrdersQuery,
            OrderDetail,
            OrderDocument,
            Prefixes,
            Printing,
            Done
        };
        // The callback below is a state machine: it is called again as long as it returns false,
        // and true ends the run. A step that is still waiting returns false without changing this
        // value; a step that gives up returns true before Done, which the check after the run
        // notices.
        Step step = OpenReceipt;
        // The first counts the receipts saved so far in this pass and picks the quantity and the
        // branch after saving; the second is the index of the next prefix to open.
        int receipt = 0, prefix = 0;
        PdfPrintSteps printing;
        QString printed;
        // Print preview is a global setting that the last step switches on, so its value is kept
        // here and put back after the run.
        const bool previewBefore = blnPrintPreview;
        QStringList saved, failures, seen;
        // Failures are gathered and not asserted, so one run reports as many of them as it can.
        // The fatal gtest assertions could not be used in the callback anyway, since they need a
        // function returning void and this one returns bool.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            // A fixed size keeps the layout, and with it the rows within reach of a click, the
            // same from run to run.
            main.resize(1200, 760);
            Connection& c = MainConnection();
            switch (step) {
            case OpenReceipt:
                // The supplier, store and goods typed in the next step are looked up by code, so
                // they must exist before the window is used.
                ReceiptBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKBuyOrder")));
                step = Enter;
                return false;
            case Enter: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("DS01"));
                TypeAndEnter(w->suidbStoreName, QStringLiteral("DW"));
                // The goods goes to the current line, so the cursor is put on the first one. It is
                // put there again after the choice, so that the quantity lands on the same line
                // wherever the call left the cursor.
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("DG1"));
                w->dtsDetail->first();
                // Different quantities, 10 and then 4, tell the two receipts apart in the lists
                // and screenshots.
                w->dtsDetail->setValue(QStringLiteral("Quantity"), receipt == 0 ? 10 : 4);
                // The edited line is posted before the save is clicked, so the quantity is part of
                // what gets saved.
                w->dtsDetail->post();
                // The click is put off and the step moved on in the same call, so the outcome of
                // the save is judged in the next step and not here.
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                // A disabled save button is the sign that the save went through. This step does
                // not wait: if the button is still enabled on the first look, the run ends with a
                // failure.
                if (!w || w->bSave->isEnabled()) {
                    check(false, QStringLiteral("receipt not saved"));
                    return true;
                }
                saved << w->dtsMain->text(QStringLiteral("OrderNo"));
                // The first receipt goes on to approval and then back to OpenReceipt; the second
                // goes straight to the total. The path is therefore Saved, Approved, OpenReceipt,
                // Enter, Saved, OpenTotal.
                if (receipt == 0) {
                    Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                    step = Approved;
                } else {
                    step = OpenTotal; // the second stays unapproved
                }
                // Raised after the branch above, which must still see the number of the receipt
                // just saved: 0 the first time, 1 the second.
                ++receipt;
                return false;
            }
            case Approved:
                // Polls the account itself and not the window: approval counts as done once the
                // receipt's CheckFlag reads 1. Until then the step repeats.
                if (c.scalar("SELECT CheckFlag FROM CKJHCheck WHERE OrderNo=?", {saved.value(0)}).toInt() !=
                    1)
                    return false;
                step = OpenReceipt;
                return false;
            case OpenTotal:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N116")));
                step = Query;
                return false;
            case Query: {
                auto* total = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKJHCheckTotal"));
                if (!total) return false;
                check(total->windowTitle() == (language ? QStringLiteral("Purchase Receipt Summary")
                                                        : QStringLiteral("采购入库单汇总表")),
                      QStringLiteral("title ") + total->windowTitle());
                // The rows are read directly after the click, so the query has to finish within
                // it; the other report queries in these tests rely on the same.
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                // This run's two receipts come last (the first run's stay in the account).
                const QStringList numbers = Column(total, "OrderNo");
                // With four receipts listed in the second pass, mid(2) keeps the last two. The
                // comparison also fixes their order: the approved one first, then the unapproved
                // one.
                check(numbers.mid(numbers.size() - 2) == saved,
                      QStringLiteral("total lists ") + numbers.join(','));
                const QStringList status = Column(total, "CheckStatus");
                // The same two last rows, in the order of saving, so the approved receipt must
                // read as audited and the other as not audited.
                check(status.mid(status.size() - 2) ==
                          (language ? QStringList{"Audited", "Not Audited"}
                                    : QStringList{QStringLiteral("已审核"), QStringLiteral("未审核")}),
                      QStringLiteral("status ") + status.join(','));
                SaveShot(&main, QStringLiteral("road-receipt-total-%1").arg(lang));
                // The row is found by number because older receipts stand above it: in a list of
                // four, the first receipt of the second pass is row 2. If it is missing, indexOf
                // gives -1 and row 0 is clicked, which keeps the index valid while the check above
                // has already recorded the failure.
                DoubleClickRow(total, qMax(0, int(numbers.indexOf(saved.value(0)))));
                step = Detail;
                return false;
            }
            case Detail: {
                auto* detail = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKJHCheckDetail"));
                if (!detail) return false;
                // No query is clicked here, since the drill has to fill the report by itself. The
                // receipt has one goods line, so exactly one row is expected; a second row would
                // mean that the drill let another receipt through.
                check(Column(detail, "OrderNo") == QStringList{saved.value(0)},
                      QStringLiteral("detail lists ") + Column(detail, "OrderNo").join(','));
                check(detail->tbC->isVisible() && !detail->tbB->isVisible(),
                      QStringLiteral("detail's buttons"));
                SaveShot(&main, QStringLiteral("road-receipt-detail-%1").arg(lang));
                Later(detail, [detail] { detail->tbC->click(); });
                step = Document;
                return false;
            }
            case Document: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                // The receipt window may still be showing the second receipt from the entry steps,
                // so its being visible is not enough. The step waits until it holds the first
                // receipt's number.
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != saved.value(0)) return false;
                // Edit state 0 is browsing: a document opened from a report must not start out as
                // being edited or newly added.
                check(w->intEdit() == 0, QStringLiteral("receipt opened browsing"));
                // The order number travels to the window through this global. Left filled, it
                // would still be there when the next document window opens.
                check(strOpenOrderNo.isEmpty(), QStringLiteral("hand-over cleared"));
                SaveShot(&main, QStringLiteral("road-receipt-document-%1").arg(lang));
                step = OpenOrders;
                return false;
            }
            case OpenOrders:
                // An empty number map means that the fixture has not been built yet. Only the
                // first pass builds it, through the program's own connection; an exception becomes
                // a recorded failure and ends the run, as the later steps need these numbers.
                if (fixture.no.isEmpty()) try {
                        fixture = BuildReportFixture(c);
                    } catch (const std::exception& e) {
                        check(false, QString::fromUtf8(e.what()));
                        return true;
                    }
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N90")));
                step = OrdersQuery;
                return false;
            case OrdersQuery: {
                auto* total = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryJHOrderTotal"));
                if (!total) return false;
                // The inputs are found by name and used as line edits without a null check, so a
                // renamed input, or one of another widget type, would crash the test here and not
                // merely fail it.
                qobject_cast<QLineEdit*>(total->QueryInput(QStringLiteral("dtBeginDate")))
                    ->setText("2026-05-01");
                qobject_cast<QLineEdit*>(total->QueryInput(QStringLiteral("dtEndDate")))
                    ->setText("2026-05-31");
                qobject_cast<QLineEdit*>(total->QueryInput(QStringLiteral("suiEdtSupplier")))
                    ->setText(QStringLiteral("供应商甲"));
                QTest::mouseClick(total->suiBtQuery, Qt::LeftButton);
                // The dates and the supplier together must leave exactly these two orders, in this
                // order. The next line relies on it, as row 0 has to be PO2.
                check(Column(total, "OrderNo") == QStringList{fixture.no["PO2"], fixture.no["PO3"]},
                      QStringLiteral("May orders ") + Column(total, "OrderNo").join(','));
                DoubleClickRow(total, 0);
                step = OrderDetail;
                return false;
            }
            case OrderDetail: {
                auto* detail = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryJHOrderDetail"));
                if (!detail) return false;
                // The total listed two orders, so a single row shows that the drill narrowed the
                // list to the order that was clicked and did not merely repeat the total's filter.
                check(Column(detail, "OrderNo") == QStringList{fixture.no["PO2"]},
                      QStringLiteral("order detail ") + Column(detail, "OrderNo").join(','));
                // The drill also carries over what was typed in the total's query inputs, so the
                // filter the detail shows agrees with where it was opened from.
                check(
                    qobject_cast<QLineEdit*>(detail->QueryInput(QStringLiteral("suiEdtSupplier")))->text() ==
                        QStringLiteral("供应商甲"),
                    QStringLiteral("supplier copied"));
                SaveShot(&main, QStringLiteral("road-order-detail-%1").arg(lang));
                // The same gesture leads one level deeper here: on the total it opened the detail,
                // on the detail it opens the document.
                DoubleClickRow(detail, 0);
                step = OrderDocument;
                return false;
            }
            case OrderDocument: {
                // The common order form type is enough, as only the main data set and the edit
                // state are read.
                auto* w = ShownForm<TfrmRootOrder>(main, QStringLiteral("frmBuyOrder"));
                if (!w || w->dtsMain->text(QStringLiteral("OrderNo")) != fixture.no["PO2"]) return false;
                check(w->intEdit() == 0, QStringLiteral("order opened browsing"));
                step = Prefixes;
                return false;
            }
            // This step runs once more than there are prefixes. Each visit first checks the window
            // that the previous visit asked for and then asks for the next: the visit with prefix
            // 0 checks nothing and opens entry 0, the next checks entry 0 and opens entry 1, and
            // the last only checks.
            case Prefixes: {
                // Each prefix's number opens its window from a report.
                auto* total = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryJHOrderTotal"));
                if (!total) {
                    check(false, QStringLiteral("no report to open from"));
                    return true;
                }
                if (prefix > 0) {
                    const DocumentWindowDef& last = DocumentWindowDefs()[prefix - 1];
                    bool open = false;
                    // All widgets of the program are searched, since the windows belong to
                    // different classes and are told apart by object name alone.
                    for (QWidget* w : QApplication::allWidgets())
                        open = open || (w->objectName() == last.formName && w->isVisible());
                    check(open, QStringLiteral("prefix %1 opened no %2").arg(last.prefix, last.formName));
                    // Noted whether or not the window opened, so the count after the run shows
                    // that the walk reached the last prefix, while the check above tells which
                    // windows failed.
                    seen << last.prefix;
                }
                if (prefix == DocumentWindowDefs().size()) {
                    // The reports the menu keeps hidden still open by name, under their captions.
                    for (const HiddenReport& r : kHiddenReports) {
                        const QString form = QString::fromLatin1(r.form);
                        // Opened with no restriction on the rows and no title passed in, so the
                        // caption checked below is the one the window gives itself.
                        QWidget* w = OpenReportByForm(form, Condition::all(), QString(), &main);
                        check(w && w->isVisible(), form + QStringLiteral(" opens by name"));
                        if (!w || !r.chinese) continue;
                        const QString caption = QString::fromUtf8(language ? r.english : r.chinese);
                        check(w->windowTitle() == caption,
                              form + QStringLiteral(" is captioned ") + w->windowTitle());
                    }
                    // The combining total's store is the one the assembled goods go into.
                    auto* combine = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKCombineTotal"));
                    // The label is looked up under the name of its input with "lbl" in front. A
                    // missing window and a missing label both end as null, which the check reports
                    // as a failure.
                    auto* storeLabel =
                        combine ? combine->findChild<QLabel*>(QStringLiteral("lblsuiEdtStore")) : nullptr;
                    check(storeLabel && storeLabel->text() == (language ? QStringLiteral("Warehouse")
                                                                        : QStringLiteral("进货仓库名称")),
                          QStringLiteral("combining store input reads ") +
                              (storeLabel ? storeLabel->text() : QStringLiteral("nothing")));
                    // The splitting total prints its caption as its heading.
                    auto* depart = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKDepartTotal"));
                    if (!depart) {
                        check(false, QStringLiteral("no splitting total to print"));
                        return true;
                    }
                    // The fixture's splitting bill is of May.
                    qobject_cast<QLineEdit*>(depart->QueryInput(QStringLiteral("dtBeginDate")))
                        ->setText("2026-05-01");
                    qobject_cast<QLineEdit*>(depart->QueryInput(QStringLiteral("dtEndDate")))
                        ->setText("2026-05-31");
                    QTest::mouseClick(depart->suiBtQuery, Qt::LeftButton);
                    // Looks for the bill anywhere in the list, as other bills of the same month
                    // may stand beside it.
                    check(Column(depart, "OrderNo").contains(fixture.no["CD1"]),
                          QStringLiteral("splitting total lists ") + Column(depart, "OrderNo").join(','));
                    SaveShot(&main, QStringLiteral("road-depart-total-%1").arg(lang));
                    // Has to be on before the print button is pressed, so that printing goes by
                    // way of the preview; the old value comes back after the run.
                    blnPrintPreview = true;
                    // The PDF goes into the test's own folder with the language in its name, so
                    // the second pass cannot read the first pass's print by mistake.
                    printing.start(
                        depart->suitbPrint,
                        QDir(m_dir.path()).filePath(QStringLiteral("depart-total-%1.pdf").arg(lang)));
                    step = Printing;
                    return false;
                }
                // The index moves on here, so the next visit finds this entry at prefix - 1.
                const DocumentWindowDef& def = DocumentWindowDefs()[prefix++];
                // The date and serial part is the same for every prefix, so the prefix alone
                // decides which window opens.
                const QString number = def.prefix + QStringLiteral("20260501-9999");
                // The number is captured by value because the call runs after this step has
                // returned and its locals are gone.
                Later(total, [total, number] { total->OpenOrderByNo(number); });
                return false;
            }
            case Printing:
                // Each call of this step moves the printing on by one tick, and the step repeats
                // until the printing reports its end, in success or in failure.
                if (!printing.tick()) return false;
                check(printing.failure().isEmpty(), QStringLiteral("print: ") + printing.failure());
                // The PDF is read only after a print without failure. Otherwise the text stays
                // empty, and the heading check after the run fails as well.
                if (printing.failure().isEmpty()) printed = PdfText(printing.pdf());
                step = Done;
                return true;
            case Done:
                return true;
            }
            return true;
        });
        // Put back before the expectations, so the setting is restored whatever they find.
        blnPrintPreview = previewBefore;
        EXPECT_EQ(rc, 0);
        // A run that broke off early can still end with rc 0; only reaching Done shows that every
        // step had its turn.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(seen.size(), DocumentWindowDefs().size());
        const QString heading =
            language ? QStringLiteral("Goods Disassembly Summary") : QStringLiteral("商品拆卸汇总表");
        // The heading is checked twice: as the name of the print template, and as text that really
        // stands in the PDF.
        EXPECT_EQ(printing.templateName(), heading);
        EXPECT_TRUE(printed.contains(heading)) << printed.toStdString();
        // The program may report an error in a message box and carry on, so the collected texts
        // are searched as well, for Chinese and English wording in both passes.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("无法完成此项操作")) ||
                         b.contains(QStringLiteral("失败")) ||
                         b.contains("Can not complete", Qt::CaseInsensitive) ||
                         b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}

namespace {

// The columns of a grid that cut the widest text their cells show (a text
// wider than the grid's bound may be cut), named with what they hold.
QStringList CutColumns(const DataGrid& grid) {
    QStringList cut;
    // Measured in the view's own font, so the widths are comparable with the column widths in
    // pixels.
    const QFontMetrics metrics(grid.view()->font());
    // At most the first 200 rows are measured, which bounds the time on a long report.
    const int rows = std::min(grid.model()->rowCount(), 200);
    for (int col = 0; col < grid.columnCount(); ++col) {
        if (!grid.isColumnVisible(col)) continue;
        QString widest;
        for (int row = 0; row < rows; ++row) {
            const QString text = grid.cellText(row, col);
            // Widest means pixels and not characters: a short Chinese text can need more room than
            // a longer Latin one.
            if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
        }
        // The need is capped at 380 pixels. A text of 500 pixels therefore passes in a column of
        // 380 and is reported in one of 379, while a text of 100 needs just 100. An empty column
        // needs 0 and always passes.
        const int need = std::min(metrics.horizontalAdvance(widest), 380);
        if (grid.columnWidth(col) < need)
            cut << QStringLiteral("%1 \"%2\" needs %3, has %4")
                       .arg(grid.column(col).fieldName, widest)
                       .arg(need)
                       .arg(grid.columnWidth(col));
    }
    return cut;
}

// Wide enough in Chinese characters to put the column widths to the test, and read with fromUtf8,
// so this source has to stay UTF-8.
const char* const kLongGoodsName = "加厚保暖羊毛混纺长款双排扣呢子大衣（男款藏青色）";

void LongGoods(Connection& c) {
    ReceiptBaseData(c);
    // This goods has its own check, apart from DG1: the shared rows may already be there without
    // it.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"DGL"})) return;
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('DGL','D200',?,?,0,880,1280)",
           {QString::fromUtf8(kLongGoodsName), QStringLiteral("件")});
}

} // namespace

// A long goods name is read whole in the goods picker of a receipt, in the
// receipt's lines and in the receipt detail report; the receipt's discount
// shows whole in its narrow column. In Chinese and in English.
TEST_P(DocumentReportsRoadTest, CellsShowTheirValuesWholeInPickersLinesAndReports) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { OpenReceipt, Picker, Choose, Lines, Saved, Report, Done };
        Step step = OpenReceipt;
        QStringList failures;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        // Filled in by the steps but declared outside the callback, so they last from one call to
        // the next, and the discount can still be checked after the run.
        QString number, discount;
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            // A smaller window than in the receipt test, so the grids have less room to share
            // among their columns.
            main.resize(1024, 768);
            Connection& c = MainConnection();
            switch (step) {
            case OpenReceipt:
                LongGoods(c);
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCKBuyOrder")));
                step = Picker;
                return false;
            case Picker: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                if (!w) return false;
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("DS01"));
                TypeAndEnter(w->suidbStoreName, QStringLiteral("DW"));
                // The goods column's "…" button opens the goods picker.
                w->dbgDetail->setCurrentCell(0, w->dbgDetail->columnOfField(QStringLiteral("GoodsCode")));
                // The button belongs to the current cell, so the goods column has to be made
                // current first.
                QToolButton* pick = w->dbgDetail->ellipsisButton();
                check(pick && pick->isVisible(), QStringLiteral("no goods button"));
                if (!pick) return true;
                // Clicked directly, the call would not return until the picker closed, and the
                // step that makes the choice in it could never begin.
                Later(pick, [pick] { pick->click(); }); // the picker runs modally
                step = Choose;
                return false;
            }
            case Choose: {
                auto* picker = VisibleTopLevel<TfrmSelect>();
                // Waits for the rows as well as for the window: an empty picker would pass the
                // width check without having shown anything.
                if (!picker || picker->dtsSelect->rowCount() == 0) return false;
                // Lets pending layout and resizing finish, so the widths measured next are the
                // ones a user would see.
                QApplication::processEvents();
                for (const QString& cut : CutColumns(*picker->dbgSelect))
                    check(false, QStringLiteral("picker cuts ") + cut);
                SaveShot(picker, QStringLiteral("road-cells-picker-%1").arg(lang));
                int row = -1;
                for (int r = 0; r < picker->dtsSelect->rowCount(); ++r)
                    if (picker->dtsSelect->valueAt(r, "GoodsCode").toString() == QLatin1String("D200"))
                        row = r;
                check(row >= 0, QStringLiteral("the long goods is not offered"));
                QItemSelectionModel* sel = picker->dbgSelect->view()->selectionModel();
                sel->clearSelection();
                // With no match, row 0 is selected to keep the index valid, and the picker can
                // still be closed. The failure is already recorded, and the Lines step then stops
                // because the goods is not D200.
                sel->select(picker->dbgSelect->model()->index(std::max(row, 0), 0),
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                Later(picker, [picker] { QTest::mouseClick(picker->suibtSelect, Qt::LeftButton); });
                step = Lines;
                return false;
            }
            case Lines: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                // The choice is complete only when the picker has gone; before that the line may
                // not have its goods yet.
                if (!w || VisibleTopLevel<TfrmSelect>()) return false;
                w->dtsDetail->first();
                if (w->dtsDetail->text(QStringLiteral("GoodsCode")) != QLatin1String("D200")) {
                    check(false, QStringLiteral("the long goods did not reach the lines"));
                    return true;
                }
                w->dtsDetail->setValue(QStringLiteral("Quantity"), 2);
                w->dtsDetail->post();
                QApplication::processEvents();
                DataGrid* lines = w->dbgDetail;
                const int discountAt = lines->columnOfField(QStringLiteral("DisCount"));
                // Takes the text as the grid shows it and not the stored value, since it is the
                // displayed form that has to fit the narrow column.
                discount = lines->cellText(0, discountAt);
                for (const QString& cut : CutColumns(*lines))
                    check(false, QStringLiteral("lines cut ") + cut);
                SaveShot(&main, QStringLiteral("road-cells-receipt-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved: {
                auto* w = ShownForm<TfrmInOutOrder>(main, QStringLiteral("frmCKJHOrder"));
                // Here the step waits for the save button to go grey and does not fail at once, as
                // the receipt test does.
                if (!w || w->bSave->isEnabled()) return false;
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                // Opens the detail report from its own menu item, without the drill from the
                // total, so the query has to be clicked in the next step.
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("N117")));
                step = Report;
                return false;
            }
            case Report: {
                auto* detail = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKJHCheckDetail"));
                if (!detail) return false;
                QTest::mouseClick(detail->suiBtQuery, Qt::LeftButton);
                QApplication::processEvents();
                // Receipts of the earlier pass may be listed too, so it is enough that this one is
                // among them.
                check(Column(detail, "OrderNo").contains(number),
                      QStringLiteral("detail lists ") + Column(detail, "OrderNo").join(','));
                for (const QString& cut : CutColumns(*detail->dbgReport))
                    check(false, QStringLiteral("report cuts ") + cut);
                SaveShot(&main, QStringLiteral("road-cells-report-%1").arg(lang));
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        // An empty cell needs no width and would pass the check for cut columns, so this makes
        // sure there really was a discount to show.
        EXPECT_FALSE(discount.isEmpty());
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}

// The stock in/out total's "只显示本期发生过业务的商品" reads whole on a
// 1024 by 768 screen, in Chinese and in English, in a tab and in a window of
// its own ("拆分窗体").
TEST_P(DocumentReportsRoadTest, TheInOutTotalsTickBoxReadsWholeOnASmallScreen) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // Tabbed and Split share the code below: the same tick box is measured in both layouts,
        // and this value tells which one it is and whether to go on or finish.
        enum { Open, Tabbed, Split, Done } step = Open;
        QStringList texts, cut;
        boxes.clear();
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1024, 768);
            if (step == Open) {
                QAction* item = main.menuItem(QStringLiteral("N199"));
                EXPECT_TRUE(item && item->isEnabled());
                if (!item) return true;
                item->trigger();
                step = Tabbed;
                return false;
            }
            // The search runs over the main window's descendants in both layouts, so the report
            // must remain one of them after it has been split off.
            auto* report = ShownForm<TfrmRootReport>(main, QStringLiteral("frmQryCKTotal"));
            if (!report) return false;
            QApplication::processEvents();
            auto* tick = qobject_cast<QCheckBox*>(report->QueryInput(QStringLiteral("suiCheckBox1")));
            EXPECT_TRUE(tick && tick->isVisible());
            if (!tick) return true;
            texts << tick->text();
            const QString where = step == Tabbed ? QStringLiteral("tab") : QStringLiteral("window");
            // The size hint is the width the box needs for its mark and its whole text; anything
            // less cuts the caption.
            if (tick->width() < tick->sizeHint().width())
                cut << QStringLiteral("%1: %2 of %3")
                           .arg(where)
                           .arg(tick->width())
                           .arg(tick->sizeHint().width());
            SaveShot(&main, QStringLiteral("road-inout-tick-%1-%2").arg(where, lang));
            // The second visit ends the run. The first goes on to press the split button and comes
            // back here for the window of its own.
            if (step == Split) {
                step = Done;
                return true;
            }
            auto* split = main.findChild<QToolButton*>(QStringLiteral("dxTabbedMDIManager1Split"));
            EXPECT_TRUE(split && split->isVisible());
            if (!split) return true;
            QTest::mouseClick(split, Qt::LeftButton);
            step = Split;
            return false;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        const QString text = language ? QStringLiteral("Only goods with activity in this period")
                                      : QStringLiteral("只显示本期发生过业务的商品");
        // Two equal entries show that both layouts were really visited and that splitting left the
        // caption as it was.
        EXPECT_EQ(texts, QStringList({text, text}));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(", ").toStdString();
    }
}
