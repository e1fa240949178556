// What a report window does with its rows, driven offscreen on both engines
// over a test-only statement: the footer's exact sums ("合计" under the label
// column, a column the result lacks left without a sum), the sort marks and
// the query order after them, printing through the print menu (no rows: a
// message and nothing printed; a PDF read back with the query's explanation,
// the printing operator and masked cost prices in rows and sums), the
// exported workbook read back, and the system templates generated from the
// grid columns.

#include "tests/report/ReportTestSupport.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/GridExport.h"
#include "core/ui/GridHeader.h"
#include "core/ui/QueryLookups.h"
#include "db/ReportTemplates.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QXmlStreamReader>
#include <functional>

namespace {

// Answers the next save dialog with a name and the first filter (the workbook).
void AnswerSaveDialog(const QString& fileName, QString* suggested) {
    // Has to be called before the click that opens the dialog, because the modal dialog keeps the
    // caller in its own event loop. The timer ticks inside that loop and polls until a file dialog
    // is the active modal window.
    auto* timer = new QTimer;
    // The lambda outlives this function, so it copies the name and the pointer; the string that
    // suggested points to must live until the dialog has been answered.
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Stopped before accept(), which may run further events, so that a later tick cannot
        // answer twice. The timer is inside its own signal here, hence deleteLater and not delete.
        timer->stop();
        timer->deleteLater();
        // This is the object name of the name field in Qt's own file dialog; a native dialog of
        // the platform has no such child.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (suggested) *suggested = edit->text();
        // The filter comes before the name, since choosing one can make Qt rewrite the suffix of
        // the name in the field.
        dialog->selectNameFilter(dialog->nameFilters().value(0));
        edit->setText(fileName);
        // QFileDialog declares accept() protected while QDialog has it public. The call through
        // the base is virtual and still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    timer->start(20);
}

// Runs the unzip tool, whose -p writes the member to standard output. A tool that does not start,
// takes over 30 seconds or ends with an error, as for an absent member, gives a null string, which
// the callers see as empty text.
QString UnzipMember(const QString& file, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return QString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The cells of the first worksheet by reference ("B2"), shared texts resolved.
QMap<QString, QString> ReadSheet(const QString& file) {
    // The shared texts are read first because a cell holds only an index into them, counted from 0
    // in file order. Reading with the child elements joins a text that is split into formatted
    // runs.
    QStringList shared;
    QXmlStreamReader sst(UnzipMember(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!sst.atEnd())
        if (sst.readNext() == QXmlStreamReader::StartElement && sst.name() == QLatin1String("si"))
            shared << sst.readElementText(QXmlStreamReader::IncludeChildElements);
    QMap<QString, QString> cells;
    QXmlStreamReader xml(UnzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        // The reference and the type stand on the cell element, the content in a child, so both
        // are kept until the child comes. With r="B2", t="s" and a v of 3, the fourth shared text
        // is stored under B2. A cell without content gets no entry and later reads as an empty
        // string.
        if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
            ref = xml.attributes().value(QLatin1String("r")).toString();
            type = xml.attributes().value(QLatin1String("t")).toString();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
            const QString v = xml.readElementText();
            cells.insert(ref, type == QLatin1String("s") ? shared.value(v.toInt()) : v);
        } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
            // A text written inside the cell itself needs no lookup.
            cells.insert(ref, xml.readElementText(QXmlStreamReader::IncludeChildElements));
        }
    }
    return cells;
}

// The slash is there on purpose for the export test: it cannot stand in a file name, so the
// suggested name has to differ from the caption.
const char* const kCaption = "进货/销售汇总表";

// Describes a window no catalogue knows, with one text input and one number input. The data number
// is a parameter so that the footer test can use the grid that has a column too many.
ReportDescription PrintReport(const QString& dataNo = QStringLiteral("SQLTstPrint")) {
    ReportDescription d;
    d.formName = QStringLiteral("frmTstPrint");
    d.caption = QString::fromUtf8(kCaption);
    d.dataNo = dataNo;
    d.monthDates = false;
    d.datePresets = false;
    QueryInputDef goods;
    goods.name = QStringLiteral("suiEdtGoods");
    goods.field = QStringLiteral("GoodsName");
    goods.caption = QStringLiteral("商品名称");
    goods.tag = qctTextContains;
    // Starts as a copy of the goods input; name, field, caption and tag are all set anew below, so
    // a further property set on goods would carry over to this one.
    QueryInputDef qty = goods;
    qty.name = QStringLiteral("suiEdtQty");
    qty.field = QStringLiteral("Quantity");
    qty.caption = QStringLiteral("数量");
    qty.tag = qctNumGreaterOrEqual;
    d.inputs = {goods, qty};
    // OrderNo is text and has nothing to add up: as the first of the sum fields it is the column
    // that carries the label "合计".
    d.sumFields = {"OrderNo", "Quantity", "Amount", "CostPrice"};
    return d;
}

// The template the account would ship for the test window.
ShippedReportTemplate PrintTemplateOf(const ReportDescription& d) {
    // Takes all from the window's description, so template and window cannot disagree on module,
    // caption, statement or sums.
    ShippedReportTemplate t;
    t.moduleNo = d.formName;
    t.caption = d.caption;
    t.dataNo = d.dataNo;
    t.sumFields = d.sumFields;
    return t;
}

// Gives each test five rows whose sums are known: quantity 6.5, amount 135, cost price 181.25. The
// usual course is logIn(), open(), then query() or clickTitle(), with the outcome read from report
// and messages.
class ReportPrintTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ResetQueryLookups();
        // Keeps each text and answers 7 without showing a box; a test that wants silence checks
        // that messages is empty.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        Connection& c = MainConnection();
        c.exec("CREATE TABLE TstPrtLine (OrderNo VARCHAR(20) NOT NULL PRIMARY KEY, GoodsName VARCHAR(40), "
               "Quantity NUMERIC(18,2), Amount NUMERIC(18,2), CostPrice NUMERIC(18,4))");
        // Query order A1..A5; by quantity up and amount down: A5, A2, A3, A4, A1.
        const QVector<QVariantList> rows = {
            {"A1", "衬衫", "3", "10.00", "31.5"},    {"A2", "长裤", "0", "5.00", "42.25"},
            {"A3", "皮鞋", "1.5", "30.00", "87.75"}, {"A4", "袜子", "2", "40.00", "12.5"},
            {"A5", "帽子", "0", "50.00", "7.25"},
        };
        for (const QVariantList& r : rows)
            c.exec("INSERT INTO TstPrtLine VALUES(?,?,?,?,?)", r);
        // %s marks the place for the window's condition, ahead of ORDER BY, so that a query
        // filters the rows and keeps them in the order of their numbers.
        const QString select = "SELECT OrderNo, GoodsName, Quantity, Amount, CostPrice FROM TstPrtLine WHERE "
                               "%s ORDER BY OrderNo";
        // The second grid has a column the statement lacks.
        for (const char* dataNo : {"SQLTstPrint", "SQLTstPrintGap"}) {
            c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql) VALUES (?, 'test', 'report', ?)",
                   {QString::fromLatin1(dataNo), select});
            QVector<QPair<QString, QString>> fields = {{"OrderNo", "单据编号"},
                                                       {"GoodsName", "商品名称"},
                                                       {"Quantity", "数量"},
                                                       {"Amount", "金额"},
                                                       {"CostPrice", "成本价"}};
            // Only the grid's definition gets Discount; both data numbers share one statement, so
            // the result never has that field.
            if (QByteArray(dataNo).endsWith("Gap"))
                fields.append({QStringLiteral("Discount"), QStringLiteral("折扣")});
            int serial = 0;
            for (const auto& [field, caption] : fields)
                c.exec(
                    "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, "
                    "ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) "
                    "VALUES (?, ?, ?, ?, 90, 1, 1, 0, 0, ?, 90, 1)",
                    {QString::fromLatin1(dataNo), ++serial, field, caption, caption});
        }
        // The user without the system flag, for whom the tests expect masked cost prices; the
        // administrator logged in below sees them.
        c.exec("INSERT INTO JBUser(UserNo, UserCode, UserName, Password, SystemFlag, StopFlag) "
               "VALUES('002','clerk',?,NULL,0,0)",
               {QStringLiteral("店员")});
        logIn("001", "system", "Administrator");
        // The machine's own default printer is never asked for, so the tests run alike with or
        // without printers.
        SetDefaultPrinterLookup([] { return QString(); });
    }
    // The window is destroyed before the hooks it may call. The printer and the form factory that
    // a test installs can hold references to that test's local variables, which are gone by now,
    // so they must not stay set for the next test.
    void TearDown() override {
        report.reset();
        SetDefaultPrinterLookup(nullptr);
        SetTemplatePrinter(nullptr);
        SetFormFactory(nullptr);
        ResetQueryLookups();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Only sets the globals that name the current user; no password is checked. Tests that change
    // the user call it before open(), so that the window is built for that user.
    void logIn(const char* no, const char* code, const char* name) {
        strCurUserNo = QString::fromLatin1(no);
        strCurUserCode = QString::fromLatin1(code);
        strCurUserName = QString::fromUtf8(name);
    }
    // A window still open is destroyed only after the new one has been built. The fixed size
    // leaves room for the five columns of 90, so that clickTitle() finds each title in view.
    void open(const ReportDescription& d = PrintReport()) {
        report = std::make_unique<TfrmRootReport>(nullptr, d);
        report->resize(1000, 520);
        report->show();
        QCoreApplication::processEvents();
    }
    // The shipped template of the test window, written as an account fill writes them.
    void writeTemplate(const ReportDescription& d = PrintReport()) {
        // One written template means that the window had none before. The assertion leaves only
        // this helper; a failure marks the test as failed but does not stop its body.
        ASSERT_EQ(WriteReportTemplates(MainConnection(), {PrintTemplateOf(d)}), 1);
    }
    // Reads the data set and not the grid, so it shows the order that sorting gave the rows
    // themselves.
    QStringList listed() const {
        QStringList out;
        for (int r = 0; r < report->dtsReport->rowCount(); ++r)
            out << report->dtsReport->valueAt(r, "OrderNo").toString();
        return out;
    }
    // Both inputs are written every time: leaving out the quantity clears a condition left from
    // the query before.
    void query(const QString& goods, const QString& qty = QString()) {
        qobject_cast<QLineEdit*>(report->QueryInput("suiEdtGoods"))->setText(goods);
        qobject_cast<QLineEdit*>(report->QueryInput("suiEdtQty"))->setText(qty);
        QTest::mouseClick(report->suiBtQuery, Qt::LeftButton);
    }
    // Finds the entry by its object name and not by its caption; null when the menu has none,
    // which callers check before triggering.
    QAction* printItem(const QString& name) const {
        for (QAction* a : report->suiPrintMenu->actions())
            if (a->objectName() == name) return a;
        return nullptr;
    }
    // Clicks the middle of the title, away from the edges where a drag would resize the column.
    // The position is counted in the header's viewport, so the column has to be scrolled into
    // view.
    void clickTitle(const QString& field, Qt::KeyboardModifiers modifiers = {}) {
        DataGrid* g = report->dbgReport;
        GridHeader* h = g->header();
        const int column = g->columnOfField(field);
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, modifiers, at);
    }

    std::unique_ptr<TfrmRootReport> report;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(ReportPrintTest);

} // namespace

