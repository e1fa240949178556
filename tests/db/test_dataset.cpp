/*
 * Tests DataSet, an in-memory table of rows with a cursor, a pending edit and a record of changes,
 * and DataSetModel, which shows it in a grid. The first group opens a real table, edits rows
 * through the dataset, writes them back with applyToTable and then reads the table directly to see
 * what was written. The second group builds its fields in memory and checks moving, posting,
 * hooks, filters, sorting and cloning without a database. The last group watches the model's
 * signals while the dataset below it changes. Throughout, a changed row is pending until it is
 * posted, and a posted change stays marked until it is applied, accepted or cancelled.
 */
#include "tests/support/TestDb.h"

#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"

#include <QSignalSpy>

namespace {
// The size matters for text fields, where longer values are refused; the integer and decimal
// fields here leave it at 0.
FieldDef fd(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    return f;
}

// Expected amounts are built from text, never from a double, so a comparison with 0.3 means
// exactly 0.3.
Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// The columns are picked for what the tests need: a two-part key for writing back, a ten-character
// GoodsName to overflow, a Memo without a declared length, and a Flag whose default of 7 shows
// whether an insert left the column out.
const char* kCreateLines = "CREATE TABLE TLine ("
                           " DocNo VARCHAR(20) NOT NULL,"
                           " SerialNo INTEGER NOT NULL,"
                           " GoodsName VARCHAR(10),"
                           " Qty INTEGER,"
                           " Price NUMERIC(18,4),"
                           " BillDate TIMESTAMP,"
                           " Memo TEXT,"
                           " Flag SMALLINT DEFAULT 7,"
                           " PRIMARY KEY (DocNo, SerialNo))";

// An in-memory dataset with a text, an integer and a decimal field.
void makeLocal(DataSet& ds) {
    // The order of the fields counts: later tests reach them by index, with Name as 0, SerialNo as
    // 1 and Amount as 2.
    ds.createFields({fd("Name", FieldType::Text, 10), fd("SerialNo", FieldType::Integer),
                     fd("Amount", FieldType::Decimal)});
}

// Leaves the new row posted and current, but still marked as a change. Tests that need a clean
// starting point call acceptChanges after it. Amounts may be given as text or numbers, since
// setValue converts them to the field's type.
void addRow(DataSet& ds, const QVariant& name, const QVariant& serial, const QVariant& amount) {
    ds.append();
    ds.setValue("Name", name);
    ds.setValue("SerialNo", serial);
    ds.setValue("Amount", amount);
    ds.post();
}

// Lists one field over the visible rows in view order, so a filter or a sort shows in the result.
// Null becomes "<null>" to keep it apart from an empty text, which textAt alone would not do.
QStringList column(const DataSet& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << (ds.valueAt(r, field).isValid() ? ds.textAt(r, ds.fieldIndex(field))
                                               : QStringLiteral("<null>"));
    return out;
}
} // namespace

class DataSetDbTest : public DbTest {
  protected:
    // The base SetUp has to run first, because it prepares the account that conn() works on.
    void SetUp() override {
        DbTest::SetUp();
        conn().exec(kCreateLines);
        const QVariantList rows[] = {
            {"D1", 1, "Shirt", 2, "12.3456", "2024-03-01 10:20:30", "O'Brien 张三"},
            {"D1", 2, "Jeans", 1, "0.1", QVariant(), QVariant()},
            {"D1", 3, "Coat", 5, "0.2", "2024-03-02 00:00:00", "note"},
        };
        for (const QVariantList& r : rows)
            conn().exec("INSERT INTO TLine(DocNo, SerialNo, GoodsName, Qty, Price, BillDate, Memo) "
                        "VALUES(?,?,?,?,?,?,?)",
                        r);
    }
    // The ORDER BY ties positions to serials: row 0 is serial 1, row 1 is serial 2 and row 2 is
    // serial 3. Tests that go by row number depend on it.
    void openLines(DataSet& ds) {
        ds.open(conn(), "SELECT * FROM TLine WHERE DocNo=? ORDER BY SerialNo", {"D1"});
    }
    // Reads the table itself, past any dataset, so it shows what was really written. The column
    // name is joined into the statement because a placeholder can stand only for a value.
    QVariant dbValue(const QString& column, int serial) {
        return conn().scalar("SELECT " + column + " FROM TLine WHERE DocNo='D1' AND SerialNo=?", {serial});
    }
};
TESSALY_BOTH_ENGINES(DataSetDbTest);

TEST_P(DataSetDbTest, OpenReadsTypesSizesAndValuesExactly) {
    DataSet ds;
    openLines(ds);
    ASSERT_EQ(ds.rowCount(), 3);
    // Field names are found without regard to case.
    EXPECT_EQ(ds.field(ds.fieldIndex("docno")).type, FieldType::Text);
    EXPECT_EQ(ds.field(ds.fieldIndex("DocNo")).size, 20);
    EXPECT_EQ(ds.field(ds.fieldIndex("GoodsName")).size, 10);
    EXPECT_EQ(ds.field(ds.fieldIndex("SerialNo")).type, FieldType::Integer);
    EXPECT_EQ(ds.field(ds.fieldIndex("Flag")).type, FieldType::Integer);
    EXPECT_EQ(ds.field(ds.fieldIndex("Price")).type, FieldType::Decimal);
    EXPECT_EQ(ds.field(ds.fieldIndex("BillDate")).type, FieldType::DateTime);
    // A TEXT column has no declared length, which the dataset reports as size 0.
    EXPECT_EQ(ds.field(ds.fieldIndex("Memo")).size, 0);

    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.asDecimal("Price"), dec("12.3456"));
    EXPECT_EQ(ds.text("Price"), "12.3456");
    EXPECT_EQ(ds.text("Memo"), "O'Brien 张三");
    EXPECT_EQ(ds.asDateTime("BillDate"), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(ds.asInt("Flag"), 7);
    ASSERT_TRUE(ds.next());
    EXPECT_TRUE(ds.isNull("BillDate"));
    EXPECT_TRUE(ds.isNull("Memo"));
    // Null comes back as an invalid QVariant from value() but as an empty string from text(), so
    // only isNull or value can tell it from an empty text.
    EXPECT_FALSE(ds.value("Memo").isValid());
    EXPECT_EQ(ds.text("Memo"), "");
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.text("BillDate"), "2024-03-02"); // midnight shows the date alone
    // An unknown field name throws here instead of reading as Null, so a misspelt name cannot pass
    // for an empty column.
    EXPECT_THROW(ds.value("NoSuchField"), std::out_of_range);
}

