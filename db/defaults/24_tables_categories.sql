-- The table list (see 20_tables.sql for the level rule): the category trees.
-- Nothing they hold references another table; the lists that file their rows
-- under a category reference them from higher levels.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoodsType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSupplierType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBClientType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBDepartMent', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBAccountObj', 0, 0);
