/*
 * Keeps a bill's colour-size rows in step with its lines and turns the two datasets into a pivot
 * grid. SerialNo is the link throughout: it ties a colour-size row to its line and is compared as
 * an integer. Some functions maintain plain rows for one line; the others build the view. There
 * MaxLineCSCount has to run first, because it both counts the F columns and leaves the rows in the
 * order the pivot reads them. CSViewColumns describes the grid, so it needs the same count and
 * mode as the view it is shown with.
 */
#include "backoffice/documents/CSLines.h"

#include "core/Language.h"
#include "core/Rights.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {
// Fills both key columns of a default row, so goods without colours and sizes still have a colour
// number and a size number.
const QString kSystemKey = QStringLiteral("001");

// Compares as integers, so a serial held as text still matches. A value that does not convert
// matches nothing, not even serial 0, although 0 is what a failed toLongLong returns.
bool sameSerial(const QVariant& v, qlonglong serialNo) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && n == serialNo;
}

// Does not report a failed conversion as sameSerial does: such a value becomes 0. Both datasets go
// through it, so that a line and its rows get the same hash key.
qlonglong serialOf(const DataSet& ds, int row, int field) {
    return ds.valueAt(row, field).toLongLong();
}

// A column the dataset lacks is passed over silently, so this is for optional columns; the ones
// that must exist are set directly.
void setIfPresent(DataSet& ds, const QString& name, const QVariant& v) {
    const int f = ds.fieldIndex(name);
    if (f >= 0) ds.setValue(f, v);
}

// Only the name is given; the other properties stay at FieldDef's defaults.
FieldDef textField(const QString& name) {
    FieldDef f;
    f.name = name;
    return f;
}

// Disables a dataset's controls for a block, and enables them again however it ends.
struct ControlsOff {
    // Held by reference, so the dataset has to outlive this object.
    DataSet& ds;
    explicit ControlsOff(DataSet& d) : ds(d) { ds.disableControls(); }
    ~ControlsOff() { ds.enableControls(); }
};

// Colour and size names, each key read once per view.
class NameCache {
  public:
    // Table and column names cannot be bound as parameters, so they become part of the text and
    // must be identifiers fixed in code. The key value itself is bound at each lookup.
    NameCache(Connection& c, const QString& table, const QString& key, const QString& name)
        : m_c(c), m_sql(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(name, table, key)) {}
    // A number that has no row is remembered with an empty name, so it costs one query too.
    QString operator()(const QString& no) {
        const auto it = m_names.constFind(no);
        if (it != m_names.constEnd()) return *it;
        QSqlQuery q = m_c.query(m_sql, {no});
        const QString name = q.next() ? q.value(0).toString() : QString();
        m_names.insert(no, name);
        return name;
    }

  private:
    Connection& m_c;
    QString m_sql;
    QHash<QString, QString> m_names;
};
} // namespace

// The read-only grid wins over intEdit: (true, 1) gives 0, (false, 1) gives 1, and (false, 2)
// gives 2.
int GetCSEditMode(bool detailReadOnly, int intEdit) {
    if (detailReadOnly) return 0;
    return intEdit == 1 ? 1 : 2;
}

// The tests run left to right, so CSOptions is read only from an open dataset that has a current
// row and that column.
bool QuantityFromCSRowsOnly(const DataSet& lines) {
    return lines.isActive() && lines.currentRow() >= 0 && lines.hasField(QStringLiteral("CSOptions")) &&
           lines.asInt(QStringLiteral("CSOptions")) > 0;
}

bool QuantityGoesThroughCSDialog(const DataSet& lines, const QString& csDataKey, const QString& column) {
    return lines.isActive() && lines.currentRow() >= 0 && !lines.text(QStringLiteral("GoodsNo")).isEmpty() &&
           !csDataKey.isEmpty() &&
           (column.compare(QStringLiteral("Quantity"), Qt::CaseInsensitive) == 0 ||
            column.compare(QStringLiteral("UnitQuantity"), Qt::CaseInsensitive) == 0) &&
           QuantityFromCSRowsOnly(lines);
}

