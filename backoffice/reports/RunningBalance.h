#pragma once
// The balance carried from row to row in the payables, receivables and
// account details, without a screen.
//
// The rows come from the statement grouped by partner (supplier, client or
// account), each partner's rows in the order the balance accumulates, and
// normally beginning with the partner's opening row (its Type the opening
// label, its EndAmount the opening balance). One pass writes EndAmount of
// every other row: the balance so far plus the raising columns minus the
// lowering ones. An opening row, wherever it stands, sets the balance to its
// EndAmount. A partner whose rows begin with another row starts from 0,
// whether it is the first partner of the result or not, so the balance never
// depends on which partner happens to come first.
//
// The sums are exact decimals. The rows stay in the dataset's memory (never
// written to the database); the grid is not repainted during the pass, and
// the current row is the first again afterwards.

#include <QString>
#include <QStringList>

class DataSet;

struct RunningBalanceColumns {
    QString partnerField; // SupplierNo, ClientNo, AccSubjectNo
    QString openingLabel; // the opening row's Type (Chinese; compared translated, as shown)
    QStringList raising;  // HKAmount, FYAmount / NowInAmount
    QStringList lowering; // YFAmount, FKAmount, AdjustAmount / NowOutAmount
    QString typeField = QStringLiteral("Type");
    QString balanceField = QStringLiteral("EndAmount");
};

// Writes the running balance into the rows; nothing happens to a closed or
// empty dataset. Throws std::out_of_range when a named column is missing.
void ApplyRunningBalance(DataSet& rows, const RunningBalanceColumns& columns);

// The columns of the three details.
RunningBalanceColumns PayableBalanceColumns();
RunningBalanceColumns ReceivableBalanceColumns();
RunningBalanceColumns AccountBalanceColumns();
