-- The groups of the module column settings: a group is an entry whose Name is
-- the DataType of its members, and the top level has DataType '0'. These four
-- gather the entries of the four kinds; they carry no statement and no columns.

INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('GroupBaseInfo', '基本资料', '0', NULL, 1);
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('GroupBill', '单据', '0', NULL, 1);
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('GroupReport', '报表', '0', NULL, 1);
INSERT INTO XTSqlData(DataNo, Name, DataType, DataSql, ClientUseFlag) VALUES ('GroupSelect', '资料选择', '0', NULL, 1);
