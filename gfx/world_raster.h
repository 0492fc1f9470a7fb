// Row-span rasterising shared by the world shapes. Shapes are computed in
// "design space": pixel columns to the right and pixel rows upward from the
// window minimum, pixel (i, j) centred on the integer point (i, j), in 64-bit
// and double arithmetic. The emitters clip to the clip area, mirror the rows
// when the world window is y-flipped, and write the runs straight into the
// page (XOR runs, and runs while no page is ready, go through the pixel
// primitives). Owns the raster context (mirror, XOR, the page and colour of
// the primitive being drawn) and the row tables of the last ellipses.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "gfx/world_window.h"

struct raster_context {
  bool mirror = false;    // design row j is page row clip_height - 1 - j
  bool xor_mode = false;  // toggle pixels instead of setting them
  // Filled in by raster_scope for one primitive: runs are written straight
  // into `page` (the ready page, when not XORing) in `value`, the current
  // colour as stored; without it they go through the pixel primitives.
  uint8_t* page = nullptr;
  uint8_t value = 0;
  bool touched = false;  // something was written into `page`
};
extern raster_context world_raster;

// Sets the context for one primitive and puts the previous one back at the
// end, so that shapes drawing other shapes keep the caller's mode. The page
// is told once at the end that it changed, not once a run.
class raster_scope {
 public:
  raster_scope(bool mirror, bool xor_mode) : saved_(world_raster) {
    world_raster.mirror = mirror;
    world_raster.xor_mode = xor_mode;
    world_raster.page = xor_mode ? nullptr : gfx_detail::ready_page();
    world_raster.value = gfx_detail::foreground_value();
    world_raster.touched = false;
  }
  ~raster_scope() {
    if (world_raster.touched) video_touch();
    world_raster = saved_;
  }
  raster_scope(const raster_scope&) = delete;
  raster_scope& operator=(const raster_scope&) = delete;

 private:
  raster_context saved_;
};

constexpr double RASTER_LIMIT = 4611686018427387904.0;  // 2^62
int64_t raster_floor_far(double v);

// Pixel index of a design coordinate: floor, held within +-2^62 so that any
// finite double (and infinities) give a usable 64-bit value.
inline int64_t raster_floor(double v) {
  if (v > -RASTER_LIMIT && v < RASTER_LIMIT) {
    const int64_t t = static_cast<int64_t>(v);  // toward zero
    return t - (static_cast<double>(t) > v ? 1 : 0);
  }
  return raster_floor_far(v);
}
inline int64_t raster_round(double v) { return raster_floor(v + 0.5); }

// Clip area in pixels.
inline int64_t raster_width() { return screen_state.clip_width; }
inline int64_t raster_height() { return screen_state.clip_height; }

// Emitters in design space: a run of pixels x1..x2 (inclusive, any order is
// not accepted: x1 > x2 draws nothing) on row y; one pixel; a one-pixel line
// between two pixel centres, clipped to the area before it is traced.
void raster_span_through(int64_t x1, int64_t x2, int row);
inline void raster_span(int64_t x1, int64_t x2, int64_t y) {
  const int64_t h = raster_height();
  if (y < 0 || y >= h) return;
  if (x1 < 0) x1 = 0;
  if (x2 > raster_width() - 1) x2 = raster_width() - 1;
  if (x1 > x2) return;
  const int row = static_cast<int>(world_raster.mirror ? h - 1 - y : y);
  if (!world_raster.page) {
    raster_span_through(x1, x2, row);
    return;
  }
  gfx_detail::fill_run(world_raster.page + screen_state.row_offset[row] + x1, x2 - x1 + 1,
                       world_raster.value);
  world_raster.touched = true;
}
inline void raster_pixel(int64_t x, int64_t y) { raster_span(x, x, y); }

// For shapes whose runs are known to lie in the area (x and y within it):
// the page set-up of the context held in locals, since every byte written
// into the page could otherwise be one of the globals it came from. Only
// while world_raster.page is set; the shape sets world_raster.touched when it wrote.
struct area_runs {
  uint8_t* page = world_raster.page;
  const int32_t* rows = screen_state.row_offset;
  int64_t top = raster_height() - 1;
  bool mirror = world_raster.mirror;
  uint8_t value = world_raster.value;
  void run(int64_t x1, int64_t x2, int64_t y) const {
    gfx_detail::fill_run(page + rows[mirror ? top - y : y] + x1, x2 - x1 + 1, value);
  }
};
void raster_line(double x1, double y1, double x2, double y2);
// The same between two pixels given as integers (the usual case). With
// both ends in the area the clipping cuts nothing and rounds nothing, and
// the line is traced between the two pixels as they are.
inline void raster_line_int(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t w = raster_width(), h = raster_height();
  // 0 <= v < n in one unsigned comparison each.
  const auto out = [](int64_t v, int64_t n) {
    return static_cast<uint64_t>(v) >= static_cast<uint64_t>(n);
  };
  if (out(x1, w) || out(x2, w) || out(y1, h) || out(y2, h)) {
    raster_line(static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                static_cast<double>(y2));
    return;
  }
  if (y1 == y2) {
    raster_span(x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1);
    return;
  }
  const int pa = static_cast<int>(world_raster.mirror ? h - 1 - y1 : y1);
  const int pb = static_cast<int>(world_raster.mirror ? h - 1 - y2 : y2);
  if (world_raster.page) {
    gfx_detail::trace_inside<gfx_detail::LINE_SET>(world_raster.page, static_cast<int>(x1), pa,
                                                   static_cast<int>(x2), pb, world_raster.value);
    world_raster.touched = true;
  } else if (world_raster.xor_mode) {
    gfx_xor_line(static_cast<int>(x1), pa, static_cast<int>(x2), pb);
  } else {
    gfx_line(static_cast<int>(x1), pa, static_cast<int>(x2), pb);
  }
}

