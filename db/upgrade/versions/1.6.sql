-- Version: 1.6
-- Date: 2026-12-13
-- Description: the till's stock check answers from indexes

DROP INDEX IX_QTSaleOrderDetail_Goods;
CREATE INDEX IX_QTSaleOrderDetail_Goods ON QTSaleOrderDetail(GoodsNo, ColorNo, SizeNo, OrderNo, Quantity);
CREATE INDEX IX_QTSaleOrder_StoreFlag ON QTSaleOrder(OrderNo, StoreNo, TotalFlag);
