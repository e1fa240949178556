/*
 * Checks a cashier's log-in and rights, keeps the logged-in cashier in the strPosCashier globals
 * and changes the cashier's password. A log-in passes the row filled by CheckCashierPassword to
 * SetLoggedInCashier; HasPosRight afterwards reads the cashier number from those globals, so they
 * must be set first.
 */
#include "pos/CashierLogin.h"

#include "core/CashierRights.h"
#include "core/Messages.h"
#include "core/Numbering.h"
#include "core/Password.h"
#include "core/db/Connection.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"

namespace pos {

bool CheckCashierPassword(Connection& c, const QString& shopNo, const QString& code, const QString& password,
                          CashierRow* found) {
    // The password is not part of the condition, because a stored hash can only be tested by
    // VerifyPassword. Should several rows share the code, each is tried until one matches.
    QSqlQuery q = c.query(QStringLiteral("SELECT CashierNo, CashierCode, CashierName, PremiumRate, Password "
                                         "FROM QTCashier WHERE ShopNo=? AND CashierCode=?"),
                          {shopNo, code});
    while (q.next()) {
        if (!VerifyPassword(password, q.value(4).toString())) continue;
        // Filled only on a match, so the caller's row is untouched when the result is false.
        if (found) {
            found->cashierNo = q.value(0).toString();
            found->cashierCode = q.value(1).toString();
            found->cashierName = q.value(2).toString();
            // NULL and 0 both become 100, while a stored 80 stays 80.
            const double rate = q.value(3).isNull() ? 0 : q.value(3).toDouble();
            found->premiumRate = rate == 0 ? 100 : rate;
        }
        return true;
    }
    return false;
}

bool CheckCashierRight(Connection& c, const QString& cashierNo, int rightId) {
    // The number is tested before the cast, so one that is no right is refused without a query.
    if (!IsCashierRight(rightId)) return false;
    return CashierHasRight(c, cashierNo, static_cast<TCashierRight>(rightId));
}

QString RightRefusalText() {
    return QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。");
}

bool HasPosRight(int rightId) {
    // Asked afresh on each call, from the server when online and the local file when offline.
    if (CheckCashierRight(ModeConnection(), strPosCashierNo, rightId)) return true;
    ShowInfo(RightRefusalText());
    return false;
}

void SetLoggedInCashier(const CashierRow& row) {
    strPosCashierNo = row.cashierNo;
    strPosCashierCode = row.cashierCode;
    strPosCashierName = row.cashierName;
    fltPosPremiumRate = row.premiumRate;
}

void SetDemoCashier() {
    strPosCashierNo = QStringLiteral("1111000001");
    strPosCashierCode = QStringLiteral("001");
    strPosCashierName = QStringLiteral("张三");
    fltPosPremiumRate = 100;
}

PasswordChange ChangeCashierPassword(Connection& server, Connection& client, const QString& cashierNo,
                                     const QString& oldPassword, const QString& newPassword,
                                     const QString& confirmation) {
    const QVariant stored =
        server.scalar(QStringLiteral("SELECT Password FROM QTCashier WHERE CashierNo=?"), {cashierNo});
    // An unknown cashier number gives an invalid value and is reported like a wrong old password.
    // This test comes before the confirmation, so when both are wrong the caller gets
    // WrongOldPassword.
    if (!stored.isValid() || !VerifyPassword(oldPassword, stored.toString())) return PasswordChange::WrongOldPassword;
    if (newPassword != confirmation) return PasswordChange::Mismatch;
    // Hashed once, so the server and the local file store the identical text.
    const QString hash = HashPassword(newPassword);
    {
        // The change number is drawn inside the transaction that stores it with the hash. The
        // block ends the guard before the local transaction starts.
        TransactionGuard guard(server);
        const qint64 changeNo = NextChangeNo(server, QStringLiteral("QTCashier"), QStringLiteral("DownLogNo"));
        server.exec(QStringLiteral("UPDATE QTCashier SET Password=?, DownLogNo=? WHERE CashierNo=?"),
                    {hash, changeNo, cashierNo});
        guard.commit();
    }
    // If this part throws, the new password already stands on the server and the exception goes to
    // the caller.
    TransactionGuard local(client);
    client.exec(QStringLiteral("UPDATE QTCashier SET Password=? WHERE CashierNo=?"), {hash, cashierNo});
    local.commit();
    return PasswordChange::Changed;
}

} // namespace pos
