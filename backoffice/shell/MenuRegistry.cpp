/*
 * Turns one static table of rows into the application's main menu and opens the windows its items
 * name. The table is converted once into item definitions, and the menu bar is built, translated
 * and re-enabled from those. A second store maps a lower-cased form name to the factory that
 * creates its window; an item with a form is enabled only while such a factory exists. Launching
 * looks up the factory, may reuse an open window, and otherwise creates one and shows it modally,
 * as a window of its own or in the MDI area. The latest window created per form is remembered
 * through a guarded pointer.
 */
#include "backoffice/shell/MenuRegistry.h"

#include "backoffice/basedata/BaseDataWindows.h"
#include "backoffice/reports/ReportWindows.h"
#include "backoffice/retail/RetailWindows.h"
#include "backoffice/shell/AdminWindows.h"
#include "backoffice/shell/HomeWindows.h"
#include "backoffice/shell/uAutoBackUp.h"
#include "backoffice/shell/uBackUp.h"
#include "backoffice/shell/uCreateAccount.h"
#include "backoffice/shell/uOrgan.h"
#include "backoffice/trade/TradeWindows.h"
#include "backoffice/warehouse/WarehouseWindows.h"

#include "core/Language.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/Root.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// ---- the windows the menu can open -----------------------------------------------
// Registering a window is one line here, for example
//     {"frmBuyOrder", [](QWidget* owner) -> QWidget* { return new TfrmBuyOrder(owner); }},
// and it needs its XTModule row in db/defaults/30_modules.sql (every form of the
// menu has one already). Until then its menu items stay disabled.
const std::vector<std::pair<QString, WindowFactory>>& builtInWindows() {
    // Built on the first call and then shared. The registry reads this list before the area lists,
    // so an area entry with the same form name, in any letter case, replaces the one given here.
    static const std::vector<std::pair<QString, WindowFactory>> windows = {
        {"frmCreateAccount",
         [](QWidget* owner) -> QWidget* {
             // This constructor takes a second argument, which the factory fixes here: the menu
             // row NXTAccountOptions gets the window created with TabSheet2, because a launch
             // passes nothing but the owner.
             return new TfrmCreateAccount(owner, TfrmCreateAccount::TabSheet2);
         }},
        {"frmOrgan", [](QWidget* owner) -> QWidget* { return new TfrmOrgan(owner); }},
        {"frmBackUp", [](QWidget* owner) -> QWidget* { return new TfrmBackUp(owner); }},
        {"frmDataBaseRestore", [](QWidget* owner) -> QWidget* { return new TfrmDataBaseRestore(owner); }},
        {"frmAutoBackUp", [](QWidget* owner) -> QWidget* { return new TfrmAutoBackUp(owner); }},
    };
    return windows;
}

// Bits that a row may combine. "Hidden | Submenu" is 1 | 4 = 5, as on the row NKH: a whole submenu
// that is built but not shown.
enum : unsigned { Hidden = 1, Separator = 2, Submenu = 4 };
constexpr LaunchPattern None = LaunchPattern::None;
constexpr LaunchPattern Single = LaunchPattern::SingleInstance;
constexpr LaunchPattern Modal = LaunchPattern::Modal;
constexpr LaunchPattern NewEach = LaunchPattern::NewEachTime;
constexpr LaunchPattern TopLevel = LaunchPattern::TopLevel;
// Rows with this pattern leave the form empty, so no factory is looked up for them. The trigger
// callback receives the definition and has to act on the name or the pattern.
constexpr LaunchPattern Own = LaunchPattern::OwnCode;

// One line of the menu table. The order of rows matters twice: it is the order on screen, and a
// parent row must come before its children because the menu is built in a single pass. A row with
// an empty parent must be a submenu, since separators and plain items are added to the parent menu
// directly.
struct Row {
    const char* name;
    const char* caption;
    // Name of the submenu row that holds this one, empty for a top menu. It is matched with exact
    // letter case when the menu is built, unlike the later lookups by name.
    const char* parent;
    // Form name used as the key into the window registry. Several rows may share one:
    // frmEmployeeInfo is opened by both NJBEmployee and NQTEmployee.
    const char* form;
    LaunchPattern launch;
    unsigned flags;
    // The default lets a row stop after its flags. In the table below NHelpDocunment gives a
    // value, F1.
    const char* shortcut = "";
};

