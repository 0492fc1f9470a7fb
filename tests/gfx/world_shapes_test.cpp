// Lines, rectangles, ellipses, octagons, clipping and the screen primitives,
// checked on the headless page where the answer is known.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/gfx/world_test_page.h"

namespace {

// Draws shapes through the world and screen primitives on a headless page and compares the pixels
// with counts worked out by hand or with ideal shapes given as signed distances. The fixture gives
// each test a fresh page and window. A typical test draws, looks at the return value (1 when the
// shape can touch the window, 0 when it is rejected), then measures the page. The page, the window
// and the end style are global state, so a test that draws twice has to clear the page in between
// or its counts add up.
constexpr double SQRT_HALF = 0.70710678118654752;

// 1000 nm a pixel on a 600 x 400 area of the VGA page.
struct Shapes : ::testing::Test {
  void SetUp() override {
    // The area has to exist before the window is laid over it. With 1000 units a pixel, pixel 300
    // spans 300000 to 300999 and has its centre at 300500, which is why many coordinates below end
    // in 500. page_setup also sets test_round_ends back to 0, so a value left by one test does not
    // reach the next.
    page_setup(DISPLAY_VGA, 600, 400);
    world_window_set(0, 0, 600000, 400000, 0);
  }
};

TEST_F(Shapes, FilledCircleCoversItsDisc) {
  EXPECT_EQ(world_ellipse(300500, 200500, 50000, 50000, 1), 1);
  EXPECT_COVERS(check_coverage([](double x, double y) { return circle_distance(x, y, 300500, 200500, 50000); }));
  // Row 0 of a circle of radius 50 pixels is 101 pixels wide, and it is 101
  // rows tall.
  int row = 0, column = 0;
  // Both counts are 2 * 50 + 1: the centre pixel and 50 on either side of it.
  for (int x = 0; x < 600; ++x) row += gfx_get_pixel(x, 200) != 0;
  for (int y = 0; y < 400; ++y) column += gfx_get_pixel(300, y) != 0;
  EXPECT_EQ(row, 101);
  EXPECT_EQ(column, 101);
  EXPECT_EQ(outside_area_count(), 0);
}

TEST_F(Shapes, OutlinedCircleIsAConnectedRing) {
  EXPECT_EQ(world_ellipse(300500, 200500, 80000, 80000, 0), 1);
  // The absolute value turns the signed distance into the distance from the edge. It cannot be
  // negative, so the missing count stays 0 whatever was drawn. An outline therefore needs stray
  // for pixels off the edge and a separate search for gaps along it.
  coverage_result r = check_coverage(
      [](double x, double y) { return std::fabs(circle_distance(x, y, 300500, 200500, 80000)); });
  EXPECT_EQ(r.stray, 0) << r.first;
  // 6284 steps of 0.001 radian go just past a full turn (6.2832), so the ring is followed until it
  // closes. At a radius of 80 pixels a step is 0.08 pixel, too short to jump over a gap.
  EXPECT_EQ(outline_gaps(
                [](int i, double* x, double* y) {
                  *x = 300500 + 80000 * std::cos(i * 0.001);
                  *y = 200500 + 80000 * std::sin(i * 0.001);
                },
                6284),
            0);
  // The circumference is about 503 pixels and the limit about 754, so a ring drawn two pixels
  // thick all round would fail even though its pixels lie within the tolerance.
  EXPECT_LT(r.drawn, 2 * 3.1416 * 80 * 1.5);
}

TEST_F(Shapes, EllipsesOnBothAxes) {
  EXPECT_EQ(world_ellipse(300500, 200500, 120000, 40000, 1), 1);
  EXPECT_COVERS(check_coverage(
      [](double x, double y) { return ellipse_distance(x, y, 300500, 200500, 120000, 40000); }));
  page_clear();
  EXPECT_EQ(world_ellipse(300500, 200500, 30000, 150000, 0), 1);
  coverage_result r = check_coverage([](double x, double y) {
    return std::fabs(ellipse_distance(x, y, 300500, 200500, 30000, 150000));
  });
  EXPECT_EQ(r.stray, 0) << r.first;
}

// A radius below 1000 units is less than a pixel and adds nothing to its axis, while 10000 units
// give 2 * 10 + 1 = 21 pixels. With one radius that small the ellipse is a straight line, with
// both it is the centre pixel.
TEST_F(Shapes, TinyEllipsesAreOnePixelOrOneLine) {
  struct Case {
    int32_t rx, ry;
    long pixels;
  } cases[] = {{0, 0, 1}, {400, 400, 1}, {999, 999, 1}, {0, 10000, 21}, {10000, 300, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rx);
    page_clear();
    EXPECT_EQ(world_ellipse(100500, 100500, c.rx, c.ry, 1), 1);
    EXPECT_EQ(area_count(), c.pixels);
    EXPECT_TRUE(gfx_get_pixel(100, 100));
  }
}

// Touching the window's edge counts as visible. A centre at -50000 with radius 50000 reaches
// exactly 0 and is accepted, one unit further left it ends at -1 and is rejected. The last two
// cases have edges beyond the 32-bit range: the final circle's right edge is at 999, inside the
// window, but its left edge does not fit in an int32_t.
TEST_F(Shapes, EllipsesOutsideTheWindowAreRejected) {
  struct Case {
    int32_t cx, cy, r;
    int result;
  } cases[] = {
      {-50001, 200000, 50000, 0}, {-50000, 200000, 50000, 1}, {650001, 200000, 50000, 0},
      {300000, 450001, 50000, 0}, {300000, -50001, 50000, 0},  {INT32_MAX, INT32_MAX, 1000, 0},
      {INT32_MIN + 1000, 0, INT32_MAX, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    page_clear();
    EXPECT_EQ(world_ellipse(c.cx, c.cy, c.r, c.r, 1), c.result);
    EXPECT_EQ(world_octagon(c.cx, c.cy, c.r, 1), c.result);
    // The page must be empty just for rejected shapes; an accepted one may show as little as its
    // edge.
    if (!c.result) {
      EXPECT_EQ(page_count(), 0);
    }
    EXPECT_EQ(outside_area_count(), 0);
  }
}

// The circle's right edge is at x = 300000, and at the top and bottom of the window, 200 pixels
// from the centre row, it has moved back only to about pixel 287. The edge thus crosses all 400
// rows, which gives the minimum count for the outline.
TEST_F(Shapes, HugeCircleCentredOffScreenDrawsItsVisiblePart) {
  // Radius 1500 pixels, centre 1200 pixels left of the area.
  EXPECT_EQ(world_ellipse(-1200000, 200000, 1500000, 1500000, 1), 1);
  EXPECT_COVERS(check_coverage([](double x, double y) { return circle_distance(x, y, -1200000, 200000, 1500000); }));
  EXPECT_EQ(outside_area_count(), 0);
  page_clear();
  EXPECT_EQ(world_ellipse(-1200000, 200000, 1500000, 1500000, 0), 1);
  coverage_result r = check_coverage(
      [](double x, double y) { return std::fabs(circle_distance(x, y, -1200000, 200000, 1500000)); });
  EXPECT_EQ(r.stray, 0) << r.first;
  EXPECT_GE(r.drawn, 400);  // at least one pixel on every row
}

TEST_F(Shapes, OctagonHasItsFlatsAtTheRadius) {
  EXPECT_EQ(world_octagon(300500, 200500, 100000, 1), 1);
  // The distance is the largest of three: to the vertical sides, to the horizontal sides and to
  // the diagonal ones, where u + v is scaled by the root of one half to make it a length. Beyond a
  // corner it is smaller than the true distance, which can only make the stray test milder.
  auto octagon = [](double x, double y) {
    double u = std::fabs(x - 300500), v = std::fabs(y - 200500);
    return std::max({u, v, (u + v) * SQRT_HALF}) - 100000;
  };
  EXPECT_COVERS(check_coverage(octagon));
  page_clear();
  EXPECT_EQ(world_octagon(300500, 200500, 100000, 0), 1);
  coverage_result r = check_coverage([&](double x, double y) { return std::fabs(octagon(x, y)); });
  EXPECT_EQ(r.stray, 0) << r.first;
  // The top flat runs from x - 41 to x + 41 on the top row.
  int top = 0;
  for (int x = 0; x < 600; ++x) top += gfx_get_pixel(x, 300) != 0;
  // A flat ends where u + v reaches the radius times the root of two, so it is 100 * 0.4142 = 41.4
  // pixels long on each side of the centre: 2 * 41 + 1 = 83.
  EXPECT_EQ(top, 83);
  page_clear();
  EXPECT_EQ(world_octagon(100500, 100500, 600, 1), 1);
  EXPECT_EQ(area_count(), 1);
}

TEST_F(Shapes, FilledRectangleIncludesBothCorners) {
  // The corners are given in reverse order on purpose of the call: either order must give the same
  // rectangle. Both end pixels belong to it, so 100 to 200 is 101 columns.
  EXPECT_EQ(world_rect(200000, 150000, 100000, 50000, 1), 1);
  EXPECT_EQ(area_count(), 101 * 101);
  EXPECT_TRUE(gfx_get_pixel(100, 50));
  EXPECT_TRUE(gfx_get_pixel(200, 150));
  EXPECT_FALSE(gfx_get_pixel(99, 50));
  EXPECT_FALSE(gfx_get_pixel(200, 151));
  // Clamped to the window, whatever its size.
  page_clear();
  // The window's far edge, 600000, would fall on column 600, one past the last, so clamping has to
  // end at column 599 and row 399 for the count to be exact and nothing to spill outside the area.
  EXPECT_EQ(world_rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1), 1);
  EXPECT_EQ(area_count(), 600L * 400L);
  EXPECT_EQ(outside_area_count(), 0);
  page_clear();
  EXPECT_EQ(world_rect(600001, 0, INT32_MAX, 100, 1), 0);
  EXPECT_EQ(world_rect(0, INT32_MIN, 100, -1, 1), 0);
  EXPECT_EQ(page_count(), 0);
  // Smaller than a pixel: one pixel.
  EXPECT_EQ(world_rect(100100, 100100, 100200, 100200, 1), 1);
  EXPECT_EQ(area_count(), 1);
}

TEST_F(Shapes, OutlinedRectangleIsFourOnePixelLines) {
  EXPECT_EQ(world_rect(100000, 50000, 200000, 150000, 0), 1);
  // Four sides of 101 pixels share their corners: 4 * 101 - 4 = 400.
  EXPECT_EQ(area_count(), 4 * 100);
  EXPECT_TRUE(gfx_get_pixel(100, 100));
  EXPECT_TRUE(gfx_get_pixel(200, 100));
  EXPECT_TRUE(gfx_get_pixel(150, 50));
  EXPECT_TRUE(gfx_get_pixel(150, 150));
  EXPECT_FALSE(gfx_get_pixel(150, 100));
}

TEST_F(Shapes, NarrowLinesAreOnePixelWide) {
  for (int ends = 0; ends < 2; ++ends) {
    // 1999 is the last width below two pixels; up to there the line stays one pixel wide and the
    // end style makes no difference.
    for (int32_t width : {0, 1, 1000, 1999}) {
      SCOPED_TRACE(width);
      test_round_ends = ends;
      page_clear();
      EXPECT_EQ(world_line(100500, 100500, 500500, 100500, width, 1, test_round_ends), 1);
      EXPECT_EQ(area_count(), 401);
      page_clear();
      // A shallow slope: one pixel in every column.
      EXPECT_EQ(world_line(100500, 100500, 500500, 250500, width, 1, test_round_ends), 1);
      // The line spans 400 columns against 150 rows, so it steps by column and has 401 pixels. The
      // loop below makes sure that they are spread one to a column, which the total alone would
      // not show.
      EXPECT_EQ(area_count(), 401);
      for (int x = 100; x <= 500; ++x) {
        int n = 0;
        for (int y = 0; y < 400; ++y) n += gfx_get_pixel(x, y) != 0;
        ASSERT_EQ(n, 1) << x;
      }
    }
  }
}

TEST_F(Shapes, ThickLinesCoverTheirCapsuleOrBand) {
  struct Case {
    int32_t x1, y1, x2, y2, width;
  } cases[] = {
      {100500, 100500, 500500, 100500, 30000},  // horizontal
      {300500, 50500, 300500, 350500, 24000},   // vertical
      {100500, 80500, 480500, 330500, 40000},   // slanted
      {480500, 60500, 120500, 300500, 17000},   // slanted the other way
      {290500, 190500, 310500, 196500, 60000},  // short and wide
      {300500, 200500, 300500, 200500, 50000},  // a dot
  };
  for (const Case& c : cases) {
    for (int ends = 0; ends < 2; ++ends) {
      SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " round " + std::to_string(ends));
      test_round_ends = ends;
      page_clear();
      EXPECT_EQ(world_line(c.x1, c.y1, c.x2, c.y2, c.width, 1, test_round_ends), 1);
      double half = c.width / 2.0;
      double dx = c.x2 - c.x1, dy = c.y2 - c.y1, len = std::hypot(dx, dy);
      std::function<double(double, double)> shape;
      // Round ends make the shape a capsule, all points within half a width of the segment. Flat
      // ends make it a rectangle cut off square at the end points. The flat dot has no direction
      // to build a rectangle from, and the huge constant distance makes any pixel drawn for it a
      // stray one.
      if (ends) {
        shape = [&](double x, double y) { return segment_distance(x, y, c.x1, c.y1, c.x2, c.y2) - half; };
      } else if (len == 0) {
        shape = [](double, double) { return 1e9; };  // nothing at all
      } else {
        // (nx, ny) is perpendicular to the line and half a width long; for the horizontal case it
        // is (0, 15000). The corners go start plus, start minus, end minus, end plus, because
        // polygon_distance needs them in order around the outline.
        double nx = -dy / len * half, ny = dx / len * half;
        const double xs[4] = {c.x1 + nx, c.x1 - nx, c.x2 - nx, c.x2 + nx};
        const double ys[4] = {c.y1 + ny, c.y1 - ny, c.y2 - ny, c.y2 + ny};
        shape = [xs, ys](double x, double y) { return polygon_distance(x, y, xs, ys, 4); };
      }
      EXPECT_COVERS(check_coverage(shape));
      EXPECT_EQ(outside_area_count(), 0);
    }
  }
}

