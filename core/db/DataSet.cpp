/*
 * Keeps the rows of a query, or of fields made by hand, in memory for browsing, editing, filtering
 * and sorting, and writes the changes back to one table. fillFrom() reads a statement into rows
 * whose cells lie in an arena; rebuildView() then lists the raw indexes of the rows shown, and
 * navigation and editing work on positions in that view. An edit or insert stays open until post()
 * or cancel(), and moving elsewhere posts it first. Posted rows keep a status and their values as
 * last applied, from which applyToTable() builds its DELETE, UPDATE and INSERT statements and
 * cancelAll() restores the old state.
 */
#include "core/db/DataSet.h"

#include "core/db/Connection.h"
#include "core/db/DecimalRange.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <algorithm>
#include <memory>
#include <optional>
#include <dlfcn.h>
#include <stdexcept>

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

namespace {
// The state of a row against the values last applied. post() and keepInPlace() move a row between
// Unchanged and Modified, while an Inserted row stays Inserted however often it is edited, until
// acceptChanges() makes it Unchanged.
enum class RowStatus : quint8 { Unchanged, Modified, Inserted };

// What only some rows need: the values as last applied (once a row is edited)
// and the display-only values that cover stored ones.
struct RowExtra {
    // Holds one value per field in field order, so addField() has to lengthen it along with the
    // cells.
    QVector<QVariant> original; // empty unless the row is Modified
    QHash<int, QVariant> display;
    bool empty() const { return original.isEmpty() && display.isEmpty(); }
};

// Fixed width with the largest unit first, so that two texts in this format compare in the order
// of their times; compareValues() relies on that.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Covers both an invalid variant, which is how cells store Null, and a typed variant that is
// itself null, as a driver may return.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}
} // namespace

namespace {
// Row values live in blocks of many rows: one allocation per block rather than
// one per row keeps opening and freeing a large list cheap. Cells of removed
// rows stay until the dataset is refilled.
class CellArena {
  public:
    CellArena() = default;
    CellArena(const CellArena&) = delete;
    CellArena& operator=(const CellArena&) = delete;
    CellArena(CellArena&& o) noexcept { swap(o); }
    CellArena& operator=(CellArena&& o) noexcept {
        // The temporary takes over the contents of o and leaves o empty; the swap then hands them
        // to this arena, and the previous blocks are freed when the temporary goes out of scope.
        CellArena old(std::move(o));
        swap(old);
        return *this;
    }
    ~CellArena() { clear(); }

    // Frees the blocks and sets the cells per row for those to come. Pointers held by rows dangle
    // afterwards, so callers drop or replace their rows together with a reset.
    void reset(int stride) {
        clear();
        m_stride = stride;
    }
    int stride() const { return m_stride; }
    // The cells of one row, all Null.
    QVariant* alloc() {
        QVariant* p = allocRaw();
        for (int i = 0; i < m_stride; ++i)
            new (p + i) QVariant();
        return p;
    }
    // The cells of one row, unconstructed: the caller constructs every one of
    // them before anything else can happen.
    QVariant* allocRaw() {
        // A new block starts when there is none or when the last one has given out its 256 rows,
        // so the 257th row opens the second block. Existing blocks stay where they are: the vector
        // holds only their addresses, and cell pointers kept in rows remain valid while the arena
        // grows.
        if (m_blocks.empty() || m_used >= kRows) {
            // The memory is raw and no cell is constructed here. A stride of 0 is counted as 1 so
            // that a dataset without fields still allocates a real block.
            m_blocks.push_back(static_cast<QVariant*>(
                ::operator new(sizeof(QVariant) * size_t(kRows) * size_t(qMax(m_stride, 1)))));
            m_used = 0;
        }
        // The row counts as used from this moment, and clear() destroys the cells of used rows,
        // which is why the caller must construct the whole stride.
        return m_blocks.back() + size_t(m_used++) * size_t(m_stride);
    }

  private:
    void swap(CellArena& o) noexcept {
        std::swap(m_blocks, o.m_blocks);
        std::swap(m_stride, o.m_stride);
        std::swap(m_used, o.m_used);
    }
    void clear() {
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            // Blocks before the last are full; the last one holds m_used rows. With 300 rows of 4
            // cells, 1024 cells are destroyed in the first block and 44 * 4 = 176 in the second;
            // the rest of that block was never constructed.
            const size_t rows = b + 1 == m_blocks.size() ? size_t(m_used) : size_t(kRows);
            QVariant* cells = m_blocks[b];
            for (size_t i = 0, n = rows * size_t(m_stride); i < n; ++i)
                cells[i].~QVariant();
            ::operator delete(cells);
        }
        m_blocks.clear();
        m_used = 0;
    }

    static constexpr int kRows = 256;
    std::vector<QVariant*> m_blocks;
    int m_stride = 0;
    int m_used = 0;
};
} // namespace

// One record. The cells belong to the arena, so moving a row moves a pointer and its bookkeeping
// but no values, which keeps sorting and erasing rows cheap. Destroying a Row leaves its cells
// constructed in the arena.
struct DataSet::Row {
    QVariant* values = nullptr; // CellArena::stride() cells
    std::unique_ptr<RowExtra> extra;
    Bookmark id = 0;
    int ordinal = -1; // position as last applied; -1 for inserted rows
    RowStatus status = RowStatus::Unchanged;

    Row() = default;
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;
    // Makes a row with cells of its own in the given arena, whose stride must equal that of the
    // arena this row came from. The id is kept, so a bookmark taken from the source dataset finds
    // the same row in a copy.
    Row copy(CellArena& cells) const {
        Row r;
        // Copy-constructed in place: each cell is written once, not made Null first.
        r.values = cells.allocRaw();
        std::uninitialized_copy(values, values + cells.stride(), r.values);
        if (extra) r.extra = std::make_unique<RowExtra>(*extra);
        r.id = id;
        r.ordinal = ordinal;
        r.status = status;
        return r;
    }
    RowExtra& ensureExtra() {
        if (!extra) extra = std::make_unique<RowExtra>();
        return *extra;
    }
    // Frees the extra record once neither original values nor display values are left, so that
    // rows changed back to their old state cost no more than untouched ones.
    void dropExtraIfEmpty() {
        if (extra && extra->empty()) extra.reset();
    }
    // The value a reader sees: the display value when one covers the field, else the stored cell.
    // Filters, sorting and the value readers go through here, while writing to the table uses the
    // stored cells.
    const QVariant& shown(int field) const {
        if (extra && !extra->display.isEmpty()) {
            auto it = extra->display.constFind(field);
            if (it != extra->display.constEnd()) return *it;
        }
        return values[field];
    }
};

namespace {
// One comparison of a simple filter text.
struct FilterTerm {
    // A bare word that parses as a number sets numeric and number and keeps its text as well; a
    // quoted literal sets text alone and is compared as text.
    enum Op { Eq, Ne, Lt, Le, Gt, Ge };
    int field = -1;
    Op op = Eq;
    bool nullLiteral = false;
    bool numeric = false;
    Decimal number;
    QString text;
};
using FilterOr = QVector<QVector<FilterTerm>>; // OR of AND-groups

// Refers to the field by index. The keys apply in list order, a later one deciding between rows
// that are equal in those before it.
struct SortKey {
    int field;
    bool descending;
};
} // namespace

// The private state. Indexes in view and the rawRow arguments of the methods refer to positions in
// rows, so whatever erases or inserts in rows must shift the view as well.
struct DataSet::Data {
    std::vector<Row> rows;    // live rows in the order opened or added
    std::vector<Row> deleted; // applied rows removed since the last apply
    CellArena cells;          // the values of both
    QVector<int> view;        // visible rows -> raw index
    // Ids start at 1 because bookmark() returns 0 for "no row". Refilling goes on counting, so a
    // bookmark from before does not hit a row read later.
    Bookmark nextId = 1;

    // The row being edited or inserted is always the current row.
    QVector<QVariant> backupValues;
    // With backupValues, what cancel() puts back. Both are taken by edit(); an insert needs none,
    // as cancelling it removes the row.
    std::unique_ptr<RowExtra> backupExtra;
    int insertFrom = -1; // current row before an insert, for cancel

    RowPredicate predicate;
    FilterOr filterTerms;
    QVector<SortKey> sortKeys;

    struct Hook {
        int id;
        FieldHook fn;
    };
    QVector<Hook> hooks;
    struct PostHook {
        int id;
        BeforePostHook fn;
    };
    QVector<PostHook> beforePost;
    // Set while the before-post hooks run, so that a post() started by one of them does not run
    // the hooks again.
    bool runningBeforePost = false;
    // One counter serves both kinds of hook, so an id never names a field hook and a before-post
    // hook at once.
    int nextHookId = 1;

    // Not owned. The connection has to outlive this dataset's calls to reopen().
    Connection* conn = nullptr;
    QString sql;
    QVariantList values;

    bool hasFilter() const { return predicate || !filterTerms.isEmpty(); }
};

// ---------------------------------------------------------------------------
// Field types from the query
// ---------------------------------------------------------------------------