TEST_P(DataSetDbTest, ComputedColumnsAreTypedFromTheirValues) {
    DataSet ds;
    ds.open(conn(), "SELECT SUM(Price) AS Total, COUNT(*) AS N, MAX(GoodsName) AS G FROM TLine");
    EXPECT_EQ(ds.field(0).type, FieldType::Decimal);
    // 12.3456 + 0.1 + 0.2 = 12.6456, with all four decimal places kept.
    EXPECT_EQ(ds.asDecimal("Total"), dec("12.6456"));
    EXPECT_EQ(ds.field(1).type, FieldType::Integer);
    EXPECT_EQ(ds.asInt("N"), 3);
    EXPECT_EQ(ds.field(2).type, FieldType::Text);
    // The sum of 0.1 and 0.2 is exactly 0.3, not a binary neighbour.
    ds.open(conn(), "SELECT SUM(Price) AS Total FROM TLine WHERE SerialNo IN (2, 3)");
    EXPECT_EQ(ds.asDecimal("Total"), dec("0.3"));
    EXPECT_EQ(ds.text("Total"), "0.3");
}

TEST_P(DataSetDbTest, ConditionFillsTheStatement) {
    DataSet ds;
    // The condition's text takes the place of %s and its value is bound to the question mark. With
    // quantities 2, 1 and 5, Qty>=2 leaves serials 1 and 3.
    ds.open(conn(), "SELECT * FROM TLine WHERE %s ORDER BY SerialNo", Condition("Qty>=?", {2}));
    EXPECT_EQ(column(ds, "SerialNo"), QStringList({"1", "3"}));
    conn().exec("DELETE FROM TLine WHERE SerialNo=3");
    // Reopening runs the same statement with the same condition again, so the deleted serial 3
    // drops out and serial 2 stays excluded.
    ds.reopen();
    EXPECT_EQ(column(ds, "SerialNo"), QStringList({"1"}));
}

