// Warehouses, settlement accounts, expense items, brands and other in/out
// types driven offscreen through their lists, editors and selectors on both
// engines: generated warehouse codes and the keeper picked, the price level
// of the point-of-sale account, a running balance moved only by increments,
// the subject an account needs, in/out type keys counted by number under the
// table's lock, items filed under the tree's category, the selectors opened
// from their lookups, and what the lists refuse to delete.

#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/SelectBaseNOrder.h"
#include "backoffice/basedata/StoreData.h"
#include "backoffice/basedata/AccountWindows.h"
#include "backoffice/basedata/StoreWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/TypeBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Plays the operator in the warehouse, account, expense, brand and in/out type windows, then
// checks the messages and the tables. The windows write through MainConnection(), while seeding
// and checking go through conn(). Message boxes do not open: a handler stores their text in
// messages and replies to questions from answer. Editors and selectors block their caller, so
// whileModal() and inNextModal() queue the operator's steps before running the action that opens
// them. A typical test seeds rows, opens a list, triggers its add, edit or delete action and
// compares the result.
bool hasChinese(const QString& s) {
    // The range is the CJK Unified Ideographs block. Full-width punctuation such as 【 (U+3010)
    // lies outside it and does not count; an empty string gives false.
    for (QChar c : s)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

QString gridTitles(const DataGrid& grid) {
    QStringList titles;
    // Hidden columns are skipped, so a caption the operator cannot see does not fail the language
    // check.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.isColumnVisible(c)) titles << grid.column(c).caption;
    return titles.join(' ');
}

// Fixture for the window tests. Google Test builds a new object per test, so messages starts empty
// and answer starts at 6, which confirms questions; 7 declines them.
class StoreWindowsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Runs before the operator's values are set below, since a later reset would wipe them.
        ResetGlobals();
        // Questions get the test's answer and other message types get 7. The lambda holds this, so
        // TearDown has to remove it before the fixture is gone.
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        // Opens the windows' own connection on the account database, so what they write must be
        // committed before conn() can see it.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // The operator the windows act for; the save log is later expected to show strCurUserName
        // and not the number.
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        RegisterBaseDataSelectors();
    }
    void TearDown() override {
        // A test stopped by an ASSERT can leave a throwing hook behind, so it goes first, before
        // the clean-up below could run into it.
        MainConnection().setStatementHook({});
        SetLookupSelectorRunner({});
        SetMessageHandler(nullptr);
        // The windows are closed while the database is still there; DbTest::TearDown comes last.
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Runs what the operator does in the modal editor, then the action that opens it.
    static void whileModal(QWidget* editor, const std::function<void()>& inDialog,
                           const std::function<void()>& open) {
        // Tracks the editor without owning it, so the queued steps can tell whether it was
        // destroyed in the meantime.
        QPointer<QWidget> e = editor;
        // A zero timer fires once an event loop runs, here the loop of the modal editor that
        // open() starts. The steps must therefore be queued before open(), which does not return
        // until the editor closes.
        QTimer::singleShot(0, editor, [e, inDialog] {
            inDialog();
            // A successful save may already have closed the editor. If it is still visible it must
            // be closed here, or open() would not return. The edits are cancelled first so that
            // closing has no unsaved changes to ask about.
            if (e && e->isVisible()) {
                // Left without saving: drop what was typed.
                if (auto* set = qobject_cast<TfrmRootSet*>(e.data())) set->dtsBaseInfo->cancelAll();
                e->close();
            }
        });
        open();
    }
    // What the operator does in the next modal window that shows, then the action that shows it.
    static void inNextModal(const std::function<void(QWidget*)>& inDialog,
                            const std::function<void()>& open) {
        // For windows that do not exist yet: the modal window is looked up when the timer fires,
        // not when it is queued. It also works inside whileModal(), where the newest modal window
        // is the active one. The pointer is null if none opened, so the steps have to check it.
        QTimer::singleShot(0, [inDialog] {
            QWidget* w = QApplication::activeModalWidget();
            inDialog(w);
            // Reached also when an ASSERT left inDialog early, so a failed check does not leave
            // open() blocked.
            if (w && w->isVisible()) w->close();
        });
        open();
    }
    static void retype(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Typing an empty text would send no keys and leave the old value in place, so the
        // selected text is deleted with a key instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }
    // Chooses an item from a combo box's list, as an operator does (the arrow
    // keys move between the fields of these windows).
    static void choose(QComboBox* combo, int index) {
        combo->setFocus();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        // An ASSERT in this helper leaves the helper alone; the object name in the message tells
        // which combo box failed.
        ASSERT_TRUE(list->isVisible()) << combo->objectName().toStdString();
        list->setCurrentIndex(list->model()->index(index, combo->modelColumn()));
        QTest::keyClick(list, Qt::Key_Return);
        // Confirms that the key press really made the choice. The index counts from 0.
        ASSERT_EQ(combo->currentIndex(), index) << combo->objectName().toStdString();
    }
    // Gives one string per row with the cells joined by a bar. Null becomes empty text, so a
    // warehouse without a keeper reads 001|一号仓||0|0.
    QStringList rows(const QString& sql, const QVariantList& values = {}) {
        QStringList out;
        QSqlQuery q = conn().query(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('|');
        }
        return out;
    }
    // Amounts are compared as Decimal because the engines may format the same number differently.
    Decimal amount(const QString& sql, const QVariantList& values = {}) {
        return Decimal::fromVariant(conn().scalar(sql, values));
    }
    std::unique_ptr<TfrmRootBaseInfo> openList(const QString& form) {
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == form) {
                // Built without a parent, so the returned pointer owns the list. It is null for an
                // unlisted form or a window that is not a TfrmRootBaseInfo.
                std::unique_ptr<TfrmRootBaseInfo> list(qobject_cast<TfrmRootBaseInfo*>(w.factory(nullptr)));
                if (!list) return list;
                list->show();
                QCoreApplication::processEvents();
                return list;
            }
        return nullptr;
    }
    void addStore(const QString& no, const QString& code, const QString& name, int priceLevel = 0,
                  int stop = 0) {
        conn().exec(
            "INSERT INTO JBStore(StoreNo, StoreCode, StoreName, PriceLevel, StopFlag) VALUES(?,?,?,?,?)",
            {no, code, name, priceLevel, stop});
    }
    void addAccount(const QString& no, const QString& code, const QString& name, int opening, int balance) {
        // The opening amount and the balance are given apart, so a row can look as if postings had
        // been made: 1000 and 1800 mean 800 posted. SysFlag 0 makes it an ordinary account that
        // may be deleted.
        conn().exec(
            "INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, BeginAmount, "
            "Amount, SysFlag) VALUES(?,?,?,'21120016',?,?,0)",
            {no, code, name, opening, balance});
    }
    // A category under one of the two top categories, and items in it.
    void addExpenseCategory(const QString& no, const QString& name, const QString& parent) {
        // The code is the last three characters of the number and AutoCode is the parent followed
        // by the number: 1000200001 under 10002 gets 001 and 100021000200001.
        conn().exec(
            "INSERT INTO JBExpenseType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES(?,?,?,?,?)",
            {no, no.right(3), name, parent, parent + no});
    }
    void addExpense(const QString& no, const QString& code, const QString& name, const QString& type) {
        conn().exec("INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName, TypeNo) VALUES(?,?,?,?)",
                    {no, code, name, type});
    }
    // Counts every log line, including the one written when a list opens, so a test takes its
    // starting count after openList().
    int logLines() { return conn().scalar("SELECT COUNT(*) FROM XTUserLog").toInt(); }
    // The log lines of saves (opening a list writes its own line).
    QStringList saveLogLines() {
        return rows("SELECT UserNo, ActionContent FROM XTUserLog WHERE ActionContent LIKE ? ORDER BY LogId",
                    {QStringLiteral("新增%")});
    }

    QStringList messages;
    int answer = 6;
};
TESSALY_BOTH_ENGINES(StoreWindowsTest);

} // namespace

