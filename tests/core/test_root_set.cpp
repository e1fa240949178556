// The record editor and the base-data list driven offscreen on both engines:
// keys and change numbers taken under the table's lock in the saving
// transaction, the list refreshed once per save, the edit log only when
// something was saved, the delete log only after a delete that succeeded,
// and searches whose keywords are bound and escaped.

#include "tests/support/TypeText.h"
#include "tests/support/TestDb.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/RootBaseInfo.h"
#include "core/ui/RootSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QComboBox>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

namespace {
struct Message {
    int type;
    QString text;
};

// Records every message box; questions get the set answer.
struct MessageRecorder {
    // Filled in the order the boxes appear, so a test can check both how many were shown and which
    // came last.
    QList<Message> messages;
    // Starts as No, so a question a test did not prepare for is declined. A test sets it to true
    // just before the action it wants confirmed.
    bool answerYes = false;
    // The handler captures this, so the recorder must stay at one address for as long as it is
    // installed. Each call stores the type and text and returns at once, so no real box blocks the
    // offscreen run. It returns 6 for Yes and 7 for No.
    MessageRecorder() {
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages.append({type, message});
            return answerYes ? 6 : 7;
        });
    }
    // Unhooks the handler, which would otherwise keep pointing at a destroyed recorder.
    ~MessageRecorder() { SetMessageHandler(nullptr); }
    // Builds a fresh list on each call, so callers may use takeLast() on the result without
    // removing anything from messages.
    QStringList texts() const {
        QStringList out;
        for (const Message& m : messages)
            out << m.text;
        return out;
    }
};

// An editor of the test table: code, name and a flag.
class TfrmTstEdit : public TfrmRootSet {
  public:
    // Builds the controls inside the inherited pnlBody and binds each to a field of the inherited
    // dtsBaseInfo. The binding is by field name, so the SELECT given to the editor has to return
    // RecCode, RecName and StopFlag.
    explicit TfrmTstEdit(QWidget* owner) : TfrmRootSet(owner, QStringLiteral("frmTstEdit")) {
        setWindowTitle(QStringLiteral("测试编辑"));
        auto* layout = new QVBoxLayout(pnlBody);
        code = new TsuiDBEdit(pnlBody);
        name = new TsuiDBEdit(pnlBody);
        stop = new TsuiDBCheckBox(QStringLiteral("停用"), pnlBody);
        // The casts give the braced list one element type. Two different control classes in it
        // would leave the loop's type undeducible.
        for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(name), static_cast<QWidget*>(stop)})
            layout->addWidget(w);
        code->setDataField(dtsBaseInfo, "RecCode");
        name->setDataField(dtsBaseInfo, "RecName");
        stop->setDataField(dtsBaseInfo, "StopFlag");
    }
    TsuiDBEdit *code, *name;
    TsuiDBCheckBox* stop;
};

// The opener: counts the refreshes it hears.
class Owner : public QWidget {
  public:
    int refreshes = 0;
    // The key carried by each refresh, in order of arrival, which shows that the owner is told
    // about the right record and not just that something changed.
    QStringList keys;

  protected:
    // Catches the refresh before QWidget sees it and returns true to mark it handled. The cast
    // relies on everything sent with the WM_REFRESHLIST type being a RefreshListEvent. Other
    // events take the normal path.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Type(WM_REFRESHLIST)) {
            ++refreshes;
            keys << static_cast<RefreshListEvent*>(e)->keyValue;
            return true;
        }
        return QWidget::event(e);
    }
};

// The list over TstRecord. Its statement and columns come from the XTSqlData and XTSqlField rows
// stored under SQLTst, so SetUp has to insert them before one of these is shown.
class TfrmTstList : public TfrmRootBaseInfo {
  public:
    TfrmTstList() : TfrmRootBaseInfo(nullptr, QStringLiteral("frmTstList")) {
        setWindowTitle(QStringLiteral("测试资料"));
        strMDataSQL = QStringLiteral("SQLTst");
        strMTableName = QStringLiteral("TstRecord");
        strBTableKey = QStringLiteral("RecNo");
        strSearchFields = {QStringLiteral("RecCode"), QStringLiteral("RecName")};
        // One editor under two pointers: the base class opens it through frmSRootSet, while tests
        // reach its typed controls through editor. The list is its parent and deletes it.
        frmSRootSet = editor = new TfrmTstEdit(this);
    }
    TfrmTstEdit* editor;
};

