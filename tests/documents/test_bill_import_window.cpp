// The bill window's "导入" driven offscreen on both engines and in both
// languages: the button goes with "颜色尺码", a bill not being entered is
// refused, the question picks the layout, the file dialog offers .xls and
// .xlsx, and the workbook's rows arrive as goods lines with their
// colour-size rows while the bill stays unsaved in editing; a refused
// workbook and a cancelled dialog leave the lines as they were. (A file that
// is not there never leaves Qt's open dialog; ImportBillWorkbook's own test
// covers it.)

#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/documents/BarcodeEntry.h"
#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/LineEntry.h"
#include "backoffice/documents/RootOrderBill.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/ui/DictionaryGrid.h"
#include "core/ui/uMessageBoxDialog.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A receipt as plain data over the purchase receipt's tables, with colours and sizes.
class ImportTestKind : public DocumentKind {
  public:
    ImportTestKind() {
        moduleNo = DocumentForms::CKJHOrder;
        moduleCName = QStringLiteral("测试入库单");
        masterDataSQL = QStringLiteral("SQLTestImport");
        detailDataSQL = QStringLiteral("SQLTestImportDetail");
        csDataSQL = QStringLiteral("SQLTestImportDetailCS");
        masterTable = QStringLiteral("CKJHCheck");
        detailTable = QStringLiteral("CKJHCheckDetail");
        csTable = QStringLiteral("CKJHCheckDetailCS");
        billName = QStringLiteral("CKJHCheck");
        footerFields = {"GoodsCode", "Quantity", "Amount"};
        saveTotals = {{"Amount", "Amount"}};
    }
    QString masterSelect() const override { return QStringLiteral("SELECT a.* FROM CKJHCheck a"); }
    QString detailSelect() const override {
        return QStringLiteral("SELECT a.*, g.GoodsCode, g.GoodsName, g.BaseUnit FROM CKJHCheckDetail a "
                              "LEFT JOIN JBGoods g ON g.GoodsNo=a.GoodsNo");
    }
    QString colourSizeSelect() const override {
        return QStringLiteral(
            "SELECT a.*, c.ColorName, z.SizeName FROM CKJHCheckDetailCS a "
            "LEFT JOIN JBColor c ON c.ColorNo=a.ColorNo LEFT JOIN JBSize z ON z.SizeNo=a.SizeNo");
    }
    bool supports(Operation) const override { return true; }
    QString validate(const DataSet&, const DataSet&) const override { return QString(); }
};

class ImportWindow : public TfrmRootOrderBill {
  public:
    explicit ImportWindow(const DocumentKind& kind) : TfrmRootOrderBill(kind) {}
};

// Cells of a one-sheet workbook: texts as text, numbers as numbers, invalid as empty.
using Cells = QVector<QVector<QVariant>>;
void writeBook(const QString& path, const Cells& rows) {
    XlsxWorkbook book(path);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < rows[r].size(); ++col) {
            const QVariant& v = rows[r][col];
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString)
                sheet.writeText(r, col, v.toString());
            else
                sheet.writeNumber(r, col, v.toDouble());
        }
    book.close();
}

// Answers the next file dialog with the name (cancels it for an empty name);
// the filters it offered are kept.
void answerFileDialog(const QString& fileName, QStringList* filters) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        if (filters) *filters = dialog->nameFilters();
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        // The whole name at once and the dialog's own accept.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(fileName);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start(20);
}

class BillImportWindowTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        SetMessageHandler(
            [this](int type, const QString& caption, const QString& message, int, const QString& detail) {
                messages << QStringLiteral("%1:%2").arg(type).arg(message);
                if (!shotPrefix.isEmpty()) {
                    // The message as the operator sees it, for a person to look at.
                    TfrmMessageBoxDialog box;
                    box.setContent(type, caption, message, 0, detail);
                    box.show();
                    QApplication::processEvents();
                    SaveShot(&box, QStringLiteral("%1-message-%2").arg(shotPrefix).arg(messages.size()));
                    box.close();
                }
                return type == mdtQuestion ? answer : 7;
            });
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strOrgDptNo = QStringLiteral("1111");
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        intBillNoType = 1;
        intOrderNoLength = 6;
        Connection& c = conn();
        c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C01','01',?)",
               {QStringLiteral("红色")});
        // A goods item that is stopped: the import gives it barcodes, the bill does not find them.
        c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BaseUnit, BarCode, CGroupNo, SGroupNo, "
               "CSOptions, BarcodeType, StopFlag) VALUES('0001000009','Z99',?,?,'Z99','001','001',0,1,1)",
               {QStringLiteral("停用款"), QStringLiteral("件")});
        const struct {
            const char* field;
            const char* caption;
        } columns[] = {{"SerialNo", "序号"}, {"GoodsCode", "商品编号"}, {"GoodsName", "商品名称"},
                       {"BaseUnit", "单位"}, {"Quantity", "数量"},      {"Price", "单价"},
                       {"Amount", "金额"}};
        int serial = 0;
        for (const auto& col : columns)
            c.exec(
                "INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, ReadFlag, VisibleFlag, "
                "ClientWidth) VALUES('SQLTestImportDetail', ?, ?, ?, 0, 1, 90)",
                {++serial, QString::fromLatin1(col.field), QString::fromUtf8(col.caption)});
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    void clickImport(ImportWindow& w) {
        QToolButton* button = w.btAA;
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        // The dialog's accept was queued: let it land.
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
    }
    // The goods lines: code and quantity; the colour-size rows: code, colour, size and quantity.
    static QStringList lineTexts(DataSet& lines) {
        QStringList out;
        for (int r = 0; r < lines.rowCount(); ++r)
            if (!lines.valueAt(r, "GoodsNo").toString().isEmpty())
                out << lines.valueAt(r, "GoodsCode").toString() + "|" +
                           Decimal::fromVariant(lines.valueAt(r, "Quantity")).toString();
        return out;
    }
    QStringList csTexts(DataSet& lines, DataSet& cs) {
        QHash<qlonglong, QString> codes;
        for (int r = 0; r < lines.rowCount(); ++r)
            codes.insert(lines.valueAt(r, "SerialNo").toLongLong(), lines.valueAt(r, "GoodsCode").toString());
        QStringList out;
        for (int r = 0; r < cs.rowCount(); ++r)
            out << codes.value(cs.valueAt(r, "SerialNo").toLongLong()) + "|" +
                       conn()
                           .scalar("SELECT ColorName FROM JBColor WHERE ColorNo=?",
                                   {cs.valueAt(r, "ColorNo")})
                           .toString() +
                       "|" +
                       conn()
                           .scalar("SELECT SizeName FROM JBSize WHERE SizeNo=?", {cs.valueAt(r, "SizeNo")})
                           .toString() +
                       "|" + Decimal::fromVariant(cs.valueAt(r, "Quantity")).toString();
        return out;
    }

    ImportTestKind kind;
    QStringList messages;
    int answer = 6;
    QString shotPrefix; // set: every message is also pictured
    QTemporaryDir m_dir;
};
TESSALY_BOTH_ENGINES(BillImportWindowTest);

const QString kError = QString::number(mdtError) + ":";
const QString kInfo = QString::number(mdtInformation) + ":";
const QString kQuestion = QString::number(mdtQuestion) + ":";

TEST_P(BillImportWindowTest, TheButtonGoesWithTheColourSizeButtonAndNeedsABillBeingEntered) {
    ImportWindow w(kind);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.btAA->isVisible());
    EXPECT_EQ(w.btAA->text(), QStringLiteral("导入"));
    // A form that hides "颜色尺码" hides the import with it, and shows both again.
    w.bOtherC->setVisible(false);
    EXPECT_FALSE(w.bOtherA->isVisible());
    w.bOtherC->setVisible(true);
    EXPECT_TRUE(w.bOtherA->isVisible());

    // Browsing: refused before any question or dialog.
    clickImport(w);
    EXPECT_EQ(messages, QStringList{kError + QStringLiteral("单据不是新增单据，不能导入单据。")});
    EXPECT_TRUE(lineTexts(*w.dtsDetail).isEmpty());
    w.close();
}

