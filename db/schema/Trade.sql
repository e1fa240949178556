-- Purchase and sales documents and the money documents that settle them.
--
-- Every goods document is a triple: the master (one row per number), its lines
-- (OrderNo, SerialNo; one goods item each) and the lines' colour-size rows
-- (OrderNo, SerialNo, ColorNo, SizeNo). A save deletes and inserts all rows of
-- a number again, so the tables carry no foreign keys between them: the
-- document's own action keeps them together in one transaction. Quantities and
-- amounts are exact decimals; cost prices keep six places.
--
-- Orders and returns record how far they are received or delivered
-- (InStoreQty, OutStoreQty) and returned (ReturnQty). Receipts (CKJHCheck) and
-- deliveries (CKXSCheck) move stock when approved; InOutTypeNo 1 is the goods
-- going their usual way, 2 coming back. Receipts, deliveries and expenses
-- record what payments have settled of them (PayAmount, AdjustAmount);
-- payments (JHPay) and client receipts (XSReceive) name, line by line, the
-- document they settle (PayOrderNo).

CREATE TABLE JHOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    SupplierNo       VARCHAR(20),
    StoreNo          VARCHAR(20),
    DeliveryDate     DATE,
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Discount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    PreAmount        NUMERIC(18,4) DEFAULT 0,
    RePayType        VARCHAR(20),
    SettleTypeFlag   SMALLINT DEFAULT 0,
    BuyAmount        NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    FinishFlag       SMALLINT DEFAULT 0,
    StopFlag         SMALLINT DEFAULT 0,
    CKJHCheckOrderNO VARCHAR(30),
    JHPayOrderNO     VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_JHOrder_OrderDate ON JHOrder(OrderDate);
CREATE INDEX IX_JHOrder_SupplierNo ON JHOrder(SupplierNo);
CREATE TABLE JHOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    BuyAmount        NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    InStoreQty       NUMERIC(18,4) DEFAULT 0,
    ReturnQty        NUMERIC(18,4) DEFAULT 0,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_JHOrderDetail_GoodsNo ON JHOrderDetail(GoodsNo);
CREATE TABLE JHOrderDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    InStoreQty       NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE JHReOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    SupplierNo       VARCHAR(20),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Discount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    ReturnOrderNo    VARCHAR(30),
    PreAmount        NUMERIC(18,4) DEFAULT 0,
    RePayType        VARCHAR(20),
    SettleTypeFlag   SMALLINT DEFAULT 0,
    BuyAmount        NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    FinishFlag       SMALLINT DEFAULT 0,
    StopFlag         SMALLINT DEFAULT 0,
    CKJHCheckOrderNO VARCHAR(30),
    JHPayOrderNO     VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_JHReOrder_OrderDate ON JHReOrder(OrderDate);
CREATE INDEX IX_JHReOrder_SupplierNo ON JHReOrder(SupplierNo);
CREATE INDEX IX_JHReOrder_ReturnOrderNo ON JHReOrder(ReturnOrderNo);
CREATE TABLE JHReOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    BuyAmount        NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    InStoreQty       NUMERIC(18,4) DEFAULT 0,
    RelateOrderNo    VARCHAR(30),
    OrderSerialNo    INTEGER,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_JHReOrderDetail_GoodsNo ON JHReOrderDetail(GoodsNo);
