// The base-data lists print every value whole on the operator's road:
// RunTessaly from an empty data folder, the administrator logged in, once in
// Chinese and once in English; each list (colours, sizes, their groups,
// operators, warehouses, settlement accounts, expense items, brands, in/out
// types, employees, clients, client levels, suppliers) holds a row of
// ordinary values and one whose texts fill their columns' declared sizes,
// is opened from the main menu and printed through its print menu's system
// template to PDF. Every text the pages draw fits its box inside the page
// body (a long one wraps and its row grows), each value prints whole, money
// with two places, and the English page carries no Chinese caption.

#include "tests/report/LaidOutPage.h"
#include "tests/shell/AccountTestSupport.h"
#include "tests/shell/PrintRoad.h"
#include "tests/shell/ProgramTestSupport.h"
#include "tests/shell/RoadSteps.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/AccountUpgrade.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/Decimal.h"
#include "core/ui/RootBaseInfo.h"

#include <QDir>

// A namespace of its own: the shell tests are built in unity batches.
namespace list_print_values_road {

class ListPrintValuesRoadTest : public EmptyDataFolderTest {
  protected:
    void SetUp() override {
        EmptyDataFolderTest::SetUp();
        SetUpgradePackagePath(BaseUpgradePackage());
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        EmptyDataFolderTest::TearDown();
    }
    QStringList boxes;
};
TESSALY_BOTH_ENGINES(ListPrintValuesRoadTest);

// A text of the column's declared length: a code's letters and digits, or Chinese.
QString Filled(bool code, int length) {
    const QString base =
        code ? QStringLiteral("A2026-XL-0012-B")
             : QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第一分公司男式纯棉加厚长袖休闲格衬衫");
    QString s;
    while (s.size() < length)
        s += base;
    return s.left(length);
}

struct Column {
    const char* name;
    int length; // declared VARCHAR length; 0 for money
    bool code;
};

// A list and the table its rows come from; the key column comes first.
struct List {
    const char* menu;
    const char* form;
    const char* table;
    QVector<Column> columns;
};

const QVector<List>& Lists() {
    static const QVector<List> lists = {
        {"Color1",
         "frmColorInfo",
         "JBColor",
         {{"ColorNo", 20, true}, {"ColorCode", 20, true}, {"ColorName", 50, false}, {"Memo", 200, false}}},
        {"Size1",
         "frmSizeInfo",
         "JBSize",
         {{"SizeNo", 20, true}, {"SizeCode", 20, true}, {"SizeName", 50, false}, {"Memo", 200, false}}},
        {"NCGroup", "frmCGroupInfo", "JBCGroup", {{"CGroupNo", 20, true}, {"CGroupName", 100, false}}},
        {"NSGroup", "frmSGroup", "JBSGroup", {{"SGroupNo", 20, true}, {"SGroupName", 100, false}}},
        {"NXTUser",
         "frmUserInfo",
         "JBUser",
         {{"UserNo", 20, true}, {"UserCode", 20, true}, {"UserName", 50, false}}},
        {"NJBStore",
         "frmStoreInfo",
         "JBStore",
         {{"StoreNo", 20, true},
          {"StoreCode", 20, true},
          {"StoreName", 100, false},
          {"Place", 200, false},
          {"LAndHeight", 50, true},
          {"Memo", 400, false}}},
        {"NJBPayType",
         "frmRePayTypeInfo",
         "JBAccountDetail",
         {{"AccSubjectNo", 20, true},
          {"AccSubjectCode", 20, true},
          {"AccSubjectName", 100, false},
          {"BankNo", 60, true},
          {"BeginAmount", 0, false},
          {"Amount", 0, false}}},
        {"NJBExpense",
         "frmExpenseInfo",
         "JBExpense",
         {{"ExpenseNo", 20, true},
          {"ExpenseCode", 20, true},
          {"ExpenseName", 100, false},
          {"Memo", 400, false}}},
        {"NJBBrand",
         "frmBrandInfo",
         "JBBrand",
         {{"BrandNo", 20, true},
          {"BrandCode", 20, true},
          {"BrandName", 100, false},
          {"ProduceArea", 100, false},
          {"ProducerName", 100, false},
          {"Telephone", 50, true},
          {"Fax", 50, true}}},
        {"NJBOtherInOut",
         "frmInOutTypeInFo",
         "JBSTInOutType",
         {{"STInOutTypeNo", 20, true}, {"Name", 50, false}}},
        {"NJBEmployee",
         "frmEmployeeInfo",
         "JBEmployee",
         {{"EmployeeNo", 20, true},
          {"EmployeeCode", 20, true},
          {"EmployeeName", 50, false},
          {"Sex", 10, false},
          {"Diploma", 20, false},
          {"Duty", 50, false}}},
        {"NJBClient",
         "frmClientInfo",
         "JBClient",
         {{"ClientNo", 20, true},
          {"ClientCode", 20, true},
          {"ClientName", 100, false},
          {"LinkMan", 50, false}}},
        {"NJBClientLevel",
         "frmClientLevelInfo",
         "JBClientLevel",
         {{"ClientLevelNo", 20, true},
          {"LevelCode", 20, true},
          {"LevelName", 50, false},
          {"Memo", 200, false}}},
        {"NJBSupplier",
         "frmSupplierInfo",
         "JBSupplier",
         {{"SupplierNo", 20, true},
          {"SupplierCode", 20, true},
          {"SupplierName", 100, false},
          {"LinkMan", 50, false},
          {"TelePhone", 50, true}}},
    };
    return lists;
}

// The money of the two rows: an ordinary whole amount and one of thirteen digits (as many as the program's
// exact decimals hold).
const char* const kMoney[] = {"500", "1234567890123.4567"};

// The value a row holds in a column: row 0 ordinary, row 1 at the declared size.
QString RowValue(const Column& c, int row) {
    if (c.length == 0) return QString::fromLatin1(kMoney[row]);
    if (row == 0) {
        const QString ordinary = c.code ? QStringLiteral("A2026-XL-0012") : QStringLiteral("华联纺织公司");
        return ordinary.left(c.length);
    }
    // Keys of the two rows differ in their first character.
    QString v = Filled(c.code, c.length);
    if (c.code) v[0] = QLatin1Char('Z');
    return v;
}

void WriteRows(Connection& c) {
    if (c.exists("SELECT 1 FROM JBColor WHERE ColorNo=?", {RowValue(Lists().first().columns.first(), 1)}))
        return;
    for (const List& l : Lists()) {
        QStringList names, marks;
        for (const Column& col : l.columns) {
            names << QString::fromLatin1(col.name);
            marks << QStringLiteral("?");
        }
        for (int row = 0; row < 2; ++row) {
            QVariantList values;
            for (const Column& col : l.columns)
                values << RowValue(col, row);
            c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                       .arg(QString::fromLatin1(l.table), names.join(','), marks.join(',')),
                   values);
        }
    }
}

