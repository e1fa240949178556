-- The company's contact data and memo beside the columns of JBOrgan that the
-- organisation settings read (JB.sql), and the test whether the organisation
-- flag is in use.
ALTER TABLE JBOrgan ADD COLUMN Telephone VARCHAR(50);
ALTER TABLE JBOrgan ADD COLUMN LegMan VARCHAR(50);
ALTER TABLE JBOrgan ADD COLUMN Url VARCHAR(200);
ALTER TABLE JBOrgan ADD COLUMN Memo VARCHAR(400);

-- The organisation flag prefixes record keys and running document numbers.
-- Once a key made with it exists, the flag may no longer change: this view
-- returns a row for every such key.
CREATE VIEW V_CheckUsedFlag AS
SELECT GoodsNo AS UsedNo FROM JBGoods
UNION ALL
SELECT ClientNo AS UsedNo FROM JBClient;
