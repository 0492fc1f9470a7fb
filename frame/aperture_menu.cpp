// The Apertures menu.
#include "frame/aperture_menu.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "core/shown_name.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "frame/aperture_editor.h"
#include "frame/layer_list.h"
#include "frame/list_screens.h"
#include "ui/color_roles.h"
#include "ui/dir_pick.h"
#include "ui/file_name_edit.h"
#include "ui/file_names.h"
#include "ui/file_overwrite.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/line_edit.h"
#include "ui/list_print.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

// Two rows of five slots under the menu bar and the help line.
constexpr int TOP = 3;
constexpr int SLOTS_PER_ROW = 5;
// Three characters for the letter, colon and blank, plus the 12 of NAME_VIEW. The slots join
// without a gap, and five of them take 75 columns.
constexpr int SLOT_WIDTH = 15;
constexpr int NAME_VIEW = 12;  // a DOS name; longer names page in it
// The longest name that can be typed, one short of the buffer to leave room for the terminator.
constexpr int NAME_LENGTH = APERTURE_LIST_NAME_SIZE - 1;

// The slot outlives the window: the menu opens again on the slot where it was left.
struct apertures_menu_state {
  int window = -1;
  int slot = 0;
};
apertures_menu_state grid;

const menu_item APERTURE_ITEMS[] = {
    {"Load", "Load apertures from disk", KEY_F1},
    {"Unload", "Unload this aperture list", KEY_CTRL_F1},
    {"\\Edit", "Edit/Create aperture list", KEY_F2},
    {"Inspect", "View apertures", KEY_F3},
    {"Write", "Save apertures to disk", KEY_F4},
    {"Copy", "Copy an aperture list with adjusted dimensions", KEY_F5},
    {"\\Directory", "select an aperture list from directory", KEY_F10},
    {"Print", "write aperture list names to disk/printer", KEY_ALT_P},
    {"\\Exit{ }", "Return to main menu", KEY_ESC},
};
constexpr int APERTURE_ITEM_COUNT = sizeof APERTURE_ITEMS / sizeof APERTURE_ITEMS[0];

// Keys that end typing in a slot and are then dispatched by apertures_menu; the 0 ends the list. A
// new menu command needs its key here as well as in APERTURE_ITEMS.
const int NAME_EXITS[] = {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_DOWN, KEY_F1, KEY_CTRL_F1, KEY_F2,
                          KEY_F3, KEY_F4, KEY_F5, KEY_F10, KEY_ALT_P, KEY_POPUP, 0};

// Slots fill the grid row by row inside the border: set 7 sits in the second row, third place, 30
// columns from the left inner edge. Both helpers need the window to be open.
int slot_row(int set) { return window_get(grid.window)->top + 1 + set / SLOTS_PER_ROW; }
int slot_column(int set) { return window_get(grid.window)->left + 1 + (set % SLOTS_PER_ROW) * SLOT_WIDTH; }

void draw_slot(int set) {
  const std::string text = aperture_slot_text(set);
  screen_put_text(slot_row(set), slot_column(set), text.c_str(), static_cast<int>(text.size()),
                  color_role_color(ROLE_VALUE));
}

void draw_grid() {
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) draw_slot(set);
}

// What changed in a slot shows everywhere its name does.
void slot_changed(int set) {
  list_name_to_config(set);
  list_redraw_needed();
  draw_grid();
  layer_list_draw_lower();
}

// Reports a missing list itself, so callers simply return.
bool list_loaded(int set) {
  if (aperture_list(set)) return true;
  message_error("Aperture List %s is not loaded", aperture_set_letter(set));
  return false;
}

// A name without a file: the slot is empty or its list was made in memory.
bool slot_has_file(int set) {
  const char* name = aperture_list_name(set);
  return name[0] != '\0' && std::strcmp(name, TXT_UNTITLED) != 0;
}

