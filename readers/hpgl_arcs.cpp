// HPGL arcs and circles: true arcs or chords.
#include "readers/hpgl_arcs.h"

#include <cmath>
#include <numbers>

#include "data/layer_store.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_settings.h"
#include "readers/hpgl_state.h"
#include "core/messages.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2 * std::numbers::pi;
// Angles closer than this (radians) count as equal: the chord angles are
// sums of floating-point steps.
constexpr double ANGLE_EPS = 1e-9;

double sweep_in_range(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  if (degrees > 360) {
    degrees = std::fmod(degrees, 360);
    if (degrees == 0) degrees = 360;
  } else if (degrees < -360) {
    degrees = std::fmod(degrees, 360);
    if (degrees == 0) degrees = -360;
  }
  return degrees;
}

bool circle_inside_window(double cx, double cy, double r) {
  if (!hpgl_state.window_on) return true;
  double x0, y0, x1, y1;
  hpgl_to_plotter(cx - r, cy - r, &x0, &y0);
  hpgl_to_plotter(cx + r, cy + r, &x1, &y1);
  return std::fmin(x0, x1) >= hpgl_state.wx0 && std::fmax(x0, x1) <= hpgl_state.wx1 &&
         std::fmin(y0, y1) >= hpgl_state.wy0 && std::fmax(y0, y1) <= hpgl_state.wy1;
}

// Whether the arc must be drawn as chords: only a solid line at one scale
// on both axes, outside polygon mode, wholly inside the input window and
// wanted as a true arc can be stored as one.
bool chords_needed(double cx, double cy, double r) {
  return hpgl_state.polygon_mode || !hpgl_settings.hpgl_ignore_chord ||
         hpgl_state.line_type != HPGL_SOLID || hpgl_state.x_scale != hpgl_state.y_scale || hpgl_output_hook_is_set() ||
         !circle_inside_window(cx, cy, std::fabs(r));
}

// The points of the arc from angle a0 through `sweep`, the exact end last.
void chords(double cx, double cy, double r, double a0, double sweep, double ex, double ey) {
  double step = chord_step(r, sweep);
  for (long i = 1;; ++i) {
    double a = a0 + static_cast<double>(i) * step;
    if (std::fabs(a - a0) >= std::fabs(sweep) - ANGLE_EPS) break;
    hpgl_move(cx + r * std::cos(a), cy + r * std::sin(a));
    if (hpgl_stopped()) return;
  }
  hpgl_move(ex, ey);
}

// A true arc from the current position (where the stored pen stands) about
// (cx, cy) to (ex, ey). An arc whose ends meet in the stored nanometres is a
// full circle to every reader of the records, so a short one that meets
// there is stored as the trace it looks like.
void true_arc(double cx, double cy, double ex, double ey, double sweep) {
  hpgl_emit_current();
  double pcx, pcy, pex, pey;
  hpgl_to_plotter(cx, cy, &pcx, &pcy);
  hpgl_to_plotter(ex, ey, &pex, &pey);
  int32_t ncx, ncy, nex, ney;
  hpgl_to_stored(pcx, pcy, &ncx, &ncy);
  hpgl_to_stored(pex, pey, &nex, &ney);
  bool full = std::fabs(sweep) >= TWO_PI - ANGLE_EPS;
  if (!hpgl_stopped()) {
    if (!full && nex == hpgl_state.stored_x && ney == hpgl_state.stored_y) {
      hpgl_store_to(pex, pey, 1);
    } else if (!store_arc(hpgl_state.layer, ncx, ncy, hpgl_state.stored_x, hpgl_state.stored_y, nex,
                          ney, hpgl_state.pen_position, sweep <= 0 ? 1 : 0, 0, 0)) {
      hpgl_report("%s", TXT_OUT_OF_MEMORY);
      hpgl_stop();
    }
  }
  hpgl_state.stored_x = nex;
  hpgl_state.stored_y = ney;
  hpgl_state.x = ex;
  hpgl_state.y = ey;
  hpgl_state.last_x = pex;
  hpgl_state.last_y = pey;
  hpgl_state.last_pen = 1;
  hpgl_state.outside = 0;
}

}  // namespace

void set_chord_tolerance(double value, int mode) {
  if (value == 0) {
    hpgl_report("Zero chord tolerance");
    return;
  }
  hpgl_state.tolerance_mode = mode;
  hpgl_state.chord_tolerance =
      mode == CHORD_ANGLE ? std::fabs(value) * TWO_PI / 360 : std::fabs(value);
}

double chord_step(double radius, double sweep) {
  double step;
  if (hpgl_state.tolerance_mode == CHORD_ANGLE) {
    step = hpgl_state.chord_tolerance;
  } else {
    double r = std::fabs(radius);
    step = r <= hpgl_state.chord_tolerance ? PI / 180
                                           : 2 * std::acos((r - hpgl_state.chord_tolerance) / r);
  }
  if (!(step >= CHORD_STEP_MIN)) step = CHORD_STEP_MIN;
  double total = std::fabs(sweep);
  double n = total / step;
  double whole = std::round(n);
  if (std::fabs(n - whole) > ANGLE_EPS * (n > 1 ? n : 1)) {
    step = total / (std::floor(n) + 1);
  }
  return sweep < 0 ? -step : step;
}

void hpgl_arc(double x, double y, double sweep_degrees, int absolute) {
  double cx = x, cy = y;
  if (!absolute) {
    cx += hpgl_state.x;
    cy += hpgl_state.y;
  }
  double r = std::hypot(hpgl_state.x - cx, hpgl_state.y - cy);
  if (r == 0 || !std::isfinite(r)) return;
  double sweep = sweep_in_range(sweep_degrees) * PI / 180;
  double a0 = std::atan2(hpgl_state.y - cy, hpgl_state.x - cx);
  double ex = cx + r * std::cos(a0 + sweep);
  double ey = cy + r * std::sin(a0 + sweep);
  int mode = hpgl_state.absolute;
  hpgl_state.absolute = 1;
  if (!hpgl_state.pen_down && !hpgl_state.polygon_mode) {
    hpgl_move(ex, ey);
  } else if (chords_needed(cx, cy, r)) {
    chords(cx, cy, r, a0, sweep, ex, ey);
  } else {
    true_arc(cx, cy, ex, ey, sweep);
  }
  hpgl_state.absolute = mode;
}

void hpgl_circle(double radius) {
  if (radius == 0 || !std::isfinite(radius)) return;
  int was_down = hpgl_state.pen_down;
  int mode = hpgl_state.absolute;
  double cx = hpgl_state.x, cy = hpgl_state.y;
  hpgl_state.absolute = 1;
  if (hpgl_state.polygon_mode) polygon_close_subpath();
  pen_up();
  hpgl_move(cx + radius, cy);
  if (!hpgl_stopped()) {
    pen_down();
    if (chords_needed(cx, cy, radius)) {
      chords(cx, cy, radius, 0, TWO_PI, cx + radius, cy);
      if (hpgl_state.polygon_mode) polygon_close_subpath();
    } else {
      true_arc(cx, cy, cx + radius, cy, TWO_PI);
    }
    pen_up();
    hpgl_move(cx, cy);
  }
  pen_restore(was_down);
  hpgl_state.absolute = mode;
}
