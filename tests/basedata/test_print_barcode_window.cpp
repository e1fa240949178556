// The barcode-label dialog driven as the operator drives it: a goods item
// typed by its code adds its three barcodes, the counts are set to 2, 0 and 1
// in the grid, and the labels go to a workbook (three rows), to the five text
// files (three lines each) and through the label template to a PDF that shows
// the barcodes; the direct print without its template says what is missing.

#include "tests/basedata/PartnerTestSupport.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/Screenshot.h"

#include "backoffice/basedata/BarcodeLabels.h"
#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/reports/TemplatePrinting.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "core/ui/DataGrid.h"
#include "platform/excel/WorkbookReader.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Drives TfrmPrintBarcode through its widgets against a small seeded goods item, then checks the
// grid, the files it writes and the messages it raises. SetUp stores the item with three
// colour-size barcodes; openDialog fetches the dialog from the window table, and
// addGoodsWithCounts fills its list with three rows whose counts differ. The outputs follow from
// those counts, so the expected files, pages and totals change whenever the seed rows or the
// counts do. The messages list comes from the base fixture and gathers across steps, so a step
// that compares it whole has to start with it empty.
QStringList gbkLines(const QString& file) {
    QFile f(file);
    // An unreadable file comes back as one marker line, so a comparison fails visibly instead of
    // passing for a file without lines.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    // Decoded from GBK before splitting, so the Chinese colour names can be compared as ordinary
    // strings; a bare line feed would not count as a line end.
    QStringList lines = FromGbk(f.readAll()).split(QStringLiteral("\r\n"));
    // A final CRLF leaves one empty piece: "M\r\nM\r\nM\r\n" splits into four and three are
    // returned. Only that last piece is dropped, so a blank line further up still shows in the
    // comparison.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

class PrintBarcodeWindowTest : public PartnerWindowTest {
  protected:
    void SetUp() override {
        PartnerWindowTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before conn() is used.
        if (HasFatalFailure()) return;
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('900001','R1','红色')");
        conn().exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('900002','B1','黑色')");
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('900001','M','M')");
        conn().exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('900002','L','L')");
        // SRefPrice 88 is the only price given to the item, and it comes back as "88.00" in
        // Price.txt; GoodsCode is what the operator types and what Style.txt lists.
        conn().exec(
            "INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, CGroupNo, SGroupNo, CSOptions, "
            "BarcodeType, SRefPrice) VALUES('111100000001','A100','衬衫','A100','001','001',0,1,88)");
        // Barcode, colour number, size number. The numbers overlap between the two tables, so the
        // order matters: A100R1L is colour 900001 with size 900002, and swapped it would read as
        // black M. Black L has no barcode, which is why the item gives three rows and not four.
        const char* const barcodes[][3] = {{"A100R1M", "900001", "900001"},
                                           {"A100R1L", "900001", "900002"},
                                           {"A100B1M", "900002", "900001"}};
        for (const auto& b : barcodes)
            conn().exec(
                "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('111100000001',?,?,?)",
                {b[0], b[1], b[2]});
    }
    void TearDown() override {
        // These settings are global and outlive the fixture; a test that turned on the preview,
        // the English captions or another template would otherwise pass them on to the next one.
        blnPrintPreview = false;
        intLanguage = 0;
        SetLabelTemplateFile(QString());
        PartnerWindowTest::TearDown();
    }

    // The dialog as the main menu makes it, shown.
    std::unique_ptr<TfrmPrintBarcode> openDialog() {
        // Looked up by form name in the table of windows, so a dialog that is no longer listed
        // there fails the tests as well. The unique_ptr takes over the widget made by the factory.
        for (const WindowEntry& w : BaseDataWindows())
            if (w.formName == QLatin1String("frmPrintBarcode")) {
                std::unique_ptr<TfrmPrintBarcode> d(qobject_cast<TfrmPrintBarcode*>(w.factory(nullptr)));
                // An entry of another class gives null here, as a missing entry does below; the
                // callers assert on the pointer before they use it.
                if (!d) return d;
                d->show();
                // Lets the events queued by showing run before a test touches the widgets.
                QCoreApplication::processEvents();
                return d;
            }
        return nullptr;
    }
    // Types the goods code and presses Enter; then counts 2, 0 and 1 through the grid.
    static void addGoodsWithCounts(TfrmPrintBarcode& d) {
        retype(d.edtGoods, QStringLiteral("A100"));
        // Typing alone adds nothing; the code is looked up on Enter, which must reach the goods
        // box.
        d.edtGoods->setFocus();
        QTest::keyClick(d.edtGoods, Qt::Key_Return);
        // A failed ASSERT leaves only this helper, not the test that called it. It is there
        // because the loop below writes to rows 0 to 2.
        ASSERT_EQ(d.dtsBarCode->rowCount(), 3);
        // The counts go in through the grid's model with the edit role, as a cell editor would
        // commit them, and not straight into the dataset.
        QAbstractItemModel* model = d.dbgBarCode->model();
        const int num = d.dbgBarCode->columnOfField(QStringLiteral("Num"));
        // In row order: A100R1M twice, A100R1L not at all, A100B1M once. The zero shows that a
        // listed barcode need not give a label.
        const int counts[] = {2, 0, 1};
        for (int row = 0; row < 3; ++row)
            EXPECT_TRUE(model->setData(model->index(row, num), counts[row], Qt::EditRole));
    }
};
TESSALY_BOTH_ENGINES(PrintBarcodeWindowTest);

} // namespace

