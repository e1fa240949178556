-- The five charts of client relations: how many clients each value of one
-- classification (level, source, kind, industry, status) holds. Each
-- statement returns the value's name and Qty, one row per value that has a
-- client, in the order of the value's code; a client without the
-- classification is counted under none. Their condition goes in place of
-- "%s" (the windows show the whole result); the advanced query's fields are
-- columns of the client and of the classification, usable before grouping.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryClientLevel', '客户等级分析统计', '报表', 'SELECT l.LevelName, COUNT(a.ClientNo) AS Qty FROM JBClient a INNER JOIN JBClientLevel l ON l.ClientLevelNo = a.ClientLevelNo WHERE %s GROUP BY l.ClientLevelNo, l.LevelCode, l.LevelName ORDER BY l.LevelCode, l.ClientLevelNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientLevel', 1, 'LevelName', '客户级别', 160, 1, 1, 0, 0, '客户级别', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientLevel', 2, 'Qty', '数量', 90, 1, 1, 0, 0, '数量', 90, 1);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientLevel', 1, 'l.LevelName', '客户级别', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientLevel', 2, 'a.ClientCode', '客户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientLevel', 3, 'a.ClientName', '客户名称', 1, 1, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SqlQryClientSource', '客户来源分析', '报表', 'SELECT s.KHSoureceName, COUNT(a.ClientNo) AS Qty FROM JBClient a INNER JOIN KHBSourece s ON s.KHSoureceNo = a.KHSoureceNo WHERE %s GROUP BY s.KHSoureceNo, s.KHSoureceCode, s.KHSoureceName ORDER BY s.KHSoureceCode, s.KHSoureceNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SqlQryClientSource', 1, 'KHSoureceName', '客户来源', 160, 1, 1, 0, 0, '客户来源', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SqlQryClientSource', 2, 'Qty', '数量', 90, 1, 1, 0, 0, '数量', 90, 1);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientSource', 1, 's.KHSoureceName', '客户来源', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientSource', 2, 'a.ClientCode', '客户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientSource', 3, 'a.ClientName', '客户名称', 1, 1, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryClientKind', '客户类型分析', '报表', 'SELECT k.ClientKindName, COUNT(a.ClientNo) AS Qty FROM JBClient a INNER JOIN KHBClientKind k ON k.ClientKindNo = a.ClientKindNo WHERE %s GROUP BY k.ClientKindNo, k.ClientKindName ORDER BY k.ClientKindNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientKind', 1, 'ClientKindName', '类型', 160, 1, 1, 0, 0, '类型', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientKind', 2, 'Qty', '数量', 90, 1, 1, 0, 0, '数量', 90, 1);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientKind', 1, 'k.ClientKindName', '类型', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientKind', 2, 'a.ClientCode', '客户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientKind', 3, 'a.ClientName', '客户名称', 1, 1, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryClientIndustry', '客户行业分析', '报表', 'SELECT i.IndustryName, COUNT(a.ClientNo) AS Qty FROM JBClient a INNER JOIN KHBIndustry i ON i.IndustryNo = a.IndustryNo WHERE %s GROUP BY i.IndustryNo, i.IndustryName ORDER BY i.IndustryNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientIndustry', 1, 'IndustryName', '客户行业', 160, 1, 1, 0, 0, '客户行业', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientIndustry', 2, 'Qty', '数量', 90, 1, 1, 0, 0, '数量', 90, 1);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientIndustry', 1, 'i.IndustryName', '客户行业', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientIndustry', 2, 'a.ClientCode', '客户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientIndustry', 3, 'a.ClientName', '客户名称', 1, 1, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryClientStatus', '客户状态分析', '报表', 'SELECT s.KHStatusNAme AS KhStatusName, COUNT(a.ClientNo) AS Qty FROM JBClient a INNER JOIN KHBStatus s ON s.KHStatusNo = a.KHStatusNo WHERE %s GROUP BY s.KHStatusNo, s.KHStatusCode, s.KHStatusNAme ORDER BY s.KHStatusCode, s.KHStatusNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientStatus', 1, 'KhStatusName', '状态', 160, 1, 1, 0, 0, '状态', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryClientStatus', 2, 'Qty', '数量', 90, 1, 1, 0, 0, '数量', 90, 1);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientStatus', 1, 's.KHStatusNAme', '状态', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientStatus', 2, 'a.ClientCode', '客户编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryClientStatus', 3, 'a.ClientName', '客户名称', 1, 1, 0);
