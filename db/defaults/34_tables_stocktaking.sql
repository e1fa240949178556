-- Stock-taking and the cost price adjustment: masters, then lines, then
-- colour-size rows; their number counters.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKCheck', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKWholeCheck', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKSaveCheck', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKAdjustPc', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKCheckDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKWholeCheckDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKSaveCheckDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKAdjustPcDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKCheckDetailCS', 6, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKWholeCheckDetailCS', 6, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKSaveCheckDetailCS', 6, 0);

INSERT INTO JBBill(BillName, PreNo) VALUES ('CKCheck', 'PD');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKWholeCheck', 'QP');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKSaveCheck', 'BP');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKAdjustPc', 'TJ');
