// The viewer's step and snap grids and its grid marks.
#include "viewer/viewer_grid.h"

#include <algorithm>

#include "core/messages.h"
#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "viewer/edit_ops.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

// Clamps to 1..INT32_MAX, so a grid stored through here is never 0; mark_count divides by the
// spacing it is given.
int32_t to_i32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, INT32_MAX)); }

// Pairs a spacing with the user origin, so that snapping and the marks count from the same point.
edit_grid snap_grid_here(int32_t grid) {
  edit_grid g;
  g.snap_grid = grid;
  g.user_origin_x = viewer_config.user_origin_x;
  g.user_origin_y = viewer_config.user_origin_y;
  return g;
}

// The first mark column or row: the minimum snapped to the spacing from the
// user origin, one spacing back when that is not below the minimum.
int32_t first_mark(int32_t min, int axis, int32_t spacing) {
  int64_t v = snap_to_grid(min, axis, 1, snap_grid_here(spacing));
  // The marks have to start before the window edge. With min 95 and spacing 10, a value snapped to
  // 100 becomes 90, while a snapped 90 stays. The 64-bit subtraction can pass below INT32_MIN,
  // hence the limit on the next line.
  if (v >= min) v -= spacing;
  return static_cast<int32_t>(std::max<int64_t>(v, INT32_MIN));
}

// The division drops the remainder; the 2 added cover the starting mark and the cut-off last step.
// Extent 105 at spacing 10 gives 12 marks: from 90 they run to 200, past a maximum of 195.
int32_t mark_count(int64_t extent, int64_t spacing) { return static_cast<int32_t>(extent / spacing + 2); }

}  // namespace

// Multiplies g0 by the first `level` multipliers: with g0 2540 and multipliers 5, 2, level 2 is
// 25400. Levels beyond the table add nothing.
int64_t grid_of_level(int level) {
  int64_t g = std::max<int32_t>(viewer_config.g0, 1);
  for (int i = 0; i < level && i < VIEWER_GRID_MULTIPLIERS; ++i) {
    g *= viewer_config.grid_multipliers[i];
    // Leaving here keeps g within 32 bits before the next multiplication.
    if (g > INT32_MAX) return INT32_MAX;
  }
  // A multiplier of 0 would make the product 0; the result is still at least 1.
  return std::max<int64_t>(g, 1);
}

int64_t grid_mark_spacing() {
  const world_window_record& w = world_window;
  const int64_t width = int64_t{w.wx_max} - w.wx_min;
  const int64_t height = int64_t{w.wy_max} - w.wy_min;
  int64_t s = std::max<int32_t>(viewer_state.snap_grid, 1);
  // Only the rows are limited. With area height 400 at most 80 rows are wanted; a window 10000
  // high at snap grid 10 needs 1002, at 100 still 102, at 1000 only 12, so 1000 is returned. The
  // INT32_MAX / 10 test ends the loop even when the area height is 0.
  const int most = viewer_screen.area_height / 5;
  (void)width;
  while (most < mark_count(height, s) && s <= INT32_MAX / 10) s *= 10;
  return s;
}

void grid_marks_xor(int layout) {
  viewer_state_record& v = viewer_state;
  const world_window_record& w = world_window;
  if (layout) {
    const int64_t s = grid_mark_spacing();
    v.mark_spacing = to_i32(s);
    v.mark_x0 = first_mark(w.wx_min, 0, v.mark_spacing);
    v.mark_y0 = first_mark(w.wy_min, 1, v.mark_spacing);
    // Counted from the first mark, not from the window edge, because that mark lies before the
    // edge.
    v.mark_cols = mark_count(int64_t{w.wx_max} - v.mark_x0, s);
    v.mark_rows = mark_count(int64_t{w.wy_max} - v.mark_y0, s);
  }
  color_push();
  color_set(15, 0);
  world_dot_grid(v.mark_x0, v.mark_y0, v.mark_spacing, v.mark_spacing, v.mark_cols, w.wx_max, w.wy_max,
                 v.mark_rows);
  color_pop();
}

