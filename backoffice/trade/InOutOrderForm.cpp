#include "backoffice/trade/InOutOrderForm.h"

#include "backoffice/basedata/PrintBarcodeWindow.h"
#include "backoffice/documents/FieldLookups.h"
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

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// A label that shows a value: it keeps its text in every language.
QLabel* valueLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setProperty("tessNoTranslate", true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QString twoPlaces(const Decimal& d) {
    return d.toString(2);
}

// The hooks and the default colour-size row of the bill stay silent while
// "选单" writes the source's lines: nothing is looked up or recomputed then.
struct QuietLoad {
    QList<DataSet*> sets;
    int& quiet;
    QuietLoad(QList<DataSet*> s, int& q) : sets(std::move(s)), quiet(q) {
        ++quiet;
        for (DataSet* d : sets)
            d->suspendHooks();
    }
    ~QuietLoad() {
        for (DataSet* d : sets)
            d->resumeHooks();
        --quiet;
    }
};

} // namespace

TfrmInOutOrder::TfrmInOutOrder(const InOutKind& kind, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_inOut(kind) {
    const InOutSettings& s = settings();

    // Row 1 beside number, date and operator: the type.
    suiCmbInStoreType = new TsuiDBComboBox(pnlMain);
    suiCmbInStoreType->setObjectName(QStringLiteral("suiCmbInStoreType"));
    for (int i = 0; i < s.typeItems.size(); ++i)
        suiCmbInStoreType->addKeyItem(s.typeItems[i], i + 1);
    suiCmbInStoreType->setDataField(dtsMain, QStringLiteral("InOutTypeNo"));
    place("lblInStoreType", s.typeCaption, suiCmbInStoreType, nullptr, 1, 3);

    // Row 2: partner, store, source number, department.
    suidbPartner = dataEdit(s.sales ? "suidbClient" : "suidbSupplier", s.partnerName, s.sales ? 2 : 1);
    place(s.sales ? "lblClient" : "lblSupplier",
          s.sales ? QStringLiteral("客    户") : QStringLiteral("供应商"), suidbPartner, nullptr, 2, 0);
    suidbStoreName = dataEdit("suidbStoreName", QStringLiteral("StoreName"), 3);
    place("lblStoreName", QStringLiteral("仓  库"), suidbStoreName, nullptr, 2, 1);
    suidbBuyOrder = dataEdit("suidbBuyOrder", QStringLiteral("BillOrderNo"));
    bt = new QPushButton(QStringLiteral("选单"), pnlMain);
    bt->setObjectName(QStringLiteral("bt"));
    place("lblBuyOrder", QStringLiteral("订 单 号"), suidbBuyOrder, bt, 2, 2);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    place("lblDepartment", QStringLiteral("部  门"), suidbDepartment, nullptr, 2, 3);

    // Row 3: salesperson, memo, the settle-at-once box.
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    place("lblCounterMan", QStringLiteral("业务员"), suidbCounterMan, nullptr, 3, 0);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    place("lblMemo", QStringLiteral("备  注"), suidbMemo, nullptr, 3, 1, 2);
    chkCollateMoney = new QCheckBox(QStringLiteral("结款"), pnlMain);
    chkCollateMoney->setObjectName(QStringLiteral("chkCollateMoney"));
    pnlMainLayout->addWidget(chkCollateMoney, 3, 7);

    // Row 4: the account and amount of a settled-at-once document, the paid amount.
    suidbRePayType = dataEdit("suidbRePayType", QStringLiteral("RePayName"), 4);
    btSelectRePay = new QPushButton(QStringLiteral("…"), pnlMain);
    btSelectRePay->setObjectName(QStringLiteral("btSelectRePay"));
    btSelectRePay->setProperty("Tag", 4);
    btSelectRePay->setFixedWidth(28);
    place("lblRePayType", QStringLiteral("结算账户"), suidbRePayType, btSelectRePay, 4, 0);
    // Settled at once means the whole total: the box shows what the save
    // writes (PatchAmount takes Amount) and is never typed into.
    suidbPayAmount = dataEdit("suidbPayAmount", QStringLiteral("PatchAmount"));
    suidbPayAmount->setDataReadOnly(true);
    place("lblPayAmount", QStringLiteral("本次结算金额"), suidbPayAmount, nullptr, 4, 1);
    lblDBPayAmount = valueLabel("lblDBPayAmount", pnlMain);
    placeFigure("lblPaid", s.paidCaption, lblDBPayAmount, 4, 2);

    // Row 5 of the delivery: the client's credit.
    if (s.sales) {
        lblNeedRecive = valueLabel("lblNeedRecive", pnlMain);
        placeFigure("lblNeedReciveCaption", QStringLiteral("客户欠款:"), lblNeedRecive, 5, 0);
        lblMaxDay = valueLabel("lblMaxDay", pnlMain);
        placeFigure("lblMaxDayCaption", QStringLiteral("信用天数:"), lblMaxDay, 5, 1);
        lblMaxAmount = valueLabel("lblMaxAmount", pnlMain);
        placeFigure("lblMaxAmountCaption", QStringLiteral("信用额度:"), lblMaxAmount, 5, 2);
    }

    // Room for the English captions and the date with its time.
    for (QWidget* e : std::initializer_list<QWidget*>{suidbPartner, suidbStoreName, suidbDepartment,
                                                      suidbCounterMan, suidbRePayType, suidbPayAmount})
        e->setMinimumWidth(110);
    suidbBuyOrder->setMinimumWidth(100);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);

    // The approval panel and the red reversal, which other bills hide.
    pnlBottom->show();
    bRed->setVisible(true);

    // "条码打印" of the header's menu (the receipt's labels).
    if (!s.sales) {
        N20 = suiOrderMenu->addAction(QStringLiteral("条码打印"));
        N20->setObjectName(QStringLiteral("N20"));
        connect(N20, &QAction::triggered, this, [this] { RunAction([this] { N20Click(); }); });
    }

    connect(bt, &QPushButton::clicked, this, [this] { RunAction([this] { btClick(); }); });
    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });

    // Settled at once means the whole total: while the document is entered
    // the settled amount follows the lines' amounts.
    m_amountHook = dtsDetail->addFieldHook([this](DataSet& lines, int field) {
        if (lines.field(field).name.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
            FollowLineTotal();
    });

    runPicker = [](TfrmRootSelectOrder& picker) {
        picker.exec();
        return picker.strOrderNo;
    };
    runLabels = [](TfrmRootDialog& dialog) { dialog.exec(); };
    resize(1000, 660);
}

