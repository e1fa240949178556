// The gift a card's points buy (ChooseGiftByPoints): the cashier picks a gift
// goods, which comes into the sale as a line of price 0 when the card's
// points still cover its reference price.

#include "pos/sale/Cards.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/ui/SaleScreenLogic.h"
#include "pos/DMFM.h"

namespace pos {

void ExchangePoints(SaleModel& sale, SaleAsk& ask) {
    DataSet gifts;
    gifts.open(ModeConnection(),
               QStringLiteral("SELECT *, 1 AS UnitRate FROM JBGoods WHERE IsGift=1 AND COALESCE(StopFlag,0)<>1 "
                              "ORDER BY GoodsCode"));
    if (gifts.rowCount() == 0) return;
    if (!ask.pickGoods(gifts)) return;
    const double refPrice = gifts.asDecimal(QStringLiteral("SRefPrice")).toDouble();
    const QString refusal = CheckGiftByPoints(refPrice);
    if (!refusal.isEmpty()) {
        ask.show(SaleMessage::Information, refusal);
        return;
    }
    const int before = sale.lines.rowCount();
    FindSaleGoodsByMode(ask, gifts.text(QStringLiteral("GoodsCode")), sale.intSerialNo, sale.header, QString(), true,
                        sale.lines, 100, 0, 1);
    if (sale.lines.rowCount() > before) fltPosGiftAmount += refPrice;
}

} // namespace pos
