// Regions: outline collection and the fill with hatch traces.
#include "readers/rs274x_regions.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/layer_paths.h"
#include "readers/gerber_parser.h"
#include "readers/hpgl_fill.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/rs274x.h"
#include "readers/rs274x_apertures.h"
#include "readers/rs274x_macros.h"
#include "readers/rs274x_store.h"
#include "core/messages.h"

// Collects region outlines as closed polylines and paints them with traces of a single pen
// aperture. region_begin clears the shared `region` record, region_line and region_arc append
// points to it, and region_end closes each contour, finds the pen and fills the contours one at a
// time. Outlines are kept in nanometres; fill_contour works in sixteenths of the pen, and the sink
// functions convert back as they store each trace. `region_settings` is separate from the outline
// and survives region_reset.
region_settings_record region_settings;

namespace {

constexpr double PI = 3.14159265358979323846;
// The fill works in units of a sixteenth of the pen, so that hatch lines
// fall on whole units of the fill code.
constexpr double UNITS_PER_PEN = 16;

// `points` counts over all contours together, so the limit holds for the region as a whole.
struct region_state {
  int active = 0;
  std::vector<std::vector<polygon_point>> contours;
  long points = 0;
  int full = 0;  // REGION_MAX_POINTS reached
};
region_state region;

// Needs a contour to append to, so continue_from has to run first. Past the limit, points are
// dropped and the outline stays as far as it was read.
void add_point(double x, double y) {
  if (region.points >= REGION_MAX_POINTS) {
    if (!region.full)
      rs274x_report_once(RSX_REGION_TOO_LARGE, "region outline too long - filled as far as read");
    region.full = 1;
    return;
  }
  region.contours.back().push_back({1, x, y});
  ++region.points;
}

// The contour goes on from (x, y), or a new one starts there.
void continue_from(int32_t x, int32_t y) {
  if (!region.contours.empty() && !region.contours.back().empty()) {
    const polygon_point& last = region.contours.back().back();
    if (last.x == x && last.y == y) return;
  }
  // An empty last contour is used again, so a region that has reached its limit does not pile up
  // empty ones.
  if (region.contours.empty() || !region.contours.back().empty()) region.contours.emplace_back();
  add_point(x, y);
}

// The sum covers only the edges listed, so the first point must be repeated at the end.
// Counterclockwise is positive: a square of side 4 gives 32 / 2 = 16, and -16 the other way round.
double signed_area(const polygon_point* p, int n) {
  double a = 0;
  for (int i = 0; i + 1 < n; ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  return a / 2;
}

int find_code(const uint8_t* list, int code) {
  for (int p = set_count(list) - 1; p >= 0; --p) {
    if (get_i16(aperture_entry_at(list, p) + APE_CODE) == code) return p;
  }
  return -1;
}

// The list position of the fill pen: an entry of the pen's width that is
// drawn with, else a new one with the highest free code. -1 when there is
// no room (reported).
int pen_position() {
  const int set = reading_state.set;
  const int32_t pen = region_settings.pen;
  const uint8_t* list = aperture_list(set);
  if (list) {
    for (int p = 0; p < set_count(list); ++p) {
      const aperture_entry e = decode_aperture_entry(aperture_entry_at(list, p));
      if ((e.type() == APT_DRAW || e.type() == APT_ROUND) && e.x() == pen) return p;
    }
  }
  // Searches downwards from 32767, and codes below 10 are not used. Without a list the first code
  // is free at once.
  int code = INT16_MAX;
  while (list && code >= 10 && find_code(list, code) >= 0) --code;
  if (code < 10) {
    report_read_error(READ_ERROR_ORDINARY, "list is full");
    return -1;
  }
  aperture_entry e;
  e.type_byte = APT_DRAW;
  e.code = static_cast<int16_t>(code);
  // The new entry's place, counted from 1 here and from 0 in the next field: after five entries
  // they are 6 and 5.
  e.secondary = static_cast<int16_t>((list ? set_count(list) : 0) + 1);
  e.r90 = static_cast<int16_t>(list ? set_count(list) : 0);
  e.set_x(pen);
  // Noted before the append, since a list may exist afterwards; only a list created here is named
  // and marked as the file's own.
  const bool made = !list;
  const int position = aperture_list_append(set, e, reading_state.run.system_units);
  if (position == -2) {
    report_read_error(READ_ERROR_ORDINARY, "list is full");
    return -1;
  }
  if (position < 0) {
    report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY);
    return -1;
  }
  if (made) {
    rs274x.own_list = 1;
    set_aperture_list_name(set, list_name_for_file(layer_path(reading_state.layer)).c_str());
  }
  aperture_margin_forget();
  char text[96];
  std::snprintf(text, sizeof text, "regions filled with traces of D%d (pen %.4f mm)", code,
                pen / 1e6);
  rs274x_report_once(RSX_REGION_PEN, text);
  return position;
}

// `x` and `y` hold the pen's last place in fill units, since a draw call brings only its end
// point. Once set, `failed` stays set and stops further storing.
struct fill_context {
  double unit;
  int aperture;
  double x = 0, y = 0;
  int failed = 0;
};

int32_t layer_nm(double v) {
  constexpr double lo = INT32_MIN + 10001.0, hi = INT32_MAX - 10000.0;
  // The negated test sends NaN to the lower limit as well, so lround only gets values that fit.
  if (!(v >= lo)) return static_cast<int32_t>(lo);
  if (v > hi) return static_cast<int32_t>(hi);
  return static_cast<int32_t>(std::lround(v));
}

void sink_move(void* c, double x, double y) {
  auto* f = static_cast<fill_context*>(c);
  f->x = x;
  f->y = y;
}
void sink_draw(void* c, double x, double y) {
  auto* f = static_cast<fill_context*>(c);
  if (!f->failed &&
      !photoplot_store_layer_trace(layer_nm(f->x * f->unit), layer_nm(f->y * f->unit),
                                   layer_nm(x * f->unit), layer_nm(y * f->unit), f->aperture)) {
    f->failed = 1;
  }
  f->x = x;
  f->y = y;
}
int sink_stopped(void* c) { return static_cast<fill_context*>(c)->failed; }
void sink_report(void*, const char* text) { report_read_error(READ_ERROR_ORDINARY, "%s", text); }

// One closed contour (first point repeated at its end). 1, or 0 when
// storing failed.
int fill_contour(std::vector<polygon_point>& contour, int aperture) {
  const double pen = region_settings.pen;
  // A pen of 200000 nm gives a unit of 12500 nm, and half the pen is 8 units.
  const double unit = pen / UNITS_PER_PEN;
  // Without a spacing of its own, the hatch steps by one pen width, so neighbouring traces just
  // touch.
  const double spacing = region_settings.spacing > 0 ? region_settings.spacing : pen;
  std::vector<polygon_point> plain = contour;
  for (polygon_point& p : plain) {
    p.x /= unit;
    p.y /= unit;
  }
  const int n = static_cast<int>(plain.size());
  fill_context context{unit, aperture};
  const fill_sink sink{sink_move, sink_draw, sink_stopped, sink_report, &context};

  // The pen's middle runs half a pen inside the outline.
  std::vector<polygon_point> adjusted = plain;
  polygon_ring ring{adjusted.data(), n};
  const double before = signed_area(plain.data(), n);
  bool thin = edge_adjust_rings(&ring, 1, UNITS_PER_PEN / 2, sink) < 0;
  const double after = signed_area(adjusted.data(), n);
  // A change of sign means that the inset edges have crossed. A strip 100 by 10 units moved in by
  // 8 on each side would be 84 by -6, so the areas have opposite signs. Less than one square unit
  // counts as vanished too.
  if (!thin && (before * after <= 0 || std::fabs(after) < 1)) thin = true;
  if (thin) {
    rs274x_report_once(RSX_REGION_THIN, "region narrower than the fill pen - drawn wider");
    // Falls back to the outline itself, so the pen reaches half its width beyond it. The pointer
    // is set again because the assignment may move the vector's storage.
    adjusted = plain;
    ring.points = adjusted.data();
  }
  hatch_pass pass{};
  pass.spacing = spacing / unit;
  pass.min_spacing = 1;
  pass.angle = 0;
  pass.alternate = 1;
  // A result of 0 alone does not end the fill; only a trace that could not be stored does, and
  // otherwise the edge is still drawn.
  if (hatch_polygons(&ring, 1, pass, sink) == 0 && context.failed) return 0;
  // The edge, so that the area is solid up to the outline.
  sink_move(&context, adjusted[0].x, adjusted[0].y);
  for (int i = 1; i < n && !context.failed; ++i) {
    // Leaves out edges of no length. The repeated first point makes the last pass draw the closing
    // edge.
    if (adjusted[i].x != context.x || adjusted[i].y != context.y)
      sink_draw(&context, adjusted[i].x, adjusted[i].y);
  }
  return context.failed ? 0 : 1;
}

}  // namespace