TEST_P(DataSetDbTest, ApplyWritesInsertsChangedColumnsAndDeletes) {
    DataSet ds;
    openLines(ds);
    ds.setDisplayValue(0, ds.fieldIndex("GoodsName"), "衬衫"); // shown translated, never written
    ASSERT_TRUE(ds.locate("SerialNo", 2));
    // The edit touches only Qty and Price, which lets the test tell a write of the changed columns
    // from a write of the whole row once GoodsName is changed behind the dataset's back.
    ds.setValue("Qty", 9);
    ds.setValue("Price", "0.35");
    ds.post();
    ASSERT_TRUE(ds.locate("SerialNo", 3));
    ds.remove();
    // Qty, BillDate and Flag are left unset in the new row, to see what the insert does with
    // columns that are Null.
    ds.append();
    ds.setValue("DocNo", "D1");
    ds.setValue("SerialNo", 4);
    ds.setValue("GoodsName", "Hat");
    ds.setValue("Price", QVariant::fromValue(dec("12.3456")));
    ds.setValue("Memo", "O'Brien 张三");
    ds.post();
    EXPECT_TRUE(ds.isModified());

    // Another workstation changes a column this dataset did not touch.
    conn().exec("UPDATE TLine SET GoodsName='Other' WHERE DocNo='D1' AND SerialNo=2");
    {
        // The update, the delete and the insert go out in one transaction, and the dataset then
        // counts as unmodified.
        TransactionGuard tx(conn());
        ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
        tx.commit();
    }
    EXPECT_FALSE(ds.isModified());
    EXPECT_EQ(dbValue("GoodsName", 1).toString(), "Shirt");
    EXPECT_EQ(dbValue("GoodsName", 2).toString(), "Other"); // only Qty and Price were written
    EXPECT_EQ(dbValue("Qty", 2).toInt(), 9);
    EXPECT_EQ(Decimal::fromVariant(dbValue("Price", 2)), dec("0.35"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM TLine WHERE SerialNo=3"));
    EXPECT_EQ(Decimal::fromVariant(dbValue("Price", 4)), dec("12.3456"));
    EXPECT_EQ(dbValue("Memo", 4).toString(), "O'Brien 张三");
    EXPECT_TRUE(dbValue("BillDate", 4).isNull());
    EXPECT_EQ(dbValue("Flag", 4).toInt(), 7); // Null columns are left to the table's default

    // After applying, a second apply writes nothing.
    conn().exec("UPDATE TLine SET Qty=1 WHERE SerialNo=2");
    ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
    EXPECT_EQ(dbValue("Qty", 2).toInt(), 1);
}

// Setting a column in every row leaves the rows as editing them one by one
// does: changed rows marked, a row set back to its stored value unchanged
// again, rows already holding the value untouched, display covers dropped.
TEST_P(DataSetDbTest, SettingEveryRowLeavesTheRowsAsEditingEachDoes) {
    // The same steps run on two datasets, one going row by row because of its hook and one free to
    // set the rows directly; the results are compared cell by cell below.
    DataSet byRow, direct;
    openLines(byRow);
    openLines(direct);
    byRow.addFieldHook([](DataSet&, int) {}); // a hook takes the row-by-row road
    for (DataSet* ds : {&byRow, &direct}) {
        ASSERT_TRUE(ds->locate("SerialNo", 2));
        ds->setValue("Qty", 9);
        ds->post();
        ds->setDisplayValue(0, ds->fieldIndex("DocNo"), "单一"); // covers a value the set leaves
        ds->setEveryRow(ds->fieldIndex("Qty"), 1);               // 2 -> 1, 9 -> 1 (as stored), 5 -> 1
        ds->setEveryRow(ds->fieldIndex("DocNo"), "D1");          // as stored everywhere
        ds->setEveryRow(ds->fieldIndex("Price"), "0.1");
        // Each row's own new value; a Null stays Null, and a value that does
        // not fit changes no row.
        ds->setEveryRowFrom(ds->fieldIndex("Memo"), [](const QVariant& v) { return v.toString() + "!"; });
        // "Shirt and more" has 14 characters against a limit of 10. The names are compared
        // afterwards because a failure must not leave some rows changed and others not.
        EXPECT_THROW(ds->setEveryRowFrom(ds->fieldIndex("GoodsName"),
                                         [](const QVariant& v) { return v.toString() + " and more"; }),
                     std::length_error);
        EXPECT_EQ(column(*ds, "GoodsName"), QStringList({"Shirt", "Jeans", "Coat"}));
        // The cursor stood on row 1 after the locate; by this point it is on the first row, with
        // no edit open. Code that sets whole columns cannot count on keeping its place.
        EXPECT_EQ(ds->currentRow(), 0);
        EXPECT_EQ(ds->state(), DataSetState::Browse);
        EXPECT_THROW(ds->setEveryRow(ds->fieldIndex("GoodsName"), "far too long a name"), std::length_error);
    }
    // The Null memo stays Null: the function's result for it would have been "!".
    EXPECT_EQ(column(direct, "Memo"), QStringList({"O'Brien 张三!", "<null>", "note!"}));
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < direct.fieldCount(); ++f)
            EXPECT_EQ(direct.textAt(r, f), byRow.textAt(r, f))
                << r << " " << direct.field(f).name.toStdString();
    // Reading "D1" in row 0 shows that the display text is gone, although the value below it did
    // not change.
    EXPECT_EQ(column(direct, "DocNo"), QStringList({"D1", "D1", "D1"}));
    EXPECT_EQ(column(direct, "Qty"), QStringList({"1", "1", "1"}));

    // Only the rows that differ from the table are written: another
    // workstation's change to the row set back to its stored figures stays.
    conn().exec("UPDATE TLine SET GoodsName='Other' WHERE DocNo='D1' AND SerialNo=2");
    {
        TransactionGuard tx(conn());
        direct.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
        tx.commit();
    }
    EXPECT_EQ(dbValue("GoodsName", 2).toString(), "Other");
    EXPECT_EQ(dbValue("Qty", 1).toInt(), 1);
    EXPECT_EQ(dbValue("Qty", 3).toInt(), 1);
    EXPECT_EQ(Decimal::fromVariant(dbValue("Price", 1)), dec("0.1"));

    // Nothing to change: nothing marked.
    DataSet fresh;
    openLines(fresh);
    fresh.setEveryRow(fresh.fieldIndex("DocNo"), "D1");
    EXPECT_FALSE(fresh.isModified());
    // Negated twice, every row is back to its stored figures: unchanged again.
    const auto negate = [](const QVariant& v) { return QVariant::fromValue(-Decimal::fromVariant(v)); };
    for (const char* f : {"Qty", "Price"})
        fresh.setEveryRowFrom(fresh.fieldIndex(f), negate);
    EXPECT_EQ(column(fresh, "Qty"), QStringList({"-1", "-1", "-1"})); // as the apply above left them
    EXPECT_TRUE(fresh.isModified());
    fresh.setEveryRowFrom(fresh.fieldIndex("Qty"), negate);
    EXPECT_TRUE(fresh.isModified()); // the prices still differ
    fresh.setEveryRowFrom(fresh.fieldIndex("Price"), negate);
    EXPECT_FALSE(fresh.isModified());
}

// Rows appended whole are new rows as typed in: their values converted and
// checked, written by the apply, and a value that does not fit changes nothing.
TEST_P(DataSetDbTest, RowsAppendedWholeAreNewRowsAsTypedIn) {
    DataSet ds;
    openLines(ds);
    const int n = ds.fieldCount();
    // The list starts as Nulls, one for each field, so whatever is not filled in below, such as
    // Qty, BillDate and Flag, is appended as Null.
    QVector<QVariant> row(n);
    row[ds.fieldIndex("DocNo")] = "D1";
    // The serial is given as text and the price as a double on purpose: appendRow has to convert
    // them as setValue does.
    row[ds.fieldIndex("SerialNo")] = "4";
    row[ds.fieldIndex("GoodsName")] = "Hat";
    row[ds.fieldIndex("Price")] = 1.25;
    row[ds.fieldIndex("Memo")] = "O'Brien 张三";
    ds.appendRow(row);
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.currentRow(), 3);
    // The row is posted at once, with no edit left open, and the cursor stands on it.
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.asDecimal("Price"), dec("1.25"));
    EXPECT_EQ(ds.asInt("SerialNo"), 4);
    EXPECT_TRUE(ds.isModified());

    // The list is reused with a 19-character name. The row count must stay at 4, so the values are
    // checked before a row is added.
    row[ds.fieldIndex("SerialNo")] = 5;
    row[ds.fieldIndex("GoodsName")] = "far too long a name";
    EXPECT_THROW(ds.appendRow(row), std::length_error);
    EXPECT_EQ(ds.rowCount(), 4);
    ds.appendRow({"D1", 6}); // the rest Null

    // A row the filter turns away is kept, not shown.
    ds.setFilterText("SerialNo<>7");
    ds.appendRow({"D1", 7, "Cap"});
    // The visible rows are serials 1 to 4 and 6; serial 7 fails the filter but comes back when the
    // filter is cleared.
    EXPECT_EQ(ds.rowCount(), 5);
    ds.clearFilter();
    EXPECT_EQ(column(ds, "SerialNo"), QStringList({"1", "2", "3", "4", "6", "7"}));
    {
        TransactionGuard tx(conn());
        ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
        tx.commit();
    }
    // Three rows from SetUp plus the appended serials 4, 6 and 7 make six; the refused serial 5
    // never arrives.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM TLine").toInt(), 6);
    EXPECT_EQ(dbValue("GoodsName", 4).toString(), "Hat");
    EXPECT_EQ(Decimal::fromVariant(dbValue("Price", 4)), dec("1.25"));
    EXPECT_EQ(dbValue("Memo", 4).toString(), "O'Brien 张三");
    EXPECT_TRUE(dbValue("GoodsName", 6).isNull());
    EXPECT_EQ(dbValue("Flag", 6).toInt(), 7);
    EXPECT_EQ(dbValue("GoodsName", 7).toString(), "Cap");
}