// The main menu: 14 top menus, then each menu's items in order. Separator lines
// have no name. The window menu's first six items are the standard window
// actions; the items marked Own run code of the main window.
const Row kRows[] = {
    {"NJB", "资料管理(&A)", "", "", None, Submenu},
    {"NJBCompany", "本单位信息", "NJB", "frmOrgan", Modal, Hidden},
    {"NJBSupplier", "供应商资料", "NJB", "frmSupplierInfo", Single, 0},
    {"NJBClient", "客户资料", "NJB", "frmClientInfo", Single, 0},
    {"ColorSize1", "颜色尺码资料", "NJB", "", None, Submenu},
    {"Color1", "颜色资料", "ColorSize1", "frmColorInfo", Single, 0},
    {"Size1", "尺码资料", "ColorSize1", "frmSizeInfo", Single, 0},
    {"NCGroup", "颜色组资料", "ColorSize1", "frmCGroupInfo", Single, 0},
    {"NSGroup", "尺码组资料", "ColorSize1", "frmSGroup", Single, 0},
    {"", "-", "NJB", "", None, Separator},
    {"NJBGoods", "商品资料", "NJB", "frmGoodsInfo", Single, 0},
    {"NJBStore", "仓库资料", "NJB", "frmStoreInfo", Single, 0},
    {"ypeInfo1", "类别资料", "NJB", "", None, Submenu},
    {"NJBGoodsType", "商品类别", "ypeInfo1", "frmGoodsType", Modal, 0},
    {"NJBBrand", "品牌资料", "ypeInfo1", "frmBrandInfo", Single, 0},
    {"NJBSupplierType", "供应商类别", "ypeInfo1", "frmSupplierType", Modal, 0},
    {"NJBClientType", "客户类别", "ypeInfo1", "frmClientTpye", Modal, 0},
    {"NJBClientLevel", "客户级别", "ypeInfo1", "frmClientLevelInfo", Single, 0},
    {"OtherData1", "其它资料", "NJB", "", None, Submenu},
    {"N25", "企业资料", "OtherData1", "", None, Submenu},
    {"NJBEmployee", "员工资料", "N25", "frmEmployeeInfo", Single, 0},
    {"NJBDepartment", "部门资料", "N25", "frmDepartMent", Modal, 0},
    {"NJBAccount", "会计科目", "OtherData1", "frmAccountObj", Modal, Hidden},
    {"NJBPayKind", "结算方式", "OtherData1", "frmBalanceType", Single, Hidden},
    {"NJBPayType", "结算账户", "OtherData1", "frmRePayTypeInfo", NewEach, 0},
    {"N49", "费用/收入资料", "OtherData1", "", None, Submenu},
    {"NJBExpenseType", "费用/收入项目类别", "N49", "frmExpenseType", Modal, 0},
    {"NJBExpense", "费用/收入项目资料", "N49", "frmExpenseInfo", Single, 0},
    {"NJBOtherInOut", "其他出入库业务类型", "OtherData1", "frmInOutTypeInFo", Single, 0},
    {"N71", "库存上下限设置", "OtherData1", "frmSetWarn", Single, 0},
    {"NJBSetGoodsPrice", "设置商品价格", "OtherData1", "frmSetGoodsPrice", Single, 0},
    {"Photomanagem1", "图片管理", "OtherData1", "frmGoodsPhoto", Single, Hidden},
    {"", "-", "NJB", "", None, Separator},
    {"PrintBarCode1", "条码打印", "NJB", "frmPrintBarcode", Modal, 0},
    {"UserdefinedBarCode1", "自定义条码", "NJB", "frmSetBarCode", Single, 0},
    {"", "-", "NJB", "", None, Separator},
    {"NJBInitStore", "期初库存商品录入单", "NJB", "", None, Submenu},
    {"NJBInitStoreOrder", "期初库存商品录入单", "NJBInitStore", "frmInitStoreGoods", Single, 0},
    {"NQryInitStoreTotal", "期初库存商品录入单汇总表", "NJBInitStore", "frmQryInitStoreTotal", Single, 0},
    {"NQryInitStoreDetail", "期初库存商品录入单明细表", "NJBInitStore", "frmQryInitStoreDetail", Single, 0},
    {"", "-", "NJB", "", None, Separator},
    {"NJBImport", "基本资料导入", "NJB", "frmImportBaseInfo", Modal, 0},
    {"NQT", "前台管理(&B)", "", "", None, Submenu},
    {"NQTShop", "零售店资料", "NQT", "frmShopInfo", Single, 0},
    {"NQTShopTem", "柜组资料", "NQT", "frmShopTemInfo", Single, Hidden},
    {"NQTEmployee", "导购员资料", "NQT", "frmEmployeeInfo", Single, 0},
    {"NQTCahier", "收银员资料", "NQT", "frmCashierInfo", Single, 0},
    {"", "-", "NQT", "", None, Separator},
    {"NQTSysSet", "零售店参数设置", "NQT", "frmSHOPSysSet", Modal, 0},
    {"N69", "促销方案设置", "NQT", "frmQTCXOrder", Single, 0},
    {"N56", "会员级别资料", "NQT", "frmCardType", Single, Hidden},
    {"", "-", "NQT", "", None, Separator},
    {"NQTCards", "会员卡/储值卡资料", "NQT", "frmCardsInfo", Single, 0},
    {"NQTPointDoscount", "累计积分折扣率设置", "NQT", "frmCardDiscount", Single, Hidden},
    {"NQTCardADD", "储值卡充值", "NQT", "frmAddCardAmount", Single, 0},
    {"", "-", "NQT", "", None, Separator},
    {"NQTDayCollate", "零售数据日结", "NQT", "frmQTDaySale_Total", Modal, 0},
    {"NQTSaleOrder", "前台零售单", "NQT", "frmQTSaleOrder", Single, 0},
    {"NQTCashierLog", "收银员交接班日志", "NQT", "frmQTOnOverLog", TopLevel, 0},
    {"NJH", "采购管理(&C)", "", "", None, Submenu},
    {"NJHORder", "采购订单", "NJH", "frmBuyOrder", Single, 0},
    {"NJHReORder", "采购退回单", "NJH", "frmBuyReturnOrder", Single, Hidden},
    {"NCKBuyOrder", "采购入库单", "NJH", "frmCKJHOrder", Single, 0},
    {"NJHExpense", "采购费用单", "NJH", "frmJHExpense", Single, Hidden},
    {"NJHPay", "采购付款单", "NJH", "frmJHPay", Single, 0},
    {"", "-", "NJH", "", None, Separator},
    {"NJHReport", "单据报表", "NJH", "", None, Submenu},
    {"N90", "采购订单汇总表", "NJHReport", "frmQryJHOrderTotal", Single, 0},
    {"N91", "采购订单明细表", "NJHReport", "frmQryJHOrderDetail", Single, 0},
    {"N93", "采购退回单汇总表", "NJHReport", "frmQryJHReOederTatol", Single, Hidden},
    {"N94", "采购退回单明细表", "NJHReport", "frmQryJHReturnOrderDetail", Single, Hidden},
    {"N116", "采购入库单汇总表", "NJHReport", "frmQryCKJHCheckTotal", Single, 0},
    {"N117", "采购入库单明细表", "NJHReport", "frmQryCKJHCheckDetail", Single, 0},
    {"N103", "采购费用单汇总表", "NJHReport", "frmQryJHExpenseTotal", Single, Hidden},
    {"N104", "采购费用单明细表", "NJHReport", "frmQryJHExpenseDetail", Single, Hidden},
    {"N106", "采购付款单汇总表", "NJHReport", "frmQryJHPayTotal", Single, 0},
    {"N107", "采购付款单明细表", "NJHReport", "frmQryJHPayDetail", Single, 0},
    {"NXS", "销售管理(&D)", "", "", None, Submenu},
    {"NXSOrder", "销售订单", "NXS", "frmSaleOrder", Single, 0},
    {"NXSReOrder", "销售退回单", "NXS", "frmSaleReturnOrder", Single, Hidden},
    {"NCKSaleORder", "销售出库单", "NXS", "frmCKXSOrder", Single, 0},
    {"NXSExpense", "销售费用单", "NXS", "frmXSExpense", Single, Hidden},
    {"NXSPay", "销售收款单", "NXS", "frmXSPay", Single, 0},
    {"", "-", "NXS", "", None, Separator},
    {"NXSReport", "单据报表", "NXS", "", None, Submenu},
    {"N97", "销售订单汇总表", "NXSReport", "frmQryXSOrderTatol", Single, 0},
    {"N98", "销售订单明细表", "NXSReport", "frmQryXSOrderDetail", Single, 0},
    {"N100", "销售退回单汇总表", "NXSReport", "frmQryXSReOrderTotal", Single, Hidden},
    {"N101", "销售退回单明细表", "NXSReport", "frmQryXSReOrderDetail", Single, Hidden},
    {"N119", "销售出库单汇总表", "NXSReport", "frmQryCKXSCheckTotal", Single, 0},
    {"N120", "销售出库单明细表", "NXSReport", "frmQryCKXSCheckDetail", Single, 0},
    {"N109", "销售费用单汇总表", "NXSReport", "frmQryXSExpenseTotal", Single, Hidden},
    {"N110", "销售费用单明细表", "NXSReport", "frmQryXSExpenseDetail", Single, Hidden},
    {"N112", "销售收款单汇总表", "NXSReport", "frmQryXSReceiveTotal", Single, 0},
    {"N113", "销售收款单明细表", "NXSReport", "frmQryXSReceiveDetail", Single, 0},
    {"", "-", "NXS", "", None, Separator},
    {"N38", "销售订单与库存对比表", "NXS", "frmQryXSOrderToJH", Single, Hidden},
    {"NCK", "仓库管理(&E)", "", "", None, Submenu},
    {"NCKMove", "仓库调拨单", "NCK", "frmCKMove", Single, 0},
    {"NCKOtherInOut", "其他出入库单", "NCK", "frmCKOtherInOut", Single, 0},
    {"NSCInStore", "生产入库单", "NCK", "frmSCInStoreOrder", Single, Hidden},
    {"NCKCombine", "组装单", "NCK", "frmCKCombine", Single, Hidden},
    {"NCKDepart", "拆卸单", "NCK", "frmCKDepart", Single, Hidden},
    {"NCKTakeMaterial", "领料/退料单", "NCK", "", None, Hidden | Submenu},
    {"NSCTakeOrder", "领料单", "NCKTakeMaterial", "frmSCTakeMaterial", Single, 0},
    {"NSCTakeReOrder", "退料单", "NCKTakeMaterial", "frmReturnMaterial", Single, 0},
    {"N16", "领料单汇总表", "NCKTakeMaterial", "frmQryTakeMateriTotal", Single, 0},
    {"N17", "领料单明细表", "NCKTakeMaterial", "frmQryTakeMaterialDetail", Single, 0},
    {"N19", "退料单汇总表", "NCKTakeMaterial", "frmQryTakeReMaterialTotal", Single, 0},
    {"N21", "退料单明细表", "NCKTakeMaterial", "frmQryTakeReMaterialDetail", Single, 0},
    {"", "-", "NCK", "", None, Separator},
    {"NCKLose", "报损单", "NCK", "frmCKLose", Single, 0},
    {"N72", "盘点管理", "NCK", "", None, Submenu},
    {"NCKCheck", "盘点单（方法一）", "N72", "frmCKCheck", Single, 0},
    {"NCKWholeCheck", "盘点单（方法二）", "N72", "frmCKAllCheck", Single, 0},
    {"NCKInputCheck", "盘点数录入单（方法二）", "N72", "frmCKInputCheck", Single, 0},
    {"NCKAdirice", "成本调价单", "NCK", "frmCKAdjPrice", Single, 0},
    {"", "-", "NCK", "", None, Separator},
    {"NCKQryCurrStore", "库存数量明细表", "NCK", "frmQryCKCurrStoreDetail", Single, 0},
    {"CurrentstocklistColorSize1", "库存数量明细表（颜色尺码）", "NCK", "frmQryCKCurrStoreCS", Single, 0},
    {"objectN34TMenuItem1", "库存数量明细表（颜色尺码竖排）", "NCK", "frmQryCKCurrStoreDetailZPCS", Single,
     0},
    {"", "-", "NCK", "", None, Separator},
    {"NCKReport", "单据报表", "NCK", "", None, Submenu},
    {"N122", "仓库调拨单汇总表", "NCKReport", "frmQryCKMoveTotal", Single, 0},
    {"N123", "仓库调拨单明细表", "NCKReport", "frmQryCKMoveDetail", Single, 0},
    {"N126", "其他出入库单汇总表", "NCKReport", "frmQryCKOtherInOutTotal", Single, 0},
    {"N127", "其他出入库单明细表", "NCKReport", "frmQryCKOtherInOutDetail", Single, 0},
    {"N291", "生产入库单汇总表", "NCKReport", "frmQrySCInStoreTotal", Single, Hidden},
    {"N292", "生产入库单明细表", "NCKReport", "frmQrySCInStoreDetail", Single, Hidden},
    {"N129", "组装单汇总表", "NCKReport", "frmQryCKCombineTotal", Single, Hidden},
    {"N130", "组装单明细表", "NCKReport", "frmQryCKCombineDetail", Single, Hidden},
    {"N132", "拆卸单汇总表", "NCKReport", "frmQryCKDepartTotal", Single, Hidden},
    {"N133", "拆卸单明细表", "NCKReport", "frmQryCKDepartDetail", Single, Hidden},
    {"N135", "报损单汇总表", "NCKReport", "frmQryCKLoseTotal", Single, 0},
    {"N136", "报损单明细表", "NCKReport", "frmQryCKLoseDetail", Single, 0},
    {"N138", "盘点单汇总表", "NCKReport", "frmQryCKCheckTotal", Single, 0},
    {"N139", "盘点单明细表", "NCKReport", "frmQryCKCheckDetail", Single, 0},
    {"NSC", "生产管理(&F)", "", "", None, Submenu},
    {"NSCMaterail", "物料清单", "NSC", "frmSCBom", Single, 0},
    {"NSCMaterBack", "产品结构逆向展开", "NSC", "frmSCCBOM", Single, 0},
    {"", "-", "NSC", "", None, Separator},
    {"NSCMain", "生产计划", "NSC", "", None, Submenu},
    {"NSCMpalnChange", "销售订单转主生产计划单", "NSCMain", "frmAutoCreatePlan", Modal, 0},
    {"N9", "销售订单需求整合", "NSCMain", "frmSCSOmrpBala", Modal, 0},
    {"N12", "需求整合查询", "NSCMain", "frmQrySCRequery", Modal, 0},
    {"NSCMainPlanOrder", "主生产计划", "NSCMain", "frmSCMPlan", Single, 0},
    {"MRP1", "MRP运算与分析", "NSC", "", None, Hidden | Submenu},
    {"MRP2", "MRP运算", "MRP1", "frmMRPCalculate", Modal, 0},
    {"NSCMRP", "物料需求分析", "NSC", "frmQryMaterialAny", Single, Hidden},
    {"", "-", "NSC", "", None, Separator},
    {"NSCMacOrder", "加工单", "NSC", "frmSCManuOrder", Single, 0},
    {"", "-", "NSC", "", None, Separator},
    {"NSCReport", "单据报表", "NSC", "", None, Submenu},
    {"N286", "主生产计划单汇总表", "NSCReport", "frmQrySCMPDetail", Single, 0},
    {"j1", "加工单汇总表", "NSCReport", "frmQrySCManuDetail", Single, 0},
    {"N3", "加工单明细表", "NSCReport", "frmQrySCManuDetail_TT", Single, 0},
    {"NKH", "客户关系管理(&G)", "", "", None, Hidden | Submenu},
    {"NKHManage", "客户进程", "NKH", "frmClientManage", Single, 0},
    {"NKHShareClient", "共享客户资料", "NKH", "frmShareClient", Single, 0},
    {"NKHMoveClient", "转移客户资料", "NKH", "frmMoveClient", Single, 0},
    {"NKHBaseData", "客户基础数据", "NKH", "frmKHBaseData", Single, 0},
    {"", "-", "NKH", "", None, Separator},
    {"NKHReport", "客户关系分析", "NKH", "", None, Submenu},
    {"N280", "客户等级分析", "NKHReport", "frmQryClientLevel", Single, 0},
    {"N299", "客户来源分析", "NKHReport", "frmQryClientSource", Single, 0},
    {"N300", "客户类型分析", "NKHReport", "frmQryClientKind", Single, 0},
    {"N309", "客户状态分析", "NKHReport", "frmQryClientStatus", Single, 0},
    {"N304", "客户行业分析", "NKHReport", "frmQryClientIndustry", Single, 0},
    {"N305", "客户回访分析", "NKHReport", "frmQryClientInterview", Single, 0},
    {"N302", "客户销售机会汇总分析", "NKHReport", "frmQryClientChanceTotal", Single, 0},
    {"N303", "客户销售机会明细分析", "NKHReport", "frmQryClientChanceDetail", Single, 0},
    {"N307", "客户跟进汇总分析", "NKHReport", "frmQryClientLinkTotal", Single, 0},
    {"N308", "客户跟进明细分析", "NKHReport", "frmQryClientLinkDetail", Single, 0},
    {"NCW", "财务管理(&H)", "", "", None, Submenu},
    {"NCWExpense", "其他费用单", "NCW", "frmCWExpense", Single, 0},
    {"NCWInCome", "其他收入单", "NCW", "frmCWIncome", Single, 0},
    {"NCWBank", "银行存取款单", "NCW", "frmCWBank", Single, 0},
    {"", "-", "NCW", "", None, Separator},
    {"NCWJHExpense", "采购费用单", "NCW", "frmJHExpense", Single, 0},
    {"NCWJhPay", "采购付款单", "NCW", "frmJHPay", Single, 0},
    {"NCWXSExpense", "销售费用单", "NCW", "frmXSExpense", Single, 0},
    {"NCWXSPay", "销售收款单", "NCW", "frmXSPay", Single, 0},
    {"", "-", "NCW", "", None, Separator},
    {"NCWReport", "单据报表", "NCW", "", None, Submenu},
    {"N142", "其他费用单汇总表", "NCWReport", "frmQryCWExpenseTotal", Single, 0},
    {"N143", "其他费用单明细表", "NCWReport", "frmQryCWExpenseDetail", Single, 0},
    {"N145", "其他收入单汇总表", "NCWReport", "frmQryCWInComeTotal", Single, 0},
    {"N146", "其他收入单明细表", "NCWReport", "frmQryCWInComeDetail", Single, 0},
    {"N148", "采购费用单汇总表", "NCWReport", "frmQryJHExpenseTotal", Single, 0},
    {"N149", "采购费用单明细表", "NCWReport", "frmQryJHExpenseDetail", Single, 0},
    {"N151", "采购付款单汇总表", "NCWReport", "frmQryJHPayTotal", Single, 0},
    {"N152", "采购付款单明细表", "NCWReport", "frmQryJHPayDetail", Single, 0},
    {"N154", "销售费用单汇总表", "NCWReport", "frmQryXSExpenseTotal", Single, 0},
    {"N155", "销售费用单明细表", "NCWReport", "frmQryXSExpenseDetail", Single, 0},
    {"N157", "销售收款单汇总表", "NCWReport", "frmQryXSReceiveTotal", Single, 0},
    {"N158", "销售收款单明细表", "NCWReport", "frmQryXSReceiveDetail", Single, 0},
    {"NReport", "报表统计(&I)", "", "", None, Submenu},
    {"NReportJH", "采购报表统计", "NReport", "", None, Submenu},
    {"N172", "供应商采购汇总表", "NReportJH", "frmQryCKSupplierTotal", Single, 0},
    {"N173", "供应商采购明细表", "NReportJH", "frmQryCKSupplierDetail", Single, 0},
    {"N175", "商品采购汇总表", "NReportJH", "frmQryCKGoodsTotal", Single, 0},
    {"N176", "商品采购明细表", "NReportJH", "frmQryCKGoodsDetail", Single, 0},
    {"N37", "商品采购汇总表（颜色尺码）", "NReportJH", "frmQryGoodsJHCS", Single, 0},
    {"N178", "业务员采购汇总表", "NReportJH", "frmQryCKEmployeeTotal", Single, 0},
    {"N179", "业务员采购明细表", "NReportJH", "frmQryCKEmployeeDetail", Single, 0},
    {"N181", "商品类别采购汇总表 ", "NReportJH", "frmQryCKGoodsTypeTotal", Single, 0},
    {"N183", "仓库采购汇总表", "NReportJH", "frmQryCKJHStoreTotal", Single, 0},
    {"N73", "销售订单统计", "NReport", "", None, Submenu},
    {"N74", "客户销售订单汇总表", "N73", "frmQryCKXSOrderClientTotal", Single, 0},
    {"N75", "客户销售订单明细表", "N73", "frmQryCKXSOrderClientDetail", Single, 0},
    {"N77", "商品销售订单汇总表", "N73", "frmQryCKXSOrderGoodsTotal", Single, 0},
    {"N78", "商品销售订单明细表", "N73", "frmQryCKXSOrderGoodsDetail", Single, 0},
    {"N80", "商品销售订单汇总表（颜色尺码）", "N73", "frmQryGoodsSaleOrderCS", Single, 0},
    {"NReportXS", "销售报表统计", "NReport", "", None, Submenu},
    {"N184", "客户销售汇总表", "NReportXS", "frmQryCKXSClientTotal", Single, 0},
    {"N185", "客户销售明细表", "NReportXS", "frmQryCKXSClientDetail", Single, 0},
    {"N187", "商品销售汇总表", "NReportXS", "frmQryCKXSGoodsTotal", Single, 0},
    {"N188", "商品销售明细表", "NReportXS", "frmQryCKXSGoodsDetail", Single, 0},
    {"N36", "商品销售汇总表（颜色尺码）", "NReportXS", "frmQryGoodsSaleCS", Single, 0},
    {"N190", "业务员销售汇总表", "NReportXS", "frmQryCKXSEmployeeTotal", Single, 0},
    {"N191", "业务员销售明细表", "NReportXS", "frmQryCKXSEmployeeDetail", Single, 0},
    {"N193", "商品类别销售汇总表", "NReportXS", "frmQryCKXSGoodsTypeTotal", Single, 0},
    {"N195", "仓库销售汇总表", "NReportXS", "frmQryCKXSStoreTotal", Single, 0},
    {"N29", "仓库销售汇总表（横排）", "NReportXS", "frmQryCKSalesHP", Single, 0},
    {"NReportCK", "仓库报表统计", "NReport", "", None, Submenu},
    {"N199", "仓库出入库汇总表", "NReportCK", "frmQryCKTotal", Single, 0},
    {"N202", "仓库出入库明细表", "NReportCK", "frmQryCKDetail", Single, 0},
    {"N35", "仓库出入库汇总表（颜色尺码）", "NReportCK", "frmQryCKCSStoreList", Single, 0},
    {"N214", "库存不足报警表", "NReportCK", "frmQryCKGoodsLack", Single, 0},
    {"N215", "库存积压报警表", "NReportCK", "frmQryCKOverTotal", Single, 0},
    {"N14", "部门领料汇总表", "NReportCK", "frmQrySCTakeDepGoodsTotal", Single, Hidden},
    {"N23", "商品领料汇总表", "NReportCK", "frmQrySCTakeGoodsTotal", Single, Hidden},
    {"NReportXSProft", "销售毛利统计", "NReport", "", None, Submenu},
    {"N211", "客户销售毛利汇总表", "NReportXSProft", "frmQryXSMLClientTotal", Single, 0},
    {"N221", "商品销售毛利汇总表", "NReportXSProft", "frmQryXSMLGoosTotal", Single, 0},
    {"N212", "按单销售毛利汇总表", "NReportXSProft", "frmQryXSMLOrderDetail", Single, 0},
    {"N213", "销售毛利明细表", "NReportXSProft", "frmQryXSMLDetail", Single, 0},
    {"NReportPrice", "价格跟踪分析", "NReport", "", None, Submenu},
    {"N255", "商品采购价格分析", "NReportPrice", "frmQryCKJHCheckAlas", Single, 0},
    {"N256", "商品销售价格分析", "NReportPrice", "frmQryCKXSCheckAlas", Single, 0},
    {"NReportFinish", "订单完成情况统计", "NReport", "", None, Submenu},
    {"N244", "采购订单完成情况表", "NReportFinish", "frmQryJHOrderFinish", Single, 0},
    {"N245", "采购退回订单完成情况表", "NReportFinish", "frmQryJHReOrderFinish", Single, Hidden},
    {"N247", "销售订单完成情况表", "NReportFinish", "frmQryXSOrderFinish", Single, 0},
    {"N248", "销售退回订单完成情况表", "NReportFinish", "frmQryXSReOrderFinish", Single, Hidden},
    {"N81", "销售订单完成情况表（颜色尺码）", "NReportFinish", "frmQryXSOrderFinishCS", Single, 0},
    {"NReportCWIO", "收支报表统计", "NReport", "", None, Submenu},
    {"N4", "费用汇总表", "NReportCWIO", "frmQryExpenseTotal", Single, 0},
    {"N5", "费用明细表", "NReportCWIO", "frmQryExpenseDetail", Single, 0},
    {"N7", "其他收入单汇总表", "NReportCWIO", "frmQryInComeTotal", Single, 0},
    {"N8", "其他收入单明细表", "NReportCWIO", "frmQryInComeDetail", Single, 0},
    {"NReportCW", "应收、应付帐统计", "NReport", "", None, Submenu},
    {"N206", "应付款汇总表", "NReportCW", "frmQryPayTotal", Single, 0},
    {"N207", "应付款明细表", "NReportCW", "frmQryPayDetail", Single, 0},
    {"N253", "供应商欠款统计", "NReportCW", "frmQrySupplierTotal", Single, 0},
    {"N208", "应收款汇总表", "NReportCW", "frmQryRecTotal", Single, 0},
    {"N209", "应收款明细表", "NReportCW", "frmQryRecDetail", Single, 0},
    {"N252", "客户催款统计", "NReportCW", "frmQryClientTotal", Single, 0},
    {"NReportSC", "生产报表统计", "NReport", "", None, Submenu},
    {"N285", "主生产计划商品汇总表", "NReportSC", "frmQrySCMPTotal", Single, 0},
    {"N288", "商品生产入库汇总表", "NReportSC", "frmQrySCInStoreGoodsTotal", Single, 0},
    {"N289", "部门车间生产入库汇总表", "NReportSC", "frmQrySCInStoreDepTotal", Single, 0},
    {"N294", "商品领料汇总表", "NReportSC", "frmQrySCTakeGoodsTotal", Single, 0},
    {"N295", "部门领料汇总表", "NReportSC", "frmQrySCTakeDepGoodsTotal", Single, 0},
    {"NReportQT", "前台POS销售统计", "NReport", "", None, Submenu},
    {"N52", "零售店销售汇总表", "NReportQT", "frmQryShopSaleT", Single, 0},
    {"N259", "前台商品销售汇总表", "NReportQT", "frmQryQTXSGoodsTotal", Single, 0},
    {"N260", "前台商品销售明细表", "NReportQT", "frmQryQTXSGoodsDetail", Single, 0},
    {"N263", "前台收银员收银汇总表", "NReportQT", "frmQryQTXSCashierTotal", Single, 0},
    {"N262", "前台收银员收银明细表", "NReportQT", "frmQryQTXSCashierDetail", Single, 0},
    {"N274", "前台收银员取款汇总表", "NReportQT", "frmQryQTOverTotal", Single, 0},
    {"N265", "导购员销售汇总表", "NReportQT", "frmQryQTXSEmployeeTotal", Single, 0},
    {"N266", "导购员销售明细表", "NReportQT", "frmQryQTXSEmployeeDetail", Single, 0},
    {"N268", "柜组销售汇总表", "NReportQT", "frmQryQTXSShopTemTotal", Single, Hidden},
    {"N269", "柜组销售明细表", "NReportQT", "frmQryQTXSShopTemDetail", Single, Hidden},
    {"N271", "会员卡/储值卡销售汇总表", "NReportQT", "frmQryQTCardTotal", Single, 0},
    {"N272", "会员卡/储值卡销售明细表", "NReportQT", "frmQryCardsDetail", Single, 0},
    {"N273", "卡类积分情况汇总表", "NReportQT", "frmQryCardsTotal", Single, 0},
    {"", "-", "NReport", "", None, Separator},
    {"NReportBankTotal", "现金银行汇总表", "NReport", "frmQryAccountTotal", Single, 0},
    {"NReportBankDetail", "现金银行明细表", "NReport", "frmQryAccountDetail", Single, 0},
    {"", "-", "NReport", "", None, Separator},
    {"NReportMonthXS", "销售月报表", "NReport", "frmQryCKXSMonthTotal", Single, 0},
    {"NReportStopXS", "滞销商品统计表", "NReport", "frmQryXSZSTotal", Single, 0},
    {"NReportNewSale", "新商品进销存统计", "NReport", "frmQryNewGoodsTotal", Single, 0},
    {"NOrderAllMsg", "单据信息汇总表", "NReport", "frmQryAllOrderMsg", Single, 0},
    {"NFZ", "辅助工具(&J)", "", "", None, Submenu},
    {"NFZAffic", "公告栏", "NFZ", "frmAfficheInfo", Single, 0},
    {"NFZMemory", "个人备忘录", "NFZ", "frmFZMemory", Single, 0},
    {"NFZOA", "OA管理", "NFZ", "", None, Submenu},
    {"NOASend", "OA信息发送", "NFZOA", "frmOASend", Modal, 0},
    {"OA3", "OA信息查询", "NFZOA", "frmQryOAMSG", Single, 0},
    {"", "-", "NFZ", "", None, Separator},
    {"N55", "计算器", "NFZ", "", Own, 0},
    {"N61", "短信群发", "", "", None, Hidden | Submenu},
    {"N63", "参数设置", "N61", "frmSendMsgSet", Modal, 0},
    {"N64", "短信群发单", "N61", "frmSendMsg1", Single, 0},
    {"N65", "未发送短信查询", "N61", "frmQryNotSendMsg", Single, 0},
    {"N66", "已发送短信查询", "N61", "frmQrySendMsg", Single, 0},
    {"NXT", "系统管理(&K)", "", "", None, Submenu},
    {"NXTUser", "操作员及权限", "NXT", "frmUserInfo", Single, 0},
    {"", "-", "NXT", "", None, Separator},
    {"NXTChangePSW", "修改密码", "NXT", "frmChangePasswoed", Modal, 0},
    {"NXTChangeUeser", "切换操作员", "NXT", "", Own, 0},
    {"NXTChangeAccount", "切换帐套", "NXT", "", Own, 0},
    {"", "-", "NXT", "", None, Separator},
    {"NXTAccountOptions", "帐套选项", "NXT", "frmCreateAccount", Modal, 0},
    {"PDA1", "PDA打印及设置", "NXT", "frmPDAPrint2", Single, Hidden},
    {"NXTSetColumns", "模块列设置", "NXT", "frmSetColumns", Modal, 0},
    {"", "-", "NXT", "", None, Separator},
    {"NXTClearData", "系统重建", "NXT", "frmSysTemReset", Modal, 0},
    {"N54", "帐套结转", "NXT", "frmNDjiezhuan", Modal, Hidden},
    {"N53", "重算成本", "NXT", "frmAdjCostPrice", Modal, 0},
    {"", "-", "NXT", "", None, Separator},
    {"NXTBackUp", "备份数据", "NXT", "frmBackUp", Modal, 0},
    {"NXTRestore", "恢复数据", "NXT", "frmDataBaseRestore", Modal, 0},
    {"N68", "自动备份", "NXT", "frmAutoBackUp", Modal, Hidden},
    {"", "-", "NXT", "", None, Separator},
    // In the work area like the other windows, brought forward when open.
    {"NXTLog", "系统日志", "NXT", "frmSystemLog", Single, 0},
    {"NDesign", "开发制作", "NXT", "", None, Hidden | Submenu},
    {"SQL1", "SQL语句编辑器", "NDesign", "frmSQLMade", Modal, 0},
    {"N298", "制作升级程序", "NDesign", "frmCreateUpgrade", Modal, 0},
    {"N27", "模块语言设置", "NDesign", "frmTranslation", Modal, 0},
    {"", "-", "NXT", "", None, Separator},
    {"N45", "退出系统", "NXT", "", Own, 0},
    {"NWindow", "窗口(&L)", "", "", None, Submenu},
    {"l1", "关闭窗口(&l)", "NWindow", "", Own, 0},
    {"C1", "层叠窗口(&C)", "NWindow", "", Own, 0},
    {"H2", "水平平铺(&H)", "NWindow", "", Own, 0},
    {"T1", "垂直平铺(&T)", "NWindow", "", Own, 0},
    {"C2", "全部最小化(&M)", "NWindow", "", Own, 0},
    {"Arrange1", "重新排列(&N)", "NWindow", "", Own, 0},
    {"", "-", "NWindow", "", None, Separator},
    {"N62", "导航窗体", "NWindow", "frmGuidForm", NewEach, 0},
    {"N28", "简易桌面", "NWindow", "", Own, 0},
    {"", "-", "NWindow", "", None, Separator},
    {"N30", "组合窗体", "NWindow", "", Own, 0},
    {"NHelp", "帮助(&M)", "", "", None, Submenu},
    {"NHelpDocunment", "帮助说明", "NHelp", "", Own, 0, "F1"},
    {"N57", "安装必读", "NHelp", "", Own, 0},
    {"", "-", "NHelp", "", None, Separator},
    {"N58", "工程师远程协助", "NHelp", "", Own, 0},
    {"", "-", "NHelp", "", None, Separator},
    {"NHelpAbount", "关于", "NHelp", "", Own, 0},
};

} // namespace

