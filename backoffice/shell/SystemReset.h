#pragma once
// The system reset without windows: empties the account table by table in the
// order of the table list (XTTables, level 8 down to -3), keeping what the
// options keep, and writes the rows a new account starts with again. One
// transaction on the account: it lands whole or not at all.
//
// Options: keepBase keeps the base-data tables (TType 1) with their running
// totals cleared; keepFirst (with keepBase) keeps the opening balances and
// opening-stock documents and posts those documents into the stock again;
// keepUser keeps the operators and their rights. Operators and rights go
// together: no right outlives its operator. Every document counter but the
// tills' ("QTTill") starts again, so no till code is drawn twice.
//
// The original also reset a bank table (JBBank), which no part of this
// program keeps, and copied default rows of the client-relations lookups from
// a local file; none ship here, so those tables stay empty.

#include "core/db/Connection.h"

#include <functional>

struct ResetOptions {
    bool keepBase = false;
    bool keepFirst = false; // only with keepBase
    bool keepUser = false;
};

// Progress from 0 to 100.
using ResetProgress = std::function<void(int percent)>;

// Runs the reset on the account. Without keepBase the account's organisation
// code in the directory (AccountInfo.OrgDptNo of accountNo, through msdb) is
// cleared: that row is committed first, then the account; should the
// account's commit fail, the directory row is put back. The caller runs
// InitOrganSettings afterwards. Throws DbError (the account unchanged).
void ResetAccount(Connection& account, Connection& msdb, int accountNo, const ResetOptions& options,
                  const ResetProgress& progress = {});

// The tables the reset empties for the options, in the order it empties them:
// the table list's rows of the account's own tables (SysDefault not 1), level
// 8 down to -3.
QStringList ResetTables(Connection& account, const ResetOptions& options);
