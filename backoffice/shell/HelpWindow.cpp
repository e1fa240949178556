/*
 * Shows a local HTML page in a window that belongs to its owner and is reused while it stays open.
 * ShowHelpWindow finds or makes the window, has showPage load the file, and brings the window
 * forward only if that worked.
 */
#include "backoffice/shell/HelpWindow.h"

#include "core/Language.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    // Closing destroys the window, so a later request builds a new one; keep no pointer to it
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TranslateText(QStringLiteral("帮助说明")));
    txtHelp = new QTextBrowser(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    // A page of ours links to the other language's page beside it; an address
    // outside them is left to the desktop.
    txtHelp->setOpenLinks(true);
    txtHelp->setOpenExternalLinks(true);
    btnClose = new QPushButton(TranslateText(QStringLiteral("关闭")), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtHelp, 1);
    layout->addLayout(buttons);
    resize(860, 640);
}

bool THelpWindow::showPage(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) return false;
    txtHelp->setSearchPaths({info.absolutePath()});
    txtHelp->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    // A page without visible text counts as unreadable, even though the file exists.
    return !txtHelp->toPlainText().trimmed().isEmpty();
}

bool ShowHelpWindow(QWidget* owner, const QString& file) {
    THelpWindow* window =
        owner ? owner->findChild<THelpWindow*>(QStringLiteral("frmHelp"), Qt::FindDirectChildrenOnly)
              : nullptr;
    const bool made = !window;
    if (made) window = new THelpWindow(owner);
    if (!window->showPage(file)) {
        // Only a window made by this call is deleted; one the user already had open stays.
        if (made) delete window;
        return false;
    }
    // A reused window may date from before a language change, so its texts are set again.
    window->setWindowTitle(TranslateText(QStringLiteral("帮助说明")));
    window->btnClose->setText(TranslateText(QStringLiteral("关闭")));
    window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}
