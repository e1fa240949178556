/*
 * Turns scanned, typed or imported barcodes into document lines and their colour-size rows. A code
 * is cut and looked up, addFound finds or fills the goods' line, and then addToRows, or
 * countToRows for a stock-take, books the quantity. Two hash indexes give the line of a goods and
 * the row of a variant; signals from the data sets mark them stale, except while m_selfChange
 * shows that this class is writing. Batch entry reads the barcodes and goods in chunks beforehand,
 * and file import checks every record before it adds the first.
 */
#include "backoffice/documents/BarcodeEntry.h"

#include "backoffice/documents/DocumentForms.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/InputText.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/PriceDate.h"
#include "core/db/Connection.h"
#include "core/db/DecimalRange.h"

#include <QFile>
#include <QSqlQuery>
#include <QSet>
#include <QSqlRecord>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace {
// The aliases keep the barcode's own keys apart from the same names in b.*, and their places 0 to
// 2 are what FindBarcode reads by number. With the left join a barcode whose goods row is missing
// still comes back, since its Null StopFlag counts as 0.
const QString kLookupSql =
    QStringLiteral("SELECT a.GoodsNo AS BarGoodsNo, a.ColorNo AS BarColorNo, a.SizeNo AS BarSizeNo, b.* "
                   "FROM JBClothBarcode a LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
                   "WHERE a.BarCode=? AND COALESCE(b.StopFlag,0)=0");

// The barcode's goods, colour and size alone: a scan of goods already on the
// bill needs no more, and reading every column of the goods for each of
// thousands of imported rows costs more than the rest of adding them.
const QString kVariantSql = QStringLiteral("SELECT a.GoodsNo, a.ColorNo, a.SizeNo "
                                           "FROM JBClothBarcode a LEFT JOIN JBGoods b ON a.GoodsNo=b.GoodsNo "
                                           "WHERE a.BarCode=? AND COALESCE(b.StopFlag,0)=0");

// The quick lookup for a scan: it takes the first row the database returns and leaves the goods
// columns of the result empty. An empty code after cutting counts as not found and costs no query.
std::optional<BarcodeGoods> findVariant(Connection& c, const QString& scanned) {
    const QString code = CutBarcode(scanned, intBarFirstLen, intBarLastLen);
    if (code.isEmpty()) return std::nullopt;
    QSqlQuery& q = c.queryReused(kVariantSql, {code});
    if (!q.next()) return std::nullopt;
    BarcodeGoods hit;
    hit.goodsNo = q.value(0).toString();
    hit.colorNo = q.value(1).toString();
    hit.sizeNo = q.value(2).toString();
    hit.code = code;
    // The statement is kept by the connection for the next scan, so its result is released once
    // the values have been copied.
    q.finish();
    return hit;
}

QString csKey(qlonglong serial, const QString& colorNo, const QString& sizeNo) {
    return QString::number(serial) + QChar(0x1f) + colorNo + QChar(0x1f) + sizeNo;
}

// Not every document's data set has all of these fields; one that is absent is passed over.
void setIfPresent(DataSet& ds, const QString& name, const QVariant& v) {
    const int f = ds.fieldIndex(name);
    if (f >= 0) ds.setValue(f, v);
}

QString notANumber(const QString& text) {
    return QStringLiteral("【") + text + QStringLiteral("】") + TranslateText(QStringLiteral("不是数字。"));
}

// Counts the changes this routine makes itself, which keep its index valid.
struct SelfChange {
    // A counter and not a flag, because the scopes nest: addFound holds one while lineOfGoods
    // opens another, and the inner end must not lift the outer protection.
    int& depth;
    explicit SelfChange(int& d) : depth(d) { ++depth; }
    ~SelfChange() { --depth; }
};

// The line's change hooks rest while a stock-take count is written, and come
// back however it ends.
struct HooksOff {
    DataSet& ds;
    explicit HooksOff(DataSet& d) : ds(d) { ds.suspendHooks(); }
    ~HooksOff() { ds.resumeHooks(); }
};
} // namespace

// Removes a fixed number of characters from each end; negative lengths count as 0. With lengths 2
// and 1, "12345678" becomes "34567". A scan no longer than the two parts together gives an empty
// string, which the lookups treat as not found.
QString CutBarcode(const QString& scanned, int firstLen, int lastLen) {
    const int first = qMax(0, firstLen), last = qMax(0, lastLen);
    if (first + last >= scanned.size()) return QString();
    return scanned.mid(first, scanned.size() - first - last);
}

// The connection and the three data sets are held by reference and must outlive this object.
// Whether the document is a stock-take is settled here once and decides between addToRows and
// countToRows.
BarcodeEntry::BarcodeEntry(Connection& c, DataSet& master, DataSet& lines, DataSet& csRows,
                           const QString& moduleNo)
    : m_c(c), m_master(master), m_lines(lines), m_cs(csRows),
      m_stockTake(DocumentForms::IsForm(moduleNo, DocumentForms::CKCheck)) {
    watch(m_lines);
    watch(m_cs);
}

