/*
 * Finds the goods an operator means on a document line, fills the line from the goods record and
 * picks its starting price. Typed text goes to LookupGoodsByText: an exact match is filled in at
 * once, otherwise the selector opens and its choices come back through WMGoodsChosen. Both paths
 * end in FillLineFromGoods, which writes the current line with the price and goods handlers
 * detached, prices it by an ordered list of price rules, and then sets Quantity so that the
 * LineArithmetic rules settle the amounts. The master row supplies the partner and the store.
 */
#include "backoffice/documents/LineEntry.h"

#include "backoffice/basedata/GoodsSelectors.h"
#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/FieldLookups.h"
#include "core/db/Connection.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

// ---- the option tables ---------------------------------------------------------------------------

const QVector<PriceOption>& BuyPriceOptions() {
    // The rules of an option are tried from left to right until one gives a price other than 0, so
    // their order is part of the meaning. An option is found by its value, not by its position.
    static const QVector<PriceOption> options = {
        {0, "进货参考价", {PriceRule::BuyRef}},
        {1, "供应商最近进价", {PriceRule::LastBuy}},
        {2, "供应商级别价格", {PriceRule::SupplierLevel, PriceRule::BuyRef, PriceRule::LastBuy}},
        {3, "成本价", {PriceRule::BuyFromCost}},
    };
    return options;
}

const QVector<PriceOption>& SalePriceOptions() {
    // Option 4 prices like option 0; its difference lies in FillLineFromGoods, which puts the
    // client's level value into Discount.
    static const QVector<PriceOption> options = {
        {0, "销售参考价", {PriceRule::SaleRef}},
        {1, "客户最近销售价", {PriceRule::LastSale}},
        {2, "客户级别价格", {PriceRule::ClientLevel, PriceRule::SaleRef, PriceRule::LastSale}},
        {3, "成本价", {PriceRule::SaleFromCost}},
        {4, "客户级别折扣", {PriceRule::SaleRef}},
    };
    return options;
}

const PriceOption& BuyPriceOption(int value) {
    for (const PriceOption& o : BuyPriceOptions())
        if (o.value == value) return o;
    // A value without an option falls back to the last entry, the cost price, so an entry added at
    // the end would change that fallback.
    return BuyPriceOptions().back();
}

const PriceOption& SalePriceOption(int value) {
    for (const PriceOption& o : SalePriceOptions())
        if (o.value == value) return o;
    // Here the fallback is taken by position, since the cost price is not the last entry;
    // reordering the table changes it.
    return SalePriceOptions()[3];
}

// ---- the price rules -------------------------------------------------------------------------------

namespace {

Decimal decOf(const DataSet& ds, const QString& column) {
    return ds.hasField(column) ? ds.asDecimal(column) : Decimal();
}

// The first column of the first row as a decimal; 0 without a row.
Decimal scalarDecimal(Connection& c, const QString& sql, const QVariantList& values) {
    return Decimal::fromVariant(c.scalar(sql, values));
}

// Price of the goods on the partner's latest document of the pair of tables.
Decimal lastPriceOf(Connection& c, const QString& master, const QString& detail, const QString& partnerColumn,
                    const QString& partnerNo, const QString& goodsNo) {
    // The inner query finds the partner's newest OrderDate among documents that hold these goods,
    // so a later document without them does not hide the price. Among documents of that date the
    // highest OrderNo wins. Partner and goods are bound twice, once for each query.
    const QString sql =
        QStringLiteral("SELECT a.Price FROM %1 a LEFT JOIN %2 b ON a.OrderNo=b.OrderNo "
                       "WHERE b.%3=? AND a.GoodsNo=? AND b.OrderDate=(SELECT MAX(m.OrderDate) FROM %2 m "
                       "LEFT JOIN %1 d ON m.OrderNo=d.OrderNo WHERE m.%3=? AND d.GoodsNo=?) "
                       "ORDER BY a.OrderNo DESC")
            .arg(detail, master, partnerColumn) +
        c.dialect().limit(1);
    return scalarDecimal(c, sql, {partnerNo, goodsNo, partnerNo, goodsNo});
}

Decimal levelPrice(Connection& c, const DataSet& goods, const QString& table, const QString& keyColumn,
                   const QString& partnerNo, const QString& priceColumn) {
    // A partner at level 2 gets the goods column whose name is priceColumn with 2 appended, such
    // as BPriceLevel2. An unknown partner or a Null level counts as level 0 and yields 0.
    const qint64 level =
        c.scalar(QStringLiteral("SELECT COALESCE(PriceLevel,0) FROM %1 WHERE %2=?").arg(table, keyColumn),
                 {partnerNo})
            .toLongLong();
    if (level <= 0) return Decimal();
    return decOf(goods, priceColumn + QString::number(level));
}

// The factor is 1 without the msdb connection, without a row for the account and for a Null
// column, so the cost price then passes unchanged; a stored 0 stays 0.
Decimal costFactor(const PriceContext& ctx, const QString& column) {
    if (!ctx.msdb) return Decimal(1);
    const QVariant v = ctx.msdb->scalar(
        QStringLiteral("SELECT COALESCE(%1,1) FROM AccountInfo WHERE AccountNo=?").arg(column),
        {ctx.accountNo});
    return v.isValid() && !v.isNull() ? Decimal::fromVariant(v) : Decimal(1);
}

} // namespace

