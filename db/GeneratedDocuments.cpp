#include "db/GeneratedDocuments.h"

#include "core/PriceDate.h"
#include "db/PostingSupport.h"

using posting::DecimalOr;
using posting::FieldOr;
using posting::Name;
using posting::RawFieldOr;
using posting::Signed;
using posting::TextOr;

namespace {

// The return windows, by their form names (stored names, matched without case).
bool isForm(const GeneratingBill& bill, const char* form) {
    return bill.moduleNo.compare(QLatin1String(form), Qt::CaseInsensitive) == 0;
}

// The receipt and delivery tables differ only in these names.
struct GoodsBillKind {
    QString master, detail, detailCS, partner, lineAmount, masterCost, returnForm;
};

const GoodsBillKind& inCheck() {
    static const GoodsBillKind k{QStringLiteral("CKJHCheck"),         QStringLiteral("CKJHCheckDetail"),
                                 QStringLiteral("CKJHCheckDetailCS"), QStringLiteral("SupplierNo"),
                                 QStringLiteral("BuyAmount"),         QStringLiteral("BuyAmount"),
                                 QStringLiteral("frmBuyReturnOrder")};
    return k;
}

const GoodsBillKind& outCheck() {
    static const GoodsBillKind k{QStringLiteral("CKXSCheck"),         QStringLiteral("CKXSCheckDetail"),
                                 QStringLiteral("CKXSCheckDetailCS"), QStringLiteral("ClientNo"),
                                 QStringLiteral("SaleAmount"),        QStringLiteral("CKAmount"),
                                 QStringLiteral("frmSaleReturnOrder")};
    return k;
}

void makeGoodsBill(Connection& c, const GoodsBillKind& kind, const DataSet& src, const QString& newNo,
                   const QString& memo, const GeneratingBill& bill) {
    const QVariant partner = src.hasField(kind.partner) ? FieldOr(src, kind.partner) : QVariant(QString());
    const QVariant store = FieldOr(src, QStringLiteral("StoreNo"));
    const int inOutType = isForm(bill, kind.returnForm.toLatin1().constData()) ? 2 : 1;
    const int collate = FieldOr(src, QStringLiteral("SettleTypeFlag")).toInt() == 3 ? 1 : 0;
    c.exec(QStringLiteral(
               "INSERT INTO %1(OrderNo, OrderDate, %2, StoreNo, InOutTypeNo, BillOrderNo, DepartmentNo, "
               "EmployeeNo, Operator, PayAmount, Amount, CKAmount, PatchAmount, CheckFlag, CheckDate, "
               "CheckMan, RePayType, RecordCount, Memo, RedFlag, RedDate, RedMan, CollateType) "
               "VALUES(?,?,?,?,?,?,?,?,?,0,?,?,0,1,?,?,?,?,?,?,?,?,?)")
               .arg(kind.master, kind.partner),
           {newNo,
            FieldOr(src, QStringLiteral("OrderDate")),
            partner,
            store,
            inOutType,
            FieldOr(src, QStringLiteral("OrderNo")),
            FieldOr(src, QStringLiteral("DepartmentNo")),
            FieldOr(src, QStringLiteral("EmployeeNo")),
            FieldOr(src, QStringLiteral("Operator")),
            FieldOr(src, QStringLiteral("Amount")),
            FieldOr(src, kind.masterCost),
            posting::ServerDate(c),
            bill.checkMan,
            FieldOr(src, QStringLiteral("RePayType")),
            FieldOr(src, QStringLiteral("RecordCount")),
            memo,
            FieldOr(src, QStringLiteral("RedFlag")),
            FieldOr(src, QStringLiteral("RedDate")),
            FieldOr(src, QStringLiteral("RedMan")),
            collate});
}

void makeGoodsBillCS(Connection& c, const GoodsBillKind& kind, const QString& sourceNo, const QString& newNo,
                     const DataSet& cs, int newSerial, int sourceSerial) {
    const QString sql =
        QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES(?,?,?,?,?)")
            .arg(kind.detailCS);
    for (int raw = 0; raw < cs.rawRowCount(); ++raw) {
        if (RawFieldOr(cs, QStringLiteral("OrderNo"), raw).toString().trimmed() != sourceNo) continue;
        if (RawFieldOr(cs, QStringLiteral("SerialNo"), raw).toInt() != sourceSerial) continue;
        c.execReused(sql, {newNo, newSerial, RawFieldOr(cs, QStringLiteral("ColorNo"), raw),
                           RawFieldOr(cs, QStringLiteral("SizeNo"), raw),
                           RawFieldOr(cs, QStringLiteral("Quantity"), raw)})
            .finish();
    }
}

void makeGoodsBillDetail(Connection& c, const GoodsBillKind& kind, const DataSet& lines, const DataSet& cs,
                         const QString& newNo, bool costFromGoods) {
    const QString sql =
        QStringLiteral(
            "INSERT INTO %1(OrderNo, SerialNo, GoodsNo, Quantity, OrigPrice, Price, DisCount, %2, "
            "TaxRate, TaxAmount, Amount, CKPrice, CKAmount, PatchPrice, PatchAmount, Unit, MixUnit, "
            "UnitRate, RelatedOrderNo, OrderSerialNo, Memo) "
            "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?)")
            .arg(kind.detail, kind.lineAmount);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString goods = TextOr(lines, QStringLiteral("GoodsNo"), row);
        if (goods.isEmpty()) continue;
        const QString sourceNo = TextOr(lines, QStringLiteral("OrderNo"), row);
        const int serial = FieldOr(lines, QStringLiteral("SerialNo"), row).toInt();
        makeGoodsBillCS(c, kind, sourceNo, newNo, cs, serial, serial);
        QVariant ckPrice = FieldOr(lines, QStringLiteral("Price"), row);
        QVariant ckAmount = FieldOr(lines, kind.lineAmount, row);
        if (costFromGoods) {
            const Decimal cost = GetPriceByMethod(c, QString(), goods, pmCostPrice);
            ckPrice = cost.toVariant();
            ckAmount = (cost * DecimalOr(lines, QStringLiteral("Quantity"), row)).toVariant();
        }
        c.execReused(
             sql,
             {newNo, serial, goods, FieldOr(lines, QStringLiteral("Quantity"), row),
              FieldOr(lines, QStringLiteral("OrigPrice"), row), FieldOr(lines, QStringLiteral("Price"), row),
              FieldOr(lines, QStringLiteral("DisCount"), row), FieldOr(lines, kind.lineAmount, row),
              FieldOr(lines, QStringLiteral("TaxRate"), row),
              FieldOr(lines, QStringLiteral("TaxAmount"), row), FieldOr(lines, QStringLiteral("Amount"), row),
              ckPrice, ckAmount, FieldOr(lines, QStringLiteral("Unit"), row),
              FieldOr(lines, QStringLiteral("MixUnit"), row), FieldOr(lines, QStringLiteral("UnitRate"), row),
              posting::TextOrNull(sourceNo), serial, FieldOr(lines, QStringLiteral("Memo"), row)})
            .finish();
    }
    // The master's totals are its lines' sums, whatever the source's totals were.
    c.exec(QStringLiteral(
               "UPDATE %1 SET "
               "CKAmount=(SELECT COALESCE(SUM(COALESCE(b.CKAmount,0)),0) FROM %2 b WHERE b.OrderNo=?), "
               "Amount=(SELECT COALESCE(SUM(b.Amount),0) FROM %2 b WHERE b.OrderNo=?) "
               "WHERE OrderNo=?")
               .arg(kind.master, kind.detail),
           {newNo, newNo, newNo});
}

