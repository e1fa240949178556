// The custom-barcode window driven as the operator drives it: a goods code
// typed into an empty row brings its colour and size pickers, the row is saved
// and shows again after a query; an import takes only the rows whose colour
// and size are of the goods' groups, and a file that cannot be read keeps the grid.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/support/Screenshot.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Shared ground for the tests below: SetUp() stores one goods with a two-colour and a two-size
// group, openWindow() gives a live window, answerPickers() works the modal pickers, and gridRows()
// reads the result back as text. A test checks the grid through gridRows() and the stored table
// through SQL, so what is shown and what is saved are judged separately.
class SetBarCodeWindowTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        // A fatal assertion in the base SetUp() leaves only that function, so without this check
        // the inserts would run on a half-prepared fixture.
        if (HasFatalFailure()) return;
        // Number, code and name differ for each colour on purpose: pickers are answered by code
        // ("02"), the grid shows the name (白) and the barcode table stores the number (C2). A
        // mix-up of the three therefore shows in the expected rows.
        for (auto [no, code, name] :
             {std::tuple{"C1", "01", "红"}, std::tuple{"C2", "02", "白"}, std::tuple{"C3", "03", "蓝"}})
            conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES(?,?,?)",
                        {no, code, QString::fromUtf8(name)});
        for (auto [no, code] : {std::pair{"S1", "S"}, std::pair{"S2", "M"}})
            conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES(?,?,?)", {no, code, code});
        conn().exec("INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES('CG','两色')");
        conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG','C1')");
        // C3 (蓝) is stored as a colour but stays out of the group, which gives the import test a
        // colour that exists and must still be skipped.
        conn().exec("INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES('CG','C2')");
        conn().exec("INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES('SG','两码')");
        conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG','S1')");
        conn().exec("INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES('SG','S2')");
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
            "BarcodeType) VALUES('1111000001','G1',?,'G1','CG','SG',3,1)",
            {QStringLiteral("衬衫")});
    }
    // Finds the window through the registered entries, by form name, and hands its ownership to
    // the caller. The result is null when no entry has the name or the factory makes another type,
    // so callers assert it before use.
    std::unique_ptr<TfrmSetBarCode> openWindow() {
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == "frmSetBarCode") {
                std::unique_ptr<TfrmSetBarCode> win(qobject_cast<TfrmSetBarCode*>(w.factory(nullptr)));
                if (!win) return win;
                win->resize(900, 520);
                win->show();
                // Lets the pending show and resize events run, so the tests start on a window that
                // is laid out.
                QCoreApplication::processEvents();
                return win;
            }
        return nullptr;
    }
    // Answers each colour-size picker that opens with the row of the next code.
    void answerPickers(const QStringList& codes) {
        auto left = std::make_shared<QStringList>(codes);
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, left] {
            auto* picker = qobject_cast<TfrmSelectColorSize*>(QApplication::activeModalWidget());
            // A picker that is not visible yet, or whose list is not open yet, is left for the
            // next tick; no code is used up by waiting.
            if (!picker || !picker->isVisible() || !picker->dtsList->isActive()) return;
            if (left->isEmpty()) {
                timer->deleteLater();
                return;
            }
            // The code is taken before the key is pressed, so a tick arriving while the key is
            // handled cannot use it again.
            const QString code = left->takeFirst();
            for (int r = 0; r < picker->dtsList->rowCount(); ++r)
                if (picker->dtsList->valueAt(r, "Code").toString() == code)
                    picker->grdList->setCurrentCell(r, 1);
            // Return is sent even when no row had the code; the picker then answers with whatever
            // row was current, and the test's expected row shows the difference.
            QTest::keyClick(picker->grdList->view(), Qt::Key_Return);
            if (left->isEmpty()) timer->deleteLater();
        });
        timer->start();
    }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    // Reads the dataset, not the painted cells, and skips the blank rows that pad the grid by
    // their empty GoodsNo. A row without a barcode ends in a bar, as in "G1|白|M|".
    static QStringList gridRows(TfrmSetBarCode& w) {
        QStringList out;
        DataSet& ds = *w.dtsReport;
        for (int r = 0; r < ds.rowCount(); ++r)
            if (!ds.valueAt(r, "GoodsNo").toString().isEmpty())
                out << QStringList{ds.valueAt(r, "GoodsCode").toString(),
                                   ds.valueAt(r, "ColorName").toString(),
                                   ds.valueAt(r, "SizeName").toString(), ds.valueAt(r, "BarCode").toString()}
                           .join('|');
        return out;
    }
};
TESSALY_BOTH_ENGINES(SetBarCodeWindowTest);

} // namespace

