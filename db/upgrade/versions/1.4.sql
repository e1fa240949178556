-- Version: 1.4
-- Date: 2026-12-13
-- Description: the notice board and personal memos
CREATE TABLE FZAffiche (
    AfficheNo      VARCHAR(20) NOT NULL PRIMARY KEY,
    AfficheDate    TIMESTAMP,
    AfficheMan     VARCHAR(50),
    AfficheSubject VARCHAR(200),
    AfficheContent TEXT
);
CREATE INDEX IX_FZAffiche_AfficheDate ON FZAffiche(AfficheDate);
CREATE TABLE FZMemory (
    FZMemoryNo    VARCHAR(20) NOT NULL PRIMARY KEY,
    MemoryDate    TIMESTAMP,
    ExcutDate     TIMESTAMP,
    MemoryContent TEXT,
    ExcuteFlag    SMALLINT DEFAULT 0,
    Operator      VARCHAR(50)
);
CREATE INDEX IX_FZMemory_Operator ON FZMemory(Operator, MemoryDate);
