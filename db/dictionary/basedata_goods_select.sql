-- The goods selectors (one item for the lookups, several for the documents):
-- the goods table is aliased "a", since the lookups' stop filter and the
-- openers' conditions name a.StopFlag; the category joins as "t" and offers
-- its tree code AutoCode, by which the category tree filters the rows. The
-- cost and purchase prices are masked in the grid for operators without the
-- rights to see them. The key column is the goods key GoodsNo.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSelectGoods', '选择商品', '资料选择', 'SELECT a.GoodsNo, a.GoodsCode, a.GoodsName, a.BarCode, a.Model, a.BaseUnit, a.CostPrice, a.BRefPrice, a.SRefPrice, a.GoodsTypeNo, t.GoodsTypeName, t.AutoCode, b.BrandName FROM JBGoods a LEFT JOIN JBGoodsType t ON t.GoodsTypeNo = a.GoodsTypeNo LEFT JOIN JBBrand b ON b.BrandNo = a.BrandNo WHERE %s ORDER BY a.GoodsCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 1, 'GoodsCode', '商品编号', 100, 1, 1, 0, 0, '商品编号', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 2, 'GoodsName', '商品名称', 160, 1, 1, 0, 0, '商品名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 3, 'Model', '型号规格', 120, 1, 1, 0, 0, '型号规格', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 4, 'BaseUnit', '单位', 50, 1, 1, 0, 0, '单位', 50, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 5, 'SRefPrice', '销价', 80, 1, 1, 0, 0, '销价', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 6, 'CostPrice', '成本价', 80, 1, 1, 0, 0, '成本价', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 7, 'BRefPrice', '进价', 110, 1, 1, 0, 0, '进价', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 8, 'BarCode', '条形码', 110, 1, 1, 0, 0, '条形码', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 9, 'GoodsTypeName', '商品类别', 120, 1, 1, 0, 0, '商品类别', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 10, 'BrandName', '品牌', 80, 1, 1, 0, 0, '品牌', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 11, 'AutoCode', '商品类别编号', 120, 1, 0, 0, 0, '商品类别编号', 120, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectGoods', 12, 'GoodsNo', '商品序号', 100, 1, 0, 0, 1, '商品序号', 100, 0);
