// Functions a print's window hands its templates, and the variables a
// template keeps for itself.

#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportTexts.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "tests/support/TypeText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// One master band over "bill" with one text object; the printed texts of that object, row by row.
QStringList PrintedTexts(const QString& text, const DataSet& bill, const ReportData& extra = {}) {
    ReportLayout t;
    ReportBand band;
    band.dataset = QStringLiteral("bill");
    ReportObject o;
    o.width = 150;
    o.text = text;
    band.objects << o;
    t.bands << band;
    // The caller's data is copied before the bill is added, so one ReportData can serve several
    // calls without collecting datasets from earlier ones.
    ReportData data = extra;
    data.addDataset(QStringLiteral("bill"), bill);
    QStringList out;
    // The loop names the pages member of the returned object directly, which keeps that whole
    // object alive until the loop ends. Reaching the pages through a function called on the
    // temporary would not give that guarantee.
    for (const auto& page : PrepareReport(t, data).pages)
        for (const auto& item : page.items)
            out << item.text;
    return out;
}

ReportData DocumentData() {
    ReportData data;
    AddDocumentPrintFunctions(data);
    return data;
}

// Runs the call and hands back the exception's text, or an empty string when nothing is thrown. A
// caller looking for a non-empty phrase therefore also fails when the expected error never comes.
// Only exceptions derived from std::exception are caught; others pass through to the test.
QString ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The raw string passes the \" pairs on as they stand, for the template reader to unescape. The T
// delimiter is needed because the text itself contains a bracket followed by a quote, as at the
// end of the ChangeToCh lines, which would end a plain R"( literal early.
const char* kBillTemplate = R"T(TessalyReport 1
Report Name="销售单" Width=210 Height=297 Left=10 Top=10 Right=10 Bottom=10
Variable Name=StortStr Value="Amount DESC"
Variable Name=制单说明 Value="请核对 \"金额\""
Band Kind=PageHeader Height=8
Text X=0 Y=0 W=190 H=8 Text="排序：[StortStr] 说明：[制单说明]"
Band Kind=MasterData Height=8 Dataset=bill
Field X=0 Y=0 W=30 H=8 Text="bill.Goods"
Text X=40 Y=0 W=150 H=8 Text="[ChangeToCh([Amount])]"
Band Kind=ReportSummary Height=8
Expression X=0 Y=0 W=190 H=8 Text="'合计：' + ChangeToCh(SUM(bill.Amount))"
End
)T";

} // namespace

TEST(ReportFunctions, ChineseAmountsAndWholeNumbersByTable) {
    // The rows cover a fraction, a whole number written with decimals, an amount below one, nulls
    // and a negative. The last Qty, 2147483648, is one more than a signed 32-bit integer can hold.
    const auto bill =
        MakeDataSet({Money("Amount"), Field("Qty", FieldType::Decimal)}, {{Dec("1234.5"), Dec("12")},
                                                                          {Dec("12.00"), Dec("1.5")},
                                                                          {Dec("0.05"), Dec("-3")},
                                                                          {QVariant(), QVariant()},
                                                                          {Dec("-1200"), Dec("2147483648")}});
    // A null amount prints as empty text, not as zero in words. An amount with no fraction ends in
    // 整, while 0.05 names only its 伍分 and leaves out the yuan part.
    EXPECT_EQ(PrintedTexts(QStringLiteral("[ChangeToCh([Amount])]"), *bill, DocumentData()),
              (QStringList{"壹仟贰佰叁拾肆元伍角", "拾贰元整", "伍分", "", "负壹仟贰佰元整"}));
    // The argument is any expression; names ignore case, as the template designer writes them.
    EXPECT_EQ(PrintedTexts(QStringLiteral("[changetoch(bill.Amount * 2)]"), *bill, DocumentData()).first(),
              "贰仟肆佰陆拾玖元整");
    // Each text is Qty's answer, then Amount's. Row one gives 1/0, since 12 is whole and 1234.5 is
    // not. In row two 12.00 still counts as whole, so 1.5 and 12.00 give 0/1. Nulls give 0/0. In
    // the last row 2147483648 gives 0 although it has no fraction, and -1200 gives 1.
    EXPECT_EQ(PrintedTexts(QStringLiteral("[CheckInt([Qty])]/[CHECKINT(Amount)]"), *bill, DocumentData()),
              (QStringList{"1/0", "0/1", "1/0", "0/0", "0/1"}));

    // The routines themselves, for texts a template may hand over.
    EXPECT_EQ(ReportChangeToCh(QStringLiteral(" 100 ")), "壹佰元整");
    // Text that is not a number gives an empty result instead of an error, so a template passing
    // it still prints.
    EXPECT_EQ(ReportChangeToCh(QStringLiteral("abc")), "");
    EXPECT_EQ(ReportCheckInt(QStringLiteral("12")), "1");
    EXPECT_EQ(ReportCheckInt(QStringLiteral("12.5")), "0");
    EXPECT_EQ(ReportCheckInt(QString()), "0");
}

