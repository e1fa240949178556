#pragma once
// Checks a report window's dictionary statement against what the window asks
// of it, on the account of a test, without a screen:
//   - the statement (XTSqlData) exists and runs matching nothing (in the
//     parameters mode: with its parameters empty);
//   - its result holds the columns the window reads (footer, drill keys,
//     masked prices) and every column of its grid (XTSqlField, which must
//     exist), letter case ignored;
//   - it accepts every condition the window can hand it: the panel's, one per
//     XTFCondition row of the module (built as the advanced query builds it,
//     with a value of the row's type), and the drill keys of the windows that
//     lead to it.
// A failure is a problem text naming the window and what is wrong; the report
// tests run it once per registered report window.

#include "core/SqlHelpers.h"
#include "core/db/Condition.h"
#include "core/db/Connection.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

struct ReportStatementCase {
    QString formName; // the window (and XTFCondition's ModuleNo)
    QString dataNo;   // its statement and grid columns
    // Columns the window reads from the result (footer, keys, masked prices).
    QStringList resultColumns;
    // Conditions the window hands the statement: what each is, and the condition.
    QVector<QPair<QString, Condition>> conditions;
    // Field expressions a drill-down from another window puts into the condition.
    QStringList drillKeys;
    // The parameters mode: the statement to run for the dictionary text and a
    // condition (its parameters empty); unset: the condition fills "%s".
    std::function<PositionalStatement(const QString& sql, const Condition& where)> parameterStatement;
};

// The problems found; empty when the statement serves the window.
QStringList CheckReportStatement(Connection& c, const ReportStatementCase& rc);
