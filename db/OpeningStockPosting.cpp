#include "db/OpeningStockPosting.h"

#include "db/PostingStock.h"

#include <QSqlQuery>
#include <QStringList>

void PostOpeningStock(Connection& c) {
    QStringList orders;
    {
        QSqlQuery q = c.query(
            QStringLiteral("SELECT OrderNo FROM CKInitStore WHERE COALESCE(CheckFlag,0) = 1 ORDER BY OrderNo"));
        while (q.next()) orders << q.value(0).toString();
    }
    for (const QString& orderNo : orders)
        P_UpdateCKStock(c, orderNo, kStockIn, 0, 1, 4, QStringLiteral("CKInitStore"), 4, QString());
}
