// The viewer's initial view, zoom in, zoom out and the screen captures.
#include "viewer/viewer_zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/messages.h"
#include "core/round.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/render_context.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_cursor.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

// Computes the viewer's initial view and moves between views by zooming, with a stack of earlier
// ones. Zooming in stores the present view at index depth, with a capture of the drawing area
// where allowed, and raises the depth; zooming out lowers it and takes that entry back. Both
// change the view through viewer_view_apply. The initial view must be computed first in a run
// without restored work, since it sets the layout and fills entries 0 and 1. Zooming out returns 1
// when the picture must be redrawn and 0 when a capture brought it back or nothing changed.
constexpr double WIDEST = 2147473647.0;

// Displays above EGA count as having square pixels; below that a ratio of zero or less is read as
// 1.
double view_aspect() {
  if (screen_state.display_type > DISPLAY_EGA) return 1.0;
  return screen_state.aspect_ratio > 0 ? screen_state.aspect_ratio : 1.0;
}

int32_t scale_for(double w, double h) {
  const double aw = std::max(viewer_screen.area_width, 1);
  const double ah = std::max(viewer_screen.area_height, 1);
  // The larger need of the two axes wins, so the whole box fits: 1,068,000 by 420,000 units on 534
  // by 420 pixels at aspect 1 needs 2000 and 1000, giving 2000. A result of 0 becomes 1 because
  // the scale is used as a divisor.
  const int32_t s = std::max(round_to_long(w / aw), round_to_long(h * view_aspect() / ah));
  return s == 0 ? 1 : s;
}

// The capture stays null; capture_into adds it afterwards.
viewer_zoom_entry current_view() {
  viewer_zoom_entry e;
  e.cx = view_state.view_cx;
  e.cy = view_state.view_cy;
  e.scale = view_state.view_scale;
  e.step_level = static_cast<uint8_t>(viewer_state.step_level);
  e.draw_style = draw_settings.draw_style;
  e.editing_mode = static_cast<uint8_t>(edit_state.editing_mode);
  return e;
}

void release_capture(viewer_zoom_entry& e) {
  if (!e.capture) return;
  rect_free(e.capture);
  e.capture = nullptr;
}

// The drawing area saved into `e` when captures are on and nothing of the
// moment forbids one; otherwise the overlays are forgotten with the picture.
void capture_into(viewer_zoom_entry& e) {
  const bool allowed = edit_state.editing_mode != EDIT_COPIES && draw_settings.zoom_capture &&
                       screen_state.graphics_on && edit_state.drag_mode == DRAG_NONE;
  // Done whether or not a capture follows: a saved picture must be free of overlays, and the view
  // is about to change under them.
  viewer_overlays_hide();
  if (allowed) {
    // May give null; the view is then still stored, and zooming back to it needs a redraw.
    e.capture = rect_save(0, 0, viewer_screen.area_width - 1, viewer_screen.area_height - 1);
    if (e.capture) viewer_zoom.captures_exist = 1;
  }
}

// The window the view would give (what view_apply derives), to tell
// whether the cursor stays inside.
bool cursor_inside_view(int32_t cx, int32_t cy, int32_t scale) {
  const double px = 1.0 / std::max(scale, 1);
  const double py = px * view_aspect();
  // Half the window in world units: at scale 16 and aspect 1 a clip 534 pixels wide reaches 534 *
  // 0.5 * 16 = 4272 units to each side. A cursor exactly on the edge counts as inside.
  const int64_t hx = static_cast<int64_t>(screen_state.clip_width * 0.5 / px);
  const int64_t hy = static_cast<int64_t>(screen_state.clip_height * 0.5 / py);
  const int64_t x = view_state.cursor_x, y = view_state.cursor_y;
  return x >= cx - hx && x <= cx + hx && y >= cy - hy && y <= cy + hy;
}

void take_view(int64_t cx, int64_t cy, int32_t scale) {
  viewer_zoom_record& z = viewer_zoom;
  // Past 15 entries the view is not stored, yet the depth keeps counting; zoom_out allows for
  // that.
  if (z.depth < VIEWER_ZOOM_ENTRIES) {
    viewer_zoom_entry& e = z.entries[z.depth];
    // An entry above the current depth may still hold an old capture, which the assignment below
    // would lose.
    release_capture(e);
    e = current_view();
    capture_into(e);
  } else {
    viewer_overlays_hide();
  }
  ++z.depth;
  // The view may change only from here on, after current_view has read the old one.
  view_state.view_cx = clamp_to_world(cx);
  view_state.view_cy = clamp_to_world(cy);
  view_state.view_scale = scale;
  viewer_view_apply();
}

}  // namespace

