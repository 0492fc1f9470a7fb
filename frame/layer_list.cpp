// The layer list screen, its in-place editing and the Layers menu.
#include "frame/layer_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_paths.h"
#include "data/layer_release.h"
#include "data/layer_table.h"
#include "data/units.h"
#include "frame/checkplot_dialog.h"
#include "frame/config_record.h"
#include "frame/copy_dialog.h"
#include "frame/reading_dialog.h"
#include "frame/report_window.h"
#include "frame/viewer_link.h"
#include "frame/work_file.h"
#include "gfx/graphics_device.h"
#include "platform/dos_files.h"
#include "ui/color_roles.h"
#include "ui/dir_pick.h"
#include "ui/display_dialogs.h"
#include "ui/form_editors.h"
#include "ui/help_line.h"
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
#include "viewer/aperture_listing.h"
#include "viewer/viewer_state.h"

// Runs the text screen on which the layer table is edited in place. The command loop opens the
// field editor for the current row and column, then dispatches the key that ended the edit,
// directly or by way of the pop-up menu. Commands change layer_table or system_config and redraw
// one row or the whole screen. The window handle and the column are shared in layer_list_state; a
// full redraw closes and reopens the window, so the current row must be read before that. Changes
// to loaded layers also discard the zoom captures.
const char* const PRODUCT_NAME = "MO-TARNEX";
const char* const PRODUCT_VERSION = "5.0";

namespace {

// Screen rows: the main menu bar and the help line above, then the title,
// the framed table and the lower block.
constexpr int TITLE_ROW = 2;
constexpr int TABLE_TOP = 3;
constexpr int TABLE_BOTTOM = 15;  // the header and 10 rows of layers in view
constexpr int LOWER_TOP = 16;
// Text columns of the editable fields on the screen.
constexpr int FIELD_COLUMNS[4] = {11, 22, 33, 35};
constexpr int OFFSET_WIDTH = 10;
constexpr int FILE_NAME_EDIT = 40;

// A window of -1 means that no list window is open. The column runs from 0 to 3: X offset, Y
// offset, set letter, file name; it indexes FIELD_COLUMNS and COLUMN_HELP, so it must stay in that
// range.
struct layer_list_state_record {
  int window = -1;
  int column = 3;
};
layer_list_state_record layer_list_state;

// Double-line box characters of code page 437.
constexpr char BOX_H = static_cast<char>(0xCD);
constexpr char BOX_LEFT_T = static_cast<char>(0xB9);   // ╣
constexpr char BOX_RIGHT_T = static_cast<char>(0xCC);  // ╠

// The position of a letter is the set number: A is 0, J is 9, and T at 10 stands for the drill
// rack. set_letter reads the string one way and edit_set_letter searches it the other way.
const char* const SET_LETTERS = "ABCDEFGHIJT";

char set_letter(int set) { return set >= 0 && set <= 10 ? SET_LETTERS[set] : '?'; }

int list_units() {
  const int u = system_config.display_units;
  return u >= 0 && u < UNIT_COUNT ? u : 0;
}

// Both texts are six characters long, so the header stays aligned with the offset columns in
// either case.
const char* unit_suffix(int units) { return units == UNIT_INCH ? "(\")-Y " : "(mm)-Y"; }

// Serves two callers: with a copy buffer it only hands back the row's text, for printing; without
// one it draws the row. The buffer must hold LIST_COPY_SIZE bytes.
void draw_entry(int entry, char* copy) {
  char text[LIST_COPY_SIZE];
  layer_row_text(entry, text, sizeof text);
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text);
    return;
  }
  const bool colour = screen_state.display_type > 2 && color_class_now() == COLOR_CLASS_COLOR;
  if (colour) {
    screen_state.current_color = static_cast<uint8_t>(layer_table[entry].colour & 0x0F);
  } else {
    color_role_set(ROLE_VALUE);
  }
  text_out(text);
  // Pads the row to 78 columns, so that a shorter text leaves nothing of a longer one behind.
  text_blank(78 - static_cast<int>(std::strlen(text)));
}

void put_row(int row, const std::string& text, int role) {
  screen_put_text(row, 0, text.c_str(), static_cast<int>(text.size()), color_role_color(role));
}

std::string header_line() {
  std::string head = message_format("%c # Status    X-offset%s    Aps Filename ", BOX_H, unit_suffix(list_units()));
  head += std::string(7, BOX_H);
  head += message_format("%c %s %s %c", BOX_LEFT_T, PRODUCT_NAME, PRODUCT_VERSION, BOX_RIGHT_T);
  return head;
}

