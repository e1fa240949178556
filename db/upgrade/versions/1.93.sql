-- Version: 1.93
-- Date: 2026-12-14
-- Description: the production documents: master production plans, manufacturing orders, material issue and return, finished-goods receipts, the requirement integration's balance rows and the recorded MRP runs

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
    Memo             VARCHAR(400)
);
CREATE INDEX IX_SCInStoreOrder_OrderDate ON SCInStoreOrder(OrderDate);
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
-- ProceViewSQL
DROP VIEW V_JXCAllOrder;
CREATE VIEW V_JXCAllOrder AS
SELECT OrderNo, CAST('采购订单' AS VARCHAR(40)) AS OrderType, OrderDate, StoreNo, CheckFlag FROM JHOrder
UNION ALL
SELECT OrderNo, CAST('采购退回单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM JHReOrder
UNION ALL
SELECT OrderNo, CAST('销售订单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM XSOrder
UNION ALL
SELECT OrderNo, CAST('销售退回单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM XSReOrder
UNION ALL
SELECT OrderNo, CAST(CASE WHEN InOutTypeNo = 2 THEN '采购退回单' ELSE '采购入库单' END AS VARCHAR(40)),
       OrderDate, StoreNo, CheckFlag FROM CKJHCheck
UNION ALL
SELECT OrderNo, CAST(CASE WHEN InOutTypeNo = 2 THEN '销售退回单' ELSE '销售出库单' END AS VARCHAR(40)),
       OrderDate, StoreNo, CheckFlag FROM CKXSCheck
UNION ALL
SELECT OrderNo, CAST('采购费用单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM JHExpense
UNION ALL
SELECT OrderNo, CAST('采购付款单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM JHPay
UNION ALL
SELECT OrderNo, CAST('销售费用单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM XSExpense
UNION ALL
SELECT OrderNo, CAST('销售收款单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM XSReceive
UNION ALL
SELECT OrderNo, CAST('期初库存商品录入单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKInitStore
UNION ALL
SELECT OrderNo, CAST('仓库调拨单' AS VARCHAR(40)), OrderDate, OutStoreNo, CheckFlag FROM CKMove
UNION ALL
SELECT OrderNo, CAST('其他出入库单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKOtherInOut
UNION ALL
SELECT OrderNo, CAST('组装单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKCombine
UNION ALL
SELECT OrderNo, CAST('拆卸单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKDepart
UNION ALL
SELECT OrderNo, CAST('报损单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKLose
UNION ALL
SELECT OrderNo, CAST('其他费用单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWExpense
UNION ALL
SELECT OrderNo, CAST('其他收入单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWInCome
UNION ALL
SELECT OrderNo, CAST('银行存取款单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWBank
UNION ALL
SELECT OrderNo, CAST('盘点单（方法一）' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKCheck
UNION ALL
SELECT OrderNo, CAST('盘点单（方法二）' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKWholeCheck
UNION ALL
SELECT OrderNo, CAST('盘点数录入单（方法二）' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKSaveCheck
UNION ALL
SELECT OrderNo, CAST('主生产计划单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM SCMPlan
UNION ALL
SELECT OrderNo, CAST('生产单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM SCManuOrder
UNION ALL
SELECT OrderNo, CAST('领料单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM SCTakeMaterial
UNION ALL
SELECT OrderNo, CAST('退料单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM SCReturnMaterial
UNION ALL
SELECT OrderNo, CAST('生产验收入库单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM SCInStoreOrder;
