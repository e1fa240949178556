// The maintainer's dictionary tools without a screen: the SQL and column
// dictionary (search, column rows, save, rename, delete, the remembered search
// text), the module column settings and the component texts, on both engines.

#include "tests/support/TestDb.h"

#include "core/ColumnSettings.h"
#include "core/CompentEditing.h"
#include "core/SqlDictionary.h"
#include "core/db/DataSet.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <functional>

namespace {
// Returns the values in the dataset's row order, unsorted, so comparing the list also checks the
// order of the rows. A test that does not care about order has to sort first.
QStringList Keys(const DataSet& ds, const char* field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, QLatin1String(field)).toString();
    return out;
}
} // namespace

// Tests seed rows by plain SQL with keys starting with zz, which keeps them apart from whatever
// the dictionary already holds, and then run the tools under test. Results are mostly read back
// from the tables through fieldRows() and count() rather than from the dataset that was edited, so
// a change that never reached the database shows up.
class DictionaryToolsTest : public DbTest {
  protected:
    // With clientUse left at 0 the entry takes no part in the module column settings: it is
    // missing from the module tree and opens no columns there. Tests of those settings pass 1.
    void addEntry(const QString& no, const QString& name, const QString& type, int clientUse = 0) {
        conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES(?,?,?,?,?)",
                    {no, name, type, "SELECT * FROM JBClient WHERE %s", clientUse});
    }
    // Client values that are left out are bound as NULL, which means "never set". FieldWidth 80
    // and VisibleFlag 1 are fixed here, so a later 80 and 1 in the client columns tells that the
    // defaults were copied over, provided the test seeded something else.
    void addField(const QString& no, int serial, const QString& field, const QString& caption,
                  const QVariant& client = QVariant(), const QVariant& width = QVariant(),
                  const QVariant& visible = QVariant(), int fix = 0) {
        conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
                    "VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
                    "VALUES(?,?,?,?,80,1,1,?,0,?,?,?)",
                    {no, serial, field, caption, fix, client, width, visible});
    }
    // "Serial:Field:ClientCaption:ClientWidth:ClientVisible" in SerialNo order.
    QStringList fieldRows(const QString& no) {
        // NULL and a stored empty or zero value look alike in this form: a column whose client
        // settings were never filled reads "1:A::0:0".
        QStringList out;
        QSqlQuery q = conn().query("SELECT SerialNo, SqFieldName, CClientName, ClientWidth, ClientVisibleFlag "
                                   "FROM XTSqlField WHERE DataNo=? ORDER BY SerialNo",
                                   {no});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toInt());
        return out;
    }
    int count(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toInt(); }
};
TESSALY_BOTH_ENGINES(DictionaryToolsTest);

// ---- the SQL and column dictionary -------------------------------------------------------

TEST_P(DictionaryToolsTest, SearchMatchesKeyOrNameIgnoringCaseWithTheKeywordBound) {
    addEntry("zzOneil", "O'Neil list", "报表");
    addEntry("zzRate", "rate 50%", "报表");
    addEntry("zzRatex", "rate 500", "报表");
    addEntry("zzUnder_a", "under", "单据");
    addEntry("zzUnderXa", "under", "单据");
    // Each keyword would hit more rows if it were used as a pattern or pasted into the SQL. "50%"
    // has to leave out "rate 500", "r_a" has to leave out zzUnderXa, and the last one would return
    // the whole table if its quote closed the literal.
    const struct {
        const char* keyword;
        QStringList keys;
    } cases[] = {
        {"o'neil", {"zzOneil"}},
        {"50%", {"zzRate"}},
        {"r_a", {"zzUnder_a"}},
        {"ZZUNDER", {"zzUnderXa", "zzUnder_a"}},
        {"' OR '1'='1", {}},
    };
    for (const auto& c : cases) {
        DataSet ds;
        OpenSqlDataList(conn(), ds, SqlDataSearchCondition(conn().dialect(), QString::fromUtf8(c.keyword)));
        QStringList keys = Keys(ds, "DataNo");
        // The order of the search result is not under test. After sorting by character code
        // zzUnderXa comes before zzUnder_a, because 'X' is 0x58 and '_' is 0x5F; the expected
        // lists are written in that order.
        keys.sort();
        EXPECT_EQ(keys, c.keys) << c.keyword;
    }
    DataSet all;
    // A keyword of blanks only is no filter, so the row count must equal that of the whole table.
    OpenSqlDataList(conn(), all, SqlDataSearchCondition(conn().dialect(), "  "));
    EXPECT_EQ(all.rowCount(), count("SELECT COUNT(*) FROM XTSqlData"));
    DataSet reports;
    OpenSqlDataList(conn(), reports, SqlDataTypeCondition("报表"));
    EXPECT_TRUE(Keys(reports, "DataNo").contains("zzOneil"));
    EXPECT_FALSE(Keys(reports, "DataNo").contains("zzUnder_a"));
}