// A negative answer from the list view becomes layer 0, so callers can index layer_table with the
// result directly.
int current_layer() {
  const int entry = list_view_current(layer_list_state.window);
  return entry < 0 ? 0 : entry;
}

// F10 on the set letter: the layer's aperture list or the drill rack in
// the listing the viewer's F10 shows (here without the viewer's panel).
void list_set_command() {
  const int layer = current_layer();
  if (list_aperture_set(layer_table[layer].aperture_set) == 1) layer_list_draw_at(layer);
}

const menu_item LAYERS_ITEMS[] = {
    {"Load", "Read one or more data files", KEY_F1},
    {"Unload", "Release data in memory for one or more layers", KEY_CTRL_F1},
    {"\\View", "Inspect, offset and mirror layers", KEY_F2},
    {"Report", "Information on current layer", KEY_F3},
    {"Checkplot", "Write layer(s) to penplot or PostScript file", KEY_F4},
    {"Copy", "Copy one or more layers to another layer", KEY_F5},
    {"Copy NC", "Copy layer(s) and convert to NC layer", KEY_CTRL_F5},
    {"Save All", "Save work in progress to a single file", KEY_F6},
    {"Restore All", "Recall previously saved work", KEY_F7},
    {"Top", "Current layer moves to top of list", KEY_F8},
    {"Color", "Set display color for current layer", KEY_F9},
    {"Directory", "Select filenames by wildcard", KEY_F10},
    {"Units", "Set XY offset units", KEY_CTRL_U},
    {"Print List", "Write the layer list and aperture list selections to disk", KEY_ALT_P},
    {"Exit{ }", "Return to main menu", KEY_ESC},
};
constexpr int LAYERS_COUNT = sizeof LAYERS_ITEMS / sizeof LAYERS_ITEMS[0];

const char* const COLUMN_HELP[4] = {"X shift for entire layer", "Y shift for entire layer",
                                    "aperture list {A}-{J}, or {T} for drill rack", "press {F10} for directory"};

const char* const FORMAT_NAMES[FORMAT_COUNT] = {"Gerber", "Drill", "Rout", "HPGL", "Quest"};

void load_command() {
  help_line("Select an input format");
  const int last = system_config.data_type < FORMAT_COUNT ? system_config.data_type : 0;
  const int format = list_pick_or_cancel("Data type", FORMAT_COUNT, last, FORMAT_NAMES);
  if (format < 0) return;
  discard_zoom_captures();
  system_config.data_type = static_cast<uint8_t>(format);
  // Notes which lists exist before the read, so that afterwards only lists the read itself created
  // are sorted; a list that was already there keeps its order.
  bool existed[APERTURE_LIST_COUNT];
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) existed[set] = aperture_list(set) != nullptr;
  if (format == FORMAT_HPGL) read_hpgl_dialog(current_layer());
  else read_data_dialog(current_layer(), format);
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set)
    if (!existed[set] && aperture_list(set) != nullptr) sort_aperture_list(set, 1);
  layer_list_draw();
}

// Rotates the rows from the top down to the current one by one place. The paths are kept beside
// the records, so each must be moved along with its record.
void top_command() {
  const int layer = current_layer();
  if (layer == 0) return;
  const layer_record moved = layer_table[layer];
  const std::string path = layer_path(layer);
  // Works upwards from the current row so that each row is read before it is overwritten: with
  // layer 2, row 1 goes to 2, row 0 goes to 1, and the saved row then lands in 0.
  for (int i = layer; i > 0; --i) {
    const std::string above = layer_path(i - 1);
    layer_table[i] = layer_table[i - 1];
    layer_set_path(i, above);
  }
  layer_table[0] = moved;
  layer_set_path(0, path);
  discard_zoom_captures();
  layer_list_draw();
}

void color_command() {
  const int layer = current_layer();
  // The same limit as in draw_entry: display types up to 2 do not show layer colours, so there is
  // nothing to pick.
  if (screen_state.display_type <= 2) return;
  const int colour = color_pick(5, 20, layer_table[layer].colour);
  layer_set_colour(layer, colour);
  layer_row_draw(layer);
  // An empty layer has nothing in the captured pictures, so they are dropped only when the
  // recoloured layer holds data.
  if (layer_holds_data(layer)) discard_zoom_captures();
}