// ---- the footer ---------------------------------------------------------------------------------

TEST_P(ReportPrintTest, TheFooterSumsExactlyAndLeavesOutWhatTheResultLacks) {
    ReportDescription d = PrintReport(QStringLiteral("SQLTstPrintGap"));
    // Two ways to lack a sum: Discount is a grid column without a field in the result, NoSuchField
    // is in neither. Both have to be passed over without a message.
    d.sumFields << "Discount"
                << "NoSuchField";
    open(d);
    ASSERT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    DataGrid* g = report->dbgReport;
    ASSERT_TRUE(g->isFooterVisible());
    const int quantity = g->columnOfField("Quantity");
    EXPECT_EQ(g->footerValue(quantity), Decimal::fromString("6.5")); // 3 + 0 + 1.5 + 2 + 0, exactly
    // Only the beginning is compared, so the number of decimals the grid shows stays open; the
    // exact value is checked on the line before.
    EXPECT_TRUE(g->footerText(quantity).startsWith("6.5")) << g->footerText(quantity).toStdString();
    EXPECT_EQ(g->footerValue(g->columnOfField("Amount")), Decimal::fromString("135"));
    EXPECT_EQ(g->footerText(g->columnOfField("OrderNo")), QStringLiteral("合计"));
    EXPECT_EQ(g->footerText(g->columnOfField("GoodsName")), QString());
    // The grid shows the column the statement lacks, without a sum.
    const int discount = g->columnOfField("Discount");
    ASSERT_GE(discount, 0);
    EXPECT_EQ(g->footerText(discount), QString());

    // The sums follow every reopening.
    MainConnection().exec("UPDATE TstPrtLine SET Quantity=0.25 WHERE OrderNo='A5'");
    // A5 goes from 0 to 0.25, so the sum goes from 6.5 to 6.75. The query after it leaves only the
    // shirt, A1, with its 3.
    QTest::mouseClick(report->bbtBB, Qt::LeftButton); // "刷新"
    EXPECT_EQ(g->footerValue(quantity), Decimal::fromString("6.75"));
    query(QStringLiteral("衬"));
    EXPECT_EQ(g->footerValue(quantity), Decimal::fromString("3"));
}

