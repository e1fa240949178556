/*
 * Tries a report's stored statement against the database without fetching real data.
 * CheckReportStatement reads the text, runs it under a condition that is never true, compares the
 * result's columns with those wanted, and then runs it again once per condition the window may
 * add. A statement that is missing or does not run ends the check at once, since nothing further
 * could be learnt; later problems are collected, so one call reports them together.
 */
#include "tests/support/ReportStatementHarness.h"

#include "core/FilterBuilder.h"
#include "core/Rights.h"
#include "core/db/DataSet.h"

#include <QSqlQuery>
#include <exception>

namespace {

// A value of each condition type the advanced query offers.
FilterRow SampleRow(const QString& field, const QString& caption, int dataType, int typeValue) {
    FilterRow row;
    row.FieldsName = field;
    row.CFieldName = caption;
    row.DataType = dataType;
    row.TypeValue = typeValue;
    int at = 0;
    // The call fills in the index of the operator to use. Reading through value() gives an empty
    // item instead of an invalid access if the index lies outside the list.
    const QVector<FilterOperatorItem> ops = FilterOperatorsFor(dataType, &at);
    row.Operator = ops.value(at).key;
    row.OperatorC = ops.value(at).shown;
    row.AndOr = kFilterAnd;
    switch (dataType) {
    case fdtNumber:
    case fdtExactValue:
        row.CValue1 = QStringLiteral("0");
        break;
    // Dates get both ends, so an operator that takes a range has its second value too.
    case fdtDate:
        row.CValue1 = QStringLiteral("2024-01-01");
        row.CValue2 = QStringLiteral("2024-01-31");
        break;
    case fdtTreeCode:
        row.CValue1 = QStringLiteral("0001");
        break;
    default:
        row.CValue1 = QStringLiteral("x");
        break;
    }
    row.CValue = row.CValue1;
    return row;
}

// Folds line breaks and runs of spaces, so a database message of several lines stays one problem
// line.
QString What(const std::exception& e) {
    return QString::fromUtf8(e.what()).simplified();
}

} // namespace

QStringList CheckReportStatement(Connection& c, const ReportStatementCase& rc) {
    QStringList problems;
    const QString who = rc.formName + QStringLiteral(" (") + rc.dataNo + QStringLiteral("): ");
    QString sql;
    try {
        sql = ReadModuleSQL(c, rc.dataNo);
    } catch (const std::exception& e) {
        return {who + QStringLiteral("the statement cannot be read: ") + What(e)};
    }
    if (sql.trimmed().isEmpty()) return {who + QStringLiteral("no statement (XTSqlData)")};

    // Runs the statement matching nothing under a further condition.
    const Condition nothing(QStringLiteral("1=0"));
    // Any further condition is joined to 1=0 by AND. The database still has to resolve its columns
    // and types, which is what is being tested, but no rows come back whatever the account holds.
    auto run = [&](const Condition& extra, DataSet& into) {
        const Condition where = extra.isEmpty() ? nothing : (nothing && extra);
        if (rc.parameterStatement) {
            const PositionalStatement st = rc.parameterStatement(sql, where);
            into.open(c, st.sql, st.values);
        } else {
            into.open(c, sql, where);
        }
    };

    DataSet result;
    try {
        run(Condition(), result);
    } catch (const std::exception& e) {
        return {who + QStringLiteral("the statement does not run: ") + What(e)};
    }
    // This happens when the statement leaves the condition out, or when it sums without grouping:
    // an aggregate without GROUP BY returns one row even over no input.
    if (result.rowCount() != 0)
        problems << who + QStringLiteral("a condition matching nothing still gives rows");

    // The columns read from the result, and the grid's.
    QStringList wanted = rc.resultColumns;
    QStringList gridColumns;
    try {
        QSqlQuery q =
            c.query(QStringLiteral("SELECT SqFieldName FROM XTSqlField WHERE DataNo=? ORDER BY SerialNo"),
                    {rc.dataNo});
        while (q.next())
            gridColumns << q.value(0).toString().trimmed();
    } catch (const std::exception& e) {
        problems << who + QStringLiteral("the grid columns cannot be read: ") + What(e);
    }
    // Also reported when the query above failed, as the list is then empty as well.
    if (gridColumns.isEmpty()) problems << who + QStringLiteral("no grid columns (XTSqlField)");
    wanted += gridColumns;
    // Blank names and repeats go, so a column that both the window and the grid need is reported
    // once.
    wanted.removeAll(QString());
    wanted.removeDuplicates();
    for (const QString& column : wanted)
        if (result.fieldIndex(column) < 0)
            problems << who + QStringLiteral("the result lacks the column ") + column;

    // Every condition the window can hand over.
    QVector<QPair<QString, Condition>> conditions = rc.conditions;
    try {
        QVector<FilterRow> rows;
        QSqlQuery q =
            c.query(QStringLiteral("SELECT FieldsName, CFieldName, DataType, TypeValue FROM XTFCondition "
                                   "WHERE ModuleNo=? ORDER BY SerialNo"),
                    {rc.formName});
        while (q.next())
            rows << SampleRow(q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(),
                              q.value(3).toInt());
        for (const FilterRow& row : rows) {
            const QString what = QStringLiteral("the XTFCondition field ") + row.FieldsName;
            // Caught per row, so a field that yields no condition does not keep the remaining ones
            // from being tried.
            try {
                conditions.append({what, BuildFilterSQL(c.dialect(), QVector<FilterRow>{row})});
            } catch (const std::exception& e) {
                problems << who + what + QStringLiteral(" gives no condition: ") + What(e);
            }
        }
    } catch (const std::exception& e) {
        problems << who + QStringLiteral("the XTFCondition rows cannot be read: ") + What(e);
    }
    // IS NULL needs no sample value and so suits a key of any type. The brackets keep a compound
    // expression whole: a + b becomes (a + b) IS NULL.
    for (const QString& key : rc.drillKeys)
        conditions.append(
            {QStringLiteral("the drill key ") + key, Condition(QStringLiteral("(%1) IS NULL").arg(key))});
    for (const auto& [what, condition] : conditions) {
        DataSet rows;
        try {
            // Only acceptance matters here; the rows are not looked at.
            run(condition, rows);
        } catch (const std::exception& e) {
            problems << who + what + QStringLiteral(" is refused: ") + What(e);
        }
    }
    return problems;
}
