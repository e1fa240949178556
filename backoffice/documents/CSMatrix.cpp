/*
 * Holds the quantities of one bill line as a grid of texts, colours against sizes, and moves them
 * between that grid and the colour-size rows. The axes come from the goods' colour and size
 * groups; fillFrom loads the cells, the user's text is kept as typed, and saveTo checks it and
 * writes it back. Cells are stored by colour and then size whichever axis runs across, so only the
 * accessors deal with the orientation. Rows are matched by SerialNo, ColorNo and SizeNo.
 */
#include "backoffice/documents/CSMatrix.h"

#include "core/Language.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

#include <QSet>
#include <QSqlQuery>
#include <stdexcept>

namespace {
const QString kQuantity = QStringLiteral("Quantity");

// Expects a query with one placeholder that selects the number first and the name second; the
// order of the query becomes the order of the axis.
QVector<CSAxisEntry> readAxis(Connection& c, const QString& sql, const QString& goodsNo) {
    QVector<CSAxisEntry> out;
    QSqlQuery q = c.query(sql, {goodsNo});
    while (q.next()) {
        // A group member whose colour or size row is gone has no number to key a cell.
        if (q.value(0).isNull()) continue;
        out.push_back({q.value(0).toString(), q.value(1).toString()});
    }
    return out;
}

// The separator keeps different pairs apart: without it "1" with "23" and "12" with "3" would both
// give "123".
QString keyOf(const QString& colorNo, const QString& sizeNo) {
    return colorNo + QChar(0x1f) + sizeNo;
}

// A value that does not convert to an integer belongs to no line, not even to serial 0.
bool sameSerial(const QVariant& v, int serialNo) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok && n == serialNo;
}

// The visible row of the line with that colour and size; -1 when none.
int findRow(const DataSet& rows, int serialField, int serialNo, int colorField, int sizeField,
            const QString& colorNo, const QString& sizeNo) {
    // A negative serialField means the dataset has no SerialNo; its rows then all count as the
    // line's. The first match wins.
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (serialField >= 0 && !sameSerial(rows.valueAt(i, serialField), serialNo)) continue;
        if (rows.valueAt(i, colorField).toString() == colorNo &&
            rows.valueAt(i, sizeField).toString() == sizeNo)
            return i;
    }
    return -1;
}

// Stops with an exception where fieldIndex would give a negative index, so the callers can use the
// result unchecked. SerialNo is not asked for this way because it may be absent.
int requireField(const DataSet& rows, const QString& name) {
    const int f = rows.fieldIndex(name);
    if (f < 0) throw std::invalid_argument(("the colour-size rows have no column " + name).toStdString());
    return f;
}
} // namespace

// The WHERE on the goods drops group members that no goods row joined, so unknown goods, or goods
// without a colour group, give an empty list.
QVector<CSAxisEntry> GoodsColours(Connection& c, const QString& goodsNo) {
    return readAxis(c,
                    QStringLiteral("SELECT b.ColorNo, b.ColorName FROM JBCGroupDetail a "
                                   "LEFT JOIN JBColor b ON a.ColorNo=b.ColorNo "
                                   "LEFT JOIN JBGoods c ON a.CGroupNo=c.CGroupNo "
                                   "WHERE c.GoodsNo=? ORDER BY a.ColorNo"),
                    goodsNo);
}

// Memo sets the order of the sizes and SizeNo only settles ties, so sizes can be listed S, M, L
// whatever their numbers are.
QVector<CSAxisEntry> GoodsSizes(Connection& c, const QString& goodsNo) {
    return readAxis(c,
                    QStringLiteral("SELECT b.SizeNo, b.SizeName FROM JBSGroupDetail a "
                                   "LEFT JOIN JBSize b ON a.SizeNo=b.SizeNo "
                                   "LEFT JOIN JBGoods c ON a.SGroupNo=c.SGroupNo "
                                   "WHERE c.GoodsNo=? ORDER BY b.Memo, a.SizeNo"),
                    goodsNo);
}

// The cells are sized once, from the axes: 2 colours and 3 sizes give 6 empty texts. With either
// axis empty there are none.
CSMatrix::CSMatrix(QVector<CSAxisEntry> colours, QVector<CSAxisEntry> sizes)
    : m_colours(std::move(colours)), m_sizes(std::move(sizes)) {
    m_cells.resize(m_colours.size() * m_sizes.size());
}

QString CSMatrix::rowHeader(int row) const {
    return m_sizesAcross ? m_colours.at(row).name : m_sizes.at(row).name;
}

