#pragma once
// Operators and their module rights without windows: the module-group tree,
// the right types of a group (P_GroupRight), the modules of a group and its
// subgroups (P_IniModuleName), the rights an operator holds on a module, the
// tick rule of the rights grid, saving one right set onto several modules,
// deleting an operator, and the password rules of the operator editor and of
// the password dialog.
//
// Rights live in XTOPRight (UserNo, ModuleId, RightTypeNo). The right types a
// group offers are the XTGroupRight rows of its top group (the first four
// characters of its AutoCode); the right type with SysFlag 1 is the basic
// right (opening the module at all), implied by every other right.
//
// Passwords are stored as salted hashes (core/Password.h) and compared in C++.

#include "core/db/Connection.h"

#include <QList>
#include <QSet>
#include <QString>

// ---- the module-group tree -------------------------------------------------------------
struct ModuleGroupRow {
    QString groupNo;
    QString name; // translated when the language index is 1
    QString autoCode;
};
// The visible groups (VisableFlag zero or Null) whose parent is parentNo, in
// the order the server returns them ("0" for the top groups).
QList<ModuleGroupRow> ModuleGroupChildren(Connection& c, const QString& parentNo, int language);

// ---- right types and modules ------------------------------------------------------------
struct GroupRightRow {
    QString groupNo;
    QString selectStr = QStringLiteral("N"); // "Y" or "N"
    int rightTypeNo = 0;
    QString rightTypeName; // translated when the language index is 1
    QString asRightName;
    int sysFlag = 0; // 1: the basic right
    bool selected() const { return selectStr == QLatin1String("Y"); }
};
// One row per right type that the group of the four-character code offers, in
// right-type order, all "N".
QList<GroupRightRow> P_GroupRight(Connection& c, const QString& groupCode, int language);

struct ModuleRow {
    int moduleId = 0;
    QString moduleName; // translated when the language index is 1
    bool selectFlag = false;
};
// One row per module of the groups whose AutoCode begins with autoCode (the
// group and its subgroups), hidden groups and their subtrees left out, in
// module order. No module starts ticked: the ticks choose the targets of the
// next save. userNo is the operator being edited (kept for the signature).
QList<ModuleRow> P_IniModuleName(Connection& c, const QString& autoCode, const QString& userNo, int language);

// The right types the operator holds on the module.
QSet<int> OperatorModuleRights(Connection& c, const QString& userNo, int moduleId);
// Marks the right rows for a module: all "Y" for an administrator, else "Y"
// exactly for the granted right types.
void MarkModuleRights(QList<GroupRightRow>& rights, const QSet<int>& granted, bool administrator);

// The tick rule of one right row: a ticked right is unticked (the basic right
// unticks every right); an unticked right is ticked together with the basic right.
void ToggleRight(QList<GroupRightRow>& rights, int row);

// Gives every module of the list exactly the right types of the list: their
// old XTOPRight rows of the operator are deleted, the new ones inserted, in
// one transaction (all modules or none). Throws DbError.
void SaveOperatorRights(Connection& c, const QString& userNo, const QList<int>& moduleIds,
                        const QList<int>& rightTypeNos);

// Gives the target operator the source operator's rights on every module
// (his own rows replaced), in one transaction. Throws DbError.
void CopyOperatorRights(Connection& c, const QString& fromUserNo, const QString& toUserNo);

// Deletes the operator's rights and then his JBUser row, inside the caller's
// transaction. Throws DbError (also when the row is gone already).
void DeleteOperatorRecord(Connection& c, const QString& userNo);

// ---- passwords ---------------------------------------------------------------------------
// The operator editor's rule: a typed password must equal its confirmation
// ("密码不一致。" otherwise, translated); when an existing operator is edited,
// both boxes empty keep the old password. Returns the message, empty when accepted.
QString CheckOperatorPasswordInput(const QString& password, const QString& confirmation);
// (The value to store for a typed password, StoredPasswordFor, is in core/Password.h.)

enum class PasswordChangeResult { Changed, WrongOldPassword, ConfirmationDiffers };
// The password dialog: the old password must match, the new one its
// confirmation (an empty new password is accepted); then the operator's row
// gets the new password's hash. Throws DbError when the update fails.
PasswordChangeResult ChangeOwnPassword(Connection& c, const QString& userCode, const QString& oldPassword,
                                       const QString& newPassword, const QString& confirmation);
