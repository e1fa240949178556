// The hand-held printouts keep every value whole: a delivery, a transfer and
// a stock-take whose warehouse and client names, document number, goods code
// and name, colour and size names fill their columns' declared sizes, with
// quantities and amounts of many digits and places. Each is requested as a
// terminal requests it (printed to the default printer) and laid out the way
// the print server lays it out; every text fits its box on the page, every
// quantity keeps its places and every amount prints with two.

#include "tests/report/LaidOutPage.h"
#include "tests/support/TestDb.h"

#include "backoffice/warehouse/PdaPrint.h"
#include "core/DMFM.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString Filled(const QString& base, int n) {
    QString s;
    while (s.size() < n)
        s += base;
    return s.left(n);
}

class PdaPrintValuesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        ResetGlobals();
        ASSERT_TRUE(MainConnection().open(server(), QStringLiteral("postgres"), QString(), accountDb()));
        strCurUserNo = "001";
        ASSERT_TRUE(prints.isValid());
        SetDefaultPrinterPdfFolder(prints.path());
    }
    void TearDown() override {
        SetDefaultPrinterPdfFolder(QString());
        ResetGlobals();
        DbTest::TearDown();
    }
    QTemporaryDir prints;
};
TESSALY_BOTH_ENGINES(PdaPrintValuesTest);

const QString kName =
    QStringLiteral("华联纺织服装进出口有限公司上海浦东新区第一分公司男式纯棉加厚长袖休闲格衬衫");
const QString kCode = QStringLiteral("A2026-XL-0012-B");

// The declared sizes: names of warehouses, clients and goods 100, colour and
// size names 50, goods codes 40, document numbers 30.
const QString kStore1 = Filled(kName, 100), kStore2 = QStringLiteral("门店") + Filled(kName, 98),
              kClient = Filled(kName, 100), kGoodsName = Filled(kName, 100), kGoodsCode = Filled(kCode, 40),
              kColor = Filled(kName, 50), kSize = Filled(QStringLiteral("特大号加长款"), 50);
// Quantities and amounts of thirteen digits (as many as the program's exact decimals hold).
const char* const kQuantity = "1234567890.5";
const char* const kColorQuantity = "617283945.25";
const char* const kAmount = "1234567890123.45";

} // namespace

TEST_P(PdaPrintValuesTest, EveryHandHeldPrintoutKeepsEveryValueWhole) {
    Connection& c = conn();
    c.exec("INSERT INTO JBStore(StoreNo, StoreCode, StoreName) VALUES('W1','01',?), ('W2','02',?)",
           {kStore1, kStore2});
    c.exec("INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES('K1','K1',?)", {kClient});
    c.exec("INSERT INTO JBColor(ColorNo, ColorCode, ColorName) VALUES('C1','C1',?)", {kColor});
    c.exec("INSERT INTO JBSize(SizeNo, SizeCode, SizeName) VALUES('S1','S1',?)", {kSize});
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions) VALUES('G1',?,?,1)",
           {kGoodsCode, kGoodsName});
    const QString number = Filled(QStringLiteral("DB20261215-000001-"), 30);
    c.exec("INSERT INTO CKMove(OrderNo, OrderDate, OutStoreNo, InStoreNo, CheckFlag) "
           "VALUES(?, '2026-12-01 00:00:00', 'W1', 'W2', 0)",
           {number});
    c.exec("INSERT INTO CKXSCheck(OrderNo, OrderDate, StoreNo, ClientNo, CheckFlag) "
           "VALUES(?, '2026-12-02 00:00:00', 'W1', 'K1', 0)",
           {number});
    c.exec("INSERT INTO CKCheck(OrderNo, OrderDate, StoreNo, CheckFlag) VALUES(?, '2026-12-03 00:00:00', "
           "'W1', 0)",
           {number});
    for (const char* t : {"CKMoveDetail", "CKXSCheckDetail", "CKCheckDetail"}) {
        const bool taking = QLatin1String(t) == QLatin1String("CKCheckDetail");
        c.exec(
            QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity%2) "
                           "VALUES(?, 1, 'G1', 1, ?%3)")
                .arg(QLatin1String(t),
                     taking ? QStringLiteral(", AccountQuantity, RealQuantity") : QStringLiteral(", Amount"),
                     taking ? QStringLiteral(", ?, ?") : QStringLiteral(", ?")),
            taking ? QVariantList{number, kQuantity, kQuantity, kQuantity}
                   : QVariantList{number, kQuantity, kAmount});
        c.exec(QStringLiteral("INSERT INTO %1CS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity%2) "
                              "VALUES(?, 1, 'C1', 'S1', ?%3)")
                   .arg(QLatin1String(t),
                        taking ? QStringLiteral(", AccountQuantity, RealQuantity") : QString(),
                        taking ? QStringLiteral(", ?, ?") : QString()),
               taking ? QVariantList{number, kColorQuantity, kColorQuantity, kColorQuantity}
                      : QVariantList{number, kColorQuantity});
    }
    const QString money = Decimal::fromString(QString::fromLatin1(kAmount)).toString(2);
    for (const PdaPrintKind& kind : PdaPrintKinds()) {
        SCOPED_TRACE(kind.caption.toStdString());
        // The terminal's road: the request prints.
        EXPECT_EQ(ProcessPDARequest(c, QString(kind.code) + number), QStringLiteral("打印成功：") + number);

        // The same document laid out as the server lays it out.
        DataSet main, detail, detailCS;
        OpenPdaDocument(c, kind, number, main, detail, detailCS);
        QFile file(PdaTemplatePath(kind.windowName));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Report report;
        report.loadFromBytes(file.readAll());
        report.data.addDataset(QStringLiteral("dtsMain"), main);
        report.data.addDataset(QStringLiteral("frDBDataSet1"), detail);
        report.data.addDataset(QStringLiteral("frDBDataSet2"), detailCS);
        const PreparedReport prepared = report.prepare();
        const QStringList cut = LaidOutCuts(prepared);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();

        const QMultiHash<QString, QString> printed = LaidOutValues(prepared);
        EXPECT_EQ(printed.values("frDBDataSet1.GoodsCode"), QStringList({kGoodsCode}));
        EXPECT_EQ(printed.values("frDBDataSet1.GoodsName"), QStringList({kGoodsName}));
        EXPECT_EQ(printed.values("frDBDataSet1.Quantity"), QStringList({QString::fromLatin1(kQuantity)}));
        EXPECT_EQ(printed.values("frDBDataSet2.ColorName"), QStringList({kColor}));
        EXPECT_EQ(printed.values("frDBDataSet2.SizeName"), QStringList({kSize}));
        EXPECT_EQ(printed.values("frDBDataSet2.Quantity"),
                  QStringList({QString::fromLatin1(kColorQuantity)}));
        for (const char* object : {"frDBDataSet1.Amount", "SUM(frDBDataSet1.Amount)"})
            for (const QString& v : printed.values(QString::fromLatin1(object)))
                EXPECT_EQ(v, money) << object;
        const QString texts = LaidOutTexts(prepared).join('\n');
        EXPECT_TRUE(texts.contains(number)) << texts.toStdString();
        EXPECT_TRUE(texts.contains(kStore1)) << texts.toStdString();
        if (kind.table == QLatin1String("CKMove")) {
            EXPECT_TRUE(texts.contains(kStore2)) << texts.toStdString();
        }
        if (kind.table == QLatin1String("CKXSCheck")) {
            EXPECT_TRUE(texts.contains(kClient)) << texts.toStdString();
        }
    }
    EXPECT_EQ(QDir(prints.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 3);
}