// Runs the action, which opens the editor modally, and meanwhile does what
// the operator does in it. A safety timer ends a dialog left open.
void whileModal(TfrmRootSet* editor, const std::function<void()>& inDialog, const std::function<void()>& open) {
    // Has to be queued before open(), which does not return until the dialog closes. The zero
    // timer then fires inside the dialog's own event loop, when the editor is already up.
    QTimer::singleShot(0, editor, inDialog);
    QTimer safety;
    safety.setSingleShot(true);
    // Pending edits are cancelled before close(), so there is nothing unsaved left to ask about.
    // Without this timer a step that forgot to close the editor would hang the whole run instead
    // of failing one test.
    QObject::connect(&safety, &QTimer::timeout, editor, [editor] {
        ADD_FAILURE() << "the editor stayed open";
        editor->dtsBaseInfo->cancelAll();
        editor->close();
    });
    safety.start(10000);
    open();
    // Disarms the timer once the dialog is gone, so it cannot report a failure during later work.
    safety.stop();
}

// Gives each test a fresh pair of tables, the configuration rows the list reads and a signed-in
// user. Tests then drive the real forms and check four things: table rows, log lines, message
// boxes and refreshes.
class RootSetTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // Runs before the globals are assigned further down, since it would wipe them if it came
        // later.
        ResetGlobals();
        QString error;
        // A fatal failure here ends SetUp, and the test body is then not run, so no test works on
        // a closed connection.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb(), &error))
            << error.toStdString();
        Connection& c = MainConnection();
        // RecName is NOT NULL so that a save without a name fails in the database itself.
        // DownLogNo holds the change number, which the tests expect to rise by one with each save.
        c.exec("CREATE TABLE TstRecord (RecNo VARCHAR(20) NOT NULL PRIMARY KEY, RecCode VARCHAR(20), "
               "RecName VARCHAR(50) NOT NULL, StopFlag SMALLINT DEFAULT 0, SysFlag SMALLINT DEFAULT 0, "
               "DownLogNo INTEGER)");
        // The foreign key lets a child row make the database refuse the deletion of its TstRecord
        // row.
        c.exec("CREATE TABLE TstChild (ChildNo VARCHAR(20) NOT NULL PRIMARY KEY, "
               "RecNo VARCHAR(20) REFERENCES TstRecord(RecNo))");
        // The tables have only just been created, so column information remembered earlier is
        // dropped before a form asks for it.
        c.clearColumnCache();
        // The %s is where the list puts its filter. ORDER BY RecCode sets the default row order
        // that the grid checks below depend on.
        c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTst', ?, ?, "
               "'SELECT RecNo, RecCode, RecName, StopFlag, SysFlag, DownLogNo FROM TstRecord WHERE %s "
               "ORDER BY RecCode', 1)",
               {QStringLiteral("测试资料"), QStringLiteral("基本资料")});
        // Field name, caption and KeyFlag. RecNo alone has the flag set, and it is the column that
        // identifies a row. The captions are not ASCII, which is why they go through fromUtf8
        // below.
        const char* fields[][3] = {{"RecCode", "编号", "0"}, {"RecName", "名称", "0"}, {"RecNo", "序号", "1"},
                                   {"StopFlag", "停用", "0"}, {"SysFlag", "系统", "0"}, {"DownLogNo", "下载号", "0"}};
        int serial = 0;
        for (const auto& f : fields)
            c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                   "VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLTst', ?, ?, ?, 90, 1, 1, 0, ?)",
                   {++serial, f[0], QString::fromUtf8(f[1]), QString::fromLatin1(f[2]).toInt()});
        // The organisation code is the prefix of new keys: 1111 followed by a six-digit number
        // gives 1111000001 in an empty table. Tests that clear it check that additions are
        // refused.
        strOrgDptNo = QStringLiteral("1111");
        strCurUserNo = QStringLiteral("001");
        strCurUserCode = QStringLiteral("system");
        strCurUserName = QStringLiteral("Administrator");
    }
    void TearDown() override {
        // Forms are closed first, while the globals and the database they work with still exist.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Writes straight to the table, past the editor, so it adds no log line and sends no refresh.
    // The last two arguments set the system flag and the change number a later save has to
    // continue from.
    void addRow(const QString& no, const QString& code, const QString& name, int sys = 0, int downLog = 0) {
        MainConnection().exec(
            "INSERT INTO TstRecord(RecNo, RecCode, RecName, SysFlag, DownLogNo) VALUES(?,?,?,?,?)",
            {no, code, name, sys, downLog});
    }
    // Ordered by LogId, so the result reads in the order the lines were written and can be
    // compared as a whole.
    QStringList logLines() {
        QStringList out;
        QSqlQuery q = MainConnection().query("SELECT ActionContent FROM XTUserLog ORDER BY LogId");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Turns each row into one string such as 1111000001|A|甲|3, so whole tables compare in a single
    // line. A NULL shows as an empty cell. The default statement sorts by key, which keeps the
    // result independent of storage order.
    QStringList rows(const char* sql = "SELECT RecNo, RecCode, RecName, DownLogNo FROM TstRecord ORDER BY RecNo") {
        QStringList out;
        QSqlQuery q = MainConnection().query(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
    // Opens the editor as the list would, without showing it modally.
    void openEditor(TfrmTstEdit& e, int mode, const QString& key = QString()) {
        e.strTableName = QStringLiteral("TstRecord");
        e.strTableKey = QStringLiteral("RecNo");
        e.strBaseSQL = QStringLiteral("SELECT RecNo, RecCode, RecName, StopFlag, SysFlag, DownLogNo FROM TstRecord "
                                      "WHERE %s ORDER BY RecCode");
        e.strKeyValue = key;
        e.intEdit = mode;
        e.show();
        QCoreApplication::processEvents();
    }
    // A member, so it is installed before SetUp runs and catches boxes in every test, including
    // unexpected ones.
    MessageRecorder recorder;
};
TESSALY_BOTH_ENGINES(RootSetTest);

// Reads what the grid displays, in display order, so a wrong sort fails the comparison just as a
// wrong filter does.
QStringList gridColumn(DataGrid* g, int column) {
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->cellText(r, column);
    return out;
}
} // namespace

// ---- the editor -----------------------------------------------------------------------------------

TEST_P(RootSetTest, AnAdditionTakesTheNextKeyAndChangeNumberTellsItsOwnerOnceAndLogs) {
    // The existing row fixes what must follow: key 1111000004 leads to 1111000005 and change
    // number 7 leads to 8.
    addRow("1111000004", "A", "甲", 0, 7);
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 1);
    EXPECT_EQ(editor.dtsBaseInfo->state(), DataSetState::Insert);
    EXPECT_TRUE(editor.suibtSave->isEnabled());
    QTest::keyClicks(editor.code, "B");
    TypeText(editor.name, QStringLiteral("乙"));
    // Saves from the keyboard while the name field still has the focus, so the text just typed
    // must reach the record before it is written.
    QTest::keyClick(editor.name, Qt::Key_F5);

    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(rows(), QStringList({"1111000004|A|甲|7", "1111000005|B|乙|8"}));
    // The editor takes over the generated key, and the same key goes out with the refresh so that
    // the list can find the new row.
    EXPECT_EQ(editor.strKeyValue, "1111000005");
    EXPECT_EQ(owner.refreshes, 1);
    EXPECT_EQ(owner.keys, QStringList({"1111000005"}));
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("新增 测试编辑")}));

    // Saving again without a change writes, tells and logs nothing more.
    editor.suibtSave->click();
    EXPECT_EQ(owner.refreshes, 1);
    EXPECT_EQ(logLines().size(), 1);
    EXPECT_EQ(rows().size(), 2);
}