// Supplier payments and client receipts differ only in these names.
struct MoneyBillKind {
    QString master, detail, partner;
};

const MoneyBillKind& payBill() {
    static const MoneyBillKind k{QStringLiteral("JHPay"), QStringLiteral("JHPayDetail"),
                                 QStringLiteral("SupplierNo")};
    return k;
}

const MoneyBillKind& receiptBill() {
    static const MoneyBillKind k{QStringLiteral("XSReceive"), QStringLiteral("XSReceiveDetail"),
                                 QStringLiteral("ClientNo")};
    return k;
}

void makeMoneyBill(Connection& c, const MoneyBillKind& kind, const DataSet& src, const QString& newNo,
                   const QString& memo, int payType, bool positive, const GeneratingBill& bill) {
    const Decimal amount =
        Signed(DecimalOr(src, payType == gpAdvance ? QStringLiteral("PreAmount") : QStringLiteral("Amount")),
               positive);
    c.exec(
        QStringLiteral("INSERT INTO %1(OrderNo, OrderDate, %2, DepartmentNo, EmployeeNo, Operator, PayType, "
                       "RePayType, CheckFlag, CheckMan, CheckDate, LastAmount, Amount, RecordCount, Memo, "
                       "RedFlag, RedDate, RedMan, BillOrderNo) "
                       "VALUES(?,?,?,?,?,?,?,?,1,?,?,0,?,1,?,?,?,?,?)")
            .arg(kind.master, kind.partner),
        {newNo, FieldOr(src, QStringLiteral("OrderDate")), FieldOr(src, kind.partner),
         FieldOr(src, QStringLiteral("DepartmentNo")), FieldOr(src, QStringLiteral("EmployeeNo")),
         FieldOr(src, QStringLiteral("Operator")), payType, FieldOr(src, QStringLiteral("RePayType")),
         bill.checkMan, posting::ServerDate(c), amount.toVariant(), memo,
         FieldOr(src, QStringLiteral("RedFlag")), FieldOr(src, QStringLiteral("RedDate")),
         FieldOr(src, QStringLiteral("RedMan")), FieldOr(src, QStringLiteral("OrderNo"))});
}