TEST_P(DataSetDbTest, ApplyRollsBackAndKeepsChangesWhenARowVanished) {
    DataSet ds;
    openLines(ds);
    // Opening leaves the cursor on the first row, so no locate is needed here.
    ds.setValue("Qty", 3); // row 1
    ds.post();
    ASSERT_TRUE(ds.locate("SerialNo", 2));
    ds.remove();
    conn().exec("DELETE FROM TLine WHERE SerialNo=1");
    EXPECT_THROW(ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"}), DbError);
    // The changes stay marked after the failure, so they are not lost and can be applied again.
    EXPECT_TRUE(ds.isModified());
    EXPECT_TRUE(conn().exists("SELECT 1 FROM TLine WHERE SerialNo=2")); // the delete was rolled back
    EXPECT_THROW(ds.applyToTable(conn(), "TLine; DROP TABLE TLine", {"DocNo"}), DbError);
}

// Writing back keeps the pending row first: through the hooks, so a refusing
// hook writes nothing and leaves the row to be mended.
TEST_P(DataSetDbTest, ApplyRunsTheBeforePostHooksFirst) {
    DataSet ds;
    openLines(ds);
    // The hook both checks and fills: it refuses a row without a memo and sets Flag in a row it
    // lets through. Flag = 3 in the table therefore proves that the hook ran before the write.
    ds.addBeforePostHook([](DataSet& d) {
        if (d.isNull("Memo")) throw std::runtime_error("a memo is needed");
        d.setValue("Flag", 3);
    });
    ds.last(); // the line with a memo
    ds.setValue("Qty", 9);
    ds.append(); // keeps it on the way, through the hook
    ds.setValue("DocNo", "D1");
    ds.setValue("SerialNo", 4);
    ds.setValue("GoodsName", "Hat");
    {
        TransactionGuard tx(conn());
        EXPECT_THROW(ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"}), std::runtime_error);
    }
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(dbValue("Qty", 3).toInt(), 5);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM TLine WHERE SerialNo=4"));

    // The row is still open after the refusal, so filling in the memo is enough for the second
    // apply to succeed.
    ds.setValue("Memo", "with memo");
    {
        TransactionGuard tx(conn());
        ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
        tx.commit();
    }
    EXPECT_EQ(dbValue("Qty", 3).toInt(), 9);
    EXPECT_EQ(dbValue("Flag", 3).toInt(), 3);
    EXPECT_EQ(dbValue("Memo", 4).toString(), "with memo");
    EXPECT_EQ(dbValue("Flag", 4).toInt(), 3);
}

TEST_P(DataSetDbTest, DateEditsAndSizeLimitsOnBothEngines) {
    DataSet ds;
    openLines(ds);
    // Eleven characters against a limit of ten; the ten-character name below just fits.
    EXPECT_THROW(ds.setValue("GoodsName", "ABCDEFGHIJK"), std::length_error);
    EXPECT_EQ(ds.state(), DataSetState::Browse); // refused before editing
    ds.setValue("GoodsName", "ABCDEFGHIJ");
    // A date without a time is stored in the timestamp column as midnight of that day.
    ds.setValue("BillDate", QDate(2025, 1, 31));
    ds.post();
    ds.applyToTable(conn(), "TLine", {"DocNo", "SerialNo"});
    DataSet again;
    openLines(again);
    EXPECT_EQ(again.asDateTime("BillDate"), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    EXPECT_EQ(again.text("GoodsName"), "ABCDEFGHIJ");
}

// ---------------------------------------------------------------------------
// In memory
// ---------------------------------------------------------------------------

TEST(DataSet, NavigationEditPostCancelAndInsert) {
    DataSet ds;
    makeLocal(ds);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_FALSE(ds.first());
    // An empty dataset is at its beginning and its end at once, so a loop that runs until eof
    // makes no pass over it.
    EXPECT_TRUE(ds.eof() && ds.bof());
    addRow(ds, "a", 1, 1);
    addRow(ds, "b", 2, 2);
    addRow(ds, "c", 3, 3);
    ASSERT_TRUE(ds.first());
    int visited = 0;
    // Standing on the last row is not yet the end: eof turns true only when next() fails to move
    // on. That is why all three rows are visited and the cursor still stands on row 2 afterwards.
    for (; !ds.eof(); ds.next())
        ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(ds.currentRow(), 2);

    ds.setCurrentRow(1);
    ds.setValue("Name", "changed");
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.cancel();
    EXPECT_EQ(ds.text("Name"), "b");

    // Moving on posts the edit.
    ds.setValue("Name", "kept");
    ds.next();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.valueAt(1, "Name").toString(), "kept");

    // Insert places the row before the current one; cancel returns to where we were.
    ds.setCurrentRow(1);
    ds.insert();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.currentRow(), 1);
    ds.cancel();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.text("Name"), "kept");
    ds.setCurrentRow(0);
    // The append jumps to the end, so returning to row 0 shows that cancel remembers where the
    // cursor was before.
    ds.append();
    ds.cancel();
    EXPECT_EQ(ds.currentRow(), 0);

    // Editing an empty dataset appends a row.
    DataSet empty;
    makeLocal(empty);
    empty.setValue("Name", "x");
    EXPECT_EQ(empty.state(), DataSetState::Insert);
    empty.post();
    EXPECT_EQ(empty.rowCount(), 1);
}

