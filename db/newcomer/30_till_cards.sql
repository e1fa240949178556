-- The demonstration shop's cards: a member card earning points at a fixed
-- discount, and a stored-value card whose balance is its one top-up.
INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, SendDate, Telephone,
                    Amount, PointTotal, TotalSaleCount, TotalSaleAmount, StopFlag, DownLogNo)
VALUES ('1111000001', 'VIP0001', '演示会员', '普通会员卡', '固定折扣', 95, '2026-01-01', '13800000001',
        0, 0, 0, 0, 0, 1);
INSERT INTO QTCards(CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount, SendDate, Telephone,
                    Amount, PointTotal, TotalSaleCount, TotalSaleAmount, StopFlag, DownLogNo)
VALUES ('1111000002', 'CZK0001', '演示储值', '储值卡', '固定折扣', 100, '2026-01-01', '13800000002',
        500, 0, 0, 0, 0, 2);
INSERT INTO QTADDCardAmount(AddCardNo, CardsCode, EndAmount, Amount, AddDate, Operator)
VALUES ('000001', 'CZK0001', 0, 500, '2026-01-01 09:00:00', '张三');