// The connections were made without a receiver object, so Qt would not drop them with this one,
// and a later signal would run a lambda on a dead object.
BarcodeEntry::~BarcodeEntry() {
    for (const QMetaObject::Connection& c : m_watching)
        QObject::disconnect(c);
}

void BarcodeEntry::watch(DataSet& ds) {
    // A change from outside makes the row numbers in both indexes doubtful, and also the
    // remembered largest SerialNo, so all are given up together. Nothing is rebuilt until the next
    // lookup needs it.
    auto dirty = [this] {
        if (m_selfChange == 0) {
            m_dirty = true;
            m_maxSerial = 0;
        }
    };
    m_watching << QObject::connect(&ds, &DataSet::reset, dirty)
               << QObject::connect(&ds, &DataSet::rowChanged, dirty)
               << QObject::connect(&ds, &DataSet::rowInserted, dirty)
               << QObject::connect(&ds, &DataSet::rowRemoved, dirty);
}

// Reads both data sets by position and does not move their current rows. Lines without goods are
// left out of the index.
void BarcodeEntry::rebuildIndex() {
    m_goodsLine.clear();
    m_csRow.clear();
    const int goods = m_lines.fieldIndex(QStringLiteral("GoodsNo"));
    for (int i = m_lines.rowCount() - 1; i >= 0; --i) {
        const QString g = m_lines.valueAt(i, goods).toString();
        if (!g.isEmpty()) m_goodsLine.insert(g, i); // walking backwards leaves the first line
    }
    const int serial = m_cs.fieldIndex(QStringLiteral("SerialNo"));
    const int colour = m_cs.fieldIndex(QStringLiteral("ColorNo"));
    const int size = m_cs.fieldIndex(QStringLiteral("SizeNo"));
    // Backwards here as well, so the lowest row wins where a variant appears twice on one line.
    for (int i = m_cs.rowCount() - 1; i >= 0; --i)
        m_csRow.insert(csKey(m_cs.valueAt(i, serial).toLongLong(), m_cs.valueAt(i, colour).toString(),
                             m_cs.valueAt(i, size).toString()),
                       i);
    m_dirty = false;
}

// Returns the first line holding the goods and makes it the current row, which callers rely on
// when they read or write the line afterwards; -1 means there is none. A hit is compared with the
// data before it is trusted. If the row has moved, the index is rebuilt and the search made once
// more.
int BarcodeEntry::lineOfGoods(const QString& goodsNo) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_dirty) rebuildIndex();
        const int row = m_goodsLine.value(goodsNo, -1);
        if (row < 0) return -1;
        if (row < m_lines.rowCount() &&
            m_lines.valueAt(row, QStringLiteral("GoodsNo")).toString() == goodsNo) {
            SelfChange self(m_selfChange);
            // Setting the row that is already current is avoided, so no needless change of row
            // reaches the grid.
            if (row != m_lines.currentRow()) m_lines.setCurrentRow(row);
            return row;
        }
        m_dirty = true;
    }
    return -1;
}

// The counterpart of lineOfGoods for colour-size rows, with the same check and second try. It too
// leaves the row found as the current one, and addToRows and countToRows write to that row.
int BarcodeEntry::csRowOf(const QString& key) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_dirty) rebuildIndex();
        const int row = m_csRow.value(key, -1);
        if (row < 0) return -1;
        if (row < m_cs.rowCount() && csKey(m_cs.valueAt(row, QStringLiteral("SerialNo")).toLongLong(),
                                           m_cs.valueAt(row, QStringLiteral("ColorNo")).toString(),
                                           m_cs.valueAt(row, QStringLiteral("SizeNo")).toString()) == key) {
            SelfChange self(m_selfChange);
            if (row != m_cs.currentRow()) m_cs.setCurrentRow(row);
            return row;
        }
        m_dirty = true;
    }
    return -1;
}

// Returns the row of a line without goods, or -1 when there is none. With goods in rows 0 to 2 of
// 5, the backward walk stops at 3 and that row is returned. While the index is stale the part
// above is searched for a gap as well: goods in rows 0 and 2 alone then give row 1. With a valid
// index a free end is taken at once, which keeps a long batch from scanning the lines for each
// entry.
int BarcodeEntry::firstFreeLine() {
    const int goods = m_lines.fieldIndex(QStringLiteral("GoodsNo"));
    // Free lines sit at the end as a rule: look there first, then from the top.
    const int n = m_lines.rowCount();
    int last = n;
    while (last > 0 && m_lines.valueAt(last - 1, goods).toString().isEmpty())
        --last;
    if (last < n) {
        bool earlier = false;
        if (m_dirty)
            for (int i = 0; i < last && !earlier; ++i)
                earlier = m_lines.valueAt(i, goods).toString().isEmpty();
        if (!earlier) return last;
    }
    // Reached when no free line stands at the end or an earlier gap was seen; the first gap from
    // the top is returned.
    for (int i = 0; i < n; ++i)
        if (m_lines.valueAt(i, goods).toString().isEmpty()) return i;
    return -1;
}

