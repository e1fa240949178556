/*
 * Empties the till's local data on request and deletes suspended sales, reporting problems as
 * ready-made message texts instead of exceptions from the database work. ClearLocalData first
 * counts the sales and closed shifts still waiting, refuses if there are any, then deletes in one
 * transaction and resets the settings file once that has committed. The file cannot take part in
 * the transaction, which is why it comes second.
 */
#include "pos/data/LocalData.h"

#include "core/Language.h"
#include "core/ProAndFunc.h"

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The action is translated here, so callers pass it untranslated. The reason is inserted as given
// and must already be in its final form.
QString failureBox(const QString& action, const QString& reason) {
    return QStringLiteral("【") + TranslateText(action) + QStringLiteral("】:") + kCrLf +
           TranslateText(QStringLiteral("无法完成此项操作。")) + kCrLf + reason;
}

// The tables the clear-data key empties, children before their parents.
const char* const kClearedTables[] = {"JBEmployee",
                                      "JBClothBarcode",
                                      "JBCGroupDetail",
                                      "JBCGroup",
                                      "JBColor",
                                      "JBSGroupDetail",
                                      "JBSGroup",
                                      "JBSize",
                                      "JBGoods",
                                      "JBGoodsType",
                                      "JBStore",
                                      "QTAddCardAmount",
                                      "QTCardDiscount",
                                      "QTCards",
                                      "QTCashier",
                                      "QTCashierRight",
                                      "QTHalSaleOrderDetail",
                                      "QTHalSaleOrder",
                                      "QTCXOrderDetail",
                                      "QTCXOrder",
                                      "QTOnOverOrder",
                                      "QTSaleOrderDetail",
                                      "QTSaleOrder",
                                      "QTShop",
                                      "QTShopTem",
                                      "QTSysSet",
                                      "JBGoodsDiscount"};
} // namespace

ClearLocalResult ClearLocalData(Connection& client, const QString& iniFile) {
    ClearLocalResult r;
    try {
        // The counts are taken in the same transaction as the deletes, so the check and the
        // clearing belong to one unit of work.
        TransactionGuard tx(client);
        r.waitingSales = client.scalar(QStringLiteral("SELECT COUNT(*) FROM QTSaleOrder")).toInt();
        r.waitingShifts =
            client.scalar(QStringLiteral("SELECT COUNT(*) FROM QTOnOverOrder WHERE OverFlag=1")).toInt();
        // Returning here leaves the transaction uncommitted with nothing written. With 3 sales and
        // 1 shift waiting, the reason ends in the counts (3) and (1), and both also stay in the
        // result for the caller.
        if (r.waitingSales > 0 || r.waitingShifts > 0) {
            r.message =
                failureBox(QStringLiteral("清空数据"), TranslateText(QStringLiteral("销售记录")) +
                                                           QStringLiteral(":(%1), ").arg(r.waitingSales) +
                                                           TranslateText(QStringLiteral("交接班记录")) +
                                                           QStringLiteral(":(%1)").arg(r.waitingShifts));
            return r;
        }
        // The tables are about to be empty, so their numbers must go back to 0. With an old number
        // kept, the next incremental download would bring only rows changed since then and leave
        // the rest missing.
        client.exec(QStringLiteral("UPDATE DownLog SET DownLogNo=0"));
        for (const char* t : kClearedTables)
            client.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The till code belongs to the shop claim the settings file forgets.
        client.exec(QStringLiteral("DELETE FROM TillInfo WHERE InfoKey='TillCode'"));
        tx.commit();
    } catch (const std::exception& e) {
        // Counts read before the error stay in the result, so a caller must look at cleared and
        // not infer success from them.
        r.message = failureBox(QStringLiteral("清空数据"), ExceptionText(e));
        return r;
    }
    // Only after the commit: a rolled-back clearing leaves the settings alone.
    const auto put = [&](const char* section, const char* key, const QString& value) {
        WriteIniString(iniFile, QString::fromLatin1(section), QString::fromLatin1(key), value);
    };
    put("ConnectSet", "ServerName", QString());
    put("ConnectSet", "DBAPSW", QString());
    put("SysSet", "ShopNo", QString());
    put("SysSet", "StoreNo", QString());
    put("SysSet", "OnOverOrderNo", QString());
    put("SysSet", "OnDate", QString());
    put("SysSet", "OnOperatorNo", QString());
    // The same value marks a closed shift in the query above, so the settings agree with the
    // emptied shift table that no shift is open.
    put("SysSet", "OverFlag", QStringLiteral("1"));
    put("SysSet", "OnverBoxAmount", QStringLiteral("0"));
    put("HardWareSet", "HavePrinter", QStringLiteral("N"));
    put("HardWareSet", "HaveScreen", QStringLiteral("N"));
    put("HardWareSet", "HaveCashBox", QStringLiteral("N"));
    // Set last, after the settings are written, so true stands for the whole sequence and not just
    // for the database part.
    r.cleared = true;
    return r;
}

bool HasSuspendedSales(Connection& client) {
    // Only the sale heads are looked at; lines without a head do not count as a suspended sale.
    return client.exists(QStringLiteral("SELECT OrderNo FROM QTHalSaleOrder"));
}

QString ClearSuspendedSales(Connection& client) {
    try {
        TransactionGuard tx(client);
        // Lines go before their heads, and both deletes commit together, so a failure at the
        // second one brings the lines back.
        client.exec(QStringLiteral("DELETE FROM QTHalSaleOrderDetail"));
        client.exec(QStringLiteral("DELETE FROM QTHalSaleOrder"));
        tx.commit();
    } catch (const std::exception& e) {
        return failureBox(QStringLiteral("清除挂单"), ExceptionText(e));
    }
    return QString();
}

} // namespace pos