void makeMoneyBillDetail(Connection& c, const MoneyBillKind& kind, const DataSet& src, const QString& no,
                         const QString& settledNo, const QString& memo, bool positive) {
    const Decimal amount = Signed(DecimalOr(src, QStringLiteral("Amount")), positive);
    c.exec(QStringLiteral("INSERT INTO %1(OrderNo, SerialNo, PayOrderNo, NowCollated, Adjust, Amount, Memo) "
                          "VALUES(?,1,?,?,0,?,?)")
               .arg(kind.detail),
           {no, settledNo, amount.toVariant(), amount.toVariant(), memo});
}

} // namespace

void MakeInCheck(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                 const GeneratingBill& bill) {
    makeGoodsBill(c, inCheck(), sourceMaster, newNo, memo, bill);
}

void MakeInCheckDetail(Connection& c, const DataSet& sourceLines, const DataSet& sourceCS,
                       const QString& newNo, const GeneratingBill& bill) {
    makeGoodsBillDetail(c, inCheck(), sourceLines, sourceCS, newNo, isForm(bill, "frmBuyReturnOrder"));
}

void MakeInCheckDetailCS(Connection& c, const QString& sourceNo, const QString& newNo,
                         const DataSet& sourceCS, int newSerial, int sourceSerial) {
    makeGoodsBillCS(c, inCheck(), sourceNo, newNo, sourceCS, newSerial, sourceSerial);
}

void MakeOutCheck(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                  const GeneratingBill& bill) {
    makeGoodsBill(c, outCheck(), sourceMaster, newNo, memo, bill);
}

void MakeOutCheckDetail(Connection& c, const DataSet& sourceLines, const DataSet& sourceCS,
                        const QString& newNo, const GeneratingBill&) {
    makeGoodsBillDetail(c, outCheck(), sourceLines, sourceCS, newNo, true);
}

void MakeOutCheckDetailCS(Connection& c, const QString& sourceNo, const QString& newNo,
                          const DataSet& sourceCS, int newSerial, int sourceSerial) {
    makeGoodsBillCS(c, outCheck(), sourceNo, newNo, sourceCS, newSerial, sourceSerial);
}

void MakePayBill(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                 int payType, bool positive, const GeneratingBill& bill) {
    makeMoneyBill(c, payBill(), sourceMaster, newNo, memo, payType, positive, bill);
}

void MakePayBillDetail(Connection& c, const DataSet& sourceMaster, const QString& payNo,
                       const QString& settledNo, const QString& memo, bool positive) {
    makeMoneyBillDetail(c, payBill(), sourceMaster, payNo, settledNo, memo, positive);
}

void MakeReceiptBill(Connection& c, const DataSet& sourceMaster, const QString& newNo, const QString& memo,
                     int payType, bool positive, const GeneratingBill& bill) {
    makeMoneyBill(c, receiptBill(), sourceMaster, newNo, memo, payType, positive, bill);
}

void MakeReceiptBillDetail(Connection& c, const DataSet& sourceMaster, const QString& receiptNo,
                           const QString& settledNo, const QString& memo, bool positive) {
    makeMoneyBillDetail(c, receiptBill(), sourceMaster, receiptNo, settledNo, memo, positive);
}

void DeleteGeneratedDocument(Connection& c, const QString& table, const QString& orderNo) {
    QStringList tables;
    if (table.compare(QLatin1String("CKJHCheck"), Qt::CaseInsensitive) == 0)
        tables = {inCheck().detailCS, inCheck().detail, inCheck().master};
    else if (table.compare(QLatin1String("CKXSCheck"), Qt::CaseInsensitive) == 0)
        tables = {outCheck().detailCS, outCheck().detail, outCheck().master};
    else if (table.compare(QLatin1String("JHPay"), Qt::CaseInsensitive) == 0)
        tables = {payBill().detail, payBill().master};
    else if (table.compare(QLatin1String("XSReceive"), Qt::CaseInsensitive) == 0)
        tables = {receiptBill().detail, receiptBill().master};
    else
        throw DbError(QStringLiteral("not a generated document table: %1").arg(table));
    for (const QString& t : tables)
        c.exec(QStringLiteral("DELETE FROM %1 WHERE OrderNo=?").arg(Name(t)), {orderNo});
}

QString GeneratedMemo(const QString& sourceKind, const QString& number, const QString& tail) {
    return QStringLiteral("由") + sourceKind + QStringLiteral("《") + number + QStringLiteral("》") + tail;
}
