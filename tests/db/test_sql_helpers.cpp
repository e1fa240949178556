/*
 * Exercises the helpers that carry rows between datasets and tables, and the dataset chores that
 * need no table. The database tests start from a TDetail table created in SetUp: makeDetail shapes
 * a dataset, addDetail fills it, a helper writes it, and the result is read back by a query, so
 * the comparison is with what the table holds and not with memory. The plain TEST cases at the end
 * work on local datasets or bare text and need no connection. Rows left by one step are seen by
 * the next steps of the same test, which is why the looping tests empty their table first.
 */
#include "tests/support/TestDb.h"

#include "core/SqlHelpers.h"
#include "db/AccountDatabase.h"

namespace {
FieldDef fd(const char* name, FieldType type, int size = 0) {
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = size;
    return f;
}

Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// The primary key is what makes a repeated SerialNo fail in the tests of a refused insert. Qty has
// a default and is missing from makeDetail, so an insert must leave the column out for the 0 to
// appear. The statement has to be valid on both engines.
const char* kCreateDetail = "CREATE TABLE TDetail ("
                            " DocNo VARCHAR(20) NOT NULL,"
                            " SerialNo INTEGER NOT NULL,"
                            " Memo TEXT,"
                            " Price NUMERIC(18,4),"
                            " BillDate TIMESTAMP,"
                            " Qty INTEGER DEFAULT 0,"
                            " PRIMARY KEY (DocNo, SerialNo))";

// A dataset shaped like a document's detail rows, with one column the table lacks.
void makeDetail(DataSet& ds) {
    // The order of the fields is the order in which BuildInsertSQL is expected to list the
    // columns.
    ds.createFields({fd("DocNo", FieldType::Text, 20), fd("SerialNo", FieldType::Integer),
                     fd("Memo", FieldType::Text), fd("Price", FieldType::Decimal),
                     fd("BillDate", FieldType::DateTime),
                     fd("GoodsName", FieldType::Text)}); // shown in the grid, not stored in TDetail
}

// DocNo is X1 on every row, so SerialNo alone keeps the keys apart; passing a serial twice is how
// the tests provoke a key violation.
void addDetail(DataSet& ds, int serial, const QVariant& memo, const QVariant& price, const QVariant& date) {
    ds.append();
    ds.setValue("DocNo", "X1");
    ds.setValue("SerialNo", serial);
    ds.setValue("Memo", memo);
    ds.setValue("Price", price);
    ds.setValue("BillDate", date);
    ds.setValue("GoodsName", "not a column");
    ds.post();
}

void makeLocal(DataSet& ds) {
    ds.createFields({fd("Name", FieldType::Text, 10), fd("SerialNo", FieldType::Integer),
                     fd("Flag", FieldType::Integer)});
}

// Flag is left unset, so SetFlagAllRows has to fill it from Null.
void addLocal(DataSet& ds, const QVariant& name, const QVariant& serial) {
    ds.append();
    ds.setValue("Name", name);
    ds.setValue("SerialNo", serial);
    ds.post();
}
} // namespace

class SqlHelpersTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec(kCreateDetail);
    }
};
TESSALY_BOTH_ENGINES(SqlHelpersTest);