TEST_P(BillImportWindowTest, AWorkbookFillsTheBillBeingEntered) {
    const Cells across = {
        {"商品编号", "商品名称", "基本单位", "参考进价", "参考销价", "颜色", "尺码-S", "尺码-XL", "通用码"},
        {"T01", "T恤", "件", 30, 59, "红色", 2, 3, QVariant()},
        {"T01", "T恤", "件", 30, 59, "蓝色", QVariant(), 1, QVariant()},
        {"H01", "帽子", "顶", 5, 9, "Non-Color", QVariant(), QVariant(), 4},
        {"合计", QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2, 4, 4}};
    const Cells perSize = {
        {"商品编号", "商品名称", "基本单位", "参考进价", "参考销价", "颜色", "尺码", "数量"},
        {"T01", "T恤", "件", 30, 59, "红色", "S", 2},
        {"T01", "T恤", "件", 30, 59, "红色", "XL", 3},
        {"T01", "T恤", "件", 30, 59, "蓝色", "XL", 1},
        {"H01", "帽子", "顶", 5, 9, "Non-Color", "Non-Size", 4},
        {"Z99", "停用款", "件", 0, 0, "Non-Color", "Non-Size", 1}};
    writeBook(path("across.xlsx"), across);
    writeBook(path("per-size.xlsx"), perSize);
    writeBook(path("refused.xlsx"), {perSize[0],
                                     {"T01", "T恤", "件", 30, 59, "红色", "S", 2},
                                     {"T01", "T恤", "件", 31, 59, "红色", "M", 2}});
    const struct {
        int language;
        int answer;
        const char* file;
        QStringList lines;
        QStringList cs;
        QStringList notices;
    } cases[] = {
        // Sizes across: every size cell is a colour-size row, an empty one with 0.
        {0,
         6,
         "across.xlsx",
         {"T01|6", "H01|4"},
         {"T01|红色|S|2", "T01|红色|XL|3", "T01|红色|Non-Size|0", "T01|蓝色|S|0", "T01|蓝色|XL|1",
          "T01|蓝色|Non-Size|0", "H01|Non-Color|S|0", "H01|Non-Color|XL|0", "H01|Non-Color|Non-Size|4"},
         {}},
        // One row per size, in English; the stopped goods is not found and passed over.
        {1,
         7,
         "per-size.xlsx",
         {"T01|6", "H01|4"},
         {"T01|红色|S|2", "T01|红色|XL|3", "T01|蓝色|XL|1", "H01|Non-Color|Non-Size|4"},
         {kInfo + "This barcode was not found!"}},
    };
    // The account's scanner prefix and suffix do not cut the stored barcodes.
    intBarFirstLen = 2;
    intBarLastLen = 1;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        intLanguage = k.language;
        answer = k.answer;
        // Each case on an account without the goods the one before made.
        for (const char* sql :
             {"DELETE FROM JBClothBarcode WHERE GoodsNo IN (SELECT GoodsNo FROM JBGoods WHERE GoodsCode IN "
              "('T01','H01'))",
              "DELETE FROM JBGoods WHERE GoodsCode IN ('T01','H01')"})
            conn().exec(QString::fromLatin1(sql));
        ImportWindow w(kind);
        w.show();
        QApplication::processEvents();
        w.bAdd->trigger();
        ASSERT_TRUE(w.bSave->isEnabled());
        messages.clear();
        shotPrefix = QStringLiteral("bill-import-%1").arg(k.language ? "en" : "zh");
        EXPECT_EQ(w.btAA->text(), k.language ? QStringLiteral("Import") : QStringLiteral("导入"));
        QStringList filters;
        answerFileDialog(path(k.file), &filters);
        clickImport(w);
        ASSERT_FALSE(filters.isEmpty());
        EXPECT_TRUE(filters.first().contains("*.xls ") && filters.first().contains("*.xlsx"))
            << filters.join(';').toStdString();
        EXPECT_TRUE(filters.last().contains("*.*"));
        QStringList expected = {kQuestion + TranslateText(QStringLiteral("是否选择尺码[横排]方式导入？"))};
        expected += k.notices;
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(lineTexts(*w.dtsDetail), k.lines);
        EXPECT_EQ(csTexts(*w.dtsDetail, *w.dtsDetailCS), k.cs);
        // Unsaved, still being entered, padded to the grid's rows.
        EXPECT_TRUE(w.bSave->isEnabled());
        EXPECT_EQ(w.dtsDetail->rowCount(), 30);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM CKJHCheckDetail").toInt(), 0);
        // The lines carry the goods' names and units from the line entry.
        w.dtsDetail->first();
        EXPECT_EQ(w.dtsDetail->text("GoodsName"), QStringLiteral("T恤"));
        SaveShot(&w, QStringLiteral("bill-import-%1").arg(k.language ? "en" : "zh"));

        // A refused workbook: the list in the error box, the lines as they were.
        const QStringList before = lineTexts(*w.dtsDetail);
        messages.clear();
        answer = 7; // one row per size
        answerFileDialog(path("refused.xlsx"), nullptr);
        clickImport(w);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1].toStdString(),
                  (kError +
                   TranslateText(QStringLiteral(
                       "以下款号可能存在重复数据，请认真检查（款号相同名称、单位、价格等不同）")) +
                   "\nT01")
                      .toStdString());
        EXPECT_EQ(lineTexts(*w.dtsDetail), before);
        EXPECT_EQ(w.dtsDetail->rowCount(), 30);

        // A cancelled dialog: nothing more.
        messages.clear();
        answerFileDialog(QString(), nullptr);
        clickImport(w);
        EXPECT_EQ(messages.size(), 1); // the question only
        EXPECT_EQ(lineTexts(*w.dtsDetail), before);
        shotPrefix.clear();
        EXPECT_EQ(intBarFirstLen, 2);
        EXPECT_EQ(intBarLastLen, 1);
        w.bCancel->trigger();
        w.close();
    }
}

} // namespace
