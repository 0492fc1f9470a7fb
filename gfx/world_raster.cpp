// Span emitters and the small geometry shared by the world shapes.
#include "gfx/world_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "gfx/world_window.h"
#include "platform/video.h"

// Turns lines, convex polygons and ellipse rows into horizontal pixel runs or traced lines that
// lie inside the drawing area. A fill first picks its visible rows, then intersects each row with
// the edges to get a real interval, which is rounded inward to whole pixels and emitted as a span.
// Lines are clipped in design space and only then mirrored to page rows. All drawing reads the
// mirror and XOR settings in world_raster, while ellipse half-widths are kept in two tables shared
// between calls.
raster_context world_raster;

namespace {

// Slack in pixels for rounding noise: a left edge computed as 5.00000001 still starts at pixel 5,
// where a bare ceiling would give 6.
constexpr double EDGE_TOLERANCE = 1e-7;

int64_t page_row(int64_t y) { return world_raster.mirror ? raster_height() - 1 - y : y; }

}  // namespace

// The negated comparison also catches NaN, which becomes 0. Values beyond the limit saturate,
// because casting an out-of-range double to an integer is undefined.
int64_t raster_floor_far(double v) {
  if (!(v > -RASTER_LIMIT)) return v != v ? 0 : -static_cast<int64_t>(RASTER_LIMIT);
  if (!(v < RASTER_LIMIT)) return static_cast<int64_t>(RASTER_LIMIT);
  return static_cast<int64_t>(std::floor(v));
}

// The row is used as it stands, with no mirroring, so it must already be a page row.
void raster_span_through(int64_t x1, int64_t x2, int row) {
  if (world_raster.xor_mode) {
    gfx_xor_line(static_cast<int>(x1), row, static_cast<int>(x2), row);
  } else {
    gfx_span(static_cast<int>(x1), static_cast<int>(x2), row);
  }
}

void raster_line(double x1, double y1, double x2, double y2) {
  // Liang-Barsky against the area so that the traced line never runs across
  // pixels that are clipped away one by one.
  double w = static_cast<double>(raster_width() - 1);
  double h = static_cast<double>(raster_height() - 1);
  // An empty area would give the clamps below an upper bound under their lower one.
  if (w < 0 || h < 0) return;
  double dx = x2 - x1;
  double dy = y2 - y1;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  // The area reaches half a pixel past the outer pixel centres, so an end at -0.4, which rounds to
  // column 0, is kept.
  const double q[4] = {x1 + 0.5, w + 0.5 - x1, y1 + 0.5, h + 0.5 - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return;
      continue;
    }
    double t = q[i] / p[i];
    // Negative p means the line enters across this side and raises t0; positive p means it leaves
    // and lowers t1. From x = -10.5 to 9.5 the left side gives t = -10 / -20 = 0.5, so drawing
    // starts at x = -0.5.
    if (p[i] < 0.0) {
      if (t > t1) return;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return;
      if (t < t1) t1 = t;
    }
  }
  // An end cut exactly at -0.5 or w + 0.5 may round to a pixel just outside, hence the clamp.
  int64_t ax = std::clamp<int64_t>(raster_round(x1 + t0 * dx), 0, raster_width() - 1);
  int64_t ay = std::clamp<int64_t>(raster_round(y1 + t0 * dy), 0, raster_height() - 1);
  int64_t bx = std::clamp<int64_t>(raster_round(x1 + t1 * dx), 0, raster_width() - 1);
  int64_t by = std::clamp<int64_t>(raster_round(y1 + t1 * dy), 0, raster_height() - 1);
  if (ay == by) {
    raster_span(std::min(ax, bx), std::max(ax, bx), ay);
    return;
  }
  int pa = static_cast<int>(page_row(ay));
  int pb = static_cast<int>(page_row(by));
  if (world_raster.xor_mode) {
    gfx_xor_line(static_cast<int>(ax), pa, static_cast<int>(bx), pb);
  } else {
    gfx_line(static_cast<int>(ax), pa, static_cast<int>(bx), pb);
  }
}