Decimal BuyRefPrice(const DataSet& goods) {
    return decOf(goods, QStringLiteral("BRefPrice"));
}

Decimal SaleRefPrice(const DataSet& goods) {
    return decOf(goods, QStringLiteral("SRefPrice"));
}

Decimal LastBuyPriceOf(Connection& c, const QString& supplierNo, const QString& goodsNo) {
    return lastPriceOf(c, QStringLiteral("CKJHCheck"), QStringLiteral("CKJHCheckDetail"),
                       QStringLiteral("SupplierNo"), supplierNo, goodsNo);
}

Decimal LastSalePriceOf(Connection& c, const QString& clientNo, const QString& goodsNo) {
    return lastPriceOf(c, QStringLiteral("CKXSCheck"), QStringLiteral("CKXSCheckDetail"),
                       QStringLiteral("ClientNo"), clientNo, goodsNo);
}

Decimal SupplierLevelPrice(Connection& c, const DataSet& goods, const QString& supplierNo) {
    return levelPrice(c, goods, QStringLiteral("JBSupplier"), QStringLiteral("SupplierNo"), supplierNo,
                      QStringLiteral("BPriceLevel"));
}

Decimal ClientLevelPrice(Connection& c, const DataSet& goods, const QString& clientNo) {
    return levelPrice(c, goods, QStringLiteral("JBClient"), QStringLiteral("ClientNo"), clientNo,
                      QStringLiteral("SPriceLevel"));
}

Decimal BuyPriceFromCost(const PriceContext& ctx, const DataSet& goods) {
    return decOf(goods, QStringLiteral("CostPrice")) * costFactor(ctx, QStringLiteral("CPriceX"));
}

Decimal SalePriceFromCost(const PriceContext& ctx, const DataSet& goods) {
    return decOf(goods, QStringLiteral("CostPrice")) * costFactor(ctx, QStringLiteral("CPriceY"));
}

// The goods dataset must stand on the row to be priced, and ctx.account must be set for the
// last-price and level rules. partnerNo is a supplier or a client number depending on the rule.
Decimal RunPriceRule(const PriceContext& ctx, PriceRule rule, const DataSet& goods,
                     const QString& partnerNo) {
    const QString goodsNo = goods.text(QStringLiteral("GoodsNo"));
    switch (rule) {
    case PriceRule::BuyRef:
        return BuyRefPrice(goods);
    case PriceRule::SaleRef:
        return SaleRefPrice(goods);
    case PriceRule::LastBuy:
        return LastBuyPriceOf(*ctx.account, partnerNo, goodsNo);
    case PriceRule::LastSale:
        return LastSalePriceOf(*ctx.account, partnerNo, goodsNo);
    case PriceRule::SupplierLevel:
        return SupplierLevelPrice(*ctx.account, goods, partnerNo);
    case PriceRule::ClientLevel:
        return ClientLevelPrice(*ctx.account, goods, partnerNo);
    case PriceRule::BuyFromCost:
        return BuyPriceFromCost(ctx, goods);
    case PriceRule::SaleFromCost:
        return SalePriceFromCost(ctx, goods);
    }
    return Decimal();
}

namespace {
Decimal firstPrice(const PriceContext& ctx, const PriceOption& option, const DataSet& goods,
                   const QString& partner) {
    // For purchase option 2 with a supplier of level 0 and a BRefPrice of 12, the first rule gives
    // 0 and the second 12; the last-price query is not run.
    for (PriceRule rule : option.rules) {
        const Decimal p = RunPriceRule(ctx, rule, goods, partner);
        if (!p.isZero()) return p; // 0 counts as nothing: the next rule is tried
    }
    return Decimal();
}
} // namespace

