-- Rows every new account starts with.

-- The data version this template is at.
INSERT INTO XTUpgrade(UpgradeID, CurrVersion, UpgradeDate, Description)
VALUES (1, 1.0, '2026-12-01 00:00:00', 'Initial version');

-- Kinds of rights: SysFlag 1 is the right to open a module at all.
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (1, 'bView', '浏览', 1);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (2, 'bAdd', '新增', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (3, 'bEdit', '修改', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (4, 'bDelete', '删除', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (5, 'bPrint', '打印', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (6, 'bExcel', '导出', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (7, 'bCheck', '审核', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (8, 'bRed', '冲红', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (9, 'bUnCheck', '反审核', 0);
-- Rights of the document windows beyond their toolbar: settling an order or
-- return by goods, by money in advance, or both; settling a bill at once.
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (10, 'bGoods', '清货', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (11, 'bMoney', '预付(收)', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (12, 'bGoodsNMoney', '货款结清', 0);
INSERT INTO XTSysRight(RightTypeNo, AsRightName, RightTypeName, SysFlag) VALUES (13, 'bCollate', '结款', 0);
