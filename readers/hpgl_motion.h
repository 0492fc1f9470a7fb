// HPGL pen motion: coordinates in user units become pen movements in plotter
// units (user scale and offset), are clipped to the input window, cut into
// dashes by the line type and stored as trace and arc records (rotated by RO
// 90, in nanometres). In output mode the same motion goes, unscaled and
// unstored, to installed move and draw operations instead (the checkplot
// writer). Works on the fields of `hpgl_state` (hpgl_state.h); owns the output
// hooks.
#pragma once

#include <cstdint>

// Move or draw to (x, y), absolute or relative by the coordinate mode. In
// polygon mode the point only goes into the polygon buffer.
void hpgl_move(double x, double y);
// The pen is lifted (a pen lowered and raised without moving leaves a dot)
// or lowered.
void pen_up();
void pen_down();
// The pen state is set again without drawing (after a circle): no dot is
// owed for the place where it was lowered.
void pen_restore(int down);

// The plot window: equal corners are pulled apart by one unit; the diagonal
// and an active user scale follow.
void set_p1p2(double p1x, double p1y, double p2x, double p2y);
// P1 moves to (x, y) and P2 by the same amount.
void shift_p1p2(double x, double y);
// SC: the user scale and offsets from the user-unit ranges. 1 set, 0 after
// "Illegal user scale" (nothing changes).
int set_user_scale(double xmin, double xmax, double ymin, double ymax);
void scaling_off();
// IW: the window from two opposite corners in user units, or off.
void set_input_window(double x0, double y0, double x1, double y1);
void input_window_off();

// A user-unit point in plotter units.
void hpgl_to_plotter(double x, double y, double* px, double* py);
// A plotter-unit point as stored: turned by RO 90, in nanometres, kept clear
// of the values the record blocks reserve.
void hpgl_to_stored(double px, double py, int32_t* x, int32_t* y);
// The stored pen goes to a point in plotter units, drawing a trace from where
// it stood when `down`.
void hpgl_store_to(double px, double py, int down);
// The stored pen stands at the last emitted point (a no-op unless something
// moved the current position without emitting).
void hpgl_emit_current();

// The checkplot writer's operations: points in whole units of its own, pen
// up (move) or down (draw).
struct hpgl_output_hooks {
  void (*move)(int32_t x, int32_t y);
  void (*draw)(int32_t x, int32_t y);
};
// Output mode on (hooks copied) or, with null, off: strokes go into the
// layer again.
void hpgl_output_set_hook(const hpgl_output_hooks* hooks);
// Whether output mode is on.
int hpgl_output_hook_is_set();

// The start of a file: the pen and stored pen at the origin, pen up.
void hpgl_motion_begin_file();
// Test support: output mode off.
void hpgl_motion_reset();
