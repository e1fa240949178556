/*
 * Fills an account with the till's side of the report fixture. AddTillSales inserts shops,
 * cashiers, assistants and cards, then sends each sale through SaveTillSale, which builds header
 * and detail rows in memory and gives them to the till's saving routine. The sales saved before
 * the day closing form the closed batch, and those after it come later, so the order of the calls
 * is part of the data. The till's settings are process-wide variables, changed for the sales and
 * put back afterwards. Shifts go in last as plain rows, with amounts that must agree with the
 * sales by hand.
 */
#include "tests/support/ReportFixtureTill.h"

#include "backoffice/retail/closing/DaySaleClosing.h"
#include "core/Globals.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QDateTime>
#include <stdexcept>

namespace {

// Numbers are kept as text and parsed by Decimal, so a value such as 19.5 never passes through a
// double. The amount is given apart from quantity and price because the two may differ.
struct TillFixtureLine {
    const char* goods;
    const char* color;
    const char* size;
    const char* quantity;
    const char* price;
    const char* amount;
};

// Every means of payment defaults to zero, so a sale names just what it uses: the braces {"50"}
// set the cash alone, since cash is the first member.
struct TillFixturePay {
    const char* cash = "0";
    const char* card = "0"; // stored-value card
    const char* bankCard = "0";
    const char* voucher = "0"; // Card1Amount
    const char* adjust = "0";
};

// Serves quantities and discounts as well as money.
QVariant TillMoney(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text)).toVariant();
}

// A sale as the till's screen holds it, saved by the till's routine online.
void SaveTillSale(Connection& c, const QString& orderNo, const QDateTime& when, const char* shop,
                  const char* store, const char* cashier, const char* employee, const char* card,
                  int cardKind, const QVector<TillFixtureLine>& lines, const TillFixturePay& pay,
                  const char* shift = nullptr) {
    DataSet header, detail;
    // A condition that matches nothing opens the set with the table's columns and no rows, ready
    // for appending.
    header.open(c, QStringLiteral("SELECT * FROM QTSaleOrder WHERE 1=0"));
    detail.open(c, QStringLiteral("SELECT * FROM QTSaleOrderDetail WHERE 1=0"));
    Decimal total;
    // Line numbers start at 1 again for each sale.
    int serial = 1;
    for (const TillFixtureLine& l : lines) {
        detail.append();
        detail.setValue(QStringLiteral("OrderNo"), orderNo);
        detail.setValue(QStringLiteral("SerialNo"), serial++);
        detail.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(l.goods));
        detail.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(l.color));
        detail.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(l.size));
        detail.setValue(QStringLiteral("Quantity"), TillMoney(l.quantity));
        detail.setValue(QStringLiteral("Price"), TillMoney(l.price));
        detail.setValue(QStringLiteral("OrigPrice"), TillMoney(l.price));
        detail.setValue(QStringLiteral("Discount"), TillMoney("100"));
        detail.setValue(QStringLiteral("Amount"), TillMoney(l.amount));
        detail.post();
        // The total sums the stated amounts, not quantity times price. Sale B has 1 at 35 with the
        // amount 30 and so totals 30; a return counts negative, so sale C gives 60 - 30 = 30.
        total += Decimal::fromString(QString::fromLatin1(l.amount));
    }
    const Decimal adjust = Decimal::fromString(QString::fromLatin1(pay.adjust));
    header.append();
    header.setValue(QStringLiteral("OrderNo"), orderNo);
    header.setValue(QStringLiteral("OrderDate"), when);
    header.setValue(QStringLiteral("StoreNo"), QString::fromLatin1(store));
    header.setValue(QStringLiteral("ShopNo"), QString::fromLatin1(shop));
    header.setValue(QStringLiteral("CashierNo"), QString::fromLatin1(cashier));
    // A sale without an assistant stores NULL here, while a sale without a card stores an empty
    // card code below.
    header.setValue(QStringLiteral("EmployeeNo"),
                    employee ? QVariant(QString::fromLatin1(employee)) : QVariant());
    // Without a shift the column is left unset.
    if (shift) header.setValue(QStringLiteral("OnOverOrderNo"), QString::fromLatin1(shift));
    header.setValue(QStringLiteral("Amount"), total.toVariant());
    header.setValue(QStringLiteral("AdjustAmount"), adjust.toVariant());
    // What the customer pays after rounding off: for sale C 30 - 0.5 = 29.5, which its payments of
    // 19.5 in cash and 10 by bank card must add up to.
    header.setValue(QStringLiteral("RealAmount"), (total - adjust).toVariant());
    header.setValue(QStringLiteral("CardCode"), QString::fromLatin1(card ? card : ""));
    header.setValue(QStringLiteral("CashAmount"), TillMoney(pay.cash));
    header.setValue(QStringLiteral("CardAmount"), TillMoney(pay.card));
    header.setValue(QStringLiteral("BankCardAmount"), TillMoney(pay.bankCard));
    header.setValue(QStringLiteral("Card1Amount"), TillMoney(pay.voucher));
    header.setValue(QStringLiteral("TotalFlag"), 0);
    header.post();

    // The card's code and kind also travel in the till's global variables. They are set just
    // before saving and cleared right after it, so that nothing run later takes this sale's card
    // for its own.
    pos::strPosCardCode = QString::fromLatin1(card ? card : "");
    pos::intPosCardKind = cardKind;
    const pos::SaleSaveResult r = pos::SaveSaleOrder(c, c, true, header, detail, false);
    pos::strPosCardCode.clear();
    pos::intPosCardKind = 0;
    // A refusal becomes an exception carrying the sale's number, so a broken fixture stops the
    // test here and not in some later report figure.
    if (!r.ok) throw std::runtime_error(("till sale " + orderNo + ": " + r.message).toStdString());
}

