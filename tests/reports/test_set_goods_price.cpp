// The goods price list's save, on both engines: the changed prices written
// with a new change number for the tills; a failure (a constraint, or a row
// another operator changed meanwhile) writes no row at all.

#include "backoffice/reports/SetGoodsPrice.h"
#include "core/db/Decimal.h"
#include "tests/support/DocumentInvariantHarness.h"
#include "tests/support/TestDb.h"

#include <QSqlQuery>

namespace {

// Every test starts from the same two goods, and the tests share two helpers: change() builds one
// entry of the batch to save, row() reads a goods row back as one line of text. The highest
// DownLogNo at the start is 4, on G2, which is the number a later save has to exceed.
class SetGoodsPriceTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the inserts would still run.
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, MemberPrice, DownLogNo) "
                    "VALUES('G1','G1','外套',100,90,3)");
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, SRefPrice, MemberPrice, DownLogNo) "
                    "VALUES('G2','G2','裤子',50,45,4)");
    }
    // Gives a row as for example "100 90 3": reference price, member price, change number. Prices
    // pass through Decimal so that both engines yield the same text. A missing row gives "~",
    // which no stored row can produce.
    QString row(const QString& goods) {
        QSqlQuery q =
            conn().query("SELECT SRefPrice, MemberPrice, DownLogNo FROM JBGoods WHERE GoodsNo=?", {goods});
        if (!q.next()) return "~";
        return Decimal::fromVariant(q.value(0)).toString() + " " +
               Decimal::fromVariant(q.value(1)).toString() + " " + q.value(2).toString();
    }
    // Builds the operator's view of one goods: the prices as loaded (before) and as edited
    // (after). Equal texts for a pair mean that this price was left alone.
    static GoodsPriceChange change(const char* goods, const char* srefBefore, const char* srefAfter,
                                   const char* memberBefore, const char* memberAfter) {
        GoodsPriceChange c;
        c.goodsNo = goods;
        // Both maps get an entry for every price column, zero on both sides, so that only the two
        // prices set below can count as changed.
        for (const QString& column : GoodsPriceColumns()) {
            c.before.insert(column, Decimal().toVariant());
            c.after.insert(column, Decimal().toVariant());
        }
        c.before["SRefPrice"] = Decimal::fromString(srefBefore).toVariant();
        c.after["SRefPrice"] = Decimal::fromString(srefAfter).toVariant();
        c.before["MemberPrice"] = Decimal::fromString(memberBefore).toVariant();
        c.after["MemberPrice"] = Decimal::fromString(memberAfter).toVariant();
        return c;
    }
};
TESSALY_BOTH_ENGINES(SetGoodsPriceTest);

TEST_P(SetGoodsPriceTest, TheDictionaryMarksThePricesEditable) {
    EXPECT_EQ(EditableGoodsPriceColumns(conn()), GoodsPriceColumns());
}

TEST_P(SetGoodsPriceTest, TwoPricesSavedWithANewChangeNumber) {
    // G1 changes only its reference price (100 to 120) and G2 only its member price (45 to 40.5),
    // so the untouched price of each row must come back as it was.
    SaveGoodsPrices(conn(), {change("G1", "100", "120", "90", "90"), change("G2", "50", "50", "45", "40.5")},
                    GoodsPriceColumns());
    // The number is read from the table because the save does not return it here. Both rows are
    // compared with this maximum, so the batch must share one number: separate numbers per row
    // would make one of the checks fail.
    const qint64 changeNo = conn().scalar("SELECT MAX(DownLogNo) FROM JBGoods").toLongLong();
    EXPECT_GT(changeNo, 4);
    EXPECT_EQ(row("G1"), "120 90 " + QString::number(changeNo));
    EXPECT_EQ(row("G2"), "50 40.5 " + QString::number(changeNo));
}

TEST_P(SetGoodsPriceTest, AFailureWritesNoRow) {
    const QString g1 = row("G1"), g2 = row("G2");
    // Another operator changed G2's member price meanwhile.
    conn().exec("UPDATE JBGoods SET MemberPrice = 44 WHERE GoodsNo = 'G2'");
    // Read again after the other operator's update: this text, "50 44 4", is what the failed save
    // must leave, not the earlier "50 45 4".
    const QString g2now = row("G2");
    // G2's entry still says 45 for the member price while the table holds 44. It does not edit
    // that price (45 to 45), so a stale value must stop the save even in a column the operator
    // left alone. G1's entry is valid and comes first, which makes its unchanged row the proof
    // that nothing was kept.
    EXPECT_THROW(SaveGoodsPrices(
                     conn(), {change("G1", "100", "120", "90", "90"), change("G2", "50", "55", "45", "45")},
                     GoodsPriceColumns()),
                 DbError);
    EXPECT_EQ(row("G1"), g1);
    EXPECT_EQ(row("G2"), g2now);
    // Makes sure the other operator's update really changed the row; otherwise the test would show
    // no conflict.
    EXPECT_NE(g2, g2now);
}

// The batch failed at each of its statements in turn leaves the whole
// account as it was; then it saves.
TEST_P(SetGoodsPriceTest, EveryStatementRollsBackTheWholeBatch) {
    const QStringList tables = SnapshotTableNames(conn());
    int failures = 0;
    // The harness runs the callback repeatedly and collects its complaints in found. The callback
    // reports by its return text: empty for a completed save, the error's message for a failed
    // one.
    const QStringList found = CheckEveryStatementRollsBack(
        conn(), "save prices", tables,
        [&]() -> QString {
            try {
                SaveGoodsPrices(
                    conn(), {change("G1", "100", "120", "90", "90"), change("G2", "50", "55", "45", "45")},
                    GoodsPriceColumns());
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
            return {};
        },
        &failures);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
    // An empty found would also result if no statement had been made to fail, so a minimum number
    // of failures is required.
    EXPECT_GE(failures, 3);
    // Only the prices are compared, by prefix, since the change number after the repeated attempts
    // is not fixed. The trailing space ends the member price, so "120 905" would not match.
    EXPECT_TRUE(row("G1").startsWith("120 90 "));
    EXPECT_TRUE(row("G2").startsWith("55 45 "));
}

} // namespace
