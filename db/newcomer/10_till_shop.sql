-- A newcomer's shop: the default account comes with a store, a shop no till
-- has claimed yet and its cashier 001 (张三) with every till right and the
-- empty password, and the tills' shared parameters, so that a till started
-- against it can be tried at once.

INSERT INTO JBStore(StoreNo, StoreCode, StoreName, DownLogNo)
VALUES ('1111000001', 'D01', '演示仓库', 1);

INSERT INTO QTShop(ShopNo, ShopCode, ShopNAme, StoreNo, IsRegist, DownLogNo)
VALUES ('1111000001', 'D01', '演示零售店', '1111000001', 0, 1);

-- The empty password, hashed as the administrator's.
INSERT INTO QTCashier(CashierNo, CashierCode, CashierName, Password, ShopNo, PremiumRate, PremiumType, SysFlag, DownLogNo)
VALUES ('1111000001', '001', '张三',
        'pbkdf2-sha256$20000$5465737361c3a179$9b6315e3f9786f790ca4905866a5c170daa63547f8de4c492b7cda6589c2151e',
        '1111000001', 0, 0, 0, 1);

INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 1);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 2);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 3);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 4);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 5);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 6);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 7);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 8);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 9);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 10);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 11);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 12);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 13);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 14);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 15);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 16);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 17);
INSERT INTO QTCashierRight(CashierNo, RightID) VALUES ('1111000001', 18);

INSERT INTO QTSysSet(Header, HeaderExplain, Footer, FooterExplain, PrintContent, PrintDiscount, PrintCardNo,
                     PrintOrderNo, PrintDisAmount, PrintPOSEmployee, AmountPoint, PerJFAmount, SPNotDiscount,
                     VIPNotDiscount, DiscountAdd, PrintTwo, ManuDownCX, BackFlag, BackDays, LowMinStock, HasGuid)
VALUES ('演示零售店', '', '谢谢惠顾', '', '品名+数量+单价+金额', 1, 1, 1, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0, 7, 0, 0);
