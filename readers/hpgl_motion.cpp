// HPGL pen motion: emitting points, the input window, storing traces.
#include "readers/hpgl_motion.h"

#include <cmath>

#include "aper/round.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_linetype.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_state.h"
#include "core/messages.h"

namespace {

// Stored coordinates keep clear of the extent sentinels and the arc mark,
// which a record must never hold.
constexpr double STORED_MIN = INT32_MIN + 10001.0;
constexpr double STORED_MAX = INT32_MAX - 10000.0;
constexpr char TXT_CLAMPED[] = "Coordinate out of range - clamped";

enum { CLIP_LEFT = 1, CLIP_RIGHT = 2, CLIP_BOTTOM = 4, CLIP_TOP = 8 };

struct motion_state {
  hpgl_output_hooks output{};
  int output_on = 0;
  int clamp_reported = 0;
};

motion_state motion;

int region(double x, double y) {
  int code = 0;
  if (y > hpgl.wy1) {
    code |= CLIP_TOP;
  } else if (y < hpgl.wy0) {
    code |= CLIP_BOTTOM;
  }
  if (x > hpgl.wx1) {
    code |= CLIP_RIGHT;
  } else if (x < hpgl.wx0) {
    code |= CLIP_LEFT;
  }
  return code;
}

bool inside_window(double x, double y) { return !hpgl.window_on || region(x, y) == 0; }

// Cuts the segment at the window edges. 0 when nothing of it is inside;
// otherwise 1, with *start_moved / *end_moved telling which end was cut.
int clip(double* ax, double* ay, double* bx, double* by, int* start_moved, int* end_moved) {
  int ca = region(*ax, *ay);
  int cb = region(*bx, *by);
  *start_moved = *end_moved = 0;
  // Each pass puts one end on an edge line, so four passes per end suffice.
  for (int pass = 0; pass < 8; ++pass) {
    if ((ca | cb) == 0) return 1;
    if (ca & cb) return 0;
    int code = ca ? ca : cb;
    double x0 = *ax, y0 = *ay, x1 = *bx, y1 = *by;
    double x = 0, y = 0;
    if (code & CLIP_TOP) {
      x = x0 + (x1 - x0) * (hpgl.wy1 - y0) / (y1 - y0);
      y = hpgl.wy1;
    } else if (code & CLIP_BOTTOM) {
      x = x0 + (x1 - x0) * (hpgl.wy0 - y0) / (y1 - y0);
      y = hpgl.wy0;
    } else if (code & CLIP_RIGHT) {
      y = y0 + (y1 - y0) * (hpgl.wx1 - x0) / (x1 - x0);
      x = hpgl.wx1;
    } else {
      y = y0 + (y1 - y0) * (hpgl.wx0 - x0) / (x1 - x0);
      x = hpgl.wx0;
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

// Whole units towards zero, within the 32-bit range.
int32_t truncated(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<int32_t>(std::trunc(v));
}

// The point goes to the line-type stage as the end of a segment from the
// last emitted point, clipped by the input window.
void emit(double ux, double uy) {
  int down = hpgl.pen_down;
  if (motion.output_on) {
    int32_t x = truncated(ux);
    int32_t y = truncated(uy);
    if (down && motion.output.draw) motion.output.draw(x, y);
    if (!down && motion.output.move) motion.output.move(x, y);
    return;
  }
  double px, py;
  hpgl_to_plotter(ux, uy, &px, &py);
  if (px == hpgl.last_x && py == hpgl.last_y) {
    // A pen lowered here since the last point leaves a dot.
    if (down && !hpgl.last_pen && !hpgl.outside && inside_window(px, py)) {
      line_type_segment(px, py, px, py, 1);
    }
    hpgl.last_pen = down;
    return;
  }
  double ax = hpgl.last_x, ay = hpgl.last_y, bx = px, by = py;
  hpgl.last_x = px;
  hpgl.last_y = py;
  hpgl.last_pen = down;
  if (hpgl.window_on) {
    int start_moved = 0, end_moved = 0;
    if (!clip(&ax, &ay, &bx, &by, &start_moved, &end_moved)) {
      hpgl.outside = 1;
      return;
    }
    hpgl.outside = end_moved;
  } else {
    hpgl.outside = 0;
  }
  line_type_segment(ax, ay, bx, by, down);
}

void recompute_user_scale() {
  if (!hpgl.user_scale) return;
  double dx = hpgl.sc_xmax - hpgl.sc_xmin;
  double dy = hpgl.sc_ymax - hpgl.sc_ymin;
  double nx = hpgl.p2x - hpgl.p1x;
  double ny = hpgl.p2y - hpgl.p1y;
  if (nx == 0 || dx == 0) {
    hpgl_report("Invalid X scale");
  } else {
    hpgl.x_scale = nx / dx;
  }
  if (ny == 0 || dy == 0) {
    hpgl_report("Invalid Y scale");
  } else {
    hpgl.y_scale = ny / dy;
  }
  hpgl.x_offset = hpgl.p1x - hpgl.x_scale * hpgl.sc_xmin;
  hpgl.y_offset = hpgl.p1y - hpgl.y_scale * hpgl.sc_ymin;
}

void set_diagonal() {
  hpgl.diagonal = std::hypot(hpgl.p2x - hpgl.p1x, hpgl.p2y - hpgl.p1y);
}

}  // namespace

void hpgl_to_plotter(double x, double y, double* px, double* py) {
  *px = x * hpgl.x_scale + hpgl.x_offset;
  *py = y * hpgl.y_scale + hpgl.y_offset;
}

void hpgl_to_stored(double px, double py, int32_t* x, int32_t* y) {
  double rx = px, ry = py;
  if (hpgl.rotated) {
    rx = -py;
    ry = px;
  }
  *x = stored_value(rx * hpgl.nm_per_unit);
  *y = stored_value(ry * hpgl.nm_per_unit);
}

void hpgl_store_to(double px, double py, int down) {
  int32_t x, y;
  hpgl_to_stored(px, py, &x, &y);
  if (down && !hpgl_stopped()) {
    if (!store_record(hpgl.layer, hpgl.stored_x, hpgl.stored_y, x, y, hpgl.pen_position,
                      KIND_TRACES, 0, 0)) {
      hpgl_report("%s", TXT_OUT_OF_MEMORY);
      hpgl_stop();
    }
  }
  hpgl.stored_x = x;
  hpgl.stored_y = y;
}

void hpgl_emit_current() {
  if (hpgl.polygon_mode || motion.output_on) return;
  double px, py;
  hpgl_to_plotter(hpgl.x, hpgl.y, &px, &py);
  if (px != hpgl.last_x || py != hpgl.last_y) emit(hpgl.x, hpgl.y);
}

void hpgl_move(double x, double y) {
  if (hpgl.absolute) {
    hpgl.x = x;
    hpgl.y = y;
  } else {
    hpgl.x += x;
    hpgl.y += y;
  }
  if (hpgl.polygon_mode) {
    polygon_add_point(hpgl.x, hpgl.y);
    return;
  }
  emit(hpgl.x, hpgl.y);
}

void pen_down() {
  hpgl.pen_down = 1;
  if (!hpgl.polygon_mode) {
    hpgl.down_x = hpgl.x;
    hpgl.down_y = hpgl.y;
    hpgl.down_valid = 1;
  }
}

void pen_up() {
  if (!hpgl.pen_down) return;
  if (!hpgl.polygon_mode && hpgl.down_valid && hpgl.x == hpgl.down_x && hpgl.y == hpgl.down_y) {
    emit(hpgl.x, hpgl.y);
  }
  hpgl.down_valid = 0;
  hpgl.pen_down = 0;
  hpgl.pattern_phase = 0;
  hpgl.phase_at_boundary = 0;
  if (!hpgl.polygon_mode) emit(hpgl.x, hpgl.y);
}

void pen_restore(int down) {
  hpgl.pen_down = down ? 1 : 0;
  hpgl.down_valid = 0;
}

void set_p1p2(double p1x, double p1y, double p2x, double p2y) {
  if (p1x == p2x) p2x += 1;
  if (p1y == p2y) p2y += 1;
  hpgl.p1x = p1x;
  hpgl.p1y = p1y;
  hpgl.p2x = p2x;
  hpgl.p2y = p2y;
  set_diagonal();
  recompute_user_scale();
  char_p1p2_changed();
}

void shift_p1p2(double x, double y) {
  double dx = x - hpgl.p1x;
  double dy = y - hpgl.p1y;
  hpgl.p1x = x;
  hpgl.p1y = y;
  hpgl.p2x += dx;
  hpgl.p2y += dy;
  set_diagonal();
  recompute_user_scale();
}

int set_user_scale(double xmin, double xmax, double ymin, double ymax) {
  if (xmin == xmax || ymin == ymax) {
    hpgl_report("Illegal user scale");
    return 0;
  }
  hpgl.user_scale = 1;
  hpgl.sc_xmin = xmin;
  hpgl.sc_xmax = xmax;
  hpgl.sc_ymin = ymin;
  hpgl.sc_ymax = ymax;
  recompute_user_scale();
  return 1;
}

void scaling_off() {
  hpgl.user_scale = 0;
  hpgl.x_scale = hpgl.y_scale = 1;
  hpgl.x_offset = hpgl.y_offset = 0;
}

void set_input_window(double x0, double y0, double x1, double y1) {
  double px0, py0, px1, py1;
  hpgl_to_plotter(std::fmin(x0, x1), std::fmin(y0, y1), &px0, &py0);
  hpgl_to_plotter(std::fmax(x0, x1), std::fmax(y0, y1), &px1, &py1);
  // A negative scale turns the corners round.
  hpgl.wx0 = std::fmin(px0, px1);
  hpgl.wx1 = std::fmax(px0, px1);
  hpgl.wy0 = std::fmin(py0, py1);
  hpgl.wy1 = std::fmax(py0, py1);
  hpgl.window_on = 1;
  double px, py;
  hpgl_to_plotter(hpgl.x, hpgl.y, &px, &py);
  if (region(px, py) != 0) hpgl.outside = 1;
}

void input_window_off() {
  hpgl.window_on = 0;
  if (hpgl.pen_down) hpgl.outside = 0;
}

void hpgl_output_set_hook(const hpgl_output_hooks* hooks) {
  motion.output = hooks ? *hooks : hpgl_output_hooks{};
  motion.output_on = hooks ? 1 : 0;
}

int hpgl_output_hook_is_set() { return motion.output_on; }

void hpgl_motion_begin_file() {
  hpgl.last_x = hpgl.last_y = 0;
  hpgl.last_pen = 0;
  hpgl.outside = 0;
  hpgl.down_valid = 0;
  hpgl.stored_x = hpgl.stored_y = 0;
  motion.clamp_reported = 0;
}

void hpgl_motion_reset() { motion = motion_state{}; }
