/*
 * Creates the category tree windows from configuration rows, so that six trees share the same tree
 * and editor code. makeLists builds the rows once, FindCategoryList picks one by form name, and
 * CreateCategoryList copies its table, columns and captions into a new tree and its editor.
 * RegisterCategoryFilterPickers offers five of these trees to the filter, each run as a modal
 * dialog whose choice is handed back as a code and a name.
 */
#include "backoffice/basedata/CategoryLists.h"

#include "core/ui/FilterDialog.h"
#include "core/ui/TypeBase.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <memory>

namespace {
// Fills what every tree needs; labels, memo, system flag and the two switches keep the struct's
// defaults unless makeLists sets them. The texts are read as UTF-8 because the captions are
// Chinese.
CategoryListDef tree(const char* form, const char* caption, const char* table, const char* key,
                     const char* code, const char* name, const char* editor, const char* editorCaption) {
    CategoryListDef d;
    d.formName = QString::fromUtf8(form);
    d.caption = QString::fromUtf8(caption);
    d.table = QString::fromUtf8(table);
    d.keyColumn = QString::fromUtf8(key);
    d.codeColumn = QString::fromUtf8(code);
    d.nameColumn = QString::fromUtf8(name);
    d.editorName = QString::fromUtf8(editor);
    d.editorCaption = QString::fromUtf8(editorCaption);
    return d;
}

QVector<CategoryListDef> makeLists() {
    QVector<CategoryListDef> lists;
    lists << tree("frmSupplierType", "供应商类别", "JBSupplierType", "SupplierTypeNo", "SupplierTypeCode",
                  "SupplierTypeName", "frmSupplierTypeEdit", "供应商类别编辑");
    lists << tree("frmClientTpye", "客户类别", "JBClientType", "TypeNo", "TypeCode", "TypeName",
                  "frmClientTypEdit", "客户类别编辑");
    lists << tree("frmGoodsType", "商品类别", "JBGoodsType", "GoodsTypeNo", "GoodsTypeCode", "GoodsTypeName",
                  "frmGoodsTypEdit", "商品类别编辑");
    CategoryListDef department =
        tree("frmDepartMent", "部门资料", "JBDepartMent", "DepartmentNo", "DepartmentCode", "DepartmentName",
             "frmDepartmentEdit", "部门资料编辑");
    // Makes CreateCategoryList build a TfrmDepartMent, which adds the F2 key, instead of the plain
    // tree.
    department.designMenuKey = true;
    lists << department;
    CategoryListDef expense = tree("frmExpenseType", "费用/收入类别", "JBExpenseType", "TypeNo", "TypeCode",
                                   "TypeName", "frmExpenseTypeEdit", "费用项目类别编辑");
    expense.byParent = true; // its two top rows have five-character keys
    lists << expense;
    CategoryListDef subjects = tree("frmAccountObj", "会计科目", "JBAccountObj", "TypeNo", "TypeCode",
                                    "TypeName", "frmAccountObjEdit", "会计科目编辑");
    subjects.codeLabel = QStringLiteral("科目编号");
    subjects.nameLabel = QStringLiteral("科目名称");
    // A memo column that is not empty is what makes CreateCategoryList add the memo to the editor.
    subjects.memoColumn = QStringLiteral("Memo");
    subjects.memoLabel = QStringLiteral("科目注释");
    subjects.sysFlagField = QStringLiteral("SysFlag");
    lists << subjects;
    return lists;
}

// The department tree: F2 shows or hides the main window's development menu.
class TfrmDepartMent : public TfrmTypeBase {
  public:
    using TfrmTypeBase::TfrmTypeBase;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override {
        // The base class sees every key first, F2 included. For F2 its answer is then dropped and
        // the key counts as handled, even when no main window is found.
        const bool handled = TfrmTypeBase::FormKeyDown(focused, e);
        if (e->key() != Qt::Key_F2) return handled;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("frmMain")) continue;
            for (QAction* a : w->findChildren<QAction*>())
                if (a->objectName() == QLatin1String("NDesign")) a->setVisible(!a->isVisible());
        }
        return true;
    }
};
} // namespace

const QVector<CategoryListDef>& CategoryLists() {
    // The rows stay in place for the whole run, which FindCategoryList relies on when it returns a
    // pointer into them.
    static const QVector<CategoryListDef> lists = makeLists();
    return lists;
}

// Upper and lower case do not matter: "frmgoodstype" finds the row of JBGoodsType. An unknown name
// gives nullptr.
const CategoryListDef* FindCategoryList(const QString& formName) {
    for (const CategoryListDef& d : CategoryLists())
        if (d.formName.compare(formName, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

TfrmTypeBase* CreateCategoryList(const QString& formName, QWidget* owner) {
    const CategoryListDef* def = FindCategoryList(formName);
    if (!def) return nullptr;
    TfrmTypeBase* tree = def->designMenuKey ? new TfrmDepartMent(owner, def->formName)
                                            : new TfrmTypeBase(owner, def->formName);
    tree->setWindowTitle(def->caption);
    tree->strTableName = def->table;
    tree->strParaID = QStringLiteral("ParentNo");
    tree->strSelfID = def->keyColumn;
    tree->strName = def->nameColumn;
    tree->blnTreeByParent = def->byParent;
    tree->strSysFlagField = def->sysFlagField;

    auto* editor = new TfrmTypeEdit(tree, def->editorName);
    editor->setWindowTitle(def->editorCaption);
    editor->SetLabels(def->codeLabel, def->nameLabel);
    editor->BindFields(def->codeColumn, def->nameColumn);
    if (!def->memoColumn.isEmpty()) editor->AddMemo(def->memoColumn, def->memoLabel);
    tree->frmTypeEdit = editor;

    // Comes last, when the table, columns and editor are already set on the tree.
    tree->FormCreate();
    return tree;
}

void RegisterCategoryFilterPickers() {
    // The filter's value kinds (TypeValue) that pick a category, and their trees.
    static const struct {
        int typeValue;
        const char* formName;
    } kinds[] = {{20, "frmSupplierType"}, {21, "frmGoodsType"}, {22, "frmClientTpye"},
                 {25, "frmExpenseType"},  {26, "frmDepartMent"}};
    for (const auto& kind : kinds) {
        // Captured by value below, since the picker is called long after this loop has ended.
        const QString form = QString::fromLatin1(kind.formName);
        RegisterFilterPicker(kind.typeValue, [form](QWidget* owner) -> std::optional<FilterPick> {
            // The tree lives for one pick only. It is deleted on return, after its results have
            // been copied into the FilterPick.
            const std::unique_ptr<TfrmTypeBase> tree(CreateCategoryList(form, owner));
            if (!tree) return std::nullopt;
            tree->exec();
            // An empty key means nothing was chosen, so the filter gets no value rather than an
            // empty one.
            if (tree->strReturnTypeNo.isEmpty()) return std::nullopt;
            // Reports and lists take everything under the category by its tree code.
            return FilterPick{tree->strReturnAutoCode, tree->strReturnTypeName};
        });
    }
}
