/*
 * Windows for documents that move money: supplier payments and client receipts, purchase and sales
 * expenses, other expenses and income, and bank transfers. A common base builds the header, picks
 * a stored document and moves the focus after a refused save, while three descendants add their
 * own fields and the small classes at the bottom only bind a document kind. Header edits and lines
 * work on dtsMain and dtsDetail, and the engine's toolbar state decides what may be changed. Each
 * AfterEngineStep calls the base first and then sets the controls again from that state and the
 * stored fields. Handlers that read typed values commit the controls and post the records before
 * they look at them.
 */
#include "backoffice/trade/MoneyForms.h"

#include "backoffice/documents/RootSelectOrder.h"
#include "backoffice/trade/SettlementDialog.h"
#include "backoffice/trade/TradeSelect.h"
#include "core/ActionErrors.h"
#include "core/Language.h"
#include "core/Messages.h"
#include "core/SqlHelpers.h"
#include "core/db/DataSet.h"
#include "core/ui/DataControls.h"
#include "core/ui/DataGrid.h"
#include "db/PostingExpense.h"
#include "db/Settlement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Passed to PadRows when a payment's lines are discarded; taking in settlement lines pads with 20
// instead.
constexpr int kLineRows = 30;
}

// ---- shared ---------------------------------------------------------------------------------------

TfrmMoneyBill::TfrmMoneyBill(const DocumentKind& kind, const QString& picker, QWidget* owner)
    : TfrmRootOrderBill(kind, owner), m_picker(picker) {
    // The approval panel and the red reversal.
    pnlBottom->show();
    bRed->setVisible(true);
    dbOrderDate->setMinimumWidth(150);
    dbCheckDate->setMinimumWidth(150);
    // After the base's save (connected first): a refused save moves the focus.
    connect(bSave, &QAction::triggered, this, [this] { RunAction([this] { afterSave(); }); });
    // The number is read from the picker after exec() returns, so the caller must keep the picker
    // alive until this call is over. An empty number means nothing was chosen.
    runPicker = [](TfrmRootSelectOrder& p) {
        p.exec();
        return p.strOrderNo;
    };
    resize(1000, 640);
}

// Binds the edit to a field of the document's head. A tag of 0 sets no Tag property at all. The
// object name matters beyond styling: afterSave finds the control to focus by it.
TsuiDBEdit* TfrmMoneyBill::dataEdit(const char* name, const QString& field, int tag) {
    auto* e = new TsuiDBEdit(pnlMain);
    e->setObjectName(QString::fromLatin1(name));
    e->setDataField(dtsMain, field);
    if (tag) e->setProperty("Tag", tag);
    e->setMinimumWidth(110);
    return e;
}

// Without a button the base's addHeaderField does the work. With one, a field takes two grid
// columns, label then control, so column 1 puts its label in grid column 2 and the pair in grid
// column 3. A span of n covers 2n-1 grid columns: span 2 would stretch the pair over 3, swallowing
// the next field's label and control cells.
void TfrmMoneyBill::place(const char* labelName, const QString& caption, QWidget* control, QWidget* button,
                          int row, int column, int span) {
    if (!button) {
        addHeaderField(QString::fromLatin1(labelName), caption, control, row, column, span);
        return;
    }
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
}

QPushButton* TfrmMoneyBill::accountButton() {
    auto* b = new QPushButton(QStringLiteral("…"), pnlMain);
    b->setObjectName(QStringLiteral("btSelectRePay"));
    // The same tag as the account edit that this button stands beside.
    b->setProperty("Tag", 4);
    b->setFixedWidth(28);
    return b;
}

// The layout is activated first so that its minimum size is up to date when read; the window then
// cannot be made narrower than its header and grid need.
void TfrmMoneyBill::FormShow() {
    TfrmRootOrderBill::FormShow();
    layout()->activate();
    setMinimumWidth(layout()->minimumSize().width());
}

// Relies on running after the base's save on the same action: by then the engine is back in Browse
// if the save went through. Any other state means it was refused, and the kind is asked which
// control to focus. An empty name, or one that no child carries, leaves the focus where it is.
void TfrmMoneyBill::afterSave() {
    if (engine().state() == ToolbarState::Browse) return; // saved
    const QString focus = failedFocus();
    if (focus.isEmpty()) return;
    if (QWidget* w = findChild<QWidget*>(focus)) w->setFocus();
}

