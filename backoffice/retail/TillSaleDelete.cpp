#include "backoffice/retail/TillSaleDelete.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/db/Decimal.h"

#include <QSqlQuery>

TillSaleClosedError::TillSaleClosedError() : DbError(TranslateText(QStringLiteral("该单已日结，不允许删除！"))) {}

bool IsTillSaleClosed(Connection& c, const QString& orderNo) {
    return c.exists(QStringLiteral("SELECT 1 FROM QTSaleOrder WHERE OrderNo=? AND COALESCE(TotalFlag,0)<>0"),
                    {orderNo});
}

void DeleteTillSale(Connection& c, const QString& orderNo, const QString& moduleCaption, const QString& userName) {
    TransactionGuard tx(c);
    // The cards' lock first, as every card writer takes it, then the sale's row.
    TakeUnderLock(c, QStringLiteral("QTCards"), [] {});
    QSqlQuery q = c.query(QStringLiteral("SELECT COALESCE(TotalFlag,0), CardCode, COALESCE(CardAmount,0) "
                                         "FROM QTSaleOrder WHERE OrderNo=?") +
                              c.dialect().forUpdate(),
                          {orderNo});
    if (!q.next()) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    const bool closed = q.value(0).toInt() != 0;
    const QString card = q.value(1).toString().trimmed();
    const Decimal cardAmount = Decimal::fromVariant(q.value(2));
    q.finish();
    if (closed) throw TillSaleClosedError();

    if (!card.isEmpty() && !cardAmount.isZero()) {
        const qint64 changeNo = NextChangeNo(c, QStringLiteral("QTCards"), QStringLiteral("DownLogNo"));
        QSqlQuery u = c.exec(QStringLiteral("UPDATE QTCards SET Amount=COALESCE(Amount,0)+?, DownLogNo=? "
                                            "WHERE CardsCode=? AND COALESCE(Amount,0)+?>=0"),
                             {QVariant::fromValue(cardAmount), changeNo, card, QVariant::fromValue(cardAmount)});
        // A refund paid onto the card cannot be taken back from a card that spent it.
        if (u.numRowsAffected() == 0 &&
            c.exists(QStringLiteral("SELECT 1 FROM QTCards WHERE CardsCode=?"), {card}))
            throw DbError(TranslateText(QStringLiteral("卡内余额不够！")));
    }
    c.exec(QStringLiteral("DELETE FROM QTSaleOrderDetail WHERE OrderNo=?"), {orderNo}).finish();
    QSqlQuery m = c.exec(QStringLiteral("DELETE FROM QTSaleOrder WHERE OrderNo=?"), {orderNo});
    if (m.numRowsAffected() == 0) throw DbError(TranslateText(QStringLiteral("记录不存在或已被删除。")));
    m.finish();
    const QString text = TranslateText(QStringLiteral("删除[")) + moduleCaption +
                         TranslateText(QStringLiteral("]完毕,单据编号为(")) + orderNo + QStringLiteral(")");
    QString logError;
    TryWriteUserLog(c, userName, text, &logError);
    tx.commit();
}
