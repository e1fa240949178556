#pragma once
// The maintainer's editing of the per-form component texts (JBCompent): the
// rows of one form or of every form, the module groups and modules to choose
// a form from, and saving the edited rows in one transaction. The rows live on
// the translation connection (TranslationConnection in core/FormTranslation.h),
// the groups and modules on the main connection.

#include "core/db/Condition.h"

#include <QString>
#include <QStringList>
#include <QVector>

class Connection;
class DataSet;
class Dialect;

// The rows of one form (the trimmed form name), or of every form when it is empty.
Condition CompentModuleCondition(const QString& moduleNo);
// Opens the component rows under the condition, by form and in the order they
// were collected. Errors reach the caller.
void OpenCompentRows(Connection& c, DataSet& rows, const Condition& where);
// Writes the edited rows, all or nothing; the edits stay pending when it
// fails (DbError). False when there was nothing to write.
bool SaveCompentRows(Connection& c, DataSet& rows);

// One visible module group (XTModuleGroup with VisableFlag 0), with its visible subgroups.
struct ModuleGroupNode {
    QString parentId;   // ParentID: the group's GroupNo
    QString sonId;      // SonID: the group's GroupNo
    QString caption;    // Soncaption: GropName
    QString autoValue;  // AutoValue: AutoCode
    QVector<ModuleGroupNode> children;
};
// The groups under the top (ParentNo "0"), in AutoCode order. A hidden group
// hides its subgroups too; a group is never descended into below itself.
QVector<ModuleGroupNode> LoadGroupTree(Connection& c);

// The modules of one group.
Condition GroupModulesCondition(const QString& groupNo);
// Modules whose key is the text or whose name contains it (ignoring case);
// none for an empty text. The text is bound, its LIKE characters escaped.
Condition ModuleSearchCondition(const Dialect& dialect, const QString& text);
// The component rows of these forms; none for an empty list. (The modules come
// from the main connection, the rows from the translation connection, so the
// forms travel as bound values rather than as a subquery.)
Condition CompentModulesCondition(const QStringList& moduleNos);
// Opens ModuleNo and ModuleName of the modules under the condition, in module order.
void OpenGroupModules(Connection& c, DataSet& modules, const Condition& where);
