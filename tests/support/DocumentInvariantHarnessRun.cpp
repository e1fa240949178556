/*
 * Takes one DocumentEngine through the life of a document, case after case, and holds the database
 * to snapshots. The start snapshot, taken once, must match again before a case begins; the one
 * taken after the edited document is saved is what both un-approval and red reversal must return
 * to. CheckEveryStatementRollsBack ends with a run that succeeds, so it also performs its step,
 * and the next step builds on that result. Engine, document number and account are shared by the
 * steps, so their order matters.
 */
#include "tests/support/DocumentInvariantHarness.h"

#include "backoffice/documents/DocumentEngine.h"
#include "core/Globals.h"
#include "core/db/Decimal.h"

#include <gtest/gtest.h>

namespace {
std::string joined(const QStringList& differences) {
    return differences.join('\n').toStdString();
}

// Reads one value as a comparable text: Null gives "~", and a value that parses as a number passes
// through Decimal, so stored figures and expected ones have the same form.
QString valueOf(Connection& c, const QString& sql, const QVariantList& values = {}) {
    const QVariant v = c.scalar(sql, values);
    if (v.isNull()) return QStringLiteral("~");
    bool number = false;
    v.toString().toDouble(&number);
    return number ? Decimal::fromVariant(v).toString() : v.toString();
}

// Negated figure of a stored number text ("~" stays "~", 0 stays 0).
QString negated(const QString& v) {
    // SUM over no rows is Null, so a document without lines expects "~" from its red copy too.
    if (v == QLatin1String("~")) return v;
    return (-Decimal::fromString(v)).toString();
}
} // namespace

QString ShownDocumentText(DocumentEngine& e) {
    QStringList out;
    // Rows go in dataset order with every field, so a failed save that lost, added or reordered a
    // row changes the text. A Null and an empty text read alike here.
    for (DataSet* ds : {&e.master(), &e.lines(), &e.colourSize()})
        for (int r = 0; r < ds->rowCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < ds->fieldCount(); ++f)
                cells << ds->valueAt(r, f).toString();
            out << cells.join('|');
        }
    return out.join('\n');
}

