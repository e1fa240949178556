/*
 * Brings the till's base tables up to date from the server, each step writing in a local
 * transaction. DownloadBaseData drives the steps through guarded, which turns an exception into a
 * failure entry so that later tables still get their turn. The steps that follow the goods share
 * the DownLog number of JBGoods and the local goods rows as they were before this download, so
 * JBGoods itself must be updated after them. CollectChangedGoods has to run before
 * DownloadGoodsDependents, which finds the former links of changed goods through GoodsTemp.
 */
#include "pos/data/Download.h"

#include "core/Language.h"
#include "core/SqlHelpers.h"

#include <QSet>

namespace pos {

namespace {

// Values bound in one IN list at most (both engines take far more).
constexpr int kChunk = 500;

// Builds the placeholders, so 3 gives "?,?,?". Zero would give an invalid empty list, but
// inConditions makes no condition for an empty value list.
QString marks(int n) {
    QStringList m;
    m.reserve(n);
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// "column IN (?,?,...)" conditions over the values, kChunk at a time.
QList<Condition> inConditions(const QString& column, const QStringList& values) {
    QList<Condition> out;
    // 1200 values give three conditions of 500, 500 and 200. No values give no conditions, so the
    // callers' delete and copy loops then change nothing.
    for (int at = 0; at < values.size(); at += kChunk) {
        const QStringList part = values.mid(at, kChunk);
        QVariantList v;
        for (const QString& s : part)
            v << s;
        // The column name becomes part of the SQL text while the values are bound, so callers pass
        // a constant or a name checked with IsSafeIdentifier.
        out << Condition(QStringLiteral("%1 IN (%2)").arg(column, marks(part.size())), v);
    }
    return out;
}

QStringList column(Connection& c, const QString& sql, const QVariantList& values) {
    QStringList out;
    QSqlQuery q = c.query(sql, values);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The changed-goods condition on the server's goods.
QString changedSince() {
    // The caller binds the number to start from. A row without a change number counts as 0, so it
    // matches when starting from 0 but not from any higher number.
    return QStringLiteral("COALESCE(DownLogNo,0)>=?");
}

qint64 copyAll(Connection& server, Connection& client, const QString& table) {
    // No transaction is opened here. The caller must hold one, or a copy that fails after this
    // delete would leave the table empty.
    client.exec(QStringLiteral("DELETE FROM %1").arg(table));
    return CopyTableRows(server, client, table, Condition(), table);
}

// Runs one table's step, recording its failure instead of stopping.
template <typename Step> void guarded(DownloadResult& r, const QString& table, Step&& step) {
    try {
        // The count is added only when the step returns, so a failed step contributes no rows to
        // the total.
        r.rowsCopied += step();
    } catch (const std::exception& e) {
        r.failures.append({table, ExceptionText(e)});
    }
}

} // namespace

qint64 GetDownLogNo(Connection& client, const QString& table) {
    return client.scalar(QStringLiteral("SELECT DownLogNo FROM DownLog WHERE DownTable=?"), {table})
        .toLongLong();
}

void SetDownLogNo(Connection& client, const QString& table, qint64 number) {
    // This updates and does not insert: without a DownLog row nothing is stored, the number still
    // reads as 0, and the table is copied whole on each download.
    client.exec(QStringLiteral("UPDATE DownLog SET DownLogNo=? WHERE DownTable=?"), {number, table});
}

qint64 DownloadWholeTable(Connection& server, Connection& client, const QString& table) {
    TransactionGuard tx(client);
    const qint64 n = copyAll(server, client, table);
    tx.commit();
    return n;
}

qint64 DownloadChangedRows(Connection& server, Connection& client, const QString& table,
                           const QString& keyField, DownloadMode mode) {
    // Both names are put into SQL text below and cannot be bound, so they are checked before the
    // first statement.
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(keyField))
        throw DbError(QStringLiteral("not a table or column name: %1.%2").arg(table, keyField));
    // A full download starts from 0 whatever the stored number is, which leads to the whole-table
    // branch below. With no matching server row, MAX gives NULL, read as 0, and storing that makes
    // the next download a whole copy.
    const qint64 since = mode == DownloadMode::Incremental ? GetDownLogNo(client, table) : 0;
    // Read before the copy: a row the server changes meanwhile carries a
    // higher number and is copied again next time, never skipped.
    const qint64 last =
        server
            .scalar(QStringLiteral("SELECT MAX(DownLogNo) FROM %1 WHERE %2").arg(table, changedSince()),
                    {since})
            .toLongLong();
    TransactionGuard tx(client);
    qint64 copied = 0;
    // Only this branch removes local rows whose keys are gone from the server; the other one
    // touches just the keys the server lists as changed.
    if (since <= 0) {
        copied = copyAll(server, client, table);
    } else {
        const QStringList keys =
            column(server, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(keyField, table, changedSince()),
                   {since});
        for (const Condition& c : inConditions(keyField, keys)) {
            // Deleting by the same condition that selects the copy makes this a replacement. A key
            // new to the till deletes nothing and is simply inserted.
            client.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, c.text()), c.values());
            copied += CopyTableRows(server, client, table, c, table);
        }
    }
    // Stored inside the same transaction as the rows, so the number cannot move ahead of data that
    // was rolled back.
    SetDownLogNo(client, table, last);
    tx.commit();
    return copied;
}

