// Thick arcs and rings on the headless page.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gfx/world_test_page.h"

namespace {

struct Arcs : ::testing::Test {
  static constexpr double CX = 300500, CY = 200500, R = 120000;
  void SetUp() override {
    page_setup(DISPLAY_VGA, 600, 400);
    world_window_set(0, 0, 600000, 400000, 0);
  }

  // Draws the arc between two angles (degrees) and returns its shape.
  arc_shape arc(double from_deg, double to_deg, int clockwise, int32_t width, int fill) {
    double a = from_deg * PI / 180, b = to_deg * PI / 180;
    int32_t sx = static_cast<int32_t>(std::lround(R * std::cos(a)));
    int32_t sy = static_cast<int32_t>(std::lround(R * std::sin(a)));
    int32_t ex = static_cast<int32_t>(std::lround(R * std::cos(b)));
    int32_t ey = static_cast<int32_t>(std::lround(R * std::sin(b)));
    EXPECT_EQ(world_arc(static_cast<int32_t>(CX), static_cast<int32_t>(CY), sx, sy, ex, ey, width,
                        clockwise, fill, test_round_ends),
              1);
    arc_shape s;
    s.cx = CX;
    s.cy = CY;
    s.r = R;
    s.half = width / 2.0;
    s.full = sx == ex && sy == ey;
    s.a0 = clockwise ? b : a;
    s.a1 = clockwise ? a : b;
    s.round = test_round_ends != 0;
    s.sx = CX + sx;
    s.sy = CY + sy;
    s.ex = CX + ex;
    s.ey = CY + ey;
    return s;
  }
};

TEST_F(Arcs, EqualEndsDrawTheFullRing) {
  for (int fill = 0; fill < 2; ++fill) {
    page_clear();
    arc_shape s = arc(0, 0, 0, 30000, fill);
    ASSERT_TRUE(s.full);
    if (fill) {
      EXPECT_COVERS(check_coverage(s));
    } else {
      coverage_result r = check_coverage(
          [&](double x, double y) { return std::fabs(std::fabs(std::hypot(x - CX, y - CY) - R) - 15000); });
      EXPECT_EQ(r.stray, 0) << r.first;
      EXPECT_GT(r.drawn, 2 * 2 * PI * 100);
    }
  }
}

TEST_F(Arcs, QuarterAndItsComplement) {
  for (int ends = 0; ends < 2; ++ends) {
    SCOPED_TRACE(ends);
    test_round_ends = ends;
    page_clear();
    EXPECT_COVERS(check_coverage(arc(0, 90, 0, 30000, 1)));
    // Nothing in the three other quarters away from the ends.
    EXPECT_FALSE(gfx_get_pixel(300 - 120, 200));
    EXPECT_FALSE(gfx_get_pixel(300, 200 - 120));
    EXPECT_TRUE(gfx_get_pixel(300 + 85, 200 + 85));
    page_clear();
    EXPECT_COVERS(check_coverage(arc(0, 90, 1, 30000, 1)));
    EXPECT_FALSE(gfx_get_pixel(300 + 85, 200 + 85));
    EXPECT_TRUE(gfx_get_pixel(300 - 120, 200));
    EXPECT_TRUE(gfx_get_pixel(300, 200 - 120));
    EXPECT_TRUE(gfx_get_pixel(300 - 85, 200 - 85));
  }
}

TEST_F(Arcs, SweepsAcrossTheSeamInBothDirections) {
  struct Case {
    double from, to;
    int clockwise;
  } cases[] = {
      {315, 45, 0}, {45, 315, 1}, {45, 315, 0}, {315, 45, 1}, {350, 10, 0}, {10, 350, 1},
      {10, 350, 0}, {170, 190, 0}, {0, 180, 0}, {180, 0, 0}, {200, 100, 1}, {359.5, 0.5, 0},
  };
  for (const Case& c : cases) {
    for (int ends = 0; ends < 2; ++ends) {
      SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + (c.clockwise ? " cw" : " ccw") +
                   (ends ? " round" : " flat"));
      test_round_ends = ends;
      page_clear();
      EXPECT_COVERS(check_coverage(arc(c.from, c.to, c.clockwise, 24000, 1)));
      EXPECT_EQ(outside_area_count(), 0);
    }
  }
}

