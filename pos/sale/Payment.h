#pragma once
// Settling a sale: the payment keys (keypad, rounding off, whole units), the
// checks of the received amount and of the card and bank-card splits, and
// writing the payment into the sale's header before it is saved. No screen:
// the payment dialogs call these and show their texts.

#include "core/db/DataSet.h"
#include "core/db/Decimal.h"

#include <QDateTime>
#include <QString>

namespace pos {

// The keypad: "Del" removes the last character, any other key text is
// appended ("5" then "100" gives "5100").
QString KeypadInput(const QString& text, const QString& key);

// Rounding off x (F5): towards zero, `amount` − x above 0, else `amount` + x.
// An x of 0 leaves the amount.
Decimal RoundOffPayable(Decimal amount, Decimal x);

// Rounding to whole units (F6): half away from zero (12.50 → 13, −12.50 →
// −13); a whole amount stays.
Decimal RoundWholePayable(Decimal amount);

// The change for a received text: empty when the text is empty or not a
// number (`ok` false for a text that is not a number).
QString ChangeText(const QString& received, Decimal payable, bool* ok = nullptr);

// How the sale is paid, beside the cash.
struct PaymentParts {
    bool storedValue = false; // a stored-value card sale (intPosCardKind 2)
    Decimal cardPay;          // stored-value card part
    QString bankCardNo;       // stays empty (no dialog collects it)
    Decimal bankCardAmount;
    Decimal cashCardAmount; // cash voucher
};

// Empty when the payment may be confirmed, else "实收款不能小于应收款".
QString CheckChange(Decimal change);

// Writes the payment into the header's current row and posts it: RealAmount
// := payable, OrderDate := now; a stored-value sale: CardAmount := card part,
// CashAmount := payable − card part, BackAmount 0; otherwise BankCardNo,
// BankCardAmount, Card1Amount := voucher, CashAmount := payable − bank −
// voucher, BackAmount := change. AdjustAmount := Amount − RealAmount in both.
void SettleHeader(DataSet& header, Decimal payable, Decimal change, const PaymentParts& parts,
                  const QDateTime& now);

// ---- the stored-value card dialog -----------------------------------------
struct CardPaySplit {
    Decimal card;
    Decimal cash;
};
// The proposal: the whole amount from the card when the balance covers it,
// else the balance from the card and the rest in cash. A return sale
// (negative amount) goes back to the card whole.
CardPaySplit ProposeCardPay(Decimal amount, Decimal balance);
// Enter in the card part: empty, or "卡内余额不够！" when the part exceeds the
// balance, or has the sign opposite to the sale's, or exceeds the sale.
QString CheckCardPart(Decimal amount, Decimal card, Decimal balance);
// Enter in the cash part: "输入金额太小！应收金额减客付总金额不能大于100" when
// amount − (card + cash) ≥ 100.
QString CheckCardCashPart(Decimal amount, Decimal card, Decimal cash);
// OK: the card part checked as above, then "应收金额与客付总金额不等！" when
// amount − (card + cash) > 100.
QString CheckCardPayOk(Decimal amount, Decimal card, Decimal cash, Decimal balance);

// ---- the bank card and voucher dialog --------------------------------------
// "现金卷支付金额不能大于应收金额！" when the voucher exceeds the amount.
QString CheckVoucherPart(Decimal amount, Decimal voucher);
// "卡支付金额不能大于应收金额！" when the bank part exceeds the amount.
QString CheckBankPart(Decimal amount, Decimal bank);
// Enter in the cash part: "输入金额太小！客付金额不能小于应付金额！" unless the
// three parts make the amount.
QString CheckBankCashPart(Decimal amount, Decimal bank, Decimal cash, Decimal voucher);
// OK: the same message when amount − (bank + cash + voucher) ≥ 100.
QString CheckBankPayOk(Decimal amount, Decimal bank, Decimal cash, Decimal voucher);

} // namespace pos
