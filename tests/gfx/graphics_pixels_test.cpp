// Tests of the pixel primitives: lines, rectangles, spans, fills, clipping, XOR and the colour stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "gfx/graphics_device.h"
#include "platform/font.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

using Pixels = GfxTest;

// An independent plain Bresenham: every pixel of the whole path, then the
// clip. Traced from the end with the smaller major coordinate, ties of the
// minor axis away from it.
std::set<std::pair<int, int>> reference_line(int x1, int y1, int x2, int y2, int cw, int ch) {
  // Computes each pixel directly from its step number, with no running error term. For
  // (10,20)-(17,23), dx is 7 and dy is 3: step 1 gives (6 + 7) / 14 = 0, so y stays 20, and step 2
  // gives (12 + 7) / 14 = 1, so y is 21.
  std::set<std::pair<int, int>> out;
  const bool x_major = std::labs(static_cast<long>(x2) - x1) >= std::labs(static_cast<long>(y2) - y1);
  // Swapping the ends makes a line and its reverse take the same path, and leaves a negative step
  // possible only on the minor axis.
  if (x_major ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const long dx = std::labs(static_cast<long>(x2) - x1), dy = std::labs(static_cast<long>(y2) - y1);
  const int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  const long n = std::max(dx, dy);
  for (long i = 0; i <= n; ++i) {
    long x, y;
    if (dx >= dy) {
      x = x1 + sx * i;
      // Adding dx before dividing by 2 * dx rounds halves away from the start: in (0,0)-(10,5), x
      // = 1 lies at 0.5 and gets y = 1. dx is 0 here only for a single point, where the divisor
      // becomes 1.
      y = y1 + sy * ((2 * i * dy + dx) / (2 * dx == 0 ? 1 : 2 * dx));
    } else {
      y = y1 + sy * i;
      // This branch has dy greater than dx, so the divisor cannot be 0.
      x = x1 + sx * ((2 * i * dx + dy) / (2 * dy));
    }
    // The clip drops pixels after they are computed, so it cannot shift the rest of the path.
    if (x >= 0 && y >= 0 && x < cw && y < ch) out.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  return out;
}

// Collects every non-zero pixel of the whole page, not just of the clip, so stray pixels outside
// the clip are found too.
std::set<std::pair<int, int>> lit_pixels() {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < screen_state.screen_height; ++y)
    for (int x = 0; x < screen_state.screen_width; ++x)
      if (gfx_get_pixel(x, y)) out.insert({x, y});
  return out;
}

// Compares 300 lines, many with ends far off the page, with the reference path cut to the 500 by
// 400 area.
TEST_F(Pixels, LinesFollowTheFullPathInsideTheClip) {
  enter(DISPLAY_VGA);
  area_set(500, 400);
  full_screen_pop();  // the area is the clip
  color_set(12, 0);
  std::mt19937 random(7);
  // The standard does not fix how this distribution maps numbers, so another library may draw
  // other lines; the trace below names the failing one.
  std::uniform_int_distribution<int> coord(-1500, 2000);
  for (int round = 0; round < 300; ++round) {
    const int x1 = coord(random), y1 = coord(random), x2 = coord(random), y2 = coord(random);
    SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    // Clears the page memory directly, because drawing would be held to the clip.
    std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
    gfx_line(x1, y1, x2, y2);
    ASSERT_EQ(lit_pixels(), reference_line(x1, y1, x2, y2, 500, 400));
  }
}

TEST_F(Pixels, LineEndsAndDegenerateLines) {
  enter(DISPLAY_VGA);
  color_set(15, 0);
  gfx_line(5, 5, 5, 5);
  EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{5, 5}}));

  // This dump already holds the pixel at (5, 5), so the counts below cover only what later lines
  // change.
  const auto blank = page();
  gfx_line(-50, -20, -3, -900);  // both ends off the page, the path too
  // Such a line spans 4294967295 pixels, more than an int holds, so differences of its coordinates
  // need a wider type.
  gfx_line(INT_MIN, INT_MIN, INT_MAX, INT_MIN);
  gfx_line(INT_MIN, 1000000, INT_MAX, 1000000);
  EXPECT_EQ(changed_since(blank), 0);

  gfx_line(INT_MIN / 2, 10, INT_MAX / 2, 10);  // crosses the page: exactly row 10
  EXPECT_EQ(changed_since(blank), 640);

  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  gfx_line(10, 20, 17, 23);
  EXPECT_EQ(gfx_get_pixel(10, 20), 15);
  EXPECT_EQ(gfx_get_pixel(17, 23), 15);
  // One pixel per step of the longer axis, both ends included: 17 - 10 + 1 = 8.
  EXPECT_EQ(lit_pixels().size(), 8u);
}

