// The viewer's own state: the fields of the 382-byte viewer state record that
// are not marking or editing (those belong to viewer/edit_state), the zoom
// history with its screen captures, the flag that makes the next entry
// recompute the initial view, the status text of the command loop and the
// hooks by which the work file offers saving and its reminder. Owns
// `viewer_state` and `viewer_zoom`.
#pragma once

#include <cstdint>

#include "viewer/edit_state.h"

struct screen_rect;

// Offsets of the viewer's own fields in the record image.
inline constexpr int VS_CURSOR_PIXEL = 0;      // i16 x2
inline constexpr int VS_INITIAL_SCALE = 4;     // i32
inline constexpr int VS_VIEW_SCALE = 8;        // i32
inline constexpr int VS_CURSOR = 12;           // i32 x2
inline constexpr int VS_WINDOW = 20;           // i32 x4: min X, min Y, max X, max Y
inline constexpr int VS_JUMP_FROM = 36;        // i32 x2
inline constexpr int VS_VIEW_CENTRE = 76;      // i32 x2
inline constexpr int VS_DRAG_SCREEN = 116;     // i16 x4
inline constexpr int VS_REL_ORIGIN = 156;      // i32 x2
inline constexpr int VS_CROSSHAIR_AT = 164;    // i32 x2
inline constexpr int VS_BAND = 242;            // i32 x4
inline constexpr int VS_LEVEL_MAX = 258;       // i16 x2: step, snap
inline constexpr int VS_LEVELS = 262;          // i16 x2: step_level, snap_level
inline constexpr int VS_GRIDS = 266;           // i32 x2: step_grid, snap_grid
inline constexpr int VS_MARK_SPACING = 274;    // i32
inline constexpr int VS_MARK_FIRST = 278;      // i32 x2
inline constexpr int VS_MARK_COUNTS = 294;     // i32 x2: columns, rows
inline constexpr int VS_EXIT_UNITS = 310;      // i16
inline constexpr int VS_SLOWDOWN = 312;        // i16
inline constexpr int VS_UNITS_PER_PIXEL = 324; // f64 x2
inline constexpr int VS_ZOOM_CAPTURE = 340;    // u8
static_assert(VS_ZOOM_CAPTURE + 1 + 41 == VIEWER_STATE_SIZE);

inline constexpr int GRID_LEVEL_MAX = 10;
inline constexpr int VIEWER_ZOOM_ENTRIES = 15;
inline constexpr int ZOOM_ENTRY_SIZE = 20;      // in memory; 18 of them go to the work file
inline constexpr int ZOOM_ENTRY_FILE_SIZE = 18;
inline constexpr int ZOOM_HISTORY_FILE_SIZE = 2 + 15 * 18;

// The fields of the record that the navigation model of gfx/view_navigation
// does not hold (centre, scale, cursor, its pixel and the relative origin are
// taken from view_state, the window and its units per pixel from
// world_window, slow-down and the zoom-capture copy from draw_settings).
struct viewer_state_record {
  int32_t initial_scale = 1;          // world units per pixel of the initial view
  int32_t jump_from_x = 0;            // the position before the last jump
  int32_t jump_from_y = 0;
  int16_t drag_screen[4] = {};        // the dragged window, screen corners
  int32_t crosshair_x = 0;            // the cursor at the last crosshair update
  int32_t crosshair_y = 0;
  int32_t band[4] = {};               // the rubber-band line, screen x1, y1, x2, y2
  int16_t step_level_max = GRID_LEVEL_MAX;
  int16_t snap_level_max = GRID_LEVEL_MAX;
  int16_t step_level = 0;
  int16_t snap_level = 0;
  int32_t step_grid = 1;
  int32_t snap_grid = 1;
  int32_t mark_spacing = 1;
  int32_t mark_x0 = 0;                // first grid-mark column and row (world)
  int32_t mark_y0 = 0;
  int32_t mark_cols = 0;
  int32_t mark_rows = 0;
  int16_t exit_units = 0;             // display units at the last viewer exit
  double units_per_pixel_x = 1.0;     // as last read; written from the world window
  double units_per_pixel_y = 1.0;
  // Every byte of the image as last read (zero at start): the reserved ones
  // are written back from here.
  uint8_t image[VIEWER_STATE_SIZE] = {};

  // Not in the record.
  int view_reset_pending = 1;  // recompute the initial view on the next entry
  int first_use_done = 0;
};
extern viewer_state_record viewer_state;

// One zoom-history entry: the view as it was, with what the picture depended
// on and the screen captured for it.
struct viewer_zoom_entry {
  int32_t cx = 0;
  int32_t cy = 0;
  int32_t scale = 1;
  uint8_t step_level = 0;
  uint8_t draw_style = 0;
  uint8_t editing_mode = 0;
  screen_rect* capture = nullptr;  // rect_save of the drawing area, or null
};

// The viewer's zoom history (the 15 stored entries; the depth keeps counting
// beyond them). The viewer keeps its own beside gfx's view_state history,
// which shapewright uses, because its entries carry more.
struct viewer_zoom_record {
  viewer_zoom_entry entries[VIEWER_ZOOM_ENTRIES];
  int16_t depth = 0;
  int captures_exist = 0;  // some entry holds a capture
};
extern viewer_zoom_record viewer_zoom;

// The whole 382-byte image: the viewer's fields, the marking and editing
// fields (encode_edit_state) and the reserved bytes as last read.
void encode_viewer_state(uint8_t* image);
void decode_viewer_state(const uint8_t* image);

// The zoom history as the work file holds it: the depth (i16) and the first
// 18 bytes of each of the 15 entries.
void encode_zoom_history(uint8_t* out);
// Releases the live captures first; no handle read is kept.
void decode_zoom_history(const uint8_t* in);

// Releases every captured screen (from the deepest entry down) and clears
// the flag; nothing when no capture exists.
void discard_zoom_captures();

// The next entry recomputes the initial view: set by restoring work and by
// loading or changing the configuration.
void viewer_request_view_reset();
int viewer_view_reset_pending();
void viewer_clear_view_reset();

// The help-line text of the command loop: "pan:" while panning, "shift:"
// while shifting, else "MO-TARNEX Viewer: press {H} for Help".
const char* viewer_status_text();

// F6: saves the work; 1 saved. Unset, F6 says "not available yet".
void save_work_set_hook(int (*save)());
int save_work_hook_is_set();
// 1 when a save was made (unset: 0 after "not available yet").
int viewer_save_work();
// Called before each key wait; returns 1 when it showed the reminder.
void save_reminder_set_hook(int (*reminder)());
int save_reminder_hook_is_set();
// The reminder (0 when unset).
int viewer_save_reminder();

// Test support: the record, the history (captures released) and the hooks
// as at start-up.
void viewer_state_reset();