// The full lookup, with the goods' columns in addition to the variant. It costs more than
// findVariant and is used when a new line has to be filled.
std::optional<BarcodeGoods> BarcodeEntry::FindBarcode(const QString& scanned) {
    const QString code = CutBarcode(scanned, intBarFirstLen, intBarLastLen);
    if (code.isEmpty()) return std::nullopt;
    QSqlQuery& q = m_c.queryReused(kLookupSql, {code});
    if (!q.next()) return std::nullopt;
    BarcodeGoods hit;
    hit.goodsNo = q.value(0).toString();
    hit.colorNo = q.value(1).toString();
    hit.sizeNo = q.value(2).toString();
    hit.code = code;
    // The record carries the row's values already.
    const QSqlRecord r = q.record();
    // Starts after the three barcode keys. Names are stored in lower case, and fillLine asks for
    // them in lower case, so the spelling the database returns does not matter.
    for (int i = 3; i < r.count(); ++i)
        hit.goods.insert(r.fieldName(i).toLower(), r.value(i));
    q.finish();
    return hit;
}

qlonglong BarcodeEntry::fillLine(const BarcodeGoods& hit) {
    // A window's own filler replaces everything below, including the numbering, so the value it
    // returns must be the SerialNo of the line it filled.
    if (m_filler) return m_filler(m_lines, hit);
    const int serialField = m_lines.fieldIndex(QStringLiteral("SerialNo"));
    qlonglong next = 1;
    // In a batch the last number is carried on; otherwise the lines are searched for the largest.
    // Lines numbered 1, 2 and 5 give 6, and a document without numbers gives 1.
    if (m_batch && m_maxSerial > 0) {
        next = m_maxSerial + 1;
    } else {
        for (int i = 0; i < m_lines.rowCount(); ++i)
            next = qMax(next, m_lines.valueAt(i, serialField).toLongLong() + 1);
    }
    m_lines.setValue(serialField, next);
    // Kept during a batch only; the watchers reset it to 0 when another hand changes the data.
    if (m_batch) m_maxSerial = next;
    m_lines.setValue(QStringLiteral("GoodsNo"), hit.goodsNo);
    for (const char* name : {"GoodsCode", "GoodsName", "BaseUnit", "CSOptions"}) {
        const QString field = QString::fromLatin1(name);
        setIfPresent(m_lines, field, hit.goods.value(field.toLower()));
    }
    return next;
}

bool BarcodeEntry::AddByBarcode(const QString& barcode, Decimal quantity) {
    std::optional<BarcodeGoods> hit = findVariant(m_c, barcode);
    if (!hit) {
        ShowInfo(QStringLiteral("没有找到该条形码！"));
        return false;
    }
    // The full lookup is passed as a function, so it runs only if addFound has to fill a new line.
    addFound(
        std::move(*hit), [&] { return FindBarcode(barcode); }, quantity);
    return true;
}

// Books one found variant. Goods already on the document are added to their line and the free line
// chosen by the caller stays free; new goods fill the current line, so the caller has to move to a
// free one first.
void BarcodeEntry::addFound(BarcodeGoods hit, const std::function<std::optional<BarcodeGoods>()>& full,
                            Decimal quantity) {
    qlonglong serial;
    {
        SelfChange self(m_selfChange);
        if (lineOfGoods(hit.goodsNo) >= 0) {
            // lineOfGoods has just made the goods' line current, so this reads that line's number.
            serial = m_lines.asInt(QStringLiteral("SerialNo"));
        } else {
            // A new line is filled from the goods' columns.
            if (std::optional<BarcodeGoods> goods = full()) hit = std::move(*goods);
            // If the full lookup returned nothing, the line is filled with the keys alone.
            serial = fillLine(hit);
            if (m_lines.state() == DataSetState::Browse) m_lines.edit();
            // The change was made under SelfChange and did not mark the index stale, so the new
            // line has to be entered by hand or the next scan of these goods would miss it.
            m_goodsLine.insert(hit.goodsNo, m_lines.currentRow());
        }
    }
    // A stock-take records what was counted and derives the difference from the books; other
    // documents add up the quantity itself.
    if (m_stockTake)
        countToRows(serial, hit, quantity);
    else
        addToRows(serial, hit, quantity);
}

