/*
 * Brings JBWarnQty into line with the base data and writes back the limits an operator edits.
 * StockLimitEdits notes the bookmark of each edited grid row through a field hook, its rows()
 * turns those bookmarks into StockLimit values, and SaveStockLimits upserts them. SyncStockLimits
 * works on the table alone and knows nothing of the grid. Neither rows() nor SaveStockLimits
 * empties the noted bookmarks, so the owner calls clear() after a save or before a fresh load.
 */
#include "backoffice/basedata/StockLimits.h"

#include "core/db/DataSet.h"

#include <QSqlQuery>

namespace {
// Null, or a text of blanks, is 0 (a Decimal has no text form through QVariant).
QVariant orZero(const QVariant& v) {
    // Text of blanks such as "  " becomes 0, while " 5" and a numeric 0 pass through unchanged.
    const bool blank =
        !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
    return blank ? QVariant(0) : v;
}
} // namespace

StockLimitSync SyncStockLimits(Connection& c) {
    StockLimitSync result;
    // Both statements share this guard, and commit is reached only when neither of them throws.
    TransactionGuard guard(c);
    {
        // One missing parent is enough, as the four tests are joined by OR. A row with Null in a
        // key column equals no parent and goes too.
        QSqlQuery q =
            c.exec(QStringLiteral("DELETE FROM JBWarnQty WHERE "
                                  "NOT EXISTS(SELECT 1 FROM JBGoods g WHERE g.GoodsNo=JBWarnQty.GoodsNo) OR "
                                  "NOT EXISTS(SELECT 1 FROM JBStore s WHERE s.StoreNo=JBWarnQty.StoreNo) OR "
                                  "NOT EXISTS(SELECT 1 FROM JBColor o WHERE o.ColorNo=JBWarnQty.ColorNo) OR "
                                  "NOT EXISTS(SELECT 1 FROM JBSize z WHERE z.SizeNo=JBWarnQty.SizeNo)"));
        result.removed = q.numRowsAffected();
    }
    {
        // A group member always names a stored colour or size (the group
        // tables' foreign keys), so the members need no join of their own.
        // "<>0" already leaves out a goods whose limit is Null.
        QSqlQuery q = c.exec(QStringLiteral(
            "INSERT INTO JBWarnQty(GoodsNo, StoreNo, ColorNo, SizeNo, MinStorage, MaxStorage) "
            "SELECT a.GoodsNo, s.StoreNo, b.ColorNo, d.SizeNo, COALESCE(a.MinStorage,0), "
            "COALESCE(a.MaxStorage,0) "
            "FROM JBGoods a "
            "JOIN JBCGroupDetail b ON b.CGroupNo=a.CGroupNo "
            "JOIN JBSGroupDetail d ON d.SGroupNo=a.SGroupNo "
            "CROSS JOIN JBStore s "
            "WHERE (a.MinStorage<>0 OR a.MaxStorage<>0) AND "
            "COALESCE(s.StopFlag,0)<>1 "
            "AND NOT EXISTS(SELECT 1 FROM JBWarnQty w WHERE w.GoodsNo=a.GoodsNo AND w.StoreNo=s.StoreNo "
            "AND w.ColorNo=b.ColorNo AND w.SizeNo=d.SizeNo)"));
        // A goods with 3 colours, 2 sizes and 4 active stores yields 3 x 2 x 4 = 24 rows, less
        // those already stored.
        result.added = q.numRowsAffected();
    }
    guard.commit();
    return result;
}

void SaveStockLimits(Connection& c, const QVector<StockLimit>& rows) {
    if (rows.isEmpty()) return;
    // The column order here must match the value list bound in the loop below.
    const QString sql = c.dialect().upsert(QStringLiteral("JBWarnQty"),
                                           {QStringLiteral("GoodsNo"), QStringLiteral("StoreNo"),
                                            QStringLiteral("ColorNo"), QStringLiteral("SizeNo"),
                                            QStringLiteral("MinStorage"), QStringLiteral("MaxStorage")},
                                           {QStringLiteral("GoodsNo"), QStringLiteral("StoreNo"),
                                            QStringLiteral("ColorNo"), QStringLiteral("SizeNo")});
    TransactionGuard guard(c);
    for (const StockLimit& r : rows) {
        // Throwing here skips the commit for the whole call, including the rows already written by
        // earlier turns of the loop.
        if (r.goodsNo.isEmpty() || r.storeNo.isEmpty() || r.colorNo.isEmpty() || r.sizeNo.isEmpty())
            throw DbError(QStringLiteral("a stock limit without goods, store, colour or size"));
        c.execReused(sql,
                     {r.goodsNo, r.storeNo, r.colorNo, r.sizeNo, orZero(r.minStorage), orZero(r.maxStorage)})
            .finish();
    }
    guard.commit();
}

// The hook's lambda captures this object, so it must leave the grid before the object dies. The
// grid in turn has to be alive here, as detach calls into it.
StockLimitEdits::~StockLimitEdits() {
    detach();
}

// Detaching first keeps one tracker to one hook. Bookmarks noted earlier are not dropped here;
// clear() does that.
void StockLimitEdits::attach(DataSet& grid) {
    detach();
    m_grid = &grid;
    m_hook = grid.addFieldHook([this](DataSet& ds, int field) {
        const QString name = ds.field(field).name;
        if (name.compare(QLatin1String("MinStorage"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("MaxStorage"), Qt::CaseInsensitive) == 0)
            m_edited.insert(ds.bookmark(), true);
    });
}

// After this rows() returns nothing, though isEmpty() may still be false because the bookmarks
// stay.
void StockLimitEdits::detach() {
    if (m_grid && m_hook >= 0) m_grid->removeFieldHook(m_hook);
    m_grid = nullptr;
    m_hook = -1;
}

QVector<StockLimit> StockLimitEdits::rows() const {
    QVector<StockLimit> out;
    if (!m_grid || !m_grid->isActive()) return out;
    DataSet& ds = *m_grid;
    // Same order as the fields of StockLimit, which rows() fills by position.
    const int columns[] = {
        ds.fieldIndex(QStringLiteral("GoodsNo")),    ds.fieldIndex(QStringLiteral("StoreNo")),
        ds.fieldIndex(QStringLiteral("ColorNo")),    ds.fieldIndex(QStringLiteral("SizeNo")),
        ds.fieldIndex(QStringLiteral("MinStorage")), ds.fieldIndex(QStringLiteral("MaxStorage"))};
    for (int col : columns)
        if (col < 0) return out;
    // Walk the rows without moving the grid's current row for good.
    const Bookmark here = ds.bookmark();
    for (int row = 0; row < ds.rowCount(); ++row) {
        // bookmark() speaks for the current row, so each row has to be made current before it can
        // be tested.
        ds.setCurrentRow(row);
        if (!m_edited.contains(ds.bookmark())) continue;
        out.push_back({ds.valueAt(row, columns[0]).toString(), ds.valueAt(row, columns[1]).toString(),
                       ds.valueAt(row, columns[2]).toString(), ds.valueAt(row, columns[3]).toString(),
                       ds.valueAt(row, columns[4]), ds.valueAt(row, columns[5])});
    }
    if (here) ds.gotoBookmark(here);
    return out;
}
