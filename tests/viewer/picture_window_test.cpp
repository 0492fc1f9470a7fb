// The windows of batch pictures fitted to the page's shape.
#include <gtest/gtest.h>

#include <cstdint>

#include "viewer/layer_picture.h"

namespace {

// Checks picture_fit_window against a table of wanted windows, each with a page size, a pixel
// aspect and the exact window expected. A window or page without area, or a zero aspect, must be
// refused.
struct fit_case {
  const char* what;
  picture_window wanted;
  int width, height;
  double aspect;
  picture_window fitted;
};

// The first case needs 1000 * 1024 / 768 = 1333.3 units of width, made 1334 and laid about 500 as
// -167 to 1167. In the case past the edge, 1850000000 to 2250000000 keeps its width of 400000000
// and moves left to end at 2147483647.
const fit_case FIT_CASES[] = {
    {"square on 4:3: x widened about the centre", {0, 0, 1000, 1000}, 1024, 768, 1.0,
     {-167, 0, 1167, 1000}},
    {"already the page's shape", {0, 0, 1024, 768}, 1024, 768, 1.0, {0, 0, 1024, 768}},
    {"wide: y widened", {-2000, 100, 2000, 200}, 1024, 768, 1.0, {-2000, -1350, 2000, 1650}},
    {"tall: x widened", {0, 0, 10, 768}, 1024, 768, 1.0, {-507, 0, 517, 768}},
    {"pixels of aspect 2", {0, 0, 640, 200}, 640, 200, 2.0, {-320, 0, 960, 200}},
    {"widened past the 32-bit edge: moved back inside",
     {2000000000, 0, 2100000000, 300000000}, 1024, 768, 1.0,
     {1747483647, 0, 2147483647, 300000000}},
    {"wider than the whole world: the longer side narrowed",
     {-2147000000, -2147000000, 2147000000, 2147000000}, 1024, 768, 1.0,
     {INT32_MIN, -1610612736, INT32_MAX, 1610612736}},
};

TEST(PictureWindow, FitsTheWindowToThePagesShape) {
  for (const fit_case& c : FIT_CASES) {
    SCOPED_TRACE(c.what);
    picture_window w;
    ASSERT_EQ(picture_fit_window(c.wanted, c.width, c.height, c.aspect, &w), 1);
    EXPECT_EQ(w.x_min, c.fitted.x_min);
    EXPECT_EQ(w.y_min, c.fitted.y_min);
    EXPECT_EQ(w.x_max, c.fitted.x_max);
    EXPECT_EQ(w.y_max, c.fitted.y_max);
  }
}

TEST(PictureWindow, NothingToFitWithoutArea) {
  // Distinct values, so that the last two checks notice a refused call writing to the window.
  picture_window w{1, 2, 3, 4};
  EXPECT_EQ(picture_fit_window({0, 0, 0, 10}, 1024, 768, 1.0, &w), 0);
  EXPECT_EQ(picture_fit_window({0, 0, 10, 10}, 0, 768, 1.0, &w), 0);
  EXPECT_EQ(picture_fit_window({0, 0, 10, 10}, 1024, 768, 0.0, &w), 0);
  EXPECT_EQ(w.x_min, 1);
  EXPECT_EQ(w.y_max, 4);
}

}  // namespace
