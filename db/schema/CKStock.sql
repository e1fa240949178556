-- Goods and current stock.
--
-- JBGoods holds here the columns that prices, flags and stock lookups read;
-- the goods editor's further columns join this table.
--
-- Current stock per store and goods item (CKCurrStore) and per goods item,
-- store, colour and size (CKCurrStoreCS). Both change only by increments from
-- the stock postings and always move together. Their keys serve the lookups by
-- goods item, by goods item and store, and by goods, store, colour and size.

CREATE TABLE JBGoods (
    GoodsNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    GoodsCode    VARCHAR(40),
    GoodsName    VARCHAR(100),
    CostPrice    NUMERIC(18,4) DEFAULT 0,
    MaxBPrice    NUMERIC(18,4) DEFAULT 0,
    StopFlag     SMALLINT DEFAULT 0,
    DiscountFlag SMALLINT DEFAULT 0,
    StoreFlag    SMALLINT DEFAULT 0,
    CombineFlag  SMALLINT DEFAULT 0,
    NewFlag      SMALLINT DEFAULT 0
);
CREATE INDEX IX_JBGoods_GoodsCode ON JBGoods(GoodsCode);

CREATE TABLE CKCurrStore (
    GoodsNo   VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo   VARCHAR(20) NOT NULL,
    Quantity  NUMERIC(18,4) DEFAULT 0,
    CostPrice NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo)
);
CREATE INDEX IX_CKCurrStore_StoreNo ON CKCurrStore(StoreNo);

CREATE TABLE CKCurrStoreCS (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo  VARCHAR(20) NOT NULL,
    ColorNo  VARCHAR(20) NOT NULL,
    SizeNo   VARCHAR(20) NOT NULL,
    Quantity NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo, ColorNo, SizeNo)
);
CREATE INDEX IX_CKCurrStoreCS_StoreNo ON CKCurrStoreCS(StoreNo);
