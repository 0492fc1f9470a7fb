// The drill rack editor.
#include "frame/rack_editor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_records.h"
#include "data/drill_rack.h"
#include "data/units.h"
#include "frame/invisible_form.h"
#include "frame/list_screens.h"
#include "ui/color_roles.h"
#include "ui/form_editors.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/range_list.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

// The window: under the menu bar and the help line, on the right.
constexpr int TOP = 3;
constexpr int BOTTOM = 22;
constexpr int LEFT = 50;
constexpr int INNER_WIDTH = 26;
// The offset counts from the first column inside the frame: with the window's left edge at 50, the
// field starts at 50 + 1 + 5 = 56.
constexpr int DIAMETER_COLUMN = 5;  // after "T%-3d "
constexpr int DIAMETER_WIDTH = 6;   // "%-6.*f"

const menu_item RACK_ITEMS[] = {
    {"Add", "Add a drill to list", KEY_CTRL_A},
    {"Remove", "Remove this drill from list", KEY_CTRL_R},
    {"Invisible", "Make drill(s) (in)visible", KEY_ALT_I},
    {"\\Units", "Set units inch/mm", KEY_CTRL_U},
    {"Jump", "go to position...", KEY_CTRL_J},
    {"Print", "write to a printable file", KEY_ALT_P},
    {"Exit{ }", "Done here", KEY_ESC},
};
constexpr int RACK_ITEM_COUNT = sizeof RACK_ITEMS / sizeof RACK_ITEMS[0];

// Keys that end typing in the diameter field and are then handled by the loop in rack_editor. The
// list is closed by 0, since no count is passed with it.
const int DIAMETER_EXITS[] = {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN,
                              KEY_CTRL_PGUP, KEY_CTRL_PGDN, KEY_CTRL_A, KEY_CTRL_R, KEY_ALT_I, KEY_CTRL_U,
                              KEY_CTRL_J, KEY_ALT_P, KEY_POPUP, 0};

struct rack_editor_state {
  int window = -1;
};
// Shared with the helpers below, which reach the window through it; -1 means that no editor window
// is open.
rack_editor_state editor;

// Without a rack there is no header byte to read, so millimetres are assumed.
int rack_units_now() {
  const uint8_t* rack = drill_rack();
  return rack ? rack[SET_UNITS] : UNIT_MM;
}

// With `copy` set, the line goes into that buffer and nothing is painted; otherwise it is written
// to the screen.
void draw_drill(int entry, char* copy) {
  char text[LIST_COPY_SIZE];
  rack_editor_line(entry, text, sizeof text);
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text);
    return;
  }
  // Invisible drills in the dim colour.
  color_role_set(rack_is_invisible(entry) ? ROLE_PLAIN : ROLE_VALUE);
  const int length = static_cast<int>(std::strlen(text));
  text_out(text);
  // Blanks up to the inner width wipe what a longer line left behind: a line of 20 characters is
  // followed by 6.
  text_blank(INNER_WIDTH - length);
  color_role_set(ROLE_VALUE);
}

// The stored integer times the unit's factor gives the diameter in the rack's present units. A
// rack must be loaded and `position` must lie in it.
double shown_diameter(int position) {
  const unit_info& u = unit_of(rack_units_now());
  return get_i32(rack_entry_at(drill_rack(), position) + RKE_DIAMETER) * u.per_internal;
}

// Starts the list again after the number of drills may have changed. Removing the last of 5 drills
// at position 4 leaves a count of 4, so the cursor moves to 3; an empty rack gives -1, which
// becomes 0.
void restart(int cursor) {
  const int count = drill_rack_count();
  if (cursor >= count) cursor = count - 1;
  list_view_start(editor.window, cursor < 0 ? 0 : cursor, count, draw_drill);
}

// The user counts from 1 and the list from 0, so 12 goes to entry 11. Zero or a negative answer
// leaves the cursor alone without a message.
void jump() {
  const long to = prompt_number("Go to position", nullptr, 3, -1);
  if (to <= 0) return;
  if (to > drill_rack_count()) {
    message_error(TXT_RANGE_OUTSIDE, static_cast<int>(to), drill_rack_count());
    return;
  }
  list_view_goto(editor.window, static_cast<int>(to - 1), draw_drill);
}

