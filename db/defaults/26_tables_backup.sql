-- The table list (see 20_tables.sql for the level rule): the automatic backup's
-- schedule and its run records reference no other table.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTBackUp', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTBackUpRun', 0, 0);
