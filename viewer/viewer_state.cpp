// The viewer's state record, its zoom history and the work file's hooks.
#include "viewer/viewer_state.h"

#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/byte_image.h"
#include "viewer/draw_settings.h"

// Converts the viewer's state between the live records and the byte images of the work file, and
// looks after the zoom history's captures and the two save hooks. Encoding gathers fields from the
// view, the world window, the draw settings and the edit state over a copy of the image last read;
// decoding spreads them out again and keeps that image. Decoding only fills the records, so the
// view still has to be applied afterwards. Captures live in memory alone and are released before
// the history is read or reset.
viewer_state_record viewer_state;
// Owns the captures its entries point to: an entry's capture must be freed before the entry is
// overwritten.
viewer_zoom_record viewer_zoom;

namespace {

// Both hooks are null until set; viewer_save_work and viewer_save_reminder deal with that case, so
// call through them.
int (*save_work_hook)() = nullptr;
int (*save_reminder_hook)() = nullptr;

void put_i32_pair(uint8_t* p, int32_t a, int32_t b) {
  put_i32(p, a);
  put_i32(p + 4, b);
}

// Saturates where a plain cast would wrap: a cursor pixel of 40000 is stored as 32767, not as
// -25536.
int16_t clamp_i16(int v) {
  if (v > INT16_MAX) return INT16_MAX;
  if (v < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(v);
}

// Inverts a scale and drops its sign: 0.05 pixels per unit gives 20 units per pixel. A zero scale
// can't be inverted, so the fallback, the value last read, is kept.
double units_per_pixel(double pixels_per_unit, double fallback) {
  double s = std::fabs(pixels_per_unit);
  return s > 0.0 ? 1.0 / s : fallback;
}

}  // namespace

void encode_viewer_state(uint8_t* image) {
  const viewer_state_record& s = viewer_state;
  const view_state_record& v = view_state;
  const world_window_record& w = world_window;
  // Has to come first: the fields are written over this copy, and bytes without a field keep what
  // was last read.
  std::memcpy(image, s.image, VIEWER_STATE_SIZE);
  put_i16(image + VS_CURSOR_PIXEL, clamp_i16(v.cursor_sx));
  put_i16(image + VS_CURSOR_PIXEL + 2, clamp_i16(v.cursor_sy));
  put_i32(image + VS_INITIAL_SCALE, s.initial_scale);
  put_i32(image + VS_VIEW_SCALE, v.view_scale);
  put_i32_pair(image + VS_CURSOR, v.cursor_x, v.cursor_y);
  // Goes out only; decode_viewer_state leaves the window for the next applied view to derive.
  put_i32_pair(image + VS_WINDOW, w.wx_min, w.wy_min);
  put_i32_pair(image + VS_WINDOW + 8, w.wx_max, w.wy_max);
  put_i32_pair(image + VS_JUMP_FROM, s.jump_from_x, s.jump_from_y);
  put_i32_pair(image + VS_VIEW_CENTRE, v.view_cx, v.view_cy);
  for (int i = 0; i < 4; ++i) put_i16(image + VS_DRAG_SCREEN + 2 * i, s.drag_screen[i]);
  put_i32_pair(image + VS_REL_ORIGIN, v.rel_x, v.rel_y);
  put_i32_pair(image + VS_CROSSHAIR_AT, s.crosshair_x, s.crosshair_y);
  for (int i = 0; i < 4; ++i) put_i32(image + VS_BAND + 4 * i, s.band[i]);
  put_i16(image + VS_LEVEL_MAX, s.step_level_max);
  put_i16(image + VS_LEVEL_MAX + 2, s.snap_level_max);
  put_i16(image + VS_LEVELS, s.step_level);
  put_i16(image + VS_LEVELS + 2, s.snap_level);
  put_i32_pair(image + VS_GRIDS, s.step_grid, s.snap_grid);
  put_i32(image + VS_MARK_SPACING, s.mark_spacing);
  put_i32_pair(image + VS_MARK_FIRST, s.mark_x0, s.mark_y0);
  put_i32_pair(image + VS_MARK_COUNTS, s.mark_cols, s.mark_rows);
  put_i16(image + VS_EXIT_UNITS, s.exit_units);
  put_i16(image + VS_SLOWDOWN, draw_settings.slowdown);
  put_f64(image + VS_UNITS_PER_PIXEL, units_per_pixel(w.x_scale, s.units_per_pixel_x));
  put_f64(image + VS_UNITS_PER_PIXEL + 8, units_per_pixel(w.y_scale, s.units_per_pixel_y));
  put_u8(image + VS_ZOOM_CAPTURE, draw_settings.zoom_capture);
  // Writes into the same image, so it too must follow the copy at the top.
  encode_edit_state(image);
}

void decode_viewer_state(const uint8_t* image) {
  viewer_state_record& s = viewer_state;
  view_state_record& v = view_state;
  // The whole image is kept, reserved bytes included, for the next encode to start from.
  std::memcpy(s.image, image, VIEWER_STATE_SIZE);
  v.cursor_sx = get_i16(image + VS_CURSOR_PIXEL);
  v.cursor_sy = get_i16(image + VS_CURSOR_PIXEL + 2);
  s.initial_scale = get_i32(image + VS_INITIAL_SCALE);
  v.view_scale = get_i32(image + VS_VIEW_SCALE);
  v.cursor_x = get_i32(image + VS_CURSOR);
  v.cursor_y = get_i32(image + VS_CURSOR + 4);
  // The window itself follows from the centre and the scale when the view
  // is next applied.
  s.jump_from_x = get_i32(image + VS_JUMP_FROM);
  s.jump_from_y = get_i32(image + VS_JUMP_FROM + 4);
  v.view_cx = get_i32(image + VS_VIEW_CENTRE);
  v.view_cy = get_i32(image + VS_VIEW_CENTRE + 4);
  for (int i = 0; i < 4; ++i) s.drag_screen[i] = get_i16(image + VS_DRAG_SCREEN + 2 * i);
  v.rel_x = get_i32(image + VS_REL_ORIGIN);
  v.rel_y = get_i32(image + VS_REL_ORIGIN + 4);
  s.crosshair_x = get_i32(image + VS_CROSSHAIR_AT);
  s.crosshair_y = get_i32(image + VS_CROSSHAIR_AT + 4);
  for (int i = 0; i < 4; ++i) s.band[i] = get_i32(image + VS_BAND + 4 * i);
  s.step_level_max = get_i16(image + VS_LEVEL_MAX);
  s.snap_level_max = get_i16(image + VS_LEVEL_MAX + 2);
  s.step_level = get_i16(image + VS_LEVELS);
  s.snap_level = get_i16(image + VS_LEVELS + 2);
  s.step_grid = get_i32(image + VS_GRIDS);
  s.snap_grid = get_i32(image + VS_GRIDS + 4);
  s.mark_spacing = get_i32(image + VS_MARK_SPACING);
  s.mark_x0 = get_i32(image + VS_MARK_FIRST);
  s.mark_y0 = get_i32(image + VS_MARK_FIRST + 4);
  s.mark_cols = get_i32(image + VS_MARK_COUNTS);
  s.mark_rows = get_i32(image + VS_MARK_COUNTS + 4);
  s.exit_units = get_i16(image + VS_EXIT_UNITS);
  draw_settings.slowdown = get_i16(image + VS_SLOWDOWN);
  s.units_per_pixel_x = get_f64(image + VS_UNITS_PER_PIXEL);
  s.units_per_pixel_y = get_f64(image + VS_UNITS_PER_PIXEL + 8);
  draw_settings.zoom_capture = get_u8(image + VS_ZOOM_CAPTURE);
  decode_edit_state(image);
}

void encode_zoom_history(uint8_t* out) {
  const viewer_zoom_record& z = viewer_zoom;
  // Written as it stands, even above 15. All 15 entries follow whatever the depth, so the block is
  // always 2 + 15 * 18 = 272 bytes.
  put_i16(out, z.depth);
  for (int i = 0; i < VIEWER_ZOOM_ENTRIES; ++i) {
    const viewer_zoom_entry& e = z.entries[i];
    // Entry 0 starts at byte 2 and entry 14 at 2 + 18 * 14 = 254, ending at 272.
    uint8_t* p = out + 2 + ZOOM_ENTRY_FILE_SIZE * i;
    put_i32(p, e.cx);
    put_i32(p + 4, e.cy);
    put_i32(p + 8, e.scale);
    put_u8(p + 12, e.step_level);
    put_u8(p + 13, e.draw_style);
    put_u8(p + 14, e.editing_mode);
    put_u8(p + 15, 0);
    // Bytes 16 and 17: the first half of the capture handle, which means
    // nothing in a file; written as zero.
    put_u16(p + 16, 0);
  }
}

void decode_zoom_history(const uint8_t* in) {
  // Must precede the loop, which sets every capture pointer to null and would otherwise lose
  // memory still held.
  discard_zoom_captures();
  viewer_zoom_record& z = viewer_zoom;
  z.depth = get_i16(in);
  // The depth is used as an index when a view is stored, so a negative one from the file must not
  // get through.
  if (z.depth < 0) z.depth = 0;
  for (int i = 0; i < VIEWER_ZOOM_ENTRIES; ++i) {
    viewer_zoom_entry& e = z.entries[i];
    const uint8_t* p = in + 2 + ZOOM_ENTRY_FILE_SIZE * i;
    e.cx = get_i32(p);
    e.cy = get_i32(p + 4);
    e.scale = get_i32(p + 8);
    e.step_level = get_u8(p + 12);
    e.draw_style = get_u8(p + 13);
    e.editing_mode = get_u8(p + 14);
    // A capture belongs to the run that made it, so entries read from a file start without one and
    // zooming out to them needs a redraw.
    e.capture = nullptr;
  }
  z.captures_exist = 0;
}

void discard_zoom_captures() {
  viewer_zoom_record& z = viewer_zoom;
  // Whoever stores a capture must also set this flag, or the capture is never released here. The
  // flag may stay set after the last capture has gone, which costs only a scan.
  if (!z.captures_exist) return;
  // Every entry, whatever the depth says: a capture of an entry above the
  // depth is as stale as any.
  for (int i = VIEWER_ZOOM_ENTRIES - 1; i >= 0; --i) {
    if (z.entries[i].capture) {
      rect_free(z.entries[i].capture);
      // Set to null at once so that a later release of the same entry doesn't free it twice.
      z.entries[i].capture = nullptr;
    }
  }
  z.captures_exist = 0;
}

// Only records the request; the flag starts at 1 in a fresh record, and it stays set until
// viewer_clear_view_reset is called.
void viewer_request_view_reset() { viewer_state.view_reset_pending = 1; }
int viewer_view_reset_pending() { return viewer_state.view_reset_pending; }
void viewer_clear_view_reset() { viewer_state.view_reset_pending = 0; }

// Returns string literals, so the caller neither frees nor copies them.
const char* viewer_status_text() {
  if (edit_state.drag_mode == DRAG_PAN) return "pan:";
  if (edit_state.drag_mode == DRAG_SHIFT) return "shift:";
  return "MO-TARNEX Viewer: press {H} for Help";
}

// Replaces the earlier hook; null takes it away.
void save_work_set_hook(int (*save)()) { save_work_hook = save; }
int save_work_hook_is_set() { return save_work_hook != nullptr; }
int viewer_save_work() {
  if (!save_work_hook) {
    message_error("not available yet");
    return 0;
  }
  // The hook's result is passed on unchanged, so it must itself follow the rule of 1 for saved.
  return save_work_hook();
}

void save_reminder_set_hook(int (*reminder)()) { save_reminder_hook = reminder; }
int save_reminder_hook_is_set() { return save_reminder_hook != nullptr; }
// Silent without a hook, unlike viewer_save_work: it is called before each key wait, where a
// message would come up again and again.
int viewer_save_reminder() { return save_reminder_hook ? save_reminder_hook() : 0; }

void viewer_state_reset() {
  // Goes before the records are overwritten, while the capture pointers are still known. The view,
  // the draw settings and the edit state are not reset here.
  discard_zoom_captures();
  viewer_state = viewer_state_record{};
  viewer_zoom = viewer_zoom_record{};
  save_work_hook = nullptr;
  save_reminder_hook = nullptr;
}
