/*
 * Reads a customer's card for the sale and offers services on it. ReadCard hands the typed code to
 * ReadSaleCard, which fills card and may call back for the password; on success showCard fills the
 * labels from card and the strPos/fltPos globals and decides which service buttons appear. blnSave
 * records that a card was read, and Confirm and the services depend on it together with
 * strPosCardCode. Points, top-up and password change go to the server and client connections and
 * need online mode. The password entry and password change dialogs at the end serve this one.
 */
#include "pos/sale/ui/uSelectCards.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "pos/CashierLogin.h"
#include "pos/DMFM.h"
#include "pos/InputRules.h"
#include "pos/PosGlobals.h"
#include "pos/sale/Cards.h"
#include "pos/sale/ui/DialogButtons.h"
#include "pos/sale/ui/SaleScreenLogic.h"
#include "pos/sale/ui/uQTXSPay.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Makes a named label. Labels that show data keep the default value = true, which marks them as
// not to be translated; captions pass false.
QLabel* label(QWidget* parent, const char* name, const QString& text = QString(), bool value = true) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (value) l->setProperty("tessNoTranslate", true);
    return l;
}

// Translates the bare text before the brackets go on, so the lookup sees the same words as the
// caption does.
QString bracketed(const char* what) {
    return QStringLiteral("【") + TranslateText(QString::fromUtf8(what)) + QStringLiteral("】");
}

// Builds a three-line message: the bracketed name of the service, the general sentence that it
// could not be done, and the reason as the last line.
QString failed(const char* what, const QString& reason) {
    return bracketed(what) + CRLF + TranslateText(QStringLiteral("无法完成此项操作。")) + CRLF + reason;
}

