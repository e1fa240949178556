// Print templates in the account: numbers, protection of the system
// templates, files, the template manager driven offscreen, the print menu of
// a list window, every list window's system template and masked prices on
// paper. Prints are read back from PDF with pdftotext.

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestDb.h"
#include "tests/support/TypeText.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/ColorSizeWindows.h"
#include "backoffice/reports/FormReportPrint.h"
#include "backoffice/reports/PrintTemplateStore.h"
#include "backoffice/reports/ReportDesign.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/DMFM.h"
#include "core/Numbering.h"
#include "core/Globals.h"
#include "core/Rights.h"
#include "core/db/Condition.h"
#include "db/DocumentTemplates.h"
#include "db/ReportTemplates.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/RootBaseInfo.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportFunctions.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <thread>

namespace {

// Builds the smallest template these tests need: a page header carrying the name and one data band
// with a single field. The two-argument arg() fills all the places in one pass, so a percent sign
// in the name is not expanded again. The name goes between quotes unescaped, so pass one without a
// quote or line break. Equal arguments give equal bytes, which the tests rely on when they compare
// stored templates.
QByteArray ListTemplateText(const QString& name,
                            const QString& field = QStringLiteral("dtsBaseData.ColorName")) {
    return QStringLiteral("TessalyReport 1\n"
                          "Report Name=\"%1\"\n"
                          "Band Kind=PageHeader Height=10\n"
                          "Text X=0 Y=0 W=100 H=8 Text=\"%1\"\n"
                          "Band Kind=MasterData Height=6 Dataset=dtsBaseData\n"
                          "Field X=0 Y=0 W=60 H=6 Text=\"%2\"\n"
                          "End\n")
        .arg(name, field)
        .toUtf8();
}

// Puts the program's global state into a known condition around each test: the administrator is
// logged on, the main connection is open on the test account, and messages are recorded and
// answered by a handler instead of waiting for a person. What SetUp installs globally, TearDown
// has to take out again.
class PrintTemplateTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so the failure has to
        // be checked here before anything uses the account.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // The handler captures this fixture, so it must be removed before the fixture goes away.
        // Questions are answered with the current value of answer, every other kind of message
        // with 7.
        SetMessageHandler(
            [this](int type, const QString&, const QString& message, int, const QString& detail) {
                messages << message;
                details << detail;
                return type == mdtQuestion ? answer : 7;
            });
        // A failure here skips the rest of SetUp and the test body, but TearDown still runs, so
        // TearDown has to cope with a half-finished setup.
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        // This number and code make the operator the administrator; the masked price test swaps
        // both to become a clerk. The name appears on paper as the operator and is checked there.
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        strOrgDptNo = "1111";
        // Only the template manager can be created by name here; any other form name yields a null
        // window.
        SetFormFactory([](const QString& formName, QWidget* owner) -> QWidget* {
            if (formName == QLatin1String("frmReportDesign")) return new TfrmReportDesign(owner);
            return nullptr;
        });
        // An empty name stands for no default printer, so the outcome does not depend on the
        // printers of the machine running the tests. The print menu test needs this to reach the
        // print dialog.
        SetDefaultPrinterLookup([] { return QString(); });
    }
    void TearDown() override {
        // The hooks are cleared first, so nothing that closes afterwards can call into this
        // fixture or its lambdas. The base class tears down last, after the windows are closed and
        // the globals are reset.
        SetDefaultPrinterLookup(nullptr);
        SetFormFactory(nullptr);
        SetTemplatePrinter(nullptr);
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // The condition is pasted into the statement as text and only the values are bound, so pass
    // nothing but literals written in the test. Without arguments it counts the whole table, which
    // lets a before and after comparison notice a row added under any module.
    int count(const QString& where = QStringLiteral("1=1"), const QVariantList& values = {}) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM XTReport WHERE ") + where, values).toInt();
    }
    // A missing template comes back as empty bytes, just like an empty one, so a test that
    // compares for equality should first make sure its reference is not empty.
    QByteArray bytesOf(const QString& module, const QString& no) {
        return ReadPrintTemplate(conn(), module, no).value_or(PrintTemplate()).report;
    }
    // A file of the same name is overwritten. The QFile closes when the function returns, so the
    // bytes are on disk before the caller uses the path. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dataFolder()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Both lists grow by one entry per message. Tests often clear messages alone, after which the
    // indexes no longer match; details is therefore read from its end.
    QStringList messages, details;
    // The reply to questions: 6 means yes and 7 means no, as the delete test shows by trying both.
    int answer = 6;
};

// ---- the store ----------------------------------------------------------------------------------

TEST_P(PrintTemplateTest, NumbersFollowTheLargestNumberOfTheTableInNumericOrder) {
    // The numbers are stored as text, where \"9\" sorts after \"10\". With both present, a text
    // maximum and a numeric maximum differ.
    conn()
        .exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
              {"frmA", "9", "nine", ListTemplateText("nine")})
        .finish();
    conn()
        .exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
              {"frmB", "10", "ten", ListTemplateText("ten")})
        .finish();
    // A number that is not numeric must neither break the search for the largest number nor take
    // part in it.
    conn()
        .exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
              {"frmA", "X7", "not a number", ListTemplateText("x")})
        .finish();
    // Numbers up to 99 belong to the shipped templates.
    EXPECT_EQ(AddPrintTemplate(conn(), "frmA", "first", ListTemplateText("first")), "100");
    // The 120 belongs to frmB, yet the next template of frmA gets 121: the largest number is
    // sought over the whole table, not within the module.
    conn()
        .exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
              {"frmB", "120", "later", ListTemplateText("later")})
        .finish();
    EXPECT_EQ(AddPrintTemplate(conn(), "frmA", "next", ListTemplateText("next")), "121");
    QStringList numbers;
    for (const PrintTemplate& t : ListPrintTemplates(conn(), "frmA"))
        numbers << t.reportNo;
    EXPECT_EQ(numbers, QStringList({"9", "X7", "100", "121"})); // shorter numbers first
}

