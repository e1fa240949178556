// The category trees: keys, codes and tree codes taken in the saving
// transaction, refusals, concurrent adding, and the six trees driven offscreen
// (add, rename, delete, pick, export).

#include "tests/support/TypeText.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/CategoryLists.h"
#include "core/CategoryTree.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/FilterDialog.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <thread>

namespace {
// The column names stand in the order key, code, name. The tests without a window pass this
// definition straight to the library routines; the windows take theirs from CategoryLists.
const CategoryTableDef kGoodsTypes{"JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", "GoodsTypeName"};

// Serves two kinds of test: those calling the saving and deleting routines on conn(), and those
// driving a tree window with mouse and keys. Messages are recorded rather than shown, so a test
// can compare both their texts and their order.
class CategoryTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler([this](int type, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return type == mdtQuestion ? answer : 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        // The two owners choose how a tree behaves. Made for main it is the maintenance tree,
        // where Enter picks nothing; made for other it is a picker that closes on Enter and hands
        // back the category.
        main = std::make_unique<QWidget>();
        main->setObjectName("frmMain");
        other = std::make_unique<QWidget>();
        other->setObjectName("frmEmployeeEdit");
    }
    void TearDown() override {
        main.reset();
        other.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Adds one category through the library routine.
    CategorySaved add(Connection& c, const QString& code, const QString& name, const CategoryParent& parent = {}) {
        DataSet row;
        // The condition 1=2 fetches no row but does bring the columns, which the append needs.
        // Key, parent and tree code are left empty here, as SaveCategoryRow supplies them.
        row.open(c, "SELECT * FROM JBGoodsType WHERE 1=2");
        row.append();
        row.setValue("GoodsTypeCode", code);
        row.setValue("GoodsTypeName", name);
        return SaveCategoryRow(c, kGoodsTypes, row, true, parent);
    }
    QString column(const QString& sql, const QVariantList& values = {}) {
        return conn().scalar(sql, values).toString();
    }
    // Runs what the modal editor of the tree should see, then the action that opens it.
    static void withEditor(TfrmTypeBase& tree, const std::function<void(TfrmTypeEdit&)>& fill,
                           const std::function<void()>& open) {
        // The editor exists as soon as the tree does, so it can be taken before the click that
        // shows it. The timer has to be queued before open(), because the click does not return
        // while the editor is modal; the editor's own event loop then runs fill.
        QPointer<TfrmTypeEdit> editor = tree.frmTypeEdit;
        QTimer::singleShot(0, editor, [editor, fill]() {
            fill(*editor);
            if (editor && editor->isVisible()) editor->close(); // refused: leave without saving
        });
        open();
    }
    static void type(TfrmTypeEdit& e, const QString& code, const QString& name) {
        // Select and type over, with real key events, so the bound fields see the edit as they
        // would from a user. Typing nothing would leave the old text in place, hence the Delete
        // key for an empty value. The function ends with a click on save, so calling it is already
        // an attempt to save.
        e.suidbCode->setFocus();
        e.suidbCode->selectAll();
        if (code.isEmpty())
            QTest::keyClick(e.suidbCode, Qt::Key_Delete);
        else
            TypeText(e.suidbCode, code);
        e.suidnName->setFocus();
        e.suidnName->selectAll();
        if (name.isEmpty())
            QTest::keyClick(e.suidnName, Qt::Key_Delete);
        else
            TypeText(e.suidnName, name);
        QTest::mouseClick(e.suibtSave, Qt::LeftButton);
    }
    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& text) {
        // Searches all levels for the exact text and returns the first hit, or null when there is
        // none.
        const auto items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }

    QStringList messages;
    // The reply to questions; with 6 a deletion goes through. Other messages get 7.
    int answer = 6;
    std::unique_ptr<QWidget> main, other;
};
TESSALY_BOTH_ENGINES(CategoryTest);
} // namespace

// ---- the rules, without a window --------------------------------------------------------------------

