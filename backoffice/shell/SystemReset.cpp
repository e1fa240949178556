/*
 * Empties an account's tables in one transaction and brings what remains back to a starting state.
 * ResetTables picks the tables from the XTTables list by the keep options; ResetAccount deletes
 * their rows, restarts the counters, then either reloads the default base rows or resets the
 * figures in the kept ones. The organisation code lives in a second database with its own
 * transaction, so a failure after that commit is compensated by hand in the catch block.
 */
#include "backoffice/shell/SystemReset.h"

#include "backoffice/shell/AccountManager.h"
#include "core/SqlHelpers.h"
#include "db/AccountDatabase.h"
#include "db/OpeningStockPosting.h"
#include "platform/db/Dialect.h"

#include <QSqlQuery>

namespace {
// The operator tables answer to keepUser alone, whatever type XTTables gives them.
bool isOperatorTable(const QString& name) {
    return name.compare(QLatin1String("JBUser"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("XTOPRight"), Qt::CaseInsensitive) == 0;
}

struct ListedTable {
    QString name;
    int level;
    int type;
};

// Rows flagged SysDefault are left out, so a reset never empties them through this list. The
// descending level order matters: the progress loop in ResetAccount only counts downwards.
QList<ListedTable> listedTables(Connection& account) {
    QList<ListedTable> out;
    QSqlQuery q = account.query(QStringLiteral("SELECT TableName, TLevel, TType FROM XTTables "
                                               "WHERE COALESCE(SysDefault,0) = 0 ORDER BY TLevel DESC, TableName"));
    while (q.next()) out << ListedTable{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()};
    return out;
}

void exec(Connection& c, const char* sql) { c.exec(QString::fromLatin1(sql)); }
} // namespace

QStringList ResetTables(Connection& account, const ResetOptions& options) {
    QStringList out;
    for (const ListedTable& t : listedTables(account)) {
        if (t.level < -3 || t.level > 8) continue;
        if (options.keepUser && isOperatorTable(t.name)) continue;
        // Type 1 tables stay with keepBase. With keepBase on and keepUser off, JBUser is still
        // emptied even if it is listed as type 1.
        if (options.keepBase && t.type == 1 && !isOperatorTable(t.name)) continue;
        // A listed name is used only when it is a table of this account.
        if (!IsSafeIdentifier(t.name) || !account.hasTable(t.name)) continue;
        out << t.name;
    }
    return out;
}

void ResetAccount(Connection& account, Connection& msdb, int accountNo, const ResetOptions& optionsIn,
                  const ResetProgress& progress) {
    ResetOptions options = optionsIn;
    // Opening figures are kept only together with the base data.
    if (!options.keepBase) options.keepFirst = false;
    int percent = 0;
    auto advance = [&](int by) {
        percent = std::min(100, percent + by);
        if (progress) progress(percent);
    };
    if (progress) progress(0);

    QString oldOrgDptNo;
    bool directoryWritten = false;
    try {
        TransactionGuard tx(account);
        const QStringList tables = ResetTables(account, options);
        // The opening-stock colour-size rows go with their documents, before them.
        if (options.keepBase && !options.keepFirst) {
            exec(account, "DELETE FROM CKInitStoreDetailCS");
            exec(account, "DELETE FROM CKInitStoreDetail");
            exec(account, "DELETE FROM CKInitStore");
        }
        // Progress follows the levels, 10 percent for each one passed: a first table at level 8
        // gives 10, a next one at level 6 gives 30. The loop walks the full list, so skipped
        // tables move it too. From 9 down to -4 there are 13 steps, which is why advance caps at
        // 100.
        int level = 9;
        for (const ListedTable& t : listedTables(account)) {
            while (level > t.level && level > -4) {
                --level;
                advance(10);
            }
            if (!tables.contains(t.name)) continue;
            DeleteRows(account, t.name, Condition());
            AccountFaultPoint(QStringLiteral("reset:emptied:") + t.name);
        }
        advance(10);

        // Every document counter starts again, but the tills' codes are never drawn twice.
        account.exec(QStringLiteral("UPDATE JBBill SET BillDate=NULL, BillLine=NULL, BillCount=NULL, OrderNo=NULL "
                                    "WHERE BillName <> ?"),
                     {QStringLiteral("QTTill")});
        if (!options.keepBase) {
            RunScriptText(account, ReadScriptResource(QStringLiteral(":/db/defaults/12_base_rows.sql")));
        } else {
            // The base rows stay, but their running totals start again from zero.
            exec(account, "UPDATE JBClient SET AdvanceAmount=0, NeedRecive=0, SaleAmount=0, SaleCount=0");
            exec(account, "UPDATE JBSupplier SET AdvanceAmount=0, NeedPay=0, BuyAmount=0, BuyCount=0");
            exec(account, "UPDATE JBAccountDetail SET Amount=0");
            // The cost goes with the stock: the cost sums too, or a later posting would count old receipts.
            exec(account, "UPDATE JBGoods SET CostPrice=0, LastBuyPrice=0, LastBuyDate=NULL, CostQty=0, CostAmount=0");
            // Runs after the zeroing above, which would otherwise wipe these values: a client with
            // PreAmount 500 goes to NeedRecive 0 and then to 500.
            if (options.keepFirst) {
                exec(account, "UPDATE JBSupplier SET NeedPay=PreAmount");
                exec(account, "UPDATE JBClient SET NeedRecive=PreAmount");
                exec(account, "UPDATE JBAccountDetail SET Amount=BeginAmount");
                PostOpeningStock(account);
            } else {
                exec(account, "UPDATE JBSupplier SET PreAmount=0");
                exec(account, "UPDATE JBClient SET PreAmount=0");
                exec(account, "UPDATE JBAccountDetail SET BeginAmount=0");
            }
        }
        // Runs after the emptying, in the same transaction, so the operator tables are never
        // committed empty without this script having run.
        if (!options.keepUser)
            RunScriptText(account, ReadScriptResource(QStringLiteral(":/db/defaults/11_administrator.sql")));
        AccountFaultPoint(QStringLiteral("reset:account-written"));

        // The directory's organisation code: committed first (the account's
        // work is whole by now), put back should the account's commit fail.
        if (!options.keepBase) {
            // Read before the update below clears it, since the catch block needs the old value to
            // restore.
            oldOrgDptNo = msdb.scalar(QStringLiteral("SELECT OrgDptNo FROM AccountInfo WHERE AccountNo=?"), {accountNo})
                              .toString();
            TransactionGuard directory(msdb);
            msdb.exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo='' WHERE AccountNo=?"), {accountNo});
            AccountFaultPoint(QStringLiteral("reset:directory-written"));
            directory.commit();
            // Set only after the commit; a failure before it leaves nothing in the directory to
            // put back.
            directoryWritten = true;
        }
        AccountFaultPoint(QStringLiteral("reset:directory-committed"));
        tx.commit();
    } catch (...) {
        // Both guards inside the try block are already destroyed here, so the undo below starts
        // with no reset transaction open.
        account.clearColumnCache();
        if (directoryWritten) {
            // An error while undoing is swallowed so that the caller receives the original one
            // from the rethrow.
            try {
                TransactionGuard undo(msdb);
                msdb.exec(QStringLiteral("UPDATE AccountInfo SET OrgDptNo=? WHERE AccountNo=?"),
                          {oldOrgDptNo, accountNo});
                undo.commit();
            } catch (...) {
            }
        }
        // Progress ends at 100 on failure too, so 100 alone does not mean success; the exception
        // tells.
        if (progress) progress(100);
        throw;
    }
    if (progress) progress(100);
}
