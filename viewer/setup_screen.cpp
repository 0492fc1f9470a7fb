// The Setup table of the viewer.
#include "viewer/setup_screen.h"

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/layer_paths.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/display_dialogs.h"
#include "ui/form_editors.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"
#include "viewer/aperture_listing.h"
#include "viewer/command_settings.h"
#include "viewer/edit_internal.h"
#include "viewer/edit_ops.h"
#include "viewer/marked_window.h"
#include "viewer/mark_items.h"

// This constant and the question below it have external linkage because the header declares both
// extern, so other units can compare or reuse the exact text.
const char* const TXT_CANNOT_DISPLAY = "cannot display without loaded aperture list or drill rack";
const char* const TXT_CHANGE_SET_QUESTION = "Changing aperture list for loaded layer!  Are You Sure?";

namespace {
constexpr int TABLE_WIDTH = 44;
constexpr int SET_COLUMN = 3;   // interior columns of the two fields
constexpr int SHOW_COLUMN = 5;
constexpr int LAST_COLUMN = 1;
// The record flags that visibility_changed takes off in one pass, for records of every kind.
constexpr int LAYER_MARKS = REC_SELECTED | 0x08 | REC_QUERIED | REC_QUERY_START | REC_QUERY_END;

// Indexed by the table's current column: 0 is the aperture set, 1 is hide or view.
const char* const COLUMN_HELP[2] = {TXT_SET_LETTER_HELP, "{h}=hide {V}=View"};
// A letter's position is the set number itself: choice_cycle's result goes straight to change_set.
// Picking "D", for example, assigns set 3, so the order must follow the numbering of the aperture
// sets.
const char* const SET_CHOICES[APERTURE_SET_COUNT] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "T"};
// Index 0 is hidden and 1 is shown, the same 0 and 1 that edit_cell compares and hands to
// change_shown.
const char* const SHOW_CHOICES[2] = {"h", "V"};

const menu_item SETUP_MENU[] = {
    {"Top", "Current layer moves to top of list", KEY_F8},
    {"Color", "Set display color for current layer", KEY_F9},
    {"List", "shows the contents of this layer's aperture list", KEY_F10},
    {"Print", "write this window to disk or printer", KEY_ALT_P},
    {"Exit{ }", "Done here", KEY_ESC},
};
constexpr int SETUP_MENU_COUNT = sizeof SETUP_MENU / sizeof SETUP_MENU[0];

// Keys passed to choice_cycle as the ones that leave a cell, after which setup_layers acts on
// them. A new command key for that loop belongs here too. The array goes over without a length, so
// the closing 0 has to stay last.
const int FIELD_EXITS[] = {KEY_ENTER, KEY_TAB, KEY_SHIFT_TAB, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_UP,
                           KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_CTRL_PGUP, KEY_CTRL_PGDN, KEY_F8, KEY_F9, KEY_F10,
                           KEY_ALT_P, KEY_POPUP, KEY_CTRL_M, 0};

// State of the open table, shared by the callbacks and commands. A window of -1 means no table is
// open. The redraw field gathers whatever affects the picture and becomes the result of
// setup_layers. The row string keeps setup_row's text alive after that function returns.
struct setup_screen_record {
  int window = -1;
  int column = 0;
  int redraw = 0;
  std::string row;
};
setup_screen_record setup_state;

bool enabled(int layer) { return (layer_table[layer].flags & LAYER_EDIT_ENABLED) != 0; }
bool shown(int layer) { return (layer_table[layer].flags & LAYER_SHOWN) != 0; }

std::string row_text(int layer) {
  const layer_record& l = layer_table[layer];
  // The layout fixes SET_COLUMN and SHOW_COLUMN: two digits and a space put the set letter at
  // column 3, and another space puts V or h at column 5. Layer index 0 with set C, shown, reads "
  // 1 C V name". Changing the format means changing those constants and the two-character split in
  // draw_row.
  return message_format("%2d %s %s %.30s", layer + 1, aperture_set_letter(l.aperture_set), shown(layer) ? "V" : "h",
                        l.file_name);
}

int row_colour(int layer) {
  if (!layer_holds_data(layer) && !enabled(layer)) return 7;
  // The low four bits are kept because the value is used as a foreground and, in draw_row, also as
  // a background.
  return layer_table[layer].colour & 0x0F;
}