TEST(DataSet, CancelAllRestoresRowsAsLastAccepted) {
    DataSet ds;
    makeLocal(ds);
    for (int i = 1; i <= 4; ++i)
        addRow(ds, QString("n%1").arg(i), i, i);
    // Accepting makes the four rows the state that cancelAll goes back to; without it the rows
    // themselves would be pending additions.
    ds.acceptChanges();
    EXPECT_FALSE(ds.isModified());
    ds.setCurrentRow(1);
    ds.setValue("Amount", "9.5");
    ds.post();
    // Row 2 is removed before row 0 because a removal shifts the rows behind it; in this order the
    // indexes mean n3 and then n1.
    ds.setCurrentRow(2);
    ds.remove();
    ds.setCurrentRow(0);
    ds.remove();
    addRow(ds, "new", 5, 5);
    EXPECT_TRUE(ds.isModified());
    ds.cancelAll();
    EXPECT_FALSE(ds.isModified());
    // The removed rows return to their old places, the added one is gone, and n2 has its amount of
    // 2 again in place of 9.5.
    EXPECT_EQ(column(ds, "Name"), QStringList({"n1", "n2", "n3", "n4"}));
    EXPECT_EQ(column(ds, "Amount"), QStringList({"1", "2", "3", "4"}));
}

TEST(DataSet, BookmarksFollowRowsThroughSortAndDeletes) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "b", 2, 0);
    addRow(ds, "a", 1, 0);
    addRow(ds, "c", 3, 0);
    ds.setCurrentRow(0);
    // The bookmark is taken on "b" at position 0. The sort moves that row to position 1, so a
    // bookmark that held a position would now lead to "a".
    const Bookmark b = ds.bookmark();
    ds.sort("Name");
    EXPECT_EQ(ds.text("Name"), "b"); // the current row stays current
    ds.first();
    EXPECT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.text("Name"), "b");
    ds.first();
    ds.remove();
    EXPECT_TRUE(ds.bookmarkValid(b));
    ds.gotoBookmark(b);
    ds.remove();
    EXPECT_FALSE(ds.bookmarkValid(b));
    // Once its row is removed the bookmark leads nowhere and gotoBookmark returns false; it does
    // not fall back to a neighbouring row.
    EXPECT_FALSE(ds.gotoBookmark(b));
}

TEST(DataSet, FieldHooksRunAndCanBeSuspended) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "a", 1, 1);
    QStringList seen;
    const int id = ds.addFieldHook([&](DataSet& d, int f) { seen << d.field(f).name; });
    ds.setValue("Amount", 2);
    // Suspensions are counted: after two suspends and one resume the hooks are still silent, so
    // "y" goes unseen like "x", and only the second resume lets SerialNo through.
    ds.suspendHooks();
    ds.suspendHooks();
    ds.setValue("Name", "x");
    ds.resumeHooks();
    ds.setValue("Name", "y");
    ds.resumeHooks();
    ds.setValue("SerialNo", 5);
    ds.removeFieldHook(id);
    ds.setValue("Name", "z");
    EXPECT_EQ(seen, QStringList({"Amount", "SerialNo"}));
}

