// The client process window: its pages follow the current client, records
// are added through the editors and deleted in one transaction, logged only
// when the delete happened.

#include "backoffice/retail/clients/ClientRecordEditors.h"
#include "backoffice/retail/clients/uClientManage.h"
#include "backoffice/basedata/PartnerWindows.h"
#include "core/ui/RootSet.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "tests/support/Screenshot.h"
#include "tests/retail/CrmTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
using Messages = CrmMessages;
} // namespace

// Gives client A one contact record, one sale chance with a goods line and one owner change, and
// leaves client B without records, so a page that follows the client shows it by its row count.
// The tests address pages by index: 0 holds the contacts, 2 the sale chances and 7 the owner
// changes.
class ClientManageTest : public CrmWindowTest {
  protected:
    void SetUp() override {
        CrmWindowTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here; otherwise the inserts would go on without a usable connection.
        if (HasFatalFailure()) return;
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('A', 'K001', '甲')");
        c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('B', 'K002', '乙')");
        c.exec("INSERT INTO KHContactMeans(CMeansNo, CMeansName) VALUES('M1', '电话')");
        c.exec("INSERT INTO KHContactKind(CKindNo, CKindNAme) VALUES('K1', '拜访')");
        // The key matters later: the first contact added through the window is expected to get the
        // next one, 1111000002.
        c.exec("INSERT INTO KHContact(ContactNo, ClientNo, CMeansNo, CKindNo, Content) "
               "VALUES('1111000001', 'A', 'M1', 'K1', '第一次')");
        c.exec("INSERT INTO KHSaleChance(SaleChanceNo, ClientNo, Theme) VALUES('1111000001', 'A', '订货')");
        c.exec(
            "INSERT INTO KHSaleChanceDetail(SaleChanceNo, GoodsNo, Quantity) VALUES('1111000001', 'G1', 1)");
        c.exec("INSERT INTO KHOPChange(KHOPChangeNo, ClientNo, ChangeType) VALUES('11110001', 'A', '共享')");
    }
    // This name hides the template of the base class, so the call has to name the base explicitly.
    TfrmClientManage* openWindow() { return CrmWindowTest::openWindow<TfrmClientManage>(); }
};
TESSALY_BOTH_ENGINES(ClientManageTest);

TEST_P(ClientManageTest, PagesFollowTheClientAndAnAddedRecordShowsAtOnce) {
    // Collects the texts of the message boxes for as long as it lives, so it is created before the
    // window that may raise them.
    Messages messages;
    QPointer<TfrmClientManage> w = openWindow();
    ASSERT_EQ(w->dtsBaseData->text("ClientNo"), QStringLiteral("A"));
    EXPECT_EQ(w->pageData[0]->rowCount(), 1);
    EXPECT_EQ(w->NAdd->text(), QStringLiteral("新增联系记录"));
    EXPECT_EQ(w->NDelete->text(), QStringLiteral("删除 联系记录"));
    SaveShot(w, "client_manage_zh");
    // Page 2 is visited while A is current so that it holds a row; without that, its keeping the
    // row after the change to B could not be seen.
    w->suiPageControl1->setCurrentIndex(2);
    EXPECT_EQ(w->pageData[2]->rowCount(), 1);
    w->suiPageControl1->setCurrentIndex(0);
    // Another client: the active page follows, the others keep what they showed.
    ASSERT_TRUE(w->dtsBaseData->locate("ClientNo", "B"));
    EXPECT_EQ(w->pageData[0]->rowCount(), 0);
    EXPECT_EQ(w->pageData[2]->rowCount(), 1);

    // A contact record for B through its editor.
    bool driven = false;
    // The add action does not return while the editor is open, so the editor is filled in from a
    // timer started beforehand. Each tick looks for a visible editor and simply waits for the next
    // one if there is none yet.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        TfrmClientRecordEdit* e = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<TfrmClientRecordEdit*>(top); t && t->isVisible()) e = t;
        if (!e) return;
        // Stopped before the editor is touched, so that a later tick can't start filling it a
        // second time while the steps below handle events.
        driver.stop();
        driven = true;
        // Picks an entry the way a user would. setCurrentIndex alone does not send activated,
        // which Qt keeps for choices made by the user, so the signal is sent by hand. A text that
        // is not in the list gives index -1 and leaves nothing chosen.
        auto combo = [&](const char* field, const char* text) {
            auto* c = qobject_cast<QComboBox*>(e->Control(field));
            const int i = c->findText(QString::fromUtf8(text));
            c->setCurrentIndex(i);
            emit c->activated(i);
        };
        combo("CMeansNo", "电话");
        combo("CKindNo", "拜访");
        auto* content = qobject_cast<QPlainTextEdit*>(e->Control("Content"));
        content->setFocus();
        TypeText(content, "回访了");
        QTest::mouseClick(e->suibtSave, Qt::LeftButton);
        // If saving left the editor open, it is closed here; otherwise the add action would not
        // return and the test would hang.
        if (e->isVisible()) e->close();
    });
    driver.start();
    w->NAdd->trigger();
    // Covers the case that no editor appeared and the timer still runs; the flag checked next then
    // tells that nothing was filled in.
    driver.stop();
    EXPECT_TRUE(driven);
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("保存成功！"));
    // The number follows A's contact 1111000001 although the new record belongs to B, so keys run
    // through the whole table and not per client.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContact WHERE ClientNo='B' AND ContactNo='1111000002'"), 1);
    EXPECT_EQ(w->pageData[0]->rowCount(), 1);
}