// The definitions are made once and never changed afterwards, so references and pointers into the
// vector stay good until the program ends. FindMenuItemDef relies on this when it returns an
// address.
const std::vector<MenuItemDef>& MainMenuItems() {
    // The lambda runs on the first call only. The language guarantees that a static local is
    // initialised once, even if two threads arrive together.
    static const std::vector<MenuItemDef> items = [] {
        std::vector<MenuItemDef> out;
        out.reserve(std::size(kRows));
        for (const Row& r : kRows) {
            MenuItemDef d;
            // The literals are read as UTF-8, which the Chinese captions depend on: this source
            // has to be stored and compiled as UTF-8, or the captions turn into wrong characters.
            d.name = QString::fromUtf8(r.name);
            d.caption = QString::fromUtf8(r.caption);
            d.parent = QString::fromUtf8(r.parent);
            d.form = QString::fromUtf8(r.form);
            d.launch = r.launch;
            // Each bit becomes a separate yes/no value. With flags 5, 5 & 1 is 1 (hidden), 5 & 2
            // is 0 (no separator) and 5 & 4 is 4 (submenu, as non-zero counts as true).
            d.hidden = r.flags & Hidden;
            d.separator = r.flags & Separator;
            d.submenu = r.flags & Submenu;
            d.shortcut = QString::fromUtf8(r.shortcut);
            out.push_back(d);
        }
        return out;
    }();
    return items;
}

