#include "pos/sale/Cards.h"

#include "core/Language.h"

namespace pos {

QString strPosCardCode;
QString strPosCardHolder;
double fltPosCardSaleTotal = 0;
double fltPosCardPoints = 0;
double fltPosGiftAmount = 0;
int intPosCardKind = 0;
QString strPosCardSalesType;
double fltPosCardDiscount = 100;
int intPosCardPriceMode = 0;
double fltPosNoPointAmount = 0;

void ResetSaleCard() {
    strPosCardCode.clear();
    strPosCardHolder.clear();
    fltPosCardSaleTotal = 0;
    fltPosCardPoints = 0;
    fltPosGiftAmount = 0;
    intPosCardKind = 0;
    strPosCardSalesType.clear();
    fltPosCardDiscount = 100;
    intPosCardPriceMode = 0;
    fltPosNoPointAmount = 0;
}

int CardKindOfType(const QString& cardType) {
    return cardType.trimmed() == QString::fromUtf8(kStoredValueCardType) ? 2 : 1;
}

bool FindCard(Connection&, const QString&, DataSet&) { return false; }
double GetCardDiscountBand(Connection&, double) { return 100; }
void ApplyCardToSale(Connection&, const DataSet&) {}
CardReadResult ReadSaleCard(Connection&, const QString&, const QDate&,
                            const std::function<bool(const QString&)>&, DataSet&) {
    return {};
}
bool CheckCardPassword(Connection&, const QString&, const QString&) { return false; }
Decimal AddCardPoints(Connection&, Connection&, const QString&, Decimal) { return {}; }
Decimal TopUpCard(Connection&, Connection&, const QString&, Decimal, const QString&, const QDate&) { return {}; }
QString ChangeCardPassword(Connection&, Connection&, const QString&, const QString&, const QString&,
                           const QString&) {
    return {};
}
QString CheckGiftByPoints(double) { return {}; }
Decimal AvailableCardBalance(Connection&, Connection&, bool, const QString&) { return {}; }

} // namespace pos
