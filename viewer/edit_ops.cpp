// Layers enabled for editing, the start of every edit, offsets and shifts,
// and the helpers of the edit forms.
#include "viewer/edit_ops.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/units.h"
#include "viewer/edit_internal.h"
#include "viewer/mark_items.h"
#include "viewer/render_context.h"

// Keeps the set of layers open to editing and moves whole layers by changing their offsets alone,
// without touching a record. An edit begins with edit_begin, which drops marks and zoom captures.
// The offset form and the end of a shift drag then both go through shift_layers, which tests each
// affected layer before it changes one. Only after that succeeds do the callers store the offset
// and the kind of edit for Undo. The remaining helpers snap default centres and limit typed
// coordinates.
const edit_menu_row EDIT_MENU[EDIT_MENU_ROWS] = {
    {"Undo", "reverse previous action", 'U'},
    {"Setup", "change the \"Setup\" information", 'S'},
    {"Offset", "shifts data by explicit X,Y", 'O'},
    {"Rotate", "rotates data 90/180/-90", 'R'},
    {"mirror X", "mirror data X values", 'X'},
    {"mirror Y", "mirror data Y values", 'Y'},
};

const char* const TXT_CANT_UNDO = "can't undo";
const char* const TXT_VALUE_AT_MAX = "Value was out of range - now set at max";
// The order follows rotation_choice_code: 0 is ROTATE_90, 1 ROTATE_180, 2 ROTATE_MINUS_90.
const char* const TXT_ROTATION_CHOICES[3] = {"90 ", "180", "-90"};

namespace {

void (*discard_hook)() = nullptr;

bool edited_layer(int layer) {
  const int both = LAYER_EDIT_ENABLED | LAYER_HOLDS_DATA;
  return (layer_table[layer].flags & both) == both;
}

bool in_range(int64_t v) { return v >= -EDIT_COORDINATE_LIMIT && v <= EDIT_COORDINATE_LIMIT; }


// The layer offsets (and the data drawn at them) stay within the limit.
bool offset_fits(int layer, int64_t dx, int64_t dy) {
  layer_record& l = layer_table[layer];
  // Summed in 64 bits, so an offset near the int32 limit cannot wrap before the range test sees
  // it.
  const int64_t ox = l.offset_x + dx, oy = l.offset_y + dy;
  if (!in_range(ox) || !in_range(oy)) return false;
  // The box must be current here, because a rotate or mirror rewrites records and only marks the
  // extents stale.
  recompute_extents(layer, 0);
  const extents& e = l.box;
  // A box still at its initial value was widened by no record, so only the offsets need to fit.
  if (e.max_x == EXTENT_MAX_INIT) return true;
  return in_range(e.min_x + ox) && in_range(e.max_x + ox) && in_range(e.min_y + oy) &&
         in_range(e.max_y + oy);
}

void move_box(world_box& b, int64_t dx, int64_t dy) {
  b.x1 = add_clamped(b.x1, dx);
  b.x2 = add_clamped(b.x2, dx);
  b.y1 = add_clamped(b.y1, dy);
  b.y2 = add_clamped(b.y2, dy);
}

}  // namespace

void edit_discard_set_hook(void (*discard)()) { discard_hook = discard; }
int edit_discard_hook_is_set() { return discard_hook ? 1 : 0; }

void edit_discard_captures() {
  if (discard_hook) discard_hook();
}

int edit_state_normalise(int layer) {
  if (!layer_index_valid(layer)) return 0;
  layer_record& l = layer_table[layer];
  if (!aperture_set(l.aperture_set)) {
    l.flags &= LAYER_HOLDS_DATA;
  } else if ((l.flags & (LAYER_HOLDS_DATA | LAYER_SHOWN)) != (LAYER_HOLDS_DATA | LAYER_SHOWN)) {
    l.flags = static_cast<uint8_t>(l.flags & ~LAYER_EDIT_ENABLED);
  }
  return (l.flags & LAYER_EDIT_ENABLED) ? 1 : 0;
}

int recount_edit_enabled(int normalise) {
  int count = 0;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (normalise) edit_state_normalise(layer);
    count += (layer_table[layer].flags & LAYER_EDIT_ENABLED) != 0;
  }
  edit_state.edit_enabled_count = static_cast<int16_t>(count);
  return count;
}

int edit_layers_apply(const bool in_list[LAYER_COUNT]) {
  // Normalising first clears the edit flag of hidden layers and gives a true starting count. The
  // loop then adjusts that count only where a flag really changes.
  recount_edit_enabled(1);
  recount_marked_layers();
  int16_t& count = edit_state.edit_enabled_count;
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    layer_record& l = layer_table[layer];
    const bool enabled = (l.flags & LAYER_EDIT_ENABLED) != 0;
    if (!in_list[layer]) {
      if (enabled) {
        l.flags = static_cast<uint8_t>(l.flags & ~LAYER_EDIT_ENABLED);
        --count;
      }
    } else if (l.flags & LAYER_SHOWN) {
      l.flags |= LAYER_EDIT_ENABLED;
      if (!enabled) ++count;
    }
  }
  return 0;
}

int edit_begin() {
  clear_marks();
  edit_discard_captures();
  layer_table[0].edited |= 0x03;
  return 1;
}