// Linear search that ignores letter case and returns the first match, or null when no row has the
// name. The caller does not own the result and must not delete it.
const MenuItemDef* FindMenuItemDef(const QString& name) {
    // Separator rows have an empty name. Without this check an empty argument would return the
    // first separator, the one after NSGroup, as if it were an item.
    if (name.isEmpty()) return nullptr;
    for (const MenuItemDef& d : MainMenuItems())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

// Collects each form name once, in menu order, ignoring letter case when it looks for repeats.
// Rows marked Hidden count too, so the list covers more than the user can see. frmJHPay, for
// example, stands under both the purchase and the finance menu but is listed once.
QStringList MenuWindowForms() {
    QStringList out;
    for (const MenuItemDef& d : MainMenuItems())
        if (!d.form.isEmpty() && !out.contains(d.form, Qt::CaseInsensitive)) out << d.form;
    return out;
}

// ---- window registry -----------------------------------------------------------------
namespace {
// A registry entry. The hash key is lower-cased for lookup, so the name is kept here a second time
// in its registered spelling, which RegisteredWindowForms hands out.
struct Registration {
    QString formName;
    WindowFactory factory;
};

// The single store of factories, filled on first use and changeable afterwards. RegisterWindow
// goes through this function as well, so even a registration made before anything else comes after
// the built-in entries and replaces them.
QHash<QString, Registration>& registry() {
    static QHash<QString, Registration> r = [] {
        QHash<QString, Registration> h;
        // Inserting under an existing key overwrites its value. The order of the steps is
        // therefore a priority: these entries first, then the areas from left to right, with the
        // last one holding a name winning.
        for (const auto& [name, factory] : builtInWindows())
            h.insert(name.toLower(), Registration{name, factory});
        // The windows of each area, listed by the area itself.
        for (const WindowList* area :
             {&CoreWindows(), &BaseDataWindows(), &ReportWindows(), &AdminWindows(), &TradeWindows(),
              &WarehouseWindows(), &RetailWindows(), &HomeWindows()})
            for (const WindowEntry& w : *area)
                h.insert(w.formName.toLower(), Registration{w.formName, w.factory});
        return h;
    }();
    return r;
}

// Remembers the window LaunchForm created last for each lower-cased form name. Entries are not
// removed when a window dies; the QPointer turns null by itself, so readers must expect a key with
// a null value. The hash does not own the windows.
QHash<QString, QPointer<QWidget>>& sharedInstances() {
    static QHash<QString, QPointer<QWidget>> h;
    return h;
}

// QMdiArea wraps a widget in a QMdiSubWindow and makes that frame its parent, so looking at the
// direct parent is enough. Null means that w is null or does not sit directly in an MDI frame.
QMdiSubWindow* subWindowOf(const QWidget* w) {
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
}

// A window that was closed and waits to be freed, or an MDI child whose
// window is closed, is no longer open (the rule of core's FindOpenWindow).
bool isOpen(const QWidget* w) {
    return IsOpenWindow(w);
}

// Shows and activates an existing window. One inside an MDI frame has to be handled through the
// frame, which carries the state and the stacking order; any other window is handled directly. w
// must not be null, while mdi may be.
void bringToFront(QWidget* w, QMdiArea* mdi) {
    if (QMdiSubWindow* sub = subWindowOf(w)) {
        // In tabs a window fills its tab; among floating windows it keeps its size.
        if (sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::TabbedView)
            sub->showMaximized();
        else
            sub->showNormal();
        // The frame and the widget inside it have separate visibility. Showing the frame does not
        // bring back an inner widget that was hidden explicitly, so it is shown as well.
        w->show();
        // The area passed by the caller comes first; with a null one, the area the frame already
        // belongs to is used.
        if (QMdiArea* area = mdi ? mdi : sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    // showNormal makes a hidden window visible and also undoes a minimised state. raise puts it on
    // top of the stack, and activateWindow asks for the keyboard focus, which raise alone does not
    // do.
    w->showNormal();
    w->raise();
    w->activateWindow();
}

// Gives a new window its place: a separate window when there is no MDI area, a maximised tab in
// tabbed mode, or else a floating frame with a computed size and position. w must not be null
// here; ShowInMdiArea checks that for callers outside.
void showInMdiArea(QWidget* w, QMdiArea* mdi, QWidget* mainWindow) {
    if (!mdi) {
        // Adding Qt::Window keeps the widget a window of its own although it has a parent; without
        // it, it would be drawn inside the main window. setParent also hides the widget, so show
        // must follow it.
        w->setParent(mainWindow, w->windowFlags() | Qt::Window);
        w->show();
        return;
    }
    // An MDI child frees itself when closed; its frame goes with it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    // From here on the frame is the parent of w, which is what subWindowOf later looks for.
    QMdiSubWindow* sub = mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Covers a widget that is deleted directly instead of closed: its empty frame would otherwise
    // stay in the area. With sub as the context object, Qt drops the connection if the frame is
    // destroyed first, so the lambda does not run on a dead frame.
    QObject::connect(w, &QObject::destroyed, sub, [sub]() { sub->close(); });
    if (mdi->viewMode() == QMdiArea::TabbedView) {
        // A tab is the window's whole room: it fills it from the start.
        sub->showMaximized();
        w->show();
        mdi->setActiveSubWindow(sub);
        return;
    }
    // The size is first raised to the minimum and then cut to the available room, so a small room
    // wins over the minimum. With a hint of 200x150 and a room of 1000x600 the result is 320x200;
    // a hint of 1200x700 becomes 1000x600.
    QSize size = sub->sizeHint().expandedTo(QSize(320, 200));
    const QSize room = mdi->viewport()->size();
    // An area that has not been laid out can report no room. Limiting the size to that would
    // shrink the window to nothing, so the limit is then skipped.
    if (room.width() > 0 && room.height() > 0) size = size.boundedTo(room);
    sub->resize(size);
    // Centres the frame: 320x200 in 1000x600 goes to (340, 200). The size was not limited if the
    // room has no height, and then the difference is negative: (0 - 200) / 2 = -100 is raised to
    // 0, which keeps the title bar inside the area.
    if (mdi->viewMode() == QMdiArea::SubWindowView && room.width() > 0)
        sub->move(qMax(0, (room.width() - size.width()) / 2), qMax(0, (room.height() - size.height()) / 2));
    sub->show();
    w->show();
    mdi->setActiveSubWindow(sub);
}

// Shows a window modally until it hides or is freed.
void runModal(QWidget* w, QWidget* mainWindow) {
    // Tested before QDialog, so a form of this type runs through the exec of TfrmRootDialog. Both
    // dialog branches return only when their exec does, and the code below serves plain widgets.
    if (auto* d = qobject_cast<TfrmRootDialog*>(w)) {
        d->exec();
        return;
    }
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->exec();
        return;
    }
    // A plain child widget would be embedded in its parent, and modality applies to windows only.
    // The Dialog flag makes it a window of its own that belongs to the main window.
    if (!w->isWindow()) w->setParent(mainWindow, w->windowFlags() | Qt::Dialog);
    // Has to be set before show: Qt does not apply a change of modality to a window that is
    // already visible.
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Ends the local loop when the watched widget is hidden. Closing a widget hides it too, so
    // both ways out are noticed. It adds no signals or slots, which is why it can be a local class
    // without Q_OBJECT.
    struct HideWatcher : QObject {
        // Borrowed pointer to the loop on the stack. The loop is declared before the watcher, so
        // it is destroyed after it.
        QEventLoop* loop;
        explicit HideWatcher(QEventLoop* l) : loop(l) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) loop->quit();
            // False passes the event on; the widget still handles its own hide event.
            return false;
        }
    } watcher(&loop);
    w->installEventFilter(&watcher);
    // A second way out, for a widget that is destroyed without a hide event reaching the filter.
    // Without it the loop would go on waiting for a window that no longer exists.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    // A form may hide itself while it is being shown, for instance when it finds nothing to do.
    // The quit call then came before the loop started and has no effect, so entering the loop now
    // would wait for a hide that has already happened.
    if (w->isVisible()) loop.exec(QEventLoop::DialogExec);
    if (QPointer<QWidget>(w)) w->removeEventFilter(&watcher);
}
} // namespace

