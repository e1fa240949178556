/*
 * Turns the account on the given connection into one that starts from its present stock and
 * balances. The stock is first read into memory as stores, goods lines and colour-size rows. Then
 * the old opening slips and the listed tables are emptied, and running balances become opening
 * ones. Last, one opening slip per store is written from memory and PostOpeningStock runs over
 * them. The order matters, since the slips are built from what was read before the deletions.
 * Everything sits in one transaction, committed only after the posting.
 */
#include "backoffice/shell/CarryOver.h"

#include "backoffice/shell/AccountManager.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"
#include "core/db/Decimal.h"
#include "db/OpeningStockPosting.h"

#include <QMap>
#include <QSqlQuery>
#include <QVector>

namespace {
struct CarriedColorSize {
    QString colorNo, sizeNo;
    Decimal quantity;
};
struct CarriedLine {
    QString goodsNo;
    // Starts at zero and grows by each colour-size row, so red 3 and blue 2 give 5.
    Decimal quantity;
    // Comes from the store's own stock row, so the same goods may carry different costs in
    // different stores.
    Decimal costPrice;
    QVector<CarriedColorSize> colorSizes;
};
struct CarriedStore {
    QString storeNo;
    QVector<CarriedLine> lines;
};

// The stock as it stands, store by store, goods in order. A goods line
// carries what its colour-size rows hold, so the line and its rows agree.
QVector<CarriedStore> readStock(Connection& c) {
    QVector<CarriedStore> stores;
    {
        // A store whose colour-size quantities are all zero still gets an entry here, and so later
        // a slip with no lines and a zero total.
        QSqlQuery q = c.query(QStringLiteral("SELECT DISTINCT StoreNo FROM CKCurrStore ORDER BY StoreNo"));
        while (q.next()) stores.push_back(CarriedStore{q.value(0).toString(), {}});
    }
    // Holds indexes, not pointers, because a store's lines may move in memory while more are
    // appended.
    QMap<QPair<QString, QString>, int> lineAt; // (store, goods) -> index into that store's lines
    QMap<QString, int> storeAt;
    for (int i = 0; i < stores.size(); ++i) storeAt.insert(stores[i].storeNo, i);
    {
        // Goods come in only with at least one non-zero colour-size row. Rows of +5 and -5 still
        // qualify and give a line of quantity 0.
        QSqlQuery q = c.query(QStringLiteral(
            "SELECT s.StoreNo, s.GoodsNo, s.CostPrice FROM CKCurrStore s WHERE EXISTS (SELECT 1 FROM CKCurrStoreCS x "
            "WHERE x.StoreNo = s.StoreNo AND x.GoodsNo = s.GoodsNo AND COALESCE(x.Quantity,0) <> 0) "
            "ORDER BY s.StoreNo, s.GoodsNo"));
        while (q.next()) {
            CarriedStore& store = stores[storeAt.value(q.value(0).toString())];
            lineAt.insert({store.storeNo, q.value(1).toString()}, int(store.lines.size()));
            store.lines.push_back(CarriedLine{q.value(1).toString(), Decimal(), Decimal::fromVariant(q.value(2)), {}});
        }
    }
    {
        QSqlQuery q = c.query(QStringLiteral("SELECT StoreNo, GoodsNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS "
                                             "WHERE COALESCE(Quantity,0) <> 0 ORDER BY StoreNo, GoodsNo, ColorNo, SizeNo"));
        while (q.next()) {
            const auto it = lineAt.constFind({q.value(0).toString(), q.value(1).toString()});
            if (it == lineAt.cend()) continue; // colour-size stock without a store row: nothing to carry it
            CarriedLine& line = stores[storeAt.value(q.value(0).toString())].lines[it.value()];
            const Decimal qty = Decimal::fromVariant(q.value(4));
            line.colorSizes.push_back(CarriedColorSize{q.value(2).toString(), q.value(3).toString(), qty});
            line.quantity += qty;
        }
    }
    return stores;
}

void exec(Connection& c, const char* sql) { c.exec(QString::fromLatin1(sql)); }
} // namespace