// One dialog goes through the three outputs in turn with unchanged counts, so an export that
// altered the list would upset the next step.
TEST_P(PrintBarcodeWindowTest, LabelsOfCountsTwoZeroOneGoToWorkbookTextFilesAndTemplate) {
    std::unique_ptr<TfrmPrintBarcode> d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("条码打印"));
    EXPECT_EQ(d->dtsBarCode->rowCount(), 0); // from the menu the list starts empty
    // Nothing to export yet.
    QTest::mouseClick(d->btExcel, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({QStringLiteral("没有可导出的数据。")}));
    // Emptied so that the later checks for no message, or for exactly one, see only what their own
    // step raised.
    messages.clear();

    addGoodsWithCounts(*d);
    EXPECT_EQ(d->dbgBarCode->cellText(0, d->dbgBarCode->columnOfField("BarCode")), "A100R1M");
    EXPECT_EQ(d->dbgBarCode->cellText(2, d->dbgBarCode->columnOfField("ColorName")), QStringLiteral("黑色"));
    EXPECT_FALSE(d->dbgBarCode->isColumnVisible(d->dbgBarCode->columnOfField("BRefPrice")));
    EXPECT_EQ(LabelCount(*d->dtsBarCode), 3);

    // The workbook: a name without its ending gets ".xlsx"; titles and three labels.
    QTemporaryDir out;
    QString asked;
    // Takes the place of the file dialog and returns a name without an ending. It captures locals
    // by reference, so it may only be called while this test runs.
    d->chooseFile = [&](const QString& title, const QString&) {
        asked = title;
        return out.filePath("labels");
    };
    QTest::mouseClick(d->btExcel, Qt::LeftButton);
    EXPECT_EQ(asked, QStringLiteral("导出文件"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // Reading "labels.xlsx" already proves that the ending was added, since only "labels" was
    // returned.
    const WorkbookSheet sheet = WorkbookReader::readFirstSheet(out.filePath("labels.xlsx"));
    // One title row plus 2 + 0 + 1 labels. Asserted because the cells of rows 1 to 3 are read
    // next.
    ASSERT_EQ(sheet.rowCount(), 4);
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("条形码"));
    EXPECT_EQ(QStringList({sheet.text(1, 0), sheet.text(2, 0), sheet.text(3, 0)}),
              QStringList({"A100R1M", "A100R1M", "A100B1M"}));

    // The five text files, three aligned lines each, and the total.
    d->chooseFile = [&](const QString&, const QString&) { return out.filePath("any.txt"); };
    QTest::mouseClick(d->btText, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList({QStringLiteral("已导出的数量：3")}));
    messages.clear();
    // Line n of each file belongs to the same label. The second line reads A100, 88.00, 红色, M and
    // A100R1M across the five, so a file that skipped or reordered a label would no longer match
    // the others.
    const struct {
        const char* file;
        QStringList lines;
    } files[] = {{"Style.txt", {"A100", "A100", "A100"}},
                 {"Price.txt", {"88.00", "88.00", "88.00"}},
                 {"Color.txt", {"红色", "红色", "黑色"}},
                 {"Size.txt", {"M", "M", "M"}},
                 {"BarCode.txt", {"A100R1M", "A100R1M", "A100B1M"}}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_EQ(gbkLines(out.filePath(f.file)), f.lines);
    }

    // The label template, through the print menu, previewed and kept as PDF.
    InstallTemplatePrinting();
    // Sends the print to the preview dialog awaited below; TearDown turns it off again.
    blnPrintPreview = true;
    QAction* label = nullptr;
    // Found by object name, so the check does not hang on the caption of the menu item.
    for (QAction* a : d->suiPrintMenu->actions())
        if (a->objectName() == QLatin1String("Pm30")) label = a;
    ASSERT_TRUE(label);
    const QString pdf = out.filePath("labels.pdf");
    int pages = 0;
    // Has to be set up before the trigger, because the preview is handled while trigger() is still
    // running and accept() lets it return. With no preview, pages stays 0 and the page check
    // fails.
    WhenShown<ReportPreviewDialog>([&](ReportPreviewDialog& preview) {
        pages = preview.pageCount();
        EXPECT_TRUE(preview.savePdf(pdf));
        preview.accept();
    });
    label->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(pages, 3); // one label a page
    // dtsPrint holds one row per label, whereas dtsBarCode holds one per barcode with its count.
    EXPECT_EQ(d->dtsPrint->rowCount(), 3);
    const QString text = PdfText(pdf);
    // Count 2 gives two labels, and the barcode's text is expected once on each.
    EXPECT_EQ(text.count("A100R1M"), 2) << text.toStdString();
    EXPECT_EQ(text.count("A100B1M"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("衬衫")));

    // Deleting a row takes it out of the list.
    d->dtsBarCode->setCurrentRow(1);
    QTest::mouseClick(d->btDeleteLine, Qt::LeftButton);
    EXPECT_EQ(d->dtsBarCode->rowCount(), 2);
    // Two rows but still 2 + 1 = 3 labels: this is where the sum of the counts can be told from
    // the number of rows, which were both 3 before.
    EXPECT_EQ(LabelCount(*d->dtsBarCode), 3);
}