// Rows y of the area that lie within [lo, hi] (design rows, inclusive); an
// empty range has first > last.
struct raster_rows {
  int64_t first;
  int64_t last;
};
raster_rows raster_visible_rows(double lo, double hi);

// The rows of the last two ellipses asked for (a ring asks for two), each
// row worked out once: a redraw draws the same few pad sizes thousands of
// times. Rows not yet asked for hold ELLIPSE_ROW_UNKNOWN.
constexpr int64_t ELLIPSE_ROW_UNKNOWN = -2;
struct ellipse_row_table {
  double rx = -1.0;
  double ry = -1.0;
  std::vector<int64_t> rows;
  bool whole = false;  // every row known
};
extern ellipse_row_table raster_ellipse_tables[2];
extern int raster_ellipse_table_last;
int64_t ellipse_half_width_lookup(double rx, double ry, int64_t k);

// Row `k` (offset from the centre row) of the filled ellipse of integer pixel
// radii rx, ry >= 1: the half-width in pixels, or -1 beyond its rows. The
// ellipse holds the pixels whose centres lie within semi-axes rx + 1/2 and
// ry + 1/2 of the centre pixel, so that row 0 is 2 rx + 1 pixels wide and the
// shape is 2 ry + 1 rows tall.
inline int64_t ellipse_half_width(double rx, double ry, int64_t k) {
  const ellipse_row_table& t = raster_ellipse_tables[raster_ellipse_table_last];
  if (t.rx == rx && t.ry == ry) {
    const uint64_t row = static_cast<uint64_t>(k < 0 ? -k : k);
    if (row < t.rows.size() && t.rows[row] != ELLIPSE_ROW_UNKNOWN) return t.rows[row];
  }
  return ellipse_half_width_lookup(rx, ry, k);
}
// ellipse_half_width of rows 0..ry at once, for the ellipses small enough to
// keep whole (null for the others); valid until the next call of either.
const int64_t* ellipse_row_widths(double rx, double ry);

// A closed interval of design x, empty when lo > hi.
struct span_d {
  double lo;
  double hi;
};
// The pixels whose centres lie in [lo, hi] (with a tolerance of 1e-7 of a
// pixel, so that centres on the boundary are inside).
void raster_span_d(double lo, double hi, int64_t y);

// Row y of a convex polygon (vertices in order, either orientation): the
// interval of x covered, empty if the row misses it. Degenerate polygons (a
// segment or a point) give the part of them on the row.
span_d convex_row(const double* xs, const double* ys, int n, double y);
// The same for many rows of one polygon of up to MAX_EDGES vertices, the
// terms of each edge worked out once (the rows come out exactly as
// convex_row gives them).
struct convex_edges {
  static constexpr int MAX_EDGES = 8;
  struct edge {
    double below, above;  // the rows it reaches, with the tolerance
    bool flat;            // horizontal within the tolerance: xmin..xmax
    double xmin, xmax;
    double ya, dy, xa, dx;  // from (xa, ya) by (dx, dy)
  };
  edge edges[MAX_EDGES];
  int n;
  convex_edges(const double* xs, const double* ys, int count);  // count <= MAX_EDGES
  span_d row(double y) const;
};
// Fills a convex polygon row by row; its boundary is inside.
void fill_convex(const double* xs, const double* ys, int n);
// The closed outline of a polygon as one-pixel lines.
void outline_polygon(const double* xs, const double* ys, int n);

// Pixels per world unit along design y (always positive).
inline double design_y_scale() { return std::fabs(world_window.y_scale); }
// Design coordinates of a world point: the pixel centre containing it.
inline int64_t design_x(double wx) { return raster_floor((wx - world_window.dx_min) * world_window.x_scale); }
inline int64_t design_y(double wy) { return raster_floor((wy - world_window.dy_min) * design_y_scale()); }
// The same for a coordinate known to lie in the window: its offset from the
// window minimum is never negative, so truncation is the floor.
inline int64_t window_design_x(int32_t wx) {
  return static_cast<int64_t>((static_cast<double>(wx) - world_window.dx_min) * world_window.x_scale);
}
inline int64_t window_design_y(int32_t wy) {
  return static_cast<int64_t>((static_cast<double>(wy) - world_window.dy_min) * design_y_scale());
}
