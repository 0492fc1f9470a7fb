// Labels, symbols, user-defined characters and ticks as pen strokes.
#include "readers/hpgl_label.h"

#include <cmath>

#include "readers/hpgl_chars.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_state.h"
#include "readers/stroke_font.h"

namespace {


enum {
  BACKSPACE = 8,
  LINE_FEED = 10,
  REVERSE_LINE_FEED = 11,
  CARRIAGE_RETURN = 13,
  SHIFT_OUT = 14,
  SHIFT_IN = 15,
  SPACE = 32,
};

// UC pen codes and grid.
constexpr double UC_PEN_UP = -99;
constexpr double UC_PEN_DOWN = 99;
constexpr double UC_GRID = 2;  // font grid units per UC unit

// The symbol is centred on the point: a third of a cell back, a quarter of
// a line down.
constexpr double SYMBOL_SPACES = -0.33333;
constexpr double SYMBOL_LINES = -0.25;

// The pen goes to `start` + (along, across) plotter units in the label's
// direction, lowered or lifted first.
void glyph_move(double sx, double sy, double along, double across, int down) {
  if (down) {
    pen_down();
  } else {
    pen_up();
  }
  double dx, dy;
  label_offset(along, across, &dx, &dy);
  hpgl_move(sx + dx, sy + dy);
}

// A point of the glyph grid, slanted.
double along_of(double x, double y) { return x * hpgl_chars.w + y * hpgl_chars.h * hpgl_chars.slant; }

// One character of a label.
void label_char(int c) {
  const double cell = STROKE_ADVANCE * hpgl_chars.w;
  const double line = STROKE_LINE_PITCH * hpgl_chars.h;
  switch (c) {
    case BACKSPACE:
      label_move(-cell, 0);
      break;
    case LINE_FEED:
      hpgl_state.line_count += 1;
      label_move(0, -line);
      break;
    case REVERSE_LINE_FEED:
      hpgl_state.line_count -= 1;
      label_move(0, line);
      break;
    case CARRIAGE_RETURN:
      carriage_return();
      break;
    case SHIFT_OUT:
      select_char_set(1);
      break;
    case SHIFT_IN:
      select_char_set(0);
      break;
    case SPACE:
      label_move(cell, 0);
      break;
    default:
      // The font's characters; 128-255 have no glyph and leave a blank
      // cell, so that the text after them keeps its place.
      if (c > SPACE) draw_glyph(stroke_glyph(hpgl_chars.current_set, c));
      break;
  }
}

}  // namespace

void draw_glyph(const uint8_t* glyph) {
  const int line_type = hpgl_state.line_type;
  hpgl_state.line_type = HPGL_SOLID;
  const int mode = hpgl_state.absolute;
  hpgl_state.absolute = 1;
  if (stroke_glyph_overstrike(glyph)) label_move(-STROKE_ADVANCE * hpgl_chars.w, 0);
  const double sx = hpgl_state.x, sy = hpgl_state.y;
  const int steps = stroke_glyph_steps(glyph);
  for (int i = 0; i < steps; ++i) {
    const stroke_step s = stroke_glyph_step(glyph, i);
    glyph_move(sx, sy, along_of(s.x, s.y), s.y * hpgl_chars.h, s.pen == STROKE_PEN_DOWN);
  }
  glyph_move(sx, sy, STROKE_ADVANCE * hpgl_chars.w, 0, 0);
  hpgl_state.absolute = mode;
  hpgl_state.line_type = line_type;
}

void draw_label() {
  const int mode = hpgl_state.absolute;
  hpgl_state.absolute = 1;
  for (;;) {
    if (hpgl_stopped()) break;
    const int c = hpgl_next_char();
    if (c < 0) break;
    const int ch = c & 0xFF;
    label_char(ch);
    if (ch == hpgl_state.terminator) break;
  }
  hpgl_state.absolute = mode;
}

void set_symbol_mode() {
  const int c = hpgl_next_char();
  if (c > SPACE && c != ';') {
    hpgl_state.symbol_mode = 1;
    hpgl_state.symbol = c & 0xFF;
  } else {
    hpgl_state.symbol_mode = 0;
    if (c < 0) hpgl_push_char(c);
  }
}

void symbol_at_point() {
  if (!hpgl_state.symbol_mode || hpgl_state.polygon_mode) return;
  const double phase = hpgl_state.pattern_phase;
  const int at_boundary = hpgl_state.phase_at_boundary;
  const double px = hpgl_state.x, py = hpgl_state.y;
  const int down = hpgl_state.pen_down;
  const int mode = hpgl_state.absolute;
  pen_up();
  char_plot(SYMBOL_SPACES, SYMBOL_LINES);
  draw_glyph(stroke_glyph(hpgl_chars.current_set, hpgl_state.symbol));
  hpgl_state.absolute = 1;
  hpgl_move(px, py);
  hpgl_state.absolute = mode;
  hpgl_state.pattern_phase = phase;
  hpgl_state.phase_at_boundary = at_boundary;
  // Down again where it already was: no dot is owed for it.
  if (down) pen_restore(1);
}

void user_char() {
  const int was_down = hpgl_state.pen_down;
  const int line_type = hpgl_state.line_type;
  const int mode = hpgl_state.absolute;
  hpgl_state.line_type = HPGL_SOLID;
  hpgl_state.absolute = 1;
  pen_up();
  const double sx = hpgl_state.x, sy = hpgl_state.y;
  double ox = 0, oy = 0;  // running offset in grid units
  int down = 0;
  double v;
  while (hpgl_read_number(&v)) {
    if (v <= UC_PEN_UP) {
      down = 0;
      pen_up();
      continue;
    }
    if (v >= UC_PEN_DOWN) {
      down = 1;
      pen_down();
      continue;
    }
    double dy;
    if (!hpgl_read_number(&dy)) {
      hpgl_report("%s", TXT_HPGL_SYNTAX);
      break;
    }
    ox += v * UC_GRID;
    oy += dy * UC_GRID;
    glyph_move(sx, sy, along_of(ox, oy), oy * hpgl_chars.h, down);
  }
  glyph_move(sx, sy, STROKE_ADVANCE * hpgl_chars.w, 0, 0);
  if (was_down) pen_down();
  hpgl_state.absolute = mode;
  hpgl_state.line_type = line_type;
}

void draw_tick(int axis) {
  const int was_down = hpgl_state.pen_down;
  const int line_type = hpgl_state.line_type;
  const int mode = hpgl_state.absolute;
  pen_up();
  hpgl_state.line_type = HPGL_SOLID;
  hpgl_state.absolute = 1;
  const double px = hpgl_state.x, py = hpgl_state.y;
  double x0 = px, y0 = py, x1 = px, y1 = py;
  if (axis == 'X') {
    const double d = std::fabs(hpgl_state.p2y - hpgl_state.p1y) / hpgl_state.y_scale;
    y0 = py - hpgl_chars.tick_down * d;
    y1 = py + hpgl_chars.tick_up * d;
  } else {
    const double d = std::fabs(hpgl_state.p2x - hpgl_state.p1x) / hpgl_state.x_scale;
    x0 = px - hpgl_chars.tick_down * d;
    x1 = px + hpgl_chars.tick_up * d;
  }
  hpgl_move(x0, y0);
  pen_down();
  hpgl_move(x1, y1);
  pen_up();
  hpgl_move(px, py);
  hpgl_state.line_type = line_type;
  hpgl_state.absolute = mode;
  if (was_down) pen_restore(1);
}
