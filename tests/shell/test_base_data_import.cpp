// The base-data import: workbooks and databases as sources, lookups made once
// and undone with a failing row, required fields, re-runs that add nothing,
// and the wizard driven through its pages.
#include "tests/shell/AccountTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDb.h"

#include "backoffice/shell/BaseDataImport.h"
#include "backoffice/shell/uImportBaseInfo.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Numbering.h"
#include "core/ProAndFunc.h"
#include "platform/excel/XlsxWorkbook.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
// The three goods rows the .xls fixture holds too: a repeated brand, an empty
// one, a quote in a name.
void writeGoodsWorkbook(const QString& file, const QList<QStringList>& extra = {}) {
    XlsxWorkbook book(file);
    XlsxSheet& sheet = book.addSheet(QStringLiteral("商品"));
    const QStringList titles = {"商品编号", "商品名称", "品牌名称", "商品类别", "参考销价"};
    for (int c = 0; c < titles.size(); ++c) sheet.writeText(0, c, titles[c]);
    QList<QStringList> rows = {{"X001", "Shirt", "Acme", "Tops", "99.5"},
                               {"X002", "O'Neil coat", "Acme", "Tops", "120"},
                               {"X003", "Scarf", "", "", ""}};
    rows << extra;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c].isEmpty()) continue;
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (number && c == 4)
                sheet.writeNumber(r + 1, c, v);
            else
                sheet.writeText(r + 1, c, rows[r][c]);
        }
    book.close();
}

QList<ImportMapping> autoMapping(Connection& c, const ImportKind& kind, const QStringList& columns) {
    const QList<ImportField> fields = ImportTargetFields(c, kind);
    QList<ImportMapping> out;
    for (const QString& col : columns) out << ImportMapping{col, AutoMappedField(col, fields)};
    return out;
}
} // namespace

class BaseDataImportTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        ResetGlobals();
        ASSERT_TRUE(ConnectDatabase(MainConnection(), server(), "postgres", accountDb(), QString()));
        strCurUserNo = "001";
        strCurUserCode = "system";
        strCurUserName = "Administrator";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        TDMFM::instance().closeAll();
        ResetGlobals();
        DbTest::TearDown();
    }
    ImportReport importGoods(ImportSource& source, const QString& table) {
        const ImportKind& kind = *ImportKindFor("商品资料");
        const ImportTable t = source.read(table);
        return ImportBaseRows(conn(), kind, t, autoMapping(conn(), kind, t.columns));
    }
    QStringList goods() {
        QStringList out;
        QSqlQuery q = conn().query(
            "SELECT g.GoodsCode, g.GoodsName, COALESCE(b.BrandName,'<none>'), COALESCE(t.GoodsTypeName,'<none>'), "
            "g.SRefPrice, g.BarCode, g.CGroupNo, g.SGroupNo, g.DownLogNo FROM JBGoods g "
            "LEFT JOIN JBBrand b ON b.BrandNo = g.BrandNo LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo "
            "ORDER BY g.GoodsCode");
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), Decimal::fromVariant(q.value(4)).toString(2),
                               q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                               q.value(8).toLongLong() > 0 ? "numbered" : "unnumbered"}
                       .join('|');
        return out;
    }
    void expectThreeGoods() {
        EXPECT_EQ(goods(), QStringList({"X001|Shirt|Acme|Tops|99.50|X001|001|001|numbered",
                                        "X002|O'Neil coat|Acme|Tops|120.00|X002|001|001|numbered",
                                        "X003|Scarf|<none>|<none>|0.00|X003|001|001|numbered"}));
        // One brand and one category for the repeated name, none nameless.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBBrand").toInt(), 1);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsType WHERE GoodsTypeName='Tops' AND ParentNo='0'").toInt(), 1);
        EXPECT_FALSE(conn().exists("SELECT 1 FROM JBBrand WHERE BrandName IS NULL OR BrandName=''"));
        // Each goods carries its barcode row for the neutral colour and size.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBClothBarcode c JOIN JBGoods g ON g.GoodsNo=c.GoodsNo "
                                "WHERE c.ColorNo='001' AND c.SizeNo='001' AND c.BarCode=g.GoodsCode")
                      .toInt(),
                  3);
    }
    QTemporaryDir dir;
};
TESSALY_BOTH_ENGINES(BaseDataImportTest);