CREATE INDEX IX_JHReOrderDetail_RelateOrderNo ON JHReOrderDetail(RelateOrderNo, OrderSerialNo);
CREATE TABLE JHReOrderDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    InStoreQty       NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE XSOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    ClientNo         VARCHAR(20),
    StoreNo          VARCHAR(20),
    DeliveryDate     DATE,
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Discount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    PreAmount        NUMERIC(18,4) DEFAULT 0,
    RePayType        VARCHAR(20),
    SettleTypeFlag   SMALLINT DEFAULT 0,
    SaleAmount       NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    FinishFlag       SMALLINT DEFAULT 0,
    StopFlag         SMALLINT DEFAULT 0,
    CKXSCheckOrderNO VARCHAR(30),
    XSReceiveOrderNO VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400),
    tmpAdjAmount     NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER
);
CREATE INDEX IX_XSOrder_OrderDate ON XSOrder(OrderDate);
CREATE INDEX IX_XSOrder_ClientNo ON XSOrder(ClientNo);
CREATE TABLE XSOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    SaleAmount       NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    OutStoreQty      NUMERIC(18,4) DEFAULT 0,
    ReturnQty        NUMERIC(18,4) DEFAULT 0,
    PlanFlag         SMALLINT DEFAULT 0,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_XSOrderDetail_GoodsNo ON XSOrderDetail(GoodsNo);
CREATE TABLE XSOrderDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OutStoreQty      NUMERIC(18,4) DEFAULT 0,
    SendFlag         SMALLINT DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE XSReOrder (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    ClientNo         VARCHAR(20),
    StoreNo          VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Discount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    ReturnOrderNo    VARCHAR(30),
    PreAmount        NUMERIC(18,4) DEFAULT 0,
    RePayType        VARCHAR(20),
    SettleTypeFlag   SMALLINT DEFAULT 0,
    SaleAmount       NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    FinishFlag       SMALLINT DEFAULT 0,
    StopFlag         SMALLINT DEFAULT 0,
    CKXSCheckOrderNO VARCHAR(30),
    XSReceiveOrderNO VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400),
    tmpAdjAmount     NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER
);
CREATE INDEX IX_XSReOrder_OrderDate ON XSReOrder(OrderDate);
CREATE INDEX IX_XSReOrder_ClientNo ON XSReOrder(ClientNo);
CREATE INDEX IX_XSReOrder_ReturnOrderNo ON XSReOrder(ReturnOrderNo);
CREATE TABLE XSReOrderDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    SaleAmount       NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    OutStoreQty      NUMERIC(18,4) DEFAULT 0,
    RelateOrderNo    VARCHAR(30),
    OrderSerialNo    INTEGER,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_XSReOrderDetail_GoodsNo ON XSReOrderDetail(GoodsNo);
