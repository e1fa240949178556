// The five client charts of client relations on both engines: each statement
// counts the clients of each value of its classification, the footer sums
// them and the bar and pie series hold the grid's rows in the grid's order;
// the chart type list, the grid toggle and the zoom on real widgets
// offscreen; the chart saved as a readable bitmap (and nothing written when
// the file question is cancelled); pictures in both languages.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/reports/ReportCatalog.h"
#include "backoffice/reports/RootQryChart.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTabBar>
#include <QTemporaryDir>
#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

// Fills the account database from the test, opens a registered chart window and works its real
// widgets, then reads the results back as short strings such as "A:3". Grid rows, bars and slices
// can so be compared as plain lists, order included. Rows the window is to show at once must be
// inserted before open(); rows added later need a refresh.
class ClientChartsTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base
        // SetUp() would otherwise run on here without a usable database.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected instead of shown, so no dialog can block an offscreen run. Each
        // one gets the same answer, 7. The handler captures this fixture and has to be removed
        // before the fixture goes.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
    }
    void TearDown() override {
        // The window goes first, while the message handler, the connections and the globals it may
        // use are still in place.
        chart.reset();
        // The handler holds a pointer to this fixture, which is destroyed soon after TearDown().
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }

    // Clients at level A x3 and B x2, one client without a level.
    void levelFixture() {
        // B is inserted before A, so the order A, B expected later is not the order in which the
        // levels were stored.
        Connection& c = MainConnection();
        c.exec("INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('L2','02','B')");
        c.exec("INSERT INTO JBClientLevel(ClientLevelNo, LevelCode, LevelName) VALUES('L1','01','A')");
        // C1, C3 and C5 get L1, C2 and C4 get L2, and C6 gets none. Six clients exist, but only
        // five can be counted under a level.
        const char* levels[] = {"L1", "L2", "L1", "L2", "L1", nullptr};
        int n = 0;
        for (const char* level : levels) {
            ++n;
            // A null pointer in the list becomes an empty QVariant, which leaves the client
            // without a level. The running number makes C1 to C6, K1 to K6 and the names distinct.
            c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, ClientLevelNo) VALUES(?,?,?,?)",
                   {QStringLiteral("C%1").arg(n), QStringLiteral("K%1").arg(n),
                    QStringLiteral("客户%1").arg(n),
                    level ? QVariant(QString::fromLatin1(level)) : QVariant()});
        }
    }
    // Creates the window by its catalogue key and keeps it in chart. The next call destroys the
    // window before it, so a reference returned earlier must not be used after open() is called
    // again.
    TfrmRootQryChart& open(const QString& form) {
        const RegisteredReport* report = FindRegisteredReport(form);
        EXPECT_TRUE(report) << form.toStdString();
        chart.reset(qobject_cast<TfrmRootQryChart*>(CreateRegisteredReport(*report, nullptr)));
        EXPECT_TRUE(chart);
        chart->show();
        flush();
        return *chart;
    }
    // Several passes, because handling one event, such as a resize or a layout request, can post
    // others that have to run before the widgets are looked at.
    static void flush() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The grid's rows as "label:count".
    QStringList gridRows() const {
        // Reads the data set behind the grid through the window's own strXvalue and strYvalue, so
        // the same helper serves every classification whatever its label field is called.
        QStringList out;
        const DataSet& rows = *chart->dtsReport;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.valueAt(r, chart->strXvalue).toString() + ":" +
                       rows.valueAt(r, chart->strYvalue).toString();
        return out;
    }
    // Each grid row is a bar set of its own with a single value, which is why the label comes from
    // the set and the count from index 0.
    QStringList barRows() const {
        QStringList out;
        for (QBarSet* set : chart->Series2->barSets())
            out << set->label() + ":" + QString::number(set->at(0));
        return out;
    }
    // Slices give only their values, for example "3" and "2"; the names beside them are checked
    // through the legend.
    QStringList pieRows() const {
        QStringList out;
        for (QPieSlice* slice : chart->Series1->slices())
            out << QString::number(slice->value());
        return out;
    }
    // Takes the marker texts in legend order. It works for either view, since it reads the chart
    // held by the view passed in.
    static QStringList legend(QChartView* view) {
        QStringList out;
        for (QLegendMarker* m : view->chart()->legend()->markers())
            out << m->label();
        return out;
    }
    // Finds the column by its field name, so a test does not depend on where the column stands in
    // the grid.
    QString footer(const char* field) const {
        return chart->dbgReport->footerText(chart->dbgReport->columnOfField(QString::fromLatin1(field)));
    }

    // Owns the window under test. The helpers above read through it, so they can be called only
    // after open().
    std::unique_ptr<TfrmRootQryChart> chart;
    // Gathers the messages of the whole test until it is cleared. An empty list after open() shows
    // that the window opened without a complaint.
    QStringList messages;
};
// TEST_P bodies run only for a suite that has been instantiated with parameters, so the tests
// below depend on this line.
TESSALY_BOTH_ENGINES(ClientChartsTest);

} // namespace