namespace {
// The declared type of a SQLite result column, read through the engine's own
// library (already loaded by Qt's driver). Qt maps only a few declared types,
// so without it SMALLINT and TIMESTAMP would all read as text.
using DeclTypeFn = const char* (*)(void*, int);
DeclTypeFn sqliteDeclType() {
    // Looked up once per process and remembered, also when it fails. RTLD_NOLOAD hands out a
    // handle only for a library that is already loaded, so no second copy of the engine is brought
    // in to read statements it did not create. When the lookup gives nothing, fillFrom() uses the
    // types Qt reports.
    static DeclTypeFn fn = [] {
        void* lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib) lib = dlopen("libsqlite3.so", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<DeclTypeFn>(dlsym(lib, "sqlite3_column_decltype")) : nullptr;
    }();
    return fn;
}

// Reads "(n)" or "(p,s)" after a type name.
void parseTypeArgs(const QString& t, int* first, int* second) {
    *first = -1;
    *second = -1;
    // "numeric(18,4)" gives 18 and 4, "varchar(40)" gives 40 and -1, and a name without brackets,
    // or with something other than a number inside them, leaves -1.
    const int open = t.indexOf('(');
    const int close = t.indexOf(')', open + 1);
    if (open < 0 || close < 0) return;
    const QStringList parts = t.mid(open + 1, close - open - 1).split(',');
    bool ok = false;
    int v = parts.value(0).trimmed().toInt(&ok);
    if (ok) *first = v;
    if (parts.size() > 1) {
        v = parts[1].trimmed().toInt(&ok);
        if (ok) *second = v;
    }
}

// A declared SQL type -> field type, size and scale. False when not recognised.
bool fieldFromDeclType(const QString& declType, FieldDef& f) {
    const QString t = declType.trimmed().toLower();
    if (t.isEmpty()) return false;
    int a, b;
    parseTypeArgs(t, &a, &b);
    // The order of the tests decides, because they look for parts of names: the first match wins.
    // An empty text is the only case reported as not recognised; a name that matches nothing
    // becomes Text and counts as known, so its type is not inferred from the values.
    if (t.startsWith("bool")) {
        f.type = FieldType::Boolean;
    } else if (t.contains("date") || t.contains("time")) {
        f.type = FieldType::DateTime;
    } else if (t.contains("char") || t.contains("text") || t.contains("clob")) {
        f.type = FieldType::Text;
        f.size = a > 0 ? a : 0;
    } else if (t.contains("int")) {
        f.type = FieldType::Integer;
    } else if (t.startsWith("numeric") || t.startsWith("decimal") || t.startsWith("money")) {
        f.type = FieldType::Decimal;
        // "numeric(18,4)" gets 4 places and "numeric(18)" gets 0, as no second number means a
        // whole number. A larger scale is cut to the places Decimal can hold. Without brackets the
        // scale keeps its default.
        if (a > 0) f.scale = b >= 0 ? qMin(b, int(Decimal::kScale)) : 0;
    } else if (t.contains("real") || t.contains("floa") || t.contains("doub")) {
        f.type = FieldType::Decimal;
    } else if (t.contains("blob") || t.contains("bytea") || t.contains("binary")) {
        f.type = FieldType::Blob;
    } else {
        f.type = FieldType::Text;
    }
    return true;
}

// The same for the engine's raw declared type, remembered per text: a
// statement run again and again declares the same types every time.
bool fieldFromDeclType(const char* declType, FieldDef& f) {
    struct Parsed {
        bool known;
        FieldType type;
        int size;
        int scale;
    };
    // One cache per thread, so no lock is needed.
    thread_local QHash<QByteArray, Parsed> parsed;
    // Wraps the engine's own characters without copying them, which makes a hit free of
    // allocation. This key must not be stored, since the text belongs to the statement; the insert
    // below therefore makes a copy of its own. A null pointer becomes the empty key, which parses
    // as not recognised.
    const QByteArray key =
        QByteArray::fromRawData(declType ? declType : "", declType ? int(qstrlen(declType)) : 0);
    auto it = parsed.constFind(key);
    if (it == parsed.constEnd()) {
        FieldDef t;
        const bool known = fieldFromDeclType(QString::fromUtf8(key), t);
        it = parsed.insert(QByteArray(key.constData(), key.size()), Parsed{known, t.type, t.size, t.scale});
    }
    if (!it->known) return false;
    f.type = it->type;
    f.size = it->size;
    f.scale = it->scale;
    return true;
}

// Used where the engine's declared type cannot be read, and for inferred columns without a single
// value. Types not listed become Text.
FieldType fieldTypeFromMeta(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Decimal;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Text;
    }
}

// Turns a driver value into a Decimal with at most scale places; a negative scale means no
// rounding. Integers return early because they have no decimal places to round.
Decimal readDecimal(const QVariant& v, int scale) {
    Decimal d;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        d = Decimal::fromDouble(v.toDouble());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal((long long)v.toLongLong());
    default:
        d = Decimal::fromVariant(v);
        break;
    }
    if (scale >= 0 && scale < Decimal::kScale) {
        // Most values already have no more places than the column: skip the division.
        static constexpr std::int64_t kStep[] = {1000000, 100000, 10000, 1000, 100, 10};
        // The step is the number of units in the last place kept. With scale 2 the step is 10000:
        // 12500000 units (12.50) leave no remainder and stay as they are, while 12505000 (12.505)
        // leave 5000 and are rounded.
        if (d.units() % kStep[scale] != 0) d = d.rounded(scale);
    }
    return d;
}

QString dateTimeText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of midnight is taken as a plain date and left out, so a date column does not show
        // "00:00:00".
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(kDateTimeFormat);
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: {
        QString s = v.toString();
        // The same rule for a value that arrives as text: the nine characters are the space and
        // the time, so "2024-03-05 00:00:00" becomes "2024-03-05".
        if (s.endsWith(QLatin1String(" 00:00:00"))) s.chop(9);
        return s;
    }
    }
}

QDateTime toDateTime(const QVariant& v) {
    if (isNullValue(v)) return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    // The formats are tried in turn until one fits: the stored form, a plain date, ISO with
    // optional milliseconds, and last a time without seconds. Text that fits none gives an invalid
    // QDateTime, which callers have to test for.
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, kDateTimeFormat);
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm"));
    return dt;
}

// The same value for the purpose of change detection.
bool sameValue(const QVariant& a, const QVariant& b, FieldType t) {
    // Two Nulls are the same and a Null differs from any value. Past this point both sides hold
    // something and are compared in the field's type, so the same number held in two variant types
    // does not count as a change.
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn) return an == bn;
    switch (t) {
    case FieldType::Decimal:
        return Decimal::fromVariant(a) == Decimal::fromVariant(b);
    case FieldType::Integer:
        return a.toLongLong() == b.toLongLong();
    case FieldType::Boolean:
        return a.toBool() == b.toBool();
    case FieldType::DateTime:
        return toDateTime(a) == toDateTime(b);
    case FieldType::Blob:
        return a.toByteArray() == b.toByteArray();
    case FieldType::Text:
        return a.toString() == b.toString();
    }
    return a == b;
}

// Order of two values of one field; Nulls first.
int compareValues(const QVariant& a, const QVariant& b, FieldType t) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    // Yields -1 when the first value alone is Null. A descending sort turns the sign round and so
    // puts Nulls last.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (t) {
    case FieldType::Decimal: {
        const Decimal x = Decimal::fromVariant(a), y = Decimal::fromVariant(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldType::Integer: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldType::Boolean:
        return int(a.toBool()) - int(b.toBool());
    case FieldType::DateTime:
        // Two real date-times are compared directly. If either is text, both are brought to the
        // stored format first, whose text order is the time order.
        if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        return QString::compare(toDateTime(a).toString(kDateTimeFormat),
                                toDateTime(b).toString(kDateTimeFormat));
    case FieldType::Blob:
        return a.toByteArray().compare(b.toByteArray());
    case FieldType::Text:
        break;
    }
    // Case is ignored first and decides only between texts that are otherwise equal, so "abc" and
    // "ABC" stand together but still have a fixed order. The result is 0 only for identical texts.
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a.toString(), b.toString());
}

