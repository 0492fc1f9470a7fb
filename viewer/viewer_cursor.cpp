// Cursor moves, windows, pans, shifts and jumps of the viewer.
#include "viewer/viewer_cursor.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/round.h"
#include "data/units.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/marked_window.h"
#include "viewer/viewer_loop.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_zoom.h"

namespace {

// The marking state window_toggle found when the drag began, kept for window_marking_restore. A
// finished window is stored as 0, because its outline is taken off at that moment.
int16_t marking_before_drag = 0;

// Holds a pixel coordinate in 0 to limit - 1. With a limit of 640, 700 becomes 639 and -5 becomes
// 0; a limit of 0 gives 0 instead of an inverted range.
int pixel(int v, int limit) { return std::clamp(v, 0, std::max(limit - 1, 0)); }

// The cursor's screen y is in the rows of the panel's layer list.
bool in_list_rows() {
  // The panel's bottom 16 text rows, or 14 without grid marks, do not count as list. With an area
  // height of 480 and rows of 16 pixels the boundary is 224 with marks on and 256 with them off.
  const int rows = viewer_config.grid_marks_on ? 16 : 14;
  return view_state.cursor_sy < viewer_screen.area_height - rows * screen_state.row_height;
}

// While panning: the window after the pan with the cursor at `c` on this
// axis stays inside the 32-bit range.
bool pan_fits(int64_t c, int32_t start, int32_t lo, int32_t hi) {
  // The same start-less-cursor shift that pan_end applies, here in 64 bits so the test itself
  // cannot overflow. With the start at 1000 and the cursor at 400 the window would move by +600,
  // so its upper edge may be at most INT32_MAX - 600.
  const int64_t shift = int64_t{start} - c;
  return int64_t{lo} + shift >= INT32_MIN && int64_t{hi} + shift <= INT32_MAX;
}

}  // namespace

void viewer_cursor_set(int32_t x, int32_t y) {
  view_state_record& v = view_state;
  if (x == v.cursor_x && y == v.cursor_y) return;
  // The overlays come off while view_state still holds the position they were drawn at.
  view_cursor_overlays_hide();
  const int32_t old_x = v.cursor_x, old_y = v.cursor_y;
  v.cursor_x = x;
  v.cursor_y = y;
  v.cursor_sx = pixel(world_to_screen_x(x), screen_state.clip_width);
  v.cursor_sy = pixel(world_to_screen_y(y), screen_state.clip_height);
  viewer_screen.cursor_moved = 1;
  // Comes after the new position is stored: shift_follow reads that from view_state and takes the
  // old one as arguments.
  if (edit_state.drag_mode == DRAG_SHIFT) shift_follow(old_x, old_y);
}

// Each axis is decided separately, so a diagonal move against the right edge still goes up or
// down. A step that would leave the window is refused whole, not shortened: with the edge at 1000,
// a step of 25 from 990 stays at 990.
int move_cursor(int64_t dx, int64_t dy) {
  const view_state_record& v = view_state;
  const world_window_record& w = world_window;
  const bool panning = edit_state.drag_mode == DRAG_PAN;
  int64_t x = v.cursor_x, y = v.cursor_y;
  bool refused_pan = false;
  if (dx != 0) {
    const int64_t n = x + dx;
    if (panning && !pan_fits(n, edit_state.drag_start_x, w.wx_min, w.wx_max)) {
      refused_pan = true;
    } else if (n >= w.wx_min && n <= w.wx_max) {
      x = n;
    } else if (n > w.wx_max && in_list_rows()) {
      // The cursor does not move on this axis; a redraw is asked for if the table reports a
      // change.
      if (viewer_setup()) redraw_state.redraw_needed = 1;
    }
  }
  if (dy != 0) {
    const int64_t n = y + dy;
    if (panning && !pan_fits(n, edit_state.drag_start_y, w.wy_min, w.wy_max)) {
      refused_pan = true;
    } else if (n >= w.wy_min && n <= w.wy_max) {
      y = n;
    }
  }
  if (refused_pan) {
    help_line("pan: out of range");
    viewer_screen.status_transient = 1;
  }
  if (x == v.cursor_x && y == v.cursor_y) return 0;
  // Narrowing is harmless here, as each value is either the old cursor coordinate or was accepted
  // inside the window bounds.
  viewer_cursor_set(static_cast<int32_t>(x), static_cast<int32_t>(y));
  return 1;
}

