-- The all-documents report ("单据信息汇总表"): every document of the view
-- V_JXCAllOrder with its warehouse's name and its approval state in words.
-- The statement selects from a derived table, so the panel's fields
-- (OrderDate, OrderType, COALESCE(CheckFlag,0)) and a handed-over condition
-- (StoreNo) name its result columns without a table alias. OrderTypeName is
-- the kind shown (translated in English); OrderType the key it is filtered by.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryAllOrderMsg', '单据信息汇总表', '报表', 'SELECT * FROM (SELECT a.OrderNo, a.OrderType, a.OrderType AS OrderTypeName, a.OrderDate, a.StoreNo, s.StoreCode, s.StoreName, a.CheckFlag, CASE WHEN COALESCE(a.CheckFlag,0) = 1 THEN ''已审核'' ELSE ''未审核'' END AS CheckStatus FROM V_JXCAllOrder a LEFT JOIN JBStore s ON s.StoreNo = a.StoreNo) q WHERE %s ORDER BY OrderDate, OrderNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 1, 'OrderNo', '单据编号', 140, 1, 1, 0, 1, '单据编号', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 2, 'OrderTypeName', '单据类型', 150, 1, 1, 0, 0, '单据类型', 150, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 3, 'OrderDate', '单据日期', 140, 1, 1, 0, 0, '单据日期', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 4, 'StoreCode', '仓库编号', 110, 1, 1, 0, 0, '仓库编号', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 5, 'StoreName', '仓库名称', 140, 1, 1, 0, 0, '仓库名称', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 6, 'CheckStatus', '审核状态', 100, 1, 1, 0, 0, '审核状态', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 7, 'OrderType', '单据类型', 150, 1, 0, 0, 0, '单据类型', 150, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 8, 'StoreNo', '仓库', 90, 1, 0, 0, 0, '仓库', 90, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryAllOrderMsg', 9, 'CheckFlag', '审核状态', 60, 1, 0, 0, 0, '审核状态', 60, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryAllOrderMsg', 1, 'OrderNo', '单据编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryAllOrderMsg', 2, 'OrderType', '单据类型', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryAllOrderMsg', 3, 'OrderDate', '单据日期', 3, 2, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryAllOrderMsg', 4, 'StoreName', '仓库名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryAllOrderMsg', 5, 'COALESCE(CheckFlag,0)', '审核状态', 6, 34, 0);
