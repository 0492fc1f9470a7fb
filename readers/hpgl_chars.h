// The HPGL character state: size and direction of label characters
// (absolute or relative to P1/P2), slant, the standard and alternate
// character sets, tick lengths, and the moves within a label along and
// across its direction. Owns the character state beyond the label origin,
// line count, terminator and symbol that `hpgl_state` (hpgl_state.h) keeps.
#pragma once

struct char_state {
  // Plotter units per font grid unit, across and up the label.
  double w = 0;
  double h = 0;
  int size_absolute = 0;               // SI (1) or SR (0)
  double sr_width = 0.75, sr_height = 1.5;  // the last SR numbers (per cent of P2 - P1)
  // Label direction.
  double dir_cos = 1, dir_sin = 0;
  int direction_absolute = 0;          // DI (1) or DR (0)
  double dr_run = 1, dr_rise = 0;      // the last DR numbers (per cent of P2 - P1)
  double slant = 0;                    // tangent of the slant angle
  // Character sets 0-4.
  int standard_set = 0, alternate_set = 0;
  int alternate_selected = 0;
  int current_set = 0;
  // Tick lengths, fractions of the P1-P2 distance.
  double tick_up = 0.005, tick_down = 0.005;
};

// Owned by hpgl_chars.cpp.
extern char_state hpgl_chars;

// The IN and DF defaults (after P1 and P2 are set): relative size 0.75,
// 1.5, relative direction 1, 0, no slant, set 0 as both sets, standard
// selected, ticks 0.005.
void char_defaults();

// SI (absolute: centimetres) or SR (relative: per cent of P2 - P1) by the
// size mode in force, which the command sets first.
void set_char_size(double width, double height);
// DI (absolute) or DR (relative to P2 - P1) by the direction mode in force;
// run and rise both 0 change nothing.
void set_char_direction(double run, double rise);
// P1 or P2 changed: the relative size and direction follow.
void char_p1p2_changed();

// The pen lifted and moved by (along, across) plotter units in the label's
// direction from the current position.
void label_move(double along, double across);
// The user-unit offset of (along, across) plotter units in the label's
// direction.
void label_offset(double along, double across, double* dx, double* dy);

// CP with numbers: by character cells and lines (positive lines up).
void char_plot(double spaces, double lines);
// CP without numbers, and a carriage return after a line feed: one line
// down from the label origin.
void new_line();
// Back to the label origin's column, as many lines down as the line count.
void carriage_return();

// SS (0) / SA (1).
void select_char_set(int alternate);
// CS (alternate 0) / CA (1): n modulo 10; 0-4 designate, others are ignored.
void designate_char_set(double n, int alternate);

void hpgl_chars_reset();
