#pragma once
// The start-up window shown, not modally, while the first connection to the
// database server is made: a picture, the message "正在与服务器建立连接，请稍候..."
// and a running animation that the start-up switches on and off.

#include "core/ui/Root.h"

#include <QPixmap>

class QLabel;
class QProgressBar;
class QWidget;

class TfrmSplash : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSplash(QWidget* owner = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

    // The welcome picture of the program's own title; shown when the title
    // (strAppTitle) contains "柯岚". Without one the window draws its own.
    static void setWelcomePicture(const QPixmap& picture);

    QLabel* Image1; // stretched over the window
    QLabel* lblMsg;
    QWidget* pnlBottom;
    QProgressBar* Animate1;

  protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    QPixmap drawnPicture() const;
};