// The stroke is about 2.2 pixels long and 20 wide. With flat ends it draws nothing yet still
// returns 1, so the result means "not rejected" and not "pixels were set". With round ends the pen
// disc of radius 10 pixels alone covers about 314.
TEST_F(Shapes, ShortFlatStrokesHaveNoBody) {
  test_round_ends = 0;
  EXPECT_EQ(world_line(300500, 200500, 302500, 201500, 20000, 1, test_round_ends), 1);
  EXPECT_EQ(page_count(), 0);
  test_round_ends = 1;
  EXPECT_EQ(world_line(300500, 200500, 302500, 201500, 20000, 1, test_round_ends), 1);
  EXPECT_GT(page_count(), 300);
}

TEST_F(Shapes, LineJustOutsideTheWindowShowsItsEdge) {
  // The centre line is 10 pixels below the window, the pen 30 pixels wide.
  test_round_ends = 0;
  // The pen reaches 15000 above the centre line, to y = 5000, which is row 5: rows 0 to 5 are set
  // and row 6 is clear. With the centre at -15001 the upper edge is at -1 and the line is
  // rejected.
  EXPECT_EQ(world_line(100000, -10000, 500000, -10000, 30000, 1, test_round_ends), 1);
  for (int y = 0; y < 6; ++y) EXPECT_TRUE(gfx_get_pixel(300, y)) << y;
  EXPECT_FALSE(gfx_get_pixel(300, 6));
  EXPECT_EQ(world_line(100000, -15001, 500000, -15001, 30000, 1, test_round_ends), 0);
  EXPECT_EQ(outside_area_count(), 0);
}

