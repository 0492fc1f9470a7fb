// Thick lines, rectangle-swept lines, rectangles and parallelograms.
#include <algorithm>
#include <cmath>

#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/world_internal.h"
#include "gfx/world_raster.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/video.h"

namespace {

// A one-pixel line between two world points (doubles) that already lie in
// the window or within a pixel of it.
void hairline(double ax, double ay, double bx, double by) {
  raster_line_int(design_x(ax), design_y(ay), design_x(bx), design_y(by));
}

// A one-pixel line between any two world points.
void clipped_hairline(double ax, double ay, double bx, double by) {
  if (clip_world(&ax, &ay, &bx, &by, 0.0)) hairline(ax, ay, bx, by);
}

// The rows of an axis-parallel body: all pixels x1..x2 on rows y1..y2.
void fill_box(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int64_t first = std::max<int64_t>(y1, 0), last = std::min(y2, raster_height() - 1);
  if (!world_raster.page) {
    for (int64_t y = first; y <= last; ++y) raster_span(x1, x2, y);
    return;
  }
  // The same run on every row: clipped once.
  x1 = std::max<int64_t>(x1, 0);
  x2 = std::min(x2, raster_width() - 1);
  if (x1 > x2 || first > last) return;
  const area_runs out;
  for (int64_t y = first; y <= last; ++y) out.run(x1, x2, y);
  world_raster.touched = true;
}

void outline_box(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const double xs[4] = {static_cast<double>(x1), static_cast<double>(x2), static_cast<double>(x2),
                        static_cast<double>(x1)};
  const double ys[4] = {static_cast<double>(y1), static_cast<double>(y1), static_cast<double>(y2),
                        static_cast<double>(y2)};
  if (x1 == x2 || y1 == y2) {
    raster_line_int(x1, y1, x2, y2);
    return;
  }
  outline_polygon(xs, ys, 4);
}

// The body of a slanted thick line between pixel centres p1 and p2, swept by
// an elliptic pen of semi-axes a, b (pixels): flat ends cut across the line,
// round ends are the pen itself. Worked out per row in the pen's unit space,
// where the pen is a unit disc and the body a capsule or a band.
void slanted_body(int64_t x1, int64_t y1, int64_t x2, int64_t y2, double a, double b, bool round) {
  const double qx = static_cast<double>(x2 - x1) / a;
  const double qy = static_cast<double>(y2 - y1) / b;
  const double len = std::sqrt(qx * qx + qy * qy);
  const double nx = -qy / len, ny = qx / len;
  const double bx[4] = {nx, qx + nx, qx - nx, -nx};
  const double by[4] = {ny, qy + ny, qy - ny, -ny};
  double lo = std::min(static_cast<double>(std::min(y1, y2)), static_cast<double>(y1) + b * by[0]);
  double hi = std::max(static_cast<double>(std::max(y1, y2)), static_cast<double>(y1) + b * by[0]);
  for (int i = 1; i < 4; ++i) {
    lo = std::min(lo, static_cast<double>(y1) + b * by[i]);
    hi = std::max(hi, static_cast<double>(y1) + b * by[i]);
  }
  if (round) {
    lo = std::min(lo, static_cast<double>(std::min(y1, y2)) - b);
    hi = std::max(hi, static_cast<double>(std::max(y1, y2)) + b);
  }
  raster_rows rows = raster_visible_rows(lo, hi);
  const double fx1 = static_cast<double>(x1);
  const convex_edges band(bx, by, 4);
  for (int64_t y = rows.first; y <= rows.last; ++y) {
    double v = static_cast<double>(y - y1) / b;
    span_d s = band.row(v);
    if (round) {
      const double cy[2] = {0.0, qy};
      const double cx[2] = {0.0, qx};
      for (int e = 0; e < 2; ++e) {
        double dv = v - cy[e];
        if (dv < -1.0 || dv > 1.0) continue;
        double half = std::sqrt(std::max(0.0, 1.0 - dv * dv));
        if (s.lo > s.hi) {
          s = {cx[e] - half, cx[e] + half};
        } else {
          s.lo = std::min(s.lo, cx[e] - half);
          s.hi = std::max(s.hi, cx[e] + half);
        }
      }
    }
    if (s.lo <= s.hi) raster_span_d(fx1 + s.lo * a, fx1 + s.hi * a, y);
  }
}

void filled_line(double ax, double ay, double bx, double by, double width, int round_ends) {
  pixel_radii r = pen_radii(width);
  int64_t rx = std::max<int64_t>(r.rx, 1), ry = r.ry;
  int64_t x1 = design_x(ax), y1 = design_y(ay), x2 = design_x(bx), y2 = design_y(by);
  const bool round = round_ends != 0;
  if (x1 == x2 && y1 == y2) {
    if (round) design_ellipse(x2, y2, rx, ry, ELLIPSE_FILLED);
    return;
  }
  if (y1 == y2) {
    if (round) design_ellipse(x1, y1, rx, ry, ELLIPSE_FILLED);
    // A pen that is less than a row tall still makes the line two rows high.
    if (ry == 0) {
      fill_box(x1, y1 - 1, x2, y1);
    } else {
      fill_box(x1, y1 - ry, x2, y1 + ry);
    }
    if (round) design_ellipse(x2, y2, rx, ry, ELLIPSE_FILLED);
    return;
  }
  if (x1 == x2) {
    if (round) design_ellipse(x1, y1, rx, ry, ELLIPSE_FILLED);
    fill_box(x1 - rx, y1, x1 + rx, y2);
    if (round) design_ellipse(x2, y2, rx, ry, ELLIPSE_FILLED);
    return;
  }
  if (!round) {
    // Short flat-ended strokes have too little body to show.
    double d = static_cast<double>(x2 - x1);
    double h = static_cast<double>(y2 - y1);
    if (aspect_display()) h *= screen_state.inverse_aspect;
    if (rx > 1) {
      if (std::sqrt(d * d + h * h) < 4.0) return;
    } else if (std::fabs(d) < 3.0 && std::fabs(h) < 3.0) {
      return;
    }
  }
  slanted_body(x1, y1, x2, y2, static_cast<double>(rx) + 0.5, static_cast<double>(ry) + 0.5, round);
}

// The outline of a thick line: its two sides, and at each end that was not
// cut off by the clipping a semicircle (round ends) or a flat side.
void outlined_line(double ax, double ay, double bx, double by, double width, bool a_kept,
                   bool b_kept, int round_ends) {
  double dx = bx - ax, dy = by - ay;
  if (dx == 0.0 && dy == 0.0) return;
  double half = width * 0.5;
  double ox, oy;  // offset of the left side
  if (dx == 0.0) {
    ox = dy > 0 ? -half : half;
    oy = 0.0;
  } else if (dy == 0.0) {
    ox = 0.0;
    oy = dx > 0 ? half : -half;
  } else {
    double len = std::sqrt(dx * dx + dy * dy);
    ox = std::trunc(-dy / len * half);
    oy = std::trunc(dx / len * half);
  }
  clipped_hairline(ax + ox, ay + oy, bx + ox, by + oy);
  clipped_hairline(ax - ox, ay - oy, bx - ox, by - oy);
  const double ends[2][2] = {{ax, ay}, {bx, by}};
  const bool kept[2] = {a_kept, b_kept};
  for (int e = 0; e < 2; ++e) {
    if (!kept[e]) continue;
    double px = ends[e][0], py = ends[e][1];
    if (round_ends) {
      if (!fits_long(px) || !fits_long(py)) continue;
      // Counter-clockwise from the left side round the start, and from the
      // right side round the end: both bulge away from the line.
      double s = e == 0 ? 1.0 : -1.0;
      world_arc(static_cast<int32_t>(px), static_cast<int32_t>(py), static_cast<int32_t>(s * ox),
                static_cast<int32_t>(s * oy), static_cast<int32_t>(-s * ox),
                static_cast<int32_t>(-s * oy), 0, 0, 0, 1);
    } else {
      clipped_hairline(px + ox, py + oy, px - ox, py - oy);
    }
  }
}

// Convex hull of up to 8 points (monotone chain), counter-clockwise.
int convex_hull(double* xs, double* ys, int n) {
  int idx[8];
  n = std::min(n, 8);
  for (int i = 0; i < n; ++i) {
    // Insertion by x, then y: eight points at most.
    int j = i;
    while (j > 0 && (xs[idx[j - 1]] > xs[i] || (xs[idx[j - 1]] == xs[i] && ys[idx[j - 1]] > ys[i]))) {
      idx[j] = idx[j - 1];
      --j;
    }
    idx[j] = i;
  }
  auto cross = [&](int o, int p, int q) {
    return (xs[p] - xs[o]) * (ys[q] - ys[o]) - (ys[p] - ys[o]) * (xs[q] - xs[o]);
  };
  int hull[16];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], idx[i]) <= 0) --k;
    hull[k++] = idx[i];
  }
  for (int i = n - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], idx[i]) <= 0) --k;
    hull[k++] = idx[i];
  }
  --k;  // the first point is repeated at the end
  double hx[8], hy[8];
  for (int i = 0; i < k; ++i) {
    hx[i] = xs[hull[i]];
    hy[i] = ys[hull[i]];
  }
  std::copy(hx, hx + k, xs);
  std::copy(hy, hy + k, ys);
  return k;
}