TEST_P(ReportPrintTest, AFooterOfTheLabelAloneShowsOnlyItsCaption) {
    // The first case names a text column as the only sum field: the footer appears for its label
    // alone. The second has no sum field and so no footer at all.
    struct Case {
        QStringList sumFields;
        bool footer;
    } cases[] = {{{"GoodsName"}, true}, {{}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sumFields.join(',').toStdString());
        ReportDescription d = PrintReport();
        d.sumFields = k.sumFields;
        open(d);
        DataGrid* g = report->dbgReport;
        EXPECT_EQ(g->isFooterVisible(), k.footer);
        for (int col = 0; col < g->columnCount(); ++col)
            EXPECT_EQ(g->footerText(col), k.footer && g->column(col).fieldName == "GoodsName"
                                              ? QStringLiteral("合计")
                                              : QString())
                << g->column(col).fieldName.toStdString();
        report.reset();
    }
}

// ---- sorting --------------------------------------------------------------------------------------

TEST_P(ReportPrintTest, SortMarksGiveTheSortTextAndClearedMarksTheQueryOrder) {
    open();
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3", "A4", "A5"}));
    // A plain click sorts by this one column, upwards; with Ctrl held, a click adds a column after
    // those already marked, and a further one turns its direction.
    clickTitle("Quantity");
    EXPECT_EQ(report->dtsReport->sortText(), "Quantity ASC");
    clickTitle("Amount", Qt::ControlModifier); // added, up
    clickTitle("Amount", Qt::ControlModifier); // turned down
    EXPECT_EQ(report->dbgReport->sortText(), "Quantity ASC,Amount DESC");
    EXPECT_EQ(report->dtsReport->sortText(), "Quantity ASC,Amount DESC");
    // A2 and A5 tie at quantity 0, so the amount decides: downwards, 50 comes before 5. The
    // quantities 1.5, 2 and 3 then put A3, A4 and A1 behind them.
    EXPECT_EQ(listed(), QStringList({"A5", "A2", "A3", "A4", "A1"}));
    // The grid shows them so; a new query keeps the marks.
    EXPECT_EQ(report->dbgReport->cellText(0, report->dbgReport->columnOfField("OrderNo")), "A5");
    // Every quantity is at least 0, so the query keeps all five rows and only their order is under
    // test.
    query(QString(), QStringLiteral("0"));
    EXPECT_EQ(listed(), QStringList({"A5", "A2", "A3", "A4", "A1"}));

    report->dbgReport->setSortKeys({}); // every mark removed
    EXPECT_EQ(report->dtsReport->sortText(), "");
    EXPECT_EQ(listed(), QStringList({"A1", "A2", "A3", "A4", "A5"}));
    // A masked column does not sort: its order would tell its values.
    logIn("002", "clerk", "店员");
    // The user has changed, so a new window is opened for the clerk; it starts without sort marks,
    // and the click must not add one.
    open();
    clickTitle("CostPrice");
    EXPECT_EQ(report->dtsReport->sortText(), "");
}

