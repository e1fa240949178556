-- Version: 1.7
-- Date: 2026-12-13
-- Description: a purchase return keeps on its lines what it took off the cost; receipts and deliveries print out of the box

ALTER TABLE CKJHCheckDetail ADD COLUMN CostAmount NUMERIC(18,6) DEFAULT 0;
