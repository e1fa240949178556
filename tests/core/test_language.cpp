/*
 * Checks how Chinese phrases and dataset values become English, and that translated values are for
 * display only. The phrase tests compare lookups with fixed tables of expected texts, while the
 * dataset tests fill a DataSet in memory, switch the language, translate named columns and read
 * them back. The last test repeats this over a real table on both engines and saves the dataset
 * afterwards. The language number and the message handler are shared by the whole process, so the
 * fixtures reset what their tests change.
 */
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <QHash>
#include <QSet>

namespace {

// Every test leaves the program in Chinese mode without a message handler.
class LanguageTest : public testing::Test {
  protected:
    // Runs even when an ASSERT ends a test early, so a handler that captured a local of that test
    // is gone before the next one starts.
    void TearDown() override {
        intLanguage = 0;
        SetMessageHandler(nullptr);
    }
};

// Both texts are UTF-8 bytes and must go through QString::fromUtf8() before they are compared.
struct Case {
    const char* input;
    const char* expected;
};

// Scans from row 0, so a repeated key gives its lowest row. An absent key gives -1, which callers
// must rule out before using it as an index.
int FirstRowOf(const QString& key) {
    for (int i = 0; i < PhraseCount(); ++i)
        if (PhraseKey(i) == key) return i;
    return -1;
}

} // namespace