TEST(ReportFunctions, ADocumentPrintShowsTheAmountInWordsInThePdf) {
    const auto bill =
        MakeDataSet({Text("Goods"), Money("Amount")}, {{"衬衫", Dec("1234.5")}, {"外套", Dec("100")}});
    Report report;
    report.loadFromText(QString::fromUtf8(kBillTemplate));
    report.data.addDataset(QStringLiteral("bill"), *bill);
    // The functions must be in the report's data before prepare() runs, because both the master
    // band and the summary call ChangeToCh. Loading the template beforehand does not need them.
    AddDocumentPrintFunctions(report.data);
    const QStringList rows = Rows(Rendered(report.prepare()));
    // One row is expected per printed band: the header with both variables filled in, two master
    // rows, then the summary. The summary converts the sum and not the single rows: 1234.5 + 100 =
    // 1334.5, so 壹仟叁佰叁拾肆元伍角.
    const QStringList expected{"排序：Amount DESC 说明：请核对 \"金额\"", "衬衫 壹仟贰佰叁拾肆元伍角",
                               "外套 壹佰元整", "合计：壹仟叁佰叁拾肆元伍角"};
    EXPECT_EQ(rows, expected);
}

TEST(ReportFunctions, FunctionsThePrintDoesNotHaveOrThatFailAreClearErrors) {
    const auto bill = MakeDataSet({Money("Amount")}, {{Dec("5")}});
    // Each template text is paired with a phrase its error has to contain. Matching a part leaves
    // the rest of the wording free to change.
    const struct {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"[Nothing([Amount])]", "Nothing"},              // never registered
        {"[ChangeToCh(Amount, 2)]", "one argument"},     // one argument only
        {"[ChangeToCh()]", "needs one argument"},        // none at all
        {"[ChangeToCh([Amount)]]", "']' is missing"},    // bracket left open inside
        {"[Fails(Amount)]", "Fails\" failed: no paper"}, // the function's own failure
    };
    ReportData data = DocumentData();
    data.setFunction(QStringLiteral("Fails"),
                     [](const QString&) -> QString { throw std::runtime_error("no paper"); });
    for (const auto& c : cases) {
        // The printed texts are thrown away; only the exception matters here. If a case printed
        // without error, the empty string returned would not contain the phrase and the check
        // would fail.
        const QString error = ErrorOf([&] { PrintedTexts(QString::fromUtf8(c.text), *bill, data); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mentions))) << c.text << ": " << error.toStdString();
    }
    // A name taken away again is unknown again; an empty function is never called.
    data.setFunction(QStringLiteral("CHANGETOCH"), nullptr);
    // The function was registered under another spelling than the one used to remove it, so this
    // lookup proves that removal ignores case too. The next one shows that the other function is
    // left in place.
    EXPECT_EQ(data.function(QStringLiteral("ChangeToCh")), nullptr);
    EXPECT_NE(data.function(QStringLiteral("checkint")), nullptr);
    EXPECT_TRUE(ErrorOf([&] {
                    PrintedTexts(QStringLiteral("[ChangeToCh(Amount)]"), *bill, data);
                }).contains(QStringLiteral("ChangeToCh")));

    // At the window the user sees the failure; nothing is printed.
    const auto lines = MakeDataSet({Text("Goods"), Money("Amount")}, {{"衬衫", Dec("5")}});
    Report report;
    report.loadFromText(QString::fromUtf8(kBillTemplate));
    // This report gets its dataset but no document functions, so the template's ChangeToCh call is
    // what makes the print fail.
    report.data.addDataset(QStringLiteral("bill"), *lines);
    MessageRecorder messages;
    SetDefaultPrinterLookup([] { return QStringLiteral("never used"); });
    EXPECT_FALSE(report.showOrPrint(false));
    // The lookup is put back before the ASSERT below, because a failing ASSERT leaves the test at
    // once and the replacement would then stay set for later tests.
    SetDefaultPrinterLookup(nullptr);
    ASSERT_EQ(messages.shown.size(), 1);
    // The message itself is the general print failure text; the name of the function that caused
    // it appears only in the detail.
    EXPECT_EQ(messages.shown[0].message, QString::fromUtf8(kPrintFailedText));
    EXPECT_TRUE(messages.shown[0].detail.contains(QStringLiteral("ChangeToCh")))
        << messages.shown[0].detail.toStdString();
}