// ---- warehouses ------------------------------------------------------------------------------------------

TEST_P(StoreWindowsTest, AnEmptyWarehouseCodeTakesTheNextFreeCodeAndTheKeeperIsPicked) {
    // Codes 001 and 007 leave a gap on purpose. The saves are expected to take 008 and 009, so the
    // next code follows the largest and does not fill 002.
    addStore("1111000001", "001", "一号仓");
    addStore("1111000002", "007", "七号仓");
    conn().exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('1111000001','E01',?)",
                {QStringLiteral("张三")});
    QList<LookupKind> asked;
    // Replaces the employee selector with a canned choice and records each request. The lambda
    // refers to the local list asked; TearDown clears the runner.
    SetLookupSelectorRunner([&](LookupKind kind, const QString& value, const Condition& where) {
        asked << kind;
        EXPECT_TRUE(value.isEmpty());
        EXPECT_TRUE(where.text().contains("StopFlag")); // stopped employees are never offered
        return LookupChoice{true, QStringLiteral("1111000001")};
    });
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmStoreInfo");
    ASSERT_TRUE(list);
    // The editor belongs to the list, and the same object is used for each add and edit below.
    auto* editor = qobject_cast<TfrmStoreEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);

    whileModal(
        editor,
        [&] {
            // The level is the point-of-sale account's; the MRP flag is never offered.
            EXPECT_FALSE(editor->cmbPriceLevel->isVisible());
            EXPECT_FALSE(editor->suichkMrpFlag->isVisible());
            EXPECT_TRUE(editor->suidbEmployeeName->isReadOnly());
            retype(editor->suidbStoreName, QStringLiteral("八号仓"));
            QTest::mouseClick(editor->btnEmployee, Qt::LeftButton);
            EXPECT_EQ(editor->suidbEmployeeName->text(), QStringLiteral("张三"));
            // With this box checked a save leaves the editor open for the next warehouse; it is
            // unchecked before the second save, which then closes it.
            editor->suichkContinue->setChecked(true);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            // A new warehouse follows, with the keeper kept and a code of its own to come.
            EXPECT_TRUE(editor->isVisible());
            // The code stays empty until the save assigns it, so an unsaved warehouse shows no
            // number.
            EXPECT_EQ(editor->suidbStoreCode->text(), QString());
            retype(editor->suidbStoreName, QStringLiteral("九号仓"));
            // Enter in the keeper's edit presses its button.
            editor->suidbEmployeeName->setFocus();
            QTest::keyClick(editor->suidbEmployeeName, Qt::Key_Return);
            editor->suichkContinue->setChecked(false);
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({"保存成功！", "保存成功！"}));
    // Two requests: one from the mouse click on the button, one from Enter in the read-only edit.
    EXPECT_EQ(asked, QList<LookupKind>({LookupKind::Employee, LookupKind::Employee}));
    EXPECT_EQ(
        rows("SELECT StoreCode, StoreName, EmployeeNo, PriceLevel, StopFlag FROM JBStore ORDER BY StoreCode"),
        QStringList({QStringLiteral("001|一号仓||0|0"), QStringLiteral("007|七号仓||0|0"),
                     QStringLiteral("008|八号仓|1111000001|0|0"),
                     QStringLiteral("009|九号仓|1111000001|0|0")}));
    // Every save gave the tills a change number.
    EXPECT_EQ(conn()
                  .scalar("SELECT COUNT(DISTINCT DownLogNo) FROM JBStore WHERE StoreCode IN ('008','009')")
                  .toInt(),
              2);
    // The list already holds the new warehouse without a call to refresh it, with the keeper's
    // name looked up from the stored number.
    ASSERT_TRUE(list->dtsBaseData->locate("StoreCode", "009"));
    EXPECT_EQ(list->dtsBaseData->text("EmployeeName"), QStringLiteral("张三"));

    // A name is required; nothing is written without one.
    messages.clear();
    whileModal(
        editor, [&] { QTest::mouseClick(editor->suibtSave, Qt::LeftButton); },
        [&] { list->bAdd->trigger(); });
    // One message exactly: whileModal() cancels the edits before closing, so no question about
    // unsaved changes is added.
    EXPECT_EQ(messages, QStringList({QStringLiteral("【仓库名称】不能为空。")}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBStore").toInt(), 4);
}

TEST_P(StoreWindowsTest, ThePriceLevelIsOfferedOnlyInThePointOfSaleAccount) {
    // In the first case the level goes from 3 to 2 and a new warehouse takes 4. In the second the
    // combo box is hidden, so an edit must leave the stored 3 alone and a new warehouse gets 0.
    const struct {
        bool pos;
        int chosen;          // the level chosen in the editor (-1: not offered)
        QString keptOrSaved; // the edited warehouse's level afterwards
        QString newOne;      // a new warehouse's level
    } cases[] = {
        {true, 2, "2", "4"},
        {false, -1, "3", "0"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.pos ? "point-of-sale account" : "other account");
        // Both cases start from a single warehouse with code 001, so the added one gets 002 each
        // time.
        conn().exec("DELETE FROM JBStore");
        addStore("1111000001", "001", QStringLiteral("门店仓"), 3);
        // Set before the list and its editor are built.
        blnPosAccount = tc.pos;
        messages.clear();
        std::unique_ptr<TfrmRootBaseInfo> list = openList("frmStoreInfo");
        ASSERT_TRUE(list);
        auto* editor = qobject_cast<TfrmStoreEdit*>(list->frmSRootSet.data());
        ASSERT_TRUE(list->dtsBaseData->locate("StoreNo", "1111000001"));
        whileModal(
            editor,
            [&] {
                EXPECT_EQ(editor->cmbPriceLevel->isVisible(), tc.pos);
                EXPECT_EQ(editor->lblPriceLevel->isVisible(), tc.pos);
                if (tc.pos) {
                    EXPECT_EQ(editor->cmbPriceLevel->currentText(), QStringLiteral("销价级别3"));
                    choose(editor->cmbPriceLevel, tc.chosen);
                }
                // Another field is changed so that there is something to save when the level is
                // not offered; this shows that saving does not reset the hidden level.
                retype(editor->suidbPlace, QStringLiteral("东区"));
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            },
            [&] { list->bEdit->trigger(); });
        whileModal(
            editor,
            [&] {
                retype(editor->suidbStoreName, QStringLiteral("新仓"));
                if (tc.pos) choose(editor->cmbPriceLevel, 4);
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            },
            [&] { list->bAdd->trigger(); });
        EXPECT_EQ(messages, QStringList({"保存成功！", "保存成功！"}));
        // In these cases the index picked in the combo box equals the level stored: 2 gives 2 and
        // 4 gives 4.
        EXPECT_EQ(
            rows("SELECT StoreCode, Place, PriceLevel FROM JBStore ORDER BY StoreCode"),
            QStringList({QStringLiteral("001|东区|") + tc.keptOrSaved, QStringLiteral("002||") + tc.newOne}));
    }
}

// ---- settlement accounts ----------------------------------------------------------------------------------

TEST_P(StoreWindowsTest, AChangedOpeningAmountMovesTheBalanceByItsDifferenceKeepingPostingsMadeMeanwhile) {
    // The opening amount goes from 1000 to 1200, a difference of 200. Without a posting the
    // balance becomes 1800 + 200 = 2000. With 50 posted meanwhile it becomes 1850 + 200 = 2050;
    // writing back a balance worked out from the 1800 the editor had read would lose the 50.
    const struct {
        const char* no;
        int postedMeanwhile; // by another workstation while the editor is open
        int balance;
    } cases[] = {{"1111000001", 0, 2000}, {"1111000002", 50, 2050}};
    for (const auto& tc : cases)
        addAccount(tc.no, QString::fromLatin1(tc.no).right(3), QStringLiteral("建设银行"), 1000, 1800);
    // A second connection to the same account database plays the other workstation.
    std::unique_ptr<Connection> other = openAccount();
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmRePayTypeInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmRePayEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.no);
        ASSERT_TRUE(list->dtsBaseData->locate("AccSubjectNo", tc.no));
        whileModal(
            editor,
            [&] {
                EXPECT_EQ(editor->cmbTypeNo->currentText(), QStringLiteral("银行存款"));
                // Runs with the editor already open, so the change reaches the database behind the
                // values it has loaded.
                if (tc.postedMeanwhile)
                    other->exec("UPDATE JBAccountDetail SET Amount = Amount + ? WHERE AccSubjectNo=?",
                                {tc.postedMeanwhile, tc.no});
                retype(editor->suidbBeginAmount, "1200");
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bEdit->trigger(); });
        EXPECT_EQ(amount("SELECT BeginAmount FROM JBAccountDetail WHERE AccSubjectNo=?", {tc.no}),
                  Decimal(1200));
        EXPECT_EQ(amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo=?", {tc.no}),
                  Decimal(tc.balance));
    }

    // A new account's balance starts at its opening amount.
    whileModal(
        editor,
        [&] {
            retype(editor->suidbAccSubjectCode, "C01");
            retype(editor->suidbAccSubjectName, QStringLiteral("农业银行"));
            // The second entry is the bank subject, stored below as 21120016.
            choose(editor->cmbTypeNo, 1);
            retype(editor->suidbBeginAmount, "300.5");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(rows("SELECT AccSubjectName, TypeNo, SysFlag FROM JBAccountDetail WHERE AccSubjectCode='C01'"),
              QStringList({QStringLiteral("农业银行|21120016|0")}));
    EXPECT_EQ(amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectCode='C01'"),
              Decimal::fromString("300.5"));

    // The balance moves in the saving transaction: when it cannot, the opening amount stays too.
    MainConnection().setStatementHook([](const QString& sql) {
        // Matches the statement that moves the balance. Text such as SET BeginAmount does not
        // contain SET Amount, so storing the opening amount is not what fails here.
        if (sql.contains("SET Amount")) throw DbError("injected failure");
    });
    messages.clear();
    ASSERT_TRUE(list->dtsBaseData->locate("AccSubjectNo", "1111000001"));
    whileModal(
        editor,
        [&] {
            retype(editor->suidbBeginAmount, "5000");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            // The failed save undoes the database but not the editor's row, so the typed value is
            // still there for another try.
            EXPECT_EQ(editor->dtsBaseInfo->asDecimal("BeginAmount"),
                      Decimal(5000)); // as typed, to be saved again
        },
        [&] { list->bEdit->trigger(); });
    MainConnection().setStatementHook({});
    // value(0) gives an empty string if no message came, so the check fails cleanly instead of
    // reading past the end.
    EXPECT_EQ(messages.value(0), "保存失败！");
    EXPECT_EQ(amount("SELECT BeginAmount FROM JBAccountDetail WHERE AccSubjectNo='1111000001'"),
              Decimal(1200));
    // Still the figures of the first case: 1200 and 2000, with nothing of the 5000 left behind.
    EXPECT_EQ(amount("SELECT Amount FROM JBAccountDetail WHERE AccSubjectNo='1111000001'"), Decimal(2000));
}

TEST_P(StoreWindowsTest, AnAccountWithoutACashOrBankSubjectIsRefusedWithNothingWritten) {
    const struct {
        bool gone_before_opening; // the class is renamed before the editor opens, or while it is open
        QString message;
    } cases[] = {
        {true, QStringLiteral("【会计科目】不能为空。")},
        {false, QStringLiteral("保存失败！")},
    };
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmRePayTypeInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmRePayEdit*>(list->frmSRootSet.data());
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.gone_before_opening ? "before" : "meanwhile");
        // Sets the class name for each case, so the second gets back the name that the first one
        // took away. The subjects offered depend on this name.
        conn().exec(QStringLiteral("UPDATE JBAccountObj SET TypeName=? WHERE TypeNo='21120014'"),
                    {tc.gone_before_opening ? QStringLiteral("流动资产") : QStringLiteral("货币资金")});
        messages.clear();
        // Taken after the list was opened, so its own log line is already counted and a refused
        // save must leave the number unchanged.
        const int logged = logLines();
        whileModal(
            editor,
            [&] {
                // The same editor shows 0 subjects in the first case and 2 in the second, so the
                // choices are read again each time it opens.
                EXPECT_EQ(editor->cmbTypeNo->count(), tc.gone_before_opening ? 0 : 2);
                retype(editor->suidbAccSubjectCode, "D01");
                retype(editor->suidbAccSubjectName, QStringLiteral("招商银行"));
                retype(editor->suidbBeginAmount, "100");
                if (!tc.gone_before_opening) {
                    choose(editor->cmbTypeNo, 0);
                    // The rename falls between the choice and the save. The field is filled, so
                    // the empty-field check passes and the save itself has to refuse the subject.
                    conn().exec("UPDATE JBAccountObj SET TypeName='流动资产' WHERE TypeNo='21120014'");
                }
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_TRUE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
        EXPECT_EQ(messages.value(0), tc.message);
        // This test seeds no account, so the 2 are those the database starts with.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBAccountDetail").toInt(), 2);
        EXPECT_EQ(logLines(), logged);
    }
}

// ---- other in/out business types --------------------------------------------------------------------------

TEST_P(StoreWindowsTest, AnInOutTypeTakesTheLargestKeyByNumberPlusOneAndLogsTheOperatorsName) {
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmInOutTypeInFo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmInOutTypeEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    // Adds one type through the editor. A flag below 0 first saves without a direction, expects a
    // refusal that keeps the editor open, and then goes on with 1.
    auto add = [&](const QString& name, int flag) {
        whileModal(
            editor,
            [&] {
                retype(editor->suidbName, name);
                if (flag < 0) {
                    QTest::mouseClick(editor->suibtSave, Qt::LeftButton); // no direction chosen
                    EXPECT_TRUE(editor->isVisible());
                    flag = 1;
                }
                // The button's id is the stored InOutFlag: 0 is in and 1 is out.
                QTest::mouseClick(editor->rgInOutFlag->button(flag), Qt::LeftButton);
                QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
                EXPECT_FALSE(editor->isVisible());
            },
            [&] { list->bAdd->trigger(); });
    };
    add(QStringLiteral("盘盈入库"), -1);
    EXPECT_EQ(messages, QStringList({QStringLiteral("【出入库类型】不能为空。"), "保存成功！"}));
    // After "9" comes "10", not "91" or "2".
    conn().exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES('9', ?, 1, 1)",
                {QStringLiteral("报损出库")});
    // The largest key is now 9, so this one takes 10.
    add(QStringLiteral("赠品入库"), 0);
    add(QStringLiteral("借出"), 1); // after "10", which sorts before "9" as text, comes "11"
    // Ordering by length and then by text puts digit strings without leading zeros in numeric
    // order on both engines: 1, 9, 10, 11. Plain text order would give 1, 10, 11, 9.
    EXPECT_EQ(rows("SELECT STInOutTypeNo, Name, InOutFlag, SysFlag FROM JBSTInOutType "
                   "ORDER BY LENGTH(STInOutTypeNo), STInOutTypeNo"),
              QStringList({QStringLiteral("1|盘盈入库|1|0"), QStringLiteral("9|报损出库|1|1"),
                           QStringLiteral("10|赠品入库|0|0"), QStringLiteral("11|借出|1|0")}));
    // The list counts by number too, and names the direction and the system rows.
    list->RefreshList();
    ASSERT_EQ(list->dtsBaseData->rowCount(), 4);
    // Rows count from 0, so the fourth and last row must hold 11; sorted as text it would hold 9.
    EXPECT_EQ(list->dtsBaseData->textAt(3, list->dtsBaseData->fieldIndex("STInOutTypeNo")), "11");
    EXPECT_EQ(list->dtsBaseData->textAt(0, list->dtsBaseData->fieldIndex("InOutTypeName")),
              QStringLiteral("出库类"));
    EXPECT_EQ(list->dtsBaseData->textAt(1, list->dtsBaseData->fieldIndex("YesNoName")), QStringLiteral("是"));
    // The log names the operator by name.
    EXPECT_EQ(saveLogLines(), QStringList(3, QStringLiteral("Administrator|新增 其他出入库业务类型编辑")));
}

TEST_P(StoreWindowsTest, TwoWorkstationsAddingInOutTypesAtOnceNeverTakeTheSameKey) {
    // Another workstation takes a key and holds its transaction open a while.
    std::atomic<bool> holding{false};
    // Both flags are shared between the threads and therefore atomic. The key is a plain string;
    // it is read here only after join().
    std::atomic<bool> failed{false};
    QString otherKey;
    const QString srv = server(), db = accountDb();
    std::thread other([&] {
        // Created and opened inside the thread because a Qt database connection may be used only
        // from the thread that made it.
        Connection c;
        if (!c.open(srv, QStringLiteral("postgres"), QString(), db)) {
            failed = true;
            // Raised on failure as well, or the waiting loop below would not end; failed then
            // tells the two cases apart.
            holding = true;
            return;
        }
        try {
            TransactionGuard guard(c);
            // Takes the key inside an open transaction, and with it the lock on the table.
            otherKey = NextInOutTypeNo(c);
            holding = true;
            // The key is taken but not yet inserted. Without the lock the other workstation would
            // find the table unchanged and take the same key during this pause.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            c.exec(
                "INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES(?, 'other', 0, 0)",
                {otherKey});
            guard.commit();
        } catch (...) {
            failed = true;
            holding = true;
        }
        c.close();
    });
    // The editor's save must not start before the other transaction holds its key, otherwise there
    // would be nothing to wait for.
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmInOutTypeInFo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmInOutTypeEdit*>(list->frmSRootSet.data());
    whileModal(
        editor,
        [&] {
            retype(editor->suidbName, QStringLiteral("调整出库"));
            QTest::mouseClick(editor->rgInOutFlag->button(1), Qt::LeftButton);
            // This click blocks until the other transaction commits. The largest key is then 1, so
            // the new type gets 2.
            QTest::mouseClick(editor->suibtSave,
                              Qt::LeftButton); // waits for the other, then continues after its key
        },
        [&] { list->bAdd->trigger(); });
    // After join() the other thread's key and result can be read without a race.
    other.join();
    ASSERT_FALSE(failed);
    EXPECT_EQ(messages, QStringList({"保存成功！"}));
    EXPECT_EQ(otherKey, "1");
    EXPECT_EQ(rows("SELECT STInOutTypeNo, Name FROM JBSTInOutType ORDER BY STInOutTypeNo"),
              QStringList({"1|other", QStringLiteral("2|调整出库")}));

    // Two workstations adding many at once: every key once, counting on by number past "9".
    constexpr int kEach = 8;
    // One slot per worker: each thread touches its own index alone, so the arrays need no lock,
    // and they are read after both joins.
    QStringList keys[2];
    QString errors[2];
    auto worker = [&](int n) {
        Connection c;
        if (!c.open(srv, QStringLiteral("postgres"), QString(), db, &errors[n])) return;
        try {
            for (int i = 0; i < kEach; ++i) {
                // A new transaction for each key, so the lock is released at each commit and the
                // two workers can take turns.
                TransactionGuard guard(c);
                const QString key = NextInOutTypeNo(c);
                c.exec(
                    "INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES(?, ?, 0, 0)",
                    {key, QStringLiteral("w%1-%2").arg(n).arg(i)});
                guard.commit();
                // Noted after the commit, so the list holds stored keys only.
                keys[n] << key;
            }
        } catch (const std::exception& e) {
            errors[n] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    ASSERT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    ASSERT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    QSet<QString> all(keys[0].begin(), keys[0].end());
    // The union drops duplicates, so its size reaches 16 only if the two workers share no key.
    all.unite(QSet<QString>(keys[1].begin(), keys[1].end()));
    EXPECT_EQ(all.size(), 2 * kEach);
    // The table held keys 1 and 2, so 16 more end at 18. Together with the 16 different keys this
    // shows that none was skipped, and a maximum taken as text would have stopped at 9.
    EXPECT_EQ(MaxFieldValue(conn(), "JBSTInOutType", "STInOutTypeNo"), 2 + 2 * kEach);
}

// ---- deleting
// ----------------------------------------------------------------------------------------------

TEST_P(StoreWindowsTest, RowsInUseAndSystemRowsAreNotDeletedAndFreeRowsAre) {
    addStore("1111000001", "001", QStringLiteral("有货仓"));
    addStore("1111000002", "002", QStringLiteral("空仓"));
    conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName) VALUES('1111000001','G01','T恤')");
    // The stock row ties warehouse 1111000001 to business data, while 1111000002 stays free.
    conn().exec("INSERT INTO CKCurrStore(GoodsNo, StoreNo, Quantity) VALUES('1111000001','1111000001',5)");
    conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('1111000001','B01','用中')");
    conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('1111000002','B02','闲置')");
    // Ties the goods to the first brand, which makes that one undeletable and leaves the second
    // free.
    conn().exec("UPDATE JBGoods SET BrandNo='1111000001'");
    conn().exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES('1', ?, 0, 1)",
                {QStringLiteral("系统入库")});
    conn().exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES('2', ?, 1, 0)",
                {QStringLiteral("自定出库")});
    addAccount("1111000001", "A01", QStringLiteral("建设银行"), 0, 0);
    addExpense("1111000001", "F01", QStringLiteral("运费"), "10002");

    const QString inUse = QStringLiteral("该记录可能已经发生业务关系！不能删除。");
    const QString sure = QStringLiteral("确实要删除该资料吗？");
    const QString system = QStringLiteral("系统默认，不能删除。");
    // A row in use is refused after the question has been confirmed, so two messages are expected.
    // A system row is refused before the question, so there is one. A free row gives the question
    // alone and is gone afterwards.
    const struct {
        const char* form;
        const char* table;
        const char* keyField;
        const char* key;
        QStringList said;
        bool kept;
    } cases[] = {
        {"frmStoreInfo", "JBStore", "StoreNo", "1111000001", {sure, inUse}, true},
        {"frmStoreInfo", "JBStore", "StoreNo", "1111000002", {sure}, false},
        {"frmBrandInfo", "JBBrand", "BrandNo", "1111000001", {sure, inUse}, true},
        {"frmBrandInfo", "JBBrand", "BrandNo", "1111000002", {sure}, false},
        {"frmRePayTypeInfo", "JBAccountDetail", "AccSubjectNo", "001", {system}, true},
        {"frmRePayTypeInfo", "JBAccountDetail", "AccSubjectNo", "002", {system}, true},
        {"frmRePayTypeInfo", "JBAccountDetail", "AccSubjectNo", "1111000001", {sure}, false},
        {"frmInOutTypeInFo", "JBSTInOutType", "STInOutTypeNo", "1", {system}, true},
        {"frmInOutTypeInFo", "JBSTInOutType", "STInOutTypeNo", "2", {sure}, false},
        {"frmExpenseInfo", "JBExpense", "ExpenseNo", "1111000001", {sure}, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.form) + " " + tc.key);
        std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(tc.form));
        ASSERT_TRUE(list);
        // Delete acts on the current row, so the row under test must be found first.
        ASSERT_TRUE(list->dtsBaseData->locate(QString::fromLatin1(tc.keyField), QString::fromLatin1(tc.key)));
        messages.clear();
        // The fixture's answer is still 6 here, so the question is confirmed.
        list->bDeleteOrder->trigger();
        EXPECT_EQ(messages, tc.said);
        EXPECT_EQ(
            conn().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(tc.table, tc.keyField), {tc.key}),
            tc.kept);
    }
    // The refused delete must not have taken the warehouse's stock row with it.
    EXPECT_TRUE(conn().exists("SELECT 1 FROM CKCurrStore WHERE StoreNo='1111000001'"));
}

