// Coordinates and the execution of a block: flashes, draws and arcs stored
// into the layer being read.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/messages.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/records.h"
#include "data/units.h"
#include "readers/excellon_header.h"
#include "readers/find_aperture.h"
#include "readers/gerber_parser.h"
#include "readers/nc_paths.h"
#include "readers/quest_words.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_tokens.h"
#include "readers/rs274x.h"
#include "readers/rs274x_regions.h"
#include "readers/rs274x_store.h"
#include "core/messages.h"

namespace {

constexpr int64_t COORD_MIN = STORED_COORD_MIN;
constexpr int64_t COORD_MAX = STORED_COORD_MAX;
// Values beyond this cannot be a coordinate (so sums cannot overflow).
constexpr int64_t VALUE_LIMIT = int64_t{1} << 62;

int64_t round_half_away(double d) {
  return static_cast<int64_t>(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
}

bool in_range(int64_t v) { return v >= COORD_MIN && v <= COORD_MAX; }

// The plain case of a coordinate word: an integer with a whole-nanometre
// scale. 0 when the general conversion is needed or it overflows.
inline int scaled_integer(int64_t* nm) {
  if (token_state.decimal || word_address_state.scale.den != 1) return 0;
  int64_t v;
  if (__builtin_mul_overflow(token_state.value, token_state.trailing_factor, &v) ||
      __builtin_mul_overflow(v, word_address_state.scale.num, &v) || v > VALUE_LIMIT ||
      v < -VALUE_LIMIT)
    return 0;
  *nm = v;
  return 1;
}

int coordinate(char axis, int has_number, int32_t origin, int32_t current, int32_t* out) {
  int64_t value = 0;
  int64_t result = 0;
  if (has_number && scaled_integer(&value)) {
    result = (word_address_state.incremental ? current : origin) + value;
    if (in_range(result)) {
      *out = static_cast<int32_t>(result);
      word_address_state.pending = 1;
      return 0;
    }
  }
  // The value is below 2^62, so the sum cannot overflow.
  bool ok = scaled_number(has_number, 1, &value) != 0;
  if (ok) {
    result = (word_address_state.incremental ? current : origin) + value;
    ok = in_range(result);
  }
  if (!ok) {
    report_read_error(READ_ERROR_ORDINARY, "%c value out of range", axis);
    word_address_state.stop = 1;
    return 1;
  }
  *out = static_cast<int32_t>(result);
  word_address_state.pending = 1;
  return 0;
}

char code_letter(int code) { return code < 0 ? 'E' : 'D'; }

// Whether the data can be checked against the aperture types at all.
bool checking_types() {
  return word_address_state.flash_draw_check && !reading_state.nc_data && !reading_state.quest_data;
}

int aperture_type_at(int position) {
  const uint8_t* set = aperture_set(reading_state.set);
  if (!set || set_is_rack(set) || position < 0 || position >= set_count(set)) return -1;
  return aperture_entry_at(set, position)[APE_TYPE] & APERTURE_TYPE_MASK;
}

bool store_trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return photoplot_store_trace(x1, y1, x2, y2, word_address_state.aperture) != 0;
}

bool store_pad(int32_t x, int32_t y) { return photoplot_store_pad(x, y, word_address_state.aperture) != 0; }

// Centre offsets in quadrant mode are magnitudes; the direction of travel
// gives their signs.
void quadrant_centre(int64_t* cx, int64_t* cy) {
  int64_t i = std::llabs(word_address_state.off_i);
  int64_t j = std::llabs(word_address_state.off_j);
  bool right = word_address_state.new_x > word_address_state.cur_x;
  bool up = word_address_state.new_y > word_address_state.cur_y;
  bool ccw = word_address_state.interpolation == INTERP_CCW;
  int si, sj;
  if (right && up) {
    si = ccw ? -1 : 1;
    sj = ccw ? 1 : -1;
  } else if (right) {
    si = ccw ? 1 : -1;
    sj = ccw ? 1 : -1;
  } else if (up) {
    si = ccw ? -1 : 1;
    sj = ccw ? -1 : 1;
  } else {
    si = ccw ? 1 : -1;
    sj = ccw ? -1 : 1;
  }
  *cx = word_address_state.cur_x + si * i;
  *cy = word_address_state.cur_y + sj * j;
}

int store_arc_with_centre(int64_t cx, int64_t cy) {
  if (!in_range(cx) || !in_range(cy)) {
    report_read_error(READ_ERROR_ORDINARY, "%c value out of range", in_range(cx) ? 'J' : 'I');
    word_address_state.stop = 1;
    return 1;
  }
  bool cw = word_address_state.interpolation == INTERP_CW;
  return photoplot_store_arc(static_cast<int32_t>(cx), static_cast<int32_t>(cy), word_address_state.cur_x,
                             word_address_state.cur_y, word_address_state.new_x, word_address_state.new_y, word_address_state.aperture, cw ? 1 : 0);
}

// The general arc: radii by hypot, the recomputed centre from the chord's
// angle. `cx`, `cy` is the given centre (unused for an arc given by R).
int arc_general(bool by_radius, int64_t cx, int64_t cy) {
  double sx = word_address_state.cur_x, sy = word_address_state.cur_y,
         ex = word_address_state.new_x, ey = word_address_state.new_y;
  double r1, r2;
  if (!by_radius) {
    r1 = std::hypot(sx - static_cast<double>(cx), sy - static_cast<double>(cy));
    r2 = std::hypot(ex - static_cast<double>(cx), ey - static_cast<double>(cy));
  } else {
    r1 = r2 = std::fabs(word_address_state.radius);
  }
  if (r1 == 0 || r2 == 0) {
    report_read_error(READ_ERROR_ORDINARY, "zero-radius arc - not drawn");
    return 1;
  }
  if (std::fabs(r1 - r2) >= 2 * word_address_state.scale_value) {
    const unit_info& u = unit_of(word_address_state.units == PDF_UNITS_MM ? UNIT_MM : UNIT_INCH);
    report_read_error(
        READ_ERROR_ORDINARY, "arc start/end radii mismatch = %.*f%s - adjusting center",
        plotter_precision(*reading_state.definition), std::fabs(r1 - r2) / u.per_unit, u.suffix);
  }
  double h = std::hypot(ex - sx, ey - sy) / 2;
  double r = (r1 + r2) / 2;
  int64_t mx = word_address_state.cur_x +
               (static_cast<int64_t>(word_address_state.new_x) - word_address_state.cur_x) / 2;
  int64_t my = word_address_state.cur_y +
               (static_cast<int64_t>(word_address_state.new_y) - word_address_state.cur_y) / 2;
  if (h == 0) {
    // A full circle; one given only by its radius has no centre to draw about.
    if (by_radius) return nc_radius_full_circle();
    return store_arc_with_centre(cx, cy);
  }
  if (h - word_address_state.scale_value > r) {
    return store_trace(word_address_state.cur_x, word_address_state.cur_y, word_address_state.new_x,
                       word_address_state.new_y)
               ? 1
               : 0;
  }
  if (r <= h + 10) {
    if (by_radius) return store_arc_with_centre(mx, my);
    return store_arc_with_centre(cx, cy);
  }
  double d = std::sqrt(r * r - h * h);
  double theta = std::atan2(ey - sy, ex - sx);
  double lx = static_cast<double>(mx) - d * std::sin(theta);
  double ly = static_cast<double>(my) + d * std::cos(theta);
  double rx = static_cast<double>(mx) + d * std::sin(theta);
  double ry = static_cast<double>(my) - d * std::cos(theta);
  bool left;
  if (by_radius) {
    bool ccw = word_address_state.interpolation == INTERP_CCW;
    left = (ccw && word_address_state.radius > 0) || (!ccw && word_address_state.radius < 0);
  } else {
    double dl = std::hypot(lx - static_cast<double>(cx), ly - static_cast<double>(cy));
    double dr = std::hypot(rx - static_cast<double>(cx), ry - static_cast<double>(cy));
    left = dl <= dr;
  }
  return store_arc_with_centre(round_half_away(left ? lx : rx), round_half_away(left ? ly : ry));
}

// Within this many nanometres of a half the rounded centre could differ
// between the two ways of working it out.
bool near_half(double v, double tolerance) {
  double f = v - std::floor(v);
  return std::fabs(f - 0.5) <= tolerance;
}

// The arc with a given centre in exact integer arithmetic and square roots
// where the general path takes hypot, atan2, sin and cos. It decides exactly
// as the general path does: every comparison whose two sides lie closer than
// the two ways' rounding could move them, and every recomputed centre that
// lies that close to a half, is left to the general path (-1). Otherwise
// the result of storing.
int arc_by_sqrt(int64_t cx, int64_t cy) {
  const int64_t sx = word_address_state.cur_x, sy = word_address_state.cur_y;
  const int64_t ex = word_address_state.new_x, ey = word_address_state.new_y;
  constexpr int64_t EXACT = int64_t{1} << 26;  // squares and their sums stay below 2^53
  const int64_t d1x = sx - cx, d1y = sy - cy, d2x = ex - cx, d2y = ey - cy;
  const int64_t kx = ex - sx, ky = ey - sy;
  auto small = [&](int64_t v) { return v > -EXACT && v < EXACT; };
  if (!small(d1x) || !small(d1y) || !small(d2x) || !small(d2y) || !small(kx) || !small(ky)) return -1;
  const int64_t s1 = d1x * d1x + d1y * d1y, s2 = d2x * d2x + d2y * d2y, chord2 = kx * kx + ky * ky;
  if (s1 == 0 || s2 == 0) return -1;  // the general path reports it
  // Correctly rounded square roots of exact sums: each within an ulp or
  // two of what hypot gives.
  const double r1 = std::sqrt(static_cast<double>(s1)), r2 = std::sqrt(static_cast<double>(s2));
  const double chord = std::sqrt(static_cast<double>(chord2));
  const double h = chord / 2, r = (r1 + r2) / 2;
  constexpr double EPS = std::numeric_limits<double>::epsilon();
  const double slack = 16 * EPS * (r1 + r2 + h) + 1e-300;
  const double scale = word_address_state.scale_value;
  if (std::fabs(r1 - r2) >= 2 * scale - slack) return -1;  // a mismatch, or nearly: reported there
  if (chord2 == 0) return store_arc_with_centre(cx, cy);
  if (std::fabs((h - scale) - r) <= slack) return -1;
  if (h - scale > r) return -1;  // not on one circle: a straight trace, rare
  if (std::fabs(r - (h + 10)) <= slack) return -1;
  if (r <= h + 10) return store_arc_with_centre(cx, cy);
  const double d = std::sqrt(r * r - h * h);
  // The unit vector of the chord instead of sin and cos of its angle.
  const double sin_t = static_cast<double>(ky) / chord, cos_t = static_cast<double>(kx) / chord;
  const int64_t mx = sx + kx / 2, my = sy + ky / 2;
  const double lx = static_cast<double>(mx) - d * sin_t, ly = static_cast<double>(my) + d * cos_t;
  const double rx = static_cast<double>(mx) + d * sin_t, ry = static_cast<double>(my) - d * cos_t;
  // How far d and the candidates may lie from the general path's values.
  const double d_slack = ((r + h) * slack + 8 * EPS * (r * r + h * h)) / d + 8 * EPS * d;
  const double at = std::fabs(static_cast<double>(mx)) + std::fabs(static_cast<double>(my)) + d;
  const double p_slack = d_slack + 1e-13 * d + 8 * EPS * at;
  const double ldx = lx - static_cast<double>(cx), ldy = ly - static_cast<double>(cy);
  const double rdx = rx - static_cast<double>(cx), rdy = ry - static_cast<double>(cy);
  const double dl2 = ldx * ldx + ldy * ldy, dr2 = rdx * rdx + rdy * rdy;
  const double dl = std::sqrt(dl2), dr = std::sqrt(dr2);
  if (std::fabs(dl - dr) <= 4 * p_slack + 16 * EPS * (dl + dr)) return -1;
  const bool left = dl < dr;
  const double px = left ? lx : rx, py = left ? ly : ry;
  if (near_half(px, 4 * p_slack) || near_half(py, 4 * p_slack)) return -1;
  return store_arc_with_centre(round_half_away(px), round_half_away(py));
}

int execute_arc() {
  if (word_address_state.new_x == word_address_state.cur_x &&
      word_address_state.new_y == word_address_state.cur_y && !word_address_state.full_circle)
    return 1;
  int64_t cx = 0, cy = 0;
  bool by_radius = !word_address_state.centre_given;
  if (!by_radius) {
    if (word_address_state.full_circle) {
      cx = word_address_state.cur_x + word_address_state.off_i;
      cy = word_address_state.cur_y + word_address_state.off_j;
    } else if (rs274x.extended) {
      rs274x_quadrant_centre(&cx, &cy);
    } else {
      quadrant_centre(&cx, &cy);
    }
    if (reading_state.quest_data) quest_absolute_centre(&cx, &cy);
    int stored = arc_by_sqrt(cx, cy);
    if (stored >= 0) return stored;
  }
  return arc_general(by_radius, cx, cy);
}

int execute_draw() {
  if (!reading_state.nc_data && word_address_state.aperture >= 0 &&
      aperture_is_provisional(reading_state.set, word_address_state.aperture)) {
    aperture_settle_type(reading_state.set, word_address_state.aperture, APT_DRAW);
  }
  if (checking_types()) {
    int type = aperture_type_at(word_address_state.aperture);
    if (type >= 0 && !aperture_type_is_draw(type)) {
      report_aperture_error(READ_ERROR_FLASH_TYPE, word_address_state.aperture_code,
                            "Drawing with flash-type aperture %c%02d",
                            code_letter(word_address_state.aperture_code),
                            std::abs(word_address_state.aperture_code));
    }
  }
  if (word_address_state.interpolation == INTERP_LINEAR) {
    if (nc_tool_only_lowered()) return 1;
    return store_trace(word_address_state.cur_x, word_address_state.cur_y, word_address_state.new_x,
                       word_address_state.new_y)
               ? 1
               : 0;
  }
  return execute_arc();
}

int execute_flash() {
  if (!reading_state.nc_data && word_address_state.aperture >= 0 &&
      aperture_is_provisional(reading_state.set, word_address_state.aperture)) {
    aperture_settle_type(reading_state.set, word_address_state.aperture, APT_ROUND);
  }
  if (checking_types()) {
    int type = aperture_type_at(word_address_state.aperture);
    if (type >= 0 && aperture_type_is_draw(type)) {
      report_aperture_error(READ_ERROR_DRAW_TYPE, word_address_state.aperture_code,
                            "Flashing with draw-type aperture %c%02d",
                            code_letter(word_address_state.aperture_code),
                            std::abs(word_address_state.aperture_code));
    }
  }
  if (!store_pad(word_address_state.new_x, word_address_state.new_y)) return 0;
  if (!word_address_state.modal_flash) word_address_state.exposure = EXPOSE_OFF;
  return 1;
}

}  // namespace

