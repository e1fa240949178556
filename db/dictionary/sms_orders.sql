-- The bulk short message ("短信群发单"): the document's statements (they name
-- their table "a" and end before their WHERE; the document engine adds the
-- number), the recipients' picker ("通讯记录") over V_Msg, and the two reports
-- of messages waiting and sent with their advanced-filter fields. The reports
-- select from a derived table, so the panel's fields name its result columns.

-- The document and its recipient lines.
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSMOrder', '短信群发单', '单据', 'SELECT a.* FROM SMOrder a', 1);
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSMOrderDetail', '短信群发单明细', '单据', 'SELECT a.* FROM SMOrderMember a', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 1, 'CardsCode', '编号', 100, 0, 1, 0, 0, '编号', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 2, 'HolderName', '收信人', 110, 1, 1, 0, 0, '收信人', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 3, 'Telephone', '手机号码', 110, 0, 1, 0, 0, '手机号码', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 4, 'BirhtDate', '生日', 90, 1, 1, 0, 0, '生日', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 5, 'TimingDate', '发送时间', 140, 1, 1, 0, 0, '发送时间', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSMOrderDetail', 6, 'SerialNo', '序号', 50, 1, 0, 0, 0, '序号', 50, 0);

-- The picker: everybody a message can go to.
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSelectMsg', '通讯记录', '选择', 'SELECT * FROM (SELECT CardNo, TypeCode, CASE TypeCode WHEN 1 THEN ''会员'' WHEN 2 THEN ''员工'' WHEN 3 THEN ''客户'' ELSE ''供应商'' END AS TypeName, CardsCode, HolderNAme, BirhtDate, Telephone FROM V_Msg) v WHERE %s ORDER BY TypeCode, CardsCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 1, 'CardsCode', '编号', 100, 1, 1, 0, 1, '编号', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 2, 'HolderNAme', '姓名', 120, 1, 1, 0, 0, '姓名', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 3, 'Telephone', '手机号码', 110, 1, 1, 0, 0, '手机号码', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 4, 'BirhtDate', '生日', 90, 1, 1, 0, 0, '生日', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 5, 'TypeName', '类别', 70, 1, 1, 0, 0, '类别', 70, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 6, 'CardNo', '内码', 60, 1, 0, 0, 0, '内码', 60, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSelectMsg', 7, 'TypeCode', '类别号', 40, 1, 0, 0, 0, '类别号', 40, 0);

-- Waiting: the recipients of every document not approved yet.
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQryNotSendMsg', '未发送短信查询', '报表', 'SELECT * FROM (SELECT a.OrderNo, a.OrderDate, a.TypeNo, a.Operator, a.Memo, b.CardsCode, b.HolderName, b.Telephone, b.TimingDate, b.SerialNo FROM SMOrder a JOIN SMOrderMember b ON b.OrderNo = a.OrderNo WHERE COALESCE(a.CheckFlag, 0) = 0 AND COALESCE(b.HolderName, '''') <> '''') a WHERE %s ORDER BY OrderDate, OrderNo, SerialNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 1, 'OrderNo', '单据编号', 120, 1, 1, 0, 1, '单据编号', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 2, 'OrderDate', '单据日期', 90, 1, 1, 0, 0, '单据日期', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 3, 'TypeNo', '发送方式', 80, 1, 1, 0, 0, '发送方式', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 4, 'CardsCode', '编号', 90, 1, 1, 0, 0, '编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 5, 'HolderName', '收信人', 100, 1, 1, 0, 0, '收信人', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 6, 'Telephone', '手机号码', 110, 1, 1, 0, 0, '手机号码', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 7, 'TimingDate', '发送时间', 140, 1, 1, 0, 0, '发送时间', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 8, 'Memo', '发送内容', 240, 1, 1, 0, 0, '发送内容', 240, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQryNotSendMsg', 9, 'Operator', '制单人', 80, 1, 1, 0, 0, '制单人', 80, 1);

-- Sent: the recipients as the approval of a document still approved copied them.
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLQrySendMsg', '已发送短信查询', '报表', 'SELECT * FROM (SELECT q.OrderNo, q.TimingDate, q.TypeNo, q.CardsCode, q.HolderName, q.Telephone, q.Memo, q.CheckMan FROM SMQryOrder q JOIN SMOrder o ON o.OrderNo = q.OrderNo WHERE o.CheckFlag = 1) a WHERE %s ORDER BY TimingDate, OrderNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 1, 'OrderNo', '单据编号', 120, 1, 1, 0, 1, '单据编号', 120, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 2, 'TimingDate', '发送时间', 140, 1, 1, 0, 0, '发送时间', 140, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 3, 'TypeNo', '发送方式', 80, 1, 1, 0, 0, '发送方式', 80, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 4, 'CardsCode', '编号', 90, 1, 1, 0, 0, '编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 5, 'HolderName', '收信人', 100, 1, 1, 0, 0, '收信人', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 6, 'Telephone', '手机号码', 110, 1, 1, 0, 0, '手机号码', 110, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 7, 'Memo', '发送内容', 240, 1, 1, 0, 0, '发送内容', 240, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLQrySendMsg', 8, 'CheckMan', '审核人', 80, 1, 1, 0, 0, '审核人', 80, 1);

-- The advanced filter of both reports.
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 1, 'OrderDate', '单据日期', 3, 2, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 2, 'OrderNo', '单据编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 3, 'TypeNo', '发送方式', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 4, 'HolderName', '收信人', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 5, 'Telephone', '手机号码', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQryNotSendMsg', 6, 'Memo', '发送内容', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 1, 'TimingDate', '发送时间', 3, 2, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 2, 'OrderNo', '单据编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 3, 'TypeNo', '发送方式', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 4, 'HolderName', '收信人', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 5, 'Telephone', '手机号码', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmQrySendMsg', 6, 'Memo', '发送内容', 1, 1, 0);