TEST_P(SqlHelpersTest, InsertDataSetRowsSavesValuesIntactThroughBinds) {
    DataSet ds;
    makeDetail(ds);
    addDetail(ds, 1, "O'Brien 张三", "12.3456", "2024-05-06 07:08:09");
    // The memo looks like a named placeholder, a positional one and the end of a VALUES list. It
    // survives only if values are bound and their text is not scanned again for placeholders.
    addDetail(ds, 2, "a :Memo inside, ?, and '' quotes);", "0.1", QVariant()); // Null date
    addDetail(ds, 3, QVariant(), "0.2", QDate(2024, 1, 2));
    // The saved memo must still be the stored O'Brien text; an insert that read the display value
    // would write the translation into the table.
    ds.setDisplayValue(0, ds.fieldIndex("Memo"), "translated"); // display only
    {
        // Here the insert runs inside a transaction of the caller, while InsertDataSetRowsEdges
        // calls it without one; the helper has to work both ways.
        TransactionGuard tx(conn());
        EXPECT_TRUE(InsertDataSetRows(conn(), ds, "TDetail"));
        tx.commit();
    }
    DataSet back;
    back.open(conn(), "SELECT * FROM TDetail ORDER BY SerialNo");
    ASSERT_EQ(back.rowCount(), 3);
    EXPECT_EQ(back.text("Memo"), "O'Brien 张三");
    EXPECT_EQ(back.asDecimal("Price"), dec("12.3456"));
    EXPECT_EQ(back.asDateTime("BillDate"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    back.next();
    EXPECT_EQ(back.text("Memo"), "a :Memo inside, ?, and '' quotes);");
    EXPECT_TRUE(back.isNull("BillDate"));
    back.next();
    EXPECT_TRUE(back.isNull("Memo"));
    EXPECT_EQ(back.asDateTime("BillDate"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    // 0.1 + 0.2 must give 0.3 exactly, where binary floating point gives 0.30000000000000004. The
    // text also comes without the trailing zeros of the column's four decimals.
    EXPECT_EQ(GetSQLValue(conn(), "SELECT SUM(Price) FROM TDetail WHERE SerialNo>1"), "0.3");
}

TEST_P(SqlHelpersTest, InsertDataSetRowsEdges) {
    DataSet empty;
    makeDetail(empty);
    // An empty dataset sends nothing at all, not even the column look-up.
    EXPECT_TRUE(InsertDataSetRows(conn(), empty, "NoSuchTable"));

    DataSet unrelated;
    unrelated.createFields({fd("Nothing", FieldType::Text)});
    unrelated.append();
    unrelated.setValue("Nothing", "x");
    unrelated.post();
    // A dataset that shares no column with the table is an error, not an insert of nothing.
    EXPECT_THROW(InsertDataSetRows(conn(), unrelated, "TDetail"), DbError);
    EXPECT_THROW(InsertDataSetRows(conn(), unrelated, "TDetail x"), DbError);

    DataSet ds;
    makeDetail(ds);
    // The statement can be built from a dataset without rows. It holds the columns both sides
    // share, so GoodsName and Qty are missing; lower case keeps the spelling of names out of the
    // comparison.
    EXPECT_EQ(BuildInsertSQL(conn(), "TDetail", ds).toLower(),
              "insert into tdetail(docno,serialno,memo,price,billdate) "
              "values(:docno,:serialno,:memo,:price,:billdate)");
    // A failing row leaves nothing behind.
    addDetail(ds, 1, "a", 1, QVariant());
    // The key X1/1 is already used by the row before. No transaction is open here, so the helper
    // itself must take the first row back.
    addDetail(ds, 1, "duplicate key", 1, QVariant());
    EXPECT_THROW(InsertDataSetRows(conn(), ds, "TDetail"), DbError);
    EXPECT_FALSE(RowExists(conn(), "TDetail", Condition::all()));
}

// Many rows go to the table several at a statement: every row arrives once,
// with its own values, however the count falls on the statements' size; a
// failing row in a later statement leaves nothing of the earlier ones.
TEST_P(SqlHelpersTest, InsertDataSetRowsKeepsEveryRowOfALargeDocument) {
    // The counts lie below, at and above 64 and one past twice 64, where a split into groups of 64
    // would lose or repeat a row; 200 leaves a last group of 200 - 3 * 64 = 8. Another group size
    // would call for other counts.
    for (const int rows : {1, 63, 64, 65, 129, 200}) {
        SCOPED_TRACE(rows);
        conn().exec("DELETE FROM TDetail");
        DataSet ds;
        makeDetail(ds);
        // Each value follows from the serial number, so a row mixed up with its neighbour shows.
        // Row 14 has a Null memo, the price 14.25 and the date January 15; row 15 has a memo and a
        // Null date. The day is at most 1 + 27, valid in any month.
        for (int i = 1; i <= rows; ++i)
            addDetail(ds, i, i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("行%1").arg(i)),
                      QStringLiteral("%1.25").arg(i),
                      i % 2 ? QVariant() : QVariant(QDate(2024, 1, 1 + i % 28)));
        {
            TransactionGuard tx(conn());
            EXPECT_TRUE(InsertDataSetRows(conn(), ds, "TDetail"));
            tx.commit();
        }
        EXPECT_EQ(GetSQLValue(conn(), "SELECT COUNT(*) FROM TDetail"), QString::number(rows));
        // Each row's own values: its memo, price and date follow its serial number.
        EXPECT_EQ(GetSQLValue(conn(),
                              "SELECT COUNT(*) FROM TDetail WHERE Price = SerialNo + 0.25 AND Qty = 0 "
                              "AND (Memo IS NULL) = (SerialNo % 7 = 0) AND (BillDate IS NULL) = "
                              "(SerialNo % 2 = 1)"),
                  QString::number(rows));
        EXPECT_EQ(GetSQLValue(conn(), "SELECT Memo FROM TDetail WHERE SerialNo = 1"), "行1");
        // The serials add up to n(n+1)/2 and the fractions to n/4: for 200 rows 20100 + 50 =
        // 20150. Comparing decimals leaves the text form of the sum out of it.
        EXPECT_EQ(Decimal::fromString(GetSQLValue(conn(), "SELECT SUM(Price) FROM TDetail")),
                  Decimal(rows * (rows + 1) / 2) + dec("0.25") * Decimal(rows));
    }
    conn().exec("DELETE FROM TDetail");
    DataSet ds;
    makeDetail(ds);
    // Row 140 takes serial 3 again, so the clash comes after more than a hundred good rows, and
    // those have to go as well.
    for (int i = 1; i <= 150; ++i)
        addDetail(ds, i == 140 ? 3 : i, "x", 1, QVariant());
    EXPECT_THROW(InsertDataSetRows(conn(), ds, "TDetail"), DbError);
    EXPECT_FALSE(RowExists(conn(), "TDetail", Condition::all()));
}

TEST_P(SqlHelpersTest, ExecSQLForEachRowBindsEachRow) {
    DataSet ds;
    makeDetail(ds);
    addDetail(ds, 1, "it's", "1.5", QVariant());
    addDetail(ds, 2, "二", "2.5", QVariant());
    ExecSQLForEachRow(
        conn(), "INSERT INTO TDetail(DocNo, SerialNo, Memo, Qty) VALUES(:docno, :SerialNo, :Memo, 5)", ds);
    // The placeholders stand in another order than the dataset's fields, so binding must go by
    // name. The statement before also shows that :docno finds the field DocNo.
    ExecSQLForEachRow(conn(), "UPDATE TDetail SET Price=:Price WHERE DocNo=:DocNo AND SerialNo=:SerialNo",
                      ds);
    EXPECT_EQ(LookupFieldValue(conn(), "TDetail", "SerialNo", "Memo", 1), "it's");
    EXPECT_EQ(LookupFieldValue(conn(), "TDetail", "Price", Condition("Memo=?", {"二"})), "2.5");
    EXPECT_THROW(ExecSQLForEachRow(conn(), "UPDATE TDetail SET Price=:NoSuchField", ds), DbError);
}

TEST_P(SqlHelpersTest, LookupsExistenceMaximaAndDeletes) {
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo) VALUES('A', 1, 'O''Brien')");
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo) VALUES('A', 12, 'x')");
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo) VALUES('B', 3, 'y')");
    EXPECT_EQ(GetSQLValue(conn(), "SELECT Memo FROM TDetail WHERE SerialNo=?", {99}), "");
    EXPECT_EQ(GetSQLValue(conn(), "SELECT COUNT(*) FROM TDetail"), "3");
    EXPECT_EQ(LookupFieldValue(conn(), "TDetail", "Memo", "SerialNo", "O'Brien"), "1");
    EXPECT_EQ(LookupFieldValue(conn(), "TDetail", "Memo", "SerialNo", "nobody"), "");
    EXPECT_TRUE(RowExists(conn(), "TDetail", "Memo", "O'Brien"));
    // Bound, the whole text is compared with Memo and matches no row; pasted into the statement it
    // would make the condition true for every row.
    EXPECT_FALSE(RowExists(conn(), "TDetail", "Memo", "x' OR '1'='1"));
    EXPECT_TRUE(RowExists(conn(), "tdetail", Condition("DocNo=? AND SerialNo>?", {"A", 10})));
    EXPECT_THROW(RowExists(conn(), "TDetail", "Memo='' OR 1=1 --", "x"), DbError);
    EXPECT_THROW(LookupFieldValue(conn(), "TDetail t", "Memo", Condition::all()), DbError);
    EXPECT_TRUE(TableExists(conn(), "tDETAIL"));
    EXPECT_FALSE(TableExists(conn(), "TDetailNot"));
    EXPECT_EQ(MaxFieldValue(conn(), "TDetail", "SerialNo"), 12);
    EXPECT_EQ(DeleteRows(conn(), "TDetail", Condition::equals("DocNo", "A")), 2);
    EXPECT_EQ(MaxFieldValue(conn(), "TDetail", "SerialNo"), 3);
    // A default Condition means all rows, not none. The row of document B is the one still left,
    // hence 1.
    EXPECT_EQ(DeleteRows(conn(), "TDetail", Condition()), 1);
    EXPECT_EQ(MaxFieldValue(conn(), "TDetail", "SerialNo"), 0);
    // The two clocks may differ a little, so two minutes are allowed; a time read in a zone one
    // hour off would differ by 3600 seconds and fail.
    EXPECT_LT(qAbs(GetServerTime(conn()).secsTo(QDateTime::currentDateTime())), 120);
}

