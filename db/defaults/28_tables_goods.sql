-- What hangs on a goods item: removed with it, copied after it.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoodsDiscount', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoodsCombine', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoodsBarCode', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBClothBarcode', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoodsPhoto', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBWarnQty', 2, 0);