TEST_F(Arcs, OutlinedThickArcFollowsItsEdge) {
  for (int ends = 0; ends < 2; ++ends) {
    SCOPED_TRACE(ends);
    test_round_ends = ends;
    page_clear();
    arc_shape s = arc(30, 200, 0, 40000, 0);
    coverage_result r = check_coverage([&](double x, double y) { return std::fabs(s(x, y)); }, 2.1);
    EXPECT_EQ(r.stray, 0) << r.first;
    // Inner and outer curves are unbroken.
    EXPECT_EQ(outline_gaps(
                  [&](int i, double* x, double* y) {
                    double a = (30 + 170.0 * (i / 2) / 500) * PI / 180;
                    double rr = i % 2 ? R + 20000 : R - 20000;
                    *x = CX + rr * std::cos(a);
                    *y = CY + rr * std::sin(a);
                  },
                  1002),
              0);
  }
}

TEST_F(Arcs, PenOfOnePixelIsAOnePixelArcOnTheInnerCircle) {
  for (int ends = 0; ends < 2; ++ends) {
    test_round_ends = ends;
    page_clear();
    arc(20, 160, 0, 1500, 1);  // 1.5 pixels: filled asks for too little
    double inner = R - 750;
    coverage_result r = check_coverage([&](double x, double y) {
      double a = norm_angle(std::atan2(y - CY, x - CX));
      double d = std::fabs(std::hypot(x - CX, y - CY) - inner);
      if (a < 19 * PI / 180 || a > 161 * PI / 180) d = std::max(d, 2500.0);  // no caps
      return d;
    });
    EXPECT_EQ(r.stray, 0) << r.first;
    EXPECT_EQ(outline_gaps(
                  [&](int i, double* x, double* y) {
                    double a = (20 + 140.0 * i / 700) * PI / 180;
                    *x = CX + inner * std::cos(a);
                    *y = CY + inner * std::sin(a);
                  },
                  701),
              0);
  }
}

TEST_F(Arcs, HugeArcsDrawOnlyWhereTheirSweepMeetsTheWindow) {
  // A circle of a million pixels whose top passes through the middle of the
  // window; its ends are far outside.
  const double big = 1e9;
  const int32_t cx = 300500, cy = static_cast<int32_t>(200500 - big);
  auto vector = [&](double deg, int32_t* x, int32_t* y) {
    *x = static_cast<int32_t>(std::lround(big * std::cos(deg * PI / 180)));
    *y = static_cast<int32_t>(std::lround(big * std::sin(deg * PI / 180)));
  };
  struct Case {
    double from, to;
    int visible;
  } cases[] = {// counter-clockwise from 100 to 80 degrees is the long way round,
                {80, 100, 1}, {91, 100, 0}, {60, 89.9, 0}, {100, 80, 0}, {0, 0, 1}, {89.99, 90.01, 1}};
  for (const Case& c : cases) {
    for (int fill = 0; fill < 2; ++fill) {
      SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(fill));
      int32_t sx, sy, ex, ey;
      vector(c.from, &sx, &sy);
      vector(c.to, &ex, &ey);
      page_clear();
      test_round_ends = 1;
      EXPECT_EQ(world_arc(cx, cy, sx, sy, ex, ey, 40000, 0, fill, test_round_ends), c.visible);
      if (!c.visible) {
        EXPECT_EQ(page_count(), 0);
        continue;
      }
      EXPECT_EQ(outside_area_count(), 0);
      if (fill && c.from < 90 && c.to - c.from > 1) {
        // Across the whole window where the sweep passes: a band 40 pixels
        // high around row 200.
        EXPECT_COVERS(check_coverage([&](double x, double y) {
          return std::fabs(std::hypot(x - cx, y - cy) - big) - 20000;
        }));
      }
    }
  }
}

TEST_F(Arcs, XorArcsUndoThemselves) {
  world_rect(200000, 100000, 400000, 300000, 1);
  std::string before = area_snapshot();
  for (int ends = 0; ends < 2; ++ends) {
    for (int fill = 0; fill < 2; ++fill) {
      SCOPED_TRACE(ends * 2 + fill);
      test_round_ends = ends;
      EXPECT_EQ(
          world_arc_xor(300500, 200500, 120000, 0, 0, -120000, 30000, 0, fill, test_round_ends), 1);
      EXPECT_NE(area_snapshot(), before);
      EXPECT_EQ(
          world_arc_xor(300500, 200500, 120000, 0, 0, -120000, 30000, 0, fill, test_round_ends), 1);
      EXPECT_EQ(area_snapshot(), before);
    }
  }
}

