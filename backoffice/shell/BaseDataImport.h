#pragma once
// The base-data import without windows: the ten kinds of base data it fills,
// the fields each offers, the sources it reads (a workbook, an embedded
// database file, another database on our engines) and the import itself.
//
// The import runs in one transaction with a savepoint per source row: a row
// that fails is undone alone, with the lookup rows (brands, categories,
// departments) it created, and reported with its reason; the others stay.
// Keys come in one block from NextSerialNos, change numbers from NextChangeNo.
// A row whose code the account (or an earlier row of the run) already has
// fails, so a second run adds nothing. Balances, costs and running totals are
// never offered: postings own them.

#include "core/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

struct ImportLookup {
    QString nameField;   // the mapped name ("BrandName")
    QString table;       // where names become numbers ("JBBrand")
    QString numberField; // the number the row gets ("BrandNo")
    QString codeField;   // the lookup's code column, written with the number
    int digits;          // key width of a new lookup row
    bool tree;           // a category tree: a new row is top-level (ParentNo "0", AutoCode its key)
    QString moduleNo;    // the lookup's list, whose 新增 a new lookup row needs
};

struct ImportKind {
    QString caption;     // the target kind's item ("商品资料"), its key
    QString dataNo;      // the dictionary field list
    QString table;       // destination table
    QString hintField;   // name field shown in the result lines
    QString keyField;    // record key
    int keyDigits;       //
    QString codeField, codeCaption; // required fields (empty for colours and sizes)
    QString nameField, nameCaption;
    QList<ImportLookup> lookups;
    bool category = false; // ParentNo "0" and AutoCode = key
    QString moduleNo;      // the kind's list, whose 新增 every imported row needs
};

// The kinds, in the wizard's order.
const QList<ImportKind>& ImportKinds();
const ImportKind* ImportKindFor(const QString& caption);

struct ImportField {
    QString name;    // SqFieldName (stored)
    QString caption; // CClientName, untranslated (shown translated)
};
// The kind's dictionary fields shown to clients that the import may write:
// columns of the destination table and the lookup names, never a field a
// posting owns (costs and cost sums, last buying price, balances and running
// totals, a card's amount and points) nor the key, parent or tree code.
QList<ImportField> ImportTargetFields(Connection& c, const ImportKind& kind);
// The field a source column maps to on its own: its caption (translated or
// not) or its name, ignoring case; empty when none.
QString AutoMappedField(const QString& sourceColumn, const QList<ImportField>& fields);

// One table of a source: its column names and rows (cells as the source has them).
struct ImportTable {
    QStringList columns;
    QVector<QVector<QVariant>> rows;
};

class ImportSource {
  public:
    virtual ~ImportSource() = default;
    // The source's own table names (sheets of a workbook).
    virtual QStringList tables() = 0;
    // Columns only.
    virtual QStringList columns(const QString& table) = 0;
    // Every row. Only a name of tables() is read; anything else throws DbError.
    virtual ImportTable read(const QString& table) = 0;
};

// A workbook (.xlsx or .xls): every sheet a table, its first row the column
// names, the rows below it the data. Throws DbError when it cannot be read.
std::unique_ptr<ImportSource> OpenWorkbookSource(const QString& path);
// A database on a connection the caller keeps open (an embedded file, another
// database on a server): its user tables.
std::unique_ptr<ImportSource> OpenDatabaseSource(Connection& source);

struct ImportMapping {
    QString source; // source column
    QString target; // destination field
};

struct ImportReport {
    QStringList lines;   // the result memo, line by line
    bool stopped = false; // a required field is not mapped (stopMessage says which)
    QString stopMessage;
    int imported = 0;
    int failed = 0;
};

// Imports every row of the table. A mapping without both names is passed
// over; with none left nothing happens (an empty report). Making a row, or a
// lookup row on the way, is the add of that list: without its 新增 the import
// writes nothing and throws AddRightRefused (core/AddRights.h) naming the
// first row it would have made. Otherwise throws DbError only when the
// transaction as a whole fails.
ImportReport ImportBaseRows(Connection& c, const ImportKind& kind, const ImportTable& source,
                            const QList<ImportMapping>& mapping);