TEST_P(ClientManageTest, ARefusedDeleteChangesAndLogsNothing) {
    Messages messages;
    QPointer<TfrmClientManage> w = openWindow();
    w->suiPageControl1->setCurrentIndex(2);
    ASSERT_EQ(w->pageData[2]->rowCount(), 1);
    // The log is compared with this starting count, since other actions before this point may have
    // written rows of their own.
    const int logBefore = count("SELECT COUNT(*) FROM XTUserLog");
    // The chance's row fails after its goods were deleted: both stay.
    FailStatementAt(MainConnection(), 2 + 1);
    // The failing statement is picked by its position, the third from here, so the test depends on
    // the order of statements in the delete. A statement added ahead of the goods delete would
    // move the failure to another step.
    EXPECT_FALSE(w->DeleteRecordOfPage());
    // The hook is taken off before the counts below, so that they run undisturbed and the later
    // attempts can succeed.
    MainConnection().setStatementHook({});
    EXPECT_EQ(messages.texts.last(), QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChance"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChanceDetail"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), logBefore);

    messages.answerYes = false;
    // Answering no ends the delete at the question, which is therefore still the last text, and
    // the method reports false just as it does after a failure.
    EXPECT_FALSE(w->DeleteRecordOfPage());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("确实要删除该资料吗？"));
    messages.answerYes = true;
    EXPECT_TRUE(w->DeleteRecordOfPage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChance"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHSaleChanceDetail"), 0);
    // One more row after three attempts: neither the failed delete nor the declined one left a
    // trace in the log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTUserLog"), logBefore + 1);
    EXPECT_EQ(w->pageData[2]->rowCount(), 0);
}