TEST_P(ClientChartsTest, TheLevelChartCountsClientsPerLevelAndItsSeriesFollowTheGrid) {
    levelFixture();
    TfrmRootQryChart& w = open("frmQryClientLevel");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("客户等级分析统计"));
    // C6 has no level and makes no row of its own, so two rows stand for six clients.
    EXPECT_EQ(gridRows(), QStringList({"A:3", "B:2"}));
    EXPECT_EQ(footer("LevelName"), QStringLiteral("合计"));
    // The footer adds the rows shown, 3 + 2 = 5, and not the six clients in the table.
    EXPECT_EQ(footer("Qty"), "5");
    EXPECT_EQ(barRows(), QStringList({"A:3", "B:2"}));
    EXPECT_EQ(pieRows(), QStringList({"3", "2"}));
    // The shares are taken of the counted clients: 3 of 5 is 60.0% and 2 of 5 is 40.0%. The bars
    // carry the same legend texts as the pie.
    EXPECT_EQ(legend(w.DBChart1), QStringList({"A 60.0%", "B 40.0%"}));
    EXPECT_EQ(legend(w.DBChart2), QStringList({"A 60.0%", "B 40.0%"}));
    EXPECT_EQ(w.DBChart2->chart()->title(), QStringLiteral("客户等级分析统计"));
    // The bars and slices are drawn, each in its colour.
    for (QChartView* view : {w.DBChart2, w.DBChart1}) {
        // The view has to be on the current page and laid out before it is grabbed; the pie is on
        // page 1, the bars on page 0.
        w.PageControl1->setCurrentIndex(view == w.DBChart1 ? 1 : 0);
        flush();
        const QImage picture = view->grab().toImage();
        // The expected colour is read from the first slice or bar set itself, so a change of
        // palette does not break the test.
        const QColor first = view == w.DBChart1 ? w.Series1->slices().value(0)->color()
                                                : w.Series2->barSets().value(0)->color();
        int painted = 0;
        // Only pixels of exactly that colour count. Blended edge pixels drop out, so passing the
        // limit of 500 takes a filled area and not just an outline.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                painted += picture.pixelColor(x, y) == first;
        EXPECT_GT(painted, 500) << view->objectName().toStdString();
    }
    // The loop ended on the pie, so the first page is put back for the checks that follow.
    w.PageControl1->setCurrentIndex(0);

    // The window shows its whole result: no query panel, type, presets or
    // explanation; the level chart has no "刷新" either; tbB is the grid toggle.
    EXPECT_FALSE(w.pnlSimpleQuery->isVisible());
    EXPECT_FALSE(w.pnlQueryExplain->isVisible());
    EXPECT_FALSE(w.suitbAdd->isVisible());
    EXPECT_FALSE(w.bbtCC->isVisible());
    EXPECT_FALSE(w.bbtAA->isVisible());
    EXPECT_FALSE(w.bbtBB->isVisible());
    EXPECT_TRUE(w.tbB->isVisible());
    EXPECT_EQ(w.tbB->text(), QStringLiteral("隐藏网格"));
    EXPECT_FALSE(w.tbC->isVisible());

    // Sorted by the grid, the charts take the grid's order.
    w.dtsReport->sort("Qty ASC");
    // Lets any update posted by the sort run before the series are read. The counts stay the same,
    // and only their order turns from 3, 2 to 2, 3.
    flush();
    EXPECT_EQ(barRows(), QStringList({"B:2", "A:3"}));
    EXPECT_EQ(pieRows(), QStringList({"2", "3"}));
}

