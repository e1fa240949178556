/*
 * Drives the base-data windows as an operator would: a window is opened, keys are typed into it
 * and the shown messages are recorded. SetUp opens MainConnection on the test's account and fills
 * the login globals before a window is made, and TearDown undoes this in turn. Modal windows block
 * their caller, so the helpers queue the operator's moves first and then let the window's own
 * event loop run them.
 */
#include "tests/basedata/PartnerTestSupport.h"

#include "tests/support/TypeText.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"
#include "db/InUseRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

void PartnerWindowTest::SetUp() {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    ResetGlobals();
    // As the back office's start-up installs it.
    InstallInUseRegistry();
    // Both lists grow together, so messages[i] belongs to details[i]. A test may change answer
    // between two questions, as it is read at each call.
    SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString& detail) {
        messages << message;
        details << detail;
        return type == mdtQuestion ? answer : 7;
    });
    ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
    strCurUserNo = "001";
    strCurUserCode = "system";
    strCurUserName = "Administrator";
    strOrgDptNo = "1111";
    strClientLevelTable = "JBClientLevel";
    BaseDataWindows(); // registers the selectors, as the program's start does
}

void PartnerWindowTest::TearDown() {
    SetLookupSelectorRunner({});
    SetMessageHandler(nullptr);
    // TearDown also runs after a SetUp that stopped early, when this connection may not be open.
    if (MainConnection().isOpen()) MainConnection().setStatementHook({});
    TDMFM::instance().closeAll();
    ResetGlobals();
    DbTest::TearDown();
}

std::unique_ptr<TfrmRootBaseInfo> PartnerWindowTest::openList(const QString& form) {
    for (const WindowEntry& w : BaseDataWindows())
        if (w.formName == form) {
            // Without an owner widget the list belongs to the unique_ptr alone. Callers get null
            // for an unknown form name and for a window of another class.
            std::unique_ptr<TfrmRootBaseInfo> list(qobject_cast<TfrmRootBaseInfo*>(w.factory(nullptr)));
            if (!list) return list;
            list->show();
            QCoreApplication::processEvents();
            return list;
        }
    return nullptr;
}

void PartnerWindowTest::whileModal(QWidget* editor, const std::function<void()>& inDialog,
                                   const std::function<void()>& open) {
    QPointer<QWidget> e = editor;
    // Queued before open(), which blocks while the editor is modal. With the editor as context,
    // the call is dropped if the editor dies first.
    QTimer::singleShot(0, editor, [e, inDialog] {
        inDialog();
        // The moves may have closed or destroyed the editor, hence the guarded pointer.
        if (e && e->isVisible()) {
            // Left without saving: drop what was typed.
            if (auto* set = qobject_cast<TfrmRootSet*>(e.data())) set->dtsBaseInfo->cancelAll();
            e->close();
        }
    });
    open();
}

void PartnerWindowTest::inNextModal(const std::function<void(QWidget*)>& inDialog) {
    QTimer::singleShot(0, [inDialog] {
        // This is null when no modal window is up, and inDialog receives it as it is.
        QWidget* w = QApplication::activeModalWidget();
        inDialog(w);
        if (w && w->isVisible()) w->close();
    });
}

void PartnerWindowTest::retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        TypeText(edit, text);
}

QStringList PartnerWindowTest::rows(const QString& sql, const QVariantList& values) {
    QStringList out;
    QSqlQuery q = conn().query(sql, values);
    while (q.next()) {
        QStringList cells;
        // A NULL gives an empty cell: A, NULL, 3 becomes "A||3".
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join('|');
    }
    return out;
}

void PartnerWindowTest::logInClerk(const QString& userNo, const QStringList& modules) {
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag, StopFlag) VALUES(?, ?, ?, 0, 0)",
                {userNo, "clerk" + userNo, "Clerk " + userNo});
    // The cross join gives one row per right for each module; an unknown module name adds none and
    // raises no error.
    for (const QString& m : modules)
        conn().exec(
            "INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) SELECT ?, m.ModuleId, r.RightTypeNo "
            "FROM XTModule m CROSS JOIN XTSysRight r WHERE m.ModuleNo=?",
            {userNo, m});
    strCurUserNo = userNo;
    strCurUserCode = "clerk" + userNo;
    strCurUserName = "Clerk " + userNo;
}
