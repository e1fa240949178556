-- The internal-message report ("OA信息查询"): every message row with its
-- sender's and recipient's names. The statement selects from a derived table,
-- so the panel's fields (SendTime, SendName, ReceiveName) name its result
-- columns without a table alias.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryOAMSG', 'OA信息查询', '报表', 'SELECT * FROM (SELECT a.OAInfoID, a.SendTime, b.UserName AS SendName, c.UserName AS ReceiveName, a.SendSubject, a.SendMsg, a.ReceiveTime, CASE WHEN COALESCE(a.Flag,0) = 1 THEN ''已读'' ELSE ''未读'' END AS ReadState FROM FZOAInfo a LEFT JOIN JBUser b ON b.UserNo = a.SendOperaterID LEFT JOIN JBUser c ON c.UserNo = a.ReceiveOperaterID) q WHERE %s ORDER BY SendTime, OAInfoID', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 1, 'SendTime', '发送时间', 140, 1, 1, 0, 0, '发送时间', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 2, 'SendName', '发送人', 90, 1, 1, 0, 0, '发送人', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 3, 'ReceiveName', '接收人', 90, 1, 1, 0, 0, '接收人', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 4, 'SendSubject', '主题', 140, 1, 1, 0, 0, '主题', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 5, 'SendMsg', '信息内容', 260, 1, 1, 0, 0, '信息内容', 260, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 6, 'ReadState', '状态', 60, 1, 1, 0, 0, '状态', 60, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 7, 'ReceiveTime', '接收时间', 140, 1, 1, 0, 0, '接收时间', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryOAMSG', 8, 'OAInfoID', '编号', 60, 1, 0, 0, 1, '编号', 60, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryOAMSG', 1, 'SendTime', '发送时间', 3, 2, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryOAMSG', 2, 'SendName', '发送人', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryOAMSG', 3, 'ReceiveName', '接收人', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryOAMSG', 4, 'SendSubject', '主题', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryOAMSG', 5, 'SendMsg', '信息内容', 1, 1, 0);
