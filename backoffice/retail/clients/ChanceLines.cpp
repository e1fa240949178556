/*
 * Keeps the prices, amounts and difference of one quoted line in step after a single value
 * changes. ChanceLineInputOf turns a field name into an input, and RecalcChanceLine lets that
 * input decide which values are derived from the others.
 */
#include "backoffice/retail/clients/ChanceLines.h"

#include <QString>

namespace {
constexpr int kAmountPlaces = 4;
constexpr int kPricePlaces = 6;

// The product is rounded here, so the difference below is taken from amounts already at four
// places: 3 at 1.234567 gives 3.7037.
Decimal amount(Decimal quantity, Decimal price) { return (quantity * price).rounded(kAmountPlaces); }
} // namespace

bool ChanceLineInputOf(const QString& fieldName, ChanceLineInput* input) {
    static const struct {
        const char* name;
        ChanceLineInput input;
    } kInputs[] = {{"Quantity", ChanceLineInput::Quantity},
                   {"WePrice", ChanceLineInput::WePrice},
                   {"WeAmount", ChanceLineInput::WeAmount},
                   {"ClientPrice", ChanceLineInput::ClientPrice},
                   {"ClientAmount", ChanceLineInput::ClientAmount}};
    for (const auto& k : kInputs)
        if (fieldName.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            if (input) *input = k.input;
            return true;
        }
    return false;
}

void RecalcChanceLine(ChanceLine& line, ChanceLineInput changed) {
    switch (changed) {
    case ChanceLineInput::Quantity:
        line.cAmount = amount(line.quantity, line.cPrice);
        line.weAmount = amount(line.quantity, line.wePrice);
        line.clientAmount = amount(line.quantity, line.clientPrice);
        break;
    case ChanceLineInput::WePrice:
        line.weAmount = amount(line.quantity, line.wePrice);
        break;
    case ChanceLineInput::ClientPrice:
        line.clientAmount = amount(line.quantity, line.clientPrice);
        break;
    case ChanceLineInput::WeAmount:
        // The entered amount stays and the price follows: 10 for a quantity of 3 gives 3.333333.
        // With quantity 0 the old price stays, as there is nothing to divide by.
        if (!line.quantity.isZero()) line.wePrice = (line.weAmount / line.quantity).rounded(kPricePlaces);
        break;
    case ChanceLineInput::ClientAmount:
        if (!line.quantity.isZero()) line.clientPrice = (line.clientAmount / line.quantity).rounded(kPricePlaces);
        break;
    }
    line.diffAmount = line.weAmount - line.clientAmount;
}
