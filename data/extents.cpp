// The box an arc covers, and the widening of extents by a stored record.
#include "data/extents.h"

#include <cmath>

#include "core/round.h"

namespace {

__extension__ typedef __int128 wide;

struct vec {
  int64_t x, y;
};

// A point on the centre counts as lying at angle 0.
vec direction(int64_t x, int64_t y) { return x == 0 && y == 0 ? vec{1, 0} : vec{x, y}; }

// 0 for directions in [0, pi), 1 for [pi, 2 pi).
int half_of(vec v) { return v.y < 0 || (v.y == 0 && v.x < 0) ? 1 : 0; }

// Whether the direction of a comes before that of b in [0, 2 pi) from the
// positive x axis; exact (the products need more than 64 bits).
bool angle_before(vec a, vec b) {
  const int ha = half_of(a), hb = half_of(b);
  if (ha != hb) return ha < hb;
  return static_cast<wide>(a.x) * b.y - static_cast<wide>(a.y) * b.x > 0;
}

// Whether the counter-clockwise turn from s to a is no larger than the turn
// from s to b (turns in [0, 2 pi)).
bool turn_no_larger(vec s, vec a, vec b) {
  const bool a_wraps = angle_before(a, s), b_wraps = angle_before(b, s);
  if (a_wraps != b_wraps) return !a_wraps;
  return !angle_before(b, a);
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

  const double dx = static_cast<double>(sx) - cx, dy = static_cast<double>(sy) - cy;
  const vec s = direction(int64_t{sx} - cx, int64_t{sy} - cy);
  const vec e = direction(int64_t{ex} - cx, int64_t{ey} - cy);
  const int64_t radius = round_to_long(std::sqrt(dx * dx + dy * dy));
  // A sweep from s to e; the whole circle when the end lies in the start's
  // direction (or is the start).
  const bool whole = (sx == ex && sy == ey) || (!angle_before(s, e) && !angle_before(e, s));
  // Axis directions 0, 90, 180 and 270 degrees from the centre.
  static const int ux[4] = {1, 0, -1, 0};
  static const int uy[4] = {0, 1, 0, -1};
  for (int k = 0; k < 4; ++k) {
    if (!whole && !turn_no_larger(s, vec{ux[k], uy[k]}, e)) continue;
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
