#pragma once
// The routines behind the warehouse, settlement-account and in/out-type
// editors: what they take under the table's lock inside their saving
// transaction and how an account's running balance moves. They take the
// connection, bind every value and throw DbError; no window needed.

#include "core/db/Connection.h"
#include "core/db/Decimal.h"

#include <QString>

class DataSet;

// The next free three-digit warehouse code ("001" on an empty table; "008"
// after "001" and "007"). Inside the saving transaction, under the table's lock.
QString NextStoreCode(Connection& c);

// The key of a new other in/out business type: the largest key by number plus
// one ("1" on an empty table, "10" after "9"). Inside the saving transaction,
// under the table's lock, so two workstations never take the same one.
QString NextInOutTypeNo(Connection& c);

// The accounting subject class a settlement account's subject sits under.
inline constexpr char kMoneySubjectClass[] = "货币资金";
// Opens the subjects a settlement account may belong to (those under the
// class "货币资金"), in tree-code order.
void OpenMoneySubjects(Connection& c, DataSet& subjects);
// True when the subject is one of those.
bool IsMoneySubject(Connection& c, const QString& typeNo);

// The opening amount the account has in the database (0 for none).
Decimal StoredOpeningAmount(Connection& c, const QString& accSubjectNo);
// Moves the account's running balance by the amount, as an increment of what
// the database holds, so a posting written meanwhile by anyone is kept.
void MoveAccountBalance(Connection& c, const QString& accSubjectNo, const Decimal& by);
