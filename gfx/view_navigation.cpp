// View centre, scale and zoom history; cursor moves, jumps, pans and windows.
#include "gfx/view_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/view_internal.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

// Holds the one shared record of the view, cursor and zoom history, and the operations that change
// it. Zooms, pans and far jumps set a centre and scale and pass through view_apply, which fits the
// window to the world, pulls the cursor inside it and sets the world window. That leaves all
// overlays hidden, so the caller has to repaint and show them again. Cursor moves within the
// window redraw their own overlays and leave the view alone.
view_state_record view_state;

namespace {

// Vertical pixels per horizontal pixel for the view. On the square-pixel
// displays the view is square whatever the calibration says.
double view_aspect() {
  // This also overwrites the shared aspect fields, so other readers of screen_state see square
  // pixels from then on.
  if (screen_state.display_type > DISPLAY_EGA) {
    screen_state.aspect_ratio = 1.0;
    screen_state.inverse_aspect = 1.0;
    screen_state.half_aspect = 0.5;
    return 1.0;
  }
  return screen_state.aspect_ratio > 0 ? screen_state.aspect_ratio : 1.0;
}

// Centre and half extent of one axis, kept inside the world limits.
void fit_axis(int64_t* centre, int64_t half, int64_t* lo, int64_t* hi) {
  const view_state_record& v = view_state;
  const int64_t lo_limit = v.world_limit_min, hi_limit = v.world_limit_max;
  // With limits -1000 to 1000, half 300 and centre 900, the centre moves to 700 and the range is
  // 400 to 1000. With half 1200 the range becomes -1200 to 1200: it runs past the limits so that
  // the scale is kept.
  if (2 * half > hi_limit - lo_limit) {
    // Wider than the world: show all of it, in the middle.
    *centre = lo_limit + (hi_limit - lo_limit) / 2;
  } else if (*centre + half > hi_limit) {
    *centre = hi_limit - half;
  } else if (*centre - half < lo_limit) {
    *centre = lo_limit + half;
  }
  *lo = std::max<int64_t>(*centre - half, INT32_MIN);
  *hi = std::min<int64_t>(*centre + half, INT32_MAX);
}

void update_cursor_pixel() {
  view_state_record& v = view_state;
  int sx = world_to_screen_x(v.cursor_x);
  int sy = world_to_screen_y(v.cursor_y);
  v.cursor_sx = std::clamp(sx, 0, std::max(screen_state.clip_width - 1, 0));
  v.cursor_sy = std::clamp(sy, 0, std::max(screen_state.clip_height - 1, 0));
}

// Takes a new view: the old one goes on the zoom history.
void take_view(int64_t cx, int64_t cy, int32_t scale) {
  view_state_record& v = view_state;
  // The depth goes on counting when the array is full, though the view is no longer stored;
  // view_zoom_out brings the count back into range before it reads an entry.
  if (v.zoom_depth < ZOOM_HISTORY_SIZE) v.zoom_history[v.zoom_depth] = {v.view_cx, v.view_cy, v.view_scale};
  ++v.zoom_depth;
  v.view_cx = clamp_to_world(cx);
  v.view_cy = clamp_to_world(cy);
  v.view_scale = scale;
  view_apply();
}

// Moves one cursor coordinate by d when the result stays inside [lo, hi].
bool move_axis(int32_t* c, int64_t d, int32_t lo, int32_t hi) {
  if (d == 0) return false;
  int64_t n = static_cast<int64_t>(*c) + d;
  // A step that would leave the range is refused, not cut short, so the cursor does not land off
  // its step at the window edge.
  if (n < lo || n > hi) return false;
  *c = static_cast<int32_t>(n);
  return true;
}

int move_by(int64_t dx, int64_t dy) {
  view_state_record& v = view_state;
  const world_window_record& w = world_window;
  int32_t x = v.cursor_x, y = v.cursor_y;
  bool moved = move_axis(&x, dx, w.wx_min, w.wx_max);
  // move_axis stands left of the || so that y is tried even when x has moved; the other way round
  // a diagonal step would lose its y part.
  moved = move_axis(&y, dy, w.wy_min, w.wy_max) || moved;
  if (!moved) return 0;
  bool shown = v.crosshair_shown || v.drag_shown;
  if (shown) view_cursor_overlays_hide();
  v.cursor_x = x;
  v.cursor_y = y;
  update_cursor_pixel();
  if (shown) view_cursor_overlays_show();
  return 1;
}

int64_t screen_direction_y(int64_t dy) { return view_state.y_flipped ? -dy : dy; }

}  // namespace

