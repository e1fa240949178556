/*
 * Two modal dialogs split a sale's amount into parts: stored-value card plus cash, or bank card
 * plus voucher plus cash. The caller sets fltRealAmount, runs the dialog and takes the parts only
 * if blnOK is true. FormShow fills in starting amounts, and Enter moves through the fields,
 * checking each part on the way. confirm() checks the parts together again before copying them
 * out, because a click on OK can bypass the checks made on Enter.
 */
#include "pos/sale/ui/uCardPay.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/TypedNumber.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/sale/Cards.h"
#include "pos/sale/Payment.h"
#include "pos/sale/ui/DialogButtons.h"
#include "pos/sale/ui/uQTXSPay.h"
#include "pos/uRootInput.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
// Judges single keys, not the text they add up to, which is why partsAreNumbers still has to check
// the finished text.
class AmountKeyFilter : public QObject {
  public:
    using QObject::QObject;
    // Returning true swallows the key before the edit sees it; returning false lets it through.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        // Enter, Escape and F1 to F12 pass because they are commands and not text. A key with
        // empty text, such as Shift alone, types nothing and passes too.
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Minus ||
            key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter ||
            key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End ||
            key == Qt::Key_Delete || key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F12) ||
            k->text().isEmpty())
            return false;
        return true;
    }
};

// Set value for a label that shows data, such as a card code or an amount, and leave it false for
// a caption.
QLabel* label(QWidget* parent, const char* name, const QString& text, bool value = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (value) l->setProperty("tessNoTranslate", true);
    return l;
}

QLineEdit* amountEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    AttachAmountKeyFilter(e);
    return e;
}

// A part as the one reader of typed numbers reads it; an empty part is 0.
Decimal amountOf(const QLineEdit* e) {
    return ReadTypedNumber(e->text()).value;
}

// The parts typed (the key filter lets "1.2.3" or "--5" through, the
// on-screen keyboard anything) must be plain numbers before any rule reads
// them: the first that is not gets the payment's own refusal and the focus.
bool partsAreNumbers(std::initializer_list<QLineEdit*> parts) {
    for (QLineEdit* e : parts) {
        // Blank parts pass, in line with amountOf, which counts them as 0.
        if (e->text().trimmed().isEmpty() || ReadTypedNumber(e->text()).ok()) continue;
        ShowInfo(QStringLiteral("您输入的非数字类型！"));
        e->setFocus();
        e->selectAll();
        return false;
    }
    return true;
}

// Makes the implied 0 visible before a part is checked on Enter. confirm() does without it, since
// amountOf reads a blank the same way.
void zeroWhenEmpty(QLineEdit* e) {
    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
}
} // namespace

void AttachAmountKeyFilter(QLineEdit* edit) {
    // installEventFilter does not take ownership, so the filter is made a child of the edit and is
    // deleted with it.
    edit->installEventFilter(new AmountKeyFilter(edit));
}

// ---- stored-value card -------------------------------------------------------------------------------------

