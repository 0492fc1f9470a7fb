// The aperture list editor.
#include "frame/aperture_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/units.h"
#include "frame/invisible_form.h"
#include "frame/list_screens.h"
#include "frame/rack_editor.h"
#include "ui/color_roles.h"
#include "ui/form_editors.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/line_edit.h"
#include "ui/list_pick.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/prompts.h"
#include "ui/range_list.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Shows an aperture list in a window as wide as the screen, where it can be edited field by field
// or merely looked through. After setting up the shared state `editor`, aperture_editor loops: the
// field under the cursor yields a key and may store a new value, the line is redrawn, and
// command() carries out what the key asks. Editing and inspection share command(), which turns
// down changing keys during inspection. Successful changes are gathered in one changed flag, which
// on leaving goes to finish_aperture_list_edit and decides whether a redraw is asked for. The
// drawing callback finds its list through `editor`, so the state must be set before the list view
// starts.
const char* const TXT_INSPECTION_ONLY = "Inspection only - use Edit to change";

namespace {

constexpr int TOP = 3;
constexpr int BOTTOM = 22;

// The columns of an editor line ("%3d T%-3d %-3d %c%-4d %s%-9s " and the
// dimensions): where each field's value starts and how wide it is.
enum column_index { COL_TOOL, COL_R90, COL_CODE, COL_TYPE, COL_X, COL_Y, COL_COUNT };
// Offsets inside the line, counted from 0. The drill number starts at 5 after three digits, a
// blank and the T; R90 follows at 5 + 3 + 1 = 9, the code at 9 + 3 + 1 + 1 = 14 behind its letter,
// and X at 20 + 9 + 1 = 30. A change of the line format has to be repeated here, or the fields
// open over the wrong text.
constexpr int COLUMN_AT[COL_COUNT] = {5, 9, 14, 20, 30, 43};
// Indexed by column, so COL_TOOL, COL_R90 and COL_CODE must remain the first three enumerators.
constexpr int NUMBER_WIDTH[3] = {3, 3, 4};
constexpr int DIMENSION_WIDTH = 7;  // "%-7.*f"
constexpr int CUSTOM_NAME_LENGTH = APERTURE_NAME_SIZE - 1;

// Each entry carries the key code of its command, the same code that command() switches on, so a
// new entry needs a case there too.
const menu_item EDITOR_ITEMS[] = {
    {"Add", "Insert a new aperture in this list", KEY_CTRL_A},
    {"Remove", "Delete aperture (collapes list)", KEY_CTRL_R},
    {"Sort", "sort aperture list on ascending D codes", KEY_CTRL_S},
    {"R90", "automatically set R90 codes", KEY_ALT_R},
    {"Invisible", "make aperture(s) (in)visible", KEY_ALT_I},
    {"\\Units", "set units to mm or inch", KEY_CTRL_U},
    {"drill rack", "inspect current drill rack", KEY_F10},
    {"Jump", "go to position...", KEY_CTRL_J},
    {"Print", "make a printable copy of list", KEY_ALT_P},
    {"Exit{ }", "Done here", KEY_ESC},
};
constexpr int EDITOR_ITEM_COUNT = sizeof EDITOR_ITEMS / sizeof EDITOR_ITEMS[0];

// Keys that end typing in a field and are handed on to command(). A command key left out of this
// list would not get there from a number, dimension or name field. The closing 0 ends the list.
const int FIELD_EXITS[] = {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_CTRL_PGUP,
                           KEY_CTRL_PGDN, KEY_CTRL_A, KEY_CTRL_R, KEY_CTRL_S, KEY_ALT_R, KEY_ALT_I, KEY_CTRL_U,
                           KEY_F10, KEY_CTRL_J, KEY_ALT_P, KEY_CTRL_D, KEY_CTRL_E, KEY_F1, -84, -85, -86, -87,
                           -88, -89, -90, -91, -92, -93, KEY_ALT_F1, KEY_ALT_F2, KEY_POPUP, 0};

// The column survives a move to another line and is clamped there, because lines differ in how
// many columns they have.
struct aperture_editor_state {
  int set = 0;
  int window = -1;
  int column = COL_TOOL;
  bool changed = false;
};
// One instance for the whole file, since draw_entry is given just an entry number and has to learn
// the list and window from here. A second editor opened inside the first would overwrite it.
aperture_editor_state editor;

uint8_t* list_now() { return aperture_list(editor.set); }
// Without a list the count is 0, which keeps the position tests in the loop false. entry_now and
// type_of make no such test and need a loaded list.
int count_now() { return list_now() ? set_count(list_now()) : 0; }
const uint8_t* entry_now(int position) { return aperture_entry_at(list_now(), position); }
// The type byte also carries the APERTURE_INVISIBLE flag, so it is masked before it is compared
// with a type.
int type_of(int position) { return entry_now(position)[APE_TYPE] & APERTURE_TYPE_MASK; }

bool has_y(int type) {
  return type == APT_RECTANGLE || type == APT_OBLONG || type == APT_ANNULUS || type == APT_THERMAL ||
         type == APT_TARGET;
}
// For types without a second dimension the cursor stops at X. Custom types are among them, and
// their file name is edited in the X column.
int last_column(int position) { return has_y(type_of(position)) ? COL_Y : COL_X; }

// Serves two purposes: given a copy buffer, which must hold LIST_COPY_SIZE characters, it puts the
// line there and leaves the screen alone; otherwise it writes at the current text position.
void draw_entry(int entry, char* copy) {
  char text[LIST_COPY_SIZE];
  format_aperture_line(list_now(), entry, text, sizeof text);
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text);
    return;
  }
  const int width = window_interior_columns(editor.window);
  // The text is cut to the window and the rest blanked, so a shorter line leaves no remains of a
  // longer one.
  const int length = std::min(static_cast<int>(std::strlen(text)), width);
  text[length] = '\0';
  text_out(text);
  text_blank(width - length);
}

