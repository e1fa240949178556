-- The demonstration account's sample data: a company, a few goods and clients,
-- enough to try the windows. Runs after the template's default rows.
UPDATE JBOrgan SET OrganName = '演示服装公司', Telephone = '000-00000000';
INSERT INTO JBOrgan(OrganNO, OrganCode, OrganName, Telephone)
SELECT '001', '1111', '演示服装公司', '000-00000000' WHERE NOT EXISTS (SELECT 1 FROM JBOrgan);

INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice, MaxBPrice) VALUES ('1111000001', 'D1001', '男式衬衫', 45, 45);
INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice, MaxBPrice) VALUES ('1111000002', 'D1002', '女式长裙', 88, 88);
INSERT INTO JBGoods(GoodsNo, GoodsCode, GoodsName, CostPrice, MaxBPrice) VALUES ('1111000003', 'D1003', '牛仔裤', 60, 60);

INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES ('1111000001', 'K001', '演示客户一');
INSERT INTO JBClient(ClientNo, ClientCode, ClientName) VALUES ('1111000002', 'K002', '演示客户二');
