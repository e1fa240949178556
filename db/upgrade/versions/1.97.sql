-- Version: 1.97
-- Date: 2026-12-14
-- Description: the till's stock check finds a store's open sales through an index of their own instead of testing every closed sale of the goods.
DROP INDEX IX_QTSaleOrder_StoreFlag;
CREATE INDEX IX_QTSaleOrder_OpenStore ON QTSaleOrder(StoreNo, OrderNo) WHERE COALESCE(TotalFlag,0) = 0;
-- ProceViewSQL