TEST(ReportFunctions, AMaskedArgumentGivesAMaskedResult) {
    const auto bill = MakeDataSet({Money("Amount")}, {{Dec("5")}});
    ReportData data = DocumentData();
    // The mask has to carry through the function call. Otherwise the words for 5 would print and
    // give away the hidden amount.
    data.maskField(QStringLiteral("Amount"));
    EXPECT_EQ(PrintedTexts(QStringLiteral("[ChangeToCh(Amount)]"), *bill, data),
              QStringList{kReportMaskedText});
}

TEST(ReportVariables, KeptInTheTemplateAndReadByExpressions) {
    const ReportLayout t = ReportLayout::fromText(QString::fromUtf8(kBillTemplate));
    ASSERT_EQ(t.variables.size(), 2);
    EXPECT_EQ(t.variables[0], (ReportVariable{"StortStr", "Amount DESC"}));
    EXPECT_EQ(t.variables[1].value, "请核对 \"金额\"");
    // This is an ASSERT because the next line dereferences the pointer, and findVariable gives
    // null for a name it does not know.
    ASSERT_TRUE(t.findVariable(QStringLiteral("stortstr")));
    EXPECT_EQ(t.findVariable(QStringLiteral("stortstr"))->value, "Amount DESC");
    EXPECT_EQ(t.findVariable(QStringLiteral("Missing")), nullptr);

    // Saved and read back: the same template, the same text.
    const QString saved = t.toText();
    // The line breaks on both sides pin the whole line: the name stands without quotes, while the
    // value, which contains a blank, is quoted.
    EXPECT_TRUE(saved.contains(QStringLiteral("\nVariable Name=StortStr Value=\"Amount DESC\"\n")))
        << saved.toStdString();
    EXPECT_EQ(ReportLayout::fromBytes(saved.toUtf8()), t);
    EXPECT_EQ(ReportLayout::fromText(saved).toText(), saved);
    // An empty value is legal, unlike an empty name, and must survive saving and reading back.
    ReportLayout emptyValue = t;
    emptyValue.variables[0].value.clear();
    EXPECT_EQ(ReportLayout::fromText(emptyValue.toText()), emptyValue);

    // A variable the window hands in wins over the template's own of that name.
    const auto bill = MakeDataSet({Text("Goods"), Money("Amount")}, {{"衬衫", Dec("1")}});
    ReportData data = DocumentData();
    data.addDataset(QStringLiteral("bill"), *bill);
    // The name is spelled in capitals on purpose: the window's value replaces the template's
    // StortStr although the case differs. 制单说明 is not handed in, so it keeps the template's value.
    data.setVariable(QStringLiteral("STORTSTR"), QStringLiteral("Goods"));
    const PreparedReport prepared = PrepareReport(t, data);
    EXPECT_EQ(prepared.pages[0].items[0].text, "排序：Goods 说明：请核对 \"金额\"");
}

TEST(ReportVariables, TemplatesWithoutVariablesReadAndSaveAsBefore) {
    const QString old = QStringLiteral("TessalyReport 1\n"
                                       "Report Name=goods Width=210 Height=297 Left=10 Top=10 Right=10 "
                                       "Bottom=10\n"
                                       "Band Kind=MasterData Height=8 Dataset=goods\n"
                                       "Text X=0 Y=0 W=60 H=8 Text=商品\n"
                                       "End\n");
    const ReportLayout t = ReportLayout::fromText(old);
    EXPECT_TRUE(t.variables.isEmpty());
    // The comparison is exact, so an empty variable list must add nothing to the saved text, and
    // attribute order and quoting must stay as they were.
    EXPECT_EQ(t.toText(), old);
}