TEST_P(SetBarCodeWindowTest, ARowTypedWithThePickersIsSavedAndShowsAgain) {
    // A generated barcode has no BarNo, while the window's own rows get one. This row is the
    // control: it must neither appear in the query nor go with the delete.
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) "
                "VALUES('1111000001','G10101','C1','S1')");
    {
        // The inner scope destroys this window before the second one opens, so what the second
        // shows can only come from the database.
        std::unique_ptr<TfrmSetBarCode> w = openWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->dtsReport->rowCount(), 20); // opens on empty rows
        EXPECT_FALSE(w->dbgReport->isReadOnly());
        DataSet& ds = *w->dtsReport;
        ds.setCurrentRow(0);
        // Set up first, since setting GoodsCode below runs both pickers before it returns; the
        // check right after it already sees colour and size.
        answerPickers({"02", "M"});
        ds.edit();
        ds.setValue("GoodsCode", "G1"); // as typed into the cell
        EXPECT_EQ(gridRows(*w), QStringList({QStringLiteral("G1|白|M|")}));
        ds.setCurrentRow(0);
        ds.edit();
        ds.setValue("BarCode", "6900001");
        ds.post();
        w->tbSave->click();
        // value(0) gives an empty string when no message came, so the check fails plainly instead
        // of reading past the list.
        EXPECT_EQ(messages.value(0), QStringLiteral("保存成功！"));
        EXPECT_EQ(
            rows("SELECT GoodsNo, ColorNo, SizeNo, BarCode FROM JBClothBarcode WHERE BarNo IS NOT NULL"),
            QStringList({"1111000001|C2|S2|6900001"}));
        // A second save keeps the row under its number.
        w->tbSave->click();
        EXPECT_EQ(rows("SELECT BarNo, BarCode FROM JBClothBarcode WHERE BarNo IS NOT NULL"),
                  QStringList({"1|6900001"}));
        w->close();
    }
    std::unique_ptr<TfrmSetBarCode> again = openWindow();
    ASSERT_TRUE(again);
    // The window opens on blank rows, so stored barcodes appear only after the query button.
    again->suiBtQuery->click();
    EXPECT_EQ(gridRows(*again),
              QStringList({QStringLiteral("G1|白|M|6900001")})); // the generated row is no custom one
    // One stored row and 49 blank ones, against 20 blank rows when the window opens.
    EXPECT_EQ(again->dtsReport->rowCount(), 50);
    // "删除条码" removes the stored barcode after the question, and the query runs again.
    again->dtsReport->setCurrentRow(0);
    // The reply 7 to the question leaves the row stored, so the count stays 1; the reply 6 below
    // lets the delete go on and the count drops to 0.
    answer = 7;
    again->tbDeleteBarcode->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBClothBarcode WHERE BarNo IS NOT NULL"), 1);
    answer = 6;
    again->tbDeleteBarcode->click();
    EXPECT_EQ(messages.last(), QStringLiteral("被删除的数据不能恢复，确认要删除吗？"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM JBClothBarcode WHERE BarNo IS NOT NULL"), 0);
    EXPECT_TRUE(gridRows(*again).isEmpty());
    // The generated barcode is untouched throughout.
    EXPECT_EQ(rows("SELECT BarCode FROM JBClothBarcode WHERE BarNo IS NULL"), QStringList({"G10101"}));
}

TEST_P(SetBarCodeWindowTest, AnImportSkipsAColourOutsideTheGroupAndAnUnreadableFileKeepsTheGrid) {
    QTemporaryDir dir;
    const QString book = dir.filePath("codes.xlsx");
    {
        // The workbook is closed and destroyed within this block, so the import reads a finished
        // file.
        XlsxWorkbook wb(book);
        XlsxSheet& s = wb.addSheet("Sheet1");
        const QStringList titles = {"商品编号", "颜色名称", "尺码名称", "条形码", "商品名称"};
        for (int c = 0; c < titles.size(); ++c)
            s.writeText(0, c, titles[c]);
        const QVector<QStringList> lines = {{"G1", "红", "S", "A001", "衬衫"},
                                            {"G1", "蓝", "S", "A002", "衬衫"}, // blue is not of the group
                                            {"G1", "白", "M", "A003", ""},
                                            {"G1", "白", "XL", "A004", ""}, // no such size
                                            {"G9", "红", "S", "A005", ""}}; // no such goods
        // Row 0 holds the titles, so line r goes to sheet row r + 1. Empty texts are not written
        // at all: the A003 line has no goods name cell and must still be imported.
        for (int r = 0; r < lines.size(); ++r)
            for (int c = 0; c < lines[r].size(); ++c)
                if (!lines[r][c].isEmpty()) s.writeText(r + 1, c, lines[r][c]);
        wb.close();
    }
    std::unique_ptr<TfrmSetBarCode> w = openWindow();
    ASSERT_TRUE(w);
    w->ImportFile(book);
    const QStringList imported = {QStringLiteral("G1|红|S|A001"), QStringLiteral("G1|白|M|A003")};
    EXPECT_EQ(gridRows(*w), imported);
    // Skipped rows are dropped without a message. The list being empty here also lets the size of
    // 1 further down stand for the broken file alone.
    EXPECT_TRUE(messages.isEmpty());

    const QString broken = dir.filePath("broken.xlsx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    // Closing flushes the text to disk before the import opens the file.
    f.close();
    w->ImportFile(broken);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(gridRows(*w), imported);

    // Saving after the failed import shows that the kept rows are still whole and can be stored,
    // not merely displayed.
    w->tbSave->click();
    EXPECT_EQ(rows("SELECT GoodsNo, ColorNo, SizeNo, BarCode FROM JBClothBarcode ORDER BY BarCode"),
              QStringList({"1111000001|C1|S1|A001", "1111000001|C2|S2|A003"}));
}

TEST_P(SetBarCodeWindowTest, AWorkbookWithoutOneOfTheFourTitlesIsRefusedNamingItAndKeepsTheGrid) {
    QTemporaryDir dir;
    std::unique_ptr<TfrmSetBarCode> w = openWindow();
    ASSERT_TRUE(w);
    const QStringList titles = {"商品编号", "颜色名称", "尺码名称", "条形码"};
    // Writes one valid data row under the four titles, with the title named by missing replaced by
    // 备注. The column and its value stay in place, so only the title can cause the refusal. A null
    // missing matches no title and gives a complete workbook.
    const auto write = [&](const QString& file, const QString& missing) {
        XlsxWorkbook wb(file);
        XlsxSheet& s = wb.addSheet("Sheet1");
        const QStringList values = {"G1", "红", "S", "A001"};
        for (int c = 0; c < titles.size(); ++c) {
            s.writeText(0, c, titles[c] == missing ? QStringLiteral("备注") : titles[c]);
            s.writeText(1, c, values[c]);
        }
        wb.close();
    };
    const QString good = dir.filePath("good.xlsx");
    write(good, QString());
    // The complete workbook goes first: it proves that these four titles are enough and fills the
    // grid with the row each refusal must leave alone.
    w->ImportFile(good);
    const QStringList imported = {QStringLiteral("G1|红|S|A001")};
    ASSERT_EQ(gridRows(*w), imported);
    for (const QString& missing : titles) {
        SCOPED_TRACE(missing.toStdString());
        const QString file = dir.filePath(missing + ".xlsx");
        write(file, missing);
        // Cleared in each round, so the single message counted below belongs to this file.
        messages.clear();
        w->ImportFile(file);
        // Fatal, because last() must not be called on an empty list.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.last().contains(QStringLiteral("工作表的第一行缺少这一列：“") + missing +
                                             QStringLiteral("”")))
            << messages.last().toStdString();
        EXPECT_EQ(gridRows(*w), imported);
    }
}

