/*
 * Converts a document line between its base unit and the unit the operator works in.
 * UnitButtonClick clears Unit and attaches the Unit rule; LineUnitChange then settles the unit,
 * finds its rate and writes UnitRate before UnitPrice, UnitQuantity and MixUnit.
 * UnitQtyFromQuantity does the smaller job after a quantity change and leaves the price alone,
 * while LineUnitRatio only reads. The three share one order of matching: base, then small, then
 * big, the last only with a BigUnitQty other than 0.
 */
#include "backoffice/documents/Units.h"

#include "backoffice/documents/DocumentForms.h"
#include "backoffice/documents/LineArithmetic.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"

namespace {

// A column the dataset lacks reads as empty text, so the unit rules also run on lines that carry
// only some of the unit columns.
QString textOf(const DataSet& ds, const QString& column) {
    return ds.hasField(column) ? ds.text(column) : QString();
}

Decimal decOf(const DataSet& ds, const QString& column) {
    return ds.hasField(column) ? ds.asDecimal(column) : Decimal();
}

// Returns count with their orders, so a purchase return takes the same reference price columns as
// a purchase.
bool isPurchaseForm(const QString& moduleNo) {
    using namespace DocumentForms;
    return IsForm(moduleNo, BuyOrder) || IsForm(moduleNo, BuyReturnOrder) || IsForm(moduleNo, CKJHOrder);
}

bool isSaleForm(const QString& moduleNo) {
    using namespace DocumentForms;
    return IsForm(moduleNo, SaleOrder) || IsForm(moduleNo, SaleReturnOrder) || IsForm(moduleNo, CKXSOrder);
}

} // namespace

UnitRatio LineUnitRatio(const DataSet& line) {
    if (line.hasField(QStringLiteral("Unit"))) {
        const QString u = line.text(QStringLiteral("Unit"));
        // No test for empty text here: an empty Unit on a line with an empty or absent BaseUnit
        // counts as the base unit, at rate 1.
        if (u == textOf(line, QStringLiteral("BaseUnit"))) return {1, 1};
        // Without the test for empty text, a line with neither Unit nor SmallUnit would match here
        // and take SmallUnitQty as its rate. A SmallUnitQty of 0 is returned as it is, so a caller
        // that divides must ask isZero() first.
        if (!u.isEmpty() && u == textOf(line, QStringLiteral("SmallUnit")))
            return {decOf(line, QStringLiteral("SmallUnitQty")), 1};
        const Decimal big = decOf(line, QStringLiteral("BigUnitQty"));
        // BigUnitQty becomes the denominator, so 0 must not get through; such a line falls back to
        // its UnitRate below.
        if (!u.isEmpty() && u == textOf(line, QStringLiteral("BigUnit")) && !big.isZero()) return {1, big};
    }
    if (line.hasField(QStringLiteral("UnitRate")) && !line.isNull(QStringLiteral("UnitRate")))
        return {line.asDecimal(QStringLiteral("UnitRate")), 1};
    return {1, 1};
}

QString UnitNumberText(const Decimal& v) {
    return v.toString();
}

// Nothing is merged: a name used for two of the units is listed twice. "pc", "" and "box" give
// "pc", "box".
QStringList OfferedUnits(const QString& baseUnit, const QString& smallUnit, const QString& bigUnit) {
    QStringList units;
    for (const QString& u : {baseUnit, smallUnit, bigUnit})
        if (!u.isEmpty()) units << u;
    return units;
}

QString SmallUnitZeroText() {
    return Bracketed(QStringLiteral("小单位数量")) + TranslateText(QStringLiteral("不能为0。"));
}

// Unlike LineUnitRatio, this never falls back to the stored UnitRate: a unit that can't be matched
// leaves all three columns as they were.
void UnitQtyFromQuantity(DataSet& line) {
    const QString u = textOf(line, QStringLiteral("Unit"));
    const Decimal q = decOf(line, QStringLiteral("Quantity"));
    UnitRatio ratio;
    if (u == textOf(line, QStringLiteral("BaseUnit"))) {
        ratio = {1, 1};
    } else if (!u.isEmpty() && u == textOf(line, QStringLiteral("SmallUnit"))) {
        ratio = {decOf(line, QStringLiteral("SmallUnitQty")), 1};
        if (ratio.isZero()) return;
    } else if (!u.isEmpty() && u == textOf(line, QStringLiteral("BigUnit")) &&
               !decOf(line, QStringLiteral("BigUnitQty")).isZero()) {
        ratio = {1, decOf(line, QStringLiteral("BigUnitQty"))};
    } else {
        return;
    }
    // With Quantity 24, a big unit of 12 gives 24 * 1 / 12 = 2, and a small unit of 4 per base
    // unit gives 24 * 4 = 96. The fraction is used and not the UnitRate column, since 1 / 12 has
    // no finite decimal form.
    const Decimal unitQty = ratio.times(q);
    if (line.hasField(QStringLiteral("UnitRate")))
        line.setValue(QStringLiteral("UnitRate"), ratio.value().toVariant());
    if (line.hasField(QStringLiteral("MixUnit")))
        line.setValue(QStringLiteral("MixUnit"), UnitNumberText(unitQty) + u);
    if (line.hasField(QStringLiteral("UnitQuantity")))
        line.setValue(QStringLiteral("UnitQuantity"), unitQty.toVariant());
}

