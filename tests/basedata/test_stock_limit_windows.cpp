// The stock-limit and photo windows driven as the operator drives them, on
// both engines: a query lists the variants, a limit typed into the grid and
// saved is listed again and stored as exactly one row; a picture loaded for a
// colour is stored as JPEG, read back unchanged and deleted.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/support/Screenshot.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/GoodsPhotoWindows.h"
#include "backoffice/basedata/GoodsPhotos.h"
#include "backoffice/basedata/StockLimitWindows.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "core/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the limit grid and the photo window through their real widgets, then compares what the
// grid shows with what the tables hold. SetUp seeds one goods with three colours, two sizes and
// one store, so a limit query gives 3 x 2 x 1 = 6 rows and the photo window lists 3. The tests
// build a window with open(), fill it with query(), edit it with key events or typeInto(), and
// trigger its save or click its buttons. The inherited messages list collects what the windows
// said, and answer holds the reply to their questions.
class StockLimitWindowTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        // A failed ASSERT in the base SetUp ends just that function, so without this check the
        // inserts would still run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        for (int i = 1; i <= 3; ++i)
            conn().exec(
                "INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                {QStringLiteral("C%1").arg(i), QStringLiteral("0%1").arg(i), QStringLiteral("色%1").arg(i)});
        for (int i = 1; i <= 2; ++i)
            conn().exec(
                "INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)",
                {QStringLiteral("S%1").arg(i), QStringLiteral("Z%1").arg(i), QStringLiteral("码%1").arg(i)});
        conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('CG3','3色')");
        for (const char* c : {"C1", "C2", "C3"})
            conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG3',?)",
                        {QString::fromLatin1(c)});
        conn().exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG2','2码')");
        for (const char* s : {"S1", "S2"})
            conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG2',?)",
                        {QString::fromLatin1(s)});
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) "
                    "VALUES('1111000001','001','总仓',0)");
        // The goods leaves its own MinStorage and MaxStorage unset, which is why a query adds no
        // rows to JBWarnQty. It shares the number 1111000001 with the store, so that text stands
        // twice in the expected row.
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
            "BarcodeType) VALUES('1111000001','FREE','衬衫','FREE','CG3','SG2',0,1)");
    }
    template <class W> std::unique_ptr<W> open(const QString& form) {
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == form) {
                // The factory gets no parent, so the unique_ptr is the sole owner. The result is
                // null when no entry has the form name or when the window is not a W.
                std::unique_ptr<W> window(qobject_cast<W*>(w.factory(nullptr)));
                if (!window) return window;
                window->resize(1000, 560);
                window->show();
                QApplication::processEvents();
                return window;
            }
        return nullptr;
    }
    static void query(TfrmRootReport& w, const QString& goodsCode) {
        // The edit is found by its object name and dereferenced at once, so the window must have a
        // QLineEdit of that name.
        w.findChild<QLineEdit*>(QStringLiteral("suiEdtGoodsCode"))->setText(goodsCode);
        w.suiBtQuery->click();
        QApplication::processEvents();
    }
    // Types a value into a grid cell as the operator does, and confirms it.
    static void typeInto(TfrmRootReport& w, int row, const QString& field, const QString& text) {
        DataGrid* grid = w.dbgReport;
        w.activateWindow();
        grid->setCurrentCell(row, grid->columnOfField(field));
        // The first character goes to the view, where it opens the cell editor; the rest goes to
        // the editor, which has the focus by then. For "40" the 4 opens it and the 0 follows; for
        // "2" the remainder is empty and Return alone confirms.
        QTest::keyClicks(grid->view(), text.left(1));
        QWidget* editor = QApplication::focusWidget();
        // With the focus still on the view no editor opened. The ASSERT leaves this helper alone;
        // the calling test goes on and fails at its later checks.
        ASSERT_TRUE(editor && editor != grid->view());
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    static int rowOf(const DataSet& ds, const QString& store, const QString& colour, const QString& size) {
        // First match wins, and -1 means none. The goods is not compared, so the caller must have
        // queried a single goods.
        for (int r = 0; r < ds.rowCount(); ++r)
            if (ds.valueAt(r, "StoreNo").toString() == store &&
                ds.valueAt(r, "ColorNo").toString() == colour && ds.valueAt(r, "SizeNo").toString() == size)
                return r;
        return -1;
    }
};
TESSALY_BOTH_ENGINES(StockLimitWindowTest);

} // namespace

