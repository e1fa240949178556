/*
 * Adds a month of purchases, sales, returns and one till sale to an account that already holds the
 * base fixture, so that the analysis and margin tests have known figures. AnalysisInOut runs each
 * receipt or delivery through DocumentEngine, and AnalysisTillSale stores a shop sale through the
 * till's own saving routine. The day closing then turns that sale into a delivery, so it has to
 * run after the sale is saved. All numbers land in the caller's map beside those of the base
 * fixture, and any refusal goes through AnalysisFixtureFailed, which throws.
 */
#include "tests/support/ReportFixtureAnalyses.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/retail/closing/DaySaleClosing.h"
#include "backoffice/trade/InOutKinds.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/Decimal.h"
#include "pos/sale/SaveSaleOrder.h"

#include <QDateTime>
#include <stdexcept>

namespace {

// Filled by position in braces below, so the order of the members is part of every call: swapping
// price and cost would compile and only upset the margins. Both are text so that Decimal parses
// them.
struct AnalysisLine {
    const char* goods;
    const char* color;
    const char* size;
    int qty;
    const char* price;
    const char* cost;
};

// Being noreturn, it lets callers use the document's number straight after the error check, with
// no return of their own on the failing path.
[[noreturn]] void AnalysisFixtureFailed(const QString& name, const QString& error) {
    throw std::runtime_error(
        QStringLiteral("analysis fixture: %1 refused: %2").arg(name, error).toStdString());
}

// A receipt or delivery of one line, saved and approved; returns its number.
QString AnalysisInOut(Connection& c, const QString& name, const InOutKind& kind, const char* day,
                      const char* partnerField, const char* partner, const char* store, int inOutType,
                      const char* employee, const AnalysisLine& l) {
    DocumentEngine e(c, kind);
    e.newBill();
    DataSet& m = e.master();
    m.setValue(QStringLiteral("OrderDate"),
               QDateTime(QDate::fromString(QString::fromLatin1(day), Qt::ISODate), QTime(0, 0)));
    // The partner column is named by the caller: SupplierNo for receipts, ClientNo for deliveries.
    m.setValue(QString::fromLatin1(partnerField), QString::fromLatin1(partner));
    m.setValue(QStringLiteral("StoreNo"), QString::fromLatin1(store));
    m.setValue(QStringLiteral("InOutTypeNo"), inOutType);
    m.setValue(QStringLiteral("CollateType"), 0);
    // A null employee leaves the field as newBill set it, which gives the documents without a
    // salesperson that the analyses need beside those of E1.
    if (employee) m.setValue(QStringLiteral("EmployeeNo"), QString::fromLatin1(employee));
    m.post();

    const Decimal price = Decimal::fromString(QString::fromLatin1(l.price));
    const Decimal cost = Decimal::fromString(QString::fromLatin1(l.cost));
    const Decimal amount = price * Decimal(l.qty);
    DataSet& lines = e.lines();
    e.appendLine();
    // Read while the appended line is current, since the colour-size row refers to its line by
    // this number.
    const int serial = int(lines.asInt(QStringLiteral("SerialNo")));
    // Columns missing from this kind's lines are skipped, so cost can be offered as CKPrice,
    // CKAmount and CostAmount alike. The amount column differs by kind and its name is taken from
    // the kind's settings.
    const auto set = [&](const char* field, const QVariant& v) {
        if (lines.hasField(QString::fromLatin1(field))) lines.setValue(QString::fromLatin1(field), v);
    };
    set("GoodsNo", QString::fromLatin1(l.goods));
    set("CSOptions", 1);
    set("Quantity", l.qty);
    set("UnitQuantity", l.qty);
    set("UnitRate", 1);
    set("Price", price.toVariant());
    set(kind.settings().amountField.toLatin1().constData(), amount.toVariant());
    set("TaxAmount", Decimal().toVariant());
    set("Amount", amount.toVariant());
    set("CKPrice", cost.toVariant());
    set("CKAmount", (cost * Decimal(l.qty)).toVariant());
    set("CostAmount", (cost * Decimal(l.qty)).toVariant());
    lines.post();
    DataSet& cs = e.colourSize();
    cs.append();
    cs.setValue(QStringLiteral("SerialNo"), serial);
    cs.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(l.goods));
    cs.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(l.color));
    cs.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(l.size));
    cs.setValue(QStringLiteral("Quantity"), l.qty);
    cs.post();

    QString error = e.save();
    if (error.isEmpty()) error = e.approve();
    if (!error.isEmpty()) AnalysisFixtureFailed(name, error);
    return e.strMTableIDValue;
}

