/*
 * Shows a small fixed-size notice with a text and a progress bar while other work runs. The bar's
 * range holds the state: the constructor sets 0 to 1, which is still, and FormShow sets 0 to 0,
 * which Qt draws as endless motion and isAnimating reads back.
 */
#include "backoffice/retail/uMsg.h"

#include "core/ui/uMessageBoxDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmMsg::TfrmMsg(QWidget* owner) : TfrmRootSui(owner, QStringLiteral("frmMsg")) {
    // A busy notice is no module: nothing to check or log when it appears.
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    setFont(CjkFont(10));
    setFixedSize(320, 110);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfrmMsg { border: 1px solid #7a8a99; background: #f4f6f8; }"));
    setAttribute(Qt::WA_StyledBackground, true);

    lblMSG = new QLabel(QStringLiteral("系统正在处理中。。。。"), this);
    lblMSG->setObjectName(QStringLiteral("lblMSG"));
    lblMSG->setAlignment(Qt::AlignCenter);
    lblMSG->setWordWrap(true);

    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setFixedHeight(14);
    Animate1->setRange(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 22);
    layout->setSpacing(12);
    layout->addWidget(lblMSG, 1);
    layout->addWidget(Animate1);
}

void TfrmMsg::setMessage(const QString& text) {
    lblMSG->setText(text);
    // setText only schedules a paint for the event loop; repaint draws at once.
    lblMSG->repaint();
}

bool TfrmMsg::isAnimating() const {
    return Animate1->maximum() == 0;
}

void TfrmMsg::FormShow() {
    TfrmRootSui::FormShow();
    Animate1->setRange(0, 0); // busy mode: the bar runs by itself
}

void TfrmMsg::showEvent(QShowEvent* e) {
    // Spontaneous show events come from the window system, as on restoring, and do not move the
    // notice. On a 1920 by 1040 area it lands at 959 - 159 = 800 and 519 - 54 = 465.
    if (!e->spontaneous()) {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s) move(s->availableGeometry().center() - rect().center());
    }
    TfrmRootSui::showEvent(e);
}