// A number with declared places shows all of them ("12.50"), as it is stored.
QString displayText(const QVariant& v, FieldType t, int scale = -1) {
    if (isNullValue(v)) return QString();
    switch (t) {
    case FieldType::Decimal:
        return scale >= 0 ? Decimal::fromVariant(v).toString(scale) : Decimal::fromVariant(v).toString();
    case FieldType::DateTime:
        return dateTimeText(v);
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

DataSet::DataSet(QObject* parent) : QObject(parent), d(std::make_unique<Data>()) {}

// Defined here and not in the header because Data has to be a complete type where the unique_ptr
// destroys it.
DataSet::~DataSet() = default;

Connection* DataSet::connection() const {
    return d->conn;
}
QString DataSet::sql() const {
    return d->sql;
}

void DataSet::open(Connection& c, const QString& sql, const QVariantList& values) {
    // The statement runs before anything in the dataset is touched: if it throws, the rows shown
    // stay as they were.
    QSqlQuery q = c.query(sql, values);
    hold(c, q, sql, values);
}

void DataSet::openPrepared(Connection& c, const QString& sql, const QVariantList& values) {
    // The query belongs to the connection and is shared by whoever asks for the same text, so it
    // is read to its end and finished before this method returns.
    QSqlQuery& q = c.cachedQuery(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, Connection::toBindable(values[i]));
    c.execPrepared(q);
    try {
        // The key joins the connection's generation and the statement text. The generation changes
        // when a schema changes or a connection reopens and is unique across connections, so a
        // remembered layout cannot be applied to columns it was not made for.
        hold(c, q, sql, values, QString::number(c.statementGeneration()) + QLatin1Char('\n') + sql);
    } catch (...) {
        q.finish(); // a kept statement holds no read lock while it waits
        throw;
    }
}

void DataSet::hold(Connection& c, QSqlQuery& q, const QString& sql, const QVariantList& values,
                   const QString& layoutKey) {
    // Remembered for reopen(), which runs the same text with the same values.
    d->conn = &c;
    d->sql = sql;
    d->values = values;
    // An edit in progress is dropped without being posted, because the row it belongs to is about
    // to be replaced.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) setState(DataSetState::Browse);
    beginReset();
    fillFrom(q, layoutKey);
    q.finish();
    // Filter and sort settings survive an open and are applied to the new rows here.
    rebuildView();
    m_current = d->view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.isEmpty();
    m_state = DataSetState::Browse;
    endReset();
    // Emitted even when the state was Browse before, unlike setState(), so that listeners learn of
    // a reopen too.
    emit stateChanged(m_state);
}

void DataSet::open(Connection& c, const QString& sql, const Condition& where) {
    open(c, FillStatement(sql, where), where.values());
}

void DataSet::reopen() {
    if (!d->conn) throw std::logic_error("the dataset has no statement to reopen");
    open(*d->conn, d->sql, d->values);
}

namespace {
// The fields of a statement kept by its connection (Connection::cachedQuery),
// worked out at its first run: every later run returns the same columns.
// Columns whose type only their values tell (SQLite expressions) are marked,
// and settled again from each run's values.
struct StatementLayout {
    QVector<FieldDef> fields;
    QVector<bool> inferred;
    QHash<FieldKey, int> index;
};
// Kept per thread, so no lock is needed.
QHash<QString, StatementLayout>& statementLayouts() {
    thread_local QHash<QString, StatementLayout> layouts;
    return layouts;
}
} // namespace

void DataSet::fillFrom(QSqlQuery& q, const QString& layoutKey) {
    const QSqlRecord rec = q.record();
    const int n = rec.count();

    const StatementLayout* known = nullptr;
    if (!layoutKey.isEmpty()) {
        const auto it = statementLayouts().constFind(layoutKey);
        // A remembered layout is used only when the column count agrees with the result at hand;
        // otherwise the fields are worked out afresh and the entry is replaced below.
        if (it != statementLayouts().constEnd() && it->fields.size() == n) known = &it.value();
    }

    // Field definitions: the declared type where the engine tells it, else the
    // type Qt reports. Columns of SQLite expressions carry no declared type;
    // their type is settled from the values once all rows are read.
    QVector<FieldDef> fields = known ? known->fields : QVector<FieldDef>(n);
    QVector<bool> inferred = known ? known->inferred : QVector<bool>(n, false);
    void* stmt = nullptr;
    DeclTypeFn declType = nullptr;
    if (!known && q.driver() && q.driver()->dbmsType() == QSqlDriver::SQLite) {
        // Qt hands out the native statement in a variant. The type name is checked before the
        // pointer is taken from it, and when it differs stmt stays null and the loop below falls
        // back to Qt's own types.
        const QVariant h = q.result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<void* const*>(h.constData());
        declType = sqliteDeclType();
    }
    for (int i = 0; !known && i < n; ++i) {
        const QSqlField f = rec.field(i);
        FieldDef& fd = fields[i];
        fd.name = f.name();
        if (stmt && declType) {
            // No declared type means the column is an expression such as a sum; it is marked here
            // and gets its type from the values after all rows are read.
            if (!fieldFromDeclType(declType(stmt, i), fd)) inferred[i] = true;
        } else {
            fd.type = fieldTypeFromMeta(f.metaType().id());
            if (fd.type == FieldType::Text && f.length() > 0) fd.size = f.length();
            if (fd.type == FieldType::Decimal && f.precision() >= 0 && f.length() > 0)
                fd.scale = qMin(f.precision(), int(Decimal::kScale));
        }
    }

    std::vector<Row> rows;
    CellArena cells;
    cells.reset(n);
    // A driver that cannot tell the row count in advance reports -1; the vector then simply grows.
    if (q.size() > 0) rows.reserve(size_t(q.size()));
    Bookmark id = d->nextId;
    QVector<FieldType> types(n);
    QVector<int> scales(n);
    for (int i = 0; i < n; ++i) {
        // An inferred column is read as Text at first, because that branch stores the driver's
        // value unconverted. The second pass needs the original variant types to decide.
        types[i] = inferred[i] ? FieldType::Text : fields[i].type;
        scales[i] = fields[i].scale;
    }
    int ordinal = 0;
    while (q.next()) {
        Row r;
        // Each pass of the loop below constructs exactly one cell with placement new, in every
        // branch, because the memory is raw.
        r.values = cells.allocRaw();
        QVariant* out = r.values;
        for (int i = 0; i < n; ++i) {
            QVariant v = q.value(i);
            // A driver's Null may carry a type. It is stored as a plain invalid variant, which the
            // type inference below tests with isValid().
            if (v.isNull()) {
                new (out + i) QVariant(); // Null
                continue;
            }
            switch (types[i]) {
            case FieldType::Decimal:
                new (out + i) QVariant(QVariant::fromValue(readDecimal(v, scales[i])));
                break;
            case FieldType::Integer:
                if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    new (out + i) QVariant(std::move(v));
                else
                    new (out + i) QVariant(v.toLongLong());
                break;
            case FieldType::Boolean:
                // An engine without a boolean type delivers a number; anything but 0 is true.
                new (out + i) QVariant(v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0);
                break;
            case FieldType::DateTime:
                // A plain date becomes that day at midnight, so that date columns hold one kind of
                // value. Date texts stay texts and are parsed when they are compared or asked for.
                if (v.typeId() == QMetaType::QDate)
                    new (out + i) QVariant(QDateTime(v.toDate(), QTime(0, 0)));
                else
                    new (out + i) QVariant(std::move(v));
                break;
            default:
                new (out + i) QVariant(std::move(v));
                break;
            }
        }
        r.id = id++;
        r.ordinal = ordinal++;
        rows.push_back(std::move(r));
    }
    d->nextId = id;

    for (int i = 0; i < n; ++i) {
        if (!inferred[i]) continue;
        // Decides by the widest kind seen: text before blob, blob before floating point, and
        // integer if nothing else occurred. A column with 1, 2.5 and Null has seen a double and no
        // text, so it becomes Decimal.
        bool sawDouble = false, sawText = false, sawBlob = false, sawValue = false;
        for (const Row& r : rows) {
            const QVariant& v = r.values[i];
            if (!v.isValid()) continue;
            sawValue = true;
            switch (v.typeId()) {
            case QMetaType::Double:
                sawDouble = true;
                break;
            case QMetaType::LongLong:
            case QMetaType::Int:
                break;
            case QMetaType::QByteArray:
                sawBlob = true;
                break;
            default:
                sawText = true;
                break;
            }
        }
        FieldDef& fd = fields[i];
        // No row had a value to judge by, so the type Qt reports for the column is taken.
        if (!sawValue)
            fd.type = fieldTypeFromMeta(rec.field(i).metaType().id());
        else if (sawText)
            fd.type = FieldType::Text;
        else if (sawBlob)
            fd.type = FieldType::Blob;
        else if (sawDouble)
            fd.type = FieldType::Decimal;
        else
            fd.type = FieldType::Integer;
        if (fd.type == FieldType::Decimal) {
            // The values read so far are integers and doubles side by side; they are turned into
            // Decimals so that the cells match the field type. No scale is known here, hence -1.
            for (Row& r : rows)
                if (r.values[i].isValid()) r.values[i] = QVariant::fromValue(readDecimal(r.values[i], -1));
        }
    }

    if (known) {
        m_fields = fields;
        m_fieldIndex = known->index;
        // The remembered spellings belong to the previous statement's columns and would give wrong
        // indexes. On this path nothing is inserted into the layout cache, so the known pointer
        // has stayed valid until here.
        m_spellings.clear();
    } else {
        // The layout kept holds the fields as the engine declared them: a
        // type settled from this run's values is settled again at the next.
        QVector<FieldDef> declared;
        if (!layoutKey.isEmpty()) declared = fields;
        m_fields = fields;
        rebuildFieldIndex();
        if (!layoutKey.isEmpty()) {
            for (int i = 0; i < n; ++i)
                if (inferred[i]) declared[i] = FieldDef{rec.field(i).name()};
            // Layouts of closed connections or older schemas are never asked for again but would
            // pile up. At 256 entries the whole cache is emptied, which costs one fresh analysis
            // per statement still in use.
            if (statementLayouts().size() >= 256) statementLayouts().clear();
            statementLayouts().insert(layoutKey, StatementLayout{declared, inferred, m_fieldIndex});
        }
    }
    // Rows and cells were built aside and are installed together, since the rows point into that
    // arena. Assigning the arena destroys the old cells, to which no row refers by then.
    d->rows = std::move(rows);
    d->deleted.clear();
    d->cells = std::move(cells);
    d->backupValues.clear();
    d->backupExtra.reset();
}

void DataSet::close() {
    if (m_state == DataSetState::Inactive) return;
    beginReset();
    d->rows.clear();
    d->deleted.clear();
    // Frees the values. The connection, statement and bound values are kept, so reopen() works
    // after a close.
    d->cells.reset(0);
    d->backupValues.clear();
    d->view.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_spellings.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Inactive;
    endReset();
    emit stateChanged(m_state);
}

// Makes an empty dataset with these fields and no statement behind it, so reopen() throws until
// the next open(). An edit in progress is dropped.
void DataSet::createFields(const QVector<FieldDef>& fields) {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) setState(DataSetState::Browse);
    beginReset();
    // The same names again (a work table emptied for its next use) keep their index.
    bool sameNames = m_state != DataSetState::Inactive && fields.size() == m_fields.size();
    for (int i = 0; sameNames && i < fields.size(); ++i)
        sameNames = fields[i].name == m_fields[i].name;
    m_fields = fields;
    if (!sameNames) rebuildFieldIndex();
    d->rows.clear();
    d->deleted.clear();
    d->cells.reset(fields.size());
    d->backupValues.clear();
    d->view.clear();
    d->conn = nullptr;
    d->sql.clear();
    d->values.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Browse;
    endReset();
    emit stateChanged(m_state);
}

int DataSet::addField(const FieldDef& field) {
    checkActive();
    // Names are compared ignoring case, so "code" is refused when "Code" exists.
    if (hasField(field.name))
        throw std::invalid_argument("duplicate field name: " + field.name.toStdString());
    beginReset();
    const int old = m_fields.size();
    m_fields.append(field);
    rebuildFieldIndex();
    // Every row moves to cells one wider.
    CellArena cells;
    cells.reset(old + 1);
    auto widen = [&](Row& r) {
        QVariant* p = cells.alloc();
        // The values are moved and not copied. The old cells are left valid but emptied and are
        // destroyed when the new arena takes the old one's place.
        std::move(r.values, r.values + old, p);
        r.values = p;
    };
    for (Row& r : d->rows) {
        widen(r);
        // Original values are read by field index, so they need an entry for the new field as
        // well; it is Null, like the new cell, and the row does not count as changed because of
        // it.
        if (r.extra && !r.extra->original.isEmpty()) r.extra->original.append(QVariant());
    }
    // Removed rows are widened too because they share the arena and may come back through
    // cancelAll(). They carry no original values: retireRow() has already put those into the
    // cells.
    for (Row& r : d->deleted)
        widen(r);
    d->cells = std::move(cells);
    // During an edit the backup must match the new width, since post() compares it field by field.
    if (!d->backupValues.isEmpty()) d->backupValues.append(QVariant());
    endReset();
    return m_fields.size() - 1;
}

namespace {
inline char16_t lowered(char16_t c) noexcept {
    // Plain letters are lowered by adding 32 ("A" is 65, "a" is 97), which avoids the Unicode
    // lookup for most field names.
    if (c < 0x80) return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}
} // namespace

bool operator==(const FieldKey& a, const FieldKey& b) noexcept {
    const qsizetype n = a.name.size();
    if (n != b.name.size()) return false;
    const char16_t* x = reinterpret_cast<const char16_t*>(a.name.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.name.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i] && lowered(x[i]) != lowered(y[i])) return false;
    return true;
}

size_t qHash(const FieldKey& key, size_t seed) noexcept {
    // Must lower characters exactly as operator== does: two keys that are equal but hash
    // differently would not find each other in the index.
    size_t h = seed ^ size_t(key.name.size());
    const char16_t* p = reinterpret_cast<const char16_t*>(key.name.constData());
    for (qsizetype i = 0, n = key.name.size(); i < n; ++i)
        h = h * 31 + lowered(p[i]);
    return h;
}

