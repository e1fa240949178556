-- Version: 1.97
-- Date: 2026-12-14
-- Description: the till's stock check finds a store's open sales through an index of their own instead of testing every closed sale of the goods; "仓库出入库汇总表" sums each goods item's movements per period and kind before it lays them out in its columns, so a chain's year opens faster (its statement comes with the upgrade package)
DROP INDEX IX_QTSaleOrder_StoreFlag;
CREATE INDEX IX_QTSaleOrder_OpenStore ON QTSaleOrder(StoreNo, OrderNo) WHERE COALESCE(TotalFlag,0) = 0;
-- ProceViewSQL
