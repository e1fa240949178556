/*
 * Shows one received message in a small window that slides up from the bottom edge of the desktop.
 * showMessage fills the window and places it just below the usable area; the show event starts the
 * timer, and each tick moves it up until stopTop is reached, where the timer stops.
 */
#include "backoffice/retail/uOARec.h"

#include "core/Language.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>
#include <QTimer>

namespace {
constexpr int kStep = 60;
// Measured from the right edge to the window's left side: with a width of 299, 11 pixels remain,
// less the frame.
constexpr int kFromRight = 310;

QLabel* caption(const char* text, QWidget* parent) {
    auto* l = new QLabel(TranslateText(QString::fromUtf8(text)), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* value(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Without this QLabel would guess the format, and a subject that looks like markup would be
    // rendered as such.
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

TfrmOARec::TfrmOARec(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("frmOARec"));
    // A window of its own even when owned by the main window.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing destroys the window, so a pointer kept to it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TranslateText(QStringLiteral("OA接收")));
    setFont(CjkFont(9));
    setFixedSize(299, 243);

    lblSubject = value("lblSubject", this);
    QFont bold = lblSubject->font();
    bold.setBold(true);
    lblSubject->setFont(bold);
    SendOperator = value("SendOperator", this);
    lblSendTime = value("lblSendTime", this);
    ReceiveMsg = new QTextEdit(this);
    ReceiveMsg->setObjectName(QStringLiteral("ReceiveMsg"));
    ReceiveMsg->setReadOnly(true);
    ReceiveMsg->setAcceptRichText(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    grid->addWidget(caption("信息主题：", this), 0, 0);
    grid->addWidget(lblSubject, 0, 1);
    grid->addWidget(ReceiveMsg, 1, 0, 1, 2);
    grid->addWidget(caption("发送人：", this), 2, 0);
    grid->addWidget(SendOperator, 2, 1);
    grid->addWidget(caption("发时间：", this), 3, 0);
    grid->addWidget(lblSendTime, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(150);
    connect(Timer1, &QTimer::timeout, this, &TfrmOARec::tick);
}

void TfrmOARec::fill(const OAMessage& message) {
    SendOperator->setText(message.senderName);
    lblSendTime->setText(FormatOASendTime(message.sendTime));
    // The message is the sender's plain text; it is never read as markup.
    ReceiveMsg->setPlainText(message.message);
    lblSubject->setText(message.subject);
}

// Uses the screen of the owner when there is one, else the primary screen, and a plain 1024 by 768
// area when no screen is known.
QRect TfrmOARec::desktop() const {
    QScreen* s = QGuiApplication::primaryScreen();
    if (QWidget* w = parentWidget(); w && w->screen()) s = w->screen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TfrmOARec::showMessage(const OAMessage& message) {
    fill(message);
    const QRect area = desktop();
    move(area.x() + area.width() - kFromRight, area.y() + area.height());
    show();
    raise();
}

// The top at which the whole frame just fits: an area 1040 high from 0 and a frame of 272 give
// 768. A frame taller than the area stops at the area's top, which keeps the title bar in reach.
int TfrmOARec::stopTop(const QRect& desktop, int frameHeight) {
    return qMax(desktop.top(), desktop.top() + desktop.height() - frameHeight);
}

// The last step is shortened to end exactly on the stop: from 1040 to 768 the tops are 980, 920,
// 860, 800 and 768, not 740.
int TfrmOARec::nextTop(int top, int stop) {
    return top > stop ? qMax(top - kStep, stop) : top;
}

void TfrmOARec::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) Timer1->start();
}

// The stop is worked out anew at each tick, so a change of the desktop area or frame height during
// the slide is followed.
void TfrmOARec::tick() {
    const int stop = stopTop(desktop(), frameGeometry().height());
    if (y() > stop)
        move(x(), nextTop(y(), stop));
    else
        Timer1->stop();
}
