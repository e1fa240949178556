// The purchase receipt and the sales delivery on the operator's road:
// RunTessaly from an empty data folder, the administrator logged in, once in
// Chinese and once in English. From the main menu "采购入库单" takes goods in
// (save, approve, un-approve, approve, red reversal; a second receipt keeps
// the stock), "销售出库单" sends part of them out the same way; then each
// window opens on a number handed over as a report's drill-down hands it.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/documents/LineEntry.h"
#include "backoffice/reports/ReportDrill.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Takes three documents through their life from the menu, then opens two of them again by number.
// A callback that RunLoggedIn repeats does one step per call; the steps up to the reversal run
// once per entry of kJobs, and the by-number steps follow after the last entry. A button's effect
// is checked in the call after the click, partly on the screen and partly in the stored row. The
// number read after saving ties the steps together, since the flag queries and the reopening
// depend on it.
TfrmInOutOrder* ActiveDocument(TfrmMain& main, const QString& formName) {
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    auto* w = sub ? qobject_cast<TfrmInOutOrder*>(sub->widget()) : nullptr;
    return w && w->objectName() == formName && w->isVisible() ? w : nullptr;
}

// A supplier, a client, a store and a goods item in the account the program made.
void TradeBaseData(Connection& c) {
    // Each job's Open step calls this, six times over both languages, and only the first call
    // inserts. The goods item is the mark because it is written last.
    if (c.exists("SELECT 1 FROM JBGoods WHERE GoodsNo=?", {"RG1"})) return;
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('RS1','RS01',?)",
           {QStringLiteral("华联纺织")});
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('RC1','RC01',?)",
           {QStringLiteral("百货商场")});
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('RW1','RW',?,0)",
           {QStringLiteral("总仓")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions, BRefPrice, SRefPrice) "
           "VALUES('RG1','R100',?,?,0,12,20)",
           {QStringLiteral("衬衫"), QStringLiteral("件")});
}

// What the road does with one document.
struct Job {
    const char* menuItem;
    const char* form;
    // Holds the document heads with their flags; the lines are in the table of the same name with
    // Detail added.
    const char* table;
    // Typed into the partner field: a supplier's code for a receipt, a client's for a delivery.
    const char* partnerCode;
    int quantity;
    bool reverse; // approve, un-approve, approve again, then red reversal; else approve only
};
// The order matters. The first receipt of 10 is reversed and leaves nothing, the second leaves 10
// in stock, and the delivery takes 4 of them. The test also uses the positions, 0 and 2 for the
// reopened documents and titles, so a new entry means changing those places too.
const Job kJobs[] = {
    {"NCKBuyOrder", "frmCKJHOrder", "CKJHCheck", "RS01", 10, true},
    {"NCKBuyOrder", "frmCKJHOrder", "CKJHCheck", "RS01", 10, false},
    {"NCKSaleORder", "frmCKXSOrder", "CKXSCheck", "RC01", 4, true},
};

class TradeRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(TradeRoadTest);

} // namespace

