// Ellipses and octagons, on the screen and in world units.
#include <algorithm>
#include <cmath>

#include "gfx/graphics_device.h"
#include "gfx/world_internal.h"
#include "gfx/world_raster.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

namespace {

constexpr int SPAN_ROWS = 30;
constexpr double FLAT_RATIO = 0.414213562;  // half flat of a regular octagon / flat distance

// Half-widths of rows 0-29 of the last ellipse drawn in remember mode.
int circle_spans[SPAN_ROWS];

void remember_rows(int64_t rx, int64_t ry) {
  for (int k = 0; k < SPAN_ROWS; ++k) {
    int64_t w;
    if (k > ry) {
      w = -1;
    } else if (rx == 0 || ry == 0) {
      w = rx;
    } else {
      w = ellipse_half_width(static_cast<double>(rx), static_cast<double>(ry), k);
    }
    circle_spans[k] = static_cast<int>(std::min<int64_t>(w, INT32_MAX));
  }
}

// One boundary run of row k (offset from the centre): the pixels from the
// half-width of the next row toward the pole (exclusive) out to the row's own
// half-width, so that successive rows join into a connected curve.
void outline_row(int64_t cx, int64_t y, int64_t rx, int64_t ry, int64_t k) {
  double frx = static_cast<double>(rx), fry = static_cast<double>(ry);
  int64_t w = ellipse_half_width(frx, fry, k);
  int64_t kn = (k < 0 ? -k : k) + 1;
  int64_t wn = kn > ry ? -1 : ellipse_half_width(frx, fry, kn);
  int64_t inner = std::min(wn + 1, w);
  if (inner <= 0) {
    raster_span(cx - w, cx + w, y);
  } else {
    raster_span(cx - w, cx - inner, y);
    raster_span(cx + inner, cx + w, y);
  }
}

}  // namespace

void circle_spans_reset() { std::fill(circle_spans, circle_spans + SPAN_ROWS, -1); }

int circle_span(int row) {
  if (row < 0 || row >= SPAN_ROWS) return -1;
  return circle_spans[row];
}

void design_ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int mode) {
  rx = rx < 0 ? -rx : rx;
  ry = ry < 0 ? -ry : ry;
  if (mode < 0) remember_rows(rx, ry);
  // A shape wholly off the area costs nothing more than this test.
  if (cx + rx < 0 || cx - rx >= raster_width() || cy + ry < 0 || cy - ry >= raster_height()) return;
  const int64_t first = std::max<int64_t>(cy - ry, 0), last = std::min(cy + ry, raster_height() - 1);
  if (rx == 0 || ry == 0) {
    // A point, or a one-pixel line along the other axis.
    for (int64_t y = first; y <= last; ++y) raster_span(cx - rx, cx + rx, y);
    return;
  }
  double frx = static_cast<double>(rx), fry = static_cast<double>(ry);
  if (mode != ELLIPSE_OUTLINE && world_raster.page && cx - rx >= 0 && cx + rx < raster_width()) {
    if (const int64_t* widths = ellipse_row_widths(frx, fry)) {
      // Every row lies across the page: its run goes straight into it.
      const area_runs out;
      for (int64_t y = first; y <= last; ++y) {
        const int64_t w = widths[y < cy ? cy - y : y - cy];
        out.run(cx - w, cx + w, y);
      }
      world_raster.touched = true;
      return;
    }
  }
  for (int64_t y = first; y <= last; ++y) {
    int64_t k = y - cy;
    if (mode != ELLIPSE_OUTLINE) {
      int64_t w = ellipse_half_width(frx, fry, k);
      raster_span(cx - w, cx + w, y);
    } else {
      outline_row(cx, y, rx, ry, k);
    }
  }
}

void design_octagon(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int fill) {
  rx = rx < 0 ? -rx : rx;
  ry = ry < 0 ? -ry : ry;
  if (rx == 0 && ry == 0) {
    raster_pixel(cx, cy);
    return;
  }
  if (cx + rx < 0 || cx - rx >= raster_width() || cy + ry < 0 || cy - ry >= raster_height()) return;
  double fx = static_cast<double>(rx), fy = static_cast<double>(ry);
  double ox = std::trunc(fx * FLAT_RATIO), oy = std::trunc(fy * FLAT_RATIO);
  double x = static_cast<double>(cx), y = static_cast<double>(cy);
  const double xs[8] = {x + fx, x + fx, x + ox, x - ox, x - fx, x - fx, x - ox, x + ox};
  const double ys[8] = {y - oy, y + oy, y + fy, y + fy, y + oy, y - oy, y - fy, y - fy};
  if (fill) {
    fill_convex(xs, ys, 8);
  } else {
    outline_polygon(xs, ys, 8);
  }
}

void screen_ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int mode) {
  raster_scope scope(false, false);
  design_ellipse(cx, cy, rx, ry, mode);
}

void screen_octagon(int64_t cx, int64_t cy, int64_t r, int fill) {
  raster_scope scope(false, false);
  r = r < 0 ? -r : r;
  int64_t ry = aspect_display() ? raster_floor(static_cast<double>(r) * screen_state.aspect_ratio) : r;
  design_octagon(cx, cy, r, ry, fill);
}

int world_ellipse(int32_t cx, int32_t cy, int32_t rx, int32_t ry, int fill) {
  double arx = std::fabs(static_cast<double>(rx));
  double ary = std::fabs(static_cast<double>(ry));
  const world_window_record& w = world_window;
  if (cx - arx > w.dx_max || cx + arx < w.dx_min || cy - ary > w.dy_max || cy + ary < w.dy_min)
    return 0;
  pixel_radii r = ellipse_radii(arx, ary);
  raster_scope scope(w.y_flipped != 0, world_raster.xor_mode);
  design_ellipse(design_x(cx), design_y(cy), r.rx, r.ry, fill ? ELLIPSE_FILLED : ELLIPSE_OUTLINE);
  return 1;
}

int world_octagon(int32_t cx, int32_t cy, int32_t r, int fill) {
  double ar = std::fabs(static_cast<double>(r));
  const world_window_record& w = world_window;
  if (cx - ar > w.dx_max || cx + ar < w.dx_min || cy - ar > w.dy_max || cy + ar < w.dy_min)
    return 0;
  pixel_radii p = pen_radii(2.0 * ar);
  raster_scope scope(w.y_flipped != 0, world_raster.xor_mode);
  design_octagon(design_x(cx), design_y(cy), p.rx, p.ry, fill);
  return 1;
}
