/*
 * Base for frameless windows that cover the primary screen and put their content on Panel1, which
 * fills them without margins.
 */
#include "pos/uFullSreen.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace pos {

TfrmRootFullSreen::TfrmRootFullSreen(QWidget* owner, const QString& formName) : TfrmRoot(owner, formName) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    layout->addWidget(Panel1);
    // With no screen found the window keeps its default geometry.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
}

} // namespace pos
