#pragma once
// The account-wide column settings of the modules whose dictionary entry lets
// operators set their columns (XTSqlData.ClientUseFlag = 1): the captions,
// widths and visibility in XTSqlField's client columns (CClientName,
// ClientWidth, ClientVisibleFlag) beside the dictionary defaults (SqCFieldName,
// FieldWidth, VisibleFlag). Each change runs in one transaction.

#include <QString>
#include <QVector>

class Connection;
class DataSet;

// One node of the module tree: an entry with ClientUseFlag 1. A group is an
// entry whose Name is the DataType of its members; the top level has DataType "0".
struct ModuleNode {
    QString dataType; // ParentName
    QString dataNo;   // SonName
    QString caption;  // Soncaption: the translated Name
    QString name;     // the Name as stored
    QVector<ModuleNode> children;
};

// The tree under the top level, in key order. An entry is not descended into
// again below itself, so a group named like its own kind cannot loop.
QVector<ModuleNode> LoadModuleTree(Connection& c);

// The first node in tree order (parents before their children) whose caption
// contains the module name (ignoring case); without a name, the first whose key
// contains dataNo; nullptr when neither is given or nothing matches.
const ModuleNode* FindModuleNode(const QVector<ModuleNode>& tree, const QString& moduleName,
                                 const QString& dataNo);

// Over every module: empty client captions, missing or zero client widths
// and missing client visibility take the dictionary defaults. A value that is
// set is never overwritten. One transaction.
void FillMissingClientColumns(Connection& c);

// Fills the missing client columns, then opens the module's column rows that
// operators may set (the module takes part, the column is not fixed), in
// SerialNo order. Only the three client columns are editable.
void OpenModuleColumns(Connection& c, DataSet& columns, const QString& dataNo);

// Writes the edited client columns, all or nothing. The dataset's changes stay
// pending when it fails (DbError). Returns false when there was nothing to write.
bool SaveModuleColumns(Connection& c, DataSet& columns);

// Puts the module's client columns back to the dictionary defaults, in one statement.
void RestoreDefaultColumns(Connection& c, const QString& dataNo);