TEST_P(DictionaryToolsTest, SaveDropsEmptyRowsRenumbersAndResetsTheOperatorsColumns) {
    addEntry("zzList", "列表", "基本资料", 1);
    // All three client values differ from the defaults given by addField (caption 编号, width 80,
    // visible 1), so the reset after the save can be seen in each of them.
    addField("zzList", 1, "ClientNo", "编号", "客户编号", 120, 0);
    addField("zzList", 2, "Remark", "备注");
    addField("zzList", 3, "ClientName", "名称", "客户名", 200, 1);
    addField("zzOther", 1, "X", "别的", "自定义", 50, 0); // another module keeps its settings

    DataSet entries, fields;
    OpenSqlDataList(conn(), entries, SqlDataTypeCondition("基本资料"));
    ASSERT_TRUE(entries.locate("DataNo", "zzList"));
    OpenSqlFields(conn(), fields, "zzList");
    ASSERT_EQ(fields.rowCount(), 3);
    // Row index 1 is the Remark column with SerialNo 2. Emptying the middle row leaves a gap that
    // the save has to close.
    fields.setCurrentRow(1);
    fields.setValue("SqFieldName", "  "); // an emptied row disappears
    QList<SqlFieldRow> rows = SqlFieldRows(fields);
    // The result counts the column rows written: three were opened, the blank one is dropped, 2
    // remain.
    EXPECT_EQ(SaveSqlDictionary(conn(), entries, "zzList", &rows), 2);

    // ClientName moves up from serial 3 to 2, and its own caption 客户名 and width 200 give way to 名称
    // and 80. The hidden ClientNo is visible again.
    EXPECT_EQ(fieldRows("zzList"), QStringList({"1:ClientNo:编号:80:1", "2:ClientName:名称:80:1"}));
    EXPECT_EQ(fieldRows("zzOther"), QStringList({"1:X:自定义:50:0"}));
}

