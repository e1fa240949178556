#pragma once
// The small progress window long jobs show while they run: a bar that creeps
// forward on its own timer (by default from 10 to 100 in 9 seconds) and that
// the job advances after each stage by sending WM_PROGRESSSTEP.
//
// Use: create it with the calling window as owner, show() it (modeless) and
// repaint(), do the work, SendProgressStep(form, 10/20/50) after each stage,
// and delete it at the end. It checks no rights and writes no log.

#include "core/ui/Root.h"

#include <QEvent>

class QProgressBar;
class QTimer;
class QFrame;

// The window message that advances a progress window; its one argument
// (WParam) is the number of steps.
constexpr int WM_PROGRESSSTEP = QEvent::User + 2;

class TProgressStepEvent : public QEvent {
  public:
    explicit TProgressStepEvent(int steps) : QEvent(QEvent::Type(WM_PROGRESSSTEP)), WParam(steps) {}
    int WParam;
};

// Sends WM_PROGRESSSTEP to the window at once (the bar has moved on return).
void SendProgressStep(QWidget* form, int steps);

class TfrmProgressForm : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmProgressForm(QWidget* owner = nullptr);
    ~TfrmProgressForm() override;

    int intProgressMax = 0;   // the bar's maximum; 0 means 100
    int intTimerIntervel = 0; // the timer's interval in milliseconds; 0 means 100

    QFrame* Panel1;
    QProgressBar* suiProgressBar1;
    QTimer* Timer1;

    int position() const;
    // One tick of the timer: one step forward while below the maximum.
    void Timer1Timer();

  protected:
    bool event(QEvent* e) override;
    void FormShow() override;
    void FormClose() override;
    void placeWindow() override;
    // Advances the bar by the message's step count, up to its maximum.
    void WMProgressStep(const TProgressStepEvent& message);
};