QString CSMatrix::columnHeader(int col) const {
    return m_sizesAcross ? m_sizes.at(col).name : m_colours.at(col).name;
}

const CSAxisEntry& CSMatrix::colourAt(int row, int col) const {
    return m_colours.at(colourIndex(row, col));
}

const CSAxisEntry& CSMatrix::sizeAt(int row, int col) const {
    return m_sizes.at(sizeIndex(row, col));
}

// Turns a displayed position into the storage index. With 3 sizes, colour 1 and size 2 (both
// counted from 0) give 1 * 3 + 2 = 5. fillFrom and saveTo compute the same index themselves, so
// the formula has to change in all these places together.
QString& CSMatrix::cell(int row, int col) {
    return m_cells[colourIndex(row, col) * m_sizes.size() + sizeIndex(row, col)];
}

const QString& CSMatrix::cell(int row, int col) const {
    return m_cells.at(colourIndex(row, col) * m_sizes.size() + sizeIndex(row, col));
}

QString CSMatrix::cellText(int row, int col) const {
    return cell(row, col);
}

void CSMatrix::setCellText(int row, int col, const QString& text) {
    cell(row, col) = text;
}

// A blank cell is a valid zero, so ok becomes true for it; other text is judged by
// Decimal::fromString. ok may be null when the caller does not care.
Decimal CSMatrix::cellValue(int row, int col, bool* ok) const {
    const QString& t = cell(row, col);
    if (t.trimmed().isEmpty()) {
        if (ok) *ok = true;
        return Decimal();
    }
    return Decimal::fromString(t, ok);
}

// Searches in display order, row by row, so the position returned is the first bad cell as the
// user reads the grid.
std::optional<std::pair<int, int>> CSMatrix::firstBadCell() const {
    for (int r = 0; r < dataRows(); ++r)
        for (int c = 0; c < dataColumns(); ++c) {
            bool ok = false;
            cellValue(r, c, &ok);
            if (!ok) return std::make_pair(r, c);
        }
    return std::nullopt;
}

Decimal CSMatrix::rowTotal(int row) const {
    Decimal sum;
    for (int c = 0; c < dataColumns(); ++c)
        sum += cellValue(row, c);
    return sum;
}

Decimal CSMatrix::columnTotal(int col) const {
    Decimal sum;
    for (int r = 0; r < dataRows(); ++r)
        sum += cellValue(r, col);
    return sum;
}

// Adds up the row totals, so it agrees with the figures shown beside the rows.
Decimal CSMatrix::grandTotal() const {
    Decimal sum;
    for (int r = 0; r < dataRows(); ++r)
        sum += rowTotal(r);
    return sum;
}

// A zero total is shown as blank, just as an empty cell counts as zero.
QString CSMatrix::totalText(Decimal total) {
    return total.isZero() ? QString() : total.toString();
}

// Clears the cells first, so texts from an earlier fill or from typing are lost. A closed dataset
// leaves the grid blank and does not reach the column checks, which throw.
void CSMatrix::fillFrom(const DataSet& rows, const QString& fieldName, int serialNo) {
    m_cells.fill(QString());
    if (!rows.isActive()) return;
    const int serialField = rows.fieldIndex(QStringLiteral("SerialNo"));
    const int colorField = requireField(rows, QStringLiteral("ColorNo"));
    const int sizeField = requireField(rows, QStringLiteral("SizeNo"));
    const int valueField = requireField(rows, fieldName);
    for (int ci = 0; ci < m_colours.size(); ++ci)
        for (int si = 0; si < m_sizes.size(); ++si) {
            const int i =
                findRow(rows, serialField, serialNo, colorField, sizeField, m_colours[ci].no, m_sizes[si].no);
            if (i < 0) continue;
            const QVariant v = rows.valueAt(i, valueField);
            // A null value leaves the cell blank.
            if (v.isNull() || !v.isValid()) continue;
            m_cells[ci * m_sizes.size() + si] = Decimal::fromVariant(v).toString();
        }
}

// Counts the line's rows that have no cell in the grid. saveTo removes such rows, so this tells
// beforehand whether saving would drop any.
int CSMatrix::rowsOutsideGroups(const DataSet& rows, int serialNo) const {
    const int serialField = rows.fieldIndex(QStringLiteral("SerialNo"));
    const int colorField = requireField(rows, QStringLiteral("ColorNo"));
    const int sizeField = requireField(rows, QStringLiteral("SizeNo"));
    QSet<QString> keys;
    for (const CSAxisEntry& colour : m_colours)
        for (const CSAxisEntry& size : m_sizes)
            keys.insert(keyOf(colour.no, size.no));
    int count = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (serialField >= 0 && !sameSerial(rows.valueAt(i, serialField), serialNo)) continue;
        if (!keys.contains(
                keyOf(rows.valueAt(i, colorField).toString(), rows.valueAt(i, sizeField).toString())))
            ++count;
    }
    return count;
}

