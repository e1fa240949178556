// The employee list and editor driven offscreen on both engines: the
// department tree built level by level and filtering by everything under a
// department, a new employee taking the department chosen in the tree and
// starting as a salesperson, the shop-assistant rule, the department picker,
// and sex and education stored in Chinese but shown in English mode.

#include "tests/basedata/PartnerTestSupport.h"

#include "backoffice/basedata/EmployeeWindows.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "core/ui/TypeBase.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Seeds departments, employees, shops and counters, then works the employee list and its editor
// with mouse and keyboard events and compares both the controls and the stored rows. Each case
// opens the list, takes the editor from list->frmSRootSet, and hands whileModal two lambdas: one
// that acts on the open editor and one that triggers the action opening it. The rows SetUp inserts
// fix the expected numbers, so a new employee becomes 1111000003 with code 003. The texts shown to
// the user gather in messages, which has to be cleared before each step whose texts are compared.
class EmployeeTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the inserts below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        auto department = [&](const char* no, const char* code, const char* name, const char* parent,
                              const char* autoCode) {
            conn().exec(
                "INSERT INTO JBDepartMent(DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode) "
                "VALUES(?,?,?,?,?)",
                {no, code, QString::fromUtf8(name), parent, autoCode});
        };
        department("11110001", "001", "销售部", "0", "11110001");
        // AutoCode is the parent's 11110001 followed by the row's own 11110002. Departments
        // directly under the top have ParentNo 0 and just their own number as AutoCode.
        department("11110002", "002", "门店组", "11110001", "1111000111110002");
        department("11110003", "003", "财务部", "0", "11110003");
        // 张三 sits in the lower department, not in 销售部 itself, so finding him under 销售部 proves that
        // the filter reaches down the tree.
        employee("1111000001", "001", "张三", "11110002", "男");
        employee("1111000002", "002", "李四", "11110003", "女");
        conn().exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme) VALUES('1111000001', 'S01', '东门店')");
        conn().exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme) VALUES('1111000002', 'S02', '西门店')");
        conn().exec("INSERT INTO QTShopTem(ShopTemNo, ShopTemCode, ShopTemName, ShopNo) "
                    "VALUES('1111000001', 'T1', '一号柜', '1111000001')");
        conn().exec("INSERT INTO QTShopTem(ShopTemNo, ShopTemCode, ShopTemName, ShopNo) "
                    "VALUES('1111000002', 'T2', '二号柜', '1111000002')");
    }
    void employee(const QString& no, const QString& code, const QString& name, const QString& department,
                  const QString& sex) {
        conn().exec(
            "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, Sex, Diploma) "
            "VALUES(?,?,?,?,?,'本科')",
            {no, code, name, department, sex});
    }
    // Keeps the data set's row order without sorting, so a comparison with the result checks the
    // order of the rows as well.
    static QStringList keysOf(const DataSet& ds, const QString& field) {
        QStringList keys;
        for (int r = 0; r < ds.rowCount(); ++r)
            keys << ds.valueAt(r, field).toString();
        return keys;
    }
    static void clickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
        // visualItemRect gives viewport coordinates; a node scrolled out of view would have its
        // centre outside the viewport, and the click would miss it.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    }
    // Ticks or clears a check box as a click on its box does.
    static void tick(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    static void choose(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        // A missing text ends just this helper and marks the test failed; the caller still runs
        // on.
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so it is emitted here for handlers connected to that signal.
        emit combo->activated(i);
    }
};
TESSALY_BOTH_ENGINES(EmployeeTest);

} // namespace