void RunDocumentInvariants(Connection& c, const DocumentKind& kind,
                           const std::vector<DocumentInvariantCase>& cases, const DocumentInvariantRun& run) {
    DocumentEngine e(c, kind);
    const QStringList tables = SnapshotTableNames(c, run.extraTables);
    QStringList required = run.requiredTables;
    required << kind.masterTable << kind.detailTable;
    if (kind.hasColourSize()) required << kind.csTable;
    // Snapshot table names are lower case, hence toLower. ASSERT returns from this function, so a
    // missing table ends the run before a document is written.
    for (const QString& t : required)
        ASSERT_TRUE(tables.contains(t.toLower())) << t.toStdString();
    const TableSnapshot start = TakeTableSnapshot(c, tables);
    SnapshotCompare trail;
    trail.ignoredTables = {QStringLiteral("JBBill"), QStringLiteral("XTUserLog")};
    trail.emptyTextIsNull = true;
    trail.ignoredColumns = run.ignoredColumns;
    const auto window = [&] { return ShownDocumentText(e); };
    const auto count = [&](const QString& table, const QString& number) {
        return valueOf(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, kind.masterKey),
                       {number});
    };
    const auto sumOf = [&](const QString& table, const QString& column, const QString& number) {
        return valueOf(c,
                       QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3=?").arg(column, table, kind.masterKey),
                       {number});
    };
    // Columns the preceding case's reversal may have left changed in rows that stay in the
    // account; the next comparison with the start must skip them.
    QStringList previousAudit;

    for (const DocumentInvariantCase& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(kind.masterTable, k.name).toStdString());
        // Each case starts from the account as it was (the previous case's documents removed).
        for (const QString& t : run.clearedTables)
            c.exec(QStringLiteral("DELETE FROM %1").arg(t));
        SnapshotCompare reset = trail;
        reset.ignoredColumns = previousAudit + k.auditColumns;
        previousAudit = k.auditColumns;
        // The start snapshot is not retaken between cases, so rows a previous case left behind
        // show up here, before this case adds its own.
        const QStringList left = SnapshotDifferences(start, TakeTableSnapshot(c, tables), reset);
        ASSERT_TRUE(left.isEmpty()) << joined(left);
        SnapshotCompare audit = trail;
        // The red copy adds rows to the kind's own tables and the reversed document gets its mark,
        // so these tables cannot equal their saved state.
        audit.ignoredTables << kind.masterTable << kind.detailTable << kind.csTable << k.auditTables;
        audit.ignoredColumns << k.auditColumns;
        const int postingMinimum =
            run.postingStatements ? run.postingStatements(k) : run.minimumPostingStatements;

        e.newBill();
        k.fill(e);
        // A fatal assertion inside fill returns from fill alone, so it has to be looked for here.
        // The return ends the whole run, later cases included.
        if (::testing::Test::HasFatalFailure()) return;
        int failures = 0;
        // The last run of this check succeeds, so the document is stored afterwards and no
        // separate save follows. Passing window also demands that a failed save leaves the shown
        // data untouched.
        QStringList found = CheckEveryStatementRollsBack(
            c, QStringLiteral("save"), tables, [&] { return e.save(); }, &failures, window);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        // The count must exceed the minimum: with 3, a save of four statements, BEGIN included,
        // fails four times and passes.
        EXPECT_GT(failures, run.minimumSaveStatements);
        const QString number = e.strMTableIDValue;
        ASSERT_FALSE(number.isEmpty());
        if (k.saved) k.saved(e, number);

        // An edit saved again, failed at each statement first.
        e.editBill();
        e.master().setValue("Memo", QStringLiteral("再存"));
        // The changed field is posted before the save, so the save has an edit to write.
        e.master().post();
        found = CheckEveryStatementRollsBack(
            c, QStringLiteral("edit-save"), tables, [&] { return e.save(); }, &failures, window);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        EXPECT_GT(failures, run.minimumSaveStatements);
        // Taken before the first approval; both the un-approval and the later reversal are
        // measured against it.
        const TableSnapshot saved = TakeTableSnapshot(c, tables);
        // The master's totals the kind keeps (a stock document keeps its cost value only).
        QStringList totals;
        for (const QString& f : {QStringLiteral("Amount"), QStringLiteral("CKAmount")})
            if (e.master().hasField(f)) totals << f;
        const auto masterTotals = [&](const QString& no) {
            QStringList out;
            for (const QString& f : totals)
                out << f + QLatin1Char('=') +
                           valueOf(c,
                                   QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                       .arg(f, kind.masterTable, kind.masterKey),
                                   {no});
            return out;
        };
        QStringList amounts = masterTotals(number);
        // Only what a red copy negates needs a total (a promotion scheme has none).
        if (kind.supports(DocumentKind::Operation::Red)) {
            EXPECT_FALSE(amounts.isEmpty());
        }
        // Turns the saved totals into those the red copy must show, keeping the name:
        // "Amount=12.5" is cut after the equals sign and becomes "Amount=-12.5".
        for (QString& a : amounts) {
            const int eq = a.indexOf(QLatin1Char('='));
            a = a.left(eq + 1) + negated(a.mid(eq + 1));
        }
        // The sums are read while the document is only saved, so the red copy is compared with
        // figures that no posting has touched.
        const QString quantity = sumOf(kind.detailTable, run.lineFigure, number);
        const QString csQuantity =
            kind.hasColourSize() ? sumOf(kind.csTable, QStringLiteral("Quantity"), number) : QString();

        // From here on only the tables are compared after a failure, as no window text is passed.
        found = CheckEveryStatementRollsBack(
            c, QStringLiteral("approve"), tables, [&] { return e.approve(); }, &failures);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        EXPECT_GT(failures, postingMinimum);
        EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
        EXPECT_EQ(e.master().text("CheckMan"), strCurUserName);
        if (k.approved) k.approved(e, number);

        found = CheckEveryStatementRollsBack(
            c, QStringLiteral("unapprove"), tables, [&] { return e.unApprove(); }, &failures);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        EXPECT_GT(failures, postingMinimum);
        EXPECT_EQ(e.master().asInt("CheckFlag"), 0);
        found = SnapshotDifferences(saved, TakeTableSnapshot(c, tables), trail);
        EXPECT_TRUE(found.isEmpty()) << "un-approval left:\n" << joined(found);

        // A kind without red reversal ends with its un-approval.
        QString red;
        if (kind.supports(DocumentKind::Operation::Red)) {
        // This approval runs straight through, its statements having been failed in turn above; it
        // puts the document back into the approved state the reversal starts from.
        ASSERT_EQ(e.approve(), QString());
        found = CheckEveryStatementRollsBack(
            c, QStringLiteral("red reversal"), tables, [&] { return e.redBill(); }, &failures);
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        EXPECT_GT(failures, postingMinimum);
        // The comparison is with the state before approval, so the approval and its reversal
        // together must cancel out in every table outside the audit trail.
        found = SnapshotDifferences(saved, TakeTableSnapshot(c, tables), audit);
        EXPECT_TRUE(found.isEmpty()) << "red reversal left:\n" << joined(found);
        // The red copy: shown, stored approved and red, every figure negated,
        // its colour-size rows too; the reversed document marked.
        red = e.strMTableIDValue;
        // The engine must have moved on to the red copy, so the master fields read below are the
        // copy's and no longer those of the reversed document.
        EXPECT_NE(red, number);
        EXPECT_EQ(e.master().asInt("RedFlag"), 1);
        EXPECT_EQ(e.master().asInt("CheckFlag"), 1);
        EXPECT_EQ(e.master().text("RedMan"), strCurUserName);
        EXPECT_EQ(masterTotals(red), amounts);
        EXPECT_EQ(sumOf(kind.detailTable, run.lineFigure, red), negated(quantity));
        if (kind.hasColourSize() && kind.redCopiesColourSize) {
            EXPECT_EQ(sumOf(kind.csTable, QStringLiteral("Quantity"), red), negated(csQuantity));
        }
        // Read from the database by number, because the window now shows the copy.
        EXPECT_EQ(
            valueOf(c,
                    QStringLiteral("SELECT HasRed FROM %1 WHERE %2=?").arg(kind.masterTable, kind.masterKey),
                    {number}),
            QStringLiteral("1"));
        if (k.reversed) k.reversed(e, number, red);
        }

        // A new document deleted, failed at each statement first.
        e.newBill();
        k.fill(e);
        if (::testing::Test::HasFatalFailure()) return;
        // A plain save is enough, since saving was already failed at each statement; the document
        // stays unapproved and can be deleted.
        ASSERT_EQ(e.save(), QString());
        const QString deleted = e.strMTableIDValue;
        found =
            CheckEveryStatementRollsBack(c, QStringLiteral("delete"), tables, [&] { return e.deleteBill(); });
        EXPECT_TRUE(found.isEmpty()) << joined(found);
        for (const QString& t : {kind.masterTable, kind.detailTable, kind.csTable})
            if (!t.isEmpty()) {
                // The check above proves only that failed deletions change nothing; this one
                // proves that the successful one removed the rows.
                EXPECT_EQ(count(t, deleted), QStringLiteral("0")) << t.toStdString();
            }
        // The case's own documents go, so the next case starts from the account as it was.
        for (const QString& t : {kind.csTable, kind.detailTable, kind.masterTable})
            if (!t.isEmpty())
                c.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (?,?)").arg(t, kind.masterKey),
                       {number, red});
    }
}
