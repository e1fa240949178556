-- The automatic backup of the account: one schedule row, and one row per
-- backup slot that a back office took on. The slot's key makes sure that of
-- several back offices checking the schedule at the same moment only one runs
-- the backup of that slot.

CREATE TABLE XTBackUp (
    Id        {{IDENTITY}},
    PathFile  VARCHAR(200) DEFAULT '',
    BackTime  TIMESTAMP,
    BackType  SMALLINT DEFAULT 4,
    BackNum   SMALLINT DEFAULT 1,
    used      SMALLINT DEFAULT 1,
    ChangedAt TIMESTAMP
);

CREATE TABLE XTBackUpRun (
    Slot      VARCHAR(19) NOT NULL PRIMARY KEY,
    StartedAt TIMESTAMP,
    Computer  VARCHAR(100),
    FileName  VARCHAR(400),
    Result    SMALLINT DEFAULT 0,
    Message   VARCHAR(400)
);
