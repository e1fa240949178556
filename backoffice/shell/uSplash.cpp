/*
 * Shows a frameless start window with a picture, a message strip along the bottom and a progress
 * bar while the program connects. The picture is either one handed in beforehand through a static
 * setter or one painted here from the program title. It is chosen again at each show, because
 * title and picture may arrive after construction. The bar's range is the only record of whether
 * the animation runs.
 */
#include "backoffice/shell/uSplash.h"

#include "core/Globals.h"
#include "core/Language.h"
#include "core/ui/uMessageBoxDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>

namespace {
constexpr int kWidth = 460;
constexpr int kHeight = 290;
constexpr int kBottom = 46;

// Held in a function so that the pixmap is created at first use: Qt needs the application object
// before a QPixmap exists, which a namespace-level static would not guarantee. All splash windows
// share it.
QPixmap& welcomePicture() {
    static QPixmap p;
    return p;
}
} // namespace

TfrmSplash::TfrmSplash(QWidget* owner) : TfrmRootDialog(owner, QStringLiteral("frmSplash")) {
    // It appears before anyone has logged in: there are no rights to check and
    // no log to write yet.
    blnSkipRightsCheck = true;
    blnSkipOpenLog = true;
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(CjkFont(9));
    setFixedSize(kWidth, kHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    // No layout manages the image. It covers the whole window, and the strip created after it lies
    // on top.
    Image1->setGeometry(rect());

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setAutoFillBackground(true);
    QPalette pal = pnlBottom->palette();
    pal.setColor(QPalette::Window, QColor(236, 240, 245));
    pnlBottom->setPalette(pal);

    lblMsg = new QLabel(pnlBottom);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText);

    Animate1 = new QProgressBar(pnlBottom);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setFixedSize(110, 12);
    // Range 0 to 1 is the resting state; startAnimation changes it to 0 to 0.
    Animate1->setRange(0, 1);

    auto* row = new QHBoxLayout(pnlBottom);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(12);
    row->addWidget(lblMsg, 1);
    row->addWidget(Animate1);

    Image1->setPixmap(drawnPicture());
    // Places image and strip before the first show. There is no real event yet, so null is passed
    // and the handler skips the base class for it.
    resizeEvent(nullptr);
}

// Only stores the picture; a splash already on screen keeps its own until it is shown again.
void TfrmSplash::setWelcomePicture(const QPixmap& picture) {
    welcomePicture() = picture;
}

void TfrmSplash::startAnimation() {
    // A QProgressBar whose minimum and maximum are both 0 shows a moving busy indicator instead of
    // a percentage.
    Animate1->setRange(0, 0);
}

void TfrmSplash::stopAnimation() {
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
}

bool TfrmSplash::isAnimating() const {
    return Animate1->maximum() == 0;
}

void TfrmSplash::FormShow() {
    TfrmRootDialog::FormShow();
    lblMsg->setText(TranslateText(QStringLiteral("正在与服务器建立连接，请稍候...................")));
    // The stored picture needs both a matching title and a non-null pixmap; otherwise the painted
    // one is used.
    if (strAppTitle.contains(QStringLiteral("柯岚")) && !welcomePicture().isNull())
        Image1->setPixmap(welcomePicture());
    else
        Image1->setPixmap(drawnPicture()); // the title may have been set since creation
}

void TfrmSplash::resizeEvent(QResizeEvent* e) {
    if (e) TfrmRootDialog::resizeEvent(e);
    Image1->setGeometry(rect());
    pnlBottom->setGeometry(0, height() - kBottom, width(), kBottom);
}

QPixmap TfrmSplash::drawnPicture() const {
    QPixmap pix(kWidth, kHeight);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 0, kHeight);
    g.setColorAt(0, QColor(32, 78, 128));
    g.setColorAt(1, QColor(92, 150, 200));
    // A new QPixmap has undefined content, so the gradient must fill all of it before anything
    // else is drawn.
    p.fillRect(pix.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 60));
    // Six faint rings around the point (420, 20), with radii from 60 to 230 in steps of 34; the
    // parts outside the picture are clipped.
    for (int i = 0; i < 6; ++i)
        p.drawEllipse(QPoint(kWidth - 40, 20), 60 + i * 34, 60 + i * 34);
    p.setPen(Qt::white);
    QFont title = CjkFont(18);
    title.setBold(true);
    p.setFont(title);
    // strAppTitleText wins, then strAppTitle, then the built-in name, so the picture is not left
    // without a title.
    const QString text = strAppTitleText.isEmpty()
                             ? (strAppTitle.isEmpty() ? QStringLiteral("Tessaly") : strAppTitle)
                             : strAppTitleText;
    // The text may wrap between y 70 and 140, well above the strip, which starts at 290 - 46 =
    // 244.
    p.drawText(QRect(24, 70, kWidth - 48, 70), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    return pix;
}
