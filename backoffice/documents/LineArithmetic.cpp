/*
 * Keeps the columns of a document line consistent: a change to one column recomputes those that
 * depend on it. The dataset hook of FieldHandlers finds the handler by column name, and that
 * handler calls RunRule, which picks the rule method. The rules share AmountStep and DiscountStep
 * and work on the current line through dec and set. Since a write can fire the hook again, a rule
 * holds a HandlersDetached while it works, and that guard attaches the handlers again when the
 * rule returns.
 */
#include "backoffice/documents/LineArithmetic.h"

#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/SelectUnit.h"
#include "backoffice/documents/Units.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/PriceDate.h"

// ---- per-column handlers -------------------------------------------------------------------

FieldHandlers::FieldHandlers(DataSet& ds) : m_ds(ds) {
    // Names are lower-cased here as in attach; a change to a column without a handler is ignored.
    // The lambda holds this object's address, so the destructor has to remove the hook.
    m_hookId = m_ds.addFieldHook([this](DataSet& d, int field) {
        const auto it = m_handlers.constFind(d.field(field).name.toLower());
        if (it == m_handlers.constEnd()) return;
        const Handler h = it.value(); // the handler may detach itself
        h(d.field(field).name);
    });
}

FieldHandlers::~FieldHandlers() {
    m_ds.removeFieldHook(m_hookId);
}

void FieldHandlers::attach(const QString& column, Handler handler) {
    if (!m_ds.hasField(column)) return;
    m_handlers.insert(column.toLower(), std::move(handler));
}

void FieldHandlers::detach(const QString& column) {
    m_handlers.remove(column.toLower());
}

void FieldHandlers::detachAll() {
    m_handlers.clear();
}

bool FieldHandlers::isAttached(const QString& column) const {
    return m_handlers.contains(column.toLower());
}

QStringList FieldHandlers::attachedColumns() const {
    QStringList names = m_handlers.keys();
    names.sort();
    return names;
}

HandlersDetached::HandlersDetached(FieldHandlers& handlers, const QStringList& columns,
                                   std::function<void()> reattach)
    : m_reattach(std::move(reattach)) {
    for (const QString& c : columns)
        handlers.detach(c);
}

HandlersDetached::~HandlersDetached() {
    // The callback decides what is attached afterwards; the handlers found at the start are not
    // remembered, so a column that had none before may have one now.
    if (m_reattach) m_reattach();
}

// ---- the tables of handlers ------------------------------------------------------------------

const LineHook kArithmeticHooks[11] = {
    {"Quantity", LineRule::Field},   {"OrigPrice", LineRule::Field}, {"UnitQuantity", LineRule::Field},
    {"UnitPrice", LineRule::Field},  {"Price", LineRule::Field},     {"Discount", LineRule::Field},
    {"TaxRate", LineRule::Tax},      {"TaxAmount", LineRule::Tax},   {"BuyAmount", LineRule::Field},
    {"SaleAmount", LineRule::Field}, {"Amount", LineRule::Field},
};

const LineHook kLineOpenHooks[9] = {
    {"NowCollated", LineRule::Collate},
    {"Adjust", LineRule::Collate},
    {"Unit", LineRule::Unit},
    {"GoodsCode", LineRule::GoodsText},
    {"GoodsName", LineRule::GoodsText},
    {"StoreName", LineRule::LineStore},
    {"OutRePayName", LineRule::Transfer},
    {"InRePayName", LineRule::Transfer},
    {"ExpenseName", LineRule::Expense},
};