void DataSet::rebuildFieldIndex() {
    m_fieldIndex.clear();
    // The spellings cache holds field indexes, and -1 for names not found, so it goes out of date
    // whenever the fields change.
    m_spellings.clear();
    m_fieldIndex.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        FieldKey key{m_fields[i].name};
        if (!m_fieldIndex.contains(key)) m_fieldIndex.insert(std::move(key), i); // the first of a name wins
    }
}

// ---------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------

int DataSet::fieldIndex(const QString& name) const {
    // Callers name fields in few spellings, over and over (every control at
    // every change): each spelling is lowered once.
    const auto known = m_spellings.constFind(name);
    // A miss is remembered as well, as -1, so asking again for an unknown name is just as quick.
    if (known != m_spellings.constEnd()) return *known;
    const auto it = m_fieldIndex.constFind(FieldKey{name});
    const int index = it == m_fieldIndex.constEnd() ? -1 : *it;
    // The limit bounds the memory; further spellings are still found through the index, only
    // without the shortcut.
    if (m_spellings.size() < kMaxSpellings) m_spellings.insert(name, index);
    return index;
}

QStringList DataSet::fieldNames() const {
    QStringList out;
    out.reserve(m_fields.size());
    for (const FieldDef& f : m_fields)
        out << f.name;
    return out;
}

void DataSet::setFieldSize(const QString& name, int size) {
    // Applies to values set from now on, through convertIn(). Values already held are not checked
    // against the new size.
    m_fields[fieldOrThrow(name)].size = size;
}

int DataSet::fieldOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw std::out_of_range("no field named " + name.toStdString());
    return i;
}

int DataSet::checkField(int field) const {
    if (field < 0 || field >= m_fields.size()) throw std::out_of_range("field index out of range");
    return field;
}

void DataSet::checkActive() const {
    if (m_state == DataSetState::Inactive) throw std::logic_error("the dataset is not open");
}

// ---------------------------------------------------------------------------
// Signals
// ---------------------------------------------------------------------------

void DataSet::beginReset() {
    if (m_controlsDisabled == 0) emit aboutToReset();
}

void DataSet::endReset() {
    if (m_controlsDisabled == 0) {
        emit reset();
        emit currentChanged(m_current);
    }
}

void DataSet::notifyReset() {
    beginReset();
    endReset();
}

void DataSet::emitRowChanged(int row) {
    if (m_controlsDisabled == 0 && row >= 0) emit rowChanged(row);
}

void DataSet::emitCurrentChanged() {
    if (m_controlsDisabled == 0) emit currentChanged(m_current);
}

void DataSet::setState(DataSetState s) {
    // A change to the same state emits nothing.
    if (m_state == s) return;
    m_state = s;
    emit stateChanged(s);
}

void DataSet::disableControls() {
    // Calls nest. The first one announces the reset, and until the matching enableControls() the
    // row signals are held back, so many changes reach the listeners as one reset.
    if (m_controlsDisabled++ == 0) emit aboutToReset();
}

void DataSet::enableControls() {
    // An extra call is ignored, so the counter cannot drop below zero.
    if (m_controlsDisabled == 0) return;
    if (--m_controlsDisabled == 0) {
        emit reset();
        emit currentChanged(m_current);
    }
}

// ---------------------------------------------------------------------------
// View: filter and sort
// ---------------------------------------------------------------------------

bool DataSet::passesFilter(int rawRow) const {
    // Predicate and filter text work together: a row must satisfy both when both are set.
    if (d->predicate && !d->predicate(*this, rawRow)) return false;
    if (d->filterTerms.isEmpty()) return true;
    const Row& r = d->rows[size_t(rawRow)];
    // One group whose terms are all true is enough. "A=1 or B=2 and C=3" is held as the groups
    // [A=1] and [B=2, C=3].
    for (const QVector<FilterTerm>& group : d->filterTerms) {
        bool all = true;
        for (const FilterTerm& t : group) {
            const QVariant& v = r.shown(t.field);
            const FieldType type = m_fields[t.field].type;
            bool ok;
            if (t.nullLiteral) {
                // "=Null" is true for a Null and "<>Null" for a value: the two sides are equal
                // when the operator is Eq and the value is Null, or when neither holds.
                ok = (t.op == FilterTerm::Eq) == isNullValue(v);
            } else if (isNullValue(v)) {
                // A Null compared with a real literal satisfies only "<>". It is neither smaller
                // nor larger than anything here, unlike in sorting, where Nulls come first.
                ok = t.op == FilterTerm::Ne;
            } else {
                int c;
                bool numericDone = false;
                c = 0;
                if (t.numeric) {
                    if (type == FieldType::Decimal || type == FieldType::Integer ||
                        type == FieldType::Boolean) {
                        const Decimal x = type == FieldType::Boolean ? Decimal(v.toBool() ? 1 : 0)
                                                                     : Decimal::fromVariant(v);
                        c = x < t.number ? -1 : (t.number < x ? 1 : 0);
                        numericDone = true;
                    } else {
                        // A text field is compared as a number when its content parses as one, so
                        // 10 is greater than 9 although "10" sorts before "9" as text. Content
                        // that does not parse falls through to the text comparison.
                        bool parsed = false;
                        const Decimal x = Decimal::fromString(v.toString(), &parsed);
                        if (parsed) {
                            c = x < t.number ? -1 : (t.number < x ? 1 : 0);
                            numericDone = true;
                        }
                    }
                }
                // Dates take this way too: their display text starts with the year, so "<" and ">"
                // follow the calendar for literals written in the same form.
                if (!numericDone) c = QString::compare(displayText(v, type), t.text, Qt::CaseInsensitive);
                switch (t.op) {
                case FilterTerm::Eq:
                    ok = c == 0;
                    break;
                case FilterTerm::Ne:
                    ok = c != 0;
                    break;
                case FilterTerm::Lt:
                    ok = c < 0;
                    break;
                case FilterTerm::Le:
                    ok = c <= 0;
                    break;
                case FilterTerm::Gt:
                    ok = c > 0;
                    break;
                case FilterTerm::Ge:
                    ok = c >= 0;
                    break;
                }
            }
            if (!ok) {
                all = false;
                break;
            }
        }
        if (all) return true;
    }
    return false;
}

void DataSet::positionAfterRebuild(Bookmark keep) {
    m_current = d->view.isEmpty() ? -1 : 0;
    // A bookmark of 0 means there was no row to keep and skips the search. When the row is gone
    // from the view, the first row stays current.
    for (int i = 0; keep && i < d->view.size(); ++i)
        if (d->rows[size_t(d->view[i])].id == keep) {
            m_current = i;
            break;
        }
    m_bof = m_current <= 0;
    m_eof = d->view.isEmpty();
}

