-- Two goods the demonstration shop sells at once: colours, sizes, a barcode for
-- every colour and size, prices and their opening stock in the demonstration store.
INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES ('1111000001', '01', '白色', 0);
INSERT INTO JBColor(ColorNo, ColorCode, ColorName, SystemFlag) VALUES ('1111000002', '02', '黑色', 0);
INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo, SystemFlag) VALUES ('1111000001', 'S', 'S', '1', 0);
INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo, SystemFlag) VALUES ('1111000002', 'M', 'M', '2', 0);
INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo, SystemFlag) VALUES ('1111000003', 'L', 'L', '3', 0);
INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES ('1111000001', '黑白');
INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES ('1111000001', '1111000001');
INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES ('1111000001', '1111000002');
INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES ('1111000001', 'S-L');
INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES ('1111000001', '1111000001');
INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES ('1111000001', '1111000002');
INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES ('1111000001', '1111000003');

INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CostPrice, SRefPrice, MinSPrice, MemberPrice, CSOptions, CGroupNo, SGroupNo, DownLogNo)
VALUES ('1111000011', 'T2001', '纯棉T恤', '6920000000011', '件', 25, 59, 25, 55, 3, '1111000001', '1111000001', 1);
INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, CostPrice, SRefPrice, MinSPrice, MemberPrice, CSOptions, CGroupNo, SGroupNo, DownLogNo)
VALUES ('1111000012', 'T2002', '休闲短裤', '6920000000028', '条', 40, 89, 40, 85, 3, '1111000001', '1111000001', 1);

-- The demonstration store's stock comes in by an opening-stock document
-- ("期初库存商品录入单"), which the account's creation approves through its
-- posting, so that every report of stock and of its movements shows it. Its
-- number is the counter's first; the counter goes on after it. The creation
-- dates it on the day the account is made.
INSERT INTO CKInitStore(OrderNo, OrderDate, Operator, StoreNo, CKAmount, CheckFlag, Memo)
VALUES ('QC000001', NULL, 'Administrator', '1111000001', 5655, 0, NULL);
UPDATE JBBill SET OrderNo = 1 WHERE BillName = 'CKInitStore' AND (OrderNo IS NULL OR OrderNo < 1);

-- Barcodes: the goods barcode without its check digit, the colour code, then 01 to 03 for S to L.
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010101', '1111000001', '1111000001');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000001', '1111000001', 10);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010102', '1111000001', '1111000002');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000001', '1111000002', 12);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010103', '1111000001', '1111000003');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000001', '1111000003', 14);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010201', '1111000002', '1111000001');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000002', '1111000001', 15);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010202', '1111000002', '1111000002');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000002', '1111000002', 17);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000011', '6920000000010203', '1111000002', '1111000003');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 1, '1111000002', '1111000003', 19);
INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, Amount, CKPrice, CKAmount) VALUES ('QC000001', 1, '1111000011', 3, 87, 25, 2175, 25, 2175);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020101', '1111000001', '1111000001');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000001', '1111000001', 10);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020102', '1111000001', '1111000002');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000001', '1111000002', 12);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020103', '1111000001', '1111000003');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000001', '1111000003', 14);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020201', '1111000002', '1111000001');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000002', '1111000001', 15);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020202', '1111000002', '1111000002');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000002', '1111000002', 17);
INSERT INTO JBClothBarcode(GoodsNo, BarCode, ColorNo, SizeNo) VALUES ('1111000012', '6920000000020203', '1111000002', '1111000003');
INSERT INTO CKInitStoreDetailCS(OrderNo, SerialNo, ColorNo, SizeNo, Quantity) VALUES ('QC000001', 2, '1111000002', '1111000003', 19);
INSERT INTO CKInitStoreDetail(OrderNo, SerialNo, GoodsNo, CSOptions, Quantity, Price, Amount, CKPrice, CKAmount) VALUES ('QC000001', 2, '1111000012', 3, 87, 40, 3480, 40, 3480);
