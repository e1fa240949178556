-- The operator list: its statement (the list's condition goes in place of
-- "%s") and grid columns. Password holds a salted hash and is never shown;
-- IsSystemDefault and IsStopped are display texts, translated when shown.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('SQLUser', '操作员及权限', '系统管理', 'SELECT UserNo, UserCode, UserName, Password, StopFlag, SystemFlag, CASE WHEN COALESCE(SystemFlag,0)=1 THEN ''是'' ELSE ''否'' END AS IsSystemDefault, CASE WHEN COALESCE(StopFlag,0)=1 THEN ''是'' ELSE ''否'' END AS IsStopped FROM JBUser WHERE %s ORDER BY UserNo', 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 1, 'UserCode', '操作员编号', 110, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 2, 'UserName', '操作员名称', 160, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 3, 'IsSystemDefault', '是否系统管理员', 110, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 4, 'IsStopped', '是否已停止', 90, 1, 1, 0, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 5, 'UserNo', '操作员序号', 80, 1, 0, 1, 1);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 6, 'Password', '密码', 80, 1, 0, 1, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 7, 'StopFlag', '停用', 60, 1, 0, 1, 0);
INSERT INTO XTSqlField(DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag) VALUES ('SQLUser', 8, 'SystemFlag', '系统数据', 60, 1, 0, 1, 0);
