// Random shapes with huge coordinates in random windows: nothing may fault,
// draw outside the clip area, draw when the shape misses the window, or draw
// far from where the shape is. And enormous shapes seen through a window a
// few nanometres a pixel wide.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "tests/gfx/world_test_page.h"

namespace {

struct box_d {
  double x1, y1, x2, y2;
};

class random_shapes {
 public:
  explicit random_shapes(uint64_t seed) : rng_(seed) {}

  int64_t uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }
  double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

  // A random window: any position, any size from one unit to the whole plane.
  void window() {
    auto axis = [&](int32_t* lo, int32_t* hi) {
      double extent = std::pow(2.0, real(0, 32));
      int64_t e = std::min<int64_t>(static_cast<int64_t>(extent), 0xFFFFFFFFLL);
      int64_t start = uniform(INT32_MIN, static_cast<int64_t>(INT32_MAX) - e);
      *lo = static_cast<int32_t>(start);
      *hi = static_cast<int32_t>(start + e);
    };
    int32_t x1, y1, x2, y2;
    axis(&x1, &x2);
    if (uniform(0, 3) == 0) {
      // Square pixels most of the time, as the views make them.
      axis(&y1, &y2);
    } else {
      double ratio = static_cast<double>(screen_state.clip_height) / screen_state.clip_width;
      int64_t e = static_cast<int64_t>((static_cast<double>(x2) - x1) * ratio);
      int64_t start = uniform(INT32_MIN, static_cast<int64_t>(INT32_MAX) - std::min<int64_t>(e, 0xFFFFFFFFLL));
      y1 = static_cast<int32_t>(start);
      y2 = static_cast<int32_t>(std::min<int64_t>(start + e, INT32_MAX));
    }
    world_window_set(x1, y1, x2, y2, static_cast<int>(uniform(0, 1)));
  }

  // A coordinate: anywhere, near the window, or an extreme value.
  int32_t coordinate(bool x_axis) {
    const world_window_record& w = world_window;
    double lo = x_axis ? w.dx_min : w.dy_min, hi = x_axis ? w.dx_max : w.dy_max;
    switch (uniform(0, 4)) {
      case 0:
        return static_cast<int32_t>(uniform(INT32_MIN, INT32_MAX));
      case 1: {
        static const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX};
        return extremes[uniform(0, 6)];
      }
      default: {
        double span = std::max(hi - lo, 1.0);
        double v = real(lo - 2 * span, hi + 2 * span);
        return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
      }
    }
  }

  // A size: zero, anything, or on a log scale around the window's pixel.
  int32_t size() {
    switch (uniform(0, 5)) {
      case 0:
        return 0;
      case 1:
        return static_cast<int32_t>(uniform(INT32_MIN, INT32_MAX));
      case 2:
        return INT32_MAX;
      default: {
        double v = std::pow(10.0, real(-1, 3)) / world_window.x_scale;
        return static_cast<int32_t>(std::min(v, 2147483647.0));
      }
    }
  }

 private:
  std::mt19937_64 rng_;
};

// Page rows are stored top first; the area is the lower-left corner.
long drawn_outside_area() {
  const video_graphics_page& p = video_page();
  long n = 0;
  const int aw = screen_state.area_width, ah = screen_state.area_height;
  for (int row = 0; row < p.height; ++row) {
    const uint8_t* line = p.pixels + static_cast<size_t>(row) * p.width;
    int y = p.height - 1 - row;
    int from = y >= ah ? 0 : aw;
    for (int x = from; x < p.width; ++x) n += line[x] != 0;
  }
  return n;
}

