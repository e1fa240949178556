-- Version: 1.993
-- Date: 2026-12-15
-- Description: the document windows' system print templates print every value whole: a text longer than its box wraps within it and its row grows (goods codes and names, partners, remarks, the amount in words); the account's old system templates of these windows give way to the package's
DELETE FROM XTReport WHERE COALESCE(IsDefault, 0) = 1 AND ModuleNo IN (
    'frmCKJHOrder',
    'frmCKXSOrder',
    'frmBuyOrder',
    'frmSaleOrder',
    'frmBuyReturnOrder',
    'frmSaleReturnOrder',
    'frmInitStoreGoods',
    'frmCKMove',
    'frmCKOtherInOut',
    'frmCKLose',
    'frmJHPay',
    'frmXSPay',
    'frmJHExpense',
    'frmXSExpense',
    'frmCWExpense',
    'frmCWIncome',
    'frmCWBank',
    'frmSCManuOrder',
    'frmSCTakeMaterial',
    'frmReturnMaterial',
    'frmSCInStoreOrder',
    'frmCKCheck',
    'frmCKAllCheck',
    'frmCKInputCheck',
    'frmCKAdjPrice',
    'frmQTCXOrder'
);
