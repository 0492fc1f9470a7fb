// The marking and editing state and its bytes in the viewer state record.
#include "viewer/edit_state.h"

#include "data/layer_store.h"
#include "data/records.h"
#include "platform/byte_image.h"

// Holds the one shared editing state and converts it to and from fixed places in the viewer state
// image. Encoding and decoding mirror each other, so a change to one needs the same change in the
// other, or saved work reads back wrongly. The marked counts take a different path: they are read
// from the record store's counters when saving and put back there when loading.
edit_state_record edit_state;

namespace {

// Takes 16 bytes in the order x1, y1, x2, y2, which get_box relies on; corners are not sorted.
void put_box(uint8_t* p, const world_box& b) {
  put_i32(p, b.x1);
  put_i32(p + 4, b.y1);
  put_i32(p + 8, b.x2);
  put_i32(p + 12, b.y2);
}

world_box get_box(const uint8_t* p) {
  return {get_i32(p), get_i32(p + 4), get_i32(p + 8), get_i32(p + 12)};
}

// Fits a store counter into its 32-bit field: a larger count is saved as INT32_MAX and a negative
// one as 0.
int32_t counter_value(long n) {
  if (n > INT32_MAX) return INT32_MAX;
  if (n < 0) return 0;
  return static_cast<int32_t>(n);
}

}  // namespace

// The caller provides the whole image; the last box written ends at byte 226 + 16 = 242.
void encode_edit_state(uint8_t* image) {
  const edit_state_record& s = edit_state;
  put_box(image + VS_QUERY_WINDOW, s.query_window);
  put_i32(image + VS_NEAREST_X, s.nearest_x);
  put_i32(image + VS_NEAREST_X + 4, s.nearest_y);
  put_i16(image + VS_NEAREST_VALID, s.nearest_valid);
  put_i16(image + VS_MARKING_STATE, s.marking_state);
  put_i16(image + VS_MARKED_PRESENT, s.marked_present);
  put_box(image + VS_DRAGGED_WINDOW, s.dragged_window);
  put_box(image + VS_MARKED_WINDOW, s.marked_window);
  put_i32(image + VS_LAST_OFFSET, s.last_offset_x);
  put_i32(image + VS_LAST_OFFSET + 4, s.last_offset_y);
  put_i32(image + VS_DRAG_START, s.drag_start_x);
  put_i32(image + VS_DRAG_START + 4, s.drag_start_y);
  put_i16(image + VS_EDITING_MODE, s.editing_mode);
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    put_i32(image + VS_SELECTED_LAYERS + 4 * kind, s.selected_layers[kind]);
    put_i32(image + VS_MARKED_COUNT + 4 * kind,
            counter_value(marked_record_count(kind, REC_QUERIED)));
  }
  put_i16(image + VS_LAST_EDIT, s.last_edit);
  put_i16(image + VS_ROTATION_CHOICE, s.rotation_choice);
  put_i32(image + VS_EDIT_CENTRE, s.edit_centre_x);
  put_i32(image + VS_EDIT_CENTRE + 4, s.edit_centre_y);
  put_box(image + VS_SAVED_MARKED, s.saved_marked);
}

void decode_edit_state(const uint8_t* image) {
  edit_state_record& s = edit_state;
  s.query_window = get_box(image + VS_QUERY_WINDOW);
  s.nearest_x = get_i32(image + VS_NEAREST_X);
  s.nearest_y = get_i32(image + VS_NEAREST_X + 4);
  s.nearest_valid = get_i16(image + VS_NEAREST_VALID);
  s.marking_state = get_i16(image + VS_MARKING_STATE);
  s.marked_present = get_i16(image + VS_MARKED_PRESENT);
  s.dragged_window = get_box(image + VS_DRAGGED_WINDOW);
  s.marked_window = get_box(image + VS_MARKED_WINDOW);
  s.last_offset_x = get_i32(image + VS_LAST_OFFSET);
  s.last_offset_y = get_i32(image + VS_LAST_OFFSET + 4);
  s.drag_start_x = get_i32(image + VS_DRAG_START);
  s.drag_start_y = get_i32(image + VS_DRAG_START + 4);
  s.editing_mode = get_i16(image + VS_EDITING_MODE);
  // The record store keeps its own copies switch, so it must be set again from the restored mode.
  set_editing_copies(s.editing_mode == EDIT_COPIES);
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    s.selected_layers[kind] = get_i32(image + VS_SELECTED_LAYERS + 4 * kind);
    // Cleared first because the saved count is added, not assigned; a count left from earlier work
    // would otherwise be included.
    clear_marked_records(kind, REC_QUERIED);
    add_marked_records(kind, REC_QUERIED, get_i32(image + VS_MARKED_COUNT + 4 * kind));
  }
  s.last_edit = get_i16(image + VS_LAST_EDIT);
  s.rotation_choice = get_i16(image + VS_ROTATION_CHOICE);
  s.edit_centre_x = get_i32(image + VS_EDIT_CENTRE);
  s.edit_centre_y = get_i32(image + VS_EDIT_CENTRE + 4);
  s.saved_marked = get_box(image + VS_SAVED_MARKED);
}

// Puts back the defaults of the record alone, such as EDIT_BOTH and the layers text "all". The
// store's marked counters and copies switch are not touched.
void edit_state_reset() { edit_state = edit_state_record{}; }
