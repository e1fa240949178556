-- The table list (see 20_tables.sql for the level rule): the per-form texts of
-- the windows. They ship with the program like the dictionary, so the reset,
-- the carry-over and the account copy leave them alone.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBCompent', 0, 1);