void CollectChangedGoods(Connection& server, Connection& client, DownloadMode mode) {
    const qint64 since = GetDownLogNo(client, QStringLiteral("JBGoods"));
    TransactionGuard tx(client);
    client.exec(QStringLiteral("DELETE FROM GoodsTemp"));
    // The old list is cleared in both modes. A full download needs no new one, because
    // DownloadGoodsDependents then replaces its tables whole without reading GoodsTemp.
    if (mode == DownloadMode::Incremental)
        CopyTableRows(server, client, QStringLiteral("JBGoods"), Condition(changedSince(), {since}),
                      QStringLiteral("GoodsTemp"));
    tx.commit();
}

qint64 DownloadGoodsDependents(Connection& server, Connection& client, const QString& table,
                               const QString& linkField, DownloadMode mode) {
    if (!IsSafeIdentifier(table) || !IsSafeIdentifier(linkField))
        throw DbError(QStringLiteral("not a table or column name: %1.%2").arg(table, linkField));
    const qint64 since = GetDownLogNo(client, QStringLiteral("JBGoods"));
    if (mode == DownloadMode::Full || since <= 0) return DownloadWholeTable(server, client, table);
    // The link values the changed goods use now (on the server) and used
    // before (their local, not yet updated rows): both sets are replaced by
    // what the server holds, so a goods item that moved to another group
    // brings the new group and leaves the old one whole for the goods that
    // still use it.
    QSet<QString> links;
    for (const QString& v :
         column(server,
                QStringLiteral("SELECT DISTINCT %1 FROM JBGoods WHERE %2 AND %1 IS NOT NULL")
                    .arg(linkField, changedSince()),
                {since}))
        links.insert(v);
    // This works only while the local JBGoods still holds the previous rows; once the goods were
    // updated, both queries would give the new links and the former groups would be missed.
    for (const QString& v :
         column(client,
                QStringLiteral("SELECT DISTINCT %1 FROM JBGoods WHERE GoodsNo IN (SELECT GoodsNo FROM "
                               "GoodsTemp) AND %1 IS NOT NULL")
                    .arg(linkField),
                {}))
        links.insert(v);
    // A QSet has no defined order, so sorting makes the chunks the same for the same values.
    QStringList values(links.begin(), links.end());
    values.sort();
    TransactionGuard tx(client);
    qint64 copied = 0;
    for (const Condition& c : inConditions(linkField, values)) {
        client.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, c.text()), c.values());
        copied += CopyTableRows(server, client, table, c, table);
    }
    tx.commit();
    return copied;
}

qint64 DownloadGoodsDiscounts(Connection& server, Connection& client, DownloadMode mode) {
    const QString table = QStringLiteral("JBGoodsDiscount");
    const qint64 since = GetDownLogNo(client, QStringLiteral("JBGoods"));
    if (mode == DownloadMode::Full || since <= 0) return DownloadWholeTable(server, client, table);
    // Every band of a changed goods item is replaced by the server's, so a
    // band removed there goes here too.
    const QStringList goods =
        column(server, QStringLiteral("SELECT GoodsNo FROM JBGoods WHERE %1").arg(changedSince()), {since});
    TransactionGuard tx(client);
    qint64 copied = 0;
    for (const Condition& c : inConditions(QStringLiteral("GoodsNo"), goods)) {
        client.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, c.text()), c.values());
        copied += CopyTableRows(server, client, table, c, table);
    }
    tx.commit();
    return copied;
}

qint64 DownloadPromotions(Connection& server, Connection& client) {
    TransactionGuard tx(client);
    // The lines are deleted before their schemes and copied back after them, so no line stands
    // without its scheme at any point.
    client.exec(QStringLiteral("DELETE FROM QTCXOrderDetail"));
    qint64 n = copyAll(server, client, QStringLiteral("QTCXOrder"));
    n += CopyTableRows(server, client, QStringLiteral("QTCXOrderDetail"), Condition(),
                       QStringLiteral("QTCXOrderDetail"));
    tx.commit();
    return n;
}

