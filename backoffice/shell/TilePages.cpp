/*
 * Keeps the tile pages as a fixed table and works out what one tile shows, which picture belongs
 * to it and how its colours are written as text. A page comes from the table through FindTilePage;
 * BindTile then merges one of its rows with the state of the matching menu item, and
 * TilePicturePath builds the picture's path from the page's folder and the row's index. The colour
 * functions stand apart from the table: ReadTileColors takes each key's text from the settings
 * file and passes it through ColorFromText, and ColorToText writes the form that ColorFromText
 * reads. Nothing is changed after the table is built, so the calls need no particular order beyond
 * having a row before binding it.
 */
#include "backoffice/shell/TilePages.h"

#include "core/Language.h"
#include "core/ProAndFunc.h"

#include <QDir>

// clang-format off
const std::vector<TilePageDef>& TilePages() {
    // Built on the first call and kept until the program ends. The row fields are index, name,
    // caption, group, place, large and subPage, in that order. The index follows the order in the
    // list, not the place on screen: OtherData1 is row 7 of its page, stands in column 2 at place
    // 2 and uses picture 7.png, so renumbering a row changes its picture. A name is no unique key,
    // since NReport occurs on several pages with different indexes. The two rows at -1, -1 have no
    // caption but hold index 0, so the tiles after them start at 1.
    static const std::vector<TilePageDef> pages = {
    {"TfrmFramSysMsg", "ZDH", {
        {0, "NJB", "基本资料", 0, 1, false, "TfrmFramBaseInfo"},
        {1, "acXTUseraa", "资料管理", 0, 0, true, ""},
        {2, "nqt", "前台管理", 2, 1, false, "TfrmFramPOSInfo"},
        {3, "NKH", "客户关系管理", 0, 4, false, "TfrmFramKH"},
        {4, "NMobile", "移动互联网办公", 0, 3, false, "TfrmframYD"},
        {5, "acJBJXC", "进销存", 1, 0, true, ""},
        {6, "NJH", "进货管理", 1, 1, false, "TfrmFramJH"},
        {7, "NXS", "销售管理", 1, 2, false, "TfrmFramXS"},
        {8, "NCK", "仓库管理", 1, 3, false, "TfrmFramCK"},
        {9, "Nwl", "网络营销管理", 0, 2, false, ""},
        {10, "acJBXTReport", "系统和报表", 2, 0, true, ""},
        {11, "NCW", "财务管理", 1, 4, false, "TfrmFramCW"},
        {12, "NReport", "报表中心", 2, 4, false, "TfrmFramReport"},
        {13, "NSC", "生产管理", 2, 2, false, "TfrmFramSC"},
        {14, "NXT", "系统管理", 2, 3, false, "TfrmFramXT"},
    }},
    {"TfrmFramBaseInfo", "JBZL", {
        {0, "NJBCompany", "本单位信息", 0, 0, false, ""},
        {1, "NJBSupplier", "供应商资料", 0, 1, false, ""},
        {2, "NJBClient", "客户资料", 0, 2, false, ""},
        {3, "NJBGoods", "商品资料", 0, 3, false, ""},
        {4, "NJBStore", "仓库资料", 0, 4, false, ""},
        {5, "PrintBarCode1", "条码打印", 0, 5, false, ""},
        {6, "UserdefinedBarCode1", "自定义条码", 1, 0, false, ""},
        {7, "OtherData1", "其他资料", 2, 2, true, "TfrmframOrtherBase"},
        {8, "ypeInfo1", "类别资料", 2, 1, true, "TfrmframType"},
        {9, "NJBInitStore", "期初库存商品录入", 2, 0, true, "TfrmframQC"},
        {10, "NPinyin", "批量生成拼音码", 1, 1, false, ""},
        {11, "NJBImport", "基本资料导入", 1, 2, false, ""},
        {12, "ColorSize1", "颜色尺码", 1, 3, false, "TfrmframYSCM"},
    }},
    {"TfrmFramPOSInfo", "QTGL", {
        {0, "NQTShop", "零售店资料", 0, 0, false, ""},
        {1, "NQTShopTem", "柜组资料", 0, 1, false, ""},
        {2, "NQTEmployee", "导购员资料", 0, 2, false, ""},
        {3, "NQTCahier", "收银员资料", 0, 3, false, ""},
        {4, "NQTSysSet", "零售店参数设置", 0, 4, false, ""},
        {5, "N56", "会员级别资料", 2, 0, false, ""},
        {6, "NQTCards", "会员卡/储值卡资料", 2, 1, false, ""},
        {7, "NQTSaleOrder", "前台零售单", 2, 2, false, ""},
        {8, "NQTCardADD", "储值卡冲值录入", 2, 3, false, ""},
        {9, "NQTDayCollate", "零售数据日结", 2, 4, false, ""},
        {10, "NQTCashierLog", "收银员交接班日志", 1, 0, true, ""},
        {11, "NQTPointDoscount", "累计积分折扣率设置", 1, 1, true, ""},
    }},
    {"TfrmFramJH", "CGGL", {
        {0, "NReport", "报表中心", 1, 0, true, "TfrmFramReport"},
        {1, "NJHReport", "单据报表", 1, 1, true, "TfrmframJHReport"},
        {2, "NJHORder", "采购订单", 0, 0, false, ""},
        {3, "NCKBuyOrder", "采购入库", 0, 1, false, ""},
        {4, "NJHExpense", "采购费用单", 0, 2, false, ""},
        {5, "NJHPay", "采购付款单", 0, 3, false, ""},
    }},
    {"TfrmFramXS", "XSGL", {
        {0, "NXSReport", "单据报表", 1, 0, true, "TfrmframXSReport"},
        {1, "NReport", "报表中心", 1, 1, true, "TfrmFramReport"},
        {2, "NXSOrder", "销售订单", 0, 0, false, ""},
        {3, "NCKSaleORder", "销售出库单", 0, 1, false, ""},
        {4, "NXSExpense", "销售费用单", 0, 2, false, ""},
        {5, "NXSPay", "销售收款单", 0, 3, false, ""},
    }},
    {"TfrmFramCK", "CKGL", {
        {0, "NCKMove", "仓库调拨单", 0, 0, false, ""},
        {1, "NCKOtherInOut", "其他收发货单", 0, 1, false, ""},
        {2, "NCKDepart", "拆卸单", 0, 2, false, ""},
        {3, "NCKTakeMaterial", "领料/退料单", 0, 3, false, "TfrmframCKLL"},
        {4, "NCKQryCurrStore", "库存数量明细表", 0, 4, false, ""},
        {5, "NCKAdirice", "成本调价单", 0, 5, false, ""},
        {6, "CurrentstocklistColorSize1", "库存数量明细表(颜色尺码)", 2, 0, true, ""},
        {7, "objectN34TMenuItem1", "库存数量明细表(颜色尺码竖排)", 2, 2, true, ""},
        {8, "NCKLose", "报损单", 1, 2, false, ""},
        {9, "NSCInStore", "生产入库单", 1, 1, false, ""},
        {10, "NCKCombine", "组装单", 1, 0, false, ""},
        {11, "NCKReport", "单据报表", 1, 3, true, "TfrmframCKReport"},
        {12, "N72", "盘点管理", 2, 1, true, "TfrmframPD"},
    }},
    {"TfrmFramSC", "SCGL", {
        {0, "NSCMaterail", "物料清单", 0, 0, false, ""},
        {1, "NSCMaterBack", "产品结构逆向展开", 0, 1, false, ""},
        {2, "NSCMRP", "物料需求分析", 0, 2, false, ""},
        {3, "NSCMacOrder", "加工单", 0, 3, false, ""},
        {4, "NSCMain", "生产计划", 1, 0, true, "TfrmframSCPlan"},
        {5, "MRP1", "MRP运算与分析", 1, 1, true, ""},
        {6, "NSCReport", "单据报表", 1, 2, true, "TfrmframSCReport"},
    }},
    {"TfrmFramKH", "KHGL", {
        {0, "NKHManage", "客户进程", 0, 0, false, ""},
        {1, "NKHShareClient", "共享客户资料", 0, 1, false, ""},
        {2, "NKHMoveClient", "转移客户资料", 0, 2, false, ""},
        {3, "NKHBaseData", "客户基础数据", 0, 3, false, ""},
        {4, "NKHReport", "客户关系分析", 1, 0, true, "TfrmframKHReport"},
        {5, "NReport", "报表中心", 1, 1, true, "TfrmFramReport"},
    }},
    {"TfrmFramCW", "CWGL", {
        {0, "NCWExpense", "其他费用单", 0, 0, false, ""},
        {1, "NCWInCome", "其他收入单", 0, 1, false, ""},
        {2, "NCWBank", "银行存取款", 0, 2, false, ""},
        {3, "NCWJHExpense", "采购费用单", 0, 3, false, ""},
        {4, "NCWJhPay", "采购付款单", 0, 4, false, ""},
        {5, "NCWXSExpense", "销售费用单", 0, 5, false, ""},
        {6, "NCWXSPay", "销售收款单", 1, 0, false, ""},
        {7, "NCWReport", "单据报表", 1, 1, true, "TfrmframCWReport"},
        {8, "NReport", "报表中心", 1, 2, true, "TfrmFramReport"},
    }},
    {"TfrmFramReport", "BBZX", {
        {0, "NReportJH", "采购报表统计", 0, 0, false, "TfrmframBBCGReport"},
        {1, "N73", "销售订单统计", 0, 1, false, "TfrmframBBXSDDReport"},
        {2, "NReportXS", "销售报表统计", 0, 2, false, "TfrmframBBXSReport"},
        {3, "NReportCK", "仓库报表统计", 0, 3, false, "TfrmframBBCKReport"},
        {4, "NReportXSProft", "销售毛利统计", 0, 4, false, "TfrmframBBXSMLReport"},
        {5, "NReportPrice", "价格跟踪分析", 0, 5, false, "TfrmframBBJGReport"},
        {6, "NReportFinish", "订单完成情况统计", 0, 6, false, "TfrmframBBDDReport"},
        {7, "NReportCWIO", "收支报表统计", 1, 0, false, "TfrmframBBSZReport"},
        {8, "NReportCW", "应收应付账统计", 1, 1, false, "TfrmframBBYSYFReport"},
        {9, "NReportQT", "前台pos销售统计", 1, 2, false, "TfrmframBBQTReport"},
        {10, "NReportBankTotal", "现金银行汇总表", 1, 3, false, ""},
        {11, "NReportBankDetail", "现金银行明细表", 1, 4, false, ""},
        {12, "NReportMonthXS", "销售月报表", 2, 0, false, ""},
        {13, "NReportStopXS", "滞销商品统计表", 2, 1, false, ""},
        {14, "NReportNewSale", "新商品进销存统计表", 2, 2, false, ""},
        {15, "NOrderAllMsg", "单据信息汇总表", 2, 3, false, ""},
    }},
    {"TfrmFramXT", "XTGL", {
        {0, "acXTUserTile1Item9", "", -1, -1, true, ""},
        {1, "NXTUser", "操作员及其权限", 0, 0, false, ""},
        {2, "NXTChangePSW", "修改密码", 0, 1, false, ""},
        {3, "NXTChangeUeser", "切换操作员", 0, 2, false, ""},
        {4, "NXTChangeAccount", "切换账套", 0, 3, false, ""},
        {5, "NXTAccountOptions", "账套选项", 0, 4, false, ""},
        {6, "NXTSetColumns", "模块列设置", 0, 5, false, ""},
        {7, "NXTClearData", "系统重建", 1, 0, false, ""},
        {8, "N54", "系统结转", 1, 1, false, ""},
        {9, "N53", "重算成本", 1, 2, false, ""},
        {10, "NXTBackUp", "备份数据", 1, 3, false, ""},
        {11, "NXTRestore", "恢复数据", 1, 4, false, ""},
        {12, "N68", "自动备份", 1, 5, false, ""},
        {13, "N200", "自定义报表", 2, 0, true, ""},
        {14, "NXTLog", "系统日志", 2, 1, true, ""},
    }},
    {"TfrmframFZGJ", "FZGJ", {
        {0, "N95", "默认选择项设置", 0, 0, false, ""},
        {1, "NFZAffic", "公告栏", 0, 1, false, ""},
        {2, "NFZMemory", "个人备忘录", 0, 2, false, ""},
        {3, "N55", "计算器", 0, 3, false, ""},
        {4, "NFZOA", "OA管理", 1, 0, true, ""},
        {5, "NOASend", "OA信息发送", 1, 1, false, ""},
        {6, "OA3", "OA信息查询", 1, 2, false, ""},
    }},
    {"TfrmframOrtherBase", "JBZL/QTZL", {
        {0, "NJBAccount", "会计科目", 0, 1, false, ""},
        {1, "NJBPayKind", "结算方式", 0, 2, false, ""},
        {2, "NJBPayType", "结算帐户", 0, 3, false, ""},
        {3, "N25", "企业资料", 1, 1, true, "TfrmframQY"},
        {4, "N71", "设置库存上下限", 0, 5, false, ""},
        {5, "NJBSetGoodsPrice", "设置商品价格", 0, 0, false, ""},
        {6, "NJBOtherInOut", "其他收发货类", 0, 4, false, ""},
        {7, "Photomanagem1", "图片管理", 1, 2, false, ""},
        {8, "N49", "费用/收入资料", 1, 0, true, "TfrmframFY"},
    }},
    {"TfrmframQY", "JBZL/QTZL/QYZL", {
        {0, "NJBEmployee", "员工资料", 0, 0, false, ""},
        {1, "NJBDepartment", "部门资料", 0, 1, false, ""},
    }},
    {"TfrmframFY", "JBZL/QTZL/FYSRZL", {
        {0, "NJBExpenseType", "费用/收入项目类别", 0, 0, false, ""},
        {1, "NJBExpense", "费用/收入项目资料", 0, 1, false, ""},
    }},
    {"TfrmframType", "JBZL/LBZL", {
        {0, "NJBGoodsType", "商品类别", 0, 0, false, ""},
        {1, "NJBBrand", "品牌类别", 0, 1, false, ""},
        {2, "NJBSupplierType", "供应商类别", 0, 2, false, ""},
        {3, "NJBClientType", "客户类别", 1, 0, true, ""},
        {4, "NJBClientLevel", "客户级别", 0, 3, false, ""},
    }},
    {"TfrmframQC", "JBZL/QCKCSPLR", {
        {0, "NJBInitStoreOrder", "期初库存商品录入单", 0, 0, false, ""},
        {1, "NQryInitStoreTotal", "期初库存商品录入单汇总表", 0, 1, true, ""},
        {2, "NQryInitStoreDetail", "期初库存商品录入单明细表", 0, 2, true, ""},
    }},
    {"TfrmframYSCM", "JBZL/YSCMZL", {
        {0, "Color1", "颜色资料", 0, 0, false, ""},
        {1, "Size1", "尺码资料", 0, 1, false, ""},
        {2, "NCGroup", "颜色组资料", 0, 2, false, ""},
        {3, "NSGroup", "尺码组资料", 0, 3, false, ""},
    }},
    {"TfrmframJHReport", "CGGL/DJBB", {
        {0, "N90", "采购订单汇总表", 0, 0, false, ""},
        {1, "N91", "采购订单明细表", 0, 1, false, ""},
        {2, "N93", "采购退回单汇总表", 0, 4, false, ""},
        {3, "N94", "采购退回单明细表", 0, 5, false, ""},
        {4, "N116", "采购入库汇总表", 0, 2, false, ""},
        {5, "N117", "采购入库明细表", 0, 3, false, ""},
        {6, "N106", "采购付款单汇总表", 1, 2, false, ""},
        {7, "N107", "采购付款单明细表", 1, 3, false, ""},
        {8, "N103", "采购费用单汇总表", 1, 0, false, ""},
        {9, "N104", "采购费用单明细表", 1, 1, false, ""},
    }},
    {"TfrmframXSReport", "XSGL/DJBB", {
        {0, "N97", "销售订单汇总表", 0, 0, false, ""},
        {1, "N98", "销售订单明细表", 0, 1, false, ""},
        {2, "N100", "销售退回单汇总表", 0, 4, false, ""},
        {3, "N101", "销售退回单明细表", 0, 5, false, ""},
        {4, "N119", "销售出库汇总表", 0, 2, false, ""},
        {5, "N120", "销售出库明细表", 0, 3, false, ""},
        {6, "N112", "销售付款单汇总表", 1, 2, false, ""},
        {7, "N113", "销售付款单明细表", 1, 3, false, ""},
        {8, "N109", "销售费用单汇总表", 1, 0, false, ""},
        {9, "N110", "销售费用单明细表", 1, 1, false, ""},
    }},
    {"TfrmframCKLL", "CKGL/LLTLD", {
        {0, "NSCTakeOrder", "领料单", 0, 0, false, ""},
        {1, "NSCTakeReOrder", "退料单", 0, 1, false, ""},
        {2, "N16", "领料单汇总表", 0, 2, false, ""},
        {3, "N17", "领料单明细表", 0, 3, false, ""},
        {4, "N19", "退料单汇总表", 0, 4, false, ""},
        {5, "N21", "退料单明细表", 0, 5, false, ""},
    }},
    {"TfrmframPD", "CKGL/PDGL", {
        {0, "NCKCheck", "盘点单（方法一）", 0, 0, false, ""},
        {1, "NCKWholeCheck", "盘点单（方法二）", 0, 1, false, ""},
        {2, "NCKInputCheck", "盘点数录入单（方法二）", 0, 2, true, ""},
    }},
    {"TfrmframCKReport", "CKGL/DJBB", {
        {0, "N122", "仓库调拨单汇总表", 0, 0, false, ""},
        {1, "N123", "仓库调拨单明细表", 0, 1, false, ""},
        {2, "N291", "生产入库单汇总表", 0, 4, false, ""},
        {3, "N292", "生产入库单明细表", 0, 5, false, ""},
        {4, "N126", "其他收发货单汇总表", 0, 2, false, ""},
        {5, "N127", "其他收发货明细表", 0, 3, false, ""},
        {6, "N132", "拆卸单汇总表", 1, 2, false, ""},
        {7, "N133", "拆卸单明细表", 1, 3, false, ""},
        {8, "N129", "组装单汇总表", 1, 0, false, ""},
        {9, "N130", "组装单明细表", 1, 1, false, ""},
        {10, "N135", "报损单汇总表", 1, 4, false, ""},
        {11, "N136", "报损单明细表", 1, 5, false, ""},
        {12, "N138", "盘点单汇总表", 2, 0, false, ""},
        {13, "N139", "盘点单明细表", 2, 1, false, ""},
        {14, "N88", "仓库调拨单明细表（颜色尺码）", 2, 2, true, ""},
        {15, "N89", "生产入库单明细表（颜色尺码）", 2, 3, true, ""},
    }},
    {"TfrmframCWReport", "CUGL/DJBB", {
        {0, "N142", "其他费用单汇总表", 0, 0, false, ""},
        {1, "N143", "其他费用单明细表", 0, 1, false, ""},
        {2, "N154", "销售费用单汇总表", 0, 4, false, ""},
        {3, "N155", "销售费用单明细表", 0, 5, false, ""},
        {4, "N145", "其他收入单汇总表", 0, 2, false, ""},
        {5, "N146", "其他收入单明细表", 0, 3, false, ""},
        {6, "N151", "采购付款单汇总表", 1, 2, false, ""},
        {7, "N152", "采购付款单明细表", 1, 3, false, ""},
        {8, "N148", "采购费用单汇总表", 1, 0, false, ""},
        {9, "N149", "采购费用单明细表", 1, 1, false, ""},
        {10, "N157", "销售收款单汇总表", 1, 4, false, ""},
        {11, "N158", "销售收款单明细表", 1, 5, false, ""},
    }},
    {"TfrmframSCPlan", "SCGL/SCJH", {
        {0, "N9", "销售订单需求整合", 0, 0, false, ""},
        {1, "N12", "需求整合查询", 0, 1, false, ""},
        {2, "NSCMainPlanOrder", "主生产计划", 0, 2, false, ""},
        {3, "NSCMpalnChange", "销售订单转主生产计划单", 1, 0, true, ""},
    }},
    {"TfrmframSCReport", "SCGL/DJBB", {
        {0, "j1", "加工单汇总表", 0, 0, false, ""},
        {1, "N3", "加工单明细表", 0, 1, false, ""},
        {2, "N286", "主生产计划单汇总表", 0, 2, true, ""},
    }},
    {"TfrmframKHReport", "KHGL/DJBB", {
        {0, "N280", "客户等级分析", 0, 0, false, ""},
        {1, "N299", "客户来源分析", 0, 1, false, ""},
        {2, "N304", "客户行业分析", 0, 4, false, ""},
        {3, "N305", "客户回访分析", 0, 5, false, ""},
        {4, "N300", "客户类型分析", 0, 2, false, ""},
        {5, "N309", "客户状态分析", 0, 3, false, ""},
        {6, "N307", "客户跟进汇总分析", 1, 0, false, ""},
        {7, "N308", "客户跟进明细分析", 1, 1, false, ""},
        {8, "N302", "客户销售机会汇总分析", 1, 2, true, ""},
        {9, "N303", "客户销售机会明细分析", 1, 3, true, ""},
    }},
    {"TfrmframBBCGReport", "BBZX/CGBBTJ", {
        {0, "N172", "供应商采购汇总表", 0, 0, false, ""},
        {1, "N173", "供应商采购明细表", 0, 1, false, ""},
        {2, "N175", "商品采购汇总表", 0, 2, false, ""},
        {3, "N37", "商品采购汇总表(颜色尺码)", 1, 1, true, ""},
        {4, "N176", "商品采购明细表", 0, 3, false, ""},
        {5, "N178", "业务员采购汇总表", 0, 4, false, ""},
        {6, "N179", "业务员采购明细表", 0, 5, false, ""},
        {7, "N183", "仓库采购汇总表", 1, 0, false, ""},
        {8, "N181", "商品类别采购汇总表", 1, 2, true, ""},
    }},
    {"TfrmframBBXSDDReport", "BBZX/XSDDTJ", {
        {0, "N74", "客户销售订单汇总表", 0, 0, false, ""},
        {1, "N75", "客户销售订单明细表", 0, 1, false, ""},
        {2, "N77", "商品销售订单汇总表", 0, 2, false, ""},
        {3, "N80", "商品销售订单汇总表（颜色尺码）", 1, 0, true, ""},
        {4, "N78", "商品销售订单明细表", 0, 3, false, ""},
    }},
    {"TfrmframBBXSReport", "BBZX/XSBBTJ", {
        {0, "N203", "月销售汇总表", 0, 0, false, ""},
        {1, "N184", "客户销售汇总表", 0, 1, false, ""},
        {2, "N185", "客户销售明细表", 0, 2, false, ""},
        {3, "N36", "商品销售汇总表（颜色尺码）", 1, 0, true, ""},
        {4, "N187", "商品销售汇总表", 0, 3, false, ""},
        {5, "N188", "商品销售明细表", 0, 4, false, ""},
        {6, "N193", "商品类别销售汇总表", 1, 1, true, ""},
        {7, "N191", "业务员销售明细表", 2, 0, false, ""},
        {8, "N195", "仓库销售汇总表", 2, 1, false, ""},
        {9, "N190", "业务员销售汇总表", 0, 5, false, ""},
        {10, "N29", "仓库销售汇总表（横排）", 2, 2, true, ""},
    }},
    {"TfrmframBBCKReport", "BBZX/CKBBTJ", {
        {0, "N199", "仓库出入库汇总表", 0, 0, false, ""},
        {1, "N202", "仓库出入库汇明细表", 0, 1, false, ""},
        {2, "N214", "库存不足报警表", 0, 2, false, ""},
        {3, "N35", "仓库出入库汇总表（颜色尺码）", 1, 0, true, ""},
        {4, "N215", "库存积压报警表", 0, 3, false, ""},
        {5, "N14", "部门领料汇总表", 1, 1, false, ""},
        {6, "N23", "商品领料汇总表", 1, 2, false, ""},
    }},
    {"TfrmframBBXSMLReport", "BBZX/XSMLTJ", {
        {0, "N211", "客户销售毛利汇总表", 0, 0, false, ""},
        {1, "N221", "商品销售毛利汇总表", 0, 1, false, ""},
        {2, "N212", "按单销售毛利汇总表", 0, 2, false, ""},
        {3, "N213", "销售毛利明细表", 1, 0, true, ""},
    }},
    {"TfrmframBBJGReport", "BBZX/JGGZFX", {
        {0, "N255", "商品采购价格分析", 0, 0, false, ""},
        {1, "N256", "商品销售价格分析", 0, 1, false, ""},
    }},
    {"TfrmframBBDDReport", "BBZX/DDWCQKTJ", {
        {0, "N244", "进货订单完成情况表", 0, 0, false, ""},
        {1, "N245", "进货退回单完成情况表", 0, 1, false, ""},
        {2, "N247", "销售订单完成情况表", 0, 2, false, ""},
        {3, "N81", "销售订单完成情况表（颜色尺码）", 1, 0, true, ""},
        {4, "N248", "销售退回单完成情况表", 0, 3, false, ""},
    }},
    {"TfrmframBBSZReport", "BBZX/SZBBTJ", {
        {0, "N4", "费用汇总表", 0, 0, false, ""},
        {1, "N5", "费用明细表", 0, 1, false, ""},
        {2, "N7", "其他收入汇总表", 0, 2, false, ""},
        {3, "N8", "其他收入明细表", 0, 3, false, ""},
    }},
    {"TfrmframBBYSYFReport", "BBZX/YSYFZTJ", {
        {0, "N206", "应付款汇总", 0, 0, false, ""},
        {1, "N207", "应付款明细", 0, 1, false, ""},
        {2, "N253", "供应商欠款统计", 0, 2, false, ""},
        {3, "N208", "应收款汇总表", 0, 3, false, ""},
        {4, "N252", "客户催款统计", 1, 1, false, ""},
        {5, "N209", "应收款明细", 1, 0, false, ""},
        {6, "N197", "客户收款情况汇总明细表", 1, 2, true, ""},
    }},
    {"TfrmframBBSCReport", "BBZX/SCBBTJ", {
        {0, "acJBTile1Item1", "", -1, -1, false, ""},
        {1, "N285", "主生产计划商品汇总表", 0, 0, false, ""},
        {2, "N288", "商品生产入库汇总表", 0, 1, false, ""},
        {3, "N294", "商品领料汇总表", 0, 2, false, ""},
        {4, "N295", "部门领料汇总表", 0, 3, false, ""},
        {5, "N289", "部门车间生产入库汇总表", 1, 0, true, ""},
    }},
    {"TfrmframBBQTReport", "BBZX/QTPOSXSTJ", {
        {0, "N52", "零售店销售汇总表", 0, 0, false, ""},
        {1, "N115", "零售月销售汇总表", 0, 1, false, ""},
        {2, "N259", "前台商品销售汇总表", 0, 2, false, ""},
        {3, "N260", "前台商品销售明细表", 0, 3, false, ""},
        {4, "N263", "前台收银员收银汇总表", 1, 0, true, ""},
        {5, "N262", "前台收银员收银明细表", 1, 1, true, ""},
        {6, "N274", "前台收银员取款汇总表", 1, 2, true, ""},
        {7, "N265", "导购员销售汇总表", 0, 4, false, ""},
        {8, "N266", "导购员销售明细表", 0, 5, false, ""},
        {9, "N268", "柜组销售汇总表", 2, 0, false, ""},
        {10, "N269", "柜组销售明细表", 2, 1, false, ""},
        {11, "N273", "卡类积分情况汇总表", 2, 2, false, ""},
        {12, "N271", "会员卡/储值卡销售汇总表", 3, 0, true, ""},
        {13, "N272", "会员卡/储值卡销售明细表", 3, 1, true, ""},
    }},
    };
    // Handed out by reference to a constant vector, so pointers to its pages and tiles stay valid
    // for the rest of the run and callers need not copy them.
    return pages;
}
// clang-format on