// Needed after the number of entries changed, as the view is given its count at the start. The
// cursor is clamped: when the last of ten entries goes, 9 becomes 8. The list must hold at least
// one entry, because std::clamp requires bounds in order.
void restart(int cursor) {
  const int count = count_now();
  list_view_start(editor.window, std::clamp(cursor, 0, count - 1), count, draw_entry);
}

// The type keys: Shift F1 ... Shift F10 are Draw ... Custom, Alt F1 Slit,
// Alt F2 Cstm Thrm.
int type_of_key(int key) {
  // The shifted function key codes run downwards, so the distance from KEY_SHIFT_F1 is the type
  // itself: the key two below it gives type 2.
  if (key <= KEY_SHIFT_F1 && key >= KEY_SHIFT_F10) return KEY_SHIFT_F1 - key;
  if (key == KEY_ALT_F1) return APT_SLIT;
  if (key == KEY_ALT_F2) return APT_CSTM_THRM;
  return -1;
}

const char* const TYPE_KEY_LETTERS = "ssssssssssaa";
// Parallel to TYPE_KEY_LETTERS and indexed by type: type 2 reads as sF3, type 10 as aF1. Both
// tables have to agree with type_of_key.
const int TYPE_KEY_NUMBERS[APT_DRILL] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2};

// "Set Type": the pick list of the types with their keys.
int pick_type(int current) {
  static char lines[APT_DRILL][32];
  const char* choices[APT_DRILL];
  for (int t = 0; t < APT_DRILL; ++t) {
    std::snprintf(lines[t], sizeof lines[t], "%cF%-2d = %s ", TYPE_KEY_LETTERS[t], TYPE_KEY_NUMBERS[t],
                  aperture_type_name(t));
    choices[t] = lines[t];
  }
  int key = 0;
  // A type from APT_DRILL upwards is not offered in the list, so for such an entry the cursor
  // starts on the last choice.
  const int picked = list_pick(APT_DRILL, std::clamp(current, 0, APT_DRILL - 1), choices, &key,
                               "%s: (s=SHIFT, a=ALT) key with", "Set Type");
  // Esc gives -1, which edit_type takes as no change.
  return key == KEY_ESC ? -1 : picked;
}