// Adds the quantity to the variant's row, creating it if needed, and the same amount to the line,
// so that both levels grow together. A further 2 on a variant with 3 gives 5, and the line rises
// by 2 whatever its other variants hold.
void BarcodeEntry::addToRows(qlonglong serial, const BarcodeGoods& hit, Decimal quantity) {
    SelfChange self(m_selfChange);
    const QString key = csKey(serial, hit.colorNo, hit.sizeNo);
    if (csRowOf(key) >= 0) {
        m_cs.setValue(QStringLiteral("Quantity"),
                      (m_cs.asDecimal(QStringLiteral("Quantity")) + quantity).toVariant());
    } else {
        m_cs.append();
        setIfPresent(m_cs, QStringLiteral("OrderNo"), m_master.value(QStringLiteral("OrderNo")));
        m_cs.setValue(QStringLiteral("SerialNo"), serial);
        setIfPresent(m_cs, QStringLiteral("GoodsNo"), hit.goodsNo);
        m_cs.setValue(QStringLiteral("ColorNo"), hit.colorNo);
        m_cs.setValue(QStringLiteral("SizeNo"), hit.sizeNo);
        m_cs.setValue(QStringLiteral("Quantity"), quantity.toVariant());
    }
    m_cs.post();
    // Entered after the post, when the row's position is settled; a row that already existed is
    // simply entered again.
    m_csRow.insert(key, m_cs.currentRow());
    if (m_lines.state() == DataSetState::Browse) m_lines.edit();
    m_lines.setValue(QStringLiteral("Quantity"),
                     (m_lines.asDecimal(QStringLiteral("Quantity")) + quantity).toVariant());
}

// Keeps Quantity equal to RealQuantity minus AccountQuantity on both levels. With 10 in the books
// a first count of 4 gives a difference of -6, and a further 3 makes the real quantity 7 and the
// difference -3.
void BarcodeEntry::countToRows(qlonglong serial, const BarcodeGoods& hit, Decimal quantity) {
    SelfChange self(m_selfChange);
    HooksOff off(m_lines);
    const QString key = csKey(serial, hit.colorNo, hit.sizeNo);
    if (csRowOf(key) >= 0) {
        // The new real quantity is computed first, as the difference below must include the count
        // just added.
        const Decimal real = m_cs.asDecimal(QStringLiteral("RealQuantity")) + quantity;
        m_cs.setValue(QStringLiteral("RealQuantity"), real.toVariant());
        m_cs.setValue(QStringLiteral("Quantity"),
                      (real - m_cs.asDecimal(QStringLiteral("AccountQuantity"))).toVariant());
    } else {
        // Book stock is read when the variant is first counted; later counts reuse the
        // AccountQuantity stored in the row, so the difference keeps one base.
        const Decimal book = GetStoreQtyCS(m_c, m_master.text(QStringLiteral("StoreNo")), hit.goodsNo,
                                           hit.colorNo, hit.sizeNo);
        m_cs.append();
        setIfPresent(m_cs, QStringLiteral("OrderNo"), m_master.value(QStringLiteral("OrderNo")));
        m_cs.setValue(QStringLiteral("SerialNo"), serial);
        setIfPresent(m_cs, QStringLiteral("GoodsNo"), hit.goodsNo);
        m_cs.setValue(QStringLiteral("ColorNo"), hit.colorNo);
        m_cs.setValue(QStringLiteral("SizeNo"), hit.sizeNo);
        m_cs.setValue(QStringLiteral("AccountQuantity"), book.toVariant());
        m_cs.setValue(QStringLiteral("RealQuantity"), quantity.toVariant());
        m_cs.setValue(QStringLiteral("Quantity"), (quantity - book).toVariant());
    }
    m_cs.post();
    m_csRow.insert(key, m_cs.currentRow());
    if (m_lines.state() == DataSetState::Browse) m_lines.edit();
    // The line follows the same rule as its rows. Its AccountQuantity is read here but not
    // written, so it must have been set when the line was filled.
    const Decimal real = m_lines.asDecimal(QStringLiteral("RealQuantity")) + quantity;
    m_lines.setValue(QStringLiteral("RealQuantity"), real.toVariant());
    m_lines.setValue(QStringLiteral("Quantity"),
                     (real - m_lines.asDecimal(QStringLiteral("AccountQuantity"))).toVariant());
}

// Makes a free line current, appending one if none is left. It runs before the lookup, because
// fillLine writes into whatever line is current.
void BarcodeEntry::toFreeLine() {
    SelfChange self(m_selfChange);
    const int free = firstFreeLine();
    if (free < 0)
        m_lines.append();
    else if (free != m_lines.currentRow())
        m_lines.setCurrentRow(free);
}

// Moves on from the line just booked, which for goods already present is their existing line and
// not the last one. At the end of the document an empty line is appended.
void BarcodeEntry::toNextLine() {
    SelfChange self(m_selfChange);
    if (m_lines.currentRow() + 1 < m_lines.rowCount())
        m_lines.setCurrentRow(m_lines.currentRow() + 1);
    else
        m_lines.append();
}