TEST_P(PrintTemplateTest, TwoWorkstationsAddingAtOnceGetDistinctNumbers) {
    // Each thread gets a connection and a result list of its own, so the two share nothing in
    // memory and meet only in the database.
    auto first = openAccount();
    auto second = openAccount();
    QStringList a, b;
    auto addMany = [](Connection* c, QStringList* out) {
        for (int i = 0; i < 8; ++i)
            *out << AddPrintTemplate(*c, "frmA", QStringLiteral("t%1").arg(i), ListTemplateText("t"));
    };
    std::thread t1(addMany, first.get(), &a);
    std::thread t2(addMany, second.get(), &b);
    t1.join();
    t2.join();
    // Two threads times eight templates make 16 numbers. One number given out twice would shrink
    // the united set to 15, and the row count below shows that every insert really arrived.
    const QSet<QString> all(a.cbegin(), a.cend());
    EXPECT_EQ((all + QSet<QString>(b.cbegin(), b.cend())).size(), 16);
    EXPECT_EQ(count("ModuleNo=?", {"frmA"}), 16);
}

TEST_P(PrintTemplateTest, SystemDefaultsAreRefusedWithTheirMessagesAndStayUnchanged) {
    const QByteArray shipped = bytesOf("frmColorInfo", "1");
    // Without this check a missing template would make the later comparisons hold between two
    // empty values.
    ASSERT_FALSE(shipped.isEmpty());
    // Each case pairs a forbidden change with the exact message it must raise. The changes are
    // stored as functions so that they run inside the try block and not while the table is built.
    const struct {
        const char* message;
        std::function<void()> change;
    } cases[] = {
        {"系统默认样式不能修改，如需修改请新增一个样式再修改！",
         [&] { StorePrintTemplateDesign(conn(), "frmColorInfo", "1", "mine", ListTemplateText("mine")); }},
        {"系统默认样式不能改名！", [&] { RenamePrintTemplate(conn(), "frmColorInfo", "1", "mine"); }},
        {"系统默认样式不能删除", [&] { DeletePrintTemplate(conn(), "frmColorInfo", "1"); }},
    };
    // The count covers the whole table, so a refused design that was quietly saved as a new row
    // would show up too.
    const int before = count();
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.message);
        try {
            tc.change();
            // Reached only when the change went through without throwing. An exception of another
            // type is not caught here and fails the test by itself.
            ADD_FAILURE() << "not refused";
        } catch (const PrintTemplateRefused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(tc.message));
        }
        EXPECT_EQ(bytesOf("frmColorInfo", "1"), shipped);
        EXPECT_EQ(count(), before);
    }
}

TEST_P(PrintTemplateTest, ADesignIsStoredOverItsOwnModuleAndNumberOnly) {
    // The same number 500 exists in both modules, because a template is identified by module and
    // number together. A statement that filtered on the number alone would change both rows.
    for (const char* module : {"frmA", "frmB"})
        conn()
            .exec("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES(?,?,?,?,0)",
                  {module, "500", "same", ListTemplateText("same")})
            .finish();
    // The returned number tells the caller where the design ended up: the same one when the row
    // exists, a different one when it had to be added anew.
    EXPECT_EQ(StorePrintTemplateDesign(conn(), "frmA", "500", "changed", ListTemplateText("changed")), "500");
    EXPECT_EQ(bytesOf("frmA", "500"), ListTemplateText("changed"));
    EXPECT_EQ(bytesOf("frmB", "500"), ListTemplateText("same"));
    EXPECT_EQ(ReadPrintTemplate(conn(), "frmB", "500")->reportName, "same");

    // Deleted meanwhile on another workstation: the design becomes a new row, never lost.
    ASSERT_TRUE(DeletePrintTemplate(conn(), "frmA", "500"));
    const QString again = StorePrintTemplateDesign(conn(), "frmA", "500", "kept", ListTemplateText("kept"));
    EXPECT_NE(again, "500");
    EXPECT_EQ(ReadPrintTemplate(conn(), "frmA", again)->reportName, "kept");
    // Deleting reports whether a row was there: true for the first deletion above, false now,
    // since the saved design lives under its new number.
    EXPECT_FALSE(DeletePrintTemplate(conn(), "frmA", "500"));
}

TEST_P(PrintTemplateTest, ImportNamesByTheFileAndRefusesWhatIsNoTemplate) {
    // The upper-case extension checks that the ending is removed from the name whatever its case.
    const QString sales = write("Sales.FRF", ListTemplateText("x"));
    const PrintTemplate added = ImportPrintTemplate(conn(), "frmColorInfo", sales);
    EXPECT_EQ(added.reportName, "Sales");
    EXPECT_EQ(bytesOf("frmColorInfo", added.reportNo), ListTemplateText("x"));
    // COALESCE lets the test accept both 0 and NULL as the mark of an ordinary template.
    EXPECT_EQ(conn()
                  .scalar("SELECT COALESCE(IsDefault,0) FROM XTReport WHERE ModuleNo=? AND ReportNo=?",
                          {"frmColorInfo", added.reportNo})
                  .toInt(),
              0);

    const int before = count();
    QByteArray cut = ListTemplateText("x");
    cut.chop(4); // "End\n" missing: a file cut short
    // The length is given explicitly because the data holds a zero byte, at which a plain C string
    // would end. Three letters and three control bytes make 6.
    const QByteArray binary("FRF\0\x01\x02", 6);
    // Four ways of being no template: text without the format's first line, a file lacking its end
    // mark, binary data and an empty file. All of them must fail as format errors, while a file
    // that cannot be found is a refusal, tested below.
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"hello.frf", "hello world\n"},
                                      {"cut.frf", cut},
                                      {"old.frf", binary},
                                      {"empty.frf", QByteArray()}}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(ImportPrintTemplate(conn(), "frmColorInfo", write(name, bytes)), ReportFormatError);
    }
    EXPECT_THROW(ImportPrintTemplate(conn(), "frmColorInfo", QDir(dataFolder()).filePath("missing.frf")),
                 PrintTemplateRefused);
    // One count after all five attempts is enough, since a row left behind by any of them would
    // raise it.
    EXPECT_EQ(count(), before);
}

