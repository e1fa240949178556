-- Partners, stores, items and the tills' master records; the goods' full
-- columns; stock references its store; unique codes; the cash and bank subjects.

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
ALTER TABLE JBClient ADD COLUMN TypeNo VARCHAR(20) REFERENCES JBClientType(TypeNo);
ALTER TABLE JBClient ADD COLUMN EmployeeNo VARCHAR(20) REFERENCES JBEmployee(EmployeeNo);
ALTER TABLE JBClient ADD COLUMN TelePhone VARCHAR(50);
ALTER TABLE JBClient ADD COLUMN Fax VARCHAR(50);
ALTER TABLE JBClient ADD COLUMN PostNo VARCHAR(20);
ALTER TABLE JBClient ADD COLUMN Email VARCHAR(100);
ALTER TABLE JBClient ADD COLUMN LinkMan VARCHAR(50);
ALTER TABLE JBClient ADD COLUMN MobilePhone VARCHAR(50);
ALTER TABLE JBClient ADD COLUMN Url VARCHAR(200);
ALTER TABLE JBClient ADD COLUMN Address VARCHAR(200);
ALTER TABLE JBClient ADD COLUMN SendAddress VARCHAR(200);
ALTER TABLE JBClient ADD COLUMN Memo VARCHAR(400);
ALTER TABLE JBClient ADD COLUMN LegMan VARCHAR(50);
ALTER TABLE JBClient ADD COLUMN ClientLevelNo VARCHAR(20) REFERENCES JBClientLevel(ClientLevelNo);
ALTER TABLE JBClient ADD COLUMN StopFlag SMALLINT DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN NewFlag SMALLINT DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN SDayMax INTEGER DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN SAmountMax NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN PriceLevel SMALLINT DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN AccounType SMALLINT DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN BankNo VARCHAR(100);
ALTER TABLE JBClient ADD COLUMN BankAccount VARCHAR(60);
ALTER TABLE JBClient ADD COLUMN PreAmount NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN NeedRecive NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN AdvanceAmount NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN SaleAmount NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN SaleCount INTEGER DEFAULT 0;
ALTER TABLE JBClient ADD COLUMN KHSoureceNo VARCHAR(20) REFERENCES KHBSourece(KHSoureceNo);
ALTER TABLE JBClient ADD COLUMN KHStatusNo VARCHAR(20) REFERENCES KHBStatus(KHStatusNo);
ALTER TABLE JBClient ADD COLUMN CreditNo VARCHAR(20) REFERENCES KHBCreditLevel(CreditNo);
ALTER TABLE JBClient ADD COLUMN ClientKindNo VARCHAR(20) REFERENCES KHBClientKind(ClientKindNo);
ALTER TABLE JBClient ADD COLUMN IndustryNo VARCHAR(20) REFERENCES KHBIndustry(IndustryNo);
ALTER TABLE JBClient ADD COLUMN Demand VARCHAR(400);
CREATE UNIQUE INDEX UX_JBClient_Code ON JBClient(ClientCode);
CREATE INDEX IX_JBClient_Name ON JBClient(ClientName);
CREATE INDEX IX_JBClient_Type ON JBClient(TypeNo);
CREATE INDEX IX_JBClient_Employee ON JBClient(EmployeeNo);
CREATE INDEX IX_JBClient_Level ON JBClient(ClientLevelNo);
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
CREATE TABLE QTShopTem (
    ShopTemNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    ShopTemCode VARCHAR(20),
    ShopTemName VARCHAR(100),
    ShopNo      VARCHAR(20) REFERENCES QTShop(ShopNo),
    DownLogNo   BIGINT DEFAULT 0
);
CREATE INDEX IX_QTShopTem_Shop ON QTShopTem(ShopNo);
CREATE INDEX IX_QTShopTem_DownLogNo ON QTShopTem(DownLogNo);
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
CREATE TABLE QTCashierRight (
    CashierNo VARCHAR(20) NOT NULL REFERENCES QTCashier(CashierNo),
    RightID   INTEGER NOT NULL,
    PRIMARY KEY (CashierNo, RightID)
);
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
ALTER TABLE JBGoods ADD COLUMN GoodsTypeNo VARCHAR(20) REFERENCES JBGoodsType(GoodsTypeNo);
ALTER TABLE JBGoods ADD COLUMN BrandNo VARCHAR(20) REFERENCES JBBrand(BrandNo);
ALTER TABLE JBGoods ADD COLUMN BarCode VARCHAR(40);
ALTER TABLE JBGoods ADD COLUMN Clolor VARCHAR(50);
ALTER TABLE JBGoods ADD COLUMN BaseUnit VARCHAR(20);
ALTER TABLE JBGoods ADD COLUMN SmallUnit VARCHAR(20);
ALTER TABLE JBGoods ADD COLUMN SmallUnitQty NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BigUnit VARCHAR(20);
ALTER TABLE JBGoods ADD COLUMN BigUnitQty NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN Memo VARCHAR(400);
ALTER TABLE JBGoods ADD COLUMN CSOptions SMALLINT DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN CGroupNo VARCHAR(20) REFERENCES JBCGroup(CGroupNo);
ALTER TABLE JBGoods ADD COLUMN SGroupNo VARCHAR(20) REFERENCES JBSGroup(SGroupNo);
ALTER TABLE JBGoods ADD COLUMN BarcodeType SMALLINT DEFAULT 1;
ALTER TABLE JBGoods ADD COLUMN BRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN Season VARCHAR(20);
ALTER TABLE JBGoods ADD COLUMN YearBy VARCHAR(20);
ALTER TABLE JBGoods ADD COLUMN MinSPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BPriceLevel1 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BPriceLevel2 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BPriceLevel3 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BPriceLevel4 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SPriceLevel1 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SPriceLevel2 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SPriceLevel3 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SPriceLevel4 NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN MemberPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN MaxStorage NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN MinStorage NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN IsGift SMALLINT DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SalesType SMALLINT DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SBeginDate DATE;
ALTER TABLE JBGoods ADD COLUMN SEndDate DATE;
ALTER TABLE JBGoods ADD COLUMN SalesQty NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN FinishSaleQty NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SalesPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN ProduceArea VARCHAR(100);
ALTER TABLE JBGoods ADD COLUMN ProduceName VARCHAR(100);
ALTER TABLE JBGoods ADD COLUMN BUBRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BUSRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN BMemberPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SUBRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SUSRefPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SUMemberPrice NUMERIC(18,4) DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN Model VARCHAR(100);
ALTER TABLE JBGoods ADD COLUMN DownLogNo BIGINT DEFAULT 0;
ALTER TABLE JBGoods ADD COLUMN SysFlag SMALLINT DEFAULT 0;
DROP INDEX IX_JBGoods_GoodsCode;
CREATE UNIQUE INDEX UX_JBGoods_GoodsCode ON JBGoods(GoodsCode);
CREATE INDEX IX_JBGoods_GoodsName ON JBGoods(GoodsName);
CREATE INDEX IX_JBGoods_BarCode ON JBGoods(BarCode);
CREATE INDEX IX_JBGoods_Type ON JBGoods(GoodsTypeNo);
CREATE INDEX IX_JBGoods_Brand ON JBGoods(BrandNo);
CREATE INDEX IX_JBGoods_DownLogNo ON JBGoods(DownLogNo);
-- CKCurrStore gains its reference to the store: rebuilt in place.
CREATE TABLE CKCurrStore_new (
    GoodsNo   VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo   VARCHAR(20) NOT NULL REFERENCES JBStore(StoreNo),
    Quantity  NUMERIC(18,4) DEFAULT 0,
    CostPrice NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo)
);
INSERT INTO CKCurrStore_new(GoodsNo, StoreNo, Quantity, CostPrice) SELECT GoodsNo, StoreNo, Quantity, CostPrice FROM CKCurrStore;
DROP TABLE CKCurrStore;
ALTER TABLE CKCurrStore_new RENAME TO CKCurrStore;
CREATE INDEX IX_CKCurrStore_StoreNo ON CKCurrStore(StoreNo);
-- CKCurrStoreCS gains its reference to the store: rebuilt in place.
CREATE TABLE CKCurrStoreCS_new (
    GoodsNo  VARCHAR(20) NOT NULL REFERENCES JBGoods(GoodsNo),
    StoreNo  VARCHAR(20) NOT NULL REFERENCES JBStore(StoreNo),
    ColorNo  VARCHAR(20) NOT NULL,
    SizeNo   VARCHAR(20) NOT NULL,
    Quantity NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (GoodsNo, StoreNo, ColorNo, SizeNo)
);
INSERT INTO CKCurrStoreCS_new(GoodsNo, StoreNo, ColorNo, SizeNo, Quantity) SELECT GoodsNo, StoreNo, ColorNo, SizeNo, Quantity FROM CKCurrStoreCS;
DROP TABLE CKCurrStoreCS;
ALTER TABLE CKCurrStoreCS_new RENAME TO CKCurrStoreCS;
CREATE INDEX IX_CKCurrStoreCS_StoreNo ON CKCurrStoreCS(StoreNo);
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120014', '101', '货币资金', '0', '21120014', 1);
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120015', '10101', '现金', '21120014', '2112001421120015', 1);
INSERT INTO JBAccountObj(TypeNo, TypeCode, TypeName, ParentNo, AutoCode, SysFlag)
VALUES ('21120016', '10102', '银行存款', '21120014', '2112001421120016', 1);