Decimal BuyPriceOf(const PriceContext& ctx, const DataSet& goods, const QString& supplierNo) {
    return firstPrice(ctx, BuyPriceOption(ctx.buyPriceType), goods, supplierNo);
}

Decimal SalePriceOf(const PriceContext& ctx, const DataSet& goods, const QString& clientNo) {
    return firstPrice(ctx, SalePriceOption(ctx.salePriceType), goods, clientNo);
}

// ---- the line entry ---------------------------------------------------------------------------------

namespace {

// Hands each goods the selector chose to the line entry, while the selector is still open.
class GoodsChosenReceiver : public QWidget {
  public:
    GoodsChosenReceiver(QWidget* parent, std::function<void(const QString&)> chosen)
        : QWidget(parent), m_chosen(std::move(chosen)) {
        hide();
    }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Type(WM_GOODSCHOSEN)) {
            // The cast relies on this event type being used for GoodsChosenEvent objects alone.
            m_chosen(static_cast<GoodsChosenEvent*>(e)->goodsNo);
            return true;
        }
        return QWidget::event(e);
    }

  private:
    std::function<void(const QString&)> m_chosen;
};

bool hasCol(const DataSet& ds, const char* name) {
    return ds.hasField(QString::fromLatin1(name));
}

} // namespace

LineEntry::LineEntry(DataSet& lines, DataSet& master, DataSet* detailCS, const QString& moduleNo,
                     const PriceContext& prices)
    : LineArithmetic(lines, moduleNo, prices.account), m_master(master), m_detailCS(detailCS),
      m_prices(prices) {
    openGoodsSelector = [this](const QString& text, const Condition& where) {
        // Both released on every way out.
        auto receiver = std::make_unique<GoodsChosenReceiver>(
            QApplication::activeWindow(), [this](const QString& no) { WMGoodsChosen(no); });
        // Declared after the receiver it is given, so it is destroyed first and the receiver
        // outlives it.
        auto selector = std::make_unique<TfrmSelectGoods>(receiver.get());
        selector->strCodeFieldValue = text;
        selector->strNameFieldValue = text;
        selector->strWhereSelect = where;
        selector->exec();
        selector->strWhereSelect = Condition();
    };
}

// Adds the four rules that the base class leaves empty; the arithmetic and unit rules are passed
// on to it.
void LineEntry::RunRule(LineRule rule, const QString& column) {
    if (rule == LineRule::GoodsText)
        LookupGoodsByText(column);
    else if (rule == LineRule::LineStore)
        LineStoreLookup(*this);
    else if (rule == LineRule::Transfer)
        TransferAccountLookup(*this, column);
    else if (rule == LineRule::Expense)
        LineExpenseLookup(*this);
    else
        LineArithmetic::RunRule(rule, column);
}

void LineEntry::WMGoodsChosen(const QString& goodsNo) {
    DataSet goods;
    // The event brings just the key, so the record is read here; a key with no record fills
    // nothing, yet the cursor still moves on.
    goods.open(*m_prices.account, QStringLiteral("SELECT * FROM JBGoods WHERE GoodsNo=?"), {goodsNo});
    if (!goods.isEmpty()) FillLineFromGoods(goods, QString());
    // The next chosen goods go into the next line; after the last, a new one.
    if (!lines().next()) AppendLine();
}

void LineEntry::AppendLine() {
    DataSet& l = lines();
    qint64 serial = 0;
    if (l.hasField(QStringLiteral("SerialNo")))
        for (int r = 0; r < l.rawRowCount(); ++r)
            serial = std::max(serial, l.rawValue(r, l.fieldIndex(QStringLiteral("SerialNo"))).toLongLong());
    l.append();
    if (l.hasField(QStringLiteral("SerialNo"))) {
        // A new line takes the next serial number without running any rule.
        l.suspendHooks();
        l.setValue(QStringLiteral("SerialNo"), serial + 1);
        l.resumeHooks();
    }
}

void LineEntry::GoodsCodeButtonClick(bool gridReadOnly) {
    if (gridReadOnly || !lines().hasField(QStringLiteral("GoodsCode"))) return;
    if (lines().state() == DataSetState::Browse) lines().edit();
    // Makes sure the clearing below meets a handler, even if GoodsCode had none attached.
    AttachRule(QStringLiteral("GoodsCode"), LineRule::GoodsText);
    lines().setValue(QStringLiteral("GoodsCode"), QVariant()); // opens the goods selector
}

