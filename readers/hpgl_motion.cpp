// HPGL pen motion: emitting points, the input window, storing traces.
#include "readers/hpgl_motion.h"

#include <cmath>

#include "core/messages.h"
#include "core/round.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_linetype.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_state.h"

namespace {

// Turns pen commands in user units into stored traces. A move updates the current position, then
// the point is scaled to plotter units, joined to the last emitted point, cut at the input window
// and passed to the line-type stage; the pieces to store are turned, converted to nanometres and
// written as records. Two pens are tracked: the last emitted point, kept unclipped, and the stored
// pen, in record coordinates. Polygon mode diverts moves to the polygon buffer, and output mode
// diverts them to the hooks before any scaling. Changes to P1, P2 or the user ranges must be
// followed by recomputing the scale.
constexpr double STORED_MIN = STORED_COORD_MIN;
constexpr double STORED_MAX = STORED_COORD_MAX;
constexpr char TXT_CLAMPED[] = "Coordinate out of range - clamped";

enum { CLIP_LEFT = 1, CLIP_RIGHT = 2, CLIP_BOTTOM = 4, CLIP_TOP = 8 };

struct motion_state {
  hpgl_output_hooks output{};
  int output_on = 0;
  int clamp_reported = 0;
};

motion_state motion;

// Gives 0 for a point inside the window or exactly on an edge, otherwise one bit for each side it
// lies beyond.
int region(double x, double y) {
  int code = 0;
  if (y > hpgl_state.wy1) {
    code |= CLIP_TOP;
  } else if (y < hpgl_state.wy0) {
    code |= CLIP_BOTTOM;
  }
  if (x > hpgl_state.wx1) {
    code |= CLIP_RIGHT;
  } else if (x < hpgl_state.wx0) {
    code |= CLIP_LEFT;
  }
  return code;
}

bool inside_window(double x, double y) { return !hpgl_state.window_on || region(x, y) == 0; }

// Cuts the segment at the window edges. 0 when nothing of it is inside;
// otherwise 1, with *start_moved / *end_moved telling which end was cut.
int clip(double* ax, double* ay, double* bx, double* by, int* start_moved, int* end_moved) {
  int ca = region(*ax, *ay);
  int cb = region(*bx, *by);
  *start_moved = *end_moved = 0;
  // Each pass puts one end on an edge line, so four passes per end suffice.
  for (int pass = 0; pass < 8; ++pass) {
    if ((ca | cb) == 0) return 1;
    // Both ends lie beyond the same side, so no part can cross the window.
    if (ca & cb) return 0;
    int code = ca ? ca : cb;
    double x0 = *ax, y0 = *ay, x1 = *bx, y1 = *by;
    double x = 0, y = 0;
    if (code & CLIP_TOP) {
      // The ends cannot share this side's bit here, so y1 - y0 is not zero. From (0, 0) to (10,
      // 20) with the top at 10, x becomes 0 + 10 * 10 / 20 = 5. Setting y to the edge itself, not
      // a computed value, makes sure the top bit clears.
      x = x0 + (x1 - x0) * (hpgl_state.wy1 - y0) / (y1 - y0);
      y = hpgl_state.wy1;
    } else if (code & CLIP_BOTTOM) {
      x = x0 + (x1 - x0) * (hpgl_state.wy0 - y0) / (y1 - y0);
      y = hpgl_state.wy0;
    } else if (code & CLIP_RIGHT) {
      y = y0 + (y1 - y0) * (hpgl_state.wx1 - x0) / (x1 - x0);
      x = hpgl_state.wx1;
    } else {
      y = y0 + (y1 - y0) * (hpgl_state.wx0 - x0) / (x1 - x0);
      x = hpgl_state.wx0;
    }
    if (code == ca) {
      *ax = x;
      *ay = y;
      ca = region(x, y);
      *start_moved = 1;
    } else {
      *bx = x;
      *by = y;
      cb = region(x, y);
      *end_moved = 1;
    }
  }
  return (ca | cb) == 0;
}

int32_t stored_value(double nm) {
  // Written as a negated range test so that NaN, which fails both comparisons, is caught too; it
  // is stored as 0, while other values go to the nearer limit.
  if (!(nm >= STORED_MIN && nm <= STORED_MAX)) {
    if (!motion.clamp_reported) {
      motion.clamp_reported = 1;
      hpgl_report("%s", TXT_CLAMPED);
    }
    if (nm != nm) return 0;
    nm = nm < 0 ? STORED_MIN : STORED_MAX;
  }
  return round_to_long(nm);
}

// The point goes to the line-type stage as the end of a segment from the
// last emitted point, clipped by the input window.
void emit(double ux, double uy) {
  int down = hpgl_state.pen_down;
  if (motion.output_on) {
    // Output mode returns before the last point and pen are updated, so the state used for storing
    // stays as it was.
    int32_t x = trunc_to_long(ux);
    int32_t y = trunc_to_long(uy);
    if (down && motion.output.draw) motion.output.draw(x, y);
    if (!down && motion.output.move) motion.output.move(x, y);
    return;
  }
  double px, py;
  hpgl_to_plotter(ux, uy, &px, &py);
  if (px == hpgl_state.last_x && py == hpgl_state.last_y) {
    // A pen lowered here since the last point leaves a dot.
    if (down && !hpgl_state.last_pen && !hpgl_state.outside && inside_window(px, py)) {
      line_type_segment(px, py, px, py, 1);
    }
    hpgl_state.last_pen = down;
    return;
  }
  double ax = hpgl_state.last_x, ay = hpgl_state.last_y, bx = px, by = py;
  // The true end is remembered before clipping, so the next segment starts from where the pen
  // really went and re-enters the window at the right place.
  hpgl_state.last_x = px;
  hpgl_state.last_y = py;
  hpgl_state.last_pen = down;
  if (hpgl_state.window_on) {
    int start_moved = 0, end_moved = 0;
    if (!clip(&ax, &ay, &bx, &by, &start_moved, &end_moved)) {
      hpgl_state.outside = 1;
      return;
    }
    // A cut end means the pen itself is now beyond the window, and no dot may be drawn there.
    hpgl_state.outside = end_moved;
  } else {
    hpgl_state.outside = 0;
  }
  line_type_segment(ax, ay, bx, by, down);
}

void recompute_user_scale() {
  if (!hpgl_state.user_scale) return;
  double dx = hpgl_state.sc_xmax - hpgl_state.sc_xmin;
  double dy = hpgl_state.sc_ymax - hpgl_state.sc_ymin;
  double nx = hpgl_state.p2x - hpgl_state.p1x;
  double ny = hpgl_state.p2y - hpgl_state.p1y;
  // A zero range would make the scale zero or divide by zero, so that axis keeps its previous
  // scale.
  if (nx == 0 || dx == 0) {
    hpgl_report("Invalid X scale");
  } else {
    hpgl_state.x_scale = nx / dx;
  }
  if (ny == 0 || dy == 0) {
    hpgl_report("Invalid Y scale");
  } else {
    hpgl_state.y_scale = ny / dy;
  }
  // Makes the lower user limit land on P1: with P1x 500, P2x 1500 and a range of 10 to 110, the
  // scale is 10 and the offset 500 - 100 = 400, so user x 10 gives 500.
  hpgl_state.x_offset = hpgl_state.p1x - hpgl_state.x_scale * hpgl_state.sc_xmin;
  hpgl_state.y_offset = hpgl_state.p1y - hpgl_state.y_scale * hpgl_state.sc_ymin;
}

void set_diagonal() {
  hpgl_state.diagonal =
      std::hypot(hpgl_state.p2x - hpgl_state.p1x, hpgl_state.p2y - hpgl_state.p1y);
}

}  // namespace

