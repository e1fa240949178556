/*
 * Shows a small window while long work runs in the same thread, and wraps the download and upload
 * of till data in it. start() opens the window and setMessage() changes its text; both force a
 * repaint, because no ordinary event loop runs until the work ends. The wrappers hide the window
 * before they report failures or pass an exception on. The text functions translate their parts
 * themselves, so callers hand over untranslated topics.
 */
#include "pos/uShowMessage.h"

#include "core/Language.h"
#include "core/Messages.h"
#include "core/ProAndFunc.h"
#include "pos/DMFM.h"
#include "pos/PosGlobals.h"
#include "pos/uRootInput.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace pos {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The window's own texts are data: they are translated where they are made.
QLabel* messageLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblMsg"));
    l->setProperty("tessNoTranslate", true);
    // Text such as "<A>" appears as it stands instead of being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setMinimumWidth(380);
    return l;
}

// With the range 0 to 1 the bar stands still; start() switches it to the busy state.
QProgressBar* animation(QWidget* parent) {
    auto* a = new QProgressBar(parent);
    a->setObjectName(QStringLiteral("Animate1"));
    a->setTextVisible(false);
    a->setFixedHeight(12);
    a->setRange(0, 1);
    return a;
}
} // namespace

// Not modal and opened with show(), so control returns to the caller at once and the work can
// begin.
TfrmShowMessage::TfrmShowMessage(QWidget* owner, const QString& formName) : TfrmRootDialog(owner, formName) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    lblMsg = messageLabel(this);
    Animate1 = animation(this);
    layout->addWidget(lblMsg);
    layout->addWidget(Animate1);
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid #5b7db1; }"));
}

// The text is set before adjustSize() so that the window is sized for it, and painting is forced
// last, once the window is visible.
void TfrmShowMessage::start(const QString& text) {
    lblMsg->setText(text);
    Animate1->setRange(0, 0); // a busy bar: it runs for as long as the work does
    adjustSize();
    show();
    raise();
    repaintNow();
}

void TfrmShowMessage::setMessage(const QString& text) {
    lblMsg->setText(text);
    repaintNow();
}

// Timers and other waiting events are delivered in the middle of the caller's work, so that work
// must tolerate their handlers running. repaint() then paints at once, where update() would only
// queue a request that nobody serves until the work ends.
void TfrmShowMessage::repaintNow() {
    // Only painting and timers: a key or click meanwhile waits for the work to end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

TfrmSplash::TfrmSplash(QWidget* owner) : TfrmShowMessage(owner, QStringLiteral("frmSplash")) {
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    const QPixmap welcome = LoadSysFilePicture(QStringLiteral("Welcome"));
    // The picture is fitted into 420 by 240 with its proportions kept: 840 by 240 becomes 420 by
    // 120, and a smaller one is enlarged. Without a picture the label is hidden and takes no room.
    if (!welcome.isNull())
        Image1->setPixmap(welcome.scaled(420, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        Image1->hide();
    // The cast relies on the base constructor having installed a QVBoxLayout. Position 0 puts the
    // picture above the message.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, Image1);
}

QString DownloadProgressText(const QString& topic) {
    return TranslateText(QStringLiteral("正在从服务器下载")) + QStringLiteral("【") + TranslateText(topic) +
           QStringLiteral("】") + TranslateText(QStringLiteral("请稍候")) + QStringLiteral("..........");
}

// With 3 sales and 1 shift the second line ends its two entries in ":(3)" and ":(1)".
QString UploadProgressText(const UploadCounts& counts) {
    return TranslateText(QStringLiteral("正在上传数据到服务器")) + QStringLiteral("......") +
           TranslateText(QStringLiteral("请稍候")) + QStringLiteral(".............. ") + kCrLf +
           TranslateText(QStringLiteral("销售记录")) + QStringLiteral(":(") + QString::number(counts.sales) +
           QStringLiteral("), ") + TranslateText(QStringLiteral("交接班记录")) + QStringLiteral(":(") +
           QString::number(counts.shifts) + QStringLiteral(")");
}

QString ConnectingText() {
    return TranslateText(QStringLiteral("正在与服务器建立连接，请稍后。")) + QStringLiteral(".........");
}

// Failures of single topics come back in the result and are shown one by one, and the result is
// still returned. An exception goes to the caller instead, with no failure list shown.
DownloadResult DownloadWithProgress(QWidget* owner, DownloadMode mode, bool withPromotions) {
    // The quantity price breaks come before the first topic: the window shows from the start.
    TfrmShowMessage progress(owner);
    progress.start(DownloadProgressText(QStringLiteral("基本资料")));
    DownloadResult result;
    try {
        result = DownloadBaseData(
            TDMFM::instance().conServer, TDMFM::instance().conClient, mode, withPromotions,
            [&progress](const QString& topic) { progress.setMessage(DownloadProgressText(topic)); });
    } catch (...) {
        progress.hide();
        throw;
    }
    // The window stays on top of others, so it is hidden before any message box opens.
    progress.hide();
    for (const DownloadFailure& f : result.failures)
        ShowError(DownloadFailureText(f));
    return result;
}

UploadResult UploadWithProgress(QWidget* owner) {
    Connection& client = TDMFM::instance().conClient;
    TfrmShowMessage progress(owner);
    UploadResult result;
    try {
        // The counts are taken from the local database before the window opens. The query stands
        // inside the try block, so its failure takes the same way out; hiding a window not yet
        // shown does nothing.
        progress.start(UploadProgressText(CountWaitingUploads(client)));
        result = UploadToServer(TDMFM::instance().conServer, client, {}, strPosCashierName);
    } catch (...) {
        progress.hide();
        throw;
    }
    progress.hide();
    for (const QString& m : result.messages)
        ShowError(m);
    // Booked although the server no longer covered them: said once, all together.
    if (!result.notices.isEmpty()) ShowInfo(result.notices.join(kCrLf + kCrLf));
    return result;
}

} // namespace pos