// These functions work on the path text alone, so no account is needed and the files need not
// exist. Only a final .frf counts as the extension: /tmp/a.frf.txt keeps its full name on import
// and gets another .frf on export, whereas /tmp/x.frf is left as it is.
TEST(PrintTemplateFiles, NamesOfImportedAndExportedFiles) {
    const struct {
        const char *in, *imported, *exported;
    } cases[] = {
        {"/tmp/Sales.FRF", "Sales", "/tmp/Sales.FRF"},
        {"/tmp/x", "x", "/tmp/x.frf"},
        {"/tmp/x.frf", "x", "/tmp/x.frf"},
        {"/tmp/a.frf.txt", "a.frf.txt", "/tmp/a.frf.txt.frf"},
        {"/tmp/销售单.frf", "销售单", "/tmp/销售单.frf"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.in);
        EXPECT_EQ(ImportedTemplateName(QString::fromUtf8(tc.in)), QString::fromUtf8(tc.imported));
        EXPECT_EQ(ExportFileName(QString::fromUtf8(tc.in)), QString::fromUtf8(tc.exported));
    }
}

// ---- the manager --------------------------------------------------------------------------------

TEST_P(PrintTemplateTest, ManagerAddsACopyWrittenOnlyByTheDesignersSave) {
    // The handlers for the three dialogs are set up before the click on btAdd, because that click
    // runs the whole chain: name, model, designer. Checks inside a handler see the state while its
    // dialog is still open.
    TfrmColorInfo list;
    list.show();
    QCoreApplication::processEvents();
    TfrmReportDesign manager(&list);
    // The module is set before show(), and right after it the manager holds that module's single
    // system template.
    manager.strPrintModule = "frmColorInfo";
    manager.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(manager.dtsRept->rowCount(), 1);
    const QByteArray shipped = bytesOf("frmColorInfo", "1");
    const int before = count();

    // An empty name is refused and the dialog stays; then "A" copies the system template.
    WhenShown<TfrmRepNameInPut>([this](TfrmRepNameInPut& d) {
        d.btOK->click();
        EXPECT_EQ(messages.value(0), "名称不能为空！");
        EXPECT_TRUE(d.isVisible());
        TypeText(d.edtName, QStringLiteral("  A  "));
        d.btOK->click();
    });
    WhenShown<TfrmReptModel>([](TfrmReptModel& d) {
        EXPECT_EQ(d.dtsModel->rowCount(), 1);
        d.btOK->click();
    });
    QString savedNo;
    WhenShown<ReportDesignerDialog>([&](ReportDesignerDialog& d) {
        EXPECT_EQ(count(), before); // nothing written before the save
        // The last band is selected first as a fallback, then the loop moves the selection to the
        // data band, so that the added field has a suitable band to go to.
        d.designer()->select(d.designer()->reportTemplate().bands.size() - 1);
        for (int b = 0; b < d.designer()->reportTemplate().bands.size(); ++b)
            if (d.designer()->reportTemplate().bands[b].kind == BandKind::MasterData) d.designer()->select(b);
        d.designer()->addField("dtsBaseData.ColorName");
        // Saving goes through the designer's own action, as from its toolbar. Afterwards the
        // design counts as unmodified, so close() does not ask the question met in the second half
        // of this test.
        d.designer()->findChild<QAction*>("actSave")->trigger();
        EXPECT_FALSE(d.designer()->isModified());
        d.close();
    });
    manager.btAdd->click();

    EXPECT_EQ(count(), before + 1);
    // The name leads to the new number. It is trimmed so that padding in the column cannot disturb
    // the comparison with currentReportNo() below.
    const QString no =
        conn()
            .scalar("SELECT ReportNo FROM XTReport WHERE ModuleNo=? AND ReportName=?", {"frmColorInfo", "A"})
            .toString()
            .trimmed();
    ASSERT_FALSE(no.isEmpty());
    // The stored bytes are parsed back, not compared, because the copy differs from its model by
    // design: the name inside the layout is now A as well, and one field was added.
    const ReportLayout stored = ReportLayout::fromBytes(bytesOf("frmColorInfo", no));
    EXPECT_EQ(stored.name, "A");
    int fields = 0;
    for (const ReportBand& b : stored.bands)
        for (const ReportObject& o : b.objects)
            if (o.kind == ObjectKind::Field && o.text == "dtsBaseData.ColorName") ++fields;
    EXPECT_EQ(fields, 2); // the copied one and the one added
    EXPECT_EQ(bytesOf("frmColorInfo", "1"), shipped);
    // After adding, the manager stands on the new template and not on the one that served as
    // model.
    EXPECT_EQ(manager.currentReportNo(), no);

    // Leaving the designer of a new template without saving writes nothing.
    answer = 6;
    WhenShown<TfrmRepNameInPut>([](TfrmRepNameInPut& d) {
        TypeText(d.edtName, QStringLiteral("B"));
        d.btOK->click();
    });
    // Cancelling the choice of a model does not cancel the adding: the designer opens all the
    // same.
    WhenShown<TfrmReptModel>([](TfrmReptModel& d) { d.btCancel->click(); });
    WhenShown<ReportDesignerDialog>([](ReportDesignerDialog& d) {
        // The extra band makes the design modified; without a change, close() would have nothing
        // to ask about.
        d.designer()->addBand(BandKind::ReportSummary);
        d.close(); // "数据没有保存，确实要退出吗？" answered yes
    });
    manager.btAdd->click();
    EXPECT_EQ(count(), before + 1);
    EXPECT_TRUE(messages.contains("数据没有保存，确实要退出吗？"));
}