// Remembers the name's extension as the default of data files.
void take_default_extension(const char* name) {
  // The search for the dot starts after the last separator, so a dot in a folder name is not taken
  // for an extension.
  const char* base = name;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  const char* dot = std::strrchr(base, '.');
  // A name without an extension, or one that ends in a dot, leaves the present default alone.
  // Otherwise at most three characters are kept: BOARD.GERBER gives GER.
  if (!dot || dot[1] == '\0') return;
  std::snprintf(system_config.data_extension, sizeof system_config.data_extension, "%.3s", dot + 1);
}

void directory_command() {
  const int layer = current_layer();
  // Slots with room for the host's long paths, which the layer keeps
  // beside its record; the first slot's name gives the picker its
  // starting folder.
  constexpr int PICK_PATH_SIZE = 1024;
  std::vector<char> picked(static_cast<size_t>(LAYER_COUNT) * PICK_PATH_SIZE, '\0');
  std::snprintf(picked.data(), PICK_PATH_SIZE, "%s", layer_path(layer).c_str());
  // The picker may return only as many names as there are rows from the current one to the end:
  // with 35 layers and layer 33 current, two names. The loop below can then write to layer + i
  // without a further check.
  const int count = dir_pick(picked.data(), PICK_PATH_SIZE, LAYER_COUNT - layer, nullptr, system_config.data_extension);
  for (int i = 0; i < count; ++i) {
    const char* path = picked.data() + static_cast<size_t>(i) * PICK_PATH_SIZE;
    layer_set_path(layer + i, path);
    // Runs for each picked file, so the last one that has an extension sets the default.
    take_default_extension(path);
  }
  if (count > 0) {
    list_view_redraw(layer_list_state.window, draw_entry);
    // Leaves the cursor on the last row filled: three files picked at row 5 fill 5, 6 and 7, and 7
    // becomes current.
    list_view_goto(layer_list_state.window, layer + count - 1 < LAYER_COUNT ? layer + count - 1 : LAYER_COUNT - 1,
                   draw_entry);
  }
}

void print_command() {
  // The rows as drawn, then the list and rack names appended to the same
  // file or printer.
  if (list_print_window(layer_list_state.window, draw_entry) != 1) return;
  help_line("%s", TXT_WORKING);
  print_aperture_list_names(list_print_name());
}

// Column 0 and 1: the offset as a length in display units.
int edit_offset(int layer, int row, int column, const int* exits) {
  // The offset is stored as a whole number of internal units; it is converted to display units for
  // the editor and back only when the value has changed.
  int key = 0;
  const unit_info& unit = unit_of(list_units());
  int32_t* offset = column == 0 ? &layer_table[layer].offset_x : &layer_table[layer].offset_y;
  const double old_value = *offset * unit.per_internal;
  // The integer digits are what the column leaves after the decimals and the point: with 4
  // decimals, 10 - 4 - 1 = 5.
  const double value = edit_real(row, FIELD_COLUMNS[column], old_value, &key, OFFSET_WIDTH - unit.decimals - 1,
                                 unit.decimals, exits);
  // Leaving the field with an equal value neither rewrites the offset nor discards captures.
  if (key != KEY_ESC && value != old_value) {
    // Rounds halves away from zero, 12.5 to 13 and -12.5 to -13. Values beyond the 32-bit range
    // are clamped first, because converting an out-of-range double to an integer is undefined in
    // C++.
    const double nm = value * unit.per_unit;
    *offset = nm > 2147483647.0 ? 2147483647 : nm < -2147483647.0 ? -2147483647 : static_cast<int32_t>(nm < 0 ? nm - 0.5 : nm + 0.5);
    if (layer_holds_data(layer)) discard_zoom_captures();
  }
  layer_row_draw(layer);
  return key;
}

