-- Version: 1.94
-- Date: 2026-12-14
-- Description: the table list marks the base-data tables that the system reset keeps and the year-end carry-over takes over

ALTER TABLE XTTables ADD COLUMN TType SMALLINT NOT NULL DEFAULT 0;
