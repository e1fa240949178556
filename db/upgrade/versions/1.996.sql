-- Version: 1.996
-- Date: 2026-12-24
-- Description: the account keeps the data version that the program which last filled or upgraded it brought it to, so that an older program refuses an account a newer one has upgraded
CREATE TABLE XTDataVersion (
    CurrVersion NUMERIC(18,4) NOT NULL PRIMARY KEY
);
