// The colour-size dialog driven as an operator drives it, on both engines:
// quantities typed into the matrix become the line's colour-size rows on
// "确定[F5]", totals follow every cell, swapping rows and columns writes the
// same rows, a cell that is no number is refused without losing a row,
// cancelling leaves the rows alone, and the stock of all stores shows beside
// it. The report window's "颜色尺码" button opens it by its form name through
// the factory the main window installs.

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/CSShowForm.h"
#include "backoffice/reports/RootReport.h"
#include "backoffice/shell/Main.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A field of a test dataset.
FieldDef F(const QString& name, FieldType type = FieldType::Text, int scale = -1) {
    // Called with a name alone this makes a text field of scale -1; of the fields below, Quantity
    // alone passes a scale, 4.
    FieldDef f;
    f.name = name;
    f.type = type;
    f.scale = scale;
    return f;
}

class CSDialogTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run against a database that was not set up.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Messages are collected instead of shown, so no box waits for a click. Each one is
        // answered with 7 whatever its type, and the tests compare the list itself.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 7;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        Connection& c = MainConnection();
        // These become grid rows 1 and 2, 红 and 蓝; row 0 is the heading. The grid shows names
        // while the written rows carry numbers, so expectations use 红 in one place and C1 in the
        // other.
        for (auto [no, name] : {std::pair{"C1", "红"}, std::pair{"C2", "蓝"}})
            c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                   {no, no, QString::fromUtf8(name)});
        // Grid columns 1 to 3 in this order: S1 is S, S2 is M, S3 is L.
        for (auto [no, name, memo] :
             {std::tuple{"S1", "S", "1"}, std::tuple{"S2", "M", "2"}, std::tuple{"S3", "L", "3"}})
            c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo) VALUES(?,?,?,?)",
                   {no, no, name, memo});
        // The goods refers to these two groups, and their details list which colours and sizes its
        // matrix offers. A colour or size added here changes the grid's shape and every cell
        // position the tests use.
        c.exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('CG','g')");
        c.exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG','g')");
        for (const char* no : {"C1", "C2"})
            c.exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG',?)", {no});
        for (const char* no : {"S1", "S2", "S3"})
            c.exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG',?)", {no});
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CGroupNo, SGroupNo, CSOptions) "
               "VALUES('G1','A100',?,'CG','SG',3)",
               {QStringLiteral("衬衫")});
        // Both stores hold the same cell, 红/S: 5 and 2. Without a store the stock grid must show
        // 7, with ST1 it must show 5.
        for (auto [store, quantity] : {std::pair{"ST1", 5}, std::pair{"ST2", 2}}) {
            c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES(?,?,?)", {store, store, store});
            c.exec("INSERT INTO CKCurrStoreCS(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) "
                   "VALUES('G1',?,'C1','S1',?)",
                   {store, quantity});
        }
        // ColorName and SizeName stay unset in the rows added below, so a name found in a row
        // later was written by the dialog.
        rows.createFields({F("OrderNo"), F("SerialNo", FieldType::Integer), F("GoodsNo"), F("ColorNo"),
                           F("ColorName"), F("SizeNo"), F("SizeName"), F("Quantity", FieldType::Decimal, 4)});
        addRow(2, "C1", "S1", 9); // another line
        addRow(1, "C2", "S3", 4);
        // Makes the two rows the unmodified state: cancelAll returns to them between cases, and
        // isModified is false until something is written after this.
        rows.acceptChanges();
    }
    void TearDown() override {
        // The dialog goes first, while the rows it points to, the message handler and the
        // connection are all still there.
        dialog.reset();
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    void addRow(int serial, const char* colour, const char* size, int quantity) {
        rows.append();
        rows.setValue("OrderNo", "JH1");
        rows.setValue("SerialNo", serial);
        rows.setValue("GoodsNo", "G1");
        rows.setValue("ColorNo", colour);
        rows.setValue("SizeNo", size);
        rows.setValue("Quantity", quantity);
        rows.post();
    }
    TfrmCSShowForm& open(int state) {
        dialog = std::make_unique<TfrmCSShowForm>();
        dialog->intState = state;
        dialog->strOrderNo = "JH1";
        dialog->intSerailNo = 1;
        dialog->strGoodsNo = "G1";
        dialog->dtsCSDetail = &rows;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    // Types into a cell of the edit grid as the operator does, then Enter; an
    // empty text clears the cell. False when the typing opened no editor.
    bool typeIn(int row, int col, const QString& text) {
        // The first character goes to the grid, which opens the editor with it, and the rest goes
        // to the editor: "1..2" is sent as "1" and then "..2". Clearing has no character to send,
        // so F2 opens the editor on the existing text.
        QTableWidget* grid = dialog->grdEditQty;
        grid->setCurrentCell(row, col);
        if (text.isEmpty())
            QTest::keyClick(grid, Qt::Key_F2);
        else
            QTest::keyClicks(grid, text.left(1));
        // While a cell is being edited indexWidget returns its editor. Null means the grid did not
        // accept the key, which is how a refused character is noticed.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        if (!editor) return false;
        if (text.isEmpty()) {
            editor->selectAll();
            QTest::keyClick(editor, Qt::Key_Backspace);
        }
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The closed editor is deleted later, not at once. Delivering that deletion here keeps the
        // old editor from lingering into the next cell's typing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }
    // A cell without an item reads as an empty text, so expectations cannot tell a missing item
    // from a blank one.
    QStringList gridRow(QTableWidget* grid, int row) const {
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c)
            out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return out;
    }
    // One text per row as line/colour/size:quantity, such as "1/C2/S3:4", in the dataset's own
    // order. Comparing the list therefore also checks that new rows come after the existing ones.
    QStringList rowTexts() const {
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << QStringLiteral("%1/%2/%3:%4")
                       .arg(rows.valueAt(i, "SerialNo").toString(), rows.valueAt(i, "ColorNo").toString(),
                            rows.valueAt(i, "SizeNo").toString(),
                            Decimal::fromVariant(rows.valueAt(i, "Quantity")).toString());
        return out;
    }

    // Declared before the dialog and so destroyed after it, as the dialog keeps a pointer to it.
    DataSet rows;
    std::unique_ptr<TfrmCSShowForm> dialog;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(CSDialogTest);

TEST_P(CSDialogTest, TypedQuantitiesBecomeTheLinesRowsWithTheirTotals) {
    const struct {
        const char* name;
        bool swap;
        std::vector<std::tuple<int, int, const char*>> typed; // grid row, column, text
        QStringList totalsRow;                                // the bottom row of the grid after typing
    } cases[] = {
        {"sizes across", false, {{1, 1, "2"}, {2, 2, "3"}}, {QStringLiteral("合计"), "2", "3", "4", "9"}},
        {"colours across after swapping",
         true,
         {{1, 1, "2"}, {2, 2, "3"}},
         {QStringLiteral("合计"), "2", "7", "9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rows the previous case wrote, so each case starts from the two of SetUp.
        rows.cancelAll();
        TfrmCSShowForm& f = open(2);
        EXPECT_EQ(gridRow(f.grdEditQty, 0), (QStringList{"", "S", "M", "L", QStringLiteral("合计")}));
        EXPECT_EQ(gridRow(f.grdEditQty, 2), (QStringList{QStringLiteral("蓝"), "", "", "4", "4"}));
        // The stock of all stores together.
        EXPECT_EQ(gridRow(f.grdStock, 1), (QStringList{QStringLiteral("红"), "7", "", "", "7"}));
        // isVisibleTo asks whether the panel would show with its parent. The panel of unshipped
        // quantities stays hidden because open does not set blnShowWillOutQty.
        EXPECT_TRUE(f.pnlStock->isVisibleTo(&f));
        EXPECT_FALSE(f.PanelNotOutStoreQty->isVisibleTo(&f));
        if (c.swap) {
            QTest::mouseClick(f.chkSizeHor, Qt::LeftButton);
            EXPECT_EQ(gridRow(f.grdEditQty, 0),
                      (QStringList{"", QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("合计")}));
        }
        for (const auto& [row, col, text] : c.typed)
            ASSERT_TRUE(typeIn(row, col, QString::fromLatin1(text)));
        // The totals are read before F5, so they must have followed the typing and not the
        // confirmation.
        EXPECT_EQ(gridRow(f.grdEditQty, f.grdEditQty->rowCount() - 1), c.totalsRow);
        QTest::keyClick(f.grdEditQty, Qt::Key_F5);
        EXPECT_TRUE(f.blnOK);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.TotalQty, Decimal(9));
        EXPECT_DOUBLE_EQ(f.dblTotalQty, 9.0);
        // Swapped, (1,1) is 红/S and (2,2) is M/蓝: the same cells as without the swap.
        EXPECT_EQ(rowTexts(), (c.swap ? QStringList{"2/C1/S1:9", "1/C2/S3:4", "1/C1/S1:2", "1/C2/S2:3"}
                                      : QStringList{"2/C1/S1:9", "1/C2/S3:4", "1/C1/S1:2", "1/C2/S2:3"}));
        // The S2 row did not exist before, so its colour name and order number can only come from
        // the dialog; the order number is the strOrderNo given in open.
        ASSERT_TRUE(rows.locate("SizeNo", "S2"));
        EXPECT_EQ(rows.text("ColorName"), QStringLiteral("蓝"));
        EXPECT_EQ(rows.text("OrderNo"), "JH1");
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_P(CSDialogTest, ACellThatIsNoNumberIsRefusedAndCancellingKeepsTheRows) {
    const QStringList before = rowTexts();
    TfrmCSShowForm& f = open(2);
    // A valid change made before the bad one. Were rows written cell by cell until the error,
    // 1/C2/S3:4 would already be lost when the message comes; the comparison with before rules
    // that out.
    ASSERT_TRUE(typeIn(2, 3, "")); // clears 蓝/L
    // Digits and dots are accepted key by key, so this text gets into the cell and is found to be
    // no number only on confirming.
    ASSERT_TRUE(typeIn(1, 1, "1..2"));
    EXPECT_FALSE(typeIn(1, 2, "x")); // refused at the key: no editor opens
    EXPECT_EQ(gridRow(f.grdEditQty, 1).mid(0, 3), (QStringList{QStringLiteral("红"), "1..2", ""}));
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("【红/S: 1..2】不是数字。")});
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.blnOK);
    EXPECT_EQ(rowTexts(), before);
    // The attempt at (1,2) left that cell current, so being at (1,1) now shows that the dialog
    // moved back to the cell it complains about.
    EXPECT_EQ(f.grdEditQty->currentRow(), 1);
    EXPECT_EQ(f.grdEditQty->currentColumn(), 1);
    QTest::mouseClick(f.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.blnOK);
    EXPECT_EQ(rowTexts(), before);
    EXPECT_FALSE(rows.isModified());
}

// F5 is sent to the open editor, not to the grid, and no Return comes before it. The 6 must be
// taken from the editor first: 6 + 4 = 10, and a new row for 红/M.
TEST_P(CSDialogTest, F5CountsTheCellStillBeingTyped) {
    TfrmCSShowForm& f = open(1);
    f.grdEditQty->setCurrentCell(1, 2);
    QTest::keyClicks(f.grdEditQty, "6");
    auto* editor = qobject_cast<QLineEdit*>(f.grdEditQty->indexWidget(f.grdEditQty->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F5);
    EXPECT_TRUE(f.blnOK);
    EXPECT_EQ(f.TotalQty, Decimal(10));
    EXPECT_EQ(rowTexts(), (QStringList{"2/C1/S1:9", "1/C2/S3:4", "1/C1/S2:6"}));
}

TEST_P(CSDialogTest, ViewModeShowsTheRowsAndWritesNothing) {
    TfrmCSShowForm& f = open(0);
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_EQ(f.grdEditQty->editTriggers(), QAbstractItemView::NoEditTriggers);
    f.grdEditQty->setCurrentCell(1, 1);
    QTest::keyClicks(f.grdEditQty, "5");
    QTest::keyClick(f.grdEditQty, Qt::Key_F5);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.blnOK);
    EXPECT_EQ(gridRow(f.grdEditQty, 1), (QStringList{QStringLiteral("红"), "", "", "", ""}));
    EXPECT_FALSE(rows.isModified());
}

TEST_P(CSDialogTest, PicturesInChineseAndEnglish) {
    rows.cancelAll();
    for (int language : {0, 1}) {
        // Set before open, so that the dialog is built in this language. It is never confirmed
        // here, so the second round starts from the same rows.
        intLanguage = language;
        TfrmCSShowForm& f = open(2);
        f.setWindowTitle(QStringLiteral("颜色尺码明细-〖商品名称: 衬衫〗"));
        ASSERT_TRUE(typeIn(1, 1, "2"));
        ASSERT_TRUE(typeIn(1, 2, "1"));
        const QString path = SaveShot(&f, language ? "CSShowForm-en" : "CSShowForm-zh");
        EXPECT_TRUE(QFile::exists(path));
        // The English captions are compared as text; for Chinese this test checks just that the
        // picture was written.
        if (language == 1) {
            EXPECT_EQ(f.btnOK->text(), "OK[F5]");
            EXPECT_EQ(gridRow(f.grdEditQty, 0).last(), "Sum");
            EXPECT_EQ(f.chkSizeHor->text(), "Sizes across, colors down");
        }
    }
    intLanguage = 0;
}

// Goods with sizes but no colours have the one system colour as their row;
// it reads in the operator's language, as the lists show it.
TEST_P(CSDialogTest, TheSystemColourReadsInTheOperatorsLanguage) {
    // The fixture adds neither colour group 001 nor colour 001, so this relies on the account
    // having both.
    MainConnection().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CGroupNo, SGroupNo, CSOptions) "
                          "VALUES('G2','A200','Socks','001','SG',2)");
    rows.cancelAll();
    const struct {
        int language;
        const char* colour;
    } cases[] = {{0, "均色"}, {1, "Non-Color"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        intLanguage = c.language;
        dialog = std::make_unique<TfrmCSShowForm>();
        dialog->intState = 2;
        dialog->strOrderNo = "JH1";
        dialog->intSerailNo = 3;
        dialog->strGoodsNo = "G2";
        dialog->dtsCSDetail = &rows;
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(gridRow(dialog->grdEditQty, 1).value(0), QString::fromUtf8(c.colour));
        // Swapped, it heads a column instead.
        QTest::mouseClick(dialog->chkSizeHor, Qt::LeftButton);
        EXPECT_EQ(gridRow(dialog->grdEditQty, 0).value(1), QString::fromUtf8(c.colour));
        // What is written keeps the stored name, whatever the screen shows.
        ASSERT_TRUE(typeIn(1, 1, "2"));
        QTest::keyClick(dialog->grdEditQty, Qt::Key_F5);
        ASSERT_TRUE(rows.locate("SerialNo", 3));
        EXPECT_EQ(rows.text("ColorNo"), "001");
        EXPECT_EQ(rows.text("ColorName"), "Non-Color");
        rows.cancelAll();
    }
    intLanguage = 0;
}

TEST_P(CSDialogTest, ASalesOrderShowsWhatApprovedOrdersHaveNotShipped) {
    // Unshipped is quantity less what has gone out. XD1 gives 5 - 2 = 3 in ST1 and XD2 gives 4 - 0
    // = 4 in ST2: 7 over all stores, 3 for ST1. XD3 is for size M, so counting it by mistake would
    // put a 9 in a column that must be blank.
    Connection& c = MainConnection();
    // The sales order tables, where this account has none yet.
    if (!c.hasTable("XSOrder"))
        c.exec("CREATE TABLE XSOrder (OrderNo VARCHAR(30) NOT NULL PRIMARY KEY, StoreNo VARCHAR(20), "
               "CheckFlag SMALLINT DEFAULT 0)");
    if (!c.hasTable("XSOrderDetail"))
        c.exec("CREATE TABLE XSOrderDetail (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL, "
               "GoodsNo VARCHAR(20) NOT NULL, Quantity NUMERIC(18,4) DEFAULT 0, PRIMARY KEY (OrderNo, "
               "SerialNo))");
    if (!c.hasTable("XSOrderDetailCS"))
        c.exec("CREATE TABLE XSOrderDetailCS (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL, "
               "ColorNo VARCHAR(20) NOT NULL, SizeNo VARCHAR(20) NOT NULL, Quantity NUMERIC(18,4) DEFAULT 0, "
               "OutStoreQty NUMERIC(18,4) DEFAULT 0, PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo))");
    // Approved in ST1: 3 open; approved in ST2: 4 open; not approved: never counted.
    for (auto [order, store, approved, size, quantity, shipped] :
         {std::tuple{"XD1", "ST1", 1, "S1", 5, 2}, std::tuple{"XD2", "ST2", 1, "S1", 4, 0},
          std::tuple{"XD3", "ST1", 0, "S2", 9, 0}}) {
        c.exec("INSERT INTO XSOrder(OrderNo, StoreNo, CheckFlag) VALUES(?,?,?)", {order, store, approved});
        c.exec("INSERT INTO XSOrderDetail(OrderNo, SerialNo, GoodsNo, Quantity) VALUES(?,1,'G1',?)",
               {order, quantity});
        c.exec("INSERT INTO XSOrderDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity, OutStoreQty) "
               "VALUES(?,1,'C1',?,?,?)",
               {order, size, quantity, shipped});
    }
    // With no store both grids read 7, by coincidence; the ST1 case, 5 against 3, is the one that
    // tells stock and unshipped apart.
    const struct {
        QString store;
        QStringList stock, unshipped; // the grids' 红 rows
    } cases[] = {
        {"", {QStringLiteral("红"), "7", "", "", "7"}, {QStringLiteral("红"), "7", "", "", "7"}},
        {"ST1", {QStringLiteral("红"), "5", "", "", "5"}, {QStringLiteral("红"), "3", "", "", "3"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.store.toStdString());
        dialog = std::make_unique<TfrmCSShowForm>();
        dialog->intState = 1;
        dialog->intSerailNo = 1;
        dialog->strGoodsNo = "G1";
        dialog->strStoreNo = cs.store;
        // This is what brings up the third grid; the other tests leave it unset.
        dialog->blnShowWillOutQty = true;
        dialog->dtsCSDetail = &rows;
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->PanelNotOutStoreQty->isVisibleTo(dialog.get()));
        EXPECT_EQ(gridRow(dialog->grdStock, 1), cs.stock);
        EXPECT_EQ(gridRow(dialog->StringGridNotOutStoreQty, 1), cs.unshipped);
        // Moving in the edit grid moves the other two to the same cell.
        dialog->grdEditQty->setCurrentCell(2, 3);
        // The row is checked on one grid and the column on the other; the cell is 蓝/L.
        EXPECT_EQ(dialog->StringGridNotOutStoreQty->currentRow(), 2);
        EXPECT_EQ(dialog->grdStock->currentColumn(), 3);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// ---- the report's colour-size button ----------------------------------------------------------

TEST_P(CSDialogTest, TheReportsColourSizeButtonOpensTheDialogByItsFormName) {
    Connection& c = MainConnection();
    // The report finds its query and its columns in the database by data number, so both records
    // must be there before the window is made. The %s in the query is the place for the
    // conditions.
    c.exec("INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLTstCSReport', "
           "'test', 'report', 'SELECT GoodsNo, GoodsName FROM JBGoods WHERE %s', 1)");
    c.exec("INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, "
           "VisibleFlag, "
           "FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES "
           "('SQLTstCSReport', 1, 'GoodsName', 'x', 90, 1, 1, 0, 0, 'x', 90, 1)");
    // The main window installs the factory that makes windows by form name.
    auto main = std::make_unique<TfrmMain>();
    // The main window is never shown; it is here for the factory. Its timer is stopped so that it
    // cannot fire while events are processed below.
    main->Timer2->stop();

    ReportDescription d;
    d.formName = "frmTstCSReport";
    d.caption = QStringLiteral("库存数量明细表");
    d.dataNo = "SQLTstCSReport";
    d.colorSizeButton = true;
    d.monthDates = false;
    auto report = std::make_unique<TfrmRootReport>(nullptr, d);
    // The one placeholder is filled from CSShowValues, here G1, and CSShowFieldName names the
    // column that goes into the cells. Summed over the stores, 红/S is 5 + 2 = 7.
    report->CSShowSQL = QStringLiteral("SELECT a.GoodsNo, g.GoodsName, a.ColorNo, a.SizeNo, SUM(a.Quantity) "
                                       "AS Quantity FROM CKCurrStoreCS a "
                                       "JOIN JBGoods g ON g.GoodsNo=a.GoodsNo WHERE a.GoodsNo=? GROUP BY "
                                       "a.GoodsNo, g.GoodsName, a.ColorNo, a.SizeNo");
    report->CSShowValues = {"G1"};
    report->CSShowFieldName = "Quantity";
    report->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(report->ToolButton2->isVisible());

    // Filled in while the dialog is open and compared after it has closed. The starting values are
    // the opposite of what is expected, so a dialog that never appears fails the checks.
    QString caption;
    QStringList firstRow;
    bool okEnabled = true, stockShown = true;
    QTimer poll;
    int ticks = 0;
    // The click below does not return until the modal dialog closes, so the dialog has to be
    // inspected from a timer running inside its event loop. Each tick looks for it among the
    // report's children.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* f = report->findChild<TfrmCSShowForm*>();
        if (!f || !f->isVisible()) {
            // More than 400 ticks of 5 ms, about two seconds. Closing whatever modal window is up
            // lets the click return.
            if (++ticks > 400) { // the dialog never came: give up rather than hang
                poll.stop();
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
            }
            return;
        }
        poll.stop();
        caption = f->windowTitle();
        firstRow = gridRow(f->grdEditQty, 1);
        okEnabled = f->btnOK->isEnabled();
        stockShown = f->pnlStock->isVisible();
        // Ends the dialog, and with it the click that opened it. The values were copied out before
        // this, as the dialog may not be there afterwards.
        QTest::keyClick(f->grdEditQty, Qt::Key_Escape);
    });
    // Has to run before the click, since nothing after the click is reached while the dialog is
    // open.
    poll.start(5);
    QTest::mouseClick(report->ToolButton2, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("颜色尺码明细-〖商品名称: 衬衫〗"));
    EXPECT_EQ(firstRow, (QStringList{QStringLiteral("红"), "7", "", "", "7"}));
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(stockShown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    report.reset();
}

} // namespace
