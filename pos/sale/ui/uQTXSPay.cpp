/*
 * Takes the payment for a sale: shows the amount due, works out the change, then settles, saves
 * and runs the devices. The split dialogs write the received field and the rounding methods write
 * the due field, and both lead to recomputeChange(). Confirm() reads the due amount and the change
 * back from the edits, so their texts are the working state until the sale is settled. The header
 * and lines are held by reference and must outlive the dialog.
 */
#include "pos/sale/ui/uQTXSPay.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "core/db/Connection.h"
#include "core/db/DataSet.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/sale/Payment.h"
#include "pos/sale/SaleModel.h"
#include "pos/sale/ui/DialogButtons.h"
#include "pos/sale/ui/SaleScreenLogic.h"
#include "pos/sale/ui/uCardPay.h"
#include "pos/uRootInput.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
// Only a capital "Y", with or without spaces around it, switches a device on; "y" or "1" does not.
bool hardware(const char* key) {
    return ReadIniString(strPosIniFile, QStringLiteral("HardWareSet"), QString::fromLatin1(key)).trimmed() ==
           QStringLiteral("Y");
}
} // namespace

// Two decimals, left-aligned and padded to seven characters: 12.5 gives "12.50" plus two spaces,
// while 12345.6 gives "12345.60" uncut. Trim the result before parsing it or putting it in a field
// for editing.
QString MoneyText(const Decimal& amount) {
    return QString::asprintf("%-7.2f", amount.toDouble());
}