void DataSet::rebuildView() {
    const int n = int(d->rows.size());
    d->view.clear();
    d->view.reserve(n);
    const bool filtered = d->hasFilter();
    // A predicate gets the raw index and runs while the view is only partly filled, so it has to
    // read the row by that raw index and not by a visible position.
    for (int i = 0; i < n; ++i)
        if (!filtered || passesFilter(i)) d->view.append(i);
    if (!d->sortKeys.isEmpty()) {
        const auto& keys = d->sortKeys;
        const auto& rows = d->rows;
        const auto& fields = m_fields;
        // Exact numbers are taken out of their variants once per row, not twice per comparison.
        std::vector<std::vector<std::optional<Decimal>>> numbers(size_t(keys.size()));
        for (size_t k = 0; k < numbers.size(); ++k) {
            if (fields[keys[k].field].type != FieldType::Decimal) continue;
            // Sized by raw rows, as it is indexed by raw index; only rows in the view are filled.
            // For keys of other types the inner vector stays empty, which the comparison uses as
            // its sign to call compareValues().
            numbers[k].resize(rows.size());
            for (int i : d->view) {
                const QVariant& v = rows[size_t(i)].shown(keys[k].field);
                if (!isNullValue(v)) numbers[k][size_t(i)] = Decimal::fromVariant(v);
            }
        }
        // Stable, so rows equal in all keys keep the order they were opened or added in.
        std::stable_sort(d->view.begin(), d->view.end(), [&](int a, int b) {
            for (size_t k = 0; k < numbers.size(); ++k) {
                const SortKey& key = keys[k];
                int c;
                if (!numbers[k].empty()) {
                    const std::optional<Decimal>& x = numbers[k][size_t(a)];
                    const std::optional<Decimal>& y = numbers[k][size_t(b)];
                    // With a Null on either side the presence flags are subtracted: Null against a
                    // value gives 0 - 1 = -1, so Nulls come first, as in compareValues(), and two
                    // Nulls are equal.
                    c = x && y ? (*x < *y ? -1 : (*y < *x ? 1 : 0)) : int(x.has_value()) - int(y.has_value());
                } else {
                    c = compareValues(rows[size_t(a)].shown(key.field), rows[size_t(b)].shown(key.field),
                                      fields[key.field].type);
                }
                if (c != 0) return key.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
}

void DataSet::setFilter(RowPredicate predicate) {
    // An open edit is posted first, since its row may be hidden by the new filter. The filter text
    // stays in force beside the predicate.
    checkBrowseMode();
    beginReset();
    d->predicate = std::move(predicate);
    rebuildView();
    m_current = d->view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.isEmpty();
    endReset();
}

namespace {
// "Field=Null or Field='' and Other<>3": comparisons joined by and/or, AND binding tighter.
FilterOr parseFilterText(const QString& text, const std::function<int(const QString&)>& fieldOf) {
    FilterOr result;
    QVector<FilterTerm> group;
    const QString s = text;
    int i = 0;
    const int n = s.size();
    // Throws, so the code after a call to it may take the tested condition as met.
    auto fail = [&](const QString& why) {
        throw std::invalid_argument(QStringLiteral("filter \"%1\": %2").arg(text, why).toStdString());
    };
    auto skipSpace = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    for (;;) {
        skipSpace();
        if (i >= n) fail(QStringLiteral("a comparison is missing"));
        // Field name, optionally in brackets.
        QString name;
        if (s[i] == '[') {
            // Brackets allow names with spaces or other characters that would end a bare name.
            const int close = s.indexOf(']', i + 1);
            if (close < 0) fail(QStringLiteral("unclosed bracket"));
            name = s.mid(i + 1, close - i - 1).trimmed();
            i = close + 1;
        } else {
            const int start = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == '_' || s[i] == '.'))
                ++i;
            name = s.mid(start, i - start);
        }
        if (name.isEmpty()) fail(QStringLiteral("a field name is missing"));
        FilterTerm t;
        t.field = fieldOf(name);
        if (t.field < 0) fail(QStringLiteral("unknown field %1").arg(name));
        skipSpace();
        // The two-character operators are tested before the single ones; otherwise "<=3" would be
        // read as "<" with the value "=3".
        if (s.mid(i, 2) == QLatin1String("<>") || s.mid(i, 2) == QLatin1String("!=")) {
            t.op = FilterTerm::Ne;
            i += 2;
        } else if (s.mid(i, 2) == QLatin1String("<=")) {
            t.op = FilterTerm::Le;
            i += 2;
        } else if (s.mid(i, 2) == QLatin1String(">=")) {
            t.op = FilterTerm::Ge;
            i += 2;
        } else if (i < n && s[i] == '=') {
            t.op = FilterTerm::Eq;
            ++i;
        } else if (i < n && s[i] == '<') {
            t.op = FilterTerm::Lt;
            ++i;
        } else if (i < n && s[i] == '>') {
            t.op = FilterTerm::Gt;
            ++i;
        } else {
            fail(QStringLiteral("an operator is missing after %1").arg(name));
        }
        skipSpace();
        if (i < n && s[i] == '\'') {
            ++i;
            QString lit;
            for (;;) {
                if (i >= n) fail(QStringLiteral("unclosed quote"));
                if (s[i] == '\'') {
                    // A doubled quote stands for one quote inside the literal: 'it''s' gives it's.
                    if (i + 1 < n && s[i + 1] == '\'') {
                        lit += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += s[i++];
            }
            t.text = lit;
        } else {
            const int start = i;
            // A bare value runs to the next blank, so it may hold signs and points, while a value
            // with spaces needs quotes.
            while (i < n && !s[i].isSpace())
                ++i;
            const QString word = s.mid(start, i - start);
            if (word.isEmpty()) fail(QStringLiteral("a value is missing after %1").arg(name));
            if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
                t.nullLiteral = true;
                if (t.op != FilterTerm::Eq && t.op != FilterTerm::Ne)
                    fail(QStringLiteral("Null only compares with = or <>"));
            } else {
                t.text = word;
                bool ok = false;
                // The number is kept next to the text; passesFilter() chooses between them by what
                // the row holds.
                t.number = Decimal::fromString(word, &ok);
                t.numeric = ok;
            }
        }
        group.append(t);
        skipSpace();
        if (i >= n) break;
        const int start = i;
        while (i < n && s[i].isLetter())
            ++i;
        const QString joiner = s.mid(start, i - start).toLower();
        if (joiner == QLatin1String("or")) {
            // "or" closes the current group of and-joined terms and starts the next one, which is
            // how "and" comes to bind tighter. After "and" the group just goes on.
            result.append(group);
            group.clear();
        } else if (joiner != QLatin1String("and")) {
            fail(QStringLiteral("expected and/or at \"%1\"").arg(s.mid(start)));
        }
    }
    result.append(group);
    return result;
}
} // namespace

void DataSet::setFilterText(const QString& text) {
    checkBrowseMode();
    const QString t = text.trimmed();
    FilterOr terms;
    // Parsed before anything is changed: a text that does not parse throws and leaves the filter
    // in force. An empty text removes the filter terms but not a predicate.
    if (!t.isEmpty()) terms = parseFilterText(t, [this](const QString& name) { return fieldIndex(name); });
    beginReset();
    d->filterTerms = terms;
    m_filterText = t;
    rebuildView();
    m_current = d->view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.isEmpty();
    endReset();
}

void DataSet::clearFilter() {
    checkBrowseMode();
    beginReset();
    d->predicate = nullptr;
    d->filterTerms.clear();
    m_filterText.clear();
    rebuildView();
    m_current = d->view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.isEmpty();
    endReset();
}

void DataSet::sort(const QString& sortText) {
    checkBrowseMode();
    QVector<SortKey> keys;
    // "Qty desc, Name" gives two keys, Qty descending and then Name ascending. When a part has
    // more than one word, the last must be "asc" or "desc". An empty text gives no keys and so
    // returns to the raw order.
    for (const QString& part : sortText.split(',', Qt::SkipEmptyParts)) {
        QStringList words =
            part.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.last().toLower();
            if (dir == QLatin1String("desc"))
                desc = true;
            else if (dir != QLatin1String("asc"))
                throw std::invalid_argument("bad sort direction: " + words.last().toStdString());
            words.removeLast();
        }
        QString name = words.join(' ');
        if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2).trimmed();
        const int f = fieldIndex(name);
        if (f < 0) throw std::invalid_argument("unknown sort field: " + name.toStdString());
        keys.append({f, desc});
    }
    // Keep the current row where it is in the new order.
    const Bookmark keep = bookmark();
    beginReset();
    // The keys are set only after the whole text was read, so a bad name or direction leaves the
    // old order. Rows posted or appended later are not moved to their sorted place until the view
    // is rebuilt.
    d->sortKeys = keys;
    m_sortText = sortText.trimmed();
    rebuildView();
    positionAfterRebuild(keep);
    endReset();
}

// ---------------------------------------------------------------------------
// Navigation
// ---------------------------------------------------------------------------

int DataSet::rowCount() const {
    return d->view.size();
}

void DataSet::checkBrowseMode() {
    // Posting runs the before-post hooks, which may throw or leave another row in edit. Callers
    // that depend on a position have to check it again after this call.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) post();
}

void DataSet::positionAt(int row) {
    const int old = m_current;
    m_current = row;
    // Silent when the row stays the same, for instance first() on the first row.
    if (old != m_current) emitCurrentChanged();
}

bool DataSet::first() {
    checkBrowseMode();
    m_bof = true;
    if (d->view.isEmpty()) {
        m_eof = true;
        positionAt(-1);
        return false;
    }
    m_eof = false;
    positionAt(0);
    return true;
}

bool DataSet::last() {
    checkBrowseMode();
    m_eof = true;
    if (d->view.isEmpty()) {
        m_bof = true;
        positionAt(-1);
        return false;
    }
    m_bof = false;
    positionAt(d->view.size() - 1);
    return true;
}

bool DataSet::next() {
    checkBrowseMode();
    if (m_current + 1 < d->view.size()) {
        m_bof = false;
        m_eof = false;
        positionAt(m_current + 1);
        return true;
    }
    // Standing on the last row sets the end flag without moving, so a loop of first() and next()
    // sees the last row once and ends when next() returns false.
    m_eof = true;
    return false;
}

bool DataSet::prior() {
    checkBrowseMode();
    if (m_current > 0) {
        m_bof = false;
        m_eof = false;
        positionAt(m_current - 1);
        return true;
    }
    m_bof = true;
    return false;
}

bool DataSet::setCurrentRow(int row) {
    if (row < 0 || row >= d->view.size()) return false;
    if (row != m_current) checkBrowseMode();
    if (row < 0 || row >= d->view.size()) // posting may hide a filtered row
        return false;
    m_bof = false;
    m_eof = false;
    positionAt(row);
    return true;
}

bool DataSet::locate(const QString& fieldName, const QVariant& value, bool caseInsensitive) {
    const int f = fieldOrThrow(fieldName);
    const FieldType t = m_fields[f].type;
    // The searched value is brought to the field's type as a stored value would be, so one that
    // cannot be converted throws. A Null finds the first row where the field is Null.
    const QVariant want = isNullValue(value) ? QVariant() : convertIn(value, f);
    for (int i = 0; i < d->view.size(); ++i) {
        const QVariant& v = d->rows[size_t(d->view[i])].shown(f);
        bool match;
        if (caseInsensitive && t == FieldType::Text && !isNullValue(v) && !isNullValue(want))
            match = v.toString().compare(want.toString(), Qt::CaseInsensitive) == 0;
        else
            match = sameValue(v, want, t);
        if (match) {
            // Posted only now that a row was found: a search without a hit leaves an open edit as
            // it is.
            checkBrowseMode();
            return setCurrentRow(i) || m_current == i;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

const QVariant& DataSet::cell(int rawRow, int field) const {
    return d->rows[size_t(rawRow)].shown(field);
}

QVariant DataSet::value(int field) const {
    checkField(field);
    // Without a current row the answer is Null and not an exception, so controls bound to an empty
    // dataset show nothing. valueAt() throws for a bad row instead.
    if (m_current < 0 || m_current >= d->view.size()) return QVariant();
    return cell(d->view[m_current], field);
}

QVariant DataSet::value(const QString& fieldName) const {
    return value(fieldOrThrow(fieldName));
}

QVariant DataSet::valueAt(int row, int field) const {
    checkField(field);
    if (row < 0 || row >= d->view.size()) throw std::out_of_range("row out of range");
    return cell(d->view[row], field);
}

QVariant DataSet::valueAt(int row, const QString& fieldName) const {
    return valueAt(row, fieldOrThrow(fieldName));
}

QString DataSet::textAt(int row, int field) const {
    return displayText(valueAt(row, field), m_fields[field].type, m_fields[field].scale);
}

QString DataSet::text(const QString& fieldName) const {
    const int f = fieldOrThrow(fieldName);
    return displayText(value(f), m_fields[f].type, m_fields[f].scale);
}

bool DataSet::isNull(const QString& fieldName) const {
    return isNullValue(value(fieldName));
}

Decimal DataSet::asDecimal(const QString& fieldName) const {
    return asDecimal(fieldOrThrow(fieldName));
}

Decimal DataSet::asDecimal(int field) const {
    const QVariant v = value(field);
    if (isNullValue(v)) return Decimal();
    if (v.typeId() == QMetaType::Bool) return Decimal(v.toBool() ? 1 : 0);
    return Decimal::fromVariant(v);
}

namespace {
qint64 intOf(const QVariant& v) {
    if (isNullValue(v)) return 0;
    // Rounds to a whole number first and then divides the units by those of 1, so 2.6 gives 3 and
    // not 2.
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().rounded(0).units() / Decimal::kOne;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Text that is not a plain integer goes through Decimal, so "12.7" gives 13.
        return ok ? n : Decimal::fromString(v.toString()).rounded(0).units() / Decimal::kOne;
    }
    return v.toLongLong();
}

bool boolOf(const QVariant& v) {
    if (isNullValue(v)) return false;
    if (v.userType() == qMetaTypeId<Decimal>()) return !v.value<Decimal>().isZero();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Other texts, "yes" included, are false; convertIn() uses the same two words for Boolean
        // fields.
        return s == QLatin1String("1") || s == QLatin1String("true");
    }
    return v.toBool();
}
} // namespace

qint64 DataSet::asInt(const QString& fieldName) const {
    return intOf(value(fieldName));
}

qint64 DataSet::asIntAt(int row, int field) const {
    return intOf(valueAt(row, field));
}

bool DataSet::asBool(const QString& fieldName) const {
    return boolOf(value(fieldName));
}

bool DataSet::asBoolAt(int row, int field) const {
    return boolOf(valueAt(row, field));
}

QDateTime DataSet::asDateTime(const QString& fieldName) const {
    return toDateTime(value(fieldName));
}

QVariant DataSet::convertIn(const QVariant& v, int field) const {
    // Null fits a field of any type.
    if (isNullValue(v)) return QVariant();
    const FieldDef& f = m_fields[field];
    switch (f.type) {
    case FieldType::Text: {
        QString s = v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
        // Refused in the program's words, naming the field by its caption.
        if (f.size > 0 && s.size() > f.size)
            throw std::length_error(
                (QStringLiteral("【") +
                 TranslateConnectionText(f.displayLabel.isEmpty() ? f.name : f.displayLabel) +
                 QStringLiteral("】") +
                 TranslateConnectionText(QStringLiteral("不能超过%1个字符。")).arg(f.size))
                    .toStdString());
        return s;
    }
    case FieldType::Integer: {
        // A Decimal is rounded to a whole number, whereas text has to be an integer already: 12.5
        // as Decimal is accepted and "12.5" as text throws. Blank text means Null.
        if (v.userType() == qMetaTypeId<Decimal>())
            return qlonglong(v.value<Decimal>().rounded(0).units() / Decimal::kOne);
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const qlonglong n = s.toLongLong(&ok);
            if (!ok)
                throw std::invalid_argument("not an integer for " + f.name.toStdString() + ": " +
                                            s.toStdString());
            return n;
        }
        return v.toLongLong();
    }
    case FieldType::Decimal: {
        // A number beyond the range is refused naming the field's caption.
        const QString caption = f.displayLabel.isEmpty() ? f.name : f.displayLabel;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            const Decimal dv = DecimalFromInput(s, caption, &ok);
            if (!ok)
                throw std::invalid_argument("not a number for " + f.name.toStdString() + ": " +
                                            s.toStdString());
            // Rounded to the places the field declares, so the dataset holds what the column can
            // store and a later comparison sees no difference that is only in lost places.
            return QVariant::fromValue(f.scale >= 0 ? dv.rounded(f.scale) : dv);
        }
        const Decimal dv =
            v.typeId() == QMetaType::Bool ? Decimal(v.toBool() ? 1 : 0) : DecimalFromInput(v, caption);
        return QVariant::fromValue(f.scale >= 0 ? dv.rounded(f.scale) : dv);
    }
    case FieldType::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            return s == QLatin1String("1") || s == QLatin1String("true");
        }
        if (v.userType() == qMetaTypeId<Decimal>()) return !v.value<Decimal>().isZero();
        return v.toBool();
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        // Accepts the formats toDateTime() knows; text that fits none of them is refused here and
        // not stored as an invalid date.
        const QDateTime dt = toDateTime(s);
        if (!dt.isValid())
            throw std::invalid_argument("not a date for " + f.name.toStdString() + ": " + s.toStdString());
        return dt;
    }
    case FieldType::Blob:
        return v.toByteArray();
    }
    return v;
}

