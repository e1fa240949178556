#pragma once
// The purchase order (JHOrder, "采购订单") and the sales order (XSOrder,
// "销售订单") as two descriptions of one document: goods ordered from a
// supplier or by a client for one store, with a settle type that approval
// carries out (the goods at once, money in advance, or both). What the sales
// order does differently (the client, SaleAmount, OutStoreQty, its texts and
// credit labels, the postings' side) is data in OrderSettings; the life cycle
// is OrderKind's, once for both. The postings are db/PostingTradeOrder.h's.

#include "backoffice/documents/DocumentKind.h"
#include "core/db/Condition.h"

#include <QString>
#include <QStringList>

struct TradeOrderSide;

// Everything the two orders differ in.
struct OrderSettings {
    bool sales = false;
    QString moduleNo;               // frmBuyOrder / frmSaleOrder
    QString caption;                // "采购订单" / "销售订单" (the window's title, the log)
    QString tablePrefix;            // JHOrder / XSOrder
    QStringList keys;               // dictionary keys: master, lines, colour-size rows
    QString partnerNo, partnerName; // SupplierNo, SupplierName / ClientNo, ClientName
    QString partnerCaption;         // "供应商" / "客户"
    QString partnerControl;         // suidbSupplier / suidbClient
    QString amountField;            // BuyAmount / SaleAmount
    QString storeQtyField;          // InStoreQty / OutStoreQty
    QString advanceCaption;         // "预付金额" / "预收金额"
    QString advanceBox;             // "预付" / "预收": the caption of chkSelectPay
    QString deliveryCaption;        // "收货日期" / "发货日期"
    QString doneText; // "该单已入库，不能反审核！" / "该单已出库，不能反审核！"
    QString picker;   // TfrmSelectBOrder / TfrmSelectSOrder
    QString goodsBill, moneyBill; // CKJHCheck, JHPay / CKXSCheck, XSReceive: what approval generates
    QString goodsLink, moneyLink; // CKJHCheckOrderNO, JHPayOrderNO / CKXSCheckOrderNO, XSReceiveOrderNO
    const TradeOrderSide* side = nullptr;
    // A return (JHReOrder, XSReOrder): its checks have texts of their own
    // (empty: the order's "请选择【仓库】" ... shapes).
    bool isReturn = false;
    QString storeText, advanceText, accountText;
};

class OrderKind : public DocumentKind {
  public:
    explicit OrderKind(const OrderSettings& s);
    const OrderSettings& settings() const { return m_s; }

    bool supports(Operation op) const override;
    QString validate(const DataSet& master, const DataSet& lines) const override;
    // The control the first failed check focuses (empty: none), for the window.
    QString validateFocus(const DataSet& master, const DataSet& lines) const;
    void approve(DocumentContext& ctx) const override;
    void unApprove(DocumentContext& ctx) const override;
    void red(DocumentContext& ctx) const override;
    void deleteBill(DocumentContext& ctx) const override;

  private:
    OrderSettings m_s;
};

const OrderKind& PurchaseOrderKind();
const OrderKind& SalesOrderKind();
// The purchase return ("采购退回单") and the sales return ("销售退回单").
const OrderKind& PurchaseReturnKind();
const OrderKind& SalesReturnKind();

// True when a line of the stored order was received (delivered) in part.
bool HasDoneLines(Connection& c, const OrderKind& kind, const QString& orderNo);

struct OrderCheck {
    QString text;
    QString focus;
};
// The save's checks in their order: the first failed one's text and focus.
OrderCheck FirstFailedOrderCheck(const OrderKind& kind, const DataSet& master, const DataSet& lines);

class DocumentEngine;

// The order button of a return: the standing condition of the order picker
// (approved, unstopped, unreversed orders of the return's partner and store,
// either left out when empty), bound.
Condition ReturnOrderPickerCondition(const OrderKind& returnKind, const QString& partnerNo,
                                     const QString& storeNo);

// Fills the new return being entered from the order: its partner, store,
// people, discount and tax rate, ReturnOrderNo and memo ("由进货订单《" +
// number + "》生成"), and one line per order line with something received
// (delivered) and not yet returned, with what its colour-size rows have
// left so (never an open, non-positive or wholly returned one), pointing at
// the order line (RelateOrderNo,
// OrderSerialNo); a line keeps the serial it got when appended, shared with
// its colour-size rows, and its unit quantity follows its own quantity. A
// sales return line's CKAmount is its quantity at the goods' current cost.
// Returns the refusal text ("该进货订单商品未入库！") when nothing is left
// to return, else empty.
QString LoadReturnLinesFromOrder(Connection& c, DocumentEngine& e, const OrderKind& returnKind,
                                 const QString& orderNo);
