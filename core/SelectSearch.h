#pragma once
// The conditions a selector puts into its dictionary statement: the opener's
// condition, a preset or typed code or name fragment, and a category node's
// tree code. Every fragment is a bound LIKE pattern with %, _ and the escape
// character escaped, matched without regard to case on both engines. The
// column names come from the selector's configuration, never from typed text;
// a name that is not a plain (optionally qualified) identifier is refused.

#include "core/db/Condition.h"
#include "platform/db/Dialect.h"

#include <QString>

// What the search edit looks in.
enum class SelectSearchKind { Code = 0, Name = 1, CodeOrName = 2 };

// column LIKE '%fragment%' (case ignored), bound. An empty fragment (after
// trimming) gives an empty condition: every row of the opener's condition.
Condition ContainsCondition(const Dialect& d, const QString& column, const QString& fragment);
// The typed keyword searched by kind: the code column, the name column, or either.
Condition SelectSearchCondition(const Dialect& d, const QString& codeColumn, const QString& nameColumn,
                                SelectSearchKind kind, const QString& keyword);
// The opener's preset: code and name fragments, either when both are given.
Condition SelectPresetCondition(const Dialect& d, const QString& codeColumn, const QString& nameColumn,
                                const QString& code, const QString& name);
// Everything under a category: its tree code column starts with the node's tree code.
Condition TreeCodeCondition(const Dialect& d, const QString& autoCodeColumn, const QString& autoCode);

// The statement to run: the dictionary text with the condition in place of its
// "%s" (so GROUP BY or ORDER BY may follow it). A text without "%s" is read as
// a whole result and filtered from outside; its condition's columns must then
// be the result's plain column names.
QString SelectStatementText(const QString& dictionaryStatement, const Condition& where);

// True for "Name" and "alias.Name" made of letters, digits and underscores.
bool IsColumnReference(const QString& column);