int shift_layers(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return 0;
  // Checks all layers before the second loop moves the first one, so a refusal leaves no layer
  // shifted against the others.
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (edited_layer(layer) && !offset_fits(layer, dx, dy)) {
      message_error("offset would move layer %d beyond the coordinate range - nothing moved",
                    layer + 1);
      return -1;
    }
  }
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (!edited_layer(layer)) continue;
    layer_record& l = layer_table[layer];
    l.offset_x += dx;
    l.offset_y += dy;
  }
  edit_state_record& s = edit_state;
  if (s.nearest_valid) {
    s.nearest_x = add_clamped(s.nearest_x, dx);
    s.nearest_y = add_clamped(s.nearest_y, dy);
  }
  // Copies marked_window as it stands now, so a caller that moves the window must do so before
  // calling.
  s.saved_marked = s.marked_window;
  edit_discard_captures();
  return 1;
}

int offset_apply(int32_t dx, int32_t dy) {
  edit_state_record& s = edit_state;
  const world_box before = s.marked_window;
  // Moved ahead of shift_layers, which copies the window into saved_marked. On refusal the old
  // window is put back below.
  if (s.marked_present) move_box(s.marked_window, dx, dy);
  const int r = shift_layers(dx, dy);
  if (r < 0) {
    s.marked_window = before;
    return -1;
  }
  // Also reached with a zero offset, where shift_layers returns 0: the edit still counts as
  // applied and becomes the last one.
  s.last_offset_x = dx;
  s.last_offset_y = dy;
  s.last_edit = EDIT_OFFSET;
  return 1;
}

void shift_drag_start(int32_t cursor_x, int32_t cursor_y) {
  edit_begin();
  edit_state.drag_mode = DRAG_SHIFT;
  edit_state.drag_start_x = cursor_x;
  edit_state.drag_start_y = cursor_y;
}

int shift_drag_end(int32_t cursor_x, int32_t cursor_y) {
  edit_state_record& s = edit_state;
  if (s.drag_mode != DRAG_SHIFT) return 0;
  // Ended before the range checks, so a refused shift does not leave the drag running.
  s.drag_mode = DRAG_NONE;
  // Two int32 positions can differ by more than int32 holds. The 64-bit difference is
  // range-checked first, which makes the later casts lossless.
  const int64_t dx = int64_t{cursor_x} - s.drag_start_x;
  const int64_t dy = int64_t{cursor_y} - s.drag_start_y;
  if (!in_range(dx) || !in_range(dy)) {
    message_error("offset would move layer data beyond the coordinate range - nothing moved");
    return -1;
  }
  const int r = shift_layers(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
  if (r < 0) return -1;
  s.last_offset_x = static_cast<int32_t>(dx);
  s.last_offset_y = static_cast<int32_t>(dy);
  s.last_edit = EDIT_OFFSET;
  return 1;
}

int32_t snap_to_grid(int32_t value, int axis, int enabled, const edit_grid& grid) {
  if (!enabled || grid.snap_grid <= 0) return value;
  const int64_t origin = axis < 0 ? 0 : axis == 0 ? grid.user_origin_x : grid.user_origin_y;
  const int64_t g = grid.snap_grid;
  // The remainder takes the sign of the distance from the origin, so both sides round
  // symmetrically. With grid 100 and origin 0, 130 gives r = 30 and becomes 100; 150 gives r = 50,
  // which is not below 50, and becomes 200; -150 gives r = -50 and becomes -150 - (100 - 50) =
  // -200.
  const int64_t r = (int64_t{value} - origin) % g;
  if (r == 0) return value;
  int64_t v = value;
  if ((r < 0 ? -r : r) < g / 2) {
    v -= r;
  } else if (r > 0) {
    v += g - r;
  } else {
    v -= g + r;
  }
  return add_clamped(v, 0);
}

void edit_default_centre(int32_t cursor_x, int32_t cursor_y, int snap, const edit_grid& grid,
                         int32_t* x, int32_t* y) {
  const edit_state_record& s = edit_state;
  int64_t cx = cursor_x, cy = cursor_y;
  if (s.marked_present) {
    // The 64-bit sum cannot overflow, and the middle is the same whichever way round the corners
    // are stored.
    cx = (int64_t{s.marked_window.x1} + s.marked_window.x2) / 2;
    cy = (int64_t{s.marked_window.y1} + s.marked_window.y2) / 2;
  }
  *x = snap_to_grid(static_cast<int32_t>(cx), 0, snap, grid);
  *y = snap_to_grid(static_cast<int32_t>(cy), 1, snap, grid);
}

int coordinate_field_check(double* value, int unit) {
  const double per_unit = unit_of(unit).per_unit;
  const double nm = *value * per_unit;
  // Compared in nanometres but corrected in display units. With per_unit 1,000,000, an entry of
  // 3000 is 3,000,000,000 nm and becomes (2147473647 - 1000000) / 1000000 = 2146.473647, which
  // passes a repeated check. A value exactly at the limit is accepted.
  if (nm > EDIT_COORDINATE_LIMIT) {
    *value = (EDIT_COORDINATE_LIMIT - per_unit) / per_unit;
  } else if (nm < -EDIT_COORDINATE_LIMIT) {
    *value = (-EDIT_COORDINATE_LIMIT + per_unit) / per_unit;
  } else {
    return 0;
  }
  message_error("%s", TXT_VALUE_AT_MAX);
  return 1;
}
