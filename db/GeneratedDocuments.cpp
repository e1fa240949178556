/*
 * Writes the approved bills that another bill generates, from two shared routines sets: goods
 * bills (master, lines, colour-size rows) and money bills (master and one line). The public
 * functions at the end only choose a record of table and column names and pass it down with the
 * source datasets. A goods master must be inserted before its lines, because the line routine
 * finishes by updating the totals in that master row. Values are bound, while table and column
 * names come from the static records and are put into the statement text.
 */
#include "db/GeneratedDocuments.h"

#include "core/PriceDate.h"
#include "db/PostingSupport.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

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
    // Plain names, not values. partner and lineAmount serve twice, as the field read from the
    // source and as the column written, so both sides must spell them alike. masterCost is only
    // read from the source master; its value goes into CKAmount.
    QString master, detail, detailCS, partner, lineAmount, masterCost, returnForm;
};

// The initialiser is positional, so it must follow the field order of GoodsBillKind. All the
// fields are strings, and a swapped pair would still compile. For a receipt the goods amount also
// serves as the cost, hence BuyAmount twice.
const GoodsBillKind& inCheck() {
    static const GoodsBillKind k{QStringLiteral("CKJHCheck"),         QStringLiteral("CKJHCheckDetail"),
                                 QStringLiteral("CKJHCheckDetailCS"), QStringLiteral("SupplierNo"),
                                 QStringLiteral("BuyAmount"),         QStringLiteral("BuyAmount"),
                                 QStringLiteral("frmBuyReturnOrder")};
    return k;
}

// Here the two amounts part: SaleAmount is what the line sells for, CKAmount is what the source
// master holds as cost.
const GoodsBillKind& outCheck() {
    static const GoodsBillKind k{QStringLiteral("CKXSCheck"),         QStringLiteral("CKXSCheckDetail"),
                                 QStringLiteral("CKXSCheckDetailCS"), QStringLiteral("ClientNo"),
                                 QStringLiteral("SaleAmount"),        QStringLiteral("CKAmount"),
                                 QStringLiteral("frmSaleReturnOrder")};
    return k;
}

