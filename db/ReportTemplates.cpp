/*
 * Builds ready-made print templates for report windows and stores them in XTReport as the windows'
 * system templates. A fixed table gives the form name, caption, dictionary number and footer
 * columns of a window; the printed columns come from XTSqlField on the caller's connection. For a
 * window that has no system template yet, those columns are read, turned into a page layout
 * written as plain text, and inserted under a free number from 1 to 99. The layout step touches no
 * database, so the same window and columns give the same text. No transaction is opened here, so a
 * caller that wants all or nothing must open one first.
 */
#include "db/ReportTemplates.h"

#include "db/DocumentTemplates.h"
#include "core/Language.h"
#include "core/TemplateText.h"

#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <numeric>

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. In the last list the first name is the label column, where the total line prints its
// caption, and the names after it are summed: {"GoodsCode", "NowQuantity", "LackQuantity"} labels
// GoodsCode and sums the other two. An empty list means no total line. A list of one name, such as
// {"OrderDate"}, gives a total line with a label and no sums.
const QVector<ShippedReportTemplate>& ShippedReportTemplates() {
    // One line per report window: form name, caption, DataNo, footer columns.
    static const QVector<ShippedReportTemplate> windows = {
        // The all-documents report and the stock alarms.
        {"frmQryAllOrderMsg", "单据信息汇总表", "SQLQryAllOrderMsg", {}},
        {"frmQryCKGoodsLack",
         "库存不足报警表",
         "SQLQryCKGoodsLack",
         {"GoodsCode", "NowQuantity", "LackQuantity"}},
        {"frmQryCKOverTotal",
         "库存积压报警表",
         "SQLQryCKGoodsAlarm",
         {"GoodsCode", "NowQuantity", "OverQuantity"}},
        // The client-relations charts.
        {"frmQryClientLevel", "客户等级分析统计", "SQLQryClientLevel", {"LevelName", "Qty"}},
        {"frmQryClientSource", "客户来源分析", "SqlQryClientSource", {"KHSoureceName", "Qty"}},
        {"frmQryClientKind", "客户类型分析", "SQLQryClientKind", {"ClientKindName", "Qty"}},
        {"frmQryClientIndustry", "客户行业分析", "SQLQryClientIndustry", {"IndustryName", "Qty"}},
        {"frmQryClientStatus", "客户状态分析", "SQLQryClientStatus", {"KHStatusName", "Qty"}},
        // The internal messages.
        {"frmQryOAMSG", "OA信息查询", "SQLQryOAMSG", {}},
        // The bulk short messages.
        {"frmQryNotSendMsg", "未发送短信查询", "SQLQryNotSendMsg", {}},
        {"frmQrySendMsg", "已发送短信查询", "SQLQrySendMsg", {}},
        // The goods price list.
        {"frmSetGoodsPrice", "设置商品价格", "SqlSetGoodsPrice", {}},
        // The documents' totals and details.
        {"frmQryJHOrderTotal",
         "采购订单汇总表",
         "SQLQryJHOrderTotal",
         {"SupplierCode", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryJHOrderDetail",
         "采购订单明细表",
         "SQLQryJHOrderDetail",
         {"OrderNo", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryJHReOederTatol",
         "采购退回总表",
         "SQLQryJHReOrderTotal",
         {"SupplierCode", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryJHReturnOrderDetail",
         "采购退回单明细表",
         "SQLQryJHReturnOrderDetail",
         {"OrderNo", "Quantity", "InStoreQty", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryXSOrderTatol",
         "销售订单汇总表",
         "SQLXSOrderTotal",
         {"ClientCode", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryXSOrderDetail",
         "销售订单明细表",
         "SQLQryXSOrderDetail",
         {"OrderNo", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryXSReOrderTotal",
         "销售退回汇总表",
         "SQLQryXSReOrderTotal",
         {"ClientCode", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryXSReOrderDetail",
         "销售退回明细表",
         "SQLQryXSReOrderDetail",
         {"OrderNo", "Quantity", "OutStoreQty", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryCKJHCheckTotal",
         "采购入库单汇总表",
         "SQLQryCKJHCheckTotal",
         {"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryCKJHCheckDetail",
         "采购入库单明细表",
         "SQLQryCKJHCheckDetail",
         {"OrderNo", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryCKXSCheckTotal",
         "销售出库单汇总表",
         "SQLQryCKXSCheckTotal",
         {"OrderNo", "Quantity", "SaleAmount", "CKAmount", "TaxAmount", "Amount"}},
        {"frmQryCKXSCheckDetail",
         "销售出库单明细表",
         "SQLQryCKXSCheckDetail",
         {"OrderNo", "Quantity", "SAleAmount", "CKAmount", "TaxAmount", "Amount"}},
        {"frmQryJHExpenseTotal", "采购费用单汇总表", "SQLQryJHExpenseTotal", {"SupplierCode", "Amount"}},
        {"frmQryJHExpenseDetail", "采购费用单明细表", "SQLQryJHExpenseDetail", {"OrderNo", "Amount"}},
        {"frmQryJHPayTotal", "采购付款单汇总表", "SQLQryJHPayTotal", {"SupplierCode", "Amount"}},
        {"frmQryJHPayDetail",
         "采购付款单明细表",
         "SQLQryJHPayDetail",
         {"OrderNo", "Amount", "Adjust", "NowCollated"}},
        {"frmQryXSExpenseTotal", "销售费用单汇总表", "SQLQryXSExpenseTotal", {"ClientCode", "Amount"}},
        {"frmQryXSExpenseDetail", "销售费用单明细表", "SQLQryXSExpenseDetail", {"OrderNo", "Amount"}},
        {"frmQryXSReceiveTotal", "销售收款单汇总表", "SQLQryXSReceiveTotal", {"OrderNo", "Amount"}},
        {"frmQryXSReceiveDetail",
         "销售收款单明细表",
         "SQLQryXSReceiveDetail",
         {"OrderNo", "Amount", "Adjust", "NowCollated"}},
        {"frmQryCWExpenseTotal", "其他费用单汇总表", "SQLQryCWExpenseTotal", {"OrderNo", "Amount"}},
        {"frmQryCWExpenseDetail", "其他费用单明细表", "SQLQryCWExpenseDetail", {"OrderNo", "Amount"}},
        {"frmQryCWInComeTotal", "其他收入单汇总表", "SQLQryCWInComeTotal", {"OrderNo", "Amount"}},
        {"frmQryCWInComeDetail", "其他收入单明细表", "SQLQryCWInComeDetail", {"OrderNo", "Amount"}},
        {"frmQryCKMoveTotal",
         "仓库调拨单汇总表",
         "SQLQryCKMoveTotal",
         {"OrderNo", "Quantity", "CKAmount", "Amount"}},
        {"frmQryCKMoveDetail",
         "仓库调拨单明细表",
         "SQLQryCKMoveDetail",
         {"OrderNo", "Quantity", "CKAmount", "Amount"}},
        {"frmQryCKOtherInOutTotal",
         "其他出入库单汇总表",
         "SQLQryCKOtherInOutTotal",
         {"OrderNo", "Quantity", "CKAmount"}},
        {"frmQryCKOtherInOutDetail",
         "其他出入库单明细表",
         "SQLQryCKOtherInOutDetail",
         {"OrderNo", "Quantity", "CKAmount"}},
        {"frmQryCKCombineTotal", "组装单汇总表", "SQLQryCKCombineTotal", {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKCombineDetail",
         "组装单明细表",
         "SQLQryCKCombineDetail",
         {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKDepartTotal", "商品拆卸汇总表", "SQLQryCKDepartTotal", {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKDepartDetail",
         "商品拆卸明细表",
         "SQLQryCKDepartdetail",
         {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKLoseTotal", "报损单汇总表", "SQLQryCKCloseTotal", {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKLoseDetail", "报损单明细表", "SQLQryCKCloseDetail", {"OrderNo", "Quantity", "CkAmount"}},
        {"frmQryCKCheckTotal",
         "盘点单汇总表",
         "SQLQryCKCheckTotal",
         {"OrderNo", "RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}},
        {"frmQryCKCheckDetail",
         "盘点单明细表",
         "SQLQryCKCheckDetail",
         {"OrderNo", "RealQuantity", "Quantity", "AccountQuantity", "CkAmount"}},
        // The opening stock and the sales orders by client and by goods.
        {"frmQryInitStoreTotal",
         "期初库存商品录入单汇总表",
         "SQLQryInitStoreTotal",
         {"OrderNo", "Quantity", "CKAmount"}},
        {"frmQryInitStoreDetail",
         "期初库存商品录入单明细表",
         "SQLQryInitStoreDetail",
         {"OrderNo", "Quantity", "CKAmount"}},
        {"frmQryCKXSOrderClientTotal",
         "客户销售订单汇总表",
         "SQLQryCKXSOrderClientTotal",
         {"clientCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSOrderClientDetail",
         "客户销售订单明细表",
         "SQLQryCKXSOrderClientDetail",
         {"clientCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryCKXSOrderGoodsTotal",
         "商品销售订单汇总表",
         "SQLQryCKXSOrderGoodsTotal",
         {"GoodsCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSOrderGoodsDetail",
         "商品销售订单明细表",
         "SQLQryCKXSOrderGoodsDetail",
         {"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        // Sales orders against stock, and the colour-size reports on dictionary statements.
        {"frmQryXSOrderToJH",
         "销售订单与库存对比表",
         "SQLQryXSOrderToJH",
         {"OrderNo", "Quantity", "OutStoreQty", "NoSendQty", "STQty", "NoStQty"}},
        {"frmQryXSOrderFinishCS",
         "销售订单完成情况表（颜色尺码）",
         "SQLQryXSOrderFinishCS",
         {"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"}},
        {"frmQryCKCSStoreList",
         "仓库出入库汇总表（颜色尺码）",
         "SQLQryCKCSStoreList",
         {"GoodsCode", "StockQty_S", "InQty", "OutQty", "StockQty_E"}},
        {"frmQryCKCurrStoreDetailZPCS",
         "库存数量明细表（颜色尺码竖排）",
         "SQLQryCKCurrStoreZPCS",
         {"GoodsCode", "Quantity", "Amount"}},
        // The stock in/out reports and the current stock.
        {"frmQryCKTotal",
         "仓库出入库汇总表",
         "SQLQryCKTotal",
         {"GoodsCode", "BeginQuantity", "BeginAmount", "TBuyQuantity", "TBuyAmount", "TNotBuyQuantity",
          "TNotBuyAmount", "TSaleQuantity", "TSaleAmount", "TNotSaleQuantity", "TNotSaleAmount",
          "EndQuantity", "EndAmount"}},
        {"frmQryCKDetail", "仓库出入库明细表", "SQLQryCKDetail", {"OrderDate"}},
        {"frmQryCKCurrStoreDetail",
         "库存数量明细表",
         "SQLQryCKCurrStore",
         {"GoodsCode", "Quantity", "LoseQty", "Amount"}},
        // The production reports.
        {"frmSCCBOM", "产品结构逆向展开", "SQLQryCSCBOM", {}},
        {"frmQryMaterialAny",
         "物料需求分析",
         "SQLQryMaterialAny",
         {"GoodsCode", "MaterialQty", "StQty", "DiffQty"}},
        // The expense and income analyses.
        {"frmQryExpenseTotal", "费用汇总表", "SQLExpenseTotal", {"ExpenseCode", "Amount"}},
        {"frmQryExpenseDetail", "费用明细表", "SQLExpenseDetail", {"OrderNo", "Amount"}},
        {"frmQryInComeTotal", "其他收入单汇总表", "SQLCWIncomeTotal", {"ExpenseCode", "Amount"}},
        {"frmQryInComeDetail", "其他收入单明细表", "SQLIncomeDetail", {"OrderNo", "Amount"}},
        // The production and material reports.
        {"frmQrySCMPDetail",
         "主生产计划单汇总表",
         "SqlQrySCMPDetail",
         {"GoodsCode", "Quantity", "ManuQuantity"}},
        {"frmQrySCMPTotal",
         "主生产计划商品汇总表",
         "SqlQrySCMPTotal",
         {"GoodsCode", "Quantity", "ManuQuantity"}},
        {"frmQrySCManuDetail",
         "加工单汇总表",
         "SqlQrySCManuDetail",
         {"OrderNo", "JGQuantity", "InStoreQty", "UnFinishQty"}},
        {"frmQrySCManuDetail_TT",
         "加工单明细表",
         "SqlQrySCManuDetail_TT",
         {"OrderNo", "Quantity", "TakeQuantity", "UsedQty"}},
        {"frmQrySCInStoreGoodsTotal",
         "商品生产入库汇总表",
         "SqlQrySCInStoreGoodsTotal",
         {"GoodsCode", "JGQuantity", "InStoreQty", "UnFinishQty"}},
        {"frmQrySCInStoreDepTotal",
         "部门生产入库汇总表",
         "SqlQrySCInStoreDepTotal",
         {"GoodsCode", "JGQuantity", "InStoreQty", "UnFinishQty"}},
        {"frmQrySCInStoreDetail", "生产验收入库明细表", "SqlSqySCInStoreDetail", {"OrderNo", "Quantity"}},
        {"frmQrySCInStoreTotal",
         "生产验收入库汇总表",
         "SqlQrySCInStoreTotal",
         {"OrderNO", "Quantity", "CKAmount"}},
        {"frmQrySCTakeGoodsTotal",
         "商品领料汇总表",
         "SqlQrySCTakeGoodsTotal",
         {"GoodsCode", "TakeQty", "ReturnQty", "UsedQty"}},
        {"frmQrySCTakeDepGoodsTotal",
         "部门车间领料汇总表",
         "SqlQrySCTakeDepGoodsTotal",
         {"DepartmentName", "TakeQty", "ReturnQty", "UsedQty"}},
        {"frmQryTakeMateriTotal", "领料单汇总表", "SQLQryTakeMateriTotal", {}},
        {"frmQryTakeMaterialDetail", "领料单明细表", "SQLQryTakeMaterialDetail", {}},
        {"frmQryTakeReMaterialTotal", "退料单汇总表", "QryTakeReMaterialTotal", {}},
        {"frmQryTakeReMaterialDetail", "退料单明细表", "SQLQryTakeReMaterialDetail", {}},
        // The client-relations reports.
        {"frmQryClientChanceTotal",
         "客户销售机会分析汇总",
         "SqlQryClientChanceTotal",
         {"clientCode", "DiffAmount", "PreAmount"}},
        {"frmQryClientChanceDetail",
         "客户销售机会分析明细",
         "SqlQryClientChanceDetail",
         {"clientCode", "WeAmount", "ClientAMount", "DiffAmount"}},
        {"frmQryClientInterview", "客户回访信息分析", "SqlQryClientInterview", {"clientCode"}},
        {"frmQryClientLinkTotal", "客户跟踪汇总分析", "SqlQryClientLinkTotal", {"clientCode"}},
        {"frmQryClientLinkDetail", "客户跟踪分析明细", "SqlQryClientLinkDetail", {"clientCode"}},
        // The purchase and sales analyses, the margins, the orders' completion, the monthly,
        // new-goods, slow-moving and price reports.
        {"frmQryCKSupplierTotal",
         "供应商采购汇总表",
         "SQLQryCKSupplierTotal",
         {"SupplierCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKSupplierDetail",
         "供应商采购明细表",
         "SQLQryCKSupplierDetail",
         {"SupplierCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryCKGoodsTotal",
         "商品采购汇总表",
         "SQLQryCKGoodsTotal",
         {"GoodsCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKGoodsDetail",
         "商品采购明细表",
         "SQLQryCKGoodsDetail",
         {"GoodsCode", "Quantity", "BuyAmount", "TaxAmount", "Amount"}},
        {"frmQryCKEmployeeTotal",
         "业务员采购汇总表",
         "SQLQryCKEmployeeTotal",
         {"EmployeeCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKEmployeeDetail",
         "业务员采购明细表",
         "SQLQryCKEmployeeDetail",
         {"EmployeeCode", "Quantity", "TaxAmount", "BuyAmount", "Amount"}},
        {"frmQryCKGoodsTypeTotal",
         "商品类别采购汇总表 ",
         "SQLQryCKGoodsTypeTotal",
         {"GoodsTypeCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKJHStoreTotal",
         "仓库采购汇总表",
         "SQLQryCKJHStoreTotal",
         {"StoreCode", "BuyAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSClientTotal",
         "客户销售汇总表",
         "SQLQryCKXSClientTotal",
         {"clientCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSClientDetail",
         "客户销售明细表",
         "SQLQryCKXSClientDetail",
         {"clientCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryCKXSGoodsTotal",
         "商品销售汇总表",
         "SQLQryCKXSGoodsTotal",
         {"GoodsCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSGoodsDetail",
         "商品销售明细表",
         "SQLQryCKXSGoodsDetail",
         {"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount"}},
        {"frmQryCKXSEmployeeTotal",
         "业务员销售汇总表",
         "SQLQryCKXSEmployeeTotal",
         {"EmployeeCode", "SaleAmount", "Quantity", "TaxAmount", "Amount", "TSAmount"}},
        {"frmQryCKXSEmployeeDetail",
         "业务员销售明细表",
         "SQLQryCKXSEmployeeDetail",
         {"GoodsCode", "Quantity", "SaleAmount", "TaxAmount", "Amount", "TSAmount"}},
        {"frmQryCKXSGoodsTypeTotal",
         "商品类别销售汇总表",
         "SQLQryCKXSGoodsType",
         {"GoodsTypeCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryCKXSStoreTotal",
         "仓库销售汇总表",
         "SQLQryCKXSStoreTotal",
         {"StoreCode", "SaleAmount", "Quantity", "TaxAmount", "Amount"}},
        {"frmQryXSMLClientTotal",
         "客户销售毛利汇总表",
         "SQLQryXSMLClientTotal",
         {"ClientCode", "Amount", "CKAmount", "ProfitAmount"}},
        {"frmQryXSMLOrderDetail",
         "按单销售毛利汇总表",
         "SQLQryXSMLOrderDetail",
         {"OrderNo", "Amount", "CKAmount", "ProfitAmount"}},
        {"frmQryXSMLGoosTotal",
         "商品销售毛利汇总表",
         "SQLQryXSGoodsTotal",
         {"GoodsCode", "Amount", "CKAmount", "ProfitAmount"}},
        {"frmQryXSMLDetail",
         "销售毛利明细表",
         "SQLQryXSMLDetail",
         {"GoodsCode", "Quantity", "Amount", "CKAmount", "ProfitAmount"}},
        {"frmQryJHOrderFinish",
         "采购订单完成情况表",
         "SQLQryJHOrderFinish",
         {"GoodsCode", "Quantity", "InStoreQty", "NotInQty"}},
        {"frmQryJHReOrderFinish",
         "采购退回订单完成情况表",
         "SqyQryJHReOrderFinish",
         {"GoodsCode", "Quantity", "InStoreQty", "NotInQty"}},
        {"frmQryXSOrderFinish",
         "销售订单完成情况表",
         "SQLQryXSOrderFinish",
         {"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"}},
        {"frmQryXSReOrderFinish",
         "销售退回订单完成情况表",
         "SQLQryXSReOrderFinish",
         {"GoodsCode", "Quantity", "OutStoreQty", "NotOutQty"}},
        {"frmQryCKXSMonthTotal",
         "销售月报表",
         "SQLQryCKXSMonthTotal",
         {"GoodsCode", "BeginQuantity", "BeginAmount", "SaleQuantity", "SaleCKAmount", "SaleReQuantity",
          "SaleReCKAmount", "RealSaleQuantity", "RealSaleCKAmount", "EndQuantity", "EndAmount"}},
        {"frmQryNewGoodsTotal",
         "新商品进销存统计",
         "SQLQryNewGoodsTotal",
         {"GoodsCode", "InQuantity", "InAmount", "OutQuantity", "OutAmount", "Quantity", "Amount"}},
        {"frmQryXSZSTotal",
         "滞销商品统计表",
         "SQLQryXSZSTotal",
         {"GoodsCode", "Quantity", "Amount", "OutQuantity", "OutCKAmount"}},
        {"frmQryCKJHCheckAlas", "商品采购价格分析表", "SqlQryCKJHCheckAlas", {"GoodsCode"}},
        {"frmQryCKXSCheckAlas", "商品销售价格分析表", "SqlQryCKXSCheckAlas", {"GoodsCode"}},
        // The payables, receivables and cash and bank reports, and the dunning lists.
        {"frmQryPayTotal",
         "应付款汇总表",
         "SQLQryPayTotal",
         {"SupplierCode", "BeginAmount", "HKAmount", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount",
          "EndAmount"}},
        {"frmQryPayDetail",
         "应付款明细表",
         "SQLQryPayDetail",
         {"SupplierCode", "FYAmount", "YFAmount", "FKAmount", "AdjustAmount"}},
        {"frmQryRecTotal",
         "应收款汇总表",
         "SQLQryRecTotal",
         {"ClientCode", "BeginAmount", "HKAmount", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount",
          "EndAmount"}},
        {"frmQryRecDetail",
         "应收款明细表",
         "SQLQryRecDetail",
         {"ClientCode", "FYAmount", "YSAmount", "SKAmount", "AdjustAmount"}},
        {"frmQryAccountTotal",
         "现金银行汇总表",
         "SqlQryAccountTotal",
         {"AccSubjectCode", "BeginAmount", "NowInAmount", "NowOutAmount", "EndAmount"}},
        {"frmQryAccountDetail",
         "现金银行明细表",
         "SqlQryAccountDetail",
         {"OrderNo", "NowInAmount", "NowOutAmount"}},
        {"frmQryClientTotal",
         "客户催款统计表",
         "SqlQryClientQKTotal",
         {"OrderNO", "Amount", "PayAmount", "QKAmount", "AdjustAmount"}},
        {"frmQrySupplierTotal",
         "供应商欠款统计",
         "SqlQrySupplierTotal",
         {"OrderNO", "Amount", "PayAmount", "FKAmount", "AdjustAmount"}},
        // The till sales, card and shift reports.
        {"frmQryQTXSGoodsTotal",
         "前台商品销售汇总表",
         "SQLQryQTXSGoodsTotal",
         {"GoodsCode", "Quantity", "Amount"}},
        {"frmQryQTXSGoodsDetail",
         "前台商品销售明细表",
         "SQLQryQTXSGoodsDetail",
         {"OrderNO", "Quantity", "DisAmount", "Amount"}},
        {"frmQryQTXSCashierTotal",
         "前台收银员收银汇总表",
         "SQLQryQTXSCashierTotal",
         {"CashierCode", "CashAmount", "CardAmount", "BankCardAmount", "CashCardAmount", "RealAmount",
          "AdjustAmount", "Amount"}},
        {"frmQryQTXSCashierDetail",
         "前台收银员收银明细表",
         "SQLQryQTXSCashierDetail",
         {"OrderNo", "CashAmount", "CardAmount", "BankCardAmount", "CashCardAmount", "RealAmount",
          "AdjustAmount", "Amount"}},
        {"frmQryQTXSEmployeeTotal",
         "导购员销售汇总表",
         "SQLQryQTXSEmployeeTotal",
         {"EmployeeCode", "Quantity", "Amount"}},
        {"frmQryQTXSEmployeeDetail",
         "导购员销售明细表",
         "SQLQryQTXSEmployeeDetail",
         {"OrderNo", "Quantity", "Amount"}},
        {"frmQryQTXSShopTemTotal",
         "前台柜组销售汇总表",
         "SqlQryQTXSShopTemTotal",
         {"ShopTemCode", "Quantity", "Amount"}},
        {"frmQryQTXSShopTemDetail",
         "前台柜组销售明细表",
         "SqlQryQTXSShopTemDetail",
         {"OrderNO", "Quantity", "Amount"}},
        {"frmQryQTCardTotal",
         "会员卡/储值卡销售汇总表",
         "SqlQryQTCardTotal",
         {"CardsCode", "CardAmount", "CashAmount", "AdjustAmount", "Amount"}},
        {"frmQryCardsDetail",
         "会员卡/储值卡销售明细表",
         "SqlQryQTCarddetail",
         {"OrderNo", "Quantity", "Amount"}},
        {"frmQryCardsTotal", "卡类积分情况汇总表", "SqlQryQTCardsTotal", {"CardsCode", "PointTotal"}},
        {"frmQryQTOverTotal", "前台收银员取款汇总表", "SQLQryQTOverTotal", {"CashierCode", "GetAmount"}},
        {"frmQryShopSaleT",
         "零售店销售汇总表",
         "SQLQryShopSaleT",
         {"ShopCode", "CashAmount", "BankCardAmount", "CashCardAmount", "RealAmount", "AdjustAmount",
          "Amount"}},
    };
    // The DataNo values are lookup keys for XTSqlField and must be spelled as the dictionary
    // spells them. A key that finds no visible columns raises no error: WriteReportTemplates just
    // skips that window.
    return windows;
}

using namespace templatetext;

namespace {

// The shipped templates' numbers; operators' templates are numbered above.
constexpr int kFirstShippedNo = 1;
// The upper end is inclusive, so a window has room for 99 shipped numbers. Raising it would move
// into the range of the operators' own templates.
constexpr int kLastShippedNo = 99;

// Field names are compared without regard to case because the table and the dictionary may differ
// in it: the table itself holds both "CKAmount" and "CkAmount", and both "OrderNo" and "OrderNO".
// An exact comparison could leave a column without its sum.
bool Contains(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// The steps build on each other: the page direction is settled first, then the type size, then the
// cell widths, and only then are the bands written from those cells. The title, data and total
// bands share one set of cells, which keeps their columns in line. The caller passes at least one
// column; WriteReportTemplates leaves out windows that have none.
QString ReportTemplateText(const ShippedReportTemplate& window,
                           const QVector<ReportTemplateColumn>& columns) {
    // Each column as wide as its title (in Chinese, and in English on up to
    // two lines) and its widest real value need, the room left over shared in
    // proportion to the grid's widths. The page turns when an upright line is
    // too narrow; when even a turned one is, the line prints smaller, down to
    // 7 points. Whatever a value still lacks it takes in height: every cell
    // wraps and its row grows, so no value loses a character or a digit.
    const auto needs = [&](double points) {
        // The needs are worked out anew for a given type size, since a text's width depends on it.
        // A column never asks for less than kMinColumnMm, so columns already at that floor gain
        // nothing from smaller type.
        QVector<double> out;
        for (const ReportTemplateColumn& c : columns)
            out << std::max(kMinColumnMm,
                            ColumnNeedMm(TitleLines(c.caption, c.fieldName), c.fieldName, points));
        return out;
    };
    // The start value 0.0 makes the sum run in double; a plain 0 would make accumulate work in int
    // and cut off the fractions at each addition.
    const auto sum = [](const QVector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    // The layout starts at 9 points, and the choice between upright and turned page is made at
    // this size. Smaller type is therefore tried only after the page has been turned.
    double points = 9;
    QVector<double> need = needs(points);
    // The page turns, too, when the grid is wider than an upright line.
    double gridMm = 0;
    // The grid's pixel widths are converted to millimetres with the same minimum as the needs, so
    // a column of width 0 still counts as a narrow one.
    for (const ReportTemplateColumn& c : columns)
        gridMm += std::max(kMinColumnMm, c.width / kPixelsPerMm);
    // Either test alone turns the page. A report whose texts would fit upright is still turned
    // when its grid is wider than the upright line.
    const bool landscape = sum(need) > kPortraitWidth || gridMm > kPortraitWidth;
    const double lineMm = landscape ? kLandscapeWidth : kPortraitWidth;
    // An upright page never enters this loop, because it was chosen only when the needs fit
    // kPortraitWidth. On a turned page the sizes tried are 9, 8.5, 8, 7.5 and 7; the loop stops at
    // the first that fits, or at 7 whether it fits or not. Halves are exact in binary, so the
    // comparison with 7 is exact.
    while (sum(need) > lineMm && points > 7) {
        points -= 0.5;
        need = needs(points);
    }
    // The size found is written into the titles, the data cells and the total line alike. The
    // heading and the page footer keep their own fixed sizes.
    const QString size = QStringLiteral("Size=") + Number(points);
    // Each column weighs at least 1, here and in the share below. This keeps the divisor above
    // zero even when every stored width is 0, and the two places must use the same minimum or the
    // shares would not add up to the line.
    double shares = 0;
    for (const ReportTemplateColumn& c : columns)
        shares += std::max(1, c.width);
    // The spare room is negative only when the columns are still too wide at 7 points; its sign
    // chooses between the two ways of dividing the line below.
    const double spare = lineMm - sum(need);
    QVector<Box> cells;
    double x = 0;
    // With room left, a column gets its need plus its part of the spare: needs of 30 and 50 on a
    // line of 100 leave 20, which grid widths of 80 and 120 split into 8 and 12, giving 38 and 62.
    // Without room, the needs are scaled down: 60 and 90 on a line of 100 become 40 and 60.
    for (int i = 0; i < columns.size(); ++i) {
        // Too little room even small: every column gives up alike.
        double w = spare >= 0 ? need[i] + spare * std::max(1, columns[i].width) / shares
                              : need[i] * lineMm / sum(need);
        // Widths are cut down to tenths of a millimetre, 33.37 becoming 33.3. Rounding up instead
        // could push the running position past the line and leave the last column short.
        w = std::floor(w * 10) / 10;
        // The last column ignores its own share and takes what the others left, including the
        // tenths lost to cutting. Without this the frame on the right would stop a little before
        // the end of the line that the heading uses.
        if (i == columns.size() - 1) w = std::round((lineMm - x) * 10) / 10; // the last one ends the line
        // The y of 0 is relative to the band, which is why the data and total bands can use these
        // cells unchanged and only the titles need a shifted copy.
        cells.append({x, 0, w, kRowMm});
        x += w;
    }
    // The rows of the table above give no dataset; for an empty name the template refers to
    // dtsReport. The same name goes into the data band, the fields and the sums, which must agree
    // for a sum to run over the printed rows.
    const QString ds = window.dataset.isEmpty() ? QStringLiteral("dtsReport") : window.dataset;
    // The label column is dropped from the summed names. mid(1) of an empty list is an empty list,
    // so windows without footer columns need no special case here.
    const QStringList summed = window.sumFields.mid(1);
    // A footer column counts as a number even when its name is recognised neither as money nor as
    // a quantity. This only sets the alignment; the number of decimals is decided by the money
    // test alone.
    const auto isNumber = [&](const QString& field) {
        return Contains(summed, field) || IsMoneyField(field) || IsQuantityField(field);
    };
    // Money with two places, as the grid shows it; quantities as stored.
    const auto valueFormat = [](const QString& field) {
        // The leading space separates this option from the ones before it, since the option
        // strings are simply joined. A field that is not money gets no Decimals option, so its
        // value is not forced to two places.
        return IsMoneyField(field) ? QStringLiteral(" Decimals=2") : QString();
    };
    const QString wrap = QStringLiteral(" WordWrap=1");

    // The column titles two lines high when one has two levels or its English
    // needs a second line in its column.
    double headerMm = kRowMm;
    // One tall title is enough to raise the height for the whole row; the titles are framed side
    // by side, and unequal heights would break the row of boxes. The check needs the final cell
    // widths, so it has to come after the widths are shared out.
    for (int i = 0; i < columns.size(); ++i) {
        const QStringList title =
            TitleLines(columns[i].caption, columns[i].fieldName).split(QLatin1Char('\n'));
        // Two things ask for the taller row: a title that already has more than one line, or a
        // first line whose translation, with 2 mm added, is wider than its cell. The measurement
        // uses the size settled above, so a title that would need two lines at 9 points may fit on
        // one after shrinking.
        if (title.size() > 1 || TextWidthMm(TranslatePhrase(title.first(), 1), points, true) + 2 > cells[i].w)
            headerMm = kRowMm * 2 - 1;
    }

    QStringList lines;
    // The text is a list of lines read from top to bottom: this mark, the report line, the bands
    // with their objects after them, and the closing End. An object belongs to the band line
    // before it, so objects must not be moved across a Band line.
    lines << QStringLiteral("TessalyReport 1");
    // Width and height are those of an A4 sheet in millimetres, swapped for a turned page. They
    // must follow the same flag as lineMm, or the cells would be laid out for a different line
    // than the page has.
    lines << QStringLiteral("Report Name=%1 Width=%2 Height=%3 Left=10 Top=10 Right=10 Bottom=10")
                 .arg(Value(window.caption), landscape ? QStringLiteral("297") : QStringLiteral("210"),
                      landscape ? QStringLiteral("210") : QStringLiteral("297"));

    // The heading: the caption, the query's explanation, who printed it and when.
    lines << QStringLiteral("Band Kind=PageHeader Height=%1").arg(Number(24 + headerMm));
    // The title box ends at 9 mm, so the block below it can start at 11 mm without touching it.
    lines << Object("Text", {0, 0, lineMm, 9}, Literal(window.caption),
                    QStringLiteral("Size=16 Bold=1 HAlign=Center") + wrap);
    // The bracketed part is a placeholder for the query's explanation, so the text is passed as it
    // stands and not through Literal as the caption is. The box leaves 60 mm at the right for the
    // operator and the date, and its 10 mm of height match those two lines of 5 mm together.
    lines << Object("Text", {0, 11, lineMm - 60, 10}, QStringLiteral("查询条件：[查询条件]"),
                    QStringLiteral("Size=9 VAlign=Top WordWrap=1"));
    lines << Object("Text", {lineMm - 60, 11, 60, 5}, QStringLiteral("打印员：[打印员]"),
                    QStringLiteral("Size=9 HAlign=Right") + wrap);
    lines << Object("Text", {lineMm - 60, 16, 60, 5}, QStringLiteral("打印日期：[DATE]"),
                    QStringLiteral("Size=9 HAlign=Right") + wrap);
    // The titles start at 24 mm, below the heading block that ends at 21 mm. The band height above
    // is 24 plus the title height, so a change to this offset has to be made in both places.
    for (int i = 0; i < columns.size(); ++i) {
        // The cell is copied because the data and total bands still need the original with its y
        // of 0 and its height of one row.
        Box b = cells[i];
        b.y = 24;
        b.h = headerMm;
        // The title comes from the same TitleLines call that measured the column, so the printed
        // text is the one the width was worked out for.
        lines << Object("Text", b, Literal(TitleLines(columns[i].caption, columns[i].fieldName)),
                        size + QStringLiteral(" Bold=1 HAlign=Center WordWrap=1 Frame=LTRB"));
    }

    // One line per row.
    lines << QStringLiteral("Band Kind=MasterData Height=%1 Dataset=%2").arg(Number(kRowMm), Value(ds));
    // The cells are written in the order of the columns, which is the dictionary's SerialNo order.
    // WordWrap lets a value that is wider than its cell go on in further lines instead of being
    // cut.
    for (int i = 0; i < columns.size(); ++i) {
        const QString& field = columns[i].fieldName;
        lines << Object("Field", cells[i], ds + QLatin1Char('.') + field,
                        size +
                            (isNumber(field) ? QStringLiteral(" HAlign=Right WordWrap=1 Frame=LTRB")
                                             : QStringLiteral(" WordWrap=1 Frame=LTRB")) +
                            valueFormat(field));
    }

    // The total line under the footer columns: "合计" under the label column
    // (or the first column when the label column is not printed), the sums
    // under theirs.
    if (!window.sumFields.isEmpty()) {
        // The value -1 means no label column was found and matches no index in the loop below.
        // Should two columns bear the label's name, the later one gets the label, as the search
        // does not stop at the first hit.
        int labelAt = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].fieldName.compare(window.sumFields.first(), Qt::CaseInsensitive) == 0) labelAt = i;
        // The label moves to the first column only when that column is not summed; otherwise it
        // would take the place of a sum. In that case the total line prints without a label.
        if (labelAt < 0 && !columns.isEmpty() && !Contains(summed, columns.first().fieldName)) labelAt = 0;
        lines << QStringLiteral("Band Kind=ReportSummary Height=%1").arg(Number(kRowMm));
        // Every column gets a box, also the ones with nothing to show, so the frame of the total
        // line runs unbroken across the table.
        for (int i = 0; i < columns.size(); ++i) {
            const QString& field = columns[i].fieldName;
            // The label is tested before the sums, so a column that is both would show the label
            // and lose its sum.
            if (i == labelAt)
                lines << Object("Text", cells[i], QStringLiteral("合计"),
                                size + QStringLiteral(" Bold=1 HAlign=Center WordWrap=1 Frame=LTRB"));
            else if (Contains(summed, field))
                lines << Object("Expression", cells[i], QStringLiteral("SUM(%1.%2)").arg(ds, field),
                                size + QStringLiteral(" HAlign=Right WordWrap=1 Frame=LTRB") +
                                    valueFormat(field));
            else
                lines << Object("Text", cells[i], QString(), size + QStringLiteral(" Frame=LTRB"));
        }
    }

    // The footer is 8 mm high and its line takes the part from 2 to 7 mm, leaving a gap under the
    // last row of the table.
    lines << QStringLiteral("Band Kind=PageFooter Height=8");
    lines << Object("Text", {0, 2, lineMm, 5}, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"),
                    QStringLiteral("Size=9 HAlign=Center"));
    lines << QStringLiteral("End");
    // The text ends with a line break after End, as join puts breaks only between the lines.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Gives the columns to print for one dictionary number, in the order of SerialNo. An unknown
// number is no error and gives an empty list, which the caller takes as the sign to make no
// template.
QVector<ReportTemplateColumn> ReadReportTemplateColumns(Connection& c, const QString& dataNo) {
    QVector<ReportTemplateColumn> columns;
    // A NULL VisibleFlag counts as visible, and only a stored 0 hides a column. Without the
    // COALESCE the comparison with NULL would drop such rows.
    QSqlQuery q = c.query(QStringLiteral("SELECT SqFieldName, SqCFieldName, FieldWidth FROM XTSqlField "
                                         "WHERE DataNo=? AND COALESCE(VisibleFlag, 1)<>0 ORDER BY SerialNo"),
                          {dataNo});
    while (q.next()) {
        ReportTemplateColumn col;
        // The name is trimmed because it is joined to the dataset name and compared with the
        // footer columns; blanks left from the stored value would make both miss. The caption is
        // taken as stored.
        col.fieldName = q.value(0).toString().trimmed();
        col.caption = q.value(1).toString();
        // A NULL width becomes 80, while a stored 0 stays 0. The layout copes with such a width,
        // since it counts a column with at least 1 when sharing room and with a minimum in
        // millimetres when adding up the grid.
        col.width = q.value(2).isNull() ? 80 : q.value(2).toInt();
        // A row whose name is NULL or blank is left out, as there would be no field to print from.
        if (!col.fieldName.isEmpty()) columns << col;
    }
    return columns;
}

// The test looks at the IsDefault mark and not at the number, so a system template outside 1 to 99
// counts too. A NULL mark is read as not default, which means an operator's template alone does
// not keep the shipped one away.
bool HasSystemTemplate(Connection& c, const QString& moduleNo) {
    return c.exists(QStringLiteral("SELECT 1 FROM XTReport WHERE ModuleNo=? AND COALESCE(IsDefault, 0)=1"),
                    {moduleNo});
}

// Takes the lowest free number for the window, so gaps are filled first: with 1, 2, 4 and 100
// taken the new template gets 3. It does not check for an existing system template; the caller
// must ask HasSystemTemplate before, or the window would end up with two marked as default.
void InsertSystemTemplate(Connection& c, const QString& moduleNo, const QString& name, const QString& text) {
    QSet<int> taken;
    {
        // The inner block ends the life of this query before the insert below runs on the same
        // connection, so no open result is left behind.
        QSqlQuery q = c.query(QStringLiteral("SELECT ReportNo FROM XTReport WHERE ModuleNo=?"), {moduleNo});
        while (q.next()) {
            bool ok = false;
            // ReportNo is read as text, and numbers are compared by value, so " 3" and "03" both
            // take 3. Text that is no number is passed over, as it cannot clash with one from the
            // range.
            const int no = q.value(0).toString().trimmed().toInt(&ok);
            if (ok) taken.insert(no);
        }
    }
    int number = kFirstShippedNo;
    while (number <= kLastShippedNo && taken.contains(number))
        ++number;
    // The loop ends above the range only when all 99 numbers are taken. The throw comes before the
    // insert, so nothing has been written for this window; windows written earlier in the same run
    // stay unless the caller's transaction is rolled back.
    if (number > kLastShippedNo)
        throw DbError(
            QStringLiteral("no template number left for %1 in 1..%2").arg(moduleNo).arg(kLastShippedNo));
    // The number is bound as text, the way it is read above, and the template as UTF-8 bytes,
    // which keeps the Chinese captions intact whatever the database's own character set is.
    // IsDefault is a fixed 1, which is what HasSystemTemplate looks for on the next run.
    c.exec(QStringLiteral("INSERT INTO XTReport(ModuleNo, ReportNo, ReportName, Report, IsDefault) "
                          "VALUES(?, ?, ?, ?, 1)"),
           {moduleNo, QString::number(number), name, text.toUtf8()})
        .finish();
}

// Running this again is harmless to what is stored: a window that got its template is skipped the
// next time. The result counts only the templates inserted by this call, so a second run over the
// same windows may well return 0.
int WriteReportTemplates(Connection& c, const QVector<ShippedReportTemplate>& windows) {
    int written = 0;
    for (const ShippedReportTemplate& w : windows) {
        // A window keeps the system template it has (one made by hand, or the upgrade's).
        if (HasSystemTemplate(c, w.moduleNo)) continue;
        const QVector<ReportTemplateColumn> columns = ReadReportTemplateColumns(c, w.dataNo);
        // A window without visible columns is passed over without a row in XTReport, so a later
        // run can still make its template once the dictionary lists its columns.
        if (columns.isEmpty()) continue;
        InsertSystemTemplate(c, w.moduleNo, w.caption, ReportTemplateText(w, columns));
        ++written;
    }
    return written;
}

// The result is the sum of both counts. The language does not fix which of the two calls runs
// first, so neither may come to rely on rows the other one has written.
int WriteShippedReportTemplates(Connection& c) {
    // The document windows' templates are made here too, so every place that
    // fills an account or the upgrade package ships both.
    return WriteReportTemplates(c, ShippedReportTemplates()) +
           WriteDocumentTemplates(c, ShippedDocumentTemplates());
}