// A hairline whose two end pixels lie in the area, most of the traces of a
// board seen whole: traced as raster_line_int traces it, straight into the
// ready page without the raster context of a primitive. False, with nothing
// drawn, for any other line.
inline bool page_hairline(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool mirror) {
  const int64_t w = raster_width(), h = raster_height();
  const auto out = [](int64_t v, int64_t n) {
    return static_cast<uint64_t>(v) >= static_cast<uint64_t>(n);
  };
  if (out(ax, w) || out(bx, w) || out(ay, h) || out(by, h)) return false;
  uint8_t* page = gfx_detail::ready_page();
  if (!page) return false;
  const int32_t* rows = screen_state.row_offset;
  const uint8_t value = gfx_detail::foreground_value();
  const int pa = static_cast<int>(mirror ? h - 1 - ay : ay);
  const int pb = static_cast<int>(mirror ? h - 1 - by : by);
  const auto apart = [](int64_t a, int64_t b) { return static_cast<uint64_t>(a - b + 1) > 2; };
  if (!apart(ax, bx) && !apart(ay, by)) {
    // Ends at most a step apart: the path is the two ends.
    page[rows[pa] + ax] = value;
    page[rows[pb] + bx] = value;
  } else if (ay == by) {
    gfx_detail::fill_run(page + rows[pa] + std::min(ax, bx), (ax < bx ? bx - ax : ax - bx) + 1, value);
  } else {
    gfx_detail::trace_inside<gfx_detail::LINE_SET>(page, static_cast<int>(ax), pa, static_cast<int>(bx),
                                                   pb, value);
  }
  video_touch();
  return true;
}

