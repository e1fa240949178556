// Guards of the running program (RunTessaly, its menu): a window whose
// set-up fails says why and closes instead of standing half made; a report
// opened from the menu prints (to PDF through its preview) and drills into
// the document of a row.

#include "tests/shell/AccountTestSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/ReceiptRoad.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "backoffice/shell/MenuRegistry.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/ui/Root.h"
#include "core/ui/DataGrid.h"
#include "core/ui/uMessageBoxDialog.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace {

// A window whose set-up meets a statement the server refuses.
class TfrmFailingSetUp : public TfrmRootMDI {
  public:
    explicit TfrmFailingSetUp(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmSystemLog")) {
        blnSkipRightsCheck = true;
        setWindowTitle(QStringLiteral("系统日志"));
    }
    // A QPointer turns null when the window is destroyed, so the test can still ask about the
    // window after the program has closed it.
    static QPointer<QWidget> made;

  protected:
    // The base set-up runs first, so the window is already part made when the refused query throws
    // it off course.
    void IniForm() override {
        TfrmRootMDI::IniForm();
        FormConnection().query(QStringLiteral("SELECT NoSuchColumn FROM XTUserLog")).finish();
    }
};
QPointer<QWidget> TfrmFailingSetUp::made;

class WindowGuardsTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        // Dropped before the base tear-down, so that no handler from the run stays set once this
        // fixture and its list are gone.
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    // Message boxes met during a run, in order, each as its kind's number, a colon and a space,
    // then its text.
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(WindowGuardsTest);

} // namespace

// The step function is called again and again while it returns false, and true ends the run. Each
// call does one step or waits, so the program's own event loop works in between.
TEST_P(WindowGuardsTest, AWindowWhoseSetUpFailsSaysWhyAndCloses) {
    enum { Open, Wait, Done } state = Open;
    // The registry outlives this test, so the real factory is kept here and put back before the
    // run ends.
    WindowFactory original;
    // Starts true so that a run which never reaches the check fails.
    bool shownAfter = true;
    int ticks = 0;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
        switch (state) {
        case Open:
            original = WindowFactoryFor(QStringLiteral("frmSystemLog"));
            RegisterWindow(QStringLiteral("frmSystemLog"), [](QWidget* owner) -> QWidget* {
                auto* w = new TfrmFailingSetUp(owner);
                TfrmFailingSetUp::made = w;
                return w;
            });
            main.runMenuItem("NXTLog");
            state = Wait;
            return false;
        case Wait:
            // The count starts only once a box has been seen, because || stops at an empty list.
            // Calls one to four after that still wait and the fifth goes on, which leaves the
            // window time to close.
            if (boxes.isEmpty() || ++ticks < 5) return false;
            // Destroyed and merely hidden both count as not shown.
            shownAfter = TfrmFailingSetUp::made && TfrmFailingSetUp::made->isVisible();
            RegisterWindow(QStringLiteral("frmSystemLog"), original);
            state = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, Done);
    // An ASSERT, since the lines below read boxes[0], which an empty list does not have.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("%1: ").arg(int(mdtError)))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("nosuchcolumn"), Qt::CaseInsensitive))
        << boxes[0].toStdString();
    EXPECT_FALSE(shownAfter);
}

TEST_P(WindowGuardsTest, AReportIsPrintedAndDrilledFromTheRunningProgram) {
    enum { Open, Enter, Saved, Report, Preview, Drill, Drilled, Done } state = Open;
    QString number, printed, drilledTo;
    const QString pdf = QDir(DataFolder()).filePath(QStringLiteral("all-orders.pdf"));
    QPointer<TfrmRootReport> report;
    const int rc = RunLoggedIn(0, boxes, [&](TfrmMain& main) {
        main.resize(1200, 760);
        // Looked up afresh on each call, and null while no receipt is active, so the states that
        // need one wait.
        TfrmInOutOrder* receipt = ActiveReceipt(main);
        switch (state) {
        case Open:
            ReceiptBaseData(MainConnection());
            main.runMenuItem("NCKBuyOrder");
            state = Enter;
            return false;
        case Enter:
            if (!receipt) return false;
            EnterReceipt(receipt);
            // Queued rather than clicked here, so this step returns first and a dialog raised by
            // saving cannot hold it up.
            QTimer::singleShot(0, receipt,
                               [receipt] { QTest::mouseClick(receipt->suitbSave, Qt::LeftButton); });
            state = Saved;
            return false;
        case Saved:
            // A disabled bSave is the sign that the save went through.
            if (!receipt || receipt->bSave->isEnabled()) return false;
            // Read before the close, while the receipt's data set is still there.
            number = receipt->dtsMain->text(QStringLiteral("OrderNo"));
            receipt->close(); // the drill-down opens it again
            main.runMenuItem("NOrderAllMsg");
            state = Report;
            return false;
        case Report: {
            report = qobject_cast<TfrmRootReport*>(FindOpenForm(QStringLiteral("frmQryAllOrderMsg")));
            if (!report) return false;
            QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
            QAction* print = nullptr;
            for (QAction* a : report->suiPrintMenu->actions())
                if (a->objectName() == QLatin1String("Pm1")) print = a;
            EXPECT_TRUE(print);
            // EXPECT does not stop the step, so a missing action ends the run here; the state then
            // stays short of Done.
            if (!print) return true;
            blnPrintPreview = true;
            // The preview is answered by a later step, so the trigger must not run inside this
            // one.
            QTimer::singleShot(0, report, [print] { print->trigger(); });
            state = Preview;
            return false;
        }
        case Preview: {
            auto* preview = VisibleWindow<ReportPreviewDialog>();
            if (!preview) return false;
            EXPECT_TRUE(preview->savePdf(pdf));
            preview->accept();
            printed = PdfText(pdf);
            state = Drill;
            return false;
        }
        case Drill: {
            // The grid is clicked only after the preview has gone.
            if (!report || VisibleWindow<ReportPreviewDialog>()) return false;
            int row = -1;
            // The data set's row number also serves as the view's row below, which relies on the
            // grid showing rows in data set order.
            for (int r = 0; r < report->dtsReport->rowCount(); ++r)
                if (report->dtsReport->valueAt(r, "OrderNo").toString() == number) row = r;
            EXPECT_GE(row, 0) << number.toStdString();
            if (row < 0) return true;
            QTableView* view = report->dbgReport->view();
            const QRect cell = view->visualRect(view->model()->index(row, 0));
            // visualRect gives viewport coordinates, so the clicks go to the viewport and not to
            // the view.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            state = Drilled;
            return false;
        }
        case Drilled:
            // The first receipt was closed after saving, so the one found here was opened by the
            // double click.
            if (!receipt) return false;
            drilledTo = receipt->dtsMain->text(QStringLiteral("OrderNo"));
            state = Done;
            return true;
        case Done:
            return true;
        }
        return true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(state, Done);
    // An empty number would let the contains check and the comparison with drilledTo below pass
    // without proving anything.
    EXPECT_FALSE(number.isEmpty());
    EXPECT_TRUE(printed.contains(QStringLiteral("单据信息汇总表"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(number)) << printed.toStdString();
    EXPECT_EQ(drilledTo, number);
    // Only the exit question.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" / ").toStdString();
}