TEST_F(Shapes, OutlinedThickLinesFollowTheirEdge) {
  for (int ends = 0; ends < 2; ++ends) {
    SCOPED_TRACE(ends);
    test_round_ends = ends;
    page_clear();
    const double x1 = 150500, y1 = 120500, x2 = 450500, y2 = 280500, half = 30000;
    EXPECT_EQ(world_line(150500, 120500, 450500, 280500, 60000, 0, test_round_ends), 1);
    double len = std::hypot(x2 - x1, y2 - y1);
    double nx = -(y2 - y1) / len * half, ny = (x2 - x1) / len * half;
    const double xs[4] = {x1 + nx, x1 - nx, x2 - nx, x2 + nx};
    const double ys[4] = {y1 + ny, y1 - ny, y2 - ny, y2 + ny};
    auto edge = [&](double x, double y) {
      if (ends) return std::fabs(segment_distance(x, y, x1, y1, x2, y2) - half);
      return std::fabs(polygon_distance(x, y, xs, ys, 4));
    };
    coverage_result r = check_coverage(edge);
    EXPECT_EQ(r.stray, 0) << r.first;
    // Both sides are there from end to end.
    EXPECT_EQ(outline_gaps(
                  [&](int i, double* x, double* y) {
                    // Odd samples run along one side and even ones along the other, so each side
                    // is probed about every 1.7 pixels of its 340. The straight sides are the same
                    // for both end styles, so one set of points serves both.
                    double t = i / 400.0, side = i % 2 ? 1.0 : -1.0;
                    *x = x1 + t * (x2 - x1) + side * nx;
                    *y = y1 + t * (y2 - y1) + side * ny;
                  },
                  401),
              0);
  }
}

