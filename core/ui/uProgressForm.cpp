/*
 * Shows a frameless window with a progress bar that advances in two ways: a timer tick adds one
 * step, and a step event from the running job adds several at once. Both work on the bar's own
 * value, the one record of the progress. FormShow fills in defaults and starts the timer, and
 * FormClose stops it. Ticks need a running event loop, while SendProgressStep calls the handler
 * directly, so its steps count even while the job keeps the loop waiting.
 */
#include "core/ui/uProgressForm.h"

#include <QCoreApplication>
#include <algorithm>
#include <QFrame>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultMax = 100;
constexpr int kDefaultInterval = 100;
constexpr int kStartPosition = 10;
} // namespace

// A null form is accepted and ignored. sendEvent delivers before it returns, which is why the
// event may live on the stack.
void SendProgressStep(QWidget* form, int steps) {
    if (!form) return;
    TProgressStepEvent message(steps);
    QCoreApplication::sendEvent(form, &message);
}

TfrmProgressForm::TfrmProgressForm(QWidget* owner)
    : TfrmRootDialog(owner, QStringLiteral("frmProgressForm")) {
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(404, 50);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    suiProgressBar1 = new QProgressBar(Panel1);
    suiProgressBar1->setObjectName(QStringLiteral("suiProgressBar1"));
    suiProgressBar1->setFixedSize(400, 12);
    suiProgressBar1->setRange(0, kDefaultMax);
    suiProgressBar1->setValue(kStartPosition);
    suiProgressBar1->setTextVisible(true);
    suiProgressBar1->setFormat(QStringLiteral("%p%"));
    suiProgressBar1->setAlignment(Qt::AlignCenter);

    auto* inner = new QVBoxLayout(Panel1);
    inner->setContentsMargins(1, 0, 1, 0);
    inner->addStretch();
    inner->addWidget(suiProgressBar1);
    inner->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TfrmProgressForm::Timer1Timer);
}

TfrmProgressForm::~TfrmProgressForm() = default;

int TfrmProgressForm::position() const {
    return suiProgressBar1->value();
}

// Set both fields before showing: the bar's maximum and the timer's interval are taken from them
// here only.
void TfrmProgressForm::FormShow() {
    // Its own showing: no rights check, initialisation, translation or log.
    if (intProgressMax == 0) intProgressMax = kDefaultMax;
    if (intTimerIntervel == 0) intTimerIntervel = kDefaultInterval;
    suiProgressBar1->setMaximum(intProgressMax);
    Timer1->setInterval(intTimerIntervel);
    Timer1->start();
}

void TfrmProgressForm::FormClose() {
    TfrmRootDialog::FormClose();
    Timer1->stop();
}

void TfrmProgressForm::placeWindow() {
    // At the centre of the window that owns it, else of the desktop.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A hidden or missing owner gives no useful centre, so the base class places the window then.
    if (owner && owner->isVisible()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->mapToGlobal(owner->rect().center()));
        move(frame.topLeft());
        return;
    }
    TfrmRootDialog::placeWindow();
}

void TfrmProgressForm::Timer1Timer() {
    const int max = intProgressMax > 0 ? intProgressMax : kDefaultMax;
    if (suiProgressBar1->value() < max) suiProgressBar1->setValue(suiProgressBar1->value() + 1);
}

// At 90 of 100, a message of 20 steps aims at 110 and stops at 100; a negative count cannot go
// below the minimum.
void TfrmProgressForm::WMProgressStep(const TProgressStepEvent& message) {
    // A bar cannot show more than its maximum: the position stops there.
    const int target = suiProgressBar1->value() + message.WParam;
    suiProgressBar1->setValue(std::clamp(target, suiProgressBar1->minimum(), suiProgressBar1->maximum()));
}

bool TfrmProgressForm::event(QEvent* e) {
    // The type number is the only proof that the cast is valid, so no other event class may use
    // WM_PROGRESSSTEP.
    if (e->type() == QEvent::Type(WM_PROGRESSSTEP)) {
        WMProgressStep(static_cast<const TProgressStepEvent&>(*e));
        return true;
    }
    return TfrmRootDialog::event(e);
}
