/*
 * Keeps the trade document pickers as rows of a table and makes a picker from a row.
 * CreateTradePicker finds the row through TradePickerByClass and fills a plain TfrmRootSelectOrder
 * from it, so the class names are lookup keys and no such classes are needed here. The caller adds
 * its own condition before running the picker.
 */
#include "backoffice/trade/TradeSelect.h"

#include "backoffice/documents/RootSelectOrder.h"

// Built on the first call and constant from then on, which keeps the pointers handed out by
// TradePickerByClass valid.
const QVector<TradePickerDef>& TradePickerDefs() {
    // The dictionary keys are written out because they cannot be derived from the class name:
    // TfrmSelectReBOrder uses SQLSelectBReOrder, and the income picker's keys begin with
    // SelectSQL.
    static const QVector<TradePickerDef> defs = {
        {"TfrmSelectBOrder", "frmSelectBOrder", QStringLiteral("选择采购订单"), "SQLSelectBOrder",
         "SQLSelectBOrderDetail"},
        {"TfrmSelectReBOrder", "frmSelectReBOrder", QStringLiteral("选择采购退回单"), "SQLSelectBReOrder",
         "SQLSelectBReOrderDetail"},
        {"TfrmSelectSOrder", "frmSelectSOrder", QStringLiteral("选择销售订单"), "SQLSelectSOrder",
         "SQLSelectSOrderDetail"},
        {"TfrmSelectReSOrder", "frmSelectReSOrder", QStringLiteral("选择销售退回单"), "SQLSelectSReOrder",
         "SQLSelectSReOrderDetail"},
        {"TfrmSelectCKJHOrder", "frmSelectCKJHOrder", QStringLiteral("选择采购入库单"), "SQLSelectCKJH",
         "SQLSelectCKJHDetail"},
        {"TfrmSelectCKXSOrder", "frmSelectCKXSOrder", QStringLiteral("选择销售出库单"), "SQLSelectCKXS",
         "SQLSelectCKXSDetail"},
        {"TfrmSelectJHPay", "frmSelectJHPay", QStringLiteral("选择采购付款单"), "SQLSelectJHPay",
         "SQLSelectJHPayDetail"},
        {"TfrmSelectXSPay", "frmSelectXSPay", QStringLiteral("选择销售收款单"), "SQLSelectXSPay",
         "SQLSelectXSPayDetail"},
        {"TfrmSelectJHExpense", "frmSelectJHExpense", QStringLiteral("选择采购费用单"), "SQLSelectJHExpense",
         "SQLSelectJHExpenseDetail"},
        {"TfrmSelectXSExpense", "frmSelectXSExpense", QStringLiteral("选择销售费用单"), "SQLSelectXSExpense",
         "SQLSelectXSExpenseDetail"},
        {"TfrmSelectCWExpense", "frmSelectCWExpense", QStringLiteral("选择其他费用单"), "SQLSelectCWExpense",
         "SQLSelectCWExpenseDetail"},
        {"TfrmSelectCWInCome", "frmSelectCWInCome", QStringLiteral("选择其他收入单"), "SelectSQLCWIncome",
         "SelectSQLCWIncomeDetail"},
        {"TfrmSelectCWBank", "frmSelectCWBank", QStringLiteral("选择银行存取款单"), "SQLSelectCWBank",
         "SQLSelectCWBankDetail"},
    };
    return defs;
}

const TradePickerDef* TradePickerByClass(const QString& className) {
    // Case is ignored, and the first match wins.
    for (const TradePickerDef& d : TradePickerDefs())
        if (d.className.compare(className, Qt::CaseInsensitive) == 0) return &d;
    return nullptr;
}

TfrmRootSelectOrder* CreateTradePicker(const QString& className, QWidget* owner) {
    const TradePickerDef* d = TradePickerByClass(className);
    // An unknown name gives null, so callers must test the result.
    if (!d) return nullptr;
    auto* picker = new TfrmRootSelectOrder(owner, d->formName);
    picker->setObjectName(d->formName);
    picker->strMDataSQL = d->masterKey;
    picker->strDDataSQL = d->detailKey;
    picker->setWindowTitle(d->caption);
    return picker;
}
