#pragma once
// Tests only: a hook run after each statement of one connection.
//
// Called with the SQL after every statement that exec(), query(),
// execPrepared() and the reused statements ran successfully (COMMIT
// included, the statements of a rollback never), so a test can stop the
// program right after a statement took effect: a helper that kills itself
// just after a commit, to show what survives. An empty function disarms it.
// Connection::setStatementHook is its counterpart before each statement.

#include "core/db/Connection.h"

void SetAfterStatementHook(Connection& c, Connection::StatementHook hook);
