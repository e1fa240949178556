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