// Both corners belong to the rectangle, so x 3 to 10 and y 4 to 20 give 8 * 17 = 136 pixels in
// either corner order.
TEST_F(Pixels, FilledRectanglesTakeCornersInAnyOrder) {
  enter(DISPLAY_EGA);
  color_set(9, 0);
  gfx_fill_rect(10, 20, 3, 4);
  const auto a = page();
  std::fill(video_page().pixels, video_page().pixels + 640 * 350, 0);
  gfx_fill_rect(3, 4, 10, 20);
  EXPECT_EQ(page(), a);
  EXPECT_EQ(lit_pixels().size(), 8u * 17u);
  EXPECT_EQ(gfx_get_pixel(3, 4), 9);
  EXPECT_EQ(gfx_get_pixel(10, 20), 9);
  EXPECT_EQ(gfx_get_pixel(11, 20), 0);
  EXPECT_EQ(gfx_get_pixel(10, 21), 0);
}

// The first fill is cut to the page. The second, in colour 0, is cut to the 100 by 50 area,
// leaving 307200 - 5000 = 302200 lit pixels.
TEST_F(Pixels, FullPageFillAndClipping) {
  enter(DISPLAY_VGA);
  color_set(3, 0);
  gfx_fill_rect(-100, -100, 5000, 5000);
  EXPECT_EQ(lit_pixels().size(), 640u * 480u);
  area_set(100, 50);
  full_screen_pop();
  color_set(0, 0);
  gfx_fill_rect(-100, -100, 5000, 5000);
  EXPECT_EQ(gfx_get_pixel(99, 49), 0);
  EXPECT_EQ(gfx_get_pixel(100, 49), 3);
  EXPECT_EQ(gfx_get_pixel(99, 50), 3);
  EXPECT_EQ(lit_pixels().size(), 640u * 480u - 100u * 50u);
}

// Runs over a random pattern, so a span that spoils its neighbours within the byte shows up.
TEST_F(Pixels, SpansInOneByteChangeOnlyTheirPixels) {
  for (int type : {DISPLAY_HERCULES, DISPLAY_VGA}) {
    SCOPED_TRACE(type);
    enter(type);
    scribble(3);
    const auto before = page();
    color_set(type == DISPLAY_VGA ? 14 : 1, 0);
    gfx_span(5, 3, 7);  // inside the byte of x 0-7, ends reversed
    for (int x = 0; x < 16; ++x) {
      const int expect = (x >= 3 && x <= 5) ? (type == DISPLAY_VGA ? 14 : 1) : before[7 * screen_state.screen_width + x];
      EXPECT_EQ(gfx_get_pixel(x, 7), expect) << x;
    }
    // At most three, not exactly three, because a pixel may have held the drawing colour already.
    EXPECT_LE(changed_since(before), 3);
    gfx_span(0, 10, -1);  // an invalid row is ignored
    gfx_span(0, 10, screen_state.clip_height);
    EXPECT_LE(changed_since(before), 3);
  }
}

// On a two-colour page any non-zero colour is stored as 1, so 12 reads back as 1, and XOR flips
// between 0 and 1.
TEST_F(Pixels, TwoColourPagesHoldOnesAndZeros) {
  enter(DISPLAY_CGA);
  color_set(12, 0);
  gfx_span(0, 9, 0);
  EXPECT_EQ(gfx_get_pixel(4, 0), 1);
  color_set(0, 15);
  gfx_set_pixel(4, 0);
  EXPECT_EQ(gfx_get_pixel(4, 0), 0);
  gfx_xor_pixel(4, 0);
  EXPECT_EQ(gfx_get_pixel(4, 0), 1);
}