// Writes one shift that opens with 100 in the box. The closing amount is opening plus sales minus
// what was taken out: SF1 gives 100 + 50 - 100 = 50 and SF3 gives 100 + 49.5 - 40 = 109.5. An
// invalid end time means the shift is still open: the flag is 0 and the end time NULL, yet the
// amount is still filled, 95 for SF4.
void InsertShift(Connection& c, const char* no, const char* shop, const char* cashier, const QDateTime& on,
                 const QDateTime& over, const char* sale, const char* taken) {
    const Decimal opening(100);
    const Decimal cash = Decimal::fromString(QString::fromLatin1(sale));
    const Decimal out = Decimal::fromString(QString::fromLatin1(taken));
    c.exec(QStringLiteral(
               "INSERT INTO QTOnOverOrder(OrderNo, ShopNo, CashierNo, OnTime, OnBoxAmount, SaleAmount, "
               "GetAmount, OverFlag, OverTime, OverAmount, UploadID) VALUES(?,?,?,?,?,?,?,?,?,?,?)"),
           {QString::fromLatin1(no), QString::fromLatin1(shop), QString::fromLatin1(cashier), on,
            opening.toVariant(), cash.toVariant(), out.toVariant(), over.isValid() ? 1 : 0,
            over.isValid() ? QVariant(over) : QVariant(), (opening + cash - out).toVariant(),
            QStringLiteral("fixture-") + QString::fromLatin1(no)});
}

} // namespace