// A name typed into the slot: emptied, the list is unloaded; a file that
// exists is loaded (after the save question of the list it replaces).
void take_typed_name(int set, const std::string& typed) {
  // Emptying the slot unloads the list, and an answer other than 1 leaves the display to the
  // caller, which draws the slot again with the name still in force.
  if (typed.empty()) {
    if (unload_aperture_list(set) == 1) slot_changed(set);
    return;
  }
  std::string name = typed;
  // The file is looked for before anything is loaded, so a mistyped name does not cost the slot
  // its present list.
  if (file_exists_name(name, "APR") != 1) {
    message_error(TXT_CANNOT_FIND_FILE, shown_name(name).c_str());
    return;
  }
  load_aperture_list(set, name.c_str());
  slot_changed(set);
}

void load_command(int set) {
  if (slot_has_file(set)) {
    char name[APERTURE_LIST_NAME_SIZE];
    // Copied out first, so the name passed on stays fixed while the slot it came from is being
    // replaced.
    std::snprintf(name, sizeof name, "%s", aperture_list_name(set));
    load_aperture_list(set, name);
  } else {
    // An empty slot, or one whose list was made in memory, has no file to read again and gets a
    // new list in the system units.
    new_aperture_list(set, list_system_units());
  }
  slot_changed(set);
}

// The editor is opened for a list that exists; an empty slot is given a new list instead.
void edit_command(int set) {
  if (aperture_list(set)) aperture_editor(set, 1);
  else new_aperture_list(set, list_system_units());
  slot_changed(set);
}

void copy_command(int set) {
  if (!list_loaded(set)) return;
  // The destination is asked for before copying, since afterwards that slot is no longer free and
  // the question would have another answer.
  const int destination = next_free_list_slot(set);
  if (copy_aperture_list(set) == 1) slot_changed(destination);
}

// The Directory command's slots: the current one and those after it that
// hold no list.
struct directory_pick {
  int first = 0;
  bool taken[APERTURE_LIST_COUNT] = {};
};
// At file level because the picker's callback is handed nothing but a slot number.
directory_pick picking;

// Called back with slots counted from 1, relative to the slot the command started on: starting at
// set 2, slot 3 is set 4. Gives -1 beyond the last list, 0 for a slot that holds one, and 1 after
// marking the slot as taken.
int take_slot(int slot) {
  const int set = picking.first + slot - 1;
  if (set >= APERTURE_LIST_COUNT) return -1;
  if (aperture_list(set)) return 0;
  picking.taken[slot - 1] = true;
  return 1;
}

void directory_command(int set) {
  picking = directory_pick{};
  picking.first = set;
  const int slots = APERTURE_LIST_COUNT - set;
  // One path buffer for each slot from the current one to the last: with ten lists, starting at
  // set 7 gives three. Buffer k belongs to set + k.
  std::vector<char> paths(static_cast<size_t>(slots) * FILE_PATH_SIZE, '\0');
  // The current name gives the picker its folder.
  std::snprintf(paths.data(), FILE_PATH_SIZE, "%s", slot_has_file(set) ? aperture_list_name(set) : "");
  if (dir_pick(paths.data(), FILE_PATH_SIZE, slots, take_slot, "APR") <= 0) return;
  for (int k = 0; k < slots; ++k) {
    // Slots passed over keep their lists, and their buffers are not read.
    if (!picking.taken[k]) continue;
    load_aperture_list(set + k, paths.data() + static_cast<size_t>(k) * FILE_PATH_SIZE);
    slot_changed(set + k);
  }
}

void print_command() {
  char name[FILE_PATH_SIZE];
  std::snprintf(name, sizeof name, "%s", list_print_name());
  if (file_name_prompt(name, sizeof name, TXT_LIST_FILE_TITLE, "LST", FILE_WRITE_OR_APPEND) != 1) return;
  help_line("%s", TXT_WORKING);
  // Once a file name has been accepted, the run ends in either a commit or an abandon, so the
  // state of file_overwrite is settled both ways.
  if (print_aperture_list_names(name) == 1) file_overwrite_commit(name);
  else file_overwrite_abandon(name);
}

