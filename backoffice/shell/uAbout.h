#pragma once
// The About box: the program title as translated at log-in, the edition and
// the account's data version.

#include "core/ui/Root.h"

class QLabel;

class TfrmAbout : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmAbout(QWidget* owner = nullptr);
    void IniForm() override;

    QLabel* lblSoftwareName = nullptr;
    QLabel* lblVesion = nullptr;
    QLabel* lblVersionNo = nullptr;
};