// Every line but a hairline with both ends in the window. Kept out of
// world_line so that the hairlines, most lines of a board seen whole, do not
// pay for the set-up of this one.
[[gnu::noinline]] int clipped_or_thick_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                            double w, int fill, bool inside, int round_ends) {
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (!inside && !clip_world(&ax, &ay, &bx, &by, w * 0.5)) return 0;
  raster_scope scope(world_window.y_flipped != 0, world_raster.xor_mode);
  if (w < world_window.point_size) {
    hairline(ax, ay, bx, by);
  } else if (fill) {
    filled_line(ax, ay, bx, by, w, round_ends);
  } else {
    outlined_line(ax, ay, bx, by, w, ax == x1 && ay == y1, bx == x2 && by == y2, round_ends);
  }
  return 1;
}

}  // namespace

int world_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int fill,
               int round_ends) {
  const double w = std::fabs(static_cast<double>(width));
  // Both ends in the window: nothing to clip, whatever the width.
  const world_window_record& ww = world_window;
  // min <= v <= max in one unsigned comparison each.
  const uint64_t span_x = static_cast<uint64_t>(static_cast<int64_t>(ww.wx_max) - ww.wx_min);
  const uint64_t span_y = static_cast<uint64_t>(static_cast<int64_t>(ww.wy_max) - ww.wy_min);
  const auto in = [](int32_t v, int32_t min, uint64_t span) {
    return static_cast<uint64_t>(static_cast<int64_t>(v) - min) <= span;
  };
  const bool inside = in(x1, ww.wx_min, span_x) && in(x2, ww.wx_min, span_x) &&
                      in(y1, ww.wy_min, span_y) && in(y2, ww.wy_min, span_y);
  if (!inside || w >= ww.point_size)
    return clipped_or_thick_line(x1, y1, x2, y2, w, fill, inside, round_ends);
  const int64_t ax = window_design_x(x1), ay = window_design_y(y1);
  const int64_t bx = window_design_x(x2), by = window_design_y(y2);
  if (!world_raster.xor_mode && page_hairline(ax, ay, bx, by, ww.y_flipped != 0)) return 1;
  raster_scope scope(ww.y_flipped != 0, world_raster.xor_mode);
  raster_line_int(ax, ay, bx, by);
  return 1;
}

