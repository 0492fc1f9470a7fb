// The HPGL character state and the moves within a label.
#include "readers/hpgl_chars.h"

#include <cmath>

#include "readers/hpgl_motion.h"
#include "readers/hpgl_state.h"
#include "readers/stroke_font.h"

// Keeps the character size as plotter units per font grid unit and the label direction as a unit
// vector, and moves the pen by distances measured along and across that direction. The relative
// settings are stored as given and turned into size and direction again whenever P1 or P2 changes,
// while absolute ones are converted once. Label moves read only the converted values.
char_state hpgl_chars;

namespace {

// SR per cent of P2 - P1 -> plotter units per grid unit (8 across, 16 up).
constexpr double SR_WIDTH = 0.01 / STROKE_CELL_WIDTH;    // 0.00125
constexpr double SR_HEIGHT = 0.01 / STROKE_CELL_HEIGHT;  // 0.000625
// SI centimetres -> plotter units per grid unit (400 units per cm).
constexpr double SI_WIDTH = 400.0 / STROKE_CELL_WIDTH;    // 50
constexpr double SI_HEIGHT = 400.0 / STROKE_CELL_HEIGHT;  // 25

// With P2 10000 units right of P1 and the default 0.75, w is 10000 * 0.75 * 0.00125 = 9.375. The
// sign of P2 - P1 is kept, so swapped corners give a negative size.
void relative_size() {
  hpgl_chars.w = (hpgl_state.p2x - hpgl_state.p1x) * hpgl_chars.sr_width * SR_WIDTH;
  hpgl_chars.h = (hpgl_state.p2y - hpgl_state.p1y) * hpgl_chars.sr_height * SR_HEIGHT;
}

void direction_of(double run, double rise) {
  const double l = std::hypot(run, rise);
  // A zero, NaN or infinite length keeps the previous direction, so the division cannot spoil the
  // unit vector.
  if (!(l > 0) || !std::isfinite(l)) return;
  hpgl_chars.dir_cos = run / l;
  hpgl_chars.dir_sin = rise / l;
}

void relative_direction() {
  direction_of(hpgl_chars.dr_run * (hpgl_state.p2x - hpgl_state.p1x) / 100,
               hpgl_chars.dr_rise * (hpgl_state.p2y - hpgl_state.p1y) / 100);
}

}  // namespace

void char_defaults() {
  hpgl_chars = char_state{};
  relative_size();
  relative_direction();
}

void set_char_size(double width, double height) {
  if (hpgl_chars.size_absolute) {
    hpgl_chars.w = width * SI_WIDTH;
    hpgl_chars.h = height * SI_HEIGHT;
  } else {
    hpgl_chars.sr_width = width;
    hpgl_chars.sr_height = height;
    relative_size();
  }
}

void set_char_direction(double run, double rise) {
  if (run == 0 && rise == 0) return;
  if (hpgl_chars.direction_absolute) {
    direction_of(run, rise);
  } else {
    hpgl_chars.dr_run = run;
    hpgl_chars.dr_rise = rise;
    relative_direction();
  }
}

void char_p1p2_changed() {
  if (!hpgl_chars.size_absolute) relative_size();
  if (!hpgl_chars.direction_absolute) relative_direction();
}

void label_offset(double along, double across, double* dx, double* dy) {
  // Rotation is done in plotter units, and each axis is divided by its own scale afterwards;
  // scaling first would skew labels where the scales differ.
  const double c = hpgl_chars.dir_cos, s = hpgl_chars.dir_sin;
  *dx = (along * c - across * s) / hpgl_state.x_scale;
  *dy = (along * s + across * c) / hpgl_state.y_scale;
}

void label_move(double along, double across) {
  double dx, dy;
  label_offset(along, across, &dx, &dy);
  // The target is an absolute position, so PA mode is forced for the move and the caller's mode
  // put back.
  const int mode = hpgl_state.absolute;
  hpgl_state.absolute = 1;
  pen_up();
  hpgl_move(hpgl_state.x + dx, hpgl_state.y + dy);
  hpgl_state.absolute = mode;
}

void char_plot(double spaces, double lines) {
  label_move(spaces * STROKE_ADVANCE * hpgl_chars.w, lines * STROKE_LINE_PITCH * hpgl_chars.h);
}

void carriage_return() {
  double dx, dy;
  // Measured from the label origin, not the pen, so repeated returns do not add up.
  label_offset(0, -hpgl_state.line_count * STROKE_LINE_PITCH * hpgl_chars.h, &dx, &dy);
  const int mode = hpgl_state.absolute;
  hpgl_state.absolute = 1;
  pen_up();
  hpgl_move(hpgl_state.label_origin_x + dx, hpgl_state.label_origin_y + dy);
  hpgl_state.absolute = mode;
}

void new_line() {
  hpgl_state.line_count += 1;
  carriage_return();
}

void select_char_set(int alternate) {
  hpgl_chars.alternate_selected = alternate ? 1 : 0;
  hpgl_chars.current_set = alternate ? hpgl_chars.alternate_set : hpgl_chars.standard_set;
}

void designate_char_set(double n, int alternate) {
  // 13 designates set 3 and 7 is ignored; a negative n keeps a negative remainder and is ignored
  // too.
  const int set = hpgl_integer(n) % 10;
  if (set < 0 || set >= STROKE_FONT_SETS) return;
  if (alternate) {
    hpgl_chars.alternate_set = set;
  } else {
    hpgl_chars.standard_set = set;
  }
  // Designating the set not selected shows only at the next SS or SA.
  if ((alternate != 0) == (hpgl_chars.alternate_selected != 0)) hpgl_chars.current_set = set;
}

void hpgl_chars_reset() { hpgl_chars = char_state{}; }