const TilePageDef* FindTilePage(const QString& className) {
    // A linear search is enough for a table this short. Case is ignored, and the table itself
    // spells the prefix both as TfrmFram and as Tfrmfram. The pointer returned refers to the
    // static table, so the caller must not delete it.
    for (const TilePageDef& p : TilePages())
        if (className.compare(QLatin1String(p.className), Qt::CaseInsensitive) == 0) return &p;
    // Reached for an empty name as well as for a class the table does not hold, so a caller has to
    // test the pointer before it reads the tiles.
    return nullptr;
}

// These three rows stand at place 0 of columns 0, 1 and 2 on the home page. BindTile asks this
// only when the menu has no item of the tile's name, and a true answer is what keeps such a tile
// visible.
bool IsHeaderTile(const QString& name) {
    // The comparison is exact, including case, so a change of spelling in the table has to be made
    // here and in HeaderTileEnglish too; otherwise the header tile would be hidden when it has no
    // menu item.
    return name == QLatin1String("acXTUseraa") || name == QLatin1String("acJBJXC") ||
           name == QLatin1String("acJBXTReport");
}

// Has to cover the same names as IsHeaderTile. A name added there but not here would give a
// visible tile with an empty caption in language 1.
QString HeaderTileEnglish(const QString& name) {
    if (name == QLatin1String("acXTUseraa")) return QStringLiteral("Data compilation");
    if (name == QLatin1String("acJBJXC")) return QStringLiteral("Invoicing");
    if (name == QLatin1String("acJBXTReport")) return QStringLiteral("System Management and Reporting");
    // A null string stands for a name that is no header. BindTile does not get this far with one,
    // because it checks the tile's visibility first.
    return QString();
}