TEST_P(SqlHelpersTest, CopyTableRowsBetweenTwoDatabases) {
    for (int i = 1; i <= 5; ++i)
        conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo, Price, BillDate) VALUES(?,?,?,?,?)",
                    {"C", i, QString("备注 %1'").arg(i), QString("%1.125").arg(i),
                     i == 2 ? QVariant() : QVariant("2024-02-03 04:05:06")});
    const QString otherName = newDatabaseName();
    {
        // Inside these braces the local variable hides the fixture's server() method, which is
        // called again below to open the new database; the block must end before that.
        auto server = openServer();
        CreateEmptyDatabase(*server, otherName);
    }
    Connection other;
    QString error;
    ASSERT_TRUE(other.open(server(), "postgres", QString(), otherName, &error)) << error.toStdString();
    // Nothing happens while the destination lacks the table.
    EXPECT_EQ(CopyTableRows(conn(), other, "TDetail", Condition(), "TCopy"), 0);
    // The destination shares some columns and has one of its own.
    other.exec("CREATE TABLE TCopy (SerialNo INTEGER PRIMARY KEY, Memo TEXT, Price NUMERIC(18,4), "
               "BillDate TIMESTAMP, Extra VARCHAR(5) DEFAULT 'd')");
    // Columns are matched by name: DocNo and Qty have no place in TCopy and are dropped, while
    // Extra has no source and takes its default. The condition lets serials 1 to 3 of the five
    // rows through.
    EXPECT_EQ(CopyTableRows(conn(), other, "TDetail", Condition("SerialNo<=?", {3}), "TCopy"), 3);
    DataSet copied;
    copied.open(other, "SELECT * FROM TCopy ORDER BY SerialNo");
    ASSERT_EQ(copied.rowCount(), 3);
    EXPECT_EQ(copied.text("Memo"), "备注 1'");
    EXPECT_EQ(copied.asDecimal("Price"), dec("1.125"));
    EXPECT_EQ(copied.asDateTime("BillDate"), QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));
    EXPECT_EQ(copied.text("Extra"), "d");
    copied.next();
    EXPECT_TRUE(copied.isNull("BillDate"));
    // Within one database the copy is one statement.
    conn().exec("CREATE TABLE TCopy (SerialNo INTEGER PRIMARY KEY, Memo TEXT)");
    // This TCopy is a separate table in the first database that happens to share the name;
    // SerialNo and Memo are the columns in common.
    EXPECT_EQ(CopyTableRows(conn(), conn(), "TDetail", Condition(), "TCopy"), 5);
    EXPECT_EQ(GetSQLValue(conn(), "SELECT Memo FROM TCopy WHERE SerialNo=5"), "备注 5'");
    other.close();
}