// Offers the kind's stored documents with no condition preset and shows the one chosen. The number
// is copied out before the picker is destroyed, and an empty one leaves the present document on
// screen.
void TfrmMoneyBill::bQueryExecute() {
    std::unique_ptr<TfrmRootSelectOrder> picker(CreateTradePicker(m_picker, this));
    if (!picker) return;
    picker->strwhereExplain.clear();
    picker->strWhere = Condition();
    const QString number = runPicker(*picker);
    picker->strOrderNo.clear();
    picker.reset();
    if (number.isEmpty()) return;
    // ReopenBill comes after the key is set, as the key names the document to show.
    strMTableIDValue = number;
    ReopenBill();
}

// ---- payments and receipts -------------------------------------------------------------------

TfrmPayBill::TfrmPayBill(const PayKind& kind, QWidget* owner)
    : TfrmMoneyBill(kind, kind.settings().picker, owner), m_pay(kind) {
    const PaySettings& s = settings();
    suicmbPayType = new TsuiDBComboBox(pnlMain);
    suicmbPayType->setObjectName(QStringLiteral("suicmbPayType"));
    // The stored keys count from 1, so the first caption is saved as 1 and the fourth as 4. The
    // handlers compare against these numbers, which makes the order of payTypes part of the stored
    // data.
    for (int i = 0; i < s.payTypes.size(); ++i)
        suicmbPayType->addKeyItem(s.payTypes[i], i + 1);
    suicmbPayType->setDataField(dtsMain, QStringLiteral("PayType"));
    suicmbPayType->setMinimumWidth(110);
    place("lblPayType", s.typeCaption, suicmbPayType, nullptr, 1, 3);

    suidbPartner = dataEdit(s.sales ? "suidbClient" : "suidbSupplier", s.partnerName, s.sales ? 2 : 1);
    place(s.sales ? "lblClient" : "lblSupplier",
          s.sales ? QStringLiteral("客  户") : QStringLiteral("供应商"), suidbPartner, nullptr, 2, 0);
    suidbRePayType = dataEdit("suidbRePayType", QStringLiteral("RePayName"), 4);
    btSelectRePay = accountButton();
    place("lblRePayType", QStringLiteral("结算账户"), suidbRePayType, btSelectRePay, 2, 1);
    suidbPayAmount = dataEdit("suidbPayAmount", QStringLiteral("Amount"));
    place("lblPayAmount", s.amountCaption, suidbPayAmount, nullptr, 2, 2);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    place("lblDepartment", QStringLiteral("部  门"), suidbDepartment, nullptr, 2, 3);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    place("lblCounterMan", QStringLiteral("业务员"), suidbCounterMan, nullptr, 3, 0);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    place("lblMemo", QStringLiteral("备  注"), suidbMemo, nullptr, 3, 1, 2);
    spbtAutoPay = new QPushButton(s.autoCaption, pnlMain);
    spbtAutoPay->setObjectName(QStringLiteral("spbtAutoPay"));
    spbtAutoPay->setAutoDefault(false);
    // Grid column 7 is the control cell of field column 3 (3 * 2 + 1); the button needs no label
    // in cell 6.
    pnlMainLayout->addWidget(spbtAutoPay, 3, 7);

    bOtherB->setText(s.selectCaption);
    bOtherB->setVisible(true);
    connect(bOtherB, &QAction::triggered, this, [this] { RunAction([this] { btBBClick(); }); });
    connect(spbtAutoPay, &QPushButton::clicked, this, [this] { RunAction([this] { spbtAutoPayClick(); }); });
    // Only the operator's choice: a stored document shown changes nothing.
    connect(suicmbPayType, qOverload<int>(&QComboBox::activated), this,
            [this](int) { RunAction([this] { suicmbPayTypeChange(); }); });
    // The chosen rows are returned by value, because btBBClick destroys the dialog as soon as it
    // has them.
    runSettlement = [](TfrmSelectPayDetail& dialog) {
        dialog.exec();
        return dialog.chosen;
    };
}

// Returns 0 when no document is loaded, which matches none of the keys, since these start at 1.
int TfrmPayBill::payType() const {
    return dtsMain->isActive() && !dtsMain->isEmpty() ? int(dtsMain->asInt(QStringLiteral("PayType"))) : 0;
}

// True for a new document as well as for one being changed.
bool TfrmPayBill::entering() {
    return engine().state() != ToolbarState::Browse;
}

// The edit and its button are switched together, so that the account cannot be picked by one while
// the other is locked. The casts give the list a single element type.
void TfrmPayBill::setAccountEnabled(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(suidbRePayType), static_cast<QWidget*>(btSelectRePay)})
        w->setEnabled(enabled);
}

