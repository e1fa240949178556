-- Version: 1.991
-- Date: 2026-12-15
-- Description: the purchase and sales return totals and details and the splitting total and detail print their windows' captions ("采购退回总表", "销售退回汇总表", "销售退回明细表", "商品拆卸汇总表", "商品拆卸明细表") as their headings; the account's old system templates of these windows give way to the package's
DELETE FROM XTReport WHERE COALESCE(IsDefault, 0) = 1 AND ModuleNo IN (
    'frmQryJHReOederTatol',
    'frmQryXSReOrderTotal',
    'frmQryXSReOrderDetail',
    'frmQryCKDepartTotal',
    'frmQryCKDepartDetail'
);