// The table fixes what may follow a phrase without hiding it: for "保存[F2]" the phrase "保存" is
// translated and "[F2]" is put back unchanged. A text with no known phrase comes back as it was,
// never empty.
TEST_F(LanguageTest, EnglishModeKeepsDecorationsAroundKnownPhrases) {
    const Case cases[] = {
        {"删除(&D)", "Delete(&D)"},   // accelerator kept
        {"新增 2", "Add 2"},          // blank and counter kept
        {"商品名称:", "Goods Name:"}, // ASCII colon kept
        {"合计:", "Sum:"},
        {"保存[F2]", "Save[F2]"},
        {"折扣(%)", "Discount(%)"},
        {"保存\t", "Save\t"},                  // control character is a suffix too
        {"保存成功！", "Saved successfully."}, // found whole
        {"服装版（后台）", "Cloth(Back) Edition"},
        {"提示|警告", "Hint|Warn"}, // both sides of the bar
        {"提示|警告:", "Hint|Warn:"},
        {"提示|", "Hint|"},                 // empty back part
        {"提示|没有的词", "Hint|没有的词"}, // unknown back part stays
        {"商品 名称:", "Goods Name:"},
        {"商品 名称", "Goods Name"}, // found again without blanks
        {"新增 |删除", "Add|Delete"},
        {"F5", "F5"}, // only suffix characters: never translated
        {"(%)", "(%)"},
        {"", ""},
        {"合计：", "合计："},             // a full-width colon is not a suffix
        {"删除.", "删除."},               // nor is a full stop
        {"服装版(后台)", "服装版(后台)"}, // ASCII brackets do not match the full-width row
        {"这不是词条", "这不是词条"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranslatePhrase(QString::fromUtf8(c.input), 1), QString::fromUtf8(c.expected)) << c.input;
}

TEST_F(LanguageTest, ChineseModeAndInvalidIndexReturnTheTextUnchanged) {
    const char* inputs[] = {"删除(&D)", "提示|警告", "保存成功！", "新增 2", "F5", ""};
    for (const char* input : inputs) {
        const QString text = QString::fromUtf8(input);
        EXPECT_EQ(TranslatePhrase(text, 0), text);
        // There is no language 2; an index outside the table must give the text back and not fail.
        EXPECT_EQ(TranslatePhrase(text, 2), text);
        intLanguage = 0;
        EXPECT_EQ(TranslateText(text), text);
    }
}

// The same text is asked for in both languages in turn, so a result remembered from the first call
// would fail here.
TEST_F(LanguageTest, TranslateTextFollowsTheLanguageAtEachCall) {
    intLanguage = 1;
    EXPECT_EQ(TranslateText(QStringLiteral("删除(&D)")), QStringLiteral("Delete(&D)"));
    intLanguage = 0;
    EXPECT_EQ(TranslateText(QStringLiteral("删除(&D)")), QStringLiteral("删除(&D)"));
}

TEST_F(LanguageTest, LookupUsesTheFirstRowOfARepeatedKey) {
    EXPECT_EQ(LookupPhrase(QStringLiteral("商品"), 0), QStringLiteral("商品"));
    EXPECT_EQ(LookupPhrase(QStringLiteral("商品"), 1), QStringLiteral("Goods"));
    // LookupPhrase() wants the exact key and answers a miss with an empty text, where
    // TranslatePhrase() would set the colon aside or return its input.
    EXPECT_TRUE(LookupPhrase(QStringLiteral("商品:"), 1).isEmpty());
    EXPECT_TRUE(LookupPhrase(QStringLiteral("商品"), 2).isEmpty());

    // Every repeated key: lookups give the first row even where a later row says otherwise.
    QHash<QString, int> seen;
    int repeated = 0;
    for (int i = 0; i < PhraseCount(); ++i) {
        const QString key = PhraseKey(i);
        // Only the first row of a key is remembered; later rows are compared with it and never
        // replace it.
        if (!seen.contains(key)) {
            seen.insert(key, i);
            continue;
        }
        ++repeated;
        EXPECT_EQ(LookupPhrase(key, 1), PhraseEnglish(seen.value(key))) << key.toStdString();
        EXPECT_EQ(TranslatePhrase(key, 1), PhraseEnglish(seen.value(key))) << key.toStdString();
    }
    // With 2108 rows, 21 repeats leave the 2087 distinct keys that the next test counts. Adding or
    // removing a row means changing these numbers together.
    EXPECT_EQ(repeated, 21);
    const int first = FirstRowOf(QStringLiteral("全选"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(TranslatePhrase(QStringLiteral("全选"), 1), QStringLiteral("Select All"));
    EXPECT_EQ(PhraseEnglish(first), QStringLiteral("Select All"));
}

TEST_F(LanguageTest, TableHasItsRowsInOrderWithAnEnglishTextEach) {
    ASSERT_EQ(PhraseCount(), 2108);
    EXPECT_EQ(PhraseKey(0), QStringLiteral("并且"));
    EXPECT_EQ(PhraseKey(16), QStringLiteral("编号"));
    EXPECT_EQ(PhraseKey(2107), QStringLiteral("柯岚中英文版服装管理软件"));
    // Rows run from 0 to 2107, so 2108 is one past the end and must give an empty text.
    EXPECT_TRUE(PhraseKey(2108).isEmpty());
    QSet<QString> keys;
    for (int i = 0; i < PhraseCount(); ++i) {
        const QString key = PhraseKey(i);
        const QString english = PhraseEnglish(i);
        keys.insert(key);
        EXPECT_FALSE(key.isEmpty()) << i;
        EXPECT_FALSE(english.trimmed().isEmpty()) << key.toStdString();
        EXPECT_EQ(english, english.trimmed()) << key.toStdString();
        // A literal "#13" would be shown to the user as it stands; a line break has to be a real
        // one.
        EXPECT_FALSE(english.contains(QStringLiteral("#13"))) << key.toStdString();
    }
    EXPECT_EQ(keys.size(), 2087);
}

TEST_F(LanguageTest, FixedEnglishTextsStayAsWritten) {
    // The first fourteen entries must stay in the order of the table's rows, because the loop at
    // the end compares them by index. Further entries belong after them.
    const Case fixed[] = {
        {"并且", "and"},
        {"或", "or"},
        {"或者", "or"},
        {"等于", "egual to"},
        {"不等于", "not egual to"},
        {"大于", "greater than"},
        {"大于等于", "greater than or egual"},
        {"小于", "less than"},
        {"小于等于", "less than or egual to"},
        {"属于", "be part of"},
        {"包含", "containing"},
        {"不包含", "not containing"},
        {"左包含", "left containing"},
        {"右包含", "right containing"},
        {"是", "Yes"},
        {"否", "No"},
        {"新增", "Add"},
        {"修改", "Modify"},
        {"删除", "Delete"},
        {"查询", "Search"},
        {"保存", "Save"},
        {"刷新", "Refresh"},
        {"取消", "Cancel"},
        {"退出", "Exit"},
        {"审核", "Audit"},
        {"反审核", "Anti-Audit"},
        {"导出", "Export"},
        {"打印", "Print"},
        {"确定", "OK"},
        {"报表设计器", "Report Designer"},
        {"提示", "Hint"},
        {"询问", "Hint"},
        {"警告", "Warn"},
        {"错误", "Error"},
        {"未知计算机", "Unkonw computer"},
        {"无法完成此项操作。", "Can not complete this operation."},
        {"不能为空。", "can not be empty."},
        {"保存成功！", "Saved successfully."},
        {"保存失败！", "Saved unsuccessfully."},
        {"失败原因", "reason"},
        {"该模块没有SQL语句！", "This module does not contain SQL sentence!"},
        {"该模块的SQL语句没有设置主键！", "The SQL sentence of This module does not contain Key Field!"},
        {"存取数据库错误！", "Can not Access to database!"},
        {"未找到该表相关单类型名。", "Can not find the bill type."},
        // The restore question shows a line break where its text had a literal "#13".
        {"有其他用户正在使用该帐套，要还原数据库必须断开，连接确实要断开吗？",
         "Someone else are using this account-book,you have to disconnet it when restore the databse.\n"
         " Are you sure to disconnet it?"},
        {"该字段的值经过翻译后超过字段的最大长度。",
         "The Length of the translation Result of This Field Value is more than the Maximum length of This "
         "Field."},
        {"现金", "Cash"},
        {"工商银行", "ICBC"},
        {"零售账户", "Retail Account"},
        {"服装版（后台）", "Cloth(Back) Edition"},
        {"柯岚中英文版服装管理软件", "Kelan Clothing Management Software (zh-en)"},
    };
    for (const Case& c : fixed) {
        const QString key = QString::fromUtf8(c.input);
        const int row = FirstRowOf(key);
        ASSERT_GE(row, 0) << c.input;
        // Reads the English text of the row directly, so neither suffix handling nor the search
        // without blanks can hide a changed row.
        EXPECT_EQ(PhraseEnglish(row), QString::fromUtf8(c.expected)) << c.input;
    }
    // The condition operators are the first fourteen rows.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(PhraseKey(i), QString::fromUtf8(fixed[i].input));
}

TEST_F(LanguageTest, CharacterTests) {
    struct CharCase {
        const char* text;
        bool digits;
        bool letters;
    };
    // Blanks and tabs around the text are ignored but one inside is not: " 0123 " counts as
    // digits, "1 2" does not. An empty or blank text passes both tests, and full-width digits pass
    // neither.
    const CharCase cases[] = {
        {"", true, true},       {" 0123 ", true, false}, {"abcXYZ", false, true}, {"a1", false, false},
        {" ", true, true},      {"\t", true, true},      {"１２", false, false},  {"&", false, false},
        {"商品", false, false}, {"1 2", false, false},
    };
    for (const CharCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsAllDigits(text), c.digits) << c.text;
        EXPECT_EQ(IsAllLetters(text), c.letters) << c.text;
        // The combined test wants all digits or all letters; the mixture "a1" fails it.
        EXPECT_EQ(IsDigitsOrLetters(text), c.digits || c.letters) << c.text;
    }
    // Four Chinese characters give 20, five for each; an empty text has no width.
    EXPECT_EQ(EstimateTextWidth(QStringLiteral("商品名称")), 20);
    EXPECT_EQ(EstimateTextWidth(QString()), 0);
}

// ---- dataset columns ---------------------------------------------------------

namespace {

struct Recorded {
    int type;
    QString caption;
    QString message;
};

// The type stays as FieldDef sets it. A size of 0 means no limit on the length.
FieldDef TextField(const QString& name, int size) {
    FieldDef f;
    f.name = name;
    f.size = size;
    return f;
}

// A dataset of settlement accounts: AccName (size 20 unless told), Remark (unlimited).
void FillAccounts(DataSet& ds, const QStringList& names, int nameSize = 20) {
    ds.createFields({TextField(QStringLiteral("AccNo"), 10), TextField(QStringLiteral("AccName"), nameSize),
                     TextField(QStringLiteral("Remark"), 0)});
    int no = 1;
    for (const QString& name : names) {
        ds.append();
        ds.setValue(QStringLiteral("AccNo"), QString::number(no++));
        ds.setValue(QStringLiteral("AccName"), name);
        // Remark gets the same text as AccName, so a test can see whether a column that was not
        // named has changed.
        ds.setValue(QStringLiteral("Remark"), name);
        ds.post();
    }
    // Without this the appended rows would still count as changes, and isModified() could not show
    // whether translating adds any.
    ds.acceptChanges();
}

// A null value reads as an empty text here, so a test for null must ask valueAt() itself.
QStringList Column(const DataSet& ds, const QString& field) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, field).toString();
    return out;
}

} // namespace

