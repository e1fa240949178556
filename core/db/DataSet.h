#pragma once
// The in-memory dataset every window works on: a table of rows filled by a
// query, with a current row, browse/edit/insert states, post and cancel,
// bookmarks, field-change hooks, filters, a multi-column client sort, deep copy,
// and applying its changes back to one table by key inside the caller's
// transaction. A Qt item model (DataSetModel) shows it in grids.
//
// Field names are looked up without regard to case. Null is an invalid
// QVariant. NUMERIC columns hold Decimal values rounded to the column's
// declared places. Dates and times read from the database are held as
// QDateTime (PostgreSQL) or text "yyyy-MM-dd HH:mm:ss" (SQLite), values set
// through setValue as QDateTime; asDateTime() reads either. Field types come
// from the declared column types on both engines (SQLite's through its own
// library), text sizes from VARCHAR(n). Every index below is a position among
// the visible rows (the rows that pass the filter), in the current sort order;
// a posted row that no longer passes the filter leaves the view.

#include "core/db/Condition.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class QSqlQuery;

enum class FieldType { Text, Integer, Decimal, DateTime, Boolean, Blob };

// A field name as a key that ignores case: it hashes and compares its
// characters lowered one by one, so a look-up lowers no copy of the name.
struct FieldKey {
    QString name;
};
bool operator==(const FieldKey& a, const FieldKey& b) noexcept;
size_t qHash(const FieldKey& key, size_t seed = 0) noexcept;

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;          // declared maximum length of a text field in characters; 0 = unlimited
    bool readOnly = false; // the grid and data-aware controls do not change it
    QString displayLabel;  // caption; empty = the name
    int scale = -1;        // declared decimal places of a numeric field; -1 = not declared (six kept)
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

using Bookmark = quint64; // 0 = no bookmark

class DataSet : public QObject {
    Q_OBJECT
  public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ---- opening -------------------------------------------------------
    // Runs the SELECT and holds its rows; throws DbError. The dataset
    // remembers the connection, text and values for reopen().
    void open(Connection& c, const QString& sql, const QVariantList& values = {});
    void open(Connection& c, const QString& sql, const Condition& where); // sql holds one "%s"
    // open(c, sql, {a, b}): braced values are values, not a Condition.
    void open(Connection& c, const QString& sql, std::initializer_list<QVariant> values) {
        open(c, sql, QVariantList(values));
    }
    // The same for a statement that runs again and again with other values:
    // prepared once on the connection (Connection::cachedQuery), only bound
    // and run here.
    void openPrepared(Connection& c, const QString& sql, const QVariantList& values);
    void reopen();
    void close();
    Connection* connection() const;
    QString sql() const;
    bool isActive() const { return m_state != DataSetState::Inactive; }
    // An empty open dataset with the given fields (no query).
    void createFields(const QVector<FieldDef>& fields);
    // Adds a field to an open dataset (computed/lookup columns); every row gets Null.
    int addField(const FieldDef& field);

    // ---- fields --------------------------------------------------------
    int fieldCount() const { return m_fields.size(); }
    const FieldDef& field(int i) const { return m_fields[i]; }
    FieldDef& field(int i) { return m_fields[i]; }
    int fieldIndex(const QString& name) const; // -1 when missing; case-insensitive
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    QStringList fieldNames() const;
    void setFieldSize(const QString& name, int size);

