#include "db/PostingFinance.h"

#include "core/db/Decimal.h"
#include "db/Settlement.h"

#include <QSqlQuery>

void PostFinanceDocument(Connection& c, FinanceDocument kind, const QString& orderNo, bool positive) {
    if (kind == FinanceDocument::Bank) {
        QSqlQuery q = c.query(QStringLiteral("SELECT OutRePayType, InRePayType, Amount FROM CWBankDetail "
                                             "WHERE OrderNo=? ORDER BY SerialNo"),
                              {orderNo});
        struct Line {
            QString out, in;
            Decimal amount;
        };
        QVector<Line> lines;
        while (q.next())
            lines.append({q.value(0).toString(), q.value(1).toString(), Decimal::fromVariant(q.value(2))});
        q.finish();
        // Every account of the document in key order before the first
        // write: two transfers between the same accounts in opposite
        // directions would otherwise each hold the account the other needs.
        QStringList accounts;
        for (const Line& l : lines)
            accounts << l.out << l.in;
        LockSettlementAccounts(c, accounts);
        for (const Line& l : lines) {
            AddAccountBalance(c, l.out, !positive, l.amount);
            AddAccountBalance(c, l.in, positive, l.amount);
        }
        return;
    }
    const QString table =
        kind == FinanceDocument::Expense ? QStringLiteral("CWExpense") : QStringLiteral("CWInCome");
    QSqlQuery q =
        c.query(QStringLiteral("SELECT RePayType, Amount FROM %1 WHERE OrderNo=?").arg(table), {orderNo});
    if (!q.next()) throw DbError(QStringLiteral("%1: no bill %2").arg(table, orderNo));
    const QString account = q.value(0).toString();
    const Decimal amount = Decimal::fromVariant(q.value(1));
    q.finish();
    // An expense pays out of the account, an income pays into it.
    AddAccountBalance(c, account, (kind == FinanceDocument::Income) == positive, amount);
}