TEST_P(RootSetTest, AnEditLogsOnlyWhenSomethingWasSaved) {
    // Starts at change number 3, so one save must give 4, even though two fields change in it.
    addRow("1111000001", "A", "甲", 0, 3);
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 2, "1111000001");
    EXPECT_EQ(editor.name->text(), QStringLiteral("甲"));
    editor.suibtSave->click(); // nothing changed
    EXPECT_EQ(owner.refreshes, 0);
    EXPECT_TRUE(logLines().isEmpty());

    // Selects the old name so that typing replaces it instead of adding to it.
    editor.name->selectAll();
    TypeText(editor.name, QStringLiteral("丙"));
    editor.stop->click();
    editor.suibtSave->click();
    EXPECT_EQ(rows("SELECT RecNo, RecName, StopFlag, DownLogNo FROM TstRecord"),
              QStringList({QStringLiteral("1111000001|丙|1|4")}));
    EXPECT_EQ(owner.refreshes, 1);
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("修改 测试编辑")}));
}

TEST_P(RootSetTest, ViewModeCanNeitherEditNorSave) {
    addRow("1111000001", "A", "甲");
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 3, "1111000001");
    EXPECT_FALSE(editor.suibtSave->isEnabled());
    EXPECT_FALSE(editor.name->isEnabled());
    EXPECT_FALSE(editor.stop->isEnabled());
    EXPECT_FALSE(editor.suichkContinue->isEnabled());
    // With the button disabled, the shortcut and a direct call to the slot are the remaining ways
    // into a save. The slot is called by name because click() does nothing on a disabled button.
    QTest::keyClick(&editor, Qt::Key_F5);
    editor.suibtSaveClick();
    EXPECT_EQ(owner.refreshes, 0);
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_P(RootSetTest, ContinuingGivesTheNextRecordItsOwnKeyAndTheSameValues) {
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 1);
    QTest::keyClicks(editor.code, "C1");
    TypeText(editor.name, QStringLiteral("丁"));
    editor.suibtSave->click();
    // Begins the next record in the same editor. The typed values are copied, but the key is not:
    // the second save must take 1111000002 and change number 2.
    editor.AddData();
    EXPECT_EQ(editor.intEdit, 1);
    EXPECT_EQ(editor.name->text(), QStringLiteral("丁"));
    EXPECT_EQ(editor.dtsBaseInfo->rowCount(), 1); // the saved record is not carried along
    // The copied code is still C1, so it has to be selected for C2 to replace it.
    editor.code->selectAll();
    QTest::keyClicks(editor.code, "C2");
    editor.suibtSave->click();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1111000001|C1|丁|1"), QStringLiteral("1111000002|C2|丁|2")}));
    EXPECT_EQ(owner.refreshes, 2);
    EXPECT_EQ(logLines(), QStringList({QStringLiteral("新增 测试编辑"), QStringLiteral("新增 测试编辑")}));
}