// Every road that keeps an edited row runs the before-post hooks; a hook that
// throws leaves the row in edit, on the same row, with its typed values.
TEST(DataSet, BeforePostHooksRunOnEveryPostAndAThrowAbortsIt) {
    // Each entry is one way of leaving an edited row. The actions are chosen to keep the typed row
    // in view: the filter passes it and removeIf removes nothing. A new DataSet method that posts
    // on its way belongs in this table.
    const struct Case {
        const char* name;
        std::function<void(DataSet&)> act;
    } cases[] = {
        {"post", [](DataSet& d) { d.post(); }},
        {"next", [](DataSet& d) { d.next(); }},
        {"prior", [](DataSet& d) { d.prior(); }},
        {"first", [](DataSet& d) { d.first(); }},
        {"last", [](DataSet& d) { d.last(); }},
        {"setCurrentRow", [](DataSet& d) { d.setCurrentRow(d.currentRow() == 0 ? 2 : 0); }},
        {"locate", [](DataSet& d) { d.locate("Name", "c"); }},
        {"append", [](DataSet& d) { d.append(); }},
        {"insert", [](DataSet& d) { d.insert(); }},
        {"setFilterText", [](DataSet& d) { d.setFilterText("SerialNo<>7"); }},
        {"sort", [](DataSet& d) { d.sort("SerialNo DESC"); }},
        {"removeIf", [](DataSet& d) { d.removeIf([](const DataSet&, int) { return false; }); }},
        {"acceptChanges", [](DataSet& d) { d.acceptChanges(); }},
    };
    for (const Case& c : cases)
        for (const bool inserting : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inserting ? " (inserted row)" : " (edited row)"));
            DataSet ds;
            makeLocal(ds);
            addRow(ds, "a", 1, 1);
            addRow(ds, "b", 2, 2);
            addRow(ds, "c", 3, 3);
            // The three rows are accepted first, so the row typed below is the only open change
            // when the action runs.
            ds.acceptChanges();
            ds.setCurrentRow(1);
            if (inserting) {
                ds.insert();
                ds.setValue("SerialNo", 9);
            }
            ds.setValue("Name", "typed");
            // Position and state are noted before the action, since a refused post must leave both
            // as they were.
            const int row = ds.currentRow();
            const DataSetState state = ds.state();

            bool refuse = true;
            int calls = 0;
            const int id = ds.addBeforePostHook([&](DataSet& d) {
                ++calls;
                EXPECT_EQ(d.text("Name"), "typed"); // the row being kept is the current one
                if (refuse) throw std::runtime_error("no colour-size row");
                d.setValue("Amount", 42); // a hook may still fill the row
            });
            EXPECT_THROW(c.act(ds), std::runtime_error);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(ds.state(), state);
            EXPECT_EQ(ds.currentRow(), row);
            EXPECT_EQ(ds.text("Name"), "typed");
            // The inserted row makes it four; a refused append or insert must not have opened a
            // further one.
            EXPECT_EQ(ds.rowCount(), inserting ? 4 : 3);

            refuse = false;
            // The same action is tried again with the hook now agreeing. One more call in all
            // shows that a single action runs the hook once, although the hook itself sets a
            // value.
            c.act(ds);
            EXPECT_EQ(calls, 2);
            ds.removeBeforePostHook(id);
            if (ds.state() == DataSetState::Insert) ds.cancel(); // append/insert opened a new row
            EXPECT_EQ(ds.state(), DataSetState::Browse);
            // The action may have moved the cursor or re-sorted the rows, so the typed row is
            // looked up by its name.
            ASSERT_TRUE(ds.locate("Name", "typed"));
            EXPECT_EQ(ds.asDecimal("Amount"), Decimal(42));
            ds.setValue("Name", "again");
            ds.post();
            EXPECT_EQ(calls, 2); // removed
        }
}

TEST(DataSet, BeforePostHooksSkipCancelAndIgnoreSuspendedFieldHooks) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "a", 1, 1);
    QStringList seen;
    ds.addBeforePostHook([&](DataSet& d) { seen << "first:" + d.text("Name"); });
    ds.addBeforePostHook([&](DataSet& d) { seen << "second:" + d.text("Name"); });
    ds.setValue("Name", "x");
    ds.cancel(); // nothing kept, no hook
    ds.append();
    ds.cancel();
    ds.post(); // browse: nothing to post
    EXPECT_TRUE(seen.isEmpty());
    // Suspending silences the field hooks only. The before-post hooks still run, in the order they
    // were added.
    ds.suspendHooks();
    ds.setValue("Name", "y");
    ds.post();
    ds.resumeHooks();
    EXPECT_EQ(seen, QStringList({"first:y", "second:y"}));
    // A clone runs none of the original's hooks.
    auto copy = ds.clone();
    copy->setValue("Name", "z");
    copy->post();
    EXPECT_EQ(seen.size(), 2);
}

TEST(DataSet, BeforePostHookThatPostsOrMovesEndsThePostWithoutRunningAgain) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "a", 1, 1);
    addRow(ds, "b", 2, 2);
    int calls = 0;
    // The hook itself ends the edit in three ways: by posting, by moving away, which posts too,
    // and by cancelling. None of these may call the hook again from inside itself.
    ds.addBeforePostHook([&](DataSet& d) {
        ++calls;
        if (d.text("Name") == "post") d.post();
        if (d.text("Name") == "move") d.first();
        if (d.text("Name") == "drop") d.cancel();
    });
    // Once the first hook has closed the row there is nothing left to check, so the second one
    // must not be reached.
    ds.addBeforePostHook([&](DataSet&) { ADD_FAILURE() << "the row was already kept or dropped"; });
    ds.setCurrentRow(1);
    ds.setValue("Name", "post");
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.text("Name"), "post");
    ds.setValue("Name", "move");
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.textAt(1, ds.fieldIndex("Name")), "move");
    // The cursor is on row 0 here. The hook cancels the edit, so "a" comes back, but the move that
    // started the post still goes on to row 1.
    ds.setValue("Name", "drop");
    ds.next();
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.textAt(0, ds.fieldIndex("Name")), "a");
    // Three edits, three calls: the post or move made within the hook adds none.
    EXPECT_EQ(calls, 3);
}