void hpgl_to_plotter(double x, double y, double* px, double* py) {
  *px = x * hpgl_state.x_scale + hpgl_state.x_offset;
  *py = y * hpgl_state.y_scale + hpgl_state.y_offset;
}

void hpgl_to_stored(double px, double py, int32_t* x, int32_t* y) {
  double rx = px, ry = py;
  // A quarter turn: (100, 20) becomes (-20, 100).
  if (hpgl_state.rotated) {
    rx = -py;
    ry = px;
  }
  *x = stored_value(rx * hpgl_state.nm_per_unit);
  *y = stored_value(ry * hpgl_state.nm_per_unit);
}

void hpgl_store_to(double px, double py, int down) {
  int32_t x, y;
  hpgl_to_stored(px, py, &x, &y);
  if (down && !hpgl_stopped()) {
    if (!store_record(hpgl_state.layer, hpgl_state.stored_x, hpgl_state.stored_y, x, y,
                      hpgl_state.pen_position, KIND_TRACES, 0, 0)) {
      hpgl_report("%s", TXT_OUT_OF_MEMORY);
      hpgl_stop();
    }
  }
  // The stored pen moves even when nothing was written, so the next trace starts here. Keeping the
  // rounded values makes joined traces share exact end points.
  hpgl_state.stored_x = x;
  hpgl_state.stored_y = y;
}

void hpgl_emit_current() {
  if (hpgl_state.polygon_mode || motion.output_on) return;
  double px, py;
  hpgl_to_plotter(hpgl_state.x, hpgl_state.y, &px, &py);
  if (px != hpgl_state.last_x || py != hpgl_state.last_y) emit(hpgl_state.x, hpgl_state.y);
}

void hpgl_move(double x, double y) {
  // Relative moves add up in user units, in polygon mode as well.
  if (hpgl_state.absolute) {
    hpgl_state.x = x;
    hpgl_state.y = y;
  } else {
    hpgl_state.x += x;
    hpgl_state.y += y;
  }
  if (hpgl_state.polygon_mode) {
    polygon_add_point(hpgl_state.x, hpgl_state.y);
    return;
  }
  emit(hpgl_state.x, hpgl_state.y);
}