namespace {

QStringList arithmeticColumns() {
    QStringList columns;
    for (const LineHook& h : kArithmeticHooks)
        columns << QString::fromLatin1(h.column);
    return columns;
}

const QString kQuantity = QStringLiteral("Quantity");
const QString kUnitQuantity = QStringLiteral("UnitQuantity");
const QString kUnitPrice = QStringLiteral("UnitPrice");
const QString kOrigPrice = QStringLiteral("OrigPrice");
const QString kPrice = QStringLiteral("Price");
const QString kDiscount = QStringLiteral("Discount");
const QString kTaxRate = QStringLiteral("TaxRate");
const QString kTaxAmount = QStringLiteral("TaxAmount");
const QString kBuyAmount = QStringLiteral("BuyAmount");
const QString kSaleAmount = QStringLiteral("SaleAmount");
const QString kAmount = QStringLiteral("Amount");
const QString kCKPrice = QStringLiteral("CKPrice");
const QString kCKAmount = QStringLiteral("CKAmount");
const QString kUnit = QStringLiteral("Unit");
const QString kMixUnit = QStringLiteral("MixUnit");

const Decimal kHundred = 100;

bool is(const QString& field, const QString& name) {
    return field.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

QString QuantityZeroText() {
    return Bracketed(QStringLiteral("数量")) + TranslateText(QStringLiteral("不能为0。"));
}

// ---- the rules ---------------------------------------------------------------------------------

LineArithmetic::LineArithmetic(DataSet& lines, const QString& moduleNo, Connection* conn)
    : chooseUnit(ChooseUnitByDialog), m_lines(lines), m_moduleNo(moduleNo), m_conn(conn), m_handlers(lines) {}

LineArithmetic::~LineArithmetic() = default;

void LineArithmetic::AttachRule(const QString& column, LineRule rule) {
    // The call goes through the virtual RunRule, so a derived class can take over a rule without
    // attaching anything itself.
    m_handlers.attach(column, [this, rule](const QString& c) { RunRule(rule, c); });
}

void LineArithmetic::HookLineFields() {
    for (const LineHook& h : kArithmeticHooks)
        AttachRule(QString::fromLatin1(h.column), h.rule);
}

void LineArithmetic::OpenLineHandlers() {
    HookLineFields();
    for (const LineHook& h : kLineOpenHooks)
        AttachRule(QString::fromLatin1(h.column), h.rule);
}

void LineArithmetic::RunRule(LineRule rule, const QString& column) {
    switch (rule) {
    case LineRule::Field:
        LineFieldChange(column);
        break;
    case LineRule::Tax:
        LineTaxChange(column);
        break;
    case LineRule::Collate:
        LineCollateChange(column);
        break;
    case LineRule::Unit:
        LineUnitChange(column);
        break;
    case LineRule::GoodsText:
    case LineRule::LineStore:
    case LineRule::Transfer:
    case LineRule::Expense:
        break; // line entry and the lookups run these
    }
}

void LineArithmetic::set(const QString& column, const Decimal& v) {
    // The write fires the column's handler if one is attached, unless the caller has detached it
    // first.
    if (has(column)) m_lines.setValue(column, v.toVariant());
}

QString LineArithmetic::goodsNo() const {
    return has(QStringLiteral("GoodsNo")) ? m_lines.text(QStringLiteral("GoodsNo")) : QString();
}

// With Quantity 3, Price 10 and TaxRate 13 the amount before tax is 30, the tax 3.9 and Amount
// 33.9. TaxAmount and Amount are written only beside a BuyAmount or SaleAmount.
void LineArithmetic::AmountStep() {
    const Decimal q = dec(kQuantity), p = dec(kPrice), r = dec(kTaxRate);
    for (const QString& amount : {kBuyAmount, kSaleAmount}) {
        if (!has(amount)) continue;
        const Decimal before = q * p;
        const Decimal tax = before * r / kHundred;
        set(amount, before);
        if (has(kTaxAmount)) set(kTaxAmount, tax);
        if (has(kAmount)) set(kAmount, before + tax);
    }
}

// Price 80 on OrigPrice 100 gives 80. Without an original price there is nothing to compare with,
// so the discount becomes 100, which also avoids dividing by 0.
void LineArithmetic::DiscountStep() {
    if (!has(kDiscount)) return;
    const Decimal op = dec(kOrigPrice);
    set(kDiscount, op.isZero() ? kHundred : dec(kPrice) * kHundred / op);
}

// Each branch starts from the changed column and works towards the others. The order inside a
// branch matters, because later steps read back what earlier ones wrote: Price must be set before
// DiscountStep and AmountStep.
void LineArithmetic::LineFieldChange(const QString& field) {
    HandlersDetached detached(m_handlers, arithmeticColumns(), [this] { HookLineFields(); });

    // The rules that show a quantity or price in the line's unit divide by
    // its rate; a rate of 0 refuses the change before anything is written.
    const UnitRatio ratio = LineUnitRatio(m_lines);
    // UnitPrice itself is listed although its branch multiplies: with a rate of 0 a typed unit
    // price would turn into a Price of 0.
    const bool writesUnitPrice =
        has(kUnitPrice) && (is(field, kPrice) || is(field, kDiscount) || is(field, kBuyAmount) ||
                            is(field, kSaleAmount) || is(field, kAmount) || is(field, kUnitPrice));
    if (ratio.isZero() && (writesUnitPrice || is(field, kUnitQuantity))) {
        ShowError(SmallUnitZeroText());
        return;
    }
    auto setUnitPrice = [&] {
        // Price is per base unit, UnitPrice per line unit: at a rate of 1/12 for a dozen, a Price
        // of 2 shows as a UnitPrice of 24.
        if (has(kUnitPrice)) set(kUnitPrice, ratio.dividedBy(dec(kPrice)));
    };

    if (is(field, kQuantity)) {
        AmountStep();
        if (has(kCKAmount) && has(kCKPrice)) set(kCKAmount, dec(kCKPrice) * dec(kQuantity));
        if (has(kUnit)) UnitQtyFromQuantity(m_lines);
    } else if (is(field, kPrice)) {
        DiscountStep();
        AmountStep();
        setUnitPrice();
    } else if (is(field, kUnitQuantity)) {
        const Decimal baseQty = ratio.dividedBy(dec(kUnitQuantity));
        // On this form the count goes into RealQuantity and Quantity stays, so the amount steps
        // below work from the unchanged Quantity.
        if (DocumentForms::IsForm(m_moduleNo, DocumentForms::CKCheck))
            set(QStringLiteral("RealQuantity"), baseQty);
        else
            set(kQuantity, baseQty);
        if (has(kMixUnit))
            m_lines.setValue(kMixUnit, UnitNumberText(dec(kUnitQuantity)) +
                                           (has(kUnit) ? m_lines.text(kUnit) : QString()));
        AmountStep();
        if (has(kCKAmount) && has(kCKPrice)) set(kCKAmount, dec(kCKPrice) * dec(kQuantity));
    } else if (is(field, kUnitPrice)) {
        set(kPrice, ratio.times(dec(kUnitPrice)));
        DiscountStep();
        AmountStep();
    } else if (is(field, kDiscount)) {
        // The database is asked only when there is a connection and the discount is not 100. Goods
        // with the flag get 100 back, and the price below then returns to OrigPrice.
        if (m_conn && dec(kDiscount) != kHundred && IsGoodsFlagOn(*m_conn, goodsNo(), gfDiscount)) {
            ShowInfo(QStringLiteral("该商品为非折扣商品，不能打折扣！"));
            set(kDiscount, kHundred);
        }
        // A discount of 90 on OrigPrice 50 gives Price 45. A discount of 0 is taken as none and
        // becomes 100 rather than making the goods free.
        if (!dec(kDiscount).isZero())
            set(kPrice, dec(kOrigPrice) * dec(kDiscount) / kHundred);
        else
            set(kDiscount, kHundred);
        AmountStep();
        setUnitPrice();
    } else if (is(field, kBuyAmount) || is(field, kSaleAmount)) {
        const QString amount = is(field, kBuyAmount) ? kBuyAmount : kSaleAmount;
        const Decimal q = dec(kQuantity);
        if (q.isZero()) return; // nothing to divide the amount by: nothing else changes
        // For an amount of 100, Quantity 4, OrigPrice 50 and TaxRate 13: Price 25, Discount 50,
        // TaxAmount 13, Amount 113. AmountStep is not called, since it would write over the typed
        // amount.
        const Decimal before = dec(amount), op = dec(kOrigPrice), r = dec(kTaxRate);
        set(kPrice, before / q);
        if (!op.isZero() && has(kDiscount)) set(kDiscount, dec(kPrice) * kHundred / op);
        const Decimal tax = before * r / kHundred;
        if (has(kAmount)) set(kAmount, before + tax);
        if (has(kTaxAmount)) set(kTaxAmount, tax);
        setUnitPrice();
    } else if (is(field, kAmount)) {
        // A settlement line's amount is the sum of its own columns: no price to find.
        if (!has(kQuantity) || !has(kPrice)) return;
        const Decimal r = dec(kTaxRate);
        if (kHundred + r <= Decimal(0)) {
            ShowError(QStringLiteral("税率不能为负数"));
            return;
        }
        const Decimal q = dec(kQuantity);
        if (q.isZero()) {
            // No price can come from an amount of no quantity: refused, and
            // the amount goes back to what the line's other columns say.
            ShowError(QuantityZeroText());
            for (const QString& a : {kBuyAmount, kSaleAmount})
                if (has(a)) {
                    // BuyAmount is tried first: 200 before tax at TaxRate 13 puts Amount back to
                    // 226. A line with neither amount column keeps the typed value.
                    const Decimal before = dec(a);
                    set(kAmount, before + before * r / kHundred);
                    break;
                }
            return;
        }
        // Takes the tax out of the typed amount: 113 at TaxRate 13 is 100 before tax, and with
        // Quantity 4 the Price becomes 25.
        const Decimal x = dec(kAmount) * kHundred / (kHundred + r);
        set(kPrice, x / q);
        for (const QString& a : {kBuyAmount, kSaleAmount})
            if (has(a)) {
                set(a, x);
                if (has(kTaxAmount)) set(kTaxAmount, x * r / kHundred);
            }
        setUnitPrice();
    } else {
        return; // a column without a rule (OrigPrice) changes nothing else
    }

    // Above the goods' highest purchase price on a purchase order: said, and the price stays.
    if (m_conn && DocumentForms::IsForm(m_moduleNo, DocumentForms::BuyOrder) && has(kPrice)) {
        // Reached from each branch that did not return early, so a new quantity can bring the
        // notice as well as a new price. A highest price of 0 means there is no limit.
        const Decimal m = GetPriceByMethod(*m_conn, QString(), goodsNo(), pmMaxBuyPrice);
        if (!m.isZero() && dec(kPrice) > m)
            ShowInfo(TranslateText(QStringLiteral("价格大于最高进价,最高进价为：")) + m.toString());
    }
}

// Price, quantity and the amounts before tax stay as they are. At 200 before tax, TaxRate 13 gives
// TaxAmount 26 and Amount 226; a typed TaxAmount of 26 leads back to TaxRate 13.
void LineArithmetic::LineTaxChange(const QString& field) {
    HandlersDetached detached(m_handlers, arithmeticColumns(), [this] { HookLineFields(); });
    const Decimal r = dec(kTaxRate);
    for (const QString& amount : {kBuyAmount, kSaleAmount}) {
        if (!has(amount)) continue;
        const Decimal before = dec(amount);
        if (is(field, kTaxRate)) {
            set(kAmount, before + before * r / kHundred);
            set(kTaxAmount, before * r / kHundred);
        } else if (is(field, kTaxAmount) && !before.isZero()) {
            const Decimal tax = dec(kTaxAmount);
            set(kTaxRate, tax * kHundred / before);
            set(kAmount, before + tax);
        }
    }
}

void LineArithmetic::LineCollateChange(const QString& field) {
    const QStringList columns = {QStringLiteral("NowCollated"), QStringLiteral("Adjust")};
    HandlersDetached detached(m_handlers, columns, [this, columns] {
        for (const QString& c : columns)
            AttachRule(c, LineRule::Collate);
    });
    // NowCollated 90 and Adjust 10 make Amount 100; a missing one counts as 0. Amount is not among
    // the detached columns, so its own handler, if attached, runs on this write and changes
    // nothing on a line without Quantity or Price.
    if (is(field, columns[0]) || is(field, columns[1])) set(kAmount, dec(columns[0]) + dec(columns[1]));
}
