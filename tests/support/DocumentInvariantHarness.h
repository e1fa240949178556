#pragma once
// Invariants every document kind keeps, checked against the whole account:
// - approve then un-approve leaves every table as it was, except the
//   numbering counters of JBBill and the action log XTUserLog (an empty text
//   that replaced a Null counts as that Null: an un-approval clears CheckMan
//   to an empty text);
// - approve then red reversal leaves every table as it was, except the audit
//   trail: the document's own tables (the reversed document and its red
//   copy), the counters and the action log;
// - an action failed at any statement of its transaction leaves every table
//   exactly as it was.
// The tables are those XTTables lists, plus any the caller names (test-only
// tables). Works on both engines.

#include "core/db/Connection.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Every row of every table, as sorted texts (numbers without trailing zeros,
// Null as "~"). A stock row (CKCurrStore, CKCurrStoreCS) whose quantities and
// value are all 0 is left out: it stands for no stock, as no row does.
struct TableSnapshot {
    QMap<QString, QStringList> tables;  // lower-case table name -> rows
    QMap<QString, QStringList> columns; // lower-case table name -> its lower-case columns, in row order
};

// The tables XTTables lists that exist in the database, plus the extra ones.
QStringList SnapshotTableNames(Connection& c, const QStringList& extraTables = {});
TableSnapshot TakeTableSnapshot(Connection& c, const QStringList& tables);

struct SnapshotCompare {
    QStringList ignoredTables;    // compared in no way
    QStringList ignoredColumns;   // "Table.Column": that column of that table is not compared
    bool emptyTextIsNull = false; // "" and Null read alike
};
// The differences, one text per table that differs (empty when equal):
// the table, then the rows only before ("-") and only after ("+").
QStringList SnapshotDifferences(const TableSnapshot& before, const TableSnapshot& after,
                                const SnapshotCompare& how = {});

// Arms the connection's statement hook to fail the k-th statement of the
// next transaction (its BEGIN is the first); statements outside a
// transaction are not counted. Disarm with c.setStatementHook({}).
void FailTransactionStatementAt(Connection& c, int k, QSet<QString>* written = nullptr);

// Runs the action with its k-th transaction statement failed, for k = 1, 2,
// ... until it succeeds, and after each failure compares the whole account
// with the snapshot taken before (the action log excepted: a failure is
// logged). Returns the differences found, each headed by the action's name
// and k; `failures` gets how many failed runs there were. The action returns
// its error text, empty on success, and keeps its input after a failure (a
// document window does), so the next run repeats it. With `windowState` (the
// window's data as one text) a failure must also leave that text as it was.
QStringList CheckEveryStatementRollsBack(Connection& c, const QString& name, const QStringList& tables,
                                         const std::function<QString()>& action, int* failures = nullptr,
                                         const std::function<QString()>& windowState = {});

// ---- the loop every document kind runs (DocumentInvariantHarnessRun.cpp, in
// the library tessaly_test_documents, which links the document engine) ------
// For each case a new document is filled, saved (and saved again after an
// edit), approved, un-approved, approved again and reversed in red, every one
// of those actions first failed at each of its statements in turn; then a
// second document is saved and deleted the same way. A kind without a red
// reversal skips it. After un-approval the
// whole account is as it was saved but for the counters and the action log;
// after the red reversal as well, but for the case's audit trail.
class DocumentKind;
class DocumentEngine;

struct DocumentInvariantCase {
    QString name;
    // Fills a new document (newBill already called), unsaved. May fail a
    // fatal assertion: the case then stops.
    std::function<void(DocumentEngine&)> fill;
    // The audit trail of a red reversal: the tables and the "Table.Column"s
    // the reversal leaves changed (the document's own tables, the documents
    // its approval generated, stamps such as the last purchase price).
    QStringList auditTables;
    QStringList auditColumns;
    // Checks of the case after the save, the approval and the red reversal.
    std::function<void(DocumentEngine&, const QString& number)> saved;
    std::function<void(DocumentEngine&, const QString& number)> approved;
    std::function<void(DocumentEngine&, const QString& number, const QString& red)> reversed;
};

struct DocumentInvariantRun {
    // Tables emptied, in this order, before each case (the documents the
    // previous one generated; its own document and red copy are removed by
    // number): the account must then be as at the start.
    QStringList clearedTables;
    // Tables besides XTTables' (test-only ones).
    QStringList extraTables;
    // "Table.Column"s no comparison looks at: what the kind's postings
    // rewrite across the whole account (a cost cascade's re-costed lines),
    // checked by the kind's own tests.
    QStringList ignoredColumns;
    // Tables that must be among those compared (a misspelt name would make
    // the comparison see nothing).
    QStringList requiredTables;
    // At least this many statements in the save and in the postings, so a
    // check that failed nothing is not taken for a pass.
    int minimumSaveStatements = 3;
    int minimumPostingStatements = 10;
    // A case whose document kind approves without posting (settle type 0
    // of an order) lowers the posting minimum to this.
    std::function<int(const DocumentInvariantCase&)> postingStatements;
    // The line column whose sum the red copy must negate (money documents'
    // lines carry amounts, no quantity).
    QString lineFigure = QStringLiteral("Quantity");
};

// Runs every case over the kind, on a document engine of its own.
void RunDocumentInvariants(Connection& c, const DocumentKind& kind,
                           const std::vector<DocumentInvariantCase>& cases, const DocumentInvariantRun& run);

// What the engine's window shows, as one text: its master, lines and colour-size rows.
QString ShownDocumentText(DocumentEngine& e);
