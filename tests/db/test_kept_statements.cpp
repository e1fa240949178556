// Statements a connection keeps prepared (Connection::cachedQuery) and the
// datasets opened on them (DataSet::openPrepared), on both engines: the same
// rows, fields and types as an ordinary opening, run after run with other
// values, expression columns too; a field is found by name whatever
// statement the dataset held before; a column added to the table shows once
// the schema change is announced; a reopened connection prepares afresh; a failed run leaves the
// statement usable.

#include "tests/support/TestDb.h"

#include "core/db/DataSet.h"

namespace {
class KeptStatementTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        conn().exec("CREATE TABLE TKept (KeyNo VARCHAR(20) NOT NULL PRIMARY KEY, Code VARCHAR(10), "
                    "Price NUMERIC(18,4), Qty INTEGER, Stamp TIMESTAMP)");
        conn().exec("INSERT INTO TKept VALUES('0001', 'A', 12.5, 3, '2024-05-01 08:00:00')");
        conn().exec("INSERT INTO TKept VALUES('0002', 'B', 7.25, NULL, NULL)");
        conn().exec("INSERT INTO TKept VALUES('0003', 'B', 1, 1, NULL)");
    }
    static QString describe(const DataSet& ds) {
        QStringList out;
        for (int f = 0; f < ds.fieldCount(); ++f)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(ds.field(f).name.toLower())
                       .arg(int(ds.field(f).type))
                       .arg(ds.field(f).size)
                       .arg(ds.field(f).scale);
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList cells;
            for (int f = 0; f < ds.fieldCount(); ++f)
                cells << ds.textAt(r, f);
            out << cells.join('|');
        }
        return out.join('\n');
    }
};
TESSALY_BOTH_ENGINES(KeptStatementTest);
} // namespace

TEST_P(KeptStatementTest, KeptStatementGivesWhatAnOrdinaryOpeningGives) {
    // Columns of the table, and expressions whose type only their values tell
    // (a literal, a product that is empty in one run and a number in the next).
    const QString expressions = "SELECT KeyNo, 'lit' AS Kind, Price * Qty AS Total, Qty + 0 AS Q, Price "
                                "FROM TKept WHERE Code=? ORDER BY KeyNo";
    for (const QString& statement : {QStringLiteral("SELECT * FROM TKept WHERE Code=? ORDER BY KeyNo"), expressions})
        for (const char* code : {"A", "B", "Z", "B", "A"}) {
            SCOPED_TRACE(statement.toStdString() + " " + code);
            DataSet plain, kept;
            plain.open(conn(), statement, {QString::fromLatin1(code)});
            kept.openPrepared(conn(), statement, {QString::fromLatin1(code)});
            EXPECT_EQ(describe(kept), describe(plain));
            EXPECT_EQ(kept.fieldIndex("PRICE"), plain.fieldIndex("price"));
            // Changing a field of one dataset changes no other opening of the statement.
            kept.field(0).readOnly = true;
        }
    const QString sql = "SELECT * FROM TKept WHERE Code=? ORDER BY KeyNo";
    DataSet again;
    again.openPrepared(conn(), sql, {QStringLiteral("A")});
    EXPECT_FALSE(again.field(0).readOnly);
    EXPECT_EQ(again.asDecimal("Price"), Decimal::fromString("12.5"));
    // reopen() runs the statement again.
    conn().exec("UPDATE TKept SET Price=13 WHERE KeyNo='0001'");
    again.reopen();
    EXPECT_EQ(again.asDecimal("Price"), Decimal::fromString("13"));
}

TEST_P(KeptStatementTest, SchemaChangesAndReconnectionsArePickedUp) {
    const QString sql = "SELECT * FROM TKept WHERE KeyNo=?";
    DataSet ds;
    ds.openPrepared(conn(), sql, {QStringLiteral("0001")});
    EXPECT_EQ(ds.fieldCount(), 5);

    conn().exec("ALTER TABLE TKept ADD COLUMN Memo VARCHAR(30)");
    conn().exec("UPDATE TKept SET Memo='new' WHERE KeyNo='0001'");
    conn().clearColumnCache();
    ds.openPrepared(conn(), sql, {QStringLiteral("0001")});
    ASSERT_EQ(ds.fieldCount(), 6);
    EXPECT_EQ(ds.text("Memo"), "new");
    EXPECT_EQ(ds.field(5).size, 30);

    // A statement that fails leaves the kept statement usable.
    EXPECT_THROW(ds.openPrepared(conn(), "SELECT * FROM TMissing WHERE KeyNo=?", {QStringLiteral("1")}),
                 DbError);
    ds.openPrepared(conn(), sql, {QStringLiteral("0002")});
    EXPECT_EQ(ds.text("Code"), "B");

    // Another opening of the connection prepares its statements again.
    ASSERT_TRUE(conn().open(conn().server(), conn().user(), conn().password(), conn().database()));
    ds.openPrepared(conn(), sql, {QStringLiteral("0003")});
    EXPECT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.text("Qty"), "1");
}

TEST_P(KeptStatementTest, AFieldIsFoundByNameAfterOpeningAnotherStatement) {
    const QString narrow = "SELECT KeyNo, Code FROM TKept WHERE KeyNo=?";
    const QString wide = "SELECT Price, Qty, KeyNo, Code FROM TKept WHERE KeyNo=?";
    DataSet warm; // the wide statement has run before
    warm.openPrepared(conn(), wide, {QStringLiteral("0001")});
    DataSet ds;
    ds.openPrepared(conn(), narrow, {QStringLiteral("0001")});
    EXPECT_EQ(ds.text("Code"), "A");
    ds.openPrepared(conn(), wide, {QStringLiteral("0003")});
    EXPECT_EQ(ds.text("Code"), "B");
    EXPECT_EQ(ds.text("KEYNO"), "0003");
    EXPECT_EQ(ds.fieldIndex("code"), 3);
}