TEST_P(CategoryTest, KeysCodesAndTreeCodesOfNewCategories) {
    // A new key is the organisation code followed by a four-digit number: 1111 and 0001. The code
    // left empty is filled with the three-digit 001. At the top level the tree code equals the
    // key.
    const CategorySaved first = add(conn(), "", "服装");
    EXPECT_EQ(first.key, "11110001");
    EXPECT_EQ(first.code, "001");
    EXPECT_EQ(first.autoCode, "11110001");
    const CategorySaved child = add(conn(), "", "上衣", CategoryParent{first.key, first.autoCode});
    EXPECT_EQ(child.key, "11110002");
    EXPECT_EQ(child.code, "002");
    // The parent's tree code followed by the child's own key: 11110001 and 11110002. The tree code
    // of a category is therefore the beginning of the tree codes of everything below it.
    EXPECT_EQ(child.autoCode, "1111000111110002");
    EXPECT_EQ(column("SELECT ParentNo FROM JBGoodsType WHERE GoodsTypeNo=?", {child.key}), "11110001");
    // A top-level category stores "0" as its parent, not NULL or an empty string.
    EXPECT_EQ(column("SELECT ParentNo FROM JBGoodsType WHERE GoodsTypeNo=?", {first.key}), "0");
    EXPECT_EQ(GetTypeAutoCode(conn(), "JBGoodsType", "GoodsTypeNo", child.key), child.autoCode);
    EXPECT_EQ(GetTypeAutoCode(conn(), "JBGoodsType", "GoodsTypeNo", "nope"), "");
}

TEST_P(CategoryTest, ACodeInUseIsRefusedOnAddingAndOnEditing) {
    add(conn(), "A1", "服装");
    const CategorySaved shoes = add(conn(), "B1", "鞋");
    try {
        // The trailing blank is removed before the comparison, so "A1 " collides with "A1" and the
        // message shows the code without it.
        add(conn(), "A1 ", "重复");
        FAIL() << "a duplicate code was saved";
    } catch (const CategoryRefusal& e) {
        EXPECT_EQ(e.message(), "【A1】已存在。");
    }
    // Editing: another row's code is refused; keeping its own code is not.
    DataSet row;
    row.open(conn(), "SELECT * FROM JBGoodsType WHERE GoodsTypeNo=?", {shoes.key});
    row.setValue("GoodsTypeCode", "A1");
    EXPECT_THROW(SaveCategoryRow(conn(), kGoodsTypes, row, false, {}), CategoryRefusal);
    EXPECT_EQ(column("SELECT GoodsTypeCode FROM JBGoodsType WHERE GoodsTypeNo=?", {shoes.key}), "B1");
    // The refused code A1 is still in this data set; it is closed and read again so that the
    // rename starts from the stored row.
    row.close();
    row.open(conn(), "SELECT * FROM JBGoodsType WHERE GoodsTypeNo=?", {shoes.key});
    row.setValue("GoodsTypeName", "鞋类");
    // The row's own code B1 is in the table as well, so the check has to leave out the row being
    // edited. Key and tree code are kept, not taken anew.
    const CategorySaved renamed = SaveCategoryRow(conn(), kGoodsTypes, row, false, {});
    EXPECT_EQ(renamed.key, shoes.key);
    EXPECT_EQ(renamed.autoCode, shoes.autoCode);
    EXPECT_EQ(column("SELECT GoodsTypeName FROM JBGoodsType WHERE GoodsTypeNo=?", {shoes.key}), "鞋类");
    // Two rows: the refused duplicate left nothing behind.
    EXPECT_EQ(column("SELECT COUNT(*) FROM JBGoodsType"), "2");
}

