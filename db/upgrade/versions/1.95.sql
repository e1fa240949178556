-- Version: 1.95
-- Date: 2026-12-14
-- Description: the retail day closing marks the deliveries and receipts it writes, finds the open till sales by an index of their own, and the retail data check reads the open sale lines through a view

ALTER TABLE CKXSCheck ADD COLUMN DaySaleFlag SMALLINT DEFAULT 0;
ALTER TABLE XSReceive ADD COLUMN DaySaleFlag SMALLINT DEFAULT 0;
CREATE INDEX IX_QTSaleOrder_Open ON QTSaleOrder(OrderNo) WHERE TotalFlag IS NULL OR TotalFlag = 0;
-- ProceViewSQL
CREATE VIEW V_QTSaleDetail AS
SELECT a.OrderNo AS OrderNo, a.SerialNo AS SerialNo, b.StoreNo AS StoreNo, s.StoreCode AS StoreCode,
       b.ShopNo AS ShopNo, p.ShopCode AS ShopCode, b.EmployeeNo AS EmployeeNo, e.EmployeeCode AS EmployeeCode,
       a.GoodsNo AS GoodsNo, g.GoodsCode AS GoodsCode, a.ColorNo AS ColorNo, a.SizeNo AS SizeNo,
       a.Quantity AS Quantity
FROM QTSaleOrderDetail a
JOIN QTSaleOrder b ON b.OrderNo = a.OrderNo
LEFT JOIN JBStore s ON s.StoreNo = b.StoreNo
LEFT JOIN QTShop p ON p.ShopNo = b.ShopNo
LEFT JOIN JBEmployee e ON e.EmployeeNo = b.EmployeeNo
LEFT JOIN JBGoods g ON g.GoodsNo = a.GoodsNo
WHERE b.TotalFlag IS NULL OR b.TotalFlag = 0;
