// Dictionary keys and module numbers are identifiers: looked up without
// regard to case, the spelling as given winning when it is stored, on both
// engines.

#include "tests/support/TestDb.h"

#include "core/Globals.h"
#include "core/Messages.h"
#include "core/Password.h"
#include "core/ProAndFunc.h"
#include "core/Rights.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"

#include <QSqlQuery>

namespace {
// Keys no template row has (the template stores the purchase return's own
// lines under SQLJHReOrderDetail), differing only in case.
const QString kStored = QStringLiteral("SQLTestReORderDetail");
const QString kAsked = QStringLiteral("SqlTestReorderDetail");
} // namespace

class DictionaryKeysTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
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
    void addEntry(const QString& no, const QString& sql) {
        conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES(?,?,?,?)",
                    {no, "进货退货明细", "单据", sql});
    }
    void addField(const QString& no, int serial, const QString& field, int key = 0) {
        conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, KeyFlag) "
                    "VALUES(?,?,?,?,?)",
                    {no, serial, field, field, key});
    }
    // "DataNo:Serial:Field" of every column row whose key equals `no` ignoring case.
    QStringList fieldRows(const QString& no) {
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
TESSALY_BOTH_ENGINES(DictionaryKeysTest);

TEST_P(DictionaryKeysTest, AnEntryIsFoundUnderAnySpellingOfItsKey) {
    addEntry(kStored, "SELECT * FROM JHReOrderDetail WHERE %s");
    addField(kStored, 1, "GoodsName");
    addField(kStored, 2, "OrderNo", 1);

    for (const QString& key : {kStored, kAsked, kStored.toLower(), kStored.toUpper()}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(OpenModuleSQL(conn(), key), "SELECT * FROM JHReOrderDetail WHERE %s");
        EXPECT_EQ(ReadModuleSQL(conn(), key), "SELECT * FROM JHReOrderDetail WHERE %s");
        EXPECT_EQ(GetModuleKeyField(conn(), key), "OrderNo");
        EXPECT_EQ(ModuleFieldsKey(conn(), key), kStored);
        DataSet fields;
        ASSERT_TRUE(OpenModuleFields(conn(), key, fields));
        ASSERT_EQ(fields.rowCount(), 2);
        EXPECT_EQ(fields.valueAt(0, "SqFieldName").toString(), "GoodsName");
    }
    EXPECT_TRUE(messages.isEmpty());

    // A key that is not there under any spelling is still missing, quoted or not.
    for (const QString& key : {QStringLiteral("SqlJHReorderDetai"), QStringLiteral("' OR '1'='1")}) {
        messages.clear();
        EXPECT_EQ(OpenModuleSQL(conn(), key), "");
        EXPECT_EQ(ReadModuleSQL(conn(), key), "");
        DataSet fields;
        EXPECT_FALSE(OpenModuleFields(conn(), key, fields));
        EXPECT_EQ(GetModuleKeyField(conn(), key), "");
        EXPECT_EQ(ModuleFieldsKey(conn(), key), key);
        EXPECT_EQ(messages,
                  QStringList({"该模块没有SQL语句！", "该模块没有SQL语句！", "该模块没有SQL语句！"}));
    }
}

TEST_P(DictionaryKeysTest, TheSpellingAsGivenWinsOverOneThatDiffersInCase) {
    addEntry(kStored, "SELECT 1");
    addEntry(kAsked, "SELECT 2");
    addEntry("sqltestreorderdetail", "SELECT 3");
    addField(kAsked, 1, "Two", 1);
    addField(kStored, 1, "One", 1);
    EXPECT_EQ(OpenModuleSQL(conn(), kStored), "SELECT 1");
    EXPECT_EQ(OpenModuleSQL(conn(), kAsked), "SELECT 2");
    EXPECT_EQ(OpenModuleSQL(conn(), "sqltestreorderdetail"), "SELECT 3");
    EXPECT_EQ(GetModuleKeyField(conn(), kStored), "One");
    EXPECT_EQ(GetModuleKeyField(conn(), kAsked), "Two");
    // Neither spelling stored: the first stored one in key order.
    EXPECT_EQ(OpenModuleSQL(conn(), "SQLTESTREORDERDETAIL"), "SELECT 1");
    EXPECT_EQ(FindKeyIgnoringCase(conn(), "XTSqlData", "DataNo", "SQLTESTREORDERDETAIL"), kStored);
    EXPECT_EQ(FindKeyIgnoringCase(conn(), "XTSqlData", "DataNo", "nothing"), "");
    EXPECT_THROW(FindKeyIgnoringCase(conn(), "XTSqlData; DROP TABLE XTSqlData", "DataNo", "x"), DbError);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_P(DictionaryKeysTest, ModuleNumbersIgnoreCaseInNamesAndRights) {
    conn().exec(
        "INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) VALUES(?,?,?,?,0,0)",
        {"002", "clerk", "店员", HashPassword("pw")});
    conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9001, ?, ?, 1)",
                {"frmJHReOrder", "进货退货单"});
    conn().exec("INSERT INTO XTOPRight(UserNo, ModuleId, RightTypeNo) VALUES('002', 9001, 2)"); // bAdd
    for (const QString& module :
         {QStringLiteral("frmJHReOrder"), QStringLiteral("FRMJHREORDER"), QStringLiteral("frmJhReorder")}) {
        SCOPED_TRACE(module.toStdString());
        EXPECT_EQ(GetModuleName(conn(), module), "进货退货单");
        EXPECT_TRUE(HasModuleRight(conn(), module, "002"));
        EXPECT_TRUE(HasRight(conn(), "002", module, "bAdd"));
        EXPECT_FALSE(HasRight(conn(), "002", module, "bEdit"));
    }
    EXPECT_EQ(GetModuleName(conn(), "frmJHReOrde"), "");
    EXPECT_FALSE(HasModuleRight(conn(), "frmJHReOrde", "002"));
    EXPECT_FALSE(HasRight(conn(), "002", "frmJHReOrde", "bAdd"));
}