void TfrmPayBill::FormShow() {
    TfrmMoneyBill::FormShow();
    TranslateComboBoxEh(suicmbPayType);
}

// The account is open only while entering and only for a type that has one, so the type is read
// afresh after every step and not remembered.
void TfrmPayBill::AfterEngineStep() {
    TfrmMoneyBill::AfterEngineStep();
    const bool editing = entering();
    suicmbPayType->setEnabled(editing);
    spbtAutoPay->setEnabled(editing);
    setAccountEnabled(editing && PayKind::HasAccount(payType()));
}

// The kind checks the records as they stand now and answers with a control's object name, which
// afterSave looks up.
QString TfrmPayBill::failedFocus() const {
    return m_pay.validateFocus(*dtsMain, *dtsDetail);
}

// The base may not reach the New state or may leave no row; nothing is preset then.
void TfrmPayBill::bAddExecute() {
    TfrmMoneyBill::bAddExecute();
    if (engine().state() != ToolbarState::New || !dtsMain->isActive() || dtsMain->isEmpty()) return;
    RunAction([this] {
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        // Writing the field does not emit the box's activated signal, so suicmbPayTypeChange does
        // not run. The box and the account are therefore enabled by hand below.
        dtsMain->setValue(QStringLiteral("PayType"), 1);
        suicmbPayType->setEnabled(true);
        setAccountEnabled(true);
    });
}

void TfrmPayBill::bEditExecute() {
    TfrmMoneyBill::bEditExecute();
    // Tested again because the base's edit may have been refused, in which case the box must stay
    // locked.
    suicmbPayType->setEnabled(entering());
}

// Empties the detail and pads it with blank rows while the grid is not repainting. The engine's
// line counter returns to 0 along with the lines it counted, and the footer is summed again last.
void TfrmPayBill::discardLines() {
    dtsDetail->disableControls();
    DeleteAllRows(*dtsDetail);
    PadRows(*dtsDetail, kLineRows);
    dtsDetail->enableControls();
    engine().intSeria = 0;
    SetFooterSums();
}

// Applies the operator's choice of type to the amount, the account and the lines. Choosing 3 on a
// client's receipt, for example, replaces the amount with the client's advance, then empties and
// locks the account. Choosing 1 only opens the account, and the lines stay if that type has lines.
void TfrmPayBill::suicmbPayTypeChange() {
    if (!entering() || !dtsMain->isActive() || dtsMain->isEmpty()) return;
    // The choice has to reach the record first, as payType() reads the field and not the box.
    suicmbPayType->commitEdit();
    const int key = payType();
    // The stored account is emptied as well as locked; otherwise a type without an account would
    // still be saved with the one chosen earlier. Fields that the record does not have are passed
    // over.
    const auto clearAccount = [this] {
        setAccountEnabled(false);
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        for (const char* f : {"RePayType", "RePayName", "BankNo"})
            if (dtsMain->hasField(QString::fromLatin1(f)))
                dtsMain->setValue(QString::fromLatin1(f), QVariant());
    };
    if (key != 3 && key != 4) setAccountEnabled(true);
    // Only a client's receipt fills in the amount here, overwriting what was typed; the client
    // must be known to look the advance up.
    if (settings().sales && key == 3) {
        const QString client = dtsMain->text(settings().partnerNo).trimmed();
        if (client.isEmpty()) {
            ShowInfo(TranslateText(QStringLiteral("请选择")) + Bracketed(settings().partnerCaption));
            return;
        }
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        dtsMain->setValue(QStringLiteral("Amount"),
                          GetClientCredit(FormConnection(), client, ccAdvance).toVariant());
    }
    if (key == 3 || key == 4) clearAccount();
    if (!PayKind::HasLines(key)) discardLines();
}