// The use it is made for: a document line kept without colour-size rows gets a default one.
TEST(DataSet, BeforePostHookKeepsADefaultRowInAnotherDataSet) {
    DataSet lines, sizes;
    lines.createFields({fd("SerialNo", FieldType::Integer), fd("Quantity", FieldType::Integer)});
    sizes.createFields({fd("SerialNo", FieldType::Integer), fd("ColorNo", FieldType::Text, 10),
                        fd("Quantity", FieldType::Integer)});
    lines.addBeforePostHook([&](DataSet& l) {
        const qint64 serial = l.asInt("SerialNo");
        // Looking for an existing row first keeps the hook from adding a second default whenever
        // the same line is edited and posted again.
        for (int r = 0; r < sizes.rowCount(); ++r)
            if (sizes.valueAt(r, "SerialNo").toLongLong() == serial) return;
        sizes.append();
        sizes.setValue("SerialNo", serial);
        sizes.setValue("ColorNo", "001");
        sizes.setValue("Quantity", l.asInt("Quantity"));
        sizes.post();
    });
    lines.append();
    lines.setValue("SerialNo", 1);
    lines.setValue("Quantity", 3);
    lines.append(); // keeps line 1 on the way
    lines.setValue("SerialNo", 2);
    lines.setValue("Quantity", 5);
    lines.first(); // keeps line 2
    lines.setValue("Quantity", 4);
    lines.post(); // line 1 already has its row
    ASSERT_EQ(sizes.rowCount(), 2);
    EXPECT_EQ(column(sizes, "SerialNo"), QStringList({"1", "2"}));
    EXPECT_EQ(column(sizes, "Quantity"), QStringList({"3", "5"}));
}

TEST(DataSet, SimpleFilterTexts) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "a", 3, "1.5");
    addRow(ds, QVariant(), 1, 0);
    addRow(ds, "", 2, QVariant());
    addRow(ds, "O'Neil", 3, 2);
    addRow(ds, "B", QVariant(), 2);
    struct Case {
        const char* filter;
        QStringList serials;
    };
    // The cases pin down the filter's own rules, which differ from SQL in places. "=Null" matches
    // Null fields, and Name<>'a' keeps the row whose name is Null. "and" binds tighter than "or":
    // in the eighth case serial 1 passes through the last term alone, although its amount is 0. A
    // Null amount fails Amount>=1.5.
    const Case cases[] = {
        {"Name=Null or Name=''", {"1", "2"}},
        {"SerialNo=3", {"3", "3"}},
        {"Name='a'", {"3"}},
        {"name='A'", {"3"}}, // names and texts without case
        {"Name='O''Neil'", {"3"}},
        {"Name<>'a'", {"1", "2", "3", "<null>"}},
        {"Name<>Null and SerialNo<>3", {"2", "<null>"}},
        {"Amount=2 and SerialNo=Null or SerialNo=1", {"1", "<null>"}},
        {"Amount>=1.5", {"3", "3", "<null>"}},
        {"SerialNo=Null", {"<null>"}},
    };
    // A new filter text replaces the one before, so each result is drawn from all five rows.
    for (const Case& c : cases) {
        ds.setFilterText(c.filter);
        EXPECT_EQ(column(ds, "SerialNo"), c.serials) << c.filter;
    }
    ds.clearFilter();
    EXPECT_EQ(ds.rowCount(), 5);
    // Unknown fields and an unclosed quote are refused with an exception; they do not quietly
    // match nothing.
    EXPECT_THROW(ds.setFilterText("Nope=1"), std::invalid_argument);
    EXPECT_THROW(ds.setFilterText("Name='a"), std::invalid_argument);

    // A predicate filter; a posted row that no longer passes leaves the view.
    ds.setFilter([](const DataSet& d, int raw) { return d.rawValue(raw, 1).toInt() == 3; });
    EXPECT_EQ(ds.rowCount(), 2);
    ds.first();
    ds.setValue("SerialNo", 4);
    ds.post();
    EXPECT_EQ(ds.rowCount(), 1);
    // The row has only left the view; the dataset still holds all five.
    EXPECT_EQ(ds.rawRowCount(), 5);
}

TEST(DataSet, MultiColumnSortWithNullsFirst) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "b", 2, "1.10");
    addRow(ds, "a", QVariant(), "2");
    addRow(ds, QVariant(), 1, "10");
    addRow(ds, "b", 1, "1.9");
    addRow(ds, "B", 3, QVariant());
    // Names compare without case, so "B" and the two "b" rows are equal and the second key orders
    // them as 3, 2, 1. Null comes first going up and, as the descending sort of Amount shows, last
    // going down.
    ds.sort("Name ASC,SerialNo DESC");
    EXPECT_EQ(column(ds, "Name"), QStringList({"<null>", "a", "B", "b", "b"}));
    EXPECT_EQ(column(ds, "SerialNo"), QStringList({"1", "<null>", "3", "2", "1"}));
    ds.sort("Amount");
    EXPECT_EQ(column(ds, "Amount"), QStringList({"<null>", "1.1", "1.9", "2", "10"})); // numbers, not texts
    ds.sort("Amount DESC");
    EXPECT_EQ(column(ds, "Amount"), QStringList({"10", "2", "1.9", "1.1", "<null>"}));
    // An empty sort text brings back the order in which the rows were added.
    ds.sort("");
    EXPECT_EQ(column(ds, "Name"), QStringList({"b", "a", "<null>", "b", "B"}));
    EXPECT_THROW(ds.sort("Missing"), std::invalid_argument);
}