// The keys that change the list; in inspection mode each is refused.
bool changes_list(int key) {
  if (type_of_key(key) >= 0) return true;
  switch (key) {
    case KEY_CTRL_A:
    case KEY_CTRL_R:
    case KEY_CTRL_S:
    case KEY_ALT_R:
    case KEY_ALT_I:
    case KEY_CTRL_U:
    case KEY_CTRL_D:
    case KEY_CTRL_E:
    case KEY_F1:
    case KEY_BACKSPACE:
    case KEY_DEL:
    case KEY_SPACE:
      return true;
    default:
      // Printable characters count as changes because they would be typed into a field. Space is
      // listed above, and movement keys, F10, Ctrl J and Alt P fall through as harmless to the
      // list.
      return key > KEY_SPACE && key < 127;
  }
}

// Counts exactly 1 as a change, so callers holding a number of changed entries must reduce it to 1
// or 0 first. The flag is set here but not cleared, so a later refusal does not hide an earlier
// change.
bool took(int result) {
  if (result == 1) editor.changed = true;
  return result == 1;
}

int edit_number(int row, int screen_column, int position, const int* exits) {
  const int column = editor.column;
  const uint8_t* e = entry_now(position);
  long shown = 0;
  if (column == COL_TOOL) shown = get_i16(e + APE_TOOL);
  else if (column == COL_R90) shown = get_i16(e + APE_R90) + 1;
  else shown = std::abs(get_i16(e + APE_CODE));
  int key = 0;
  const long typed = static_cast<long>(
      edit_unsigned(row, screen_column, static_cast<unsigned long>(shown), &key, NUMBER_WIDTH[column], exits));
  // Leaving the field with its old number stores nothing, so walking across the columns does not
  // mark the list changed.
  if (key == KEY_ESC || typed == shown) return key;
  if (column == COL_TOOL) took(set_aperture_tool(editor.set, position, typed));
  else if (column == COL_R90) took(set_aperture_r90(editor.set, position, typed));
  else took(set_aperture_code(editor.set, position, typed));
  return key;
}

// Dimensions are stored as integers in internal units and shown in the units of the list; `which`
// is 0 for X and 1 for Y.
int edit_dimension(int row, int screen_column, int position, int which, const int* exits) {
  const unit_info& u = unit_of(list_now()[SET_UNITS]);
  const double shown = get_i32(entry_now(position) + (which == 0 ? APE_X : APE_Y)) * u.per_internal;
  int key = 0;
  const double typed =
      edit_real(row, screen_column, shown, &key, DIMENSION_WIDTH - u.decimals - 1, u.decimals, exits);
  if (key != KEY_ESC && typed != shown) took(set_aperture_dimension(editor.set, position, which, typed));
  return key;
}

int edit_custom_name(int row, int screen_column, int position, const int* exits) {
  char name[APERTURE_NAME_SIZE] = {};
  std::snprintf(name, sizeof name, "%s", decode_aperture_entry(entry_now(position)).file_name().c_str());
  const std::string before = name;
  int cursor = 0;
  // The visible part of the name ends at the window's edge; longer names still fit the buffer.
  const int view = std::min(CUSTOM_NAME_LENGTH, window_interior_columns(editor.window) - COLUMN_AT[COL_X]);
  const int key = line_edit(row, screen_column, name, nullptr, -CUSTOM_NAME_LENGTH, exits, nullptr, EDIT_FILE_NAME,
                            &cursor, ROLE_VALUE, 0, 1, view);
  // F1 loads the file named; a name typed over the old one is loaded too,
  // so that the entry never names a file other than the image it holds.
  if (key != KEY_ESC && name[0] != '\0' && (key == KEY_F1 || before != name))
    took(load_entry_custom_aperture(editor.set, position, name));
  return key;
}

// The type column: the type keys (taken everywhere) or Space for the list.
int edit_type(int row, int screen_column, int position) {
  cursor_set(row, screen_column);
  const int key = key_read();
  if (key != KEY_SPACE) return key;
  const int type = pick_type(type_of(position));
  if (type >= 0) took(set_aperture_type(editor.set, position, type));
  return 0;
}

int edit_field(int position) {
  const int row = list_view_screen_row(editor.window, position);
  // The 1 steps over the window's left border; COLUMN_AT counts from the inside.
  const int screen_column = window_get(editor.window)->left + 1 + COLUMN_AT[editor.column];
  switch (editor.column) {
    case COL_TOOL:
    case COL_R90:
    case COL_CODE:
      return edit_number(row, screen_column, position, FIELD_EXITS);
    case COL_TYPE:
      return edit_type(row, screen_column, position);
    default:
      // A custom type has a file name where others have dimensions, so the type is asked before
      // the column.
      if (aperture_type_is_custom(type_of(position))) return edit_custom_name(row, screen_column, position, FIELD_EXITS);
      return edit_dimension(row, screen_column, position, editor.column == COL_X ? 0 : 1, FIELD_EXITS);
  }
}

