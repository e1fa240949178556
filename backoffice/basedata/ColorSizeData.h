#pragma once
// Colours and sizes, and their groups, as data: the two kinds described once
// (tables, columns, captions, messages) so that one list, one editor and one
// group editor serve both, and the routines that write groups and check codes.
//
// Every name below comes from these descriptions; every value is bound.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>

// Colours or sizes.
struct ColorSizeKind {
    QString table;        // JBColor
    QString keyField;     // ColorNo
    QString codeField;    // ColorCode
    QString nameField;    // ColorName
    QString codeCaption;  // "颜色编号"
    QString nameCaption;  // "颜色名称"
    QString dataNo;       // dictionary key of the list, "SQLColor"
    QString listForm;     // "frmColorInfo"
    QString listCaption;  // "颜色资料"
    QString editForm;     // "frmColorEdit"
    QString editCaption;  // "颜色编辑"
    QString memberWord;   // "颜色": what a group holds
    QString pickCaption;  // "选择颜色": the group editor's picker of members
};
const ColorSizeKind& ColourKind();
const ColorSizeKind& SizeKind();

// Colour groups or size groups.
struct ColorSizeGroupKind {
    const ColorSizeKind* member; // what the group holds
    QString table;               // JBCGroup
    QString keyField;            // CGroupNo
    QString nameField;           // CGroupName
    QString detailTable;         // JBCGroupDetail (keyField, member->keyField)
    QString nameCaption;         // "颜色组名称"
    QString nameMissingText;     // "颜色组名称不能为空"
    QString dataNo;              // "SQLCGroup"
    QString listForm;            // "frmCGroupInfo"
    QString listCaption;         // "颜色组资料"
    QString editForm;            // "frmCGroupEdit"
    QString editCaption;         // "颜色组资料"
};
const ColorSizeGroupKind& ColourGroupKind();
const ColorSizeGroupKind& SizeGroupKind();

// The key of the system colour, size and groups ("Non-Color", "Non-Size").
inline const QString kSystemColorSizeKey = QStringLiteral("001");
// The width of a code the editors fill in.
constexpr int kColorSizeCodeWidth = 3;

// The next three-digit code of the kind ("001" when none exists). Codes of
// another width, such as the system row's "00", do not count.
QString NextColorSizeCode(Connection& c, const ColorSizeKind& kind);
// True when another row of the kind (not the key given) has this code; case
// and surrounding blanks ignored.
bool ColorSizeCodeTaken(Connection& c, const ColorSizeKind& kind, const QString& code, const QString& exceptKey);

// Replaces the group's members by these (inside the caller's transaction).
void WriteGroupMembers(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey,
                       const QStringList& memberKeys);
// The group's members in code order.
QStringList ReadGroupMembers(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey);
// True when a goods item uses the group (JBGoods.CGroupNo / SGroupNo, when the
// goods table has that column).
bool GroupInUse(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey);
// Deletes the group's members and the group (inside the caller's
// transaction); throws DbError when the database refuses or the group is gone.
void DeleteGroup(Connection& c, const ColorSizeGroupKind& kind, const QString& groupKey);