TEST_P(CategoryTest, DeletingRefusesParentsAndCategoriesInUse) {
    const CategorySaved parent = add(conn(), "", "服装");
    const CategorySaved child = add(conn(), "", "上衣", {parent.key, parent.autoCode});
    const CategorySaved used = add(conn(), "", "鞋");
    // The foreign key is what puts the category in use. TestGoods exists in this test alone, so
    // the refusal has to come from the database and not from a list of known tables.
    conn().exec("CREATE TABLE TestGoods (GoodsNo VARCHAR(20) PRIMARY KEY, "
                "GoodsTypeNo VARCHAR(20) REFERENCES JBGoodsType(GoodsTypeNo))");
    conn().exec("INSERT INTO TestGoods(GoodsNo, GoodsTypeNo) VALUES('1', ?)", {used.key});

    // This parent is refused for its child. Once the child is deleted further down, the same call
    // succeeds.
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, parent.key), CategoryDeleteResult::HasChildren);
    QString detail;
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, used.key, &detail), CategoryDeleteResult::InUse);
    EXPECT_FALSE(detail.isEmpty());
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, child.key), CategoryDeleteResult::Deleted);
    EXPECT_EQ(DeleteCategory(conn(), kGoodsTypes, parent.key), CategoryDeleteResult::Deleted);
    // The shoes with key 11110003 are left, so the next key asked for below is 11110004. It also
    // shows that the failed delete did not leave the transaction broken.
    EXPECT_EQ(column("SELECT COUNT(*) FROM JBGoodsType"), "1");
    // The connection is still usable after the refusal.
    EXPECT_EQ(add(conn(), "", "帽").key, "11110004");
}