// Serves two callers: with a copy buffer it delivers the plain text, cut to LIST_COPY_SIZE, and
// touches no screen; with null it paints the row in colour.
void draw_row(int layer, char* copy) {
  const std::string text = row_text(layer);
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    return;
  }
  const window* w = window_get(setup_state.window);
  // The window's background sits in the upper four bits of its colour; 0 stands in when the window
  // cannot be found.
  const int background = w ? (w->color >> 4) : 0;
  const int colour = row_colour(layer);
  // The number of a layer enabled for editing in inverse video.
  if (enabled(layer)) color_set(0, colour);
  else color_set(colour, background);
  // The first two characters are the "%2d" number, so the inverse colours end before the set
  // letter.
  text_out(text.substr(0, 2).c_str());
  color_set(colour, background);
  text_out(text.substr(2).c_str());
}

void redraw_row(int layer) { list_view_draw_entry(setup_state.window, layer, draw_row); }

int current_layer() {
  const int layer = list_view_current(setup_state.window);
  // A list without a current entry yields layer 0, which keeps the result usable as an index into
  // layer_table.
  return layer < 0 ? 0 : layer;
}

void report_unloaded_set(int layer) {
  const layer_record& l = layer_table[layer];
  if (layer_holds_data(layer) && !aperture_set(l.aperture_set))
    message_error(TXT_SET_NOT_LOADED, aperture_set_letter(l.aperture_set));
}

// A change of what the layer shows: its marks go, its editability follows.
void visibility_changed(int layer) {
  setup_state.redraw = 1;
  // This runs for showing as well as for hiding, so a layer that is shown again starts without old
  // marks.
  for (int kind = 0; kind < KIND_COUNT; ++kind) clear_record_flags(layer, kind, LAYER_MARKS);
  edit_state_normalise(layer);
  recount_edit_enabled(0);
}

// A layer with data changes its set after a confirmed question, an empty one at once. Any answer
// but yes leaves the layer as it was.
void change_set(int layer, int set) {
  layer_record& l = layer_table[layer];
  if (set == l.aperture_set) return;
  if (layer_holds_data(layer)) {
    if (ask_yes_no("%s", TXT_CHANGE_SET_QUESTION) != 1) return;
    // Extents worked out with the apertures of the old set no longer hold for the new one.
    l.extents_stale = 1;
    setup_state.redraw = 1;
  }
  layer_set_aperture_set(layer, set);
  // Keeps the rule that a shown layer has a loaded set. Switching a shown layer from loaded set A
  // to unloaded set B therefore keeps B but hides the layer.
  if (shown(layer) && !aperture_set(set)) {
    layer_clear_flags(layer, LAYER_SHOWN);
    visibility_changed(layer);
    message_error("%s", TXT_CANNOT_DISPLAY);
  }
}

void change_shown(int layer, int show) {
  if (show == (shown(layer) ? 1 : 0)) return;
  // Hiding needs no aperture set, so the test applies to showing alone.
  if (show && !aperture_set(layer_table[layer].aperture_set)) {
    message_error("%s", TXT_CANNOT_DISPLAY);
    return;
  }
  if (show) layer_add_flags(layer, LAYER_SHOWN);
  else layer_clear_flags(layer, LAYER_SHOWN);
  visibility_changed(layer);
  command_panel_redraw();
}

void top_command() {
  const int layer = current_layer();
  if (layer == 0) return;
  layer_move_to_top(layer);
  setup_state.redraw = 1;
  // Captured pictures were drawn in the former layer order, so they go at once.
  edit_discard_captures();
  list_view_redraw(setup_state.window, draw_row);
}

void colour_command() {
  const int layer = current_layer();
  // For display types up to 2 the command ends silently, without offering the colour choice.
  if (screen_state.display_type <= 2) return;
  const int before = layer_table[layer].colour;
  const int colour = color_pick(5, 20, before);
  if (colour == before) return;
  layer_set_colour(layer, colour);
  // A new colour alters the picture just when the layer is drawn in it; the table row is repainted
  // in either case.
  if (shown(layer) && layer_holds_data(layer)) setup_state.redraw = 1;
  redraw_row(layer);
}

