-- Table-list rows of the numbering counters, the goods and the current stock
-- (levels as in 20_tables.sql), and the document-number counters a new account
-- starts with.

-- The counters ship with the account and survive the reset and the carry-over,
-- which only set them back to Null.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBBill', 0, 1);
-- Goods sit at level 1: they reference their category, brand and colour and
-- size groups.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('JBGoods', 1, 0);
-- Current stock references the goods and the stores.
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKCurrStore', 3, 0);
INSERT INTO XTTables(TableName, TLevel, SysDefault) VALUES ('CKCurrStoreCS', 3, 0);

-- One counter per kind of document: the master table and its number prefix.
INSERT INTO JBBill(BillName, PreNo) VALUES ('JHOrder', 'PO');
INSERT INTO JBBill(BillName, PreNo) VALUES ('JHReOrder', 'PR');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKJHCheck', 'PK');
INSERT INTO JBBill(BillName, PreNo) VALUES ('JHExpense', 'CY');
INSERT INTO JBBill(BillName, PreNo) VALUES ('JHPay', 'CF');
INSERT INTO JBBill(BillName, PreNo) VALUES ('XSOrder', 'XD');
INSERT INTO JBBill(BillName, PreNo) VALUES ('XSReOrder', 'XT');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKXSCheck', 'XJ');
INSERT INTO JBBill(BillName, PreNo) VALUES ('XSExpens', 'XF');
INSERT INTO JBBill(BillName, PreNo) VALUES ('XSReceive', 'XS');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CWExpense', 'FY');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CWInCome', 'SR');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CWBank', 'CQ');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKInitStore', 'QC');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKMove', 'DB');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKOtherInOut', 'SF');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKCombine', 'ZZ');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKDepart', 'CD');
INSERT INTO JBBill(BillName, PreNo) VALUES ('CKLose', 'BS');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SCMPlan', 'MP');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SCManuOrder', 'SC');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SCTakeMaterial', 'LL');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SCReturnMaterial', 'TL');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SCInStoreOrder', 'MI');
INSERT INTO JBBill(BillName, PreNo) VALUES ('MrpCal', 'MR');
INSERT INTO JBBill(BillName, PreNo) VALUES ('SMOrder', 'DX');
INSERT INTO JBBill(BillName, PreNo) VALUES ('QTCXOrder', 'CX');
-- The tills' own codes (three digits, no prefix): each till draws one once,
-- so two tills of a shop never number a sale or a shift alike.
INSERT INTO JBBill(BillName, PreNo) VALUES ('QTTill', '');