// What one printed list lacks: a value not printed whole, a text cut, a
// caption left Chinese on an English page.
QStringList Faults(const List& l, const PreparedReport& report, bool english) {
    QStringList faults = LaidOutCuts(report);
    const QMultiHash<QString, QString> printed = LaidOutValues(report);
    QStringList values;
    for (const Column& col : l.columns) {
        const QString object = QStringLiteral("dtsBaseData.") + QString::fromLatin1(col.name);
        const bool onPage = printed.contains(object);
        for (int row = 0; row < 2; ++row) {
            QString want = RowValue(col, row);
            if (col.length == 0) want = Decimal::fromString(want).toString(2);
            values << want;
            if (onPage && !printed.values(object).contains(want))
                faults << QStringLiteral("%1 does not print \"%2\": %3")
                              .arg(object, want, printed.values(object).join(" | "));
        }
    }
    if (english) {
        const QStringList chinese = LaidOutChinese(report, values);
        if (!chinese.isEmpty()) faults << QStringLiteral("Chinese captions: ") + chinese.join(" | ");
    }
    return faults;
}

TEST_P(ListPrintValuesRoadTest, EveryBaseDataListPrintsEveryValueWholeInBothLanguages) {
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        const QString lang = language ? QStringLiteral("en") : QStringLiteral("zh");
        enum Step { Open, Print, Printing, Done } step = Open;
        int at = 0;
        PdfPrintSteps printing;
        QStringList failures;
        QSet<QString> printedLists;
        const bool previewBefore = blnPrintPreview;
        const int rc = RunLoggedIn(language, boxes, [&](TfrmMain& main) -> bool {
            main.resize(1200, 760);
            switch (step) {
            case Open:
                if (at == 0) WriteRows(MainConnection());
                if (at >= Lists().size()) {
                    step = Done;
                    return true;
                }
                EXPECT_TRUE(main.runMenuItem(QString::fromLatin1(Lists()[at].menu))) << Lists()[at].menu;
                step = Print;
                return false;
            case Print: {
                TfrmRootBaseInfo* list = nullptr;
                for (auto* w : main.findChildren<TfrmRootBaseInfo*>())
                    if (w->objectName() == QLatin1String(Lists()[at].form) && w->isVisible()) list = w;
                if (!list) return false;
                blnPrintPreview = true;
                printing.start(
                    list->suitbPrint,
                    QDir(m_dir.path()).filePath(QStringLiteral("%1-%2.pdf").arg(Lists()[at].form, lang)));
                step = Printing;
                return false;
            }
            case Printing: {
                if (!printing.tick()) return false;
                const List& l = Lists()[at];
                if (!printing.failure().isEmpty()) {
                    failures << QStringLiteral("%1: print: %2").arg(l.form, printing.failure());
                } else {
                    printedLists.insert(QString::fromLatin1(l.form));
                    for (const QString& f : Faults(l, printing.prepared(), language == 1))
                        failures << QStringLiteral("%1: %2").arg(QString::fromLatin1(l.form), f);
                }
                ++at;
                step = Open;
                return false;
            }
            case Done:
                return true;
            }
            return true;
        });
        blnPrintPreview = previewBefore;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(step, Done);
        EXPECT_EQ(printedLists.size(), Lists().size());
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    }
}

} // namespace list_print_values_road