// Works on copies and touches neither the menu nor the table, so it has to be called again after
// the menu's state or the language changes. For example, NJBCompany with a visible but disabled
// item gives a visible, disabled tile that runs the item, while NJB with the same item state gives
// a visible, enabled tile that opens its sub-page.
TileState BindTile(const TileDef& tile, const MenuItemState& item, int language) {
    // Starts with everything off; the branch without a menu item relies on this, as it leaves
    // runsMenuItem at false.
    TileState s;
    // The names and captions in the table are narrow literals read as UTF-8, which the Chinese
    // captions need; a Latin-1 conversion would garble them.
    const QString name = QString::fromUtf8(tile.name);
    // A null pointer and an empty string both count as no sub-page. The pointer is tested first so
    // that it is not dereferenced when null.
    const bool detail = tile.subPage && *tile.subPage;
    if (item.exists) {
        // Visibility is taken from the item even for a detail tile, so hiding the menu item also
        // hides the way to its sub-page from this tile.
        s.visible = item.visible;
        // The menu's caption wins over the one in the table, which is used only in the other
        // branch. It is passed on unchanged, so an accelerator mark is still in it.
        s.caption = item.caption;
        // A detail tile must not run the item as well, or one click would have two effects.
        s.runsMenuItem = !detail;
        // A detail tile stays enabled even when its item is disabled, because it only opens a page
        // whose own tiles are bound to their own items. The flag is set without regard to
        // visibility, so a hidden tile can still be marked enabled.
        s.enabled = detail || item.enabled;
    } else {
        // Must be set before the caption, since the next line reads it to tell a header from an
        // ordinary tile.
        s.visible = IsHeaderTile(name);
        // The fixed English text is used only for a header in language 1: acJBJXC then reads
        // Invoicing. In the other cases the table's caption goes through TranslateText, including
        // that of a tile which stays hidden.
        s.caption = language == 1 && s.visible ? HeaderTileEnglish(name) : TranslateText(QString::fromUtf8(tile.caption));
        // With no item behind it there is nothing to run, so a header tile is shown as a heading
        // only, and its sub-page would not be reachable either.
        s.enabled = false;
    }
    return s;
}

