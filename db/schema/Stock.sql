-- Goods and current stock.
--
-- JBGoods: one row per goods item, with its category, brand, colour and
-- size groups, units, prices, limits and promotion settings; GoodsCode is
-- unique, and the lookups compare code, name and barcode by index.
--
-- Current stock per store and goods item (CKCurrStore) and per goods item,
-- store, colour and size (CKCurrStoreCS). Both change only by increments from
-- the stock postings and always move together. Their keys serve the lookups by
-- goods item, by goods item and store, and by goods, store, colour and size.
--
-- One cost price per goods item: CostQty and CostAmount are the exact sums of
-- the quantity and the amount that came in at cost (approvals add, reversals
-- subtract the same), CostPrice is CostAmount / CostQty (0 while CostQty is 0)
-- and every store's CKCurrStore.CostPrice holds the same, with the stock's value
-- Amount = Quantity * CostPrice. LoseQty counts what stock losses wrote off.

CREATE TABLE JBGoods (
    GoodsNo       VARCHAR(20) NOT NULL PRIMARY KEY,
    GoodsCode     VARCHAR(40),
    GoodsName     VARCHAR(100),
    CostPrice     NUMERIC(18,6) DEFAULT 0,
    MaxBPrice     NUMERIC(18,4) DEFAULT 0,
    StopFlag      SMALLINT DEFAULT 0,
    DiscountFlag  SMALLINT DEFAULT 0,
    StoreFlag     SMALLINT DEFAULT 0,
    CombineFlag   SMALLINT DEFAULT 0,
    NewFlag       SMALLINT DEFAULT 0,
    GoodsTypeNo   VARCHAR(20) REFERENCES JBGoodsType(GoodsTypeNo),
    BrandNo       VARCHAR(20) REFERENCES JBBrand(BrandNo),
    BarCode       VARCHAR(40),
    Clolor        VARCHAR(50),
    BaseUnit      VARCHAR(20),
    SmallUnit     VARCHAR(20),
    SmallUnitQty  NUMERIC(18,4) DEFAULT 0,
    BigUnit       VARCHAR(20),
    BigUnitQty    NUMERIC(18,4) DEFAULT 0,
    Memo          VARCHAR(400),
    CSOptions     SMALLINT DEFAULT 0,
    CGroupNo      VARCHAR(20) REFERENCES JBCGroup(CGroupNo),
    SGroupNo      VARCHAR(20) REFERENCES JBSGroup(SGroupNo),
    BarcodeType   SMALLINT DEFAULT 1,
    BRefPrice     NUMERIC(18,4) DEFAULT 0,
    SRefPrice     NUMERIC(18,4) DEFAULT 0,
    Season        VARCHAR(20),
    YearBy        VARCHAR(20),
    MinSPrice     NUMERIC(18,4) DEFAULT 0,
    BPriceLevel1  NUMERIC(18,4) DEFAULT 0,
    BPriceLevel2  NUMERIC(18,4) DEFAULT 0,
    BPriceLevel3  NUMERIC(18,4) DEFAULT 0,
    BPriceLevel4  NUMERIC(18,4) DEFAULT 0,
    SPriceLevel1  NUMERIC(18,4) DEFAULT 0,
    SPriceLevel2  NUMERIC(18,4) DEFAULT 0,
    SPriceLevel3  NUMERIC(18,4) DEFAULT 0,
    SPriceLevel4  NUMERIC(18,4) DEFAULT 0,
    MemberPrice   NUMERIC(18,4) DEFAULT 0,
    MaxStorage    NUMERIC(18,4) DEFAULT 0,
    MinStorage    NUMERIC(18,4) DEFAULT 0,
    IsGift        SMALLINT DEFAULT 0,
    SalesType     SMALLINT DEFAULT 0,
    SBeginDate    DATE,
    SEndDate      DATE,
    SalesQty      NUMERIC(18,4) DEFAULT 0,
    FinishSaleQty NUMERIC(18,4) DEFAULT 0,
    SalesPrice    NUMERIC(18,4) DEFAULT 0,
    ProduceArea   VARCHAR(100),
    ProduceName   VARCHAR(100),
    BUBRefPrice   NUMERIC(18,4) DEFAULT 0,
    BUSRefPrice   NUMERIC(18,4) DEFAULT 0,
    BMemberPrice  NUMERIC(18,4) DEFAULT 0,
    SUBRefPrice   NUMERIC(18,4) DEFAULT 0,
    SUSRefPrice   NUMERIC(18,4) DEFAULT 0,
    SUMemberPrice NUMERIC(18,4) DEFAULT 0,
    Model         VARCHAR(100),
    DownLogNo     BIGINT DEFAULT 0,
    SysFlag       SMALLINT DEFAULT 0,
    LastBuyDate   TIMESTAMP,
    LastBuyPrice  NUMERIC(18,4) DEFAULT 0,
    CostQty       NUMERIC(18,4) DEFAULT 0,
    CostAmount    NUMERIC(24,6) DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBGoods_GoodsCode ON JBGoods(GoodsCode);
CREATE INDEX IX_JBGoods_GoodsName ON JBGoods(GoodsName);
CREATE INDEX IX_JBGoods_BarCode ON JBGoods(BarCode);
CREATE INDEX IX_JBGoods_Type ON JBGoods(GoodsTypeNo);
CREATE INDEX IX_JBGoods_Brand ON JBGoods(BrandNo);
CREATE INDEX IX_JBGoods_DownLogNo ON JBGoods(DownLogNo);
-- Whether a colour or size group is used by goods (the group delete, a goods item's own group).
CREATE INDEX IX_JBGoods_CGroupNo ON JBGoods(CGroupNo);
CREATE INDEX IX_JBGoods_SGroupNo ON JBGoods(SGroupNo);

CREATE TABLE CKCurrStore (
    GoodsNo   VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo   VARCHAR(20) NOT NULL REFERENCES JBStore(StoreNo),
    Quantity  NUMERIC(18,4) DEFAULT 0,
    CostPrice NUMERIC(18,6) DEFAULT 0,
    Amount    NUMERIC(24,6) DEFAULT 0,
    LoseQty   NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo)
);
CREATE INDEX IX_CKCurrStore_StoreNo ON CKCurrStore(StoreNo);

CREATE TABLE CKCurrStoreCS (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo  VARCHAR(20) NOT NULL REFERENCES JBStore(StoreNo),
    ColorNo  VARCHAR(20) NOT NULL,
    SizeNo   VARCHAR(20) NOT NULL,
    Quantity NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo, ColorNo, SizeNo)
);
CREATE INDEX IX_CKCurrStoreCS_StoreNo ON CKCurrStoreCS(StoreNo);

-- The organisation flag prefixes record keys and running document numbers.
-- Once a key made with it exists, the flag may no longer change: this view
-- returns a row for every such key.
CREATE VIEW V_CheckUsedFlag AS
SELECT GoodsNo AS UsedNo FROM JBGoods
UNION ALL
SELECT ClientNo AS UsedNo FROM JBClient;