void pen_down() {
  hpgl_state.pen_down = 1;
  if (!hpgl_state.polygon_mode) {
    hpgl_state.down_x = hpgl_state.x;
    hpgl_state.down_y = hpgl_state.y;
    hpgl_state.down_valid = 1;
  }
}

void pen_up() {
  if (!hpgl_state.pen_down) return;
  // Emits while the pen still counts as down, so that emit can leave the dot. A path that came
  // back to its starting point gets none, because its last emitted point was already drawn with
  // the pen down.
  if (!hpgl_state.polygon_mode && hpgl_state.down_valid && hpgl_state.x == hpgl_state.down_x &&
      hpgl_state.y == hpgl_state.down_y) {
    emit(hpgl_state.x, hpgl_state.y);
  }
  hpgl_state.down_valid = 0;
  hpgl_state.pen_down = 0;
  // The next stroke begins its dash pattern afresh.
  hpgl_state.pattern_phase = 0;
  hpgl_state.phase_at_boundary = 0;
  // Records the raised pen at this point; without it, lowering the pen again here would leave no
  // dot.
  if (!hpgl_state.polygon_mode) emit(hpgl_state.x, hpgl_state.y);
}

void pen_restore(int down) {
  hpgl_state.pen_down = down ? 1 : 0;
  hpgl_state.down_valid = 0;
}

void set_p1p2(double p1x, double p1y, double p2x, double p2y) {
  if (p1x == p2x) p2x += 1;
  if (p1y == p2y) p2y += 1;
  hpgl_state.p1x = p1x;
  hpgl_state.p1y = p1y;
  hpgl_state.p2x = p2x;
  hpgl_state.p2y = p2y;
  set_diagonal();
  recompute_user_scale();
  char_p1p2_changed();
}

void shift_p1p2(double x, double y) {
  // The shift must be taken before P1 is overwritten.
  double dx = x - hpgl_state.p1x;
  double dy = y - hpgl_state.p1y;
  hpgl_state.p1x = x;
  hpgl_state.p1y = y;
  hpgl_state.p2x += dx;
  hpgl_state.p2y += dy;
  set_diagonal();
  recompute_user_scale();
}

int set_user_scale(double xmin, double xmax, double ymin, double ymax) {
  // Checked before anything is written, so a refused scale leaves the old one working. Reversed
  // limits pass and give a mirrored axis.
  if (xmin == xmax || ymin == ymax) {
    hpgl_report("Illegal user scale");
    return 0;
  }
  hpgl_state.user_scale = 1;
  hpgl_state.sc_xmin = xmin;
  hpgl_state.sc_xmax = xmax;
  hpgl_state.sc_ymin = ymin;
  hpgl_state.sc_ymax = ymax;
  recompute_user_scale();
  return 1;
}

void scaling_off() {
  hpgl_state.user_scale = 0;
  hpgl_state.x_scale = hpgl_state.y_scale = 1;
  hpgl_state.x_offset = hpgl_state.y_offset = 0;
}

void set_input_window(double x0, double y0, double x1, double y1) {
  double px0, py0, px1, py1;
  hpgl_to_plotter(std::fmin(x0, x1), std::fmin(y0, y1), &px0, &py0);
  hpgl_to_plotter(std::fmax(x0, x1), std::fmax(y0, y1), &px1, &py1);
  // A negative scale turns the corners round.
  hpgl_state.wx0 = std::fmin(px0, px1);
  // The window is held in plotter units, so a later change of scale does not move it.
  hpgl_state.wx1 = std::fmax(px0, px1);
  hpgl_state.wy0 = std::fmin(py0, py1);
  hpgl_state.wy1 = std::fmax(py0, py1);
  hpgl_state.window_on = 1;
  double px, py;
  hpgl_to_plotter(hpgl_state.x, hpgl_state.y, &px, &py);
  if (region(px, py) != 0) hpgl_state.outside = 1;
}

void input_window_off() {
  hpgl_state.window_on = 0;
  if (hpgl_state.pen_down) hpgl_state.outside = 0;
}

void hpgl_output_set_hook(const hpgl_output_hooks* hooks) {
  // Either hook may be null on its own; emit then skips that operation.
  motion.output = hooks ? *hooks : hpgl_output_hooks{};
  motion.output_on = hooks ? 1 : 0;
}

int hpgl_output_hook_is_set() { return motion.output_on; }

// Installed output hooks survive the start of a file; the clamping message may appear once again.
void hpgl_motion_begin_file() {
  hpgl_state.last_x = hpgl_state.last_y = 0;
  hpgl_state.last_pen = 0;
  hpgl_state.outside = 0;
  hpgl_state.down_valid = 0;
  hpgl_state.stored_x = hpgl_state.stored_y = 0;
  motion.clamp_reported = 0;
}

void hpgl_motion_reset() { motion = motion_state{}; }
