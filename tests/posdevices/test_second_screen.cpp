// The customer's second screen offscreen, with a recording player in place of
// the media player: "Run" on one monitor, the swap between video and totals
// in each mode, the scrolling sub-title, and what "Save" writes.

#include "core/ProAndFunc.h"
#include "pos/PosGlobals.h"
#include "pos/devices/Devices.h"
#include "pos/uDoubelScreen.h"
#include "tests/pos/PosTestSupport.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TypeText.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVideoWidget>

using namespace pos;

namespace {

// Playing is a plain flag here, so no media backend or real video file is needed, and a test can
// read back what the screen asked of its player.
class FakePlayer : public ScreenPlayer {
  public:
    // The surface belongs to the parent widget by Qt's ownership rules, which is why nothing here
    // deletes it.
    explicit FakePlayer(QWidget* parent) : m_surface(new QWidget(parent)) {
        m_surface->setObjectName("videoSurface");
        m_surface->setStyleSheet("background: black;");
    }
    QWidget* surface() override { return m_surface; }
    void open(const QString& f) override { m_file = f; }
    // open() has to come first: with an empty file name play() leaves the player stopped, so a
    // screen without a film path does not count as playing.
    void play() override { m_playing = !m_file.isEmpty(); }
    void close() override {
        m_playing = false;
        m_file.clear();
    }
    bool isPlaying() const override { return m_playing; }
    QString fileName() const override { return m_file; }

  private:
    QWidget* m_surface;
    QString m_file;
    bool m_playing = false;
};

class SecondScreenTest : public ::testing::Test {
  protected:
    // The tests build the screen in their own bodies, so the ini path and the player factory are
    // in place before it is constructed. The sale figures are globals shared by the whole process,
    // and zero stands for no sale in progress.
    void SetUp() override {
        ResetPosGlobals();
        SetPosLanguage(0);
        strPosIniFile = dir.filePath("QTSet.ini");
        SetScreenPlayerFactory([](QWidget* parent) { return std::make_unique<FakePlayer>(parent); });
        fltPosSaleQty = fltPosSaleAmount = fltPosSaleReceived = fltPosSaleChange = 0;
    }
    void TearDown() override {
        // The factory and the monitor count outlive the fixture. Left as they were, the fake
        // player or a count of 2 would reach whichever test runs next.
        SetScreenPlayerFactory(nullptr);
        SetScreenCountOverride(0);
        fltPosSaleQty = fltPosSaleAmount = fltPosSaleReceived = fltPosSaleChange = 0;
    }
    // The tests write their keys before they build the screen that is to read them.
    void key(const char* k, const QString& v) { WriteIniString(strPosIniFile, "doublescreen", k, v); }
    // Waits up to `ms` for the condition, letting the timers run.
    static bool within(int ms, const std::function<bool()>& condition) {
        // The condition is tested before the clock, so one that already holds returns without
        // waiting. The limit is checked between waits of 10 ms, so a failure can come slightly
        // later than asked. QTest::qWait runs the event loop; a plain sleep would keep the
        // screen's timers from firing.
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms) return false;
            QTest::qWait(10);
        }
        return true;
    }
    // GoogleTest builds a new fixture object for each test, so each one gets an empty folder and
    // its own ini file, and no saved key carries over.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SecondScreenTest, RunWithOneMonitorTellsAndLeavesTheWindow) {
    MessageRecorder boxes;
    TfrmDoubelScreen screen;
    screen.show();
    const QRect before = screen.geometry();
    QTest::mouseClick(screen.btnRun, Qt::LeftButton);
    EXPECT_EQ(boxes.joined(), "0|You have only one monitor, you can not dual display！！");
    EXPECT_EQ(screen.geometry(), before);
    EXPECT_TRUE(screen.pnlSet->isVisible());
    // With two monitors the settings panel goes away.
    SetScreenCountOverride(2);
    QTest::mouseClick(screen.btnRun, Qt::LeftButton);
    EXPECT_FALSE(screen.pnlSet->isVisible());
    // Still the one message from the first click: the run with two monitors adds none.
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST_F(SecondScreenTest, EachModeSwapsVideoAndTotalsAsTheSaleGoes) {
    key("Moviepath", dir.filePath("shop.mp4"));
    key("TopMain", QStringLiteral("欢迎光临"));
    // Mode 0 shows totals and no video, mode 1 keeps the video even during a sale, and mode 2
    // changes from one to the other.
    struct Case {
        int mode;
        bool videoIdle;   // the video plays while no sale is in progress
        bool totalsInSale; // the totals show once a line is scanned
    } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        key("ShowType", QString::number(c.mode));
        // The figures must go back to zero before the next screen is built, because modes 0 and 1
        // leave 2 and 10.5 behind and the new screen would start in the middle of a sale.
        fltPosSaleQty = fltPosSaleAmount = 0;
        TfrmDoubelScreen screen;
        screen.show();
        EXPECT_EQ(screen.videoShown(), c.videoIdle) << c.mode;
        if (c.videoIdle) EXPECT_EQ(screen.player().fileName(), dir.filePath("shop.mp4"));
        // A line is scanned: the totals show within one tick of each timer.
        fltPosSaleQty = 2;
        fltPosSaleAmount = 10.5;
        // For mode 1 this is expected to run into its limit: the full 600 ms pass without the
        // amount label ever reading 10.5, and false is the right answer.
        const bool totals = within(600, [&] { return screen.lblAmount->text() == "10.5"; });
        EXPECT_EQ(totals, c.totalsInSale) << c.mode;
        if (c.totalsInSale) {
            EXPECT_EQ(screen.lblQty->text(), "2");
            EXPECT_TRUE(screen.totalsShown()) << c.mode;
            EXPECT_FALSE(screen.videoShown()) << c.mode;
        } else {
            EXPECT_FALSE(screen.Timer2->isActive());
            EXPECT_TRUE(screen.videoShown());
        }
        if (c.mode == 2) {
            SaveShot(&screen, "till_second_screen_totals");
            // The next sale sets the values back: the video returns within one tick of Timer2.
            fltPosSaleQty = fltPosSaleAmount = 0;
            EXPECT_TRUE(within(250, [&] { return screen.videoShown(); }));
            EXPECT_FALSE(screen.Timer2->isActive());
            EXPECT_TRUE(screen.lblAmount->text().isEmpty());
        }
    }
}