TEST_P(ClientChartsTest, EachClassificationIsCountedByItsOwnStatement) {
    Connection& c = MainConnection();
    c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName) VALUES('S1','01',?)",
           {QStringLiteral("展会")});
    c.exec("INSERT INTO KHBSourece(KHSoureceNo, KHSoureceCode, KHSoureceName) VALUES('S2','02',?)",
           {QStringLiteral("网络")});
    c.exec("INSERT INTO KHBClientKind(ClientKindNo, ClientKindName) VALUES('K1',?)",
           {QStringLiteral("零售")});
    c.exec("INSERT INTO KHBClientKind(ClientKindNo, ClientKindName) VALUES('K2',?)",
           {QStringLiteral("批发")});
    c.exec("INSERT INTO KHBIndustry(IndustryNo, IndustryName) VALUES('I1',?)", {QStringLiteral("服装")});
    c.exec("INSERT INTO KHBStatus(KHStatusNo, KHStatusCode, KHStatusNAme) VALUES('T1','01',?)",
           {QStringLiteral("潜在")});
    c.exec("INSERT INTO KHBStatus(KHStatusNo, KHStatusCode, KHStatusNAme) VALUES('T2','02',?)",
           {QStringLiteral("成交")});
    // client, source, kind, industry, status
    const char* clients[][5] = {{"C1", "S2", "K1", "I1", "T2"},
                                {"C2", "S1", "K2", "I1", "T2"},
                                {"C3", "S2", "K2", nullptr, "T1"},
                                {"C4", nullptr, "K2", "I1", "T2"}};
    // Each client becomes a list of five values in the order client, source, kind, industry,
    // status; a null pointer becomes an empty QVariant, meaning not classified.
    for (const auto& cl : clients) {
        QVariantList values;
        for (const char* v : cl)
            values << (v ? QVariant(QString::fromLatin1(v)) : QVariant());
        // The first value serves as number, code and name alike, so the five entries fill seven
        // columns. The order of the last four must match the column list.
        c.exec(
            "INSERT INTO JBClient(ClientNo, ClientCode, ClientName, KHSoureceNo, ClientKindNo, IndustryNo, "
            "KHStatusNo) VALUES(?,?,?,?,?,?,?)",
            {values[0], values[0], values[0], values[1], values[2], values[3], values[4]});
    }
    // Counted by hand from the clients above. By source, C2 has S1 while C1 and C3 have S2, and C4
    // has none: 1 + 2 = 3. By kind, C1 has K1 and the other three K2, which gives 4. The labels
    // differ between the cases, so a statement grouping by the wrong column fails.
    const struct {
        const char* form;
        QStringList rows;
        const char* sum;
        bool refresh;
    } cases[] = {
        {"frmQryClientSource", {QStringLiteral("展会:1"), QStringLiteral("网络:2")}, "3", true},
        {"frmQryClientKind", {QStringLiteral("零售:1"), QStringLiteral("批发:3")}, "4", true},
        {"frmQryClientIndustry", {QStringLiteral("服装:3")}, "3", true},
        {"frmQryClientStatus", {QStringLiteral("潜在:1"), QStringLiteral("成交:3")}, "4", true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.form);
        TfrmRootQryChart& w = open(QString::fromLatin1(tc.form));
        // The messages are not cleared between cases, so a complaint from any window ends the loop
        // under the trace of the form that raised it.
        ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        EXPECT_EQ(gridRows(), tc.rows);
        EXPECT_EQ(barRows(), tc.rows);
        EXPECT_EQ(footer("Qty"), QString::fromLatin1(tc.sum));
        // All four windows here show the button, unlike the level chart, where it is hidden.
        EXPECT_EQ(w.bbtBB->isVisible(), tc.refresh);
    }
    // "刷新" reads the clients again, and the charts follow.
    TfrmRootQryChart& w = open("frmQryClientSource");
    // Inserted while the window is already open, so the click has something new to find. Only the
    // source is set, S1, which raises its count from 1 to 2 and the sum from 3 to 4.
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName, KHSoureceNo) VALUES('C5','C5','C5','S1')");
    QTest::mouseClick(w.bbtBB, Qt::LeftButton);
    flush();
    EXPECT_EQ(barRows(), QStringList({QStringLiteral("展会:2"), QStringLiteral("网络:2")}));
    EXPECT_EQ(footer("Qty"), "4");
}