TEST_P(StockLimitWindowTest, ALimitTypedIntoTheGridIsSavedAsExactlyOneRow) {
    auto w = open<TfrmSetWarn>("frmSetWarn");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("库存上下限设置"));
    EXPECT_EQ(w->dtsReport->rowCount(), 0); // nothing before the first query
    EXPECT_TRUE(w->suitbSave->isVisible());
    EXPECT_FALSE(w->bOtherC->isVisible()); // no period
    EXPECT_FALSE(w->bOtherA->isVisible()); // the explanation box stays
    query(*w, "FREE");
    ASSERT_EQ(w->dtsReport->rowCount(), 6);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBWarnQty").toInt(), 0); // no default limits

    // The maximum of store 001, colour 02, size Z1.
    const int row = rowOf(*w->dtsReport, "1111000001", "C2", "S1");
    // Stops on -1 before that value could be used as a grid row.
    ASSERT_GE(row, 0);
    DataGrid* grid = w->dbgReport;
    const int column = grid->columnOfField("MaxStorage");
    ASSERT_GE(column, 0);
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(row, grid->columnOfField("GoodsCode"))) &
                 Qt::ItemIsEditable);
    w->activateWindow();
    grid->setCurrentCell(row, column);
    // The same steps as typeInto(), written out here so that a missing editor ends the whole test.
    // The 1 opens the editor and the 5 is appended, giving 15.
    QTest::keyClicks(grid->view(), "1");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != grid->view());
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // Drops earlier messages so that the comparison sees those of the save alone.
    messages.clear();
    w->bSave->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // The casts give both engines the same text for a number, whatever decimals they would print.
    // The minimum was not typed and is stored as 0, not as Null.
    EXPECT_EQ(rows("SELECT GoodsNo, StoreNo, ColorNo, SizeNo, CAST(MinStorage AS INTEGER), CAST(MaxStorage "
                   "AS INTEGER) "
                   "FROM JBWarnQty"),
              QStringList({"1111000001|1111000001|C2|S1|0|15"}));

    // A new query lists it, the other variants still without limits.
    query(*w, "FREE");
    ASSERT_EQ(w->dtsReport->rowCount(), 6);
    const int again = rowOf(*w->dtsReport, "1111000001", "C2", "S1");
    ASSERT_GE(again, 0);
    int withLimits = 0;
    for (int r = 0; r < w->dtsReport->rowCount(); ++r)
        if (!w->dtsReport->valueAt(r, "MaxStorage").isNull()) ++withLimits;
    EXPECT_EQ(withLimits, 1);
    // Compared as Decimal, so the value counts and not the type or number of decimals the engine
    // returns.
    EXPECT_EQ(Decimal::fromVariant(w->dtsReport->valueAt(again, "MaxStorage")), Decimal::fromString("15"));
    // Saving again without an edit writes nothing more.
    w->bSave->trigger();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBWarnQty").toInt(), 1);

    for (const char* lang : {"zh", "en"}) {
        // Set before open(), so the window is built in that language; the reset after the loop
        // keeps English from reaching later code.
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        auto shown = open<TfrmSetWarn>("frmSetWarn");
        query(*shown, "FREE");
        SaveShot(shown.get(), QStringLiteral("frmSetWarn-%1").arg(QString::fromLatin1(lang)));
    }
    intLanguage = 0;
}

TEST_P(StockLimitWindowTest, AFailedSaveWritesNoneAndKeepsTheEdits) {
    auto w = open<TfrmSetWarn>("frmSetWarn");
    ASSERT_TRUE(w);
    query(*w, "FREE");
    ASSERT_EQ(w->dtsReport->rowCount(), 6);
    // Two edits in different variants, each filling one of the two limits, give the save two rows
    // to write.
    typeInto(*w, rowOf(*w->dtsReport, "1111000001", "C1", "S1"), "MinStorage", "2");
    typeInto(*w, rowOf(*w->dtsReport, "1111000001", "C3", "S2"), "MaxStorage", "40");
    // The second row's write fails.
    int writes = 0;
    // Counts statements that name JBWarnQty and are not a SELECT; && stops early, so reads do not
    // advance the counter. The first write passes and the second throws, so an empty table
    // afterwards proves that the first was rolled back. The lambda holds a reference to a local
    // and must be removed before the test returns.
    MainConnection().setStatementHook([&writes](const QString& sql) {
        if (sql.contains("JBWarnQty") && !sql.trimmed().startsWith("SELECT", Qt::CaseInsensitive) &&
            ++writes == 2)
            throw DbError("injected failure");
    });
    messages.clear();
    w->bSave->trigger();
    MainConnection().setStatementHook({});
    // Both rows were tried, and nothing was written to the table after the failure.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(messages.value(0), QStringLiteral("保存失败！"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBWarnQty").toInt(), 0);
    // The edits are still there: the next save writes both.
    messages.clear();
    w->bSave->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("保存成功！")}));
    // The limit left untyped in each row is stored as 0: C1/S1 has minimum 2 and maximum 0, C3/S2
    // minimum 0 and maximum 40.
    EXPECT_EQ(
        rows(
            "SELECT ColorNo, SizeNo, CAST(MinStorage AS INTEGER), CAST(MaxStorage AS INTEGER) FROM JBWarnQty "
            "ORDER BY ColorNo"),
        QStringList({"C1|S1|2|0", "C3|S2|0|40"}));
}