TEST_P(RootSetTest, WithoutAnOrganisationCodeContinuingIsRefused) {
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 2, QString());
    // Cleared only after the editor is open, so the refusal comes from AddData itself. The mode
    // staying at 2 shows that it gives up before switching to an addition.
    strOrgDptNo.clear();
    editor.AddData();
    EXPECT_EQ(recorder.texts(), QStringList({QStringLiteral("请在本单位信息中设置机构标志。")}));
    EXPECT_EQ(editor.intEdit, 2);
}

TEST_P(RootSetTest, EscOnAHalfTypedRecordAsksAndYesDiscardsIt) {
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 1);
    QTest::keyClick(editor.name, Qt::Key_Escape); // nothing typed: closes without a question
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(recorder.messages.isEmpty());

    // The same editor object is opened again, which also shows that a closed editor can start a
    // new record.
    openEditor(editor, 1);
    TypeText(editor.name, QStringLiteral("戊"));
    QTest::keyClick(editor.name, Qt::Key_Escape);
    EXPECT_EQ(recorder.texts(), QStringList({QStringLiteral("数据没有保存，确实要退出吗？")}));
    EXPECT_TRUE(editor.isVisible()); // No keeps the changes
    EXPECT_EQ(editor.name->text(), QStringLiteral("戊"));

    recorder.answerYes = true;
    QTest::keyClick(editor.name, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(editor.dtsBaseInfo->isModified());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_P(RootSetTest, AFailedSaveWritesNothingAndTheSameKeyIsTakenByTheNextTry) {
    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 1);
    QTest::keyClicks(editor.code, "X"); // the name is required by the table
    editor.suibtSave->click();
    // Fatal on a mismatch, because the next line indexes the list.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("保存失败！"));
    // The key and change number were taken in the transaction that failed, so they are not used
    // up. The second try below gets 1111000001 and number 1, as if the first had never happened.
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(owner.refreshes, 0);
    EXPECT_TRUE(logLines().isEmpty());
    EXPECT_TRUE(editor.dtsBaseInfo->isNull("RecNo")); // the record is as it was typed
    EXPECT_EQ(editor.intEdit, 1);

    TypeText(editor.name, QStringLiteral("己"));
    editor.suibtSave->click();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("1111000001|X|己|1")}));
    EXPECT_EQ(owner.refreshes, 1);
}

