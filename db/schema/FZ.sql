-- Internal messages between operators.

CREATE TABLE FZOAInfo (
    OAInfoID          {{IDENTITY}},
    SendOperaterID    VARCHAR(20),
    ReceiveOperaterID VARCHAR(20),
    SendTime          TIMESTAMP,
    SendSubject       VARCHAR(200),
    SendMsg           TEXT,
    Flag              SMALLINT DEFAULT 0,
    ReceiveTime       TIMESTAMP
);
CREATE INDEX IX_FZOAInfo_Receiver ON FZOAInfo(ReceiveOperaterID, Flag);

-- The notice board: notices any operator posts and every operator (and the
-- till) reads. AfficheMan is the posting operator's name.
CREATE TABLE FZAffiche (
    AfficheNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    AfficheDate    TIMESTAMP,
    AfficheMan     VARCHAR(50),
    AfficheSubject VARCHAR(200),
    AfficheContent TEXT
);
CREATE INDEX IX_FZAffiche_AfficheDate ON FZAffiche(AfficheDate);

-- Personal memos: reminders of one operator (Operator holds the name), due at
-- ExcutDate, done when ExcuteFlag is 1.
CREATE TABLE FZMemory (
    FZMemoryNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    MemoryDate    TIMESTAMP,
    ExcutDate     TIMESTAMP,
    MemoryContent TEXT,
    ExcuteFlag    SMALLINT DEFAULT 0,
    Operator      VARCHAR(50)
);
CREATE INDEX IX_FZMemory_Operator ON FZMemory(Operator, MemoryDate);
