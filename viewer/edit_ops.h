// The edit operations of the viewer on whole layers: choosing the layers
// enabled for editing, Offset and the shift by dragging (layer offsets
// only), Rotate by 90/180/-90 and mirror X / mirror Y (every record's
// coordinates rewritten), Undo of the last edit (and Undo of that Undo), and
// the helpers of the edit forms (snapped default centres, the coordinate
// field check). State in edit_state; the forms only gather the values and
// call the *_apply functions.
//
// Rotating, mirroring and offsetting never wrap a coordinate around: an edit
// that would put any coordinate of an affected layer (or a layer offset)
// beyond +-2,147,473,647 nm is refused as a whole with a message, and
// nothing is changed, so that Undo always has an exact inverse.
#pragma once

#include <cstdint>

#include "data/layer_table.h"
#include "viewer/edit_state.h"

// The largest coordinate an edit may produce (the limit of the entry forms).
inline constexpr int32_t EDIT_COORDINATE_LIMIT = 2147473647;

// The Edit menu, in order: label, help line, key.
struct edit_menu_row {
  const char* label;
  const char* help;
  int key;
};
inline constexpr int EDIT_MENU_ROWS = 6;
extern const edit_menu_row EDIT_MENU[EDIT_MENU_ROWS];

extern const char* const TXT_CANT_UNDO;       // "can't undo"
extern const char* const TXT_VALUE_AT_MAX;    // "Value was out of range - now set at max"
extern const char* const TXT_ROTATION_CHOICES[3];  // "90 ", "180", "-90"

// ---- Layers enabled for editing ----------------------------------------

// A layer whose aperture set is not loaded keeps only its holds-data flag;
// otherwise one that holds no data or is not shown loses flag 0x08. 1 when
// the layer stays enabled for editing.
int edit_state_normalise(int layer);
// Counts the layers with flag 0x08 into edit_state.edit_enabled_count,
// normalising each first when `normalise` is set.
int recount_edit_enabled(int normalise);
// The "Layers" field once its text is parsed (`in_list[i]` for layer i,
// 0-based): layers not in the list lose flag 0x08, shown layers in the list
// gain it; hidden layers are never enabled. Returns 0 (the field is
// accepted).
int edit_layers_apply(const bool in_list[LAYER_COUNT]);

// ---- Before every edit --------------------------------------------------

// Drops every mark, discards the zoom captures and counts the work as edited
// (bits 0-1 of layer 0's edited byte). Returns 1.
int edit_begin();
// The viewer's discard of its zoom captures, called whenever an edit changes
// the picture. Null: there are none (a program without a viewer screen).
void edit_discard_set_hook(void (*discard_zoom_captures)());
int edit_discard_hook_is_set();

// ---- Offset and shift ---------------------------------------------------

// Adds (dx, dy) to the offsets of the layers enabled for editing that hold
// data; a remembered nearest item moves along; the marked window's copy is
// refreshed. 1 done, 0 nothing to do (both 0), -1 refused (range).
int shift_layers(int32_t dx, int32_t dy);
// The confirmed Offset form: the values become the last offset and the last
// edit, the marked window moves with them. 1 applied, -1 refused (nothing
// changed, the last edit stays as it was).
int offset_apply(int32_t dx, int32_t dy);
// The right-button drag: the start runs edit_begin and remembers the cursor;
// the end shifts by the cursor movement. The end returns 1 (redraw), or 0
// when no shift drag was running, -1 refused.
void shift_drag_start(int32_t cursor_x, int32_t cursor_y);
int shift_drag_end(int32_t cursor_x, int32_t cursor_y);

// ---- Rotate and mirror --------------------------------------------------

// Rotates the records of every layer enabled for editing that holds data by
// `choice` (ROTATE_90 counter-clockwise, ROTATE_180, ROTATE_MINUS_90) about
// edit_state's centre; on +-90 the aperture positions follow their R90
// partners (not on drill layers) and a marked window turns with the data.
// 1 done, -1 refused (range).
int rotate_layers(int choice);
// The confirmed Rotate form (centre in world coordinates). 1 applied, -1
// refused: centre, choice and last edit stay as they were.
int rotate_apply(int choice, int32_t centre_x, int32_t centre_y);

// Mirrors the records about edit_state's centre on `axis` (0 X values about
// the centre's X, 1 Y values about its Y); arcs change direction. 1 done,
// -1 refused (range).
int mirror_layers(int axis);
// The confirmed mirror X / mirror Y form. 1 applied, -1 refused.
int mirror_apply(int axis, int32_t value);

// ---- Undo ---------------------------------------------------------------

// Reverses the last edit without forgetting it, so that a second Undo
// applies it again. 1 done (redraw), 0 "can't undo", -1 refused.
int undo_edit();

// ---- Form helpers -------------------------------------------------------

// The grid and the user origin the forms work in.
struct edit_grid {
  int32_t snap_grid = 0;
  int32_t user_origin_x = 0;
  int32_t user_origin_y = 0;
};
// Rounds `value` to the snap grid measured from the user origin of `axis`
// (0 X, 1 Y; negative: from 0); an exact half rounds away from the origin.
// Unchanged when `enabled` is 0 or the grid is not positive.
int32_t snap_to_grid(int32_t value, int axis, int enabled, const edit_grid& grid);
// The default centre of Rotate and the mirrors: the middle of the marked
// window when one is marked, else the cursor; then snapped when `snap`.
void edit_default_centre(int32_t cursor_x, int32_t cursor_y, int snap, const edit_grid& grid,
                         int32_t* x, int32_t* y);
// A coordinate entered in display `unit`: beyond +-2,147,473,647 nm it is
// set to that limit less one display unit with "Value was out of range -
// now set at max" and the result is 1; else 0.
int coordinate_field_check(double* value, int unit);