// ---- printing -------------------------------------------------------------------------------------

TEST_P(ReportPrintTest, WithoutRowsNothingIsPrintedNorDesigned) {
    writeTemplate();
    int printed = 0, designers = 0;
    QVariantMap given;
    // Stands in for the real printing: it counts the calls and keeps the variables, so the test
    // can tell a refused print from one that went through.
    SetTemplatePrinter([&](QWidget*, const ReportTemplate& t, const QVariantMap& variables, bool) {
        ++printed;
        given = variables;
        EXPECT_EQ(t.reportName, QString::fromUtf8(kCaption));
    });
    // Counts the requests for a further window, which is how an opened designer would show; it
    // creates none.
    SetFormFactory([&](const QString&, QWidget*) -> QWidget* {
        ++designers;
        return nullptr;
    });
    logIn("002", "clerk", "店员");
    open();
    QStringList items;
    // One template was written, so the menu has one entry to print with, then a separator and the
    // designer.
    for (QAction* a : report->suiPrintMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(items, QStringList({"Pm1", "-", "Designer"}));

    query(QStringLiteral("没有这种商品"));
    ASSERT_EQ(report->dtsReport->rowCount(), 0);
    for (const char* item : {"Pm1", "Designer"}) {
        // Emptied for each entry, so that printing and designing must each give the message once.
        messages.clear();
        ASSERT_TRUE(printItem(item)) << item;
        printItem(item)->trigger();
        EXPECT_EQ(messages, QStringList({"没有可打印的数据。"})) << item;
    }
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(designers, 0);

    // With rows: printed once, with the query's explanation and the operator.
    messages.clear();
    query(QStringLiteral("衬"));
    printItem("Pm1")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(printed, 1);
    // The single quotes belong to the value: a text variable is handed over as a quoted text, as
    // the operator's name below is too.
    EXPECT_EQ(given.value("查询条件").toString(), "'" + report->strQueryExplain + "'");
    EXPECT_TRUE(report->strQueryExplain.contains(QStringLiteral("【商品名称")))
        << report->strQueryExplain.toStdString();
    EXPECT_EQ(given.value("打印员").toString(), QStringLiteral("'店员'"));
    EXPECT_FALSE(report->dtsReport->controlsDisabled()); // the grid follows again
}

TEST_P(ReportPrintTest, APrintShowsTheConditionAndMasksCostPricesInRowsAndSums) {
    writeTemplate();
    // Here the real printing is installed, and the preview switched on below leads it to a dialog
    // instead of a printer.
    InstallTemplatePrinting();
    blnPrintPreview = true;
    for (bool clerk : {true, false}) {
        SCOPED_TRACE(clerk ? "clerk" : "administrator");
        if (clerk)
            logIn("002", "clerk", "店员");
        else
            logIn("001", "system", "Administrator");
        open();
        // The condition holds for all five rows; it is given so that the query has an explanation
        // to print.
        query(QString(), QStringLiteral("0"));
        ASSERT_EQ(report->dtsReport->rowCount(), 5);
        clickTitle("Quantity"); // printed in the grid's order
        messages.clear();
        const QString pdf = QDir(dataFolder()).filePath(clerk ? "clerk.pdf" : "admin.pdf");
        // Set up before the print is triggered, because the preview holds that call until it is
        // closed. The handler saves the pages as a PDF and accepts the dialog, which lets
        // trigger() return.
        WhenShown<ReportPreviewDialog>([&](ReportPreviewDialog& d) {
            EXPECT_EQ(d.pageCount(), 1);
            EXPECT_TRUE(d.savePdf(pdf));
            d.accept();
        });
        ASSERT_TRUE(printItem("Pm1"));
        printItem("Pm1")->trigger();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(kCaption))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("查询条件：【数量"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("打印员：") + strCurUserName)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("合计")));
        EXPECT_TRUE(text.contains(QStringLiteral("6.5"))); // the quantities' sum
        EXPECT_TRUE(text.contains(QStringLiteral("135"))); // the amounts'
        const QStringList lines = Rows(text);
        // A5 has the quantity 0 and A1 the largest, 3. Sorted upwards, A5 is printed above A1, the
        // reverse of the query's order.
        const int first = lines.indexOf(lines.filter("A5").value(0));
        const int last = lines.indexOf(lines.filter("A1").value(0));
        EXPECT_LT(first, last) << text.toStdString(); // the quantities up
        if (clerk) {
            EXPECT_EQ(text.count(kReportMaskedText), 5 + 1) << text.toStdString(); // the rows and the sum
            // The last number, 181.25, is the sum of the five: a visible total would give away
            // what the rows hide.
            for (const char* hidden : {"31.5", "42.25", "87.75", "12.5", "7.25", "181.25"})
                EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden;
        } else {
            EXPECT_FALSE(text.contains(kReportMaskedText));
            for (const char* shown : {"42.25", "87.75", "181.25"})
                EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown;
        }
        EXPECT_FALSE(report->dtsReport->controlsDisabled());
        EXPECT_EQ(report->dbgReport->model()->rowCount(), 5);
        // Ends the clerk's window before the administrator logs in for the second round.
        report.reset();
    }
}

