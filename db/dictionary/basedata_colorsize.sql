-- The lists of colours, sizes, colour groups and size groups: their statements
-- (the list's condition goes in place of "%s"), their grid columns and the
-- fields of their advanced query. The key column of each statement is the
-- table's key, which the record editors write by. The columns operators see
-- (CClientName, ClientWidth, ClientVisibleFlag) start as the defaults, as the
-- dictionary editor's save leaves them.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLColor', '颜色资料', '基本资料', 'SELECT ColorNo, ColorCode, ColorName, Memo, SystemFlag FROM JBColor WHERE %s ORDER BY ColorCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLColor', 1, 'ColorCode', '颜色编号', 90, 1, 1, 0, 0, '颜色编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLColor', 2, 'ColorName', '颜色名称', 160, 1, 1, 0, 0, '颜色名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLColor', 3, 'Memo', '备注', 240, 1, 1, 0, 0, '备注', 240, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLColor', 4, 'ColorNo', '颜色序号', 90, 1, 0, 1, 1, '颜色序号', 90, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLColor', 5, 'SystemFlag', '系统数据', 60, 1, 0, 1, 0, '系统数据', 60, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSize', '尺码资料', '基本资料', 'SELECT SizeNo, SizeCode, SizeName, Memo, SystemFlag FROM JBSize WHERE %s ORDER BY SizeCode', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSize', 1, 'SizeCode', '尺码编号', 90, 1, 1, 0, 0, '尺码编号', 90, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSize', 2, 'SizeName', '尺码名称', 160, 1, 1, 0, 0, '尺码名称', 160, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSize', 3, 'Memo', '备注', 240, 1, 1, 0, 0, '备注', 240, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSize', 4, 'SizeNo', '尺码序号', 90, 1, 0, 1, 1, '尺码序号', 90, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSize', 5, 'SystemFlag', '系统数据', 60, 1, 0, 1, 0, '系统数据', 60, 0);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLCGroup', '颜色组资料', '基本资料', 'SELECT g.CGroupNo, g.CGroupName, (SELECT COUNT(*) FROM JBCGroupDetail d WHERE d.CGroupNo = g.CGroupNo) AS MemberCount FROM JBCGroup g WHERE %s ORDER BY g.CGroupNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLCGroup', 1, 'CGroupNo', '颜色组编号', 100, 1, 1, 0, 1, '颜色组编号', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLCGroup', 2, 'CGroupName', '颜色组名称', 200, 1, 1, 0, 0, '颜色组名称', 200, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLCGroup', 3, 'MemberCount', '颜色数', 70, 1, 1, 0, 0, '颜色数', 70, 1);

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLSGroup', '尺码组资料', '基本资料', 'SELECT g.SGroupNo, g.SGroupName, (SELECT COUNT(*) FROM JBSGroupDetail d WHERE d.SGroupNo = g.SGroupNo) AS MemberCount FROM JBSGroup g WHERE %s ORDER BY g.SGroupNo', 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSGroup', 1, 'SGroupNo', '尺码组编号', 100, 1, 1, 0, 1, '尺码组编号', 100, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSGroup', 2, 'SGroupName', '尺码组名称', 200, 1, 1, 0, 0, '尺码组名称', 200, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag, CClientName, ClientWidth, ClientVisibleFlag) VALUES ('SQLSGroup', 3, 'MemberCount', '尺码数', 70, 1, 1, 0, 0, '尺码数', 70, 1);

-- The advanced query of the four lists (the module is the list's form name).
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmColorInfo', 1, 'ColorCode', '颜色编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmColorInfo', 2, 'ColorName', '颜色名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmColorInfo', 3, 'Memo', '备注', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmSizeInfo', 1, 'SizeCode', '尺码编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmSizeInfo', 2, 'SizeName', '尺码名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmSizeInfo', 3, 'Memo', '备注', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmCGroupInfo', 1, 'g.CGroupNo', '颜色组编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmCGroupInfo', 2, 'g.CGroupName', '颜色组名称', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmSGroup', 1, 'g.SGroupNo', '尺码组编号', 1, 1, 0);
INSERT INTO XTFCondition(ModuleNo, SerialNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) VALUES ('frmSGroup', 2, 'g.SGroupName', '尺码组名称', 1, 1, 0);
