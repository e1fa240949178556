// Every import checks every field of every row before its first write: the
// opening stock's text file, the count file, the bill's workbook and the
// custom barcodes' workbook, each through its window, and the base-data
// import, are given a file whose later row holds a field that cannot be taken
// (a number that is none or past the range, a NUL in a text file, a text
// past its column, an empty code; a workbook cannot carry a NUL). The refusal
// names the row and the field, in the program's words, and nothing of the
// file is written: no goods, colour, size, barcode, brand or category, and no
// line enters the window. Both engines.

#include "tests/support/TestDb.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/basedata/SetBarCodeWindows.h"
#include "backoffice/documents/BillImport.h"
#include "backoffice/shell/BaseDataImport.h"
#include "backoffice/warehouse/StockBillForm.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Answers the next file dialog with the name.
void answerFileDialog(const QString& fileName) {
    // The timer lives on the heap because this function returns before the dialog exists. The
    // caller arms it first and then opens the dialog, whose modal loop blocks the caller while the
    // timer goes on ticking. It stops and deletes itself on the first tick that finds a file
    // dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        // fileNameEdit is the name edit inside Qt's own file dialog, so this relies on that dialog
        // being shown and not the platform's native one.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
        // Queued, so the dialog is accepted from its event loop after this handler has returned,
        // not from inside it.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(20);
}

// A one-sheet workbook of texts.
void writeBook(const QString& path, const QList<QStringList>& rows) {
    XlsxWorkbook book(path);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    // Row 0 here is row 1 of the sheet. An empty text writes no cell at all, which is how the
    // empty goods code of the last case reaches the import.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty()) sheet.writeText(r, c, rows[r][c]);
    book.close();
}

class ImportChecksTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before the databases are used.
        if (HasFatalFailure()) return;
        ResetGlobals();
        // Answers at once, so no message box holds up the test, and keeps only the message text,
        // which the cases compare whole.
        SetMessageHandler([this](int, const QString&, const QString& message, int, const QString&) {
            messages << message;
            return 6;
        });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        conn().exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName, StopFlag) VALUES('W1','01',?,0)",
                    {QStringLiteral("总仓")});
        // OLD1 is there beforehand with its barcode, so the first line of the count file and the
        // first row of the barcode workbook name known goods, and only the later row gives cause
        // for a refusal.
        conn().exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, BarCode, GoodsName, CSOptions, CGroupNo, SGroupNo) "
                    "VALUES('OLD','OLD1','OLD1',?,0,'001','001')",
                    {QStringLiteral("衬衫")});
        conn().exec(
            "INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES('OLD','OLD1','001','001')");
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken away before the fixture goes.
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    // Takes bytes and not a QString, so that a NUL in the text reaches the file unchanged. The
    // file is closed when f goes out of scope, before the path is used, and a later call with the
    // same name replaces the content.
    QString textFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QString book(const QString& name, const QList<QStringList>& rows) {
        const QString path = m_dir.filePath(name);
        writeBook(path, rows);
        return path;
    }
    // What an import may write: the base data's rows, counted.
    QString written() {
        // Gives one line in the manner of "JBGoods=1 JBClothBarcode=1", so a single comparison
        // before and after covers eight tables and a mismatch shows which of them changed.
        QStringList counts;
        for (const char* table : {"JBGoods", "JBClothBarcode", "JBColor", "JBSize", "JBCGroup", "JBSGroup",
                                  "JBBrand", "JBGoodsType"})
            counts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(
                          conn().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt());
        return counts.join(QLatin1Char(' '));
    }
    static int goodsLines(const DataSet& lines) {
        // Rows without a goods number are skipped, so a blank row waiting for entry does not count
        // as an imported line.
        int n = 0;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (!lines.valueAt(r, QStringLiteral("GoodsNo")).toString().isEmpty()) ++n;
        return n;
    }
    QTemporaryDir m_dir;
    QStringList messages;
};
TESSALY_BOTH_ENGINES(ImportChecksTest);

} // namespace

