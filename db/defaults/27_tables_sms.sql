-- The short-message tables.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SMSet', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SMOrder', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SMOrderMember', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SMQryOrder', 0, 0);