// Drawn pixels whose centres lie farther than two pixels outside the box.
long drawn_beyond(const box_d& b) {
  double px = 1.0 / world_window.x_scale, py = 1.0 / std::fabs(world_window.y_scale);
  box_d g{b.x1 - 2 * px, b.y1 - 2 * py, b.x2 + 2 * px, b.y2 + 2 * py};
  long n = 0;
  for (int y = 0; y < screen_state.clip_height; ++y) {
    double wy = pixel_world_y(y);
    bool row_out = wy < g.y1 || wy > g.y2;
    for (int x = 0; x < screen_state.clip_width; ++x) {
      if (!gfx_get_pixel(x, y)) continue;
      double wx = pixel_world_x(x);
      if (row_out || wx < g.x1 || wx > g.x2) ++n;
    }
  }
  return n;
}

bool misses_window(const box_d& b) {
  const world_window_record& w = world_window;
  return b.x1 > w.dx_max || b.x2 < w.dx_min || b.y1 > w.dy_max || b.y2 < w.dy_min;
}

box_d around(double x1, double y1, double x2, double y2, double margin) {
  return {std::min(x1, x2) - margin, std::min(y1, y2) - margin, std::max(x1, x2) + margin,
          std::max(y1, y2) + margin};
}

// The radius a thick arc takes from its vectors.
double arc_radius(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
  if (sx == 0) return std::fabs(static_cast<double>(sy));
  if (sy == 0) return std::fabs(static_cast<double>(sx));
  if (ex == 0) return std::fabs(static_cast<double>(ey));
  if (ey == 0) return std::fabs(static_cast<double>(ex));
  return std::hypot(static_cast<double>(sx), static_cast<double>(sy));
}