TEST_P(CategoryTest, TwoWorkstationsAddingAtOnceNeverShareAKeyOrCode) {
    constexpr int perWorker = 8;
    QStringList keys[2];
    QString errors[2];
    auto worker = [&](int n) {
        // Each thread opens its own connection, since a Qt database connection may be used only in
        // the thread that created it.
        Connection c;
        QString error;
        if (!c.open(server(), "postgres", QString(), accountDb(), &error)) {
            errors[n] = error;
            return;
        }
        try {
            // Each worker appends to its own list, so no lock is needed; the main thread reads the
            // lists after both joins.
            for (int i = 0; i < perWorker; ++i)
                keys[n] << add(c, "", QStringLiteral("w%1-%2").arg(n).arg(i)).key;
        } catch (const std::exception& e) {
            // An exception that left the thread function would end the whole program, so it is
            // kept as text and checked after the joins.
            errors[n] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    // Both threads are joined before the first fatal check. Returning from the test with a running
    // thread would terminate the program.
    a.join();
    b.join();
    ASSERT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
    ASSERT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
    const QSet<QString> all = QSet<QString>(keys[0].begin(), keys[0].end()) | QSet<QString>(keys[1].begin(), keys[1].end());
    // The set drops duplicates, so it reaches 2 × 8 = 16 only when no key was given out twice.
    EXPECT_EQ(all.size(), 2 * perWorker);
    EXPECT_EQ(column("SELECT COUNT(DISTINCT GoodsTypeCode) FROM JBGoodsType"), QString::number(2 * perWorker));
    // Sixteen additions to an empty table end at number 0016, so no number was skipped either.
    EXPECT_EQ(column("SELECT MAX(GoodsTypeNo) FROM JBGoodsType"), "11110016");
}

// ---- the windows ---------------------------------------------------------------------------------------

TEST_P(CategoryTest, EveryTreeIsRegisteredAndOpensOnItsTable) {
    QStringList forms;
    for (const WindowEntry& w : BaseDataWindows())
        forms << w.formName;
    // A tree is described in CategoryLists and opened from the menu through BaseDataWindows; one
    // added to the first list alone is caught here.
    for (const CategoryListDef& def : CategoryLists()) {
        EXPECT_TRUE(forms.contains(def.formName)) << def.formName.toStdString();
        std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(def.formName, main.get()));
        ASSERT_TRUE(tree) << def.formName.toStdString();
        EXPECT_EQ(tree->windowTitle(), def.caption);
        EXPECT_EQ(tree->objectName(), def.formName);
        EXPECT_EQ(tree->frmTypeEdit->strFieldCode, def.codeColumn);
        EXPECT_TRUE(conn().hasTable(def.table)) << def.table.toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(CategoryTest, GoodsTreeAddRenameAndDeleteOffscreen) {
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmGoodsType", main.get()));
    tree->show();
    QTreeWidgetItem* root = tree->rootNode();
    ASSERT_TRUE(root);
    // A new category goes under the selected node, so selecting the root makes it a top-level one.
    tree->suitreeBase->setCurrentItem(root);

    // A first category at the top, with the code left empty.
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "", "服装"); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* clothes = root->child(0);
    EXPECT_EQ(clothes->text(0), "服装");
    const TNodeData top = NodeDataOf(clothes);
    EXPECT_EQ(top.SonID, "11110001");
    EXPECT_EQ(top.AutoValue, "11110001");
    EXPECT_EQ(column("SELECT GoodsTypeCode FROM JBGoodsType WHERE GoodsTypeNo=?", {top.SonID}), "001");

    // Another workstation adds a category meanwhile: the next node still shows its own key.
    conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) "
                "VALUES('11110005', '050', '别处', '0', '11110005')");
    tree->suitreeBase->setCurrentItem(clothes);
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "010", "上衣"); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    ASSERT_EQ(clothes->childCount(), 1);
    const TNodeData coat = NodeDataOf(clothes->child(0));
    // The next key follows the highest in the table at the moment of saving: the row added by SQL
    // holds 0005, so this one gets 0006 and not 0002. The node must carry the key that was really
    // saved, since later edits and deletions use it.
    EXPECT_EQ(coat.SonID, "11110006");
    EXPECT_EQ(coat.ParentID, "11110001");
    EXPECT_EQ(coat.AutoValue, "1111000111110006");
    EXPECT_EQ(column("SELECT GoodsTypeName FROM JBGoodsType WHERE GoodsTypeNo=?", {coat.SonID}), "上衣");

    // A code in use keeps the editor open with the message and saves nothing.
    tree->suitreeBase->setCurrentItem(root);
    // 010 belongs to the category under 服装, yet it is refused at the top level: a code is unique
    // in the whole table, not just among neighbours.
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "010", "重复"); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    // takeLast also removes the message, so the next check cannot read this one again.
    EXPECT_EQ(messages.takeLast(), "【010】已存在。");
    EXPECT_EQ(root->childCount(), 1);
    // An empty name: the message of the name's label.
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "020", ""); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    EXPECT_EQ(messages.takeLast(), "【类别名称】不能为空。");

    // Renaming shows the new name; the key and tree code stay.
    tree->suitreeBase->setCurrentItem(clothes->child(0));
    withEditor(*tree, [](TfrmTypeEdit& e) {
        EXPECT_EQ(e.suidbCode->text(), "010");
        type(e, "011", "外套");
    }, [&] { QTest::mouseClick(tree->suibtEdit, Qt::LeftButton); });
    // The node is changed in place; no reload has happened at this point.
    EXPECT_EQ(clothes->child(0)->text(0), "外套");
    EXPECT_EQ(column("SELECT GoodsTypeCode FROM JBGoodsType WHERE GoodsTypeNo=?", {coat.SonID}), "011");

    // Deleting a node with children: refused without a question.
    tree->suitreeBase->setCurrentItem(clothes);
    messages.clear();
    QTest::mouseClick(tree->suibtDelete, Qt::LeftButton);
    // The single entry shows that the children are checked before the user is asked.
    EXPECT_EQ(messages, QStringList({"该结点包含下级子结点，不能删除！"}));

    // A category in use stays, with the tree's refusal.
    conn().exec("CREATE TABLE TestGoods (GoodsNo VARCHAR(20) PRIMARY KEY, "
                "GoodsTypeNo VARCHAR(20) REFERENCES JBGoodsType(GoodsTypeNo))");
    conn().exec("INSERT INTO TestGoods(GoodsNo, GoodsTypeNo) VALUES('1', ?)", {coat.SonID});
    tree->suitreeBase->setCurrentItem(clothes->child(0));
    messages.clear();
    QTest::mouseClick(tree->suibtDelete, Qt::LeftButton);
    // The question comes first and is answered with 6; the refusal follows when the database turns
    // the delete down.
    EXPECT_EQ(messages, QStringList({"确实要删除该节点吗？", "该结点已产生业务关系,不能删除！"}));
    EXPECT_EQ(clothes->childCount(), 1);

    // Free again: the question, then it goes.
    conn().exec("DELETE FROM TestGoods");
    messages.clear();
    // The node stayed selected after the refusal, so the same click tries it again.
    QTest::mouseClick(tree->suibtDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"确实要删除该节点吗？"}));
    EXPECT_EQ(clothes->childCount(), 0);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBGoodsType WHERE GoodsTypeNo=?", {coat.SonID}));

    // A reloaded tree shows what the table holds, in tree-code order.
    tree->LoadTree();
    // 服装 and 别处. The latter was written by SQL from outside and joins the tree on this reload.
    EXPECT_EQ(tree->rootNode()->childCount(), 2);
    SaveShot(tree.get(), "goods_type_tree");
}