int world_rect_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t half_x,
                      int32_t half_y, int fill) {
  double hx = std::fabs(static_cast<double>(half_x));
  double hy = std::fabs(static_cast<double>(half_y));
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (!clip_world(&ax, &ay, &bx, &by, std::max(hx, hy))) return 0;
  raster_scope scope(world_window.y_flipped != 0, world_raster.xor_mode);
  int64_t px = raster_floor(hx * world_window.x_scale);
  int64_t py = raster_floor(hy * design_y_scale());
  if (px == 0 && py == 0) {
    hairline(ax, ay, bx, by);
    return 1;
  }
  int64_t sx1 = design_x(ax), sy1 = design_y(ay), sx2 = design_x(bx), sy2 = design_y(by);
  if (sx1 == sx2 || sy1 == sy2) {
    int64_t lx = std::min(sx1, sx2) - px, rx = std::max(sx1, sx2) + px;
    int64_t ly = std::min(sy1, sy2) - py, ry = std::max(sy1, sy2) + py;
    if (fill) {
      fill_box(lx, ly, rx, ry);
    } else {
      outline_box(lx, ly, rx, ry);
    }
    return 1;
  }
  double xs[8], ys[8];
  const double ex[2] = {static_cast<double>(sx1), static_cast<double>(sx2)};
  const double ey[2] = {static_cast<double>(sy1), static_cast<double>(sy2)};
  const double fx = static_cast<double>(px), fy = static_cast<double>(py);
  int n = 0;
  for (int e = 0; e < 2; ++e) {
    for (int c = 0; c < 4; ++c) {
      xs[n] = ex[e] + ((c & 1) ? fx : -fx);
      ys[n] = ey[e] + ((c & 2) ? fy : -fy);
      ++n;
    }
  }
  n = convex_hull(xs, ys, n);
  if (fill) {
    fill_convex(xs, ys, n);
  } else {
    outline_polygon(xs, ys, n);
  }
  return 1;
}

int world_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int fill) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (!world_box_visible(x1, y1, x2, y2)) return 0;
  const world_window_record& w = world_window;
  if (!fill) {
    world_line(x1, y1, x2, y1, 0, 0, 0);
    world_line(x2, y1, x2, y2, 0, 0, 0);
    world_line(x2, y2, x1, y2, 0, 0, 0);
    world_line(x1, y2, x1, y1, 0, 0, 0);
    return 1;
  }
  raster_scope scope(w.y_flipped != 0, world_raster.xor_mode);
  fill_box(window_design_x(std::max(x1, w.wx_min)), window_design_y(std::max(y1, w.wy_min)),
           window_design_x(std::min(x2, w.wx_max)), window_design_y(std::min(y2, w.wy_max)));
  return 1;
}

void screen_parallelogram(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t ox, int64_t oy) {
  raster_scope scope(false, false);
  const double fx1 = static_cast<double>(x1), fy1 = static_cast<double>(y1);
  const double fx2 = static_cast<double>(x2), fy2 = static_cast<double>(y2);
  const double fox = static_cast<double>(ox), foy = static_cast<double>(oy);
  const double xs[4] = {fx1 - fox, fx1 + fox, fx2 + fox, fx2 - fox};
  const double ys[4] = {fy1 + foy, fy1 - foy, fy2 - foy, fy2 + foy};
  double area = (fx2 - fx1) * (-2.0 * foy) - (fy2 - fy1) * (2.0 * fox);
  if (area != 0.0) {
    fill_convex(xs, ys, 4);
    return;
  }
  if (ox == 0 && oy == 0) {
    // No width at all: two lines side by side keep it visible.
    raster_line(fx1, fy1, fx2, fy2);
    raster_line(fx1 + 1, fy1, fx2 + 1, fy2);
    return;
  }
  // The offsets run along the segment: a bundle of parallel one-pixel lines.
  int64_t n = std::max(ox < 0 ? -ox : ox, oy < 0 ? -oy : oy);
  n = std::min<int64_t>(n, raster_width() + raster_height());
  for (int64_t t = -n; t <= n; ++t) {
    double f = static_cast<double>(t) / static_cast<double>(n);
    double dx = std::round(f * fox), dy = std::round(-f * foy);
    raster_line(fx1 + dx, fy1 + dy, fx2 + dx, fy2 + dy);
  }
}