// If the barcode is not found, the current row stays on the free line, ready for the next try.
bool BarcodeEntry::AddBarcodeToFreeLine(const QString& barcode, Decimal quantity) {
    toFreeLine();
    if (!AddByBarcode(barcode, quantity)) return false;
    toNextLine();
    return true;
}

// Gives the same result as scanning the rows one after another, but reads in advance: barcodes
// first, then their goods, and then each row is booked in the given order. Rows whose barcode is
// not found are reported and skipped; the return value counts those that were added.
int BarcodeEntry::AddBarcodesToFreeLines(const QVector<BarcodeQuantity>& rows) {
    // Every barcode's rows and their goods, read in chunks of bound values.
    QStringList codes;
    // Holds the cut code for each row at the row's own index, while codes lists each non-empty
    // code once, in order of first appearance.
    QVector<QString> cut(rows.size());
    {
        QSet<QString> seen;
        for (int i = 0; i < rows.size(); ++i) {
            cut[i] = CutBarcode(rows[i].barcode, intBarFirstLen, intBarLastLen);
            if (!cut[i].isEmpty() && !seen.contains(cut[i])) {
                seen.insert(cut[i]);
                codes << cut[i];
            }
        }
    }
    // SQLite names every "?" of a statement by a list walk, so a statement's
    // cost grows with the square of its values: many short lists beat few long ones.
    constexpr int kChunk = 64;
    // Builds the placeholders and appends the values in the same order: three codes give "?,?,?"
    // and three bound values.
    const auto marksFor = [](const QStringList& chunk, QVariantList& values) {
        QStringList marks;
        for (const QString& v : chunk) {
            marks << QStringLiteral("?");
            values << v;
        }
        return marks.join(QLatin1Char(','));
    };
    // Every code's rows, in the order read.
    QVector<BarcodeGoods> variants;
    variants.reserve(codes.size());
    QSet<QString> goodsNos;
    // A code the caller has just written for a known variant, and passed
    // uncut, is counted rather than read: when each code of a chunk names
    // exactly one row, that row is the caller's. A chunk that holds a code
    // twice, or lacks one, is read like the rest.
    // (Rows that carry no goods at all are read at once.)
    const bool anyHint = std::any_of(rows.cbegin(), rows.cend(),
                                     [](const BarcodeQuantity& r) { return !r.goodsNo.isEmpty(); });
    if (anyHint) {
        // The pointers refer to elements of rows, which is not changed during the call, so they
        // stay valid.
        QHash<QString, const BarcodeQuantity*> hinted;
        QSet<QString> unhinted;
        for (int i = 0; i < rows.size(); ++i) {
            const BarcodeQuantity& r = rows[i];
            if (cut[i].isEmpty() || unhinted.contains(cut[i])) continue;
            // A code that was shortened is not the one the caller knows the variant for, so it has
            // to be read.
            const bool known = !r.goodsNo.isEmpty() && cut[i] == r.barcode;
            const auto it = hinted.constFind(cut[i]);
            // Rows repeating a code must agree on goods, colour and size. If one says red and
            // another blue, the code moves to unhinted and stays there, whatever later rows say.
            if (known && (it == hinted.cend() || (it.value()->goodsNo == r.goodsNo &&
                                                  it.value()->colorNo == r.colorNo &&
                                                  it.value()->sizeNo == r.sizeNo))) {
                hinted.insert(cut[i], &r);
            } else {
                hinted.remove(cut[i]);
                unhinted.insert(cut[i]);
            }
        }
        QStringList counted, rest;
        for (const QString& code : std::as_const(codes))
            (hinted.contains(code) ? counted : rest) << code;
        for (int from = 0; from < counted.size(); from += kChunk) {
            const QStringList chunk = counted.mid(from, kChunk);
            QVariantList values;
            const QString marks = marksFor(chunk, values);
            // Both counts are needed. For the codes A, B and C with A stored once, B twice and C
            // missing, COUNT(*) is 3 and looks right, but the distinct count is 2 and the chunk is
            // refused.
            const QString sql = QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT BarCode) FROM JBClothBarcode "
                                               "WHERE BarCode IN (%1)")
                                    .arg(marks);
            QSqlQuery partial;
            // The reference points either to the statement kept by the connection or to the local
            // one, so partial has to live as long as q is used.
            QSqlQuery& q =
                values.size() == kChunk ? m_c.queryReused(sql, values) : (partial = m_c.query(sql, values));
            const bool single =
                q.next() && q.value(0).toLongLong() == chunk.size() && q.value(1).toLongLong() == chunk.size();
            q.finish();
            if (!single) {
                // The counts do not tell which code is at fault, so the whole chunk is read from
                // the table.
                rest << chunk;
                continue;
            }
            for (const QString& code : chunk) {
                const BarcodeQuantity& r = *hinted.value(code);
                BarcodeGoods hit;
                hit.code = code;
                hit.goodsNo = r.goodsNo;
                hit.colorNo = r.colorNo;
                hit.sizeNo = r.sizeNo;
                // The caller's word covers the variant, not whether the goods may be sold, so
                // these goods pass through the StopFlag query below too.
                goodsNos.insert(hit.goodsNo);
                variants.push_back(std::move(hit));
            }
        }
        codes = rest;
    }
    // With 150 codes the chunks hold 64, 64 and 22; the first two share one prepared statement.
    for (int from = 0; from < codes.size(); from += kChunk) {
        QVariantList values;
        const QString marks = marksFor(codes.mid(from, kChunk), values);
        const QString sql =
            QStringLiteral(
                "SELECT BarCode, GoodsNo, ColorNo, SizeNo FROM JBClothBarcode WHERE BarCode IN (%1)")
                .arg(marks);
        // A full chunk's text is the same every time: prepared once and kept
        // by the connection. The last, shorter one is prepared for itself.
        QSqlQuery partial;
        QSqlQuery& q =
            values.size() == kChunk ? m_c.queryReused(sql, values) : (partial = m_c.query(sql, values));
        while (q.next()) {
            BarcodeGoods hit;
            hit.code = q.value(0).toString();
            hit.goodsNo = q.value(1).toString();
            hit.colorNo = q.value(2).toString();
            hit.sizeNo = q.value(3).toString();
            goodsNos.insert(hit.goodsNo);
            variants.push_back(std::move(hit));
        }
        q.finish();
    }
    // Their goods: whether each is on sale (the engine judges StopFlag as the
    // single lookup does) and its columns, for the lines the rows fill.
    QHash<QString, QVariantMap> goodsColumns;
    // Goods with a set StopFlag; their barcodes are later passed over as if not found.
    QSet<QString> stopped;
    const QStringList goodsList(goodsNos.cbegin(), goodsNos.cend());
    for (int from = 0; from < goodsList.size(); from += kChunk) {
        QVariantList values;
        const QString marks = marksFor(goodsList.mid(from, kChunk), values);
        // The entry's own line filling takes four columns; a window's filler
        // is handed the whole row, as a single scan hands it.
        const QString sql =
            QStringLiteral("SELECT CASE WHEN COALESCE(StopFlag,0)=0 THEN 1 ELSE 0 END, %1 "
                           "FROM JBGoods WHERE GoodsNo IN (%2)")
                .arg(m_filler ? QStringLiteral("*")
                              : QStringLiteral("GoodsNo, GoodsCode, GoodsName, BaseUnit, CSOptions"),
                     marks);
        QSqlQuery partial;
        QSqlQuery& q =
            values.size() == kChunk ? m_c.queryReused(sql, values) : (partial = m_c.query(sql, values));
        // The names once: each row's map is a copy of an empty one whose
        // values are filled in the map's own order, without a search.
        const QSqlRecord r = q.record();
        // A template holding every column name with an empty value. Column 0 is the on-sale mark
        // and is not part of the goods, so the loop starts at 1.
        QVariantMap empty;
        int keyColumn = -1;
        for (int i = 1; i < r.count(); ++i) {
            const QString name = r.fieldName(i).toLower();
            empty.insert(name, QVariant());
            // Found by name, since with "*" the place of the key depends on the table.
            if (name == QLatin1String("goodsno")) keyColumn = i;
        }
        // A QVariantMap runs in key order, not in query order, so this lists the query column for
        // each key. For the five named columns the keys run baseunit, csoptions, goodscode,
        // goodsname, goodsno, which gives 4, 5, 2, 3, 1.
        QVector<int> columnOrder;
        for (auto it = empty.cbegin(); it != empty.cend(); ++it)
            for (int i = 1; i < r.count(); ++i)
                if (r.fieldName(i).toLower() == it.key()) {
                    columnOrder << i;
                    break;
                }
        while (q.next()) {
            const QString goodsNo = q.value(keyColumn).toString();
            if (q.value(0).toInt() != 1) {
                stopped.insert(goodsNo);
                continue;
            }
            QVariantMap columns = empty;
            int k = 0;
            // The values are assigned by position, so the walk must start from an unchanged copy
            // of the template that columnOrder was built for.
            for (auto it = columns.begin(); it != columns.end(); ++it)
                it.value() = q.value(columnOrder[k++]);
            goodsColumns.insert(goodsNo, columns);
        }
        q.finish();
    }
    // A code found on one row of goods on sale is taken from here; one on
    // several (barcodes are not unique) is looked up as a single scan would,
    // so the same row wins.
    QHash<QString, int> found; // code -> its row in variants
    QSet<QString> repeated;
    found.reserve(variants.size());
    for (int v = 0; v < variants.size(); ++v) {
        const BarcodeGoods& hit = variants[v];
        // Goods missing from JBGoods are not in this set, so their barcodes stay valid, just as
        // the left join of the single lookup keeps them.
        if (stopped.contains(hit.goodsNo)) continue;
        // Counted after the stopped goods are left out: a code on one stopped and one active goods
        // is not a repeated one.
        if (found.contains(hit.code))
            repeated.insert(hit.code);
        else
            found.insert(hit.code, v);
    }
    // The largest SerialNo is kept from line to line rather than counted for
    // every new one; any change by other hands makes it count again.
    struct KeepSerial {
        BarcodeEntry& e;
        explicit KeepSerial(BarcodeEntry& entry) : e(entry) { e.m_batch = true; }
        ~KeepSerial() {
            // Back to the state for single scans, where each new line searches the largest number
            // afresh. As a destructor it also runs when the batch ends by an exception.
            e.m_batch = false;
            e.m_maxSerial = 0;
        }
    } keep(*this);
    // The lines' and colour-size rows' watchers (grids) follow once at the
    // end rather than at every row: a grid that lays itself out again for
    // every new current line makes a long batch cost the square of its rows.
    // The entry's own index stays valid through it.
    struct Quiet {
        BarcodeEntry& e;
        explicit Quiet(BarcodeEntry& entry) : e(entry) {
            SelfChange self(e.m_selfChange);
            e.m_lines.disableControls();
            e.m_cs.disableControls();
        }
        // SelfChange covers the signals that may come when the controls are switched on again;
        // they would otherwise mark a valid index as stale. The two sets are released in the
        // reverse order of the constructor.
        ~Quiet() {
            SelfChange self(e.m_selfChange);
            e.m_cs.enableControls();
            e.m_lines.enableControls();
        }
    } quiet(*this);
    int added = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // Done for every row, as the one before may have ended below an existing line. A row that
        // is skipped leaves its free line for the next.
        toFreeLine();
        const QString& code = cut[i];
        if (repeated.contains(code)) {
            // Passes the barcode as it was given, not the cut one: AddByBarcode cuts it itself,
            // and a second cut would lose further characters.
            if (!AddByBarcode(rows[i].barcode, rows[i].quantity)) continue;
        } else {
            const auto it = found.constFind(code);
            // A row whose code was empty after cutting ends here too, since such codes were never
            // looked up.
            if (it == found.cend()) {
                ShowInfo(QStringLiteral("没有找到该条形码！"));
                continue;
            }
            const BarcodeGoods& hit = variants[it.value()];
            // Called by addFound only when a line must be filled. It adds the columns read
            // beforehand to the variant, and goes back to the single lookup for goods that were
            // not read.
            const auto full = [&]() -> std::optional<BarcodeGoods> {
                const auto g = goodsColumns.constFind(hit.goodsNo);
                if (g == goodsColumns.cend()) return FindBarcode(rows[i].barcode);
                BarcodeGoods withGoods = hit;
                withGoods.goods = g.value();
                return withGoods;
            };
            addFound(hit, full, rows[i].quantity);
        }
        toNextLine();
        ++added;
    }
    return added;
}