void grid_level_apply(int which) {
  viewer_state_record& v = viewer_state;
  if (which == 0) {
    v.step_grid = to_i32(grid_of_level(v.step_level));
    view_state.grid_step = v.step_grid;
  } else {
    v.snap_grid = to_i32(grid_of_level(v.snap_level));
    const int32_t spacing = to_i32(grid_mark_spacing());
    // The marks come off before mark_spacing is overwritten, because grid_marks_xor(0) can remove
    // them only with the layout they were drawn with.
    if (viewer_screen.marks_drawn && spacing != v.mark_spacing) viewer_marks_hide();
    v.mark_spacing = spacing;
    const world_window_record& w = world_window;
    v.mark_cols = mark_count(int64_t{w.wx_max} - w.wx_min, spacing);
    v.mark_rows = mark_count(int64_t{w.wy_max} - w.wy_min, spacing);
    if (viewer_screen.running) viewer_marks_show();
  }
  if (viewer_screen.running) viewer_grid_rows_show();
}

void grid_initial_levels() {
  viewer_state_record& v = viewer_state;
  const world_window_record& w = world_window;
  // Whole units per pixel: a height of 10000000 over 400 pixels gives 25000, and with grids 2540,
  // 12700, 25400 the loop stops at level 2. The lower bound of 1 prevents a division by zero.
  const int64_t per_pixel = (int64_t{w.wy_max} - w.wy_min) / std::max(viewer_screen.area_height, 1);
  int level = 0;
  while (level < v.step_level_max && grid_of_level(level) < per_pixel) ++level;
  v.step_level = static_cast<int16_t>(level);
  v.snap_level = static_cast<int16_t>(level);
  grid_level_apply(0);
  grid_level_apply(1);
}

void freehand_help() {
  help_line("({F}reehand mouse mode is %s)", viewer_config.freehand ? "On " : "Off");
  // Makes read_viewer_key ask for the normal status again at the next key.
  viewer_screen.status_transient = 1;
}

void grid_level_step(int which, int larger) {
  viewer_state_record& v = viewer_state;
  // A reference, so the steps below change the stored level itself. At either end it stays put,
  // but the grid and the help line are still refreshed.
  int16_t& level = which == 0 ? v.step_level : v.snap_level;
  const int16_t highest = which == 0 ? v.step_level_max : v.snap_level_max;
  if (larger && level < highest) ++level;
  if (!larger && level > 0) --level;
  grid_level_apply(which);
  freehand_help();
}

void grid_marks_toggle() {
  // The marked window and the marks are taken off while the old setting holds; grid_level_apply
  // then works with the new one, and the marked window returns last.
  viewer_marked_hide();
  viewer_marks_hide();
  viewer_config.grid_marks_on = viewer_config.grid_marks_on ? 0 : 1;
  grid_level_apply(1);
  viewer_layer_list_show();
  viewer_marked_show();
}

void cursor_to_grid() {
  view_state_record& c = view_state;
  const world_window_record& w = world_window;
  const edit_grid g = snap_grid_here(viewer_state.snap_grid);
  auto axis = [&](int32_t value, int index, int32_t lo, int32_t hi) {
    int64_t s = snap_to_grid(value, index, 1, g);
    // A snapped value just outside the window moves one grid step back in: with maximum 195 and
    // grid 10, 200 becomes 190.
    if (s < lo) s += g.snap_grid;
    if (s > hi) s -= g.snap_grid;
    return clamp_to_world(s);
  };
  const int32_t x = axis(c.cursor_x, 0, w.wx_min, w.wx_max);
  const int32_t y = axis(c.cursor_y, 1, w.wy_min, w.wy_max);
  if (x == c.cursor_x && y == c.cursor_y) return;
  // The overlays must go before the cursor fields change; cursor_moved below has
  // viewer_command_loop show them at the new place.
  view_cursor_overlays_hide();
  c.cursor_x = x;
  c.cursor_y = y;
  // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
  c.cursor_sx = std::clamp(world_to_screen_x(x), 0, std::max(screen_state.clip_width - 1, 0));
  c.cursor_sy = std::clamp(world_to_screen_y(y), 0, std::max(screen_state.clip_height - 1, 0));
  viewer_screen.cursor_moved = 1;
}
