-- The base rows a new account starts with and that the system reset writes
-- again when it does not keep the base data: the two settlement accounts and
-- the two member card types. (The expense roots and the neutral colour and
-- size with their groups are written by 41_categories.sql and 40_colorsize.sql,
-- which the reset runs too.)
INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, SysFlag)
VALUES ('001', '001', '现金', '21120015', 1);
INSERT INTO JBAccountDetail(AccSubjectNo, AccSubjectCode, AccSubjectName, TypeNo, SysFlag)
VALUES ('002', '002', '工商银行', '21120016', 1);

INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount, SystemFlag) VALUES ('001', '001', '普通会员卡', 85, 1);
INSERT INTO JBCardType(CardTypeID, CardTypeCode, CardTypeName, Discount, SystemFlag) VALUES ('002', '002', '储值卡', 85, 1);