// Only builds the path and does not check that the picture exists. The index is the row's index
// field, not its column or place.
QString TilePicturePath(const QString& programFolder, const QString& folder, int index) {
    // The folder may hold several levels: JBZL/QTZL with index 3 gives Image/JBZL/QTZL/3.png below
    // the program folder. The number is not padded, so row 10 is 10.png. The folder is filled in
    // before the index, so it must not contain a percent sign followed by a digit, which the
    // second replacement could take for its own marker.
    return QDir(programFolder).filePath(QStringLiteral("Image/%1/%2.png").arg(folder).arg(index));
}

namespace {
// One entry serves both directions, name to colour and colour to name. The values are all
// different, so the search by value does not depend on the order of the table.
struct NamedColor {
    const char* name;
    // Red is in the high byte here, 0xRRGGBB, the reverse of the order in the dollar form. The
    // alpha byte is zero, which is why ColorToText clears that byte before it compares.
    QRgb rgb;
};
// The sixteen basic colours by name.
constexpr NamedColor kNamed[] = {
    {"clBlack", 0x000000},  {"clMaroon", 0x800000}, {"clGreen", 0x008000},   {"clOlive", 0x808000},
    {"clNavy", 0x000080},   {"clPurple", 0x800080}, {"clTeal", 0x008080},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0xFF0000},    {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},   {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},   {"clWhite", 0xFFFFFF},
};
} // namespace

