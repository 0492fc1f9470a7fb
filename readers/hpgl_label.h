// HPGL text drawn with the stroke font: labels (LB), symbols at plotted
// points (SM), user-defined characters (UC) and tick marks (XT, YT), all as
// pen strokes through the pen motion, so that they obey the input window,
// rotation and polygon mode like any other stroke; and the commands of the
// character state. Works on `hpgl_state` (hpgl_state.h) and `hpgl_chars`
// (hpgl_chars.h); owns no state of its own.
#pragma once

#include <cstdint>

// LB: the characters up to and including the terminator (or to the end of
// the input), read raw.
void draw_label();
// One glyph of the stroke font at the current position, in the solid line
// type, advancing one cell; an overstrike glyph first steps back one cell.
void draw_glyph(const uint8_t* glyph);
// SM: the next raw character is the symbol; ";" or one up to 32 ends
// symbol mode.
void set_symbol_mode();
// After each point of PA, PR, PU and PD: the symbol centred on the point
// while symbol mode is on and polygon mode is off.
void symbol_at_point();
// UC: pen moves and draws on the character grid, then one cell on.
void user_char();
// XT ('X') / YT ('Y'): a tick mark across the axis at the current point.
void draw_tick(int axis);

// The commands CA, CS, CP, DI, DR, DT, LB, SA, SS, SI, SR, SL, SM, TL, UC,
// XT and YT with their arguments: 1 when (c1, c2) was one of them.
int label_command(int c1, int c2);
