// Clients, suppliers and client levels (with the employees where the rule is
// shared) driven offscreen through their lists, editors and selectors on both
// engines: the code filled before the checks, codes the database refuses, the
// running balance moved by the change of the opening amount while postings
// made meanwhile stay, the client save and its visibility marker rolled back
// whole, what an operator may see, the quick search, the price-level
// captions, a level in use, the selectors and pickers, and the report
// shortcuts copied from the main menu.

#include "tests/basedata/PartnerTestSupport.h"

#include "tests/support/Screenshot.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/EmployeeWindows.h"
#include "backoffice/basedata/PartnerData.h"
#include "backoffice/basedata/PartnerWindows.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Drives the lists and editors of clients, suppliers, employees and client levels by real clicks
// and keys, then checks both the list's dataset and the rows read back from the database. A test
// inserts its rows through conn(), opens a list with openList and takes the list's editor from
// frmSRootSet. whileModal gets the steps to run inside the modal editor first and the action that
// opens it second, so what follows the call sees the editor closed. Message boxes collect in the
// shared messages and details lists, which are cleared where a test needs a fresh count.
class PartnerTest : public PartnerWindowTest {
  protected:
    // Keys come back in the dataset's own row order, unsorted and with duplicates kept, so
    // comparing them with a list checks the order of the rows as well as which rows are there.
    static QStringList keysOf(const DataSet& ds, const QString& field) {
        QStringList keys;
        for (int r = 0; r < ds.rowCount(); ++r)
            keys << ds.valueAt(r, field).toString();
        return keys;
    }
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex. The signal
    // is therefore sent by hand, or a handler that listens for the operator's choice would not
    // run.
    static void choose(QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The node is scrolled into view first because visualItemRect is in viewport coordinates and a
    // node out of view gives no point to click. The click goes to the viewport, the widget in
    // which an item view receives its mouse events.
    static void clickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // Without a marker the column is stored as NULL, which is not the same as an empty string: the
    // visibility test expects a clerk to see a client with a NULL marker and not one with an empty
    // marker.
    void addClient(const QString& no, const QString& code, const QString& name, const QVariant& marker = {},
                   const QVariant& type = {}) {
        conn().exec(
            "INSERT INTO JBClient(ClientNo, ClientCode, ClientName, OperatorRight, TypeNo) VALUES(?,?,?,?,?)",
            {no, code, name, marker, type});
    }
    void addSupplier(const QString& no, const QString& code, const QString& name, int stop = 0) {
        conn().exec(
            "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, StopFlag) VALUES(?,?,?,?)",
            {no, code, name, stop});
    }
    // findChild searches all descendants, so an edit on a tab page is found whichever page is
    // current. A name that matches no TsuiDBEdit gives null, so the names in the case tables must
    // equal the object names exactly.
    static TsuiDBEdit* edit(QWidget* editor, const char* name) {
        return editor->findChild<TsuiDBEdit*>(QString::fromLatin1(name));
    }
};
TESSALY_BOTH_ENGINES(PartnerTest);

} // namespace