TEST_P(SqlHelpersTest, OpenReopenAndFilterHelpers) {
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo) VALUES('A', 1, '')");
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo, Memo) VALUES('A', 2, 'x')");
    DataSet ds;
    OpenDataSetSQL(conn(), ds, "SELECT * FROM TDetail ORDER BY SerialNo");
    EXPECT_EQ(ds.rowCount(), 2);
    conn().exec("INSERT INTO TDetail(DocNo, SerialNo) VALUES('A', 3)");
    ReopenDataSet(ds);
    EXPECT_EQ(ds.rowCount(), 3);
    // By SQL rules a comparison with Null holds for no row and nothing would be left; the
    // dataset's filter takes <>Null as a test for a value, so the row with x stays.
    SetDataSetFilter(ds, "Memo<>Null and Memo<>''");
    EXPECT_EQ(ds.rowCount(), 1);
    SetDataSetFilter(ds, "");
    EXPECT_EQ(ds.rowCount(), 3);
    DeleteEmptyRows(ds, "Memo");
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.currentRow(), 0);
    // DeleteEmptyRows changes the dataset alone; this call carries the deletions to the table,
    // finding the rows by the two key fields.
    ds.applyToTable(conn(), "TDetail", {"DocNo", "SerialNo"});
    EXPECT_EQ(GetSQLValue(conn(), "SELECT COUNT(*) FROM TDetail"), "1");
}