// A null or invalid date gives an empty text, so the label stays blank.
QString dateText(const DataSet& ds, const char* field) {
    const QDateTime d = ds.asDateTime(QString::fromLatin1(field));
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

TfrmSelectCards::TfrmSelectCards(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSelectCards")) {
    setWindowTitle(QStringLiteral("选择会员卡/储值卡"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one caption and value row and moves on to the next, so the order of the calls is the
    // order on screen. captionOut keeps the caption for rows that are hidden and shown later, such
    // as discount and balance.
    auto pair = [&](const char* captionName, const char* caption, QWidget* value, QLabel** captionOut = nullptr) {
        QLabel* c = label(this, captionName, QString::fromUtf8(caption), false);
        if (captionOut) *captionOut = c;
        grid->addWidget(c, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    };
    suiEdtCardCode = new QLineEdit(this);
    suiEdtCardCode->setObjectName(QStringLiteral("suiEdtCardCode"));
    // Routes the edit's events through eventFilter, which empties the card display when the edit
    // gains focus.
    suiEdtCardCode->installEventFilter(this);
    pair("lblCardCodeCaption", "会员卡号", suiEdtCardCode);
    lblCardType = label(this, "lblCardType");
    pair("lblCardTypeCaption", "卡类型", lblCardType);
    lblSalesType = label(this, "lblSalesType");
    pair("lblSalesTypeCaption", "消费方式", lblSalesType);
    lblHolder = label(this, "lblHolder");
    pair("lblHolderCaption", "持卡人", lblHolder);
    lblSendOperator = label(this, "lblSendOperator");
    pair("lblSendOperatorCaption", "发卡人", lblSendOperator);
    lblSendDate = label(this, "lblSendDate");
    pair("lblSendDateCaption", "发卡日期", lblSendDate);
    lblBeginDate = label(this, "lblBeginDate");
    pair("lblBeginDateCaption", "有效日期", lblBeginDate);
    lblDiscount = label(this, "lblDiscount");
    pair("lblDiscountCaption", "折扣", lblDiscount, &lblDiscountCaption);
    lblAmount = label(this, "lblAmount");
    pair("lblAmountCaption", "卡上余额", lblAmount, &lblAmountCaption);
    lblPoints = label(this, "lblPoints");
    pair("lblPointsCaption", "积分", lblPoints);
    layout->addLayout(grid);
    auto* services = new QHBoxLayout;
    btnPoints = SaleDialogButton(this, "btnPoints", "充减积分[F4]", false);
    btnTopUp = SaleDialogButton(this, "btnTopUp", "储值卡充值[F5]", false);
    btnPassword = SaleDialogButton(this, "btnPassword", "修改密码[F9]", false);
    services->addWidget(btnPoints);
    services->addWidget(btnTopUp);
    services->addWidget(btnPassword);
    layout->addLayout(services);
    btnOK = SaleDialogButton(this, "btnOK", "确 定[F12]", false);
    btnCancel = SaleDialogButton(this, "btnCancel", "取 消[Esc]", false);
    AddButtonRow(layout, btnOK, btnCancel);
    // Wraps a service method so that an exception ends in an error message instead of leaving the
    // slot. FormKeyDown has its own try block for the same methods when they are started by key.
    auto guarded = [this](void (TfrmSelectCards::*f)()) {
        return [this, f] {
            try {
                (this->*f)();
            } catch (const std::exception& e) {
                ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
            }
        };
    };
    connect(btnPoints, &QPushButton::clicked, this, guarded(&TfrmSelectCards::PointsService));
    connect(btnTopUp, &QPushButton::clicked, this, guarded(&TfrmSelectCards::TopUp));
    connect(btnPassword, &QPushButton::clicked, this, guarded(&TfrmSelectCards::ChangePassword));
    connect(btnOK, &QPushButton::clicked, this, guarded(&TfrmSelectCards::Confirm));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    AttachScreenKeyboard({suiEdtCardCode});
}

// Every showing starts without a card read. clearCard is called outright, because setFocus sends
// no focus event when the edit already has the focus.
void TfrmSelectCards::FormShow() {
    TfrmRootDialog::FormShow();
    blnSave = false;
    suiEdtCardCode->setFocus();
    clearCard();
}

bool TfrmSelectCards::eventFilter(QObject* watched, QEvent* e) {
    // The card edit starts afresh whenever it takes the focus.
    if (watched == suiEdtCardCode && e->type() == QEvent::FocusIn) clearCard();
    return TfrmRootDialog::eventFilter(watched, e);
}

// Empties the display and hides what depends on the kind of card; showCard brings back the parts
// that apply. The strPos globals are not touched here.
void TfrmSelectCards::clearCard() {
    suiEdtCardCode->clear();
    for (QLabel* l : {lblCardType, lblSalesType, lblHolder, lblSendOperator, lblSendDate, lblBeginDate, lblDiscount,
                      lblAmount, lblPoints})
        l->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{lblDiscountCaption, lblDiscount, lblAmountCaption, lblAmount,
                                                      btnPoints, btnTopUp})
        w->hide();
}

// Enter reads the card only while the edit has the focus; elsewhere it goes to the base class.
bool TfrmSelectCards::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    const int key = e->key();
    try {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focused == suiEdtCardCode) {
            ReadCard();
            return true;
        }
        switch (key) {
        case Qt::Key_F9:
            ChangePassword();
            return true;
        case Qt::Key_F4:
            // The button's visibility doubles as the test whether the card has this service, so F4
            // and F5 do nothing for other cards. The key is still consumed.
            if (btnPoints->isVisible()) PointsService();
            return true;
        case Qt::Key_F5:
            if (btnTopUp->isVisible()) TopUp();
            return true;
        case Qt::Key_F12:
            Confirm();
            return true;
        // Both steps are needed: when the edit already has the focus, setFocus alone would not
        // empty it.
        case Qt::Key_F2:
            suiEdtCardCode->clear();
            suiEdtCardCode->setFocus();
            return true;
        default:
            break;
        }
    } catch (const std::exception& ex) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(ex));
        return true;
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

// Checks the typed code and attaches the card to the sale. blnSave becomes true only at the very
// end, after showCard has succeeded.
void TfrmSelectCards::ReadCard() {
    // Kept in a local, because a message or the password dialog can hand the focus back to the
    // edit, and gaining focus empties it.
    const QString typed = suiEdtCardCode->text().trimmed();
    if (typed.isEmpty()) {
        ShowInfo(TranslateText(QStringLiteral("请输入")) + bracketed("会员卡号"));
        suiEdtCardCode->setFocus();
        return;
    }
    // Called by ReadSaleCard when it wants the password. The answer is the entry dialog's blnSave,
    // which pressOK sets once the password has matched.
    auto askPassword = [this](const QString& cardsCode) {
        TfrmCardPSWInput input(this);
        input.CardCode = cardsCode;
        input.exec();
        return input.blnSave;
    };
    const CardReadResult r =
        ReadSaleCard(ModeConnection(), typed, GetServerOrLocalTime().date(), askPassword, card);
    if (r.outcome != CardReadOutcome::Attached) {
        // Some outcomes carry no text, and then no box appears.
        if (!r.message.isEmpty()) ShowInfo(r.message);
        if (r.outcome != CardReadOutcome::PasswordRefused) {
            // The focus comes first and the text second; the other way round, the focus event
            // would wipe the text just restored. It ends up selected, so the next entry replaces
            // it. After a refused password the text is not restored.
            suiEdtCardCode->setFocus();
            suiEdtCardCode->setText(typed);
            suiEdtCardCode->selectAll();
        }
        return;
    }
    // The focus leaves the edit before the card is shown (taking the focus empties it).
    btnOK->setFocusPolicy(Qt::StrongFocus);
    btnOK->setFocus();
    // Shows the card's own code, which differs from the typed text when a telephone number was
    // entered.
    suiEdtCardCode->setText(strPosCardCode);
    showCard();
    blnSave = true;
}

// Fills the labels and sets which parts are visible. The comparisons below use the untranslated
// texts; TranslateText is applied only to what is displayed.
void TfrmSelectCards::showCard() {
    const QString cardType = card.text(QStringLiteral("CardType"));
    lblCardType->setText(TranslateText(cardType));
    lblSalesType->setText(TranslateText(strPosCardSalesType));
    lblHolder->setText(strPosCardHolder);
    lblSendOperator->setText(card.text(QStringLiteral("SendOperator")));
    lblSendDate->setText(dateText(card, "SendDate"));
    lblBeginDate->setText(dateText(card, "BeginDate"));
    lblDiscount->setText(Decimal::fromDouble(fltPosCardDiscount).toString());
    // MoneyText pads on the right to seven characters, so 12.5 comes back as "12.50" plus two
    // blanks, which trimmed() removes.
    lblAmount->setText(MoneyText(card.asDecimal(QStringLiteral("Amount"))).trimmed());
    lblPoints->setText(Decimal::fromDouble(fltPosCardPoints).toString());
    // Only a stored-value card shows its balance and offers the top-up; this visibility is also
    // what lets F5 through.
    const bool stored = CardKindOfType(cardType) == 2;
    lblAmountCaption->setVisible(stored);
    lblAmount->setVisible(stored);
    btnTopUp->setVisible(stored);
    // Cards that exchange points for gifts show no discount.
    const bool discountShown = strPosCardSalesType != QStringLiteral("积分兑换礼品");
    lblDiscountCaption->setVisible(discountShown);
    lblDiscount->setVisible(discountShown);
    // The points service is offered for two ways of using a card: a discount with collected
    // points, and points exchanged for gifts.
    btnPoints->setVisible(strPosCardSalesType == QStringLiteral("累计积分折扣") ||
                          strPosCardSalesType == QStringLiteral("积分兑换礼品"));
}

// Accepts once a card has been read; before that it acts like Enter in the edit. With a code typed
// and not yet read, the first F12 reads and shows the card and the second one closes the dialog.
void TfrmSelectCards::Confirm() {
    if (blnSave && !strPosCardCode.isEmpty()) {
        accept();
        return;
    }
    ReadCard();
}

// Shared precondition of points and top-up: a card has been read and the till is online. It tells
// the cashier what is missing, so the callers just return on false.
bool TfrmSelectCards::needsCardOnline() {
    if (strPosCardCode.isEmpty() || !blnSave) {
        ShowInfo(TranslateText(QStringLiteral("请输入")) + bracketed("会员卡号"));
        suiEdtCardCode->setFocus();
        return false;
    }
    if (blnPosOnLine != 1) {
        ShowInfo(QStringLiteral("该功能只在连网模式下有效！"));
        return false;
    }
    return true;
}

// Right, card and online mode are checked before the figure is asked for, so nobody types a number
// that cannot be used.
void TfrmSelectCards::PointsService() {
    if (!CashierHasRight(12)) {
        ShowInfo(bracketed("充减积分") + TranslateText(QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。")));
        return;
    }
    if (!needsCardOnline()) return;
    TfrmRootInput input(this);
    input.intDataType = idtDecimal;
    input.setPrompt(QStringLiteral("充减积分"), QStringLiteral("积分"));
    input.exec();
    if (!input.blnSave) return;
    const Decimal points = input.decResult; // as the dialog read it
    // Only zero is dropped here; the sign is passed on to AddCardPoints as it was entered.
    if (points.isZero()) return;
    try {
        const Decimal now = AddCardPoints(TDMFM::instance().conServer, TDMFM::instance().conClient, strPosCardCode,
                                          points);
        // The global and the label both take the returned total, so the sale and the display agree
        // with what was booked. If the call throws, both keep their old values.
        fltPosCardPoints = now.toDouble();
        lblPoints->setText(now.toString());
    } catch (const std::exception& e) {
        ShowError(failed("充减积分", ExceptionText(e)));
    }
}

// Follows the same steps as PointsService, under its own right. The cashier's name and the current
// date go along with the amount.
void TfrmSelectCards::TopUp() {
    if (!CashierHasRight(16)) {
        ShowInfo(bracketed("储值卡充值") + QStringLiteral(":") +
                 TranslateText(QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。")) + QStringLiteral("！"));
        return;
    }
    if (!needsCardOnline()) return;
    TfrmRootInput input(this);
    input.intDataType = idtDecimal;
    input.setPrompt(QStringLiteral("储值卡充值"), QStringLiteral("金额"));
    input.exec();
    if (!input.blnSave) return;
    const Decimal amount = input.decResult; // as the dialog read it
    if (amount.isZero()) return;
    // An inner try gives a message that names the top-up; errors outside it reach the general
    // handler of the caller.
    try {
        const Decimal balance = TopUpCard(TDMFM::instance().conServer, TDMFM::instance().conClient, strPosCardCode,
                                          amount, strPosCashierName, GetServerOrLocalTime().date());
        lblAmount->setText(MoneyText(balance).trimmed());
    } catch (const std::exception& e) {
        ShowError(failed("储值卡充值", ExceptionText(e)));
    }
}

// Tests card and online mode itself instead of calling needsCardOnline: the prompt names "卡号", and
// the focus stays where it is, so the displayed card is not cleared.
void TfrmSelectCards::ChangePassword() {
    if (!CashierHasRight(17)) {
        ShowInfo(bracketed("修改卡密码") + TranslateText(QStringLiteral("对不起，您没有权限使用该功能，请与后台管理员联系。")));
        return;
    }
    if (strPosCardCode.isEmpty() || !blnSave) {
        ShowInfo(TranslateText(QStringLiteral("请输入")) + bracketed("卡号"));
        return;
    }
    if (blnPosOnLine != 1) {
        ShowInfo(QStringLiteral("该功能只在连网模式下有效！"));
        return;
    }
    TfrmChangeCardPSW dialog(this);
    // Has to be set before exec(), because the dialog copies it into its label when it is shown.
    dialog.CarCode = strPosCardCode;
    dialog.exec();
}

// ---- card password ------------------------------------------------------------------------------------------

TfrmCardPSWInput::TfrmCardPSWInput(QWidget* owner) : TfrmRootInput(owner, QStringLiteral("frmCardPSWInput")) {
    intDataType = idtText;
    setPrompt(QStringLiteral("会员/储值卡密码输入"), QStringLiteral("密码："));
    suiEdtInput->setEchoMode(QLineEdit::Password);
}

// Replaces the plain OK of the input dialog with a check against the database. A database error or
// a wrong password leaves the dialog open with blnSave untouched; only a match sets it and closes.
void TfrmCardPSWInput::pressOK() {
    bool ok = false;
    try {
        ok = CheckCardPassword(ModeConnection(), CardCode, suiEdtInput->text());
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("存取数据库错误！"), ExceptionText(e));
        return;
    }
    if (!ok) {
        ShowInfo(QStringLiteral("您输入的密码不正确，请重新输入！"));
        suiEdtInput->setFocus();
        // Selecting the wrong entry lets the next keystroke replace it.
        suiEdtInput->selectAll();
        return;
    }
    blnSave = true;
    accept();
}

// Three masked edits and a label for the card code. Nothing is compared while typing; confirm()
// passes all three texts to ChangeCardPassword.
TfrmChangeCardPSW::TfrmChangeCardPSW(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmChangeCardPSW")) {
    setWindowTitle(QStringLiteral("修改卡密码"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lblCardCode = label(this, "lblCardCode");
    edtOld = new QLineEdit(this);
    edtOld->setObjectName(QStringLiteral("edtOld"));
    edtNew = new QLineEdit(this);
    edtNew->setObjectName(QStringLiteral("edtNew"));
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    for (QLineEdit* e : {edtOld, edtNew, edtConfirm}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
    }
    grid->addWidget(label(this, "lblCardCaption", QStringLiteral("卡号"), false), 0, 0);
    grid->addWidget(lblCardCode, 0, 1);
    grid->addWidget(label(this, "lblOldCaption", QStringLiteral("旧密码"), false), 1, 0);
    grid->addWidget(edtOld, 1, 1);
    grid->addWidget(label(this, "lblNewCaption", QStringLiteral("新密码"), false), 2, 0);
    grid->addWidget(edtNew, 2, 1);
    grid->addWidget(label(this, "lblConfirmCaption", QStringLiteral("确认新密码"), false), 3, 0);
    grid->addWidget(edtConfirm, 3, 1);
    layout->addLayout(grid);
    btnOK = SaleDialogButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnCancel = SaleDialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    AddButtonRow(layout, btnOK, btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { confirm(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    AttachScreenKeyboard({edtOld, edtNew, edtConfirm});
}

void TfrmChangeCardPSW::FormShow() {
    TfrmRootDialog::FormShow();
    lblCardCode->setText(CarCode);
    edtOld->setFocus();
}

// An empty message means success. The two texts for a wrong old password and for unequal new
// passwords keep the dialog open, with the focus on the edit to correct; any other message is
// shown and the dialog closes.
void TfrmChangeCardPSW::confirm() {
    QString message;
    try {
        message = ChangeCardPassword(TDMFM::instance().conServer, TDMFM::instance().conClient, CarCode,
                                     edtOld->text(), edtNew->text(), edtConfirm->text());
    } catch (const std::exception& e) {
        message = failed("修改卡密码", ExceptionText(e));
    }
    // The case is recognised by its translated text, so it must match the wording
    // ChangeCardPassword returns. If one side were reworded alone, the case would fall through to
    // ShowError and close the dialog.
    if (message == TranslateText(QStringLiteral("您输入的旧密码不正确。"))) {
        ShowInfo(message);
        edtOld->setFocus();
        return;
    }
    if (message == TranslateText(QStringLiteral("您输入新密码与新密码确认不一致。"))) {
        ShowInfo(message);
        edtNew->setFocus();
        return;
    }
    if (!message.isEmpty()) ShowError(message);
    accept();
}

} // namespace pos
