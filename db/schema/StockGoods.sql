-- What hangs on a goods item: its quantity price breaks, its components, its
-- unit barcodes, its colour-size barcodes, its photos per colour, and the
-- stock limits of its variants per store.
--
-- JBClothBarcode holds two kinds of row: generated ones (BarNo Null), which a
-- goods save rebuilds from the goods' colour and size groups, and custom ones
-- (BarNo set, taken under the counter lock), which only the custom-barcode
-- window writes. A scan looks a barcode up by BarCode; the goods editor and
-- the labels read a variant's barcodes by (GoodsNo, ColorNo, SizeNo).
--
-- JBWarnQty holds a row only where a limit is set; the stock alarms read it by
-- outer join (no row, or a 0 maximum: no limit). It has no foreign keys: the
-- stock-limit window removes the rows of vanished goods, stores, colours and
-- sizes itself.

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