// ---------------------------------------------------------------------------
// Dataset chores without a database
// ---------------------------------------------------------------------------

TEST(SqlHelpers, PadRows) {
    DataSet ds;
    makeLocal(ds);
    addLocal(ds, "a", 1);
    addLocal(ds, "b", 2);
    addLocal(ds, "c", 3);
    PadRows(ds, 30);
    EXPECT_EQ(ds.rowCount(), 30);
    EXPECT_EQ(ds.currentRow(), 0);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(ds.valueAt(29, "Name").isNull());
    ds.last();
    // Asking for fewer rows than there are removes nothing, but the position still goes back to
    // the first row.
    PadRows(ds, 2);
    EXPECT_EQ(ds.rowCount(), 30);
    EXPECT_EQ(ds.currentRow(), 0);
}

TEST(SqlHelpers, RowChores) {
    DataSet ds;
    makeLocal(ds);
    addLocal(ds, "a", 7);
    addLocal(ds, "", 12);
    addLocal(ds, QVariant(), -3);
    addLocal(ds, "a", QVariant());
    EXPECT_EQ(MaxIntInDataSet(ds, "SerialNo"), 12);
    EXPECT_TRUE(HasDuplicateValue(ds, "Name", "a"));
    EXPECT_FALSE(HasDuplicateValue(ds, "Name", "b"));
    ds.setCurrentRow(2);
    SetFlagAllRows(ds, true, "Flag");
    EXPECT_EQ(ds.currentRow(), 2); // the position is kept
    for (int r = 0; r < ds.rowCount(); ++r)
        EXPECT_EQ(ds.valueAt(r, "Flag").toInt(), 1);
    SetFlagAllRows(ds, false, "flag");
    EXPECT_EQ(ds.valueAt(3, "Flag").toInt(), 0);
    // The two rows named a stay, with serials 7 and Null. The 12 went with its row, so the maximum
    // falls to 7.
    DeleteEmptyRows(ds, "Name");
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(MaxIntInDataSet(ds, "SerialNo"), 7);

    DataSet other;
    // SERIALNO differs in case from the source field and must still match. Memo has no source
    // field, and Name and Flag have no target; neither is an error.
    other.createFields({fd("SERIALNO", FieldType::Integer), fd("Memo", FieldType::Text)});
    AppendRowsFrom(ds, other);
    EXPECT_EQ(other.state(), DataSetState::Insert); // the last row is left for the caller to post
    other.post();
    ASSERT_EQ(other.rowCount(), 2);
    EXPECT_EQ(other.valueAt(0, "SerialNo").toInt(), 7);
    EXPECT_TRUE(other.valueAt(1, "SerialNo").isNull());

    // Copying into a row that is not being edited does nothing.
    other.first();
    CopyFieldsIntoEditRow(ds, other);
    EXPECT_EQ(other.state(), DataSetState::Browse);
    // In an open row every source row is written over the one before: 7 first, then the Null of
    // the last row, which is what remains.
    other.edit();
    CopyFieldsIntoEditRow(ds, other); // ends with the source's last row
    EXPECT_TRUE(other.isNull("SerialNo"));
    other.post();
    ds.first();
    // Unlike CopyFieldsIntoEditRow, this copies just the source's current row and opens the target
    // row for editing by itself; posting is left to the caller.
    CopyCurrentRow(ds, other);
    EXPECT_EQ(other.state(), DataSetState::Edit);
    EXPECT_EQ(other.asInt("SerialNo"), 7);
    other.post();

    DeleteAllRows(ds);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(MaxIntInDataSet(ds, "SerialNo"), 0);
}