TEST_P(RootSetTest, TheKeyIsTakenUnderTheLockSoAConcurrentAdditionNeverCollides) {
    // Another workstation takes a key and holds its transaction open for a while.
    std::atomic<bool> holding{false};
    std::atomic<bool> failed{false};
    // Not atomic: it is written by the thread and read here only after join(), which puts the
    // write before the read.
    QString otherKey;
    // Read on the main thread and captured. The thread opens a connection of its own with them,
    // since a Qt database connection may be used only in the thread that created it.
    const QString srv = server(), db = accountDb();
    std::thread other([&] {
        Connection c;
        if (!c.open(srv, QStringLiteral("postgres"), QString(), db)) {
            failed = true;
            holding = true;
            return;
        }
        // An exception leaving a thread function would terminate the whole program, so it is
        // turned into a flag that is checked after the join.
        try {
            // The key is taken inside this transaction and the lock lasts until it ends, so the
            // insert must come before the commit. Ending the transaction earlier would let the
            // editor calculate the same key.
            TransactionGuard guard(c);
            otherKey = NextSerialNo(c, QStringLiteral("TstRecord"), QStringLiteral("RecNo"), 6, QStringLiteral("1111"));
            holding = true;
            // Keeps the transaction open long enough for the editor's save to run into it. A
            // shorter pause might let the two run one after the other and test nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            c.exec("INSERT INTO TstRecord(RecNo, RecName) VALUES(?, 'other')", {otherKey});
            guard.commit();
        } catch (...) {
            failed = true;
            holding = true;
        }
        c.close();
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    Owner owner;
    TfrmTstEdit editor(&owner);
    openEditor(editor, 1);
    TypeText(editor.name, QStringLiteral("庚"));
    editor.suibtSave->click(); // waits for the other transaction, then continues after its key
    // Joined before the fatal check below, because returning from the test with a joinable thread
    // would terminate the program.
    other.join();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join('\n').toStdString();
    EXPECT_EQ(otherKey, "1111000001");
    EXPECT_EQ(editor.strKeyValue, "1111000002");
    EXPECT_EQ(rows("SELECT RecNo, RecName FROM TstRecord ORDER BY RecNo"),
              QStringList({"1111000001|other", QStringLiteral("1111000002|庚")}));
}

// ---- the list -------------------------------------------------------------------------------------

TEST_P(RootSetTest, TheListAddsAndEditsThroughItsEditorAndShowsTheSavedRow) {
    addRow("1111000001", "A", "甲");
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(list.dtsBaseData->rowCount(), 1);
    EXPECT_EQ(list.dbgBaseInfo->frozenColumns(), 2);
    EXPECT_EQ(list.dbgBaseInfo->column(0).caption, QStringLiteral("编号"));

    whileModal(
        list.editor,
        [&] {
            EXPECT_EQ(list.editor->intEdit, 1);
            // Code 0B sorts before A, so the added record lands above the existing one. The cursor
            // can only be on it afterwards if the list looks it up by key; keeping the old row
            // position would not prove that.
            QTest::keyClicks(list.editor->code, "0B");
            TypeText(list.editor->name, QStringLiteral("乙"));
            list.editor->suibtSave->click();
            list.editor->accept();
        },
        [&] { list.bAdd->trigger(); });
    EXPECT_EQ(list.dtsBaseData->rowCount(), 2);
    EXPECT_EQ(list.CurrentKey(), "1111000002"); // back on the record just saved
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), QStringList({"0B", "A"}));

    // Editing acts on the current row, so the cursor is first moved off the record just added.
    list.dtsBaseData->locate("RecNo", "1111000001");
    whileModal(
        list.editor,
        [&] {
            EXPECT_EQ(list.editor->intEdit, 2);
            list.editor->name->selectAll();
            TypeText(list.editor->name, QStringLiteral("甲二"));
            list.editor->suibtSave->click();
            list.editor->accept();
        },
        [&] { list.bEdit->trigger(); });
    EXPECT_EQ(list.CurrentKey(), "1111000001");
    EXPECT_EQ(list.dtsBaseData->text("RecName"), QStringLiteral("甲二"));

    // A double click opens the same editor in view mode, and leaving it must not move the cursor.
    whileModal(
        list.editor,
        [&] {
            EXPECT_EQ(list.editor->intEdit, 3);
            EXPECT_FALSE(list.editor->suibtSave->isEnabled());
            list.editor->reject();
        },
        [&] { list.dbgBaseInfoDblClick(); });
    EXPECT_EQ(list.CurrentKey(), "1111000001");
    // The first line comes from opening the list. The view adds none, so just the addition and the
    // edit follow.
    EXPECT_EQ(logLines(), QStringList({QStringLiteral(" 进入测试资料 模块"), QStringLiteral("新增 测试编辑"),
                                       QStringLiteral("修改 测试编辑")}));
}