// Inspection: the cursor goes over the fields, nothing is typed into them.
int inspect_field(int position) {
  cursor_set(list_view_screen_row(editor.window, position), window_get(editor.window)->left + 1 + COLUMN_AT[editor.column]);
  return key_read();
}

void jump() {
  const long to = prompt_number("Go to position", nullptr, 3, -1);
  // Zero and negative answers leave the cursor where it is. Positions are typed from 1 and the
  // view counts from 0, so 5 goes to entry 4.
  if (to <= 0) return;
  if (to > count_now()) {
    message_error(TXT_RANGE_OUTSIDE, static_cast<int>(to), count_now());
    return;
  }
  list_view_goto(editor.window, static_cast<int>(to - 1), draw_entry);
}

void remove_entry(int position) {
  // The uses have to be counted before the removal, while the entry still exists. A list with a
  // single entry skips the count and the warning.
  const long uses = count_now() > 1 ? count_aperture_uses(editor.set, position) : 0;
  if (uses > 0)
    message_error("%ld pads and traces use this aperture: removed, it leaves them without one", uses);
  // The view restarts at the same position, so the cursor lands on the entry that moved up, or on
  // the new last one.
  if (took(remove_aperture_entry(editor.set, position))) restart(position);
}

void invisible(int position) {
  std::vector<int> positions;
  int to = 0;
  const int hidden = (entry_now(position)[APE_TYPE] & APERTURE_INVISIBLE) != 0;
  // The form fills in the chosen positions and the new state `to`; an answer other than 1 leaves
  // the list untouched.
  if (invisible_form(count_now(), position, hidden, &positions, &to) != 1) return;
  if (took(set_apertures_invisible(editor.set, positions.data(), static_cast<int>(positions.size()), to) > 0 ? 1 : 0))
    list_view_redraw(editor.window, draw_entry);
}

// F10: on the drill column a drill is picked for the entry; elsewhere the
// rack is opened.
void drill_rack_key(int position, int editable) {
  const int tool = get_i16(entry_now(position) + APE_TOOL);
  // Drill numbers count from 1 and rack positions from 0: drill 5 opens the rack at 4, and picking
  // 4 stores 5 again. An entry without a drill opens it at 0.
  const int start = tool > 0 ? tool - 1 : 0;
  // With no rack in memory the key goes to edit_drill_rack instead, and no drill is picked for the
  // entry.
  if (!drill_rack()) {
    edit_drill_rack(start);
    return;
  }
  if (editable && editor.column == COL_TOOL) {
    const int picked = rack_editor(std::min(start, drill_rack_count() - 1), 1);
    if (picked >= 0) took(set_aperture_tool(editor.set, position, picked + 1));
  } else {
    rack_editor(std::min(start, drill_rack_count() - 1), 0);
  }
}

