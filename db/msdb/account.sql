-- The account directory: one row per account database on this server.
CREATE TABLE AccountInfo (
    AccountNo        INTEGER NOT NULL PRIMARY KEY,
    AccountName      VARCHAR(100) NOT NULL,
    DBName           VARCHAR(63) NOT NULL,
    SqlPath          VARCHAR(255),
    VersionFlag      INTEGER,
    HideFlag         INTEGER DEFAULT 0,
    Statues          INTEGER DEFAULT 0,
    PosFlag          INTEGER DEFAULT 0,
    UseOA            SMALLINT DEFAULT 0,
    BirthAlarm       SMALLINT DEFAULT 1,
    DayAlarm         SMALLINT DEFAULT 0,
    AlarmBeforeDay   INTEGER DEFAULT 0,
    StorageCountType INTEGER DEFAULT 0,
    GetBillType      INTEGER DEFAULT 0,
    OrderNoLength    INTEGER DEFAULT 4,
    MinusStorage     SMALLINT DEFAULT 0,
    UnderCostSale    SMALLINT DEFAULT 0,
    PrintPrivew      SMALLINT DEFAULT 1,
    SGetPriceType    INTEGER DEFAULT 0,
    BuyPriceType     INTEGER DEFAULT 0,
    CPriceX          NUMERIC(18,4) DEFAULT 1,
    CPriceY          NUMERIC(18,4) DEFAULT 1,
    OrgDptNo         VARCHAR(10)
);
CREATE UNIQUE INDEX UX_AccountInfo_DBName ON AccountInfo(DBName);