// Works in two passes: records are first parsed into counts, then added. A barcode that is not
// found is reported by AddByBarcode and does not turn the result to false; a refused record or
// another exception does.
bool BarcodeEntry::ImportCheckLines(const QStringList& records) {
    try {
        // Every field of the whole file first, each refusal naming its line
        // and field: a line that cannot be taken adds no line at all.
        struct Count {
            QString barcode;
            Decimal quantity;
        };
        QVector<Count> counts;
        counts.reserve(records.size());
        for (int i = 0; i < records.size(); ++i) {
            const QString& record = records[i];
            if (const QString nul = NulCharacterRefusal(record, QStringLiteral("条码")); !nul.isEmpty())
                throw std::invalid_argument(RowRefusal(i + 1, nul).toStdString());
            if (record.isEmpty()) continue;
            const qsizetype comma = record.indexOf(QLatin1Char(','));
            // A record that ends at its first comma, such as "A1,", has no count and is skipped.
            if (comma == record.size() - 1) continue;
            // Without a comma the text stays empty, so "A1" alone is refused below as lacking a
            // number. The first comma divides the record, and everything after it must form the
            // quantity.
            const QString quantityText = comma < 0 ? QString() : record.mid(comma + 1);
            bool ok = false;
            Decimal quantity;
            try {
                // A number out of range arrives as an exception and is thrown again with the line
                // number; text that is no number comes back through ok.
                quantity = DecimalFromInput(quantityText, QStringLiteral("数量"), &ok);
            } catch (const DecimalRangeError& e) {
                throw std::invalid_argument(RowRefusal(i + 1, e.message()).toStdString());
            }
            if (!ok || quantityText.trimmed().isEmpty())
                throw std::invalid_argument(
                    RowRefusal(i + 1, Bracketed(QStringLiteral("数量")) +
                                          TranslateText(QStringLiteral("必须是数字。")))
                        .toStdString());
            counts.push_back({comma < 0 ? record : record.left(comma), quantity});
        }
        // Starts only once every record has passed, so the counts are added in file order with no
        // further parsing.
        for (const Count& count : counts) AddBarcodeToFreeLine(count.barcode, count.quantity);
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("导入数据失败！原因：")) + ExceptionText(e));
        return false;
    }
    return true;
}

