#pragma once
// Stock limits: the minimum and maximum stock of a goods variant (colour and
// size) in a store, kept in JBWarnQty. The table holds a row only where a
// limit is set: the stock-limit window lists every goods x colour of its
// group x size of its group x active store with the stored limits by outer
// join (the dictionary statement SqlSetWarn), and the stock alarms read it
// the same way (no row, or a maximum of 0: no limit).
//
// Each query first brings the table in line with the base data: rows of
// vanished goods, stores, colours or sizes go, and goods with default limits
// (JBGoods.MinStorage, MaxStorage) get a row for every variant and active
// store that has none yet. A limit the operator clears is stored as 0, so
// the next query does not bring the default back. No window needed; every
// value is bound.

#include "core/db/Connection.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

class DataSet;

// One variant's limits in one store; Null limits are stored as 0.
struct StockLimit {
    QString goodsNo;
    QString storeNo;
    QString colorNo;
    QString sizeNo;
    QVariant minStorage;
    QVariant maxStorage;
};

struct StockLimitSync {
    int removed = 0; // orphan rows deleted
    int added = 0;   // default rows inserted
};
// The query's first steps, in one transaction: one DELETE of the rows whose
// goods, store, colour or size is gone, and one INSERT ... SELECT of the
// default limits of every goods that has one (either limit not 0), for each
// colour of its colour group, size of its size group and active store that
// has no row yet (found by NOT EXISTS). Throws DbError.
StockLimitSync SyncStockLimits(Connection& c);

// Writes the rows given (the edited ones) in one transaction, each inserted
// or updated on its four-column key (Dialect::upsert). Throws DbError.
void SaveStockLimits(Connection& c, const QVector<StockLimit>& rows);

// Remembers which rows of the window's grid had a limit edited, so the save
// writes those and no other (the grid lists variants that have no row).
class StockLimitEdits {
  public:
    StockLimitEdits() = default;
    ~StockLimitEdits();
    StockLimitEdits(const StockLimitEdits&) = delete;
    StockLimitEdits& operator=(const StockLimitEdits&) = delete;

    // Follows the grid's edits of MinStorage and MaxStorage from now on.
    void attach(DataSet& grid);
    void detach();
    // The edited rows that still exist, with the grid's values, in grid order.
    QVector<StockLimit> rows() const;
    bool isEmpty() const { return m_edited.isEmpty(); }
    // After a save, or when the grid is opened again.
    void clear() { m_edited.clear(); }

  private:
    DataSet* m_grid = nullptr;
    int m_hook = -1;
    QHash<quint64, bool> m_edited; // bookmarks
};
