#pragma once
// The production documents that move stock, as stock bills: the material
// issue (SCTakeMaterial, "领料单", LL), the material return
// (SCReturnMaterial, "退料单", TL) and the finished-goods receipt
// (SCInStoreOrder, "生产入库单", MI). They share the stock documents' life
// cycle (StockBillKind) and post through db/PostingProduction.h: the issue
// and the return also move the issued quantity of the manufacturing order
// lines they came from.

#include "backoffice/warehouse/StockBillKinds.h"

class ProductionStockKind : public StockBillKind {
  public:
    ProductionStockKind(const StockBillSettings& s, bool workshopRequired);
    QString validate(const DataSet& master, const DataSet& lines) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

  private:
    bool m_workshop;
};

const ProductionStockKind& TakeMaterialKind();
const ProductionStockKind& ReturnMaterialKind();
const ProductionStockKind& InStoreOrderKind();

// A manufacturing order's lines as issue or return lines: the open quantity
// (Quantity − TakeQuantity) for an issue, the issued one for a return, each
// at its goods' cost price and naming the order line it came from.
struct ManuOrderLine {
    int serialNo = 0;
    QString goodsNo, goodsCode, goodsName, barCode, model, baseUnit;
    int csOptions = 0;
    Decimal quantity, costPrice;
};
QVector<ManuOrderLine> ManuOrderLinesFor(Connection& c, const QString& orderNo, bool forIssue);
