/*
 * Lays out and runs a modal message box whose buttons, icon and height follow from the message
 * type and text. ExecMessageBoxDialog creates the box, fills it through setContent, blocks in exec
 * and then reads intReturn. The final layout is made in showEvent by prepareShow, so the content
 * has to be set before the box is shown. Buttons, keys and the countdown all end in the press
 * methods, which close through done; intReturn starts at 7 and only pressYes changes it, to 6.
 * InstallMessageDialog registers ExecMessageBoxDialog as the handler of the core message routines.
 */
#include "core/ui/uMessageBoxDialog.h"

#include "core/Language.h"
#include "core/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kWidth = 394;
constexpr int kTopHeight = 100;   // pnlTop's design height
constexpr int kBottomHeight = 50; // pnlBottom
constexpr int kDetailHeight = 120;
constexpr int kTitleBar = 23; // counted in the outer height
constexpr int kLabelLeft = 60;
constexpr int kLabelTop = 16;
constexpr int kLabelWidth = 300;
constexpr int kIcon = 40;

QLabel* makeIcon(QWidget* parent, const char* name, QStyle::StandardPixmap which) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedSize(kIcon, kIcon);
    l->setPixmap(parent->style()->standardIcon(which).pixmap(kIcon, kIcon));
    l->setAlignment(Qt::AlignCenter);
    l->hide();
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        int left) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, 8, 96, 32);
    b->setToolTip(hint);
    b->setAutoDefault(true);
    return b;
}
} // namespace

// The family is looked up once, on the first call, and kept for the life of the program. The
// application object must exist by then, and a font installed later is not noticed.
QFont CjkFont(double pointSize) {
    static const QString family = [] {
        const QString wanted = QStringLiteral("WenQuanYi Zen Hei");
        return QFontDatabase::hasFamily(wanted) ? wanted : QString();
    }();
    QFont f = QApplication::font();
    if (!family.isEmpty()) f.setFamily(family);
    f.setPointSizeF(pointSize);
    return f;
}

TfrmMessageBoxDialog::TfrmMessageBoxDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMessageBoxDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("提示"));
    setFont(CjkFont(9));
    // Provisional client height, 272 - 23 = 249; prepareShow replaces it with the height the
    // message needs.
    setFixedSize(kWidth, 272 - kTitleBar);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setGeometry(0, 0, kWidth, kTopHeight);

    lblTitle = new QLabel(pnlTop);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont titleFont = CjkFont(9);
    // The pixel size replaces the 9 points set by CjkFont, so the text is measured in the same
    // unit as the fixed label width it wraps in.
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setFixedWidth(kLabelWidth);
    lblTitle->move(kLabelLeft, kLabelTop);

    imgRemind = makeIcon(pnlTop, "imgRemind", QStyle::SP_MessageBoxInformation);
    imgAsk = makeIcon(pnlTop, "imgAsk", QStyle::SP_MessageBoxQuestion);
    imgAlarm = makeIcon(pnlTop, "imgAlarm", QStyle::SP_MessageBoxWarning);
    imgErr = makeIcon(pnlTop, "imgErr", QStyle::SP_MessageBoxCritical);

    txtMessage = new QPlainTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setReadOnly(true);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Mouse events of a scroll area go to its viewport, so a filter on the edit itself would not
    // see the double click.
    txtMessage->viewport()->installEventFilter(this);
    txtMessage->hide();

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    // A plain child widget does not paint its palette's window colour unless this is set; the grey
    // below would not show.
    pnlBottom->setAutoFillBackground(true);
    QPalette pal = pnlBottom->palette();
    pal.setColor(QPalette::Window, QColor(231, 231, 231));
    pnlBottom->setPalette(pal);

    btnYes = makeButton(pnlBottom, "btnYes", QStringLiteral("是"), QStringLiteral("Enter"), 96);
    btnNo = makeButton(pnlBottom, "btnNo", QStringLiteral("否"), QStringLiteral("Esc"), 232);
    btnOK = makeButton(pnlBottom, "btnOK", QStringLiteral("确定"), QStringLiteral("Enter"), 164);
    setTabOrder(btnYes, btnNo);
    setTabOrder(btnNo, btnOK);
    setTabOrder(btnOK, txtMessage);
    connect(btnYes, &QPushButton::clicked, this, &TfrmMessageBoxDialog::pressYes);
    connect(btnNo, &QPushButton::clicked, this, &TfrmMessageBoxDialog::pressNo);
    connect(btnOK, &QPushButton::clicked, this, &TfrmMessageBoxDialog::pressOK);

    // Kept from the design for callers that offer "do not show again"; the
    // message routines never show it.
    pnlSetting = new QWidget(this);
    pnlSetting->setObjectName(QStringLiteral("pnlSetting"));
    chkSetting = new QCheckBox(pnlSetting);
    chkSetting->setObjectName(QStringLiteral("chkSetting"));
    chkSetting->move(8, 4);
    pnlSetting->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMessageBoxDialog::countdownTick);
}

