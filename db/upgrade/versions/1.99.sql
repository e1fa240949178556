-- Version: 1.99
-- Date: 2026-12-15
-- Description: the reports that take a period as named parameters compare its end with the next day's start ("<"), so the last day counts to its last second (the statements come with the upgrade package); the document windows' system print templates give each column the room of its title and its widest value, print money with two places and the total in words on a line of its own; the account's old system templates of these windows give way to the package's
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
