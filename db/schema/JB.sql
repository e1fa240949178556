-- Base data needed by the start-up: operators and the own organisation.
-- (Clients, suppliers and the other partners: Partners.sql.)

CREATE TABLE JBUser (
    UserNo       VARCHAR(20) NOT NULL PRIMARY KEY,
    UserCode     VARCHAR(20) NOT NULL,
    UserName     VARCHAR(50) NOT NULL,
    Password     VARCHAR(200),
    SystemFlag   SMALLINT DEFAULT 0,
    StopFlag     SMALLINT DEFAULT 0,
    DepartmentNo VARCHAR(20),
    Memo         VARCHAR(200)
);
CREATE UNIQUE INDEX UX_JBUser_UserCode ON JBUser(UserCode);

CREATE TABLE JBOrgan (
    OrganNO   VARCHAR(20) NOT NULL PRIMARY KEY,
    OrganCode VARCHAR(10),
    OrganName VARCHAR(100),
    Address   VARCHAR(200),
    Tel       VARCHAR(50),
    Fax       VARCHAR(50),
    Email     VARCHAR(100),
    FirstLen  INTEGER DEFAULT 0,
    LastLen   INTEGER DEFAULT 0
);
