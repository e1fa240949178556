-- Version: 1.91
-- Date: 2026-12-14
-- Description: the money documents: other expenses, other income and bank transfers

-- Money without goods: other expenses paid out of a settlement account,
-- other income paid into one, and transfers between two accounts line by line.
CREATE TABLE CWExpense (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    RePayType        VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CWExpense_OrderDate ON CWExpense(OrderDate);
CREATE TABLE CWExpenseDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ExpenseNo        VARCHAR(20),
    ExpenseCode      VARCHAR(20),
    ExpenseName      VARCHAR(100),
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);

CREATE TABLE CWInCome (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    RePayType        VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CWInCome_OrderDate ON CWInCome(OrderDate);
CREATE TABLE CWInComeDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ExpenseNo        VARCHAR(20),
    ExpenseCode      VARCHAR(20),
    ExpenseName      VARCHAR(100),
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);

CREATE TABLE CWBank (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_CWBank_OrderDate ON CWBank(OrderDate);
CREATE TABLE CWBankDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    OutRePayType     VARCHAR(20),
    InRePayType      VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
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
SELECT OrderNo, CAST('报损单' AS VARCHAR(40)), OrderDate, StoreNo, CheckFlag FROM CKLose
UNION ALL
SELECT OrderNo, CAST('其他费用单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWExpense
UNION ALL
SELECT OrderNo, CAST('其他收入单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWInCome
UNION ALL
SELECT OrderNo, CAST('银行存取款单' AS VARCHAR(40)), OrderDate, CAST(NULL AS VARCHAR(20)), CheckFlag FROM CWBank;