void DataSet::setValue(int field, const QVariant& v) {
    checkActive();
    checkField(field);
    const QVariant stored = convertIn(v, field); // throws before anything changes
    // On an empty dataset edit() appends a row, so the row may be looked up only after this call.
    if (m_state == DataSetState::Browse) edit();
    Row& r = d->rows[size_t(d->view[m_current])];
    r.values[field] = stored;
    // The display value covered the old stored one and would hide what was just set.
    if (r.extra && r.extra->display.remove(field)) r.dropExtraIfEmpty();
    emitRowChanged(m_current);
    // Runs after the value is in place, so a hook reads the new value and may set further fields.
    // Those calls run the hooks again unless suspendHooks() is in force.
    if (m_hookSuspend == 0 && !d->hooks.isEmpty()) {
        const auto hooks = d->hooks; // a hook may add or remove hooks
        for (const Data::Hook& h : hooks)
            h.fn(*this, field);
    }
}

void DataSet::setValue(const QString& fieldName, const QVariant& v) {
    setValue(fieldOrThrow(fieldName), v);
}

void DataSet::setDisplayValue(int row, int field, const QVariant& v) {
    checkField(field);
    if (row < 0 || row >= d->view.size()) throw std::out_of_range("row out of range");
    Row& r = d->rows[size_t(d->view[row])];
    // Covers the stored value without changing it: the state and the row's status stay the same,
    // no hook runs, and applyToTable() does not write it. setValue() on the same field removes it.
    r.ensureExtra().display.insert(field, v);
    emitRowChanged(row);
}

bool DataSet::changesRowsInPlace() const {
    // Writing rows directly gives the same result as posting them one by one only when no hook
    // would run and no filter could hide a row on the way. suspendHooks() holds back field hooks
    // but not before-post hooks.
    const bool hooksWouldRun = (m_hookSuspend == 0 && !d->hooks.isEmpty()) || !d->beforePost.isEmpty();
    return !hooksWouldRun && !d->hasFilter();
}

// As post() keeps an edit of one field of a visible row: the values as last
// applied once, and a row changed back to them unchanged again.
void DataSet::keepInPlace(int row, int field, const QVariant& stored) {
    Row& r = d->rows[size_t(d->view[row])];
    const FieldType type = m_fields[field].type;
    const int n = m_fields.size();
    const bool covered = r.extra && r.extra->display.contains(field);
    if (sameValue(r.values[field], stored, type)) {
        // Value and display are both as wanted, so there is nothing to do and no signal. If only a
        // display value covers the field, it is taken off below.
        if (!covered) return;
    } else {
        if (r.status == RowStatus::Unchanged) {
            // The snapshot must be taken before the cell is overwritten. It is made once, at the
            // first change since the last apply; inserted rows have none.
            r.ensureExtra().original = QVector<QVariant>(r.values, r.values + n);
            r.status = RowStatus::Modified;
        }
        r.values[field] = stored;
        // Back to the original only if this field is back to its own.
        if (r.status == RowStatus::Modified && sameValue(stored, r.extra->original[field], type)) {
            bool same = true;
            for (int f = 0; f < n && same; ++f)
                same = sameValue(r.values[f], r.extra->original[f], m_fields[f].type);
            if (same) {
                r.extra->original.clear();
                r.status = RowStatus::Unchanged;
            }
        }
    }
    if (covered) r.extra->display.remove(field);
    if (r.extra) r.dropExtraIfEmpty();
    emitRowChanged(row);
}

// Row by row, each edited and posted (its hooks run): where the new value
// from the present one is none, the row is left as it is.
void DataSet::setRowByRow(int field, const std::function<std::optional<QVariant>(const QVariant&)>& next) {
    for (int r = 0; r < rowCount(); ++r) {
        setCurrentRow(r);
        const std::optional<QVariant> v = next(value(field));
        if (!v) continue;
        setValue(field, *v);
        post();
    }
    first();
}

void DataSet::setEveryRow(int field, const QVariant& v) {
    checkActive();
    checkField(field);
    checkBrowseMode();
    if (!changesRowsInPlace()) {
        setRowByRow(field, [&v](const QVariant&) { return std::optional<QVariant>(v); });
        return;
    }
    const QVariant stored = convertIn(v, field); // throws before anything changes
    for (int row = 0; row < d->view.size(); ++row)
        keepInPlace(row, field, stored);
    first();
}

void DataSet::setEveryRowFrom(int field, const std::function<QVariant(const QVariant&)>& next) {
    checkActive();
    checkField(field);
    checkBrowseMode();
    if (!changesRowsInPlace()) {
        setRowByRow(field, [&next](const QVariant& now) {
            return now.isNull() ? std::nullopt : std::optional<QVariant>(next(now));
        });
        return;
    }
    // Every new value converted first: one that does not fit throws before
    // any row has changed.
    QVector<std::optional<QVariant>> stored(d->view.size());
    for (int row = 0; row < d->view.size(); ++row) {
        // Null cells are not passed to next and stay Null.
        const QVariant& now = d->rows[size_t(d->view[row])].values[field];
        if (!now.isNull()) stored[row] = convertIn(next(now), field);
    }
    for (int row = 0; row < d->view.size(); ++row)
        if (stored[row]) keepInPlace(row, field, *stored[row]);
    first();
}

const QVariant& DataSet::storedValue(int rawRow, int field) const {
    // Reads a stored cell past any display value, by raw index, so rows hidden by the filter can
    // be reached too. The reference points into the row's cells and ends with them at a refill or
    // close.
    if (rawRow < 0 || rawRow >= int(d->rows.size())) throw std::out_of_range("row out of range");
    checkField(field);
    return d->rows[size_t(rawRow)].values[field];
}

// ---------------------------------------------------------------------------
// States
// ---------------------------------------------------------------------------

void DataSet::edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
    // There is no row to edit, so one is appended and the state becomes Insert. This lets a value
    // be set in an empty dataset directly.
    if (d->view.isEmpty()) {
        append();
        return;
    }
    const Row& r = d->rows[size_t(d->view[m_current])];
    // Taken before any value changes: cancel() copies it back, and post() compares with it to see
    // whether anything was changed.
    d->backupValues = QVector<QVariant>(r.values, r.values + m_fields.size());
    d->backupExtra = r.extra ? std::make_unique<RowExtra>(*r.extra) : nullptr;
    setState(DataSetState::Edit);
}

void DataSet::beginNewRow(int at) {
    // at: visible position of the new row.
    int rawAt;
    // At the end of the view the row goes behind all raw rows, hidden ones included; elsewhere it
    // goes just before the raw row now shown at that position.
    if (at >= d->view.size())
        rawAt = int(d->rows.size());
    else
        rawAt = d->view[at];
    Row r;
    r.values = d->cells.alloc();
    r.id = d->nextId++;
    r.status = RowStatus::Inserted;
    d->insertFrom = m_current;
    if (m_controlsDisabled == 0) emit rowAboutToBeInserted(at);
    // A row appended after every raw row moves none of the view's (appending
    // thousands of rows stays linear).
    const bool atRawEnd = rawAt == int(d->rows.size());
    d->rows.insert(d->rows.begin() + rawAt, std::move(r));
    if (!atRawEnd)
        for (int& v : d->view)
            if (v >= rawAt) ++v;
    d->view.insert(at, rawAt);
    m_current = at;
    m_bof = m_eof = false;
    if (m_controlsDisabled == 0) emit rowInserted(at);
    emitCurrentChanged();
    d->backupValues.clear();
    d->backupExtra.reset();
    setState(DataSetState::Insert);
}