TfrmInOutOrder::~TfrmInOutOrder() {
    dtsDetail->removeFieldHook(m_amountHook);
}

void TfrmInOutOrder::FollowLineTotal() {
    if (engine().state() == ToolbarState::Browse || !chkCollateMoney->isChecked()) return;
    const QString patch = QStringLiteral("PatchAmount"), amount = QStringLiteral("Amount");
    if (!dtsMain->isActive() || dtsMain->isEmpty() || !dtsMain->hasField(patch) || !dtsDetail->isActive() ||
        !dtsDetail->hasField(amount))
        return;
    Decimal total;
    for (int r = 0; r < dtsDetail->rowCount(); ++r)
        total += Decimal::fromVariant(dtsDetail->valueAt(r, amount));
    if (dtsMain->asDecimal(patch) == total) return;
    if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
    dtsMain->setValue(patch, total.toVariant());
}

TsuiDBEdit* TfrmInOutOrder::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    if (tag) e->setProperty("Tag", tag);
    return e;
}

QWidget* TfrmInOutOrder::place(const char* labelName, const QString& caption, QWidget* control,
                               QWidget* button, int row, int column, int span) {
    if (!button) {
        addHeaderField(QString::fromLatin1(labelName), caption, control, row, column, span);
        return control;
    }
    // The edit and its button share the cell; both stay children of the header.
    auto* label = new QLabel(caption, pnlMain);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(2);
    pair->addWidget(control, 1);
    pair->addWidget(button);
    pnlMainLayout->addWidget(label, row, column * 2);
    pnlMainLayout->addLayout(pair, row, column * 2 + 1, 1, span * 2 - 1);
    return control;
}

void TfrmInOutOrder::placeFigure(const char* captionName, const QString& caption, QLabel* value, int row,
                                 int column) {
    // Caption and figure read as one text across the cell pair, so a long
    // caption does not widen the column of the labels above it.
    auto* label = new QLabel(caption, pnlMain);
    label->setObjectName(QString::fromLatin1(captionName));
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(4);
    pair->addWidget(label);
    pair->addWidget(value);
    pair->addStretch(1);
    pnlMainLayout->addLayout(pair, row, column * 2, 1, 2);
}

