// Shorthands the macro shapes are written in: relative moves, lines and arcs
// through the generator, absolute moves, and their shared messages.
#pragma once

#include "aper/generator.h"

inline void move_by(double dx, double dy) { plot_to(dx, dy, false, false); }
inline void draw_by(double dx, double dy) { plot_to(dx, dy, true, false); }
inline void move_to(double x, double y) { plot_to(x, y, false, true); }
// Arc from the current point around the centre (current point + (cx, cy)).
inline void arc_by(double cx, double cy, double sweep) { draw_arc(cx, cy, sweep, false, true); }

// "A zero value for outside diameter is NOT ALLOWED ..."
void zero_value_message();