TEST_P(StockLimitWindowTest, APictureLoadedForAColourIsStoredAsJpegAndReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString bmp = dir.filePath("red.bmp");
    // The source is a BMP, so the JPEG signature checked later can come only from a conversion on
    // storing.
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    QString chosen = bmp;
    // The file the operator picks in the dialog; the dialog comes back afterwards.
    struct Chooser {
        // Copies the current chooser when the object is built, so it has to be declared before the
        // replacement below. The destructor also runs when an ASSERT returns early. It is declared
        // after chosen and destroyed before it, so the replaced chooser does not outlive the
        // string it refers to.
        std::function<QString(QWidget*, bool)> saved = TfrmGoodsPhoto::FileChooser;
        ~Chooser() { TfrmGoodsPhoto::FileChooser = saved; }
    } restore;
    TfrmGoodsPhoto::FileChooser = [&](QWidget*, bool) { return chosen; };

    auto w = open<TfrmGoodsPhoto>("frmGoodsPhoto");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("服装图片管理"));
    // Three colours, three empty rows, once.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsPhoto WHERE GoodsNo='1111000001'").toInt(), 3);
    query(*w, "FREE");
    ASSERT_EQ(w->dtsReport->rowCount(), 3);
    int row = -1;
    for (int r = 0; r < 3; ++r)
        if (w->dtsReport->valueAt(r, "ColorNo").toString() == "C2") row = r;
    ASSERT_GE(row, 0);
    // The photo buttons and the picture follow the current row, so C2 must be current before the
    // load.
    ASSERT_TRUE(w->dtsReport->setCurrentRow(row));
    EXPECT_TRUE(w->imgPhoto->pixmap().isNull());

    w->btnAdd->click();
    const QByteArray stored = GoodsPhoto(conn(), "1111000001", "C2");
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_TRUE(stored.startsWith("\xFF\xD8")); // a JPEG file
    EXPECT_FALSE(w->imgPhoto->pixmap().isNull());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsPhoto WHERE Picture IS NOT NULL").toInt(), 1);

    // "另存为" writes the stored bytes unchanged.
    chosen = dir.filePath("copy.jpg");
    // The chooser holds chosen by reference, so it now hands the new path to the save button.
    w->btnSaveAs->click();
    QFile copy(chosen);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // JPEG is lossy; a second encoding on the way out could change the bytes, so equality shows
    // that they were copied as stored.
    EXPECT_EQ(copy.readAll(), stored);

    // Opened again: no row added, the photo shown from the database.
    auto again = open<TfrmGoodsPhoto>("frmGoodsPhoto");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsPhoto").toInt(), 3);
    query(*again, "FREE");
    for (int r = 0; r < again->dtsReport->rowCount(); ++r)
        if (again->dtsReport->valueAt(r, "ColorNo").toString() == "C2") {
            // Moving to the row is what shows its picture, and the later pixmap check and the
            // deletes rely on C2 staying current in this window.
            again->dtsReport->setCurrentRow(r);
            EXPECT_EQ(again->dtsReport->valueAt(r, "Picture").toByteArray(), stored);
        }
    EXPECT_FALSE(again->imgPhoto->pixmap().isNull());
    for (const char* lang : {"zh", "en"}) {
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        auto shown = open<TfrmGoodsPhoto>("frmGoodsPhoto");
        query(*shown, "FREE");
        for (int r = 0; r < shown->dtsReport->rowCount(); ++r)
            if (shown->dtsReport->valueAt(r, "ColorNo").toString() == "C2")
                shown->dtsReport->setCurrentRow(r);
        SaveShot(shown.get(), QStringLiteral("frmGoodsPhoto-%1").arg(QString::fromLatin1(lang)));
    }
    intLanguage = 0;

    // "删除" answered No keeps it; Yes stores Null.
    answer = 7;
    again->btnDelete->click();
    EXPECT_EQ(GoodsPhoto(conn(), "1111000001", "C2"), stored);
    answer = 6;
    again->btnDelete->click();
    EXPECT_TRUE(GoodsPhoto(conn(), "1111000001", "C2").isEmpty());
    EXPECT_TRUE(again->imgPhoto->pixmap().isNull());
    // Deleting clears the picture but keeps the row: all three colours remain, each with Null.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsPhoto WHERE Picture IS NULL").toInt(), 3);
}