TEST_P(DictionaryToolsTest, ANewEntryIsSavedWithItsColumnsAndARenamedOneTakesItsColumnsAlong) {
    addEntry("zzOld", "旧", "报表");
    addField("zzOld", 1, "A", "甲");
    addField("zzOld", 2, "B", "乙");

    DataSet entries;
    OpenSqlDataList(conn(), entries, SqlDataTypeCondition("报表"));
    // Rename the entry without touching its columns.
    ASSERT_TRUE(entries.locate("DataNo", "zzOld"));
    // Only the dataset row changes here. The table still holds zzOld, so the save needs the
    // original key to find the row and the columns that belong to it.
    entries.setValue("DataNo", "zzRenamed");
    entries.post();
    // And add a new one with two columns, the current entry of the save.
    entries.append();
    entries.setValue("DataNo", "zzNew");
    entries.setValue("Name", "新的 O'Neil");
    entries.setValue("DataType", "报表");
    entries.post();
    DataSet fields;
    OpenSqlFields(conn(), fields, QString());
    // Opened without a key the dataset has no rows, so numbering starts from 0. AppendFieldRow
    // counts this variable up, which is why the same one is handed to both calls.
    int maxSerial = LastSerialNo(fields);
    EXPECT_EQ(maxSerial, 0);
    AppendFieldRow(fields, "zzNew", maxSerial);
    fields.setValue("SqFieldName", "GoodsNo");
    AppendFieldRow(fields, "zzNew", maxSerial);
    fields.setValue("SqFieldName", "GoodsName");
    fields.setValue("FieldWidth", 150);
    // The last row has not been posted at this point, yet its width of 150 must be part of the
    // rows taken here.
    const QList<SqlFieldRow> rows = SqlFieldRows(fields);
    // The rows belong to zzNew only. The renamed entry is saved in the same call, but its columns
    // are not in the list and can only follow through the change of key.
    EXPECT_EQ(SaveSqlDictionary(conn(), entries, "zzNew", &rows), 2);

    EXPECT_FALSE(entries.isModified());
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlData WHERE DataNo=?", {"zzOld"}), 0);
    // The columns moved to the new key without the reset that saved rows get: the client width and
    // visible flag still read 0 and not 80 and 1.
    EXPECT_EQ(fieldRows("zzRenamed"), QStringList({"1:A::0:0", "2:B::0:0"}));
    EXPECT_EQ(fieldRows("zzNew"), QStringList({"1:GoodsNo::80:1", "2:GoodsName::150:1"}));
    EXPECT_EQ(conn().scalar("SELECT Name FROM XTSqlData WHERE DataNo=?", {"zzNew"}).toString(), "新的 O'Neil");
    // The dataset now knows the saved keys: saving again changes nothing.
    ASSERT_TRUE(entries.locate("DataNo", "zzRenamed"));
    // The original key has to move on with the save. If it stayed at zzOld, the next save would
    // look for a row that is gone.
    EXPECT_EQ(entries.text(kOrigDataNoField), "zzRenamed");
    // A null row list means the columns were not edited, so they must be left as they are. With no
    // changed entry either, the result is 0 and both columns survive.
    EXPECT_EQ(SaveSqlDictionary(conn(), entries, "zzRenamed", nullptr), 0);
    EXPECT_EQ(fieldRows("zzRenamed").size(), 2);
}

