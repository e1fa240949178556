-- Every approved stock movement, one row per document line (per colour and
-- size in v_CKInOutDetailCS), as the postings move the stock: BillKind is the
-- document kind's number prefix, StoreNo the store it moves (a transfer
-- gives two rows, out of its source and into its target), InOutFlag 0 in and
-- 1 out, Quantity and Amount (at cost) in that direction. Red copies are
-- approved documents with negated figures, so a reversed document and its
-- copy cancel. A count sheet's difference comes in when positive and goes out
-- when negative. Type is the movement's word of the phrase table. Lines of
-- goods without colours and sizes move colour and size "001".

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