// Failures in reading the file are reported here and those in its content by ImportCheckLines, so
// one failure gives one message.
bool BarcodeEntry::ImportCheckFile(const QString& path) {
    QStringList records;
    try {
        records = ReadCountFile(path);
    } catch (const std::exception& e) {
        ShowError(TranslateText(QStringLiteral("导入数据失败！原因：")) + ExceptionText(e));
        return false;
    }
    return ImportCheckLines(records);
}

// Tries the encodings from the surest to the loosest: a byte-order mark decides at once, then
// UTF-8 is taken if it decodes without error, and whatever remains is read as GBK. The order
// matters, because UTF-8 text read as GBK may yield wrong characters without any error.
QStringList DecodeCountFile(const QByteArray& bytes) {
    QString text;
    // A UTF-16 byte-order mark says the file's encoding (written by Notepad's "Unicode").
    const bool le = bytes.startsWith("\xff\xfe"), be = bytes.startsWith("\xfe\xff");
    if (le || be) {
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16.decode(bytes.mid(2));
    } else {
        // Stateless makes a character cut off at the end of the bytes count as an error instead of
        // being held back for a next call.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) text = FromGbk(bytes);
    }
    // A mark the decoder left in place would become part of the first barcode.
    if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Accepts both kinds of line end: "A1,2\r\nB1,3\r\n" splits into three parts, loses the
    // carriage returns and then the empty last part, leaving two records. Empty lines in the
    // middle stay, so the line numbers in refusals match the file.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList ReadCountFile(const QString& path) {
    QFile f(path);
    // The message carries the path and the system's reason; ImportCheckFile shows it to the
    // operator.
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error((path + ": " + f.errorString()).toStdString());
    return DecodeCountFile(f.readAll());
}