void AddTillSales(Connection& c, const QDate& m) {
    c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1','01','一店','W1')");
    c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH2','02','二店','W2')");
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) "
           "VALUES('QC','C','收银员C','SH1')");
    c.exec("INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, ShopNo) "
           "VALUES('QD','D','收银员D','SH2')");
    c.exec(
        "INSERT INTO QTShopTem(ShopTemNo, ShopTemCode, ShopTemName, ShopNo) VALUES('T1','T01','鞋柜','SH1')");
    c.exec(
        "INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, ShopNo, ShopTemNo, CountermanFlag) "
        "VALUES('E1','E01','导购甲','SH1','T1',1)");
    c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName, ShopNo, CountermanFlag) "
           "VALUES('E2','E02','导购乙','SH1',1)");
    // The sales below refer to a card by its CardsCode (K001), not by its CardNo (K1). The kind
    // passed with it is 2 for this stored-value card and 1 for the member card.
    c.exec(
        "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, Amount, PointTotal, TotalSaleAmount, "
        "TotalSaleCount) VALUES('K1','K001','持卡人甲','储值卡',500,0,0,0)");
    c.exec(
        "INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, Amount, PointTotal, TotalSaleAmount, "
        "TotalSaleCount) VALUES('K2','K002','持卡人乙','普通会员卡',0,100,0,0)");

    // Both settings outlive this call, so their former values are kept and restored after the last
    // sale.
    const bool minusBefore = pos::blnPosMinusStorage;
    const double perPointBefore = pos::fltPosPerJFAmount;
    pos::blnPosMinusStorage = true; // the fixture's stock is not what these reports read
    pos::fltPosPerJFAmount = 1;
    // Days count from 1, so day 0 is the last day of the month before: with 1 June, at(0, 21) is
    // 31 May 21:00 and at(2, 10) is 2 June 10:00.
    const auto at = [&](int day, int hour) { return QDateTime(m.addDays(day - 1), QTime(hour, 0)); };

    SaveTillSale(c, QStringLiteral("A"), at(2, 10), "SH1", "W1", "QC", "E1", nullptr, 0,
                 {{"G1", "R", "S", "1", "50", "50"}}, {"50"});
    // Dated before the month but tied to shift SF1, which runs over midnight into its first day.
    SaveTillSale(c, QStringLiteral("D"), at(0, 21), "SH1", "W1", "QC", "E1", nullptr, 0,
                 {{"G1", "R", "S", "1", "50", "50"}}, {"50"}, "SF1");
    // Must stay between these two groups of sales: A and D are already saved and get closed, while
    // B, C and E do not exist yet.
    DaySaleClosingOptions closing;
    closing.allowNegative = true;
    closing.operatorName = QStringLiteral("张三");
    DaySaleClosing(c, closing);

    TillFixturePay card;
    card.card = "30";
    SaveTillSale(c, QStringLiteral("B"), at(10, 11), "SH1", "W1", "QC", "E2", "K001", 2,
                 {{"G2", "B", "L", "1", "35", "30"}}, card);
    TillFixturePay mixed;
    mixed.cash = "19.5";
    mixed.bankCard = "10";
    mixed.adjust = "0.5";
    SaveTillSale(c, QStringLiteral("C"), at(20, 15), "SH2", "W2", "QD", nullptr, nullptr, 0,
                 {{"G1", "R", "M", "3", "20", "60"}, {"G2", "B", "L", "-1", "30", "-30"}}, mixed);
    TillFixturePay voucher;
    voucher.cash = "30";
    voucher.voucher = "20";
    // Assistant E1 belongs to shop SH1 but sells here in SH2, so grouping by the assistant's shop
    // and by the sale's shop gives different results.
    SaveTillSale(c, QStringLiteral("E"), at(20, 16), "SH2", "W2", "QD", "E1", "K002", 1,
                 {{"G1", "B", "S", "2", "25", "50"}}, voucher);
    pos::blnPosMinusStorage = minusBefore;
    pos::fltPosPerJFAmount = perPointBefore;

    // The sales figures repeat the cash of the sales made within each shift: D for SF1, A for SF2,
    // and C and E for SF3 (19.5 + 30 = 49.5). Changing a sale's cash or hour means changing its
    // shift too.
    InsertShift(c, "SF1", "SH1", "QC", at(0, 20), at(1, 2), "50", "100");
    InsertShift(c, "SF2", "SH1", "QC", at(2, 9), at(2, 18), "50", "20");
    InsertShift(c, "SF3", "SH2", "QD", at(20, 9), QDateTime(m.addMonths(1), QTime(1, 0)), "49.5", "40");
    InsertShift(c, "SF4", "SH2", "QD", at(25, 9), QDateTime(), "0", "5");
}

// The base fixture has to come first, because the till sales refer to its stores, goods, colours
// and sizes.
TillReportFixture BuildTillReportFixture(Connection& c, const QDate& month) {
    TillReportFixture f;
    f.documents = BuildReportFixture(c);
    f.month = month;
    AddTillSales(c, month);
    return f;
}