TEST_P(PrintBarcodeWindowTest, AGoodsItemFoundInTheSelectorAddsItsRowsEveryTimeItIsChosen) {
    std::unique_ptr<TfrmPrintBarcode> d = openDialog();
    ASSERT_TRUE(d);
    for (int round = 1; round <= 2; ++round) {
        // Only part of the goods name is typed, so the item has to be found through the selector.
        retype(d->edtGoods, QStringLiteral("衬"));
        // Arranged before the click, since the click does not return until the modal selector has
        // closed.
        inNextModal([](QWidget* w) {
            auto* selector = qobject_cast<TfrmSelectGoods*>(w);
            ASSERT_TRUE(selector);
            selector->SelectCurrentRow();
            selector->ChooseSelected();
        });
        QTest::mouseClick(d->btSelectGoods, Qt::LeftButton);
        // 3 rows after the first round and 6 after the second: choosing the item again appends its
        // barcodes and does not merge them with those listed.
        EXPECT_EQ(d->dtsBarCode->rowCount(), 3 * round);
    }
}

TEST_P(PrintBarcodeWindowTest, TheDirectPrintWithoutItsTemplateSaysWhatIsMissing) {
    std::unique_ptr<TfrmPrintBarcode> d = openDialog();
    ASSERT_TRUE(d);
    // With labels in the list, a complaint about having nothing to print cannot be the message
    // that arrives.
    addGoodsWithCounts(*d);
    SetLabelTemplateFile(QDir(dataFolder()).filePath("missing/m.btw"));
    QTest::mouseClick(d->btDirectPrint, Qt::LeftButton);
    // Asserted because messages[0] is read next; only the start of that text is compared, leaving
    // the detail after it open.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("发生错误。\n"))) << messages[0].toStdString();
}