TEST_P(RootSetTest, WithoutAnOrganisationCodeTheListOpensNoEditorForAnAddition) {
    strOrgDptNo.clear();
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    list.bAdd->trigger();
    // This text has no closing full stop, unlike the message from AddData in the editor. They are
    // separate messages and are compared exactly.
    EXPECT_EQ(recorder.texts(), QStringList({QStringLiteral("请在本单位信息中设置机构标志")}));
    EXPECT_FALSE(list.editor->isVisible());
}

TEST_P(RootSetTest, TheDeleteLogIsWrittenOnlyAfterADeleteThatSucceeded) {
    addRow("1111000001", "A", "甲");
    addRow("1111000002", "B", "乙");
    addRow("1111000003", "C", "丙", 1);
    addRow("1111000004", "D", "丁");
    // Ties row 1111000002 to a child, which sets up the refusal by the foreign key further down.
    MainConnection().exec("INSERT INTO TstChild(ChildNo, RecNo) VALUES('1', '1111000002')");
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    // Opening the list writes a log line of its own, so later checks compare with this count and
    // not with zero.
    const int opened = logLines().size();

    // A system row is refused before the question.
    list.dtsBaseData->locate("RecNo", "1111000003");
    list.bDeleteOrder->trigger();
    EXPECT_EQ(recorder.texts().takeLast(), QStringLiteral("系统默认，不能删除。"));

    // No keeps the row.
    list.dtsBaseData->locate("RecNo", "1111000001");
    list.bDeleteOrder->trigger();
    EXPECT_EQ(recorder.texts().takeLast(), QStringLiteral("确实要删除该资料吗？"));
    EXPECT_EQ(rows().size(), 4);

    // A row in use is refused by the database, and nothing is logged.
    recorder.answerYes = true;
    list.dtsBaseData->locate("RecNo", "1111000002");
    list.bDeleteOrder->trigger();
    // The question was answered Yes first, so the refusal is the last text. It appears only once
    // the database has rejected the statement.
    EXPECT_EQ(recorder.texts().takeLast(), QStringLiteral("该记录可能已经发生业务关系！不能删除。"));
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(logLines().size(), opened);

    // The last row goes; the cursor stays on the new last row.
    list.dtsBaseData->locate("RecNo", "1111000004");
    list.bDeleteOrder->trigger();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(logLines().last(), QStringLiteral("删除 测试资料1111000004"));
    // The rows stood as A, B, C, D with the cursor on index 3. With D gone, index 3 no longer
    // exists, so the cursor moves to index 2, which is C.
    EXPECT_EQ(list.CurrentKey(), "1111000003");
    EXPECT_EQ(list.dtsBaseData->currentRow(), 2);
}

TEST_P(RootSetTest, KeywordsAreBoundAndEscapedAndIgnoreCase) {
    addRow("1111000001", "K1", "O'Neil");
    addRow("1111000002", "K2", "o'neil junior");
    addRow("1111000003", "K3", "100% cotton");
    addRow("1111000004", "K4", "1000 items");
    addRow("1111000005", "K_5", "plain");
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    // Each keyword is matched against code and name. Unescaped, 100% would also find 1000 items,
    // and a lone _ or % would find every row. The apostrophe would end the literal if the text
    // were pasted into the statement. O'Neil, COTTON and k_ also show that case is ignored, and an
    // empty keyword brings back the full list.
    const struct {
        const char* keyword;
        QStringList codes;
    } cases[] = {
        {"O'Neil", {"K1", "K2"}},
        {"100%", {"K3"}},
        {"_", {"K_5"}},
        {"k_", {"K_5"}},
        {"COTTON", {"K3"}},
        {"%", {"K3"}},
        {"", {"K1", "K2", "K3", "K4", "K_5"}},
    };
    // One list serves all cases, so each search also has to replace the previous filter and not
    // narrow it further.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.keyword);
        list.edtKeyword->setText(QString::fromUtf8(tc.keyword));
        QTest::keyClick(list.edtKeyword, Qt::Key_Return);
        EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), tc.codes);
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join('\n').toStdString();
}