// Job and step together say where the road is: a finished job goes back to Open with the next
// index. Numbers, titles and failures start anew for each language, while the account and its base
// data stay.
TEST_P(TradeRoadTest, AReceiptAndADeliveryGoThroughTheirLifeFromTheMenu) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step {
            Open,
            Enter,
            Saved,
            Approved,
            Unapproved,
            Reapproved,
            Reversed,
            ByNumber,
            CheckByNumber,
            Done
        };
        Step step = Open;
        int job = 0, byNumber = 0;
        QString number;
        QStringList saved, titles, failures, chinese;
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << QStringLiteral("%1 %2: %3").arg(kJobs[job].form, number, what);
        };
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            // After the last job the index is 3, one past the table. The limit keeps this
            // reference on entry 2 during the by-number steps.
            const Job& j = kJobs[qMin(job, int(std::size(kJobs)) - 1)];
            // Reads the flag from the database, so a check proves what was stored and not just
            // what the window shows. Field and table names can't be bound as parameters and go
            // into the text; the number is bound.
            const auto flag = [&](const char* field) {
                return c
                    .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE OrderNo=?").arg(field, j.table), {number})
                    .toInt();
            };
            // Looked up afresh in each call and null while the job's window is not the active one.
            // The comparison relies on the enum's order: the steps before ByNumber work on this
            // window.
            TfrmInOutOrder* w = step < ByNumber ? ActiveDocument(main, j.form) : nullptr;
            switch (step) {
            case Open:
                TradeBaseData(c);
                EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(j.menuItem)));
                step = Enter;
                return false;
            case Enter: {
                if (!w) return false;
                // One title per kind of window: job 1 uses the same window as job 0, so its title
                // would only be a repeat.
                if (job == 0 || job == 2) titles << w->windowTitle();
                QTest::mouseClick(w->suitbAdd, Qt::LeftButton);
                TypeAndEnter(w->suidbPartner, QString::fromLatin1(j.partnerCode));
                TypeAndEnter(w->suidbStoreName, QStringLiteral("RW"));
                w->dtsDetail->first();
                w->lineEntry().WMGoodsChosen(QStringLiteral("RG1"));
                w->dtsDetail->first(); // the choice moved on to the next line
                w->dtsDetail->setValue(QStringLiteral("Quantity"), j.quantity);
                // Posts the edited line before Save is clicked, so the quantity is part of the
                // record and not still being edited.
                w->dtsDetail->post();
                SaveShot(&main, QStringLiteral("road-%1-new-%2").arg(j.form, lang));
                Later(w, [w] { QTest::mouseClick(w->suitbSave, Qt::LeftButton); });
                step = Saved;
                return false;
            }
            case Saved:
                // A disabled Save button is the sign that the save went through. This step doesn't
                // wait: if the button is still enabled, the run ends here as a failure.
                if (!w || w->bSave->isEnabled()) {
                    check(false, QStringLiteral("not saved"));
                    return true;
                }
                // Read after saving, when the document has its final number; the flag queries
                // below look for the row under it.
                number = w->dtsMain->text(QStringLiteral("OrderNo"));
                saved << number;
                check(flag("CheckFlag") == 0, QStringLiteral("stored unapproved"));
                // Compares the sum over the stored lines as decimals: 10 for a receipt, 4 for the
                // delivery. A second line with a quantity would show up here too.
                check(Decimal::fromVariant(c.scalar(
                          QStringLiteral("SELECT SUM(Quantity) FROM %1Detail WHERE OrderNo=?").arg(j.table),
                          {number})) == Decimal(j.quantity),
                      QStringLiteral("quantity stored"));
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Approved;
                return false;
            case Approved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved"));
                check(w->imgCheck->isVisible(), QStringLiteral("approval stamp"));
                // Job 1 leaves here, approved and not reversed, so its 10 pieces remain for the
                // delivery.
                if (!j.reverse) {
                    ++job;
                    step = Open;
                    return false;
                }
                // This button takes the approval back, so the next step expects the flag to go
                // from 1 to 0.
                Later(w, [w] { QTest::mouseClick(w->ToolButton1, Qt::LeftButton); });
                step = Unapproved;
                return false;
            case Unapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 0, QStringLiteral("un-approved"));
                Later(w, [w] { QTest::mouseClick(w->suitbPrc, Qt::LeftButton); });
                step = Reapproved;
                return false;
            case Reapproved:
                if (!w) return false;
                check(flag("CheckFlag") == 1, QStringLiteral("approved again"));
                SaveShot(&main, QStringLiteral("road-%1-approved-%2").arg(j.form, lang));
                // Asks first; the driver answers Yes.
                Later(w, [w] { QTest::mouseClick(w->suitbRed, Qt::LeftButton); });
                step = Reversed;
                return false;
            case Reversed:
                if (!w) return false;
                // The reversal shows the red copy in the same window under a number of its own.
                // While the question is open the old number is still there, so a changed number
                // marks the end.
                if (w->dtsMain->text(QStringLiteral("OrderNo")) == number) return false; // still asking
                // The variable still holds the original's number, so this reads the original's
                // row, while the checks that follow look at the copy on the screen.
                check(flag("HasRed") == 1, QStringLiteral("reversed"));
                check(w->dtsMain->asInt(QStringLiteral("RedFlag")) == 1, QStringLiteral("red copy shown"));
                check(w->imgRed->isVisible(), QStringLiteral("red stamp"));
                check(w->dtsMain->asDecimal(QStringLiteral("Amount")) < Decimal(0),
                      QStringLiteral("negated amount"));
                SaveShot(&main, QStringLiteral("road-%1-red-%2").arg(j.form, lang));
                // In the English round, a visible label or button with a Chinese character is a
                // text that was not translated. Job 1 never gets here, but job 0 has already
                // covered its window.
                if (language == 1) {
                    const QRegularExpression han(QStringLiteral("\\p{Han}"));
                    for (QLabel* l : w->findChildren<QLabel*>())
                        if (l->isVisibleTo(w) && l->text().contains(han)) chinese << l->text();
                    for (QToolButton* b : w->findChildren<QToolButton*>())
                        if (b->isVisibleTo(w) && b->text().contains(han)) chinese << b->text();
                }
                ++job;
                // From job 0 the road goes on to job 1; after job 2 the index is 3, the size of
                // the table, and the by-number part begins.
                step = job < int(std::size(kJobs)) ? Open : ByNumber;
                return false;
            case ByNumber: {
                // As a report's drill-down: the number handed over opens its window.
                const QString form =
                    byNumber == 0 ? QStringLiteral("frmCKJHOrder") : QStringLiteral("frmCKXSOrder");
                // Entry 0 is the first receipt and entry 2 the delivery. If a number is missing,
                // value gives an empty string and no access past the end.
                const QString no = byNumber == 0 ? saved.value(0) : saved.value(2);
                number = no;
                // Form and number are copied into the call because these locals are gone by the
                // time it runs.
                Later(&main, [&main, form, no] { OpenDocumentWindow(form, QString(), no, &main); });
                step = CheckByNumber;
                return false;
            }
            case CheckByNumber: {
                const QString form =
                    byNumber == 0 ? QStringLiteral("frmCKJHOrder") : QStringLiteral("frmCKXSOrder");
                TfrmInOutOrder* shown = nullptr;
                // Searches all of the main window's documents by name, so the window found need
                // not be the active one.
                for (TfrmInOutOrder* d : main.findChildren<TfrmInOutOrder*>())
                    if (d->objectName() == form && d->isVisible()) shown = d;
                if (!shown) return false;
                check(shown->dtsMain->text(QStringLiteral("OrderNo")) == number,
                      QStringLiteral("opened by number"));
                check(strOpenOrderNo.isEmpty(), QStringLiteral("hand-over cleared"));
                SaveShot(&main, QStringLiteral("road-%1-bynumber-%2").arg(form, lang));
                // The first pass makes the count 1 and returns for the delivery, the second makes
                // it 2 and ends the road.
                if (++byNumber < 2) {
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
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(saved.size(), 3);
        // Entries 0 and 1 are the receipts, numbered with PK, and entry 2 is the delivery,
        // numbered with XJ.
        for (int i = 0; i < saved.size(); ++i)
            EXPECT_TRUE(saved[i].startsWith(i < 2 ? "PK" : "XJ")) << saved[i].toStdString();
        // Two titles in job order, receipt before delivery, in the language of the round.
        EXPECT_EQ(titles, language == 0
                              ? QStringList({QStringLiteral("采购入库单"), QStringLiteral("销售出库单")})
                              : QStringList({"Purchase Receipt Bill", "Sales Delivery Bill"}));
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        // The red reversals' questions and the exit question; nothing failed.
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
    }
}