void KeepDefaultCSRow(const DataSet& lines, DataSet& csRows, const QString& orderNo) {
    if (!csRows.isActive() || !lines.isActive() || lines.currentRow() < 0) return;
    if (lines.text(QStringLiteral("GoodsNo")).isEmpty()) return;
    // A dataset without the CSOptions column goes on as if it held 0. Goods with colours or sizes
    // stop here, because their rows are the source of the quantity and must not be overwritten
    // from the line.
    if (lines.hasField(QStringLiteral("CSOptions")) && lines.asInt(QStringLiteral("CSOptions")) != 0) return;
    const QVariant serial = lines.value(QStringLiteral("SerialNo"));
    const QVariant quantity = lines.asDecimal(QStringLiteral("Quantity")).toVariant();
    const int serialField = csRows.fieldIndex(QStringLiteral("SerialNo"));
    // From the last row back: a line entered by barcode has just appended its row.
    for (int i = csRows.rowCount() - 1; i >= 0; --i)
        if (sameSerial(csRows.valueAt(i, serialField), serial.toLongLong())) {
            // The row has to be made current before setValue and post, which act on the current
            // row. Only the quantity changes; the colour and size already there are kept.
            csRows.setCurrentRow(i);
            csRows.setValue(QStringLiteral("Quantity"), quantity);
            csRows.post();
            return;
        }
    // Reached when no row carries this serial. SerialNo must be written here, since the next call
    // finds the row by it and would otherwise append a second one.
    csRows.append();
    setIfPresent(csRows, QStringLiteral("OrderNo"), orderNo);
    csRows.setValue(serialField, serial);
    setIfPresent(csRows, QStringLiteral("GoodsNo"), lines.value(QStringLiteral("GoodsNo")));
    setIfPresent(csRows, QStringLiteral("ColorNo"), kSystemKey);
    setIfPresent(csRows, QStringLiteral("SizeNo"), kSystemKey);
    setIfPresent(csRows, QStringLiteral("ColorName"), QStringLiteral("Non-Color"));
    setIfPresent(csRows, QStringLiteral("SizeName"), QStringLiteral("Non-Size"));
    csRows.setValue(QStringLiteral("Quantity"), quantity);
    csRows.post();
}

// Works out what is open row by row, not on the line's sum, so an over-delivered size takes
// nothing from another. With 10 ordered and 4 done, and 5 ordered and 7 done, the first row copies
// 6, the second (-2) is skipped and 6 is returned; the sums would have given 4.
Decimal CopyOpenCSRows(const QString& newOrderNo, const QString& goodsNo, DataSet& target,
                       const DataSet& source, int newSerialNo, int sourceSerialNo) {
    const int serialField = source.fieldIndex(QStringLiteral("SerialNo"));
    // OutStoreQty wins when the source has both columns.
    const QString doneField = source.hasField(QStringLiteral("OutStoreQty")) ? QStringLiteral("OutStoreQty")
                                                                             : QStringLiteral("InStoreQty");
    const int quantityField = source.fieldIndex(QStringLiteral("Quantity"));
    // Negative when the source has neither column; the whole Quantity then counts as open.
    const int done = source.fieldIndex(doneField);
    Decimal total;
    for (int i = 0; i < source.rowCount(); ++i) {
        if (!sameSerial(source.valueAt(i, serialField), sourceSerialNo)) continue;
        const Decimal open = Decimal::fromVariant(source.valueAt(i, quantityField)) -
                             (done >= 0 ? Decimal::fromVariant(source.valueAt(i, done)) : Decimal());
        if (open <= Decimal()) continue;
        target.append();
        setIfPresent(target, QStringLiteral("OrderNo"), newOrderNo);
        setIfPresent(target, QStringLiteral("SerialNo"), newSerialNo);
        setIfPresent(target, QStringLiteral("GoodsNo"), goodsNo);
        // These are copied where both datasets have the column. The goods number above comes from
        // the caller, not from the source row.
        for (const char* name : {"ColorNo", "ColorName", "SizeNo", "SizeName"}) {
            const QString field = QString::fromLatin1(name);
            if (source.hasField(field)) setIfPresent(target, field, source.valueAt(i, field));
        }
        target.setValue(QStringLiteral("Quantity"), open.toVariant());
        target.post();
        total += open;
    }
    return total;
}