// Inserts the master from the current row of src. Amount and CKAmount are the source's figures for
// the moment; makeGoodsBillDetail replaces both with the sums of the new lines, so they last only
// if no lines are made.
void makeGoodsBill(Connection& c, const GoodsBillKind& kind, const DataSet& src, const QString& newNo,
                   const QString& memo, const GeneratingBill& bill) {
    const QVariant partner = src.hasField(kind.partner) ? FieldOr(src, kind.partner) : QVariant(QString());
    const QVariant store = FieldOr(src, QStringLiteral("StoreNo"));
    // Each kind knows only its own return window: frmSaleReturnOrder gives 2 for a delivery, but
    // would give 1 for a receipt. The Latin-1 copy lives until the end of the whole expression, so
    // the pointer is valid during the comparison.
    const int inOutType = isForm(bill, kind.returnForm.toLatin1().constData()) ? 2 : 1;
    // A missing or Null settle type converts to 0 and so gives CollateType 0, like every value
    // other than 3.
    const int collate = FieldOr(src, QStringLiteral("SettleTypeFlag")).toInt() == 3 ? 1 : 0;
    // The fixed values 0, 0 and 1 stand in the text for PayAmount, PatchAmount and CheckFlag, so
    // the bound list has 20 values for 23 columns. A new column needs its place in the column
    // list, the VALUES list and the bound list alike.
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

// The raw rows of a colour-size dataset by their document number and line
// serial, found in one pass: a bill of a thousand lines looks each line's rows
// up instead of reading every row for every line.
using CSRowsBySerial = QHash<QPair<QString, int>, QVector<int>>;
CSRowsBySerial csRowsBySerial(const DataSet& cs) {
    CSRowsBySerial out;
    const int orderNo = cs.fieldIndex(QStringLiteral("OrderNo"));
    const int serial = cs.fieldIndex(QStringLiteral("SerialNo"));
    // Without an OrderNo column the rows are filed under an empty number, and without a SerialNo
    // column under serial 0, rather than reading at index -1.
    for (int raw = 0; raw < cs.rawRowCount(); ++raw)
        out[{orderNo < 0 ? QString() : cs.rawValue(raw, orderNo).toString().trimmed(),
             serial < 0 ? 0 : cs.rawValue(raw, serial).toInt()}]
            .push_back(raw);
    return out;
}

// The new bill's colour-size rows of line `newSerial`, copied from the raw
// rows of `cs`, added to `out`.
void addGoodsBillCS(QVector<QVariantList>& out, const QString& newNo, const DataSet& cs,
                    const QVector<int>& rawRows, int newSerial) {
    // The field positions are found once, before the loop, since they are the same for every row.
    const int color = cs.fieldIndex(QStringLiteral("ColorNo"));
    const int size = cs.fieldIndex(QStringLiteral("SizeNo"));
    const int quantity = cs.fieldIndex(QStringLiteral("Quantity"));
    // A column the source lacks gives a Null value, so the row still has its five values.
    const auto at = [&](int raw, int f) { return f < 0 ? QVariant() : cs.rawValue(raw, f); };
    for (int raw : rawRows)
        out.push_back({newNo, newSerial, at(raw, color), at(raw, size), at(raw, quantity)});
}

// The column order here is the order in which addGoodsBillCS fills a row; change the two together.
void insertGoodsBillCS(Connection& c, const GoodsBillKind& kind, const QVector<QVariantList>& rows) {
    posting::InsertRows(c, kind.detailCS,
                        {QStringLiteral("OrderNo"), QStringLiteral("SerialNo"), QStringLiteral("ColorNo"),
                         QStringLiteral("SizeNo"), QStringLiteral("Quantity")},
                        rows);
}

// Serves a single line and indexes the whole dataset to do so. For a complete bill
// makeGoodsBillDetail builds the index once instead. The new serial comes before the source
// serial, and as both are int the compiler will not notice a swap. When no row matches, the list
// stays empty.
void makeGoodsBillCS(Connection& c, const GoodsBillKind& kind, const QString& sourceNo, const QString& newNo,
                     const DataSet& cs, int newSerial, int sourceSerial) {
    QVector<QVariantList> rows;
    addGoodsBillCS(rows, newNo, cs, csRowsBySerial(cs).value({sourceNo, sourceSerial}), newSerial);
    insertGoodsBillCS(c, kind, rows);
}

// The goods' current cost prices (0 for goods without one), read in a few
// statements rather than one per line.
QHash<QString, Decimal> costPrices(Connection& c, const DataSet& lines) {
    // Collects the distinct goods numbers in line order, then asks for them in groups. Goods that
    // are not in JBGoods, or whose CostPrice is Null, get no entry, and the caller's value() then
    // returns a default Decimal.
    QStringList goods;
    QSet<QString> seen;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString g = TextOr(lines, QStringLiteral("GoodsNo"), row);
        if (!g.isEmpty() && !seen.contains(g)) {
            seen.insert(g);
            goods << g;
        }
    }
    QHash<QString, Decimal> out;
    // Databases limit the number of bound parameters in one statement, so the list is split: 1200
    // goods are read as 500, 500 and 200. With no goods the loop does not run, which also avoids
    // an empty IN ().
    constexpr int kChunk = 500;
    for (int from = 0; from < goods.size(); from += kChunk) {
        const QStringList part = goods.mid(from, kChunk);
        QStringList marks;
        QVariantList values;
        for (const QString& g : part) {
            marks << QStringLiteral("?");
            values << g;
        }
        QSqlQuery q = c.query(
            QStringLiteral("SELECT GoodsNo, CostPrice FROM JBGoods WHERE GoodsNo IN (%1)").arg(marks.join(',')),
            values);
        while (q.next())
            if (!q.value(1).isNull()) out.insert(q.value(0).toString(), Decimal::fromVariant(q.value(1)));
    }
    return out;
}

