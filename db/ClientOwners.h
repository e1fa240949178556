#pragma once
// Who may see a client: the candidates of a share or a move (the stand-in for
// the stored procedure P_MoveShareClient) and the change of owners itself,
// with its log in KHOPChange.

#include "core/db/Condition.h"
#include "core/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataSet;

// The six inputs of the candidate query; empty inputs are left out.
struct MoveShareQuery {
    QString clientCode; // part of the code
    QString clientName; // part of the name
    QString typeName;   // client type (area), exactly
    QString levelName;  // client level, exactly
    QString sourceName; // client source, exactly
    QString statusName; // client status, exactly
};

// The candidate statement: one row per client over the aliases a (JBClient),
// b (client type), d (level), e (source), f (status), with the grid's columns
// and SelectFlag 0. Its one "%s" takes the condition.
QString MoveShareClientSql();
// The query's inputs as one condition (values bound, LIKE patterns escaped,
// code and name matched without regard to case on both engines), joined with
// the operator's visibility condition.
Condition MoveShareClientCondition(const Dialect& d, const MoveShareQuery& query,
                                   const Condition& visibility);
// Opens the candidates under the condition.
void P_MoveShareClient(Connection& c, const Condition& where, DataSet& candidates);

enum class OwnerChangeMode { Share = 1, Move = 2 };
struct OwnerTarget {
    QString userNo;
    QString userName;
};
struct OwnerChange {
    OwnerChangeMode mode = OwnerChangeMode::Share;
    QStringList clientNos;       // the chosen clients, in list order
    QList<OwnerTarget> targets;  // the chosen operators, in list order
    QString sourceUserNo;        // move: the operator the clients come from
    QString oldOpName;           // the log's OldOpName: the source (move) or the acting operator (share)
    QString reasons;             // the whole reason text
};

// The log's change types.
QString OwnerChangeTypeText(OwnerChangeMode mode); // "共享" or "转移"

// Changes the owners of every chosen client for every target operator, in one
// transaction (the caller's, or one of its own): a move first takes the
// source's marker away, every occurrence of it, then every target's marker is
// added where it is absent; a share adds the targets' markers but leaves a
// client that is open to everyone (OperatorRight Null) open. One log row per
// target and client, in that order, whether or not the client changed, with
// keys taken as one block. Any failure rolls back everything of this call.
// Returns the number of log rows written.
int ChangeClientOwner(Connection& c, const OwnerChange& change);
