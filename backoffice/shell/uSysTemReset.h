#pragma once
// "系统重建" (TfrmSysTemReset): the dialog of the system reset. The work is
// SystemReset's; the dialog asks, shows the progress and says how it went.

#include "core/ui/Root.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

class TfrmSysTemReset : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmSysTemReset(QWidget* owner = nullptr);

    QCheckBox *chkKeepBase, *chkKeepFirst, *chkKeepUser;
    QProgressBar* pgbBackup;
    QPushButton *suibtBegin, *suibtCancel;

    void chkKeepBaseClick();
    void suibtBeginClick();
};