// Collects the distinct numbers of each serial in a set and takes the largest set. A line with
// sizes M, L, L counts 2 and one with S, M, L counts 3, so the result is 3. The last loop goes by
// the lines, so rows whose serial no line has do not count.
int MaxLineCSCount(const DataSet& lines, DataSet& csRows, CSView mode) {
    const QString across =
        mode == CSView::ColoursAcross ? QStringLiteral("ColorNo") : QStringLiteral("SizeNo");
    // The count does not need this order, but BuildCSView does: it hands out F1, F2 and so on in
    // the order it meets the rows.
    csRows.sort(across);
    const int serialField = csRows.fieldIndex(QStringLiteral("SerialNo"));
    const int acrossField = csRows.fieldIndex(across);
    QHash<qlonglong, QSet<QString>> distinct;
    for (int i = 0; i < csRows.rowCount(); ++i)
        distinct[serialOf(csRows, i, serialField)].insert(csRows.valueAt(i, acrossField).toString());
    const int lineSerial = lines.fieldIndex(QStringLiteral("SerialNo"));
    int n = 0;
    for (int i = 0; i < lines.rowCount(); ++i)
        n = qMax(n, int(distinct.value(serialOf(lines, i, lineSerial)).size()));
    return n;
}

// Writes one block per line. The F columns have no fixed meaning across the view: F1 may be S for
// one line and XL for the next, so a quantity is placed by looking up its name in the goods row of
// its own line.
bool BuildCSView(Connection& c, const QString& detailTable, const DataSet& lines, DataSet& csRows,
                 CSView mode, DataSet& view) {
    if (mode == CSView::Lines || detailTable.isEmpty()) return false;
    const bool sizesAcross = mode == CSView::SizesAcross;
    // Has to come before the row numbers are collected below, because it sorts csRows.
    const int n = MaxLineCSCount(lines, csRows, mode);

    // The view's columns: the line's, the goods' three, the F columns and CSName.
    QVector<FieldDef> fields;
    // The line's fields come first and in their own order, so field f of a line is also field f of
    // the view. The copy loop below depends on that.
    for (int f = 0; f < lines.fieldCount(); ++f) {
        FieldDef def = lines.field(f);
        def.readOnly = true;
        fields << def;
    }
    for (const char* name : {"GoodsCode", "GoodsName", "BaseUnit"})
        if (!lines.hasField(QString::fromLatin1(name))) fields << textField(QString::fromLatin1(name));
    for (int k = 1; k <= n; ++k)
        fields << textField(QStringLiteral("F%1").arg(k));
    fields << textField(QStringLiteral("CSName"));

    ControlsOff off(view);
    view.createFields(fields);
    NameCache colourName(c, QStringLiteral("JBColor"), QStringLiteral("ColorNo"),
                         QStringLiteral("ColorName"));
    NameCache sizeName(c, QStringLiteral("JBSize"), QStringLiteral("SizeNo"), QStringLiteral("SizeName"));

    // The colour-size rows of each line, in the across order MaxLineCSCount left.
    const int csSerial = csRows.fieldIndex(QStringLiteral("SerialNo"));
    // Holds row numbers, which stay right only while csRows is neither sorted nor changed until
    // the loop over the lines ends.
    QHash<qlonglong, QVector<int>> rowsOfLine;
    for (int i = 0; i < csRows.rowCount(); ++i)
        rowsOfLine[serialOf(csRows, i, csSerial)].push_back(i);

    const int lineGoods = lines.fieldIndex(QStringLiteral("GoodsNo"));
    const int lineSerial = lines.fieldIndex(QStringLiteral("SerialNo"));
    const int lineOrder = lines.fieldIndex(QStringLiteral("OrderNo"));
    const int firstF = view.fieldIndex(QStringLiteral("F1"));
    const int csName = view.fieldIndex(QStringLiteral("CSName"));
    for (int line = 0; line < lines.rowCount(); ++line) {
        // A line without goods adds nothing to the view, not even a separator.
        if (lines.valueAt(line, lineGoods).toString().isEmpty()) continue;
        const qlonglong serial = serialOf(lines, line, lineSerial);
        const QVariant orderNo = lineOrder >= 0 ? lines.valueAt(line, lineOrder) : QVariant();
        view.append();
        for (int f = 0; f < lines.fieldCount(); ++f)
            view.setValue(f, lines.valueAt(line, f));
        view.post();
        // New rows go to the end, so this number still points at the goods row while the rows
        // below it are added.
        const int goodsRow = view.rowCount() - 1;
        QHash<QString, int> downRows; // down name -> view row of this line
        for (int i : rowsOfLine.value(serial)) {
            const QString colour = colourName(csRows.valueAt(i, QStringLiteral("ColorNo")).toString());
            const QString size = sizeName(csRows.valueAt(i, QStringLiteral("SizeNo")).toString());
            const QString acrossName = sizesAcross ? size : colour;
            const QString downName = sizesAcross ? colour : size;
            // The goods row carries the line's own headings in its F columns.
            int fColumn = -1;
            // Names fill the columns from the left, so an empty one means the name is not there
            // yet. With F1 = M and F2 empty, a row of size L takes F2, and a later M row of
            // another colour goes back to F1. n is the largest count of distinct numbers on a
            // line, so the columns suffice.
            for (int k = 0; k < n && fColumn < 0; ++k) {
                const QString held = view.valueAt(goodsRow, firstF + k).toString();
                if (held == acrossName || held.isEmpty()) fColumn = firstF + k;
            }
            if (fColumn < 0) continue;
            view.setCurrentRow(goodsRow);
            view.setValue(fColumn, acrossName);
            view.post();
            int row = downRows.value(downName, -1);
            // A name gets its view row when first met and later rows reuse it: Red/M and Red/L
            // fill two cells of one row.
            if (row < 0) {
                view.append();
                if (view.hasField(QStringLiteral("OrderNo")))
                    view.setValue(QStringLiteral("OrderNo"), orderNo);
                view.setValue(QStringLiteral("SerialNo"), serial);
                view.setValue(csName, downName);
                view.post();
                row = view.rowCount() - 1;
                downRows.insert(downName, row);
            }
            view.setCurrentRow(row);
            // Written as text because the same F column holds a name in the goods row.
            view.setValue(fColumn,
                          Decimal::fromVariant(csRows.valueAt(i, QStringLiteral("Quantity"))).toString());
            view.post();
        }
        view.append();
        if (view.hasField(QStringLiteral("OrderNo"))) view.setValue(QStringLiteral("OrderNo"), orderNo);
        view.setValue(QStringLiteral("SerialNo"), serial);
        view.setValue(QStringLiteral("GoodsNo"), lines.valueAt(line, lineGoods));
        view.post();
    }
    view.acceptChanges();
    view.first();
    return true;
}