TEST(DataSet, CloneIsIndependent) {
    DataSet ds;
    makeLocal(ds);
    addRow(ds, "a", 1, "1.25");
    addRow(ds, "b", 2, "2");
    ds.setCurrentRow(1);
    auto copy = ds.clone();
    // The clone takes over the cursor as well as the rows; from here on the two move and change
    // separately.
    EXPECT_EQ(copy->currentRow(), 1);
    EXPECT_EQ(copy->rowCount(), 2);
    copy->setValue("Name", "changed");
    copy->post();
    copy->append();
    copy->post();
    ds.first();
    ds.remove();
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("Name"), "b");
    EXPECT_EQ(copy->rowCount(), 3);
    EXPECT_EQ(copy->valueAt(0, "Name").toString(), "a");
    EXPECT_EQ(copy->valueAt(1, "Name").toString(), "changed");
    EXPECT_EQ(copy->valueAt(0, "Amount").value<Decimal>(), dec("1.25"));
    DataSet other;
    other.copyFrom(*copy);
    EXPECT_EQ(other.rowCount(), 3);
    // Rows taken over with copyFrom count as changes even though nothing has been edited in the
    // new dataset.
    EXPECT_TRUE(other.isModified());
}

TEST(DataSet, ValueConversionsAndSizes) {
    DataSet ds;
    makeLocal(ds);
    ds.append();
    EXPECT_THROW(ds.setValue("Name", "12345678901"), std::length_error);
    EXPECT_THROW(ds.setValue("Amount", "abc"), std::invalid_argument);
    ds.setValue("Amount", "0.1");
    const Decimal a = ds.asDecimal("Amount");
    // The Decimal is added and stored as it is; going through a double would leave the sum beside
    // 0.3.
    ds.setValue("Amount", QVariant::fromValue(a + dec("0.2")));
    EXPECT_EQ(ds.asDecimal("Amount"), dec("0.3"));
    ds.setValue("SerialNo", "42");
    EXPECT_EQ(ds.asInt("SerialNo"), 42);
    ds.setValue("Name", QVariant());
    EXPECT_TRUE(ds.isNull("Name"));
    // The limit drops from 10 to 2 on a field already in use, and the next value is checked
    // against the new one.
    ds.setFieldSize("Name", 2);
    EXPECT_THROW(ds.setValue("Name", "abc"), std::length_error);
}

// ---------------------------------------------------------------------------
// The grid model
// ---------------------------------------------------------------------------

TEST(DataSetModel, ShowsAndEditsValues) {
    DataSet ds;
    makeLocal(ds);
    ds.field(2).displayLabel = QStringLiteral("金额");
    addRow(ds, "a", 1, "12.3456");
    addRow(ds, "b", QVariant(), "0.5");
    DataSetModel model(&ds);
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "金额");
    // A field without a display label falls back to its name in the header.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "12.3456");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toString(), "12.3456");
    EXPECT_FALSE(model.data(model.index(1, 1)).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Editing a cell moves the dataset's cursor to that row and leaves the edit open, which is why
    // a post follows further down.
    EXPECT_TRUE(model.setData(model.index(1, 2), "7.25"));
    EXPECT_EQ(ds.currentRow(), 1);
    EXPECT_EQ(ds.asDecimal("Amount"), dec("7.25"));
    EXPECT_GE(changed.count(), 1);
    // The dataset throws for a text that is too long, but the model answers false and keeps the
    // message in lastError for the grid to show.
    EXPECT_FALSE(model.setData(model.index(1, 0), "far too long text"));
    EXPECT_FALSE(model.lastError().isEmpty());
    ds.post();

    // The model was made before this change, so it must look at the field again when asked for its
    // flags.
    ds.field(0).readOnly = true;
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // The columns follow the given list, with names matched without case. An unknown name keeps
    // its place as an empty column, so "NAME" is still column 2.
    DataSetModel some(&ds, {"amount", "Missing", "NAME"});
    EXPECT_EQ(some.columnCount(), 3);
    EXPECT_EQ(some.data(some.index(0, 2)).toString(), "a");
    EXPECT_FALSE(some.data(some.index(0, 1)).isValid());
}

TEST(DataSetModel, FollowsRowsAndResetsOnceAfterDisabledControls) {
    DataSet ds;
    makeLocal(ds);
    DataSetModel model(&ds);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    addRow(ds, "a", 1, 1);
    addRow(ds, "b", 2, 2);
    // Two rows give two signals: the insertion is announced once for each append, and posting the
    // row does not repeat it.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(model.rowCount(), 2);
    ds.first();
    ds.remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);

    // Disabling is counted like suspending hooks, so the first enableControls below must not reset
    // the model yet.
    ds.disableControls();
    ds.disableControls();
    for (int i = 0; i < 10; ++i)
        addRow(ds, "x", i, i);
    ds.sort("SerialNo");
    ds.enableControls();
    EXPECT_EQ(resets.count(), 0);
    ds.enableControls();
    EXPECT_EQ(resets.count(), 1);
    // The ten rows added meanwhile sent no insert signals; the single reset stands for all of them
    // and for the sort.
    EXPECT_EQ(inserted.count(), 2);
    // One row was left after the removal and ten were added, which makes 11; after the sort the
    // row with serial 0 is on top.
    EXPECT_EQ(model.rowCount(), 11);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "0");
}
