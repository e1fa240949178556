-- Version: 1.5
-- Date: 2026-12-13
-- Description: till selling (sale lines, returns, cards), till devices and queries, bulk short messages

-- Return lines name the sold line they return.
ALTER TABLE QTSaleOrderDetail ADD COLUMN OriOrderNo VARCHAR(40);
ALTER TABLE QTSaleOrderDetail ADD COLUMN OriSerialNo INTEGER;