void region_begin() {
  region_reset();
  region.active = 1;
}

int region_active() { return region.active; }

void region_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  continue_from(x1, y1);
  add_point(x2, y2);
}

void region_arc(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                int clockwise) {
  continue_from(sx, sy);
  const double x0 = cx, y0 = cy;
  const double r = std::hypot(sx - x0, sy - y0);
  const double a0 = std::atan2(sy - y0, sx - x0);
  const double a1 = std::atan2(ey - y0, ex - x0);
  // Brought into the range above 0 up to a full turn, so an arc whose start and end coincide
  // becomes a whole circle.
  double sweep = clockwise ? a0 - a1 : a1 - a0;
  while (sweep <= 0) sweep += 2 * PI;
  while (sweep > 2 * PI) sweep -= 2 * PI;
  std::vector<shape_point> points;
  arc_points(x0, y0, r, a0, clockwise ? a0 - sweep : a0 + sweep,
             static_cast<double>(region_settings.chord_tolerance), &points);
  // The computed first and last points are left out. The start is already in the contour, and the
  // exact end is added instead, so that the next segment's start compares equal in continue_from.
  for (size_t i = 1; i + 1 < points.size(); ++i) add_point(points[i].x, points[i].y);
  add_point(ex, ey);
}

int region_end() {
  region.active = 0;
  int ok = 1;
  // -2 means the pen has not been looked up yet, so a region with nothing to fill adds no
  // aperture. If no pen can be had, the fill ends but the result stays 1; 0 means that storing
  // failed.
  int aperture = -2;
  for (auto& contour : region.contours) {
    if (contour.size() < 3) continue;
    if (contour.front().x != contour.back().x || contour.front().y != contour.back().y)
      contour.push_back(contour.front());
    if (contour.size() <= static_cast<size_t>(POLYGON_MIN_POINTS)) continue;
    if (aperture == -2) aperture = pen_position();
    if (aperture < 0) break;
    if (!fill_contour(contour, aperture)) {
      ok = 0;
      break;
    }
  }
  region.contours.clear();
  region.points = 0;
  region.full = 0;
  return ok;
}

void region_reset() { region = region_state{}; }

void region_settings_reset() { region_settings = region_settings_record{}; }
