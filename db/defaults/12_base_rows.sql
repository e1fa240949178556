-- The base rows a new account starts with, and that the system reset writes
-- again when it does not keep the base data, in the reset's order: the cash
-- and bank subjects and the two settlement accounts under them, the two
-- top-level categories of the expense and income tree (the expense selector
-- opens on one of them), the colour and size that
-- goods without colours or sizes carry ("Non-Color", "Non-Size", code "00")
-- with the groups that hold only them, and the two member card types.
-- The lists protect the neutral colour and size from editing and deleting.
-- The administrator is written by 11_administrator.sql, since the reset may
-- keep the operators while it rewrites these rows.
-- The accounting subject "货币资金" (cash and bank) with the two subjects the
-- settlement accounts belong to; a settlement account takes its subject from
-- under it.
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120014', '101', '货币资金', '0', '21120014', 1);
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120015', '10101', '现金', '21120014', '2112001421120015', 1);
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120016', '10102', '银行存款', '21120014', '2112001421120016', 1);
INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, SysFlag)
VALUES ('001', '001', '现金', '21120015', 1);
INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, SysFlag)
VALUES ('002', '002', '工商银行', '21120016', 1);

INSERT INTO JBExpenseType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES ('10001', '001', '收入类', '0', '10001');
INSERT INTO JBExpenseType(TypeNo, TypeCode, TypeName, ParentNo, AutoCode) VALUES ('10002', '002', '支出类', '0', '10002');

INSERT INTO JBColor(ColorNo, ColorCode, ColorName, Memo, SystemFlag) VALUES ('001', '00', 'Non-Color', NULL, 1);
INSERT INTO JBCGroup(CGroupNo, CGroupName) VALUES ('001', 'Non-Color');
INSERT INTO JBCGroupDetail(CGroupNo, ColorNo) VALUES ('001', '001');
INSERT INTO JBSize(SizeNo, SizeCode, SizeName, Memo, SystemFlag) VALUES ('001', '00', 'Non-Size', NULL, 1);
INSERT INTO JBSGroup(SGroupNo, SGroupName) VALUES ('001', 'Non-Size');
INSERT INTO JBSGroupDetail(SGroupNo, SizeNo) VALUES ('001', '001');

INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount, SystemFlag) VALUES ('001', '001', '普通会员卡', 85, 1);
INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount, SystemFlag) VALUES ('002', '002', '储值卡', 85, 1);