TEST_P(EmployeeTest, NewEmployeesTakeTheTreeDepartmentAndShopAssistantsNeedAShop) {
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmEmployeeInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmEmployeeEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);

    // The tree level by level under its first node; a department shows everyone under it.
    QTreeWidgetItem* root = list->tvType->topLevelItem(0);
    ASSERT_TRUE(root);
    // 销售部 and 财务部. A flat tree would give three children, because 门店组 belongs under 销售部.
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* sales = root->child(0);
    EXPECT_EQ(sales->text(0), QStringLiteral("销售部"));
    ASSERT_EQ(sales->childCount(), 1);
    EXPECT_EQ(sales->child(0)->text(0), QStringLiteral("门店组"));
    EXPECT_EQ(keysOf(*list->dtsBaseData, "EmployeeNo"), QStringList({"1111000001", "1111000002"}));
    clickNode(list->tvType, sales);
    // 张三 is in 11110002 below the clicked 11110001 and stays; 李四 is in 11110003 and drops out.
    EXPECT_EQ(keysOf(*list->dtsBaseData, "EmployeeNo"), QStringList({"1111000001"}));
    EXPECT_EQ(list->strBTypeNoValue, "11110001");

    // One editor object serves the three openings in this test, each going on from the row the one
    // before left: add, then edit, then view.
    whileModal(
        editor,
        [&] {
            // The department chosen in the tree, and a salesperson; no shop until a shop assistant.
            EXPECT_EQ(editor->suiDepartment->text(), QStringLiteral("销售部"));
            EXPECT_TRUE(editor->suichkCountMan->isChecked());
            EXPECT_TRUE(editor->suidbQTEmployee->isVisible());
            EXPECT_FALSE(editor->suidbShop->isVisible());
            EXPECT_FALSE(editor->ShopTemNo->isVisible());
            retype(editor->suidbEmployeeName, QStringLiteral("王五"));
            tick(editor->suidbQTEmployee);
            EXPECT_TRUE(editor->lblShop->isVisible());
            EXPECT_TRUE(editor->suidbShop->isVisible());
            // Emptied so that the comparison after the click sees the texts of this save alone.
            // With the box ticked and no shop chosen, the save must be refused and the editor stay
            // open.
            messages.clear();
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_EQ(messages, QStringList({QStringLiteral("【导购员所属店】不能为空。")}));
            EXPECT_EQ(editor->suidbEmployeeCode->text(), "003"); // filled before the checks
            EXPECT_TRUE(editor->isVisible());

            // A shop narrows the counters to its own; clearing the box empties both.
            choose(editor->suidbShop, QStringLiteral("西门店"));
            // Each shop has one counter, so 西门店 (1111000002) must leave T2 and drop T1.
            EXPECT_EQ(keysOf(*editor->dtsShopTem, "ShopTemNo"), QStringList({"1111000002"}));
            editor->dtsBaseInfo->setValue("ShopTemNo", "1111000002");
            tick(editor->suidbQTEmployee);
            // Hiding the shop field is not enough: the values have to become null in the record,
            // or a save would still store a shop for someone who is no shop assistant.
            EXPECT_TRUE(editor->dtsBaseInfo->isNull("ShopNo"));
            EXPECT_TRUE(editor->dtsBaseInfo->isNull("ShopTemNo"));
            EXPECT_FALSE(editor->suidbShop->isVisible());
            tick(editor->suidbQTEmployee);
            choose(editor->suidbShop, QStringLiteral("东门店"));
            messages.clear();
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bAdd->trigger(); });
    // Code 003 follows the seeded 002, the department is the one clicked in the tree, and the shop
    // is 东门店, chosen after the first choice was cleared. DownLogNo starts at 1 for the new row.
    EXPECT_EQ(
        rows("SELECT EmployeeCode, EmployeeName, DepartmentNo, CountermanFlag, StopFlag, QTEmployeeFlag, "
             "ShopNo, DownLogNo FROM JBEmployee WHERE EmployeeNo='1111000003'"),
        QStringList({QStringLiteral("003|王五|11110001|1|0|1|1111000001|1")}));
    EXPECT_EQ(list->CurrentKey(), "1111000003");

    // No longer a shop assistant: the shop and counter go; another department is picked in its tree.
    conn().exec("UPDATE JBEmployee SET ShopTemNo='1111000001' WHERE EmployeeNo='1111000003'");
    // The counter was written straight to the table, so the list has to read its rows again before
    // the editor opens on one of them.
    list->RefreshList();
    ASSERT_TRUE(list->dtsBaseData->locate("EmployeeNo", "1111000003"));
    whileModal(
        editor,
        [&] {
            EXPECT_TRUE(editor->suidbShop->isVisible());
            tick(editor->suidbQTEmployee);
            // Registered before the click, because the click opens the picker as a modal window
            // and the next line is reached when that window has closed.
            inNextModal([](QWidget* w) {
                auto* tree = qobject_cast<TfrmTypeBase*>(w);
                ASSERT_TRUE(tree);
                EXPECT_EQ(tree->objectName(), "frmDepartMent");
                // Child 1 is 财务部, the second department at the top level; Enter then accepts the
                // current node.
                tree->suitreeBase->setCurrentItem(tree->rootNode()->child(1));
                QTest::keyClick(tree->suitreeBase, Qt::Key_Return);
            });
            QTest::mouseClick(editor->btDepartment, Qt::LeftButton);
            EXPECT_EQ(editor->suiDepartment->text(), QStringLiteral("财务部"));
            // The picked number is global, so it has to be empty once the editor has taken it
            // over; otherwise a later picker could start with an old choice.
            EXPECT_TRUE(strPickedTypeNo.isEmpty());
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bEdit->trigger(); });
    // COALESCE turns a database null into the word null, which tells it apart from an empty string
    // in the joined text. DownLogNo goes from 1 to 2 with the second save.
    EXPECT_EQ(
        rows("SELECT DepartmentNo, QTEmployeeFlag, COALESCE(ShopNo, 'null'), COALESCE(ShopTemNo, 'null'), "
             "DownLogNo FROM JBEmployee WHERE EmployeeNo='1111000003'"),
        QStringList({"11110003|0|null|null|2"}));

    // Viewing picks nothing.
    whileModal(
        editor,
        [&] {
            EXPECT_FALSE(editor->btDepartment->isEnabled());
            EXPECT_FALSE(editor->suibtSave->isEnabled());
        },
        [&] { list->dbgBaseInfoDblClick(); });
}