TEST_P(BaseDataImportTest, GoodsFromXlsxAndXlsMakeLookupsOnceAndASecondRunAddsNothing) {
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx);
    for (const QString& file : {xlsx, QStringLiteral(TESSALY_SHELL_FIXTURES "/base_import.xls")}) {
        SCOPED_TRACE(file.toStdString());
        conn().exec("DELETE FROM JBClothBarcode");
        conn().exec("DELETE FROM JBGoods");
        conn().exec("DELETE FROM JBBrand");
        conn().exec("DELETE FROM JBGoodsType");
        auto source = OpenWorkbookSource(file);
        ASSERT_EQ(source->tables(), QStringList{"商品"});
        const ImportReport first = importGoods(*source, "商品");
        EXPECT_EQ(first.imported, 3) << first.lines.join('\n').toStdString();
        EXPECT_EQ(first.failed, 0);
        EXPECT_TRUE(first.lines.contains("【O'Neil coat】导入 成功！"));
        expectThreeGoods();
        const ImportReport again = importGoods(*source, "商品");
        EXPECT_EQ(again.imported, 0);
        EXPECT_EQ(again.failed, 3);
        EXPECT_TRUE(again.lines.join('\n').contains("X001 已存在。")) << again.lines.join('\n').toStdString();
        expectThreeGoods();
    }
}

TEST_P(BaseDataImportTest, ABadNumberFailsItsRowAloneWithTheLookupsItMade) {
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx, {{"X004", "Hat", "NewBrand", "Hats", "cheap"}});
    auto source = OpenWorkbookSource(xlsx);
    const ImportReport r = importGoods(*source, "商品");
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.failed, 1);
    EXPECT_TRUE(r.lines.join('\n').contains("【Hat】导入 失败！\n      失败原因：【参考销价】必须是数字。"))
        << r.lines.join('\n').toStdString();
    expectThreeGoods(); // neither "NewBrand" nor "Hats" stayed
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBGoodsType WHERE GoodsTypeName='Hats'"));
}

// A text longer than its column fails its row naming the column, before
// anything of the row is written (no goods, no brand, no category), alike on
// both engines: SQLite would keep the text whole, PostgreSQL refuse it in its
// own English. The other rows go in.
TEST_P(BaseDataImportTest, ATextLongerThanItsColumnFailsItsRowNamingTheColumn) {
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx, {{QString(41, QChar('7')), "LongCode", "NewBrand", "Hats", "1"},
                              {"X005", QString(101, QChar('n')), "NewBrand", "Hats", "1"},
                              {"X006", "LongBrand", QString(101, QChar('b')), "Hats", "1"}});
    auto source = OpenWorkbookSource(xlsx);
    const ImportReport r = importGoods(*source, "商品");
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.failed, 3);
    const QString text = r.lines.join('\n');
    const QString failed = QStringLiteral("导入 失败！\n      失败原因：");
    for (const QString& line :
         {QStringLiteral("【LongCode】") + failed + QStringLiteral("【商品编号】不能超过40个字符。"),
          QStringLiteral("【") + QString(101, QChar('n')) + QStringLiteral("】") + failed +
              QStringLiteral("【商品名称】不能超过100个字符。"),
          QStringLiteral("【LongBrand】") + failed + QStringLiteral("【品牌名称】不能超过100个字符。")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    expectThreeGoods(); // neither "NewBrand" nor "Hats" stayed
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBGoodsType WHERE GoodsTypeName='Hats'"));
}

// The rows go in with the keys of their places in the sheet and change
// numbers in the order written, a row its checks refuse taking neither.
TEST_P(BaseDataImportTest, RowsTakeTheKeysOfTheirPlacesAndChangeNumbersInTurn) {
    const qint64 firstChange =
        conn().scalar("SELECT COALESCE(MAX(DownLogNo), 0) FROM JBGoods").toLongLong() + 1;
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx,
                       {{"X004", "Hat", "NewBrand", "Hats", "cheap"}, {"X005", "Cap", "", "Hats", "6"}});
    auto source = OpenWorkbookSource(xlsx);
    const ImportReport r = importGoods(*source, "商品");
    EXPECT_EQ(r.imported, 4);
    EXPECT_EQ(r.failed, 1);
    QStringList keysAndChanges;
    QSqlQuery q = conn().query("SELECT GoodsCode, GoodsNo, DownLogNo FROM JBGoods ORDER BY GoodsCode");
    while (q.next())
        keysAndChanges << q.value(0).toString() + '|' + q.value(1).toString().right(1) + '|' +
                              QString::number(q.value(2).toLongLong() - firstChange);
    EXPECT_EQ(keysAndChanges, QStringList({"X001|1|0", "X002|2|1", "X003|3|2", "X005|5|3"}));
    EXPECT_EQ(conn()
                  .scalar("SELECT COUNT(*) FROM JBClothBarcode c JOIN JBGoods g ON g.GoodsNo=c.GoodsNo "
                          "WHERE c.ColorNo='001' AND c.SizeNo='001' AND c.BarCode=g.GoodsCode")
                  .toInt(),
              4);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBBrand WHERE BrandName='NewBrand'"));
}

