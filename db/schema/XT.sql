-- System tables: dictionary, modules and rights, action log, versions, print templates.

CREATE TABLE XTSqlData (
    DataNo        VARCHAR(60) NOT NULL PRIMARY KEY,
    Name          VARCHAR(100),
    DataType      VARCHAR(20),
    DataSql       TEXT,
    ClientUseFlag SMALLINT DEFAULT 0
);

CREATE TABLE XTSqlField (
    DataNo            VARCHAR(60) NOT NULL,
    SerialNo          INTEGER NOT NULL,
    SqFieldName       VARCHAR(60) NOT NULL,
    SqCFieldName      VARCHAR(100),
    FieldWidth        INTEGER DEFAULT 80,
    ReadFlag          SMALLINT DEFAULT 1,
    VisibleFlag       SMALLINT DEFAULT 1,
    FixFlag           SMALLINT DEFAULT 0,
    KeyFlag           SMALLINT DEFAULT 0,
    CClientName       VARCHAR(100),
    ClientWidth       INTEGER,
    ClientVisibleFlag SMALLINT,
    PRIMARY KEY (DataNo, SerialNo)
);

CREATE TABLE XTModuleGroup (
    GroupNo     VARCHAR(20) NOT NULL PRIMARY KEY,
    GropName    VARCHAR(100),
    AutoCode    VARCHAR(60),
    ParentNo    VARCHAR(20),
    VisableFlag SMALLINT DEFAULT 0
);

CREATE TABLE XTModule (
    ModuleId   INTEGER NOT NULL PRIMARY KEY,
    ModuleNo   VARCHAR(60) NOT NULL,
    ModuleName VARCHAR(100),
    IsMain     SMALLINT DEFAULT 0,
    GroupNo    VARCHAR(20)
);
CREATE INDEX IX_XTModule_ModuleNo ON XTModule(ModuleNo);

CREATE TABLE XTSysRight (
    RightTypeNo   INTEGER NOT NULL PRIMARY KEY,
    AsRightName   VARCHAR(40),
    RightTypeName VARCHAR(60),
    SysFlag       SMALLINT DEFAULT 0
);

CREATE TABLE XTOPRight (
    UserNo      VARCHAR(20) NOT NULL,
    ModuleId    INTEGER NOT NULL,
    RightTypeNo INTEGER NOT NULL,
    PRIMARY KEY (UserNo, ModuleId, RightTypeNo)
);

-- The right types each top module group offers in the rights editor.
CREATE TABLE XTGroupRight (
    GroupNo     VARCHAR(20) NOT NULL,
    RightTypeNo INTEGER NOT NULL,
    PRIMARY KEY (GroupNo, RightTypeNo)
);

CREATE TABLE XTUserLog (
    LogId         {{IDENTITY}},
    UserNo        VARCHAR(50),
    ActionDate    TIMESTAMP,
    Computer      VARCHAR(100),
    ActionContent VARCHAR(400)
);
CREATE INDEX IX_XTUserLog_ActionDate ON XTUserLog(ActionDate);

CREATE TABLE XTUpgrade (
    UpgradeID    INTEGER NOT NULL PRIMARY KEY,
    CurrVersion  NUMERIC(18,4) NOT NULL,
    UpgradeDate  TIMESTAMP,
    TableSQL     TEXT,
    ProceViewSQL TEXT,
    Description  TEXT
);

-- The data version the program that last filled or upgraded the account
-- brought it to: one row. The package maker's version rows never raise it.
CREATE TABLE XTDataVersion (
    CurrVersion NUMERIC(18,4) NOT NULL PRIMARY KEY
);

CREATE TABLE XTReport (
    ModuleNo   VARCHAR(60) NOT NULL,
    ReportNo   VARCHAR(20) NOT NULL,
    ReportName VARCHAR(100),
    Report     {{BLOB}},
    IsDefault  SMALLINT DEFAULT 0,
    PRIMARY KEY (ModuleNo, ReportNo)
);

-- TType 1 marks a base-data table: the system reset keeps it when asked to
-- keep the base data, and the year-end carry-over never empties it. Any other
-- value (0, the default: documents, stock, logs) is emptied by both.
CREATE TABLE XTTables (
    TableName  VARCHAR(60) NOT NULL PRIMARY KEY,
    TLevel     INTEGER NOT NULL,
    SysDefault SMALLINT DEFAULT 0,
    TType      SMALLINT NOT NULL DEFAULT 0
);
