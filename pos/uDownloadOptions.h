#pragma once
// "选择下载方式": the sale screen's download (Ctrl+X, online only). The
// cashier takes either the changes since the last download or everything
// again; the dialog stays open, and refuses to close, while it runs.

#include "pos/Root.h"

class QPushButton;
class QLabel;

namespace pos {

class TfrmDownloadOptions : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmDownloadOptions(QWidget* owner = nullptr);

    QPushButton *btnIncremental, *btnFull;
    QLabel *lblIncremental, *lblFull;
    // A download is running.
    bool blnDown = false;

    // Runs the download (incremental or full, promotions included), shows
    // each table that failed, then closes.
    void Download(bool full);

  protected:
    void FormShow() override;
    bool FormKeyDown(QWidget* focused, QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
};

} // namespace pos
