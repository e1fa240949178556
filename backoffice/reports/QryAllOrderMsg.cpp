#include "backoffice/reports/QryAllOrderMsg.h"

#include "backoffice/reports/ReportCatalog.h"
#include "core/db/Connection.h"

#include <stdexcept>

// The statement (SQLQryAllOrderMsg) reads V_JXCAllOrder, where each document
// kind adds its branch with its OrderType text. The kind list's keys are those
// texts, in Chinese in both languages, so a kind chosen in English filters the
// same rows. The approval state is a number key compared with the number
// COALESCE(CheckFlag,0), which both engines accept.

const QStringList& AllOrderTypes() {
    static const QStringList types = {
        QStringLiteral("采购订单"),
        QStringLiteral("采购退回单"),
        QStringLiteral("销售订单"),
        QStringLiteral("销售退回单"),
        QStringLiteral("采购入库单"),
        QStringLiteral("采购退回单"),
        QStringLiteral("销售出库单"),
        QStringLiteral("销售退回单"),
        QStringLiteral("采购费用单"),
        QStringLiteral("采购付款单"),
        QStringLiteral("销售费用单"),
        QStringLiteral("销售收款单"),
        QStringLiteral("期初库存商品录入单"),
        QStringLiteral("仓库调拨单"),
        QStringLiteral("其他出入库单"),
        QStringLiteral("组装单"),
        QStringLiteral("拆卸单"),
        QStringLiteral("报损单"),
        QStringLiteral("盘点单（方法一）"),
        QStringLiteral("盘点单（方法二）"),
        QStringLiteral("盘点数录入单（方法二）"),
        QStringLiteral("其他费用单"),
        QStringLiteral("其他收入单"),
        QStringLiteral("银行存取款单"),
        QStringLiteral("主生产计划单"),
        QStringLiteral("生产单"),
        QStringLiteral("领料单"),
        QStringLiteral("退料单"),
        QStringLiteral("生产验收入库单"),
    };
    return types;
}

Condition UnapprovedOrdersOfStore(const QString& storeNo) {
    return Condition(QStringLiteral("COALESCE(StoreNo,'')=? AND COALESCE(CheckFlag,0)=0"), {storeNo});
}

namespace {

ReportDescription AllOrderMsg() {
    ReportDescription d;
    d.formName = QStringLiteral("frmQryAllOrderMsg");
    d.caption = QStringLiteral("单据信息汇总表");
    d.dataNo = QStringLiteral("SQLQryAllOrderMsg");
    d.viewFormType = 2; // "单据": the document of the row
    d.drillDown.orderNoField = QStringLiteral("OrderNo");

    QueryInputDef kind =
        PanelInput("cmbOrderType", "OrderType", "单据类型", qctTextEqual, rlkNone, QueryControl::KeyList);
    // An empty entry first: choosing it again gives every kind.
    kind.items << QueryListItem{QString(), QString()};
    for (const QString& type : AllOrderTypes())
        kind.items << QueryListItem{type, type};
    QueryInputDef check = PanelInput("cmbCheckStatus", "COALESCE(CheckFlag,0)", "审核状态", qctTextEqual,
                                     rlkNone, QueryControl::KeyList);
    check.numberKey = true;
    check.items = {{QString(), QString()},
                   {QStringLiteral("未审核"), QStringLiteral("0")},
                   {QStringLiteral("已审核"), QStringLiteral("1")}};
    d.inputs = {
        PanelInput("dtBeginDate", "OrderDate", "开始日期", qctDateFrom, rlkNone, QueryControl::DateEdit),
        PanelInput("dtEndDate", "OrderDate", "结束日期", qctDateTo, rlkNone, QueryControl::DateEdit),
        kind,
        check,
    };
    // The kind's name, shown in English after every opening.
    d.translatedFields = {QStringLiteral("OrderTypeName")};
    return d;
}

// The window opens on the documents of its panel's period (the server's
// month), not on every document ever written; a condition handed over still
// replaces the panel's at the next query.
class TfrmQryAllOrderMsg : public TfrmRootReport {
  public:
    using TfrmRootReport::TfrmRootReport;
    void IniForm() override {
        if (FormConnection().isOpen()) {
            try {
                QString explain;
                const Condition panel = QueryPanelCondition(FormConnection().dialect(),
                                                            QueryPanelRows(ReadQueryInputs(), {}), &explain);
                if (!panel.isEmpty()) {
                    strQuerystr = panel;
                    strQueryExplain = explain;
                }
            } catch (const std::invalid_argument&) {
                // The dates are the window's own; nothing else is filled yet.
            }
        }
        TfrmRootReport::IniForm();
    }
};

} // namespace

QVector<RegisteredReport> AllOrderReports() {
    return {RegisteredReport{AllOrderMsg(), [](QWidget* owner) -> TfrmRootReport* {
                                 return new TfrmQryAllOrderMsg(owner, AllOrderMsg());
                             }}};
}