DownloadResult DownloadBaseData(Connection& server, Connection& client, DownloadMode mode,
                                bool withPromotions, const DownloadProgress& progress) {
    DownloadResult r;
    const auto topic = [&](const char* t) {
        // The callback may be empty. It runs outside guarded, so an exception it throws ends the
        // whole download instead of being recorded.
        if (progress) progress(QString::fromUtf8(t));
    };
    const auto changed = [&](const char* table, const char* key) {
        guarded(r, QString::fromLatin1(table), [&] {
            return DownloadChangedRows(server, client, QString::fromLatin1(table), QString::fromLatin1(key),
                                       mode);
        });
    };
    const auto whole = [&](const char* table) {
        guarded(r, QString::fromLatin1(table),
                [&] { return DownloadWholeTable(server, client, QString::fromLatin1(table)); });
    };
    const auto dependents = [&](const char* table, const char* link) {
        guarded(r, QString::fromLatin1(table), [&] {
            return DownloadGoodsDependents(server, client, QString::fromLatin1(table),
                                           QString::fromLatin1(link), mode);
        });
    };
    // Before the goods' number moves.
    const int failedBeforeGoods = r.failures.size();
    guarded(r, QStringLiteral("JBGoodsDiscount"),
            [&] { return DownloadGoodsDiscounts(server, client, mode); });
    topic("基本资料");
    topic("仓库资料");
    changed("JBStore", "StoreNo");
    topic("导购员资料");
    changed("JBEmployee", "EmployeeNo");
    topic("商品资料");
    whole("JBGoodsType");
    bool goodsListed = true;
    guarded(r, QStringLiteral("GoodsTemp"), [&]() -> qint64 {
        // The flag is lowered on entry and raised again only after the list is complete. An
        // exception leaves it false, and the steps that depend on the list are skipped.
        goodsListed = false;
        CollectChangedGoods(server, client, mode);
        goodsListed = true;
        return 0;
    });
    if (goodsListed) {
        dependents("JBClothBarCode", "GoodsNo");
        dependents("JBCGroup", "CGroupNo");
        dependents("JBCGroupDetail", "CGroupNo");
        whole("JBColor");
        dependents("JBSGroup", "SGroupNo");
        dependents("JBSGroupDetail", "SGroupNo");
        whole("JBSize");
        // The goods come last: every step before reads their previous number.
        // When a table that follows the goods failed, the goods keep their old
        // number too, so the next download fetches those rows again.
        bool dependentsFailed = false;
        for (int i = failedBeforeGoods; i < r.failures.size(); ++i) {
            const QString t = r.failures[i].table;
            // These tables do not use the goods' number: they are replaced whole or keep a number
            // of their own. A failed JBColor therefore lets the goods go on, while a failed
            // JBCGroup holds them back. A new table run before this point that is independent of
            // the goods must be added here, or its failure would hold them back as well.
            if (t != QLatin1String("JBColor") && t != QLatin1String("JBSize") &&
                t != QLatin1String("JBStore") && t != QLatin1String("JBEmployee") &&
                t != QLatin1String("JBGoodsType"))
                dependentsFailed = true;
        }
        if (!dependentsFailed) changed("JBGoods", "GoodsNo");
    } else {
        // Colours and sizes need no goods list, so they are still fetched. JBGoods is left out and
        // keeps its number, and the next download finds the same changes again.
        whole("JBColor");
        whole("JBSize");
    }
    topic("零售店资料");
    changed("QTShop", "ShopNo");
    changed("QTShopTem", "ShopTemNo");
    changed("QTCards", "CardNo");
    changed("QTCashier", "CashierNo");
    whole("QTCashierRight");
    whole("QTCardDiscount");
    whole("QTSysSet");
    whole("JBOrgan");
    if (withPromotions)
        guarded(r, QStringLiteral("QTCXOrder"), [&] { return DownloadPromotions(server, client); });
    return r;
}

// The table name and the database's reason go in as they are; only the fixed words are translated.
QString DownloadFailureText(const DownloadFailure& failure) {
    return TranslateText(QStringLiteral("下载")) + QStringLiteral("【") + failure.table +
           QStringLiteral("】:") + TranslateText(QStringLiteral("无法完成此项操作。")) +
           QStringLiteral("\r\n") + failure.reason;
}

} // namespace pos