void fuzz_page(int type, int area_w, int area_h, uint64_t seed, int rounds) {
  page_setup(type, area_w, area_h);
  random_shapes r(seed);
  for (int i = 0; i < rounds; ++i) {
    if (i % 16 == 0) r.window();
    page_clear();
    test_round_ends = static_cast<int>(r.uniform(0, 1));
    arc_same_pixel_rule = static_cast<int>(r.uniform(0, 1));
    int fill = static_cast<int>(r.uniform(0, 1));
    int32_t x1 = r.coordinate(true), y1 = r.coordinate(false);
    int32_t x2 = r.coordinate(true), y2 = r.coordinate(false);
    int32_t a = r.size(), b = r.size();
    int kind = static_cast<int>(r.uniform(0, 7));
    int result = 0;
    box_d box{};
    std::string detail;
    double fa = std::fabs(static_cast<double>(a)), fb = std::fabs(static_cast<double>(b));
    switch (kind) {
      case 0:
        result = world_ellipse(x1, y1, a, b, fill);
        box = {x1 - fa, y1 - fb, x1 + fa, y1 + fb};
        break;
      case 1:
        result = world_octagon(x1, y1, a, fill);
        box = around(x1, y1, x1, y1, fa);
        break;
      case 2:
        result = world_line(x1, y1, x2, y2, a, fill, test_round_ends);
        box = around(x1, y1, x2, y2, fa / 2);
        break;
      case 3:
        result = world_rect_stroke(x1, y1, x2, y2, a, b, fill);
        box = around(x1, y1, x2, y2, std::max(fa, fb));
        break;
      case 4:
        result = world_rect(x1, y1, x2, y2, fill);
        box = around(x1, y1, x2, y2, 0);
        break;
      case 5:
      case 6: {
        // Vectors from the centre to the two other points.
        int32_t sx = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(x2) - x1, -INT32_MAX, INT32_MAX));
        int32_t sy = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(y2) - y1, -INT32_MAX, INT32_MAX));
        int32_t ex = r.uniform(0, 3) == 0 ? sx : static_cast<int32_t>(r.uniform(-INT32_MAX, INT32_MAX) >> r.uniform(0, 31));
        int32_t ey = r.uniform(0, 3) == 0 ? sy : static_cast<int32_t>(r.uniform(-INT32_MAX, INT32_MAX) >> r.uniform(0, 31));
        int clockwise = static_cast<int>(r.uniform(0, 1));
        double radius = arc_radius(sx, sy, ex, ey) + fa / 2;
        detail = " arc " + std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(ex) + "," +
                 std::to_string(ey) + " cw " + std::to_string(clockwise);
        if (kind == 5) {
          result = world_arc(x1, y1, sx, sy, ex, ey, a, clockwise, fill, test_round_ends);
        } else {
          std::string before = area_snapshot();
          result = world_arc_xor(x1, y1, sx, sy, ex, ey, a, clockwise, fill, test_round_ends);
          ASSERT_EQ(world_arc_xor(x1, y1, sx, sy, ex, ey, a, clockwise, fill, test_round_ends),
                    result);
          ASSERT_EQ(area_snapshot(), before) << "round " << i;
          result = world_arc(x1, y1, sx, sy, ex, ey, a, clockwise, fill, test_round_ends);
        }
        // The ring, and the pen discs or caps at the two given points (the
        // end vector gives only a direction on the ring).
        box = {x1 - radius, y1 - radius, x1 + radius, y1 + radius};
        for (double px : {static_cast<double>(x1) + sx, static_cast<double>(x1) + ex}) {
          box.x1 = std::min(box.x1, px - fa / 2);
          box.x2 = std::max(box.x2, px + fa / 2);
        }
        for (double py : {static_cast<double>(y1) + sy, static_cast<double>(y1) + ey}) {
          box.y1 = std::min(box.y1, py - fa / 2);
          box.y2 = std::max(box.y2, py + fa / 2);
        }
        break;
      }
      default: {
        int32_t cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
        result = world_clip_segment(&cx1, &cy1, &cx2, &cy2, a < 0 ? 0 : a);
        box = around(x1, y1, x2, y2, a < 0 ? 0 : fa);
        if (result) {
          // Clipped end points lie within the enlarged window.
          double m = (a < 0 ? 0 : fa) * world_window.x_scale + 2;
          EXPECT_GE(cx1, -m) << "round " << i;
          EXPECT_LE(cx1, screen_state.clip_width + m) << "round " << i;
        }
        break;
      }
    }
    SCOPED_TRACE(::testing::Message()
                 << "round " << i << " kind " << kind << " fill " << fill << " round_ends "
                 << test_round_ends << " rule " << arc_same_pixel_rule << " points " << x1 << ","
                 << y1 << " " << x2 << "," << y2 << " sizes " << a << "," << b << " window "
                 << world_window.wx_min << "," << world_window.wy_min << " " << world_window.wx_max
                 << "," << world_window.wy_max << " flipped " << world_window.y_flipped << detail);
    ASSERT_TRUE(result == 0 || result == 1) << "round " << i;
    ASSERT_EQ(drawn_outside_area(), 0) << "round " << i << " kind " << kind;
    if (misses_window(box)) {
      ASSERT_EQ(result, 0) << "round " << i << " kind " << kind;
      ASSERT_EQ(page_count(), 0) << "round " << i << " kind " << kind;
    } else if (kind <= 6) {
      ASSERT_EQ(drawn_beyond(box), 0) << "round " << i << " kind " << kind;
    }
  }
}

TEST(WorldFuzz, RandomHugeShapesStayInTheirPlace) {
  fuzz_page(DISPLAY_VGA, 320, 240, 12, 3000);
  fuzz_page(DISPLAY_CGA, 300, 150, 34, 2000);
  fuzz_page(DISPLAY_EGA, 250, 200, 56, 2000);
}

// A window of 600 x 400 nm, far from the origin: one nanometre a pixel.
struct Enormous : ::testing::Test {
  static constexpr int32_t X0 = 1000000000, Y0 = -1500000000;
  void SetUp() override {
    page_setup(DISPLAY_VGA, 600, 400);
    world_window_set(X0, Y0, X0 + 600, Y0 + 400, 0);
  }
};

