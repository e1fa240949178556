#pragma once
// What approving, un-approving and reversing in red a finance document posts:
// the other expense (CWExpense) takes its Amount out of its settlement
// account RePayType, the other income (CWInCome) puts it in, and the bank
// document (CWBank) moves each line's Amount from its OutRePayType to its
// InRePayType, line by line. Un-approval posts the same with the signs
// turned; a red reversal posts the stored red copy (negated) as an approval.
// The document is read as stored. Runs on the caller's connection inside its
// transaction and throws DbError.

#include "core/db/Connection.h"

#include <QString>

enum class FinanceDocument { Expense, Income, Bank };

void PostFinanceDocument(Connection& c, FinanceDocument kind, const QString& orderNo, bool positive);