TEST(ReportVariables, BadVariableLinesAreRefused) {
    const QString head = QStringLiteral("TessalyReport 1\nReport Name=x\n");
    const struct {
        const char* what;
        QString text;
        int line;
    } cases[] = {
        {"no name", head + QStringLiteral("Variable Value=1\nEnd\n"), 3},
        {"a name no expression can read", head + QStringLiteral("Variable Name=\"a b\"\nEnd\n"), 3},
        {"a name starting with a digit", head + QStringLiteral("Variable Name=1a\nEnd\n"), 3},
        {"given twice", head + QStringLiteral("Variable Name=a\nVariable Name=A\nEnd\n"), 4},
        {"after a band", head + QStringLiteral("Band Kind=PageHeader\nVariable Name=a\nEnd\n"), 4},
        {"before the Report line", QStringLiteral("TessalyReport 1\nVariable Name=a\nEnd\n"), 2},
        {"unknown attribute", head + QStringLiteral("Variable Name=a Kind=x\nEnd\n"), 3},
    };
    for (const auto& c : cases) {
        try {
            ReportLayout::fromText(c.text);
            // Reached only if the text was read without an exception, which would otherwise let
            // the case pass unnoticed.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReportFormatError& e) {
            EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
        }
    }
    // A template built in code is checked the same way before it prints.
    ReportLayout t;
    t.variables = {{"a", "1"}, {"A", "2"}};
    EXPECT_THROW(t.validate(), ReportFormatError);
    t.variables = {{"", "1"}};
    // There is no validate() call here: preparing must refuse the empty name by itself.
    EXPECT_THROW(PrepareReport(t, ReportData()), ReportFormatError);
}

namespace {

// Types into the cell the table has open for editing (or opens it with F2) and confirms with Enter.
void TypeIntoCell(QTableWidget* table, int row, int column, const QString& text) {
    table->setCurrentCell(row, column);
    table->setFocus();
    // The cast gives null when nothing has the focus or when the focused widget is not a line
    // edit, and F2 is then used to open the editor.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
        QTest::keyClick(table, Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // A failing ASSERT leaves only this helper, not the test that called it. It still keeps the
    // lines below from using a null editor.
    ASSERT_TRUE(editor) << "no cell editor opened";
    // Selecting everything first makes the typed text replace the old content instead of being
    // added to it.
    editor->selectAll();
    TypeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate commits a line edit on Return through a queued call, so the cell changes
    // only once events have been processed.
    QCoreApplication::processEvents();
}

} // namespace

TEST(ReportDesigner, VariablePanelAddsEditsAndRemovesVariables) {
    ReportDesigner designer;
    designer.setTemplate(ReportLayout::fromText(QString::fromUtf8(kBillTemplate)));
    designer.resize(1100, 900);
    designer.show();
    // The window has to be on screen: the test clicks and types into it, and isVisible() on the
    // error label is true only while its parents are shown too.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    auto* table = designer.findChild<QTableWidget*>(QStringLiteral("tblVariables"));
    auto* add = designer.findChild<QPushButton*>(QStringLiteral("btAddVariable"));
    auto* remove = designer.findChild<QPushButton*>(QStringLiteral("btDeleteVariable"));
    auto* error = designer.findChild<QLabel*>(QStringLiteral("lblVariableError"));
    // The widgets are found by object name, so renaming one in the designer ends the test here
    // instead of crashing it on a null pointer.
    ASSERT_TRUE(table && add && remove && error);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "StortStr");
    EXPECT_EQ(table->item(0, 1)->text(), "Amount DESC");
    // Loading a template must not count as a change by the user.
    EXPECT_FALSE(designer.isModified());

    // Add: a new row opens its name for typing.
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(table->rowCount(), 3);
    // The new variable is part of the template as soon as its row appears, before a name has been
    // typed.
    EXPECT_EQ(designer.reportTemplate().variables.size(), 3);
    EXPECT_TRUE(designer.isModified());
    TypeIntoCell(table, 2, 0, QStringLiteral("备注"));
    TypeIntoCell(table, 2, 1, QStringLiteral("先款后货"));
    // Edit an existing value.
    TypeIntoCell(table, 0, 1, QStringLiteral("Goods ASC"));

