#pragma once
// Splitting SQL scripts into single statements, since the embedded engine's
// driver runs one statement per call. Batches end at lines that read "GO" (any
// letter case, nothing else on the line); inside a batch statements end at a
// semicolon outside quotes and comments. Engine tokens are replaced:
//   {{IDENTITY}}  auto-numbered integer primary key column type
//   {{BLOB}}      binary column type
//   {{NOW}}       the server's local date and time

#include "platform/db/Dialect.h"

#include <QStringList>

// The batches of a script, split at "GO" lines only (no token replacement).
QStringList SplitScriptBatches(const QString& script);
// The statements of one batch or a whole script, tokens replaced, empty ones dropped.
QStringList SplitSqlStatements(const QString& script, const Dialect& dialect);
// {{IDENTITY}}, {{BLOB}}, {{NOW}} and {{DAYS_SINCE(expr)}} (whole days from
// the date in expr to the server's today) in the engine's own words.
QString ReplaceEngineTokens(const QString& sql, const Dialect& dialect);