int move_cursor_steps(int steps_x, int steps_y) {
  // Widened before multiplying, with a multiplier below 1 counting as 1. A step grid of 25400,
  // multiplier 3 and two steps give 152400.
  const int64_t step = int64_t{viewer_state.step_grid} * std::max(view_state.multiplier, 1);
  int64_t dy = step * steps_y;
  if (draw_settings.inverted_y) dy = -dy;
  return move_cursor(step * steps_x, dy);
}

int move_cursor_mouse(int dx, int dy) {
  int64_t mx, my;
  if (viewer_config.freehand) {
    const world_window_record& w = world_window;
    // The scale is in pixels per world unit, so dividing turns pixels into world units: 5 counts
    // at 0.001 make 5000. The absolute value keeps the scale's sign out of it, since the Y
    // direction is handled below. A zero scale passes the counts through.
    mx = w.x_scale != 0 ? round_to_long(dx / std::fabs(w.x_scale)) : dx;
    my = w.y_scale != 0 ? round_to_long(dy / std::fabs(w.y_scale)) : dy;
  } else {
    mx = int64_t{dx} * viewer_state.step_grid;
    my = int64_t{dy} * viewer_state.step_grid;
  }
  const int m = std::max(view_state.multiplier, 1);
  // The multiplier applies after rounding: one count at scale 0.003 rounds to 333, and a
  // multiplier of 3 makes it 999.
  mx *= m;
  my *= m;
  if (draw_settings.inverted_y) my = -my;
  return move_cursor(mx, my);
}

// The first call anchors the window at the cursor and the next one closes it, with window_mode
// telling which is due.
void window_toggle() {
  view_state_record& v = view_state;
  edit_state_record& s = edit_state;
  if (!v.window_mode) {
    viewer_ready_hide();
    marking_before_drag = s.marking_state == MARK_WINDOW_READY ? 0 : s.marking_state;
    s.marking_state = 0;
    view_cursor_overlays_hide();
    v.window_mode = 1;
    // The anchor is kept in world units and turned into pixels when the window ends, using the
    // view then in force.
    v.window_x = v.cursor_x;
    v.window_y = v.cursor_y;
    viewer_screen.cursor_moved = 1;
    return;
  }
  view_cursor_overlays_hide();
  v.window_mode = 0;
  const int x1 = pixel(world_to_screen_x(v.window_x), screen_state.clip_width);
  const int y1 = pixel(world_to_screen_y(v.window_y), screen_state.clip_height);
  const int x2 = v.cursor_sx, y2 = v.cursor_sy;
  viewer_state.drag_screen[0] = static_cast<int16_t>(x1);
  viewer_state.drag_screen[1] = static_cast<int16_t>(y1);
  viewer_state.drag_screen[2] = static_cast<int16_t>(x2);
  viewer_state.drag_screen[3] = static_cast<int16_t>(y2);
  // Emptiness is judged in pixels: two corners 300 units apart at scale 0.001 can fall on the same
  // pixel and then make no window.
  if (x1 == x2 || y1 == y2) {
    s.marking_state = 0;
  } else {
    // The corners stay in drag order, so the second may be left of or below the first.
    s.dragged_window = {v.window_x, v.window_y, v.cursor_x, v.cursor_y};
    s.marking_state = MARK_WINDOW_READY;
    viewer_ready_show();
  }
  viewer_screen.cursor_moved = 1;
}

void window_marking_restore() { edit_state.marking_state = marking_before_drag; }

namespace {

// A pan or shift starts at the cursor: its rubber-band line is drawn from
// there while the drag lasts, and the help line says which.
void drag_line_start() {
  view_state_record& v = view_state;
  // Set for a shift as well as for a pan; drag_mode is what tells the two apart.
  v.pan_mode = 1;
  v.pan_x = v.cursor_x;
  v.pan_y = v.cursor_y;
  viewer_screen.cursor_moved = 1;
  viewer_screen.status_changed = 1;
}

}  // namespace

void pan_start() {
  view_cursor_overlays_hide();
  edit_state.drag_mode = DRAG_PAN;
  edit_state.drag_start_x = view_state.cursor_x;
  edit_state.drag_start_y = view_state.cursor_y;
  drag_line_start();
}