// Adds, replaces or, with an empty factory, removes the entry for a form; an empty name is
// ignored. Windows already open stay as they are. A menu that is already built keeps its enabled
// states until RefreshMenuEnabled or BuildMainMenu runs again.
void RegisterWindow(const QString& formName, WindowFactory factory) {
    if (formName.isEmpty()) return;
    if (!factory)
        registry().remove(formName.toLower());
    else
        registry().insert(formName.toLower(), Registration{formName, std::move(factory)});
}

// Compares without regard to letter case, as the keys are lower-cased. MenuItemEnabled uses this
// to decide whether an item can be clicked.
bool IsWindowRegistered(const QString& formName) {
    return !formName.isEmpty() && registry().contains(formName.toLower());
}

// Returns the factory by value, so a caller can go on using it even if the registration is
// replaced in the meantime. An unknown name gives an empty factory, which the caller must test
// before calling it.
WindowFactory WindowFactoryFor(const QString& formName) {
    const auto it = registry().constFind(formName.toLower());
    return it == registry().constEnd() ? WindowFactory() : it->factory;
}

QStringList RegisteredWindowForms() {
    QStringList out;
    for (const Registration& r : registry())
        out << r.formName;
    // A QHash is walked in no dependable order, so sorting is what makes the result the same from
    // call to call.
    out.sort(Qt::CaseInsensitive);
    return out;
}

