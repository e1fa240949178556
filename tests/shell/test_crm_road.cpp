// Client relations and messages on the operator's road: RunTessaly from an
// empty data folder, the administrator logged in, once in Chinese and once in
// English. From the main menu "客户进程" adds a client through the client
// editor, a contact record through the record editor and shares the client
// through the share wizard; then "OA信息发送" sends an internal message,
// "OA信息查询" lists it, "参数设置" of the short messages opens and closes, and
// "短信群发单" opens by its name and starts a new bulk message.

#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"
#include "tests/shell/RoadSteps.h"

#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "backoffice/retail/clients/ShareMoveClient.h"
#include "backoffice/retail/clients/uClientManage.h"
#include "backoffice/retail/sms/uSendMsg1.h"
#include "backoffice/retail/sms/uSendMsgSet.h"
#include "backoffice/retail/uOASend.h"
#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Selects the whole text first so that what is typed replaces the field's old content instead of
// being added to it.
void Retype(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    TypeText(e, text);
}

// Picks an entry by its visible text. A null widget or one that is not a combo box is passed over
// silently, so a wrong control shows up only in later checks. When the text is not in the list,
// findText gives -1 and the selection is cleared.
void Choose(QWidget* w, const QString& text) {
    auto* combo = qobject_cast<QComboBox*>(w);
    if (!combo) return;
    const int i = combo->findText(text);
    combo->setCurrentIndex(i);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
    // emitted by hand for handlers that listen to it.
    emit combo->activated(i);
}

// The Chinese left in a window's visible captions.
QStringList ChineseIn(QWidget* w) {
    // Matches a single character of the Han script, so one Chinese character in a longer English
    // caption is enough. Captions are not told apart from data: a label showing a Chinese name is
    // reported too.
    const QRegularExpression han(QStringLiteral("\\p{Han}"));
    QStringList out;
    if (w->windowTitle().contains(han)) out << w->windowTitle();
    // isVisibleTo asks whether the control would show along with w, so controls on a page not in
    // front are skipped. A window with several pages has to be examined again after each page
    // change.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w) && l->text().contains(han)) out << l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->text().contains(han)) out << b->text();
    for (QGroupBox* g : w->findChildren<QGroupBox*>())
        if (g->isVisibleTo(w) && g->title().contains(han)) out << g->title();
    return out;
}

class CrmRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    // The message handler is removed before the base fixture takes its own things down, so none
    // set during the run outlives the test.
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(CrmRoadTest);

} // namespace