void LineArithmetic::LineUnitChange(const QString&) {
    DataSet& line = lines();
    const QString unitColumn = QStringLiteral("Unit");
    // The method may itself write Unit, after the chooser or when it refuses a small unit. The
    // guard therefore gets that column's handlers, with the callback that attaches the rule again.
    HandlersDetached detached(handlers(), {unitColumn},
                              [this, unitColumn] { AttachRule(unitColumn, LineRule::Unit); });
    if (!connection()) return;

    DataSet goods;
    goods.open(*connection(),
               QStringLiteral("SELECT BaseUnit, SmallUnit, BigUnit, SmallUnitQty, BigUnitQty, SUBRefPrice, "
                              "SUSRefPrice, BUBRefPrice, BUSRefPrice FROM JBGoods WHERE GoodsNo=?"),
               {line.text(QStringLiteral("GoodsNo"))});
    if (goods.isEmpty()) return;
    const QString base = goods.text(QStringLiteral("BaseUnit")),
                  small = goods.text(QStringLiteral("SmallUnit")),
                  big = goods.text(QStringLiteral("BigUnit"));

    // An empty answer keeps the unit the line has. After UnitButtonClick that is an empty one, and
    // the method ends at the test for an empty unit below.
    if (chooseUnit) {
        const QString chosen = chooseUnit(OfferedUnits(base, small, big));
        if (!chosen.isEmpty()) line.setValue(unitColumn, chosen);
    }

    // Starts as the price per base unit; it is either replaced by a reference price or converted
    // by the rate further down.
    Decimal q = decOf(line, QStringLiteral("Price"));
    const QString u = line.text(unitColumn);
    // Rates come from the line's own unit columns (copied when the goods
    // were filled in), the same ones every later rule converts by.
    const Decimal smallQty = line.hasField(QStringLiteral("SmallUnitQty"))
                                 ? line.asDecimal(QStringLiteral("SmallUnitQty"))
                                 : goods.asDecimal(QStringLiteral("SmallUnitQty"));
    const Decimal bigQty = line.hasField(QStringLiteral("BigUnitQty"))
                               ? line.asDecimal(QStringLiteral("BigUnitQty"))
                               : goods.asDecimal(QStringLiteral("BigUnitQty"));
    UnitRatio ratio;
    QString unit = u;
    bool unitPriceFromGoods = false; // q is a reference price of the chosen unit
    // A cleared unit is none of the goods' units, even where one of them is
    // empty too (no small unit): it changes nothing else.
    if (u.isEmpty()) return;
    // The base unit is tested first, so a small or big unit of the same name counts as the base
    // unit and keeps rate 1.
    if (u == base) {
        ratio = {1, 1};
    } else if (u == small) {
        ratio = {smallQty, 1};
        if (ratio.isZero()) {
            // A small unit of no quantity would divide by 0 in every later
            // rule: refused, and the line goes back to its base unit.
            ShowError(SmallUnitZeroText());
            line.setValue(unitColumn, base);
            unit = base;
            ratio = {1, 1};
        } else if (isPurchaseForm(moduleNo())) {
            // The reference price is already per small unit, so it goes to UnitPrice without being
            // divided by the rate.
            q = goods.asDecimal(QStringLiteral("SUBRefPrice"));
            unitPriceFromGoods = true;
        } else if (isSaleForm(moduleNo())) {
            q = goods.asDecimal(QStringLiteral("SUSRefPrice"));
            unitPriceFromGoods = true;
        }
    } else if (u == big && !bigQty.isZero()) {
        ratio = {1, bigQty};
        if (isPurchaseForm(moduleNo())) {
            q = goods.asDecimal(QStringLiteral("BUBRefPrice"));
            unitPriceFromGoods = true;
        } else if (isSaleForm(moduleNo())) {
            q = goods.asDecimal(QStringLiteral("BUSRefPrice"));
            unitPriceFromGoods = true;
        }
    } else {
        return;
    }

    // Without a reference price of the unit (documents that are neither
    // purchases nor sales, and the base unit) the price per base unit stays
    // and shows per line unit: the unit alone never changes what a piece costs.
    if (!unitPriceFromGoods) q = ratio.dividedBy(q);
    // UnitRate first: the UnitPrice and UnitQuantity rules convert by it.
    if (line.hasField(QStringLiteral("UnitRate")))
        line.setValue(QStringLiteral("UnitRate"), ratio.value().toVariant());
    if (line.hasField(QStringLiteral("UnitPrice"))) line.setValue(QStringLiteral("UnitPrice"), q.toVariant());
    // Taken from the base Quantity and the fraction, not from the old UnitQuantity, so changing
    // units back and forth adds up no rounding.
    const Decimal unitQty = ratio.times(decOf(line, QStringLiteral("Quantity")));
    if (line.hasField(QStringLiteral("UnitQuantity")))
        line.setValue(QStringLiteral("UnitQuantity"), unitQty.toVariant());
    if (line.hasField(QStringLiteral("MixUnit")))
        line.setValue(QStringLiteral("MixUnit"), UnitNumberText(unitQty) + unit);
}

void LineArithmetic::UnitButtonClick(bool gridReadOnly) {
    if (gridReadOnly || !lines().hasField(QStringLiteral("Unit"))) return;
    // Only a dataset at rest is switched to editing; one already inserting or editing keeps its
    // state.
    if (lines().state() == DataSetState::Browse) lines().edit();
    lines().setValue(QStringLiteral("Unit"), QVariant());
    AttachRule(QStringLiteral("Unit"), LineRule::Unit);
}
