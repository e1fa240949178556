// The start-up window shown while the first connection is made.

#include "backoffice/shell/uSplash.h"
#include "core/Globals.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

namespace {
// Both tests change state that outlives a window: the global strAppTitle and the picture held
// through the static setWelcomePicture. TearDown clears the two, so neither test sees what the
// other left behind.
class SplashTest : public testing::Test {
  protected:
    void TearDown() override {
        strAppTitle.clear();
        TfrmSplash::setWelcomePicture(QPixmap());
    }
    // The unusual 20 by 10 size lets the picture be recognised later by its dimensions as well as
    // its colour.
    static QPixmap solid(QColor c) {
        QPixmap p(20, 10);
        p.fill(c);
        return p;
    }
};
} // namespace

TEST_F(SplashTest, ShowsTheConnectingMessageModelessAndAnimatesOnRequest) {
    TfrmSplash splash;
    EXPECT_EQ(splash.objectName(), QStringLiteral("frmSplash"));
    splash.startAnimation();
    splash.show();
    // No event loop runs in this test, so repaint forces the drawing that a queued update would
    // leave undone.
    splash.repaint();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.isModal());
    EXPECT_EQ(splash.lblMsg->text(), QStringLiteral("正在与服务器建立连接，请稍候..................."));
    EXPECT_TRUE(splash.isAnimating());
    EXPECT_TRUE(splash.Animate1->isVisible());
    // The picture covers the window, the message sits on it.
    EXPECT_EQ(splash.Image1->geometry(), splash.rect());
    EXPECT_TRUE(splash.rect().contains(splash.lblMsg->mapTo(&splash, QPoint(0, 0))));
    splash.stopAnimation();
    EXPECT_FALSE(splash.isAnimating());
    splash.close();
}

TEST_F(SplashTest, WelcomePictureOnlyForTheProgramsOwnTitle) {
    TfrmSplash::setWelcomePicture(solid(Qt::red));
    struct Case {
        const char* title;
        bool welcome;
    };
    for (const Case& c : {Case{"柯岚中英文版服装管理软件", true}, Case{"Another title", false}}) {
        SCOPED_TRACE(c.title);
        // The title is set before the window is built, so it is in place for the constructor and
        // for show.
        strAppTitle = QString::fromUtf8(c.title);
        TfrmSplash splash;
        splash.show();
        const QImage shown = splash.Image1->pixmap().toImage();
        EXPECT_EQ(shown.size() == QSize(20, 10) && shown.pixelColor(5, 5) == QColor(Qt::red), c.welcome);
        // With another title the window must still show some picture, just not the red one.
        EXPECT_FALSE(shown.isNull());
        splash.close();
    }
}
