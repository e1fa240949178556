// The selector: its search conditions against real rows on both engines, and
// the dialog driven offscreen (preset, typed search, tree, choosing, adding).

#include "tests/support/TestDb.h"

#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/SelectSearch.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/RootSet.h"
#include "core/ui/TypeBase.h"
#include "core/ui/uSelect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
class SelectTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so it has to be
        // asked about here before the database is used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Only the message text is kept, so tests can compare the whole list exactly. The lambda
        // holds this and must be removed in TearDown().
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        // The names come in pairs that a careless pattern would confuse: 100% read as a wildcard
        // would also find "1000 cotton", and a_b would also find "axb trading". Row 7 is the only
        // one whose code lacks C0, and its name has no quote, so "oneil" and "O'Neil" find
        // different rows.
        const char* rows[][3] = {{"1", "C01", "O'Neil Shop"}, {"2", "C02", "100% cotton"},
                                 {"3", "C03", "1000 cotton"}, {"4", "C04", "a_b trading"},
                                 {"5", "C05", "axb trading"}, {"6", "C06", "Big A_B Store"},
                                 {"7", "X01", "oneil"}};
        for (const auto& r : rows)
            conn().exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES(?, ?, ?)",
                        {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
        // A statement that goes on after its "%s".
        addStatement("SQLTestClient",
                     "SELECT ClientNo, ClientCode, ClientName, COUNT(*) AS Lines FROM JBClient WHERE %s "
                     "GROUP BY ClientNo, ClientCode, ClientName ORDER BY ClientCode DESC",
                     {"ClientNo", "ClientCode", "ClientName", "Lines"});
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Registers a statement and its columns in the dictionary tables. The first field is the one
    // flagged as key, so the order of the list matters: a selector given no strTableKey takes its
    // key from there.
    void addStatement(const QString& key, const QString& sql, const QStringList& fields) {
        conn().exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES(?, ?, ?, ?)",
                    {key, key, QStringLiteral("资料选择"), sql});
        for (int i = 0; i < fields.size(); ++i)
            conn().exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, KeyFlag) "
                        "VALUES(?, ?, ?, ?, ?)",
                        {key, i + 1, fields[i], fields[i], i == 0 ? 1 : 0});
    }
    // The keys of the rows a search finds, in key order.
    QString found(const Condition& search) {
        // X99 is no row's code, so the extra condition filters nothing. It puts a bound value of
        // its own ahead of those of the search, so the joined condition must keep its values in
        // the order of its placeholders.
        const Condition where = Condition("ClientCode<>?", {"X99"}) && search;
        QSqlQuery q = conn().query(
            SelectStatementText("SELECT ClientNo FROM JBClient WHERE %s ORDER BY ClientNo", where), where.values());
        QStringList keys;
        while (q.next())
            keys << q.value(0).toString();
        return keys.join(',');
    }
    // Reads the dataset in its own row order, without sorting, so a test comparing the list also
    // checks the statement's ORDER BY. The key column must be called ClientNo in the statement.
    static QStringList gridKeys(const TfrmSelect& s) {
        QStringList keys;
        for (int r = 0; r < s.dtsSelect->rowCount(); ++r)
            keys << s.dtsSelect->valueAt(r, "ClientNo").toString();
        return keys;
    }
    QStringList messages;
};
TESSALY_BOTH_ENGINES(SelectTest);

// A record editor without controls: the test fills its dataset.
class TestClientEdit : public TfrmRootSet {
  public:
    using TfrmRootSet::TfrmRootSet;
};
} // namespace

