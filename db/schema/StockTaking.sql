-- Stock-taking: the method-one sheet (CKCheck), the whole-store sheet of
-- method two (CKWholeCheck) and its count sheets (CKSaveCheck, naming their
-- whole-store sheet in WholeOrderNo), each a master, its goods lines and
-- their colour-size rows. A line and each colour-size row carry the book
-- stock (AccountQuantity), the count (RealQuantity) and their difference
-- (Quantity), which approval posts; a count sheet's Quantity is the count.
-- The cost price adjustment (CKAdjustPc) and its lines, without colour-size
-- rows: CostAdded keeps what its approval added to the goods' CostAmount, so
-- that un-approval takes exactly that off. No foreign keys; the in-use
-- registry names the base data they refer to.

CREATE TABLE CKCheck (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    BeginTime        TIMESTAMP,
    EndTime          TIMESTAMP,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CKCheck_OrderDate ON CKCheck(OrderDate);
CREATE INDEX IX_CKCheck_StoreNo ON CKCheck(StoreNo);

CREATE TABLE CKCheckDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Unit             VARCHAR(20),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    MixUnit          VARCHAR(40),
    Price            NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    BigUnitQty       NUMERIC(18,4) DEFAULT 0,
    AccountQuantity  NUMERIC(18,4) DEFAULT 0,
    RealQuantity     NUMERIC(18,4) DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKCheckDetail_GoodsNo ON CKCheckDetail(GoodsNo);

CREATE TABLE CKCheckDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    AccountQuantity  NUMERIC(18,4) DEFAULT 0,
    RealQuantity     NUMERIC(18,4) DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKWholeCheck (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    BeginTime        TIMESTAMP,
    EndTime          TIMESTAMP,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CKWholeCheck_OrderDate ON CKWholeCheck(OrderDate);
CREATE INDEX IX_CKWholeCheck_StoreNo ON CKWholeCheck(StoreNo);

CREATE TABLE CKWholeCheckDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Unit             VARCHAR(20),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    MixUnit          VARCHAR(40),
    Price            NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    BigUnitQty       NUMERIC(18,4) DEFAULT 0,
    AccountQuantity  NUMERIC(18,4) DEFAULT 0,
    RealQuantity     NUMERIC(18,4) DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKWholeCheckDetail_GoodsNo ON CKWholeCheckDetail(GoodsNo);

CREATE TABLE CKWholeCheckDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    AccountQuantity  NUMERIC(18,4) DEFAULT 0,
    RealQuantity     NUMERIC(18,4) DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKSaveCheck (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    WholeOrderNo     VARCHAR(30),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CKSaveCheck_OrderDate ON CKSaveCheck(OrderDate);
CREATE INDEX IX_CKSaveCheck_WholeOrderNo ON CKSaveCheck(WholeOrderNo);

CREATE TABLE CKSaveCheckDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Unit             VARCHAR(20),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    MixUnit          VARCHAR(40),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKSaveCheckDetail_GoodsNo ON CKSaveCheckDetail(GoodsNo);

CREATE TABLE CKSaveCheckDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKAdjustPc (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400),
    CostSeq          BIGINT
);
CREATE INDEX IX_CKAdjustPc_OrderDate ON CKAdjustPc(OrderDate);
CREATE INDEX IX_CKAdjustPc_CostSeq ON CKAdjustPc(CostSeq);

CREATE TABLE CKAdjustPcDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKOPrice         NUMERIC(18,6) DEFAULT 0,
    CkNPrice         NUMERIC(18,6) DEFAULT 0,
    Price            NUMERIC(18,6) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CostAdded        NUMERIC(24,6) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKAdjustPcDetail_GoodsNo ON CKAdjustPcDetail(GoodsNo);