void viewer_view_apply() {
  // The overlays come off while the old view still holds, before their places on the screen shift.
  viewer_overlays_hide();
  view_state.y_flipped = draw_settings.inverted_y ? 1 : 0;
  view_apply();
  viewer_screen.cursor_moved = 1;
  render_context.sizes_stale = 1;
}

void initial_view() {
  // Needed before scale_for, which divides by the size of the drawing area.
  viewer_layout();
  discard_zoom_captures();
  view_state.multiplier = 1;
  if (screen_state.display_type > DISPLAY_EGA) {
    screen_state.aspect_ratio = 1.0;
    screen_state.inverse_aspect = 1.0;
    screen_state.half_aspect = 0.5;
  }
  // The bounds start from the plotter bed, so the view covers the bed even when no shown layer
  // holds data.
  int64_t x1 = plotter_bed.min_x, y1 = plotter_bed.min_y, x2 = plotter_bed.max_x, y2 = plotter_bed.max_y;
  for (int i = 0; i < LAYER_COUNT; ++i) {
    const layer_record& r = layer_table[i];
    if (!layer_holds_data(i) || !(r.flags & LAYER_SHOWN)) continue;
    // Brings the box up to date before it is read below.
    if (r.extents_stale) recompute_extents(i, 0);
    // A minimum above its maximum marks an empty box, which must not pull on the bounds.
    if (r.box.min_x > r.box.max_x || r.box.min_y > r.box.max_y) continue;
    x1 = std::min<int64_t>(x1, r.box.min_x);
    y1 = std::min<int64_t>(y1, r.box.min_y);
    x2 = std::max<int64_t>(x2, r.box.max_x);
    y2 = std::max<int64_t>(y2, r.box.max_y);
  }
  // Adds a tenth for a margin: 1,000,000 units become 1,100,000. The cap keeps the extent within
  // 32 bits.
  const double w = std::min(static_cast<double>(x2 - x1) * 1.1, WIDEST);
  const double h = std::min(static_cast<double>(y2 - y1) * 1.1, WIDEST);
  const int32_t scale = scale_for(w, h);
  viewer_state.initial_scale = scale;
  view_state.view_scale = scale;
  viewer_zoom_record& z = viewer_zoom;
  // Leaves entry 0 below the initial view, so one zoom out from here shows the widest view and the
  // next reports "max scale".
  z.depth = 1;
  const int32_t cx = static_cast<int32_t>(x1 + static_cast<int64_t>((x2 - x1) * 0.5));
  const int32_t cy = static_cast<int32_t>(y1 + static_cast<int64_t>((y2 - y1) * 0.5));
  view_state.cursor_x = view_state.view_cx = cx;
  view_state.cursor_y = view_state.view_cy = cy;
  view_state.rel_x = cx;
  view_state.rel_y = cy;
  z.entries[1] = viewer_zoom_entry{};
  z.entries[1].cx = cx;
  z.entries[1].cy = cy;
  z.entries[1].scale = scale;
  z.entries[0] = z.entries[1];
  // The smaller limit of the two axes is taken, so neither spans more than about WIDEST units.
  z.entries[0].scale = std::min(round_to_long(WIDEST / std::max(viewer_screen.area_width, 1)),
                                round_to_long(WIDEST * view_aspect() / std::max(viewer_screen.area_height, 1)));
  viewer_state.step_level_max = GRID_LEVEL_MAX;
  viewer_state.snap_level_max = GRID_LEVEL_MAX;
  viewer_view_apply();
  // Filled in after the view is applied, so both entries carry the levels, style and mode in force
  // with it.
  for (int i = 0; i < 2; ++i) {
    z.entries[i].step_level = static_cast<uint8_t>(viewer_state.step_level);
    z.entries[i].draw_style = draw_settings.draw_style;
    z.entries[i].editing_mode = static_cast<uint8_t>(edit_state.editing_mode);
  }
}