void DataSet::append() {
    checkActive();
    checkBrowseMode();
    beginNewRow(d->view.size());
}

// Adds a finished row without going through the Insert state, so neither field hooks nor
// before-post hooks run. Missing values are Null and surplus ones are ignored. The row counts as
// Inserted and is written by the next applyToTable().
void DataSet::appendRow(const QVector<QVariant>& values) {
    checkActive();
    checkBrowseMode();
    const int n = m_fields.size();
    QVector<QVariant> stored(n);
    for (int f = 0; f < n && f < values.size(); ++f)
        stored[f] = convertIn(values[f], f); // throws before anything changes
    Row r;
    r.values = d->cells.allocRaw();
    std::uninitialized_move(stored.begin(), stored.end(), r.values);
    r.id = d->nextId++;
    r.status = RowStatus::Inserted;
    const int raw = int(d->rows.size());
    d->rows.push_back(std::move(r));
    // A row the filter turns away is kept but not shown, as post() leaves it.
    if (d->hasFilter() && !passesFilter(raw)) return;
    const int at = d->view.size();
    if (m_controlsDisabled == 0) emit rowAboutToBeInserted(at);
    d->view.append(raw);
    m_bof = m_eof = false;
    if (m_controlsDisabled == 0) emit rowInserted(at);
    positionAt(at);
}

void DataSet::insert() {
    checkActive();
    checkBrowseMode();
    beginNewRow(m_current < 0 ? 0 : m_current);
}

void DataSet::removeVisibleRow(int row) {
    // Takes the row out of rows and view alike. The caller must have called retireRow() before, or
    // the deletion would not reach the table, and must set m_current afterwards.
    const int raw = d->view[row];
    if (m_controlsDisabled == 0) emit rowAboutToBeRemoved(row);
    d->rows.erase(d->rows.begin() + raw);
    d->view.remove(row);
    for (int& v : d->view)
        if (v > raw) --v;
    if (m_controlsDisabled == 0) emit rowRemoved(row);
}

void DataSet::post() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    if (!d->beforePost.isEmpty() && !d->runningBeforePost) {
        // Clears the flag also when a hook throws. The exception then leaves post() with the row
        // still in edit, so a hook can refuse a row this way.
        struct Running {
            bool& flag;
            explicit Running(bool& f) : flag(f) { flag = true; }
            ~Running() { flag = false; }
        } running(d->runningBeforePost);
        const auto hooks = d->beforePost; // a hook may add or remove hooks
        const Bookmark posting = bookmark();
        for (const Data::PostHook& h : hooks) {
            h.fn(*this);
            // The hook posted or cancelled the row itself, closed the dataset,
            // or posted it on the way to another row it now edits.
            if ((m_state != DataSetState::Edit && m_state != DataSetState::Insert) || bookmark() != posting)
                return;
        }
    }
    Row& r = d->rows[size_t(d->view[m_current])];
    if (m_state == DataSetState::Edit) {
        bool changed = false;
        for (int f = 0; f < m_fields.size() && !changed; ++f)
            changed = !sameValue(r.values[f], d->backupValues[f], m_fields[f].type);
        // The first real change since the last apply: the backup becomes the original values,
        // which later name the row in the UPDATE.
        if (changed && r.status == RowStatus::Unchanged) {
            r.ensureExtra().original = d->backupValues;
            r.status = RowStatus::Modified;
        } else if (r.status == RowStatus::Modified) {
            bool same = true;
            for (int f = 0; f < m_fields.size() && same; ++f)
                same = sameValue(r.values[f], r.extra->original[f], m_fields[f].type);
            if (same) {
                r.extra->original.clear();
                r.status = RowStatus::Unchanged;
                r.dropExtraIfEmpty();
            }
        }
    }
    d->backupValues.clear();
    d->backupExtra.reset();
    setState(DataSetState::Browse);
    // A row that no longer passes the filter leaves the view, as in a filtered grid.
    if (d->hasFilter() && !passesFilter(d->view[m_current])) {
        const int row = m_current;
        if (m_controlsDisabled == 0) emit rowAboutToBeRemoved(row);
        d->view.remove(row);
        if (m_controlsDisabled == 0) emit rowRemoved(row);
        // The next row has moved into the freed position and becomes current; behind the last row
        // it is the new last one, and -1 when the view is empty.
        m_current = qMin(row, int(d->view.size()) - 1);
        m_eof = d->view.isEmpty();
        emitCurrentChanged();
    }
}

void DataSet::cancel() {
    if (m_state == DataSetState::Edit) {
        Row& r = d->rows[size_t(d->view[m_current])];
        std::copy(d->backupValues.cbegin(), d->backupValues.cend(), r.values);
        // Brings back the display and original values from before the edit. The status needs no
        // restoring, as it changes only in post().
        r.extra = std::move(d->backupExtra);
        d->backupValues.clear();
        setState(DataSetState::Browse);
        emitRowChanged(m_current);
    } else if (m_state == DataSetState::Insert) {
        retireRow(d->rows[size_t(d->view[m_current])]);
        removeVisibleRow(m_current);
        setState(DataSetState::Browse);
        const int back = d->insertFrom;
        // Returns to the row that was current before the insert, kept within the rows that are
        // left.
        m_current = d->view.isEmpty() ? -1 : qBound(0, back, int(d->view.size()) - 1);
        m_bof = m_current <= 0;
        m_eof = d->view.isEmpty();
        emitCurrentChanged();
    }
}

void DataSet::retireRow(Row& r) {
    if (r.status == RowStatus::Inserted) {
        // Never applied: nothing to delete; free what its cells hold.
        std::fill(r.values, r.values + m_fields.size(), QVariant());
        return;
    }
    // Remembered with the values as last applied, for the DELETE by key.
    Row gone;
    // The DELETE has to name the row by the key the table still holds, which an edit may have
    // changed. The originals are therefore copied over the edited cells, and the removed row takes
    // over those same cells without a copy.
    if (r.status == RowStatus::Modified)
        std::copy(r.extra->original.cbegin(), r.extra->original.cend(), r.values);
    gone.values = r.values;
    gone.id = r.id;
    // Kept so that cancelAll() can put the row back where it was.
    gone.ordinal = r.ordinal;
    d->deleted.push_back(std::move(gone));
}

void DataSet::remove() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        // A row that was never posted just disappears; there is nothing to delete in the table.
        cancel();
        return;
    }
    // Undoes the open edit first, so that the row is retired with its posted state.
    if (m_state == DataSetState::Edit) cancel();
    if (m_current < 0 || m_current >= d->view.size()) throw std::logic_error("no row to delete");
    retireRow(d->rows[size_t(d->view[m_current])]);
    const int row = m_current;
    removeVisibleRow(row);
    m_current = d->view.isEmpty() ? -1 : qMin(row, int(d->view.size()) - 1);
    m_eof = d->view.isEmpty();
    m_bof = m_current <= 0;
    emitCurrentChanged();
}

int DataSet::removeIf(const std::function<bool(const DataSet&, int)>& predicate) {
    checkActive();
    checkBrowseMode();
    const int n = int(d->rows.size());
    std::vector<char> drop(size_t(n), 0);
    int count = 0;
    // Looks at visible rows only; rows hidden by the filter are kept. The predicate gets raw
    // indexes, and the decisions are all made before any row moves.
    for (int raw : d->view)
        if (predicate(*this, raw)) {
            drop[size_t(raw)] = 1;
            ++count;
        }
    if (count == 0) return 0;
    beginReset();
    // Maps old raw indexes to new ones, so the rows are moved in one pass and not erased one at a
    // time. Dropping raw rows 1 and 3 of five gives [0,-1,1,-1,2], and the view [4,1,0,3,2]
    // becomes [2,0,1].
    std::vector<int> newIndex(size_t(n), -1);
    std::vector<Row> kept;
    kept.reserve(size_t(n - count));
    for (int i = 0; i < n; ++i) {
        Row& r = d->rows[size_t(i)];
        if (drop[size_t(i)]) {
            // Must run before the Row goes away with the old vector; its cells stay in the arena,
            // where the list of deleted rows points to them.
            retireRow(r);
        } else {
            newIndex[size_t(i)] = int(kept.size());
            kept.push_back(std::move(r));
        }
    }
    d->rows = std::move(kept);
    QVector<int> view;
    view.reserve(d->view.size() - count);
    for (int raw : d->view)
        if (newIndex[size_t(raw)] >= 0) view.append(newIndex[size_t(raw)]);
    d->view = view;
    m_current = d->view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = d->view.isEmpty();
    endReset();
    return count;
}

void DataSet::cancelAll() {
    if (m_state == DataSetState::Inactive) return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) cancel();
    beginReset();
    // Ids survive the rebuild. If the current row was an inserted one, its id is gone afterwards
    // and the first row becomes current.
    const Bookmark keep = bookmark();
    std::vector<Row> rows;
    rows.reserve(d->rows.size() + d->deleted.size());
    for (Row& r : d->rows) {
        if (r.status == RowStatus::Inserted) continue;
        if (r.status == RowStatus::Modified) {
            std::copy(r.extra->original.cbegin(), r.extra->original.cend(), r.values);
            r.extra->original.clear();
            r.status = RowStatus::Unchanged;
            r.dropExtraIfEmpty();
        }
        rows.push_back(std::move(r));
    }
    for (Row& r : d->deleted)
        rows.push_back(std::move(r));
    d->deleted.clear();
    // The deleted rows were added at the end; sorting by ordinal restores the order last applied.
    // With row 1 of four deleted, the ordinals 0,2,3,1 become 0,1,2,3.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.ordinal < b.ordinal; });
    d->rows = std::move(rows);
    rebuildView();
    positionAfterRebuild(keep);
    endReset();
}

bool DataSet::isModified() const {
    // An open edit counts as a change even if no value differs yet.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return true;
    if (!d->deleted.empty()) return true;
    for (const Row& r : d->rows)
        if (r.status != RowStatus::Unchanged) return true;
    return false;
}

void DataSet::acceptChanges() {
    checkBrowseMode();
    // Makes the present rows the new baseline without writing anything: deletions are forgotten,
    // inserted rows count as applied, and the ordinals are numbered anew so that cancelAll()
    // returns to this order.
    d->deleted.clear();
    int ordinal = 0;
    for (Row& r : d->rows) {
        if (r.extra) r.extra->original.clear();
        r.dropExtraIfEmpty();
        r.status = RowStatus::Unchanged;
        r.ordinal = ordinal++;
    }
}