// Draws each XOR shape twice on a random page of four display types. Some shapes run off the page,
// so clipping must be the same both times.
TEST_F(Pixels, XorDrawingTwiceRestoresThePage) {
  for (int type : {DISPLAY_HERCULES, DISPLAY_CGA, DISPLAY_VGA, DISPLAY_V7_HIRES}) {
    SCOPED_TRACE(type);
    enter(type);
    scribble(11);
    const auto before = page();
    struct Draw {
      const char* name;
      void (*draw)();
    };
    // The lambdas capture nothing and so convert to plain function pointers.
    const Draw draws[] = {
        {"line", [] { gfx_xor_line(-20, 3, 300, 177); }},
        {"dotted", [] { gfx_xor_dotted_line(400, -10, 12, 190); }},
        {"rect", [] { gfx_xor_rect(30, 40, 5, 2); }},
        {"flat rect", [] { gfx_xor_rect(30, 40, 90, 40); }},
        {"thin rect", [] { gfx_xor_rect(30, 40, 30, 90); }},
        {"crosshair", [] { gfx_xor_crosshair(100, 60); }},
        {"pixel", [] { gfx_xor_pixel(1, 1); }},
    };
    for (const Draw& d : draws) {
      SCOPED_TRACE(d.name);
      d.draw();
      // Without this check a shape that draws nothing would pass the restore check below.
      EXPECT_GT(changed_since(before), 0);
      d.draw();
      EXPECT_EQ(changed_since(before), 0);
    }
  }
}

// Halves are where direction could matter. In (0,0)-(10,5), x = 9 lies at 4.5: rounding away from
// the left end gives 5, from the right end 4. Both directions must therefore start from the same
// end.
TEST_F(Pixels, ALineAndItsReverseCoverTheSamePixels) {
  enter(DISPLAY_VGA);
  color_set(15, 0);
  const int lines[][4] = {{0, 0, 10, 5}, {3, 1, 9, 18}, {100, 7, 7, 100}, {-40, 300, 700, 291}, {5, 9, 5, 1}};
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " - " << l[2] << "," << l[3]);
    std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
    gfx_line(l[0], l[1], l[2], l[3]);
    const auto forward = page();
    // XOR toggles with 15, so only a line drawn in colour 15 is cleared to 0 by it.
    gfx_xor_line(l[2], l[3], l[0], l[1]);  // erased from the other end
    EXPECT_TRUE(lit_pixels().empty());
    gfx_line(l[2], l[3], l[0], l[1]);
    EXPECT_EQ(page(), forward);
  }
  // The dots count from the first end given.
  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  gfx_xor_dotted_line(9, 0, 0, 0);
  EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{9, 0}, {7, 0}, {5, 0}, {3, 0}, {1, 0}}));
}

// A pixel toggled twice would vanish, so corners and crossings must be drawn once. The rectangle
// is 10 by 5: two full rows of 10 and two sides of 3 make 26.
TEST_F(Pixels, XorShapesToggleEachPixelOnce) {
  enter(DISPLAY_VGA);
  gfx_xor_rect(10, 10, 19, 14);
  auto lit = lit_pixels();
  EXPECT_EQ(lit.size(), 2u * 10u + 2u * 3u);
  for (auto p : lit) EXPECT_EQ(gfx_get_pixel(p.first, p.second), 15);

  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  gfx_xor_rect(10, 10, 19, 10);  // height 1: one line
  EXPECT_EQ(lit_pixels().size(), 10u);

  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  gfx_xor_dotted_line(0, 0, 9, 0);
  EXPECT_EQ(lit_pixels(), (std::set<std::pair<int, int>>{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}));

  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  area_set(200, 100);
  full_screen_pop();
  gfx_xor_crosshair(50, 20);
  // A row of 200 and a column of 100 share the crossing pixel, which counts once: 299.
  EXPECT_EQ(lit_pixels().size(), 200u + 99u);  // a solid cross across the area
  EXPECT_EQ(gfx_get_pixel(50, 20), 15);
  EXPECT_EQ(gfx_get_pixel(200, 20), 0);
  gfx_xor_crosshair(50, 20);
  gfx_xor_crosshair(200, 20);  // outside the area: nothing
  gfx_xor_crosshair(-1, 20);
  EXPECT_TRUE(lit_pixels().empty());
}

