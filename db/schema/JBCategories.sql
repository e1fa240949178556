-- Category trees: goods, supplier and client categories, departments and
-- accounting subjects (the expense and income categories, JBExpenseType, sit
-- with the small lists). Each row has a key (organisation code followed by a
-- four-digit serial), the parent's key in ParentNo ('0' at the top level), the
-- operator's code (unique), a name, and the tree code AutoCode: the parent's
-- AutoCode followed by the row's own key. Everything under a category is
-- found by its AutoCode prefix.

CREATE TABLE JBGoodsType (
    GoodsTypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    GoodsTypeCode VARCHAR(20) NOT NULL,
    GoodsTypeName VARCHAR(100),
    ParentNo      VARCHAR(20) DEFAULT '0',
    AutoCode      VARCHAR(200)
);
CREATE UNIQUE INDEX UX_JBGoodsType_Code ON JBGoodsType(GoodsTypeCode);
CREATE INDEX IX_JBGoodsType_ParentNo ON JBGoodsType(ParentNo);
CREATE INDEX IX_JBGoodsType_AutoCode ON JBGoodsType(AutoCode);

CREATE TABLE JBSupplierType (
    SupplierTypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    SupplierTypeCode VARCHAR(20) NOT NULL,
    SupplierTypeName VARCHAR(100),
    ParentNo         VARCHAR(20) DEFAULT '0',
    AutoCode         VARCHAR(200)
);
CREATE UNIQUE INDEX UX_JBSupplierType_Code ON JBSupplierType(SupplierTypeCode);
CREATE INDEX IX_JBSupplierType_ParentNo ON JBSupplierType(ParentNo);
CREATE INDEX IX_JBSupplierType_AutoCode ON JBSupplierType(AutoCode);

CREATE TABLE JBClientType (
    TypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    TypeCode VARCHAR(20) NOT NULL,
    TypeName VARCHAR(100),
    ParentNo VARCHAR(20) DEFAULT '0',
    AutoCode VARCHAR(200)
);
CREATE UNIQUE INDEX UX_JBClientType_Code ON JBClientType(TypeCode);
CREATE INDEX IX_JBClientType_ParentNo ON JBClientType(ParentNo);
CREATE INDEX IX_JBClientType_AutoCode ON JBClientType(AutoCode);

CREATE TABLE JBDepartMent (
    DepartmentNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    DepartmentCode VARCHAR(20) NOT NULL,
    DepartmentName VARCHAR(100),
    ParentNo       VARCHAR(20) DEFAULT '0',
    AutoCode       VARCHAR(200)
);
CREATE UNIQUE INDEX UX_JBDepartMent_Code ON JBDepartMent(DepartmentCode);
CREATE INDEX IX_JBDepartMent_ParentNo ON JBDepartMent(ParentNo);
CREATE INDEX IX_JBDepartMent_AutoCode ON JBDepartMent(AutoCode);

-- Accounting subjects; SysFlag 1 marks a subject the system relies on, which
-- cannot be changed or deleted.
CREATE TABLE JBAccountObj (
    TypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    TypeCode VARCHAR(20) NOT NULL,
    TypeName VARCHAR(100),
    ParentNo VARCHAR(20) DEFAULT '0',
    AutoCode VARCHAR(200),
    Memo     VARCHAR(400),
    SysFlag  SMALLINT DEFAULT 0
);
CREATE UNIQUE INDEX UX_JBAccountObj_Code ON JBAccountObj(TypeCode);
CREATE INDEX IX_JBAccountObj_ParentNo ON JBAccountObj(ParentNo);
CREATE INDEX IX_JBAccountObj_AutoCode ON JBAccountObj(AutoCode);