TEST_P(SetBarCodeWindowTest, TheWindowLooksRightInBothLanguages) {
    conn().exec("INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo, BarNo) "
                "VALUES('1111000001','6900001','C1','S2',1)");
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        // Set before the window is built, so that it opens in this language.
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        std::unique_ptr<TfrmSetBarCode> w = openWindow();
        ASSERT_TRUE(w);
        w->suiBtQuery->click();
        EXPECT_EQ(gridRows(*w).size(), 1);
        // The colour cell current, with its button.
        w->dbgReport->setCurrentCell(0, w->dbgReport->columnOfField("ColorName"));
        EXPECT_TRUE(w->dbgReport->ellipsisButton()->isVisible());
        SaveShot(w.get(), QStringLiteral("frmSetBarCode-%1").arg(QString::fromLatin1(lang)));
        // The picker, as the colour cell opens it.
        TfrmSelectColorSize picker(w.get());
        picker.intType = 1;
        picker.strGroupNo = "CG";
        picker.strGoodsName = QStringLiteral("衬衫");
        // exec() below blocks, so the shot, the row count and the closing are queued beforehand
        // and run in its event loop. The 2 rows are the colours of group CG; C3 is left out.
        QTimer::singleShot(50, &picker, [&picker, lang] {
            SaveShot(&picker, QStringLiteral("frmSelectColorSize-%1").arg(QString::fromLatin1(lang)));
            EXPECT_EQ(picker.dtsList->rowCount(), 2);
            picker.reject();
        });
        picker.exec();
        // A rejected picker leaves its name empty.
        EXPECT_TRUE(picker.strColorSizeName.isEmpty());
    }
    // The language is a global that outlives the test, so it is put back for the tests that
    // follow.
    intLanguage = 0;
}

