-- Version: 1.92
-- Date: 2026-12-14
-- Description: stock-taking by both methods and its count sheets, the cost price adjustment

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
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CKAdjustPc_OrderDate ON CKAdjustPc(OrderDate);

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
SELECT OrderNo, CAST('盘点数录入单（方法二）' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKSaveCheck;