// One bill window serves the opening stock, count file and bill workbook cases in turn, so a line
// left behind by one case would also spoil the count of the next. Each lambda below runs one
// import and returns what got in, which has to be 0.
TEST_P(ImportChecksTest, EveryImportRefusesABadFieldNamingItsRowBeforeItWritesAnything) {
    // The opening stock's window, on a new document, serves the text imports
    // and the bill's workbook import alike.
    TfrmInitStoreGoods bill;
    bill.resize(980, 640);
    bill.show();
    QApplication::processEvents();
    QTest::mouseClick(bill.suitbAdd, Qt::LeftButton);

    const auto openingStock = [&](const QByteArray& text) {
        const QString path = textFile(QStringLiteral("opening.txt"), text);
        // Takes the place of the file dialog; the path is captured by value because the hook
        // outlives this call.
        bill.chooseImportFile = [path] { return path; };
        bill.N20->trigger();
        return goodsLines(*bill.dtsDetail);
    };
    const auto countFile = [&](const QByteArray& text) {
        const QString path = textFile(QStringLiteral("count.txt"), text);
        // Armed before the trigger, because N19 opens a modal dialog and the trigger does not
        // return until that is closed.
        answerFileDialog(path);
        bill.N19->trigger();
        return goodsLines(*bill.dtsDetail);
    };
    const QStringList rowHeadings = {"商品编号", "商品名称", "基本单位", "参考进价", "参考销价", "颜色", "尺码", "数量"};
    const auto billBook = [&](const QList<QStringList>& rows) {
        // The headings take sheet row 1, so rows[0] is row 2 and a bad second entry is refused as
        // "第3行".
        bill.ImportBillFile(book(QStringLiteral("bill.xlsx"), QList<QStringList>{rowHeadings} + rows),
                            BillImportLayout::RowPerSize);
        return goodsLines(*bill.dtsDetail);
    };
    // The window comes from the registered list through its factory, without a parent, so the
    // unique_ptr owns it. A missing entry or another class leaves the pointer null, and the
    // assertion stops the test.
    std::unique_ptr<TfrmSetBarCode> barcodes;
    for (const WindowEntry& w : BaseDataWindows())
        if (w.formName == QLatin1String("frmSetBarCode"))
            barcodes.reset(qobject_cast<TfrmSetBarCode*>(w.factory(nullptr)));
    ASSERT_TRUE(barcodes);
    barcodes->resize(900, 520);
    barcodes->show();
    QApplication::processEvents();
    const QStringList barcodeTitles = {"商品编号", "颜色名称", "尺码名称", "条形码"};
    const auto barcodeBook = [&](const QList<QStringList>& rows) {
        barcodes->ImportFile(book(QStringLiteral("barcodes.xlsx"), QList<QStringList>{barcodeTitles} + rows));
        return goodsLines(*barcodes->dtsReport);
    };
    const auto baseData = [&](const QList<QStringList>& rows) {
        const QString path = book(QStringLiteral("goods.xlsx"),
                                  QList<QStringList>{{"商品编号", "商品名称", "品牌名称", "参考销价"}} + rows);
        // No window takes part here: the workbook is opened, its first sheet read, its columns
        // mapped to fields by their headings, and the rows imported. The result is the number of
        // rows imported, so 0 means the same as for the windows.
        const auto source = OpenWorkbookSource(path);
        const ImportKind& kind = *ImportKindFor(QStringLiteral("商品资料"));
        const ImportTable table = source->read(source->tables().value(0));
        const QList<ImportField> fields = ImportTargetFields(conn(), kind);
        QList<ImportMapping> mapping;
        for (const QString& col : table.columns) mapping << ImportMapping{col, AutoMappedField(col, fields)};
        const ImportReport report = ImportBaseRows(conn(), kind, table, mapping);
        // The report's failure lines are what the wizard shows.
        for (const QString& line : report.lines)
            if (line.contains(TranslateText(QStringLiteral("失败原因")))) messages << line;
        return report.imported;
    };

    const QString head = TranslateText(QStringLiteral("发生错误。")) + QStringLiteral("\r\n");
    const QString countHead = TranslateText(QStringLiteral("导入数据失败！原因："));
    const QString billHead = TranslateText(QStringLiteral("导入失败！原因："));
    // The base data import names the failed record by its goods name, "【新品】", where the other
    // imports name the row.
    const QString failed = QStringLiteral("导入 失败！\n      失败原因：");
    const struct {
        const char* what;
        std::function<int()> run; // the lines (or rows) the window holds after the import
        QString refusal;
    } cases[] = {
        {"opening stock: a quantity of letters after a new goods",
         [&] { return openingStock("NEWQ01,5,1,新品A\r\nNEWQ02,abc,10,新品B\r\n"); },
         head + QStringLiteral("第2行：【数量】必须是数字。")},
        {"opening stock: a price with letters",
         [&] { return openingStock("NEWQ01,5,1,新品A\r\nNEWQ02,1,12x,新品B\r\n"); },
         head + QStringLiteral("第2行：【参考销价】必须是数字。")},
        {"opening stock: a quantity past the range",
         [&] { return openingStock("NEWQ01,5,1,新品A\r\nNEWQ02,99999999999999,1,新品B\r\n"); },
         head + QStringLiteral("第2行：【数量】数值超出范围：99999999999999")},
        {"count file: a quantity of letters after a good line",
         [&] { return countFile("OLD1,2\r\nOLD1,abc\r\n"); },
         countHead + QStringLiteral("第2行：【数量】必须是数字。")},
        {"count file: a NUL", [&] { return countFile(QByteArray("OLD1,2\r\nOL") + '\0' + "D1,1\r\n"); },
         countHead + QStringLiteral("第2行：【条码】含有空字符（NUL），请删除后重试。")},
        {"bill workbook: a quantity past the range",
         [&] {
             // NB01 is complete and would bring in new goods, so an import that wrote row by row
             // would leave it in the counts before it met the bad NB02.
             return billBook({{"NB01", "新品", "件", "1", "2", "红", "M", "1"},
                              {"NB02", "新品2", "件", "1", "2", "红", "M", "99999999999999"}});
         },
         billHead + QStringLiteral("第3行：【数量】数值超出范围：99999999999999")},
        {"bill workbook: a name past its column",
         [&] {
             // 101 characters, one more than the column takes.
             return billBook({{"NB01", "新品", "件", "1", "2", "红", "M", "1"},
                              {"NB02", QString(101, 'n'), "件", "1", "2", "红", "M", "1"}});
         },
         QStringLiteral("第3行：【商品名称】不能超过100个字符。")},
        {"custom barcodes: a barcode past its column",
         [&] { return barcodeBook({{"OLD1", "均色", "均码", "A001"}, {"OLD1", "均色", "均码", QString(51, '7')}}); },
         head + QStringLiteral("第3行：【条形码】不能超过50个字符。")},
        {"base data: a price of letters",
         [&] { return baseData({{"NG01", "新品", "新品牌", "cheap"}}); },
         QStringLiteral("【新品】") + failed + QStringLiteral("【参考销价】必须是数字。")},
        {"base data: an empty code is named by the list's caption",
         [&] { return baseData({{"", "新品", "新品牌", "1"}}); },
         QStringLiteral("【新品】") + failed + QStringLiteral("【商品编号】不能为空。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = written();
        messages.clear();
        EXPECT_EQ(c.run(), 0) << "no line enters the window";
        // The whole list is compared, so a second message fails the case just as a missing one
        // does.
        EXPECT_EQ(messages, QStringList({c.refusal}));
        EXPECT_EQ(written(), before);
    }
}