TEST_F(LanguageTest, ValueListTranslatesOnlyListedValuesOfNamedFields) {
    DataSet ds;
    FillAccounts(ds, {QStringLiteral("现金"), QStringLiteral("提示"), QStringLiteral("工商银行"),
                      QStringLiteral("我的银行"), QStringLiteral("零售账户")});
    ds.setCurrentRow(3);
    intLanguage = 1;
    // The field list allows blanks and another letter case, and an unknown field is skipped
    // without an error. "提示" is a known phrase, but it stays because it is not among the account
    // names.
    TranslateAccountNames(ds, QStringLiteral(" accname , NoSuchField"));

    EXPECT_EQ(Column(ds, QStringLiteral("AccName")),
              (QStringList{QStringLiteral("Cash"), QStringLiteral("提示"), QStringLiteral("ICBC"),
                           QStringLiteral("我的银行"), QStringLiteral("Retail Account")}));
    // A field not named stays as it is, and the position is kept.
    EXPECT_EQ(Column(ds, QStringLiteral("Remark")).first(), QStringLiteral("现金"));
    EXPECT_EQ(ds.currentRow(), 3);
    // Translating must not mark rows as changed, or a later save would write the English text.
    // Controls switched off during the work must be on again.
    EXPECT_FALSE(ds.isModified());
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(LanguageTest, WithoutValueListEveryKnownValueTranslates) {
    DataSet ds;
    FillAccounts(ds, {QStringLiteral("现金"), QStringLiteral("提示"), QStringLiteral("我的银行")});
    intLanguage = 1;
    // With no value list the whole phrase table applies, so "提示" now becomes "Hint"; "我的银行" is in
    // no row and stays.
    TranslateDataSetFields(ds, QStringLiteral("AccName,Remark"));
    EXPECT_EQ(Column(ds, QStringLiteral("AccName")),
              (QStringList{QStringLiteral("Cash"), QStringLiteral("Hint"), QStringLiteral("我的银行")}));
    EXPECT_EQ(Column(ds, QStringLiteral("Remark")), Column(ds, QStringLiteral("AccName")));
}

TEST_F(LanguageTest, ChineseModeChangesNoDatasetValue) {
    DataSet ds;
    FillAccounts(ds, {QStringLiteral("现金"), QStringLiteral("工商银行")});
    intLanguage = 0;
    TranslateDataSetFields(ds, QStringLiteral("AccName"));
    TranslateIncomeTypes(ds, QStringLiteral("AccName"));
    TranslateAdminName(ds, QStringLiteral("AccName"));
    EXPECT_EQ(Column(ds, QStringLiteral("AccName")),
              (QStringList{QStringLiteral("现金"), QStringLiteral("工商银行")}));
}

TEST_F(LanguageTest, OverLongTranslationKeepsTheValueAndShowsAnError) {
    QList<Recorded> shown;
    // The handler writes to the local list by reference; TearDown() removes it before another test
    // can show a message.
    SetMessageHandler([&](int type, const QString& caption, const QString& message, int, const QString&) {
        shown.append({type, caption, message});
        return 7;
    });
    DataSet ds;
    // "Cash" (4) fits a size of 4; "ICBC" too; "Retail Account" (14) does not.
    FillAccounts(ds, {QStringLiteral("现金"), QStringLiteral("零售账户"), QStringLiteral("工商银行")}, 4);
    intLanguage = 1;
    // Two calls run over the same column, yet the value that does not fit may be reported only
    // once, and it must not keep "工商银行" after it from becoming "ICBC".
    TranslateSubjectClasses(ds, QStringLiteral("AccName"));
    TranslateAccountNames(ds, QStringLiteral("AccName"));

    EXPECT_EQ(Column(ds, QStringLiteral("AccName")),
              (QStringList{QStringLiteral("Cash"), QStringLiteral("零售账户"), QStringLiteral("ICBC")}));
    // An ASSERT, because shown[0] is read next and must exist.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, int(mdtError));
    // The caption and the message follow the current language too, while the value in brackets
    // stays in Chinese.
    EXPECT_EQ(shown[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(
        shown[0].message,
        QStringLiteral("【零售账户】:The Length of the translation Result of This Field Value is more than "
                       "the Maximum length of This Field.\nPlease contact the system administrator"));
}

TEST_F(LanguageTest, EmptyDatasetAndNullValuesAreLeftAlone) {
    DataSet empty;
    FillAccounts(empty, {});
    intLanguage = 1;
    TranslateDataSetFields(empty, QStringLiteral("AccName"));
    EXPECT_EQ(empty.rowCount(), 0);

    DataSet ds;
    FillAccounts(ds, {QStringLiteral("现金")});
    // AccName is never set in this row, so it is null; translating must not turn it into an empty
    // text.
    ds.append();
    ds.setValue(QStringLiteral("AccNo"), QStringLiteral("9"));
    ds.post();
    TranslateDataSetFields(ds, QStringLiteral("AccName"));
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("AccName")).toString(), QStringLiteral("Cash"));
    EXPECT_TRUE(ds.valueAt(1, QStringLiteral("AccName")).isNull());
}

// ---- translated values never reach the database --------------------------------

class LanguageDbTest : public DbTest {
  protected:
    // This fixture derives from DbTest and not from LanguageTest, so it has to reset the language
    // itself.
    void TearDown() override {
        intLanguage = 0;
        DbTest::TearDown();
    }
};
TESSALY_BOTH_ENGINES(LanguageDbTest);

TEST_P(LanguageDbTest, TranslatedValuesAreShownButNeverWrittenBack) {
    conn().exec(
        "CREATE TABLE TestAccount (AccNo VARCHAR(10) PRIMARY KEY, AccName VARCHAR(20), Remark VARCHAR(40))");
    conn().exec("INSERT INTO TestAccount (AccNo, AccName) VALUES (?, ?)", {"1", QStringLiteral("现金")});
    conn().exec("INSERT INTO TestAccount (AccNo, AccName) VALUES (?, ?)", {"2", QStringLiteral("我的银行")});

    DataSet ds;
    ds.open(conn(), "SELECT AccNo, AccName, Remark FROM TestAccount ORDER BY AccNo");
    intLanguage = 1;
    TranslateAccountNames(ds, QStringLiteral("AccName"));
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("AccName")).toString(), QStringLiteral("Cash"));

    ds.setCurrentRow(0);
    // The edit is made in the row whose AccName now reads "Cash". An update that wrote every shown
    // column would put "Cash" into the table; only Remark may be written.
    ds.setValue(QStringLiteral("Remark"), QStringLiteral("changed"));
    ds.post();
    {
        // The block ends the guard's life after the commit, so the checks below read the table
        // outside the transaction.
        TransactionGuard tx(conn());
        ds.applyToTable(conn(), QStringLiteral("TestAccount"), {QStringLiteral("AccNo")});
        tx.commit();
    }
    EXPECT_EQ(conn().scalar("SELECT AccName FROM TestAccount WHERE AccNo=?", {"1"}).toString(),
              QStringLiteral("现金"));
    EXPECT_EQ(conn().scalar("SELECT Remark FROM TestAccount WHERE AccNo=?", {"1"}).toString(),
              QStringLiteral("changed"));
}
