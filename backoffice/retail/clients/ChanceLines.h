#pragma once
// The arithmetic of one quoted-goods line of a sale chance, free of any
// window: a change of the quantity, a price or an amount recalculates the
// others. Amounts are kept to four places (their columns' scale), prices to
// six; a line with quantity 0 never gets a price from an amount.

#include "core/db/Decimal.h"

struct ChanceLine {
    Decimal cPrice;       // CPrice: cost price
    Decimal quantity;     // Quantity
    Decimal cAmount;      // CAmount: cost amount
    Decimal wePrice;      // WePrice: our quote
    Decimal weAmount;     // WeAmount
    Decimal clientPrice;  // ClientPrice: the client's quote
    Decimal clientAmount; // ClientAmount
    Decimal diffAmount;   // DiffAmount = WeAmount - ClientAmount
};

// The five inputs whose change recalculates a line.
enum class ChanceLineInput { Quantity, WePrice, WeAmount, ClientPrice, ClientAmount };

// The input of the field (case ignored), or false when the field is none of them.
bool ChanceLineInputOf(const QString& fieldName, ChanceLineInput* input);

// Recalculates the line after the input changed:
//   Quantity     CAmount, WeAmount, ClientAmount from their prices; DiffAmount
//   WePrice      WeAmount; DiffAmount
//   ClientPrice  ClientAmount; DiffAmount
//   WeAmount     WePrice when the quantity is not 0; DiffAmount
//   ClientAmount ClientPrice when the quantity is not 0; DiffAmount
void RecalcChanceLine(ChanceLine& line, ChanceLineInput changed);
