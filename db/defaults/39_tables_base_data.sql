-- The base-data tables of the table list (TType 1): what the system reset keeps
-- when it keeps the base data, and what the year-end carry-over takes into the
-- new period unchanged. Partners, goods with their barcodes, photos, limits,
-- discounts and combinations, the category trees, colours, sizes and their
-- groups, stores, settlement accounts and subjects, expense items, shops,
-- counters, cashiers, cards with their types and point bands, client levels,
-- brands, the lookups, the company, the till and message settings and backup
-- schedule, the opening-stock documents, and the operators with their rights
-- (the reset empties those two together, by its own option).
-- Every other table keeps TType 0: current stock, documents, till sales,
-- shifts, top-ups, client records, messages and the action log.
UPDATE XTTables SET TType = 1 WHERE TableName IN (
    'JBUser', 'XTOPRight',
    'JBOrgan', 'JBAccountObj', 'JBAccountDetail', 'JBSTInOutType', 'JBExpenseType', 'JBExpense',
    'JBClientLevel', 'JBClientLevelE', 'JBCardType', 'QTCards', 'QTCardDiscount',
    'JBColor', 'JBSize', 'JBCGroup', 'JBSGroup', 'JBCGroupDetail', 'JBSGroupDetail',
    'KHBChanceLevel', 'KHBClientKind', 'KHBCreditLevel', 'KHBIndustry', 'KHBInterviewType',
    'KHBSourece', 'KHBStatus', 'KHContactKind', 'KHContactMeans',
    'KHBChanceLevelE', 'KHBClientKindE', 'KHBCreditLevelE', 'KHBIndustryE', 'KHBInterviewTypeE',
    'KHBSoureceE', 'KHBStatusE', 'KHContactKindE', 'KHContactMeansE',
    'JBGoods', 'JBGoodsBarCode', 'JBClothBarcode', 'JBGoodsPhoto', 'JBWarnQty',
    'JBGoodsDiscount', 'JBGoodsCombine', 'JBBrand',
    'JBGoodsType', 'JBSupplierType', 'JBClientType', 'JBDepartMent',
    'JBEmployee', 'JBStore', 'JBSupplier', 'JBClient',
    'QTShop', 'QTShopTem', 'QTCashier', 'QTCashierRight',
    'QTSysSet', 'SMSet', 'XTBackUp',
    'CKInitStore', 'CKInitStoreDetail', 'CKInitStoreDetailCS');