    // A name that clashes (ignoring case) or that no expression could read is refused.
    for (const char* bad : {"stortstr", "两 个", "9号"}) {
        // Hiding the label first makes each round prove its own error, not one left over from the
        // name before.
        error->hide();
        TypeIntoCell(table, 2, 0, QString::fromUtf8(bad));
        EXPECT_EQ(table->item(2, 0)->text(), "备注") << bad;
        EXPECT_TRUE(error->isVisible()) << bad;
    }
    // The refused names must not reach the template either, even though the cell already shows the
    // old text again.
    EXPECT_EQ(designer.reportTemplate().variables[2], (ReportVariable{"备注", "先款后货"}));

    // Remove the second one.
    table->setCurrentCell(1, 0);
    QTest::mouseClick(remove, Qt::LeftButton);
    const ReportLayout t = designer.reportTemplate();
    ASSERT_EQ(t.variables.size(), 2);
    EXPECT_EQ(t.variables[0], (ReportVariable{"StortStr", "Goods ASC"}));
    EXPECT_EQ(t.variables[1], (ReportVariable{"备注", "先款后货"}));
    EXPECT_EQ(table->rowCount(), 2);

    // What the designer hands back saves and reads back, and prints the new values.
    EXPECT_EQ(ReportLayout::fromText(t.toText()), t);
    const auto bill = MakeDataSet({Text("Goods"), Money("Amount")}, {{"衬衫", Dec("1")}});
    ReportData data = DocumentData();
    data.addDataset(QStringLiteral("bill"), *bill);
    ReportLayout withNote = t;
    // The first object of the first band is the page header's text, so the result is the first
    // item on the first page.
    withNote.bands[0].objects[0].text = QStringLiteral("[StortStr]/[备注]");
    EXPECT_EQ(PrepareReport(withNote, data).pages[0].items[0].text, "Goods ASC/先款后货");
}

// Logged in English, a print's amount in words is English, and its texts read
// through the translation routine: captions with their colon, the page line
// as a sentence, expressions and doubled brackets untouched.
TEST(ReportFunctions, InEnglishAmountsInWordsAndTextsAreEnglish) {
    // The language is a global, so it is kept here and put back at the end. The checks in between
    // are EXPECTs, which do not leave the test early and skip that step.
    const int language = intLanguage;
    intLanguage = 1;
    const struct {
        const char* amount;
        const char* words;
    } amounts[] = {
        {"0", "Zero and 00/100"},
        {"0.5", "Zero and 50/100"},
        {"12", "Twelve and 00/100"},
        {"1234.5", "One Thousand Two Hundred Thirty-Four and 50/100"},
        {"1000000", "One Million and 00/100"},
        {"-20.05", "Minus Twenty and 05/100"},
        {"101.999", "One Hundred Two and 00/100"},
    };
    // Cents are written as a two-digit fraction and rounded: 101.999 becomes 102.00 and reads One
    // Hundred Two and 00/100. A negative amount gets Minus in front.
    for (const auto& a : amounts)
        EXPECT_EQ(ReportChangeToCh(QString::fromLatin1(a.amount)), QString::fromLatin1(a.words)) << a.amount;
    const struct {
        const char* text;
        // A QString and not a plain literal, because one expected text is built at run time from
        // TranslateText. That case checks the colon and the untouched expression without fixing
        // the English wording of the caption.
        QString english;
    } texts[] = {
        {"第[PAGE#]页 共[TOTALPAGES]页", QStringLiteral("Page [PAGE#] of [TOTALPAGES]")},
        {"制单人：[dtsMain.Operator]", TranslateText(QStringLiteral("制单人")) + ": [dtsMain.Operator]"},
        {"合计金额（大写）：[ChangeToCh([dtsMain.Amount])]", QStringLiteral("Amount in words: [ChangeToCh([dtsMain.Amount])]")},
        {"[[单据编号]", QStringLiteral("[[单据编号]")},
        {"Total", QStringLiteral("Total")},
    };
    for (const auto& t : texts)
        EXPECT_EQ(TranslateReportText(QString::fromUtf8(t.text)), t.english) << t.text;
    // Switching back within the same run shows that both routines follow the current language on
    // each call. In language 0 the caption comes back unchanged, with its full-width colon.
    intLanguage = 0;
    EXPECT_EQ(ReportChangeToCh("1234.5"), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    EXPECT_EQ(TranslateReportText(QStringLiteral("制单人：")), QStringLiteral("制单人："));
    intLanguage = language;
}
