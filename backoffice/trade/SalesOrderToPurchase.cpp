/*
 * Groups the ticked rows in memory, then marks them and writes the purchase order inside a single
 * transaction. The early checks return their own outcome before the database is touched. Inside
 * the transaction every refusal is thrown as DocumentRefused, so leaving the block uncommitted
 * undoes marks and order together, and the handlers replace the half-filled result with a fresh
 * one whose outcome is Failed. The grouped sums drive both halves: their row pointers say what to
 * mark, their keys and quantities what to order.
 */
#include "backoffice/trade/SalesOrderToPurchase.h"

#include "backoffice/documents/DocumentEngine.h"
#include "backoffice/trade/OrderKinds.h"
#include "core/Language.h"
#include "core/db/Connection.h"

#include <QHash>
#include <algorithm>

namespace {

// Identifies one colour and size of a goods. qHash below has to use the same three fields as the
// comparison, or equal keys would miss each other in the hash.
struct ShortfallKey {
    QString goodsNo, colorNo, sizeNo;
    bool operator==(const ShortfallKey&) const = default;
};

size_t qHash(const ShortfallKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.goodsNo, k.colorNo, k.sizeNo);
}

// One key's total and the ticked rows behind it. The pointers lead into the caller's vector, which
// must stay unchanged while the conversion runs.
struct ShortfallSum {
    ShortfallKey key;
    Decimal quantity;
    QVector<const SalesOrderShortfall*> rows;
};

QString conversionFailedText(const QString& reason) {
    return TranslateText(QStringLiteral("转采购订单失败，原因：")) + reason;
}

} // namespace

QString SalesOrderConversionMemo() {
    return QStringLiteral("由[销售订单与库存对比表转换生成]");
}

