-- The table list (see 20_tables.sql for the level rule): partners, stores,
-- items and the tills' master records, each above every table it references.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBBrand', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCards', 0, 0);
-- Employees reference their department.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBEmployee', 1, 0);
-- Expense items reference their category.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBExpense', 1, 0);
-- Stores name their keeper; partners their salesperson and category.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBStore', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSupplier', 2, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBClient', 2, 0);
-- Shops sell from a store; counters and cashiers belong to a shop.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTShop', 3, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTShopTem', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCashier', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('QTCashierRight', 5, 0);