int store_failed() {
  report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY);
  return 0;
}

int scaled_number(int has_number, int trailing, int64_t* nm) {
  *nm = 0;
  if (!has_number) return 1;
  if (token_state.decimal) {
    double per_unit = excellon_decimal_scale();
    double d = token_state.decimal_value * (per_unit > 0 ? per_unit : word_address_state.scale_value);
    if (!(std::fabs(d) < static_cast<double>(VALUE_LIMIT))) return 0;
    *nm = round_half_away(d);
    return 1;
  }
  // A product that leaves 64 bits is far outside any coordinate: the
  // scale's denominator is at most a few thousand.
  int64_t v;
  if (__builtin_mul_overflow(token_state.value, trailing ? token_state.trailing_factor : 1, &v) ||
      __builtin_mul_overflow(v, word_address_state.scale.num, &v))
    return 0;
  if (word_address_state.scale.den != 1) {
    int64_t q = v / word_address_state.scale.den;
    int64_t rem = v % word_address_state.scale.den;
    if (2 * (rem < 0 ? -rem : rem) >= word_address_state.scale.den) q += v < 0 ? -1 : 1;
    v = q;
  }
  if (v > VALUE_LIMIT || v < -VALUE_LIMIT) return 0;
  *nm = static_cast<int64_t>(v);
  return 1;
}