// Maps the typed letter to a set number and attaches that set to the layer. A layer without data
// changes at once; a loaded one only after the user has agreed.
int edit_set_letter(int layer, int row, const int* exits) {
  char text[2] = {set_letter(layer_table[layer].aperture_set), 0};
  const int key = edit_text(row, FIELD_COLUMNS[2], text, -1, exits, nullptr, EDIT_ANY);
  // The test for an empty text matters: strchr would find the terminator of SET_LETTERS and give
  // 11, one past the last set. The lookup is case sensitive.
  const char* at = text[0] ? std::strchr(SET_LETTERS, text[0]) : nullptr;
  const int set = at ? static_cast<int>(at - SET_LETTERS) : -1;
  if (key != KEY_ESC && set >= 0 && set != layer_table[layer].aperture_set) {
    int take = 1;
    if (layer_holds_data(layer)) take = ask_yes_no("Changing aperture list for loaded layer!  Are You Sure?") == 1;
    if (take) {
      layer_set_aperture_set(layer, set);
      if (layer_holds_data(layer)) {
        discard_zoom_captures();
        // The loaded data now refers to another list, so the extents are marked as out of date
        // along with the captures.
        layer_table[layer].extents_stale = 1;
      }
    }
  } else if (key != KEY_ESC && set < 0 && text[0]) {
    message_error("aperture list %c is not one of A-J or T", text[0]);
  }
  // Draws the stored letter again, which also removes a refused or cancelled entry from the
  // screen.
  layer_row_draw(layer);
  return key;
}

// Edits at most FILE_NAME_EDIT characters of the recorded name and stores the path only if the
// text was changed.
int edit_file_name(int layer, int row, const int* exits) {
  char text[FILE_NAME_EDIT + 1] = {};
  std::snprintf(text, sizeof text, "%.*s", FILE_NAME_EDIT, layer_table[layer].file_name);
  // The comparison uses the shortened text, not the record, so merely passing through a name
  // longer than 40 characters does not cut it.
  const std::string before = text;
  const int key = edit_text(row, FIELD_COLUMNS[3], text, FILE_NAME_EDIT, exits, nullptr, EDIT_FILE_NAME);
  if (key != KEY_ESC && before != text) {
    // This is only a warning: the name is stored even if no such file is found. A layer that
    // already holds data is not checked.
    if (!layer_holds_data(layer) && text[0] != '\0' && dos_host_path(text).empty())
      message_error("cannot find file \"%s\"", text);
    take_default_extension(text);
    layer_set_path(layer, text);
    discard_zoom_captures();
  }
  layer_row_draw(layer);
  return key;
}

// Keys that end a field edit and come back to layers_menu, closed by a 0. A new command key has to
// be added here as well as to the menu and the switch, or it will not leave the field.
const int FIELD_EXITS[] = {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_UP, KEY_DOWN, KEY_PGUP, KEY_PGDN,
                           KEY_CTRL_HOME, KEY_CTRL_END, KEY_F1, KEY_CTRL_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5,
                           KEY_CTRL_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_CTRL_U, KEY_ALT_P,
                           KEY_POPUP, KEY_CTRL_M, 0};

}  // namespace

// Formats one row, but can also change the layer: if its chains hold blocks while the flag is
// missing, the flag is set and a nameless layer gets the untitled name. Drawing or printing the
// list therefore brings the flag into line.
void layer_row_text(int layer, char* out, size_t size) {
  const layer_record& r = layer_table[layer];
  // Blocks in the chains mean data, whatever the flags said.
  if ((r.block_count[0] != 0 || r.block_count[1] != 0) && !layer_holds_data(layer)) {
    layer_add_flags(layer, LAYER_HOLDS_DATA);
    if (r.file_name[0] == '\0') layer_set_path(layer, TXT_UNTITLED);
  }
  static const char* const STATUS[3] = {"empty ", "Loaded", "Edited"};
  // The sum picks the status: no data and no edits give 0, "empty"; data alone gives 1, "Loaded";
  // data with edits gives 2, "Edited".
  const int status = (layer_holds_data(layer) ? 1 : 0) + (r.edited != 0 ? 1 : 0);
  const unit_info& unit = unit_of(list_units());
  // The widths must agree with FIELD_COLUMNS, where the editors open. Number, status and their
  // spaces take 3 + 7 = 10 characters; after the frame's column the X offset starts at screen
  // column 11, Y at 11 + 11 = 22, the letter at 33 and the name at 35.
  std::snprintf(out, size, "%2d %s %-*.*f %-*.*f %c %.40s", layer + 1, STATUS[status], OFFSET_WIDTH, unit.decimals,
                r.offset_x * unit.per_internal, OFFSET_WIDTH, unit.decimals, r.offset_y * unit.per_internal,
                set_letter(r.aperture_set), r.file_name);
}

// Does nothing without a list window, as while the viewer has the screen, so callers need not
// check.
void layer_row_draw(int layer) {
  if (layer_list_state.window >= 0 && window_get(layer_list_state.window))
    list_view_draw_entry(layer_list_state.window, layer, draw_entry);
}

