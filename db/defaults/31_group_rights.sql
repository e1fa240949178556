-- The right types each top module group offers in the rights editor. The
-- basic right (SysFlag 1) is offered everywhere; base data has no approval,
-- red reversal or un-approval; the pseudo-modules of "其他权限" only have the
-- basic right (granted or not).
INSERT INTO XTGroupRight(GroupNo, RightTypeNo)
SELECT g.GroupNo, r.RightTypeNo FROM XTModuleGroup g, XTSysRight r
WHERE g.ParentNo = '0' AND g.AutoCode NOT IN ('0001', '0013');

INSERT INTO XTGroupRight(GroupNo, RightTypeNo)
SELECT g.GroupNo, r.RightTypeNo FROM XTModuleGroup g, XTSysRight r
WHERE g.AutoCode = '0001' AND r.RightTypeNo <= 6;

INSERT INTO XTGroupRight(GroupNo, RightTypeNo)
SELECT g.GroupNo, r.RightTypeNo FROM XTModuleGroup g, XTSysRight r
WHERE g.AutoCode = '0013' AND r.SysFlag = 1;