TEST(SqlHelpers, ExtractFromTable) {
    const std::pair<const char*, const char*> cases[] = {
        {"select a.* from JBGoods a where a.StopFlag=0", "jbgoods"},
        {"Select * From JBClient", "jbclient"},
        {"select GoodsNo\r\nfrom\r\nJBGoods a", "jbgoods"},
        {"select x from\nXTSqlData\nwhere 1=1", "xtsqldata"},
    };
    // The table name comes back in lower case and without its alias, and a line break separates
    // words as well as a space does.
    for (const auto& [sql, table] : cases)
        EXPECT_EQ(ExtractFromTable(sql), table) << sql;
}

TEST(SqlHelpers, SplitText) {
    struct Case {
        const char* text;
        const char* delimiter;
        QStringList pieces;
    };
    const Case cases[] = {
        {"", ",", {""}},
        {"a,b,,c", ",", {"a", "b", "", "c"}},
        {"a,", ",", {"a", ""}},
        {"红色|蓝色", "|", {"红色", "蓝色"}},
        {"a::b", "::", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        QStringList list{"kept"};
        // The pieces are added behind what the list already holds, and the result is the size of
        // the whole list: a,b,,c gives 4 pieces and, with the one kept, 5.
        EXPECT_EQ(SplitText(c.text, c.delimiter, list), c.pieces.size() + 1) << c.text;
        EXPECT_EQ(list, QStringList{"kept"} + c.pieces) << c.text;
    }
}

// Text keys that hold numbers are compared as numbers: "10" beats "9", a
// leading zero counts for nothing, and texts that are not numbers are passed over.
TEST_P(SqlHelpersTest, LargestTextKeyIsTakenByNumber) {
    struct Case {
        QStringList keys;
        // The longest key has 15 digits and does not fit into 32 bits.
        qint64 largest;
    };
    const QVector<Case> cases = {
        {{}, 0},
        {{"9"}, 9},
        {{"9", "10"}, 10},
        {{"0009", "10"}, 10},
        {{"0012", "9", "11"}, 12},
        {{"x99", "7", "ABC"}, 7},
        {{"123456789012345"}, 123456789012345},
    };
    for (const Case& c : cases) {
        // The table is emptied before each case: key 9 comes up in several, and the case without
        // keys expects 0 from a table without rows.
        conn().exec("DELETE FROM JBSTInOutType");
        for (const QString& k : c.keys)
            conn().exec("INSERT INTO JBSTInOutType(STInOutTypeNo, Name) VALUES(?, ?)", {k, k});
        EXPECT_EQ(MaxFieldValue(conn(), "JBSTInOutType", "STInOutTypeNo"), c.largest) << c.keys.join(',').toStdString();
    }
}
