/*
 * Leads clicks, F4, F5 and Enter into the one Download method, which runs the download and reports
 * how it ended. blnDown is set for the whole run: meanwhile a second start is dropped, and
 * closeEvent and reject both refuse to close. The dialog closes itself after a finished run, even
 * one with failed tables, but stays open after an exception.
 */
#include "pos/uDownloadOptions.h"

#include "core/Messages.h"
#include "core/db/Connection.h"
#include "pos/DMFM.h"
#include "pos/data/Download.h"
#include "pos/uShowMessage.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pos {

TfrmDownloadOptions::TfrmDownloadOptions(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmDownloadOptions")) {
    setWindowTitle(QStringLiteral("选择下载方式"));
    auto* box = new QVBoxLayout(this);
    btnIncremental = new QPushButton(QStringLiteral("增量下载 [F4]"), this);
    btnIncremental->setObjectName(QStringLiteral("btnIncremental"));
    lblIncremental = new QLabel(QStringLiteral("增量下载即只下载后台新增或修改过的基本资料。"), this);
    lblIncremental->setObjectName(QStringLiteral("lblIncremental"));
    btnFull = new QPushButton(QStringLiteral("全部下载 [F5]"), this);
    btnFull->setObjectName(QStringLiteral("btnFull"));
    lblFull = new QLabel(QStringLiteral("全部下载即重新下载后台的基本资料。"), this);
    lblFull->setObjectName(QStringLiteral("lblFull"));
    for (QLabel* l : {lblIncremental, lblFull})
        l->setWordWrap(true);
    box->addWidget(btnIncremental);
    box->addWidget(lblIncremental);
    box->addSpacing(12);
    box->addWidget(btnFull);
    box->addWidget(lblFull);
    connect(btnIncremental, &QPushButton::clicked, this, [this] { Download(false); });
    connect(btnFull, &QPushButton::clicked, this, [this] { Download(true); });
    resize(420, 220);
}

void TfrmDownloadOptions::FormShow() {
    TfrmRootDialog::FormShow();
    blnDown = false;
    btnIncremental->setFocus();
}

void TfrmDownloadOptions::Download(bool full) {
    // Drops a key or click that is handled while a download is still running.
    if (blnDown) return;
    blnDown = true;
    DownloadResult result;
    try {
        result = DownloadWithProgress(this, full ? DownloadMode::Full : DownloadMode::Incremental, true);
    } catch (const std::exception& e) {
        // A table copied whole stops the download where it failed.
        blnDown = false;
        // The flag is already down, so after the message the cashier can try again or leave.
        ShowError(QStringLiteral("下载失败！"), ExceptionText(e));
        return;
    }
    blnDown = false;
    // With failed tables the completion message is left out, but the dialog still closes.
    if (result.failures.isEmpty()) ShowInfo(QStringLiteral("下载完成！"));
    accept();
}

bool TfrmDownloadOptions::FormKeyDown(QWidget* focused, QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier) {
        if (e->key() == Qt::Key_F4) {
            Download(false);
            return true;
        }
        if (e->key() == Qt::Key_F5) {
            Download(true);
            return true;
        }
        // Enter counts just for a focused button. FormShow puts the focus on btnIncremental, so
        // Enter straight after opening fetches the changes.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            (focused == btnIncremental || focused == btnFull)) {
            Download(focused == btnFull);
            return true;
        }
    }
    return TfrmRootDialog::FormKeyDown(focused, e);
}

void TfrmDownloadOptions::closeEvent(QCloseEvent* e) {
    if (blnDown) {
        e->ignore();
        return;
    }
    TfrmRootDialog::closeEvent(e);
}

// Needed beside closeEvent, for a cancel that does not arrive as a close event.
void TfrmDownloadOptions::reject() {
    if (!blnDown) TfrmRootDialog::reject();
}

} // namespace pos
