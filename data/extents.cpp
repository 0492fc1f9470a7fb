// The box an arc covers, and the widening of extents by a stored record.
#include "data/extents.h"

#include <cmath>

#include "core/round.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Angle of (dx, dy) in [0, 2 pi).
double angle_of(double dx, double dy) {
  double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * PI : a;
}

}  // namespace

extents arc_box(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                bool clockwise) {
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
  // Axis directions 0, 90, 180 and 270 degrees from the centre.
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

void widen_by_record(extents& e, int kind, const uint8_t* rec, const uint8_t* second,
                     const aperture_margins& m) {
  int32_t x1 = get_i32(rec + REC_X1);
  int32_t y1 = get_i32(rec + REC_Y1);
  if (kind == KIND_PADS) {
    widen_by_point(e, x1, y1, m);
    return;
  }
  if (x1 == ARC_MARK) return;
  if (y1 == ARC_MARK) {
    if (!second) return;
    extents box = arc_box(x1, get_i32(second + REC_Y1), get_i32(rec + REC_X2),
                          get_i32(rec + REC_Y2), get_i32(second + REC_X2),
                          get_i32(second + REC_Y2), second[REC_APERTURE] != 0);
    widen_extents(e, int64_t{box.min_x} + m.min_x, int64_t{box.min_y} + m.min_y,
                  int64_t{box.max_x} + m.max_x, int64_t{box.max_y} + m.max_y);
    return;
  }
  widen_by_point(e, x1, y1, m);
  widen_by_point(e, get_i32(rec + REC_X2), get_i32(rec + REC_Y2), m);
}
