#pragma once
// The logo holder "Logo 图片" (frmLogoImage): a window that is never shown and
// only keeps the program's pictures, the title banner, the welcome picture and
// the background behind the module windows. The main window creates it and
// takes its background from it; the guide page and the wizard copy pictures
// from it through the shared instance.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;

class TfrmLogoImage : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmLogoImage(QWidget* owner = nullptr);

    // The hidden pictures, each a QLabel holding its pixmap.
    QLabel* imgKelan_Title = nullptr;
    QLabel* imgKelan_Welcome = nullptr;
    QLabel* imgKelan_Background = nullptr;

    // A picture's pixmap (empty when the label has none).
    static QPixmap pictureOf(const QLabel* image);
};

// The shared instance, set by the main window's creation (null before).
extern QPointer<TfrmLogoImage> frmLogoImage;