int pan_end() {
  view_state_record& v = view_state;
  edit_state_record& s = edit_state;
  if (s.drag_mode != DRAG_PAN) return 0;
  view_cursor_overlays_hide();
  s.drag_mode = DRAG_NONE;
  v.pan_mode = 0;
  viewer_screen.status_changed = 1;
  // The view moves against the cursor's travel. Dragging from 5000 to 8000 gives -3000, so the
  // picture follows the cursor to the right. Putting the cursor back at world position 5000 then
  // leaves it at the same place on the screen.
  const int64_t dx = int64_t{s.drag_start_x} - v.cursor_x;
  const int64_t dy = int64_t{s.drag_start_y} - v.cursor_y;
  v.view_cx = clamp_to_world(v.view_cx + dx);
  v.view_cy = clamp_to_world(v.view_cy + dy);
  v.cursor_x = s.drag_start_x;
  v.cursor_y = s.drag_start_y;
  // Runs last because the window is derived from the centre set above.
  viewer_view_apply();
  return 1;
}

void shift_start() {
  view_cursor_overlays_hide();
  shift_drag_start(view_state.cursor_x, view_state.cursor_y);
  drag_line_start();
}

int shift_end() {
  view_state_record& v = view_state;
  if (edit_state.drag_mode != DRAG_SHIFT) return 0;
  view_cursor_overlays_hide();
  v.pan_mode = 0;
  viewer_screen.cursor_moved = 1;
  viewer_screen.status_changed = 1;
  const int r = shift_drag_end(v.cursor_x, v.cursor_y);
  // A shift that changed something makes saved zoom pictures outdated; without a change they are
  // kept.
  if (r != 0) discard_zoom_captures();
  return r != 0 ? 1 : 0;
}

void shift_follow(int32_t old_x, int32_t old_y) {
  edit_state_record& s = edit_state;
  if (!marked_window_shown()) return;
  const int64_t dx = int64_t{view_state.cursor_x} - old_x;
  const int64_t dy = int64_t{view_state.cursor_y} - old_y;
  auto moved = [](int32_t c, int64_t d) { return clamp_to_world(c + d); };
  // The outline is removed at its old corners and drawn again at the new ones, so both calls must
  // bracket the assignment.
  viewer_marked_hide();
  s.marked_window = {moved(s.marked_window.x1, dx), moved(s.marked_window.y1, dy), moved(s.marked_window.x2, dx),
                     moved(s.marked_window.y2, dy)};
  viewer_marked_show();
}

int jump_to(int64_t x, int64_t y) {
  view_state_record& v = view_state;
  // Recorded ahead of the early return, so even a jump to the present position updates what the
  // jump form offers next.
  viewer_state.jump_from_x = v.cursor_x;
  viewer_state.jump_from_y = v.cursor_y;
  const int32_t nx = static_cast<int32_t>(std::clamp<int64_t>(x, -EDIT_COORDINATE_LIMIT, EDIT_COORDINATE_LIMIT));
  const int32_t ny = static_cast<int32_t>(std::clamp<int64_t>(y, -EDIT_COORDINATE_LIMIT, EDIT_COORDINATE_LIMIT));
  if (nx == v.cursor_x && ny == v.cursor_y) return 0;
  view_cursor_overlays_hide();
  v.cursor_x = nx;
  v.cursor_y = ny;
  // Computed with the window as it is now; a target outside it is held to the edge pixel until the
  // view has followed.
  v.cursor_sx = pixel(world_to_screen_x(nx), screen_state.clip_width);
  v.cursor_sy = pixel(world_to_screen_y(ny), screen_state.clip_height);
  viewer_screen.cursor_moved = 1;
  // A cursor left outside the window could neither be seen nor moved: the
  // view follows it there.
  const world_window_record& w = world_window;
  if (nx < w.wx_min || nx > w.wx_max || ny < w.wy_min || ny > w.wy_max) {
    v.view_cx = nx;
    v.view_cy = ny;
    viewer_view_apply();
    redraw_state.redraw_needed = 1;
  }
  return 1;
}

void zero_relative() {
  view_state.rel_x = view_state.cursor_x;
  view_state.rel_y = view_state.cursor_y;
  viewer_screen.cursor_moved = 1;
}

void units_toggle() {
  // Any unit other than inch, mil included, turns into inch, and inch turns into mm.
  viewer_config.display_units = viewer_config.display_units == UNIT_INCH ? UNIT_MM : UNIT_INCH;
  viewer_panel_labels();
  viewer_grid_rows_show();
  viewer_readouts_show();
}

void freehand_toggle() {
  viewer_config.freehand = viewer_config.freehand ? 0 : 1;
  freehand_help();
}
