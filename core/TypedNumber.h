#pragma once
// A number a user types into a box or an input dialog, read once. Every box
// that turns typed text into a number asks this reader, and every routine
// after the box (the right, the rule, the price, the save) takes the value it
// read, never the text again: a text is one number to all of them, or none.
//
// The reader takes the plain decimal the datasets take (Decimal::fromString):
// ASCII digits with at most one point, a sign only where the box allows one,
// blanks around it ignored. No exponent ("5e1"), no "nan" or "inf", no digit
// groups ("12,5", "1,000"), no hexadecimal ("0x10"), no full-width digits.
// Plain digits past what a Decimal holds are a number out of range, never
// another number.

#include "core/db/Decimal.h"

#include <QString>

enum class TypedNumberFault {
    None,      // read; value holds it
    Empty,     // nothing but blanks
    NotNumber, // not a plain decimal of the box's kind
    PastRange, // plain digits too many for a Decimal
};

struct TypedNumberRules {
    bool signAllowed = true; // a leading "+" or "-"
    bool wholeOnly = false;  // no point
};

struct TypedNumber {
    Decimal value;
    TypedNumberFault fault = TypedNumberFault::Empty;
    bool ok() const { return fault == TypedNumberFault::None; }
};

TypedNumber ReadTypedNumber(const QString& text, TypedNumberRules rules = {});
