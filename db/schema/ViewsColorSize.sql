-- The views of the colour-size reports. Each lists the lines of approved
-- documents, red copies included (their negated lines take the original back
-- out), so every sum is what the postings booked. A delivery or receipt of the
-- return type (InOutTypeNo 2) counts negative. A colour-size row's amount is
-- its share of its line's amount, rounded to the cent.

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