TEST_P(RootSetTest, TitleClicksSortOnSeveralColumnsAndARefreshKeepsTheSort) {
    addRow("1111000001", "B", "x");
    addRow("1111000002", "A", "y");
    addRow("1111000003", "A", "z");
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    // With false the click starts a new sort on that column; with true it adds the column to the
    // existing sort. Clicking an added column again turns it to descending. Codes A, A, B with
    // names descending in each group give z, y, x.
    list.dbgBaseInfo->clickTitle(0, false);    // code ascending
    list.dbgBaseInfo->clickTitle(1, true);     // then name
    list.dbgBaseInfo->clickTitle(1, true);     // name descending
    EXPECT_EQ(list.dtsBaseData->sortText(), "RecCode ASC,RecName DESC");
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 1), QStringList({"z", "y", "x"}));
    // Reloading runs the statement again, and that orders by RecCode alone, so the clicked sort
    // has to be applied again to the new rows.
    SendRefreshList(&list);
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 1), QStringList({"z", "y", "x"}));
    EXPECT_EQ(list.dtsBaseData->currentRow(), 0);
}

TEST_P(RootSetTest, AnEmptyListCannotPrint) {
    TfrmTstList list;
    list.show();
    QCoreApplication::processEvents();
    // CanPrint shows the message itself as well as returning false, so a caller need not report
    // anything.
    EXPECT_FALSE(list.CanPrint());
    EXPECT_EQ(recorder.texts(), QStringList({QStringLiteral("没有可打印的数据。")}));
}

// ---- the category tree, the advanced query and the client rule --------------------------------------

namespace {
// A client list as configuration: its statement joins the category table, its
// tree filters by tree code, and a standing condition keeps one row out.
class TfrmTstClients : public TfrmRootBaseInfo {
  public:
    // The form name is also the ModuleNo under which the test stores the query fields, so the two
    // have to match for the advanced query to offer them.
    TfrmTstClients() : TfrmRootBaseInfo(nullptr, QStringLiteral("frmClientInfo")) {
        setWindowTitle(QStringLiteral("客户资料"));
        blnSkipRightsCheck = true; // a plain operator without rights rows opens it here
        strMDataSQL = QStringLiteral("SQLTstClient");
        strMTableName = QStringLiteral("TstClient");
        // Combined with every other filter the list applies, including keyword, tree and advanced
        // query.
        strWhere = QStringLiteral("c.ClientCode <> 'Z9'");
        // The columns carry their table alias because the statement joins two tables.
        strSearchFields = {QStringLiteral("c.ClientCode"), QStringLiteral("c.ClientName")};
        strTypeTableName = QStringLiteral("JBClientType");
        strBTypeNo = QStringLiteral("TypeNo");
        strBTypeCode = QStringLiteral("TypeCode");
        strBTypeName = QStringLiteral("TypeName");
        // The tree filters by the start of this code. A child's code begins with its parent's, so
        // one prefix covers a whole branch.
        strTypeFilterField = QStringLiteral("t.AutoCode");
    }
};
} // namespace

