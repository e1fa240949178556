#pragma once
// "自动备份": the schedule of the current account's automatic backup.

#include "core/ui/Root.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

class TfrmAutoBackUp : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmAutoBackUp(QWidget* owner = nullptr);
    void IniForm() override;

    QTimeEdit* dtpBackTime = nullptr;
    QGroupBox* suiDBRadioGroup2 = nullptr; // 4 daily, 8 weekly
    QButtonGroup* backType = nullptr;
    QGroupBox* suiDBRadioGroup1 = nullptr; // the weekday: 1 Sunday ... 64 Saturday
    QButtonGroup* backNum = nullptr;
    QLineEdit* dbeBackUpDir = nullptr;
    QCheckBox* chkStop = nullptr;
    QLabel* lblNote = nullptr;
    // Chooses a file name in the target folder; empty when cancelled. Tests replace it.
    std::function<QString(QWidget*)> chooseFile;

  public slots:
    void suiDBRadioGroup2Change();
    void btDirClick();
    void suibtackUpClick();
};