TfrmCardPay::TfrmCardPay(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmCardPay")) {
    setWindowTitle(QStringLiteral("储值卡支付"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row. The value widget must
    // already exist when it is passed in.
    auto pair = [&](const char* captionName, const char* caption, QWidget* value) {
        grid->addWidget(label(this, captionName, QString::fromUtf8(caption)), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    lblRealAmount = label(this, "lblRealAmount", QString(), true);
    lblCardCode = label(this, "lblCardCode", QString(), true);
    lblDiscount = label(this, "lblDiscount", QString(), true);
    lblAmount = label(this, "lblAmount", QString(), true);
    // Qt's default tab order follows creation order, so the card part is created before the cash
    // part.
    suiEdtCardPay = amountEdit(this, "suiEdtCardPay");
    suiEdtCash = amountEdit(this, "suiEdtCash");
    lblPayToTal = label(this, "lblPayToTal", QString(), true);
    pair("lblRealAmountCaption", "应收款:", lblRealAmount);
    pair("lblCardCodeCaption", "卡号:", lblCardCode);
    pair("lblDiscountCaption", "折扣:", lblDiscount);
    pair("lblAmountCaption", "卡上余额:", lblAmount);
    pair("lblCardPayCaption", "本次支付", suiEdtCardPay);
    pair("lblCashCaption", "需补加现金", suiEdtCash);
    pair("lblPayToTalCaption", "客付总金额:", lblPayToTal);
    layout->addLayout(grid);
    btnOK = SaleDialogButton(this, "btnOK", "确 定");
    btnCancel = SaleDialogButton(this, "btnCancel", "取 消");
    AddButtonRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for setText, so the total follows the amounts filled in by FormShow
    // and FormKeyDown as well as typing.
    connect(suiEdtCardPay, &QLineEdit::textChanged, this, [this] { showTotal(); });
    connect(suiEdtCash, &QLineEdit::textChanged, this, [this] { showTotal(); });
    AttachScreenKeyboard({suiEdtCardPay, suiEdtCash});
}

void TfrmCardPay::FormShow() {
    TfrmRootDialog::FormShow();
    // The last result is cleared first, so a dialog that is shown again and cancelled cannot hand
    // back old amounts.
    blnOK = false;
    fltCardAmount = fltCashAmount = Decimal();
    lblRealAmount->setText(MoneyText(fltRealAmount));
    lblCardCode->setText(strPosCardCode);
    lblDiscount->setText(Decimal::fromDouble(fltPosCardDiscount).toString());
    try {
        // The balance is read once per showing and kept in the field; the checks on Enter and in
        // confirm() use this stored value.
        balance = AvailableCardBalance(TDMFM::instance().conServer, TDMFM::instance().conClient, blnPosOnLine == 1,
                                       strPosCardCode);
    } catch (const std::exception& e) {
        // If the lookup fails, the dialog still opens, with a balance of 0 for the proposal and
        // the later checks.
        balance = Decimal();
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
    }
    lblAmount->setText(MoneyText(balance));
    const CardPaySplit split = ProposeCardPay(fltRealAmount, balance);
    // MoneyText pads to seven characters, so 8 comes back as "8.00" and three spaces. The padding
    // is trimmed to keep it out of the editable text.
    suiEdtCardPay->setText(MoneyText(split.card).trimmed());
    suiEdtCash->setText(MoneyText(split.cash).trimmed());
    showTotal();
    suiEdtCardPay->setFocus();
    suiEdtCardPay->selectAll();
}

void TfrmCardPay::showTotal() {
    // Runs on every change, even while a part is half typed, so it shows no message. With 30 in
    // the card field and a blank cash field it shows 30.00.
    lblPayToTal->setText(MoneyText(amountOf(suiEdtCardPay) + amountOf(suiEdtCash)));
}

// Enter leads from the card part to the cash part to OK, and each step is taken only once the part
// being left has passed its check. True means the key has been dealt with here.
bool TfrmCardPay::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focused == suiEdtCardPay) {
            zeroWhenEmpty(suiEdtCardPay);
            if (!partsAreNumbers({suiEdtCardPay})) return true;
            // The card part is held against both the sale's amount and the balance read in
            // FormShow.
            const QString refusal = CheckCardPart(fltRealAmount, amountOf(suiEdtCardPay), balance);
            if (!refusal.isEmpty()) {
                ShowInfo(refusal);
                suiEdtCardPay->setFocus();
                return true;
            }
            // Cash is set to what the card leaves open, replacing anything typed there before:
            // with 100 due and 60 on the card it becomes 40.00.
            suiEdtCash->setText(MoneyText(fltRealAmount - amountOf(suiEdtCardPay)).trimmed());
            suiEdtCash->setFocus();
            suiEdtCash->selectAll();
            return true;
        }
        if (focused == suiEdtCash) {
            zeroWhenEmpty(suiEdtCash);
            // The card field is read again along with the cash, because it may have been edited
            // since its own Enter check.
            if (!partsAreNumbers({suiEdtCardPay, suiEdtCash})) return true;
            const QString refusal = CheckCardCashPart(fltRealAmount, amountOf(suiEdtCardPay), amountOf(suiEdtCash));
            if (!refusal.isEmpty()) {
                ShowInfo(refusal);
                suiEdtCash->setFocus();
                return true;
            }
            btnOK->setFocus();
            return true;
        }
        if (focused == btnOK) {
            confirm();
            return true;
        }
        // Enter with the focus anywhere else, such as on Cancel, is consumed without effect, so it
        // confirms only from OK.
        return true;
    }
    // The dialog has no keys of its own: Esc does not close it.
    return key == Qt::Key_Escape;
}

void TfrmCardPay::confirm() {
    // This must come before amountOf, so that the rule below works on real numbers.
    if (!partsAreNumbers({suiEdtCardPay, suiEdtCash})) return;
    const Decimal card = amountOf(suiEdtCardPay);
    const Decimal cash = amountOf(suiEdtCash);
    // All parts are checked at once, since the cashier may have clicked OK without pressing Enter
    // in either field.
    const QString refusal = CheckCardPayOk(fltRealAmount, card, cash, balance);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        suiEdtCash->setFocus();
        return;
    }
    // The results are written only after every check has passed; a refusal leaves them as FormShow
    // cleared them.
    fltCardAmount = card;
    fltCashAmount = cash;
    // Set before accept() because callers test blnOK and not the value of exec(). Cancel goes
    // straight to reject() and leaves it false.
    blnOK = true;
    accept();
}

// ---- bank card and voucher -----------------------------------------------------------------------------------

