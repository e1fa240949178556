#pragma once
// The pop-up of one internal message: a small window on top of the others that
// appears below the bottom right corner of the desktop and slides up into view,
// 60 pixels every 150 ms, until its bottom edge meets the desktop's bottom.
// Several pop-ups end at the same place, the newest on top; each stays until
// the operator closes it.

#include "backoffice/retail/OAMessages.h"

#include <QRect>
#include <QWidget>

class QLabel;
class QTextEdit;
class QTimer;

class TfrmOARec : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmOARec(QWidget* owner = nullptr);

    // Fills the four controls, places the window just below the desktop at its
    // right edge and shows it; it then slides up by itself.
    void showMessage(const OAMessage& message);
    void fill(const OAMessage& message);

    // Where a pop-up stops on a desktop (its work area): the top at which its
    // frame's bottom meets the desktop's bottom, never above the desktop.
    static int stopTop(const QRect& desktop, int frameHeight);
    // The top after one tick: 60 pixels higher, but not beyond the stop.
    static int nextTop(int top, int stop);

    QLabel* lblSubject;
    QLabel* SendOperator;
    QLabel* lblSendTime;
    QTextEdit* ReceiveMsg;
    QTimer* Timer1;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void tick();
    QRect desktop() const;
};