// Lets the operator choose open documents to settle and adds them as lines. The two sides refuse
// differently. A supplier payment ignores types other than 1 and 3 silently, and reports when it
// is not being entered. A client's receipt is silent for type 2 or when not being entered, and
// reports for the rest, such as type 4.
void TfrmPayBill::btBBClick() {
    const PaySettings& s = settings();
    const int key = payType();
    if (!s.sales) {
        if (key != 1 && key != 3) return;
        if (!entering()) {
            ShowError(QStringLiteral("单据不在编辑状态。"));
            return;
        }
    } else {
        if (key == 2 || !entering()) return;
        if (key != 1 && key != 3) {
            ShowInfo(QStringLiteral("非应收款不能选单。"));
            return;
        }
    }
    // Text still in an edit is not in the record yet, so everything is committed and the head
    // posted before the partner is read.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
    if (dtsMain->state() != DataSetState::Browse) dtsMain->post();
    const QString partner = dtsMain->text(s.partnerNo).trimmed();
    if (partner.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请选择")) + Bracketed(s.partnerCaption));
        return;
    }
    if (dtsDetail->state() != DataSetState::Browse) dtsDetail->post();
    std::unique_ptr<TfrmSelectPayDetail> dialog(CreateSettlementDialog(m_pay, this));
    dialog->SupplierNo = partner;
    const QList<QVariantMap> chosen = runSettlement(*dialog);
    dialog.reset();
    // Closing the dialog without a choice returns here, before any line is touched.
    if (chosen.isEmpty()) return;
    QStringList skipped;
    dtsDetail->disableControls();
    // The settled document's store name must not start the store lookup.
    dtsDetail->suspendHooks();
    // Raised together with the suspended hooks and lowered on both ways out; each exit must undo
    // all of these holds.
    ++m_quiet;
    try {
        // Blank padding rows have no PayOrderNo and are removed first, so that the new lines
        // follow directly on the filled ones.
        DeleteEmptyRows(*dtsDetail, QStringLiteral("PayOrderNo"));
        int serial = int(MaxIntInDataSet(*dtsDetail, QStringLiteral("SerialNo")));
        skipped = AddSettlementLines(*dtsDetail, chosen, serial);
        engine().intSeria = serial;
    } catch (...) {
        // The same release as on the normal path, done before the error travels on to RunAction.
        // Without it the grid would stay frozen and the field hooks silent for the rest of the
        // window's life.
        --m_quiet;
        dtsDetail->resumeHooks();
        PadRows(*dtsDetail, 20);
        dtsDetail->enableControls();
        throw;
    }
    --m_quiet;
    dtsDetail->resumeHooks();
    PadRows(*dtsDetail, 20);
    dtsDetail->enableControls();
    SetFooterSums();
    // Reported only after the grid is live again, one message for each document that was left out
    // because it is already among the lines.
    for (const QString& number : skipped)
        ShowInfo(TranslateText(QStringLiteral("单据编号")) + QStringLiteral("《") + number +
                 QStringLiteral("》") + TranslateText(QStringLiteral("已存在。")));
}

// Spreads the head's amount over the lines already present; type 2 is left alone. Edits are
// committed and both records posted first, so that the amount just typed is the one distributed.
void TfrmPayBill::spbtAutoPayClick() {
    if (payType() == 2 || !entering()) return;
    dbgDetail->setFocus();
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<DataAwareControl*>(w)) c->commitEdit();
    if (dtsMain->state() != DataSetState::Browse) dtsMain->post();
    if (dtsDetail->state() != DataSetState::Browse) dtsDetail->post();
    const Decimal amount = dtsMain->asDecimal(QStringLiteral("Amount"));
    // Nothing can be distributed from zero, so the lines keep their figures and the focus goes to
    // the amount. This test stands before disableControls, so the early return leaves no grid
    // frozen.
    if (amount.isZero()) {
        if (settings().sales)
            ShowError(TranslateText(QStringLiteral("请输入")) + Bracketed(settings().amountCaption));
        else
            ShowInfo(EmptyFieldText(settings().amountCaption));
        suidbPayAmount->setFocus();
        return;
    }
    dtsDetail->disableControls();
    AutoDistribute(*dtsDetail, amount);
    dtsDetail->enableControls();
    SetFooterSums();
}

TfrmJHPay::TfrmJHPay(QWidget* owner) : TfrmPayBill(SupplierPayKind(), owner) {}

TfrmXSPay::TfrmXSPay(QWidget* owner) : TfrmPayBill(ClientReceiptKind(), owner) {}

// ---- expenses -------------------------------------------------------------------------------------