// Walks the road as a state machine. RunLoggedIn calls the lambda repeatedly: false asks for
// another call, true ends the run. Each step first looks for the window it needs and returns false
// while that is not up, then acts, sets the next step and returns. What one step starts is
// therefore checked by a later one.
TEST_P(CrmRoadTest, AClientIsAddedRecordedAndSharedAndMessagesGoOutFromTheMenu) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        // Code and name carry the language index, RK00 and then RK01, so the second run's client
        // cannot be taken for the first one's.
        const QString code = QStringLiteral("RK0%1").arg(language);
        const QString name = QStringLiteral("路客户%1").arg(language);
        enum Step {
            Open,
            AddClient,
            ClientEditor,
            ClientSaved,
            ContactEditor,
            ContactSaved,
            Share,
            Shared,
            OASend,
            OASent,
            OAQuery,
            MsgSet,
            SendMsg,
            Done
        };
        // Kept outside the lambda, so it survives from call to call and can be compared with Done
        // after the run.
        Step step = Open;
        QString clientNo;
        QStringList failures, chinese;
        // Failures are gathered rather than asserted on the spot, so the road goes on after one
        // and they are reported together at the end.
        const auto check = [&](bool ok, const QString& what) {
            if (!ok) failures << what;
        };
        // Does nothing in the Chinese run, where Chinese captions are expected.
        const auto english = [&](QWidget* w) {
            if (language == 1) chinese += ChineseIn(w);
        };
        // Counts the calls of the whole road, not of one step: the 401st gives up and names the
        // step by its position in the enum, so "stuck at step 2" means the client editor never
        // appeared.
        int waited = 0;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            Connection& c = MainConnection();
            if (++waited > 400) {
                check(false, QStringLiteral("stuck at step %1").arg(int(step)));
                return true;
            }
            auto* manage = VisibleWindow<TfrmClientManage>();
            switch (step) {
            case Open:
                // User 902 stands for all three rows: if it is already there, as it may be in the
                // second language's run, the contact means and kind are taken to be there too.
                if (!c.exists("SELECT 1 FROM JBUser WHERE UserNo = '902'")) {
                    c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName) VALUES('902', '902', ?)",
                           {QStringLiteral("路人甲")});
                    c.exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('RM1', ?)",
                           {QStringLiteral("电话")});
                    c.exec("INSERT INTO KHContactKind(CKindNo, CKindNAme) VALUES('RK1', ?)",
                           {QStringLiteral("拜访")});
                }
                check(main.runMenuItem(QStringLiteral("NKHManage")), QStringLiteral("客户进程 runs"));
                step = AddClient;
                return false;
            case AddClient:
                if (!manage) return false;
                english(manage);
                // The trigger is handed to Later instead of being run here, so this call can
                // return and step already names the editor when it opens. The other buttons that
                // open or close windows are pressed the same way.
                Later(manage, [manage] { manage->bAdd->trigger(); });
                step = ClientEditor;
                return false;
            case ClientEditor: {
                auto* editor = VisibleWindow<TfrmClientEdit>();
                if (!editor) return false;
                english(editor);
                Retype(editor->suidbCode, code);
                Retype(editor->suidbName, name);
                SaveShot(editor, QStringLiteral("road-crm-client-edit-%1").arg(lang));
                Later(editor, [editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
                step = ClientSaved;
                return false;
            }
            case ClientSaved: {
                // The editor's disappearance is the sign that saving is over. If it stays open,
                // the step keeps waiting until the call limit ends the run.
                if (VisibleWindow<TfrmClientEdit>()) return false;
                // The client's key is not entered on the road, so it is looked up by the code that
                // was typed; the contact and share checks below depend on it.
                clientNo = c.scalar("SELECT ClientNo FROM JBClient WHERE ClientCode = ?", {code}).toString();
                check(!clientNo.isEmpty(), QStringLiteral("client stored"));
                // Besides proving that the list shows the client, locate makes it the current row,
                // which the contact and share actions that follow work on.
                if (!manage || !manage->dtsBaseData->locate(QStringLiteral("ClientNo"), clientNo)) {
                    check(false, QStringLiteral("client listed"));
                    return true;
                }
                // Page 0 is the one whose rows are counted through pageData[0] once the contact is
                // saved.
                manage->suiPageControl1->setCurrentIndex(0);
                Later(manage, [manage] { manage->NAdd->trigger(); });
                step = ContactEditor;
                return false;
            }
            case ContactEditor: {
                auto* editor = VisibleWindow<TfrmClientRecordEdit>();
                if (!editor) return false;
                english(editor);
                // The texts chosen here and on the next line are the names of the rows RM1 and RK1
                // inserted in the first step.
                Choose(editor->Control(QStringLiteral("CMeansNo")), QStringLiteral("电话"));
                Choose(editor->Control(QStringLiteral("CKindNo")), QStringLiteral("拜访"));
                if (auto* content = qobject_cast<QPlainTextEdit*>(editor->Control(QStringLiteral("Content")))) {
                    content->setFocus();
                    TypeText(content, QStringLiteral("第一次拜访"));
                }
                Later(editor, [editor] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); });
                step = ContactSaved;
                return false;
            }
            case ContactSaved:
                if (VisibleWindow<TfrmClientRecordEdit>()) return false;
                // The client was created in this run, so exactly one contact is expected; the next
                // check asks the same of the open window's list.
                check(c.scalar("SELECT COUNT(*) FROM KHContact WHERE ClientNo = ?", {clientNo}).toInt() == 1,
                      QStringLiteral("contact stored"));
                check(manage && manage->pageData[0]->rowCount() == 1, QStringLiteral("contact listed"));
                SaveShot(&main, QStringLiteral("road-crm-client-manage-%1").arg(lang));
                if (manage) Later(manage, [manage] { manage->NShareClient->trigger(); });
                step = Share;
                return false;
            case Share: {
                auto* share = VisibleWindow<TfrmShareClient>();
                if (!share) return false;
                english(share);
                // Shows that the wizard took over the current row of the client list, before
                // anything is shared.
                check(share->suiEdtClientCode->text() == code, QStringLiteral("share window on the client"));
                QTest::mouseClick(share->btnSelectAll, Qt::LeftButton);
                QTest::mouseClick(share->btnNext, Qt::LeftButton);
                // The operator must be the current row before btnAdd is clicked. User 902 was
                // inserted in the first step so that there is someone to share with.
                if (!share->dtsOperator->locate(QStringLiteral("UserNo"), QStringLiteral("902"))) {
                    check(false, QStringLiteral("operator offered"));
                    return true;
                }
                QTest::mouseClick(share->btnAdd, Qt::LeftButton);
                // Looks again because btnNext has changed the page, and the controls now in front
                // were hidden at the first look.
                english(share);
                Later(share, [share] { QTest::mouseClick(share->btnFinish, Qt::LeftButton); });
                step = Shared;
                return false;
            }
            case Shared:
                if (VisibleWindow<TfrmShareClient>()) return false;
                // The operator's number is looked for with a P on both sides, so 902 is not found
                // inside a longer number: "P1902P" does not contain "P902P".
                check(c.scalar("SELECT OperatorRight FROM JBClient WHERE ClientNo = ?", {clientNo})
                          .toString()
                          .contains(QStringLiteral("P902P")),
                      QStringLiteral("shared"));
                check(c.scalar("SELECT COUNT(*) FROM KHOPChange WHERE ClientNo = ?", {clientNo}).toInt() == 1,
                      QStringLiteral("share logged"));
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("NOASend")); });
                step = OASend;
                return false;
            case OASend: {
                auto* send = VisibleWindow<TfrmOASend>();
                if (!send) return false;
                english(send);
                // Makes user 902 the current row of the source list before the move button is
                // clicked; the stored message is later looked up by this receiver.
                if (!send->dtsSource->locate(QStringLiteral("UserNo"), QStringLiteral("902"))) {
                    check(false, QStringLiteral("recipient offered"));
                    return true;
                }
                QTest::mouseClick(send->suiBtMoveleft, Qt::LeftButton);
                // The subject differs by language, 路zh and 路en, so the count of exactly one stored
                // message holds in the second run as well.
                Retype(send->edtSubject, QStringLiteral("路%1").arg(lang));
                send->EdtMsg->setFocus();
                TypeText(send->EdtMsg, QStringLiteral("客户已共享"));
                SaveShot(send, QStringLiteral("road-crm-oasend-%1").arg(lang));
                // Both clicks go into one deferred call, in this order, and the next step waits
                // until the window is gone.
                Later(send, [send] {
                    QTest::mouseClick(send->suiButton1, Qt::LeftButton);
                    QTest::mouseClick(send->suiButton2, Qt::LeftButton);
                });
                step = OASent;
                return false;
            }
            case OASent:
                if (VisibleWindow<TfrmOASend>()) return false;
                check(c.scalar("SELECT COUNT(*) FROM FZOAInfo WHERE ReceiveOperaterID = '902' AND SendSubject = ?",
                               {QStringLiteral("路%1").arg(lang)})
                              .toInt() == 1,
                      QStringLiteral("message stored"));
                check(main.runMenuItem(QStringLiteral("OA3")), QStringLiteral("OA信息查询 runs"));
                step = OAQuery;
                return false;
            case OAQuery: {
                TfrmRootReport* report = nullptr;
                // The class alone does not identify the window, so the report is picked by object
                // name, and only while visible.
                for (TfrmRootReport* r : main.findChildren<TfrmRootReport*>())
                    if (r->objectName() == QLatin1String("frmQryOAMSG") && r->isVisible()) report = r;
                if (!report) return false;
                english(report);
                QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
                bool found = false;
                // The result may hold other messages too, so one row with this run's subject is
                // enough, wherever it stands.
                for (int r = 0; r < report->dtsReport->rowCount(); ++r)
                    found = found || report->dtsReport->valueAt(r, "SendSubject").toString() ==
                                         QStringLiteral("路%1").arg(lang);
                check(found, QStringLiteral("message listed"));
                SaveShot(&main, QStringLiteral("road-crm-oaquery-%1").arg(lang));
                Later(&main, [&main] { main.runMenuItem(QStringLiteral("N63")); });
                step = MsgSet;
                return false;
            }
            case MsgSet: {
                auto* set = VisibleWindow<TfrmSendMsgSet>();
                if (!set) return false;
                english(set);
                SaveShot(set, QStringLiteral("road-crm-msgset-%1").arg(lang));
                // The settings window is cancelled before the next menu item runs, both in one
                // deferred call.
                Later(set, [set, &main] {
                    QTest::mouseClick(set->suibtCancel, Qt::LeftButton);
                    main.runMenuItem(QStringLiteral("N64"));
                });
                step = SendMsg;
                return false;
            }
            case SendMsg: {
                auto* doc = VisibleWindow<TfrmSendMsg1>();
                if (!doc) return false;
                english(doc);
                QTest::mouseClick(doc->suitbAdd, Qt::LeftButton);
                check(doc->dtsMain->text("OrderNo").contains(QStringLiteral("DX")), QStringLiteral("bulk message numbered"));
                english(doc);
                SaveShot(&main, QStringLiteral("road-crm-sendmsg-%1").arg(lang));
                // The new bulk message is cancelled before its window is closed, so the window is
                // not closed in the middle of an entry.
                Later(doc, [doc] {
                    QTest::mouseClick(doc->suitbCancel, Qt::LeftButton);
                    doc->close();
                });
                step = Done;
                return false;
            }
            case Done:
                // The run ends only when both short message windows are gone, as they are closed
                // by deferred calls.
                return !VisibleWindow<TfrmSendMsgSet>() && !VisibleWindow<TfrmSendMsg1>();
            }
            return true;
        });
        EXPECT_EQ(rc, 0);
        // A step that gives up early returns true without reaching Done, so this catches a road
        // that was cut short even when rc is 0.
        EXPECT_EQ(step, Done);
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        // The same caption can be gathered more than once, for instance from the share and bulk
        // message windows, which are examined twice.
        chinese.removeDuplicates();
        EXPECT_TRUE(chinese.isEmpty()) << chinese.join(", ").toStdString();
        // Message boxes are judged by their wording in either language: 失败, or "fail" in any case,
        // which also covers "failed" and "Failure".
        for (const QString& b : boxes)
            EXPECT_FALSE(b.contains(QStringLiteral("失败")) || b.contains("fail", Qt::CaseInsensitive))
                << b.toStdString();
        // boxes belongs to the fixture and is shared by both languages, so it is emptied to keep
        // this run's messages out of the next one's check.
        boxes.clear();
    }
}
