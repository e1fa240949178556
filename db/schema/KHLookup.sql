-- Client-relations lookup lists, each with its English twin (suffix E) that an
-- account carries for English mode. Rows with SysFlag 1 are system defaults.
-- Some names keep their historical spelling (KHBSourece, CreaditNAme, ChanceLeveName,
-- InteviewTypeNo): other tables and the dictionary refer to them by these names.

-- Sale-chance levels.
CREATE TABLE KHBChanceLevel (
    ChanceLevelNo  VARCHAR(20) NOT NULL PRIMARY KEY,
    ChanceLeveName VARCHAR(50),
    Memo           VARCHAR(200),
    SysFlag        SMALLINT DEFAULT 0
);

-- Client kinds.
CREATE TABLE KHBClientKind (
    ClientKindNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    ClientKindName VARCHAR(50),
    Memo           VARCHAR(200),
    SysFlag        SMALLINT DEFAULT 0
);

-- Credit levels.
CREATE TABLE KHBCreditLevel (
    CreditNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    CreaditNAme VARCHAR(50),
    Memo        VARCHAR(200),
    SysFlag     SMALLINT DEFAULT 0
);

-- Industries.
CREATE TABLE KHBIndustry (
    IndustryNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    IndustryName VARCHAR(50),
    Memo         VARCHAR(200),
    SysFlag      SMALLINT DEFAULT 0
);

-- Return-visit types.
CREATE TABLE KHBInterviewType (
    InteviewTypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    InteviewTypeName VARCHAR(50),
    Memo             VARCHAR(200),
    SysFlag          SMALLINT DEFAULT 0
);

-- Client sources.
CREATE TABLE KHBSourece (
    KHSoureceNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    KHSoureceCode VARCHAR(20),
    KHSoureceName VARCHAR(50),
    Memo          VARCHAR(200),
    SysFlag       SMALLINT DEFAULT 0
);

-- Client statuses.
CREATE TABLE KHBStatus (
    KHStatusNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    KHStatusCode VARCHAR(20),
    KHStatusNAme VARCHAR(50),
    Memo         VARCHAR(200),
    SysFlag      SMALLINT DEFAULT 0
);

-- Contact kinds.
CREATE TABLE KHContactKind (
    CKindNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CKindNAme VARCHAR(50),
    Memo      VARCHAR(200),
    SysFlag   SMALLINT DEFAULT 0
);

-- Contact means.
CREATE TABLE KHContactMeans (
    CMeansNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CMeansName VARCHAR(50),
    Memo       VARCHAR(200),
    SysFlag    SMALLINT DEFAULT 0
);

-- The English twins, same columns.
CREATE TABLE KHBChanceLevelE (
    ChanceLevelNo  VARCHAR(20) NOT NULL PRIMARY KEY,
    ChanceLeveName VARCHAR(50),
    Memo           VARCHAR(200),
    SysFlag        SMALLINT DEFAULT 0
);

CREATE TABLE KHBClientKindE (
    ClientKindNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    ClientKindName VARCHAR(50),
    Memo           VARCHAR(200),
    SysFlag        SMALLINT DEFAULT 0
);

CREATE TABLE KHBCreditLevelE (
    CreditNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    CreaditNAme VARCHAR(50),
    Memo        VARCHAR(200),
    SysFlag     SMALLINT DEFAULT 0
);

CREATE TABLE KHBIndustryE (
    IndustryNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    IndustryName VARCHAR(50),
    Memo         VARCHAR(200),
    SysFlag      SMALLINT DEFAULT 0
);

CREATE TABLE KHBInterviewTypeE (
    InteviewTypeNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    InteviewTypeName VARCHAR(50),
    Memo             VARCHAR(200),
    SysFlag          SMALLINT DEFAULT 0
);

CREATE TABLE KHBSoureceE (
    KHSoureceNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    KHSoureceCode VARCHAR(20),
    KHSoureceName VARCHAR(50),
    Memo          VARCHAR(200),
    SysFlag       SMALLINT DEFAULT 0
);

CREATE TABLE KHBStatusE (
    KHStatusNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    KHStatusCode VARCHAR(20),
    KHStatusNAme VARCHAR(50),
    Memo         VARCHAR(200),
    SysFlag      SMALLINT DEFAULT 0
);

CREATE TABLE KHContactKindE (
    CKindNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CKindNAme VARCHAR(50),
    Memo      VARCHAR(200),
    SysFlag   SMALLINT DEFAULT 0
);

CREATE TABLE KHContactMeansE (
    CMeansNo   VARCHAR(20) NOT NULL PRIMARY KEY,
    CMeansName VARCHAR(50),
    Memo       VARCHAR(200),
    SysFlag    SMALLINT DEFAULT 0
);