void layer_list_draw_lower() {
  const int columns = screen_columns();
  screen_fill_cells(LOWER_TOP, 0, screen_rows() - 1, columns - 1, color_role_color(ROLE_PLAIN));
  put_row(LOWER_TOP, message_format("%c Aperture Lists %c", BOX_LEFT_T, BOX_RIGHT_T), ROLE_NOTE);
  for (int set = 0; set < APERTURE_LIST_COUNT; ++set) {
    // Letter, colon and space with 37 characters of the name make 40, filling columns 1 to 40 and
    // ending just before the right-hand lists at 41.
    const std::string text = message_format("%c: %.37s", set_letter(set), aperture_list_name(set));
    // Five lists go to each side: set 7 lands at column 41, in row LOWER_TOP + 1 + 2 = 19.
    screen_put_text(LOWER_TOP + 1 + set % 5, set < 5 ? 1 : 41, text.c_str(), static_cast<int>(text.size()),
                    color_role_color(ROLE_VALUE));
  }
  put_row(LOWER_TOP + 6, message_format(" Drill Rack: %s", drill_rack_name()), ROLE_VALUE);
  put_row(LOWER_TOP + 7, message_format("%c Configuration: %s %c", BOX_LEFT_T, config_file_name, BOX_RIGHT_T),
          ROLE_NOTE);
  // A display type outside the table is shown as type 0, since it is used as an index below.
  const int type = system_config.display_type >= 0 && system_config.display_type < DISPLAY_TYPE_COUNT
                       ? system_config.display_type
                       : 0;
  std::string label;
  // The labels can carry braces as markup; they are left out because this text is written as it
  // stands.
  for (const char* p = display_modes[type].label; p && *p; ++p)
    if (*p != '{' && *p != '}') label += *p;
  const std::string display = message_format("%s %s", label.c_str(), display_kind_label(type));
  screen_put_text(LOWER_TOP + 7, 50, display.c_str(), static_cast<int>(display.size()), color_role_color(ROLE_VALUE));
  const int bed_units = system_config.bed_units >= 0 && system_config.bed_units < UNIT_COUNT ? system_config.bed_units : 0;
  const unit_info& u = unit_of(bed_units);
  const char* suffix = bed_units == UNIT_INCH ? "\"" : unit_name(bed_units);
  put_row(LOWER_TOP + 8,
          message_format(" Bed: %-*.*f,%-*.*f%s to %-*.*f,%-*.*f%s", 1, u.decimals,
                         system_config.bed[BED_MIN_X] * u.per_internal, 1, u.decimals,
                         system_config.bed[BED_MIN_Y] * u.per_internal, suffix, 1, u.decimals,
                         system_config.bed[BED_MAX_X] * u.per_internal, 1, u.decimals,
                         system_config.bed[BED_MAX_Y] * u.per_internal, suffix),
          ROLE_VALUE);
}

void layer_list_draw() {
  message_yield(-1);
  // Reads the cursor while the window still exists, since layer_list_draw_at closes it; without a
  // window the first row becomes current.
  const int cursor = layer_list_state.window >= 0 && window_get(layer_list_state.window)
                         ? list_view_current(layer_list_state.window)
                         : 0;
  layer_list_draw_at(cursor);
}

void layer_list_draw_at(int cursor) {
  if (layer_list_state.window >= 0) window_close(layer_list_state.window);
  // Forgets the old handle before anything else is drawn, so it cannot be used after the close.
  layer_list_state.window = -1;
  const int columns = screen_columns();
  // Clears from the title row down and leaves the menu bar and help line above as they are.
  screen_fill_cells(TITLE_ROW, 0, screen_rows() - 1, columns - 1, color_role_color(ROLE_PLAIN));
  const std::string title = message_format("%s Layer List", PRODUCT_NAME);
  screen_put_text(TITLE_ROW, (columns - static_cast<int>(title.size())) / 2, title.c_str(),
                  static_cast<int>(title.size()), color_role_color(ROLE_NOTE));
  layer_list_state.window = window_open(TABLE_TOP, 0, TABLE_BOTTOM, columns - 1, ROLE_VALUE);
  // If no window could be opened, the table is skipped and the lower block is still drawn.
  if (layer_list_state.window >= 0) {
    window_header(layer_list_state.window, "%s", header_line().c_str());
    list_view_start(layer_list_state.window, cursor < 0 ? 0 : cursor, LAYER_COUNT, draw_entry);
  }
  layer_list_draw_lower();
}