// Searches all codes before any name, so a line whose code matches wins over an earlier line whose
// name does. The match is exact, including case. A hit becomes the current row; without one the
// current row is not moved.
bool FindGoodsLine(DataSet& lines, const QString& text) {
    if (text.isEmpty() || !lines.hasField(QStringLiteral("GoodsCode")) ||
        !lines.hasField(QStringLiteral("GoodsName")))
        return false;
    for (const char* field : {"GoodsCode", "GoodsName"}) {
        const int f = lines.fieldIndex(QString::fromLatin1(field));
        for (int i = 0; i < lines.rowCount(); ++i)
            if (lines.valueAt(i, f).toString() == text) {
                lines.setCurrentRow(i);
                return true;
            }
    }
    return false;
}

// Handles Enter in the barcode panel and tells it where to go next. The checks run in a fixed
// order, barcode present, quantity present, document in editing, quantity valid, and the first
// that fails gives its message and ends the call. Nothing is added before all four have passed.
BarcodePanelStep BarcodePanelEnter(BarcodeEntry& entry, const QString& barcodeText,
                                   const QString& quantityText, bool editing) {
    const QString barcode = barcodeText.trimmed();
    if (barcode.isEmpty()) {
        ShowInfo(QStringLiteral("请输入条形码！"));
        return BarcodePanelStep::FocusBarcode;
    }
    const QString quantityTrimmed = quantityText.trimmed();
    if (quantityTrimmed.isEmpty()) {
        ShowInfo(QStringLiteral("请输入数量！"));
        return BarcodePanelStep::FocusQuantity;
    }
    if (!editing) {
        ShowInfo(QStringLiteral("单据不是在编辑状态，不能输入货品！"));
        return BarcodePanelStep::NotEditing;
    }
    bool ok = false;
    Decimal quantity;
    try {
        // Two ways to fail: a number beyond the allowed range throws with its own message, while
        // text that is no number clears ok. Both send the operator back to the quantity.
        quantity = DecimalFromInput(quantityTrimmed, QStringLiteral("数量"), &ok);
    } catch (const DecimalRangeError& e) {
        ShowError(e.message());
        return BarcodePanelStep::FocusQuantity;
    }
    if (!ok) {
        ShowError(notANumber(quantityTrimmed));
        return BarcodePanelStep::FocusQuantity;
    }
    // The message for an unknown barcode has already been shown by AddByBarcode, so the panel need
    // not repeat it.
    return entry.AddBarcodeToFreeLine(barcode, quantity) ? BarcodePanelStep::Added
                                                         : BarcodePanelStep::NotFound;
}