// Goes through the whole grid, updating, removing or appending one row per cell, then removes the
// line's rows that fit no cell. Returns the sum of the values written, which for Quantity is the
// line's new quantity.
Decimal CSMatrix::saveTo(DataSet& rows, const QString& fieldName, const QString& orderNo, int serialNo,
                         const QString& goodsNo) const {
    // Checked before the first change, so a text that is no number throws while the rows are still
    // untouched. The message names the cell, as in 【Red/XL: abc】.
    if (const auto bad = firstBadCell()) {
        const QString where =
            colourAt(bad->first, bad->second).name + QLatin1Char('/') + sizeAt(bad->first, bad->second).name;
        throw std::invalid_argument((QStringLiteral("【") + where + QStringLiteral(": ") +
                                     cellText(bad->first, bad->second) + QStringLiteral("】") +
                                     TranslateText(QStringLiteral("不是数字。")))
                                        .toStdString());
    }
    const int serialField = rows.fieldIndex(QStringLiteral("SerialNo"));
    const int colorField = requireField(rows, QStringLiteral("ColorNo"));
    const int sizeField = requireField(rows, QStringLiteral("SizeNo"));
    const int valueField = requireField(rows, fieldName);
    // Decides what a zero means: for Quantity the row goes, for another field the row stays and
    // takes the zero, since it may still carry a quantity.
    const bool isQuantity = fieldName.compare(kQuantity, Qt::CaseInsensitive) == 0;
    auto setIfPresent = [&rows](const QString& name, const QVariant& v) {
        const int f = rows.fieldIndex(name);
        if (f >= 0) rows.setValue(f, v);
    };

    Decimal total;
    QSet<QString> kept;
    for (int ci = 0; ci < m_colours.size(); ++ci)
        for (int si = 0; si < m_sizes.size(); ++si) {
            const CSAxisEntry& colour = m_colours[ci];
            const CSAxisEntry& size = m_sizes[si];
            const QString& text = m_cells[ci * m_sizes.size() + si];
            const Decimal value = text.trimmed().isEmpty() ? Decimal() : Decimal::fromString(text);
            // Must come before the continue below, so that kept holds every combination of the
            // grid and the final removal takes only rows outside it.
            kept.insert(keyOf(colour.no, size.no));
            // Looked up again for each cell, because the removals and appends of earlier cells
            // change the row numbers.
            const int i = findRow(rows, serialField, serialNo, colorField, sizeField, colour.no, size.no);
            if (i >= 0) {
                rows.setCurrentRow(i);
                // Clearing a cell that held 5 ends here when Quantity is saved. With another field
                // the same cell writes 0 into the row below. A blank cell without a row does
                // nothing in either case.
                if (value.isZero() && isQuantity) {
                    rows.remove();
                    continue;
                }
                rows.setValue(valueField, value.toVariant());
                rows.post();
                total += value;
            } else if (!value.isZero()) {
                // The new row gets the same serial, colour and size that findRow compares, so the
                // next save updates it and does not append another.
                rows.append();
                setIfPresent(QStringLiteral("OrderNo"), orderNo);
                if (serialField >= 0) rows.setValue(serialField, serialNo);
                setIfPresent(QStringLiteral("GoodsNo"), goodsNo);
                rows.setValue(colorField, colour.no);
                setIfPresent(QStringLiteral("ColorName"), colour.name);
                rows.setValue(sizeField, size.no);
                setIfPresent(QStringLiteral("SizeName"), size.name);
                rows.setValue(valueField, value.toVariant());
                rows.post();
                total += value;
            }
        }
    // Rows of the line whose colour or size left the goods' groups.
    rows.removeIf([&](const DataSet& ds, int raw) {
        // removeIf passes raw row numbers, so the values are read with rawValue and not valueAt.
        // Rows of other lines are left alone.
        if (serialField >= 0 && !sameSerial(ds.rawValue(raw, serialField), serialNo)) return false;
        return !kept.contains(
            keyOf(ds.rawValue(raw, colorField).toString(), ds.rawValue(raw, sizeField).toString()));
    });
    return total;
}
