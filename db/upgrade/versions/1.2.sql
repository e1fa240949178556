-- The tables around a goods item (price breaks, components, unit and colour-size
-- barcodes, photos, stock limits); the all-documents view, still without rows.

CREATE TABLE JBGoodsDiscount (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    Quantity NUMERIC(18,4) NOT NULL,
    EndQty   NUMERIC(18,4),
    Price    NUMERIC(18,4) DEFAULT 0,
    Amount   NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, Quantity)
);

CREATE TABLE JBGoodsCombine (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    CGoodsNo VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    Quantity NUMERIC(18,4) DEFAULT 0,
    LoseRate NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, CGoodsNo)
);
CREATE INDEX IX_JBGoodsCombine_CGoodsNo ON JBGoodsCombine(CGoodsNo);

CREATE TABLE JBGoodsBarCode (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    BarCode  VARCHAR(50) NOT NULL,
    UnitType SMALLINT DEFAULT 0,
    PRIMARY KEY (GoodsNo, BarCode)
);
CREATE INDEX IX_JBGoodsBarCode_BarCode ON JBGoodsBarCode(BarCode);

CREATE TABLE JBClothBarcode (
    GoodsNo VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    BarCode VARCHAR(50) NOT NULL,
    ColorNo VARCHAR(20) NOT NULL,
    SizeNo  VARCHAR(20) NOT NULL,
    BarNo   BIGINT
);
CREATE INDEX IX_JBClothBarcode_BarCode ON JBClothBarcode(BarCode);
CREATE INDEX IX_JBClothBarcode_Variant ON JBClothBarcode(GoodsNo, ColorNo, SizeNo);
CREATE UNIQUE INDEX UX_JBClothBarcode_BarNo ON JBClothBarcode(BarNo);

CREATE TABLE JBGoodsPhoto (
    GoodsNo VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    ColorNo VARCHAR(20) NOT NULL,
    Picture {{BLOB}},
    PRIMARY KEY (GoodsNo, ColorNo)
);

CREATE TABLE JBWarnQty (
    GoodsNo    VARCHAR(20) NOT NULL,
    StoreNo    VARCHAR(20) NOT NULL,
    ColorNo    VARCHAR(20) NOT NULL,
    SizeNo     VARCHAR(20) NOT NULL,
    MinStorage NUMERIC(18,4) DEFAULT 0,
    MaxStorage NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo, ColorNo, SizeNo)
);
CREATE INDEX IX_JBWarnQty_StoreNo ON JBWarnQty(StoreNo);

-- Whether a colour or size group is used by goods.
CREATE INDEX IX_JBGoods_CGroupNo ON JBGoods(CGroupNo);
CREATE INDEX IX_JBGoods_SGroupNo ON JBGoods(SGroupNo);

-- ProceViewSQL
CREATE VIEW V_JXCAllOrder AS
SELECT CAST(NULL AS VARCHAR(30)) AS OrderNo, CAST(NULL AS VARCHAR(40)) AS OrderType,
       CAST(NULL AS DATE) AS OrderDate, CAST(NULL AS VARCHAR(20)) AS StoreNo,
       CAST(NULL AS SMALLINT) AS CheckFlag
WHERE 1 = 0;