// Keeps the rows whose centres lie in lo..hi: 2.3 to 5.8 gives 3..5. If there are none, first
// exceeds last and the callers' loops do not run.
raster_rows raster_visible_rows(double lo, double hi) {
  raster_rows r;
  double top = static_cast<double>(raster_height() - 1);
  r.first = lo <= 0.0 ? 0 : raster_floor(std::ceil(lo - EDGE_TOLERANCE));
  r.last = hi >= top ? raster_height() - 1 : raster_floor(hi + EDGE_TOLERANCE);
  if (r.first < 0) r.first = 0;
  if (r.last > raster_height() - 1) r.last = raster_height() - 1;
  return r;
}

namespace {

// Both radii grow by half a pixel so that the pole row has some width: for radii 3, row 0 gives 3
// and row 3 gives floor(1.80) = 1. Rows past the pole give -1.
int64_t half_width_of(double rx, double ry, int64_t k) {
  double kk = static_cast<double>(k < 0 ? -k : k);
  if (kk > ry) return -1;
  double b = ry + 0.5;
  // (b - k)(b + k) keeps its precision near the top rows of huge circles,
  // where 1 - (k / b)^2 would cancel.
  double q = (b - kk) * (b + kk);
  return raster_floor((rx + 0.5) * (std::sqrt(std::max(0.0, q)) / b) + 1e-9);
}

constexpr double TABLE_ROWS = 4096;
// Must stay below TABLE_ROWS: the lookup bypasses the tables for larger radii, and
// ellipse_row_widths would then fill another pair's table.
constexpr double WHOLE_TABLE_ROWS = 256;

}  // namespace

ellipse_row_table raster_ellipse_tables[2];
int raster_ellipse_table_last = 0;

// The result is indexed by distance from the centre row and holds until its table is reassigned to
// another pair of radii. Null sends the caller back to row-by-row lookups.
const int64_t* ellipse_row_widths(double rx, double ry) {
  if (!(ry >= 0.0 && ry <= WHOLE_TABLE_ROWS)) return nullptr;
  ellipse_half_width(rx, ry, 0);  // makes the pair's table the last one
  ellipse_row_table& t = raster_ellipse_tables[raster_ellipse_table_last];
  if (!t.whole) {
    for (size_t k = 0; k < t.rows.size(); ++k)
      if (t.rows[k] == ELLIPSE_ROW_UNKNOWN)
        t.rows[k] = half_width_of(rx, ry, static_cast<int64_t>(k));
    t.whole = true;
  }
  return t.rows.data();
}

int64_t ellipse_half_width_lookup(double rx, double ry, int64_t k) {
  if (!(ry >= 0.0 && ry < TABLE_ROWS)) return half_width_of(rx, ry, k);
  int t = raster_ellipse_table_last;
  if (raster_ellipse_tables[t].rx != rx || raster_ellipse_tables[t].ry != ry) {
    // With neither table matching, t is now the one not used last, so two alternating sizes do not
    // evict each other.
    t = 1 - t;
    if (raster_ellipse_tables[t].rx != rx || raster_ellipse_tables[t].ry != ry) {
      raster_ellipse_tables[t].rx = rx;
      raster_ellipse_tables[t].ry = ry;
      raster_ellipse_tables[t].rows.assign(static_cast<size_t>(ry) + 1, ELLIPSE_ROW_UNKNOWN);
      raster_ellipse_tables[t].whole = false;
    }
    raster_ellipse_table_last = t;
  }
  const uint64_t row = static_cast<uint64_t>(k < 0 ? -k : k);
  if (row >= raster_ellipse_tables[t].rows.size()) return -1;
  int64_t& w = raster_ellipse_tables[t].rows[row];
  if (w == ELLIPSE_ROW_UNKNOWN) w = half_width_of(rx, ry, k);
  return w;
}

void raster_span_d(double lo, double hi, int64_t y) {
  if (!(lo <= hi)) return;
  double w = static_cast<double>(raster_width());
  // Must precede the clamping, which would otherwise drag a distant span to the border.
  if (hi < -1.0 || lo > w) return;
  if (lo < -1.0) lo = -1.0;
  if (hi > w) hi = w;
  // Both ends lie within a pixel of the area here: the integer parts are
  // exact, and the ceiling is the truncation raised where it fell short.
  const double from = lo - EDGE_TOLERANCE;
  int64_t first = static_cast<int64_t>(from);
  if (static_cast<double>(first) < from) ++first;
  raster_span(first, raster_floor(hi + EDGE_TOLERANCE), y);
}

