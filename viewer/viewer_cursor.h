// The viewer's cursor: moves by key and by the mouse (on the step grid or
// freehand, times the multiplier), the zoom window dragged from the cursor,
// the pan and the shift drag with their rubber-band line, jumps, the
// relative origin and the display units. State in view_state (cursor,
// window and pan overlays), edit_state (marking, drag) and viewer_state.
#pragma once

#include <cstdint>

// Puts the cursor at (x, y) (inside the window), taking the crosshair off.
void viewer_cursor_set(int32_t x, int32_t y);
// A move of (dx, dy) world units, per axis: refused beyond the window (a
// move past the right edge in the layer list's rows opens Setup) and, while
// panning, where the pan would leave the 32-bit range ("pan: out of range").
// 1 when the cursor moved.
int move_cursor(int64_t dx, int64_t dy);
// The keys' moves: steps of the step grid on each axis (positive up and
// right), times the multiplier, the vertical part negated with inverted Y.
int move_cursor_steps(int steps_x, int steps_y);
// Mouse motion counts: freehand times the world units per pixel, else times
// the step grid.
int move_cursor_mouse(int dx, int dy);

// Ctrl W and the left drag: start a window at the cursor, or end it (a box
// without width or height clears the marking state, else state 8).
void window_toggle();
// The marking state as it was before the window drag began.
void window_marking_restore();
// P and the middle drag.
void pan_start();
// Moves the view by the drag start less the cursor; the cursor goes back
// to the drag start. 1 when the view changed (redraw).
int pan_end();
// The right drag: shifting the layers enabled for editing.
void shift_start();
int shift_end();
// While shifting: the marked window follows the cursor's movement.
void shift_follow(int32_t old_x, int32_t old_y);

// The jump of the form: the position before the jump := the cursor, then
// the cursor := (x, y) in world units (held to the coordinate limit). The
// view stays unless the cursor left the window: then it is centred on the
// cursor and a redraw is asked for. 1 when the cursor moved.
int jump_to(int64_t x, int64_t y);
// Z: the relative origin := the cursor.
void zero_relative();
// Ctrl U: inch <-> mm (mil goes to inch); the panel follows.
void units_toggle();
// F: freehand on or off.
void freehand_toggle();