// Without the fixture there are no clients or levels of the test's own. The footer must still read
// "0" and not stay blank, and neither series may keep a placeholder bar or slice.
TEST_P(ClientChartsTest, NoClientsGiveEmptyChartsAndAZeroSum) {
    TfrmRootQryChart& w = open("frmQryClientLevel");
    ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_EQ(w.dtsReport->rowCount(), 0);
    EXPECT_EQ(footer("Qty"), "0");
    EXPECT_TRUE(w.Series2->barSets().isEmpty());
    EXPECT_EQ(w.Series1->count(), 0);
}

TEST_P(ClientChartsTest, TheTypeListTheGridToggleAndTheZoomWorkOnTheWidgets) {
    levelFixture();
    TfrmRootQryChart& w = open("frmQryClientLevel");
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    EXPECT_TRUE(w.DBChart2->isVisible());
    // With the tab bar hidden, the type list is what the user has for changing pages.
    EXPECT_FALSE(w.PageControl1->tabBar()->isVisible());
    ASSERT_EQ(w.cmbChartType->count(), 2);
    EXPECT_EQ(w.cmbChartType->itemText(0), QStringLiteral("柱状图"));
    EXPECT_EQ(w.cmbChartType->itemText(1), QStringLiteral("饼状图"));

    // The pie, then the bars again, chosen in the list.
    auto choose = [&w](int row) {
        // Goes through the open list and the Return key, so the choice passes through the combo
        // box's own handling of a user's pick, which setCurrentIndex() on the combo box would
        // skip.
        w.cmbChartType->showPopup();
        QAbstractItemView* list = w.cmbChartType->view();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        flush();
    };
    choose(1);
    EXPECT_EQ(w.cmbChartType->currentIndex(), 1);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet2);
    EXPECT_TRUE(w.DBChart1->isVisible());
    EXPECT_FALSE(w.DBChart2->isVisible());
    EXPECT_EQ(w.CurrentChartView(), w.DBChart1);
    choose(0);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    EXPECT_EQ(w.CurrentChartView(), w.DBChart2);

    // A double click on the grid hides it, tbB brings it back, and says which it does.
    ASSERT_TRUE(w.dbgReport->isVisible());
    // Taken before the grid is hidden, to have something to compare the freed room with.
    const int chartHeight = w.pnlChart->height();
    // A table view receives its mouse events on the viewport, and visualRect() answers in viewport
    // coordinates, so the clicks must be sent there.
    QWidget* cells = w.dbgReport->view()->viewport();
    const QRect first = w.dbgReport->view()->visualRect(w.dbgReport->view()->model()->index(0, 0));
    // The first press and release, then the second press.
    QTest::mouseClick(cells, Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(cells, Qt::LeftButton, {}, first.center());
    flush();
    EXPECT_FALSE(w.dbgReport->isVisible());
    EXPECT_FALSE(w.pnlReport->isVisible());
    EXPECT_GT(w.pnlChart->height(), chartHeight); // the charts take the room
    EXPECT_EQ(w.tbB->text(), QStringLiteral("显示网格"));
    QTest::mouseClick(w.tbB, Qt::LeftButton);
    flush();
    EXPECT_TRUE(w.dbgReport->isVisible());
    EXPECT_EQ(w.tbB->text(), QStringLiteral("隐藏网格"));
    // One more hide and show, this time both by the button, shows that it also hides the grid and
    // not only undoes the double click.
    QTest::mouseClick(w.tbB, Qt::LeftButton);
    flush();
    EXPECT_FALSE(w.pnlReport->isVisible());
    QTest::mouseClick(w.tbB, Qt::LeftButton);
    flush();
    EXPECT_TRUE(w.pnlReport->isVisible());

    // "缩放": 100 is full size, 50 half, for both charts.
    EXPECT_EQ(w.suiTrackBar1->value(), 100);
    // In the view's transform m11 is the horizontal scale and m22 the vertical one.
    EXPECT_DOUBLE_EQ(w.DBChart2->transform().m11(), 1.0);
    // 50 of 100 gives a factor of 0.5. The pie's view is checked too, although its page is not the
    // current one.
    w.suiTrackBar1->setValue(50);
    EXPECT_DOUBLE_EQ(w.DBChart1->transform().m11(), 0.5);
    EXPECT_DOUBLE_EQ(w.DBChart2->transform().m22(), 0.5);
    // The scale is set from the slider's value and not multiplied onto the last one; otherwise 0.5
    // times 1.0 would stay at 0.5.
    w.suiTrackBar1->setValue(100);
    EXPECT_DOUBLE_EQ(w.DBChart2->transform().m11(), 1.0);
}

