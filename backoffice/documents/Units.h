#pragma once
// The units of measure of a document line. A line keeps its quantity and
// price in base units (Quantity, Price) and shows them in the unit the
// operator chose (Unit, UnitQuantity, UnitPrice, MixUnit); UnitRate is the
// number of line units per base unit:
//   base unit  1
//   small unit SmallUnitQty       (small units per base unit)
//   big unit   1 / BigUnitQty     (BigUnitQty base units per big unit)
// The rate is held as a fraction, so converting by a big unit's rate is a
// division or multiplication by BigUnitQty and stays exact.

#include "core/db/Decimal.h"

#include <QString>
#include <QStringList>

class DataSet;

// Line units per base unit, as num / den.
struct UnitRatio {
    Decimal num = 1;
    Decimal den = 1;
    bool isZero() const { return num.isZero() || den.isZero(); }
    // The rate as one number (what the UnitRate column holds).
    Decimal value() const { return num / den; }
    // A base quantity (or a price per line unit) times the rate.
    Decimal times(const Decimal& x) const { return x * num / den; }
    // A line quantity (or a price per base unit) divided by the rate;
    // std::domain_error when the rate is 0.
    Decimal dividedBy(const Decimal& x) const { return x * den / num; }
};

// The rate of the current line: from its Unit compared (exact text) with its
// BaseUnit, SmallUnit and BigUnit (the big unit only with a BigUnitQty that is
// not 0); a unit that matches none keeps the line's UnitRate (1 without one).
UnitRatio LineUnitRatio(const DataSet& line);

// The number as MixUnit shows it: the general format, up to 15 significant
// digits, no trailing zeros ("2", "2.5").
QString UnitNumberText(const Decimal& v);

// The unit names a goods row offers, in order base, small, big, each only when not empty.
QStringList OfferedUnits(const QString& baseUnit, const QString& smallUnit, const QString& bigUnit);

// After a line's quantity changed: UnitRate, MixUnit and UnitQuantity from
// Quantity by the line's own unit columns; a unit that matches none, or a
// small unit of rate 0, changes nothing.
void UnitQtyFromQuantity(DataSet& line);

// "【小单位数量】不能为0。": a small unit without a quantity cannot be a line's unit.
QString SmallUnitZeroText();