// The editor is saved twice. The first save has neither code nor name: it fills the code, then
// stops at the name, and the filled code stays in the edit. The second save, with a name typed,
// writes the row under that code.
TEST_P(PartnerTest, AnEmptyCodeIsFilledBeforeTheNameIsChecked) {
    const struct {
        const char* form;
        const char* table;
        const char* columns; // key, code, name
        QStringList existing;
        // The next code is one above the highest code of the form's own width. For clients the
        // width is four, so 0001 and 0007 lead to 0008, while 009 with three characters and A0010
        // with five are passed over.
        QString filled;
        QString nameMissing;
        const char* codeEdit;
        const char* nameEdit;
    } cases[] = {
        // Only codes of the width count: "12" and "0099" are someone's own.
        {"frmEmployeeInfo",
         "JBEmployee",
         "EmployeeNo, EmployeeCode, EmployeeName",
         {"001", "007", "12", "0099"},
         "008",
         QStringLiteral("【员工姓名】不能为空。"),
         "suidbEmployeeCode",
         "suidbEmployeeName"},
        {"frmSupplierInfo",
         "JBSupplier",
         "SupplierNo, SupplierCode, SupplierName",
         {"001", "007", "0099"},
         "008",
         QStringLiteral("【供应商名称】不能为空。"),
         "suidbCode",
         "suidbName"},
        {"frmClientInfo",
         "JBClient",
         "ClientNo, ClientCode, ClientName",
         {"0001", "0007", "009", "A0010"},
         "0008",
         QStringLiteral("【客户名称】不能为空。"),
         "suidbCode",
         "suidbName"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        int serial = 0;
        // Keys are numbered from 1111000001 in the order of the codes, so the row added later must
        // get the number after the last one: four employees take 1 to 4 and the new one gets
        // 1111000005. The pattern leaves room for a single digit, hence at most nine rows.
        for (const QString& code : tc.existing)
            conn().exec(QStringLiteral("INSERT INTO %1(%2) VALUES(?,?,?)").arg(tc.table, tc.columns),
                        {QStringLiteral("111100000%1").arg(++serial), code, QStringLiteral("旧") + code});
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        TfrmRootSet* editor = list->frmSRootSet;
        ASSERT_TRUE(editor);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(tc.table);
        messages.clear();
        // Triggering bAdd shows the editor modally and comes back when it closes, so the steps
        // have to be handed over before the action runs.
        whileModal(
            editor,
            [&] {
                // Nothing has been typed at this point. The single message shows that the code
                // check passed because the code had been filled just before it.
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_EQ(messages, QStringList({tc.nameMissing}));
                EXPECT_EQ(edit(editor, tc.codeEdit)->text(), tc.filled);
                EXPECT_EQ(conn().scalar(count).toInt(), tc.existing.size()); // nothing written
                retype(edit(editor, tc.nameEdit), QStringLiteral("新来的"));
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
        // The messages were not cleared between the two saves, so the refusal and the success both
        // stand here in order.
        EXPECT_EQ(messages, QStringList({tc.nameMissing, QStringLiteral("保存成功！")}));
        const QString key = list->CurrentKey();
        EXPECT_EQ(key, QStringLiteral("111100000%1").arg(tc.existing.size() + 1));
        // The column string doubles as a list: split at comma and space, part 1 is the code and
        // part 2 the name. The separators in the case table must keep exactly that form.
        EXPECT_EQ(list->dtsBaseData->text(QString::fromLatin1(tc.columns).split(", ")[2]),
                  QStringLiteral("新来的"));
        EXPECT_EQ(conn().scalar(count).toInt(), tc.existing.size() + 1);
        EXPECT_EQ(list->dtsBaseData->text(QString::fromLatin1(tc.columns).split(", ")[1]), tc.filled);
    }
}

// The code is taken by a row already in the table, which comes to light when the database refuses
// the insert. The editor must then stay open with what was typed, still adding, so that a
// corrected code can be saved from the same window.
TEST_P(PartnerTest, ACodeTheDatabaseRefusesFailsTheSaveAndKeepsTheRowInEdit) {
    const struct {
        const char* form;
        const char* table;
        const char* columns;
        const char* code;
        const char* codeEdit;
        const char* nameEdit;
    } cases[] = {
        {"frmEmployeeInfo", "JBEmployee", "EmployeeNo, EmployeeCode, EmployeeName", "001",
         "suidbEmployeeCode", "suidbEmployeeName"},
        {"frmSupplierInfo", "JBSupplier", "SupplierNo, SupplierCode, SupplierName", "001", "suidbCode",
         "suidbName"},
        {"frmClientInfo", "JBClient", "ClientNo, ClientCode, ClientName", "0001", "suidbCode", "suidbName"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        // The earlier row takes key 1111000001 and the code under test. The later record must end
        // up with 1111000002, which also shows that the refused attempt used up no key.
        conn().exec(
            QStringLiteral("INSERT INTO %1(%2) VALUES('1111000001', ?, '先到的')").arg(tc.table, tc.columns),
            {tc.code});
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        TfrmRootSet* editor = list->frmSRootSet;
        messages.clear();
        details.clear();
        whileModal(
            editor,
            [&] {
                retype(edit(editor, tc.codeEdit), QString::fromLatin1(tc.code));
                retype(edit(editor, tc.nameEdit), QStringLiteral("后到的"));
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                // ASSERT stops the steps here if the count is wrong, before messages[0] and
                // details[0] are read by index. Inside a lambda it leaves the lambda, not the
                // whole test.
                ASSERT_EQ(messages.size(), 1);
                EXPECT_EQ(messages[0], QStringLiteral("保存失败！"));
                EXPECT_FALSE(details[0].isEmpty()); // the database's own words
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(editor->dtsBaseInfo->state(), DataSetState::Edit); // the new row, back in edit
                // Mode 1 is the mode of an editor that adds a row. It must survive the failure, so
                // that the next save inserts a second row instead of changing an existing one; the
                // two rows read back at the end confirm it.
                EXPECT_EQ(editor->intEdit, 1);
                EXPECT_EQ(edit(editor, tc.nameEdit)->text(), QStringLiteral("后到的"));
                // Corrected, it goes through.
                retype(edit(editor, tc.codeEdit), QStringLiteral("777"));
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
        EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(tc.columns, tc.table)),
                  QStringList({QStringLiteral("1111000001|%1|先到的").arg(tc.code),
                               QStringLiteral("1111000002|777|后到的")}));
    }
}

// A NUL pasted into an editor's field is refused naming the field, before
// anything is written, alike on both engines; never the connection's
// nameless "【输入的内容】". Mended, the record goes through.
TEST_P(PartnerTest, ANulPastedIntoAFieldIsRefusedNamingTheField) {
    const struct {
        const char* edit;
        const char* caption;
    } cases[] = {{"suidbName", "客户名称"}, {"suidbLinkMan", "联系人"}, {"suidbAddress", "通讯地址"}};
    std::unique_ptr<TfrmRootBaseInfo> list = openList(QStringLiteral("frmClientInfo"));
    ASSERT_TRUE(list);
    TfrmRootSet* editor = list->frmSRootSet;
    whileModal(
        editor,
        [&] {
            retype(edit(editor, "suidbCode"), QStringLiteral("N01"));
            retype(edit(editor, "suidbName"), QStringLiteral("新客户"));
            for (const auto& c : cases) {
                SCOPED_TRACE(c.edit);
                // The text from before the paste decides how the field is mended. The name held
                // 新客户 and gets it back, while contact and address were empty and get 甲乙, which is
                // why the final row reads N01|新客户|甲乙|甲乙.
                const QString before = edit(editor, c.edit)->text();
                // Pasted: the whole text at once, as the edit takes a paste.
                QLineEdit* e = edit(editor, c.edit);
                e->selectAll();
                e->insert(QStringLiteral("甲") + QChar(u'\0') + QStringLiteral("乙"));
                messages.clear();
                details.clear();
                // Code and name are already filled, so no check for an empty field can answer
                // first and the message must come from the NUL.
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_EQ(messages, QStringList({QStringLiteral("保存失败！")}));
                EXPECT_EQ(details, QStringList({QStringLiteral("【") + QString::fromUtf8(c.caption) +
                                                QStringLiteral("】含有空字符（NUL），请删除后重试。")}));
                EXPECT_TRUE(editor->isVisible());
                retype(edit(editor, c.edit), before.isEmpty() ? QStringLiteral("甲乙") : before);
            }
            messages.clear();
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(rows("SELECT ClientCode, ClientName, LinkMan, Address FROM JBClient"),
              QStringList({QStringLiteral("N01|新客户|甲乙|甲乙")}));
}

// The opening amount goes from 100 to 150, a change of +50, on a balance of 250. Without a posting
// the result is 300; with 40 posted meanwhile it is 250 + 40 + 50 = 340. A save that wrote the
// balance from the amounts loaded on opening would give 300 and lose the posting.
TEST_P(PartnerTest, TheOpeningAmountMovesTheBalanceAndPostingsMadeMeanwhileStay) {
    const struct {
        const char* form;
        const PartnerKind& kind;
        int posting; // what another workstation posts while the editor is open
        const char* expected;
    } cases[] = {
        {"frmClientInfo", ClientKind(), 0, "300"},
        {"frmClientInfo", ClientKind(), 40, "340"},
        {"frmSupplierInfo", SupplierKind(), 0, "300"},
        {"frmSupplierInfo", SupplierKind(), 40, "340"},
    };
    // The posting needs a connection of its own to stand for another workstation, apart from the
    // one the editor works with.
    std::unique_ptr<Connection> other = openAccount();
    int serial = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.form) + " posting " + std::to_string(tc.posting));
        // The serial runs on over all cases, so the clients get 1111000001 and 1111000002 and the
        // suppliers the next two. The last part of the test relies on 1111000002 being the client
        // whose balance ended at 340.
        const QString key = QStringLiteral("111100000%1").arg(++serial);
        const PartnerKind& k = tc.kind;
        conn().exec(QStringLiteral("INSERT INTO %1(%2, %3, %4, PreAmount, %5) VALUES(?, ?, '老客', 100, 250)")
                        .arg(k.table, k.keyField, k.codeField, k.nameField, k.balanceField),
                    {key, QStringLiteral("90%1").arg(serial)});
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmPartnerEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        // The edit action opens the current row of the list, so the dataset must stand on this
        // partner before bEdit is triggered.
        ASSERT_TRUE(list->dtsBaseData->locate(k.keyField, key));
        messages.clear();
        whileModal(
            editor,
            [&] {
                // The opening amount is on the third page; that page has to be current for the
                // typed keys to reach a visible edit.
                editor->pgcPages->setCurrentIndex(2);
                retype(edit(editor, "suidbPreAmount"), QStringLiteral("150"));
                // The posting arrives after the editor has loaded its row and before the save, the
                // moment at which a stale balance would overwrite it. It is added within the
                // UPDATE itself, with no read beforehand.
                if (tc.posting)
                    other->exec(QStringLiteral("UPDATE %1 SET %2 = %2 + ? WHERE %3=?")
                                    .arg(k.table, k.balanceField, k.keyField),
                                {tc.posting, key});
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bEdit->trigger(); });
        EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
        EXPECT_EQ(RunningBalance(conn(), k, key).toString(), QString::fromLatin1(tc.expected));
        EXPECT_EQ(
            Decimal::fromVariant(
                conn().scalar(QStringLiteral("SELECT PreAmount FROM %1 WHERE %2=?").arg(k.table, k.keyField),
                              {key}))
                .toString(),
            "150");
    }

    // A new partner's balance starts at its opening amount, whatever the row it was copied from holds.
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmClientInfo");
    auto* editor = qobject_cast<TfrmPartnerEdit*>(list->frmSRootSet.data());
    // This client now has an opening amount of 150 and a balance of 340, two different values, so
    // a balance copied along with the row would show.
    ASSERT_TRUE(list->dtsBaseData->locate("ClientNo", "1111000002"));
    whileModal(
        editor,
        [&] {
            retype(editor->suidbCode, QStringLiteral("8001"));
            // With the continue box ticked, a save leaves the editor open on a copy of the saved
            // row. This first save changes just the code of the existing client; what is typed
            // after it belongs to the new one.
            editor->suichkContinue->setChecked(true);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton); // its new code saved
            EXPECT_EQ(editor->intEdit, 1);                        // a copy to go on with
            retype(editor->suidbName, QStringLiteral("新客"));
            editor->pgcPages->setCurrentIndex(2);
            retype(edit(editor, "suidbPreAmount"), QStringLiteral("80"));
            // Unticked again, so that the next save closes the editor and whileModal can return.
            editor->suichkContinue->setChecked(false);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bEdit->trigger(); });
    const QString added = list->CurrentKey();
    EXPECT_EQ(rows("SELECT ClientName, PreAmount, NeedRecive FROM JBClient WHERE ClientNo=?", {added}).size(),
              1);
    // 80 is the copy's own opening amount. Carrying the source's balance over would give 340, and
    // moving that by the change from 150 to 80 would give 270.
    EXPECT_EQ(RunningBalance(conn(), ClientKind(), added).toString(), "80");
    // The source was saved once in this session, with a new code but the same opening amount. Its
    // change is zero and its balance must stay as it was.
    EXPECT_EQ(RunningBalance(conn(), ClientKind(), "1111000002").toString(), "340");
}

// A successful save is recorded to learn at which statement the marker is written and at which the
// commit comes. The same kind of save is then made to fail at those two positions. This works as
// long as both saves run the same statements in the same order.
TEST_P(PartnerTest, AFailedClientSaveLeavesNeitherTheClientNorItsMarker) {
    logInClerk("002", {"frmClientInfo"});
    // The marker names another operator, so this client stays out of the clerk's list. It also
    // takes the first key, which puts the clerk's own clients at 1111000002 and after.
    addClient("1111000001", "0001", QStringLiteral("别人的"), QStringLiteral("P003P"));
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmClientInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmClientEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    EXPECT_EQ(list->dtsBaseData->rowCount(), 0); // not this operator's
    Connection& main = MainConnection();

    // Two clients saved whole, the second one recorded statement by statement
    // (the first warms what a connection reads only once).
    QStringList seen;
    for (const char* name : {"甲", "乙"}) {
        const bool record = QString::fromUtf8(name) == QStringLiteral("乙");
        whileModal(
            editor,
            [&] {
                retype(editor->suidbCode, record ? QStringLiteral("0003") : QStringLiteral("0002"));
                retype(editor->suidbName, QString::fromUtf8(name));
                // The hook is set just before the click and removed right after it, so the
                // recorded positions count from the first statement of the save and take in
                // nothing from opening the editor or typing.
                if (record) main.setStatementHook([&seen](const QString& sql) { seen << sql; });
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                main.setStatementHook({});
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
    }
    // Statements are counted from 1; the commit is the first after the marker.
    int marker = 0, commit = 0;
    // The marker is the first UPDATE of JBClient that mentions OperatorRight, and the commit is
    // looked for only once the marker has been found, so an earlier COMMIT in the recording is not
    // mistaken for it.
    for (int i = 0; i < seen.size(); ++i) {
        if (!marker && seen[i].contains("OperatorRight") && seen[i].startsWith("UPDATE JBClient"))
            marker = i + 1;
        if (marker && !commit && seen[i] == "COMMIT") commit = i + 1;
    }
    // Both positions must have been found before they are used: a zero would make seen[k - 1] read
    // before the start of the list and would name no statement to fail.
    ASSERT_GT(marker, 0) << seen.join('\n').toStdString();
    ASSERT_GT(commit, marker) << seen.join('\n').toStdString();
    EXPECT_EQ(rows("SELECT ClientCode, OperatorRight FROM JBClient WHERE ClientNo<>'1111000001' ORDER BY "
                   "ClientCode"),
              QStringList({"0002|P002P", "0003|P002P"}));
    EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"),
              QStringList({"0002", "0003"})); // visible to their maker

    // The same save failed at its marker, or at the commit after it: nothing of it stays.
    const int logged = conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt();
    whileModal(
        editor,
        [&] {
            retype(editor->suidbCode, QStringLiteral("0004"));
            retype(editor->suidbName, QStringLiteral("丙"));
            // The record is typed once and meets both failures in turn, so the second round also
            // shows that the first left the editor and the connection able to save again.
            for (int k : {marker, commit}) {
                SCOPED_TRACE(seen[k - 1].toStdString());
                messages.clear();
                details.clear();
                // The position counts from the moment it is set, so this must come directly before
                // the click, as the recording did. Clearing the hook after the click keeps the
                // failure away from the later statements on this connection.
                FailStatementAt(main, k);
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                main.setStatementHook({});
                EXPECT_EQ(messages, QStringList({QStringLiteral("保存失败！")}));
                EXPECT_EQ(details, QStringList({"injected failure"}));
                EXPECT_TRUE(editor->isVisible());
                EXPECT_EQ(editor->dtsBaseInfo->state(), DataSetState::Edit);
                EXPECT_EQ(editor->intEdit, 1);
                // No transaction may stay open on the main connection after the failure, or the
                // next save would run inside it and its rows would depend on that outer
                // transaction.
                EXPECT_EQ(main.transactionDepth(), 0);
                EXPECT_EQ(rows("SELECT ClientNo FROM JBClient ORDER BY ClientNo"),
                          QStringList({"1111000001", "1111000002", "1111000003"}));
                // The clerk's marker must stand on the two clients saved earlier and on no third
                // one.
                EXPECT_EQ(
                    conn().scalar("SELECT COUNT(*) FROM JBClient WHERE OperatorRight LIKE '%P002P%'").toInt(),
                    2);
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), logged);
            }
            // Saved again without the failure, it goes through with its marker.
            messages.clear();
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // Key 1111000004 follows directly on the three clients before it, so the two failed attempts
    // left no gap in the numbering.
    EXPECT_EQ(rows("SELECT ClientNo, OperatorRight FROM JBClient WHERE ClientName=?", {QStringLiteral("丙")}),
              QStringList({"1111000004|P002P"}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(), logged + 1);
    EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"), QStringList({"0002", "0003", "0004"}));
}

// The marker decides what a clerk sees: 0001 carries the clerk's own number, 0002 another's, 0003
// has NULL and is open to everyone, 0004 has an empty string and is open to no clerk. The clerk
// therefore gets 0001 and 0003, the administrator all four. The rule must hold through opening,
// category, quick search and keyword search alike.
TEST_P(PartnerTest, AnOperatorSeesOnlyTheirClientsFromTheFirstOpening) {
    conn().exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) "
                "VALUES('11110001', '01', '批发', '0', '11110001')");
    addClient("1111000001", "0001", QStringLiteral("O'Neil 服饰"), QStringLiteral("P002P"), "11110001");
    addClient("1111000002", "0002", QStringLiteral("别人的 O'Neil"), QStringLiteral("P003P"), "11110001");
    addClient("1111000003", "0003", QStringLiteral("公开的"), QVariant());
    addClient("1111000004", "0004", QStringLiteral("谁也不给"), QStringLiteral(""));

    const struct {
        bool clerk;
        QStringList all, inCategory, named;
    } cases[] = {
        {true, {"0001", "0003"}, {"0001"}, {"0001"}},
        {false, {"0001", "0002", "0003", "0004"}, {"0001", "0002"}, {"0001", "0002"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.clerk ? "clerk" : "administrator");
        // The clerk's turn comes first; the administrator's turn then sets the user globals back
        // to 001, since the login stays in force from one case to the next.
        if (tc.clerk)
            logInClerk("002", {"frmClientInfo"});
        else {
            strCurUserNo = "001";
            strCurUserCode = "system";
        }
        // A unique_ptr cannot be cast to the derived type directly, so ownership is released for
        // the cast and taken up again by owner just below.
        auto* list = dynamic_cast<TfrmPartnerInfo*>(openList("frmClientInfo").release());
        ASSERT_TRUE(list);
        std::unique_ptr<TfrmPartnerInfo> owner(list);
        EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"), tc.all);
        QTreeWidgetItem* root = list->tvType->topLevelItem(0);
        // The root's only child is the one category inserted above. 0001 and 0002 both belong to
        // it, so the category filter alone would show the clerk another operator's client.
        clickNode(list->tvType, root->child(0));
        EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"), tc.inCategory);
        clickNode(list->tvType, root);
        EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"), tc.all);
        QTest::mouseClick(list->suitbQuickSearch, Qt::LeftButton);
        ASSERT_TRUE(list->pnlQuickSearch->isVisible());
        // Typed in lower case against a stored O'Neil, so the search must ignore case and take the
        // quote as part of the text. Both 0001 and 0002 match by name; the marker keeps 0002 from
        // the clerk.
        retype(list->edtSearchName, QStringLiteral("o'neil"));
        QTest::mouseClick(list->btQuickSearch, Qt::LeftButton);
        EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode"), tc.named);
        EXPECT_EQ(list->dtsBaseData->currentRow(), 0);
        // The keyword search of every list obeys it too.
        list->Search(QStringLiteral("的"));
        // 的 occurs in the names of 0002 and 0003, so the keyword does match the other operator's
        // client, and only the visibility rule can keep it out of the clerk's result.
        EXPECT_EQ(keysOf(*list->dtsBaseData, "ClientCode").contains("0002"), !tc.clerk);
    }
}

// The percent sign and the underscore are wildcards in SQL LIKE. Unescaped, either would match all
// four names; taken literally, each finds the one supplier whose name contains it. The row
// plainXgoods differs from Plain_Goods at just that character.
TEST_P(PartnerTest, TheQuickSearchMatchesWhatWasTypedLiterally) {
    addSupplier("1111000001", "001", QStringLiteral("O'Neil & Sons"));
    addSupplier("1111000002", "002", QStringLiteral("100% Cotton"));
    addSupplier("1111000003", "003", QStringLiteral("Plain_Goods"));
    addSupplier("1111000004", "104", QStringLiteral("plainXgoods"));
    auto* list = dynamic_cast<TfrmPartnerInfo*>(openList("frmSupplierInfo").release());
    ASSERT_TRUE(list);
    std::unique_ptr<TfrmPartnerInfo> owner(list);
    EXPECT_FALSE(list->pnlQuickSearch->isVisible());
    EXPECT_EQ(list->lblSearchCode->text(), QStringLiteral("供应商编号"));
    QTest::mouseClick(list->suitbQuickSearch, Qt::LeftButton);
    EXPECT_TRUE(list->pnlQuickSearch->isVisible());
    // Code and name must both match, and an empty one sets no condition. Code 0 also finds 104, so
    // a code matches anywhere and not only at its start; 00 with plain leaves 003, because 104 has
    // the name but not the code.
    const struct {
        const char* code;
        const char* name;
        QStringList found;
    } cases[] = {
        {"", "O'Neil", {"001"}},
        {"", "%", {"002"}},
        {"", "_", {"003"}},
        {"", "PLAIN", {"003", "104"}},
        {"00", "plain", {"003"}},
        {"0", "", {"001", "002", "003", "104"}},
        {"", "", {"001", "002", "003", "104"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.code) + "/" + tc.name);
        retype(list->edtSearchCode, QString::fromUtf8(tc.code));
        retype(list->edtSearchName, QString::fromUtf8(tc.name));
        QTest::keyClick(list->edtSearchName, Qt::Key_Return);
        EXPECT_EQ(keysOf(*list->dtsBaseData, "SupplierCode"), tc.found);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// For clients the caption follows the price method: method 4 names discount levels, method 0 sale
// price levels. Suppliers get purchase price levels under both. What is stored is the position in
// the list, so the caption and the language have no effect on the data.
TEST_P(PartnerTest, PriceLevelsAreNamedByThePriceMethodAndStoredByPosition) {
    const struct {
        const char* form;
        int salePriceType;
        int language;
        QString label;
        QString second; // the caption of level 2
    } cases[] = {
        {"frmClientInfo", 0, 0, QStringLiteral("售价级别"), QStringLiteral("销价级别2")},
        {"frmClientInfo", 4, 0, QStringLiteral("折扣级别"), QStringLiteral("折扣级别2")},
        {"frmClientInfo", 4, 1, "Discount Level", "Discount Level2"},
        {"frmSupplierInfo", 4, 0, QStringLiteral("进价级别"), QStringLiteral("进价级别2")},
        {"frmSupplierInfo", 0, 1, "Purchase Price Level", "Purchase Price Level2"},
    };
    int serial = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.form) + " " + std::to_string(tc.salePriceType) + " " +
                     std::to_string(tc.language));
        // Price method and language are set before the list and its editor are made, so that the
        // captions are built under this case's settings.
        intSalePriceType = tc.salePriceType;
        intLanguage = tc.language;
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmPartnerEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        // The rows of earlier cases stay in the table, so each case takes its own code, 01 to 05,
        // and the query at the end finds exactly one row by it.
        const QString code = QStringLiteral("0%1").arg(++serial);
        whileModal(
            editor,
            [&] {
                EXPECT_EQ(editor->lblPriceLevel->text(), tc.label);
                // There are five entries, an empty one and four levels. With the empty one at
                // position 0, the position equals the level number: entry 2 is level 2 and 0 means
                // no level.
                ASSERT_EQ(editor->cmbPriceLevel->count(), 5);
                EXPECT_EQ(editor->cmbPriceLevel->itemText(0), QString());
                EXPECT_EQ(editor->cmbPriceLevel->itemText(2), tc.second);
                EXPECT_FALSE(editor->cmbAccounType->isVisibleTo(editor));
                retype(editor->suidbCode, code);
                retype(editor->suidbName, QStringLiteral("级别客"));
                editor->pgcPages->setCurrentIndex(1);
                choose(editor->cmbPriceLevel, 2);
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
        const PartnerKind& k = editor->kind();
        // The 2 is the position chosen above. AccounType must be stored as 0 although its combo is
        // not offered to the operator.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT PriceLevel, AccounType FROM %1 WHERE %2=?").arg(k.table, k.codeField),
                 {code}),
            QStringList({"2|0"}));
    }
}

// Level 01 is used by a client and must survive the delete, while level 02 is used by none and
// goes. Unlike clients and suppliers, a level saved without a code is refused and gets no code
// filled in.
TEST_P(PartnerTest, ALevelClientsUseIsNotDeletedAndLevelsNeedCodeAndName) {
    conn().exec(
        "INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('1111000001', '01', '批发')");
    conn().exec(
        "INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('1111000002', '02', '零售')");
    conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, ClientLevelNo) "
                "VALUES('1111000001', '0001', '大户', '1111000001')");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmClientLevelInfo");
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->dtsBaseData->locate("ClientLevelNo", "1111000001"));
    list->bDeleteOrder->trigger();
    // The question comes first and is answered with yes by the message handler. The refusal
    // follows it, so the check for use is made after the confirmation.
    EXPECT_EQ(messages, QStringList({QStringLiteral("确实要删除该资料吗？"),
                                     QStringLiteral("该记录可能已经发生业务关系！不能删除。")}));
    EXPECT_TRUE(conn().exists("SELECT 1 FROM JBClientLevel WHERE ClientLevelNo='1111000001'"));
    ASSERT_TRUE(list->dtsBaseData->locate("ClientLevelNo", "1111000002"));
    list->bDeleteOrder->trigger();
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBClientLevel WHERE ClientLevelNo='1111000002'"));

    auto* editor = qobject_cast<TfrmClientLevelEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    messages.clear();
    whileModal(
        editor,
        [&] {
            // Three saves in a row: the first stops at the empty code, the second at the empty
            // name, the third goes through. The messages are compared together after the editor
            // has closed.
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            retype(editor->suidbLevelCode, QStringLiteral("03"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            retype(editor->suidbLevelName, QStringLiteral("VIP"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages,
              QStringList({QStringLiteral("【级别编号】不能为空。"), QStringLiteral("【级别名称】不能为空。"),
                           QStringLiteral("保存成功！")}));
    EXPECT_EQ(rows("SELECT LevelCode, LevelName FROM JBClientLevel ORDER BY LevelCode"),
              QStringList({QStringLiteral("01|批发"), "03|VIP"}));

    // The client editor offers the levels by name.
    std::unique_ptr<TfrmRootBaseInfo> clients = openList("frmClientInfo");
    auto* clientEditor = qobject_cast<TfrmClientEdit*>(clients->frmSRootSet.data());
    ASSERT_TRUE(clients->dtsBaseData->locate("ClientNo", "1111000001"));
    whileModal(
        clientEditor,
        [&] {
            EXPECT_EQ(clientEditor->suidbClientLevel->currentText(), QStringLiteral("批发"));
            choose(clientEditor->suidbClientLevel, clientEditor->suidbClientLevel->findText("VIP"));
            QTest::mouseClick(clientEditor->suibtSave, Qt::LeftButton);
        },
        [&] { clients->bEdit->trigger(); });
    // The combo shows names but the client stores the level's key. Joining the two tables on that
    // key shows that the stored value leads to level 03.
    EXPECT_EQ(
        rows("SELECT l.LevelCode FROM JBClient c JOIN JBClientLevel l ON l.ClientLevelNo=c.ClientLevelNo"),
        QStringList({"03"}));
}

// Three roads to the same rules: the buttons of the selectors, a lookup that opens its selector,
// and the pickers inside the client editor, where a second modal window opens above the first.
TEST_P(PartnerTest, SelectorsAndPickersOfferWhatTheLookupsAllow) {
    // Only the client selector offers no edit.
    {
        TfrmSelectClient client;
        TfrmSelectSupplier supplier;
        TfrmSelectEmployee employee;
        for (TfrmSelect* s : std::initializer_list<TfrmSelect*>{&client, &supplier, &employee}) {
            SCOPED_TRACE(s->objectName().toStdString());
            // These selectors are not shown here, so isVisible would be false for every button.
            // isVisibleTo asks whether the button would appear once its window is shown.
            EXPECT_EQ(s->suibtEdit->isVisibleTo(s), s != &client);
            EXPECT_TRUE(s->suibtAdd->isVisibleTo(s));
        }
    }
    // A stopped supplier is never offered.
    addSupplier("1111000001", "001", QStringLiteral("在用"));
    addSupplier("1111000002", "002", QStringLiteral("停了"), 1);
    DataSet found;
    // The handler has to be in place before the lookup runs, because LookupSupplier does not
    // return until its selector has been closed.
    inNextModal([&](QWidget* w) {
        auto* s = qobject_cast<TfrmSelectSupplier*>(w);
        ASSERT_TRUE(s);
        EXPECT_EQ(keysOf(*s->dtsSelect, "SupplierNo"), QStringList({"1111000001"}));
        s->dbgSelect->view()->setFocus();
        QTest::keyClick(s->dbgSelect->view(), Qt::Key_Return);
    });
    // An empty code sends the supplier lookup straight to its selector. The caller's condition is
    // empty too, so leaving out the stopped supplier is the lookup's own doing.
    EXPECT_TRUE(LookupSupplier("SupplierCode", QString(), Condition(), found));
    EXPECT_EQ(keysOf(found, "SupplierNo"), QStringList({"1111000001"}));

    // The client editor: the salesperson among working salespeople, the category in its tree.
    auto employee = [&](const char* no, const char* code, const char* name, int salesman, int stop) {
        conn().exec(
            "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, CountermanFlag, StopFlag) "
            "VALUES(?,?,?,?,?)",
            {no, code, QString::fromUtf8(name), salesman, stop});
    };
    employee("1111000001", "001", "业务甲", 1, 0);
    employee("1111000002", "002", "会计乙", 0, 0);
    employee("1111000003", "003", "离职丙", 1, 1);
    conn().exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) "
                "VALUES('11110001', '01', '零售客户', '0', '11110001')");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmClientInfo");
    auto* editor = qobject_cast<TfrmClientEdit*>(list->frmSRootSet.data());
    whileModal(
        editor,
        [&] {
            inNextModal([&](QWidget* w) {
                auto* s = qobject_cast<TfrmSelectEmployee*>(w);
                ASSERT_TRUE(s);
                EXPECT_EQ(keysOf(*s->dtsSelect, "EmployeeNo"), QStringList({"1111000001"}));
                QTest::mouseClick(s->suibtSelect, Qt::LeftButton);
            });
            QTest::mouseClick(editor->btEmployee, Qt::LeftButton);
            EXPECT_EQ(editor->suiEmployee->text(), QStringLiteral("业务甲"));
            inNextModal([&](QWidget* w) {
                auto* tree = qobject_cast<TfrmTypeBase*>(w);
                ASSERT_TRUE(tree);
                // The root stands for the whole tree; its first child is the category inserted
                // above, and Enter on it chooses it.
                tree->suitreeBase->setCurrentItem(tree->rootNode()->child(0));
                QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
            });
            editor->suiType->setFocus();
            QTest::keyClick(editor->suiType, Qt::Key_Return); // Enter presses the picker's button
            EXPECT_EQ(editor->suiType->text(), QStringLiteral("零售客户"));
            retype(editor->suidbName, QStringLiteral("选出来的"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    // The code was not typed, so 0001 is the code filled on saving. The two pickers show names in
    // the editor, and the keys behind those names are what the row holds.
    EXPECT_EQ(rows("SELECT ClientCode, EmployeeNo, TypeNo FROM JBClient"),
              QStringList({"0001|1111000001|11110001"}));
    ASSERT_TRUE(list->dtsBaseData->locate("ClientCode", "0001"));
    // The list must show the names belonging to the stored keys right after the save, without
    // being opened again.
    EXPECT_EQ(list->dtsBaseData->text("EmployeeName"), QStringLiteral("业务甲"));
    EXPECT_EQ(list->dtsBaseData->text("TypeName"), QStringLiteral("零售客户"));
}

// A small main window stands in for the real one. Each list opened in it must build its report
// menu from the items found there, keep their order and separators, and follow the state of the
// original items afterwards.
TEST_P(PartnerTest, ReportButtonsCopyTheMainMenusReportItemsInOrder) {
    // A main window with the menu's report items by their component names.
    QWidget main;
    main.setObjectName("frmMain");
    auto* layout = new QVBoxLayout(&main);
    auto* bar = new QMenuBar(&main);
    bar->setObjectName("suiMainMenu1");
    layout->setMenuBar(bar);
    auto* mdi = new QMdiArea(&main);
    layout->addWidget(mdi);
    QMenu* reports = bar->addMenu(QStringLiteral("报表"));
    QHash<QString, QAction*> items;
    QStringList all = ClientKind().reportItems + SupplierKind().reportItems + EmployeeReportItems();
    // The dashes in the lists mark separators, not items, so they are taken out before an action
    // is made for each name.
    all.removeAll("-");
    for (const QString& name : all) {
        QAction* a = reports->addAction(QStringLiteral("报表 ") + name);
        a->setObjectName(name);
        a->setEnabled(false); // no report window exists yet
        items.insert(name, a);
    }
    // N100 must be one of the names above, since operator[] would put a null pointer into the hash
    // for a missing one. It is hidden before any list is made, so the copies have to take over the
    // hidden state as well.
    items["N100"]->setVisible(false); // a hidden menu item stays hidden in the copies
    main.resize(1000, 700);
    main.show();

    const struct {
        const char* form;
        QStringList expected;
    } cases[] = {
        {"frmClientInfo", ClientKind().reportItems},
        {"frmSupplierInfo", SupplierKind().reportItems},
        {"frmEmployeeInfo", EmployeeReportItems()},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        QWidget* made = nullptr;
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == tc.form) made = w.factory(&main);
        auto* list = qobject_cast<TfrmRootBaseInfo*>(made);
        ASSERT_TRUE(list);
        // The MDI area wraps the list in a subwindow, which becomes its parent. Deleting that
        // subwindow at the end of the round therefore deletes the list too, and nothing else may
        // own it.
        QMdiSubWindow* sub = mdi->addSubWindow(list);
        sub->show();
        list->show();
        QCoreApplication::processEvents();
        // Separators are written as a dash, just as in the expected lists, so one comparison
        // covers names, order and the places of the separators.
        QStringList shown;
        for (QAction* a : list->suipopReport->actions())
            shown << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        EXPECT_EQ(shown, tc.expected);
        EXPECT_TRUE(list->bbtAA->isVisible());
        for (QAction* a : list->suipopReport->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
            EXPECT_EQ(a->isVisible(), a->objectName() != "N100");
        }
        // Once the report exists, its shortcut runs it.
        QAction* first = list->suipopReport->actions().first();
        QAction* item = items[first->objectName()];
        int ran = 0;
        QObject::connect(item, &QAction::triggered, &main, [&ran] { ++ran; });
        // Only the original item is switched here, and the copy must follow at once, although its
        // menu was built while the item was still disabled.
        item->setEnabled(true);
        EXPECT_TRUE(first->isEnabled());
        first->trigger();
        EXPECT_EQ(ran, 1);
        // Disabled again because the next list's round expects its copies to be disabled when it
        // opens.
        item->setEnabled(false);
        delete sub;
    }
}

// Every window as an operator sees it, in both languages (pictures in this
// test's own folder, or in TESSALY_SHOT_DIR).
TEST_P(PartnerTest, WindowsLayOutInBothLanguages) {
    conn().exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) "
                "VALUES('11110001', '01', '批发客户', '0', '11110001')");
    conn().exec(
        "INSERT INTO JBSupplierType(SupplierTypeNo, SupplierTypeCode, SupplierTypeName, ParentNo, AutoCode) "
        "VALUES('11110001', '01', '面料供应商', '0', '11110001')");
    conn().exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                "VALUES('11110001', '001', '销售部', '0', '11110001')");
    conn().exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, Sex, Diploma, "
                "CountermanFlag, Telephoe) VALUES('1111000001', '001', '张三', '11110001', '男', '本科', 1, "
                "'0755-1234')");
    conn().exec(
        "INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('1111000001', '01', '批发')");
    conn().exec(
        "INSERT INTO JBClient(ClientNo, ClientCode, ClientName, TypeNo, EmployeeNo, ClientLevelNo, LinkMan, "
        "TelePhone, Address, PreAmount, NeedRecive) VALUES('1111000001', '0001', '华南服饰', '11110001', "
        "'1111000001', '1111000001', '陈经理', '020-8888', '广州市天河路1号', 100, 250)");
    conn().exec(
        "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, SupplierTypeNo, EmployeeNo, LinkMan, "
        "PreAmount, NeedPay) VALUES('1111000001', '001', '东莞面料厂', '11110001', '1111000001', '刘厂长', "
        "50, 80)");
    for (int language : {0, 1}) {
        // Set before the windows are made, since each window is created afresh for each language.
        intLanguage = language;
        const QString lang = QString::number(language);
        for (const char* form :
             {"frmEmployeeInfo", "frmClientInfo", "frmSupplierInfo", "frmClientLevelInfo"}) {
            std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(form));
            ASSERT_TRUE(list);
            list->resize(980, 420);
            // Only the partner lists have the quick search panel; the cast gives null for
            // employees and levels, which are then pictured without it.
            if (auto* partners = dynamic_cast<TfrmPartnerInfo*>(list.get()))
                QTest::mouseClick(partners->suitbQuickSearch, Qt::LeftButton);
            QCoreApplication::processEvents();
            SaveShot(list.get(), QStringLiteral("%1-list-%2").arg(QString::fromLatin1(form), lang));
            TfrmRootSet* editor = list->frmSRootSet;
            list->dtsBaseData->first();
            whileModal(
                editor,
                [&] {
                    // Every caption in view has the room its text needs, in either language.
                    auto captionsFit = [&] {
                        for (QLabel* l : editor->findChildren<QLabel*>()) {
                            // Labels on a tab page that is not current do not count as visible, so
                            // they are passed over here. That is why the check runs again for each
                            // page after it has been made current.
                            if (!l->isVisible()) continue;
                            EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
                        }
                    };
                    captionsFit();
                    if (auto* partner = qobject_cast<TfrmPartnerEdit*>(editor)) {
                        for (int page = 0; page < partner->pgcPages->count(); ++page) {
                            if (!partner->pgcPages->isTabVisible(page)) continue;
                            partner->pgcPages->setCurrentIndex(page);
                            captionsFit();
                            SaveShot(editor, QStringLiteral("%1-edit-%2-page%3")
                                                 .arg(QString::fromLatin1(form), lang)
                                                 .arg(page));
                        }
                    } else {
                        SaveShot(editor, QStringLiteral("%1-edit-%2").arg(QString::fromLatin1(form), lang));
                    }
                    // Closed without a save, so the rows are the same for the second language.
                    editor->close();
                },
                [&] { list->bEdit->trigger(); });
        }
        std::unique_ptr<TfrmSelect> selectors[] = {std::make_unique<TfrmSelectEmployee>(),
                                                   std::make_unique<TfrmSelectClient>(),
                                                   std::make_unique<TfrmSelectSupplier>()};
        for (auto& s : selectors) {
            s->show();
            QCoreApplication::processEvents();
            // Each table holds one row that is not stopped, so any other count means that the
            // selector's own condition or joins dropped or doubled it.
            EXPECT_EQ(s->dtsSelect->rowCount(), 1) << s->objectName().toStdString();
            SaveShot(s.get(), QStringLiteral("%1-%2").arg(s->objectName(), lang));
            s->close();
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// Two workstations change one partner's opening amount at the same moment:
// the other's save holds the table's lock while this editor saves, so this
// save reads the amount the other stored and moves the balance by its own
// change only. The balance ends equal to the opening amount.
TEST_P(PartnerTest, TwoEditorsChangingOneOpeningAmountAtOnceKeepTheBalanceWhole) {
    const struct {
        const char* form;
        const PartnerKind& kind;
    } cases[] = {{"frmClientInfo", ClientKind()}, {"frmSupplierInfo", SupplierKind()}};
    int serial = 0;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        const PartnerKind& k = tc.kind;
        const QString key = QStringLiteral("111100000%1").arg(++serial);
        conn().exec(QStringLiteral("INSERT INTO %1(%2, %3, %4, PreAmount, %5) VALUES(?, ?, '老客', 100, 100)")
                        .arg(k.table, k.keyField, k.codeField, k.nameField, k.balanceField),
                    {key, QStringLiteral("80%1").arg(serial)});
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmPartnerEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(list->dtsBaseData->locate(k.keyField, key));
        messages.clear();
        // Both flags are shared with the thread, hence atomic. The thread sets holding on every
        // way out, including the failures, so that the waiting loop below cannot run for ever.
        std::atomic<bool> holding{false}, failed{false};
        std::thread other;
        const QString srv = server(), db = accountDb();
        whileModal(
            editor,
            [&] {
                editor->pgcPages->setCurrentIndex(2);
                retype(edit(editor, "suidbPreAmount"), QStringLiteral("200"));
                // The other workstation's save of 100 -> 150, as the editor
                // saves: under the table's lock, the balance by the change.
                other = std::thread([&, srv, db] {
                    // The connection is opened inside the thread that uses it, because a Qt
                    // database connection may be used only from the thread that created it.
                    Connection c;
                    if (!c.open(srv, QStringLiteral("postgres"), QString(), db)) {
                        failed = true;
                        holding = true;
                        return;
                    }
                    try {
                        // The guard names the partner's table and so takes the lock before the
                        // amount is read. Reading first would let another save slip in between the
                        // read and the update.
                        TransactionGuard guard(c, k.table);
                        const Decimal stored = Decimal::fromVariant(c.scalar(
                            QStringLiteral("SELECT PreAmount FROM %1 WHERE %2=?").arg(k.table, k.keyField),
                            {key}));
                        c.exec(
                            QStringLiteral("UPDATE %1 SET PreAmount=150 WHERE %2=?").arg(k.table, k.keyField),
                            {key});
                        MoveRunningBalance(c, k, key, Decimal(150) - stored);
                        // Raised after both changes and before the commit, so the editor's save
                        // begins while the changes are made but not yet committed.
                        holding = true;
                        // The lock is kept for 400 ms, long against the 5 ms polling below, so
                        // that the click on save falls into this time and has to wait.
                        std::this_thread::sleep_for(std::chrono::milliseconds(400));
                        guard.commit();
                    } catch (...) {
                        failed = true;
                        holding = true;
                    }
                    c.close();
                });
                while (!holding)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton); // waits for the other's commit
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bEdit->trigger(); });
        // The join comes before the ASSERT: destroying a thread that is still joinable terminates
        // the program, and an early return would do just that. The thread is not joinable if the
        // steps did not get as far as starting it.
        if (other.joinable()) other.join();
        ASSERT_FALSE(failed);
        EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
        // 100 -> 150 by the other (+50), 150 -> 200 by this one (+50).
        EXPECT_EQ(RunningBalance(conn(), k, key).toString(), "200");
        EXPECT_EQ(
            Decimal::fromVariant(
                conn().scalar(QStringLiteral("SELECT PreAmount FROM %1 WHERE %2=?").arg(k.table, k.keyField),
                              {key}))
                .toString(),
            "200");
    }
}
