/*
 * Draws document numbers from the local file alone, and the till code inside them from the server.
 * The code must be in TillInfo, through EnsureTillCode() or ClaimShop(), before NextBillNo() can
 * give a number. Both write it locally only after the server's commit.
 */
#include "pos/data/TillNumbering.h"

#include "core/Language.h"
#include "core/Numbering.h"
#include "core/SqlHelpers.h"

namespace pos {

namespace {
const QString kTillCodeKey = QStringLiteral("TillCode");
// Serves as width and as limit in DrawTillCode(), whose message names 999; a change has to touch
// both.
constexpr int kTillCodeDigits = 3;
} // namespace

QString NextTableSerial(Connection& c, const QString& table, const QString& field, int width) {
    if (width >= 7) throw DbError(TranslateText(QStringLiteral("表序号超过6位。")));
    // The back office numbers the same tables (its record editors): one key
    // form and one lock, the table's, whichever program takes the number.
    return NextSerialNo(c, table, field, width, AccountOrganCode(c));
}

QString TillCode(Connection& client) {
    return client.scalar(QStringLiteral("SELECT InfoValue FROM TillInfo WHERE InfoKey=?"), {kTillCodeKey})
        .toString()
        .trimmed();
}

void SetTillCode(Connection& client, const QString& code) {
    // Deleting and inserting also works when no row exists, and the transaction keeps the old code
    // if the insert fails.
    TransactionGuard tx(client);
    client.exec(QStringLiteral("DELETE FROM TillInfo WHERE InfoKey=?"), {kTillCodeKey});
    if (!code.trimmed().isEmpty())
        client.exec(QStringLiteral("INSERT INTO TillInfo(InfoKey, InfoValue) VALUES(?, ?)"),
                    {kTillCodeKey, code.trimmed()});
    tx.commit();
}

QString DrawTillCode(Connection& server) {
    const QString code = GetBillNoByCounter(server, QStringLiteral("QTTill"), 1, QString(), kTillCodeDigits);
    // 999 still has three characters and passes; 1000 has four and is refused. Both callers here
    // hold a transaction, so the exception also takes back the counter's step.
    if (code.size() > kTillCodeDigits)
        throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")) + QStringLiteral("\r\n") +
                      QStringLiteral(
                          "999 tills have been numbered on this server; no further till code can be given."));
    return code;
}

QString EnsureTillCode(Connection& server, Connection& client) {
    const QString have = TillCode(client);
    if (!have.isEmpty()) return have;
    TransactionGuard tx(server);
    const QString code = DrawTillCode(server);
    // In the other order a failed commit could leave this till with a code the server then gives
    // to another. This way a failed local write merely skips one code.
    tx.commit();
    SetTillCode(client, code);
    return code;
}

ShopClaim ClaimShop(Connection& server, Connection& client, const QString& shopNo) {
    ShopClaim claim;
    QString newCode;
    {
        TransactionGuard tx(server);
        // Only a shop no till has taken yet: the update must change exactly one row.
        QSqlQuery q = server.exec(
            QStringLiteral("UPDATE QTShop SET IsRegist=1 WHERE ShopNo=? AND COALESCE(IsRegist,0)=0"),
            {shopNo});
        if (q.numRowsAffected() != 1) return claim; // rolled back by the guard
        QSqlQuery row = server.query(
            QStringLiteral("SELECT ShopNo, ShopCode, StoreNo FROM QTShop WHERE ShopNo=?"), {shopNo});
        if (row.next()) {
            claim.shopNo = row.value(0).toString();
            claim.shopCode = row.value(1).toString();
            claim.storeNo = row.value(2).toString();
        }
        // A till that has a code keeps it for the new shop; newCode then stays empty and nothing
        // is written locally.
        claim.tillCode = TillCode(client);
        if (claim.tillCode.isEmpty()) claim.tillCode = newCode = DrawTillCode(server);
        tx.commit();
    }
    claim.claimed = true;
    // Kept locally only once the server has committed the claim and the code.
    if (!newCode.isEmpty()) SetTillCode(client, newCode);
    return claim;
}

QString NextBillNo(Connection& client, const QString& billName, const QString& shopCode) {
    return NextBillNo(client, billName, shopCode, QDate::currentDate());
}

QString NextBillNo(Connection& client, const QString& billName, const QString& shopCode, const QDate& today) {
    TransactionGuard tx(client);
    QSqlQuery q = client.query(
        QStringLiteral("SELECT PreNo, BillDate, BillLine FROM QTBill WHERE BillName=?"), {billName});
    if (!q.next()) return QString();
    const QString preNo = q.value(0).toString().trimmed();
    // When the value does not convert to a date and time, the first ten characters are read as the
    // day.
    const QDate billDate =
        q.value(1).toDateTime().date().isValid()
            ? q.value(1).toDateTime().date()
            : QDate::fromString(q.value(1).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    qint64 line = q.value(2).toLongLong();
    // Ends the SELECT before its row is updated and the transaction commits.
    q.finish();
    const QString tillCode = TillCode(client);
    if (tillCode.isEmpty()) throw DbError(TranslateText(QStringLiteral("无法生成新的单据编号！")));
    QDate day = billDate;
    // A stored day later than today, as after the clock was set back, is kept: with BillLine 8 the
    // number carries that later day and 00008, so none is repeated.
    if (!billDate.isValid() || billDate < today) {
        day = today;
        line = 1;
    }
    if (line < 1) line = 1;
    const QString number = preNo + shopCode.trimmed() + tillCode + day.toString(QStringLiteral("yyyyMMdd")) +
                           QString::number(line).rightJustified(5, QLatin1Char('0'));
    // BillLine holds the next serial, not the last one used: after the day's first number it is 2.
    client.exec(QStringLiteral("UPDATE QTBill SET BillDate=?, BillLine=? WHERE BillName=?"),
                {QDateTime(day, QTime(0, 0)), line + 1, billName});
    tx.commit();
    return number;
}

} // namespace pos
