// Undo of the last edit. The edit is not forgotten: a second Undo applies it
// again (the offset is negated again, 2 - choice gives the first rotation
// back, a mirror is its own inverse). Marks and the edited byte are left as
// they are.
#include <cstdint>

#include "core/messages.h"
#include "viewer/edit_internal.h"
#include "viewer/edit_ops.h"
#include "viewer/render_context.h"

int undo_edit() {
  edit_state_record& s = edit_state;
  switch (s.last_edit) {
    case EDIT_NONE:
      message_error("%s", TXT_CANT_UNDO);
      return 0;
    case EDIT_OFFSET: {
      const world_box window = s.marked_window;
      if (s.marked_present) {
        s.marked_window = {add_clamped(window.x1, -int64_t{s.last_offset_x}),
                           add_clamped(window.y1, -int64_t{s.last_offset_y}),
                           add_clamped(window.x2, -int64_t{s.last_offset_x}),
                           add_clamped(window.y2, -int64_t{s.last_offset_y})};
      }
      // The negated offset puts the layers back where they were, so it fits
      // unless something else moved them since.
      if (shift_layers(-s.last_offset_x, -s.last_offset_y) < 0) {
        s.marked_window = window;
        return -1;
      }
      s.last_offset_x = -s.last_offset_x;
      s.last_offset_y = -s.last_offset_y;
      edit_discard_captures();
      break;
    }
    case EDIT_ROTATE: {
      const int16_t choice = s.rotation_choice;
      const world_box window = s.marked_window;
      s.rotation_choice = static_cast<int16_t>(2 - choice);
      s.marked_window = s.saved_marked;
      if (rotate_layers(s.rotation_choice) < 0) {
        s.rotation_choice = choice;
        s.marked_window = window;
        return -1;
      }
      edit_discard_captures();
      break;
    }
    case EDIT_MIRROR_X:
    case EDIT_MIRROR_Y:
      if (mirror_layers(s.last_edit == EDIT_MIRROR_X ? 0 : 1) < 0) return -1;
      edit_discard_captures();
      break;
    default:
      break;
  }
  return 1;
}
