// The world window and its transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "tests/gfx/world_test_page.h"
#include "core/messages.h"

namespace {

// Checks how a rectangle of 32-bit world coordinates is mapped onto page pixels, both plain and
// flipped vertically. SetUp gives a 640 x 480 page, then a test calls world_window_set, which
// fills the shared world_window, and reads the fields or converts single coordinates. The page has
// to be set first, because a scale is the page's pixels divided by the window's span.
struct WorldWindow : ::testing::Test {
  void SetUp() override { page_setup(DISPLAY_VGA, 640, 480); }
};

TEST_F(WorldWindow, ScalesFollowTheClipArea) {
  world_window_set(0, 0, 640000, 480000, 0);
  EXPECT_DOUBLE_EQ(world_window.x_scale, 0.001);
  EXPECT_DOUBLE_EQ(world_window.y_scale, 0.001);
  // In world units: 2000 at 0.001 pixels a unit spans two pixels.
  EXPECT_DOUBLE_EQ(world_window.point_size, 2000.0);
  EXPECT_EQ(world_window.y_origin, 0);
  // Conversion cuts toward zero instead of rounding down, so -500 still gives pixel 0 and -1 is
  // reached at -1000.
  struct Case {
    int32_t w;
    int32_t px;
  } cases[] = {{0, 0}, {999, 0}, {1000, 1}, {639999, 639}, {640000, 640}, {-500, 0}, {-1000, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(world_to_screen_x(c.w), c.px);
    EXPECT_EQ(world_to_screen_y(c.w), c.px);
  }
}

TEST_F(WorldWindow, FlippedWindowPutsTheMinimumOnTheTopRow) {
  world_window_set(0, 0, 640000, 480000, 1);
  EXPECT_LT(world_window.y_scale, 0.0);
  EXPECT_EQ(world_window.y_origin, 479);
  EXPECT_EQ(world_to_screen_y(0), 479);
  // The 0.999 of a row is cut to 0 before it is taken from the origin; cutting 479 - 0.999 =
  // 478.001 afterwards would give 478.
  EXPECT_EQ(world_to_screen_y(999), 479);
  EXPECT_EQ(world_to_screen_y(1000), 478);
  EXPECT_EQ(world_to_screen_y(479999), 0);
  int32_t x = 2500, y = 2500;
  world_to_screen_point(&x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 477);
}

TEST_F(WorldWindow, ExtremeWindowsNeitherOverflowNorWrap) {
  // The whole 32-bit plane on the page.
  world_window_set(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0);
  EXPECT_EQ(world_to_screen_x(INT32_MIN), 0);
  EXPECT_EQ(world_to_screen_x(0), 320);
  // Rounding in the scale may put the far edge just below 640 or on it, so both results pass.
  EXPECT_GE(world_to_screen_x(INT32_MAX), 639);
  EXPECT_LE(world_to_screen_x(INT32_MAX), 640);
  // Ten nanometres across the page: the far corners of the plane are held at
  // the limits of the 32-bit range instead of wrapping.
  world_window_set(0, 0, 10, 10, 0);
  EXPECT_EQ(world_to_screen_x(INT32_MAX), INT32_MAX);
  EXPECT_EQ(world_to_screen_x(INT32_MIN), INT32_MIN);
  EXPECT_EQ(world_to_screen_y(INT32_MIN), INT32_MIN);
  EXPECT_EQ(world_to_screen_x(5), 320);
}

TEST_F(WorldWindow, EqualBoundsAreAccepted) {
  // The span is zero, so a plain division by it would make the scales infinite.
  world_window_set(100, 100, 100, 100, 0);
  EXPECT_TRUE(std::isfinite(world_window.x_scale));
  EXPECT_TRUE(std::isfinite(world_window.y_scale));
  EXPECT_EQ(world_to_screen_x(100), 0);
}

// EXPECT_EXIT matches its pattern against standard error, so the fatal text has to go there.
void fatal_to_stderr(const char* text) { std::fputs(text, stderr); }

TEST_F(WorldWindow, InvertedBoundsStopTheProgram) {
  // The body runs in the child process of EXPECT_EXIT, so the hook to this local sink is not set
  // in the test process itself.
  auto inverted = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    message_sink sink{};
    sink.fatal_text = fatal_to_stderr;
    message_sink_set_hook(&sink);
    world_window_set(x1, y1, x2, y2, 0);
  };
  EXPECT_EXIT(inverted(10, 0, 9, 100), ::testing::ExitedWithCode(1), "vpfoo!");
  EXPECT_EXIT(inverted(0, 10, 100, 9), ::testing::ExitedWithCode(1), "vpfoo!");
}

TEST_F(WorldWindow, ScalesFollowTheAreaNotThePage) {
  page_setup(DISPLAY_VGA, 534, 463);
  world_window_set(0, 0, 534000, 926000, 0);
  EXPECT_DOUBLE_EQ(world_window.x_scale, 0.001);
  // 463 rows / 926000 units = 0.0005, so the two axes are scaled independently.
  EXPECT_DOUBLE_EQ(world_window.y_scale, 0.0005);
  world_window_set(0, 0, 534000, 926000, 1);
  EXPECT_EQ(world_window.y_origin, 462);
}

}  // namespace