TfrmQTXSPay::TfrmQTXSPay(DataSet& header, DataSet& lines, QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmQTXSPay")), dtsMain(header), dtsDetail(lines) {
    setWindowTitle(QStringLiteral("前台收款"));
    auto* layout = new QVBoxLayout(this);
    auto* amounts = new QGridLayout;
    // edit is a reference to the member pointer, so the call both creates the field and stores it
    // in the dialog.
    auto addRow = [&](int row, const char* labelName, const char* caption, QLineEdit*& edit, const char* name,
                      bool readOnly) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(labelName));
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(readOnly);
        edit->setStyleSheet(QStringLiteral("font-size: 20px;"));
        amounts->addWidget(l, row, 0);
        amounts->addWidget(edit, row, 1);
    };
    addRow(0, "lblAmount", "应收款", suiEdtAmount, "suiEdtAmount", true);
    addRow(1, "lblReciveAmount", "实收款", suiEdtReciveAmount, "suiEdtReciveAmount", false);
    addRow(2, "lblBackAmount", "找  零", suiEdtBackAmount, "suiEdtBackAmount", true);
    layout->addLayout(amounts);

    pnlKeypad = new QWidget(this);
    pnlKeypad->setObjectName(QStringLiteral("pnlKeypad"));
    auto* pad = new QGridLayout(pnlKeypad);
    // Listed row by row, four keys to a row: index 5, the "5", lands in row 1, column 1, counting
    // from 0.
    const QStringList keys = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"),
                              QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("20"),
                              QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("50"),
                              QStringLiteral("0"), QStringLiteral("."), QStringLiteral("Del"), QStringLiteral("100")};
    for (int i = 0; i < keys.size(); ++i) {
        // Copied into the lambda below by value, so each button keeps its own key after the loop
        // has moved on.
        const QString k = keys[i];
        const QString name = QStringLiteral("btnKey") + (k == QStringLiteral(".") ? QStringLiteral("Dot") : k);
        QPushButton* b = SaleDialogButton(pnlKeypad, name, k, false);
        b->setProperty("tessNoTranslate", true);
        connect(b, &QPushButton::clicked, this, [this, k] { keypad(k); });
        pad->addWidget(b, i / 4, i % 4);
    }
    layout->addWidget(pnlKeypad);

    auto* functions = new QGridLayout;
    btnRoundOff = SaleDialogButton(this, QStringLiteral("btnRoundOff"), QStringLiteral("抹零[F5]"), false);
    // The caption is translated before the shortcut is added, and the finished text is then marked
    // so that it is not translated again.
    btnPrint = SaleDialogButton(this, QStringLiteral("btnPrint"),
                                TranslateText(QStringLiteral("不打印小票")) + QStringLiteral("[F9]"), false);
    btnPrint->setProperty("tessNoTranslate", true);
    btnCardPay = SaleDialogButton(this, QStringLiteral("btnCardPay"), QStringLiteral("储值卡支付[F2]"), false);
    btnBankCard = SaleDialogButton(this, QStringLiteral("btnBankCard"), QStringLiteral("银行卡/现金券[F4]"), false);
    btnRound = SaleDialogButton(this, QStringLiteral("btnRound"), QStringLiteral("四舍五入[F6]"), false);
    // Hidden and left out of the layout; RoundWhole() is still reached with F6.
    btnRound->hide();
    functions->addWidget(btnRoundOff, 0, 0);
    functions->addWidget(btnPrint, 0, 1);
    functions->addWidget(btnCardPay, 1, 0);
    functions->addWidget(btnBankCard, 1, 1);
    layout->addLayout(functions);
    btnOK = SaleDialogButton(this, QStringLiteral("btnOK"), QStringLiteral("确定[F12]"));
    btnCancel = SaleDialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消[Esc]"));
    AddButtonRow(layout, btnOK, btnCancel);

    connect(btnRoundOff, &QPushButton::clicked, this, [this] { RoundOff(); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { TogglePrint(); });
    connect(btnCardPay, &QPushButton::clicked, this, [this] { CardPay(); });
    connect(btnBankCard, &QPushButton::clicked, this, [this] { BankCard(); });
    connect(btnRound, &QPushButton::clicked, this, [this] { RoundWhole(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(suiEdtReciveAmount, &QLineEdit::textChanged, this, [this] { recomputeChange(); });
    AttachScreenKeyboard({suiEdtReciveAmount});
}

bool TfrmQTXSPay::storedValue() const {
    return intPosCardKind == kStoredValueCardKind;
}

// Reads the field and not the header, because rounding changes only the field until Confirm()
// settles the sale.
Decimal TfrmQTXSPay::payable() const {
    return Decimal::fromString(suiEdtAmount->text().trimmed());
}

void TfrmQTXSPay::FormShow() {
    TfrmRootDialog::FormShow();
    blnFinish = false;
    blnPrint = true;
    btnPrint->setText(TranslateText(QStringLiteral("不打印小票")) + QStringLiteral("[F9]"));
    suiEdtAmount->setText(MoneyText(dtsMain.asDecimal(QStringLiteral("RealAmount"))));
    // With a stored-value card the received amount comes from the card dialog's parts, so the
    // field is locked against typing. Otherwise it starts blank and the card button is hidden,
    // which also disables F2.
    if (storedValue()) {
        suiEdtReciveAmount->setText(MoneyText(CardPayAmount + CashAmount));
        suiEdtReciveAmount->setReadOnly(true);
        btnCardPay->show();
    } else {
        suiEdtReciveAmount->clear();
        suiEdtReciveAmount->setReadOnly(false);
        btnCardPay->hide();
    }
    // Needed although textChanged is connected: the due amount may be new while the received text
    // is the same, and then no signal fires.
    recomputeChange();
    suiEdtReciveAmount->setFocus();
}

void TfrmQTXSPay::recomputeChange() {
    const QString text = suiEdtReciveAmount->text().trimmed();
    // A blank is no error; it just clears the change. This also ends the nested call that clear()
    // triggers further down after a refusal.
    if (text.isEmpty()) {
        suiEdtBackAmount->clear();
        return;
    }
    bool ok = false;
    // ok reports whether the received text was a number; the change is shown only if it was.
    const QString change = ChangeText(text, payable(), &ok);
    if (!ok) {
        ShowInfo(QStringLiteral("您输入的非数字类型！"));
        suiEdtReciveAmount->clear();
        suiEdtReciveAmount->setFocus();
        return;
    }
    suiEdtBackAmount->setText(change);
}

void TfrmQTXSPay::keypad(const QString& key) {
    // Read-only stops typing but not setText(), so the keypad has to test for it itself.
    if (suiEdtReciveAmount->isReadOnly()) return;
    suiEdtReciveAmount->setText(KeypadInput(suiEdtReciveAmount->text(), key));
    suiEdtReciveAmount->setCursorPosition(suiEdtReciveAmount->text().size());
}

bool TfrmQTXSPay::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    // Once the sale is saved, any key only closes the dialog, so it cannot be saved a second time.
    if (blnFinish) {
        close();
        return true;
    }
    switch (e->key()) {
    case Qt::Key_F2:
        // The key counts as handled even when the button is hidden.
        if (btnCardPay->isVisible()) CardPay();
        return true;
    case Qt::Key_F4:
        BankCard();
        return true;
    case Qt::Key_F5:
        RoundOff();
        return true;
    case Qt::Key_F6:
        RoundWhole();
        return true;
    case Qt::Key_F9:
        TogglePrint();
        return true;
    case Qt::Key_F12:
        Confirm();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The first Enter only moves to OK and the second confirms, so a typed amount is not
        // booked by a single key press.
        if (focused == suiEdtReciveAmount) {
            btnOK->setFocus();
            return true;
        }
        if (focused == btnOK) {
            Confirm();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        break;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

void TfrmQTXSPay::CardPay() {
    if (!btnCardPay->isVisible()) return;
    TfrmCardPay dialog(this);
    dialog.fltRealAmount = dtsMain.asDecimal(QStringLiteral("Amount"));
    dialog.exec();
    // A cancelled dialog leaves the parts and the received amount from before untouched.
    if (!dialog.blnOK) return;
    CardPayAmount = dialog.fltCardAmount;
    CashAmount = dialog.fltCashAmount;
    suiEdtReciveAmount->setText(MoneyText(CardPayAmount + CashAmount));
    recomputeChange();
}

void TfrmQTXSPay::BankCard() {
    TfrmBankCardPay dialog(this);
    // A blank due field is passed on as 0.
    dialog.fltRealAmount = suiEdtAmount->text().trimmed().isEmpty() ? Decimal() : payable();
    dialog.exec();
    if (!dialog.blnOK) return;
    BankCardNo = dialog.strBankNo;
    BankCardAmount = dialog.fltBankCardAmount;
    CashCardAmount = dialog.fltCardCashAmount;
    CashAmount = dialog.fltCashAmount;
    // The parts show as one received sum: bank 50, cash 30 and voucher 20 give 100.00. The bank
    // and voucher amounts stay in the members for Confirm() to book separately.
    suiEdtReciveAmount->setText(MoneyText(BankCardAmount + CashAmount + CashCardAmount));
    recomputeChange();
}

void TfrmQTXSPay::RoundOff() {
    // RoundWhole() tests the same right, so a cashier has both kinds of rounding or neither.
    if (!CashierHasRight(15)) {
        ShowInfo(QStringLiteral("对不起，您没有抹零的权限！"));
        return;
    }
    TfrmRootInput input(this);
    input.intDataType = idtDecimal;
    input.setPrompt(QStringLiteral("抹零金额"), QStringLiteral("抹零金额"));
    input.exec();
    // A cancelled or blank entry keeps the due amount as it is, and so does a zero below.
    if (!input.blnSave || input.strResult.trimmed().isEmpty()) return;
    const Decimal x = input.decResult; // as the dialog read it
    if (x.isZero()) return;
    // Starts from the header's Amount each time, not from the field, so a second round-off
    // replaces the first instead of adding to it. On 103.40, entering 0.40 and then 3.40 works
    // from 103.40 both times.
    suiEdtAmount->setText(MoneyText(RoundOffPayable(dtsMain.asDecimal(QStringLiteral("Amount")), x)));
    recomputeChange();
}

void TfrmQTXSPay::RoundWhole() {
    if (!CashierHasRight(15)) {
        ShowInfo(QStringLiteral("对不起，您没有抹零的权限！"));
        return;
    }
    const Decimal amount = dtsMain.asDecimal(QStringLiteral("Amount"));
    // Also works from the header's Amount, so the result replaces an earlier round-off.
    const Decimal whole = RoundWholePayable(amount);
    // If rounding changes nothing, the due field is left alone, including any round-off already in
    // it.
    if (whole == amount) return;
    suiEdtAmount->setText(MoneyText(whole));
    recomputeChange();
}

void TfrmQTXSPay::TogglePrint() {
    // The caption names what the next press will do, not the present state: while printing is on,
    // it offers not to print.
    blnPrint = !blnPrint;
    btnPrint->setText(TranslateText(blnPrint ? QStringLiteral("不打印小票") : QStringLiteral("打印小票")) +
                      QStringLiteral("[F9]"));
}

// The order is fixed: check the change, settle the header, save, and only then use the devices. A
// refusal returns before the header is touched.
void TfrmQTXSPay::Confirm() {
    if (blnFinish) {
        close();
        return;
    }
    // Confirming with nothing received fills in the exact amount and stops. With 25.00 due the
    // field becomes 25.00, the change becomes zero, and the cashier must confirm again.
    if (suiEdtReciveAmount->text().trimmed().isEmpty()) {
        suiEdtReciveAmount->setText(suiEdtAmount->text().trimmed());
        suiEdtReciveAmount->setFocus();
        suiEdtReciveAmount->selectAll();
        return;
    }
    const Decimal a = payable();
    // Taken from the field that recomputeChange() keeps in step with the received amount, so the
    // change that is booked is the one on screen.
    const Decimal b = Decimal::fromString(suiEdtBackAmount->text().trimmed());
    const QString refusal = CheckChange(b);
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        suiEdtReciveAmount->setFocus();
        suiEdtReciveAmount->selectAll();
        return;
    }
    // Carries the split noted by CardPay() and BankCard() over to the header.
    PaymentParts parts;
    parts.storedValue = storedValue();
    parts.cardPay = CardPayAmount;
    parts.bankCardNo = BankCardNo;
    parts.bankCardAmount = BankCardAmount;
    parts.cashCardAmount = CashCardAmount;
    // The till's own clock: it answers even when the server has gone away.
    SettleHeader(dtsMain, a, b, parts, QDateTime::currentDateTime());
    // Must follow SettleHeader, which works on the same header that is saved here. An empty string
    // means success.
    const QString failure = SaveTheSale(dtsMain, dtsDetail);
    if (!failure.isEmpty()) {
        ShowError(failure);
        ShowError(QStringLiteral("保存单据失败！"));
        // The dialog stays open with blnFinish still false, so the cashier can confirm again; no
        // device has been used.
        return;
    }
    // Set before the devices run, so a key or click handled from now on closes the dialog instead
    // of saving again.
    blnFinish = true;
    // The devices act only now that the sale is saved.
    const Decimal received = Decimal::fromString(suiEdtReciveAmount->text().trimmed());
    // The received amount and the change go to the pole display (when one is
    // fitted) and to the second screen.
    ShowReceivedAmount(received.toDouble());
    // Depends only on the setting, not on how the sale was paid: a sale paid by card opens the
    // drawer too.
    if (hardware("HaveCashBox")) OpenCashDrawer();
    if (blnPrint && hardware("HavePrinter")) {
        // Printed from the saved rows, as a reprint would be.
        const QString orderNo = dtsMain.text(QStringLiteral("OrderNo"));
        PrintReceipt(orderNo);
        // The second copy is made only when printing is on at all.
        if (blnPosPrintTwo) PrintReceipt(orderNo);
    }
    // Comes after the received amount, the drawer and the receipt, so the change is the last
    // figure sent.
    ShowChangeAmount(b.toDouble());
    accept();
}

} // namespace pos
