-- Table-list rows of the tills' tables (levels as in 20_tables.sql): the
-- shared parameters, point bands, top-ups, promotion schemes, and what the
-- tills send (sales and shifts, which reference nothing).
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTSysSet', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCardDiscount', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTADDCardAmount', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCXOrder', 0, 0);
-- Scheme lines reference their scheme.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCXOrderDetail', 1, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTSaleOrder', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTSaleOrderDetail', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTOnOverOrder', 0, 0);