TEST_P(ClientChartsTest, TheChartShownIsSavedAsAReadableBitmapAndACancelWritesNothing) {
    levelFixture();
    TfrmRootQryChart& w = open("frmQryClientLevel");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString answer;
    int asked = 0;
    // Stands in for the file dialog. The answer is captured by reference, so each later assignment
    // to it decides the next reply; while it is empty the question counts as cancelled.
    w.chooseFile = [&](QWidget*) {
        ++asked;
        return answer;
    };

    // Cancelled: nothing written.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    // Shows that the button did ask, so the empty folder comes from the cancel and not from a
    // click that went nowhere.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The pie chosen: the pie is written, a bitmap of the pie's size and picture.
    w.cmbChartType->setCurrentIndex(1);
    flush();
    answer = dir.filePath("pie.bmp");
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(answer));
    QImageReader reader(answer);
    EXPECT_EQ(reader.format(), "bmp");
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(saved.size(), w.DBChart1->grab().size());
    // Images of different pixel formats do not compare equal even when they look the same, so each
    // grab is first converted to the format of the file read back.
    const QImage pie = w.DBChart1->grab().toImage().convertToFormat(saved.format());
    const QImage bars = w.DBChart2->grab().toImage().convertToFormat(saved.format());
    EXPECT_EQ(saved, pie);
    // Rules out that the file holds the other chart, which the check of the size alone could miss.
    EXPECT_NE(saved, bars);

    // The pop-up menu's item saves too; with the bars chosen, the bars.
    w.cmbChartType->setCurrentIndex(0);
    flush();
    answer = dir.filePath("bars.bmp");
    w.N11->trigger();
    const QImage savedBars(answer, "BMP");
    ASSERT_FALSE(savedBars.isNull());
    EXPECT_EQ(savedBars, w.DBChart2->grab().toImage().convertToFormat(savedBars.format()));

    // A file that cannot be written is said so, not reported as saved.
    messages.clear();
    // The folder does not exist, so the file cannot be created. The list was cleared just before,
    // so it holds only what this call says.
    EXPECT_FALSE(w.SaveChartBitmap(dir.filePath("no-such-folder/chart.bmp")));
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存失败！")}));
}

TEST_P(ClientChartsTest, TheChartWindowSpeaksBothLanguages) {
    levelFixture();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        // Set before open(), because each pass builds a new window and expects its texts in the
        // language in force at that time.
        intLanguage = language;
        TfrmRootQryChart& w = open("frmQryClientLevel");
        ASSERT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
        const bool english = language == 1;
        EXPECT_EQ(w.tbB->text(), english ? QStringLiteral("Hide Grid") : QStringLiteral("隐藏网格"));
        EXPECT_EQ(w.cmbChartType->itemText(0),
                  english ? QStringLiteral("Bar Chart") : QStringLiteral("柱状图"));
        EXPECT_EQ(w.cmbChartType->itemText(1),
                  english ? QStringLiteral("Pie Chart") : QStringLiteral("饼状图"));
        EXPECT_EQ(footer("LevelName"), english ? QStringLiteral("Sum") : QStringLiteral("合计"));
        // The labels come from the data and stay the same in both languages; only the window's own
        // texts change.
        EXPECT_EQ(barRows(), QStringList({"A:3", "B:2"}));
        w.resize(900, 600);
        flush();
        SaveShot(&w, english ? "client-level-chart-en" : "client-level-chart-zh");
        w.cmbChartType->setCurrentIndex(1);
        flush();
        SaveShot(&w, english ? "client-level-pie-en" : "client-level-pie-zh");
        // The pie is still chosen here, so the last picture shows the pie without the grid.
        QTest::mouseClick(w.tbB, Qt::LeftButton);
        flush();
        EXPECT_EQ(w.tbB->text(), english ? QStringLiteral("Show Grid") : QStringLiteral("显示网格"));
        SaveShot(&w, english ? "client-level-nogrid-en" : "client-level-nogrid-zh");
    }
}
