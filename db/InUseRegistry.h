#pragma once
// The in-use registry: every column of the account template that names a
// base-data row without a foreign key guarding it. A delete of a base-data row
// consults it inside its own transaction and refuses the row that any listed
// column still names ("该记录可能已经发生业务关系！不能删除。"). A new document
// kind or table adds its columns to InUseReferences() in the same change
// (docs/in-use.md).

#include <QString>
#include <QVector>

class Connection;

// A base-data table and its key column.
struct BaseDataKind {
    QString table;     // "JBClient"
    QString keyColumn; // "ClientNo"
};
const QVector<BaseDataKind>& BaseDataKinds();

// One column that names rows of a base-data table.
struct InUseReference {
    QString table;    // the naming table: "XSOrder"
    QString column;   // its column: "ClientNo"
    QString baseTable; // the table of the named row: "JBClient"
    // The base table's column the naming column holds: empty for its key; a
    // code otherwise (a till sale names its card by "CardsCode").
    QString baseColumn;
    // For the colour and size of one goods (P_CheckGoodsInUsing): where the
    // row's goods is. Empty: the row names no goods; "GoodsNo": its own
    // column; otherwise the document line table that names it, joined on
    // OrderNo and SerialNo ("JHOrderDetail" for "JHOrderDetailCS").
    QString goods;
};
const QVector<InUseReference>& InUseReferences();

// The first reference (of `references`) that names the row `key` of the base
// table, as "Table.Column"; empty when none does. The base table must be one
// of BaseDataKinds().
QString FindInUse(Connection& c, const QString& baseTable, const QString& key,
                  const QVector<InUseReference>& references = InUseReferences());
// Throws DbError (kind ForeignKeyViolation, its message "Table.Column") when
// FindInUse finds one.
void RefuseBaseDataInUse(Connection& c, const QString& baseTable, const QString& key);

// Installs RefuseBaseDataInUse as the core's in-use check (SetInUseCheck), so
// every list and tree delete consults this registry. The back office's
// start-up calls it.
void InstallInUseRegistry();
