// Thick arcs and rings. The ring is worked out row by row from the two circle
// half-widths, and each row is cut to the swept sector by solving where the
// two end rays cross it, so that only the visible rows are visited whatever
// the radius.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/world_internal.h"
#include "gfx/world_raster.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/video.h"

namespace {

constexpr double TWO_PI = 6.283185308;
constexpr double PI = 3.14159265358979323846;
constexpr double ANGLE_TOLERANCE = 0.001;
constexpr double RAY_TOLERANCE = 1e-7;
constexpr double INF = std::numeric_limits<double>::infinity();

double normalise(double a) {
  while (a < 0.0) a += TWO_PI;
  while (a >= TWO_PI) a -= TWO_PI;
  return a;
}

// Whether angle a lies on the counter-clockwise sweep from `from` to `to`
// (equal angles: the full circle), with a small tolerance at both limits.
bool angle_in_sweep(double a, double from, double to) {
  double span = normalise(to - from);
  if (span == 0.0) return true;
  double rel = normalise(a - from);
  return rel <= span + ANGLE_TOLERANCE || rel >= TWO_PI - ANGLE_TOLERANCE;
}

// The swept sector in design space, as the two rays from the centre.
struct sector {
  bool full;
  bool narrow;  // sweep up to half a turn: inside both rays; else inside either
  double sx, sy, ex, ey;
};

// Up to two disjoint x intervals of one row that lie in the sector.
struct row_cut {
  int count;
  span_d part[2];
};

// {x : alpha x + beta >= 0}
span_d half_line(double alpha, double beta) {
  if (alpha > 0.0) return {-beta / alpha - RAY_TOLERANCE, INF};
  if (alpha < 0.0) return {-INF, -beta / alpha + RAY_TOLERANCE};
  if (beta >= 0.0) return {-INF, INF};
  return {1.0, -1.0};
}

row_cut sector_row(const sector& s, double y) {
  row_cut cut{0, {}};
  if (s.full) {
    cut.part[cut.count++] = {-INF, INF};
    return cut;
  }
  // Left of the start ray and right of the end ray (counter-clockwise).
  span_d a = half_line(-s.sy, s.sx * y);
  span_d b = half_line(s.ey, -s.ex * y);
  bool a_empty = a.lo > a.hi, b_empty = b.lo > b.hi;
  if (s.narrow) {
    span_d c{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
    if (c.lo <= c.hi) cut.part[cut.count++] = c;
    return cut;
  }
  if (a_empty && b_empty) return cut;
  if (a_empty) {
    cut.part[cut.count++] = b;
  } else if (b_empty) {
    cut.part[cut.count++] = a;
  } else if (a.hi < b.lo || b.hi < a.lo) {
    cut.part[cut.count++] = a.lo < b.lo ? a : b;
    cut.part[cut.count++] = a.lo < b.lo ? b : a;
  } else {
    cut.part[cut.count++] = {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
  }
  return cut;
}

// Draws the pixel run lo..hi (offsets from the centre column) of row y, cut
// to the sector.
void cut_span(const row_cut& cut, int64_t cx, int64_t lo, int64_t hi, int64_t y) {
  if (lo > hi) return;
  for (int i = 0; i < cut.count; ++i) {
    double clo = cut.part[i].lo, chi = cut.part[i].hi;
    int64_t a = clo == -INF ? lo : std::max(lo, raster_floor(std::ceil(clo)));
    int64_t b = chi == INF ? hi : std::min(hi, raster_floor(chi));
    if (a <= b) raster_span(cx + a, cx + b, y);
  }
}

// The connected one-pixel boundary of an ellipse on row offset k, as up to
// two runs (offsets from the centre column); false when the row misses it.
bool outline_runs(double rx, double ry, int64_t k, int64_t runs[2][2], int* count) {
  int64_t w = ellipse_half_width(rx, ry, k);
  if (w < 0) return false;
  int64_t kn = (k < 0 ? -k : k) + 1;
  int64_t wn = static_cast<double>(kn) > ry ? -1 : ellipse_half_width(rx, ry, kn);
  int64_t inner = std::min(wn + 1, w);
  if (inner <= 0) {
    runs[0][0] = -w;
    runs[0][1] = w;
    *count = 1;
  } else {
    runs[0][0] = -w;
    runs[0][1] = -inner;
    runs[1][0] = inner;
    runs[1][1] = w;
    *count = 2;
  }
  return true;
}

struct ring {
  int64_t cx, cy;        // centre pixel (design space)
  int64_t rox, roy;      // outer pixel radii
  int64_t rix, riy;      // inner pixel radii
};

void fill_ring(const ring& r, const sector& s) {
  raster_rows rows = raster_visible_rows(static_cast<double>(r.cy - r.roy),
                                         static_cast<double>(r.cy + r.roy));
  const bool hollow = r.rix > 0 && r.riy > 0;
  for (int64_t y = rows.first; y <= rows.last; ++y) {
    int64_t k = y - r.cy;
    int64_t ho = ellipse_half_width(static_cast<double>(r.rox), static_cast<double>(r.roy), k);
    if (ho < 0) continue;
    row_cut cut = sector_row(s, static_cast<double>(k));
    int64_t hi = hollow ? ellipse_half_width(static_cast<double>(r.rix), static_cast<double>(r.riy), k)
                        : -1;
    if (hi < 0) {
      cut_span(cut, r.cx, -ho, ho, y);
    } else {
      cut_span(cut, r.cx, -ho, -hi - 1, y);
      cut_span(cut, r.cx, hi + 1, ho, y);
    }
  }
}

void outline_circle(int64_t cx, int64_t cy, int64_t rx, int64_t ry, const sector& s) {
  if (rx <= 0 || ry <= 0) {
    // Too small to have a curve: the centre pixel, or the line it collapses to.
    raster_rows rows = raster_visible_rows(static_cast<double>(cy - ry), static_cast<double>(cy + ry));
    for (int64_t y = rows.first; y <= rows.last; ++y) raster_span(cx - rx, cx + rx, y);
    return;
  }
  raster_rows rows = raster_visible_rows(static_cast<double>(cy - ry), static_cast<double>(cy + ry));
  for (int64_t y = rows.first; y <= rows.last; ++y) {
    int64_t k = y - cy;
    int64_t runs[2][2];
    int count = 0;
    if (!outline_runs(static_cast<double>(rx), static_cast<double>(ry), k, runs, &count)) continue;
    row_cut cut = sector_row(s, static_cast<double>(k));
    for (int i = 0; i < count; ++i) cut_span(cut, cx, runs[i][0], runs[i][1], y);
  }
}

// A filled or outlined pen disc around a world point given in doubles.
void pen_disc(double px, double py, double radius, int fill) {
  const world_window_record& w = world_window;
  if (px - radius > w.dx_max || px + radius < w.dx_min || py - radius > w.dy_max ||
      py + radius < w.dy_min)
    return;
  pixel_radii r = ellipse_radii(radius, radius);
  design_ellipse(design_x(px), design_y(py), r.rx, r.ry, fill ? ELLIPSE_FILLED : ELLIPSE_OUTLINE);
}

// The cap that closes an outlined thick arc at one end: a half circle that
// bulges away from the arc, or a straight line across the pen.
void end_cap(double px, double py, double vx, double vy, double half, bool at_start,
             int round_ends) {
  double len = std::sqrt(vx * vx + vy * vy);
  if (len == 0.0) return;
  double ux = vx / len * half, uy = vy / len * half;
  if (round_ends) {
    if (!fits_long(px) || !fits_long(py)) return;
    int32_t ox = static_cast<int32_t>(std::trunc(ux)), oy = static_cast<int32_t>(std::trunc(uy));
    // From the outer side to the inner side; the arc leaves its start
    // counter-clockwise, so the start cap turns clockwise.
    world_arc(static_cast<int32_t>(px), static_cast<int32_t>(py), ox, oy, -ox, -oy, 0,
              at_start ? 1 : 0, 0, 1);
  } else {
    double ax = px + ux, ay = py + uy, bx = px - ux, by = py - uy;
    if (clip_world(&ax, &ay, &bx, &by, 0.0))
      raster_line_int(design_x(ax), design_y(ay), design_x(bx), design_y(by));
  }
}

// For arcs far larger than the page: whether anything of the arc can be in
// the window enlarged by the pen width, from its end points and from where
// the centre-line circle crosses the edges of that window.
bool huge_arc_visible(double cx, double cy, double r, double width, double sx, double sy, double ex,
                      double ey, bool clockwise) {
  const world_window_record& w = world_window;
  double left = w.dx_min - width, right = w.dx_max + width;
  double bottom = w.dy_min - width, top = w.dy_max + width;
  auto inside = [&](double x, double y) { return x >= left && x <= right && y >= bottom && y <= top; };
  if (inside(cx + sx, cy + sy) || inside(cx + ex, cy + ey)) return true;
  double from = normalise(std::atan2(sy, sx)), to = normalise(std::atan2(ey, ex));
  if (clockwise) std::swap(from, to);
  if (sx == ex && sy == ey) to = from;
  auto crosses = [&](double d, bool vertical_edge, double edge) {
    // Edge line x = edge (vertical) or y = edge, at distance d from the centre.
    double q = (r - std::fabs(d)) * (r + std::fabs(d));
    if (q <= 0.01) return false;
    double h = std::sqrt(q);
    for (int sign = -1; sign <= 1; sign += 2) {
      double px = vertical_edge ? edge : cx + sign * h;
      double py = vertical_edge ? cy + sign * h : edge;
      bool on_edge = vertical_edge ? (py >= bottom && py <= top) : (px >= left && px <= right);
      if (on_edge && angle_in_sweep(std::atan2(py - cy, px - cx), from, to)) return true;
    }
    return false;
  };
  return crosses(left - cx, true, left) || crosses(right - cx, true, right) ||
         crosses(bottom - cy, false, bottom) || crosses(top - cy, false, top);
}

// The pixel radii of the ring of centre-line radius `radius` and pen
// half-width `half` (world units), the outer and inner circles truncated.
struct ring_radii {
  int64_t rox, roy, rix, riy;
};
ring_radii radii_of(double radius, double half, double xs, double ys, bool aspect) {
  const double outer = radius + half;
  const double inner = std::max(0.0, radius - half);
  ring_radii r;
  r.rox = raster_floor(outer * xs);
  r.roy = aspect ? raster_floor(outer * ys) : r.rox;
  r.rix = raster_floor(inner * xs);
  r.riy = aspect ? raster_floor(inner * ys) : r.rix;
  return r;
}

// The radius of an arc: exact from a vector on an axis, else the length of
// the start vector.
double arc_radius(double fsx, double fsy, double fex, double fey) {
  if (fsx == 0.0) return std::fabs(fsy);
  if (fsy == 0.0) return std::fabs(fsx);
  if (fex == 0.0) return std::fabs(fey);
  if (fey == 0.0) return std::fabs(fex);
  return std::sqrt(fsx * fsx + fsy * fsy);
}

// The sector of the counter-clockwise sweep from (sx, sy) to (ex, ey) in
// design space.
sector sector_of(double fsx, double fsy, double fex, double fey, double xs, double ys) {
  sector s;
  s.sx = fsx * xs;
  s.sy = fsy * ys;
  s.ex = fex * xs;
  s.ey = fey * ys;
  const double cross = s.sx * s.ey - s.sy * s.ex;
  const double dot = s.sx * s.ex + s.sy * s.ey;
  // Ends in the same direction (identical vectors included) meet on the
  // circle: the full ring.
  s.full = cross == 0.0 && dot >= 0.0;
  s.narrow = cross > 0.0 || (cross == 0.0 && dot < 0.0);
  return s;
}

// Whether the two ends of a sweep that is not a full circle convert to the
// same pixel offsets from the centre, and whether that offset is zero.
struct end_pixels {
  bool same;
  bool on_centre;
};
end_pixels end_pixels_of(double fsx, double fsy, double fex, double fey, double xs, double vs) {
  const int64_t psx = raster_floor(std::trunc(fsx * xs)), psy = raster_floor(std::trunc(fsy * vs));
  const int64_t pex = raster_floor(std::trunc(fex * xs)), pey = raster_floor(std::trunc(fey * vs));
  return {psx == pex && psy == pey, psx == 0 && psy == 0};
}

// Small arcs, most of the arcs of a board seen whole, are one pixel or a
// pen disc at one end. Which of the two an arc is, and whether its inner
// circle is taller than the page, depends on its radius only through the
// truncated pixel radii, which grow with the radius; so for one pen and one
// window they are decided by comparing the squared radius, an exact integer
// for vectors of up to 2^26 units, with two limits found once. The arc is
// then drawn without a square root.
constexpr int64_t TINY_COMPONENT = int64_t{1} << 26;
constexpr uint64_t TINY_SQUARES = uint64_t{1} << 53;  // two squares below 2^52 each

struct tiny_limits {
  double pen = -1.0;  // the key: the pen and the window they were found for
  double x_scale = 0.0, y_scale = 0.0;
  int display = -1;
  int64_t height = -1;
  bool aspect = false;
  uint64_t ring_from = 0;  // squared radii from here: outer radius 1 pixel or more
  uint64_t huge_from = 0;  // squared radii from here: inner circle taller than the page
  bool dot_disc = false;   // the pen disc (pen_disc) is one pixel
};
constexpr int TINY_PENS = 4;
tiny_limits tiny_cache[TINY_PENS];
int tiny_last = 0;  // the entry found last: arcs come in runs of one pen

// The least squared radius below TINY_SQUARES for which `past` holds
// (TINY_SQUARES when none does); `past` must hold for all larger ones too.
template <typename F>
uint64_t least_square(F past) {
  uint64_t lo = 0, hi = TINY_SQUARES;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (past(std::sqrt(static_cast<double>(mid)))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

bool tiny_limits_hold(const tiny_limits& t, double pen) {
  const world_window_record& w = world_window;
  return t.pen == pen && t.x_scale == w.x_scale && t.y_scale == w.y_scale &&
         t.display == screen_state.display_type && t.height == raster_height();
}

[[gnu::noinline]] const tiny_limits* tiny_limits_found(double pen) {
  const world_window_record& w = world_window;
  for (int i = 0; i < TINY_PENS; ++i) {
    if (tiny_limits_hold(tiny_cache[i], pen)) {
      tiny_last = i;
      return &tiny_cache[i];
    }
  }
  if (!(w.x_scale > 0.0 && w.x_scale < INF) || !(pen < INF)) return nullptr;
  tiny_last = (tiny_last + 1) % TINY_PENS;
  tiny_limits& t = tiny_cache[tiny_last];
  t.pen = pen;
  t.x_scale = w.x_scale;
  t.y_scale = w.y_scale;
  t.display = screen_state.display_type;
  t.height = raster_height();
  t.aspect = vertical_scale_differs();
  const double half = pen * 0.5, xs = w.x_scale, ys = design_y_scale();
  const bool aspect = t.aspect;
  t.ring_from = least_square([&](double radius) {
    const ring_radii r = radii_of(radius, half, xs, ys, aspect);
    return r.rox != 0 && r.roy != 0;
  });
  t.huge_from = least_square([&](double radius) {
    return radii_of(radius, half, xs, ys, aspect).riy > t.height;
  });
  const pixel_radii disc = ellipse_radii(half, half);
  t.dot_disc = disc.rx == 0 && disc.ry == 0;
  return &t;
}

inline const tiny_limits* tiny_limits_for(double pen) {
  const tiny_limits& t = tiny_cache[tiny_last];
  return tiny_limits_hold(t, pen) ? &t : tiny_limits_found(pen);
}

// What a small arc comes to: not small (the ordinary drawing decides),
// nothing, one pixel (design space), or the pen disc at its start.
enum tiny_kind { TINY_NO, TINY_NOTHING, TINY_PIXEL, TINY_DISC };
struct tiny_result {
  tiny_kind kind;
  int64_t x, y;
};

tiny_result tiny_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                     int32_t width, int clockwise, int round_ends) {
  const world_window_record& w = world_window;
  const double fcx = cx, fcy = cy;
  const tiny_result no{TINY_NO, 0, 0};
  // A centre in the window: the arc's box meets it whatever the radius.
  if (!(fcx >= w.dx_min && fcx <= w.dx_max && fcy >= w.dy_min && fcy <= w.dy_max)) return no;
  const auto small = [](int32_t v) { return v > -TINY_COMPONENT && v < TINY_COMPONENT; };
  if (!(small(sx) && small(sy) && small(ex) && small(ey))) return no;
  const double pen = std::fabs(static_cast<double>(width));
  const tiny_limits* t = tiny_limits_for(pen);
  if (!t) return no;
  // The vector the radius is taken from (arc_radius): exact squares.
  const bool from_end = sx != 0 && sy != 0 && (ex == 0 || ey == 0);
  const int64_t rx = from_end ? ex : sx, ry = from_end ? ey : sy;
  const uint64_t squared = static_cast<uint64_t>(rx * rx + ry * ry);
  if (squared < t->ring_from) return {TINY_PIXEL, design_x(fcx), design_y(fcy)};
  if (squared >= t->huge_from) return no;
  double fsx = sx, fsy = sy, fex = ex, fey = ey;
  if (clockwise) {
    std::swap(fsx, fex);
    std::swap(fsy, fey);
  }
  const double xs = w.x_scale, ys = design_y_scale();
  if (sector_of(fsx, fsy, fex, fey, xs, ys).full) return no;
  const end_pixels ends = end_pixels_of(fsx, fsy, fex, fey, xs, t->aspect ? ys : xs);
  if (!ends.same || !(arc_same_pixel_rule == ARC_RULE_SHAPEWRIGHT || ends.on_centre)) return no;
  if (!round_ends) return {TINY_NOTHING, 0, 0};
  if (!t->dot_disc) return {TINY_DISC, 0, 0};
  // pen_disc of a disc of one pixel.
  const double px = fcx + fsx, py = fcy + fsy, half = pen * 0.5;
  if (px - half > w.dx_max || px + half < w.dx_min || py - half > w.dy_max || py + half < w.dy_min)
    return {TINY_NOTHING, 0, 0};
  return {TINY_PIXEL, design_x(px), design_y(py)};
}

// The pen disc of an arc whose ends fall on the same pixel, at its start.
void tiny_disc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
               int32_t width, int clockwise, int fill) {
  const double px = static_cast<double>(cx) + (clockwise ? ex : sx);
  const double py = static_cast<double>(cy) + (clockwise ? ey : sy);
  pen_disc(px, py, std::fabs(static_cast<double>(width)) * 0.5, fill);
}

// One pixel of design space set straight into the ready page (nothing when
// it lies off the area); false when no page is ready.
bool page_pixel(int64_t x, int64_t y) {
  uint8_t* page = gfx_detail::ready_page();
  if (!page) return false;
  const int64_t h = raster_height();
  if (static_cast<uint64_t>(x) >= static_cast<uint64_t>(raster_width()) ||
      static_cast<uint64_t>(y) >= static_cast<uint64_t>(h))
    return true;
  const int64_t row = world_window.y_flipped ? h - 1 - y : y;
  page[screen_state.row_offset[row] + x] = gfx_detail::foreground_value();
  video_touch();
  return true;
}

int arc_body(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t width,
             int clockwise, int fill, int round_ends) {
  const tiny_result tiny = tiny_arc(cx, cy, sx, sy, ex, ey, width, clockwise, round_ends);
  if (tiny.kind == TINY_PIXEL) raster_pixel(tiny.x, tiny.y);
  if (tiny.kind == TINY_DISC) tiny_disc(cx, cy, sx, sy, ex, ey, width, clockwise, fill);
  if (tiny.kind != TINY_NO) return 1;
  const world_window_record& w = world_window;
  const double fcx = cx, fcy = cy;
  double fsx = sx, fsy = sy, fex = ex, fey = ey;
  const double radius = arc_radius(fsx, fsy, fex, fey);
  const double pen = std::fabs(static_cast<double>(width));
  const double half = pen * 0.5;
  const double outer = radius + half;
  if (fcx - outer > w.dx_max || fcx + outer < w.dx_min || fcy - outer > w.dy_max ||
      fcy + outer < w.dy_min)
    return 0;

  const double ys = design_y_scale();
  const bool aspect = vertical_scale_differs();
  const ring_radii radii = radii_of(radius, half, w.x_scale, ys, aspect);
  ring r;
  r.cx = design_x(fcx);
  r.cy = design_y(fcy);
  r.rox = radii.rox;
  r.roy = radii.roy;
  r.rix = radii.rix;
  r.riy = radii.riy;
  if (r.rox == 0 || r.roy == 0) {
    raster_pixel(r.cx, r.cy);
    return 1;
  }
  const int64_t pen_pixels = raster_floor(pen * w.x_scale);
  if (r.riy > raster_height() &&
      !huge_arc_visible(fcx, fcy, radius, pen, fsx, fsy, fex, fey, clockwise != 0))
    return 0;

  if (clockwise) {
    std::swap(fsx, fex);
    std::swap(fsy, fey);
  }
  sector s = sector_of(fsx, fsy, fex, fey, w.x_scale, ys);
  if (!s.full) {
    const end_pixels ends = end_pixels_of(fsx, fsy, fex, fey, w.x_scale, aspect ? ys : w.x_scale);
    if (ends.same) {
      if (arc_same_pixel_rule == ARC_RULE_SHAPEWRIGHT || ends.on_centre) {
        if (round_ends) pen_disc(fcx + fsx, fcy + fsy, half, fill);
        return 1;
      }
      // The end just counter-clockwise past the start is a full circle whose
      // end point was rounded; just clockwise of it, an arc with a hair gap.
      double sweep = normalise(std::atan2(fsx * fey - fsy * fex, fsx * fex + fsy * fey));
      if (sweep < PI) s.full = true;
    }
  }

  if (fill && pen_pixels > 1) {
    fill_ring(r, s);
    if (round_ends && !s.full) {
      pen_disc(fcx + fsx, fcy + fsy, half, 1);
      pen_disc(fcx + fex, fcy + fey, half, 1);
    }
    return 1;
  }
  outline_circle(r.cx, r.cy, r.rix, r.riy, s);
  if (pen_pixels > 1) {
    outline_circle(r.cx, r.cy, r.rox, r.roy, s);
    if (!s.full) {
      end_cap(fcx + fsx, fcy + fsy, fsx, fsy, half, true, round_ends);
      end_cap(fcx + fex, fcy + fey, fex, fey, half, false, round_ends);
    }
  }
  return 1;
}

}  // namespace

int world_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t width,
              int clockwise, int fill, int round_ends) {
  if (!world_raster.xor_mode) {
    // A small arc that is one pixel or nothing goes straight into the page.
    const tiny_result tiny = tiny_arc(cx, cy, sx, sy, ex, ey, width, clockwise, round_ends);
    if (tiny.kind == TINY_NOTHING) return 1;
    if (tiny.kind == TINY_PIXEL && page_pixel(tiny.x, tiny.y)) return 1;
  }
  raster_scope scope(world_window.y_flipped != 0, world_raster.xor_mode);
  return arc_body(cx, cy, sx, sy, ex, ey, width, clockwise, fill, round_ends);
}

int world_arc_xor(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                  int32_t width, int clockwise, int fill, int round_ends) {
  raster_scope scope(world_window.y_flipped != 0, true);
  return arc_body(cx, cy, sx, sy, ex, ey, width, clockwise, fill, round_ends);
}
