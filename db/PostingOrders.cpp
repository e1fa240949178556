#include "db/PostingOrders.h"

#include "core/db/DataSet.h"
#include "db/Settlement.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace {

struct ProgressTables {
    QString master, detail, detailCS, done;
};

const ProgressTables& progressTables(int jxFlag) {
    static const ProgressTables tables[] = {
        {QStringLiteral("JHOrder"), QStringLiteral("JHOrderDetail"), QStringLiteral("JHOrderDetailCS"),
         QStringLiteral("InStoreQty")},
        {QStringLiteral("JHReOrder"), QStringLiteral("JHReOrderDetail"), QStringLiteral("JHReOrderDetailCS"),
         QStringLiteral("InStoreQty")},
        {QStringLiteral("XSOrder"), QStringLiteral("XSOrderDetail"), QStringLiteral("XSOrderDetailCS"),
         QStringLiteral("OutStoreQty")},
        {QStringLiteral("XSReOrder"), QStringLiteral("XSReOrderDetail"), QStringLiteral("XSReOrderDetailCS"),
         QStringLiteral("OutStoreQty")},
    };
    if (jxFlag < 0 || jxFlag > 3)
        throw DbError(
            QStringLiteral("order progress of an unknown kind of document (JXFlag %1)").arg(jxFlag));
    return tables[jxFlag];
}

Decimal signedQuantity(const Decimal& quantity, int addFlag) {
    if (addFlag != 0 && addFlag != 1)
        throw DbError(QStringLiteral("order progress with an unknown AddFlag %1").arg(addFlag));
    return addFlag == 1 ? -quantity : quantity;
}

} // namespace

namespace {

void addLineProgress(Connection& c, const ProgressTables& t, const QString& orderNo, int serialNo,
                     const Decimal& quantity, int addFlag) {
    c.execReused(QStringLiteral("UPDATE %1 SET %2=COALESCE(%2,0)+? WHERE OrderNo=? AND SerialNo=?")
                     .arg(t.detail, t.done),
                 {signedQuantity(quantity, addFlag).toVariant(), orderNo, serialNo})
        .finish();
}

// The order is finished when no line has less done than ordered.
void refreshFinishFlag(Connection& c, const ProgressTables& t, const QString& orderNo) {
    c.execReused(
         QStringLiteral("UPDATE %1 SET FinishFlag=CASE WHEN EXISTS(SELECT 1 FROM %2 d WHERE d.OrderNo=? "
                        "AND ABS(COALESCE(d.%3,0))<ABS(COALESCE(d.Quantity,0))) THEN 0 ELSE 1 END "
                        "WHERE OrderNo=?")
             .arg(t.master, t.detail, t.done),
         {orderNo, orderNo})
        .finish();
}

} // namespace

void P_UpdateJXOrderFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                            int addFlag, int jxFlag) {
    const ProgressTables& t = progressTables(jxFlag);
    if (orderNo.trimmed().isEmpty()) return;
    addLineProgress(c, t, orderNo, serialNo, quantity, addFlag);
    refreshFinishFlag(c, t, orderNo);
}

void P_UpdateJXOrderCS(Connection& c, const QString& orderNo, int serialNo, const QString& colorNo,
                       const QString& sizeNo, const Decimal& quantity, int addFlag, int jxFlag) {
    const ProgressTables& t = progressTables(jxFlag);
    if (orderNo.trimmed().isEmpty()) return;
    c.execReused(
         QStringLiteral("UPDATE %1 SET %2=COALESCE(%2,0)+? WHERE OrderNo=? AND SerialNo=? AND ColorNo=? "
                        "AND SizeNo=?")
             .arg(t.detailCS, t.done),
         {signedQuantity(quantity, addFlag).toVariant(), orderNo, serialNo, colorNo, sizeNo})
        .finish();
}

void P_UpdateManuFinishi(Connection& c, const QString& orderNo, int serialNo, const Decimal& quantity,
                         int addFlag) {
    if (addFlag != 0 && addFlag != 1)
        throw DbError(QStringLiteral("P_UpdateManuFinishi: unknown AddFlag %1").arg(addFlag));
    if (orderNo.trimmed().isEmpty()) return;
    const Decimal signedQty = addFlag == 0 ? quantity : -quantity;
    QSqlQuery q = c.exec(QStringLiteral("UPDATE SCManuOrderDetail SET TakeQuantity=COALESCE(TakeQuantity,0)+? "
                                        "WHERE OrderNo=? AND SerialNo=?"),
                         {signedQty.toVariant(), orderNo, serialNo});
    // A line that names a manufacturing order line that is gone would post
    // the stock and lose the progress: refused, so the whole action rolls back.
    if (q.numRowsAffected() != 1)
        throw DbError(QStringLiteral("P_UpdateManuFinishi: no line %1 in manufacturing order %2")
                          .arg(serialNo)
                          .arg(orderNo));
}