void invisible(int position, bool* changed) {
  std::vector<int> positions;
  int to = 0;
  if (invisible_form(drill_rack_count(), position, rack_is_invisible(position), &positions, &to) != 1) return;
  // The change is noted and the list redrawn only if the rack reports at least one drill altered.
  if (rack_set_invisible(positions.data(), static_cast<int>(positions.size()), to) > 0) {
    *changed = true;
    list_view_redraw(editor.window, draw_drill);
  }
}

}  // namespace

int rack_editor(int start_position, int pick) {
  if (!drill_rack()) {
    message_error("%s", TXT_NO_RACK);
    return pick ? -1 : start_position;
  }
  editor.window = window_open(TOP, LEFT, BOTTOM, LEFT + INNER_WIDTH + 1, ROLE_VALUE);
  if (editor.window < 0) {
    editor = rack_editor_state{};
    return pick ? -1 : start_position;
  }
  window_title(editor.window, "Drill Rack %s", shown_name(drill_rack_name()).c_str());
  window_header(editor.window, "%s", TXT_RACK_HEADING);
  input_context saved;
  // The caller's input context is saved before this menu is attached, so that the restore at the
  // end undoes the attachment.
  input_context_save(&saved);
  menu_attach(RACK_ITEMS, RACK_ITEM_COUNT);
  restart(start_position);
  bool changed = false;
  int result = -1;
  for (;;) {
    // Position and row are fetched again on each pass, because the previous key may have moved the
    // cursor or scrolled the list.
    const int position = list_view_current(editor.window);
    const int row = list_view_screen_row(editor.window, position);
    const int column = window_get(editor.window)->left + 1 + DIAMETER_COLUMN;
    int key = 0;
    if (pick) {
      help_line("%s", "press {Enter} to select a drill, {Esc} for no change");
      cursor_set(row, column);
      key = key_read();
      if (key == KEY_ENTER) {
        result = position;
        break;
      }
    } else {
      help_line("diameter in %s ({ClickCenter} or {Ctrl M} for menu)", unit_name(rack_units_now()));
      const unit_info& u = unit_of(rack_units_now());
      const double before = shown_diameter(position);
      // The whole digits get what the field leaves after the decimals and the point: with 3
      // decimals, 6 - 3 - 1 = 2.
      const double value =
          edit_real(row, column, before, &key, DIAMETER_WIDTH - u.decimals - 1, u.decimals, DIAMETER_EXITS);
      // Esc drops the typed value. An untouched value is not written back, so moving through the
      // list does not count as a change.
      if (key != KEY_ESC && value != before && rack_set_diameter(position, value) == 1) changed = true;
      list_view_draw_entry(editor.window, position, draw_drill);
    }
    if (key == KEY_ESC) {
      result = pick ? -1 : position;
      break;
    }
    // The menu is attached while picking too, so its editing keys can arrive here and have to be
    // ignored.
    const bool edits = !pick;
    switch (key) {
      case KEY_CTRL_A:
        if (edits && rack_insert_drill(position, list_system_units()) == 1) {
          changed = true;
          restart(position);
        }
        break;
      case KEY_CTRL_R:
        if (edits && rack_remove_drill(position) == 1) {
          changed = true;
          restart(position);
        }
        break;
      case KEY_ALT_I:
        if (edits) invisible(position, &changed);
        break;
      case KEY_CTRL_U:
        if (edits) {
          rack_cycle_units();
          changed = true;
          list_view_redraw(editor.window, draw_drill);
        }
        break;
      case KEY_CTRL_J:
        jump();
        break;
      case KEY_ALT_P:
        list_print_window(editor.window, draw_drill);
        break;
      // Tab ends the field, which has stored the value above, but does not move the cursor.
      case KEY_TAB:
      case KEY_SHIFT_TAB:
        break;
      default:
        list_view_key(key, editor.window, draw_drill);
        break;
    }
  }
  input_context_restore(&saved);
  window_close(editor.window);
  editor = rack_editor_state{};
  if (changed) list_redraw_needed();
  return result;
}