// ---- export ---------------------------------------------------------------------------------------

TEST_P(ReportPrintTest, TheExportIsTheGridAsAWorkbookUnderTheCaption) {
    logIn("002", "clerk", "店员");
    open();
    clickTitle("Quantity");
    const QString file = QDir(dataFolder()).filePath("report.xlsx");
    QString suggested;
    // The answer is arranged first, as the click does not return before the save dialog is closed.
    AnswerSaveDialog(file, &suggested);
    QTest::mouseClick(report->suitbExcel, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The slash of the caption has become a hyphen, and the suffix of the workbook has been added.
    EXPECT_EQ(suggested, QStringLiteral("进货-销售汇总表.xlsx"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(UnzipMember(file, "xl/workbook.xml").contains(QStringLiteral("销售汇总表")));
    const QMap<QString, QString> cells = ReadSheet(file);
    const QStringList header = {cells["A1"], cells["B1"], cells["C1"], cells["D1"], cells["E1"]};
    EXPECT_EQ(header, QStringList({"单据编号", "商品名称", "数量", "金额", "成本价"}));
    // The rows in the grid's order, the cost masked, and the footer.
    EXPECT_EQ(cells["A4"], "A3");
    // Row 1 holds the headings, rows 2 to 6 the data and row 7 the footer. A2 and A5 tie at
    // quantity 0, so only rows whose place is certain are checked: A3 with 1.5 in row 4 and A1
    // with 3 in row 6.
    EXPECT_EQ(cells["A6"], "A1");
    EXPECT_EQ(cells["B6"], QStringLiteral("衬衫"));
    EXPECT_EQ(cells["C6"].toDouble(), 3.0);
    for (const char* ref : {"E2", "E3", "E4", "E5", "E6", "E7"})
        EXPECT_EQ(cells[ref], QString::fromLatin1(kMaskedExportText)) << ref;
    EXPECT_EQ(cells["A7"], QStringLiteral("合计"));
    EXPECT_DOUBLE_EQ(cells["C7"].toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(cells["D7"].toDouble(), 135.0);
    // Looks through all cells, so a cost price would be found outside its own column as well.
    for (const QString& v : cells)
        EXPECT_FALSE(v.contains("42.25") || v.contains("181.25")) << v.toStdString();
}

// ---- the generated system templates -------------------------------------------------------------

TEST_P(ReportPrintTest, TheGeneratorLaysOutOneSystemTemplatePerWindow) {
    Connection& c = MainConnection();
    const ReportDescription d = PrintReport();
    ASSERT_EQ(WriteReportTemplates(c, {PrintTemplateOf(d)}), 1);
    QSqlQuery q = c.query("SELECT ReportNo, ReportName, Report, IsDefault FROM XTReport WHERE ModuleNo=?",
                          {d.formName});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");
    EXPECT_EQ(q.value(1).toString(), d.caption);
    EXPECT_EQ(q.value(3).toInt(), 1);
    const QString text = QString::fromUtf8(q.value(2).toByteArray());
    EXPECT_FALSE(q.next());
    const ReportLayout layout = ReportLayout::fromText(text);
    // Reading the text and writing it again gives the same text, so nothing in it is lost or
    // reordered by the layout's reader.
    EXPECT_EQ(layout.toText(), text); // written as the engine writes it
    EXPECT_EQ(layout.name, d.caption);
    EXPECT_LT(layout.pageWidth, layout.pageHeight); // five columns fit upright
    const ReportBand* rows = layout.firstBand(BandKind::MasterData);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->dataset, "dtsReport");
    QStringList fields;
    double right = 0;
    for (const ReportObject& o : rows->objects) {
        fields << o.text;
        right = std::max(right, o.x + o.width);
    }
    EXPECT_EQ(fields, QStringList({"dtsReport.OrderNo", "dtsReport.GoodsName", "dtsReport.Quantity",
                                   "dtsReport.Amount", "dtsReport.CostPrice"}));
    EXPECT_DOUBLE_EQ(right, 190.0);
    const ReportBand* total = layout.firstBand(BandKind::ReportSummary);
    ASSERT_TRUE(total);
    QStringList totals;
    for (const ReportObject& o : total->objects)
        totals << o.text;
    // One object per column: the first sum field carries the label, GoodsName is no sum field and
    // stays empty, and the rest add up their own field.
    EXPECT_EQ(totals, QStringList({"合计", "", "SUM(dtsReport.Quantity)", "SUM(dtsReport.Amount)",
                                   "SUM(dtsReport.CostPrice)"}));
    const ReportBand* head = layout.firstBand(BandKind::PageHeader);
    ASSERT_TRUE(head);
    QStringList heading;
    for (const ReportObject& o : head->objects)
        heading << o.text;
    // The names in brackets are the keys of the variables handed over at printing, so template and
    // printing must use the same words.
    EXPECT_TRUE(heading.contains(QStringLiteral("查询条件：[查询条件]")));
    EXPECT_TRUE(heading.contains(QStringLiteral("打印员：[打印员]")));
    EXPECT_TRUE(heading.contains(QStringLiteral("成本价")));

    // A window keeps the system template it has.
    EXPECT_EQ(WriteReportTemplates(c, {PrintTemplateOf(d)}), 0);

    // A wide grid turns the page; a number taken in the module is skipped; no
    // footer, no total line; a window without columns gets none.
    ShippedReportTemplate wide = PrintTemplateOf(d);
    wide.moduleNo = "frmTstWide";
    wide.dataNo = "SQLTstWide";
    wide.sumFields.clear();
    // Twelve columns are defined and the last is hidden, which leaves the 11 that the row band
    // must have.
    for (int i = 1; i <= 12; ++i)
        c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, VisibleFlag) "
               "VALUES('SQLTstWide', ?, ?, ?, 100, ?)",
               {i, QStringLiteral("F%1").arg(i), QStringLiteral("金额|第%1列").arg(i), i == 12 ? 0 : 1});
    // Takes number 1 without being the default, so the window still needs a system template, and
    // that one has to get number 2.
    c.exec(
        "INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) VALUES('frmTstWide', '1', "
        "'旧样式', NULL, 0)");
    // No columns are stored for this data number. Of the two templates asked for, only the wide
    // one is written, hence the result 1.
    ShippedReportTemplate empty = wide;
    empty.moduleNo = "frmTstEmpty";
    empty.dataNo = "SQLTstEmpty";
    EXPECT_EQ(WriteReportTemplates(c, {wide, empty}), 1);
    EXPECT_EQ(
        c.scalar("SELECT ReportNo FROM XTReport WHERE ModuleNo='frmTstWide' AND IsDefault=1").toString(),
        "2");
    EXPECT_FALSE(c.exists("SELECT 1 FROM XTReport WHERE ModuleNo='frmTstEmpty'"));
    const ReportLayout turned = ReportLayout::fromText(QString::fromUtf8(
        c.scalar("SELECT Report FROM XTReport WHERE ModuleNo='frmTstWide' AND IsDefault=1").toByteArray()));
    EXPECT_GT(turned.pageWidth, turned.pageHeight);
    EXPECT_EQ(turned.firstBand(BandKind::MasterData)->objects.size(), 11); // the visible columns
    EXPECT_EQ(turned.firstBand(BandKind::ReportSummary), nullptr);
    // The bar in a column caption becomes a line break in the heading. The template's text holds
    // it as a backslash and an n, which is why the backslash is doubled here.
    EXPECT_TRUE(
        ReportTemplateText(wide, ReadReportTemplateColumns(c, "SQLTstWide")).contains("金额\\n第1列"));
}

// Every registered report window ships its line, and a new account holds its
// system template: one, numbered within 1 to 99, readable.
TEST_P(ReportPrintTest, EveryReportWindowShipsItsSystemTemplate) {
    // Keyed by the module name in lower case, so two lines that differ only in case count as the
    // same window.
    QMap<QString, ShippedReportTemplate> shipped;
    for (const ShippedReportTemplate& t : ShippedReportTemplates()) {
        EXPECT_FALSE(shipped.contains(t.moduleNo.toLower())) << "twice: " << t.moduleNo.toStdString();
        shipped.insert(t.moduleNo.toLower(), t);
    }
    QSet<QString> registered;
    for (const RegisteredReport& r : RegisteredReports()) {
        const ReportDescription& d = r.description;
        SCOPED_TRACE(d.formName.toStdString());
        // A statement built in code prints its grid's columns as they stand.
        if (r.statementInCode) continue;
        // Windows with a statement built in code are not entered here, so a shipped line for one
        // of them fails the reverse check below.
        registered << d.formName.toLower();
        ASSERT_TRUE(shipped.contains(d.formName.toLower()))
            << "add its line to ShippedReportTemplates() in db/ReportTemplates.cpp";
        const ShippedReportTemplate& t = shipped[d.formName.toLower()];
        EXPECT_EQ(t.caption, d.caption);
        // A window that names no data number goes by its form name, and the shipped line has to
        // spell that name out.
        EXPECT_EQ(t.dataNo, d.dataNo.isEmpty() ? d.formName : d.dataNo);
        EXPECT_EQ(t.sumFields, d.sumFields);
    }
    // The other direction: a line whose window was renamed or removed would otherwise stay
    // unnoticed.
    for (const ShippedReportTemplate& t : ShippedReportTemplates())
        EXPECT_TRUE(registered.contains(t.moduleNo.toLower()))
            << "no such window: " << t.moduleNo.toStdString();

    // From here on the templates stored in the account are checked, not the list they are made
    // from.
    for (const ShippedReportTemplate& t : ShippedReportTemplates()) {
        SCOPED_TRACE(t.moduleNo.toStdString());
        QSqlQuery q =
            conn().query("SELECT ReportNo, ReportName, Report FROM XTReport WHERE ModuleNo=? AND IsDefault=1",
                         {t.moduleNo});
        ASSERT_TRUE(q.next()) << "no system template";
        const int number = q.value(0).toString().toInt();
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 99);
        EXPECT_EQ(q.value(1).toString(), t.caption);
        ReportLayout layout;
        // Text that cannot be read shows as an exception. The layout is declared outside the macro
        // so that the checks below can still use it.
        EXPECT_NO_THROW(layout = ReportLayout::fromText(QString::fromUtf8(q.value(2).toByteArray())));
        EXPECT_EQ(layout.name, t.caption);
        ASSERT_TRUE(layout.firstBand(BandKind::MasterData));
        EXPECT_FALSE(layout.firstBand(BandKind::MasterData)->objects.isEmpty());
        EXPECT_FALSE(q.next()) << "two system templates";
    }
}