TfrmExpenseBill::TfrmExpenseBill(const ExpenseKind& kind, QWidget* owner)
    : TfrmMoneyBill(kind, kind.settings().picker, owner), m_expense(kind) {
    const ExpenseSettings& s = settings();
    suidbExpenseType = new TsuiDBComboBox(pnlMain);
    suidbExpenseType->setObjectName(QStringLiteral("suidbExpenseType"));
    // The stored value is the Chinese text in every language; the shown one is translated.
    for (const QString& t : ExpenseTypes())
        suidbExpenseType->addKeyItem(t, t);
    suidbExpenseType->setDataField(dtsMain, QStringLiteral("ExpenseType"));
    suidbExpenseType->setMinimumWidth(110);
    place("lblExpenseType", QStringLiteral("费用类型"), suidbExpenseType, nullptr, 1, 3);

    suidbPartner = dataEdit(s.sales ? "suidbClient" : "suidbSupplier", s.partnerName, s.sales ? 2 : 1);
    place(s.sales ? "lblClient" : "lblSupplier",
          s.sales ? QStringLiteral("客    户") : QStringLiteral("供应商"), suidbPartner, nullptr, 2, 0);
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    place("lblDepartment", QStringLiteral("部  门"), suidbDepartment, nullptr, 2, 1);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    place("lblCounterMan", QStringLiteral("业务员"), suidbCounterMan, nullptr, 2, 2);
    chkCollateMoney = new QCheckBox(QStringLiteral("结款"), pnlMain);
    chkCollateMoney->setObjectName(QStringLiteral("chkCollateMoney"));
    // The box takes the control cell of field column 3 (3 * 2 + 1 = 7) and brings its own caption.
    pnlMainLayout->addWidget(chkCollateMoney, 2, 7);
    suidbRePayType = dataEdit("suidbRePayType", QStringLiteral("RePayName"), 4);
    btSelectRePay = accountButton();
    place("lblRePayType", QStringLiteral("结算账户"), suidbRePayType, btSelectRePay, 3, 0);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    place("lblMemo", QStringLiteral("备  注"), suidbMemo, nullptr, 3, 1, 3);
    // The account goes with the box (the base's handler may put the box back).
    connect(chkCollateMoney, &QCheckBox::toggled, this, [this](bool on) {
        // The box also toggles when AfterEngineStep displays a stored document, so being ticked is
        // not enough to open the account.
        const bool editing = engine().state() != ToolbarState::Browse;
        suidbRePayType->setEnabled(editing && on);
        btSelectRePay->setEnabled(editing && on);
    });
}

void TfrmExpenseBill::FormShow() {
    TfrmMoneyBill::FormShow();
    TranslateComboBoxEh(suidbExpenseType);
}

// Shows the stored settle-at-once choice: a CollateType of 1 ticks the box, and any other value or
// no document clears it.
void TfrmExpenseBill::AfterEngineStep() {
    TfrmMoneyBill::AfterEngineStep();
    const bool editing = engine().state() != ToolbarState::Browse;
    const bool collate =
        dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->asInt(QStringLiteral("CollateType")) == 1;
    suidbExpenseType->setEnabled(editing);
    // setChecked signals only when the tick changes. Going from viewing to editing a settled
    // document leaves it ticked and silent, so the account is enabled explicitly below.
    chkCollateMoney->setChecked(collate);
    suidbRePayType->setEnabled(editing && collate);
    btSelectRePay->setEnabled(editing && collate);
}

// Like the payment's: the name returned is that of the control afterSave will focus.
QString TfrmExpenseBill::failedFocus() const {
    return m_expense.validateFocus(*dtsMain, *dtsDetail);
}

// Presets apply only once the base has really opened a new document with a row to write to.
void TfrmExpenseBill::bAddExecute() {
    TfrmMoneyBill::bAddExecute();
    if (engine().state() != ToolbarState::New || !dtsMain->isActive() || dtsMain->isEmpty()) return;
    RunAction([this] {
        if (dtsMain->state() == DataSetState::Browse) dtsMain->edit();
        dtsMain->setValue(QStringLiteral("ExpenseType"), ExpenseTypeTheirs());
        // The field and the box are set together, so a new document starts unsettled even if the
        // one shown before was ticked.
        dtsMain->setValue(QStringLiteral("CollateType"), 0);
        chkCollateMoney->setChecked(false);
    });
}

TfrmJHExpense::TfrmJHExpense(QWidget* owner) : TfrmExpenseBill(PurchaseExpenseKind(), owner) {}

TfrmXSExpense::TfrmXSExpense(QWidget* owner) : TfrmExpenseBill(SalesExpenseKind(), owner) {}

// ---- finance documents --------------------------------------------------------------------------