// One command key; 1 when the editor is to be left.
int command(int key, int position, int editable) {
  // This test comes before the dispatch, so the cases below need no check of their own. F10 passes
  // it and is given `editable` to decide between picking and viewing.
  if (!editable && changes_list(key)) {
    message_error("%s", TXT_INSPECTION_ONLY);
    return 0;
  }
  const int type = type_of_key(key);
  if (type >= 0) {
    took(set_aperture_type(editor.set, position, type));
    // The new type may have no Y, in which case a cursor on Y moves back to X.
    editor.column = std::min(editor.column, last_column(position));
    return 0;
  }
  switch (key) {
    case KEY_ESC:
      return 1;
    case KEY_ENTER:
    case KEY_TAB:
      if (editor.column < last_column(position)) {
        ++editor.column;
      } else if (key == KEY_ENTER && position + 1 < count_now()) {
        editor.column = COL_TOOL;
        list_view_key(KEY_DOWN, editor.window, draw_entry);
      }
      break;
    case KEY_SHIFT_TAB:
      if (editor.column > COL_TOOL) --editor.column;
      break;
    case KEY_CTRL_A:
      if (took(insert_aperture_entry(editor.set, position))) restart(position);
      break;
    case KEY_CTRL_R:
      remove_entry(position);
      break;
    case KEY_CTRL_S:
      // Sorting keeps the number of entries, so a redraw is enough; insertion and removal need
      // restart().
      if (took(sort_aperture_list(editor.set, 0))) list_view_redraw(editor.window, draw_entry);
      break;
    case KEY_ALT_R:
      if (took(auto_r90_all(editor.set) > 0 ? 1 : 0)) list_view_redraw(editor.window, draw_entry);
      break;
    case KEY_ALT_I:
      invisible(position);
      break;
    case KEY_CTRL_U:
      cycle_aperture_list_units(editor.set);
      editor.changed = true;
      list_view_redraw(editor.window, draw_entry);
      break;
    case KEY_CTRL_D:
      // No drawing here: the main loop redraws the current line after each command that does not
      // leave the editor.
      took(make_aperture_d_code(editor.set, position));
      break;
    case KEY_CTRL_E:
      took(make_aperture_e_code(editor.set, position));
      editor.column = std::min(editor.column, last_column(position));
      break;
    case KEY_F10:
      drill_rack_key(position, editable);
      break;
    case KEY_CTRL_J:
      jump();
      break;
    case KEY_ALT_P:
      list_print_window(editor.window, draw_entry);
      break;
    // The name field has already dealt with F1 before the key arrives here; in other columns it
    // has no effect.
    case KEY_F1:
      break;
    default:
      list_view_key(key, editor.window, draw_entry);
      break;
  }
  return 0;
}

const char* const COLUMN_HELP[COL_COUNT] = {
    "drill tool number (press {F10} for the drill rack)",
    "position of the aperture turned by 90 degrees",
    "D code ({Ctrl D} D code, {Ctrl E} E code)",
    "type: {Shift F1}-{F10}, {Alt F1}, {Alt F2}, or {Space} for list",
    "X dimension",
    "Y dimension",
};

}  // namespace

// Returns with the state reset whether the window could be opened or not.
void aperture_editor(int set, int editable) {
  if (!aperture_list(set)) {
    message_error("Aperture List %s is not loaded", aperture_set_letter(set));
    return;
  }
  editor = aperture_editor_state{};
  editor.set = set;
  editor.window = window_open(TOP, 0, BOTTOM, screen_columns() - 1, ROLE_VALUE);
  if (editor.window < 0) {
    editor = aperture_editor_state{};
    return;
  }
  window_title(editor.window, "Aperture List %s %s", aperture_set_letter(set),
               shown_name(aperture_list_name(set)).c_str());
  window_header(editor.window, "%s", APERTURE_LIST_HEADING);
  input_context saved;
  // Saved before the menu is attached, so that restoring it on the way out brings back the
  // caller's keys and menu.
  input_context_save(&saved);
  menu_attach(EDITOR_ITEMS, EDITOR_ITEM_COUNT);
  restart(0);
  for (;;) {
    const int position = list_view_current(editor.window);
    // The last command may have moved the cursor to a line with fewer columns.
    editor.column = std::min(editor.column, last_column(position));
    const bool custom = aperture_type_is_custom(type_of(position));
    const char* help = editor.column >= COL_X && custom ? "custom aperture file ({F1} loads it)" : COLUMN_HELP[editor.column];
    help_line("%s%s ({ClickCenter} or {Ctrl M} for menu)", editable ? "" : "inspect: ", help);
    const int key = editable ? edit_field(position) : inspect_field(position);
    // The line shows what the field's editor stored.
    if (position < count_now()) list_view_draw_entry(editor.window, position, draw_entry);
    if (key == 0) continue;
    if (command(key, list_view_current(editor.window), editable) == 1) break;
    // Read again because the command may have moved the cursor or changed the number of entries.
    const int now = list_view_current(editor.window);
    if (now >= 0 && now < count_now()) list_view_draw_entry(editor.window, now, draw_entry);
  }
  input_context_restore(&saved);
  window_close(editor.window);
  // Called after inspection too, with 0. It has to precede the reset of `editor`, which would lose
  // the changed flag.
  finish_aperture_list_edit(set, editor.changed ? 1 : 0);
  if (editor.changed) list_redraw_needed();
  editor = aperture_editor_state{};
}
