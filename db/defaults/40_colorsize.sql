-- The colour and size that goods without colours or sizes carry ("Non-Color",
-- "Non-Size", code "00"), and the colour and size groups that hold only them.
-- Every account starts with these rows and the system reset writes them again;
-- the lists protect them from editing and deleting.
INSERT INTO JBColor(ColorNo, ColorCode, ColorName, Memo, SystemFlag) VALUES ('001', '00', 'Non-Color', NULL, 1);
INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo, SystemFlag) VALUES ('001', '00', 'Non-Size', NULL, 1);
INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES ('001', 'Non-Color');
INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES ('001', '001');
INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES ('001', 'Non-Size');
INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES ('001', '001');