TEST_P(DictionaryToolsTest, AFailedSaveWritesNothingAndKeepsTheEditsPending) {
    addEntry("zzA", "甲", "报表");
    addEntry("zzB", "乙", "报表");
    // The column has settings of its own, so a failed save that had already reset them would show
    // as 80 and 1 in place of 30 and 0.
    addField("zzA", 1, "A", "甲", "自定义", 30, 0);
    DataSet entries, fields;
    OpenSqlDataList(conn(), entries, SqlDataTypeCondition("报表"));
    ASSERT_TRUE(entries.locate("DataNo", "zzA"));
    OpenSqlFields(conn(), fields, "zzA");
    // The new name and the clashing key sit in the same row, and the column rows are handed over
    // too. None of the three may reach the tables.
    entries.setValue("Name", "改过");
    entries.setValue("DataNo", "zzB"); // already taken: the key refuses it
    entries.post();
    const QList<SqlFieldRow> rows = SqlFieldRows(fields);
    EXPECT_THROW(SaveSqlDictionary(conn(), entries, "zzB", &rows), DbError);

    EXPECT_EQ(conn().scalar("SELECT Name FROM XTSqlData WHERE DataNo=?", {"zzA"}).toString(), "甲");
    EXPECT_EQ(fieldRows("zzA"), QStringList({"1:A:自定义:30:0"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlField WHERE DataNo=?", {"zzB"}), 0);
    // The dataset must still count as modified, so the operator can correct the key and save again
    // without typing everything anew.
    EXPECT_TRUE(entries.isModified());
    // A transaction left open by the failed save would swallow whatever the connection writes
    // next.
    EXPECT_EQ(conn().transactionDepth(), 0);

    // An entry without a key is refused before anything is written.
    entries.append();
    entries.setValue("Name", "无标志");
    entries.post();
    EXPECT_THROW(SaveSqlDictionary(conn(), entries, "", nullptr), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlData WHERE Name=?", {"无标志"}), 0);
}

TEST_P(DictionaryToolsTest, DeletingAnEntryRemovesItsColumnsToo) {
    addEntry("zzGone", "删", "报表");
    addField("zzGone", 1, "A", "甲");
    addEntry("zzKept", "留", "报表");
    addField("zzKept", 1, "A", "甲");
    // Both entries own a column with the same serial, field and caption, so only the key can tell
    // which one has to go.
    DeleteSqlDictionaryEntry(conn(), "zzGone");
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlData WHERE DataNo LIKE 'zz%'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlField WHERE DataNo='zzGone'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM XTSqlField WHERE DataNo='zzKept'"), 1);
}

TEST_P(DictionaryToolsTest, ColumnRowsAreInsertedBeforeAndExchangedInPlace) {
    addEntry("zzRows", "行", "报表");
    DataSet fields;
    OpenSqlFields(conn(), fields, "zzRows");
    // This counter is shared by the inserting and appending calls below and holds the highest
    // serial given out so far. The refused insert must not raise it, or the serial checked further
    // down would be 5.
    int maxSerial = 0;
    EXPECT_FALSE(InsertFieldRow(fields, "zzRows", maxSerial)); // nothing to insert before
    EXPECT_EQ(fields.rowCount(), 0);
    for (const char* f : {"A", "B", "C"}) {
        AppendFieldRow(fields, "zzRows", maxSerial);
        fields.setValue("SqFieldName", QString::fromLatin1(f));
    }
    fields.setCurrentRow(1);
    // The new row goes in before B and becomes the current one at index 1. Its serial is the next
    // free number, 4, and not its position: until the save, the order of the rows counts and not
    // their serials.
    ASSERT_TRUE(InsertFieldRow(fields, "zzRows", maxSerial));
    EXPECT_EQ(fields.currentRow(), 1);
    EXPECT_EQ(fields.asInt("SerialNo"), 4);
    EXPECT_EQ(fields.asInt("FieldWidth"), 80);
    fields.setValue("SqFieldName", "N");
    EXPECT_EQ(Keys(fields, "SqFieldName"), QStringList({"A", "N", "B", "C"}));

    // The second argument true moves up and false moves down. At either end the call returns false
    // and leaves the order alone.
    fields.first();
    EXPECT_FALSE(MoveFieldRow(fields, true));
    fields.last();
    EXPECT_FALSE(MoveFieldRow(fields, false));
    EXPECT_EQ(Keys(fields, "SqFieldName"), QStringList({"A", "N", "B", "C"}));
    fields.setCurrentRow(1);
    // N changes places with B below it, but the current index stays at 1 and now stands on B. A
    // second call would therefore move B, not N.
    ASSERT_TRUE(MoveFieldRow(fields, false));
    EXPECT_EQ(fields.currentRow(), 1);
    EXPECT_EQ(Keys(fields, "SqFieldName"), QStringList({"A", "B", "N", "C"}));

    DataSet entries;
    OpenSqlDataList(conn(), entries, SqlDataTypeCondition("报表"));
    const QList<SqlFieldRow> rows = SqlFieldRows(fields);
    SaveSqlDictionary(conn(), entries, "zzRows", &rows);
    // Serials are given anew by position: N was inserted with 4 and is saved as 3, while C goes
    // from 3 to 4.
    EXPECT_EQ(fieldRows("zzRows"),
              QStringList({"1:A::80:1", "2:B::80:1", "3:N::80:1", "4:C::80:1"}));
}

TEST_P(DictionaryToolsTest, TheSearchTextIsRememberedOnlyWhenTheSettingsFileExists) {
    EXPECT_EQ(UserSettingFileName(), QDir(dataFolder()).filePath("Source/UserSetting.ini"));
    // Without the settings file nothing is stored and the file is not created either, so
    // remembering is switched on by the file being there. Reading then gives an empty text.
    EXPECT_FALSE(RememberSearchKeyword("颜色"));
    EXPECT_FALSE(QFile::exists(UserSettingFileName()));
    EXPECT_EQ(ReadSearchKeyword(), "");

    ASSERT_TRUE(QDir(dataFolder()).mkpath("Source"));
    QFile f(UserSettingFileName());
    // An empty file is enough; no section or key has to be prepared in it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(RememberSearchKeyword("颜色 O'Neil"));
    EXPECT_EQ(ReadSearchKeyword(), "颜色 O'Neil");
}

// ---- the module column settings ---------------------------------------------------------------

TEST_P(DictionaryToolsTest, TheModuleTreeShowsOnlyTakingPartEntriesAndCannotLoop) {
    // DataType "0" puts an entry at the top. Other entries hang under the one whose Name, not
    // DataNo, equals their DataType, here "zz组".
    addEntry("zzGroup", "zz组", "0", 1);
    // Seeded before zzMod but expected after it, so the children must be ordered by key and not by
    // insertion.
    addEntry("zzMod2", "模块乙", "zz组", 1);
    addEntry("zzMod", "模块甲", "zz组", 1);
    addEntry("zzOff", "不参与", "zz组", 0);
    // This entry is its own parent by name. It also hangs under zzLoopTop, which bears the same
    // name, so a tree builder that simply follows names would go down from zzLoop to zzLoop
    // without end. The expected tree stops after one level.
    addEntry("zzLoop", "zzLoop", "zzLoop", 1); // named like its own kind
    addEntry("zzLoopTop", "zzLoop", "0", 1);

    const QVector<ModuleNode> tree = LoadModuleTree(conn());
    const ModuleNode* group = FindModuleNode(tree, QString(), "zzGroup");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->children.size(), 2);
    EXPECT_EQ(group->children[0].dataNo, "zzMod");
    EXPECT_EQ(group->children[0].dataType, "zz组");
    EXPECT_EQ(group->children[1].dataNo, "zzMod2");
    const ModuleNode* loopTop = FindModuleNode(tree, QString(), "zzLoopTop");
    ASSERT_TRUE(loopTop);
    ASSERT_EQ(loopTop->children.size(), 1);
    EXPECT_TRUE(loopTop->children[0].children.isEmpty());

    EXPECT_EQ(FindModuleNode(tree, QString(), "zzOff"), nullptr);
    // A key that is a prefix of another finds whichever comes first in the tree.
    EXPECT_EQ(FindModuleNode(tree, QString(), "zzMod")->dataNo, "zzMod");
    // The second argument is the name and the third the key. The key alone would give zzMod, as
    // the check before shows.
    EXPECT_EQ(FindModuleNode(tree, "模块乙", "zzMod")->dataNo, "zzMod2"); // the name wins
    // With both texts empty nothing may be found, although an empty key is a prefix of every key.
    EXPECT_EQ(FindModuleNode(tree, QString(), QString()), nullptr);
}

TEST_P(DictionaryToolsTest, OpeningFillsMissingClientColumnsEverywhereAndOffersNoFixedColumn) {
    addEntry("zzCols", "列", "基本资料", 1);
    addField("zzCols", 1, "A", "甲");                    // nothing set
    // An empty caption and a width of 0 count as missing just like NULL and are filled from the
    // defaults.
    addField("zzCols", 2, "B", "乙", "", 0, QVariant()); // empty caption, zero width
    addField("zzCols", 3, "C", "丙", "我的", 33, 0);     // everything set
    addField("zzCols", 4, "D", "丁", QVariant(), QVariant(), QVariant(), 1); // fixed
    addEntry("zzElse", "别的", "基本资料", 0);
    addField("zzElse", 1, "E", "戊");

    DataSet columns;
    // Opening also writes: missing client values are filled in the table first. The fixed column D
    // is filled along with the others but is not among the rows offered.
    OpenModuleColumns(conn(), columns, "zzCols");
    EXPECT_EQ(Keys(columns, "SqFieldName"), QStringList({"A", "B", "C"}));
    // Row C keeps its visible flag of 0, since a stored 0 is a choice to hide the column, whereas
    // a width of 0 as in row B is replaced by 80.
    EXPECT_EQ(fieldRows("zzCols"),
              QStringList({"1:A:甲:80:1", "2:B:乙:80:1", "3:C:我的:33:0", "4:D:丁:80:1"}));
    EXPECT_EQ(fieldRows("zzElse"), QStringList({"1:E:戊:80:1"})); // every module is filled
    DataSet none;
    OpenModuleColumns(conn(), none, "zzElse"); // does not take part
    EXPECT_EQ(none.rowCount(), 0);
    // The default caption is only shown for reference; what the operator may edit is the client
    // caption beside it.
    EXPECT_TRUE(columns.field(columns.fieldIndex("SqCFieldName")).readOnly);
    EXPECT_FALSE(columns.field(columns.fieldIndex("CClientName")).readOnly);
}

TEST_P(DictionaryToolsTest, ClientColumnsAreSavedAllOrNothingAndRestoredToDefaults) {
    addEntry("zzCols", "列", "基本资料", 1);
    addField("zzCols", 1, "A", "甲");
    addField("zzCols", 2, "B", "乙");
    DataSet columns;
    OpenModuleColumns(conn(), columns, "zzCols");
    // The filling done by the opening must not leave the dataset modified, or every visit would
    // end in a save.
    EXPECT_FALSE(SaveModuleColumns(conn(), columns)); // nothing edited

    columns.first();
    columns.setValue("CClientName", "O'Neil 列");
    columns.setValue("ClientWidth", 144);
    columns.next();
    columns.setValue("ClientVisibleFlag", 0);
    columns.post();
    // The second row vanishes under the dataset: the save must undo the first.
    conn().exec("DELETE FROM XTSqlField WHERE DataNo='zzCols' AND SerialNo=2");
    EXPECT_THROW(SaveModuleColumns(conn(), columns), DbError);
    // The first row's update could succeed, as its row still exists; finding the old caption and
    // width 80 instead of 144 proves it was rolled back.
    EXPECT_EQ(fieldRows("zzCols"), QStringList({"1:A:甲:80:1"}));
    EXPECT_TRUE(columns.isModified());

    // The row comes back with the values the dataset had loaded. The edits still pending from the
    // failed save then go through without being entered again.
    addField("zzCols", 2, "B", "乙", "乙", 80, 1);
    EXPECT_TRUE(SaveModuleColumns(conn(), columns));
    EXPECT_EQ(fieldRows("zzCols"), QStringList({"1:A:O'Neil 列:144:1", "2:B:乙:80:0"}));

    // The client columns take over the defaults again: width 144 returns to 80 and the hidden B
    // becomes visible.
    RestoreDefaultColumns(conn(), "zzCols");
    EXPECT_EQ(fieldRows("zzCols"), QStringList({"1:A:甲:80:1", "2:B:乙:80:1"}));
}

// ---- the component texts ------------------------------------------------------------------------

TEST_P(DictionaryToolsTest, ComponentRowsOfOneFormOrAllAreEditedAndSavedOnce) {
    for (const auto& [module, obj, zh] : {std::tuple{"frmX", "lblA", "名称"}, std::tuple{"frmX", "btnB", "保存"},
                                          std::tuple{"frmY", "lblC", "编号"}})
        conn().exec("INSERT INTO JBCompent(ModuleNo, OtherOBJ, strChina, strEnglish) VALUES(?,?,?,?)",
                    {module, obj, QString::fromUtf8(zh), QString()});
    DataSet all;
    // A module text of blanks only means all forms.
    OpenCompentRows(conn(), all, CompentModuleCondition("  "));
    EXPECT_EQ(all.rowCount(), count("SELECT COUNT(*) FROM JBCompent"));

    DataSet rows;
    OpenCompentRows(conn(), rows, CompentModuleCondition(" frmX "));
    // The blanks around frmX are trimmed, and the rows come in the order they were inserted, which
    // is not alphabetical.
    EXPECT_EQ(Keys(rows, "OtherOBJ"), QStringList({"lblA", "btnB"}));
    EXPECT_FALSE(SaveCompentRows(conn(), rows));
    rows.first();
    rows.setValue("strEnglish", "Name");
    rows.setValue("intLeft", 12);
    EXPECT_TRUE(SaveCompentRows(conn(), rows));
    // The first save must clear the modified state, or the same rows would be written again.
    EXPECT_FALSE(SaveCompentRows(conn(), rows)); // the second save has nothing to write
    QSqlQuery q = conn().query("SELECT strEnglish, intLeft FROM JBCompent WHERE ModuleNo='frmX' AND OtherOBJ='lblA'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Name");
    EXPECT_EQ(q.value(1).toInt(), 12);
}

TEST_P(DictionaryToolsTest, HiddenGroupsAndTheirSubgroupsAreLeftOut) {
    // In VisableFlag 1 means hidden, whatever the name suggests; 0 and NULL both mean shown. Group
    // 901 is shown by its own flag and disappears only because its parent 900 is hidden.
    conn().exec("INSERT INTO XTModuleGroup(GroupNo, GropName, AutoCode, ParentNo, VisableFlag) "
                "VALUES('900', '隐藏', '0900', '0', 1)");
    conn().exec("INSERT INTO XTModuleGroup(GroupNo, GropName, AutoCode, ParentNo, VisableFlag) "
                "VALUES('901', '隐藏之下', '09000001', '900', 0)");
    conn().exec("INSERT INTO XTModuleGroup(GroupNo, GropName, AutoCode, ParentNo, VisableFlag) "
                "VALUES('902', '可见', '0901', '0', NULL)");
    const QVector<ModuleGroupNode> tree = LoadGroupTree(conn());
    // Flattens the tree, each parent before its children. It has to be a std::function captured by
    // reference because the lambda calls itself.
    std::function<QStringList(const QVector<ModuleGroupNode>&)> all = [&](const QVector<ModuleGroupNode>& n) {
        QStringList out;
        for (const ModuleGroupNode& g : n)
            out << g.sonId << all(g.children);
        return out;
    };
    const QStringList shown = all(tree);
    EXPECT_FALSE(shown.contains("900"));
    EXPECT_FALSE(shown.contains("901"));
    EXPECT_TRUE(shown.contains("902"));
    // Fatal on purpose: first() must not be called on an empty vector.
    ASSERT_FALSE(tree.isEmpty());
    EXPECT_EQ(tree.first().caption, "资料管理");
    EXPECT_EQ(tree.first().autoValue, "0001");
    EXPECT_FALSE(tree.first().children.isEmpty());

    DataSet modules;
    OpenGroupModules(conn(), modules, GroupModulesCondition("2"));
    EXPECT_TRUE(Keys(modules, "ModuleNo").contains("frmColorInfo"));
}

TEST_P(DictionaryToolsTest, ModuleSearchFindsTheKeyOrAPartOfTheNameWithTheTextBound) {
    conn().exec("INSERT INTO XTModule(ModuleId, ModuleNo, ModuleName, IsMain) VALUES(9901, 'frmOneil', ?, 1)",
                {"O'Neil 100% 报表"});
    // "0%_" would fit "O'Neil 100% 报表" if % and _ were wildcards, but taken literally it occurs in
    // no name. An empty text finds no module, unlike the dictionary search, where a blank keyword
    // lists everything.
    const struct {
        const char* text;
        const char* expected;
        bool found;
    } cases[] = {{"frmColorInfo", "frmColorInfo", true}, {"o'neil", "frmOneil", true},
                 {"100%", "frmOneil", true},            {"0%_", "", false},
                 {"' OR 1=1 --", "", false},            {"", "", false}};
    for (const auto& c : cases) {
        DataSet modules;
        OpenGroupModules(conn(), modules, ModuleSearchCondition(conn().dialect(), QString::fromUtf8(c.text)));
        const QStringList keys = Keys(modules, "ModuleNo");
        EXPECT_EQ(!keys.isEmpty(), c.found) << c.text;
        // The expected key is empty for searches that find nothing, so it is compared only after a
        // hit.
        if (c.found) {
            EXPECT_TRUE(keys.contains(c.expected)) << c.text;
        }
    }
    DataSet rows;
    // An empty module list must still give a condition the engine accepts, and no rows.
    OpenCompentRows(conn(), rows, CompentModulesCondition({}));
    EXPECT_EQ(rows.rowCount(), 0);
}