TEST_F(Shapes, HorizontalLineTwoRowsHighOnCga) {
  page_setup(DISPLAY_CGA, 600, 190);
  view_state.view_scale = 1000;
  view_state.view_cx = 300000;
  view_state.view_cy = 200000;
  view_apply();
  // Three pixels wide across, 0.9 rows high: the y radius is 0.
  test_round_ends = 1;
  // The row is asked for after view_apply, since the conversion depends on the window that the
  // view has just set.
  int y = world_to_screen_y(200000);
  EXPECT_EQ(world_line(200000, 200000, 400000, 200000, 2200, 1, test_round_ends), 1);
  for (int row = 0; row < 190; ++row) {
    bool set = gfx_get_pixel(300, row) != 0;
    // The comparison works both ways: rows y and y - 1 must be set and every other row of the
    // column must be clear.
    EXPECT_EQ(set, row == y || row == y - 1) << row;
  }
}

// Both lines have the same world width, so a pixel width kept from the first window would show.
// 20000 units are 20 pixels at first, giving 21 rows; at 500 units a pixel they are 40, giving 41
// rows, and the 100000 units of length cover 201 columns.
TEST_F(Shapes, WidthCacheFollowsTheWindow) {
  test_round_ends = 0;
  world_line(100000, 200500, 500000, 200500, 20000, 1, test_round_ends);
  long thin = area_count();
  world_window_set(0, 0, 300000, 200000, 0);  // twice the pixels per unit
  page_clear();
  world_line(100000, 100250, 200000, 100250, 20000, 1, test_round_ends);
  long thick = area_count();
  EXPECT_EQ(thin, 401L * 21);
  EXPECT_EQ(thick, 201L * 41);
}

