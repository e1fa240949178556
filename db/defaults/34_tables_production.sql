-- The production documents and the requirement integration: masters, then
-- lines, then colour-size rows.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCMPlan', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCManuOrder', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCTakeMaterial', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCReturnMaterial', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCInStoreOrder', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCMrpPlanBala', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCMrp', 4, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCManuOrderDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCTakeMaterialDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCReturnMaterialDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCInStoreOrderDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCMrpDetail', 5, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCTakeMaterialDetailCS', 6, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCReturnMaterialDetailCS', 6, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('SCInStoreOrderDetailCS', 6, 0);
