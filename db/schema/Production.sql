-- The production documents: the master production plan (SCMPlan, one row
-- per plan, no lines), the manufacturing order (SCManuOrder with its
-- material lines), the material issue and return (SCTakeMaterial,
-- SCReturnMaterial) and the finished-goods receipt (SCInStoreOrder), the
-- last three with colour-size rows like the stock documents; then the
-- requirement integration's balance rows (SCMrpPlanBala) and the recorded MRP
-- runs (SCMrp, SCMrpDetail). Like the stock documents they carry no foreign
-- keys; the in-use registry names the base data they refer to. The work
-- tables of the bill-of-material report and of the integration run are
-- temporary tables of the connection, never tables of the account.

CREATE TABLE SCMPlan (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    GoodsNo          VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    FinishDate       TIMESTAMP,
    CKPrice          NUMERIC(18,6),
    SaleORder        VARCHAR(30),
    SOQuantity       NUMERIC(18,4),
    StopFlag         SMALLINT DEFAULT 0,
    ManuQuantity     NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_SCMPlan_OrderDate ON SCMPlan(OrderDate);
CREATE INDEX IX_SCMPlan_GoodsNo ON SCMPlan(GoodsNo);

CREATE TABLE SCManuOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    GoodsNo          VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    MPlanOrderNo     VARCHAR(30),
    InStoreQty       NUMERIC(18,4) DEFAULT 0,
    BeginDate        TIMESTAMP,
    EndDate          TIMESTAMP,
    InAllFlag        SMALLINT DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_SCManuOrder_OrderDate ON SCManuOrder(OrderDate);
CREATE INDEX IX_SCManuOrder_MPlanOrderNo ON SCManuOrder(MPlanOrderNo);
CREATE TABLE SCManuOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    TakeQuantity     NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_SCManuOrderDetail_GoodsNo ON SCManuOrderDetail(GoodsNo);

CREATE TABLE SCTakeMaterial (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_SCTakeMaterial_OrderDate ON SCTakeMaterial(OrderDate);
CREATE TABLE SCTakeMaterialDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    RelatedOrderNo   VARCHAR(30),
    OrderSerialNo    INTEGER,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_SCTakeMaterialDetail_GoodsNo ON SCTakeMaterialDetail(GoodsNo);
CREATE INDEX IX_SCTakeMaterialDetail_Related ON SCTakeMaterialDetail(RelatedOrderNo);
CREATE TABLE SCTakeMaterialDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE SCReturnMaterial (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_SCReturnMaterial_OrderDate ON SCReturnMaterial(OrderDate);
CREATE TABLE SCReturnMaterialDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    RelatedOrderNo   VARCHAR(30),
    OrderSerialNo    INTEGER,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_SCReturnMaterialDetail_GoodsNo ON SCReturnMaterialDetail(GoodsNo);
CREATE INDEX IX_SCReturnMaterialDetail_Related ON SCReturnMaterialDetail(RelatedOrderNo);
CREATE TABLE SCReturnMaterialDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE SCInStoreOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400),
    CostSeq          BIGINT
);
CREATE INDEX IX_SCInStoreOrder_OrderDate ON SCInStoreOrder(OrderDate);
CREATE INDEX IX_SCInStoreOrder_CostSeq ON SCInStoreOrder(CostSeq);
CREATE TABLE SCInStoreOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_SCInStoreOrderDetail_GoodsNo ON SCInStoreOrderDetail(GoodsNo);
CREATE TABLE SCInStoreOrderDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE SCMrpPlanBala (
    GoodsNo          VARCHAR(20) NOT NULL,
    WorkDate         TIMESTAMP,
    OrderName        VARCHAR(40),
    OrderNo          VARCHAR(30),
    IsZhenghe        SMALLINT DEFAULT 0,
    InOutFlag        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    IsSafe           SMALLINT DEFAULT 0
);
CREATE INDEX IX_SCMrpPlanBala_GoodsNo ON SCMrpPlanBala(GoodsNo, IsZhenghe);
CREATE TABLE SCMrp (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50)
);
CREATE INDEX IX_SCMrp_OrderDate ON SCMrp(OrderDate);
CREATE TABLE SCMrpDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    GoodsNo          VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrderName        VARCHAR(40),
    BillOrderNo      VARCHAR(30),
    WorkDate         TIMESTAMP,
    InOutFlag        SMALLINT DEFAULT 0
);
CREATE INDEX IX_SCMrpDetail_OrderNo ON SCMrpDetail(OrderNo);