int zoom_in() {
  edit_state_record& s = edit_state;
  view_state_record& v = view_state;
  if (s.marking_state == MARK_WINDOW_READY) {
    const int64_t dx = std::llabs(int64_t{viewer_state.drag_screen[2]} - viewer_state.drag_screen[0]);
    const int64_t dy = std::llabs(int64_t{viewer_state.drag_screen[3]} - viewer_state.drag_screen[1]);
    // A window without width or height is refused without a message and stays ready.
    if (dx == 0 || dy == 0) return 0;
    const double aw = std::max(viewer_screen.area_width, 1);
    const double ah = std::max(viewer_screen.area_height, 1);
    // The side that fills more of the area decides, so the whole window stays visible: 267 by 100
    // pixels in an area of 534 by 400 at scale 100 gives max(0.5, 0.25) * 100 = 50.
    const double candidate = std::trunc(std::max(dx / aw, dy / ah) * v.view_scale);
    if (candidate <= static_cast<double>(VIEW_FINEST_SCALE)) {
      message_error("max zoom");
      return 0;
    }
    const world_box& b = s.dragged_window;
    viewer_ready_hide();
    window_marking_restore();
    take_view((int64_t{b.x1} + b.x2) / 2, (int64_t{b.y1} + b.y2) / 2, round_to_long(candidate));
    return 1;
  }
  // Tries the chosen multiplier, then smaller ones, until the scale stays above the finest. If
  // that were 4, scale 30 with multiplier 4 gives 30 / 8 = 3, refused, then 30 / 6 = 5, taken.
  for (int m = v.multiplier; m >= 1; --m) {
    const int32_t candidate = static_cast<int32_t>(static_cast<uint32_t>(v.view_scale) / (2u * m));
    if (candidate > VIEW_FINEST_SCALE) {
      take_view(v.cursor_x, v.cursor_y, candidate);
      return 1;
    }
  }
  message_error("max zoom");
  return 0;
}

int zoom_out(int levels) {
  viewer_zoom_record& z = viewer_zoom;
  view_state_record& v = view_state;
  if (z.depth <= 0) {
    if (screen_state.graphics_on) message_error("max scale");
    return 0;
  }
  // Drops the levels passed over without showing them. From depth 5 with 3 levels the loop stops
  // at 3 and entry 2 is shown; a count too large ends at entry 0.
  while (levels > 1 && z.depth != 1) {
    --z.depth;
    if (z.depth < VIEWER_ZOOM_ENTRIES) release_capture(z.entries[z.depth]);
    --levels;
  }
  // Views beyond the fifteenth were not stored, so from depth 18 the next view back is entry 14.
  if (z.depth > VIEWER_ZOOM_ENTRIES) z.depth = VIEWER_ZOOM_ENTRIES;
  --z.depth;
  viewer_zoom_entry& e = z.entries[z.depth];
  const bool inside = cursor_inside_view(e.cx, e.cy, e.scale);
  v.view_cx = e.cx;
  v.view_cy = e.cy;
  v.view_scale = e.scale;
  // The stored scale is kept but the view centres on the cursor, so the capture no longer matches
  // it.
  if (!inside) {
    v.view_cx = v.cursor_x;
    v.view_cy = v.cursor_y;
    release_capture(e);
  }
  // A capture made in another draw style would show an outdated picture.
  if (e.draw_style != draw_settings.draw_style || edit_state.editing_mode == EDIT_COPIES) release_capture(e);
  viewer_view_apply();
  int redraw = 1;
  if (screen_state.graphics_on) {
    // The fill below wipes the overlays with the picture, so they are forgotten, not hidden.
    viewer_overlays_forget();
    color_push();
    color_set(0, 0);
    gfx_fill_rect(0, 0, viewer_screen.area_width - 1, viewer_screen.area_height - 1);
    color_pop();
    if (e.capture && rect_restore(e.capture, 1)) redraw = 0;
  }
  // Freed whether used or not: the entry is now the current view, and storing it again makes a new
  // capture.
  release_capture(e);
  // No redraw follows a restored picture, so the marked window has to be put back here.
  if (!redraw) {
    grid_level_apply(1);
    viewer_marked_show();
  }
  return redraw;
}