TfrmBankCardPay::TfrmBankCardPay(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmBankCardPay")) {
    setWindowTitle(QStringLiteral("银行卡/现金券"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lblRealAmount = label(this, "lblRealAmount", QString(), true);
    // Created in the order bank card, voucher, cash, which is also the order Tab visits them.
    suiEdtCardPay = amountEdit(this, "suiEdtCardPay");
    suEdtCashCard = amountEdit(this, "suEdtCashCard");
    suiEdtCash = amountEdit(this, "suiEdtCash");
    lblPayToTal = label(this, "lblPayToTal", QString(), true);
    grid->addWidget(label(this, "lblRealAmountCaption", QStringLiteral("应收款")), 0, 0);
    grid->addWidget(lblRealAmount, 0, 1);
    grid->addWidget(label(this, "lblCardPayCaption", QStringLiteral("银行卡付")), 1, 0);
    grid->addWidget(suiEdtCardPay, 1, 1);
    grid->addWidget(label(this, "lblCashCardCaption", QStringLiteral("现金券付额")), 2, 0);
    grid->addWidget(suEdtCashCard, 2, 1);
    grid->addWidget(label(this, "lblCashCaption", QStringLiteral("现金付额")), 3, 0);
    grid->addWidget(suiEdtCash, 3, 1);
    grid->addWidget(label(this, "lblPayToTalCaption", QStringLiteral("总计客付: ")), 4, 0);
    grid->addWidget(lblPayToTal, 4, 1);
    layout->addLayout(grid);
    btnOK = SaleDialogButton(this, "btnOK", "确 定[F5]");
    btnCancel = SaleDialogButton(this, "btnCancel", "取 消[Esc]");
    AddButtonRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    AttachScreenKeyboard({suiEdtCardPay, suEdtCashCard, suiEdtCash});
}

void TfrmBankCardPay::FormShow() {
    TfrmRootDialog::FormShow();
    blnOK = false;
    lblRealAmount->setText(MoneyText(fltRealAmount));
    lblPayToTal->setText(MoneyText(fltRealAmount));
    // The voucher and bank parts start from the public fields, so a caller can preset them before
    // showing the dialog. Cash starts at 0 each time.
    suEdtCashCard->setText(MoneyText(fltCardCashAmount).trimmed());
    suiEdtCardPay->setText(MoneyText(fltBankCardAmount).trimmed());
    suiEdtCash->setText(QStringLiteral("0"));
    suiEdtCardPay->setFocus();
    suiEdtCardPay->selectAll();
}

bool TfrmBankCardPay::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    // F5 confirms from any field, and confirm() then makes the full check.
    if (key == Qt::Key_F5) {
        confirm();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focused == suiEdtCardPay || focused == suEdtCashCard || focused == suiEdtCash) {
            // All three are filled, not just the focused one, because the checks and the remainder
            // below read the other parts too.
            for (QLineEdit* edit : {suiEdtCardPay, suEdtCashCard, suiEdtCash})
                zeroWhenEmpty(edit);
            // The focused field is listed first so that it is the one reported when several are
            // wrong. With "1.2.3" as bank part and "--5" as voucher, Enter in the voucher field
            // refuses the voucher. Its second appearance in the list does no harm.
            if (!partsAreNumbers(
                    {qobject_cast<QLineEdit*>(focused), suiEdtCardPay, suEdtCashCard, suiEdtCash}))
                return true;
            const Decimal bank = amountOf(suiEdtCardPay), voucher = amountOf(suEdtCashCard),
                          cash = amountOf(suiEdtCash);
            // Cash is the last part: it is checked together with the other two and is not
            // recalculated, so an amount typed by hand stays.
            if (focused == suiEdtCash) {
                const QString refusal = CheckBankCashPart(fltRealAmount, bank, cash, voucher);
                if (!refusal.isEmpty()) {
                    ShowInfo(refusal);
                    return true;
                }
                btnOK->setFocus();
                return true;
            }
            // Here the bank or voucher part is checked by itself against the amount due; the other
            // one is not looked at.
            const QString refusal = focused == suEdtCashCard ? CheckVoucherPart(fltRealAmount, voucher)
                                                              : CheckBankPart(fltRealAmount, bank);
            if (!refusal.isEmpty()) {
                ShowInfo(refusal);
                return true;
            }
            // Cash takes the rest: 100 due with a voucher of 20 and a bank part of 50 gives 30.00.
            // Enter in the bank field therefore goes straight to cash, past the voucher.
            suiEdtCash->setText(MoneyText(fltRealAmount - voucher - bank).trimmed());
            suiEdtCash->setFocus();
            suiEdtCash->selectAll();
            return true;
        }
    }
    // Enter on a button, and every key other than F5, is left to the base dialog.
    return TfrmRootDialog::FormKeyDown(focused, e);
}

void TfrmBankCardPay::confirm() {
    if (!partsAreNumbers({suiEdtCardPay, suEdtCashCard, suiEdtCash})) return;
    const Decimal bank = amountOf(suiEdtCardPay), voucher = amountOf(suEdtCashCard), cash = amountOf(suiEdtCash);
    // Repeats the check over all parts, because F5 and the OK button can arrive here from any
    // field in any state.
    const QString refusal = CheckBankPayOk(fltRealAmount, bank, cash, voucher);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        suiEdtCash->setFocus();
        return;
    }
    // Nothing can refuse from here on, so the parts are copied out together. After a cancel the
    // bank and voucher fields still hold their preset values, which is why the caller must look at
    // blnOK first.
    fltBankCardAmount = bank;
    fltCardCashAmount = voucher;
    fltCashAmount = cash;
    blnOK = true;
    accept();
}

} // namespace pos