void LineEntry::LookupGoodsByText(const QString& field) {
    const QString t = lines().text(field);
    if (!t.isEmpty()) {
        Connection& c = *m_prices.account;
        DataSet goods;
        // The text has to equal a name, code or bar code; with several matches the lowest
        // GoodsCode is taken.
        goods.open(c,
                   QStringLiteral("SELECT * FROM JBGoods WHERE COALESCE(StopFlag,0)=0 AND "
                                  "(GoodsName=? OR GoodsCode=? OR BarCode=?) ORDER BY GoodsCode") +
                       c.dialect().limit(1),
                   {t, t, t});
        if (!goods.isEmpty()) {
            FillLineFromGoods(goods, goods.text(QStringLiteral("BarCode")));
            return;
        }
    }
    // Stopped goods are neither found nor offered.
    if (openGoodsSelector) openGoodsSelector(t, Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0")));
}

// Returns the SerialNo of the filled line, or 0 when nothing was filled or the line has no such
// column. It works on the current row, so the caller must have placed the cursor.
int LineEntry::FillLineFromGoods(DataSet& goods, const QString& barCode) {
    DataSet& l = lines();
    // Quantity is not listed because its handler has to run further down. The listed ones would
    // react to a half-filled line: GoodsCode and GoodsName would start another goods lookup, Unit
    // the unit rule.
    const QStringList columns = {"GoodsCode", "GoodsName", "Unit",  "UnitQuantity",
                                 "Discount",  "OrigPrice", "Price", "UnitPrice"};
    HandlersDetached detached(handlers(), columns, [this] {
        AttachRule(QStringLiteral("GoodsCode"), LineRule::GoodsText);
        AttachRule(QStringLiteral("GoodsName"), LineRule::GoodsText);
        AttachRule(QStringLiteral("Unit"), LineRule::Unit);
        for (const char* c : {"UnitQuantity", "Discount", "OrigPrice", "Price", "UnitPrice"})
            AttachRule(QString::fromLatin1(c), LineRule::Field);
    });

    if (goods.isEmpty()) {
        // An empty goods set clears the identity of the goods from the line; quantities and prices
        // stay.
        if (l.state() == DataSetState::Browse) l.edit();
        l.setValue(QStringLiteral("GoodsNo"), QVariant());
        l.setValue(QStringLiteral("GoodsCode"), QVariant());
        for (const char* c : {"GoodsName", "Model", "BaseUnit"})
            if (hasCol(l, c)) l.setValue(QString::fromLatin1(c), QString());
        return 0;
    }

    // A window may refuse the goods (a scheme that holds it already): the line stays as it was.
    if (mayFillLine && !mayFillLine(goods)) return 0;

    const int serial = l.hasField(QStringLiteral("SerialNo")) ? int(l.asInt(QStringLiteral("SerialNo"))) : 0;
    // A refilled line loses the colour-size rows of its old goods.
    if (m_detailCS && !l.isNull(QStringLiteral("GoodsNo")) &&
        m_detailCS->hasField(QStringLiteral("SerialNo"))) {
        // This must come before GoodsNo is overwritten, as the test above asks whether the line
        // already held goods. Rows are matched by the line's serial number.
        const int f = m_detailCS->fieldIndex(QStringLiteral("SerialNo"));
        m_detailCS->removeIf(
            [&](const DataSet& cs, int raw) { return cs.rawValue(raw, f).toLongLong() == serial; });
    }

    if (l.state() == DataSetState::Browse) l.edit();
    auto copy = [&](const char* column) {
        const QString c = QString::fromLatin1(column);
        if (l.hasField(c) && goods.hasField(c)) l.setValue(c, goods.value(c));
    };
    for (const char* c : {"GoodsNo", "GoodsCode", "GoodsName", "CSOptions"})
        copy(c);
    // A bar code handed in wins over the one in the goods record.
    if (hasCol(l, "BarCode"))
        l.setValue(QStringLiteral("BarCode"),
                   barCode.isEmpty() ? goods.value(QStringLiteral("BarCode")) : barCode);
    for (const char* c : {"Model", "BaseUnit", "SmallUnit", "SmallUnitQty", "BigUnit", "BigUnitQty",
                          "ProduceArea", "ProduceName"})
        copy(c);
    // Set before Quantity, whose rule multiplies it into CKAmount.
    if (hasCol(l, "CKPrice")) l.setValue(QStringLiteral("CKPrice"), goods.value(QStringLiteral("CostPrice")));

    const QString base = goods.text(QStringLiteral("BaseUnit"));
    if (hasCol(l, "Unit")) l.setValue(QStringLiteral("Unit"), base);
    if (hasCol(l, "UnitRate")) l.setValue(QStringLiteral("UnitRate"), Decimal(1).toVariant());
    if (hasCol(l, "MixUnit")) l.setValue(QStringLiteral("MixUnit"), QStringLiteral("1") + base);
    if (hasCol(l, "UnitQuantity")) l.setValue(QStringLiteral("UnitQuantity"), Decimal(1).toVariant());
    if (hasCol(l, "Discount")) l.setValue(QStringLiteral("Discount"), Decimal(100).toVariant());

    SetLinePrices(goods);

    // The quantity rule runs (its handler is attached): amounts 0, unit
    // quantity "0" + unit, and every arithmetic handler attached again.
    if (hasCol(l, "Quantity")) l.setValue(QStringLiteral("Quantity"), Decimal().toVariant());

    // The client's level as the discount on a sales order and a delivery.
    if (m_prices.salePriceType == 4 && (DocumentForms::IsForm(moduleNo(), DocumentForms::SaleOrder) ||
                                        DocumentForms::IsForm(moduleNo(), DocumentForms::CKXSOrder))) {
        const QString client = m_master.hasField(QStringLiteral("ClientNo"))
                                   ? m_master.text(QStringLiteral("ClientNo"))
                                   : QString();
        const Decimal v = ClientLevelPrice(*m_prices.account, goods, client);
        // On a line with Quantity the rule above has attached the Discount handler again, so this
        // write reprices the line: a level value of 90 on OrigPrice 200 gives Price 180. Goods
        // that may not be discounted are put back to 100 by that rule.
        if (!v.isZero() && hasCol(l, "Discount")) l.setValue(QStringLiteral("Discount"), v.toVariant());
    }

    CopyStoreToLine();
    AfterFillLine();
    return serial;
}

// Expects the price handlers to be detached by the caller; otherwise a write could start a rule on
// a half-priced line. Forms not named here keep the Price they had.
void LineEntry::SetLinePrices(DataSet& goods) {
    using namespace DocumentForms;
    DataSet& l = lines();
    const QString m = moduleNo();
    auto partner = [&](const char* column) {
        const QString c = QString::fromLatin1(column);
        return m_master.hasField(c) ? m_master.text(c) : QString();
    };
    // OrigPrice and Price start equal, which agrees with the Discount of 100 set before.
    auto setPrices = [&](const Decimal& p) {
        for (const char* c : {"OrigPrice", "Price"})
            if (hasCol(l, c)) l.setValue(QString::fromLatin1(c), p.toVariant());
        if (hasCol(l, "LastPrice")) l.setValue(QStringLiteral("LastPrice"), Decimal().toVariant());
    };
    if (IsForm(m, BuyOrder) || IsForm(m, BuyReturnOrder) || IsForm(m, CKJHOrder))
        setPrices(BuyPriceOf(m_prices, goods, partner("SupplierNo")));
    else if (IsForm(m, SaleOrder) || IsForm(m, SaleReturnOrder) || IsForm(m, CKXSOrder))
        setPrices(SalePriceOf(m_prices, goods, partner("ClientNo")));
    else if (IsForm(m, CKMove) && hasCol(l, "Price"))
        l.setValue(QStringLiteral("Price"), SaleRefPrice(goods).toVariant());
    // The line was just set to its base unit at rate 1, so both prices are the same figure.
    if (hasCol(l, "Price") && hasCol(l, "UnitPrice"))
        l.setValue(QStringLiteral("UnitPrice"), l.value(QStringLiteral("Price")));
}

void LineEntry::CopyStoreToLine() {
    DataSet& l = lines();
    if (!hasCol(l, "StoreNo") || !hasCol(l, "StoreName")) return;
    // The StoreName handler opens the store selector, so a plain copy from the master must not
    // reach it.
    HandlersDetached detached(handlers(), {QStringLiteral("StoreName")},
                              [this] { AttachRule(QStringLiteral("StoreName"), LineRule::LineStore); });
    auto masterValue = [&](const char* c) {
        return m_master.hasField(QString::fromLatin1(c)) ? m_master.value(QString::fromLatin1(c))
                                                         : QVariant();
    };
    // A master without the column gives Null, which empties the line's store.
    l.setValue(QStringLiteral("StoreNo"), masterValue("StoreNo"));
    if (hasCol(l, "StoreCode") && hasCol(m_master, "StoreCode"))
        l.setValue(QStringLiteral("StoreCode"), masterValue("StoreCode"));
    l.setValue(QStringLiteral("StoreName"), masterValue("StoreName"));
}
