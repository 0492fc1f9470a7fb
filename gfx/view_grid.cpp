// Step grid, grid marks, snapping, and the XOR overlays of the view.
#include <algorithm>
#include <cmath>

#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/view_internal.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

namespace {

// Draws the view's grid marks, crosshair and drag figure by XOR, and works out the step grid that
// the cursor snaps to. Drawing a figure twice erases it, so its position is kept in view_state
// when drawn and reused for the erasing, with a flag per overlay telling whether it is on the
// page. Code that changes the cursor, step or drag mode must hide first, then change the state,
// then show.
void xor_crosshair() {
  const view_state_record& v = view_state;
  gfx_xor_crosshair(v.crosshair_sx, v.crosshair_sy);
}

void xor_drag() {
  const view_state_record& v = view_state;
  if (v.drag_x1 == v.drag_x2 && v.drag_y1 == v.drag_y2) return;  // nothing to show yet
  if (v.window_mode) {
    gfx_xor_rect(v.drag_x1, v.drag_y1, v.drag_x2, v.drag_y2);
  } else {
    gfx_xor_line(v.drag_x1, v.drag_y1, v.drag_x2, v.drag_y2);
  }
}

int pixel_x(int32_t wx) {
  return std::clamp(world_to_screen_x(wx), 0, std::max(screen_state.clip_width - 1, 0));
}
int pixel_y(int32_t wy) {
  return std::clamp(world_to_screen_y(wy), 0, std::max(screen_state.clip_height - 1, 0));
}

// The upper limits come from world_window, not from the kept layout, so drawn marks must be hidden
// before the window changes or the second pass would not match the first.
void xor_marks() {
  const view_state_record& v = view_state;
  int32_t spacing = static_cast<int32_t>(std::min<int64_t>(v.mark_spacing, INT32_MAX));
  world_dot_grid(v.mark_x0, v.mark_y0, spacing, spacing, v.mark_cols, world_window.wx_max,
                 world_window.wy_max, v.mark_rows);
}

// The marks from the window minimum minus its remainder (sign of the
// dividend) at the spacing, enough of them to cover the window.
void layout_marks() {
  view_state_record& v = view_state;
  const world_window_record& w = world_window;
  int64_t s = view_grid_mark_spacing();
  v.mark_spacing = s;
  // A window from 250 to 1300 at spacing 100 starts at 250 - 50 = 200 and gets 1050 / 100 + 2 = 12
  // marks, the last at 1300. From -250 the remainder is -50 and the first mark is -200.
  v.mark_x0 = static_cast<int32_t>(w.wx_min - static_cast<int64_t>(w.wx_min) % s);
  v.mark_y0 = static_cast<int32_t>(w.wy_min - static_cast<int64_t>(w.wy_min) % s);
  v.mark_cols = static_cast<int32_t>((static_cast<int64_t>(w.wx_max) - w.wx_min) / s + 2);
  v.mark_rows = static_cast<int32_t>((static_cast<int64_t>(w.wy_max) - w.wy_min) / s + 2);
}

void marks_show() {
  view_state_record& v = view_state;
  if (!v.grid_marks_on || v.grid_marks_drawn) return;
  layout_marks();
  xor_marks();
  v.grid_marks_drawn = 1;
}

void marks_hide() {
  view_state_record& v = view_state;
  if (!v.grid_marks_drawn) return;
  xor_marks();
  v.grid_marks_drawn = 0;
}

// One coordinate to the nearest line of the grid (an exact half goes up),
// kept inside [lo, hi] when the grid allows.
int32_t snap_axis(int32_t c, int64_t step, int32_t lo, int32_t hi) {
  // With step 10, c = -7 leaves -7, raised to r = 3, so v = -10 and stays; c = -5 gives r = 5 and
  // goes up to 0.
  int64_t r = static_cast<int64_t>(c) % step;
  if (r < 0) r += step;
  int64_t v = static_cast<int64_t>(c) - r;
  if (2 * r >= step) v += step;
  // The nearest line may lie just outside the range, so one step back is tried. With step 10 and
  // range 3 to 8, c = 5 goes to 10, then 0; neither fits, so 5 is returned.
  if (v < lo) v += step;
  if (v > hi) v -= step;
  if (v < lo || v > hi) return c;
  return static_cast<int32_t>(v);
}

}  // namespace

void view_cursor_overlays_hide() {
  view_state_record& v = view_state;
  if (v.drag_shown) {
    xor_drag();
    v.drag_shown = 0;
  }
  if (v.crosshair_shown) {
    xor_crosshair();
    v.crosshair_shown = 0;
  }
}