// Tries the names first, then the dollar form. Empty text matches neither and gives no value, so a
// caller can tell an unset colour from black.
std::optional<QColor> ColorFromText(const QString& text) {
    const QString t = text.trimmed();
    // fromRgb ignores the alpha byte of the value and makes an opaque colour, so the zero alpha in
    // the table does no harm.
    for (const NamedColor& n : kNamed)
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return QColor::fromRgb(n.rgb);
    // The length must be exactly nine, the dollar sign and eight digits; a shortened form such as
    // $FF is refused rather than padded.
    if (t.size() != 9 || !t.startsWith(QLatin1Char('$'))) return std::nullopt;
    bool ok = false;
    // Eight hexadecimal digits just fill 32 bits, so the number cannot overflow. A character that
    // is no digit shows up in ok, not in the value, which would be 0 and look like black.
    const quint32 v = t.mid(1).toUInt(&ok, 16);
    // The top byte names system colours, which have no fixed value: not set.
    if (!ok || (v >> 24) != 0) return std::nullopt;
    // The lowest byte is red and the third is blue. $00FF8000 gives red 0x00, green 0x80 and blue
    // 0xFF, that is QColor(0, 128, 255); swapping the shifts would exchange red and blue.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Prefers a name where one fits exactly and otherwise writes the dollar form. Transparency is
// lost, and a default-constructed QColor comes out as clBlack, so a colour that is not set must be
// handled before the call.
QString ColorToText(const QColor& colour) {
    // QColor::rgb() puts 0xFF in the top byte; without the mask no entry of the table would match.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    for (const NamedColor& n : kNamed)
        if (n.rgb == rgb) return QLatin1String(n.name);
    // Puts the bytes in the order ColorFromText takes them apart: QColor(0, 128, 255) becomes
    // 0xFF8000. The top byte stays zero, which the reader insists on.
    const quint32 bgr = quint32(colour.blue()) << 16 | quint32(colour.green()) << 8 | quint32(colour.red());
    // Padding to eight digits is needed because the reader accepts no other length: 0xFF8000 is
    // written as $00FF8000. The upper case is only for looks, as the reader takes both.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

// Each key is read and judged by itself, so one unreadable value leaves only its own field empty
// and the rest still apply. Nothing is cached; each call reads the settings again.
TileColors ReadTileColors(const QString& iniFile) {
    // Holds the file name by reference, which is sound because the lambda does not outlive this
    // call.
    auto read = [&](const char* key) {
        return ColorFromText(ReadIniString(iniFile, QStringLiteral("TileColor"), QLatin1String(key)));
    };
    TileColors c;
    c.btOne = read("BtOne");
    c.btTwo = read("BtTwo");
    c.btThree = read("BtThree");
    c.btLOne = read("BtLOne");
    c.btLTwo = read("BtLTwo");
    c.btLThree = read("BtLThree");
    c.btFont = read("BtFont");
    c.dhForm1 = read("DHForm1");
    c.dhForm2 = read("DHForm2");
    c.dhForm3 = read("DHForm3");
    return c;
}