// The visibility set here on a box not yet shown is only a mark; prepareShow reads it back to
// decide whether the layout reserves room for the detail.
void TfrmMessageBoxDialog::setContent(int type, const QString& caption, const QString& message,
                                      int countdownSeconds, const QString& detail) {
    SecondsCountdown = countdownSeconds;
    setWindowTitle(caption);
    DialogType = type;
    lblTitle->setText(message);
    txtMessage->setPlainText(detail);
    txtMessage->setVisible(!detail.isEmpty());
}

// isVisibleTo asks whether the button would show together with the dialog, so the answer depends
// on the choice made in prepareShow and not on the box being on the screen.
bool TfrmMessageBoxDialog::usable(QWidget* button, QWidget* dialog) {
    return button->isVisibleTo(dialog) && button->isEnabled();
}

void TfrmMessageBoxDialog::prepareShow() {
    btnYes->setText(TranslateText(QStringLiteral("是")));
    btnNo->setText(TranslateText(QStringLiteral("否")));
    btnOK->setText(TranslateText(QStringLiteral("确定")));

    const bool question = DialogType == mdtQuestion;
    btnYes->setVisible(question);
    btnNo->setVisible(question);
    btnOK->setVisible(!question);

    // The label keeps its width and grows downwards with the text; a short
    // message is centred in the top panel, a long one grows the panel.
    int labelHeight = lblTitle->heightForWidth(kLabelWidth);
    // A negative height means the label cannot derive one from a width; the size hint then stands
    // in.
    if (labelHeight < 0) labelHeight = lblTitle->sizeHint().height();
    lblTitle->setFixedHeight(labelHeight);
    int topHeight = kTopHeight;
    int labelTop = kLabelTop;
    // A label 20 high fits (20 + 32 = 52) and is centred at (100 - 20) / 2 = 40. One 90 high needs
    // 122, so the panel grows to 122 and the label stays at 16, with 16 free below it.
    if (labelHeight + 32 > topHeight)
        topHeight = labelHeight + 32;
    else
        labelTop = (topHeight - labelHeight) / 2;
    lblTitle->move(kLabelLeft, labelTop);
    pnlTop->setGeometry(0, 0, kWidth, topHeight);

    const bool detail = txtMessage->isVisibleTo(this);
    // A short message with a detail gives 100 + 120 + 50 = 270, and an outer height of 293.
    const int clientHeight = topHeight + (detail ? kDetailHeight : 0) + kBottomHeight;
    m_outerHeight = clientHeight + kTitleBar;
    setFixedSize(kWidth, clientHeight);
    txtMessage->setGeometry(0, topHeight, kWidth, clientHeight - kBottomHeight - topHeight);
    pnlBottom->setGeometry(0, clientHeight - kBottomHeight, kWidth, kBottomHeight);
    pnlSetting->setGeometry(0, clientHeight - kBottomHeight - 25, kWidth, 25);

    // The order must match the DialogType values 0 to 3, because the index is compared with the
    // type. A type outside that range shows no icon and gets the OK button.
    QLabel* icons[] = {imgRemind, imgAsk, imgAlarm, imgErr};
    for (int i = 0; i < 4; ++i) {
        icons[i]->move(8, labelTop - 8);
        icons[i]->setVisible(i == DialogType);
    }

    if (SecondsCountdown > 0) Timer1->start();
    // Kept without the seconds, so that each tick builds the caption afresh instead of adding to
    // the last one.
    strbtnOKCaption = btnOK->text();
}

