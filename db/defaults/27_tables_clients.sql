-- The client records and the owner-change log name their client by number only.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContact', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContactMan', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHSaleChance', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHSaleChanceDetail', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHServer', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHInterview', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHCompact', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHStop', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHOPChange', 0, 0);