TEST_P(RootSetTest, TheTreeTheAdvancedQueryAndTheClientRuleNeverLetARowEscape) {
    Connection& c = MainConnection();
    c.exec("CREATE TABLE TstClient (ClientNo VARCHAR(20) NOT NULL PRIMARY KEY, ClientCode VARCHAR(20), "
           "ClientName VARCHAR(50), TypeNo VARCHAR(20), OperatorRight VARCHAR(200))");
    c.clearColumnCache();
    // The left join keeps clients whose category is missing. ClientCode supplies the order in
    // which the expected codes are listed below.
    c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTstClient', ?, ?, "
           "'SELECT c.ClientNo, c.ClientCode, c.ClientName, t.AutoCode FROM TstClient c LEFT JOIN JBClientType t "
           "ON t.TypeNo = c.TypeNo WHERE %s ORDER BY c.ClientCode', 1)",
           {QStringLiteral("客户资料"), QStringLiteral("基本资料")});
    // Braced values are evaluated from left to right, so serial has already been raised when it is
    // compared with 3. The third field, ClientNo, therefore gets the key flag.
    int serial = 0;
    for (const char* f : {"ClientCode", "ClientName", "ClientNo"})
        c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
               "VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLTstClient', ?, ?, ?, 90, 1, 1, 0, ?)",
               {++serial, f, f, serial == 3 ? 1 : 0});
    // This list's own query fields in place of the shipped client list's (its statement differs).
    c.exec("DELETE FROM XTFCondition WHERE ModuleNo='frmClientInfo'");
    // The serial numbers set the order in the query dialog: the code is entry 0 and the name entry
    // 1, which are the indexes chosen there later.
    c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) "
           "VALUES ('frmClientInfo', 1, 'c.ClientCode', ?, 1, 1, 0)", {QStringLiteral("客户编号")});
    c.exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) "
           "VALUES ('frmClientInfo', 2, 'c.ClientName', ?, 1, 1, 0)", {QStringLiteral("客户名称")});
    // Categories: A with A1 under it, and B.
    c.exec("INSERT INTO JBClientType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES "
           "('11110001', '001', 'A', '0', '11110001'), "
           "('11110002', '002', 'A1', '11110001', '1111000111110002'), "
           "('11110003', '003', 'B', '0', '11110003')");
    // Number, code, name, category and OperatorRight. The names hidden-ed, ned and zed all contain
    // "ed", so a search for it meets one permitted row and two that must stay out. A null right is
    // stored as a database NULL, not as an empty string.
    const char* clients[][5] = {
        {"1", "C1", "one", "11110001", nullptr},  // open to everyone
        {"2", "C2", "two", "11110002", "P002P"},  // this operator's
        {"3", "C3", "hidden-ed", "11110003", "P003P"}, // another operator's
        {"4", "C4", "ned", "11110003", nullptr},
        {"9", "Z9", "zed", "11110001", nullptr}, // kept out by the standing condition
    };
    for (const auto& cl : clients)
        c.exec("INSERT INTO TstClient VALUES(?,?,?,?,?)",
               {cl[0], cl[1], cl[2], cl[3], cl[4] ? QVariant(QString::fromLatin1(cl[4])) : QVariant()});
    // Set before the list is built. User 002 matches P002P on client 2 but not P003P on client 3.
    strCurUserNo = QStringLiteral("002");
    strCurUserCode = QStringLiteral("clerk");

    TfrmTstClients list;
    list.show();
    QCoreApplication::processEvents();
    // The client rule holds from the first opening.
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), QStringList({"C1", "C2", "C4"}));

    // The tree: loaded in tree-code order; a category shows itself and everything under it.
    ASSERT_TRUE(list.Panel1->isVisibleTo(&list));
    QTreeWidgetItem* root = list.tvType->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* a = root->child(0);
    EXPECT_EQ(a->text(0), "A");
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "A1");
    // Category A has code 11110001 and A1 has 1111000111110002, which starts with it, so both C1
    // and C2 appear. Z9 lies in A too but is still held back by the standing condition.
    list.tvTypeClick(a);
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), QStringList({"C1", "C2"}));
    EXPECT_EQ(list.strBTypeNoValue, "11110001");
    EXPECT_EQ(list.strBTypeNameValue, "A");
    // The root stands for no category: the filter goes and the remembered category number is
    // emptied.
    list.tvTypeClick(root);
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), QStringList({"C1", "C2", "C4"}));
    EXPECT_TRUE(list.strBTypeNoValue.isEmpty());

    // The advanced query: code = C1 or name contains "ed". The rows it would add
    // beyond the standing condition (Z9) and the client rule (C3) stay out.
    QTimer::singleShot(0, &list, [&] {
        auto* dialog = qobject_cast<TfrmFilterCondition*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->cmbFieldName->setCurrentIndex(0);
        // Looked up by its stored value, so the test does not depend on the operator's position in
        // the box.
        dialog->cmbOperator->setCurrentIndex(dialog->cmbOperator->findData(QStringLiteral("等于")));
        dialog->edtValue->setText("C1");
        QTest::mouseClick(dialog->suitbAdd, Qt::LeftButton);
        dialog->cmbFieldName->setCurrentIndex(1);
        dialog->edtValue->setText("ed");
        dialog->suiComboBoxAndOr->setCurrentIndex(1); // 或者
        QTest::mouseClick(dialog->suitbAdd, Qt::LeftButton);
        QTest::mouseClick(dialog->suitbSave, Qt::LeftButton);
    });
    list.bQuery->trigger();
    // The two conditions have to be bracketed as a group. AND binds tighter than OR, so without
    // brackets the name test would stand alone and bring in C3 and Z9. C1 matches by code and C4,
    // named ned, by name.
    EXPECT_EQ(gridColumn(list.dbgBaseInfo, 0), QStringList({"C1", "C4"}));
    EXPECT_EQ(list.dtsQuery->rowCount(), 2); // kept for the next opening
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join('\n').toStdString();
}