void view_reset() {
  view_state = view_state_record{};
}

void view_apply() {
  view_state_record& v = view_state;
  // This has to come before world_window_set, because erasing the grid marks still needs the old
  // window.
  view_overlays_hide();
  double aspect = view_aspect();
  double scale = v.view_scale > 0 ? v.view_scale : 1;
  double px = 1.0 / scale;
  double py = px * aspect;
  // The scale is world units per horizontal pixel: at scale 4 on 640 pixels, px is 0.25 and hx is
  // 320 / 0.25 = 1280.
  int64_t hx = static_cast<int64_t>(screen_state.clip_width * 0.5 / px);
  int64_t hy = static_cast<int64_t>(screen_state.clip_height * 0.5 / py);
  int64_t cx = v.view_cx, cy = v.view_cy;
  int64_t x_min, x_max, y_min, y_max;
  fit_axis(&cx, hx, &x_min, &x_max);
  fit_axis(&cy, hy, &y_min, &y_max);
  // The fitted centre is stored back, so later pans and history entries start from the view really
  // shown.
  v.view_cx = clamp_to_world(cx);
  v.view_cy = clamp_to_world(cy);
  v.cursor_x = static_cast<int32_t>(std::clamp<int64_t>(v.cursor_x, x_min, x_max));
  v.cursor_y = static_cast<int32_t>(std::clamp<int64_t>(v.cursor_y, y_min, y_max));
  v.multiplier = 1;
  world_window_set(static_cast<int32_t>(x_min), static_cast<int32_t>(y_min),
                   static_cast<int32_t>(x_max), static_cast<int32_t>(y_max), v.y_flipped);
  update_cursor_pixel();
}

int view_initial(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max) {
  view_state_record& v = view_state;
  double limit = static_cast<double>(v.world_limit_max) - v.world_limit_min;
  double ex = std::min((static_cast<double>(x_max) - x_min) * 1.1, limit);
  double ey = std::min((static_cast<double>(y_max) - y_min) * 1.1, limit);
  if (!(ex > 0.0) || !(ey > 0.0)) return 0;
  double cw = std::max(screen_state.clip_width, 1), ch = std::max(screen_state.clip_height, 1);
  // The axis that needs the coarser scale decides. A box 6400 wide grows to 7040 with its margin,
  // which on 640 pixels asks for scale 11; the y extent is weighted by the aspect to match
  // view_apply.
  double s = std::max(ex / cw, ey * view_aspect() / ch);
  v.view_scale = s < 1.0 ? 1 : round_to_long(std::trunc(s));
  v.view_cx = clamp_to_world(x_min + (static_cast<int64_t>(x_max) - x_min) / 2);
  v.view_cy = clamp_to_world(y_min + (static_cast<int64_t>(y_max) - y_min) / 2);
  v.cursor_x = v.view_cx;
  v.cursor_y = v.view_cy;
  // Entry 0 is the view that view_unzoom returns to.
  v.zoom_history[0] = {v.view_cx, v.view_cy, v.view_scale};
  v.zoom_depth = 1;
  view_apply();
  return 1;
}

int view_zoom_in() {
  view_state_record& v = view_state;
  if (v.window_mode) return view_window_toggle();
  // With scale 100 and multiplier 3 the candidates are 100 / 6 = 16, then 25, then 50. The first
  // above VIEW_FINEST_SCALE is taken, so near the limit a large multiplier falls back to a smaller
  // zoom.
  for (int m = v.multiplier; m >= 1; --m) {
    int32_t candidate = static_cast<int32_t>(static_cast<uint32_t>(v.view_scale) / (2u * m));
    if (candidate > VIEW_FINEST_SCALE) {
      take_view(v.cursor_x, v.cursor_y, candidate);
      return 1;
    }
  }
  message_error("max zoom");
  return 0;
}