TEST_P(EmployeeTest, SexAndEducationAreStoredInChineseAndShownInEnglish) {
    // Set before the list is opened, so that the list and its editor are built and filled in
    // English mode.
    intLanguage = 1;
    std::unique_ptr<TfrmRootBaseInfo> list = openList("frmEmployeeInfo");
    ASSERT_TRUE(list);
    auto* editor = qobject_cast<TfrmEmployeeEdit*>(list->frmSRootSet.data());
    ASSERT_TRUE(editor);
    // 李四 was seeded with 女 and 本科, so Female and Bachelor can come only from translation on
    // display.
    ASSERT_TRUE(list->dtsBaseData->locate("EmployeeNo", "1111000002"));
    EXPECT_EQ(list->dtsBaseData->text("Sex"), "Female");
    EXPECT_EQ(list->dtsBaseData->text("Diploma"), "Bachelor");
    whileModal(
        editor,
        [&] {
            EXPECT_EQ(editor->cmbSex->currentText(), "Female");
            EXPECT_EQ(editor->cmbDiploma->currentText(), "Bachelor");
            choose(editor->cmbSex, "Male");
            choose(editor->cmbDiploma, "Master");
            QTest::mouseClick(editor->suibtSave, Qt::LeftButton);
            EXPECT_FALSE(editor->isVisible());
        },
        [&] { list->bEdit->trigger(); });
    // Read by SQL, past the data set's translation: the English choices Male and Master must
    // arrive in the table as 男 and 硕士.
    EXPECT_EQ(rows("SELECT Sex, Diploma FROM JBEmployee WHERE EmployeeNo='1111000002'"),
              QStringList({QStringLiteral("男|硕士")}));
    ASSERT_TRUE(list->dtsBaseData->locate("EmployeeNo", "1111000002"));
    EXPECT_EQ(list->dtsBaseData->text("Sex"), "Male");
}