// Gathers all rows in memory first, then writes the lines, the colour-size rows and the master's
// totals, in that order. costFromGoods decides whether CKPrice and CKAmount come from JBGoods or
// from the source line. The COALESCE around each sum in the closing UPDATE gives a bill without
// lines a total of 0, since SUM over no rows is Null.
void makeGoodsBillDetail(Connection& c, const GoodsBillKind& kind, const DataSet& lines, const DataSet& cs,
                         const QString& newNo, bool costFromGoods) {
    const CSRowsBySerial rowsOf = csRowsBySerial(cs);
    // JBGoods is queried only when the cost is wanted from there.
    const QHash<QString, Decimal> costs = costFromGoods ? costPrices(c, lines) : QHash<QString, Decimal>();
    QVector<QVariantList> detail, colorSize;
    detail.reserve(lines.rowCount());
    // Walks the visible rows, unlike the colour-size index, which covers the raw ones. A row
    // without goods is skipped before anything is collected, so it leaves no colour-size rows
    // behind either.
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString goods = TextOr(lines, QStringLiteral("GoodsNo"), row);
        if (goods.isEmpty()) continue;
        const QString sourceNo = TextOr(lines, QStringLiteral("OrderNo"), row);
        const int serial = FieldOr(lines, QStringLiteral("SerialNo"), row).toInt();
        addGoodsBillCS(colorSize, newNo, cs, rowsOf.value({sourceNo, serial}), serial);
        QVariant ckPrice = FieldOr(lines, QStringLiteral("Price"), row);
        QVariant ckAmount = FieldOr(lines, kind.lineAmount, row);
        // Only the two cost columns change; Price and the line amount stay the source's. With
        // Quantity 10, Price 8 and a cost price of 5.5, the line keeps Price 8 but gets CKPrice
        // 5.5 and CKAmount 55.
        if (costFromGoods) {
            const Decimal cost = costs.value(goods);
            ckPrice = cost.toVariant();
            ckAmount = (cost * DecimalOr(lines, QStringLiteral("Quantity"), row)).toVariant();
        }
        // These 21 values are matched by position with the column list of the InsertRows call
        // below. The serial appears twice, once as the line's own number and once as
        // OrderSerialNo, the link back to the source line. The two zeros are PatchPrice and
        // PatchAmount.
        detail.push_back(
            {newNo, serial, goods, FieldOr(lines, QStringLiteral("Quantity"), row),
             FieldOr(lines, QStringLiteral("OrigPrice"), row), FieldOr(lines, QStringLiteral("Price"), row),
             FieldOr(lines, QStringLiteral("DisCount"), row), FieldOr(lines, kind.lineAmount, row),
             FieldOr(lines, QStringLiteral("TaxRate"), row), FieldOr(lines, QStringLiteral("TaxAmount"), row),
             FieldOr(lines, QStringLiteral("Amount"), row), ckPrice, ckAmount, 0, 0,
             FieldOr(lines, QStringLiteral("Unit"), row), FieldOr(lines, QStringLiteral("MixUnit"), row),
             FieldOr(lines, QStringLiteral("UnitRate"), row), posting::TextOrNull(sourceNo), serial,
             FieldOr(lines, QStringLiteral("Memo"), row)});
    }
    posting::InsertRows(c, kind.detail,
                        {QStringLiteral("OrderNo"), QStringLiteral("SerialNo"), QStringLiteral("GoodsNo"),
                         QStringLiteral("Quantity"), QStringLiteral("OrigPrice"), QStringLiteral("Price"),
                         QStringLiteral("DisCount"), kind.lineAmount, QStringLiteral("TaxRate"),
                         QStringLiteral("TaxAmount"), QStringLiteral("Amount"), QStringLiteral("CKPrice"),
                         QStringLiteral("CKAmount"), QStringLiteral("PatchPrice"), QStringLiteral("PatchAmount"),
                         QStringLiteral("Unit"), QStringLiteral("MixUnit"), QStringLiteral("UnitRate"),
                         QStringLiteral("RelatedOrderNo"), QStringLiteral("OrderSerialNo"), QStringLiteral("Memo")},
                        detail);
    insertGoodsBillCS(c, kind, colorSize);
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
    // As with goods bills, partner is both the source field and the target column.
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

// Writes the master alone; the line that says which document is settled is a separate call.
// RecordCount is the constant 1 to match the single line that makeMoneyBillDetail inserts.
void makeMoneyBill(Connection& c, const MoneyBillKind& kind, const DataSet& src, const QString& newNo,
                   const QString& memo, int payType, bool positive, const GeneratingBill& bill) {
    // With PreAmount 300 and Amount 1000, an advance with positive false gives -300 and a
    // settlement with positive true gives 1000. Any pay type other than gpAdvance takes Amount.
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

// Reads Amount whatever the pay type, so it agrees with a master made with gpSettle, not with one
// that took PreAmount. Pass the same positive to both calls, or master and line will differ in
// sign.
void makeMoneyBillDetail(Connection& c, const MoneyBillKind& kind, const DataSet& src, const QString& no,
                         const QString& settledNo, const QString& memo, bool positive) {
    const Decimal amount = Signed(DecimalOr(src, QStringLiteral("Amount")), positive);
    // Adjust is 0, so the sum settled and the line's Amount are the same figure, bound twice.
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

// Only the purchase return's window takes the cost from JBGoods; an ordinary receipt is itself
// priced at cost, so its line prices are used.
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

// The bill is unnamed because the window makes no difference here: a delivery line takes its cost
// from JBGoods for sales and returns alike.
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

// Removes only the document's own rows. The generating bill's link field and whatever posting the
// document did are left for the caller to undo.
void DeleteGeneratedDocument(Connection& c, const QString& table, const QString& orderNo) {
    QStringList tables;
    // The rows are listed from the innermost table outwards, so that no lines or colour-size rows
    // are left without their parent. An unknown table throws before anything has been deleted.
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

// The parts are joined with + instead of arg(), so a percent sign inside a number or tail is kept
// as plain text.
QString GeneratedMemo(const QString& sourceKind, const QString& number, const QString& tail) {
    return QStringLiteral("由") + sourceKind + QStringLiteral("《") + number + QStringLiteral("》") + tail;
}