// A row the database itself refuses, which no check foresees (the number its
// new brand takes is another brand's code already), fails alone with the
// category it made; the rows around it go in with the keys and change numbers
// they would have had, and the report tells each row in its place.
TEST_P(BaseDataImportTest, ARowTheDatabaseRefusesFailsAloneAndTheOthersGoIn) {
    const QString taken = NextSerialNo(conn(), "JBBrand", "BrandNo", 6);
    conn().exec("INSERT INTO JBBrand(BrandNo, BrandCode, BrandName) VALUES('OLD', ?, 'Old')", {taken});
    const qint64 firstChange =
        conn().scalar("SELECT COALESCE(MAX(DownLogNo), 0) FROM JBGoods").toLongLong() + 1;
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx, {{"X004", "Hat", "Old", "Hats", "5"}, {"X005", "Cap", "", "Hats", "6"}});
    auto source = OpenWorkbookSource(xlsx);
    const ImportReport r = importGoods(*source, "商品");
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.failed, 2);
    QStringList rows;
    for (const QString& line : r.lines)
        if (line.startsWith(QStringLiteral("【"))) rows << line.section(QStringLiteral("\n"), 0, 0);
    EXPECT_EQ(rows, QStringList({"【Shirt】导入 失败！", "【O'Neil coat】导入 失败！", "【Scarf】导入 成功！",
                                 "【Hat】导入 成功！", "【Cap】导入 成功！"}))
        << r.lines.join('\n').toStdString();
    EXPECT_EQ(goods(), QStringList({"X003|Scarf|<none>|<none>|0.00|X003|001|001|numbered",
                                    "X004|Hat|Old|Hats|5.00|X004|001|001|numbered",
                                    "X005|Cap|<none>|Hats|6.00|X005|001|001|numbered"}));
    // No brand "Acme" nor category "Tops" stayed; one "Hats".
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBBrand").toInt(), 1);
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBGoodsType WHERE GoodsTypeName='Tops'"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoodsType WHERE GoodsTypeName='Hats'").toInt(), 1);
    // Keys by the row of the sheet, change numbers by the row written.
    QStringList keysAndChanges;
    QSqlQuery q = conn().query("SELECT GoodsCode, GoodsNo, DownLogNo FROM JBGoods ORDER BY GoodsCode");
    while (q.next())
        keysAndChanges << q.value(0).toString() + '|' + q.value(1).toString().right(1) + '|' +
                              QString::number(q.value(2).toLongLong() - firstChange);
    EXPECT_EQ(keysAndChanges, QStringList({"X003|3|0", "X004|4|1", "X005|5|2"}));
    EXPECT_EQ(conn()
                  .scalar("SELECT COUNT(*) FROM JBClothBarcode c JOIN JBGoods g ON g.GoodsNo=c.GoodsNo "
                          "WHERE c.ColorNo='001' AND c.SizeNo='001' AND c.BarCode=g.GoodsCode")
                  .toInt(),
              3);
}

