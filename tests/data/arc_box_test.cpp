// The exact arc box (turns compared by sign tests) against the box taken
// from the angles of the two end points with the arc tangent, as the
// extents were first computed: the same box for many random arcs, arcs whose
// ends lie on the axes or in one direction from the centre, and arcs at the
// ends of the coordinate range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "core/round.h"
#include "data/extents.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double angle_of(double dx, double dy) {
  double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * PI : a;
}

extents box_by_angles(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, bool clockwise) {
  if (clockwise) {
    std::swap(sx, ex);
    std::swap(sy, ey);
  }
  extents box;
  box.min_x = std::min(sx, ex);
  box.max_x = std::max(sx, ex);
  box.min_y = std::min(sy, ey);
  box.max_y = std::max(sy, ey);
  double dx = static_cast<double>(sx) - cx;
  double dy = static_cast<double>(sy) - cy;
  double r = std::sqrt(dx * dx + dy * dy);
  double a0 = angle_of(dx, dy);
  double sweep = 2 * PI;
  if (sx != ex || sy != ey) {
    sweep = angle_of(static_cast<double>(ex) - cx, static_cast<double>(ey) - cy) - a0;
    if (sweep <= 0) sweep += 2 * PI;
  }
  static const int ux[4] = {1, 0, -1, 0};
  static const int uy[4] = {0, 1, 0, -1};
  for (int k = 0; k < 4; ++k) {
    double d = k * (PI / 2) - a0;
    if (d < 0) d += 2 * PI;
    if (d > sweep) continue;
    const int64_t radius = round_to_long(r);
    int64_t px = cx + ux[k] * radius;
    int64_t py = cy + uy[k] * radius;
    widen_extents(box, px, py, px, py);
  }
  return box;
}

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN + 10001, INT32_MAX - 10000)); }

void expect_same(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, bool cw, long* differ) {
  const extents a = arc_box(cx, cy, sx, sy, ex, ey, cw);
  const extents b = box_by_angles(cx, cy, sx, sy, ex, ey, cw);
  if (a.min_x != b.min_x || a.min_y != b.min_y || a.max_x != b.max_x || a.max_y != b.max_y) {
    if (++*differ <= 5)
      ADD_FAILURE() << "centre " << cx << "," << cy << " start " << sx << "," << sy << " end " << ex << "," << ey
                    << (cw ? " cw" : " ccw");
  }
}

TEST(ArcBox, SignTestsGiveTheBoxOfTheAngles) {
  std::mt19937_64 rng(25);
  auto uni = [&](int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng); };
  long differ = 0;
  for (int n = 0; n < 400000; ++n) {
    const int pick = static_cast<int>(uni(0, 9));
    const int64_t range = pick < 5 ? 2000 : pick < 8 ? 5000000 : 2000000000;
    const int32_t cx = clamp32(uni(-range, range)), cy = clamp32(uni(-range, range));
    int64_t vx = uni(-range, range), vy = uni(-range, range), wx = uni(-range, range), wy = uni(-range, range);
    switch (uni(0, 7)) {
      case 0: vx = 0; break;            // start on an axis
      case 1: wy = 0; break;            // end on an axis
      case 2: wx = vx * 2, wy = vy * 2; break;  // one direction
      case 3: wx = vx, wy = vy; break;  // the full circle
      case 4: vy = 0, wx = 0; break;
      case 5: wx = wy = 0; break;       // the end on the centre
      case 6: vx = vy = 0; break;       // the start on the centre
      default: break;
    }
    const bool cw = uni(0, 1) == 1;
    expect_same(cx, cy, clamp32(cx + vx), clamp32(cy + vy), clamp32(cx + wx), clamp32(cy + wy), cw, &differ);
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
