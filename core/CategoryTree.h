#pragma once
// Category tables kept as trees (goods, client and supplier categories,
// departments, expense and income categories, accounting subjects): each row
// has a key (the organisation code followed by a four-digit serial), a parent
// key ("0" at the top level), the operator's code, a name, and the tree code
// AutoCode, which is the parent's AutoCode followed by the row's own key.
// Lists, selectors and reports take everything under a category by the
// AutoCode prefix.
//
// Saving takes the key, the tree code and (when left empty) the code under
// the table's lock inside the saving transaction, checks the code for
// uniqueness there on adding and on editing alike, and hands back the key it
// actually wrote. Deleting refuses a node with children and a node the
// schema's foreign keys protect. Table and column names come from the
// configuration and are checked; every value is bound.

#include "core/db/Connection.h"

#include <QString>
#include <QVector>
#include <stdexcept>

class DataSet;

// The table and its columns.
struct CategoryTableDef {
    QString table;      // JBGoodsType
    QString keyColumn;  // GoodsTypeNo
    QString codeColumn; // GoodsTypeCode
    QString nameColumn; // GoodsTypeName
    QString parentColumn = QStringLiteral("ParentNo");
    QString autoCodeColumn = QStringLiteral("AutoCode");
};

// One row as the trees show it.
struct CategoryRow {
    QString key;
    QString parentKey;
    QString code;
    QString name;
    QString autoCode;
};

// The width of the serial behind the organisation code in a category key, and
// of a code the program fills in.
constexpr int kCategoryKeySerialWidth = 4;
constexpr int kCategoryCodeWidth = 3;

// Every row in tree-code order (parents before their children).
QVector<CategoryRow> ReadCategoriesByCode(Connection& c, const CategoryTableDef& def);
// The rows whose parent is the key ("0": the top level), in tree-code order.
QVector<CategoryRow> ReadCategoryChildren(Connection& c, const CategoryTableDef& def,
                                          const QString& parentKey);
// The tree code of the row with that key; empty when there is none.
QString GetTypeAutoCode(Connection& c, const QString& table, const QString& keyColumn, const QString& key);
// The depth a tree code stands for when every key has eight characters (1 for a top-level row).
inline int TreeCodeDepth(const QString& autoCode) {
    return int(autoCode.size()) / 8;
}

// A save the rules refused; the message is ready to show.
class CategoryRefusal : public std::runtime_error {
  public:
    explicit CategoryRefusal(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};

// Where a new node goes.
struct CategoryParent {
    QString key = QStringLiteral("0"); // "0" at the top level
    QString autoCode;                  // empty at the top level
};

// What a save wrote.
struct CategorySaved {
    QString key;
    QString code;
    QString name; // trimmed
    QString autoCode;
};

// Saves the dataset's current row (opened on the category table; the columns
// the operator edited are already set) in one transaction under the table's
// lock. Adding: an empty code becomes the next three-digit code (as does a code
// the program filled in earlier and someone else has taken since, when
// codeFilledByProgram); the parent, the new key and the tree code are set.
// Adding and editing: a code another row has is refused with "【code】已存在。"
// (CategoryRefusal). The row is written with DataSet::applyToTable. Database
// errors throw DbError; nothing is written then.
CategorySaved SaveCategoryRow(Connection& c, const CategoryTableDef& def, DataSet& row, bool adding,
                              const CategoryParent& parent, bool codeFilledByProgram = false);

enum class CategoryDeleteResult {
    Deleted,
    HasChildren, // "该结点包含下级子结点，不能删除！"
    InUse,       // rows of other tables refer to it: "该结点已产生业务关系,不能删除！"
};
// Deletes the node in one transaction under the table's lock, unless it has
// children or the database refuses (foreign keys); the reason of a refusal
// from the database goes to *detail.
CategoryDeleteResult DeleteCategory(Connection& c, const CategoryTableDef& def, const QString& key,
                                    QString* detail = nullptr);

// The refusal texts.
inline constexpr char kCategoryHasChildrenText[] = "该结点包含下级子结点，不能删除！";
inline constexpr char kCategoryInUseText[] = "该结点已产生业务关系,不能删除！";
