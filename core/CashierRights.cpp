/*
 * Reads, replaces and tests a cashier's rows in QTCashierRight, with IsCashierRight setting the
 * range for reading and replacing alike: reading skips a number outside it, replacing throws.
 * Nothing is cached, so each question goes to the database and sees the rows as they stand there.
 */
#include "core/CashierRights.h"

#include "core/db/Connection.h"

#include <QSet>
#include <QSqlQuery>
#include <optional>

const std::array<CashierRightDef, kCashierRightCount>& CashierRightTable() {
    // The check box names do not follow from the right names (rtQrySale goes with siuchkQrySale),
    // so both are stored as they are spelled.
    static const std::array<CashierRightDef, kCashierRightCount> table = {{
        {rtCurrClass, "rtCurrClass", "suichkCurrClass", "前台当班"},
        {rtChangeClass, "rtChangeClass", "suichkChangeClass", "前台交班"},
        {rtSale, "rtSale", "suichkSale", "前台销售"},
        {rtQrySale, "rtQrySale", "siuchkQrySale", "零售查询"},
        {rtChangePwd, "rtChangePwd", "suiChkChangePWd", "修改密码"},
        {rtSysSet, "rtSysSet", "suichkSysSet", "参数设置"},
        {rtQryGoods, "rtQryGoods", "suichkQryGoods", "浏览商品"},
        {rtDiscount, "rtDiscount", "suichkDiscount", "打折"},
        {rtChangePrice, "rtChangePrice", "suichkChangePrice", "修改售价"},
        {rtReturn, "rtReturn", "suichkReturn", "退货"},
        {rtGive, "rtGive", "suichkGive", "赠送"},
        {rtAddPoints, "rtAddPoints", "suichkAdd", "充减积分"},
        {rtOpenBox, "rtOpenBox", "suichkOpenBox", "取钱箱款"},
        {rtQryVIPCards, "rtQryVIPCards", "suichkQryVIPCards", "浏览会员资料"},
        {rtAdjustAmount, "rtAdjustAmount", "suichkAdjustAmount", "抹零"},
        {rtAddAmount, "rtAddAmount", "suiChkADDAmount", "储值卡充值"},
        {rtChangeCardPsw, "rtChangeCardPsw", "suiChkChangeCardPsw", "修改卡密码"},
        {rtQryStore, "rtQryStore", "siuchkQryStore", "查看库存"},
    }};
    return table;
}

bool IsCashierRight(int id) {
    return id >= 1 && id <= kCashierRightCount;
}

QList<int> ReadCashierRights(Connection& c, const QString& cashierNo) {
    QList<int> rights;
    QSqlQuery q = c.query(
        QStringLiteral("SELECT RightID FROM QTCashierRight WHERE CashierNo=? ORDER BY RightID"), {cashierNo});
    while (q.next()) {
        bool ok = false;
        // A value that is no number, or one such as 0 or 19, is skipped without an error.
        const int id = q.value(0).toInt(&ok);
        if (ok && IsCashierRight(id)) rights << id;
    }
    return rights;
}

void ReplaceCashierRights(Connection& c, const QString& cashierNo, const QList<int>& rights) {
    QSet<int> seen;
    // The whole list is checked before the DELETE: 3, 10, 3 throws at the second 3 while the old
    // rows are still there.
    for (int id : rights) {
        if (!IsCashierRight(id) || seen.contains(id))
            throw DbError(
                QStringLiteral("invalid or repeated till right %1 for cashier %2").arg(id).arg(cashierNo));
        seen.insert(id);
    }
    // A transaction is opened only when none is running; otherwise the caller's commit or rollback
    // decides over these rows too.
    std::optional<TransactionGuard> own;
    if (c.transactionDepth() == 0) own.emplace(c);
    // With an empty list only this statement runs, which leaves the cashier without rights.
    c.exec(QStringLiteral("DELETE FROM QTCashierRight WHERE CashierNo=?"), {cashierNo}).finish();
    for (int id : rights)
        c.exec(QStringLiteral("INSERT INTO QTCashierRight(CashierNo, RightID) VALUES(?, ?)"), {cashierNo, id})
            .finish();
    if (own) own->commit();
}

bool CashierHasRight(Connection& c, const QString& cashierNo, TCashierRight right) {
    return c.exists(QStringLiteral("SELECT 1 FROM QTCashierRight WHERE CashierNo=? AND RightID=?"),
                    {cashierNo, int(right)});
}