CREATE INDEX IX_XSReOrderDetail_RelateOrderNo ON XSReOrderDetail(RelateOrderNo, OrderSerialNo);
CREATE TABLE XSReOrderDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OutStoreQty      NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKJHCheck (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    SupplierNo       VARCHAR(20),
    StoreNo          VARCHAR(20),
    InOutTypeNo      SMALLINT DEFAULT 1,
    BillOrderNo      VARCHAR(30),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    PayAmount        NUMERIC(18,4) DEFAULT 0,
    AdjustAmount     NUMERIC(18,4) DEFAULT 0,
    CollateType      SMALLINT DEFAULT 0,
    RePayType        VARCHAR(20),
    PatchAmount      NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER DEFAULT 0,
    JHPayOrderNO     VARCHAR(30),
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
CREATE INDEX IX_CKJHCheck_OrderDate ON CKJHCheck(OrderDate);
CREATE INDEX IX_CKJHCheck_CostSeq ON CKJHCheck(CostSeq);
CREATE INDEX IX_CKJHCheck_SupplierNo ON CKJHCheck(SupplierNo);
CREATE INDEX IX_CKJHCheck_StoreNo ON CKJHCheck(StoreNo);
CREATE INDEX IX_CKJHCheck_BillOrderNo ON CKJHCheck(BillOrderNo);
CREATE TABLE CKJHCheckDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    BuyAmount        NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    PatchPrice       NUMERIC(18,4) DEFAULT 0,
    PatchAmount      NUMERIC(18,4) DEFAULT 0,
    RelatedOrderNo   VARCHAR(30),
    OrderSerialNo    INTEGER,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    CostAmount       NUMERIC(18,6) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKJHCheckDetail_GoodsNo ON CKJHCheckDetail(GoodsNo);
CREATE INDEX IX_CKJHCheckDetail_RelatedOrderNo ON CKJHCheckDetail(RelatedOrderNo, OrderSerialNo);
CREATE TABLE CKJHCheckDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE CKXSCheck (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    ClientNo         VARCHAR(20),
    StoreNo          VARCHAR(20),
    InOutTypeNo      SMALLINT DEFAULT 1,
    BillOrderNo      VARCHAR(30),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    PayAmount        NUMERIC(18,4) DEFAULT 0,
    AdjustAmount     NUMERIC(18,4) DEFAULT 0,
    CollateType      SMALLINT DEFAULT 0,
    RePayType        VARCHAR(20),
    PatchAmount      NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER DEFAULT 0,
    XSReceiveOrderNO VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400),
    -- 1 on a delivery the retail day closing wrote: undone only with the till sales it closed
    DaySaleFlag      SMALLINT DEFAULT 0
);
CREATE INDEX IX_CKXSCheck_OrderDate ON CKXSCheck(OrderDate);
CREATE INDEX IX_CKXSCheck_ClientNo ON CKXSCheck(ClientNo);
CREATE INDEX IX_CKXSCheck_StoreNo ON CKXSCheck(StoreNo);
CREATE INDEX IX_CKXSCheck_BillOrderNo ON CKXSCheck(BillOrderNo);
CREATE TABLE CKXSCheckDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    GoodsNo          VARCHAR(20) NOT NULL,
    CSOptions        SMALLINT DEFAULT 0,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    OrigPrice        NUMERIC(18,4) DEFAULT 0,
    Price            NUMERIC(18,4) DEFAULT 0,
    DisCount         NUMERIC(18,4) DEFAULT 0,
    TaxRate          NUMERIC(18,4) DEFAULT 0,
    SaleAmount       NUMERIC(18,4) DEFAULT 0,
    TaxAmount        NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    CKPrice          NUMERIC(18,6) DEFAULT 0,
    CKAmount         NUMERIC(18,4) DEFAULT 0,
    PatchPrice       NUMERIC(18,4) DEFAULT 0,
    PatchAmount      NUMERIC(18,4) DEFAULT 0,
    RelatedOrderNo   VARCHAR(30),
    OrderSerialNo    INTEGER,
    Unit             VARCHAR(20),
    MixUnit          VARCHAR(40),
    UnitRate         NUMERIC(18,4) DEFAULT 0,
    UnitQuantity     NUMERIC(18,4) DEFAULT 0,
    UnitPrice        NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_CKXSCheckDetail_GoodsNo ON CKXSCheckDetail(GoodsNo);
CREATE INDEX IX_CKXSCheckDetail_RelatedOrderNo ON CKXSCheckDetail(RelatedOrderNo, OrderSerialNo);
CREATE TABLE CKXSCheckDetailCS (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ColorNo          VARCHAR(20) NOT NULL,
    SizeNo           VARCHAR(20) NOT NULL,
    Quantity         NUMERIC(18,4) DEFAULT 0,
    PRIMARY KEY (OrderNo, SerialNo, ColorNo, SizeNo)
);

CREATE TABLE JHExpense (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    SupplierNo       VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    ExpenseType      VARCHAR(20),
    CollateType      SMALLINT DEFAULT 0,
    RePayType        VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    PayAmount        NUMERIC(18,4) DEFAULT 0,
    AdjustAmount     NUMERIC(18,4) DEFAULT 0,
    JHPayOrderNO     VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_JHExpense_OrderDate ON JHExpense(OrderDate);
CREATE INDEX IX_JHExpense_SupplierNo ON JHExpense(SupplierNo);
CREATE TABLE JHExpenseDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ExpenseNo        VARCHAR(20),
    ExpenseCode      VARCHAR(20),
    ExpenseName      VARCHAR(100),
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);

