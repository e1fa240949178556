#pragma once
// The till's busy windows. TfrmShowMessage is the progress window of the
// download and the upload: no title bar, a message label and a running
// animation, repainted as the work moves on so the till never looks frozen.
// TfrmSplash is shown while a server connection opens.
//
// DownloadWithProgress and UploadWithProgress run the download and the upload
// of the till's data with the progress window in front and its topic text,
// and show what they have to say afterwards.

#include "pos/Root.h"
#include "pos/data/Download.h"
#include "pos/data/Upload.h"

class QLabel;
class QProgressBar;

namespace pos {

class TfrmShowMessage : public TfrmRootDialog {
    Q_OBJECT
  public:
    explicit TfrmShowMessage(QWidget* owner = nullptr,
                             const QString& formName = QStringLiteral("frmShowMessage"));
    QLabel* lblMsg;
    QProgressBar* Animate1;

    // Shows the window (not modally) with the text and the animation running,
    // and paints it at once: the work that follows blocks the window thread.
    void start(const QString& text);
    // A new text, painted at once; the animation moves on.
    void setMessage(const QString& text);
    // Lets the window paint itself (no input reaches the till meanwhile).
    void repaintNow();
};

class TfrmSplash : public TfrmShowMessage {
    Q_OBJECT
  public:
    explicit TfrmSplash(QWidget* owner = nullptr);
    QLabel* Image1;
};

// "正在从服务器下载【topic】请稍候.........." (translated).
QString DownloadProgressText(const QString& topic);
// "正在上传数据到服务器......请稍候.............. " CR LF
// "销售记录:(n), 交接班记录:(m)" (translated).
QString UploadProgressText(const UploadCounts& counts);
// "正在与服务器建立连接，请稍后。........." (translated).
QString ConnectingText();

// The download with its progress window; each table that failed gets its box.
DownloadResult DownloadWithProgress(QWidget* owner, DownloadMode mode, bool withPromotions);
// The upload (online only) with its progress window; then the box of each
// record left on the till and one box with what was booked past a floor.
UploadResult UploadWithProgress(QWidget* owner);

} // namespace pos
