-- Version: 1.4
-- Date: 2026-12-13
-- Description: the purchase receipt and the sales delivery, their pickers and the statements of the orders and returns they take lines from; client records, owner-change log; the notice board and personal memos; short messages; the tills' tables

-- Dated records of the work done with a client, one table per kind, and the
-- log of owner changes. Every key is the organisation code followed by a
-- serial (six digits for records; the owner-change log starts with four and
-- grows past them). Every row names its client by ClientNo.

-- Contact records.
CREATE TABLE KHContact (
    ContactNo   VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo    VARCHAR(20),
    ContactDate DATE,
    CMeansNo    VARCHAR(20),
    CKindNo     VARCHAR(20),
    Content     TEXT,
    BackMsg     TEXT,
    NextDdate   DATE,
    LinkManNo   VARCHAR(30)
);
CREATE INDEX IX_KHContact_Client ON KHContact(ClientNo);

-- Contact persons of a client.
CREATE TABLE KHContactMan (
    LinkManNo   VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo    VARCHAR(20),
    LinkManCode VARCHAR(20),
    LinkManName VARCHAR(50),
    Department  VARCHAR(50),
    Sex         VARCHAR(10),
    Duty        VARCHAR(50),
    BirthDate   DATE,
    TelePhone   VARCHAR(50),
    MobilPhone  VARCHAR(50),
    Email       VARCHAR(100),
    QQ          VARCHAR(50),
    MSN         VARCHAR(100),
    Address     VARCHAR(200),
    Memo        VARCHAR(200),
    MainFlag    SMALLINT DEFAULT 0
);
CREATE INDEX IX_KHContactMan_Client ON KHContactMan(ClientNo);

-- Sale chances.
CREATE TABLE KHSaleChance (
    SaleChanceNo  VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo      VARCHAR(20),
    Theme         VARCHAR(100),
    CreateDate    DATE,
    PreDate       DATE,
    PreAmount     NUMERIC(18,4) DEFAULT 0,
    DiffAmount    NUMERIC(18,4) DEFAULT 0,
    FinishFlag    SMALLINT DEFAULT 0,
    Description   TEXT,
    ChanceLevelNo VARCHAR(20),
    UserNo        VARCHAR(20),
    LinkManNo     VARCHAR(30)
);
CREATE INDEX IX_KHSaleChance_Client ON KHSaleChance(ClientNo);

-- The goods quoted in a sale chance; the lines belong to their chance.
CREATE TABLE KHSaleChanceDetail (
    SaleChanceNo VARCHAR(30) NOT NULL,
    GoodsNo      VARCHAR(20),
    CPrice       NUMERIC(18,6) DEFAULT 0,
    Quantity     NUMERIC(18,4) DEFAULT 0,
    CAmount      NUMERIC(18,4) DEFAULT 0,
    WePrice      NUMERIC(18,6) DEFAULT 0,
    WeAmount     NUMERIC(18,4) DEFAULT 0,
    ClientPrice  NUMERIC(18,6) DEFAULT 0,
    ClientAmount NUMERIC(18,4) DEFAULT 0,
    DiffAmount   NUMERIC(18,4) DEFAULT 0,
    Memo         VARCHAR(200)
);
CREATE INDEX IX_KHSaleChanceDetail_Chance ON KHSaleChanceDetail(SaleChanceNo);

-- Service records.
CREATE TABLE KHServer (
    KHSeverNo     VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo      VARCHAR(20),
    ServerDate    DATE,
    ServerDays    NUMERIC(18,2) DEFAULT 0,
    ContactPhone  VARCHAR(50),
    MobilePohne   VARCHAR(50),
    ServerContent TEXT,
    Method        TEXT,
    UserNo        VARCHAR(20),
    LinkManNo     VARCHAR(30)
);
CREATE INDEX IX_KHServer_Client ON KHServer(ClientNo);

-- Return visits.
CREATE TABLE KHInterview (
    InteviewNo       VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo         VARCHAR(20),
    InterviewDate    DATE,
    InterViewTime    VARCHAR(20),
    InterviewContent TEXT,
    BackMSG          TEXT,
    UserNo           VARCHAR(20),
    LinkManNo        VARCHAR(30),
    InteviewTypeNo   VARCHAR(20)
);
CREATE INDEX IX_KHInterview_Client ON KHInterview(ClientNo);

-- Contracts.
CREATE TABLE KHCompact (
    CompactNo      VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo       VARCHAR(20),
    EndorseDate    DATE,
    ExcueDate      DATE,
    EndDate        DATE,
    CompactName    VARCHAR(100),
    CompactContent TEXT,
    UserNo         VARCHAR(20),
    LinkManNo      VARCHAR(30)
);
CREATE INDEX IX_KHCompact_Client ON KHCompact(ClientNo);

-- End of cooperation.
CREATE TABLE KHStop (
    StopNo   VARCHAR(30) NOT NULL PRIMARY KEY,
    ClientNo VARCHAR(20),
    StopDate DATE,
    Reasons  TEXT
);
CREATE INDEX IX_KHStop_Client ON KHStop(ClientNo);