// The dictionary editor: column rows kept under another spelling of an
// entry's key are its own; saving writes them again under the entry's
// spelling, renaming and deleting take them along; rows of another entry
// that differs only in case stay that entry's.
TEST_P(DictionaryKeysTest, TheEditorTakesColumnRowsSpelledOtherwiseAlong) {
    addEntry(kAsked, "SELECT * FROM JHReOrderDetail WHERE %s");
    addField(kStored, 1, "GoodsName");
    addField(kStored, 2, "OrderNo", 1);

    DataSet entries, fields;
    OpenSqlDataList(conn(), entries, Condition::all());
    ASSERT_TRUE(entries.locate("DataNo", kAsked));
    OpenSqlFields(conn(), fields, kAsked);
    ASSERT_EQ(fields.rowCount(), 2);
    int maxSerial = LastSerialNo(fields);
    AppendFieldRow(fields, kAsked, maxSerial);
    fields.setValue("SqFieldName", "Quantity");
    const QList<SqlFieldRow> rows = SqlFieldRows(fields);
    EXPECT_EQ(SaveSqlDictionary(conn(), entries, kAsked, &rows), 3);
    EXPECT_EQ(fieldRows(kAsked),
              QStringList({kAsked + ":1:GoodsName", kAsked + ":2:OrderNo", kAsked + ":3:Quantity"}));

    // Renamed in another case, the rows follow; deleted, they go with it.
    addField("zzOTHER", 1, "Stray");
    entries.setValue("DataNo", "zzOther");
    entries.post();
    SaveSqlDictionary(conn(), entries, QString(), nullptr);
    EXPECT_EQ(fieldRows("zzOther").size(), 4); // zzOTHER's stray row and the entry's three
    QSqlQuery q = conn().query("SELECT COUNT(*) FROM XTSqlField WHERE DataNo='zzOther'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
    q.finish();
    DeleteSqlDictionaryEntry(conn(), "zzOther");
    EXPECT_EQ(fieldRows("zzOther"), QStringList({"zzOTHER:1:Stray"}));

    // Two entries that differ only in case each keep their own rows.
    addEntry("zzTwin", "SELECT 1");
    addEntry("ZZTWIN", "SELECT 2");
    addField("ZZTWIN", 1, "Upper");
    fields.close();
    OpenSqlFields(conn(), fields, "zzTwin");
    EXPECT_EQ(fields.rowCount(), 0);
    DeleteSqlDictionaryEntry(conn(), "zzTwin");
    EXPECT_EQ(fieldRows("ZZTWIN"), QStringList({"ZZTWIN:1:Upper"}));
}
