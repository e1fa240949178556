#include "backoffice/trade/TradeWindows.h"

#include "backoffice/documents/DocumentForms.h"
#include "backoffice/trade/InOutOrderForm.h"
#include "backoffice/trade/MoneyForms.h"
#include "backoffice/trade/QryXSOrderToJH.h"
#include "backoffice/trade/TradeOrderForm.h"

// One line per window: form name and how to make it.
const WindowList& TradeWindows() {
    static const WindowList windows = {
        {DocumentForms::CKJHOrder, [](QWidget* owner) -> QWidget* { return new TfrmCKJHOrder(owner); }},
        {DocumentForms::CKXSOrder, [](QWidget* owner) -> QWidget* { return new TfrmCKXSOrder(owner); }},
        {DocumentForms::BuyOrder, [](QWidget* owner) -> QWidget* { return new TfrmBuyOrder(owner); }},
        {DocumentForms::SaleOrder, [](QWidget* owner) -> QWidget* { return new TfrmSaleOrder(owner); }},
        {DocumentForms::BuyReturnOrder,
         [](QWidget* owner) -> QWidget* { return new TfrmBuyReturnOrder(owner); }},
        {DocumentForms::SaleReturnOrder,
         [](QWidget* owner) -> QWidget* { return new TfrmSaleReturnOrder(owner); }},
        {DocumentForms::JHPay, [](QWidget* owner) -> QWidget* { return new TfrmJHPay(owner); }},
        {DocumentForms::XSPay, [](QWidget* owner) -> QWidget* { return new TfrmXSPay(owner); }},
        {DocumentForms::JHExpense, [](QWidget* owner) -> QWidget* { return new TfrmJHExpense(owner); }},
        {DocumentForms::XSExpense, [](QWidget* owner) -> QWidget* { return new TfrmXSExpense(owner); }},
        {DocumentForms::CWExpense, [](QWidget* owner) -> QWidget* { return new TfrmCWExpense(owner); }},
        {DocumentForms::CWIncome, [](QWidget* owner) -> QWidget* { return new TfrmCWIncome(owner); }},
        {DocumentForms::CWBank, [](QWidget* owner) -> QWidget* { return new TfrmCWBank(owner); }},
        // "销售订单与库存对比表": the report catalogue describes it, but its
        // conversion to a purchase order needs the trade documents, so its
        // window, with the footer bar, is made and listed here only.
        {QStringLiteral("frmQryXSOrderToJH"),
         [](QWidget* owner) -> QWidget* { return new TfrmQryXSOrderToJH(owner); }},
    };
    return windows;
}
