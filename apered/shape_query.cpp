// Query: which record of the compiled aperture lies under a point, and so
// which command of the description drew it. Reads the compiled aperture and
// its item table; owns nothing but the pick margin.
#include "apered/shape_query.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "aper/generator.h"

int32_t pick_margin = 1;

namespace {

using i64 = int64_t;

enum { OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8 };

struct square {
  double x1, y1, x2, y2;  // the square of half side t around the point
};

int outcode(const square& s, double x, double y) {
  int code = 0;
  if (x < s.x1) code |= OUT_LEFT;
  else if (x > s.x2) code |= OUT_RIGHT;
  if (y < s.y1) code |= OUT_BELOW;
  else if (y > s.y2) code |= OUT_ABOVE;
  return code;
}

// Whether the segment passes through the square (outcode clipping).
bool segment_hits(const square& s, double x1, double y1, double x2, double y2) {
  int c1 = outcode(s, x1, y1), c2 = outcode(s, x2, y2);
  for (;;) {
    if (c1 == 0 || c2 == 0) return true;
    if (c1 & c2) return false;
    const int out = c1 ? c1 : c2;
    double x = 0, y = 0;
    if (out & OUT_ABOVE) {
      x = x1 + (x2 - x1) * (s.y2 - y1) / (y2 - y1);
      y = s.y2;
    } else if (out & OUT_BELOW) {
      x = x1 + (x2 - x1) * (s.y1 - y1) / (y2 - y1);
      y = s.y1;
    } else if (out & OUT_RIGHT) {
      y = y1 + (y2 - y1) * (s.x2 - x1) / (x2 - x1);
      x = s.x2;
    } else {
      y = y1 + (y2 - y1) * (s.x1 - x1) / (x2 - x1);
      x = s.x1;
    }
    if (out == c1) {
      x1 = x, y1 = y, c1 = outcode(s, x1, y1);
    } else {
      x2 = x, y2 = y, c2 = outcode(s, x2, y2);
    }
  }
}

bool inside(const square& s, double x, double y) { return outcode(s, x, y) == 0; }

// The angle of (x, y) in [0, 2 pi).
double direction(double x, double y) {
  double a = std::atan2(y, x);
  if (a < 0) a += 2 * M_PI;
  return a;
}

// Whether the direction `a` lies on the arc from `start` to `end`, walked
// clockwise or counter-clockwise; equal ends are the full circle.
bool within_sweep(double a, double start, double end, bool clockwise) {
  if (clockwise) {
    std::swap(start, end);
  }
  double sweep = end - start;
  if (sweep <= 0) sweep += 2 * M_PI;
  double along = a - start;
  if (along < 0) along += 2 * M_PI;
  return along <= sweep;
}

}  // namespace

int query_image(const uint8_t* image, size_t length, int32_t x, int32_t y, int (*position_of)(int)) {
  cap_walker walker;
  cap_walk_start(walker, image, length);
  cap_pen pen;
  cap_record r;
  double t = 0;
  const double px = x, py = y;
  for (int k = 0; cap_walk_next(walker, r) == 1; ++k) {
    const square s{px - t, py - t, px + t, py + t};
    bool hit = false;
    switch (r.opcode) {
      case CAP_WIDTH:
        t = r.operand[0] / 2 + static_cast<double>(pick_margin);
        break;
      case CAP_LINE:
        hit = segment_hits(s, pen.x, pen.y, r.operand[0], r.operand[1]);
        break;
      case CAP_RECTANGLE: {
        const i64 x1 = std::min<i64>(pen.x, r.operand[0]), x2 = std::max<i64>(pen.x, r.operand[0]);
        const i64 y1 = std::min<i64>(pen.y, r.operand[1]), y2 = std::max<i64>(pen.y, r.operand[1]);
        hit = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        break;
      }
      case CAP_DISC: {
        const i64 radius = r.operand[0];
        const i64 dx = static_cast<i64>(x) - pen.x, dy = static_cast<i64>(y) - pen.y;
        if (std::llabs(dx) <= radius && std::llabs(dy) <= radius) {
          const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
          hit = static_cast<i64>(d) <= radius;
        }
        break;
      }
      case CAP_ARC_CW:
      case CAP_ARC_CCW: {
        const double cx = r.operand[0], cy = r.operand[1];
        if (inside(s, pen.x, pen.y) || inside(s, r.operand[2], r.operand[3])) {
          hit = true;
          break;
        }
        const double radius = std::hypot(pen.x - cx, pen.y - cy);
        const double d = std::hypot(px - cx, py - cy);
        if (std::fabs(d - radius) <= t) {
          hit = within_sweep(direction(px - cx, py - cy), direction(pen.x - cx, pen.y - cy),
                             direction(r.operand[2] - cx, r.operand[3] - cy), r.opcode == CAP_ARC_CW);
        }
        break;
      }
      default:
        break;
    }
    if (hit) return position_of(k);
    cap_pen_apply(pen, r);
  }
  return 0;
}

int query_hit(int32_t cursor_x, int32_t cursor_y) {
  if (cap_length() == 0) return 0;
  return query_image(compiled_aperture(), static_cast<size_t>(cap_length()), cursor_x, cursor_y, item_position);
}