CREATE TABLE XSExpense (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    ClientNo         VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    ExpenseType      VARCHAR(20),
    CollateType      SMALLINT DEFAULT 0,
    RePayType        VARCHAR(20),
    Amount           NUMERIC(18,4) DEFAULT 0,
    PayAmount        NUMERIC(18,4) DEFAULT 0,
    AdjustAmount     NUMERIC(18,4) DEFAULT 0,
    XSReceiveOrderNO VARCHAR(30),
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_XSExpense_OrderDate ON XSExpense(OrderDate);
CREATE INDEX IX_XSExpense_ClientNo ON XSExpense(ClientNo);
CREATE TABLE XSExpenseDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    ExpenseNo        VARCHAR(20),
    ExpenseCode      VARCHAR(20),
    ExpenseName      VARCHAR(100),
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);

CREATE TABLE JHPay (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    SupplierNo       VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    PayType          SMALLINT DEFAULT 1,
    RePayType        VARCHAR(20),
    BankNo           VARCHAR(50),
    Amount           NUMERIC(18,4) DEFAULT 0,
    TAdjustAmount    NUMERIC(18,4) DEFAULT 0,
    BillOrderNo      VARCHAR(30),
    LastAmount       NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400)
);
CREATE INDEX IX_JHPay_OrderDate ON JHPay(OrderDate);
CREATE INDEX IX_JHPay_SupplierNo ON JHPay(SupplierNo);
CREATE INDEX IX_JHPay_BillOrderNo ON JHPay(BillOrderNo);
CREATE TABLE JHPayDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    PayOrderNo       VARCHAR(30),
    NowCollated      NUMERIC(18,4) DEFAULT 0,
    Adjust           NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_JHPayDetail_PayOrderNo ON JHPayDetail(PayOrderNo);

CREATE TABLE XSReceive (
    OrderNo          VARCHAR(30) NOT NULL PRIMARY KEY,
    OrderDate        TIMESTAMP,
    Operator         VARCHAR(50),
    ClientNo         VARCHAR(20),
    DepartmentNo     VARCHAR(20),
    EmployeeNo       VARCHAR(20),
    PayType          SMALLINT DEFAULT 1,
    RePayType        VARCHAR(20),
    BankNo           VARCHAR(50),
    Amount           NUMERIC(18,4) DEFAULT 0,
    TAdjustAmount    NUMERIC(18,4) DEFAULT 0,
    BillOrderNo      VARCHAR(30),
    LastAmount       NUMERIC(18,4) DEFAULT 0,
    RecordCount      INTEGER DEFAULT 0,
    CheckFlag        SMALLINT DEFAULT 0,
    CheckMan         VARCHAR(50),
    CheckDate        TIMESTAMP,
    RedFlag          SMALLINT DEFAULT 0,
    RedMan           VARCHAR(50),
    RedDate          TIMESTAMP,
    HasRed           SMALLINT DEFAULT 0,
    Memo             VARCHAR(400),
    -- 1 on a receipt the retail day closing wrote
    DaySaleFlag      SMALLINT DEFAULT 0
);
CREATE INDEX IX_XSReceive_OrderDate ON XSReceive(OrderDate);
CREATE INDEX IX_XSReceive_ClientNo ON XSReceive(ClientNo);
CREATE INDEX IX_XSReceive_BillOrderNo ON XSReceive(BillOrderNo);
CREATE TABLE XSReceiveDetail (
    OrderNo          VARCHAR(30) NOT NULL,
    SerialNo         INTEGER NOT NULL,
    PayOrderNo       VARCHAR(30),
    NowCollated      NUMERIC(18,4) DEFAULT 0,
    Adjust           NUMERIC(18,4) DEFAULT 0,
    Amount           NUMERIC(18,4) DEFAULT 0,
    Memo             VARCHAR(400),
    PRIMARY KEY (OrderNo, SerialNo)
);
CREATE INDEX IX_XSReceiveDetail_PayOrderNo ON XSReceiveDetail(PayOrderNo);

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

-- Every business document in one list: number, kind (its Chinese name, the
-- key the all-documents report filters by), date, store and approval flag.
-- Each document kind adds its own branch; receipts and deliveries are named by
-- their type; a transfer stands under the store it leaves.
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
