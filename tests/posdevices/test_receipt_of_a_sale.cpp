// The receipt of a saved sale read by its number from the database of the
// selling mode: the server online (both engines), the local file offline.

#include "core/Gbk.h"
#include "core/ProAndFunc.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "tests/pos/PosTestSupport.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace pos;

// Stores one sale in the database of each selling mode in turn, prints it by its number and reads
// back the bytes from a plain file mapped as the printer port. The printer settings are written
// once, before the loop, and both passes share the device path. Each pass has its own order
// number, so the text found belongs to the sale that pass stored.
class ReceiptOfASaleTest : public TillTest {};
TESSALY_BOTH_ENGINES(ReceiptOfASaleTest);

TEST_P(ReceiptOfASaleTest, TheSaleIsReadFromTheModesDatabase) {
    const QString device = dataFolder() + "/lp";
    WriteIniString(ini(), "PortMap", "LPT1", device);
    WriteIniString(ini(), "HardWareSet", "HavePrinter", "Y");
    WriteIniString(ini(), "HardWareSet", "PrintModel", "0");
    WriteIniString(ini(), "HardWareSet", "PaperType", "0");
    WriteIniString(ini(), "HardWareSet", "PrintPort", "LPT1");
    WriteIniString(ini(), "Options", "PrintContent", QStringLiteral("条码+数量+单价+金额"));
    strPosCashierName = QStringLiteral("甲");
    for (int online : {1, 0}) {
        blnPosOnLine = online;
        Connection& c = ModeConnection();
        const QString no = online ? "S-ONLINE" : "S-OFFLINE";
        c.exec("INSERT INTO JBGoods (GoodsNo, GoodsCode, GoodsName) VALUES (?, ?, ?)",
               {no, "G-" + no, QStringLiteral("风衣") + no});
        c.exec("INSERT INTO JBClothBarcode (GoodsNo, BarCode, ColorNo, SizeNo) VALUES (?, ?, 'C1', 'Z1')",
               {no, "69" + no});
        c.exec("INSERT INTO QTSaleOrder (OrderNo, OrderDate, RealAmount, BackAmount, CardCode, CashAmount, CardAmount) "
               "VALUES (?, ?, 90, 10, '', 90, 0)",
               {no, QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0))});
        c.exec("INSERT INTO QTSaleOrderDetail (OrderNo, SerialNo, GoodsNo, ColorNo, SizeNo, Quantity, Price, Amount, "
               "Discount) VALUES (?, 1, ?, 'C1', 'Z1', 1, 100, 90, 90)",
               {no, no});
        // Without this an offline pass that printed nothing would read the online receipt left
        // behind.
        QFile::remove(device);
        MessageRecorder boxes;
        PrintReceipt(no);
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.joined().toStdString();
        QFile f(device);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << online;
        const QString text = FromGbk(f.readAll());
        // The figures start at column 23, after "69" and the number: S-ONLINE has 8 characters and
        // gets 13 spaces, S-OFFLINE has 9 and gets 12.
        EXPECT_TRUE(text.contains("69" + no + QString(23 - 2 - no.size(), ' ') + "1      100     90")) << text.toStdString();
        // The 100 paid is in no column of the order row; it equals 90 due plus 10 change.
        EXPECT_TRUE(text.contains(QStringLiteral("应收额：90\r\n客付额：100  找零额：10"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("日  期:2026-12-13 时间:10:00:00"))) << text.toStdString();
    }
}
