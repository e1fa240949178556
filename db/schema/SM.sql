-- Short messages: the provider account, the bulk-message document, the copy
-- of its recipients taken at each approval, and the view of everybody a
-- message can go to.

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
