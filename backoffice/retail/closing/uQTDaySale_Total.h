#pragma once
// "零售数据日结": closes the open till sales on demand (DaySaleClosing) and
// checks them first when wished ("检查零售数据", CheckRetailData). The run
// also works without the dialog: the timed closing and the roll-over call
// RunDaySaleClosing(nullptr).

#include "core/ui/Root.h"

class QProgressBar;
class QPushButton;

class TfrmQTDaySale_Total : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmQTDaySale_Total(QWidget* owner = nullptr);
    QPushButton* suiButton1;
    QPushButton* btnCheckData;
    QProgressBar* pgbBackup;
    void suiButton1Click();
    void btnCheckDataClick();
    // Shows the bar at the position and paints it at once: the run holds the
    // window thread, so no event loop paints it meanwhile.
    void showProgress(int percent);
    void hideProgress();
};

// The run. intUnattendedMode 1 (or no dialog) is unattended: nothing is shown
// but a failure. Attended, the dialog's bar follows the run and the outcome
// is said. Messages come after the commit or the rollback.
void RunDaySaleClosing(TfrmQTDaySale_Total* dialog);