void report_nothing_selected() {
  // Drill and rout data select tools, not apertures.
  report_read_error(
      READ_ERROR_ORDINARY, "%s",
      reading_state.nc_data ? "no tool selected - not drawn" : "no aperture selected - not drawn");
}

int set_x(int has_number) {
  return coordinate('X', has_number, word_address_state.origin_x, word_address_state.cur_x,
                    &word_address_state.new_x);
}
int set_y(int has_number) {
  return coordinate('Y', has_number, word_address_state.origin_y, word_address_state.cur_y,
                    &word_address_state.new_y);
}

int set_centre_offset(int axis, int has_number) {
  int64_t value = 0;
  if (!scaled_number(has_number, 1, &value) || !in_range(value)) {
    report_read_error(READ_ERROR_ORDINARY, "%c value out of range", axis);
    word_address_state.stop = 1;
    return 1;
  }
  (axis == 'I' ? word_address_state.off_i : word_address_state.off_j) = value;
  word_address_state.centre_given = 1;
  word_address_state.pending = 1;
  return 0;
}

int execute_block() {
  int ok = 1;
  if (!word_address_state.pending) {
    // A coordinate whose block lost its exposure (an aperture selection
    // after it) still moves.
    word_address_state.cur_x = word_address_state.new_x;
    word_address_state.cur_y = word_address_state.new_y;
    return 1;
  }
  // A region's outline is drawn without an aperture.
  const bool outline = word_address_state.exposure == EXPOSE_ON && region_active();
  if (word_address_state.aperture < 0 && word_address_state.exposure != EXPOSE_OFF && !outline) {
    report_nothing_selected();
  } else if (word_address_state.exposure == EXPOSE_ON) {
    ok = execute_draw();
  } else if (word_address_state.exposure == EXPOSE_FLASH) {
    ok = execute_flash();
  }
  if (word_address_state.exposure == EXPOSE_FLASH && word_address_state.aperture < 0 &&
      !word_address_state.modal_flash)
    word_address_state.exposure = EXPOSE_OFF;
  word_address_state.pending = 0;
  word_address_state.cur_x = word_address_state.new_x;
  word_address_state.cur_y = word_address_state.new_y;
  return ok;
}