TEST_P(PrintBarcodeWindowTest, TheDialogLooksRightInBothLanguages) {
    for (const char* lang : {"zh", "en"}) {
        SCOPED_TRACE(lang);
        // Set before the dialog is made, and a new dialog is made in each pass, so the captions
        // are built in the language under test.
        intLanguage = QByteArray(lang) == "en" ? 1 : 0;
        std::unique_ptr<TfrmPrintBarcode> d = openDialog();
        ASSERT_TRUE(d);
        addGoodsWithCounts(*d);
        const int num = d->dbgBarCode->columnOfField("Num");
        EXPECT_EQ(d->dbgBarCode->column(num).caption,
                  intLanguage ? QStringLiteral("Num") : QStringLiteral("打印数"));
        // A button narrower than its size hint would cut off its caption, which is likelier in one
        // language than in the other.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        SaveShot(d.get(), QStringLiteral("frmPrintBarcode-%1").arg(QString::fromLatin1(lang)));
    }
}

TEST_P(PrintBarcodeWindowTest, OpenedForADocumentItListsItsLinesWithTheirQuantities) {
    // A test-only document kind: its lines and colour-size rows.
    conn().exec("CREATE TABLE LabelWinDetail (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL,"
                " GoodsNo VARCHAR(20), PRIMARY KEY (OrderNo, SerialNo))");
    conn().exec("CREATE TABLE LabelWinDetailCS (OrderNo VARCHAR(30) NOT NULL, SerialNo INTEGER NOT NULL,"
                " ColorNo VARCHAR(20) NOT NULL, SizeNo VARCHAR(20) NOT NULL, Quantity NUMERIC(18,4))");
    conn().exec("INSERT INTO LabelWinDetail VALUES ('JH01', 1, '111100000001')");
    // The rows name colour and size but no barcode, so the dialog has to find it: 900002 with
    // 900001 is A100B1M, quantity 3, and 900001 with 900002 is A100R1L, quantity 2.
    conn().exec("INSERT INTO LabelWinDetailCS VALUES ('JH01', 1, '900002', '900001', 3),"
                " ('JH01', 1, '900001', '900002', 2)");
    // The pair of tables must be known before the dialog is shown; unregistered, it would be
    // turned away like the pair used for the second dialog below.
    RegisterLabelDocument("LabelWinDetail", "LabelWinDetailCS");
    // Made directly because openDialog would show it before the three document fields are set, and
    // the list is filled on showing.
    TfrmPrintBarcode d;
    d.strBTableDetail = "LabelWinDetail";
    d.strBTableDetailCS = "LabelWinDetailCS";
    d.strBOrderNo = "JH01";
    d.show();
    QCoreApplication::processEvents();
    QStringList rows;
    for (int r = 0; r < d.dtsBarCode->rowCount(); ++r)
        rows << d.dtsBarCode->valueAt(r, "BarCode").toString() + "|" +
                    d.dtsBarCode->valueAt(r, "Num").toString();
    // Sorted, so the test asks for no particular row order.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"A100B1M|3", "A100R1L|2"}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Tables that are no document kind are never read: the list stays empty and it is said.
    TfrmPrintBarcode other;
    // Both tables exist and hold rows for the goods item, so an empty list can only come from the
    // missing registration.
    other.strBTableDetail = "JBGoods";
    other.strBTableDetailCS = "JBClothBarcode";
    other.strBOrderNo = "JH01";
    other.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(other.dtsBarCode->rowCount(), 0);
    // The list of messages was still empty after the first dialog, so this one belongs to the
    // second.
    EXPECT_EQ(messages.size(), 1);
}
