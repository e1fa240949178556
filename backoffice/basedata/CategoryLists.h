#pragma once
// The six category trees of the base data, each one row of configuration over
// the category tree dialog and its node editor (core/ui/TypeBase.h): supplier,
// client and goods categories, departments, expense and income categories, and
// accounting subjects. The main menu opens a tree for maintenance (owner: the
// main window); other forms open the same tree as a picker.

#include <QString>
#include <QVector>

class QWidget;
class TfrmTypeBase;

struct CategoryListDef {
    QString formName;      // frmGoodsType
    QString caption;       // 商品类别
    QString table;         // JBGoodsType
    QString keyColumn;     // GoodsTypeNo
    QString codeColumn;    // GoodsTypeCode
    QString nameColumn;    // GoodsTypeName
    QString editorName;    // frmGoodsTypEdit
    QString editorCaption; // 商品类别编辑
    QString codeLabel = QStringLiteral("类别编号");
    QString nameLabel = QStringLiteral("类别名称");
    QString memoColumn; // a notes memo under the name (empty: none)
    QString memoLabel;
    bool byParent = false;      // built level by level from ParentNo
    QString sysFlagField;       // protects system rows from editing and deleting
    bool designMenuKey = false; // F2 shows or hides the main window's development menu
};

const QVector<CategoryListDef>& CategoryLists();
// The definition of a tree by its form name (case ignored); nullptr when none.
const CategoryListDef* FindCategoryList(const QString& formName);
// Makes the tree (with its node editor) and loads it; nullptr for an unknown form.
TfrmTypeBase* CreateCategoryList(const QString& formName, QWidget* owner);
// Enables the advanced filter's category pickers (supplier, goods, client,
// expense and income categories, departments): each opens its tree as a
// picker and hands back the chosen category's tree code and name.
void RegisterCategoryFilterPickers();
