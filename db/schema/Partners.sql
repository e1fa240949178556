-- Partners and the smaller master records: brands, employees, stores,
-- suppliers, clients, expense and income items, and what the tills work with
-- (shops, counters, cashiers with their till rights, member and stored-value
-- cards). Every code an operator types is unique: the database decides, so
-- two workstations adding the same code at once cannot both succeed.
-- A row another row references cannot be deleted (the foreign keys below).
-- Rows the tills download carry the change number DownLogNo, which every
-- back-office save raises to the table's largest + 1.
-- Balances (NeedRecive, NeedPay, a card's Amount and points) change only by
-- increments, so postings and till sales made meanwhile are never lost.

CREATE TABLE JBBrand (
    BrandNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    BrandCode    VARCHAR(20) NOT NULL,
    BrandName    VARCHAR(100),
    ProduceArea  VARCHAR(100),
    ProducerName VARCHAR(100),
    Telephone    VARCHAR(50),
    Fax          VARCHAR(50),
    LegName      VARCHAR(50),
    Email        VARCHAR(100),
    Url          VARCHAR(200),
    Memo         VARCHAR(400),
    StopFlag     SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBBrand_Code ON JBBrand(BrandCode);
CREATE INDEX IX_JBBrand_Name ON JBBrand(BrandName);

-- Employees. ShopNo and ShopTemNo name the shop and counter of a shop
-- assistant; they carry no reference, since a shop's store names its keeper
-- among the employees.
CREATE TABLE JBEmployee (
    EmployeeNo     VARCHAR(20) NOT NULL PRIMARY KEY,
    EmployeeCode   VARCHAR(20) NOT NULL,
    EmployeeName   VARCHAR(50),
    DepartmentNo   VARCHAR(20) REFERENCES JBDepartMent(DepartmentNo),
    Sex            VARCHAR(10),
    Diploma        VARCHAR(20),
    BirthDay       DATE,
    JoinDate       DATE,
    Age            INTEGER,
    Telephoe       VARCHAR(50),
    Fax            VARCHAR(50),
    IdCard         VARCHAR(30),
    Email          VARCHAR(100),
    MobilePhone    VARCHAR(50),
    Duty           VARCHAR(50),
    Wage           NUMERIC(18,4) DEFAULT 0,
    TSRate         NUMERIC(9,4) DEFAULT 0,
    Memo           VARCHAR(400),
    CountermanFlag SMALLINT DEFAULT 0,
    StopFlag       SMALLINT DEFAULT 0,
    QTEmployeeFlag SMALLINT DEFAULT 0,
    ShopNo         VARCHAR(20),
    ShopTemNo      VARCHAR(20),
    DownLogNo      BIGINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBEmployee_Code ON JBEmployee(EmployeeCode);
CREATE INDEX IX_JBEmployee_Name ON JBEmployee(EmployeeName);
CREATE INDEX IX_JBEmployee_Department ON JBEmployee(DepartmentNo);
CREATE INDEX IX_JBEmployee_DownLogNo ON JBEmployee(DownLogNo);

-- Stores (warehouses). PriceLevel 1 to 4 chooses the sale price level the
-- store's shops sell at.
CREATE TABLE JBStore (
    StoreNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    StoreCode  VARCHAR(20) NOT NULL,
    StoreName  VARCHAR(100),
    Place      VARCHAR(200),
    LAndHeight VARCHAR(50),
    EmployeeNo VARCHAR(20) REFERENCES JBEmployee(EmployeeNo),
    Memo       VARCHAR(400),
    StopFlag   SMALLINT DEFAULT 0,
    PriceLevel SMALLINT DEFAULT 0,
    MrpFlag    SMALLINT DEFAULT 0,
    DownLogNo  BIGINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBStore_Code ON JBStore(StoreCode);
CREATE INDEX IX_JBStore_Name ON JBStore(StoreName);
CREATE INDEX IX_JBStore_Employee ON JBStore(EmployeeNo);
CREATE INDEX IX_JBStore_DownLogNo ON JBStore(DownLogNo);

-- Suppliers. NeedPay is the running payable: the opening amount PreAmount
-- plus what documents posted.
CREATE TABLE JBSupplier (
    SupplierNo     VARCHAR(20) NOT NULL PRIMARY KEY,
    SupplierCode   VARCHAR(20) NOT NULL,
    SupplierName   VARCHAR(100),
    SupplierTypeNo VARCHAR(20) REFERENCES JBSupplierType(SupplierTypeNo),
    EmployeeNo     VARCHAR(20) REFERENCES JBEmployee(EmployeeNo),
    TelePhone      VARCHAR(50),
    Fax            VARCHAR(50),
    PostNo         VARCHAR(20),
    Email          VARCHAR(100),
    LinkMan        VARCHAR(50),
    MobilePhone    VARCHAR(50),
    Url            VARCHAR(200),
    Address        VARCHAR(200),
    SendAddress    VARCHAR(200),
    Memo           VARCHAR(400),
    StopFlag       SMALLINT DEFAULT 0,
    PDayMax        INTEGER DEFAULT 0,
    PAmountMax     NUMERIC(18,4) DEFAULT 0,
    PriceLevel     SMALLINT DEFAULT 0,
    AccounType     SMALLINT DEFAULT 0,
    BankNo         VARCHAR(100),
    BankAccount    VARCHAR(60),
    PreAmount      NUMERIC(18,4) DEFAULT 0,
    NeedPay        NUMERIC(18,4) DEFAULT 0,
    AdvanceAmount  NUMERIC(18,4) DEFAULT 0,
    BuyAmount      NUMERIC(18,4) DEFAULT 0,
    BuyCount       INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBSupplier_Code ON JBSupplier(SupplierCode);
CREATE INDEX IX_JBSupplier_Name ON JBSupplier(SupplierName);
CREATE INDEX IX_JBSupplier_Type ON JBSupplier(SupplierTypeNo);
CREATE INDEX IX_JBSupplier_Employee ON JBSupplier(EmployeeNo);

-- Clients. NeedRecive is the running receivable: the opening amount PreAmount
-- plus what documents posted. OperatorRight holds "P" + operator number + "P"
-- for every operator who may see the client.
CREATE TABLE JBClient (
    ClientNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    ClientCode    VARCHAR(20),
    ClientName    VARCHAR(100),
    OperatorRight TEXT,
    TypeNo        VARCHAR(20) REFERENCES JBClientType(TypeNo),
    EmployeeNo    VARCHAR(20) REFERENCES JBEmployee(EmployeeNo),
    TelePhone     VARCHAR(50),
    Fax           VARCHAR(50),
    PostNo        VARCHAR(20),
    Email         VARCHAR(100),
    LinkMan       VARCHAR(50),
    MobilePhone   VARCHAR(50),
    Url           VARCHAR(200),
    Address       VARCHAR(200),
    SendAddress   VARCHAR(200),
    Memo          VARCHAR(400),
    LegMan        VARCHAR(50),
    ClientLevelNo VARCHAR(20) REFERENCES JBClientLevel(ClientLevelNo),
    StopFlag      SMALLINT DEFAULT 0,
    NewFlag       SMALLINT DEFAULT 0,
    SDayMax       INTEGER DEFAULT 0,
    SAmountMax    NUMERIC(18,4) DEFAULT 0,
    PriceLevel    SMALLINT DEFAULT 0,
    AccounType    SMALLINT DEFAULT 0,
    BankNo        VARCHAR(100),
    BankAccount   VARCHAR(60),
    PreAmount     NUMERIC(18,4) DEFAULT 0,
    NeedRecive    NUMERIC(18,4) DEFAULT 0,
    AdvanceAmount NUMERIC(18,4) DEFAULT 0,
    SaleAmount    NUMERIC(18,4) DEFAULT 0,
    SaleCount     INTEGER DEFAULT 0,
    KHSoureceNo   VARCHAR(20) REFERENCES KHBSourece(KHSoureceNo),
    KHStatusNo    VARCHAR(20) REFERENCES KHBStatus(KHStatusNo),
    CreditNo      VARCHAR(20) REFERENCES KHBCreditLevel(CreditNo),
    ClientKindNo  VARCHAR(20) REFERENCES KHBClientKind(ClientKindNo),
    IndustryNo    VARCHAR(20) REFERENCES KHBIndustry(IndustryNo),
    Demand        VARCHAR(400)
);
CREATE UNIQUE INDEX UX_JBClient_Code ON JBClient(ClientCode);
CREATE INDEX IX_JBClient_Name ON JBClient(ClientName);
CREATE INDEX IX_JBClient_Type ON JBClient(TypeNo);
CREATE INDEX IX_JBClient_Employee ON JBClient(EmployeeNo);
CREATE INDEX IX_JBClient_Level ON JBClient(ClientLevelNo);

-- Expense and income items, filed under the categories of JBExpenseType.
CREATE TABLE JBExpense (
    ExpenseNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    ExpenseCode VARCHAR(20) NOT NULL,
    ExpenseName VARCHAR(100),
    TypeNo      VARCHAR(20) REFERENCES JBExpenseType(TypeNo),
    Memo        VARCHAR(400)
);
CREATE UNIQUE INDEX UX_JBExpense_Code ON JBExpense(ExpenseCode);
CREATE INDEX IX_JBExpense_Name ON JBExpense(ExpenseName);
CREATE INDEX IX_JBExpense_Type ON JBExpense(TypeNo);

-- Retail shops. ShopCode (at most 8 characters) begins every till document
-- number of the shop; IsRegist is 1 once a till has claimed the shop.
CREATE TABLE QTShop (
    ShopNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    ShopCode  VARCHAR(8) NOT NULL,
    ShopNAme  VARCHAR(100),
    StoreNo   VARCHAR(20) REFERENCES JBStore(StoreNo),
    Memo      VARCHAR(400),
    IsRegist  SMALLINT DEFAULT 0,
    DownLogNo BIGINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_QTShop_Code ON QTShop(ShopCode);
CREATE INDEX IX_QTShop_Name ON QTShop(ShopNAme);
CREATE INDEX IX_QTShop_Store ON QTShop(StoreNo);
CREATE INDEX IX_QTShop_DownLogNo ON QTShop(DownLogNo);

-- Counters within a shop.
CREATE TABLE QTShopTem (
    ShopTemNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    ShopTemCode VARCHAR(20),
    ShopTemName VARCHAR(100),
    ShopNo      VARCHAR(20) REFERENCES QTShop(ShopNo),
    DownLogNo   BIGINT DEFAULT 0
);
CREATE INDEX IX_QTShopTem_Shop ON QTShopTem(ShopNo);
CREATE INDEX IX_QTShopTem_DownLogNo ON QTShopTem(DownLogNo);

-- Cashiers. Password holds a salted hash (never the password itself).
-- PremiumType 0 reckons commission on gross, 1 on net sales.
CREATE TABLE QTCashier (
    CashierNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CashierCode VARCHAR(20) NOT NULL,
    CashierName VARCHAR(50),
    Password    VARCHAR(200),
    ShopNo      VARCHAR(20) REFERENCES QTShop(ShopNo),
    PremiumRate NUMERIC(9,4) DEFAULT 0,
    PremiumType SMALLINT DEFAULT 0,
    SysFlag     SMALLINT DEFAULT 0,
    DownLogNo   BIGINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_QTCashier_Code ON QTCashier(CashierCode);
CREATE INDEX IX_QTCashier_Name ON QTCashier(CashierName);
CREATE INDEX IX_QTCashier_Shop ON QTCashier(ShopNo);
CREATE INDEX IX_QTCashier_DownLogNo ON QTCashier(DownLogNo);

-- The till rights granted to a cashier: one row per right (1 to 18); a right
-- not granted has no row.
CREATE TABLE QTCashierRight (
    CashierNo VARCHAR(20) NOT NULL REFERENCES QTCashier(CashierNo),
    RightID   INTEGER NOT NULL,
    PRIMARY KEY (CashierNo, RightID)
);

-- Member and stored-value cards. CardType is the card type's name ("储值卡"
-- for stored-value cards); Password holds a salted hash, or nothing when the
-- card has none. Amount (the stored balance), PointTotal and the two totals
-- are kept by top-ups and the tills, by increments.
CREATE TABLE QTCards (
    CardNo          VARCHAR(20) NOT NULL PRIMARY KEY,
    CardsCode       VARCHAR(40) NOT NULL,
    HolderNAme      VARCHAR(50),
    CardType        VARCHAR(50),
    SalesType       VARCHAR(20),
    Discount        NUMERIC(9,4) DEFAULT 0,
    Password        VARCHAR(200),
    Sex             VARCHAR(10),
    SendDate        DATE,
    BeginDate       DATE,
    BirhtDate       DATE,
    Telephone       VARCHAR(50),
    PostNo          VARCHAR(20),
    Address         VARCHAR(200),
    IDCardType      VARCHAR(20),
    IDCardNo        VARCHAR(40),
    SendOperator    VARCHAR(50),
    Amount          NUMERIC(18,4) DEFAULT 0,
    PointTotal      NUMERIC(18,4) DEFAULT 0,
    TotalSaleCount  INTEGER DEFAULT 0,
    TotalSaleAmount NUMERIC(18,4) DEFAULT 0,
    StopFlag        SMALLINT DEFAULT 0,
    DownLogNo       BIGINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_QTCards_Code ON QTCards(CardsCode);
CREATE INDEX IX_QTCards_Holder ON QTCards(HolderNAme);
CREATE INDEX IX_QTCards_DownLogNo ON QTCards(DownLogNo);