void TfrmMessageBoxDialog::showEvent(QShowEvent* e) {
    // A spontaneous show comes from the window system, for instance when a minimised window is
    // restored. Preparing again then would recentre the box and restart the timer.
    if (!e->spontaneous()) {
        prepareShow();
        // Centred on the screen with the size the layout just chose.
        if (QScreen* s = screen()) {
            const QRect area = s->availableGeometry();
            move(area.center().x() - width() / 2, area.center().y() - m_outerHeight / 2);
        }
    }
    QDialog::showEvent(e);
    if (usable(btnOK, this))
        btnOK->setFocus(Qt::OtherFocusReason);
    else if (usable(btnYes, this))
        btnYes->setFocus(Qt::OtherFocusReason);
}

void TfrmMessageBoxDialog::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // The numeric keypad's Enter carries the keypad modifier; masking it out lets that key count
    // as unmodified.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // A focused button answers for itself; anywhere else the key is the
        // default answer (OK, or Yes in a question).
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && (focused == btnYes || focused == btnNo || focused == btnOK) && usable(focused, this))
            focused->click();
        else if (usable(btnOK, this))
            btnOK->click();
        else if (usable(btnYes, this))
            btnYes->click();
        e->accept();
        return;
    }
    if (plain && key == Qt::Key_Escape) {
        // Esc is handled here for all types, including those with only an OK button, and the
        // answer stays 7.
        pressNo();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmMessageBoxDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtMessage->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        txtMessage->setFocus(Qt::MouseFocusReason);
        txtMessage->selectAll();
        // Swallowing the event keeps the edit's own double click, which selects one word, from
        // replacing the full selection.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TfrmMessageBoxDialog::done(int r) {
    // However the box closes (button, key, close box), the countdown ends with it.
    Timer1->stop();
    QDialog::done(r);
}

void TfrmMessageBoxDialog::pressOK() {
    if (usable(btnOK, this)) done(QDialog::Accepted);
}

// No usable() check here, unlike the other two: Esc must also close a box whose No button is
// hidden.
void TfrmMessageBoxDialog::pressNo() {
    done(QDialog::Rejected);
}

void TfrmMessageBoxDialog::pressYes() {
    if (!usable(btnYes, this)) return;
    // The answer travels in intReturn, not in the dialog's result code, since OK also ends with
    // Accepted but leaves 7.
    intReturn = 6;
    done(QDialog::Accepted);
}

// With 3 seconds the plain caption stands for the first second, then come "(2s)", "(1s)" and
// "(0s)", and the last of these presses OK.
void TfrmMessageBoxDialog::countdownTick() {
    --SecondsCountdown;
    btnOK->setText(strbtnOKCaption + QStringLiteral(" (") + QString::number(SecondsCountdown) +
                   QStringLiteral("s)"));
    if (SecondsCountdown <= 0) {
        Timer1->stop();
        pressOK(); // does nothing in a question, whose OK button is hidden
    }
}

int ExecMessageBoxDialog(int type, const QString& caption, const QString& message, int countdownSeconds,
                         const QString& detail) {
    // Widgets need a QApplication. Without one nothing is shown and the caller gets 7, the same as
    // No.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 7;
    // exec runs an event loop in which the dialog can be destroyed; the QPointer then turns null
    // and the answer counts as 7.
    QPointer<TfrmMessageBoxDialog> dlg = new TfrmMessageBoxDialog(nullptr);
    dlg->setContent(type, caption, message, countdownSeconds, detail);
    dlg->exec();
    if (!dlg) return 7;
    const int result = dlg->intReturn;
    delete dlg.data();
    return result;
}

void InstallMessageDialog() {
    SetMessageHandler(&ExecMessageBoxDialog);
}
