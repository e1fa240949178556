-- The table list (see 20_tables.sql for the level rule): the advanced-filter
-- fields ship with the program like the dictionary, so the reset, the carry-over
-- and the account copy leave them alone; XTFilterTemp only gives condition rows
-- their shape and never holds a row.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTFCondition', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTFilterTemp', 0, 1);
