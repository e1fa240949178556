-- Version: 1.994
-- Date: 2026-12-16
-- Description: a return's lines are found by the order line they return, so an approval that checks what other returns have claimed of each order line reads only those lines
CREATE INDEX IX_JHReOrderDetail_RelateOrderNo ON JHReOrderDetail(RelateOrderNo, OrderSerialNo);
CREATE INDEX IX_XSReOrderDetail_RelateOrderNo ON XSReOrderDetail(RelateOrderNo, OrderSerialNo);