TEST_F(Shapes, RectangleSweptLines) {
  struct Case {
    int32_t x1, y1, x2, y2, hx, hy;
  } cases[] = {
      {100500, 100500, 500500, 100500, 10000, 20000},
      {150500, 80500, 450500, 300500, 15000, 25000},
      {450500, 80500, 150500, 300500, 30000, 5000},
      {300500, 200500, 300500, 200500, 40000, 10000},
  };
  for (const Case& c : cases) {
    // Just a number that tells the cases apart in a failure message; the first one gives 723500.
    SCOPED_TRACE(c.x1 * 7 + c.hy);
    auto swept = [&](double x, double y) {
      // Distance to the Minkowski sum of the segment and the rectangle: the
      // distance to the rectangle moved along the segment is convex in the
      // position along it.
      double outside = box_distance(x, y, std::min(c.x1, c.x2) - c.hx, std::min(c.y1, c.y2) - c.hy,
                                    std::max(c.x1, c.x2) + c.hx, std::max(c.y1, c.y2) + c.hy);
      if (outside > 0) return outside;  // a lower bound is enough out there
      auto at = [&](double t) {
        double cx = c.x1 + t * (c.x2 - c.x1), cy = c.y1 + t * (c.y2 - c.y1);
        return box_distance(x, y, cx - c.hx, cy - c.hy, cx + c.hx, cy + c.hy);
      };
      double lo = 0, hi = 1;
      // A ternary search: each round drops the third of the interval that cannot hold the minimum,
      // which is valid because the distance is convex in t. Forty rounds leave about a
      // ten-millionth of the segment. The end points are compared as well when the result is
      // formed.
      for (int i = 0; i < 40; ++i) {
        double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1) <= at(m2)) {
          hi = m2;
        } else {
          lo = m1;
        }
      }
      return std::min({at(0), at(1), at((lo + hi) / 2)});
    };
    page_clear();
    EXPECT_EQ(world_rect_stroke(c.x1, c.y1, c.x2, c.y2, c.hx, c.hy, 1), 1);
    EXPECT_COVERS(check_coverage(swept));
    page_clear();
    EXPECT_EQ(world_rect_stroke(c.x1, c.y1, c.x2, c.y2, c.hx, c.hy, 0), 1);
    coverage_result r = check_coverage([&](double x, double y) { return std::fabs(swept(x, y)); }, 2.1);
    EXPECT_EQ(r.stray, 0) << r.first;
    EXPECT_GT(r.drawn, 0);
  }
  // Half sizes below a pixel: one pixel wide.
  page_clear();
  EXPECT_EQ(world_rect_stroke(100500, 100500, 500500, 100500, 400, 900, 1), 1);
  EXPECT_EQ(area_count(), 401);
  // The rectangle's upper edge is at -50000 + 49999 = -1, one unit short of the window.
  EXPECT_EQ(world_rect_stroke(100500, -50000, 500500, -50000, 10000, 49999, 1), 0);
}