// In a convex shape a row meets one interval, so the extremes over all crossed edges suffice. A
// missed row returns lo > hi, which raster_span_d ignores.
span_d convex_row(const double* xs, const double* ys, int n, double y) {
  span_d s{1.0, -1.0};
  bool any = false;
  for (int i = 0; i < n; ++i) {
    int j = i + 1 == n ? 0 : i + 1;
    double ya = ys[i], yb = ys[j];
    double lo = std::min(ya, yb), hi = std::max(ya, yb);
    if (y < lo - EDGE_TOLERANCE || y > hi + EDGE_TOLERANCE) continue;
    double xa, xb;
    if (hi - lo <= EDGE_TOLERANCE) {
      xa = std::min(xs[i], xs[j]);
      xb = std::max(xs[i], xs[j]);
    } else {
      // The tolerance admits rows slightly beyond an edge's ends; without the clamp a shallow edge
      // would extrapolate well past its vertices.
      double t = std::clamp((y - ya) / (yb - ya), 0.0, 1.0);
      xa = xb = xs[i] + t * (xs[j] - xs[i]);
    }
    if (!any) {
      s.lo = xa;
      s.hi = xb;
      any = true;
    } else {
      s.lo = std::min(s.lo, xa);
      s.hi = std::max(s.hi, xb);
    }
  }
  return s;
}

// The count is not checked against MAX_EDGES here; fill_convex tests it before building the table.
convex_edges::convex_edges(const double* xs, const double* ys, int count) : n(count) {
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    const double ya = ys[i], yb = ys[j];
    const double lo = std::min(ya, yb), hi = std::max(ya, yb);
    edge& e = edges[i];
    e.below = lo - EDGE_TOLERANCE;
    e.above = hi + EDGE_TOLERANCE;
    e.flat = hi - lo <= EDGE_TOLERANCE;
    e.xmin = std::min(xs[i], xs[j]);
    e.xmax = std::max(xs[i], xs[j]);
    e.ya = ya;
    e.dy = yb - ya;
    e.xa = xs[i];
    e.dx = xs[j] - xs[i];
  }
}

span_d convex_edges::row(double y) const {
  // convex_row with the terms of each edge taken from the table.
  span_d s{1.0, -1.0};
  bool any = false;
  for (int i = 0; i < n; ++i) {
    const edge& e = edges[i];
    if (y < e.below || y > e.above) continue;
    double xa, xb;
    if (e.flat) {
      xa = e.xmin;
      xb = e.xmax;
    } else {
      // Flat edges were handled above, so dy is never near zero here.
      double t = std::clamp((y - e.ya) / e.dy, 0.0, 1.0);
      xa = xb = e.xa + t * e.dx;
    }
    if (!any) {
      s.lo = xa;
      s.hi = xb;
      any = true;
    } else {
      s.lo = std::min(s.lo, xa);
      s.hi = std::max(s.hi, xb);
    }
  }
  return s;
}

// Needs at least one vertex, as ys[0] is read unconditionally.
void fill_convex(const double* xs, const double* ys, int n) {
  double lo = ys[0], hi = ys[0];
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, ys[i]);
    hi = std::max(hi, ys[i]);
  }
  raster_rows rows = raster_visible_rows(lo, hi);
  if (n > convex_edges::MAX_EDGES) {
    for (int64_t y = rows.first; y <= rows.last; ++y) {
      span_d s = convex_row(xs, ys, n, static_cast<double>(y));
      raster_span_d(s.lo, s.hi, y);
    }
    return;
  }
  const convex_edges polygon(xs, ys, n);
  for (int64_t y = rows.first; y <= rows.last; ++y) {
    span_d s = polygon.row(static_cast<double>(y));
    raster_span_d(s.lo, s.hi, y);
  }
}

// The last vertex joins back to the first. Edges are clipped separately, so no line appears along
// the area's border where the shape is cut.
void outline_polygon(const double* xs, const double* ys, int n) {
  for (int i = 0; i < n; ++i) {
    int j = i + 1 == n ? 0 : i + 1;
    raster_line(xs[i], ys[i], xs[j], ys[j]);
  }
}
