-- What the tills send: their sales and their cashiers' shifts. A till writes
-- them here directly while online, else keeps them in its local file until
-- the upload. UploadID is the UUID a till gives each record when it makes
-- it; the server keeps it unique, so a record sent twice (the till stopped
-- between the server's commit and its own) is recognised and never doubled,
-- and a record another till numbered alike is never taken for it.

-- Sale headers. TotalFlag is set to 1 by the day closing, which marks its
-- work in Memo.
CREATE TABLE QTSaleOrder (
    OrderNo        VARCHAR(40) NOT NULL PRIMARY KEY,
    OrderDate      TIMESTAMP,
    StoreNo        VARCHAR(20),
    ShopNo         VARCHAR(20),
    CashierNo      VARCHAR(20),
    EmployeeNo     VARCHAR(20),
    OnOverOrderNo  VARCHAR(40),
    Discount       NUMERIC(9,4) DEFAULT 100,
    Amount         NUMERIC(18,4) DEFAULT 0,
    RealAmount     NUMERIC(18,4) DEFAULT 0,
    CardCode       VARCHAR(40),
    CashAmount     NUMERIC(18,4) DEFAULT 0,
    CardAmount     NUMERIC(18,4) DEFAULT 0,
    BankCardNo     VARCHAR(40),
    BankCardAmount NUMERIC(18,4) DEFAULT 0,
    Card1Amount    NUMERIC(18,4) DEFAULT 0,
    AdjustAmount   NUMERIC(18,4) DEFAULT 0,
    BackAmount     NUMERIC(18,4) DEFAULT 0,
    TotalFlag      SMALLINT DEFAULT 0,
    Memo           VARCHAR(400),
    UploadID       VARCHAR(40)
);
CREATE UNIQUE INDEX UX_QTSaleOrder_UploadID ON QTSaleOrder(UploadID);
CREATE INDEX IX_QTSaleOrder_Date ON QTSaleOrder(OrderDate);
CREATE INDEX IX_QTSaleOrder_Shop ON QTSaleOrder(ShopNo, TotalFlag);
CREATE INDEX IX_QTSaleOrder_Shift ON QTSaleOrder(OnOverOrderNo);
-- The open sales of a store, in order number: the till's stock check matches
-- them against the lines of a goods, colour and size
-- (IX_QTSaleOrderDetail_Goods) without looking at the closed sales of every
-- earlier day, which only grow. The condition is the check's own text, so
-- both engines see that the index serves it.
CREATE INDEX IX_QTSaleOrder_OpenStore ON QTSaleOrder(StoreNo, OrderNo) WHERE COALESCE(TotalFlag,0) = 0;
-- The sales no day closing has closed yet: the closing and the data check
-- find them without reading the closed ones of every earlier day.
CREATE INDEX IX_QTSaleOrder_Open ON QTSaleOrder(OrderNo) WHERE TotalFlag IS NULL OR TotalFlag = 0;

-- Sale lines: Quantity is negative on a return; PriceFlag 0 ordinary, 1
-- promotion, 2 member, 3 special price, 11 a gift taken for card points.
-- A return line tied to an earlier sale names the sold line in OriOrderNo
-- and OriSerialNo; the sold line counts what came back of it in
-- ReturnQuantity (ReturnFlag 1 once all of it did).
CREATE TABLE QTSaleOrderDetail (
    OrderNo        VARCHAR(40) NOT NULL,
    SerialNo       INTEGER NOT NULL,
    GoodsNo        VARCHAR(20),
    ColorNo        VARCHAR(20),
    SizeNo         VARCHAR(20),
    Quantity       NUMERIC(18,4) DEFAULT 0,
    Price          NUMERIC(18,4) DEFAULT 0,
    OrigPrice      NUMERIC(18,4) DEFAULT 0,
    MinSPrice      NUMERIC(18,4) DEFAULT 0,
    Discount       NUMERIC(9,4) DEFAULT 100,
    Amount         NUMERIC(18,4) DEFAULT 0,
    CKPrice        NUMERIC(18,4) DEFAULT 0,
    CKAmount       NUMERIC(18,4) DEFAULT 0,
    CXORderNo      VARCHAR(30),
    CXFlag         INTEGER DEFAULT -1,
    CXQty          INTEGER DEFAULT 0,
    GiftQty        INTEGER DEFAULT 0,
    AddMoney       NUMERIC(18,4) DEFAULT 0,
    PriceFlag      INTEGER DEFAULT 0,
    Memo           VARCHAR(400),
    ReturnFlag     SMALLINT DEFAULT 0,
    ReturnQuantity NUMERIC(18,4) DEFAULT 0,
    OriOrderNo     VARCHAR(40),
    OriSerialNo    INTEGER,
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_QTSaleOrderDetail_Goods ON QTSaleOrderDetail(GoodsNo, ColorNo, SizeNo, OrderNo, Quantity);

-- Cashier shifts: OverAmount is the cash the drawer should hold (the opening
-- cash plus the sales' cash minus the withdrawals). OverFlag 0 open, 1 closed.
CREATE TABLE QTOnOverOrder (
    OrderNo     VARCHAR(40) NOT NULL PRIMARY KEY,
    ShopNo      VARCHAR(20),
    CashierNo   VARCHAR(20),
    OnTime      TIMESTAMP,
    OnBoxAmount NUMERIC(18,4) DEFAULT 0,
    SaleAmount  NUMERIC(18,4) DEFAULT 0,
    GetAmount   NUMERIC(18,4) DEFAULT 0,
    OverFlag    SMALLINT DEFAULT 0,
    OverTime    TIMESTAMP,
    OverAmount  NUMERIC(18,4) DEFAULT 0,
    UploadID    VARCHAR(40)
);
CREATE UNIQUE INDEX UX_QTOnOverOrder_UploadID ON QTOnOverOrder(UploadID);
CREATE INDEX IX_QTOnOverOrder_Shop ON QTOnOverOrder(ShopNo, OnTime);