// Gives the window launched last under this name, whether or not it is still open. Null means none
// was launched or it has been destroyed. Use FindOpenForm when the window must be on screen.
QWidget* SharedFormInstance(const QString& formName) {
    return sharedInstances().value(formName.toLower()).data();
}

// Tries the remembered window first and falls back to the general search in core. That search also
// helps when the remembered window is closed or gone but another window of the same form is still
// open, which NewEachTime makes possible.
QWidget* FindOpenForm(const QString& formName) {
    if (formName.isEmpty()) return nullptr;
    QWidget* shared = SharedFormInstance(formName);
    // The object name has to match exactly, including letter case, while the lookup above ignores
    // case. A form that sets an object name of its own, different from the form name, is not
    // accepted here and is left to the search below.
    if (shared && shared->objectName() == formName && isOpen(shared)) return shared;
    return FindOpenWindow(formName);
}

// Entry point for other code that has made a window itself. It accepts null and then does nothing;
// the window is not recorded as the shared instance, as LaunchForm would do.
void ShowInMdiArea(QWidget* w, QMdiArea* mdi, QWidget* mainWindow) {
    if (w) showInMdiArea(w, mdi, mainWindow);
}

// Opens a form by name: find the factory, reuse an open window if the pattern allows it, otherwise
// create, record, set up and show. Null has three meanings: no factory, a factory that produced
// nothing, or a modal window that has already finished. A caller therefore cannot take null as a
// failure when the pattern is Modal.
QWidget* LaunchForm(const QString& formName, LaunchPattern pattern, QWidget* mainWindow, QMdiArea* mdi,
                    const std::function<void(QWidget*)>& setup) {
    const WindowFactory factory = WindowFactoryFor(formName);
    if (!factory) return nullptr;
    // Only these two patterns reuse a window. A second click on NJBSupplier (Single) brings the
    // first window forward, while N62 (NewEach) creates another. The setup callback is not run for
    // a reused window, so it keeps the state the user left it in.
    if (pattern == LaunchPattern::SingleInstance || pattern == LaunchPattern::TopLevel) {
        if (QWidget* open = FindOpenForm(formName)) {
            bringToFront(open, mdi);
            return open;
        }
    }
    QWidget* w = factory(mainWindow);
    if (!w) return nullptr;
    // The fallback name is what lets FindOpenForm recognise the window next time. A name set by
    // the form's own constructor is left alone.
    if (w->objectName().isEmpty()) w->setObjectName(formName);
    // Recorded before setup and before showing, so code running in either can already reach the
    // window through SharedFormInstance. A modal launch does not come back until the window is
    // done, so recording later would be too late for it.
    sharedInstances().insert(formName.toLower(), w);
    if (setup) setup(w);
    switch (pattern) {
    case LaunchPattern::Modal: {
        // The window may free itself while it runs, for example through WA_DeleteOnClose. The
        // guard is then null, and deleting null does nothing; otherwise the window is deleted
        // here, so a modal form does not outlive its launch.
        QPointer<QWidget> guard(w);
        runModal(w, mainWindow);
        delete guard.data();
        return nullptr;
    }
    case LaunchPattern::TopLevel:
        // Closing only hides it; the next click shows this same window again.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Changing the parent hides a window, so it is done only when needed. The old type bits
        // are cleared first because they overlap: Qt::Dialog is 3 and Qt::Window is 1, so OR alone
        // would give 3 and leave a dialog. The other flags, such as title bar buttons, are kept.
        if (!w->isWindow() || w->parentWidget() != mainWindow)
            w->setParent(mainWindow, (w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
        // No MDI area is passed because the window is a child of the main window and not of a
        // frame; bringToFront then shows, raises and activates it as a separate window.
        bringToFront(w, nullptr);
        return w;
    // Takes SingleInstance without an open window, NewEachTime and any other pattern passed in;
    // they differ only in the reuse check above.
    default:
        showInMdiArea(w, mdi, mainWindow);
        return w;
    }
}

// ---- the menu bar ----------------------------------------------------------------------
bool MenuItemEnabled(const MenuItemDef& d) {
    // A form decides alone: the item is enabled exactly while a factory is registered, whatever
    // its launch pattern. Registering the window is enough, and the table needs no change.
    if (!d.form.isEmpty()) return IsWindowRegistered(d.form);
    if (d.name == QLatin1String("N28")) // the desktop of the current language
        return IsWindowRegistered(QStringLiteral("frmMainDock")) ||
               IsWindowRegistered(QStringLiteral("frmMainDockC"));
    // What remains with true are items without a form, such as the calculator N55 or the exit item
    // N45, which are handled by the callback. Separators and submenus give false, so callers must
    // not apply the result to a submenu title.
    return !d.separator && !d.submenu;
}

// Rebuilds the whole bar from the table in one pass and can be called again at any time. Captions
// are set untranslated, so TranslateMainMenu has to run after it to show another language.
// onTrigger receives the definition of the clicked item and may be empty.
void BuildMainMenu(QMenuBar* bar, const std::function<void(const MenuItemDef&)>& onTrigger) {
    bar->clear();
    // clear removes the actions from the bar but leaves the menus it owns alive. If they stayed,
    // FindMenuAction could return an action of the old menu with the same name. Only direct
    // children are deleted, since nested submenus belong to their parent menu and go with it.
    for (QMenu* old : bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        delete old;
    // Submenus made so far, by name. This is why a parent row has to come first: Color1 finds its
    // menu because ColorSize1 was inserted a few rows earlier.
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& d : MainMenuItems()) {
        QMenu* parent = d.parent.isEmpty() ? nullptr : menus.value(d.parent);
        if (!d.parent.isEmpty() && !parent)
            continue; // a row whose menu is missing; the data test keeps this from happening
        // Separators get no object name and no further settings, so they cannot be found by name
        // later.
        if (d.separator) {
            parent->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (d.submenu) {
            QMenu* menu = parent ? parent->addMenu(d.caption) : bar->addMenu(d.caption);
            menu->setObjectName(d.name);
            menus.insert(d.name, menu);
            // The action that stands for the submenu in its parent. Name and visibility are set on
            // it below, so hiding NKH removes the title and with it the way to everything
            // underneath.
            action = menu->menuAction();
        } else {
            action = parent->addAction(d.caption);
            action->setEnabled(MenuItemEnabled(d));
            if (!d.shortcut.isEmpty()) action->setShortcut(QKeySequence(d.shortcut));
            // The definition and the callback are captured by value because the connection lives
            // on after this function returns. It ends when the action or the bar is destroyed, so
            // a rebuild leaves no second handler behind.
            QObject::connect(action, &QAction::triggered, bar, [d, onTrigger]() {
                if (onTrigger) onTrigger(d);
            });
        }
        action->setObjectName(d.name);
        action->setProperty("tessNoTranslate", true); // TranslateMainMenu translates from the table
        // Hidden items are created all the same. They can be found by name, are translated and
        // enabled with the others, and need just setVisible(true) to appear.
        action->setVisible(!d.hidden);
    }
}

// Always starts from the caption in the table and not from the text on screen. The language can
// therefore be switched repeatedly without translating an already translated text. Submenu titles
// are included, separators are not.
void TranslateMainMenu(QMenuBar* bar) {
    for (const MenuItemDef& d : MainMenuItems())
        if (!d.separator)
            if (QAction* a = FindMenuAction(bar, d.name)) a->setText(TranslateText(d.caption));
}

// Call this after windows have been registered or removed while the menu exists. Submenus must be
// skipped: MenuItemEnabled returns false for them, and disabling a title would lock its whole
// menu.
void RefreshMenuEnabled(QMenuBar* bar) {
    for (const MenuItemDef& d : MainMenuItems())
        if (!d.separator && !d.submenu)
            if (QAction* a = FindMenuAction(bar, d.name)) a->setEnabled(MenuItemEnabled(d));
}

// Searches all levels below root, ignoring letter case, and returns the first match or null.
// Submenu titles are found as well, because their actions carry the row's name.
QAction* FindMenuAction(const QWidget* root, const QString& name) {
    // Separator actions have an empty object name, so an empty argument would otherwise match one
    // of them.
    if (!root || name.isEmpty()) return nullptr;
    for (QAction* a : root->findChildren<QAction*>())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}