TEST_P(SetBarCodeWindowTest, TheCellButtonsOpenTheGoodsSelectorAndTheColourSizePicker) {
    std::unique_ptr<TfrmSetBarCode> w = openWindow();
    ASSERT_TRUE(w);
    DataSet& ds = *w->dtsReport;
    DataGrid* grid = w->dbgReport;
    ds.setCurrentRow(0);
    answerPickers({"02", "M"});
    ds.edit();
    ds.setValue("GoodsCode", "G1"); // typed: the pickers follow as before
    ASSERT_EQ(gridRows(*w), QStringList({QStringLiteral("G1|白|M|")}));

    // Only the goods code, colour and size cells carry the button.
    const struct {
        // The first name is in lower case on purpose of the check below: columnOfField() must find
        // it although the field is written GoodsCode elsewhere.
        const char* field;
        bool button;
    } cells[] = {{"goodscode", true}, {"GoodsName", false}, {"ColorName", true},
                 {"SizeName", true},  {"BarCode", false},   {"ColorCode", false}};
    for (const auto& c : cells) {
        const int col = grid->columnOfField(c.field);
        // Stops here when a field has no column, before the negative index reaches the grid calls.
        ASSERT_GE(col, 0) << c.field;
        EXPECT_EQ(grid->hasEllipsis(col), c.button) << c.field;
        grid->setCurrentCell(0, col);
        EXPECT_EQ(grid->ellipsisButton()->isVisible(), c.button) << c.field;
    }

    // The colour cell's button opens the colour picker for the row.
    QToolButton* button = grid->ellipsisButton();
    grid->setCurrentCell(0, grid->columnOfField("ColorName"));
    answerPickers({"01"});
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // Only the colour changes, from 白 to 红; the size M picked earlier stays.
    EXPECT_EQ(gridRows(*w), QStringList({QStringLiteral("G1|红|M|")}));
    EXPECT_EQ(ds.valueAt(0, "ColorNo").toString(), "C1");
    // Ctrl+Enter on the size cell opens the size picker.
    grid->setCurrentCell(0, grid->columnOfField("SizeName"));
    answerPickers({"S"});
    QTest::keyClick(grid->view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(gridRows(*w), QStringList({QStringLiteral("G1|红|S|")}));
    EXPECT_EQ(ds.valueAt(0, "SizeNo").toString(), "S1");
    EXPECT_TRUE(messages.isEmpty());

    // The row is saved as the pickers left it.
    ds.setCurrentRow(0);
    ds.edit();
    ds.setValue("BarCode", "6900009");
    ds.post();
    w->tbSave->click();
    // The stored numbers are C1 and S1, the later choices, with no trace of the first C2 and S2.
    EXPECT_EQ(rows("SELECT GoodsNo, ColorNo, SizeNo, BarCode FROM JBClothBarcode WHERE BarNo IS NOT NULL"),
              QStringList({"1111000001|C1|S1|6900009"}));

    // The goods code cell's button (a frozen column) opens the goods selector.
    grid->setCurrentCell(0, grid->columnOfField("GoodsCode"));
    ASSERT_TRUE(button->isVisible());
    bool selectorShown = false;
    // Queued before the click, which returns only once the selector is closed. The flag is set
    // only for a window of the selector's type, so a click that opens nothing fails the check at
    // the end.
    QTimer::singleShot(20, w.get(), [&] {
        if (auto* s = qobject_cast<TfrmSelectGoods*>(QApplication::activeModalWidget())) {
            selectorShown = true;
            s->reject();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_TRUE(selectorShown);
}