// Edits the current cell; the key that ended it.
int edit_cell(int layer) {
  setup_screen_record& s = setup_state;
  const window* w = window_get(s.window);
  const int row = list_view_screen_row(s.window, layer);
  // Without a window or a screen row there is nothing to edit. Answering Esc makes the loop in
  // setup_layers end instead of spinning.
  if (!w || row < 0) return KEY_ESC;
  help_line("%s", COLUMN_HELP[s.column]);
  int key = 0;
  if (s.column == 0) {
    const int before = layer_table[layer].aperture_set;
    const int set = choice_cycle(row, w->left + 1 + SET_COLUMN, APERTURE_SET_COUNT, before, SET_CHOICES, &key,
                                 FIELD_EXITS, 0);
    // Esc drops the choice. With other keys the choice is applied before the caller runs the key,
    // so after picking a new set, F8 moves the layer with that set already assigned.
    if (key != KEY_ESC && set != before) change_set(layer, set);
  } else {
    const int before = shown(layer) ? 1 : 0;
    const int show = choice_cycle(row, w->left + 1 + SHOW_COLUMN, 2, before, SHOW_CHOICES, &key, FIELD_EXITS, 0);
    if (key != KEY_ESC && show != before) change_shown(layer, show);
  }
  report_unloaded_set(layer);
  // The row is rebuilt from the layer table, so a choice that was declined or refused disappears
  // from the cell again.
  redraw_row(layer);
  return key;
}

void list_key(int key) {
  const int before = current_layer();
  list_view_key(key, setup_state.window, draw_row);
  const int after = current_layer();
  if (after != before) redraw_row(before);
}

}  // namespace

int setup_layers() {
  setup_screen_record& s = setup_state;
  // A fresh record puts the editor in the set column and keeps a redraw request of an earlier
  // visit out of this result.
  s = setup_screen_record{};
  marked_window_hide();
  message_yield(-1);
  s.window = window_open_centred(2, screen_rows() - 2, TABLE_WIDTH, ROLE_VALUE);
  if (s.window < 0) {
    marked_window_show();
    return 0;
  }
  window_title(s.window, "%s", "Setup");
  window_header(s.window, "%s", " # Set View File");
  input_context saved;
  input_context_save(&saved);
  menu_attach(SETUP_MENU, SETUP_MENU_COUNT);
  list_view_start(s.window, 0, LAYER_COUNT, draw_row);
  bool going = true;
  while (going) {
    const int layer = current_layer();
    int key = edit_cell(layer);
    // The key from the menu replaces the popup key and runs through the same switch as a typed
    // one.
    if (key == KEY_POPUP || key == KEY_CTRL_M) key = menu_pop(SETUP_MENU, SETUP_MENU_COUNT);
    switch (key) {
      case KEY_ENTER:
      case KEY_ESC:
        going = false;
        break;
      case KEY_RIGHT:
      case KEY_TAB:
        if (s.column < LAST_COLUMN) ++s.column;
        break;
      case KEY_LEFT:
      case KEY_SHIFT_TAB:
        // Left leaves the table from the first column, while Right at the last column merely stays
        // there.
        if (s.column == 0) going = false;
        else --s.column;
        break;
      case KEY_HOME:
        s.column = 0;
        break;
      case KEY_END:
        s.column = LAST_COLUMN;
        break;
      case KEY_F8:
        top_command();
        break;
      case KEY_F9:
        colour_command();
        break;
      case KEY_F10:
        if (list_aperture_set(layer_table[layer].aperture_set) == 1) s.redraw = 1;
        break;
      case KEY_ALT_P:
        list_print_window(s.window, draw_row);
        break;
      default:
        list_key(key);
        break;
    }
  }
  input_context_restore(&saved);
  window_close(s.window);
  s.window = -1;
  // This must precede the return to the viewer: captures taken before the changes would bring back
  // the old picture.
  if (s.redraw) edit_discard_captures();
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) check_aperture_set_loaded(layer);
  recount_edit_enabled(1);
  command_panel_redraw();
  marked_window_show();
  return s.redraw;
}

const char* setup_row(int layer) {
  setup_screen_record& s = setup_state;
  if (s.window < 0 || !layer_index_valid(layer)) return "";
  // The returned pointer stays good until the next setup_row call or until the state is reset.
  s.row = row_text(layer);
  return s.row.c_str();
}

void setup_screen_reset() { setup_state = setup_screen_record{}; }
