/*
 * Walks an open dataset once and replaces its balance column with a running total, restarted at
 * each change of partner. Column names are turned into indexes before any row is touched, so a
 * misspelt name throws while the data is still as read. The functions at the end supply the column
 * sets for such a pass; the pass itself knows nothing of suppliers, clients or accounts.
 */
#include "backoffice/reports/RunningBalance.h"

#include "core/Language.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QVector>
#include <stdexcept>

namespace {

int balanceColumn(const DataSet& rows, const QString& name) {
    const int i = rows.fieldIndex(name);
    if (i < 0) throw std::out_of_range(("running balance: no column " + name).toStdString());
    return i;
}

QVector<int> balanceColumns(const DataSet& rows, const QStringList& names) {
    QVector<int> out;
    for (const QString& n : names)
        out << balanceColumn(rows, n);
    return out;
}

Decimal balanceSum(const DataSet& rows, int row, const QVector<int>& columns) {
    Decimal sum;
    for (int f : columns)
        sum += Decimal::fromVariant(rows.valueAt(row, f));
    return sum;
}

} // namespace

void ApplyRunningBalance(DataSet& rows, const RunningBalanceColumns& columns) {
    if (!rows.isActive() || rows.isEmpty()) return;
    const int partner = balanceColumn(rows, columns.partnerField);
    const int type = balanceColumn(rows, columns.typeField);
    const int balance = balanceColumn(rows, columns.balanceField);
    const QVector<int> raising = balanceColumns(rows, columns.raising);
    const QVector<int> lowering = balanceColumns(rows, columns.lowering);

    // The balances are money whatever the statement's first rows held: an
    // engine that types a computed column by its values may have read whole
    // numbers as integers.
    if (rows.field(balance).type != FieldType::Decimal) rows.field(balance).type = FieldType::Decimal;

    // The guard's destructor turns the controls on again on every way out, also when a write
    // inside the loop throws.
    rows.disableControls();
    struct Enable {
        DataSet& ds;
        ~Enable() { ds.enableControls(); }
    } enable{rows};

    // Compared after translation on both sides: the rows may hold the
    // Chinese text or show it in English, the balances are the same.
    const QString openingLabel = TranslateText(columns.openingLabel);
    Decimal running;
    QString previous;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString who = rows.valueAt(row, partner).toString();
        const bool opening = TranslateText(rows.valueAt(row, type).toString().trimmed()) == openingLabel;
        // Only neighbouring rows are compared, so a partner whose rows are not contiguous would
        // restart from 0 at each block.
        if (row == 0 || who != previous) running = Decimal();
        previous = who;
        // An opening row keeps its own balance, and its raising and lowering columns are not
        // added.
        if (opening) {
            running = Decimal::fromVariant(rows.valueAt(row, balance));
            continue;
        }
        // With payables, an opening of 500 followed by a row with HKAmount 200 and FKAmount 300
        // gives 500 + 200 - 300 = 400.
        running += balanceSum(rows, row, raising) - balanceSum(rows, row, lowering);
        rows.setCurrentRow(row);
        rows.setValue(balance, running.toVariant());
        rows.post();
    }
    rows.acceptChanges();
    rows.first();
}

// The braces fill the members in declaration order, raising before lowering, so swapping the two
// lists would reverse the sign of every movement. The type and balance columns keep their
// defaults.
RunningBalanceColumns PayableBalanceColumns() {
    return {QStringLiteral("SupplierNo"),
            QStringLiteral("期初应付"),
            {QStringLiteral("HKAmount"), QStringLiteral("FYAmount")},
            {QStringLiteral("YFAmount"), QStringLiteral("FKAmount"), QStringLiteral("AdjustAmount")}};
}

RunningBalanceColumns ReceivableBalanceColumns() {
    return {QStringLiteral("ClientNo"),
            QStringLiteral("期初应收"),
            {QStringLiteral("HKAmount"), QStringLiteral("FYAmount")},
            {QStringLiteral("YSAmount"), QStringLiteral("SKAmount"), QStringLiteral("AdjustAmount")}};
}

RunningBalanceColumns AccountBalanceColumns() {
    return {QStringLiteral("AccSubjectNo"),
            QStringLiteral("期初金额"),
            {QStringLiteral("NowInAmount")},
            {QStringLiteral("NowOutAmount")}};
}