-- Owner changes: one row per client and target operator of a share or move.
CREATE TABLE KHOPChange (
    KHOPChangeNo VARCHAR(30) NOT NULL PRIMARY KEY,
    ChangeDate   TIMESTAMP,
    ClientNo     VARCHAR(20),
    OldOpName    VARCHAR(50),
    NewOpName    VARCHAR(50),
    Reasons      TEXT,
    ChangeType   VARCHAR(20)
);
CREATE INDEX IX_KHOPChange_Client ON KHOPChange(ClientNo);

-- The notice board and personal memos.
CREATE TABLE FZAffiche (
    AfficheNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    AfficheDate    TIMESTAMP,
    AfficheMan     VARCHAR(50),
    AfficheSubject VARCHAR(200),
    AfficheContent TEXT
);
CREATE INDEX IX_FZAffiche_AfficheDate ON FZAffiche(AfficheDate);
CREATE TABLE FZMemory (
    FZMemoryNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    MemoryDate    TIMESTAMP,
    ExcutDate     TIMESTAMP,
    MemoryContent TEXT,
    ExcuteFlag    SMALLINT DEFAULT 0,
    Operator      VARCHAR(50)
);
CREATE INDEX IX_FZMemory_Operator ON FZMemory(Operator, MemoryDate);

-- The tills' tables: shared parameters, point bands, top-ups, promotion
-- schemes, and the sales and shifts the tills send (each with its unique
-- UploadID).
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

CREATE TABLE QTCardDiscount (
    IntegralNo VARCHAR(20) NOT NULL PRIMARY KEY,
    DownAmount NUMERIC(18,4) DEFAULT 0,
    UpAmount   NUMERIC(18,4) DEFAULT 0,
    Discount   NUMERIC(9,4) DEFAULT 100
);

CREATE TABLE QTADDCardAmount (
    AddCardNo VARCHAR(30) NOT NULL PRIMARY KEY,
    CardsCode VARCHAR(40),
    EndAmount NUMERIC(18,4) DEFAULT 0,
    Amount    NUMERIC(18,4) DEFAULT 0,
    AddDate   TIMESTAMP,
    Operator  VARCHAR(50)
);
CREATE INDEX IX_QTADDCardAmount_Card ON QTADDCardAmount(CardsCode);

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
    HasRed    SMALLINT DEFAULT 0
);
CREATE INDEX IX_QTCXOrder_Dates ON QTCXOrder(BeginDate, EndDate);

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
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_QTSaleOrderDetail_Goods ON QTSaleOrderDetail(GoodsNo);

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
-- Short messages: the provider account, the bulk-message document and its
-- recipients' copy and the view of everybody a message can go to.
-- The company's account at the provider; one row.
CREATE TABLE SMSet (
    CmpName     VARCHAR(50),
    CmpPassword VARCHAR(100),
    Sign        VARCHAR(50)
);

-- The bulk-message document. TypeNo is "即时发送" or "定时发送"; Memo is the text.
CREATE TABLE SMOrder (
    OrderNo    VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate  TIMESTAMP,
    Operator   VARCHAR(50),
    CheckFlag  SMALLINT DEFAULT 0,
    CheckMan   VARCHAR(50),
    CheckDate  TIMESTAMP,
    TypeNo     VARCHAR(20),
    TimingDate TIMESTAMP,
    HeadDay    INTEGER DEFAULT 0,
    Memo       TEXT
);

-- One recipient per line; TimingDate is this recipient's own send time.
CREATE TABLE SMOrderMember (
    OrderNo    VARCHAR(30) NOT NULL,
    SerialNo   INTEGER NOT NULL,
    CardsCode  VARCHAR(40),
    HolderName VARCHAR(100),
    BirhtDate  DATE,
    Telephone  VARCHAR(50),
    TimingDate TIMESTAMP,
    CardNo     VARCHAR(20),
    TypeCode   SMALLINT,
    IsSucess   SMALLINT DEFAULT 0,
    DSCancel   SMALLINT DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo)
);

-- The recipients as they stood at the document's last approval.
CREATE TABLE SMQryOrder (
    OrderNo    VARCHAR(30) NOT NULL,
    CardNo     VARCHAR(20),
    TimingDate TIMESTAMP,
    CardsCode  VARCHAR(40),
    HolderName VARCHAR(100),
    Telephone  VARCHAR(50),
    TypeCode   SMALLINT,
    CheckMan   VARCHAR(50),
    Memo       TEXT,
    ISSucess   SMALLINT DEFAULT 0,
    DSCancel   SMALLINT DEFAULT 0,
    TypeNo     VARCHAR(20)
);
CREATE INDEX IX_SMQryOrder_OrderNo ON SMQryOrder(OrderNo);

-- Everybody a message can go to: members (1), employees (2), clients (3) and
-- suppliers (4), by their own key (CardNo, text) and kind, with the mobile number.
CREATE VIEW V_Msg AS
SELECT CardNo, 1 AS TypeCode, CardsCode, HolderNAme, BirhtDate, Telephone FROM QTCards
UNION ALL
SELECT EmployeeNo, 2, EmployeeCode, EmployeeName, BirthDay, MobilePhone FROM JBEmployee
UNION ALL
SELECT ClientNo, 3, ClientCode, ClientName, CAST(NULL AS DATE), MobilePhone FROM JBClient
UNION ALL
SELECT SupplierNo, 4, SupplierCode, SupplierName, CAST(NULL AS DATE), MobilePhone FROM JBSupplier;