TEST_F(Enormous, CircleWhoseEdgeCrossesTheWindow) {
  // Centre 2 m away; the edge passes through the middle of the window.
  const double cx = -1000000000.0, cy = Y0 + 200.0;
  const int32_t r = X0 + 300 - static_cast<int32_t>(cx);
  EXPECT_EQ(world_ellipse(static_cast<int32_t>(cx), static_cast<int32_t>(cy), r, r, 1), 1);
  EXPECT_COVERS(check_coverage([&](double x, double y) { return circle_distance(x, y, cx, cy, r); }));
  page_clear();
  EXPECT_EQ(world_ellipse(static_cast<int32_t>(cx), static_cast<int32_t>(cy), r, r, 0), 1);
  coverage_result out = check_coverage([&](double x, double y) { return std::fabs(circle_distance(x, y, cx, cy, r)); });
  EXPECT_EQ(out.stray, 0) << out.first;
  EXPECT_GE(out.drawn, 400);
}

TEST_F(Enormous, ShapesThatHoldTheWholeWindowFillIt) {
  EXPECT_EQ(world_ellipse(0, 0, INT32_MAX, INT32_MAX, 1), 1);
  EXPECT_EQ(area_count(), 600L * 400L);
  page_clear();
  test_round_ends = 0;
  EXPECT_EQ(world_line(INT32_MIN, Y0, INT32_MAX, Y0 + 400, INT32_MAX, 1, test_round_ends), 1);
  EXPECT_EQ(area_count(), 600L * 400L);
  page_clear();
  EXPECT_EQ(world_octagon(X0, Y0, INT32_MAX, 1), 1);
  EXPECT_EQ(area_count(), 600L * 400L);
  page_clear();
  EXPECT_EQ(world_rect_stroke(INT32_MIN, 0, INT32_MAX, 0, 5, INT32_MAX, 1), 1);
  EXPECT_EQ(area_count(), 600L * 400L);
  // An outline far away from the window leaves it empty.
  page_clear();
  EXPECT_EQ(world_ellipse(0, 0, INT32_MAX, INT32_MAX, 0), 1);
  EXPECT_EQ(world_octagon(X0, Y0, INT32_MAX, 0), 1);
  EXPECT_EQ(world_line(INT32_MIN, Y0, INT32_MAX, Y0 + 400, INT32_MAX, 0, test_round_ends), 1);
  EXPECT_EQ(page_count(), 0);
}

TEST_F(Enormous, WideLineAndArcThroughTheWindow) {
  // A trace two metres long and 200 nm wide crossing the window.
  test_round_ends = 1;
  const double x1 = -2000000000.0, y1 = Y0 - 500000000.0, x2 = X0 + 300, y2 = Y0 + 200;
  const double ux = x2 - x1, uy = y2 - y1;
  const double ex = x2 + ux * 0.05, ey = y2 + uy * 0.05;
  EXPECT_EQ(world_line(static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(ex),
                       static_cast<int32_t>(ey), 200, 1, test_round_ends),
            1);
  EXPECT_COVERS(check_coverage([&](double x, double y) {
    return segment_distance(x, y, x1, y1, static_cast<int32_t>(ex), static_cast<int32_t>(ey)) - 100;
  }));
  // An arc of 1.5 m radius whose ring passes through the window.
  page_clear();
  const int32_t cx = X0 + 300 - 1500000000, cy = Y0 + 200;
  // Ends 0.01 radian either side of the window, on the circle of 1.5 m.
  const int32_t vx = static_cast<int32_t>(std::lround(1.5e9 * std::cos(0.01)));
  const int32_t vy = static_cast<int32_t>(std::lround(1.5e9 * std::sin(0.01)));
  EXPECT_EQ(world_arc(cx, cy, vx, -vy, vx, vy, 120, 0, 1, test_round_ends), 1);
  EXPECT_COVERS(check_coverage([&](double x, double y) {
    return std::fabs(std::hypot(x - cx, y - cy) - 1500000000.0) - 60;
  }));
  // The same arc the other way round misses the window.
  page_clear();
  EXPECT_EQ(world_arc(cx, cy, vx, -vy, vx, vy, 120, 1, 1, test_round_ends), 0);
  EXPECT_EQ(page_count(), 0);
}

}  // namespace