int view_zoom_window(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  view_state_record& v = view_state;
  int64_t dx = std::llabs(static_cast<int64_t>(world_to_screen_x(x2)) - world_to_screen_x(x1));
  int64_t dy = std::llabs(static_cast<int64_t>(world_to_screen_y(y2)) - world_to_screen_y(y1));
  if (dx == 0 || dy == 0) return 0;
  double cw = std::max(screen_state.clip_width, 1), ch = std::max(screen_state.clip_height, 1);
  // The larger share of the page sets the new scale: 160 of 640 pixels across and 60 of 480 down
  // at scale 100 give 0.25 * 100 = 25.
  double candidate = std::trunc(std::max(dx / cw, dy / ch) * v.view_scale);
  if (candidate <= static_cast<double>(VIEW_FINEST_SCALE)) {
    message_error("max zoom");
    return 0;
  }
  take_view((static_cast<int64_t>(x1) + x2) / 2, (static_cast<int64_t>(y1) + y2) / 2,
            round_to_long(candidate));
  return 1;
}

int view_zoom_out(int levels) {
  view_state_record& v = view_state;
  if (v.zoom_depth <= 0) {
    if (screen_state.graphics_on) message_error("max scale");
    return 0;
  }
  // Levels are counted from the full depth, unstored views included, before the cap below. Depth 5
  // with 3 levels becomes 3, and the decrement then selects entry 2; the floor of 1 makes entry 0
  // the last stop.
  if (levels > 1) v.zoom_depth = std::max(1, v.zoom_depth - (levels - 1));
  if (v.zoom_depth > ZOOM_HISTORY_SIZE) v.zoom_depth = ZOOM_HISTORY_SIZE;
  --v.zoom_depth;
  const zoom_entry& e = v.zoom_history[v.zoom_depth];
  v.view_cx = e.cx;
  v.view_cy = e.cy;
  v.view_scale = e.scale;
  const int32_t cursor_x = v.cursor_x, cursor_y = v.cursor_y;
  view_apply();
  // view_apply may have pulled the cursor into the restored window. With this option the cursor
  // gets its old place back and the view is centred on it at the restored scale.
  if (v.zoom_out_follows_cursor && (cursor_x != v.cursor_x || cursor_y != v.cursor_y)) {
    v.view_cx = v.cursor_x = cursor_x;
    v.view_cy = v.cursor_y = cursor_y;
    view_apply();
  }
  return 1;
}

int view_unzoom() { return view_zoom_out(view_state.zoom_depth); }

int view_move_cursor(int steps_x, int steps_y) {
  const view_state_record& v = view_state;
  int64_t step = static_cast<int64_t>(v.grid_step) * v.multiplier;
  return move_by(step * steps_x, screen_direction_y(step * steps_y));
}

int view_mouse_move(int dx, int dy) {
  const view_state_record& v = view_state;
  int64_t mx, my;
  if (v.freehand) {
    mx = round_to_long(dx / world_window.x_scale);
    // Only the size of the scale is used, since screen_direction_y supplies the sign for a flipped
    // view.
    my = round_to_long(dy / std::fabs(world_window.y_scale));
  } else {
    mx = static_cast<int64_t>(dx) * v.grid_step;
    my = static_cast<int64_t>(dy) * v.grid_step;
  }
  return move_by(mx, screen_direction_y(my));
}