void unload_layers() {
  char text[80];
  std::snprintf(text, sizeof text, "%d", current_layer() + 1);
  help_line("list by number");
  if (prompt_text("Clear layers:", text, 60) != 1) return;
  // The selection is turned into flags before anything is released, so a text that does not parse
  // releases nothing, and a layer named twice is released once.
  unsigned char chosen[LAYER_COUNT] = {};
  if (range_list_parse(text, LAYER_COUNT, chosen) < 0) return;
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (chosen[layer]) release_layer(layer);
  layer_list_draw();
  discard_zoom_captures();
}

// Runs until Esc, which restores the input context saved on entry. Each pass works out the row and
// column anew, because the previous command may have moved the cursor or reopened the window.
int layers_menu() {
  if (layer_list_state.window < 0 || !window_get(layer_list_state.window)) layer_list_draw();
  input_context saved;
  input_context_save(&saved);
  menu_attach(LAYERS_ITEMS, LAYERS_COUNT);
  for (;;) {
    const int layer = current_layer();
    const int row = list_view_screen_row(layer_list_state.window, layer);
    const int column = layer_list_state.column;
    help_line("%s (%s)", COLUMN_HELP[column], "{ClickCenter} or {Ctrl M} for menu");
    int key = 0;
    if (column <= 1) key = edit_offset(layer, row, column, FIELD_EXITS);
    else if (column == 2) key = edit_set_letter(layer, row, FIELD_EXITS);
    else key = edit_file_name(layer, row, FIELD_EXITS);
    // A menu choice replaces the key, so it runs through the same switch as a key pressed in the
    // field.
    if (key == KEY_POPUP || key == KEY_CTRL_M) key = menu_pop(LAYERS_ITEMS, LAYERS_COUNT);
    switch (key) {
      case 0:
        break;
      case KEY_ESC:
        input_context_restore(&saved);
        return 0;
      case KEY_TAB:
      case KEY_ENTER:
        // Enter and Tab both move right, but in the last column only Enter goes on to the next
        // row; the column stays where it is.
        if (layer_list_state.column < 3) ++layer_list_state.column;
        else if (key == KEY_ENTER) list_view_key(KEY_DOWN, layer_list_state.window, draw_entry);
        break;
      case KEY_SHIFT_TAB:
        if (layer_list_state.column > 0) --layer_list_state.column;
        break;
      case KEY_CTRL_HOME:
        layer_list_state.column = 0;
        break;
      case KEY_CTRL_END:
        layer_list_state.column = 3;
        break;
      case KEY_F1:
        load_command();
        break;
      case KEY_CTRL_F1:
        unload_layers();
        break;
      case KEY_F3:
        layer_report(current_layer());
        break;
      case KEY_F5:
      case KEY_CTRL_F5:
        // A negative result leaves the screen as it is; any other redraws the whole list.
        if (copy_layers(current_layer(), key == KEY_CTRL_F5) >= 0) layer_list_draw();
        break;
      case KEY_F2: {
        // The list's window belongs to the text screen: it is closed while
        // the viewer has the graphics page, so that the viewer's windows
        // never redraw its frame there.
        const int viewed_from = current_layer();
        window_close(layer_list_state.window);
        layer_list_state.window = -1;
        layers_view();
        layer_list_draw_at(viewed_from);
        break;
      }
      case KEY_F6:
        if (save_work() == 1) layer_list_draw();
        break;
      case KEY_F7:
        restore_work();
        break;
      case KEY_F4:
        checkplot(current_layer());
        break;
      case KEY_F8:
        top_command();
        break;
      case KEY_F9:
        color_command();
        break;
      case KEY_F10:
        // F10 depends on the field: on the set letter it opens the aperture list or rack,
        // elsewhere the file picker.
        if (column == 2) list_set_command();
        else directory_command();
        break;
      case KEY_CTRL_U:
        // Switches between units 0 and 1; any other setting goes to 0.
        system_config.display_units = system_config.display_units == 0 ? 1 : 0;
        layer_list_draw();
        break;
      case KEY_ALT_P:
        print_command();
        break;
      default:
        // Keys without a command of their own, such as the arrows and page keys, are left to the
        // list view.
        list_view_key(key, layer_list_state.window, draw_entry);
        break;
    }
  }
}

// Only forgets the state: a window that is still open is not closed here.
void layer_list_reset() { layer_list_state = layer_list_state_record{}; }
