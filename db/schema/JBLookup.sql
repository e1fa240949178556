-- Small base-data lists: settlement accounts, stock in/out business types,
-- expense and income item categories, client levels and member card types.

-- Settlement accounts (cash and bank) with their running balance. TypeNo is the
-- accounting subject the account belongs to.
CREATE TABLE JBAccountDetail (
    AccSubjectNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    AccSubjectCode VARCHAR(20),
    AccSubjectName VARCHAR(100),
    BankNo         VARCHAR(60),
    TypeNo         VARCHAR(20),
    BeginAmount    NUMERIC(18,4) DEFAULT 0,
    Amount         NUMERIC(18,4) DEFAULT 0,
    SysFlag        SMALLINT DEFAULT 0,
    Memo           VARCHAR(200)
);

-- Business types of other stock movements; InOutFlag 0 books in, 1 books out.
CREATE TABLE JBSTInOutType (
    STInOutTypeNo VARCHAR(20) NOT NULL PRIMARY KEY,
    Name          VARCHAR(50),
    InOutFlag     SMALLINT DEFAULT 0,
    SysFlag       SMALLINT DEFAULT 0
);

-- Category tree of expense and income items; ParentNo '0' marks a root.
CREATE TABLE JBExpenseType (
    TypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    TypeCode VARCHAR(20),
    TypeName VARCHAR(100),
    ParentNo VARCHAR(20) DEFAULT '0',
    AutoCode VARCHAR(100)
);
CREATE INDEX IX_JBExpenseType_ParentNo ON JBExpenseType(ParentNo);

CREATE TABLE JBClientLevel (
    ClientLevelNo VARCHAR(20) NOT NULL PRIMARY KEY,
    LevelCode     VARCHAR(20),
    LevelName     VARCHAR(50),
    Memo          VARCHAR(200),
    SysFlag       SMALLINT DEFAULT 0
);

-- The English twin an account carries for English mode.
CREATE TABLE JBClientLevelE (
    ClientLevelNo VARCHAR(20) NOT NULL PRIMARY KEY,
    LevelCode     VARCHAR(20),
    LevelName     VARCHAR(50),
    Memo          VARCHAR(200),
    SysFlag       SMALLINT DEFAULT 0
);

-- Member card levels. The column order is part of the contract: the default
-- rows are inserted positionally (number, code, name, discount, flag).
CREATE TABLE JBCardType (
    CardTypeID   VARCHAR(20) NOT NULL PRIMARY KEY,
    CardTypeCode VARCHAR(20),
    CardTypeName VARCHAR(50),
    Discount     NUMERIC(9,4) DEFAULT 100,
    SystemFlag   SMALLINT DEFAULT 0
);
