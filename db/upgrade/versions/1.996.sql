-- Version: 1.996
-- Date: 2026-12-24
-- Description: the account keeps the data version that the program which last filled or upgraded it brought it to, so that an older program refuses an account a newer one has upgraded; the base-data lists' and the barcode label's system print templates print every value whole (each cell wraps and its row grows, money prints with two places, a label's texts wrap within the label and its captions follow the operator's language); the account's old system templates of these windows give way to the package's
CREATE TABLE XTDataVersion (
    CurrVersion NUMERIC(18,4) NOT NULL PRIMARY KEY
);
DELETE FROM XTReport WHERE COALESCE(IsDefault, 0) = 1 AND ModuleNo IN (
    'frmColorInfo',
    'frmSizeInfo',
    'frmCGroupInfo',
    'frmSGroup',
    'frmUserInfo',
    'frmStoreInfo',
    'frmRePayTypeInfo',
    'frmExpenseInfo',
    'frmBrandInfo',
    'frmInOutTypeInFo',
    'frmEmployeeInfo',
    'frmClientInfo',
    'frmClientLevelInfo',
    'frmSupplierInfo',
    'frmPrintBarcode'
);
