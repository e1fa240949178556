/*
 * Builds and drives one bill window for the purchase order, the sales order and their two returns,
 * with the kind's settings deciding which fields, captions and pickers it gets. The constructor
 * lays out the header and binds its editors to dtsMain, so later steps read and write the dataset
 * rather than the widgets. After a toolbar step AfterEngineStep works out again, from the engine
 * state and the row's SettleTypeFlag, what may be edited, and refreshes the credit figures. The
 * query and the order button both run a picker through runPicker and act only on a number that is
 * not empty. The four classes at the end do no more than choose the kind.
 */
#include "backoffice/trade/TradeOrderForm.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/trade/TradeSelect.h"
#include "core/ActionErrors.h"
#include "core/Globals.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "db/Settlement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// A label that shows a value: it keeps its text in every language.
QLabel* figureLabel(const char* name, const QString& initial, QWidget* parent) {
    auto* l = new QLabel(initial, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("tessNoTranslate", true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// m_order is bound before the body runs, so settings() can already be read here. Widgets the kind
// does not need are not made and keep their null initialisers: dbDtDeleryDate on a return,
// suidbReturnOrder and bt on an order, the credit labels outside sales. Code that uses them must
// check the kind or the pointer first.
TfrmTradeOrder::TfrmTradeOrder(const OrderKind& kind, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_order(kind) {
    const OrderSettings& s = settings();

    // Row 2: partner, store, delivery date (the return's order number), department.
    suidbPartner = dataEdit(s.sales ? "suidbClient" : "suidbSupplier", s.partnerName, s.sales ? 2 : 1);
    addHeaderField(s.sales ? QStringLiteral("lblClient") : QStringLiteral("lblSupplier"),
                   s.sales ? QStringLiteral("客  户") : QStringLiteral("供应商"), suidbPartner, 2, 0);
    suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
    addHeaderField(QStringLiteral("lblStoreName"),
                   s.isReturn ? QStringLiteral("仓  库") : QStringLiteral("订货仓库"), suidbStoreName, 2, 1);
    if (s.isReturn) {
        suidbReturnOrder =
            dataEdit(s.sales ? "suidbSaleOrder" : "suidbBuyOrder", QStringLiteral("ReturnOrderNo"));
        // The number is not typed: it is chosen through btClick, which loads the order's lines as
        // well. A typed number would stand there without its lines.
        suidbReturnOrder->setDataReadOnly(true);
        bt = new QPushButton(QStringLiteral("......."), pnlMain);
        bt->setObjectName(QStringLiteral("bt"));
        auto* label = new QLabel(QStringLiteral("订单号"), pnlMain);
        label->setObjectName(QStringLiteral("lblReturnOrder"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* pair = new QHBoxLayout;
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(2);
        pair->addWidget(suidbReturnOrder, 1);
        pair->addWidget(bt);
        // The caption and the editor with its button go on the grid by hand, in columns 4 and 5,
        // because this place holds two widgets side by side.
        pnlMainLayout->addWidget(label, 2, 4);
        pnlMainLayout->addLayout(pair, 2, 5);
        suidbReturnOrder->setMinimumWidth(110);
        // btClick rethrows a failed load, so it runs through RunAction rather than being connected
        // bare.
        connect(bt, &QPushButton::clicked, this, [this] { RunAction([this] { btClick(); }); });
    } else {
        dbDtDeleryDate = new TsuiDBDateEdit(pnlMain);
        dbDtDeleryDate->setObjectName(QStringLiteral("dbDtDeleryDate"));
        dbDtDeleryDate->setDataField(dtsMain, QStringLiteral("DeliveryDate"));
        addHeaderField(QStringLiteral("lblDeleryDate"), s.deliveryCaption, dbDtDeleryDate, 2, 2);
    }
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    addHeaderField(QStringLiteral("lblDepartment"), QStringLiteral("部  门"), suidbDepartment, 2, 3);

    // Row 3: salesperson, memo.
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    addHeaderField(QStringLiteral("lblCounterMan"), QStringLiteral("业务员"), suidbCounterMan, 3, 0);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    addHeaderField(QStringLiteral("lblMemo"), QStringLiteral("备  注"), suidbMemo, 3, 1, 3);

    // Row 4: the settle type, the advance and its account.
    grbSelectType = new QGroupBox(pnlMain);
    grbSelectType->setObjectName(QStringLiteral("grbSelectType"));
    auto* boxes = new QHBoxLayout(grbSelectType);
    boxes->setContentsMargins(4, 2, 4, 2);
    const auto box = [&](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, grbSelectType);
        b->setObjectName(QString::fromLatin1(name));
        boxes->addWidget(b);
        return b;
    };
    chkSelectStore = box("chkSelectStore", QStringLiteral("清货"));
    chkSelectPay = box("chkSelectPay", s.advanceBox);
    chkSelectPayNStore = box("chkSelectPayNStore", QStringLiteral("货款结清"));
    // An order enters only the advance; the other two exist for the settle
    // types an order may carry from elsewhere, shown checked by the flag. A
    // return shows all three.
    chkSelectStore->setVisible(s.isReturn);
    chkSelectPayNStore->setVisible(s.isReturn);
    pnlMainLayout->addWidget(grbSelectType, 4, 0, 1, 2);
    suidbPreAmount = dataEdit("suidbPreAmount", QStringLiteral("PreAmount"));
    addHeaderField(QStringLiteral("lblPreAmount"), s.advanceCaption, suidbPreAmount, 4, 1);
    suidbRePayType = dataEdit("suidbRePayType", QStringLiteral("RePayName"), 4);
    btSelectRePay = new QPushButton(QStringLiteral("…"), pnlMain);
    btSelectRePay->setObjectName(QStringLiteral("btSelectRePay"));
    btSelectRePay->setProperty("Tag", 4);
    btSelectRePay->setFixedWidth(28);
    {
        auto* label = new QLabel(QStringLiteral("结算账户"), pnlMain);
        label->setObjectName(QStringLiteral("lblRePayType"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* pair = new QHBoxLayout;
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(2);
        pair->addWidget(suidbRePayType, 1);
        pair->addWidget(btSelectRePay);
        pnlMainLayout->addWidget(label, 4, 4);
        pnlMainLayout->addLayout(pair, 4, 5);
    }
    // The advance and its account wait for their box.
    for (QWidget* w : std::initializer_list<QWidget*>{suidbPreAmount, suidbRePayType, btSelectRePay})
        w->setEnabled(false);

    // Row 5 of the sales order: the client's credit position.
    if (s.sales) {
        // Each figure spans two grid columns: figure 0 takes columns 0 and 1, figure 1 takes 2 and
        // 3, figure 2 takes 4 and 5. The stretch at the end keeps the value next to its caption.
        const auto figure = [&](const char* captionName, const QString& caption, QLabel* value, int column) {
            auto* label = new QLabel(caption, pnlMain);
            label->setObjectName(QString::fromLatin1(captionName));
            auto* pair = new QHBoxLayout;
            pair->setContentsMargins(0, 0, 0, 0);
            pair->setSpacing(4);
            pair->addWidget(label);
            pair->addWidget(value);
            pair->addStretch(1);
            pnlMainLayout->addLayout(pair, 5, column * 2, 1, 2);
        };
        // The starting texts stand until RefreshCreditLabels first reaches an open connection.
        lblNeedRecive = figureLabel("lblNeedRecive", QStringLiteral("00.00"), pnlMain);
        figure("lblNeedReciveCaption", QStringLiteral("客户欠款:"), lblNeedRecive, 0);
        lblMaxAmount = figureLabel("lblMaxAmount", QStringLiteral("00.00"), pnlMain);
        figure("lblMaxAmountCaption", QStringLiteral("信用额度:"), lblMaxAmount, 1);
        lblMaxDay = figureLabel("lblMaxDay", QStringLiteral("0"), pnlMain);
        figure("lblMaxDayCaption", QStringLiteral("信用天数:"), lblMaxDay, 2);
    }

    for (QWidget* e : std::initializer_list<QWidget*>{suidbPartner, suidbStoreName, suidbDepartment,
                                                      suidbCounterMan, suidbRePayType, suidbPreAmount})
        e->setMinimumWidth(110);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);

    // The approval panel and the red reversal.
    pnlBottom->show();
    bRed->setVisible(true);

    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });
    // The hook reports a change of whichever field, so the name is compared first. The id it
    // returns is kept because the destructor needs it; 0 means that no hook was set.
    if (!s.sales && !s.isReturn)
        m_quantityHook = dtsDetail->addFieldHook([this](DataSet& lines, int field) {
            if (lines.field(field).name.compare(QLatin1String("Quantity"), Qt::CaseInsensitive) == 0)
                QuantityChanged();
        });
    // The result of exec() is not looked at: an empty strOrderNo is what tells that nothing was
    // chosen. A replacement must keep to that, since both callers test the returned text alone.
    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    resize(1000, 660);
}

// The hook captures this window. It is removed here, while dtsDetail still exists, so that a late
// change of a line cannot call QuantityChanged on an object already half destroyed.
TfrmTradeOrder::~TfrmTradeOrder() {
    if (m_quantityHook) dtsDetail->removeFieldHook(m_quantityHook);
}

// Makes an editor on the header panel bound to a field of the master row. The object name matters
// beyond styling: AfterEngineStep and afterSave find widgets by it, so renaming one silently takes
// it out of their reach.
TsuiDBEdit* TfrmTradeOrder::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    // With the default 0 the property stays unset; reading it then gives an invalid QVariant,
    // whose toInt() is 0 as well.
    if (tag) e->setProperty("Tag", tag);
    return e;
}

// Checks the current line only, and stays silent while m_quiet is raised. A line with no received
// quantity (null) may take any Quantity.
void TfrmTradeOrder::QuantityChanged() {
    if (m_quiet > 0 || !dtsDetail->hasField(QStringLiteral("InStoreQty"))) return;
    if (dtsDetail->isNull(QStringLiteral("InStoreQty"))) return;
    const Decimal received = dtsDetail->asDecimal(QStringLiteral("InStoreQty"));
    // Equal is allowed. With 8 received and 5 typed, the message appears and Quantity becomes 8;
    // should that write fire the hook again, the second pass finds 8 <= 8 and ends here, so the
    // correction cannot loop.
    if (received <= dtsDetail->asDecimal(QStringLiteral("Quantity"))) return;
    ShowInfo(QStringLiteral("订货数量不能小于入库数量。"));
    dtsDetail->setValue(QStringLiteral("Quantity"), received.toVariant());
}

// Runs after the base has finished its own step, so that the enabling set here is the last word.
// While entering, flag 2 opens the advance and the account, flag 3 the account alone, and another
// value neither; in Browse both are closed.
void TfrmTradeOrder::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    const bool entering = engine().state() != ToolbarState::Browse;
    // A closed or empty master, or one without the field, counts as 0 and opens neither group.
    const int settle =
        dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(QStringLiteral("SettleTypeFlag"))
            ? int(dtsMain->asInt(QStringLiteral("SettleTypeFlag")))
            : 0;
    // The advance with its box, the account with any settling box.
    for (const char* name : {"lblPreAmount", "suidbPreAmount"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(entering && settle == 2);
    // Looked up by name because the captions have no member of their own; the same loop then greys
    // the caption together with its editor.
    for (const char* name : {"lblRePayType", "suidbRePayType", "btSelectRePay"})
        if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(entering && (settle == 2 || settle == 3));
    RefreshCreditLabels();
}

// Works on the sales side only and asks GetClientCredit once for each label. Without a master row
// the client is an empty string, so the labels are still rewritten and do not keep the figures of
// the previous bill. When the connection is closed they do keep their last text.
void TfrmTradeOrder::RefreshCreditLabels(bool debtOnly) {
    if (!settings().sales || !lblNeedRecive) return;
    const QString client =
        dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(settings().partnerNo)
            ? dtsMain->text(settings().partnerNo)
            : QString();
    Connection& c = FormConnection();
    if (!c.isOpen()) return;
    // Money with two places as every document window shows it ("300.00",
    // "1000.00"); the credit days whole ("30").
    lblNeedRecive->setText(GetClientCredit(c, client, ccNetReceivable).toString(2));
    // After an approval just the debt is read again; the limit and the days stay as shown, which
    // spares two lookups.
    if (debtOnly) return;
    lblMaxAmount->setText(GetClientCredit(c, client, ccCreditAmount).toString(2));
    lblMaxDay->setText(GetClientCredit(c, client, ccCreditDays).toString(0));
}

// The layout must be activated before its minimum size is read, or the size could date from before
// the base's FormShow changed the widgets. Only the width is pinned; the height can still be
// reduced.
void TfrmTradeOrder::FormShow() {
    TfrmRootOrderBill::FormShow();
    layout()->activate();
    setMinimumWidth(layout()->minimumSize().width());
}

// The debt is read after the base's approval step, so that the label shows the position that step
// left behind.
void TfrmTradeOrder::bCheckExecute() {
    TfrmRootOrderBill::bCheckExecute();
    RefreshCreditLabels(true);
}

// The labels are refreshed whatever the base returns, and its result is passed on unchanged.
int TfrmTradeOrder::PickClient() {
    const int picked = TfrmRootOrderBill::PickClient();
    RefreshCreditLabels();
    return picked;
}

// Runs second on the same trigger, as Qt calls slots in the order they were connected. An engine
// that is not back in Browse means the save did not go through; validateFocus then names the
// widget to go to. An empty name, or one no widget bears, leaves the focus where it is.
void TfrmTradeOrder::afterSave() {
    if (engine().state() == ToolbarState::Browse) return; // saved
    const QString focus = orderKind().validateFocus(*dtsMain, *dtsDetail);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

// The picker has this window as its owner and is also held by the unique_ptr. That is sound in Qt,
// since a child that is deleted first takes itself off its parent's list.
void TfrmTradeOrder::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateTradePicker(settings().picker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    // COALESCE lets documents whose StopFlag is null through along with those at 0.
    picker->strWhere = Condition(QStringLiteral("COALESCE(a.StopFlag,0)=0"));
    const QString number = runPicker(*picker);
    picker->strOrderNo.clear();
    picker.reset();
    if (number.isEmpty()) return;
    // Assigned only once a number is there, so a cancelled picker leaves the open bill as it was.
    strMTableIDValue = number;
    ReopenBill();
}

// Fills a new return from an order: commit what is being typed, pick the order, load its lines,
// then refresh the window. Refused unless intEdit is 1, as the loading replaces what a bill
// already stored would hold.
void TfrmTradeOrder::btClick() {
    if (engine().intEdit != 1) {
        ShowError(QStringLiteral("单据不是新增单据，不能选单号。"));
        return;
    }
    // Text still in an editor has not reached dtsMain yet. Without this step the picker's
    // condition below could be built from the previous partner or store.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
    const OrderSettings& s = settings();
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateTradePicker(
        s.sales ? QStringLiteral("TfrmSelectSOrder") : QStringLiteral("TfrmSelectBOrder"), this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = ReturnOrderPickerCondition(orderKind(), dtsMain->text(s.partnerNo),
                                                  dtsMain->text(QStringLiteral("StoreNo")));
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    // Raised so that field changes made by the loading are not taken for typing. Both ways out
    // must lower it again, hence the catch that rethrows: left raised, the checks that test
    // m_quiet would stay off for the life of the window.
    ++m_quiet;
    QString refused;
    try {
        refused = LoadReturnLinesFromOrder(FormConnection(), engine(), orderKind(), number);
    } catch (...) {
        --m_quiet;
        PadRows(*dtsDetail, 20);
        throw;
    }
    --m_quiet;
    PadRows(*dtsDetail, 20);
    // A refusal comes back as text, not as an exception, and does not end the method: the refresh
    // below follows either way.
    if (!refused.isEmpty()) ShowInfo(refused);
    // The loading is no toolbar step, so the enabling, the credit labels and the footer sums are
    // brought up to date by hand.
    AfterEngineStep();
    SetFooterSums();
}

// The window keeps a reference to the kind, so these functions must hand out an object that lasts;
// a temporary would leave m_order dangling.
TfrmBuyOrder::TfrmBuyOrder(QWidget* owner) : TfrmTradeOrder(PurchaseOrderKind(), owner) {}

TfrmSaleOrder::TfrmSaleOrder(QWidget* owner) : TfrmTradeOrder(SalesOrderKind(), owner) {}

TfrmBuyReturnOrder::TfrmBuyReturnOrder(QWidget* owner) : TfrmTradeOrder(PurchaseReturnKind(), owner) {}

TfrmSaleReturnOrder::TfrmSaleReturnOrder(QWidget* owner) : TfrmTradeOrder(SalesReturnKind(), owner) {}