// ---- state of the own controls -----------------------------------------------------------------

void TfrmInOutOrder::SetsuiToolar() {
    TfrmRootOrderBill::SetsuiToolar();
    // The source number comes from "选单", the settled amount from the total.
    suidbBuyOrder->setDataReadOnly(true);
    suidbPayAmount->setDataReadOnly(true);
}

void TfrmInOutOrder::AfterEngineStep() {
    TfrmRootOrderBill::AfterEngineStep();
    const bool entering = engine().state() != ToolbarState::Browse;
    const bool shown = dtsMain->isActive() && !dtsMain->isEmpty();
    // The type is chosen only while the document is being entered, and
    // never once "选单" brought a source: its lines are that order's (or
    // return's), and the other type would post them the other way.
    suiCmbInStoreType->setEnabled(entering && !hasSource());
    // The box follows the stored CollateType; its account and amount with it.
    const bool collate = shown && dtsMain->hasField(QStringLiteral("CollateType")) &&
                         dtsMain->asInt(QStringLiteral("CollateType")) == 1;
    chkCollateMoney->setChecked(collate);
    for (QWidget* w : {static_cast<QWidget*>(suidbRePayType), static_cast<QWidget*>(btSelectRePay),
                       static_cast<QWidget*>(suidbPayAmount)})
        w->setEnabled(collate);
    for (const char* name : {"lblRePayType", "lblPayAmount"})
        if (QWidget* l = findChild<QWidget*>(QString::fromLatin1(name))) l->setEnabled(collate);
    showValueLabels();
    FollowLineTotal(); // also after a line was deleted
}

void TfrmInOutOrder::showValueLabels() {
    const bool shown = dtsMain->isActive() && !dtsMain->isEmpty();
    lblDBPayAmount->setText(shown && dtsMain->hasField(QStringLiteral("PayAmount"))
                                ? twoPlaces(dtsMain->asDecimal(QStringLiteral("PayAmount")))
                                : QString());
    RefreshCreditLabels();
}

void TfrmInOutOrder::RefreshCreditLabels(bool debtOnly) {
    if (!isDelivery() || !lblNeedRecive) return;
    const QString client =
        dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(settings().partnerNo)
            ? dtsMain->text(settings().partnerNo)
            : QString();
    Connection& c = FormConnection();
    if (!c.isOpen()) return;
    lblNeedRecive->setText(twoPlaces(GetClientCredit(c, client, ccNetReceivable)));
    if (debtOnly) return;
    lblMaxDay->setText(GetClientCredit(c, client, ccCreditDays).toString(0));
    lblMaxAmount->setText(twoPlaces(GetClientCredit(c, client, ccCreditAmount)));
}

// ---- showing --------------------------------------------------------------------------------------

void TfrmInOutOrder::FormShow() {
    TfrmRootOrderBill::FormShow();
    TranslateComboBoxEh(suiCmbInStoreType);
    // Wide enough for the longest translated type.
    int widest = 0;
    for (int i = 0; i < suiCmbInStoreType->count(); ++i)
        widest = std::max(widest,
                          suiCmbInStoreType->fontMetrics().horizontalAdvance(suiCmbInStoreType->itemText(i)));
    suiCmbInStoreType->setMinimumWidth(widest + 40);
    // The captions' language is known only now: the window, and the frame
    // of the work area around it, grow to hold them side by side.
    layout()->activate();
    setMinimumWidth(layout()->minimumSize().width());
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        // Once the frame is placed: moved left as far as needed, then widened.
        QTimer::singleShot(0, sub, [sub, self = QPointer<TfrmInOutOrder>(this)] {
            if (!self) return;
            const int need =
                std::max(sub->width(), self->minimumWidth() + std::max(sub->width() - self->width(), 0));
            if (QWidget* room = sub->parentWidget())
                sub->move(std::max(0, std::min(sub->x(), room->width() - need)), sub->y());
            if (sub->width() < need) sub->resize(need, sub->height());
        });
    }
}

// ---- actions --------------------------------------------------------------------------------------

void TfrmInOutOrder::bAddExecute() {
    TfrmRootOrderBill::bAddExecute();
    if (engine().state() != ToolbarState::New || !dtsMain->isActive() || dtsMain->isEmpty()) return;
    RunAction([this] {
        chkCollateMoney->setChecked(false);
        suiCmbInStoreType->setEnabled(true);
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        dtsMain->setValue(QStringLiteral("InOutTypeNo"), 1);
    });
}

