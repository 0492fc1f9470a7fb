// The state of marking and editing in the viewer: editing mode, marking
// state and windows, the nearest item, the last edit that Undo reverses with
// its offset, rotation choice and centre, and the shift drag. Owns
// `edit_state` and its fields' bytes in the viewer state record that the
// work file saves (everything else of that record belongs to the viewer).
#pragma once

#include <cstdint>

// The viewer state record is saved and restored as one 382-byte image.
inline constexpr int VIEWER_STATE_SIZE = 382;

// Offsets of the marking and editing fields in that image.
inline constexpr int VS_QUERY_WINDOW = 44;     // i32 x4: the last query box (world)
inline constexpr int VS_NEAREST_X = 92;        // i32 x2
inline constexpr int VS_NEAREST_VALID = 100;   // i16
inline constexpr int VS_MARKING_STATE = 110;   // i16
inline constexpr int VS_MARKED_PRESENT = 112;  // i16
inline constexpr int VS_DRAGGED_WINDOW = 124;  // i32 x4: dragged window, world corners
inline constexpr int VS_MARKED_WINDOW = 140;   // i32 x4
inline constexpr int VS_LAST_OFFSET = 172;     // i32 x2
inline constexpr int VS_DRAG_START = 188;      // i32 x2
inline constexpr int VS_EDITING_MODE = 196;    // i16
inline constexpr int VS_SELECTED_LAYERS = 198; // i32 x2: per kind, layers carrying mark 0x04
inline constexpr int VS_MARKED_COUNT = 206;    // i32 x2: per kind, records carrying mark 0x10
inline constexpr int VS_LAST_EDIT = 214;       // i16
inline constexpr int VS_ROTATION_CHOICE = 216; // i16
inline constexpr int VS_EDIT_CENTRE = 218;     // i32 x2
inline constexpr int VS_SAVED_MARKED = 226;    // i32 x4
static_assert(VS_SAVED_MARKED + 16 <= VIEWER_STATE_SIZE);

enum editing_mode_code { EDIT_PADS = 0, EDIT_TRACES = 1, EDIT_BOTH = 2, EDIT_COPIES = 3 };

// Marking state: a window has been dragged and waits for zoom or query;
// MARK_WINDOW_MARKED is added when it holds marked items.
inline constexpr int MARK_WINDOW_READY = 8;
inline constexpr int MARK_WINDOW_MARKED = 0x10;

enum last_edit_code { EDIT_NONE = 0, EDIT_OFFSET = 3, EDIT_ROTATE = 6, EDIT_MIRROR_X = 7,
                      EDIT_MIRROR_Y = 8 };
enum rotation_choice_code { ROTATE_90 = 0, ROTATE_180 = 1, ROTATE_MINUS_90 = 2 };
enum drag_mode_code { DRAG_NONE = 0, DRAG_PAN = 1, DRAG_SHIFT = 2 };

// A box in world coordinates, corners in any order.
struct world_box {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct edit_state_record {
  int16_t editing_mode = EDIT_BOTH;

  int16_t marking_state = 0;
  int16_t marked_present = 0;  // MARK_WINDOW_MARKED while a marked window exists
  world_box query_window;      // the last query box
  world_box dragged_window;    // the window that waits (marking state 8)
  world_box marked_window;
  world_box saved_marked;      // its copy, refreshed by every edit

  // Per kind, the layers whose flag summary holds mark 0x04 and mark 0x10.
  int32_t selected_layers[2] = {};
  int32_t queried_layers[2] = {};

  int32_t nearest_x = 0;  // the nearest item found, world coordinates
  int32_t nearest_y = 0;
  int16_t nearest_valid = 0;

  int16_t last_edit = EDIT_NONE;
  int32_t last_offset_x = 0;
  int32_t last_offset_y = 0;
  int16_t rotation_choice = ROTATE_90;
  int32_t edit_centre_x = 0;  // rotation centre; the mirror axis value of its axis
  int32_t edit_centre_y = 0;

  int16_t drag_mode = DRAG_NONE;
  int32_t drag_start_x = 0;
  int32_t drag_start_y = 0;

  // Not saved with the work.
  char edit_layers_text[41] = "all";  // the "Layers" field of the edit forms
  int16_t edit_enabled_count = 0;
};
extern edit_state_record edit_state;

// Writes the fields above into their places of a viewer state image; the
// other bytes of the image are left as they are. The marked counts come from
// the record store's running counters.
void encode_edit_state(uint8_t* viewer_image);
// Reads them back (the marked counts into the store's counters); the text
// of the "Layers" field, the enabled count and the drag mode are not in the
// image and stay.
void decode_edit_state(const uint8_t* viewer_image);

// Test support: the state as at start-up.
void edit_state_reset();