// ---------------------------------------------------------------------------
// Bookmarks
// ---------------------------------------------------------------------------

Bookmark DataSet::bookmark() const {
    // 0 stands for no current row. The id belongs to the row and not to its position, so it holds
    // through sorting and filtering.
    if (m_current < 0 || m_current >= d->view.size()) return 0;
    return d->rows[size_t(d->view[m_current])].id;
}

bool DataSet::bookmarkValid(Bookmark b) const {
    if (b == 0) return false;
    // Searches the view, so a row hidden by the filter counts as not valid although it still
    // exists.
    for (int raw : d->view)
        if (d->rows[size_t(raw)].id == b) return true;
    return false;
}

bool DataSet::gotoBookmark(Bookmark b) {
    if (b == 0) return false;
    for (int i = 0; i < d->view.size(); ++i)
        if (d->rows[size_t(d->view[i])].id == b) return setCurrentRow(i) || m_current == i;
    return false;
}

// ---------------------------------------------------------------------------
// Hooks
// ---------------------------------------------------------------------------

int DataSet::addFieldHook(FieldHook hook) {
    const int id = d->nextHookId++;
    d->hooks.append({id, std::move(hook)});
    return id;
}

void DataSet::removeFieldHook(int id) {
    for (int i = 0; i < d->hooks.size(); ++i)
        if (d->hooks[i].id == id) {
            d->hooks.remove(i);
            return;
        }
}

int DataSet::addBeforePostHook(BeforePostHook hook) {
    const int id = d->nextHookId++;
    d->beforePost.append({id, std::move(hook)});
    return id;
}

void DataSet::removeBeforePostHook(int id) {
    for (int i = 0; i < d->beforePost.size(); ++i)
        if (d->beforePost[i].id == id) {
            d->beforePost.remove(i);
            return;
        }
}

void DataSet::suspendHooks() {
    // Calls nest and need as many resumeHooks(). Field hooks are held back; before-post hooks
    // still run in post().
    ++m_hookSuspend;
}

void DataSet::resumeHooks() {
    if (m_hookSuspend > 0) --m_hookSuspend;
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

std::unique_ptr<DataSet> DataSet::clone(QObject* parent) const {
    auto c = std::make_unique<DataSet>(parent);
    c->copyFrom(*this);
    return c;
}

void DataSet::copyFrom(const DataSet& other) {
    if (&other == this) return;
    beginReset();
    m_fields = other.m_fields;
    m_fieldIndex = other.m_fieldIndex;
    m_spellings = other.m_spellings; // the same fields: the same spellings hold
    d->rows.clear();
    d->deleted.clear();
    // Set to the source's width before any row is copied, because Row::copy() takes as many cells
    // as this arena's stride.
    d->cells.reset(other.m_fields.size());
    d->rows.reserve(other.d->rows.size());
    for (const Row& r : other.d->rows)
        d->rows.push_back(r.copy(d->cells));
    for (const Row& r : other.d->deleted)
        d->deleted.push_back(r.copy(d->cells));
    // The raw indexes are the same in both datasets, so the view is copied and neither filter nor
    // sort has to run.
    d->view = other.d->view;
    d->nextId = other.d->nextId;
    // A source in the middle of an edit or insert is copied in that state, and the copy needs the
    // backup to cancel it on its own. Hooks are not copied; they stay with the dataset they were
    // added to.
    d->backupValues = other.d->backupValues;
    d->backupExtra = other.d->backupExtra ? std::make_unique<RowExtra>(*other.d->backupExtra) : nullptr;
    d->insertFrom = other.d->insertFrom;
    d->predicate = other.d->predicate;
    d->filterTerms = other.d->filterTerms;
    d->sortKeys = other.d->sortKeys;
    d->conn = other.d->conn;
    d->sql = other.d->sql;
    d->values = other.d->values;
    m_filterText = other.m_filterText;
    m_sortText = other.m_sortText;
    m_current = other.m_current;
    m_eof = other.m_eof;
    m_bof = other.m_bof;
    const DataSetState old = m_state;
    m_state = other.m_state;
    endReset();
    if (old != m_state) emit stateChanged(m_state);
}

// ---------------------------------------------------------------------------
// Writing back
// ---------------------------------------------------------------------------

namespace {
QString keyWhere(const QStringList& keyColumns, const QVector<int>& keyFields, const QVariant* values,
                 QVariantList& binds) {
    QStringList parts;
    for (int i = 0; i < keyColumns.size(); ++i) {
        const QVariant& v = values[keyFields[i]];
        // In SQL "column = NULL" is never true, so a Null key part needs IS NULL and binds no
        // value. For the keys Code = A1 and Line = Null the result is "Code=? AND Line IS NULL"
        // with one bound value.
        if (isNullValue(v)) {
            parts << keyColumns[i] + QStringLiteral(" IS NULL");
        } else {
            parts << keyColumns[i] + QStringLiteral("=?");
            binds << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}
} // namespace

void DataSet::applyToTable(Connection& c, const QString& table, const QStringList& keyFields) {
    checkActive();
    checkBrowseMode();
    // Table and column names become part of the SQL text, where values cannot be bound, so names
    // that do not pass IsSafeIdentifier() are kept out of it.
    if (!IsSafeIdentifier(table)) throw DbError(QStringLiteral("invalid table name: %1").arg(table));
    if (keyFields.isEmpty()) throw DbError(QStringLiteral("no key fields given for %1").arg(table));

    // Fields written: those the table has (by name, ignoring case).
    QHash<QString, QString> tableColumns;
    // Maps the lower-case name to the table's own spelling, which is the one written into the
    // statements.
    for (const QString& col : c.columns(table))
        tableColumns.insert(col.toLower(), col);
    if (tableColumns.isEmpty()) throw DbError(QStringLiteral("table %1 does not exist").arg(table));
    QVector<int> shared;
    QStringList sharedNames;
    for (int f = 0; f < m_fields.size(); ++f) {
        auto it = tableColumns.constFind(m_fields[f].name.toLower());
        // A field the table does not have, such as a joined or computed column, is left out and
        // not treated as an error.
        if (it != tableColumns.constEnd() && IsSafeIdentifier(*it)) {
            shared << f;
            sharedNames << *it;
        }
    }
    QVector<int> keyIdx;
    QStringList keyCols;
    for (const QString& k : keyFields) {
        const int f = fieldIndex(k);
        auto it = tableColumns.constFind(k.toLower());
        // A missing key column is an error, because without it the WHERE could match more rows
        // than the one meant.
        if (f < 0 || it == tableColumns.constEnd() || !IsSafeIdentifier(*it))
            throw DbError(
                QStringLiteral("key field %1 is missing from the dataset or from %2").arg(k, table));
        keyIdx << f;
        keyCols << *it;
    }

    // Inside the caller's transaction when there is one (no savepoint: on
    // SQLite it would journal every page a second time); else one of its own.
    std::optional<TransactionGuard> tx;
    if (c.transactionDepth() == 0) tx.emplace(c);
    // Deletes run first, then updates, then inserts, so a new row may reuse a key that was freed
    // by a deletion in the same save.
    for (const Row& r : d->deleted) {
        QVariantList binds;
        const QString where = keyWhere(keyCols, keyIdx, r.values, binds);
        c.execReused(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where), binds).finish();
    }
    for (const Row& r : d->rows) {
        if (r.status != RowStatus::Modified) continue;
        QStringList sets;
        QVariantList binds;
        for (int i = 0; i < shared.size(); ++i) {
            const int f = shared[i];
            // Only changed fields are written, so another user's change to a different column of
            // the row is not overwritten.
            if (!sameValue(r.values[f], r.extra->original[f], m_fields[f].type)) {
                sets << sharedNames[i] + QStringLiteral("=?");
                binds << r.values[f];
            }
        }
        // The changes touch only fields the table does not have.
        if (sets.isEmpty()) continue;
        // Adds the key values behind the SET values, in the order of the question marks. The
        // original key is used, so a changed key column still finds its row: "SET Code=? WHERE
        // Code=?" binds the new code and then the old one.
        const QString where = keyWhere(keyCols, keyIdx, r.extra->original.constData(), binds);
        QSqlQuery& q = c.execReused(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(','), where), binds);
        // Read before finish(), because the query is the connection's own and its result ends
        // there.
        const int changed = q.numRowsAffected();
        q.finish();
        // No row had the old key any more. The exception undoes the transaction if it was begun
        // here; otherwise that is up to the caller. The rows keep their statuses, so the changes
        // are still pending.
        if (changed == 0)
            throw DbError(QStringLiteral("the row to update in %1 was not found (changed by another user?)")
                              .arg(table));
    }
    for (const Row& r : d->rows) {
        if (r.status != RowStatus::Inserted) continue;
        // Null columns are left out so that the table's defaults apply.
        QStringList cols, marks;
        QVariantList binds;
        for (int i = 0; i < shared.size(); ++i) {
            const QVariant& v = r.values[shared[i]];
            if (isNullValue(v)) continue;
            cols << sharedNames[i];
            marks << QStringLiteral("?");
            binds << v;
        }
        if (cols.isEmpty()) throw DbError(QStringLiteral("an inserted row of %1 has no values").arg(table));
        // Saves of one form repeat the same texts: each is prepared once per session.
        c.execReused(
             QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(table, cols.join(','), marks.join(',')),
             binds)
            .finish();
    }
    // Commit comes first: if it throws, acceptChanges() is not reached and the rows still count as
    // changed. Inside a caller's transaction the rows are accepted here, before that transaction
    // commits.
    if (tx) tx->commit();
    acceptChanges();
}

// ---------------------------------------------------------------------------
// Raw access
// ---------------------------------------------------------------------------

int DataSet::rawRowCount() const {
    return int(d->rows.size());
}

QVariant DataSet::rawValue(int rawRow, int field) const {
    // Reaches rows the filter hides as well. Unlike storedValue() it returns the display value
    // where one covers the field.
    if (rawRow < 0 || rawRow >= int(d->rows.size())) throw std::out_of_range("row out of range");
    checkField(field);
    return cell(rawRow, field);
}

int DataSet::rawIndexOf(int row) const {
    // -1 tells that there is no such visible row, where valueAt() would throw.
    if (row < 0 || row >= d->view.size()) return -1;
    return d->view[row];
}