// The box is 11 by 6 pixels with both corners included: two rows of 11 and two sides of 4 give 30,
// and the inside stays empty.
TEST_F(Pixels, OutlinedRectangle) {
  enter(DISPLAY_VGA);
  color_set(2, 0);
  gfx_rect(20, 30, 10, 25);
  EXPECT_EQ(lit_pixels().size(), 2u * 11u + 2u * 4u);
  EXPECT_EQ(gfx_get_pixel(10, 25), 2);
  EXPECT_EQ(gfx_get_pixel(20, 30), 2);
  EXPECT_EQ(gfx_get_pixel(15, 27), 0);
}

// area_set() leaves the full page in force, so one pop is needed before the area becomes the clip.
// Nested pushes then need as many pops.
TEST_F(Pixels, FullScreenBracketsOpenTheWholePage) {
  enter(DISPLAY_VGA);
  area_set(300, 200);
  EXPECT_EQ(screen_state.clip_width, 640);  // until the matching pop
  full_screen_pop();
  EXPECT_EQ(screen_state.clip_width, 300);
  EXPECT_EQ(screen_state.clip_height, 200);
  // Only whole bytes count: 300 / 8 is 37.5, which becomes 37.
  EXPECT_EQ(screen_state.clip_columns, 37);
  full_screen_push();
  full_screen_push();
  EXPECT_EQ(screen_state.clip_height, 480);
  full_screen_pop();
  EXPECT_EQ(screen_state.clip_height, 480);
  full_screen_pop();
  EXPECT_EQ(screen_state.clip_height, 200);
  full_screen_pop();  // an empty stack: nothing
  EXPECT_EQ(screen_state.clip_height, 200);
  // Pushes beyond the stack's depth still count: after 40 pushes and 39 pops the full page is in
  // force, and the 40th pop brings the area back.
  for (int i = 0; i < 40; ++i) full_screen_push();  // deeper than the stack
  for (int i = 0; i < 39; ++i) full_screen_pop();
  EXPECT_EQ(screen_state.clip_height, 480);
  full_screen_pop();
  EXPECT_EQ(screen_state.clip_height, 200);
}

// The second colour is worth 16 in current_color, so 14 and 1 give 30, while text_attr holds the
// first in its high byte and the second in its low byte.
TEST_F(Pixels, ColourStack) {
  color_set(14, 1);
  EXPECT_EQ(screen_state.current_color, 14 + 16);
  EXPECT_EQ(screen_state.text_attr, 0x0E01);
  color_push();
  color_set(3, 7);
  color_pop();
  EXPECT_EQ(screen_state.current_color, 30);
  EXPECT_EQ(screen_state.text_attr, 0x0E01);
  color_pop();  // empty: nothing
  EXPECT_EQ(screen_state.current_color, 30);
}

// Drawing needs an entered page that matches the current geometry; otherwise calls do nothing,
// reads give 0 and rect_save() returns null.
TEST_F(Pixels, NothingIsDrawnWithoutAGraphicsPage) {
  display_force_type(DISPLAY_VGA);
  display_compute_geometry();  // not entered: the text screen is shown
  color_set(15, 0);
  gfx_line(0, 0, 100, 100);
  gfx_fill_rect(0, 0, 639, 479);
  gfx_xor_crosshair(3, 3);
  gfx_text(0, 0, "x");
  EXPECT_EQ(gfx_get_pixel(0, 0), 0);
  EXPECT_EQ(rect_save(0, 0, 10, 10), nullptr);

  enter(DISPLAY_EGA);
  display_force_type(DISPLAY_VGA);  // geometry changed, page not re-entered
  display_compute_geometry();
  // The geometry now says 480 rows but the page has 350, so a fill that trusted the geometry would
  // run past the page's end.
  gfx_fill_rect(0, 0, 639, 479);
  EXPECT_EQ(video_page().height, 350);
  for (int i = 0; i < 640 * 350; ++i) ASSERT_EQ(video_page().pixels[i], 0);
}

// Reading is limited by the page, not by the clip: a pixel outside the 100 by 100 area is still
// returned, and one off the page reads as 0.
TEST_F(Pixels, GetPixelReadsOutsideTheClip) {
  enter(DISPLAY_VGA);
  color_set(5, 0);
  gfx_set_pixel(600, 400);
  area_set(100, 100);
  full_screen_pop();
  EXPECT_EQ(gfx_get_pixel(600, 400), 5);
  EXPECT_EQ(gfx_get_pixel(-1, 0), 0);
  EXPECT_EQ(gfx_get_pixel(0, 480), 0);
}

}  // namespace