TEST_P(BaseDataImportTest, AMissingRequiredFieldStopsBeforeAnyRow) {
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx);
    auto source = OpenWorkbookSource(xlsx);
    const ImportKind& kind = *ImportKindFor("商品资料");
    const ImportTable t = source->read("商品");
    const ImportReport r = ImportBaseRows(conn(), kind, t, {{"商品名称", "GoodsName"}, {"品牌名称", "BrandName"}});
    EXPECT_TRUE(r.stopped);
    // The field is named as the destination list shows it, and a column of that title maps itself.
    EXPECT_EQ(r.stopMessage, "导入初始化失败！出错原因：在目的字段中没有字段【商品编号】。");
    EXPECT_EQ(AutoMappedField("商品编号", ImportTargetFields(conn(), kind)), "GoodsCode");
    EXPECT_FALSE(r.lines.join('\n').contains("检查数据完毕"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBGoods"));
    EXPECT_FALSE(conn().exists("SELECT 1 FROM JBBrand"));
    // With the code mapped the check finishes, says so, and the rows go in.
    const ImportReport whole =
        ImportBaseRows(conn(), kind, t, {{"商品编号", "GoodsCode"}, {"商品名称", "GoodsName"}});
    EXPECT_FALSE(whole.stopped);
    EXPECT_EQ(whole.lines.mid(0, 3), QStringList({"------------系统开始检查数据--------------",
                                                  "------------检查数据完毕--------------",
                                                  "--------------系统开始导入数据------------"}))
        << whole.lines.join('\n').toStdString();
    EXPECT_EQ(whole.imported, 3);
    // No complete mapping row: nothing at all.
    const ImportReport none = ImportBaseRows(conn(), kind, t, {{"商品名称", ""}});
    EXPECT_TRUE(none.lines.isEmpty());
    EXPECT_FALSE(none.stopped);
}

TEST_P(BaseDataImportTest, CategoriesAreTopLevelWithFourDigitKeys) {
    const QString xlsx = dir.filePath("types.xlsx");
    {
        XlsxWorkbook book(xlsx);
        XlsxSheet& s = book.addSheet("types");
        s.writeText(0, 0, "类别代码");
        s.writeText(0, 1, "类别名称");
        s.writeText(1, 0, "T1");
        s.writeText(1, 1, "Coats");
        s.writeText(2, 0, "T2");
        s.writeText(2, 1, "Shoes");
        book.close();
    }
    auto source = OpenWorkbookSource(xlsx);
    const ImportKind& kind = *ImportKindFor("商品类别资料");
    const ImportTable t = source->read("types");
    const ImportReport r = ImportBaseRows(conn(), kind, t, autoMapping(conn(), kind, t.columns));
    EXPECT_EQ(r.imported, 2) << r.lines.join('\n').toStdString();
    QSqlQuery q = conn().query("SELECT GoodsTypeNo, ParentNo, AutoCode FROM JBGoodsType WHERE GoodsTypeCode IN ('T1','T2')");
    int n = 0;
    while (q.next()) {
        ++n;
        EXPECT_EQ(q.value(0).toString().size(), 4) << q.value(0).toString().toStdString();
        EXPECT_EQ(q.value(1).toString(), "0");
        EXPECT_EQ(q.value(2).toString(), q.value(0).toString());
    }
    EXPECT_EQ(n, 2);
}

TEST_P(BaseDataImportTest, AnotherAccountIsASource) {
    // The other account: a fresh clone with three suppliers of its own.
    const QString other = uniqueDatabaseName("importsrc");
    registerAccountClone("来源帐套", other);
    {
        Connection src;
        ASSERT_TRUE(src.open(server(), "postgres", QString(), other));
        if (engine() == Engine::SQLite) {
            // An embedded file is what "Access 数据库" opens.
            Connection file;
            ASSERT_TRUE(file.openFile(SQLiteFileFor(other), false));
            auto fs = OpenDatabaseSource(file);
            EXPECT_TRUE(fs->tables().contains("JBSupplier", Qt::CaseInsensitive));
        }
        src.exec("INSERT INTO JBSupplierType(SupplierTypeNo, SupplierTypeCode, SupplierTypeName) VALUES('1','1','Mills')");
        for (const char* code : {"S1", "S2", "S3"})
            src.exec("INSERT INTO JBSupplier(SupplierNo, SupplierCode, SupplierName, SupplierTypeNo, NeedPay) "
                     "VALUES(?,?,?,'1',500)",
                     {QString::fromLatin1(code), QString::fromLatin1(code), QStringLiteral("Supplier ") + code});
        Connection& source = src;
        auto s = OpenDatabaseSource(source);
        EXPECT_THROW(s->read("JBSupplier; DROP TABLE JBGoods"), DbError);
        const ImportKind& kind = *ImportKindFor("供应商资料");
        const ImportTable t = s->read("jbsupplier");
        QList<ImportMapping> m = {{"SupplierCode", "SupplierCode"}, {"SupplierName", "SupplierName"},
                                  {"NeedPay", "NeedPay"}};
        const ImportReport r = ImportBaseRows(conn(), kind, t, m);
        EXPECT_EQ(r.imported, 3) << r.lines.join('\n').toStdString();
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBSupplier WHERE SupplierCode IN ('S1','S2','S3')").toInt(), 3);
    // A balance is never imported.
    EXPECT_EQ(Decimal::fromVariant(conn().scalar("SELECT SUM(COALESCE(NeedPay,0)) FROM JBSupplier")), Decimal());
}

TEST_P(BaseDataImportTest, TheWizardImportsAWorkbookThroughItsPages) {
    const QString xlsx = dir.filePath("goods.xlsx");
    writeGoodsWorkbook(xlsx);
    for (int language : {0, 1}) {
        intLanguage = language;
        conn().exec("DELETE FROM JBClothBarcode");
        conn().exec("DELETE FROM JBGoods");
        AccountMessages messages;
        TfrmImportBaseInfo w;
        w.show();
        ASSERT_EQ(w.page(), TfrmImportBaseInfo::pgSource);
        w.findChild<QPushButton*>("suibtNext0")->click();
        ASSERT_EQ(w.page(), TfrmImportBaseInfo::pgExcel);
        w.findChild<QPushButton*>("suibtNext1")->click(); // no file yet
        EXPECT_EQ(w.page(), TfrmImportBaseInfo::pgExcel);
        EXPECT_EQ(messages.entries.size(), 1);
        w.edtExcelPath->setText(xlsx);
        w.findChild<QPushButton*>("suibtNext1")->click();
        ASSERT_EQ(w.page(), TfrmImportBaseInfo::pgFields) << messages.all().toStdString();
        w.cmbOrignTable->setCurrentIndex(0);
        ASSERT_EQ(w.dbgFiedls->rowCount(), 5);
        EXPECT_EQ(w.mapping()[0].target, "GoodsCode"); // mapped by its caption
        EXPECT_EQ(w.mapping()[2].target, "BrandName");
        SaveShot(&w, language ? "base_import_en" : "base_import_zh");
        w.suibtImport->click();
        const QString memo = w.memMSG->toPlainText();
        EXPECT_TRUE(memo.contains(language ? "【Shirt】" : "【Shirt】导入 成功！")) << memo.toStdString();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM JBGoods").toInt(), 3) << memo.toStdString();
        SaveShot(&w, language ? "base_import_result_en" : "base_import_result_zh");
        w.close();
    }
    intLanguage = 0;
}