void view_cursor_overlays_show() {
  view_state_record& v = view_state;
  if (!v.crosshair_shown) {
    v.crosshair_sx = v.cursor_sx;
    v.crosshair_sy = v.cursor_sy;
    xor_crosshair();
    v.crosshair_shown = 1;
  }
  if (!v.drag_shown && (v.window_mode || v.pan_mode)) {
    // The anchor is kept in world units and turned into a pixel only here, so it follows a changed
    // window; off the page it is pinned to the edge.
    v.drag_x1 = v.window_mode ? pixel_x(v.window_x) : pixel_x(v.pan_x);
    v.drag_y1 = v.window_mode ? pixel_y(v.window_y) : pixel_y(v.pan_y);
    v.drag_x2 = v.cursor_sx;
    v.drag_y2 = v.cursor_sy;
    xor_drag();
    v.drag_shown = 1;
  }
}

void view_overlays_show() {
  marks_show();
  view_cursor_overlays_show();
}

void view_overlays_hide() {
  view_cursor_overlays_hide();
  marks_hide();
}

// Only clears the flags, for a page that no longer holds the overlays; hiding them there would XOR
// them back into view.
void view_overlays_forget() {
  view_state_record& v = view_state;
  v.crosshair_shown = 0;
  v.drag_shown = 0;
  v.grid_marks_drawn = 0;
}

// The factors alternate, so a unit of 100 gives 500, 1000, 5000 for exponents 1 to 3 and 50, 10, 5
// for -1 to -3. The step never falls below 1.
int32_t view_grid_step_for(double display_unit, int exponent) {
  double v = display_unit;
  for (int i = 1; i <= exponent; ++i) v *= (i % 2) ? 5.0 : 2.0;
  for (int i = 1; i <= -exponent; ++i) v *= (i % 2) ? 0.5 : 0.2;
  if (!(v >= 1.0)) return 1;
  return round_to_long(v);
}

void view_set_display_unit(double world_units) {
  view_state_record& v = view_state;
  v.display_unit = world_units > 0 ? world_units : 1.0;
  // Read before marks_hide clears the flag, so marks that were not on the page are not brought up
  // by a step change.
  bool drawn = v.grid_marks_drawn;
  marks_hide();
  v.grid_step = view_grid_step_for(v.display_unit, v.grid_exponent);
  if (drawn) marks_show();
}

int view_step_grid(int larger) {
  view_state_record& v = view_state;
  if (larger) {
    if (v.grid_exponent >= GRID_EXPONENT_MAX) return 0;
    ++v.grid_exponent;
  } else {
    if (v.grid_exponent < GRID_EXPONENT_MIN + 1) return 0;
    --v.grid_exponent;
  }
  bool drawn = v.grid_marks_drawn;
  marks_hide();
  v.grid_step = view_grid_step_for(v.display_unit, v.grid_exponent);
  if (drawn) marks_show();
  return 1;
}

int64_t view_grid_mark_spacing() {
  const view_state_record& v = view_state;
  const world_window_record& w = world_window;
  const int64_t height = static_cast<int64_t>(w.wy_max) - w.wy_min;
  // Allows one row of marks per four pixel rows. With 480 rows the limit is 120: a window height
  // of 10000 at step 10 needs 1002 rows, at 20 needs 502, at 100 needs 102, so 100 is used.
  const int64_t most = screen_state.clip_height / 4;
  int64_t s = std::max<int32_t>(v.grid_step, 1);
  // Step, 2 x step, 10 x step, 20 x step ... until the rows are few enough;
  // a spacing beyond the window height gives the fewest rows there can be.
  for (bool twice = true; height / s + 2 > most && s <= height; twice = !twice) s *= twice ? 2 : 5;
  return std::min<int64_t>(s, INT32_MAX);
}

void view_grid_marks_toggle() {
  view_state_record& v = view_state;
  marks_hide();
  v.grid_marks_on = !v.grid_marks_on;
  marks_show();
}

void view_snap_to_grid() {
  view_state_record& v = view_state;
  const world_window_record& w = world_window;
  int64_t step = std::max<int32_t>(v.grid_step, 1);
  int32_t x = snap_axis(v.cursor_x, step, w.wx_min, w.wx_max);
  int32_t y = snap_axis(v.cursor_y, step, w.wy_min, w.wy_max);
  if (x == v.cursor_x && y == v.cursor_y) return;
  bool shown = v.crosshair_shown || v.drag_shown;
  if (shown) view_cursor_overlays_hide();
  v.cursor_x = x;
  v.cursor_y = y;
  v.cursor_sx = std::clamp(world_to_screen_x(x), 0, std::max(screen_state.clip_width - 1, 0));
  v.cursor_sy = std::clamp(world_to_screen_y(y), 0, std::max(screen_state.clip_height - 1, 0));
  if (shown) view_cursor_overlays_show();
}
