// The hover picture: where it draws its picture (a table of sizes and
// settings), and what entering and leaving do to its pictures and pointer.

#include "backoffice/shell/ImageEx.h"

#include <QApplication>
#include <QEnterEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// One row of the placement table. The rows are filled by position and four bools stand side by
// side, so a swapped pair still compiles and merely tests another setting: keep the order stretch,
// proportional, center, hovered.
struct RectCase {
    // Printed through SCOPED_TRACE when a row fails, because the generated case name carries just
    // an index.
    const char* what;
    QSize picture, client;
    bool stretch, proportional, center, hovered;
    QRect expected;
};

class ImageExTargetRectTest : public testing::TestWithParam<RectCase> {};

TEST_P(ImageExTargetRectTest, DrawsWhereTheSettingsSay) {
    const RectCase& c = GetParam();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        ImageExTargetRect(c.picture, c.client, ImageExLayout{c.stretch, c.proportional, c.center}, c.hovered),
        c.expected);
}

// Worked rows: 300x200 in 100x100 keeps the width at 100 and the height becomes 100*200/300 =
// 66.67, cut to 66. A 100x300 picture in 20x100 would be 33 wide at full height, so the width
// decides instead: 20 wide, 60 high. Centring halves the spare room and truncates towards zero:
// (101-50)/2 gives 25, and (100-121)/2 gives -10, not -11. The hover shift of 2 comes after
// centring: 200x100 shrinks to 100x50 at (0,25), then moves to (-2,23).
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageExTargetRectTest,
    testing::Values(
        RectCase{"plain: own size", {50, 40}, {100, 100}, false, false, false, false, {0, 0, 50, 40}},
        RectCase{"plain, larger than the control: own size",
                 {300, 200},
                 {100, 100},
                 false,
                 false,
                 false,
                 false,
                 {0, 0, 300, 200}},
        RectCase{
            "stretched: the client area", {50, 40}, {100, 80}, true, false, false, false, {0, 0, 100, 80}},
        RectCase{
            "proportional, fits: own size", {50, 40}, {100, 100}, false, true, false, false, {0, 0, 50, 40}},
        RectCase{"proportional wide 200x100 in 100x100",
                 {200, 100},
                 {100, 100},
                 false,
                 true,
                 false,
                 false,
                 {0, 0, 100, 50}},
        RectCase{"proportional 300x200 in 100x100 truncates",
                 {300, 200},
                 {100, 100},
                 false,
                 true,
                 false,
                 false,
                 {0, 0, 100, 66}},
        RectCase{"proportional wide, height bound",
                 {200, 100},
                 {300, 100},
                 true,
                 true,
                 false,
                 false,
                 {0, 0, 200, 100}},
        RectCase{"proportional tall 100x200 in 100x100",
                 {100, 200},
                 {100, 100},
                 false,
                 true,
                 false,
                 false,
                 {0, 0, 50, 100}},
        RectCase{"proportional tall, width bound",
                 {100, 300},
                 {20, 100},
                 true,
                 true,
                 false,
                 false,
                 {0, 0, 20, 60}},
        RectCase{"proportional square, stretched up",
                 {10, 10},
                 {100, 60},
                 true,
                 true,
                 false,
                 false,
                 {0, 0, 60, 60}},
        RectCase{"proportional empty picture: the client area",
                 {0, 0},
                 {100, 60},
                 true,
                 true,
                 false,
                 false,
                 {0, 0, 100, 60}},
        RectCase{"centred", {50, 40}, {100, 100}, false, false, true, false, {25, 30, 50, 40}},
        RectCase{"centred, odd remainder truncates",
                 {50, 41},
                 {101, 100},
                 false,
                 false,
                 true,
                 false,
                 {25, 29, 50, 41}},
        RectCase{"centred, larger picture moves left and up",
                 {121, 100},
                 {100, 100},
                 false,
                 false,
                 true,
                 false,
                 {-10, 0, 121, 100}},
        RectCase{"hovered: 2 up and left", {50, 40}, {100, 100}, false, false, false, true, {-2, -2, 50, 40}},
        RectCase{"hovered and centred", {200, 100}, {100, 100}, false, true, true, true, {-2, 23, 100, 50}}));

// A new QPixmap has undefined contents until it is filled. One flat colour per picture lets the
// image comparisons below tell pictures of the same size apart.
QPixmap filled(QSize s, Qt::GlobalColor colour) {
    QPixmap p(s);
    p.fill(colour);
    return p;
}

TEST(ImageExHover, EnterShowsTheHotPictureAndLeaveGivesTheNormalOneBack) {
    TImageEx image;
    image.resize(40, 40);
    const QPixmap normal = filled({20, 20}, Qt::red), hot = filled({20, 20}, Qt::blue);
    image.setPicture(normal);
    image.setHotPicture(hot);
    // Attached before the first event, so that it records both the enter and the leave.
    QSignalSpy spy(&image, &TImageEx::OnActiveChange);

    // The event is made by hand and sent straight to the control, so the test depends neither on a
    // shown window nor on the real mouse position.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&image, &enter);
    EXPECT_TRUE(image.isActive());
    EXPECT_EQ(image.Picture().toImage(), hot.toImage());
    EXPECT_EQ(image.cursor().shape(), Qt::PointingHandCursor);
    // With no layout setting on, the 20x20 picture would sit at (0,0); the hover shift alone moves
    // it to (-2,-2).
    EXPECT_EQ(image.TargetRect(), QRect(-2, -2, 20, 20));

    // A picture assigned while hovered does not survive the leave.
    image.setPicture(filled({20, 20}, Qt::green));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&image, &leave);
    EXPECT_FALSE(image.isActive());
    // Red returns rather than the green set during the hover: the leave restores the picture that
    // was there before the enter.
    EXPECT_EQ(image.Picture().toImage(), normal.toImage());
    EXPECT_EQ(image.cursor().shape(), Qt::ArrowCursor);
    // An ASSERT, because the two lines after it index the spy and would read past its end if a
    // signal were missing.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

// No hot picture is set here, and the control does not fall back on the normal one: Picture() is
// null during the hover, and the 20x20 picture is back after the leave.
TEST(ImageExHover, AnEmptyHotPictureLeavesTheControlBlankWhileHovered) {
    TImageEx image;
    image.setPicture(filled({20, 20}, Qt::red));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&image, &enter);
    EXPECT_TRUE(image.Picture().isNull());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&image, &leave);
    EXPECT_EQ(image.Picture().size(), QSize(20, 20));
}

TEST(ImageExHover, AutoSizeTakesThePictureSizeKeepingThePosition) {
    TImageEx image;
    // Starts at 10x10, away from the origin, so that both a missed resize and a lost position
    // would show in the final geometry.
    image.setGeometry(7, 9, 10, 10);
    image.setAutoSize(true);
    image.setPicture(filled({33, 21}, Qt::red));
    EXPECT_EQ(image.geometry(), QRect(7, 9, 33, 21));
}

} // namespace
