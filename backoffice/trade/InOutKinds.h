#pragma once
// The purchase receipt (CKJHCheck, "采购入库单") and the sales delivery
// (CKXSCheck, "销售出库单") as two descriptions of one document: goods come in
// from a supplier or go back to him, go out to a client or come back. What
// the delivery does differently (the partner, SaleAmount in place of
// BuyAmount, its texts, the cost of the lines it takes from a source, its
// credit labels) is data in InOutSettings; the life cycle is InOutKind's,
// once for both.

#include "backoffice/documents/DocumentKind.h"
#include "core/db/Condition.h"

#include <QString>
#include <QStringList>

class DocumentEngine;

// Everything the two documents differ in.
struct InOutSettings {
    bool sales = false;             // the delivery
    QString partnerNo, partnerName; // SupplierNo, SupplierName / ClientNo, ClientName
    QString partnerCaption;         // "供应商" / "客户" (the required-field word)
    QString amountField;            // BuyAmount / SaleAmount (quantity × price)
    QString storeQtyField;          // InStoreQty / OutStoreQty of the source lines
    QString typeCaption;            // "入库类型" / "出库类型"
    QStringList typeItems;          // "采购入库","采购退回" / "销售出货","销售退回" (keys 1, 2)
    QString paidCaption;            // "本单合计付款:" / "本单合计收款:"
    // The sources "选单" takes lines from: order (type 1) and return (type 2).
    QString orderTable, returnTable;           // JHOrder, JHReOrder / XSOrder, XSReOrder
    QStringList orderKeys, returnKeys;         // dictionary keys: master, lines, colour-size rows
    QString orderPicker, returnPicker;         // TfrmSelectBOrder, TfrmSelectReBOrder / ...SOrder, ...ReSOrder
    QString orderMemo, returnMemo;             // "由进货订单《" / "由销售订单《" ... + number + "》生成"
    QString linkField;                         // CKJHCheckOrderNO / CKXSCheckOrderNO on the source
    // The pickers are named here; their captions and keys are the picker
    // table's (backoffice/trade/TradeSelect.h).
    QString documentPicker;                    // TfrmSelectCKJHOrder / TfrmSelectCKXSOrder
    QString formCaption;                       // "采购入库单" / "销售出库单"
    QString moneyTable, moneyDetailTable;      // JHPay, JHPayDetail / XSReceive, XSReceiveDetail
    QString moneyLink;                         // JHPayOrderNO / XSReceiveOrderNO
    QString partnerControl;                          // suidbSupplier / suidbClient
};

class InOutKind : public DocumentKind {
  public:
    explicit InOutKind(const InOutSettings& s);
    const InOutSettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    // The control the first failed check focuses (empty: none), for the window.
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    void save(DocumentContext& ctx) const override;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;

  private:
    InOutSettings m_s;
};

// The two documents; they live as long as the program.
const InOutKind& PurchaseReceiptKind();
const InOutKind& SalesDeliveryKind();

// The standing condition of the source picker of "选单": approved, unfinished,
// unstopped, unreversed documents of the master's partner and store (either
// left out when empty).
Condition SourcePickerCondition(const InOutKind& kind, const QString& partnerNo, const QString& storeNo);

// "选单": replaces every line and colour-size row of the document being
// entered by the open lines of the source (type 1 the order, type 2 the
// return) and copies the source's partner, store, department, salesperson,
// number and memo into the master. False when the source has no master row
// (the lines are left empty).
bool LoadLinesFromSource(Connection& c, DocumentEngine& e, const InOutKind& kind, int type,
                         const QString& sourceNo);

// The check validate() and validateFocus() report: the text (empty when the
// document may be saved) and the control it focuses (empty: none).
struct InOutCheck {
    QString text;
    QString focus;
};
InOutCheck FirstFailedCheck(const InOutKind& kind, const DataSet& master, const DataSet& lines);