// One till sale of one line, saved as the till saves it.
void AnalysisTillSale(Connection& c, const QString& orderNo, const QDateTime& when, const AnalysisLine& l) {
    // The condition 1=0 matches no row, so both sets open empty but with the columns of their
    // tables, ready for the new rows.
    DataSet header, detail;
    header.open(c, QStringLiteral("SELECT * FROM QTSaleOrder WHERE 1=0"));
    detail.open(c, QStringLiteral("SELECT * FROM QTSaleOrderDetail WHERE 1=0"));
    const Decimal price = Decimal::fromString(QString::fromLatin1(l.price));
    const Decimal amount = price * Decimal(l.qty);
    detail.append();
    detail.setValue(QStringLiteral("OrderNo"), orderNo);
    detail.setValue(QStringLiteral("SerialNo"), 1);
    detail.setValue(QStringLiteral("GoodsNo"), QString::fromLatin1(l.goods));
    detail.setValue(QStringLiteral("ColorNo"), QString::fromLatin1(l.color));
    detail.setValue(QStringLiteral("SizeNo"), QString::fromLatin1(l.size));
    detail.setValue(QStringLiteral("Quantity"), Decimal(l.qty).toVariant());
    detail.setValue(QStringLiteral("Price"), price.toVariant());
    detail.setValue(QStringLiteral("Amount"), amount.toVariant());
    detail.post();
    header.append();
    header.setValue(QStringLiteral("OrderNo"), orderNo);
    header.setValue(QStringLiteral("OrderDate"), when);
    header.setValue(QStringLiteral("StoreNo"), QStringLiteral("W1"));
    header.setValue(QStringLiteral("ShopNo"), QStringLiteral("SH1"));
    // With no adjustment and payment wholly in cash, the three amounts are equal: T1 sells 1 at
    // 50, so each is 50. The cost in the line is not stored by this routine.
    header.setValue(QStringLiteral("Amount"), amount.toVariant());
    header.setValue(QStringLiteral("AdjustAmount"), Decimal().toVariant());
    header.setValue(QStringLiteral("RealAmount"), amount.toVariant());
    header.setValue(QStringLiteral("CashAmount"), amount.toVariant());
    header.setValue(QStringLiteral("TotalFlag"), 0);
    header.post();
    pos::SaleSaveSteps steps;
    steps.rowsOnly = true;
    const pos::SaleSaveResult r = pos::SaveSaleOrderTo(c, true, header, detail, false, steps);
    if (!r.ok) AnalysisFixtureFailed(orderNo, r.message);
}

} // namespace

void BuildAnalysisFixture(Connection& c, ReportFixture& f) {
    // The caller's handler and user name are kept here and put back by the destructor of restore,
    // also when a document is refused halfway.
    const MessageHandler previous = CurrentMessageHandler();
    const QString previousUser = strCurUserName;
    struct Restore {
        MessageHandler handler;
        QString user;
        ~Restore() {
            SetMessageHandler(handler);
            strCurUserName = user;
        }
    } restore{previous, previousUser};
    SetMessageHandler([](int type, const QString&, const QString&, int, const QString&) {
        return type == mdtQuestion ? 6 : 7;
    });
    strCurUserName = QStringLiteral("张三");

    // E1, G3 and SH1 must exist before the documents below, which refer to them by these keys.
    c.exec("INSERT INTO JBEmployee(EmployeeNo, EmployeeCode, EmployeeName) VALUES('E1','E01','王五')");
    c.exec("INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CSOptions, BaseUnit) "
           "VALUES('G3','G3','夹克',1,'件')");
    c.exec("INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo) VALUES('SH1','01','店一','W1')");

    const InOutKind& in = PurchaseReceiptKind();
    const InOutKind& out = SalesDeliveryKind();
    // The names share one map with the base fixture, so a new one must differ from those already
    // there or it would replace an earlier number.
    f.no["PK2"] = AnalysisInOut(c, "PK2", in, "2026-06-02", "SupplierNo", "S2", "W1", 1, "E1",
                                {"G2", "B", "S", 2, "20", "20"});
    f.no["PK3"] = AnalysisInOut(c, "PK3", in, "2026-06-03", "SupplierNo", "S1", "W1", 1, nullptr,
                                {"G3", "R", "S", 2, "60", "60"});
    // A return is told apart by InOutTypeNo 2, not by a negative quantity; XJR on the sales side
    // does the same.
    f.no["PKR"] = AnalysisInOut(c, "PKR", in, "2026-06-04", "SupplierNo", "S2", "W1", 2, nullptr,
                                {"G1", "R", "S", 1, "10", "8"});
    f.no["XJ2"] = AnalysisInOut(c, "XJ2", out, "2026-06-10", "ClientNo", "C2", "W1", 1, "E1",
                                {"G1", "B", "M", 2, "30", "8"});
    // Sold from W2, which has this item through the transfer DB1 of the base fixture.
    f.no["XJ3"] = AnalysisInOut(c, "XJ3", out, "2026-06-11", "ClientNo", "C2", "W2", 1, nullptr,
                                {"G1", "R", "S", 1, "30", "8"});
    // The known margin: one G3 bought at 60 in PK3 and sold at 100 leaves 40, and one of the two
    // received stays in stock.
    f.no["XJ4"] = AnalysisInOut(c, "XJ4", out, "2026-06-12", "ClientNo", "C2", "W1", 1, nullptr,
                                {"G3", "R", "S", 1, "100", "60"});
    f.no["XJR"] = AnalysisInOut(c, "XJR", out, "2026-06-15", "ClientNo", "C1", "W1", 2, nullptr,
                                {"G1", "R", "S", 1, "30", "8"});

    AnalysisTillSale(c, QStringLiteral("T1"), QDateTime(QDate(2026, 6, 20), QTime(10, 0)),
                     {"G2", "B", "S", 1, "50", "0"});
    DaySaleClosingOptions closing;
    closing.allowNegative = true;
    // Takes the name set above, so the closing runs under the same operator as the documents.
    closing.operatorName = strCurUserName;
    const DaySaleClosingResult closed = DaySaleClosing(c, closing);
    // XJD can name only one delivery. None would leave first() without an element to return, and
    // several would make the name ambiguous, so either case stops the build.
    if (closed.deliveries.size() != 1)
        AnalysisFixtureFailed(
            QStringLiteral("XJD"),
            QStringLiteral("the day closing wrote %1 deliveries").arg(closed.deliveries.size()));
    f.no["XJD"] = closed.deliveries.first();
}