void PostBillOrderProgress(Connection& c, const QString& table, const QString& orderNo, int inOutFlag) {
    const bool purchase = table.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0;
    const bool sales = table.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0;
    if (!purchase && !sales) return;
    const QString master = purchase ? QStringLiteral("CKJHCheck") : QStringLiteral("CKXSCheck");
    QSqlQuery& head =
        c.queryReused(QStringLiteral("SELECT InOutTypeNo FROM %1 WHERE OrderNo=?").arg(master), {orderNo});
    if (!head.next()) {
        head.finish();
        return;
    }
    const bool fromReturn = head.value(0).toInt() == 2;
    head.finish();

    // A receipt and a sales return bring stock in (InOutFlag 0), a delivery and
    // a purchase return take it out (1); moving the bill's own way adds.
    const int ownDirection = (purchase != fromReturn) ? 0 : 1;
    const int addFlag = inOutFlag == ownDirection ? 0 : 1;
    const int jxFlag = purchase ? (fromReturn ? opPurchaseReturn : opPurchaseOrder)
                                : (fromReturn ? opSalesReturn : opSalesOrder);

    // Only the lines that came from an order or return, and their colour-size
    // rows: a bill typed in by hand (most of them) costs one read.
    DataSet lines;
    lines.openPrepared(
        c,
        QStringLiteral("SELECT OrderNo, SerialNo, Quantity, RelatedOrderNo, OrderSerialNo FROM %1Detail "
                       "WHERE OrderNo=? AND RelatedOrderNo IS NOT NULL AND RelatedOrderNo<>'' "
                       "ORDER BY SerialNo")
            .arg(master),
        {orderNo});
    if (lines.isEmpty()) return;
    // The colour-size rows of the bill by line, read without a join: a bill
    // saved in the same transaction has no statistics yet, and a join of its
    // rows to its lines may be planned on the order number alone, comparing
    // every row with every row. Rows of lines typed in by hand are passed over.
    QHash<int, QVector<QVector<QVariant>>> csBySerial; // ColorNo, SizeNo, Quantity
    {
        QSet<int> fromSource;
        for (int row = 0; row < lines.rowCount(); ++row)
            fromSource.insert(lines.valueAt(row, QStringLiteral("SerialNo")).toInt());
        QSqlQuery cs = c.query(QStringLiteral("SELECT SerialNo, ColorNo, SizeNo, Quantity FROM %1DetailCS "
                                              "WHERE OrderNo=? ORDER BY SerialNo, ColorNo, SizeNo")
                                   .arg(master),
                               {orderNo});
        while (cs.next()) {
            const int serial = cs.value(0).toInt();
            if (fromSource.contains(serial))
                csBySerial[serial].push_back({cs.value(1), cs.value(2), cs.value(3)});
        }
    }
    // Each line's progress, then each source's finish flag once, from its
    // lines as they stand at the end (as the line-by-line routine leaves it).
    const ProgressTables& t = progressTables(jxFlag);
    QStringList sources;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString source = lines.valueAt(row, QStringLiteral("RelatedOrderNo")).toString().trimmed();
        if (source.isEmpty()) continue;
        const int sourceSerial = lines.valueAt(row, QStringLiteral("OrderSerialNo")).toInt();
        const int serial = lines.valueAt(row, QStringLiteral("SerialNo")).toInt();
        for (const auto& cs : csBySerial.value(serial))
            P_UpdateJXOrderCS(c, source, sourceSerial, cs[0].toString(), cs[1].toString(),
                              Decimal::fromVariant(cs[2]), addFlag, jxFlag);
        addLineProgress(c, t, source, sourceSerial,
                        Decimal::fromVariant(lines.valueAt(row, QStringLiteral("Quantity"))), addFlag);
        if (!sources.contains(source)) sources << source;
    }
    for (const QString& source : sources)
        refreshFinishFlag(c, t, source);
    if (fromReturn) AddReturnQtyByReturn(c, purchase ? rkPurchase : rkSales, lines, addFlag == 0);
}