TEST_F(SecondScreenTest, TheSubTitleScrollsUnlessKeptStill) {
    key("AccMain", "Sale 20% off");
    for (const char* still : {"0", "1"}) {
        key("TopScroll", still);
        TfrmDoubelScreen screen;
        screen.show();
        // A known start makes the movement measurable. After 650 ms a scrolling label must be at
        // 190 or less, which is at least one step of 10 pixels, while a still one is exactly at
        // 200. The remainder check holds for both, since 200 less whole steps of 10 stays a
        // multiple of 10.
        screen.lblTopAss->move(200, screen.lblTopAss->y());
        QTest::qWait(650);
        if (QString(still) == "1") EXPECT_EQ(screen.lblTopAss->x(), 200);
        else EXPECT_LE(screen.lblTopAss->x(), 190);
        EXPECT_EQ(screen.lblTopAss->x() % 10, 0);
    }
}

TEST_F(SecondScreenTest, SaveWritesTextsFontsColoursAndFlags) {
    key("TopMainFontColor", QString::number(0x0000FF)); // red as the settings keep it
    MessageRecorder boxes;
    {
        TfrmDoubelScreen screen;
        screen.show();
        // The stored number has red in its low byte, the reverse of the usual RGB order, so
        // 0x0000FF has to come out as QColor(255, 0, 0) and not as blue.
        EXPECT_EQ(screen.lblTopMain->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        screen.EdtTopMain->setFocus();
        TypeText(screen.EdtTopMain, QStringLiteral("柯凡服装"));
        EXPECT_EQ(screen.lblTopMain->text(), QStringLiteral("柯凡服装"));
        screen.EdtMainFontSize->setValue(40);
        EXPECT_EQ(screen.lblChangeCaption->font().pointSize(), 40);
        // The click goes near the left edge, where the indicator is. A radio button or check box
        // reacts within its indicator and text, so the middle of a wide one could miss.
        QTest::mouseClick(screen.rbBoth, Qt::LeftButton, {}, QPoint(5, screen.rbBoth->height() / 2));
        QTest::mouseClick(screen.suichNoScroll, Qt::LeftButton, {}, QPoint(5, screen.suichNoScroll->height() / 2));
        QTest::mouseClick(screen.btnSave, Qt::LeftButton);
    }
    // The window is already destroyed at this point, so these reads show what reached the ini file
    // and not what a widget still holds.
    auto read = [&](const char* k) { return ReadIniString(strPosIniFile, "doublescreen", k); };
    EXPECT_EQ(read("TopMain"), QStringLiteral("柯凡服装"));
    // The colour was not touched in the window; 0x0000FF comes back as decimal 255, so loading and
    // saving leave it unchanged.
    EXPECT_EQ(read("TopMainFontColor"), "255");
    EXPECT_EQ(read("MainFontSize"), "40");
    EXPECT_EQ(read("ShowType"), "2");
    EXPECT_EQ(read("TopScroll"), "1");
    EXPECT_EQ(read("ShowTopPic"), "0");
    EXPECT_EQ(read("ShowMainPic"), "0");
    EXPECT_TRUE(read("Moviepath").isEmpty()) << "paths are written when chosen, not by Save";
    EXPECT_TRUE(boxes.shown.isEmpty());
    // Both directions are checked with the same pairs. In 0x123456 the low byte 0x56 is red, 0x34
    // is green and the high byte 0x12 is blue; three different bytes would expose any swapped
    // pair.
    for (auto [v, c] : {std::pair{0x00FF00, QColor(0, 255, 0)}, {0xFF0000, QColor(0, 0, 255)}, {0x123456, QColor(0x56, 0x34, 0x12)}}) {
        EXPECT_EQ(ColorFromIni(v), c);
        EXPECT_EQ(ColorToIni(c), v);
    }
}

TEST_F(SecondScreenTest, TheWindowShowsInBothLanguages) {
    key("TopMain", QStringLiteral("欢迎光临"));
    struct Case {
        int language;
        const char* title;
        const char* shot;
    } cases[] = {{0, "双屏显示", "till_second_screen_zh"}, {1, "Dual Screen Display", "till_second_screen_en"}};
    for (const Case& c : cases) {
        SetPosLanguage(c.language);
        TfrmDoubelScreen screen;
        screen.show();
        // Of the texts checked here the title alone follows the language; the caption and the
        // button read the same in both.
        EXPECT_EQ(screen.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(screen.lblQtyCaption->text(), "Total Qty:");
        EXPECT_EQ(screen.btnVideo->text(), "Select Video Playing");
        SaveShot(&screen, c.shot);
    }
    SetPosLanguage(0);
}

TEST_F(SecondScreenTest, TheSystemsPlayerIsNotStartedForTheTotalsAlone) {
    // This undoes the fake installed by SetUp and has to happen before the screen is built.
    SetScreenPlayerFactory(nullptr);
    key("ShowType", "0");
    TfrmDoubelScreen screen;
    screen.show();
    EXPECT_TRUE(screen.player().fileName().isEmpty());
    EXPECT_FALSE(screen.player().isPlaying());
    EXPECT_TRUE(screen.findChildren<QVideoWidget*>().isEmpty());
    // The quantity stays zero, so the amount alone is enough to bring up the totals. It is shown
    // as "3", without decimals.
    fltPosSaleAmount = 3;
    EXPECT_TRUE(within(600, [&] { return screen.lblAmount->text() == "3"; }));
    EXPECT_TRUE(screen.totalsShown());
}

TEST_F(SecondScreenTest, TheSystemsPlayerTakesAMissingVideoWithoutHarm) {
    SetScreenPlayerFactory(nullptr);
    key("ShowType", "2");
    key("Moviepath", dir.filePath("no-such-video.mp4"));
    TfrmDoubelScreen screen;
    screen.show();
    // The path is handed to the player although no such file was created, and the name is kept
    // while the screen waits for a sale.
    EXPECT_EQ(screen.player().fileName(), dir.filePath("no-such-video.mp4"));
    EXPECT_FALSE(screen.pnlTop->isVisible());
    fltPosSaleAmount = 3;
    EXPECT_TRUE(within(600, [&] { return screen.lblAmount->text() == "3"; }));
    EXPECT_TRUE(screen.pnlTop->isVisible());
    // An empty name shows that the player was closed when the totals took over, not merely hidden.
    EXPECT_TRUE(screen.player().fileName().isEmpty());
}