// ---- expense and income items
// -------------------------------------------------------------------------------

TEST_P(StoreWindowsTest, AnItemAddedUnderATreeCategoryGetsItAndAnotherIsPickedFromTheTree) {
    // 10001 is the income category and 10002 the expenditure category. The new one is placed under
    // expenditure.
    addExpenseCategory("1000200001", QStringLiteral("办公费"), "10002");
    addExpense("1111000001", "F01", QStringLiteral("文具"), "1000200001");
    addExpense("1111000002", "F02", QStringLiteral("房租收入"), "10001");
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmExpenseInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmExepenseEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);

    // The tree, level by level under "全部": income, expenditure and the office costs under it.
    QTreeWidgetItem* root = list->tvType->topLevelItem(0);
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("收入类"));
    // Expenditure is the second top node and the office costs its first child.
    QTreeWidgetItem* office = root->child(1)->child(0);
    ASSERT_TRUE(office);
    EXPECT_EQ(office->text(0), QStringLiteral("办公费"));
    EXPECT_EQ(list->dtsBaseData->rowCount(), 2);
    list->tvType->setCurrentItem(office);
    // Setting the current item alone is not relied on to filter the list; the click handler is
    // called directly, as a click on the node would.
    list->tvTypeClick(office);
    EXPECT_EQ(list->dtsBaseData->rowCount(), 1);

    // Added under the category, the item shows and takes it; code, name and category are required.
    whileModal(
        editor,
        [&] {
            EXPECT_EQ(editor->edtTypeName->text(), QStringLiteral("办公费"));
            // Three saves, each with one more field filled: the first lacks the code, the second
            // the name and the third succeeds. The expected messages follow that order.
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            retype(editor->suidbExpenseCode, "F03");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            retype(editor->suidbExpenseName, QStringLiteral("打印纸"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("【费用编号】不能为空。"),
                                     QStringLiteral("【费用名称】不能为空。"), "保存成功！"}));
    EXPECT_EQ(rows("SELECT ExpenseCode, TypeNo FROM JBExpense WHERE ExpenseCode='F03'"),
              QStringList({"F03|1000200001"}));
    // F01 and the new F03; the income item F02 stays filtered out after the list was refreshed.
    EXPECT_EQ(list->dtsBaseData->rowCount(), 2); // still the category's items

    // Opened and left at once, the preset category alone is nothing to ask about.
    messages.clear();
    // The steps close the editor themselves, before whileModal() could cancel its edits. A
    // question about unsaved changes would therefore show up in messages.
    whileModal(
        editor, [&] { editor->close(); }, [&] { list->bAdd->trigger(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // Without a category chosen the item needs one: it is picked from the category tree.
    list->tvTypeClick(root);
    messages.clear();
    whileModal(
        editor,
        [&] {
            // The root node stands for no category, so the editor opens with none preset.
            EXPECT_EQ(editor->edtTypeName->text(), QString());
            retype(editor->suidbExpenseCode, "F04");
            retype(editor->suidbExpenseName, QStringLiteral("利息收入"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            // Nested inside the editor's steps: the timer is queued first, then the click opens
            // the category tree, whose event loop runs the choice.
            inNextModal(
                [](QWidget* w) {
                    auto* tree = qobject_cast<TfrmTypeBase*>(w);
                    ASSERT_TRUE(tree);
                    EXPECT_EQ(tree->objectName(), "frmExpenseType");
                    // The first child of the root is income, stored below as 10001; Return
                    // confirms it and closes the tree.
                    tree->suitreeBase->setCurrentItem(tree->rootNode()->child(0));
                    QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
                },
                [&] { QTest::mouseClick(editor->btnType, Qt::LeftButton); });
            EXPECT_EQ(editor->edtTypeName->text(), QStringLiteral("收入类"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({QStringLiteral("【费用项目类别】不能为空。"), "保存成功！"}));
    EXPECT_EQ(rows("SELECT ExpenseCode, TypeNo FROM JBExpense WHERE ExpenseCode='F04'"),
              QStringList({"F04|10001"}));

    // A save that fails writes nothing, neither the item nor its log line; the editor keeps what was typed.
    MainConnection().setStatementHook([](const QString& sql) {
        if (sql.contains("INSERT INTO JBExpense")) throw DbError("injected failure");
    });
    messages.clear();
    const int logged = logLines();
    // Selects the office category again so that the next item gets it preset.
    list->tvTypeClick(office);
    whileModal(
        editor,
        [&] {
            retype(editor->suidbExpenseCode, "F05");
            retype(editor->suidbExpenseName, QStringLiteral("墨盒"));
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(editor->suidbExpenseCode->text(), "F05");
            EXPECT_EQ(editor->edtTypeName->text(), QStringLiteral("办公费"));
            // Removed while the editor is still open, so the second click saves the same typed
            // values without retyping.
            MainConnection().setStatementHook({});
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    EXPECT_EQ(messages, QStringList({"保存失败！", "保存成功！"}));
    EXPECT_EQ(rows("SELECT ExpenseCode, TypeNo FROM JBExpense WHERE ExpenseCode='F05'"),
              QStringList({"F05|1000200001"}));
    // One line for the two attempts: the failed save left none behind.
    EXPECT_EQ(logLines(), logged + 1);
}

TEST_P(StoreWindowsTest, TheSelectorsOpenFromTheirLookupsAndTheExpenseSelectorOnIncomeOrExpenditure) {
    addStore("1111000001", "001", QStringLiteral("总仓"));
    // The last argument marks this warehouse as stopped, so the store selector must leave it out.
    addStore("1111000002", "002", QStringLiteral("停用仓"), 0, 1);
    addExpenseCategory("1000200001", QStringLiteral("办公费"), "10002");
    addExpense("1111000001", "F01", QStringLiteral("文具"), "1000200001");
    addExpense("1111000002", "F02", QStringLiteral("房租收入"), "10001");
    addExpense("1111000003", "F03", QStringLiteral("运费"), "10002");

    // The expected names are compared in order, and the last one is also the row chosen. For
    // expenditure the selector lists 文具, filed in a category below 10002, next to 运费, filed
    // directly in 10002, so a node also shows the items of its subcategories.
    const struct {
        LookupKind kind;
        bool incomeExpense;
        const char* form;
        bool tree;
        QString category; // the tree node the selector opens on
        QStringList shown;
        QString nameField;
    } cases[] = {
        {LookupKind::Store, false, "frmSelectStore", false, QString(), {QStringLiteral("总仓")}, "StoreName"},
        {LookupKind::RePay,
         false,
         "frmSelectRePay",
         false,
         QString(),
         {QStringLiteral("现金"), QStringLiteral("工商银行")},
         "AccSubjectName"},
        {LookupKind::Expense,
         true,
         "frmSelectExpense",
         true,
         QStringLiteral("收入类"),
         {QStringLiteral("房租收入")},
         "ExpenseName"},
        {LookupKind::Expense,
         false,
         "frmSelectExpense",
         true,
         QStringLiteral("支出类"),
         {QStringLiteral("文具"), QStringLiteral("运费")},
         "ExpenseName"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form + std::string(tc.incomeExpense ? " income" : ""));
        // This global decides which node the expense selector starts on: income when true,
        // expenditure when false. It must be set before the lookup opens the window.
        blnIncomeExpense = tc.incomeExpense;
        DataSet chosen;
        bool found = false;
        inNextModal(
            [&](QWidget* w) {
                auto* selector = qobject_cast<TfrmSelect*>(w);
                ASSERT_TRUE(selector);
                EXPECT_EQ(selector->objectName(), tc.form);
                EXPECT_EQ(selector->suiTreeSelect->isVisible(), tc.tree);
                if (tc.tree) {
                    // Visible alone is not enough: a tree squeezed to a few pixels would still
                    // count as visible.
                    EXPECT_GT(selector->suiTreeSelect->width(), 50);
                    // Leaves only this lambda on failure; inNextModal() still closes the selector,
                    // so the lookup returns.
                    ASSERT_TRUE(selector->suiTreeSelect->currentItem());
                    EXPECT_EQ(selector->suiTreeSelect->currentItem()->text(0), tc.category);
                }
                QStringList shown;
                for (int r = 0; r < selector->dtsSelect->rowCount(); ++r)
                    shown << selector->dtsSelect->textAt(r, selector->dtsSelect->fieldIndex(tc.nameField));
                EXPECT_EQ(shown, tc.shown);
                // Moves to the last row, so where several are listed the result cannot be the row
                // that was current by default.
                selector->dtsSelect->last();
                QTest::mouseClick(selector->suibtSelect, Qt::LeftButton);
            },
            [&] {
                // Blocks while the selector is open and then fills chosen with the row picked
                // there.
                found = LookupBaseRow(tc.kind, LookupKindOf(tc.kind).fields.value(1), QString(), Condition(),
                                      chosen);
            });
        EXPECT_TRUE(found);
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(chosen.text(tc.nameField), tc.shown.last());
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// ---- the windows in both languages
// ----------------------------------------------------------------------------

TEST_P(StoreWindowsTest, EveryListAndEditorShowsItsTextsInEitherLanguage) {
    addStore("1111000001", "001", QStringLiteral("总仓"), 2);
    addAccount("1111000001", "A01", QStringLiteral("建设银行"), 1000, 1800);
    conn().exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag, SysFlag) VALUES('1', ?, 1, 1)",
                {QStringLiteral("报损出库")});
    conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('1111000001','B01',?)",
                {QStringLiteral("雅戈尔")});
    addExpense("1111000001", "F01", QStringLiteral("运费"), "10002");
    // In this account the price level is shown, so the texts of its combo box are checked as well.
    blnPosAccount = true;
    const char* forms[] = {"frmStoreInfo", "frmRePayTypeInfo", "frmExpenseInfo", "frmBrandInfo",
                           "frmInOutTypeInFo"};
    for (int language : {0, 1}) {
        // Set before the windows are opened, so they are built in the language under test.
        intLanguage = language;
        for (const char* form : forms) {
            SCOPED_TRACE(std::string(form) + (language ? " English" : " Chinese"));
            std::unique_ptr<TfrmRootBaseInfo> list = openList(QString::fromLatin1(form));
            ASSERT_TRUE(list);
            list->resize(900, 420);
            const QString suffix = language ? "_en" : "_zh";
            SaveShot(list.get(), QString::fromLatin1(form) + suffix);
            // The Chinese run takes pictures alone, since Chinese text is expected there; the
            // English run must not show any.
            if (language == 1) {
                EXPECT_FALSE(hasChinese(list->windowTitle())) << list->windowTitle().toStdString();
                EXPECT_FALSE(hasChinese(gridTitles(*list->dbgBaseInfo)))
                    << gridTitles(*list->dbgBaseInfo).toStdString();
            }
            // Editing acts on the current row, so one has to be current before the editor is
            // opened.
            list->dtsBaseData->first();
            TfrmRootSet* editor = list->frmSRootSet;
            whileModal(
                editor,
                [&] {
                    SaveShot(editor, editor->objectName() + suffix);
                    if (language == 1) {
                        QStringList texts{editor->windowTitle()};
                        // Labels, buttons and combo box items are collected, but not line edits:
                        // those hold the seeded Chinese names, which are data and are not
                        // translated.
                        for (QLabel* l : editor->findChildren<QLabel*>())
                            if (l->isVisible()) texts << l->text();
                        for (QAbstractButton* b : editor->findChildren<QAbstractButton*>())
                            if (b->isVisible()) texts << b->text();
                        // Visibility is tested in the loop condition, so a hidden combo box adds
                        // nothing.
                        for (QComboBox* c : editor->findChildren<QComboBox*>())
                            for (int i = 0; c->isVisible() && i < c->count(); ++i)
                                texts << c->itemText(i);
                        for (const QString& t : texts)
                            EXPECT_FALSE(hasChinese(t)) << t.toStdString();
                    }
                },
                [&] { list->bEdit->trigger(); });
        }
        // The data the system names, shown in the operator's language.
        std::unique_ptr<TfrmRootBaseInfo> types = openList("frmInOutTypeInFo");
        // The seeded type has InOutFlag 1 and SysFlag 1, so its direction reads as out and its
        // system mark as yes.
        EXPECT_EQ(types->dtsBaseData->text("InOutTypeName"),
                  language ? "Stock Out" : QStringLiteral("出库类"));
        EXPECT_EQ(types->dtsBaseData->text("YesNoName"), language ? "Yes" : QStringLiteral("是"));
        std::unique_ptr<TfrmRootBaseInfo> accounts = openList("frmRePayTypeInfo");
        ASSERT_TRUE(accounts->dtsBaseData->locate("AccSubjectNo", "1111000001"));
        EXPECT_EQ(accounts->dtsBaseData->text("TypeName"),
                  language ? "Bank Deposit" : QStringLiteral("银行存款"));
        // Shown only: nothing translated is ever written back.
        EXPECT_FALSE(accounts->dtsBaseData->isModified());

        // The selectors.
        const QString suffix = language ? "_en" : "_zh";
        for (LookupKind kind : {LookupKind::Store, LookupKind::RePay, LookupKind::Expense}) {
            DataSet chosen;
            // Nothing is chosen in these selectors. inNextModal() closes them after the picture,
            // so the lookup ends without a choice and its result is not checked.
            inNextModal(
                [&](QWidget* w) {
                    ASSERT_TRUE(w);
                    w->resize(720, 420);
                    SaveShot(w, w->objectName() + suffix);
                    if (language == 1) {
                        EXPECT_FALSE(hasChinese(w->windowTitle())) << w->windowTitle().toStdString();
                    }
                },
                [&] {
                    LookupBaseRow(kind, LookupKindOf(kind).fields.value(1), QString(), Condition(), chosen);
                });
        }
    }
    // Opening and closing all these windows in both languages must not raise a single question or
    // error.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(StoreWindowsTest, EveryAdvancedQueryFieldIsAColumnOfItsListsStatement) {
    const struct {
        const char* module;
        const char* dataNo;
    } lists[] = {{"frmStoreInfo", "SQLStore"},
                 {"frmRePayTypeInfo", "SQLRePayTypeInfo"},
                 {"frmExpenseInfo", "SQLExpense"},
                 {"frmBrandInfo", "SQLBrand"},
                 {"frmInOutTypeInFo", "SQLSTInOutType"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.module);
        // Both the statement and the field names come from the database, so the test checks the
        // stored configuration against the real tables.
        const QString statement = conn().scalar("SELECT DataSql FROM XTSqlData WHERE DataNo=?", {l.dataNo}).toString();
        const QStringList fields = rows("SELECT FieldsName FROM XTFCondition WHERE ModuleNo=? ORDER BY SerialNo",
                                        {QString::fromLatin1(l.module)});
        // With an empty field list the loop below would pass without checking anything, so a
        // minimum is required first.
        EXPECT_GE(fields.size(), 2);
        for (const QString& field : fields) {
            // IS NULL works for a column of every type and the two halves together hold for every
            // row, so the query can fail only on the field name or the statement itself.
            const Condition where(field + " IS NULL OR " + field + " IS NOT NULL");
            EXPECT_NO_THROW(conn().query(FillStatement(statement, where), where.values())) << field.toStdString();
        }
    }
}