TEST_P(SelectTest, FragmentsFindExactlyTheirRowsIgnoringCase) {
    const Dialect& d = conn().dialect();
    // The keys are written as found() returns them: joined by commas in key order, and empty when
    // no row matches.
    struct Case {
        SelectSearchKind kind;
        const char* keyword;
        const char* keys;
    } cases[] = {
        {SelectSearchKind::Name, "O'Neil", "1"},        // a quote is only a character
        {SelectSearchKind::Name, "o'NEIL", "1"},        // case ignored
        {SelectSearchKind::Name, "100%", "2"},          // % is not a wildcard
        {SelectSearchKind::Name, "a_b", "4,6"},         // _ is not a wildcard; case ignored
        {SelectSearchKind::Name, "\\", ""},             // the escape character itself
        {SelectSearchKind::Code, "c0", "1,2,3,4,5,6"},  //
        {SelectSearchKind::CodeOrName, "oneil", "7"},   // either column
        {SelectSearchKind::CodeOrName, "  ", "1,2,3,4,5,6,7"}, // nothing typed: every row
    };
    for (const Case& c : cases)
        EXPECT_EQ(found(SelectSearchCondition(d, "ClientCode", "ClientName", c.kind, QString::fromUtf8(c.keyword))),
                  c.keys)
            << c.keyword;
    // The two presets are joined by OR: X0 finds row 7 by code, cotton finds rows 2 and 3 by name.
    EXPECT_EQ(found(SelectPresetCondition(d, "ClientCode", "ClientName", "X0", "cotton")), "2,3,7");
    // A column name becomes part of the SQL text and cannot be bound like a value, so one that is
    // not a plain name must throw.
    EXPECT_THROW(ContainsCondition(d, "ClientName; DROP TABLE JBClient", "x"), DbError);
}

