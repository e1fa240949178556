// The money documents on the operator's road: RunTessaly from an empty data
// folder, the administrator logged in, once in Chinese and once in English.
// "采购付款单" from the main menu: the supplier and the account typed, "选 单"
// choosing two approved receipts in the settlement dialog, the amount typed,
// "自动付款", saved (in Chinese printed through its system template to PDF and
// read back with pdftotext) and approved through the toolbar. "银行存取款单"
// from the menu: a transfer X -> Y saved and approved. Each then opens by its
// number as a report's drill-down opens it.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/PrintRoad.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportDrill.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/SettlementDialog.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Drives the real program through a payment and a bank transfer as a chain of small steps, then
// judges what it collected. The test body hands RunLoggedIn a callback that is called again and
// again. Each call looks at the active window, does the work of one step and returns, so that the
// program's own event loop can open forms and dialogs in between. Returning false asks for another
// call and true ends the run. Both languages share one database, so the second pass starts from
// the balances and documents that the first one left.
class MoneyRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // The handler goes first, so that no callback of this test is still installed while the
        // base fixture is taken down or when the next test begins.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Texts of the message boxes shown during a run. They explain a failed save and are searched
    // for failure words at the end.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(MoneyRoadTest);

} // namespace

TEST_P(MoneyRoadTest, APaymentSettlesTwoReceiptsAndATransferMovesMoney) {
    // Both passes run inside one test on the same data folder. Whatever is inserted must therefore
    // either differ by language or be guarded against a second insert.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // Receipt numbers differ by language because the first pass has already settled its own
        // pair, the second receipt only in part.
        const QString r1 = language ? "MPK3" : "MPK1", r2 = language ? "MPK4" : "MPK2";
        // A step is left only by assigning the next one. A call that finds its window missing
        // returns false and leaves the step as it is, which makes it a wait.
        enum Step {
            Open,
            Enter,
            Choose,
            Chosen,
            Saved,
            Printing,
            Approve,
            Approved,
            OpenBank,
            EnterBank,
            BankSaved,
            BankApproved,
            ByNumber,
            Done
        };
        Step step = Open;
        QString pay, bank, title, pdf;
        PdfPrintSteps printing;
        // Read afresh in each pass, since the balances move: Y begins the first pass at 1000 and
        // the second at 1100.
        Decimal x, y; // the two accounts before
        QStringList failures, chinese;
        // Records a failure and lets the run go on, so one run can report several. The prefix is
        // the payment's number, which stays empty until the Saved step has read it.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("%1: %2").arg(pay, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
            auto* w = sub ? qobject_cast<TfrmJHPay*>(sub->widget()) : nullptr;
            // A form that exists but is not visible yet counts as absent, so the steps wait for it
            // instead of clicking into a hidden window.
            if (w && !w->isVisible()) w = nullptr;
            auto* b = sub ? qobject_cast<TfrmCWBank*>(sub->widget()) : nullptr;
            if (b && !b->isVisible()) b = nullptr;
            const auto amount = [&](const char* sql, const QString& key) {
                // Going through Decimal gives one text form whatever type the database driver
                // returns, which lets flags and sums alike be compared with plain strings such as
                // "1" or "150".
                return Decimal::fromVariant(c.scalar(QString::fromLatin1(sql), {key})).toString();
            };
            switch (step) {
            case Open: {
                // The supplier marks the whole set of base records. On the second pass it is
                // found, and the supplier and both accounts are left with their current balances.
                if (!c.exists("SELECT 1 FROM JBSupplier WHERE SupplierNo=?", {"MS1"})) {
                    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, NeedPay) "
                           "VALUES('MS1','MS01',?,500)",
                           {QStringLiteral("华联纺织")});
                    for (const char* a : {"MX", "MY"})
                        c.exec("INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, "
                               "Amount) "
                               "VALUES(?,?,?,1000)",
                               {QString::fromLatin1(a), QString::fromLatin1(a), QStringLiteral("银行") + a});
                }
                const QString day = QDateTime::currentDateTime().toString("yyyy-MM-dd 00:00:00");
                // Receipts of 100 and 200, entered as already approved (CheckFlag 1) and with
                // nothing paid yet, so 300 is open in all.
                for (const auto& [no, amountValue] : {std::pair{r1, 100}, std::pair{r2, 200}})
                    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Amount, "
                           "PayAmount, "
                           "AdjustAmount, CheckFlag, RedFlag, HasRed, CollateType) "
                           "VALUES(?,?,'MS1',1,?,0,0,1,0,0,0)",
                           {no, day, amountValue});
                x = Decimal::fromVariant(
                    c.scalar("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='MX'"));
                y = Decimal::fromVariant(
                    c.scalar("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='MY'"));
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NJHPay")));
                step = Enter;
                return false;
            }
            case Enter:
                if (!w) return false;
                title = w->windowTitle();
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QStringLiteral("MS01"));
                TypeAndEnter(w->suidbRePayType, QStringLiteral("MX"));
                check(w->dtsMain->text("SupplierNo") == "MS1", "supplier typed");
                check(w->dtsMain->text("RePayType") == "MX", "account typed");
                Later(w, [w] { QTest::mouseClick(w->btBB, Qt::LeftButton); }); // the dialog runs modally
                // Set before the queued click runs. Calls that arrive while the dialog is open
                // then land in Choose, not in Enter again.
                step = Choose;
                return false;
            case Choose: {
                // The dialog is a top-level window and not an MDI child, so it is looked up apart
                // from w and b.
                auto* d = VisibleTopLevel<TfrmSelectPayDetail>();
                if (!d) return false;
                QItemSelectionModel* sel = d->dbgMain->view()->selectionModel();
                // Left in place, that row would be brought along with the two wanted ones whenever
                // it belongs to another receipt, such as the part-paid one of the first pass.
                sel->clearSelection(); // the first row comes selected
                int found = 0;
                for (int r = 0; r < d->dtsMain->rowCount(); ++r) {
                    const QString no = d->dtsMain->valueAt(r, "PDOrderNo").toString();
                    if (no == r1 || no == r2) {
                        // Select adds to the selection, so the second match does not drop the
                        // first. The data set's row number is used as the view's row number, which
                        // holds only while the grid shows the rows in data set order.
                        sel->select(d->dbgMain->view()->model()->index(r, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
                        ++found;
                    }
                }
                check(found == 2, "both receipts listed");
                SaveShot(d, QStringLiteral("road-settlement-dialog-%1").arg(lang));
                // The English pass gathers every caption here that still has a Chinese character.
                // Hidden buttons are passed over, as the operator does not see them.
                if (language == 1) {
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    if (d->windowTitle().contains(han)) chinese << d->windowTitle();
                    for (QAbstractButton* bt : d->findChildren<QAbstractButton*>())
                        if (bt->isVisibleTo(d) && bt->text().contains(han)) chinese << bt->text();
                }
                Later(d, [d] { QTest::mouseClick(d->btSelect, Qt::LeftButton); });
                step = Chosen;
                return false;
            }
            case Chosen: {
                // Waits until the dialog has closed and the payment form is the active window
                // again, because the chosen lines are read from that form.
                if (!w || VisibleTopLevel<TfrmSelectPayDetail>()) return false;
                QStringList lines;
                // Rows without a receipt number are blank entry rows and do not count as chosen
                // lines.
                for (int r = 0; r < w->dtsDetail->rowCount(); ++r)
                    if (!w->dtsDetail->valueAt(r, "PayOrderNo").toString().isEmpty())
                        lines << w->dtsDetail->valueAt(r, "PayOrderNo").toString();
                // The comparison includes the order, since the automatic payment below is expected
                // to fill the first receipt before the second.
                check(lines == QStringList({r1, r2}), "two lines: " + lines.join(","));
                // The amount has to be in place before the button spreads it over the lines. 250
                // against 100 and 200 covers the first receipt in full and leaves 150 for the
                // second, so both the full and the partial case are met.
                TypeAndEnter(w->suidbPayAmount, QStringLiteral("250"));
                QTest::mouseClick(w->spbtAutoPay, Qt::LeftButton);
                SaveShot(&main, QStringLiteral("road-frmJHPay-new-%1").arg(lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved:
                // A Save button that is still enabled means the document was not stored. The run
                // stops here, since the later steps need its number, and the message boxes are
                // added to tell why.
                if (!w || w->bSave->isEnabled()) {
                    check(false, "not saved: " + boxes.join(" | "));
                    return true;
                }
                pay = w->dtsMain->text(QStringLiteral("OrderNo"));
                check(pay.startsWith(QStringLiteral("CF")), QStringLiteral("numbered CF"));
                // Only the Chinese pass prints, because the texts looked for in the PDF at the end
                // are the Chinese ones.
                if (language == 0) {
                    pdf = m_dir.path() + QStringLiteral("/frmJHPay.pdf");
                    printing.start(w->suitbPrint, pdf);
                    step = Printing;
                } else {
                    step = Approve;
                }
                return false;
            case Printing:
                // Printing takes several calls: tick is called once in each until it reports the
                // end, and only then is failure looked at.
                if (!printing.tick()) return false;
                if (!printing.failure().isEmpty()) {
                    failures << printing.failure();
                    return true;
                }
                step = Approve;
                return false;
            case Approve:
                if (!w) return false;
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                check(amount("SELECT CheckFlag FROM JHPay WHERE OrderNo=?", pay) == "1", "approved");
                // Approval must carry the split over to the receipts: 100 of 100 on the first, 150
                // of 200 on the second, which leaves 50 open there.
                check(amount("SELECT PayAmount FROM CKJHCheck WHERE OrderNo=?", r1) == "100", "first paid");
                check(amount("SELECT PayAmount FROM CKJHCheck WHERE OrderNo=?", r2) == "150",
                      "second in part");
                // Compared with the balance read in Open, not with a fixed figure: in the first
                // pass 1000 less 250 gives 750.
                check(amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", "MX") ==
                          (x - Decimal(250)).toString(),
                      "paid out of the account: " +
                          amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", "MX"));
                SaveShot(&main, QStringLiteral("road-frmJHPay-approved-%1").arg(lang));
                step = OpenBank;
                return false;
            case OpenBank:
                EXPECT_TRUE(main.runMenuItem(QStringLiteral("NCWBank")));
                step = EnterBank;
                return false;
            case EnterBank: {
                if (!b) return false;
                QTest::mouseClick(b->suitbAdd, Qt::LeftButton);
                DataSet& l = *b->dtsDetail;
                // The transfer is written into the first detail row through the data set, not
                // typed into the grid.
                l.first();
                l.edit();
                // The accounts as their lookups leave them.
                l.suspendHooks();
                // Account and name are set as finished pairs while the hooks are held back, so no
                // field hook reacts to a half-filled row.
                l.setValue("OutRePayType", "MX");
                l.setValue("OutRePayName", QStringLiteral("银行MX"));
                l.setValue("InRePayType", "MY");
                l.setValue("InRePayName", QStringLiteral("银行MY"));
                l.resumeHooks();
                // Set after the hooks are back, so that the amount goes through the same field
                // handling as one entered by the operator.
                l.setValue("Amount", 100);
                // The row is posted before Save is clicked, so that no edit is left pending in it.
                l.post();
                SaveShot(&main, QStringLiteral("road-frmCWBank-new-%1").arg(lang));
                Later(b, [b] { QTest::mouseClick(b->suitbSave, Qt::LeftButton); });
                step = BankSaved;
                return false;
            }
            case BankSaved:
                // Handled like the payment's save: without a stored transfer there is nothing to
                // approve, so the run ends with the boxes as the reason.
                if (!b || b->bSave->isEnabled()) {
                    failures << "bank not saved: " + boxes.join(" | ");
                    return true;
                }
                bank = b->dtsMain->text("OrderNo");
                check(bank.startsWith("CQ"), "bank numbered CQ");
                Later(b, [b] { QTest::mouseClick(b->suitbPrc, Qt::LeftButton); });
                step = BankApproved;
                return false;
            case BankApproved:
                if (!b) return false;
                check(amount("SELECT CheckFlag FROM CWBank WHERE OrderNo=?", bank) == "1", "bank approved");
                // Y is touched only by the transfer, so its balance from Open plus 100 is the full
                // expectation, 1100 in the first pass.
                check(amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", "MY") ==
                          (y + Decimal(100)).toString(),
                      "money into Y");
                if (language == 1) {
                    // The payment form may lie behind the bank form or be gone, hence the null
                    // test. isVisibleTo asks whether a button would show if its window did, so a
                    // window that is not on screen is still examined.
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QWidget* win :
                         {static_cast<QWidget*>(b), static_cast<QWidget*>(main.findChild<TfrmJHPay*>())})
                        if (win)
                            for (QAbstractButton* bt : win->findChildren<QAbstractButton*>())
                                if (bt->isVisibleTo(win) && bt->text().contains(han)) chinese << bt->text();
                }
                // Queued so that the window opens after this call has returned. The number is
                // copied into the lambda for that later moment.
                Later(&main, [&main, pay] {
                    OpenDocumentWindow(QStringLiteral("frmJHPay"), QString(), pay, &main);
                });
                step = ByNumber;
                return false;
            case ByNumber: {
                TfrmJHPay* shown = nullptr;
                // The forms are searched by document number instead of taking the active window,
                // as several payment forms can be open at once.
                for (TfrmJHPay* d : main.findChildren<TfrmJHPay*>())
                    if (d->isVisible() && d->dtsMain->text("OrderNo") == pay) shown = d;
                if (!shown) return false;
                // Opened directly this time, and looked for in the same call, so the bank window
                // has to be visible as soon as the function returns.
                OpenDocumentWindow(QStringLiteral("frmCWBank"), QString(), bank, &main);
                TfrmCWBank* shownBank = nullptr;
                for (TfrmCWBank* d : main.findChildren<TfrmCWBank*>())
                    if (d->isVisible() && d->dtsMain->text("OrderNo") == bank) shownBank = d;
                check(shownBank != nullptr, "bank by number");
                step = Done;
                return true;
            }
            case Done:
                return true;
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // Tells a complete run from one that ended early: a stop after a failed save, or a wait
        // for a window that never came, leaves another step here.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // The caption was taken when the form first opened, before a document was added.
        EXPECT_EQ(title,
                  language == 0 ? QStringLiteral("采购付款单") : QStringLiteral("Purchase Payment Bill"));
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        // The PDF must hold the heading, the number, the supplier, both receipts, the total with
        // two decimals and the page label. A miss prints the whole extracted text.
        if (language == 0) {
            const QString text = PdfPlainText(pdf);
            for (const QString& expected :
                 {QStringLiteral("采购付款单"), pay, QStringLiteral("华联纺织"), r1, r2,
                  QStringLiteral("合计"), QStringLiteral("250.00"), QStringLiteral("第1页")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n"
                                                     << text.toStdString();
        }
        // Looks for the failure word in both languages, so an error box counts even when all the
        // data checks passed.
        for (const QString& box : boxes)
            EXPECT_FALSE(box.contains(QStringLiteral("失败")) || box.contains("fail", Qt::CaseInsensitive))
                << box.toStdString();
        // The list belongs to the fixture and outlives the pass. Without clearing, the English
        // pass would report the Chinese pass's messages again.
        boxes.clear();
    }
}