TfrmFinanceBill::TfrmFinanceBill(const FinanceKind& kind, QWidget* owner)
    : TfrmMoneyBill(kind, kind.settings().picker, owner), m_finance(kind) {
    // Two header layouts share this window. A kind with an account of its own gets the account
    // edit and its button; the other gets a read-only amount and keeps two accounts on each line.
    // Controls of the layout not chosen are not created, so code using them must test for null, as
    // AfterEngineStep does.
    if (settings().hasAccount()) {
        suidbRePayType = dataEdit("suidbRePayType", QStringLiteral("RePayName"), 4);
        btSelectRePay = accountButton();
        place("lblRePayType", QStringLiteral("结算账户"), suidbRePayType, btSelectRePay, 2, 0);
    } else {
        suiDbAmount = dataEdit("suiDbAmount", QStringLiteral("Amount"));
        suiDbAmount->setDataReadOnly(true);
        place("lblAmount", QStringLiteral("金  额"), suiDbAmount, nullptr, 2, 0);
        // The two accounts of a line, behind their "…" buttons.
        for (const char* f : {"OutRePayName", "InRePayName"})
            dbgDetail->setColumnEllipsis(QString::fromLatin1(f), true);
        connect(dbgDetail, &DataGrid::ellipsisClicked, this, [this](int row, const QString& field) {
            // Clicks count only while the grid shows this document's lines and the document is
            // being entered.
            if (dbgDetail->dataSet() != dtsDetail || engine().state() == ToolbarState::Browse) return;
            if (field.compare(QLatin1String("OutRePayName"), Qt::CaseInsensitive) != 0 &&
                field.compare(QLatin1String("InRePayName"), Qt::CaseInsensitive) != 0)
                return;
            RunAction([this, row, field] {
                // The clicked row becomes the current one, since edit() and setValue() below act
                // on the current row. A negative row keeps the present one.
                if (row >= 0) dtsDetail->setCurrentRow(row);
                if (dtsDetail->state() == DataSetState::Browse) dtsDetail->edit();
                // Clearing the name runs the account lookup.
                dtsDetail->setValue(field, QVariant());
            });
        });
    }
    suidbDepartment = dataEdit("suidbDepartment", QStringLiteral("DepartmentName"), 5);
    place("lblDepartment", QStringLiteral("部  门"), suidbDepartment, nullptr, 2, 1);
    suidbCounterMan = dataEdit("suidbCounterMan", QStringLiteral("EmployeeName"), 6);
    place("lblCounterMan", QStringLiteral("业务员"), suidbCounterMan, nullptr, 2, 2);
    suidbMemo = dataEdit("suidbMemo", QStringLiteral("Memo"));
    place("lblMemo", QStringLiteral("备  注"), suidbMemo, nullptr, 3, 0, 3);
}

// The amount is locked again after the base's step, so it stays display-only while the document is
// being entered too.
void TfrmFinanceBill::AfterEngineStep() {
    TfrmMoneyBill::AfterEngineStep();
    if (suiDbAmount) suiDbAmount->setDataReadOnly(true);
}

// Validates head and lines through the finance kind, again for afterSave's use.
QString TfrmFinanceBill::failedFocus() const {
    return m_finance.validateFocus(*dtsMain, *dtsDetail);
}

TfrmCWExpense::TfrmCWExpense(QWidget* owner) : TfrmFinanceBill(OtherExpenseKind(), owner) {}

TfrmCWIncome::TfrmCWIncome(QWidget* owner) : TfrmFinanceBill(OtherIncomeKind(), owner) {}

TfrmCWBank::TfrmCWBank(QWidget* owner) : TfrmFinanceBill(BankTransferKind(), owner) {}

// Checks the stored approval before the base reverses it. If the flag is no longer set, the
// operator is told, the document is read again so that the window shows its real state, and the
// base is not called.
void TfrmCWBank::bUnCheckExecute() {
    bool refused = false;
    RunAction([this, &refused] {
        // With no document, or one still being entered, refused stays false and the base's handler
        // deals with the case.
        if (engine().state() != ToolbarState::Browse || !dtsMain->isActive() || dtsMain->isEmpty()) return;
        // As stored, not as shown: another workstation may have un-approved it.
        const QString number = dtsMain->text(QStringLiteral("OrderNo"));
        if (IsBillFlagSet(engine().connection(), QStringLiteral("CWBank"), QStringLiteral("CheckFlag"),
                          number))
            return;
        // Set before the message and the reload, so that an error in either still keeps the base
        // from running.
        refused = true;
        ShowError(QStringLiteral("该单未审核，不能反审核。"));
        ReopenBill();
        AfterEngineStep();
    });
    if (!refused) TfrmFinanceBill::bUnCheckExecute();
}
