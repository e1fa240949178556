#pragma once
// The busy notice shown while a long task runs (the account upgrade): a small
// frameless window, on top of the others and centred on the desktop, with a
// text and a running animation.

#include "core/ui/Root.h"

class QLabel;
class QProgressBar;

class TfrmMsg : public TfrmRootSui {
    Q_OBJECT
  public:
    explicit TfrmMsg(QWidget* owner = nullptr);

    // Shows the text at once, even while the caller keeps the event loop busy.
    // The text is shown as given (callers pass translated texts).
    void setMessage(const QString& text);
    bool isAnimating() const;

    QLabel* lblMSG;
    QProgressBar* Animate1; // a busy indicator while it runs

  protected:
    void FormShow() override;
    void showEvent(QShowEvent* e) override;
};
