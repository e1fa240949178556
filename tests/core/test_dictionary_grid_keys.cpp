// A grid built and saved from a dictionary key spelled otherwise than its
// stored column rows: the rows are found, and saving rewrites them under the
// stored spelling (never a second set, never a key clash), on both engines.

#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"

#include <QSqlQuery>

class DictionaryGridKeysTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        strCurUserCode = QStringLiteral("system"); // the template's administrator
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        ResetGlobals();
        DbTest::TearDown();
    }
    // "DataNo:Serial:Field" of the rows whose key equals `no` ignoring case.
    QStringList rows(const QString& no) {
        QStringList out;
        QSqlQuery q = conn().query("SELECT DataNo, SerialNo, SqFieldName FROM XTSqlField "
                                   "WHERE UPPER(DataNo)=UPPER(?) ORDER BY DataNo, SerialNo",
                                   {no});
        while (q.next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q.value(0).toString())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString());
        return out;
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(DictionaryGridKeysTest);

TEST_P(DictionaryGridKeysTest, BuildsAndSavesUnderTheStoredSpelling) {
    int serial = 0;
    for (const char* field : {"OrderNo", "GoodsName", "Quantity"})
        conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, ClientWidth) "
                    "VALUES('SQLTestReORderDetail', ?, ?, ?, 80)",
                    {++serial, field, field});
    DataGrid grid;
    ASSERT_TRUE(InitDictionaryGrid(conn(), grid, "SqlTestReorderDetail"));
    ASSERT_EQ(grid.columnCount(), 3);
    EXPECT_EQ(grid.column(1).fieldName, "GoodsName");

    grid.moveColumn(2, 0); // Quantity to the front
    ASSERT_TRUE(SaveColumnLayout(conn(), grid, "SqlTestReorderDetail"));
    EXPECT_EQ(rows("SQLTestReORderDetail"),
              QStringList({"SQLTestReORderDetail:1:Quantity", "SQLTestReORderDetail:2:OrderNo",
                           "SQLTestReORderDetail:3:GoodsName"}));
    EXPECT_TRUE(messages.isEmpty());
}
