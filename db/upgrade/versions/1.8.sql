-- Version: 1.8
-- Date: 2026-12-14
-- Description: purchase and sales orders and returns, which print out of the box; the sales order and return carry the day closing's adjustment and record count, the sales order's colour-size rows whether they were passed on to a purchase order

ALTER TABLE XSOrder ADD COLUMN tmpAdjAmount NUMERIC(18,4) DEFAULT 0;
ALTER TABLE XSOrder ADD COLUMN RecordCount INTEGER;
ALTER TABLE XSReOrder ADD COLUMN tmpAdjAmount NUMERIC(18,4) DEFAULT 0;
ALTER TABLE XSReOrder ADD COLUMN RecordCount INTEGER;
ALTER TABLE XSOrderDetailCS ADD COLUMN SendFlag SMALLINT DEFAULT 0;
