-- Version: 1.9
-- Date: 2026-12-14
-- Description: the stock documents: opening stock, transfer, other stock in and out, combining, splitting and loss

CREATE TABLE CKInitStore (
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
CREATE INDEX IX_CKInitStore_OrderDate ON CKInitStore(OrderDate);
CREATE TABLE CKInitStoreDetail (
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
CREATE INDEX IX_CKInitStoreDetail_GoodsNo ON CKInitStoreDetail(GoodsNo);
CREATE TABLE CKInitStoreDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKMove (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    OutStoreNo       VARCHAR(20),
    InStoreNo        VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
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
CREATE INDEX IX_CKMove_OrderDate ON CKMove(OrderDate);
CREATE TABLE CKMoveDetail (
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
CREATE INDEX IX_CKMoveDetail_GoodsNo ON CKMoveDetail(GoodsNo);
CREATE TABLE CKMoveDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKOtherInOut (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    InOutFlag        SMALLINT,
    InOutTypeNo      VARCHAR(20),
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
CREATE INDEX IX_CKOtherInOut_OrderDate ON CKOtherInOut(OrderDate);
CREATE TABLE CKOtherInOutDetail (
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
CREATE INDEX IX_CKOtherInOutDetail_GoodsNo ON CKOtherInOutDetail(GoodsNo);
CREATE TABLE CKOtherInOutDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKCombine (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    GoodsNo          VARCHAR(20),
    ColorNo          VARCHAR(20),
    SizeNo           VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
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
CREATE INDEX IX_CKCombine_OrderDate ON CKCombine(OrderDate);
CREATE TABLE CKCombineDetail (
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
CREATE INDEX IX_CKCombineDetail_GoodsNo ON CKCombineDetail(GoodsNo);
CREATE TABLE CKCombineDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKDepart (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    StoreNo          VARCHAR(20),
    GoodsNo          VARCHAR(20),
    ColorNo          VARCHAR(20),
    SizeNo           VARCHAR(20),
    Quantity         NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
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
CREATE INDEX IX_CKDepart_OrderDate ON CKDepart(OrderDate);
CREATE TABLE CKDepartDetail (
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
CREATE INDEX IX_CKDepartDetail_GoodsNo ON CKDepartDetail(GoodsNo);
CREATE TABLE CKDepartDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKLose (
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
CREATE INDEX IX_CKLose_OrderDate ON CKLose(OrderDate);
CREATE TABLE CKLoseDetail (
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
CREATE INDEX IX_CKLoseDetail_GoodsNo ON CKLoseDetail(GoodsNo);
CREATE TABLE CKLoseDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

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
SELECT OrderNo, CAST('报损单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKLose;