TEST_P(ClientManageTest, TheOwnerChangePageIsReadOnlyAndTheAdministratorDoesNotHandOver) {
    Messages messages;
    QPointer<TfrmClientManage> w = openWindow();
    w->suiPageControl1->setCurrentIndex(7);
    ASSERT_EQ(w->pageData[7]->rowCount(), 1);
    // None of these may open an editor, ask or delete on this page. The empty message list
    // afterwards shows that the delete stops before its question, not after it.
    w->NAdd->trigger();
    w->NEdit->trigger();
    w->NOpen->trigger();
    EXPECT_FALSE(w->DeleteRecordOfPage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHOPChange"), 1);
    EXPECT_TRUE(messages.texts.isEmpty());
    w->NMoveClient->trigger();
    EXPECT_EQ(messages.texts.value(0), QStringLiteral("系统管理员不能移交客户，请共享客户！"));
}

TEST_P(ClientManageTest, TheWindowSpeaksEnglish) {
    // Set before the window is created, so that its captions are built in English from the start.
    intLanguage = 1;
    QPointer<TfrmClientManage> w = openWindow();
    // Matches the CJK ideographs U+4E00 to U+9FFF. Full-width punctuation such as U+FF1A lies
    // outside and would pass. Only captions are tested, not the rows, whose data stays Chinese.
    const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    EXPECT_FALSE(w->windowTitle().contains(han)) << w->windowTitle().toStdString();
    for (int i = 0; i < w->suiPageControl1->count(); ++i)
        EXPECT_FALSE(w->suiPageControl1->tabText(i).contains(han))
            << w->suiPageControl1->tabText(i).toStdString();
    for (int p = 0; p < w->pageGrids.size(); ++p)
        for (int i = 0; i < w->pageGrids[p]->columnCount(); ++i)
            EXPECT_FALSE(w->pageGrids[p]->column(i).caption.contains(han))
                << w->pageGrids[p]->column(i).caption.toStdString();
    EXPECT_FALSE(w->NAdd->text().contains(han)) << w->NAdd->text().toStdString();
    SaveShot(w, "client_manage_en");
}

TEST_P(ClientManageTest, AClientIsAddedOnALastLevelTypeOnly) {
    Connection& c = MainConnection();
    // T2 names T1 as its parent and its AutoCode extends T1's eight digits by eight more. That
    // makes T1 a node with a child and T2 a last-level node.
    c.exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES('T1', '01', "
           "'华东', '0', '00000001')");
    c.exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES('T2', '0101', "
           "'上海', 'T1', '0000000100000001')");
    Messages messages;
    QPointer<TfrmClientManage> w = openWindow();
    QTreeWidget* tree = w->tvType;
    // Looks below the top level and for a part of the text, so a node that shows more than the
    // bare name is found too. The size checks that follow make the [0] accesses valid.
    const QList<QTreeWidgetItem*> east = tree->findItems("华东", Qt::MatchContains | Qt::MatchRecursive);
    const QList<QTreeWidgetItem*> shanghai = tree->findItems("上海", Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_EQ(east.size(), 1);
    ASSERT_EQ(shanghai.size(), 1);
    // The first node and a node with children refuse; nothing opens.
    for (QTreeWidgetItem* node : {tree->topLevelItem(0), east[0]}) {
        messages.texts.clear();
        tree->setCurrentItem(node);
        w->bAdd->trigger();
        EXPECT_EQ(messages.texts, QStringList({"只能在最后一级增加！"}));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // A last-level node opens the client editor.
    messages.texts.clear();
    tree->setCurrentItem(shanghai[0]);
    bool opened = false;
    // The editor object already exists before it is shown, so it can be fetched here and used as
    // the timer's context: should it be destroyed, the callback is not run.
    QPointer<TfrmRootSet> editor = w->frmSRootSet.data();
    ASSERT_TRUE(editor);
    // Queued before the add action is triggered and run once the open editor handles events. The
    // new record is cancelled before closing, so that no unsaved entry is left to ask about.
    QTimer::singleShot(0, editor, [&opened, editor] {
        opened = editor && editor->isVisible();
        if (!editor) return;
        editor->dtsBaseInfo->cancelAll();
        editor->close();
    });
    w->bAdd->trigger();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(qobject_cast<TfrmClientEdit*>(editor.data()));
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
}

// A search that finds no client leaves no page showing the last client's
// records, and the page actions do nothing until a client is shown again.
TEST_P(ClientManageTest, AnEmptiedListShowsNoRecordsAndItsPageActionsAreOff) {
    Messages messages;
    QPointer<TfrmClientManage> w = openWindow();
    ASSERT_EQ(w->dtsBaseData->text("ClientNo"), QStringLiteral("A"));
    // The page has to show a row first, otherwise its being empty after the search would prove
    // nothing.
    EXPECT_EQ(w->pageData[0]->rowCount(), 1);
    w->Search(QStringLiteral("no such client"));
    ASSERT_EQ(w->dtsBaseData->rowCount(), 0);
    // A page that was not visited may have no open data set at all, so inactive counts as empty.
    for (DataSet* ds : w->pageData)
        EXPECT_TRUE(!ds->isActive() || ds->rowCount() == 0);
    for (QAction* a : {w->NAdd, w->NEdit, w->NDelete, w->NOpen})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    // Nothing to delete: the question is never asked, the record stays.
    messages.texts.clear();
    // A disabled QAction ignores trigger(), so this alone would not reach the delete. The direct
    // call that follows tests that the method itself refuses when there is no client.
    w->NDelete->trigger();
    EXPECT_FALSE(w->DeleteRecordOfPage());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KHContact"), 1);
    SaveShot(w, "client_manage_empty_zh");
    // The client back: its records and the actions with them.
    w->Search(QString());
    ASSERT_EQ(w->dtsBaseData->text("ClientNo"), QStringLiteral("A"));
    EXPECT_EQ(w->pageData[0]->rowCount(), 1);
    for (QAction* a : {w->NAdd, w->NEdit, w->NDelete, w->NOpen})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}