// World coordinates go in and pixels come out of the same variables. Clipping is to the window's
// edges inclusive, so 600 and 400, one past the last pixel, are valid results. The margin widens
// the window in world units: with 1, the segment ending at x = -1 is just reached and shrinks to a
// point. With a huge margin the results may lie far off the page, and -2147483.6 becomes -2147483,
// cut toward zero. The corner case overlaps the window in x and in y separately, so a bounding box
// alone would not reject it.
TEST_F(Shapes, ClipSegmentTable) {
  struct Case {
    int32_t x1, y1, x2, y2, margin;
    int result;
    int32_t sx1, sy1, sx2, sy2;
  } cases[] = {
      {100000, 100000, 200000, 300000, 0, 1, 100, 100, 200, 300},
      {-100000, 200000, 700000, 200000, 0, 1, 0, 200, 600, 200},
      {300000, -100000, 300000, 500000, 0, 1, 300, 0, 300, 400},
      {-100000, -100000, 500000, 500000, 0, 1, 0, 0, 400, 400},
      {-100000, 50000, -1, 60000, 0, 0, 0, 0, 0, 0},
      {-100000, 50000, -1, 60000, 1, 1, 0, 60, 0, 60},
      {-200000, 300000, 100000, 600000, 0, 0, 0, 0, 0, 0},   // passes the corner outside
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 0, 1, 0, 0, 400, 400},
      {INT32_MIN, 200000, INT32_MAX, 200000, INT32_MAX, 1, -2147483, 200, 2147483, 200},
      {300000, 200000, 300000, 200000, 0, 1, 300, 200, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.margin));
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(world_clip_segment(&x1, &y1, &x2, &y2, c.margin), c.result);
    // For a rejected segment the coordinates are not compared, so the zeros in the table are only
    // fillers.
    if (!c.result) continue;
    EXPECT_EQ(x1, c.sx1);
    EXPECT_EQ(y1, c.sy1);
    EXPECT_EQ(x2, c.sx2);
    EXPECT_EQ(y2, c.sy2);
  }
}