TEST_P(SelectTest, PresetSearchesTheStatementThatGoesOnAfterItsPlaceholder) {
    TfrmSelect select;
    select.strMDataSQL = "SQLTestClient";
    select.strCodeFieldName = "ClientCode";
    select.strNameFieldName = "ClientName";
    // Row 3 has the code C03, which the preset c0 would find, so its absence from the grid shows
    // that this condition is applied.
    select.strWhereSelect = Condition("ClientNo<>?", {"3"}); // the opener's own condition
    select.strCodeFieldValue = "c0";
    select.show();
    EXPECT_EQ(select.suiCodeWhere->text(), "c0");
    // Index 0 searches by code and 1 by name; a code preset selects the first.
    EXPECT_EQ(select.suicmbSelectType->currentIndex(), 0);
    // ORDER BY ClientCode DESC survived; the opener's condition holds.
    EXPECT_EQ(gridKeys(select), QStringList({"6", "5", "4", "2", "1"}));
    EXPECT_EQ(select.strTableKey, "ClientNo"); // from the dictionary

    // A typed name fragment replaces the preset, never the opener's condition.
    select.suiCodeWhere->setText("COTTON");
    // Two names contain cotton, rows 2 and 3, and the opener's condition takes out row 3.
    select.suicmbSelectType->setCurrentIndex(1);
    QTest::mouseClick(select.siobtQuery, Qt::LeftButton);
    EXPECT_EQ(gridKeys(select), QStringList({"2"}));
    select.suiCodeWhere->setText("O'Neil");
    // Return in the keyword edit must run the same search as the button.
    select.suiCodeWhere->setFocus();
    QTest::keyClick(select.suiCodeWhere, Qt::Key_Return);
    EXPECT_EQ(gridKeys(select), QStringList({"1"}));

    // Enter in the grid chooses the current row.
    QTest::keyClick(select.dbgSelect->view(), Qt::Key_Return);
    EXPECT_TRUE(select.blnSelect);
    EXPECT_EQ(select.returnKeyValue, "1");
    EXPECT_EQ(select.returnCodeValue, "C01");
    EXPECT_EQ(select.returnNameValue, "O'Neil Shop");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// A NUL in the keyword, typed or handed over by the opener, is refused naming
// the keyword edit before any statement runs, alike on both engines; never
// the connection's nameless "【输入的内容】".
TEST_P(SelectTest, ANulInTheKeywordIsRefusedNamingItBeforeAnyStatement) {
    const QString refusal = QStringLiteral("【关键字】含有空字符（NUL），请删除后重试。");
    // The NUL is added as a character of its own, which a QString counts like any other. Were it
    // ignored or the text cut there, C0 would find six rows, and the grid would differ from the
    // seven it had.
    const QString nul = QStringLiteral("C0") + QChar(u'\0');
    {
        TfrmSelect select;
        select.strMDataSQL = "SQLTestClient";
        select.strCodeFieldName = "ClientCode";
        select.strNameFieldName = "ClientName";
        select.show();
        const QStringList before = gridKeys(select);
        ASSERT_EQ(before.size(), 7);
        select.suiCodeWhere->setText(nul);
        int statements = 0;
        // The hook is set only around the click, so the statements that filled the grid are not
        // counted. It refers to a local variable and has to be removed before that goes out of
        // scope.
        MainConnection().setStatementHook([&](const QString&) { ++statements; });
        QTest::mouseClick(select.siobtQuery, Qt::LeftButton);
        MainConnection().setStatementHook({});
        EXPECT_EQ(statements, 0);
        EXPECT_EQ(messages, QStringList({refusal}));
        EXPECT_EQ(gridKeys(select), before);
    }
    messages.clear();
    TfrmSelect select;
    select.strMDataSQL = "SQLTestClient";
    select.strCodeFieldName = "ClientCode";
    select.strNameFieldName = "ClientName";
    // Here the keyword comes from the opener, so the refusal appears while the dialog is being
    // shown, and the list is filled as if there were no preset.
    select.strCodeFieldValue = nul;
    select.show();
    EXPECT_EQ(messages, QStringList({refusal}));
    EXPECT_EQ(gridKeys(select).size(), 7); // every row of the opener's condition
}

TEST_P(SelectTest, NamePresetSearchesByNameAndAnEmptyListChoosesNothing) {
    TfrmSelect select;
    select.strMDataSQL = "SQLTestClient";
    select.strCodeFieldName = "ClientCode";
    select.strNameFieldName = "ClientName";
    // With only a name preset, the dialog switches its search type to names by itself.
    select.strNameFieldValue = "nobody here";
    select.show();
    EXPECT_EQ(select.suicmbSelectType->currentIndex(), 1);
    EXPECT_TRUE(select.dtsSelect->isEmpty());
    // With no row to choose, the button leaves the dialog open and blnSelect false. Escape then
    // closes it with no key returned, which is how an opener can tell that nothing was chosen.
    QTest::mouseClick(select.suibtSelect, Qt::LeftButton);
    EXPECT_FALSE(select.blnSelect);
    EXPECT_TRUE(select.isVisible());
    QTest::keyClick(&select, Qt::Key_Escape);
    EXPECT_FALSE(select.isVisible());
    EXPECT_FALSE(select.blnSelect);
    EXPECT_TRUE(select.returnKeyValue.isEmpty());
}

TEST_P(SelectTest, TreeNodeShowsEverythingUnderItAndTheRootShowsAllAgain) {
    // Categories as the rows, with their own tree beside them.
    conn().exec("INSERT INTO JBGoodsType(GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) VALUES "
                "('11110001', '001', '服装', '0', '11110001'), "
                "('11110002', '002', '上衣', '11110001', '1111000111110002'), "
                "('11110003', '003', '鞋', '0', '11110003')");
    // The key is renamed ClientNo so that gridKeys() can read it.
    addStatement("SQLTestType",
                 "SELECT GoodsTypeNo AS ClientNo, GoodsTypeCode, GoodsTypeName, AutoCode FROM JBGoodsType "
                 "WHERE %s ORDER BY AutoCode",
                 {"ClientNo", "GoodsTypeCode", "GoodsTypeName", "AutoCode"});
    TfrmSelect select;
    select.strMDataSQL = "SQLTestType";
    // A WHERE clause cannot use a name given in the SELECT list, so the key is set to the real
    // column here and not left to the dictionary, which holds ClientNo.
    select.strTableKey = "GoodsTypeNo";
    select.strCodeFieldName = "GoodsTypeCode";
    select.strNameFieldName = "GoodsTypeName";
    select.strTypeTableName = "JBGoodsType";
    select.strBTypeNo = "GoodsTypeNo";
    select.strBTypeCode = "GoodsTypeCode";
    select.strBTypeName = "GoodsTypeName";
    select.strParentFieldName = "ParentNo";
    select.show();
    ASSERT_TRUE(select.suiTreeSelect->isVisible());
    QTreeWidgetItem* root = select.suiTreeSelect->topLevelItem(0);
    // Only the two categories with parent '0' hang directly under the root; the third is found
    // under 服装.
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* clothes = root->child(0);
    EXPECT_EQ(clothes->text(0), "服装");
    ASSERT_EQ(clothes->childCount(), 1);

    select.suiCodeWhere->setText("鞋");
    select.suicmbSelectType->setCurrentIndex(1);
    select.siobtQueryClick();
    EXPECT_EQ(gridKeys(select), QStringList({"11110003"}));
    // Neither 服装 nor 上衣 contains 鞋, so keeping the keyword would leave the list empty.
    select.suiTreeSelectClick(clothes); // the keyword is not kept
    EXPECT_EQ(gridKeys(select), QStringList({"11110001", "11110002"}));
    select.suiTreeSelectClick(root);
    EXPECT_EQ(gridKeys(select).size(), 3);
}

TEST_P(SelectTest, AddingFromTheSelectorShowsTheNewRowAfterTheEditorCloses) {
    TfrmSelect select;
    select.strMDataSQL = "SQLTestClient";
    select.strCodeFieldName = "ClientCode";
    select.strNameFieldName = "ClientName";
    select.strRightModuleNo = "frmClientInfo";
    select.strMTableName = "JBClient"; // the table the editor writes is configuration
    auto* editor = new TestClientEdit(&select, "frmClientEdit");
    select.frmSRootSet = editor;
    select.show();
    const int before = select.dtsSelect->rowCount();

    // Queued before the click because the editor has to be filled, saved and closed while the
    // click is still being handled; the checks after it expect the editor to be done. With the
    // editor as context, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, editor, [editor]() {
        editor->dtsBaseInfo->setValue("ClientCode", "C77");
        editor->dtsBaseInfo->setValue("ClientName", "New Client");
        editor->SaveRecord();
        editor->close();
    });
    QTest::mouseClick(select.suibtAdd, Qt::LeftButton);
    EXPECT_EQ(select.dtsSelect->rowCount(), before + 1);
    EXPECT_EQ(select.dtsSelect->text("ClientName"), "New Client"); // the new row is current
    // The test never sets ClientNo. The new key starts with the 1111 that SetUp() put in
    // strOrgDptNo, and is numbered from 1 since no earlier client has that prefix.
    EXPECT_EQ(select.dtsSelect->text("ClientNo"), "1111000001");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(SelectTest, AddAndEditNeedTheirRights) {
    // The clerk gets no rows in XTOPRight, so both buttons must be refused.
    conn().exec("INSERT INTO JBUser(UserNo, UserCode, UserName, SystemFlag) VALUES('002', 'clerk', 'Clerk', 0)");
    strCurUserNo = "002";
    strCurUserCode = "clerk";
    strCurUserName = "Clerk";
    TfrmSelect select;
    select.strMDataSQL = "SQLTestClient";
    select.strCodeFieldName = "ClientCode";
    select.strNameFieldName = "ClientName";
    select.strRightModuleNo = "frmClientInfo";
    auto* editor = new TestClientEdit(&select, "frmClientEdit");
    select.frmSRootSet = editor;
    select.show();
    QTest::mouseClick(select.suibtAdd, Qt::LeftButton);
    QTest::mouseClick(select.suibtEdit, Qt::LeftButton);
    // One refusal for each button, in the order clicked. The list is compared whole, so a missing
    // or extra message fails too.
    EXPECT_EQ(messages, QStringList({"对不起，您没有权限使用该功能，请与系统管理员联系。",
                                     "对不起，您没有权限使用该功能，请与系统管理员联系。"}));
    EXPECT_FALSE(editor->isVisible());
}