    // ---- rows and navigation -------------------------------------------
    int rowCount() const; // visible rows
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const { return m_current; } // -1 when empty
    bool first();
    bool last();
    bool next(); // false (and eof) after the last row
    bool prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool setCurrentRow(int row);
    // Finds the first visible row whose field equals the value (texts compared without case when asked).
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);

    // ---- values ----------------------------------------------------------
    QVariant value(int field) const;                // current row
    QVariant value(const QString& fieldName) const; // throws std::out_of_range for an unknown name
    QVariant valueAt(int row, int field) const;
    QVariant valueAt(int row, const QString& fieldName) const;
    QString text(const QString& fieldName) const; // display text ("" for Null)
    QString textAt(int row, int field) const;
    bool isNull(const QString& fieldName) const;
    Decimal asDecimal(const QString& fieldName) const; // Null = 0
    Decimal asDecimal(int field) const;
    qint64 asInt(const QString& fieldName) const;         // Null = 0
    bool asBool(const QString& fieldName) const;          // Null = false
    // The same of any row, without making it current.
    qint64 asIntAt(int row, int field) const;
    bool asBoolAt(int row, int field) const;
    QDateTime asDateTime(const QString& fieldName) const; // Null = invalid
    // Sets a value of the current row; in browse state the row enters edit first.
    // Texts longer than the field's declared size throw std::length_error.
    void setValue(int field, const QVariant& v);
    void setValue(const QString& fieldName, const QVariant& v);
    // Changes a value only for display (a translated system text): the row is
    // not marked changed and applyToTable never writes it back.
    void setDisplayValue(int row, int field, const QVariant& v);
    // The value that would be written back (ignores display-only values).
    const QVariant& storedValue(int rawRow, int field) const;
    // Sets the field in every visible row and posts each, as setValue() and
    // post() row by row would; the first row is current afterwards. Where no
    // hook would run and no filter is set, rows already holding the value are
    // passed over rather than edited one by one.
    void setEveryRow(int field, const QVariant& v);
    // The same with each row's own new value, worked out from its present one
    // (a Null stays Null): every value is converted before any row changes.
    void setEveryRowFrom(int field, const std::function<QVariant(const QVariant&)>& next);

    // ---- states ----------------------------------------------------------
    DataSetState state() const { return m_state; }
    void edit();
    void append(); // new empty row at the end, state Insert
    void insert(); // new empty row before the current one, state Insert
    void post();   // keeps the edited or inserted row
    // A new row at the end holding the values (in field order; missing ones
    // Null), already posted and current: as append(), setValue() of each
    // field and post() with every hook suspended. Throws before anything
    // changes when a value does not fit its field. For filling many rows.
    void appendRow(const QVector<QVariant>& values);
    void cancel(); // drops the edit or the inserted row
    void remove(); // deletes the current row (remembered for applyToTable)
    // Deletes, in one pass, every visible row whose raw row the predicate accepts;
    // returns how many. The current row moves to the first row.
    int removeIf(const std::function<bool(const DataSet&, int rawRow)>& predicate);
    void cancelAll();        // back to the rows as opened (or as last applied)
    bool isModified() const; // any change not yet applied

    // ---- bookmarks -------------------------------------------------------
    Bookmark bookmark() const; // of the current row
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);

    // ---- field-change hooks ---------------------------------------------
    // Called after a value of the current row changed through setValue.
    using FieldHook = std::function<void(DataSet&, int field)>;
    int addFieldHook(FieldHook hook); // returns an id
    void removeFieldHook(int id);
    void suspendHooks(); // nests
    void resumeHooks();
    bool hooksSuspended() const { return m_hookSuspend > 0; }
    // ---- before-post hooks ------------------------------------------------
    // Called, in the order added, when the edited or inserted row is about to
    // be kept: by post() and by everything that posts it on the way (moving
    // to another row, append, insert, filter, sort, applyToTable,
    // acceptChanges, removeIf). A hook may still change the row's values. A
    // hook that throws aborts the post: the row stays in edit or insert, on
    // the same current row, and the exception reaches whoever posted. A hook
    // that posts or cancels the row itself ends the post there; a post
    // started from inside a hook runs no hooks again. suspendHooks does not
    // silence them (it silences field-change hooks only).
    using BeforePostHook = std::function<void(DataSet&)>;
    int addBeforePostHook(BeforePostHook hook); // returns an id
    void removeBeforePostHook(int id);
    // Grids stop following changes until enableControls (nests); then they reset once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    // ---- filters and sort --------------------------------------------------
    using RowPredicate = std::function<bool(const DataSet&, int rawRow)>;
    void setFilter(RowPredicate predicate); // nullptr = none
    // Simple filter texts: "Field=Null", "Field=''", "Field=3", "Field='x'",
    // "Field<>…", joined by "or"/"and" (no brackets). Throws std::invalid_argument.
    void setFilterText(const QString& text);
    QString filterText() const { return m_filterText; }
    void clearFilter();
    // "A ASC,B DESC" or "A,B"; empty = the order as opened. Nulls sort first.
    void sort(const QString& sortText);
    QString sortText() const { return m_sortText; }

    // ---- copies ------------------------------------------------------------
    // A deep copy of fields, rows, current row and pending changes (no signals, no hooks).
    std::unique_ptr<DataSet> clone(QObject* parent = nullptr) const;
    void copyFrom(const DataSet& other);

    // ---- writing back --------------------------------------------------------
    // Writes the pending changes to one table by its key columns: deleted rows
    // (DELETE by key), changed rows (UPDATE of the changed columns only) and
    // inserted rows (INSERT of the columns the table has). Runs inside the
    // caller's transaction; throws DbError. After success the changes count as applied.
    void applyToTable(Connection& c, const QString& table, const QStringList& keyFields);
    // Marks every change as applied without writing it.
    void acceptChanges();

    // ---- raw access (all rows, ignoring filter and sort) -----------------------
    int rawRowCount() const;
    QVariant rawValue(int rawRow, int field) const;
    int rawIndexOf(int row) const; // visible row -> raw row

  signals:
    // Each change is announced before it happens (the about-to signals) and after.
    // While controls are disabled only the opening aboutToReset and the closing
    // reset are sent.
    void aboutToReset();
    void rowAboutToBeInserted(int row);
    void rowAboutToBeRemoved(int row);
    void reset();             // rows, fields, filter or sort changed wholesale
    void rowChanged(int row); // a visible row's values changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged(DataSetState state);

  private:
    struct Row;
    struct Data;
    void rebuildView();
    // After the view was rebuilt: back on the row of the bookmark, else the first row.
    void positionAfterRebuild(Bookmark keep);
    void checkActive() const;
    QVariant convertIn(const QVariant& v, int field) const;
    bool changesRowsInPlace() const;
    void keepInPlace(int row, int field, const QVariant& stored);
    void setRowByRow(int field, const std::function<std::optional<QVariant>(const QVariant&)>& next);
    void notifyReset();
    void beginReset();
    void endReset();
    void emitRowChanged(int row);
    void emitCurrentChanged();
    void setState(DataSetState s);
    void checkBrowseMode();
    void positionAt(int row);
    void beginNewRow(int at);
    void removeVisibleRow(int row);
    void retireRow(Row& r);
    bool passesFilter(int rawRow) const;
    // Reads the rows; a statement with a layout key (one kept by its
    // connection) works its fields out once.
    void fillFrom(QSqlQuery& q, const QString& layoutKey = QString());
    // Holds the rows of a statement just run (the common end of the openings).
    void hold(Connection& c, QSqlQuery& q, const QString& sql, const QVariantList& values,
              const QString& layoutKey = QString());
    void rebuildFieldIndex();
    const QVariant& cell(int rawRow, int field) const;
    int checkField(int field) const;
    int fieldOrThrow(const QString& name) const;

    QVector<FieldDef> m_fields;
    QHash<FieldKey, int> m_fieldIndex; // name, whatever its case -> index
    // Names as callers spelled them -> index (or -1), so a repeated look-up
    // needs no lowering; bounded, since the spellings come from the code.
    mutable QHash<QString, int> m_spellings;
    static constexpr int kMaxSpellings = 4096;
    std::unique_ptr<Data> d;
    DataSetState m_state = DataSetState::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    int m_hookSuspend = 0;
    int m_controlsDisabled = 0;
    QString m_filterText;
    QString m_sortText;
};

// A table model over a dataset for QTableView lives in DataSetModel.h.
class DataSetModel;