TEST_P(PrintTemplateTest, ManagerRefusesToChangeSystemDefaults) {
    TfrmReportDesign manager;
    manager.strPrintModule = "frmColorInfo";
    manager.show();
    QCoreApplication::processEvents();
    // The buttons act on the manager's current row, so the system template has to be made current
    // first.
    ASSERT_TRUE(manager.dtsRept->locate("ReportNo", "1"));
    const struct {
        QPushButton* button;
        const char* message;
    } cases[] = {
        {manager.btDesign, "系统默认样式不能修改，如需修改请新增一个样式再修改！"},
        {manager.btRename, "系统默认样式不能改名！"},
        {manager.btDelete, "系统默认样式不能删除"},
    };
    // Comparing the whole list shows that exactly one message came. For deletion this also means
    // that the refusal comes without the confirming question.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.message);
        messages.clear();
        tc.button->click();
        EXPECT_EQ(messages, QStringList({QString::fromUtf8(tc.message)}));
    }
    EXPECT_EQ(count("ModuleNo=?", {"frmColorInfo"}), 1);
}

TEST_P(PrintTemplateTest, ManagerRenamesAndDeletesAnOperatorsTemplate) {
    // Added before the manager is shown, so it is among the rows the manager loads.
    const QString no = AddPrintTemplate(conn(), "frmColorInfo", "mine", ListTemplateText("mine"));
    TfrmReportDesign manager;
    manager.strPrintModule = "frmColorInfo";
    manager.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.dtsRept->locate("ReportNo", no));

    // The rename dialog opens with an empty field, not the old name. Unlike the dialog for adding,
    // it accepts a name made of blanks.
    WhenShown<TfrmUpdateRptName>([](TfrmUpdateRptName& d) {
        EXPECT_TRUE(d.edtName->text().isEmpty());
        TypeText(d.edtName, QStringLiteral("   "));
        d.btOK->click();
    });
    manager.btRename->click();
    EXPECT_EQ(ReadPrintTemplate(conn(), "frmColorInfo", no)->reportName, "   "); // taken as typed

    // First the question is answered with no and the row must survive, then with yes and it must
    // be gone.
    answer = 7;
    manager.btDelete->click();
    EXPECT_EQ(messages.last(), "您确实要删除该报表吗？");
    EXPECT_TRUE(ReadPrintTemplate(conn(), "frmColorInfo", no).has_value());
    answer = 6;
    // The row is located again before the second click, so the deletion cannot fall on the system
    // template, which would be refused.
    ASSERT_TRUE(manager.dtsRept->locate("ReportNo", no));
    manager.btDelete->click();
    EXPECT_FALSE(ReadPrintTemplate(conn(), "frmColorInfo", no).has_value());
    EXPECT_EQ(manager.dtsRept->rowCount(), 1);
}

