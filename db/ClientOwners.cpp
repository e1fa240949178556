/*
 * Finds the clients an operator may share or move, and carries out the change of owners. The query
 * half builds a condition over the aliases of one fixed statement and opens it into a DataSet. The
 * change half puts the chosen clients into a temporary table, lets SetClientOperatorRights alter
 * the markers for that whole set one operator at a time, and logs each target and client pair. All
 * writes of a change share one transaction.
 */
#include "db/ClientOwners.h"

#include "core/Numbering.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"

#include <QSet>
#include <QSqlQuery>
#include <optional>

namespace {
// The connection's own list of chosen clients: two operators sharing at the
// same moment never see each other's choice.
const QString kClientKeys = QStringLiteral("TmpOwnerClients");
} // namespace

// The left joins keep clients whose type, level or other lookup is missing. ClientNo settles the
// order between equal codes.
QString MoveShareClientSql() {
    return QStringLiteral(
        "SELECT 0 AS SelectFlag, a.ClientNo, a.ClientCode, a.ClientName, b.TypeName, d.LevelName, "
        "k.ClientKindName, e.KHSoureceName, f.KHStatusNAme, c.CreaditNAme, i.IndustryName, a.Demand "
        "FROM JBClient a "
        "LEFT JOIN JBClientType b ON b.TypeNo = a.TypeNo "
        "LEFT JOIN JBClientLevel d ON d.ClientLevelNo = a.ClientLevelNo "
        "LEFT JOIN KHBSourece e ON e.KHSoureceNo = a.KHSoureceNo "
        "LEFT JOIN KHBStatus f ON f.KHStatusNo = a.KHStatusNo "
        "LEFT JOIN KHBClientKind k ON k.ClientKindNo = a.ClientKindNo "
        "LEFT JOIN KHBCreditLevel c ON c.CreditNo = a.CreditNo "
        "LEFT JOIN KHBIndustry i ON i.IndustryNo = a.IndustryNo "
        "WHERE %s ORDER BY a.ClientCode, a.ClientNo");
}

Condition MoveShareClientCondition(const Dialect& d, const MoveShareQuery& query,
                                   const Condition& visibility) {
    // Starts from a condition that admits everything and narrows it: a code "A1" and a level "VIP"
    // with the other inputs empty give two tests, plus the visibility.
    Condition where = Condition::all();
    const auto contains = [&](const QString& column, const QString& text) {
        if (text.isEmpty()) return;
        where &= Condition(d.likeCI(column), {Dialect::containsPattern(text)});
    };
    const auto equals = [&](const QString& column, const QString& text) {
        if (text.isEmpty()) return;
        where &= Condition::equals(column, text);
    };
    // The columns use the aliases of MoveShareClientSql, so both must change together. A test on a
    // joined name also drops the clients that lack that lookup row.
    contains(QStringLiteral("a.ClientCode"), query.clientCode);
    contains(QStringLiteral("a.ClientName"), query.clientName);
    equals(QStringLiteral("b.TypeName"), query.typeName);
    equals(QStringLiteral("d.LevelName"), query.levelName);
    equals(QStringLiteral("e.KHSoureceName"), query.sourceName);
    equals(QStringLiteral("f.KHStatusNAme"), query.statusName);
    return where && visibility;
}

void P_MoveShareClient(Connection& c, const Condition& where, DataSet& candidates) {
    candidates.open(c, MoveShareClientSql(), where);
}

QString OwnerChangeTypeText(OwnerChangeMode mode) {
    return mode == OwnerChangeMode::Move ? QStringLiteral("转移") : QStringLiteral("共享");
}

int ChangeClientOwner(Connection& c, const OwnerChange& change) {
    // The chosen clients once each, in their order.
    QStringList clients;
    // Repeats must go, since the temporary table's primary key would reject them: C1, C2, C1
    // becomes C1, C2.
    QSet<QString> seen;
    for (const QString& no : change.clientNos)
        if (!seen.contains(no)) {
            seen.insert(no);
            clients << no;
        }
    if (clients.isEmpty() || change.targets.isEmpty()) return 0;

    TransactionGuard guard(c);
    // A temporary table lasts as long as the connection, so a later call finds it there and has to
    // empty it before use.
    c.exec(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (ClientNo VARCHAR(20) NOT NULL PRIMARY KEY)")
               .arg(kClientKeys));
    c.exec(QStringLiteral("DELETE FROM %1").arg(kClientKeys));
    {
        QSqlQuery insert = c.prepare(QStringLiteral("INSERT INTO %1(ClientNo) VALUES(?)").arg(kClientKeys));
        for (const QString& no : clients) {
            insert.bindValue(0, no);
            c.execPrepared(insert);
        }
    }

    // The removal must come before the additions: a source who is also among the targets loses the
    // marker here and gets it back below. In the other order that operator would end without it.
    if (change.mode == OwnerChangeMode::Move)
        SetClientOperatorRights(c, kClientKeys, change.sourceUserNo, ClientMarkerChange::Remove);
    for (const OwnerTarget& target : change.targets)
        SetClientOperatorRights(c, kClientKeys, target.userNo,
                                change.mode == OwnerChangeMode::Move ? ClientMarkerChange::Add
                                                                     : ClientMarkerChange::Share);

    // One log row for each pair: 3 clients and 2 targets need 6 keys.
    const int rows = int(clients.size() * change.targets.size());
    const QStringList keys = NextSerialNos(c, QStringLiteral("KHOPChange"), QStringLiteral("KHOPChangeNo"), 4, rows);
    const QString type = OwnerChangeTypeText(change.mode);
    {
        // The change date is a SQL expression placed in the text, so the six bound values skip it:
        // position 0 is the key and position 1 the client.
        QSqlQuery insert = c.prepare(
            QStringLiteral("INSERT INTO KHOPChange(KHOPChangeNo, ChangeDate, ClientNo, OldOpName, NewOpName, "
                           "Reasons, ChangeType) VALUES(?, %1, ?, ?, ?, ?, ?)")
                .arg(c.dialect().now()));
        // Runs on across both loops: with 2 clients, the first target uses keys 0 and 1, the
        // second 2 and 3.
        int k = 0;
        for (const OwnerTarget& target : change.targets)
            for (const QString& no : clients) {
                insert.bindValue(0, keys[k++]);
                insert.bindValue(1, no);
                insert.bindValue(2, change.oldOpName);
                insert.bindValue(3, target.userName);
                insert.bindValue(4, change.reasons);
                insert.bindValue(5, type);
                c.execPrepared(insert);
            }
    }
    // Empties the list within the same transaction, so the committed state leaves no chosen
    // clients behind on the connection.
    c.exec(QStringLiteral("DELETE FROM %1").arg(kClientKeys));
    guard.commit();
    return rows;
}
