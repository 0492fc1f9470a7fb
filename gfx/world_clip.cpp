// Clipping in world space, box tests, XOR lines and dot grids.
#include <algorithm>
#include <cmath>

#include "core/round.h"
#include "gfx/world_internal.h"
#include "gfx/world_raster.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

namespace {

enum { OUT_TOP = 1, OUT_BOTTOM = 2, OUT_RIGHT = 4, OUT_LEFT = 8 };

struct clip_bounds {
  double left, bottom, right, top;
};

int outcode(double x, double y, const clip_bounds& b) {
  int code = 0;
  if (y > b.top) code |= OUT_TOP;
  if (y < b.bottom) code |= OUT_BOTTOM;
  if (x > b.right) code |= OUT_RIGHT;
  if (x < b.left) code |= OUT_LEFT;
  return code;
}

// The last clipped end points: their world values (after clipping) and the
// screen coordinates they gave. Consecutive traces share end points.
struct clip_results {
  bool valid = false;
  double wx[2] = {0, 0};
  double wy[2] = {0, 0};
  int32_t sx[2] = {0, 0};
  int32_t sy[2] = {0, 0};
};
clip_results last_clip;

void to_screen(double wx, double wy, int32_t* sx, int32_t* sy) {
  for (int i = 0; i < 2; ++i) {
    if (last_clip.valid && last_clip.wx[i] == wx && last_clip.wy[i] == wy) {
      *sx = last_clip.sx[i];
      *sy = last_clip.sy[i];
      return;
    }
  }
  *sx = trunc_to_world((wx - world_window.dx_min) * world_window.x_scale);
  *sy = trunc_to_world(std::trunc((wy - world_window.dy_min) * world_window.y_scale) +
                       world_window.y_origin);
}

}  // namespace

void clip_cache_invalidate() { last_clip.valid = false; }

bool clip_world(double* x1, double* y1, double* x2, double* y2, double margin) {
  margin = std::fabs(margin);
  clip_bounds b{world_window.dx_min - margin, world_window.dy_min - margin,
                world_window.dx_max + margin, world_window.dy_max + margin};
  const double ax = *x1, ay = *y1;
  const double dx = *x2 - ax, dy = *y2 - ay;
  // Both end points are cut back along the whole segment from the original
  // points, never from an already moved one: moving a point by steps, as the
  // outcode method does, lets rounding push a nearly axis-parallel segment
  // past the far edge and turn it round.
  int c1 = outcode(ax, ay, b), c2 = outcode(*x2, *y2, b);
  if ((c1 | c2) == 0) return true;
  if (c1 & c2) return false;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - b.left, b.right - ax, ay - b.bottom, b.top - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  if (c1) {
    *x1 = std::clamp(ax + t0 * dx, b.left, b.right);
    *y1 = std::clamp(ay + t0 * dy, b.bottom, b.top);
  }
  if (c2) {
    *x2 = std::clamp(ax + t1 * dx, b.left, b.right);
    *y2 = std::clamp(ay + t1 * dy, b.bottom, b.top);
  }
  return true;
}

int world_clip_segment(int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2, int32_t margin) {
  double ax = *x1, ay = *y1, bx = *x2, by = *y2;
  if (!clip_world(&ax, &ay, &bx, &by, static_cast<double>(margin))) return 0;
  to_screen(ax, ay, x1, y1);
  to_screen(bx, by, x2, y2);
  last_clip.valid = true;
  last_clip.wx[0] = ax;
  last_clip.wy[0] = ay;
  last_clip.wx[1] = bx;
  last_clip.wy[1] = by;
  last_clip.sx[0] = *x1;
  last_clip.sy[0] = *y1;
  last_clip.sx[1] = *x2;
  last_clip.sy[1] = *y2;
  return 1;
}

int world_box_visible(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const world_window_record& w = world_window;
  return !(x1 > w.wx_max || y1 > w.wy_max || x2 < w.wx_min || y2 < w.wy_min);
}

int world_line_xor(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (!clip_world(&ax, &ay, &bx, &by, 0.0)) return 0;
  raster_scope scope(world_window.y_flipped != 0, true);
  raster_line_int(design_x(ax), design_y(ay), design_x(bx), design_y(by));
  return 1;
}

namespace {

// The first index i >= 0 at which start + i step reaches lo (step > 0).
int32_t first_index(double start, double step, double lo, int32_t count) {
  if (step <= 0.0 || start >= lo) return 0;
  double i = std::ceil((lo - start) / step);
  return i >= count ? count : static_cast<int32_t>(i);
}

}  // namespace

void world_dot_grid(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t cols, int32_t x1,
                    int32_t y1, int32_t rows) {
  if (cols <= 0 || rows <= 0) return;
  raster_scope scope(world_window.y_flipped != 0, true);
  const world_window_record& w = world_window;
  int32_t i0 = first_index(x0, dx, w.dx_min, cols);
  int32_t j0 = first_index(y0, dy, w.dy_min, rows);
  for (int32_t j = j0; j < rows; ++j) {
    double wy = static_cast<double>(y0) + static_cast<double>(j) * dy;
    if (wy > y1 || wy > w.dy_max || wy < w.dy_min) break;
    int64_t py = design_y(wy);
    for (int32_t i = i0; i < cols; ++i) {
      double wx = static_cast<double>(x0) + static_cast<double>(i) * dx;
      if (wx > x1 || wx > w.dx_max || wx < w.dx_min) break;
      raster_pixel(design_x(wx), py);
      if (dx == 0) break;
    }
    if (dy == 0) break;
  }
}