TEST_F(Arcs, EndsOnTheSamePixelInShapewright) {
  // A million nanometres a pixel: the ends 300 nm apart share their pixel.
  world_window_set(-300000000, -200000000, 300000000, 200000000, 0);
  arc_same_pixel_rule = ARC_RULE_SHAPEWRIGHT;
  test_round_ends = 1;
  EXPECT_EQ(world_arc(0, 0, 50000000, 0, 50000000, 300, 10000000, 0, 1, test_round_ends), 1);
  // Only the pen disc at the start: radius 5 pixels around (350, 200).
  EXPECT_COVERS(check_coverage([](double x, double y) { return circle_distance(x, y, 50000000, 0, 5000000); }));
  page_clear();
  test_round_ends = 0;
  EXPECT_EQ(world_arc(0, 0, 50000000, 0, 50000000, 300, 10000000, 0, 1, test_round_ends), 1);
  EXPECT_EQ(page_count(), 0);
}

TEST_F(Arcs, EndsOnTheSamePixelInMotarnex) {
  world_window_set(-300000000, -200000000, 300000000, 200000000, 0);
  arc_same_pixel_rule = ARC_RULE_MOTARNEX;
  test_round_ends = 1;
  world_arc(0, 0, 50000000, 0, 50000000, 0, 10000000, 0, 1, test_round_ends);
  std::string ring = area_snapshot();
  long ring_pixels = page_count();
  // Just counter-clockwise past the start: a full circle whose end was
  // rounded.
  page_clear();
  EXPECT_EQ(world_arc(0, 0, 50000000, 0, 50000000, 300, 10000000, 0, 1, test_round_ends), 1);
  EXPECT_EQ(area_snapshot(), ring);
  // Just clockwise of it: the ordinary arc, all but a hair of the ring.
  page_clear();
  EXPECT_EQ(world_arc(0, 0, 50000000, 0, 50000000, -300, 10000000, 0, 1, test_round_ends), 1);
  EXPECT_GT(page_count(), ring_pixels * 95 / 100);
  EXPECT_LE(page_count(), ring_pixels + 20);  // the end discs may round outward
  // Clockwise with the end just counter-clockwise of the start is the same
  // long way round.
  page_clear();
  EXPECT_EQ(world_arc(0, 0, 50000000, 0, 50000000, 300, 10000000, 1, 1, test_round_ends), 1);
  EXPECT_GT(page_count(), ring_pixels * 95 / 100);
  // Both ends on the centre pixel: the pen disc at the start.
  page_clear();
  EXPECT_EQ(world_arc(0, 0, 300, 0, 0, 300, 10000000, 0, 1, test_round_ends), 1);
  EXPECT_COVERS(check_coverage([](double x, double y) { return circle_distance(x, y, 300, 0, 5000000); }));
}

TEST_F(Arcs, TinyAndRejectedArcs) {
  // Smaller than a pixel: the centre pixel.
  EXPECT_EQ(world_arc(100500, 100500, 200, 0, 0, 200, 300, 0, 1, test_round_ends), 1);
  EXPECT_EQ(area_count(), 1);
  EXPECT_TRUE(gfx_get_pixel(100, 100));
  page_clear();
  EXPECT_EQ(world_arc(-200000, 200000, 100000, 0, 0, 100000, 40000, 0, 1, test_round_ends), 0);
  EXPECT_EQ(world_arc(300000, 600000, 100000, 0, -100000, 0, 199999, 0, 1, test_round_ends), 0);
  EXPECT_EQ(world_arc(INT32_MAX, INT32_MAX, 100000, 0, 0, 100000, INT32_MAX, 0, 1, test_round_ends),
            0);
  EXPECT_EQ(page_count(), 0);
}

TEST_F(Arcs, RadiusComesFromAnAxisComponentFirst) {
  // The start vector (0, 100000) gives the radius even though the end vector
  // is longer; the end only gives the direction.
  test_round_ends = 0;
  EXPECT_EQ(world_arc(300500, 200500, 0, 100000, -170000, 0, 20000, 0, 1, test_round_ends), 1);
  arc_shape s{300500, 200500, 100000, 10000, PI / 2, PI, false, false, 0, 0, 0, 0};
  EXPECT_COVERS(check_coverage(s));
}

TEST_F(Arcs, FlippedWindowMirrorsArcs) {
  auto draw = [] {
    test_round_ends = 1;
    world_arc(300500, 200500, 120000, 30000, -40000, 110000, 30000, 0, 1, test_round_ends);
    world_arc(300500, 200500, 60000, 0, 0, -60000, 20000, 1, 0, test_round_ends);
    test_round_ends = 0;
    world_arc(150500, 100500, 0, 80000, 80000, 0, 10000, 0, 1, test_round_ends);
  };
  draw();
  std::string plain = area_snapshot_mirrored();
  page_clear();
  world_window_set(0, 0, 600000, 400000, 1);
  draw();
  EXPECT_EQ(area_snapshot(), plain);
}

}  // namespace
