-- Document-number counters: one row per kind of document, keyed by the
-- document's master table name. The daily scheme keeps the day's last serial
-- (BillLine) and its day (BillDate); the counter scheme keeps the last number
-- given (OrderNo). Null counters start again at 1.

CREATE TABLE JBBill (
    BillName  VARCHAR(40) NOT NULL PRIMARY KEY,
    PreNo     VARCHAR(10),
    OrderNo   BIGINT,
    BillLine  BIGINT,
    BillDate  TIMESTAMP,
    BillCount INTEGER
);
