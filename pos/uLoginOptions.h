#pragma once
// The start-up dialog "登录模式": online or offline selling, and the language.

#include "pos/Root.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace pos {

class TfrmLoginOptions : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmLoginOptions(QWidget* owner = nullptr);
    int intOptions = 0; // 0 cancelled, 1 online, 2 offline
    QLabel* LoginPhoto;
    QPushButton *btnOnline, *btnOffline;
    QGroupBox* suiRadioGroupLanguage;
    QRadioButton *rbChinese, *rbEnglish;

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;

  private:
    void chooseLanguage(int language);
};

} // namespace pos
