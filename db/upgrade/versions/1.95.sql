-- Version: 1.95
-- Date: 2026-12-14
-- Description: the retail day closing marks the deliveries and receipts it writes, finds the open till sales by an index of their own, and the retail data check reads the open sale lines through a view; the back office keeps the tills' counters, card levels, point bands and stored-value top-ups, and views the till sales; the promotion schemes: their window's statements and grid columns, their print template and their numbering counter "QTCXOrder" (prefix CX), which come with the upgrade package; the document total and detail reports, the opening-stock reports and the sales-order analyses by client and by goods get their statements, grid columns, advanced-query fields and print templates; the package brings them (dictionary and templates), no table changes; colour-size pivot reports, sales orders against stock converted to a purchase order, colour-size reports on dictionary statements; the stock movements of every approved stock document in one view, per line and per colour and size, for the stock in/out reports; the production reports "产品结构逆向展开" and "物料需求分析" get their statements, grid columns and conditions (rows of the upgrade package)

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
-- Sales deliveries (and their returns) by goods, colour and size.
CREATE VIEW v_CKXSDetailCS AS
SELECT m.OrderNo, m.OrderDate, m.ClientNo, p.ClientName, m.StoreNo, st.StoreCode, st.StoreName,
       d.SerialNo, d.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Season, g.YearBy, t.AutoCode AS GoodsTypeAutoCode,
       cs.ColorNo, COALESCE(co.ColorName, cs.ColorNo) AS ColorName, cs.SizeNo, COALESCE(sz.SizeName, cs.SizeNo) AS SizeName,
       (CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * cs.Quantity AS Quantity,
       CASE WHEN d.Quantity <> 0 THEN ROUND((CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * d.Amount * cs.Quantity / d.Quantity, 2) ELSE 0 END AS Amount
FROM CKXSCheck m
JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo
JOIN CKXSCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
JOIN JBGoods g ON g.GoodsNo = d.GoodsNo
LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo
LEFT JOIN JBClient p ON p.ClientNo = m.ClientNo
LEFT JOIN JBStore st ON st.StoreNo = m.StoreNo
LEFT JOIN JBColor co ON co.ColorNo = cs.ColorNo
LEFT JOIN JBSize sz ON sz.SizeNo = cs.SizeNo
WHERE m.CheckFlag = 1;

-- Purchase receipts (and their returns) by goods, colour and size.
CREATE VIEW v_CKJHDetailCS AS
SELECT m.OrderNo, m.OrderDate, m.SupplierNo, p.SupplierName, m.StoreNo, st.StoreCode, st.StoreName,
       d.SerialNo, d.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Season, g.YearBy, t.AutoCode AS GoodsTypeAutoCode,
       cs.ColorNo, COALESCE(co.ColorName, cs.ColorNo) AS ColorName, cs.SizeNo, COALESCE(sz.SizeName, cs.SizeNo) AS SizeName,
       (CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * cs.Quantity AS Quantity,
       CASE WHEN d.Quantity <> 0 THEN ROUND((CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * d.Amount * cs.Quantity / d.Quantity, 2) ELSE 0 END AS Amount
FROM CKJHCheck m
JOIN CKJHCheckDetail d ON d.OrderNo = m.OrderNo
JOIN CKJHCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
JOIN JBGoods g ON g.GoodsNo = d.GoodsNo
LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo
LEFT JOIN JBSupplier p ON p.SupplierNo = m.SupplierNo
LEFT JOIN JBStore st ON st.StoreNo = m.StoreNo
LEFT JOIN JBColor co ON co.ColorNo = cs.ColorNo
LEFT JOIN JBSize sz ON sz.SizeNo = cs.SizeNo
WHERE m.CheckFlag = 1;

-- Sales orders by goods, colour and size.
CREATE VIEW v_CKXSOrderDetailCS AS
SELECT m.OrderNo, m.OrderDate, m.ClientNo, p.ClientName, m.StoreNo, st.StoreCode, st.StoreName,
       d.SerialNo, d.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, g.Season, g.YearBy, t.AutoCode AS GoodsTypeAutoCode,
       cs.ColorNo, COALESCE(co.ColorName, cs.ColorNo) AS ColorName, cs.SizeNo, COALESCE(sz.SizeName, cs.SizeNo) AS SizeName,
       (1) * cs.Quantity AS Quantity,
       CASE WHEN d.Quantity <> 0 THEN ROUND((1) * d.Amount * cs.Quantity / d.Quantity, 2) ELSE 0 END AS Amount
FROM XSOrder m
JOIN XSOrderDetail d ON d.OrderNo = m.OrderNo
JOIN XSOrderDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
JOIN JBGoods g ON g.GoodsNo = d.GoodsNo
LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo
LEFT JOIN JBClient p ON p.ClientNo = m.ClientNo
LEFT JOIN JBStore st ON st.StoreNo = m.StoreNo
LEFT JOIN JBColor co ON co.ColorNo = cs.ColorNo
LEFT JOIN JBSize sz ON sz.SizeNo = cs.SizeNo
WHERE m.CheckFlag = 1;

-- Sales delivery lines (returns negative), with their store's number, code and name.
CREATE VIEW v_CKXSDetail AS
SELECT m.OrderNo, m.OrderDate, m.ClientNo, p.ClientName, m.StoreNo, st.StoreCode, st.StoreName,
       d.SerialNo, d.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit, t.AutoCode AS GoodsTypeAutoCode,
       (CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * d.Quantity AS Quantity,
       (CASE WHEN m.InOutTypeNo = 2 THEN -1 ELSE 1 END) * d.Amount AS Amount
FROM CKXSCheck m
JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo
JOIN JBGoods g ON g.GoodsNo = d.GoodsNo
LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = g.GoodsTypeNo
LEFT JOIN JBClient p ON p.ClientNo = m.ClientNo
LEFT JOIN JBStore st ON st.StoreNo = m.StoreNo
WHERE m.CheckFlag = 1;
CREATE VIEW v_CKInOutDetail AS
SELECT CAST('PK' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutTypeNo = 2 THEN 1 ELSE 0 END AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, CASE WHEN m.InOutTypeNo = 2 THEN COALESCE(d.CostAmount,0) ELSE COALESCE(d.Quantity,0) * COALESCE(d.Price,0) END AS Amount,
       CAST(CASE WHEN m.InOutTypeNo = 2 THEN '采购退货' ELSE '采购收货' END AS VARCHAR(40)) AS Type
FROM CKJHCheck m JOIN CKJHCheckDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('XJ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutTypeNo = 2 THEN 0 ELSE 1 END AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST(CASE WHEN m.InOutTypeNo = 2 THEN '销售退货' ELSE '销售出货' END AS VARCHAR(40)) AS Type
FROM CKXSCheck m JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('QC' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('期初录入' AS VARCHAR(40)) AS Type
FROM CKInitStore m JOIN CKInitStoreDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('DB' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.OutStoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('调拨出库' AS VARCHAR(40)) AS Type
FROM CKMove m JOIN CKMoveDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('DB' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.InStoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('调拨入库' AS VARCHAR(40)) AS Type
FROM CKMove m JOIN CKMoveDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('SF' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutFlag = 1 THEN 1 ELSE 0 END AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST(CASE WHEN m.InOutFlag = 1 THEN '其他出库' ELSE '其他入库' END AS VARCHAR(40)) AS Type
FROM CKOtherInOut m JOIN CKOtherInOutDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('ZZ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, m.GoodsNo AS GoodsNo, 0 AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(m.Quantity,0) AS Quantity, COALESCE(m.Quantity,0) * COALESCE(m.CKPrice,0) AS Amount,
       CAST('组装入库' AS VARCHAR(40)) AS Type
FROM CKCombine m
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('ZZ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('组装出库' AS VARCHAR(40)) AS Type
FROM CKCombine m JOIN CKCombineDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('CD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, m.GoodsNo AS GoodsNo, 0 AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(m.Quantity,0) AS Quantity, COALESCE(m.Quantity,0) * COALESCE(m.CKPrice,0) AS Amount,
       CAST('拆分出库' AS VARCHAR(40)) AS Type
FROM CKDepart m
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('CD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('拆分入库' AS VARCHAR(40)) AS Type
FROM CKDepart m JOIN CKDepartDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('BS' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('报损出库' AS VARCHAR(40)) AS Type
FROM CKLose m JOIN CKLoseDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('PD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN COALESCE(d.Quantity,0) < 0 THEN 1 ELSE 0 END AS InOutFlag, ABS(COALESCE(d.Quantity,0)) AS Quantity, ABS(COALESCE(d.Quantity,0)) * COALESCE(d.CKPrice,0) AS Amount,
       CAST(CASE WHEN COALESCE(d.Quantity,0) < 0 THEN '盘亏出库' ELSE '盘盈入库' END AS VARCHAR(40)) AS Type
FROM CKCheck m JOIN CKCheckDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1 AND COALESCE(d.Quantity,0) <> 0
UNION ALL
SELECT CAST('QP' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN COALESCE(d.Quantity,0) < 0 THEN 1 ELSE 0 END AS InOutFlag, ABS(COALESCE(d.Quantity,0)) AS Quantity, ABS(COALESCE(d.Quantity,0)) * COALESCE(d.CKPrice,0) AS Amount,
       CAST(CASE WHEN COALESCE(d.Quantity,0) < 0 THEN '盘亏出库' ELSE '盘盈入库' END AS VARCHAR(40)) AS Type
FROM CKWholeCheck m JOIN CKWholeCheckDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1 AND COALESCE(d.Quantity,0) <> 0
UNION ALL
SELECT CAST('LL' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('生产加工领料' AS VARCHAR(40)) AS Type
FROM SCTakeMaterial m JOIN SCTakeMaterialDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('TL' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('生产加工退料' AS VARCHAR(40)) AS Type
FROM SCReturnMaterial m JOIN SCReturnMaterialDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('MI' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(d.Quantity,0) AS Quantity, COALESCE(d.CKAmount,0) AS Amount,
       CAST('生产加工验收入库' AS VARCHAR(40)) AS Type
FROM SCInStoreOrder m JOIN SCInStoreOrderDetail d ON d.OrderNo = m.OrderNo
WHERE m.CheckFlag = 1;

CREATE VIEW v_CKInOutDetailCS AS
SELECT CAST('PK' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001') AS ColorNo, COALESCE(cs.SizeNo,'001') AS SizeNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutTypeNo = 2 THEN 1 ELSE 0 END AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN CASE WHEN m.InOutTypeNo = 2 THEN COALESCE(d.CostAmount,0) ELSE COALESCE(d.Quantity,0) * COALESCE(d.Price,0) END WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (CASE WHEN m.InOutTypeNo = 2 THEN COALESCE(d.CostAmount,0) ELSE COALESCE(d.Quantity,0) * COALESCE(d.Price,0) END) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST(CASE WHEN m.InOutTypeNo = 2 THEN '采购退货' ELSE '采购收货' END AS VARCHAR(40)) AS Type
FROM CKJHCheck m JOIN CKJHCheckDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKJHCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('XJ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutTypeNo = 2 THEN 0 ELSE 1 END AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST(CASE WHEN m.InOutTypeNo = 2 THEN '销售退货' ELSE '销售出货' END AS VARCHAR(40)) AS Type
FROM CKXSCheck m JOIN CKXSCheckDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKXSCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('QC' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('期初录入' AS VARCHAR(40)) AS Type
FROM CKInitStore m JOIN CKInitStoreDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKInitStoreDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('DB' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.OutStoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('调拨出库' AS VARCHAR(40)) AS Type
FROM CKMove m JOIN CKMoveDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKMoveDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('DB' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.InStoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('调拨入库' AS VARCHAR(40)) AS Type
FROM CKMove m JOIN CKMoveDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKMoveDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('SF' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN m.InOutFlag = 1 THEN 1 ELSE 0 END AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST(CASE WHEN m.InOutFlag = 1 THEN '其他出库' ELSE '其他入库' END AS VARCHAR(40)) AS Type
FROM CKOtherInOut m JOIN CKOtherInOutDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKOtherInOutDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('ZZ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, m.GoodsNo AS GoodsNo, COALESCE(NULLIF(m.ColorNo,''),'001'), COALESCE(NULLIF(m.SizeNo,''),'001'), 0 AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, COALESCE(m.Quantity,0) AS Quantity, COALESCE(m.Quantity,0) * COALESCE(m.CKPrice,0) AS Amount,
       CAST('组装入库' AS VARCHAR(40)) AS Type
FROM CKCombine m
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('ZZ' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('组装出库' AS VARCHAR(40)) AS Type
FROM CKCombine m JOIN CKCombineDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKCombineDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('CD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, m.GoodsNo AS GoodsNo, COALESCE(NULLIF(m.ColorNo,''),'001'), COALESCE(NULLIF(m.SizeNo,''),'001'), 0 AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, COALESCE(m.Quantity,0) AS Quantity, COALESCE(m.Quantity,0) * COALESCE(m.CKPrice,0) AS Amount,
       CAST('拆分出库' AS VARCHAR(40)) AS Type
FROM CKDepart m
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('CD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('拆分入库' AS VARCHAR(40)) AS Type
FROM CKDepart m JOIN CKDepartDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKDepartDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('BS' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('报损出库' AS VARCHAR(40)) AS Type
FROM CKLose m JOIN CKLoseDetail d ON d.OrderNo = m.OrderNo LEFT JOIN CKLoseDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('PD' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, cs.ColorNo, cs.SizeNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN COALESCE(cs.Quantity,0) < 0 THEN 1 ELSE 0 END AS InOutFlag, ABS(COALESCE(cs.Quantity,0)) AS Quantity, ABS(COALESCE(cs.Quantity,0)) * COALESCE(d.CKPrice,0) AS Amount,
       CAST(CASE WHEN COALESCE(cs.Quantity,0) < 0 THEN '盘亏出库' ELSE '盘盈入库' END AS VARCHAR(40)) AS Type
FROM CKCheck m JOIN CKCheckDetail d ON d.OrderNo = m.OrderNo JOIN CKCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1 AND COALESCE(cs.Quantity,0) <> 0
UNION ALL
SELECT CAST('QP' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, cs.ColorNo, cs.SizeNo, d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       CASE WHEN COALESCE(cs.Quantity,0) < 0 THEN 1 ELSE 0 END AS InOutFlag, ABS(COALESCE(cs.Quantity,0)) AS Quantity, ABS(COALESCE(cs.Quantity,0)) * COALESCE(d.CKPrice,0) AS Amount,
       CAST(CASE WHEN COALESCE(cs.Quantity,0) < 0 THEN '盘亏出库' ELSE '盘盈入库' END AS VARCHAR(40)) AS Type
FROM CKWholeCheck m JOIN CKWholeCheckDetail d ON d.OrderNo = m.OrderNo JOIN CKWholeCheckDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1 AND COALESCE(cs.Quantity,0) <> 0
UNION ALL
SELECT CAST('LL' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       1 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('生产加工领料' AS VARCHAR(40)) AS Type
FROM SCTakeMaterial m JOIN SCTakeMaterialDetail d ON d.OrderNo = m.OrderNo LEFT JOIN SCTakeMaterialDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('TL' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('生产加工退料' AS VARCHAR(40)) AS Type
FROM SCReturnMaterial m JOIN SCReturnMaterialDetail d ON d.OrderNo = m.OrderNo LEFT JOIN SCReturnMaterialDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1
UNION ALL
SELECT CAST('MI' AS VARCHAR(4)) AS BillKind, m.OrderNo, m.OrderDate, m.StoreNo AS StoreNo, d.GoodsNo AS GoodsNo, COALESCE(cs.ColorNo,'001'), COALESCE(cs.SizeNo,'001'), d.SerialNo AS SerialNo, m.DepartmentNo, m.EmployeeNo,
       0 AS InOutFlag, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.Quantity,0) ELSE COALESCE(cs.Quantity,0) END AS Quantity, CASE WHEN cs.OrderNo IS NULL THEN COALESCE(d.CKAmount,0) WHEN COALESCE(d.Quantity,0) = 0 THEN 0 ELSE (COALESCE(d.CKAmount,0)) * COALESCE(cs.Quantity,0) * 1.0 / COALESCE(d.Quantity,0) END AS Amount,
       CAST('生产加工验收入库' AS VARCHAR(40)) AS Type
FROM SCInStoreOrder m JOIN SCInStoreOrderDetail d ON d.OrderNo = m.OrderNo LEFT JOIN SCInStoreOrderDetailCS cs ON cs.OrderNo = d.OrderNo AND cs.SerialNo = d.SerialNo
WHERE m.CheckFlag = 1;