void CarryOverIntoNewAccount(Connection& fresh, const QString& operatorName, const QDate& today) {
    try {
        TransactionGuard tx(fresh);
        const QVector<CarriedStore> stock = readStock(fresh);

        // Children go before their parents: colour-size rows, then lines, then slips.
        exec(fresh, "DELETE FROM CKInitStoreDetailCS");
        exec(fresh, "DELETE FROM CKInitStoreDetail");
        exec(fresh, "DELETE FROM CKInitStore");
        {
            // Names are gathered first, so no delete runs while the list is still being stepped
            // through. TLevel runs downwards, so higher levels are emptied first. A null
            // SysDefault counts as 0, but a null TType or TLevel keeps a table off the list.
            QStringList purged;
            QSqlQuery q = fresh.query(QStringLiteral("SELECT TableName FROM XTTables WHERE COALESCE(SysDefault,0) = 0 "
                                                     "AND TType <> 1 AND TLevel BETWEEN -3 AND 8 "
                                                     "ORDER BY TLevel DESC, TableName"));
            while (q.next()) purged << q.value(0).toString();
            for (const QString& t : purged) {
                DeleteRows(fresh, t, Condition()); // a listed table the account lacks is an error
                AccountFaultPoint(QStringLiteral("carry:emptied:") + t);
            }
        }
        fresh.exec(QStringLiteral("UPDATE JBBill SET BillDate=NULL, BillLine=NULL, BillCount=NULL, OrderNo=NULL "
                                  "WHERE BillName <> ?"),
                   {QStringLiteral("QTTill")});
        exec(fresh, "UPDATE JBClient SET AdvanceAmount=0, SaleAmount=0, SaleCount=0");
        exec(fresh, "UPDATE JBSupplier SET AdvanceAmount=0, BuyAmount=0, BuyCount=0");
        // What is owed now becomes the opening figure; NeedPay itself stays as it is.
        exec(fresh, "UPDATE JBSupplier SET PreAmount=NeedPay");
        exec(fresh, "UPDATE JBClient SET PreAmount=NeedRecive");
        exec(fresh, "UPDATE JBAccountDetail SET BeginAmount=Amount");
        exec(fresh, "UPDATE JBGoods SET CostQty=0, CostAmount=0, CostPrice=0");

        const QDateTime day(today, QTime(0, 0));
        for (const CarriedStore& store : stock) {
            const QString orderNo = GetBillNo(fresh, QStringLiteral("CKInitStore"), 1);
            Decimal total;
            // Each line is rounded before summing, as its CKAmount is below, so header and lines
            // agree. Two lines of 0.00004 total 0.0000, where rounding only the sum would give
            // 0.0001.
            for (const CarriedLine& line : store.lines) total += (line.quantity * line.costPrice).rounded(4);
            fresh.exec(QStringLiteral("INSERT INTO CKInitStore(OrderNo, OrderDate, StoreNo, Operator, CKAmount, CheckFlag, "
                                      "CheckMan, CheckDate) VALUES(?,?,?,?,?,1,?,?)"),
                       {orderNo, day, store.storeNo, operatorName, total.toString(), operatorName, day});
            // Restarts for each slip; together with OrderNo it ties the colour-size rows to their
            // line.
            int serial = 0;
            for (const CarriedLine& line : store.lines) {
                ++serial;
                fresh.execReused(QStringLiteral("INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, Quantity, "
                                                "CKPrice, CKAmount, UnitRate) VALUES(?,?,?,?,?,?,1)"),
                                 {orderNo, serial, line.goodsNo, line.quantity.toString(), line.costPrice.toString(),
                                  (line.quantity * line.costPrice).rounded(4).toString()})
                    .finish();
                for (const CarriedColorSize& cs : line.colorSizes)
                    fresh.execReused(QStringLiteral("INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, "
                                                    "Quantity) VALUES(?,?,?,?,?)"),
                                     {orderNo, serial, cs.colorNo, cs.sizeNo, cs.quantity.toString()})
                        .finish();
            }
        }
        AccountFaultPoint(QStringLiteral("carry:generated"));
        PostOpeningStock(fresh);
        tx.commit();
    } catch (...) {
        // By now the guard has already been destroyed without a commit. The cache is dropped so
        // that the caller's connection keeps no column data from the failed run.
        fresh.clearColumnCache();
        throw;
    }
}