void TfrmInOutOrder::bEditExecute() {
    TfrmRootOrderBill::bEditExecute();
    suiCmbInStoreType->setEnabled(engine().state() != ToolbarState::Browse && !hasSource());
}

bool TfrmInOutOrder::hasSource() const {
    return dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->hasField(QStringLiteral("BillOrderNo")) &&
           !dtsMain->text(QStringLiteral("BillOrderNo")).trimmed().isEmpty();
}

void TfrmInOutOrder::bCheckExecute() {
    TfrmRootOrderBill::bCheckExecute();
    RefreshCreditLabels(true);
}

void TfrmInOutOrder::afterSave() {
    if (engine().state() == ToolbarState::Browse) return; // saved
    // Refused by a check: the control of the first failed one takes the focus.
    const QString focus = inOutKind().validateFocus(*dtsMain, *dtsDetail);
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

int TfrmInOutOrder::PickClient() {
    const int picked = TfrmRootOrderBill::PickClient();
    RefreshCreditLabels();
    return picked;
}

void TfrmInOutOrder::btClick() {
    if (engine().intEdit != 1) {
        ShowError(QStringLiteral("单据不是新增单据，不能选单号。"));
        return;
    }
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
    const int type =
        dtsMain->isActive() && !dtsMain->isEmpty() && !dtsMain->isNull(QStringLiteral("InOutTypeNo"))
            ? int(dtsMain->asInt(QStringLiteral("InOutTypeNo")))
            : 0;
    if (suiCmbInStoreType->currentIndex() < 0 || type == 0) {
        if (isDelivery())
            ShowError(TranslateText(QStringLiteral("请选择")) + QStringLiteral("【") +
                      TranslateText(settings().typeCaption) + QStringLiteral("】"));
        else
            ShowError(QStringLiteral("请选择入库类型"));
        suiCmbInStoreType->setFocus();
        return;
    }
    if (type != 1 && type != 2) return;
    const InOutSettings& s = settings();
    std::unique_ptr<TfrmRootSelectOrder> picker(
        CreateTradePicker(type == 1 ? s.orderPicker : s.returnPicker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = SourcePickerCondition(inOutKind(), dtsMain->text(s.partnerNo),
                                             dtsMain->text(QStringLiteral("StoreNo")));
    const QString number = runPicker(*picker);
    picker.reset();
    if (number.isEmpty()) return;
    {
        const QuietLoad quiet({dtsMain, dtsDetail, dtsDetailCS}, m_quiet);
        dtsDetail->disableControls();
        try {
            LoadLinesFromSource(FormConnection(), engine(), inOutKind(), type, number);
        } catch (...) {
            PadRows(*dtsDetail, 20);
            dtsDetail->enableControls();
            throw;
        }
        PadRows(*dtsDetail, 20);
        dtsDetail->enableControls();
    }
    AfterEngineStep();
    SetFooterSums();
}

void TfrmInOutOrder::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateTradePicker(m_inOut.settings().documentPicker, this));
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker->strOrderNo.clear();
    picker.reset();
    if (number.isEmpty()) return;
    strMTableIDValue = number;
    ReopenBill();
}

void TfrmInOutOrder::N20Click() {
    const QString number =
        dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->text(QStringLiteral("OrderNo")) : QString();
    const bool rows =
        !number.isEmpty() &&
        FormConnection().exists(QStringLiteral("SELECT 1 FROM CKJHCheckDetailCS WHERE OrderNo=?"), {number});
    if (!rows) {
        ShowInfo(QStringLiteral("数据为空，没有条码！"));
        return;
    }
    QPointer<TfrmPrintBarcode> dialog = new TfrmPrintBarcode(this);
    dialog->strBTableDetail = QStringLiteral("CKJHCheckDetail");
    dialog->strBTableDetailCS = QStringLiteral("CKJHCheckDetailCS");
    dialog->strBOrderNo = number;
    runLabels(*dialog);
    delete dialog.data();
}

// ---- the two documents ----------------------------------------------------------------------------

TfrmCKJHOrder::TfrmCKJHOrder(QWidget* owner) : TfrmInOutOrder(PurchaseReceiptKind(), owner) {}

TfrmCKXSOrder::TfrmCKXSOrder(QWidget* owner) : TfrmInOutOrder(SalesDeliveryKind(), owner) {}