// Edges are inclusive here too: a box ending at 0 or starting at (600000, 400000) is visible, one
// unit further out is not.
TEST_F(Shapes, BoxVisibleTable) {
  struct Case {
    int32_t x1, y1, x2, y2;
    int visible;
  } cases[] = {
      {0, 0, 1, 1, 1},           {-10, -10, 0, 0, 1},          {-10, -10, -1, 5, 0},
      {600000, 400000, 600001, 400001, 1}, {600001, 0, 700000, 10, 0}, {0, 400001, 10, 500000, 0},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(world_box_visible(c.x1, c.y1, c.x2, c.y2), c.visible) << c.x1;
}

TEST_F(Shapes, XorLinesAndDotGridsUndoThemselves) {
  // The filled square gives the line and the dots both set and clear pixels to invert.
  world_rect(100000, 100000, 300000, 300000, 1);
  std::string before = area_snapshot();
  EXPECT_EQ(world_line_xor(-100000, 50000, 700000, 350000), 1);
  world_dot_grid(-5000, 5000, 10000, 10000, 200, 600000, 400000, 100);
  // Without this, primitives that drew nothing would pass the comparison at the end.
  EXPECT_NE(area_snapshot(), before);
  world_dot_grid(-5000, 5000, 10000, 10000, 200, 600000, 400000, 100);
  EXPECT_EQ(world_line_xor(-100000, 50000, 700000, 350000), 1);
  EXPECT_EQ(area_snapshot(), before);
  EXPECT_EQ(world_line_xor(-100000, -50000, 700000, -10), 0);
}

TEST_F(Shapes, DotGridStopsAtTheFarCorner) {
  // Dots at x = 5000 to 55000 and y = 5000 to 35000 in steps of 10000 make 6 columns and 4 rows;
  // the limit stops them long before the counts of 100 do.
  world_dot_grid(5000, 5000, 10000, 10000, 100, 55000, 35000, 100);
  EXPECT_EQ(area_count(), 6 * 4);
  page_clear();
  // Positions before the window are skipped, not counted out.
  world_dot_grid(-995000, 5000, 10000, 10000, 105, 600000, 5000, 1);
  EXPECT_EQ(area_count(), 5);
}

TEST_F(Shapes, FlippedWindowMirrorsEveryShape) {
  auto draw = [] {
    test_round_ends = 1;
    world_ellipse(150500, 120500, 60000, 40000, 1);
    world_line(50500, 300500, 550500, 350500, 14000, 1, test_round_ends);
    world_line(50500, 30500, 350500, 60500, 14000, 0, test_round_ends);
    world_rect(400000, 50000, 580000, 150000, 1);
    world_octagon(450500, 250500, 50000, 0);
    world_rect_stroke(250500, 150500, 330500, 260500, 10000, 4000, 1);
  };
  draw();
  // Taken before the page is cleared, with the rows reversed, so that row y lines up with row 399
  // - y of the flipped drawing.
  std::string plain = area_snapshot_mirrored();
  page_clear();
  world_window_set(0, 0, 600000, 400000, 1);
  draw();
  EXPECT_EQ(area_snapshot(), plain);
}

TEST_F(Shapes, ScreenEllipseRemembersItsRows) {
  screen_ellipse(100, 100, 10, 10, ELLIPSE_REMEMBER);
  // The span is the half width of a row, counted from the centre row. Past the vertical radius it
  // is -1, also for rows far beyond it.
  EXPECT_EQ(circle_span(0), 10);
  EXPECT_EQ(circle_span(10), 3);
  EXPECT_EQ(circle_span(11), -1);
  EXPECT_EQ(circle_span(30), -1);
  // Off the page: not drawn, still remembered.
  page_clear();
  screen_ellipse(-100, -100, 20, 4, ELLIPSE_REMEMBER);
  EXPECT_EQ(page_count(), 0);
  EXPECT_EQ(circle_span(0), 20);
  // Row 5 was part of the earlier circle of radius 10, so -1 shows that the new ellipse, with a
  // vertical radius of 4, has replaced its rows.
  EXPECT_EQ(circle_span(5), -1);
}

TEST_F(Shapes, ScreenParallelogram) {
  screen_parallelogram(100, 100, 300, 200, 0, 20);
  // The last two arguments are an offset added to and subtracted from both end points, so (0, 20)
  // turns the start (100, 100) into the corners (100, 120) and (100, 80). The distance is worked
  // out in pixels and scaled back, because check_coverage measures its tolerance in world units.
  auto band = [](double x, double y) {
    const double xs[4] = {100, 100, 300, 300}, ys[4] = {120, 80, 180, 220};
    // World and pixels coincide up to the factor of 1000.
    return polygon_distance(x / 1000 - 0.5, y / 1000 - 0.5, xs, ys, 4) * 1000;
  };
  EXPECT_COVERS(check_coverage(band));
  // Without area: two lines side by side.
  page_clear();
  screen_parallelogram(100, 100, 100, 200, 0, 0);
  EXPECT_EQ(area_count(), 2 * 101);
  page_clear();
  screen_octagon(300, 200, 50, 1);
  // An octagon with its flats 50 pixels from the centre has an area of about 8280 pixels, so the
  // limit leaves room for rounding at the edge.
  EXPECT_GT(area_count(), 7000);
  EXPECT_EQ(outside_area_count(), 0);
}

}  // namespace