// Follows the dictionary's own row order. Without a Quantity row there the result has no CSName
// and no F columns, whatever n is.
QVector<CSViewColumn> CSViewColumns(Connection& c, const QString& detailDataNo, int n, CSView mode) {
    QVector<CSViewColumn> out;
    DataSet dict;
    if (!OpenModuleFields(c, detailDataNo, dict)) return out;
    const bool sizesAcross = mode != CSView::ColoursAcross;
    for (dict.first(); !dict.eof(); dict.next()) {
        const QString field = dict.text(QStringLiteral("SqFieldName"));
        if (field.compare(QStringLiteral("Quantity"), Qt::CaseInsensitive) == 0) {
            // Pushed before the Quantity column itself, which is added further down like the other
            // dictionary columns, so the pivot columns stand directly to its left.
            CSViewColumn name;
            name.field = QStringLiteral("CSName");
            name.title = TranslateText(sizesAcross ? QStringLiteral("颜色") : QStringLiteral("尺码"));
            name.width = 55;
            out << name;
            const QString common =
                TranslateText(sizesAcross ? QStringLiteral("尺码") : QStringLiteral("颜色"));
            for (int k = 1; k <= n; ++k) {
                CSViewColumn f;
                f.field = QStringLiteral("F%1").arg(k);
                // The F columns share one title, because the actual size or colour differs from
                // line to line and stands in the goods row.
                f.title = common + QStringLiteral("| ");
                f.width = 55;
                out << f;
            }
        }
        CSViewColumn col;
        col.field = field;
        col.title = TranslateText(dict.text(QStringLiteral("CClientName")));
        // A null flag counts as visible; only a stored false hides the column.
        col.visible = dict.isNull(QStringLiteral("ClientVisibleFlag")) ||
                      dict.asBool(QStringLiteral("ClientVisibleFlag"));
        // A width of zero or less leaves 0, the grid's default.
        if (dict.asInt(QStringLiteral("ClientWidth")) > 0)
            col.width = int(dict.asInt(QStringLiteral("ClientWidth")));
        col.readOnly = dict.asBool(QStringLiteral("ReadFlag"));
        col.fixed = dict.asBool(QStringLiteral("FixFlag"));
        out << col;
    }
    return out;
}
