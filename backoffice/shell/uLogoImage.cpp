/*
 * Makes a top-level window whose three child labels get their pixmaps from the program's resources
 * and stay hidden, with a static getter that tolerates a null label.
 */
#include "backoffice/shell/uLogoImage.h"

#include "core/Language.h"

#include <QLabel>

// A QPointer goes back to null when the window is destroyed, so test it before use.
QPointer<TfrmLogoImage> frmLogoImage;

namespace {
QLabel* hiddenPicture(QWidget* owner, const char* name, const char* resource) {
    auto* image = new QLabel(owner);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(QPixmap(QLatin1String(resource)));
    image->setScaledContents(true);
    image->hide();
    return image;
}
} // namespace

TfrmLogoImage::TfrmLogoImage(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmLogoImage"));
    setWindowTitle(TranslateText(QStringLiteral("Logo 图片")));
    imgKelan_Title = hiddenPicture(this, "imgKelan_Title", ":/shell/logo_title.png");
    imgKelan_Welcome = hiddenPicture(this, "imgKelan_Welcome", ":/shell/logo_welcome.png");
    imgKelan_Background = hiddenPicture(this, "imgKelan_Background", ":/shell/logo_background.png");
}

QPixmap TfrmLogoImage::pictureOf(const QLabel* image) {
    return image ? image->pixmap() : QPixmap();
}
