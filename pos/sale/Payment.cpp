/*
 * Works out what is paid for a sale and in which parts, in Decimal so that sums and comparisons
 * stay exact. The check functions change nothing: an empty text means accepted, any other text is
 * the message to show. ProposeCardPay suggests a split, the checks judge one, and SettleHeader
 * writes the result into the header. SettleHeader checks nothing itself, so the checks have to
 * come before it.
 */
#include "pos/sale/Payment.h"

#include "core/Language.h"

namespace pos {

namespace {
QString tr(const char* text) { return TranslateText(QString::fromUtf8(text)); }
const Decimal kHundred = Decimal(100);
} // namespace

QString KeypadInput(const QString& text, const QString& key) {
    if (key == QLatin1String("Del")) return text.left(qMax(0, text.size() - 1));
    return text + key;
}

Decimal RoundOffPayable(Decimal amount, Decimal x) {
    if (x == Decimal()) return amount;
    return amount > Decimal() ? amount - x : amount + x;
}

Decimal RoundWholePayable(Decimal amount) { return amount.rounded(0); }

// A received 100 for a payable 87.50 gives a change of 12.50, and 80 gives −7.50, a shortfall that
// CheckChange refuses. An empty text leaves ok true, so only a typed text that is no number counts
// as an error.
QString ChangeText(const QString& received, Decimal payable, bool* ok) {
    if (ok) *ok = true;
    if (received.trimmed().isEmpty()) return {};
    bool good = false;
    const Decimal r = Decimal::fromString(received.trimmed(), &good);
    if (!good) {
        if (ok) *ok = false;
        return {};
    }
    return (r - payable).toString(2);
}

QString CheckChange(Decimal change) {
    return change < Decimal() ? tr("实收款不能小于应收款") : QString();
}

void SettleHeader(DataSet& header, Decimal payable, Decimal change, const PaymentParts& parts,
                  const QDateTime& now) {
    const Decimal amount = header.asDecimal(QStringLiteral("Amount"));
    header.edit();
    header.setValue(QStringLiteral("RealAmount"), QVariant::fromValue(payable));
    header.setValue(QStringLiteral("OrderDate"), now);
    // Just one branch runs, and the fields of the other keep what they held. In both, the parts
    // add up to RealAmount: with 87.50 payable and 100 received in cash, CashAmount is 87.50 and
    // the 12.50 goes to BackAmount.
    if (parts.storedValue) {
        header.setValue(QStringLiteral("CardAmount"), QVariant::fromValue(parts.cardPay));
        header.setValue(QStringLiteral("CashAmount"), QVariant::fromValue(payable - parts.cardPay));
        header.setValue(QStringLiteral("BackAmount"), QVariant::fromValue(Decimal()));
    } else {
        header.setValue(QStringLiteral("BankCardNo"), parts.bankCardNo);
        header.setValue(QStringLiteral("BankCardAmount"), QVariant::fromValue(parts.bankCardAmount));
        header.setValue(QStringLiteral("Card1Amount"), QVariant::fromValue(parts.cashCardAmount));
        header.setValue(QStringLiteral("CashAmount"),
                        QVariant::fromValue(payable - parts.bankCardAmount - parts.cashCardAmount));
        header.setValue(QStringLiteral("BackAmount"), QVariant::fromValue(change));
    }
    // What was rounded off, whichever way the sale was paid.
    header.setValue(QStringLiteral("AdjustAmount"), QVariant::fromValue(amount - payable));
    header.post();
}

CardPaySplit ProposeCardPay(Decimal amount, Decimal balance) {
    if (amount <= Decimal() || balance >= amount) return {amount, Decimal()};
    // A balance below zero counts as nothing: 80 against −5 is all cash, while 80 against 50
    // splits into 50 and 30.
    const Decimal card = balance > Decimal() ? balance : Decimal();
    return {card, amount - card};
}

QString CheckCardPart(Decimal amount, Decimal card, Decimal balance) {
    // The card pays at most its balance and at most the sale; a return sale
    // puts money back on the card, never takes it.
    if (card > balance && card > Decimal()) return tr("卡内余额不够！");
    // The allowed range mirrors with the sign of the sale: 0..30 for a sale of 30, −30..0 for a
    // return of −30.
    if (amount >= Decimal() ? (card < Decimal() || card > amount) : (card > Decimal() || card < amount))
        return tr("卡内余额不够！");
    return {};
}

QString CheckCardCashPart(Decimal amount, Decimal card, Decimal cash) {
    if (amount - (card + cash) >= kHundred) return tr("输入金额太小！应收金额减客付总金额不能大于100");
    return {};
}

QString CheckCardPayOk(Decimal amount, Decimal card, Decimal cash, Decimal balance) {
    const QString part = CheckCardPart(amount, card, balance);
    if (!part.isEmpty()) return part;
    if (amount - (card + cash) > kHundred) return tr("应收金额与客付总金额不等！");
    return {};
}

QString CheckVoucherPart(Decimal amount, Decimal voucher) {
    return voucher > amount ? tr("现金卷支付金额不能大于应收金额！") : QString();
}

QString CheckBankPart(Decimal amount, Decimal bank) {
    return bank > amount ? tr("卡支付金额不能大于应收金额！") : QString();
}

QString CheckBankCashPart(Decimal amount, Decimal bank, Decimal cash, Decimal voucher) {
    // The comparison is exact in both directions, so paying too much is refused like paying too
    // little.
    return amount - (voucher + bank + cash) != Decimal() ? tr("输入金额太小！客付金额不能小于应付金额！")
                                                         : QString();
}

QString CheckBankPayOk(Decimal amount, Decimal bank, Decimal cash, Decimal voucher) {
    return amount - (bank + cash + voucher) >= kHundred ? tr("输入金额太小！客付金额不能小于应付金额！")
                                                         : QString();
}

} // namespace pos