TEST_P(PrintTemplateTest, ManagerExportsAndImportsFiles) {
    TfrmReportDesign manager;
    manager.strPrintModule = "frmColorInfo";
    manager.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(manager.dtsRept->locate("ReportNo", "1"));
    const QDir dir(dataFolder());

    // One name without and one with the extension: x is written as x.frf and y.frf keeps its name.
    // The checks after the loop make sure the ending is never doubled.
    for (const char* chosen : {"x", "y.frf"}) {
        SCOPED_TRACE(chosen);
        messages.clear();
        EXPECT_TRUE(manager.exportCurrent(dir.filePath(chosen)));
        EXPECT_EQ(messages, QStringList({"导出成功！"}));
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("x.frf")));
    EXPECT_TRUE(QFile::exists(dir.filePath("y.frf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("x.frf.frf")));
    EXPECT_FALSE(QFile::exists(dir.filePath("y.frf.frf")));

    // A file that is no template: a clear message, no row.
    messages.clear();
    const int before = count();
    // The message itself is general; the file's name is found in the detail text. The return value
    // tells the caller about the failure as well.
    EXPECT_FALSE(manager.importFile(write("notes.frf", "just some notes\n")));
    EXPECT_EQ(messages, QStringList({"导入失败！"}));
    EXPECT_TRUE(details.last().contains("notes.frf"));
    EXPECT_EQ(count(), before);

    // The exported file comes back as a template of its own, named by the file.
    ASSERT_TRUE(QFile::copy(dir.filePath("x.frf"), dir.filePath("Sales.FRF")));
    EXPECT_TRUE(manager.importFile(dir.filePath("Sales.FRF")));
    EXPECT_EQ(manager.currentReportName(), "Sales");
    // The bytes equal the system template's exactly, so export and import pass the file through
    // unchanged. Only the row takes the name Sales; the name inside the layout stays what it was.
    EXPECT_EQ(bytesOf("frmColorInfo", manager.currentReportNo()), bytesOf("frmColorInfo", "1"));
    EXPECT_EQ(manager.dtsRept->rowCount(), 2);
}

// ---- printing -----------------------------------------------------------------------------------

// One row in every base-data list, so each print has a name to show.
void AddOneRowToEveryList(Connection& c) {
    // Colours, sizes and users are not inserted here, though the tests below expect rows in their
    // lists too. The numbers are fixed, so call this once per account; a second call would insert
    // the same ones again.
    for (const char* sql : {
             "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('1111000001', '001', '张三')",
             "INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('1111000001', '001', '总仓')",
             "INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('1111000001', '001', '雅戈')",
             "INSERT INTO JBExpense(ExpenseNo, ExpenseCode, ExpenseName, TypeNo) VALUES('1111000001', '001', '运费', '10002')",
             "INSERT INTO JBSTInOutType(STInOutTypeNo, Name, InOutFlag) VALUES('1', '样品领用', 1)",
             "INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('1111000001', '01', '一级')",
             "INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('1111000001', '0001', '华联')",
             "INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('1111000001', '001', '申洲')"})
        c.exec(QString::fromUtf8(sql));
}

// Every list window with a print menu has its system template, and that
// template prints the window's rows.
TEST_P(PrintTemplateTest, EveryListWindowPrintsItsSystemTemplate) {
    AddOneRowToEveryList(conn());
    // Counts the windows actually printed. Since the loop skips entries, the test could otherwise
    // pass without printing anything; the minimum at the end prevents that.
    int lists = 0;
    for (const WindowEntry& entry : BaseDataWindows()) {
        // The window is created without a parent, so the unique_ptr is its sole owner and destroys
        // it at the end of each round.
        std::unique_ptr<QWidget> w(entry.factory(nullptr));
        // The table also holds windows that are not lists; the cast yields null for them and they
        // are passed over.
        auto* list = qobject_cast<TfrmRootBaseInfo*>(w.get());
        if (!list) continue;
        SCOPED_TRACE(entry.formName.toStdString());
        // The employee, client, client-level and supplier lists have no system
        // template in the account template yet (nor rows in a new account).
        if (!conn().exists("SELECT 1 FROM XTReport WHERE ModuleNo=? AND IsDefault=1", {entry.formName})) continue;
        ++lists;
        list->show();
        QCoreApplication::processEvents();
        ASSERT_GT(list->dtsBaseData->rowCount(), 0);
        QSqlQuery q = conn().query(
            "SELECT ReportNo, ReportName FROM XTReport WHERE ModuleNo=? AND IsDefault=1", {entry.formName});
        ASSERT_TRUE(q.next()) << "no system template";
        const std::optional<PrintTemplate> t =
            ReadPrintTemplate(conn(), entry.formName, q.value(0).toString());
        ASSERT_TRUE(t);
        QVariantMap variables;
        // The list supplies the values that do not come from its rows. They have to be in the map
        // before the report is made from it.
        list->SetReportVariables(variables);
        const Report r = MakeFormReport(conn(), list, t->reportName, t->report, variables);
        const QString text = Rendered(r.prepare());
        EXPECT_TRUE(text.contains(t->reportName));
        EXPECT_TRUE(text.contains(QStringLiteral("操作员：Administrator")));
        // The grid's name column (its second) is on paper too.
        const QString name = list->dtsBaseData->text(list->dbgBaseInfo->column(1).fieldName);
        // Every string contains the empty string, so without this check a blank name would make
        // the next line pass for nothing.
        EXPECT_FALSE(name.isEmpty());
        EXPECT_TRUE(text.contains(name)) << name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第1页 共1页")));
    }
    EXPECT_GE(lists, 4);
}

// Every shipped system template prints the rows of its list's dictionary
// statement, as the list hands them in (dtsBaseData).
TEST_P(PrintTemplateTest, EverySystemTemplatePrintsTheRowsOfItsList) {
    // Maps each list's module to the dictionary entry holding its SQL. A new list template needs a
    // line here, or it falls into the branch below and fails there unless it is a shipped report
    // or document template.
    const QHash<QString, QString> statementOf = {
        {"frmColorInfo", "SQLColor"}, {"frmSizeInfo", "SQLSize"}, {"frmCGroupInfo", "SQLCGroup"},
        {"frmSGroup", "SQLSGroup"},   {"frmUserInfo", "SQLUser"},
        {"frmStoreInfo", "SQLStore"}, {"frmRePayTypeInfo", "SQLRePayTypeInfo"},
        {"frmExpenseInfo", "SQLExpense"}, {"frmBrandInfo", "SQLBrand"},
        {"frmInOutTypeInFo", "SQLSTInOutType"}, {"frmEmployeeInfo", "SQLEmployee"},
        {"frmClientInfo", "SQLClient"}, {"frmClientLevelInfo", "SQLClientLevel"},
        {"frmSupplierInfo", "SQLSupplier"},
    };
    AddOneRowToEveryList(conn());
    // The keys are collected first and the query ends with its block before the templates are read
    // over the same connection. Some database drivers allow only one open result per connection.
    QVector<QPair<QString, QString>> keys;
    {
        QSqlQuery q =
            conn().query("SELECT ModuleNo, ReportNo FROM XTReport WHERE IsDefault=1 ORDER BY ModuleNo");
        while (q.next())
            keys.append({q.value(0).toString(), q.value(1).toString()});
    }
    QVector<PrintTemplate> shipped;
    for (const auto& [module, no] : keys)
        shipped << *ReadPrintTemplate(conn(), module, no);
    EXPECT_GE(shipped.size(), statementOf.size());
    QSet<QString> modules;
    for (const PrintTemplate& t : shipped) {
        SCOPED_TRACE(t.moduleNo.toStdString());
        // A module may have one system template at most; the set remembers those already met.
        EXPECT_FALSE(modules.contains(t.moduleNo)) << "two system templates";
        modules << t.moduleNo;
        // The label dialog's template prints label rows, not a list's
        // (tests/basedata/test_barcode_labels.cpp renders it).
        if (t.moduleNo == QLatin1String("frmPrintBarcode")) continue;
        if (!statementOf.contains(t.moduleNo)) {
            // A report window's generated template; its own tests print it.
            // Or a document window's; the program's road prints them.
            const auto& windows = ShippedReportTemplates();
            const auto& kinds = ShippedDocumentTemplates();
            // A template that belongs to no known group fails here, so a newly shipped one cannot
            // go untested without notice.
            EXPECT_TRUE(
                std::any_of(windows.begin(), windows.end(),
                            [&](const ShippedReportTemplate& w) { return w.moduleNo == t.moduleNo; }) ||
                std::any_of(kinds.begin(), kinds.end(),
                            [&](const ShippedDocumentTemplate& k) { return k.moduleNo == t.moduleNo; }))
                << "which list prints it?";
            continue;
        }
        DataSet rows;
        rows.setObjectName("dtsBaseData");
        // The condition 1=1 holds for every row, so the dataset contains the whole list and its
        // row count can be compared with the printed total.
        rows.open(conn(), OpenModuleSQL(conn(), statementOf.value(t.moduleNo)), Condition("1=1"));
        ASSERT_GT(rows.rowCount(), 0);
        Report r;
        r.loadFromBytes(t.report);
        r.data.addDataset("dtsBaseData", rows);
        r.setVariable("操作员", "张三");
        const QString text = Rendered(r.prepare());
        EXPECT_TRUE(text.contains(t.reportName));
        EXPECT_TRUE(text.contains(QStringLiteral("操作员：张三")));
        // The total at the foot is the number of rows: a list of three must print 合计：3.
        EXPECT_TRUE(text.contains(QStringLiteral("合计：%1").arg(rows.rowCount())));
    }
}

TEST_P(PrintTemplateTest, ThePrintMenuPrintsThroughTheEngine) {
    // Connects the print menu to the report engine. The operator's template is added before the
    // window is shown, so that its menu can include it.
    InstallTemplatePrinting();
    EXPECT_EQ(AddPrintTemplate(conn(), "frmColorInfo", "我的样式", ListTemplateText("我的样式")), "100");
    TfrmColorInfo list;
    list.show();
    QCoreApplication::processEvents();
    // Each entry is named Pm followed by the template's number. A separator is written as a dash,
    // so its place between templates and designer is compared as well.
    QStringList names;
    for (QAction* a : list.suiPrintMenu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, QStringList({"Pm1", "Pm100", "-", "Designer"})); // numbers in numeric order
    // findChild sees only actions owned by the menu. The loop covers an action that was added to
    // the menu but belongs to another object.
    QAction* item = list.suiPrintMenu->findChild<QAction*>("Pm1");
    if (!item)
        for (QAction* a : list.suiPrintMenu->actions())
            if (a->objectName() == "Pm1") item = a;
    ASSERT_TRUE(item);

    // Without preview and without a printer: the print dialog, where another
    // printer or a PDF file can be chosen; cancelled, nothing is said.
    blnPrintPreview = false;
    // The flag proves that the dialog really appeared; the handler alone would leave a missing
    // dialog unnoticed.
    bool offered = false;
    WhenShown<QPrintDialog>([&](QPrintDialog& d) {
        offered = true;
        d.reject();
    });
    item->trigger();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // With preview: the preview shows the window's rows and saves them as PDF.
    blnPrintPreview = true;
    messages.clear();
    const QString pdf = QDir(dataFolder()).filePath("colours.pdf");
    // The PDF has to be saved while the preview is open, since the dialog is handed over only for
    // that time. Accepting it lets trigger() return.
    WhenShown<ReportPreviewDialog>([&](ReportPreviewDialog& d) {
        EXPECT_EQ(d.pageCount(), 1);
        EXPECT_TRUE(d.savePdf(pdf));
        d.accept();
    });
    item->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("颜色资料"));
    EXPECT_TRUE(
        text.contains(list.dtsBaseData->valueAt(0, list.dtsBaseData->fieldIndex("ColorName")).toString()));
}

// A window of prices: cost prices masked for an operator without the right.
class PriceWindow : public TfrmRootMDI {
  public:
    explicit PriceWindow(QWidget* owner) : TfrmRootMDI(owner, QStringLiteral("frmPriceTest")) {
        // Names the fields to be masked. Amount is left out on purpose, so the tests can show that
        // masking one field leaves the others readable.
        setProperty("slstCostPriceFields", QStringLiteral("CostPrice"));
        prices = new DataSet(this);
        prices->setObjectName("dtsPrices");
        FieldDef group, name, cost, amount;
        group.name = "StoreName";
        name.name = "GoodsName";
        cost.name = "CostPrice";
        cost.type = FieldType::Decimal;
        cost.scale = 2;
        // The amount takes over type and scale from the cost price, so its name must be set after
        // the copy.
        amount = cost;
        amount.name = "Amount";
        group.type = name.type = FieldType::Text;
        prices->createFields({group, name, cost, amount});
        // Rows of one store stand together, so that grouping by store gives two groups. The cost
        // prices add up to 31.50 + 42.25 = 73.75 for the first store, 87.75 for the second and
        // 161.50 in all.
        const char* rows[][4] = {{"东店", "衬衫", "31.50", "100.00"},
                                 {"东店", "长裤", "42.25", "200.00"},
                                 {"西店", "皮鞋", "87.75", "300.00"}};
        for (const auto& r : rows) {
            prices->append();
            // The first two columns are text, the last two go in as decimals and keep their two
            // places exactly.
            for (int i = 0; i < 4; ++i)
                prices->setValue(i, i < 2 ? QVariant(QString::fromUtf8(r[i])) : Dec(r[i]));
            prices->post();
        }
        prices->acceptChanges();
    }
    DataSet* prices;
};

TEST_P(PrintTemplateTest, MaskedPricesStayMaskedOnPaperWithTheirSums) {
    // The layout takes the cost price to paper by every route used here: as a field, inside an
    // expression, and in sums per group, report and page. Some places name the dataset and others
    // only the field, so both spellings have to be masked.
    const QByteArray layout =
        QStringLiteral(
            "TessalyReport 1\n"
            "Report Name=价格\n"
            "Band Kind=GroupHeader Level=0 Height=6 Condition=dtsPrices.StoreName\n"
            "Text X=0 Y=0 W=60 H=6 Text=[StoreName]\n"
            "Band Kind=MasterData Height=6 Dataset=dtsPrices\n"
            "Field X=0 Y=0 W=30 H=6 Text=GoodsName\n"
            "Field X=30 Y=0 W=30 H=6 Text=dtsPrices.CostPrice Decimals=2\n"
            "Expression X=60 Y=0 W=30 H=6 Text=\"CostPrice * 2\" Decimals=2\n"
            "Field X=90 Y=0 W=30 H=6 Text=Amount Decimals=2\n"
            "Band Kind=GroupFooter Level=0 Height=6\n"
            "Text X=0 Y=0 W=90 H=6 Text=\"组成本[SUM(CostPrice)] 组金额[SUM(Amount)]\" Decimals=2\n"
            "Band Kind=ReportSummary Height=6\n"
            "Text X=0 Y=0 W=90 H=6 Text=\"总成本[SUM(dtsPrices.CostPrice)] 总金额[SUM(Amount)]\" Decimals=2\n"
            "Band Kind=PageFooter Height=6\n"
            "Text X=0 Y=0 W=90 H=6 Text=\"页成本[SUM(CostPrice)]\" Decimals=2\n"
            "End\n")
            .toUtf8();
    QWidget owner;
    PriceWindow window(&owner);

    strCurUserNo = "999"; // no administrator, no right to see cost prices
    strCurUserCode = "clerk";
    QString text = Rendered(MakeFormReport(conn(), &window, "价格", layout, {}).prepare());
    // Besides the plain prices this lists values from which they could be worked out: 31.50 * 2 =
    // 63.00, 42.25 * 2 = 84.50, the group sum 73.75 and the total 161.50.
    for (const char* hidden : {"31.50", "42.25", "87.75", "63.00", "73.75", "161.50", "84.50"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden;
    // Three rows with a masked field and a masked expression each make 6, two group footers add 2,
    // the report summary and the page footer 1 each: 10 in all.
    EXPECT_EQ(text.count(kReportMaskedText), 3 * 2 + 2 + 1 + 1);
    // These sums share a text with a masked one: 100 + 200 = 300.00 for the first store and 600.00
    // overall. Only the cost part of such a text is replaced, not the whole text.
    for (const char* shown : {"组金额300.00", "总金额600.00", "衬衫", "西店"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;

    // The same window and layout are used again, so the right is looked at when the report is made
    // and not when the window was created.
    strCurUserNo = "001"; // the administrator sees them
    strCurUserCode = "system";
    text = Rendered(MakeFormReport(conn(), &window, "价格", layout, {}).prepare());
    EXPECT_FALSE(text.contains(kReportMaskedText));
    for (const char* shown : {"31.50", "63.00", "组成本73.75", "组成本87.75", "总成本161.50", "页成本161.50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown;
}

} // namespace

// GoogleTest joins tests and their instantiation when the program starts, so the tests of this
// suite written further down take part as well.
TESSALY_BOTH_ENGINES(PrintTemplateTest);

// The document windows' system templates, as a new account ships them: one
// per kind, read back by the engine and printed over a receipt and its
// lines: caption, the master's fields, the line with its colour and size,
// the totals in figures and in words, the signatures.
TEST_P(PrintTemplateTest, EveryDocumentKindShipsATemplateThatPrintsTheDocument) {
    Connection& c = conn();
    for (const ShippedDocumentTemplate& k : ShippedDocumentTemplates())
        EXPECT_TRUE(c.exists("SELECT 1 FROM XTReport WHERE ModuleNo=? AND IsDefault=1", {k.moduleNo}))
            << k.moduleNo.toStdString();
    c.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName) VALUES('S1','S01',?)",
           {QStringLiteral("华联纺织")});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES('G1','A100',?,1)",
           {QStringLiteral("夹克")});
    c.exec("INSERT INTO CKJHCheck(OrderNo, OrderDate, SupplierNo, InOutTypeNo, Operator, Amount) "
           "VALUES('PK1','2026-12-05 00:00:00','S1',1,'王五',1234.5)");
    c.exec("INSERT INTO CKJHCheckDetail(OrderNo, SerialNo, GoodsNo, Quantity, UnitQuantity, Price, Amount) "
           "VALUES('PK1',1,'G1',3,3,411.5,1234.5)");
    c.exec("INSERT INTO CKJHCheckDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) "
           "VALUES('PK1',1,'001','001',3)");
    // ASSERT cannot be used inside a function that returns a value, so the lambda returns nothing
    // found as an empty optional and the check follows outside.
    const std::optional<PrintTemplate> t = [&]() -> std::optional<PrintTemplate> {
        QSqlQuery q = c.query("SELECT ReportNo FROM XTReport WHERE ModuleNo='frmCKJHOrder' AND IsDefault=1");
        if (!q.next()) return std::nullopt;
        return ReadPrintTemplate(c, "frmCKJHOrder", q.value(0).toString());
    }();
    ASSERT_TRUE(t.has_value());
    DataSet master, lines, cs;
    const auto open = [&](DataSet& ds, const char* name, const char* dataNo) {
        ds.setObjectName(QString::fromLatin1(name));
        // The condition is appended to the dictionary's SQL as it stands. This works only while
        // each of these statements ends without a WHERE or ORDER BY of its own and calls the table
        // with the order number a.
        ds.open(c, OpenModuleSQL(c, QString::fromLatin1(dataNo)) + " WHERE a.OrderNo='PK1'");
    };
    open(master, "dtsMain", "SQLCKJHCheck");
    open(lines, "dtsDetail", "SQLCKJHCheckeDetail");
    open(cs, "dtsDetailCS", "SQLCKJHCheckeDetailCS");
    Report r;
    r.loadFromBytes(t->report);
    r.data.addDataset("dtsMain", master);
    r.data.addDataset("dtsDetail", lines);
    r.data.addDataset("dtsDetailCS", cs);
    // The functions have to be registered before prepare(), which is where the template's
    // expressions are worked out.
    AddDocumentPrintFunctions(r.data);
    const QString text = Rendered(r.prepare());
    for (const QString& expected :
         {QStringLiteral("采购入库单"), QStringLiteral("单据编号"), QStringLiteral("PK1"), QStringLiteral("华联纺织"),
          QStringLiteral("2026-12-05"), QStringLiteral("A100"), QStringLiteral("夹克"), QStringLiteral("颜色"),
          QStringLiteral("合计"), QStringLiteral("1234.50"), QStringLiteral("壹仟贰佰叁拾肆元伍角"),
          QStringLiteral("制单人：王五"), QStringLiteral("审核人"), QStringLiteral("签收人")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
}

// Every document kind's system template gives each column of its lines the
// room of its title and of its widest real value: a full document number as
// the account numbers them, the administrator's name in the operators'
// columns. Measured with the font the page prints with.
TEST_P(PrintTemplateTest, EveryDocumentTemplateHoldsItsTitlesAndWidestValuesWhole) {
    Connection& c = conn();
    // A number from the account's own numbering is as long as those that users will see. The
    // length check below keeps the test meaningful: with a short number, narrow columns would
    // pass.
    const QString number = GetBillNo(c, QStringLiteral("XSReceive"), 0);
    const QString operatorName = c.scalar("SELECT UserName FROM JBUser WHERE UserNo='001'").toString();
    ASSERT_GE(number.size(), 15);
    ASSERT_EQ(operatorName, QStringLiteral("Administrator"));
    // Measured on a device of ten dots a millimetre.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(10000);
    device.setDotsPerMeterY(10000);
    // Uses the object's own family, size and weight, because the same text needs more room in bold
    // or in a larger size.
    const auto widthMm = [&](const ReportObject& o, const QString& text) {
        QFont f(o.fontFamily);
        f.setPointSizeF(o.fontSize);
        f.setBold(o.bold);
        return QFontMetricsF(f, &device).horizontalAdvance(text) / 10;
    };
    // Collects every text that does not fit, so that one run names all the columns to widen
    // instead of stopping at the first.
    QStringList cut;
    for (const ShippedDocumentTemplate& k : ShippedDocumentTemplates()) {
        QSqlQuery q = c.query("SELECT Report FROM XTReport WHERE ModuleNo=? AND IsDefault=1", {k.moduleNo});
        ASSERT_TRUE(q.next()) << k.moduleNo.toStdString();
        const ReportLayout layout = ReportLayout::fromBytes(q.value(0).toByteArray());
        const ReportBand* header = layout.firstBand(BandKind::PageHeader);
        const ReportBand* lines = layout.firstBand(BandKind::MasterData);
        ASSERT_TRUE(header && lines) << k.moduleNo.toStdString();
        // One millimetre is kept spare: a title measuring 14.2 mm needs a column of at least 15.2
        // mm.
        for (const ReportObject& title : header->objects)
            if (widthMm(title, title.text) + 1 > title.width)
                cut << k.caption + QStringLiteral(": ") + title.text +
                           QStringLiteral(" (%1 mm in %2)").arg(widthMm(title, title.text)).arg(title.width);
        for (const ReportObject& cell : lines->objects) {
            // Takes what follows the first dot, so dtsDetail.OrderNo gives OrderNo. A text without
            // a dot gives an empty field, matches nothing below and is not measured.
            const QString field = cell.text.section(QLatin1Char('.'), 1);
            QString value;
            // The ending is compared, so fields with a longer name that refer to another document
            // are measured too. Columns matching none of the endings keep an empty value and are
            // skipped.
            if (field.endsWith(QLatin1String("OrderNo"), Qt::CaseInsensitive)) value = number;
            if (field.endsWith(QLatin1String("Operator"), Qt::CaseInsensitive) ||
                field.endsWith(QLatin1String("CheckMan"), Qt::CaseInsensitive))
                value = operatorName;
            if (!value.isEmpty() && widthMm(cell, value) + 1 > cell.width)
                cut << k.caption + QStringLiteral(": ") + field + QStringLiteral(" ") + value +
                           QStringLiteral(" (%1 mm in %2)").arg(widthMm(cell, value)).arg(cell.width);
        }
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
}
