-- The retail tables the back office keeps for the tills: the tills' shared
-- parameters, the card point bands, the stored-value top-ups and the
-- promotion schemes. The tills copy them whole (Partners.sql holds the shops,
-- counters, cashiers and cards they copy by change number).

-- The parameters every till shares: one row. Flags hold 1 for on, 0 for off.
CREATE TABLE QTSysSet (
    Header           VARCHAR(200),
    HeaderExplain    VARCHAR(200),
    Footer           VARCHAR(200),
    FooterExplain    VARCHAR(200),
    PrintContent     VARCHAR(50),
    PrintDiscount    SMALLINT DEFAULT 0,
    PrintCardNo      SMALLINT DEFAULT 0,
    PrintOrderNo     SMALLINT DEFAULT 0,
    PrintDisAmount   SMALLINT DEFAULT 0,
    PrintPOSEmployee SMALLINT DEFAULT 0,
    AmountPoint      INTEGER DEFAULT 2,
    PerJFAmount      NUMERIC(18,4) DEFAULT 1,
    SPNotDiscount    SMALLINT DEFAULT 0,
    VIPNotDiscount   SMALLINT DEFAULT 0,
    DiscountAdd      SMALLINT DEFAULT 0,
    PrintTwo         SMALLINT DEFAULT 0,
    ManuDownCX       SMALLINT DEFAULT 0,
    BackFlag         SMALLINT DEFAULT 0,
    BackDays         INTEGER DEFAULT 7,
    LowMinStock      SMALLINT DEFAULT 0,
    HasGuid          SMALLINT DEFAULT 0
);

-- Point bands: a card whose points lie in [DownAmount, UpAmount] gets the
-- band's discount percent.
CREATE TABLE QTCardDiscount (
    IntegralNo VARCHAR(20) NOT NULL PRIMARY KEY,
    DownAmount NUMERIC(18,4) DEFAULT 0,
    UpAmount   NUMERIC(18,4) DEFAULT 0,
    Discount   NUMERIC(9,4) DEFAULT 100
);

-- Stored-value top-ups, booked by the back office and by the tills.
-- EndAmount is the card's balance before the top-up.
CREATE TABLE QTADDCardAmount (
    AddCardNo VARCHAR(30) NOT NULL PRIMARY KEY,
    CardsCode VARCHAR(40),
    EndAmount NUMERIC(18,4) DEFAULT 0,
    Amount    NUMERIC(18,4) DEFAULT 0,
    AddDate   TIMESTAMP,
    Operator  VARCHAR(50)
);
CREATE INDEX IX_QTADDCardAmount_Card ON QTADDCardAmount(CardsCode);

-- Promotion schemes: a document whose CXFlag (1 to 9) says how its figures
-- CXQty, GiftQty and AddMoney are read, valid from BeginDate to EndDate.
CREATE TABLE QTCXOrder (
    OrderNo   VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate TIMESTAMP,
    Operator  VARCHAR(50),
    Memo      VARCHAR(400),
    BeginDate DATE,
    EndDate   DATE,
    CXFlag    SMALLINT,
    CXQty     NUMERIC(18,4) DEFAULT 0,
    GiftQty   NUMERIC(18,4) DEFAULT 0,
    AddMoney  NUMERIC(18,4) DEFAULT 0,
    CheckFlag SMALLINT DEFAULT 0,
    CheckMan  VARCHAR(50),
    CheckDate TIMESTAMP,
    RedFlag   SMALLINT DEFAULT 0,
    RedMan    VARCHAR(50),
    RedDate   TIMESTAMP,
    HasRed    SMALLINT DEFAULT 0,
    -- Written anew by every save: an approval finding it unchanged knows the
    -- lines its window shows are the stored ones.
    EditStamp VARCHAR(40)
);
CREATE INDEX IX_QTCXOrder_Dates ON QTCXOrder(BeginDate, EndDate);

-- A scheme's goods, each on one line at most; the Old... columns keep the
-- goods' values from before an approval, for cancelling it.
CREATE TABLE QTCXOrderDetail (
    OrderNo       VARCHAR(30) NOT NULL REFERENCES QTCXOrder(OrderNo),
    SerialNo      INTEGER NOT NULL,
    GoodsNo       VARCHAR(20),
    SPrice        NUMERIC(18,4) DEFAULT 0,
    Discount      NUMERIC(9,4) DEFAULT 100,
    SalesPrice    NUMERIC(18,4) DEFAULT 0,
    SalesQty      NUMERIC(18,4) DEFAULT 0,
    OldSPrice     NUMERIC(18,4),
    OldSalesPrice NUMERIC(18,4),
    OldSalesQty   NUMERIC(18,4),
    OldDiscount   NUMERIC(9,4),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_QTCXOrderDetail_Goods ON QTCXOrderDetail(GoodsNo);
