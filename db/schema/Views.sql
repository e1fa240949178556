-- Views that read the tables of several modules: this file runs after every
-- module's tables are made.

-- The lines of the open till sales with the back-office records they name:
-- each code is empty where the store, shop, salesperson or goods is gone.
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
