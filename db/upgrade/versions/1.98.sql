-- Version: 1.98
-- Date: 2026-12-14
-- Description: a promotion scheme carries a stamp its every save writes anew, so that its approval shows the scheme's lines without reading them again when nobody changed them meanwhile
ALTER TABLE QTCXOrder ADD COLUMN EditStamp VARCHAR(40);