SalesOrderConversion ConvertSalesOrdersToPurchaseOrder(Connection& c,
                                                       const QVector<SalesOrderShortfall>& ticked,
                                                       const QString& supplierNo, bool skipZeroShortfall,
                                                       const QString& operatorName) {
    SalesOrderConversion result;
    if (ticked.isEmpty()) {
        result.outcome = SalesOrderConversion::Outcome::NoRows;
        result.message = TranslateText(QStringLiteral("请选择商品！"));
        return result;
    }
    if (supplierNo.trimmed().isEmpty()) {
        result.outcome = SalesOrderConversion::Outcome::NoSupplier;
        result.message = TranslateText(QStringLiteral("请选择供应商！"));
        return result;
    }

    // Summed per goods, colour and size, in the order the rows first name them.
    QVector<ShortfallSum> sums;
    // Holds positions in sums and not pointers, since appending may move the elements. The
    // positions are valid only until the erase below, after which the hash is not used.
    QHash<ShortfallKey, int> at;
    for (const SalesOrderShortfall& row : ticked) {
        // Skips exact zeros only. A negative shortfall still counts and lowers its group: 5 and -2
        // for the same key order 3, and both rows are marked.
        if (skipZeroShortfall && row.noStQty.isZero()) continue;
        const ShortfallKey key{row.goodsNo, row.colorNo, row.sizeNo};
        auto found = at.find(key);
        if (found == at.end()) {
            found = at.insert(key, int(sums.size()));
            sums.append(ShortfallSum{key, Decimal(), {}});
        }
        ShortfallSum& sum = sums[*found];
        sum.quantity += row.noStQty;
        sum.rows << &row;
    }
    // Nothing is ordered of what stock already covers.
    sums.erase(std::remove_if(sums.begin(), sums.end(),
                              [](const ShortfallSum& s) { return s.quantity <= Decimal(); }),
               sums.end());
    if (sums.isEmpty()) {
        result.outcome = SalesOrderConversion::Outcome::NothingToOrder;
        result.message = TranslateText(QStringLiteral("没有需要采购的商品！"));
        return result;
    }

    // The sales rows are marked in one fixed order, so two conversions at once
    // wait for each other instead of locking each other out.
    QVector<const SalesOrderShortfall*> marked;
    for (const ShortfallSum& s : sums)
        marked += s.rows;
    // Sorts by the four columns that the UPDATE's WHERE names.
    std::sort(marked.begin(), marked.end(), [](const SalesOrderShortfall* a, const SalesOrderShortfall* b) {
        return std::tie(a->orderNo, a->serialNo, a->colorNo, a->sizeNo) <
               std::tie(b->orderNo, b->serialNo, b->colorNo, b->sizeNo);
    });

    // Tells the handler below whether a refusal came out of the save or from an earlier check.
    bool savedByEngine = false;
    try {
        TransactionGuard tx(c);
        for (const SalesOrderShortfall* row : marked) {
            // Only a row not yet passed on: one converted meanwhile, here or on
            // another workstation, stops the whole conversion.
            const int changed = c.exec(QStringLiteral("UPDATE XSOrderDetailCS SET SendFlag=1 WHERE OrderNo=? "
                                                      "AND SerialNo=? AND ColorNo=? AND SizeNo=? "
                                                      "AND COALESCE(SendFlag,0)=0"),
                                       {row->orderNo, row->serialNo, row->colorNo, row->sizeNo})
                                    .numRowsAffected();
            // The same sales row ticked twice ends here as well: its second UPDATE finds SendFlag
            // already 1 and changes nothing.
            if (changed != 1)
                throw DocumentRefused(TranslateText(QStringLiteral("所选商品已转成采购订单，请重新查询！")));
            ++result.markedRows;
        }

        DocumentEngine e(c, PurchaseOrderKind());
        e.newBill();
        e.master().setValue(QStringLiteral("SupplierNo"), supplierNo);
        e.master().setValue(QStringLiteral("Operator"), operatorName);
        e.master().setValue(QStringLiteral("Memo"), SalesOrderConversionMemo());
        e.master().post();

        // One line per goods, its colour-size rows beneath it.
        QVector<QString> goodsOrder;
        // Goods keep the order in which the sums first name them, and a goods with several colours
        // or sizes appears once.
        for (const ShortfallSum& s : sums)
            if (!goodsOrder.contains(s.key.goodsNo)) goodsOrder << s.key.goodsNo;
        for (const QString& goodsNo : goodsOrder) {
            // The line's quantity is the total of its colour-size rows: sums of 3 and 2 for one
            // goods make a line of 5.
            Decimal quantity;
            for (const ShortfallSum& s : sums)
                if (s.key.goodsNo == goodsNo) quantity += s.quantity;
            QSqlQuery g =
                c.exec(QStringLiteral("SELECT SRefPrice, BaseUnit FROM JBGoods WHERE GoodsNo=?"), {goodsNo});
            const bool known = g.next();
            // A goods without a reference price is ordered at 0.
            const Decimal price = known ? Decimal::fromVariant(g.value(0)) : Decimal();
            const QString unit = known ? g.value(1).toString() : QString();
            // No tax is added, so BuyAmount and Amount are equal. A line of 5 at 12.5 gets 62.5 in
            // both.
            const Decimal amount = price * quantity;
            e.appendLine();
            DataSet& line = e.lines();
            line.setValue(QStringLiteral("GoodsNo"), goodsNo);
            line.setValue(QStringLiteral("CSOptions"), 1);
            line.setValue(QStringLiteral("Quantity"), quantity.toVariant());
            line.setValue(QStringLiteral("UnitQuantity"), quantity.toVariant());
            line.setValue(QStringLiteral("OrigPrice"), price.toVariant());
            line.setValue(QStringLiteral("Price"), price.toVariant());
            line.setValue(QStringLiteral("UnitPrice"), price.toVariant());
            line.setValue(QStringLiteral("DisCount"), 100);
            line.setValue(QStringLiteral("BuyAmount"), amount.toVariant());
            line.setValue(QStringLiteral("Amount"), amount.toVariant());
            // With a rate of 1 the unit quantity equals the quantity and the unit price equals the
            // price, as set above.
            line.setValue(QStringLiteral("UnitRate"), 1);
            if (!unit.isEmpty()) line.setValue(QStringLiteral("Unit"), unit);
            line.post();
            // Read from the posted line, because the colour-size rows need it to belong to that
            // line.
            const QVariant serial = line.value(QStringLiteral("SerialNo"));
            for (const ShortfallSum& s : sums) {
                if (s.key.goodsNo != goodsNo) continue;
                DataSet& cs = e.colourSize();
                cs.append();
                cs.setValue(QStringLiteral("SerialNo"), serial);
                if (cs.hasField(QStringLiteral("GoodsNo"))) cs.setValue(QStringLiteral("GoodsNo"), goodsNo);
                cs.setValue(QStringLiteral("ColorNo"), s.key.colorNo);
                cs.setValue(QStringLiteral("SizeNo"), s.key.sizeNo);
                cs.setValue(QStringLiteral("Quantity"), s.quantity.toVariant());
                cs.post();
            }
        }
        // The order's own checks first, so that the save meets only the
        // database: a refusal is then this conversion's one message.
        if (const QString refused = PurchaseOrderKind().validate(e.master(), e.lines()); !refused.isEmpty())
            throw DocumentRefused(refused);
        // Set before the call, so a refusal thrown from within save() counts as reported too.
        savedByEngine = true;
        const QString failed = e.save();
        if (!failed.isEmpty()) throw DocumentRefused(failed);
        // Taken after the save and before the commit; if the commit throws, the handler discards
        // it with the rest of the result.
        result.orderNo = e.master().text(QStringLiteral("OrderNo"));
        tx.commit();
    } catch (const DocumentRefused& r) {
        // A fresh result also drops markedRows, since the marks it counted are rolled back.
        result = SalesOrderConversion();
        result.message = conversionFailedText(r.text());
        // The save has shown its failure in its own box already.
        result.reported = savedByEngine;
        return result;
    } catch (const std::exception& e) {
        // Here reported stays false, so the caller has to show the message even when the error
        // arose during the save.
        result = SalesOrderConversion();
        result.message = conversionFailedText(ExceptionText(e));
        return result;
    }
    result.outcome = SalesOrderConversion::Outcome::Done;
    result.message = TranslateText(QStringLiteral("转换成功！"));
    return result;
}
