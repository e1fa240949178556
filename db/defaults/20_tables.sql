-- The table list that the system reset, the year-end carry-over and the account
-- copy walk: every table of the account, one row each.
--
-- TLevel orders the tables by their foreign keys. Tables are emptied from level 8
-- down to level -3 and copied from level -3 up to level 8, so a table that
-- references another (a child) always sits at a HIGHER level than the table it
-- references (its parent): children are emptied before their parents, and parents
-- are copied before their children. Tables without foreign keys sit at level 0.
--
-- SysDefault 1 marks the system tables that the upgrade package ships (modules,
-- rights, dictionary, templates, versions, this list itself): no reset, carry-over
-- or copy touches them. Print templates are merged separately.
--
-- A new table of the schema gets its row here; a test compares this list with the
-- tables of a new account and checks the levels against the foreign keys.

-- System tables of the upgrade package.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTModuleGroup', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTModule', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTSysRight', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTGroupRight', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTSqlData', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTSqlField', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTReport', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTTables', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTUpgrade', 0, 1);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTDataVersion', 0, 1);

-- Level 0: tables that reference no other table.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBUser', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBOrgan', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBAccountDetail', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSTInOutType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBExpenseType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBClientLevel', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBClientLevelE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBCardType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBColor', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSize', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBCGroup', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSGroup', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBChanceLevel', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBClientKind', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBCreditLevel', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBIndustry', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBInterviewType', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBSourece', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBStatus', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContactKind', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContactMeans', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBChanceLevelE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBClientKindE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBCreditLevelE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBIndustryE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBInterviewTypeE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBSoureceE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHBStatusE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContactKindE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('KHContactMeansE', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTOPRight', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('XTUserLog', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('FZOAInfo', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('FZAffiche', 0, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('FZMemory', 0, 0);

-- Level 1: colour and size group members (reference the groups, colours and sizes).
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBCGroupDetail', 1, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBSGroupDetail', 1, 0);