void move_slot(int key) {
  int slot = grid.slot;
  if (key == KEY_TAB || key == KEY_ENTER) ++slot;
  else if (key == KEY_SHIFT_TAB) --slot;
  else if (key == KEY_DOWN) slot += SLOTS_PER_ROW;
  else if (key == KEY_UP) slot -= SLOTS_PER_ROW;
  // A move off the grid is ignored rather than wrapped: Down takes slot 3 to 8 but leaves 8 alone,
  // as 13 does not exist. Tab runs on from the end of the first row to the second. Keys not named
  // above change nothing.
  if (slot >= 0 && slot < APERTURE_LIST_COUNT) grid.slot = slot;
}

// Drops blanks inside the text as well as around it, so a slot holding nothing but blanks counts
// as emptied.
std::string without_blanks(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p)
    if (*p != ' ') out += *p;
  return out;
}

}  // namespace

std::string aperture_slot_text(int set) {
  const std::string name = shown_name(aperture_list_name(set));
  char text[SLOT_WIDTH + 1];
  // The name is both padded and cut to NAME_VIEW, so a short name drawn over a long one wipes it
  // out.
  std::snprintf(text, sizeof text, "%s: %-*.*s", aperture_set_letter(set), NAME_VIEW, NAME_VIEW, name.c_str());
  return text;
}

int apertures_menu(int) {
  grid.window = window_open(TOP, 0, TOP + 3, screen_columns() - 1, ROLE_VALUE);
  if (grid.window < 0) return 0;
  window_title(grid.window, "%s", "Aperture Lists");
  input_context saved;
  input_context_save(&saved);
  menu_attach(APERTURE_ITEMS, APERTURE_ITEM_COUNT);
  draw_grid();
  for (;;) {
    const int set = grid.slot;
    help_line("file name of aperture list %s ({ClickCenter} or {Ctrl M} for menu)", aperture_set_letter(set));
    char name[APERTURE_LIST_NAME_SIZE] = {};
    std::snprintf(name, sizeof name, "%s", aperture_list_name(set));
    const std::string before = name;
    int cursor = 0;
    // The field starts three columns in, behind the letter, colon and blank. Longer names scroll
    // within NAME_VIEW columns.
    const int key = line_edit(slot_row(set), slot_column(set) + 3, name, nullptr, -NAME_LENGTH, NAME_EXITS, nullptr,
                              EDIT_FILE_NAME, &cursor, ROLE_VALUE, 0, 1, NAME_VIEW);
    // Esc leaves before the text is looked at, so a half-typed name is dropped.
    if (key == KEY_ESC) break;
    const std::string typed = without_blanks(name);
    // The typed name is dealt with before the command, so typing a name and pressing F4 works on
    // the list just loaded, not the former one.
    if (typed != before) take_typed_name(set, typed);
    // Brings back the name in force when the typed one was refused.
    draw_slot(set);
    switch (key) {
      case KEY_F1:
        load_command(set);
        break;
      case KEY_CTRL_F1:
        if (unload_aperture_list(set) == 1) slot_changed(set);
        break;
      case KEY_F2:
        edit_command(set);
        break;
      case KEY_F3:
        // No check for a loaded list is needed, as aperture_editor reports a missing one itself.
        aperture_editor(set, 0);
        break;
      case KEY_F4:
        if (list_loaded(set) && save_aperture_list(set) == 1) slot_changed(set);
        break;
      case KEY_F5:
        copy_command(set);
        break;
      case KEY_F10:
        directory_command(set);
        break;
      case KEY_ALT_P:
        print_command();
        break;
      default:
        move_slot(key);
        break;
    }
  }
  input_context_restore(&saved);
  window_close(grid.window);
  // The window is marked closed while the slot is kept for next time.
  grid.window = -1;
  return 0;
}

void apertures_menu_reset() { grid = apertures_menu_state{}; }