int view_jump(double x, double y, int relative) {
  view_state_record& v = view_state;
  double wx = x * v.display_unit, wy = y * v.display_unit;
  if (relative) {
    wx += v.cursor_x;
    wy += v.cursor_y;
  }
  bool clamped = false;
  auto limit = [&](double c) {
    if (!(c >= v.world_limit_min)) {  // NaN lands here as well
      clamped = true;
      return static_cast<double>(v.world_limit_min);
    }
    if (c > v.world_limit_max) {
      clamped = true;
      return static_cast<double>(v.world_limit_max);
    }
    return c;
  };
  wx = limit(wx);
  wy = limit(wy);
  if (clamped) message_error("value was out of range - now set at max");
  bool shown = v.crosshair_shown || v.drag_shown;
  if (shown) view_cursor_overlays_hide();
  v.cursor_x = round_to_long(wx);
  v.cursor_y = round_to_long(wy);
  const world_window_record& w = world_window;
  // Unlike a step, a jump may leave the window. The view is then recentred at the same scale with
  // no history entry, and the result 1 tells the caller that the view has changed.
  if (v.cursor_x < w.wx_min || v.cursor_x > w.wx_max || v.cursor_y < w.wy_min || v.cursor_y > w.wy_max) {
    v.view_cx = v.cursor_x;
    v.view_cy = v.cursor_y;
    view_apply();
    return 1;
  }
  update_cursor_pixel();
  if (shown) view_cursor_overlays_show();
  return 0;
}

void view_zero_relative() {
  view_state.rel_x = view_state.cursor_x;
  view_state.rel_y = view_state.cursor_y;
}

void view_set_multiplier(int digit) {
  if (digit >= 1 && digit <= 9) view_state.multiplier = digit;
}

void view_toggle_freehand() { view_state.freehand = !view_state.freehand; }

// Both labels are three characters wide, so one overprints the other completely.
const char* view_freehand_label() { return view_state.freehand ? "On " : "Off"; }

int view_pan_toggle() {
  view_state_record& v = view_state;
  if (!v.pan_mode) {
    view_cursor_overlays_hide();
    v.pan_mode = 1;
    v.pan_x = v.cursor_x;
    v.pan_y = v.cursor_y;
    view_cursor_overlays_show();
    return 0;
  }
  view_overlays_hide();
  v.pan_mode = 0;
  // With the anchor at 1000 and the cursor at 1300 the centre moves by -300, which puts the anchor
  // point where the cursor stood on the page, unless the world limits hold the view back. The
  // cursor then returns to the anchor.
  int64_t dx = static_cast<int64_t>(v.pan_x) - v.cursor_x;
  int64_t dy = static_cast<int64_t>(v.pan_y) - v.cursor_y;
  v.view_cx = clamp_to_world(v.view_cx + dx);
  v.view_cy = clamp_to_world(v.view_cy + dy);
  v.cursor_x = v.pan_x;
  v.cursor_y = v.pan_y;
  view_apply();
  return 1;
}

int view_window_toggle() {
  view_state_record& v = view_state;
  if (!v.window_mode) {
    view_cursor_overlays_hide();
    v.window_mode = 1;
    v.window_x = v.cursor_x;
    v.window_y = v.cursor_y;
    view_cursor_overlays_show();
    return 0;
  }
  bool shown = v.crosshair_shown;
  view_cursor_overlays_hide();
  // Cleared only after the hide, because xor_drag uses the mode to choose between rectangle and
  // line.
  v.window_mode = 0;
  if (view_zoom_window(v.window_x, v.window_y, v.cursor_x, v.cursor_y)) return 1;
  if (shown) view_cursor_overlays_show();
  return 0;
}

view_readout view_readouts() {
  const view_state_record& v = view_state;
  double u = v.display_unit > 0 ? v.display_unit : 1.0;
  view_readout r;
  r.abs_x = v.cursor_x / u;
  r.abs_y = v.cursor_y / u;
  // Subtracted as doubles, since the difference of two 32-bit coordinates may not fit in 32 bits.
  double dx = static_cast<double>(v.cursor_x) - v.rel_x;
  double dy = static_cast<double>(v.cursor_y) - v.rel_y;
  r.rel_x = dx / u;
  r.rel_y = dy / u;
  r.distance = std::sqrt(dx * dx + dy * dy) / u;
  r.step = v.grid_step / u;
  return r;
}

void view_format_value(double value, char* out) {
  // The buffer must hold 32 bytes. Padding on the right to READOUT_WIDTH lets a shorter value
  // cover a longer one drawn before it.
  std::snprintf(out, 32, "%-*.*f", static_cast<int>(READOUT_WIDTH), 6, value);
}