TEST_P(CategoryTest, ExpenseTreeIsBuiltLevelByLevelUnderItsTwoRoots) {
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmExpenseType", main.get()));
    tree->show();
    QTreeWidgetItem* root = tree->rootNode();
    // A new account already holds the two categories 收入类 and 支出类, so this tree does not start
    // empty.
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* income = find(tree->suitreeBase, "收入类");
    ASSERT_TRUE(income);
    EXPECT_EQ(NodeDataOf(income).SonID, "10001");
    ASSERT_TRUE(find(tree->suitreeBase, "支出类"));

    tree->suitreeBase->setCurrentItem(income);
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "", "租金收入"); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    ASSERT_EQ(income->childCount(), 1);
    const TNodeData rent = NodeDataOf(income->child(0));
    EXPECT_EQ(rent.SonID, "11110001");
    // The parent's tree code 10001 followed by the new key 11110001. The parts differ in length
    // here, so a tree code cannot be cut into levels of eight characters.
    EXPECT_EQ(rent.AutoValue, "1000111110001");
    EXPECT_EQ(column("SELECT TypeCode FROM JBExpenseType WHERE TypeNo=?", {rent.SonID}), "003");
    // A grandchild, and the tree built again from the parent keys.
    tree->suitreeBase->setCurrentItem(income->child(0));
    withEditor(*tree, [](TfrmTypeEdit& e) { type(e, "", "商铺租金"); },
               [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    tree->LoadTree();
    // LoadTree builds new items, so the old pointer may not be used any more and the node is
    // looked up again.
    income = find(tree->suitreeBase, "收入类");
    ASSERT_TRUE(income && income->childCount() == 1 && income->child(0)->childCount() == 1);
    EXPECT_EQ(income->child(0)->child(0)->text(0), "商铺租金");
    // Three keys in a row: 10001, 11110001 and 11110002.
    EXPECT_EQ(NodeDataOf(income->child(0)->child(0)).AutoValue, "100011111000111110002");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(CategoryTest, PickerReturnsTheChosenCategoryAndTheMainMenuTreeNever) {
    // The blanks around the name are deliberate: the picker is expected to hand the name back
    // without them.
    conn().exec("INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                "VALUES('11110001', '001', ' 销售部  ', '0', '11110001')");
    {
        std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmDepartMent", other.get()));
        tree->show();
        QTreeWidgetItem* node = tree->suitreeBase->currentItem(); // the first category is selected
        ASSERT_TRUE(node && node != tree->rootNode());
        tree->suitreeBase->setCurrentItem(tree->rootNode());
        QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
        EXPECT_TRUE(tree->isVisible()); // the root is no category
        tree->suitreeBase->setCurrentItem(node);
        QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
        EXPECT_FALSE(tree->isVisible());
        // The result is given twice, in the tree's own members and in the strPicked globals, and
        // the two have to agree.
        EXPECT_EQ(tree->strReturnTypeNo, "11110001");
        EXPECT_EQ(tree->strReturnAutoCode, "11110001");
        EXPECT_EQ(tree->strReturnTypeName, "销售部");
        EXPECT_EQ(strPickedTypeNo, "11110001");
        EXPECT_EQ(strPickedTypeName, "销售部");
    }
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmDepartMent", main.get()));
    EXPECT_TRUE(strPickedTypeNo.isEmpty()); // a new tree clears the last pick
    tree->show();
    // In the maintenance tree Enter on a category neither closes the window nor fills the return
    // values.
    QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(tree->strReturnTypeNo.isEmpty());
    // F2 shows or hides the main window's development menu.
    auto* design = new QAction("开发制作", main.get());
    design->setObjectName("NDesign");
    design->setVisible(false);
    QTest::keyClick(tree->suitreeBase, Qt::Key_F2);
    EXPECT_TRUE(design->isVisible());
    QTest::keyClick(tree->suitreeBase, Qt::Key_F2);
    EXPECT_FALSE(design->isVisible());
}

TEST_P(CategoryTest, AccountingSubjectsProtectSystemRowsAndCarryANote) {
    // A new account's cash subject, under "货币资金", is a system row.
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmAccountObj", main.get()));
    tree->show();
    QTreeWidgetItem* cash = find(tree->suitreeBase, "现金");
    ASSERT_TRUE(cash);
    tree->suitreeBase->setCurrentItem(cash);
    // Both clicks are refused before any editor opens, so no timer is needed to close one.
    QTest::mouseClick(tree->suibtEdit, Qt::LeftButton);
    QTest::mouseClick(tree->suibtDelete, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"系统默认，不能修改。", "系统默认，不能删除。"}));

    messages.clear();
    withEditor(*tree, [](TfrmTypeEdit& e) {
        // The note field is reached by its object name, as it is not a member of the editor class.
        auto* memo = e.findChild<TsuiDBMemo*>("suiDBMemo");
        // A fatal check inside the lambda leaves just the lambda; withEditor then still closes the
        // editor and the click returns.
        ASSERT_TRUE(memo);
        memo->setPlainText("库存现金");
        type(e, "", "");
    }, [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    EXPECT_EQ(messages, QStringList({"【科目名称】不能为空。"}));
    SaveShot(tree->frmTypeEdit, "account_obj_edit");
    messages.clear();
    // The note is entered again because the first editor was closed without saving.
    withEditor(*tree, [](TfrmTypeEdit& e) {
        e.findChild<TsuiDBMemo*>("suiDBMemo")->setPlainText("库存现金");
        type(e, "", "零用金");
    }, [&] { QTest::mouseClick(tree->suibtAdd, Qt::LeftButton); });
    EXPECT_EQ(column("SELECT Memo FROM JBAccountObj WHERE TypeName=?", {"零用金"}), "库存现金");
    // The cash subject is still selected after the refused attempts, so the new one goes under its
    // key. Being a system row protects it from change, not from getting children.
    EXPECT_EQ(column("SELECT ParentNo FROM JBAccountObj WHERE TypeName=?", {"零用金"}), "21120015");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(CategoryTest, ExportWritesTheTableWithItsCaptions) {
    add(conn(), "", "服装");
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmGoodsType", main.get()));
    tree->show();
    const QString file = dataFolder() + "/goods_types.html";
    // Called with a file name, the export needs no save dialog that would block the test.
    ASSERT_TRUE(tree->ExportTo(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("类别名称"));
    EXPECT_TRUE(html.contains("服装"));
}

TEST_P(CategoryTest, WithoutAnOrganisationCodeNothingIsAdded) {
    // New keys begin with the organisation code, so without it none can be formed. The check comes
    // before the editor opens, which is why a plain click is enough here.
    strOrgDptNo.clear();
    std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList("frmClientTpye", main.get()));
    tree->show();
    tree->suitreeBase->setCurrentItem(tree->rootNode());
    QTest::mouseClick(tree->suibtAdd, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({"请在本单位信息中设置机构标志"}));
    EXPECT_FALSE(tree->frmTypeEdit->isVisible());
}

TEST_P(CategoryTest, TheAdvancedFilterPicksCategoriesThroughTheirTrees) {
    RegisterCategoryFilterPickers();
    conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) VALUES "
                "('11110001', '001', ' 服装 ', '0', '11110001'), "
                "('11110002', '002', '上衣', '11110001', '1111000111110002')");
    // The first condition compares the tree code of a category and the second the key of goods.
    // SerialNo sets their order, which makes them entries 0 and 1 of the field list below.
    conn().exec("INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, "
                "DemandFlag) VALUES ('frmTstPick', 1, 't.AutoCode', ?, 4, 21, 0), "
                "('frmTstPick', 2, 'g.GoodsNo', ?, 5, 10, 0)",
                {QStringLiteral("商品类别"), QStringLiteral("商品")});
    DataSet fields, query;
    fields.open(conn(), "SELECT * FROM XTFCondition WHERE ModuleNo='frmTstPick' ORDER BY SerialNo");
    query.open(conn(), "SELECT * FROM XTFilterTemp WHERE 1=2");
    TfrmFilterCondition dialog(other.get(), &fields, &query);
    dialog.show();

    // Goods come with their own selector later: registered, shown disabled, saying so.
    dialog.cmbFieldName->setCurrentIndex(1);
    EXPECT_TRUE(dialog.btSelectType->isVisible());
    EXPECT_FALSE(dialog.btSelectType->isEnabled());
    EXPECT_EQ(dialog.edtValue->placeholderText(), QStringLiteral("【商品】无法完成此项操作。"));

    // Goods categories: the tree opens as a picker; Enter on a category hands back its tree code.
    dialog.cmbFieldName->setCurrentIndex(0);
    ASSERT_TRUE(dialog.btSelectType->isEnabled());
    // Queued before the click, because the picker is modal and the click returns after it closes.
    // The tree is made during the click, so it can be reached only as the active modal window.
    QTimer::singleShot(0, &dialog, [] {
        auto* tree = qobject_cast<TfrmTypeBase*>(QApplication::activeModalWidget());
        ASSERT_TRUE(tree);
        EXPECT_FALSE(tree->IsMaintenance());
        EXPECT_EQ(tree->objectName(), "frmGoodsType");
        QTreeWidgetItem* clothes = tree->rootNode()->child(0);
        tree->suitreeBase->setCurrentItem(clothes);
        QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
        // If Enter failed to pick, the tree is closed here; otherwise the click would not return
        // and the test would hang.
        if (tree->isVisible()) tree->reject();
    });
    QTest::mouseClick(dialog.btSelectType, Qt::LeftButton);
    // The field shows the trimmed name for the reader while strRealValue keeps the tree code for
    // the query.
    EXPECT_EQ(dialog.edtValue->text(), QStringLiteral("服装"));
    EXPECT_EQ(dialog.strRealValue, "11110001");
    QTest::mouseClick(dialog.suitbAdd, Qt::LeftButton);
    QTest::mouseClick(dialog.suitbSave, Qt::LeftButton);
    // The condition built from 11110001 takes in the category and what lies below it: the tree
    // codes 11110001 and 1111000111110002 both begin with that value, hence two rows in the count
    // that follows.
    EXPECT_EQ(dialog.strFilterExplain, QStringLiteral("【商品类别 属于 服装】 "));
    // Everything under the category: both rows.
    EXPECT_EQ(conn().scalar(FillStatement("SELECT COUNT(*) FROM JBGoodsType t WHERE %s", dialog.strFilterString),
                            dialog.strFilterString.values())
                  .toInt(),
              2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The pickers are registered for the whole process, so they are taken out again for the tests
    // that follow.
    ResetFilterPickers();
}
