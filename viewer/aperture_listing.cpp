// The aperture listing of the viewer.
#include "viewer/aperture_listing.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "ui/color_roles.h"
#include "ui/forms.h"
#include "ui/help_line.h"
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
#include "viewer/command_settings.h"
#include "viewer/edit_internal.h"

// Shows one aperture list or the drill rack in a window where the user can move, jump, switch
// units, print and make entries invisible. list_apertures asks for a letter and hands the set to
// list_aperture_set, which opens the window and runs the key loop until Esc. The set and window on
// view are kept in listing_state, which the row drawing and all the commands read, so both must be
// set before the list is started. Row texts are made afresh from the set's data each time, so a
// change shows once its rows are redrawn.
const char* const TXT_SET_LETTER_HELP = "aperture list {A}-{J}, or {T} for drill rack";
const char* const TXT_SET_NOT_LOADED = "Aperture List %s is not loaded";

namespace {
constexpr int KEY_INVISIBLE = 'I';
const char* const TXT_LISTING_HELP = "{ClickCenter} or {Ctrl M} for menu";
// On an 80-column screen window_open_centred turns this into a frame from column 1 to 79, whose 77
// interior columns leave one more than a full row needs.
constexpr int LISTING_WIDTH = 76;

// The third member is the same code the user can type directly, so a menu choice goes through the
// same tests in the key loop as a keystroke.
const menu_item LISTING_MENU[] = {
    {"Invisible", "make apertures invisible or visible again", KEY_INVISIBLE},
    {"Jump", "go to an aperture position", KEY_CTRL_J},
    {"Units", "display units inch, mm, mil", KEY_CTRL_U},
    {"Print", "write this list to disk or printer", KEY_ALT_P},
    {"Exit{ }", "Done here", KEY_ESC},
};
constexpr int LISTING_MENU_COUNT = sizeof LISTING_MENU / sizeof LISTING_MENU[0];

const char* const VISIBILITY_CHOICES[2] = {"Visible", "Invisible"};

// `window` is -1 while no listing is open. `row` holds the text that aperture_listing_row hands
// out by pointer.
struct aperture_listing_record {
  int window = -1;
  int set = 0;
  std::string row;
};
aperture_listing_record listing_state;

bool is_rack() { return listing_state.set == RACK_SET; }

const uint8_t* listed_image() { return aperture_set(listing_state.set); }

// A set without an image counts as empty, so callers can use the count as a bound without a test
// of their own.
int listed_count() {
  const uint8_t* image = listed_image();
  return image ? set_count(image) : 0;
}

std::string row_text(int entry) {
  char line[LIST_COPY_SIZE] = {};
  if (is_rack()) rack_editor_line(entry, line, sizeof line);
  else format_aperture_line(listed_image(), entry, line, sizeof line);
  return line;
}

void draw_row(int entry, char* copy) {
  // A custom entry's padded file name would run over the frame.
  std::string text = row_text(entry);
  if (text.size() > static_cast<size_t>(LISTING_WIDTH)) text.resize(LISTING_WIDTH);
  // With a buffer the row is handed over as text and nothing is drawn. Without one it is printed
  // at the current output position, in the selection colour if it is the current entry.
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    return;
  }
  if (entry == list_view_current(listing_state.window)) color_role_set(ROLE_SELECTED);
  text_out(text.c_str());
}

void list_key(int key) {
  const int window = listing_state.window;
  const int before = list_view_current(window);
  const int after = list_view_key(key, window, draw_row);
  // draw_row decides on the highlight by asking which entry is current, so after a move the old
  // row must be redrawn to lose it and the new one to gain it.
  if (after != before) {
    list_view_draw_entry(window, before, draw_row);
    list_view_draw_entry(window, after, draw_row);
  }
}

void go_to(int entry) {
  const int window = listing_state.window;
  const int before = list_view_current(window);
  list_view_goto(window, entry, draw_row);
  list_view_draw_entry(window, before, draw_row);
  list_view_draw_entry(window, list_view_current(window), draw_row);
}

bool position_invisible(int position) {
  const uint8_t* image = listed_image();
  // The bounds are checked here because the image is read at this position directly afterwards.
  if (!image || position < 0 || position >= set_count(image)) return false;
  if (is_rack()) return rack_is_invisible(position) != 0;
  return (aperture_entry_at(image, position)[APE_TYPE] & APERTURE_INVISIBLE) != 0;
}

// "Invisible": the positions of a selection text made invisible or visible.
// The number of entries that changed.
int invisible_form() {
  const int current = list_view_current(listing_state.window);
  char selection[41];
  // The form starts with the current row selected, counted from 1 as the user sees it: entry 4 is
  // offered as "5".
  std::snprintf(selection, sizeof selection, "%d", current + 1);
  // The offered choice is the opposite of the current entry's state, so accepting the form as it
  // stands toggles that entry.
  uint8_t to = position_invisible(current) ? 0 : 1;
  form_field fields[] = {
      {selection, FIELD_TEXT, 40, "Set", "list by number", nullptr, nullptr, nullptr, nullptr},
      {&to, FIELD_CHOICE, 2, "To", nullptr, nullptr, VISIBILITY_CHOICES, nullptr, nullptr},
  };
  const int count = listed_count();
  // At least one flag is allocated, so that data() has an element to point to even for an empty
  // list.
  std::vector<unsigned char> flags(static_cast<size_t>(count > 0 ? count : 1));
  // A selection that means nothing has been shown as an error: the form
  // comes back with what was typed.
  for (;;) {
    if (form_run(fields, 2, "%s", "Invisible") < 0) return 0;
    if (range_list_parse(selection, count, flags.data()) >= 0) break;
  }
  // The parsed flags, one for each entry, become a list of positions counted from 0: flags set for
  // entries 0, 2 and 3 give {0, 2, 3}.
  std::vector<int> positions;
  for (int p = 0; p < count; ++p)
    if (flags[static_cast<size_t>(p)]) positions.push_back(p);
  const int n = static_cast<int>(positions.size());
  const int changed = is_rack() ? rack_set_invisible(positions.data(), n, to)
                                : set_apertures_invisible(listing_state.set, positions.data(), n, to);
  list_view_redraw(listing_state.window, draw_row);
  return changed;
}

void jump_to_position() {
  const long number = prompt_number("Jump to position", nullptr, 3, -1);
  // Zero or a negative answer leaves the list where it is, without a message.
  if (number <= 0) return;
  if (number > listed_count()) {
    message_error("there is no position %ld in this list", number);
    return;
  }
  // Position 3 as typed is entry 2 of the list.
  go_to(static_cast<int>(number - 1));
}

void switch_units() {
  if (is_rack()) rack_cycle_units();
  else cycle_aperture_list_units(listing_state.set);
  list_view_redraw(listing_state.window, draw_row);
}

}  // namespace

int set_of_letter(int key) {
  // std::toupper is defined for unsigned char values and EOF, so key codes outside 0-255 must be
  // turned away before it is called.
  if (key < 0 || key > 255) return -1;
  const int c = std::toupper(key);
  // Small letters work too: 'c' becomes 'C' and gives set 2.
  if (c >= 'A' && c <= 'J') return c - 'A';
  if (c == 'T') return RACK_SET;
  return -1;
}

int list_apertures() {
  // The help line is copied before the prompt replaces it, and is put back before the listing
  // opens or the call gives up.
  const std::string before = ui_help_line_text();
  help_line("%s", TXT_SET_LETTER_HELP);
  const int set = set_of_letter(key_read());
  help_line("%s", before.c_str());
  if (set < 0) return 0;
  // A set that is not loaded gives -1 below; here it becomes 0, so this caller learns just whether
  // something changed.
  return list_aperture_set(set) == 1 ? 1 : 0;
}

// Returns -1 when the set is not loaded, 1 when at least one entry changed its visibility, and 0
// otherwise, also when the window could not be opened.
int list_aperture_set(int set) {
  aperture_listing_record& l = listing_state;
  if (!aperture_set(set)) {
    message_error(TXT_SET_NOT_LOADED, aperture_set_letter(set));
    return -1;
  }
  l.set = set;
  message_yield(-1);
  l.window = window_open_centred(3, screen_rows() - 2, LISTING_WIDTH, ROLE_VALUE);
  if (l.window < 0) return 0;
  const char* name = set == RACK_SET ? drill_rack_name() : aperture_list_name(set);
  // The string from message_format lives until the end of this statement, so its c_str() may be
  // used inside the call but must not be kept.
  window_title(l.window, "%s %s", set == RACK_SET ? "Drill Rack" : message_format("List %s", aperture_set_letter(set)).c_str(),
               name);
  window_header(l.window, "%s", set == RACK_SET ? TXT_RACK_HEADING : APERTURE_LIST_HEADING);
  input_context saved;
  // The caller's input context is saved before this listing attaches its own menu, and is restored
  // after the loop, before the window closes.
  input_context_save(&saved);
  menu_attach(LISTING_MENU, LISTING_MENU_COUNT);
  list_view_start(l.window, 0, listed_count(), draw_row);
  int changed = 0;
  for (;;) {
    // Set again on each pass, because a form, prompt or message of the last command may have left
    // other text there.
    help_line("%s", TXT_LISTING_HELP);
    int key = key_read();
    if (key == KEY_CTRL_M || key == KEY_POPUP) key = menu_pop(LISTING_MENU, LISTING_MENU_COUNT);
    if (key == KEY_ESC) break;
    if (key == KEY_CTRL_U) switch_units();
    else if (key == KEY_CTRL_J) jump_to_position();
    else if (key == KEY_INVISIBLE || key == 'i') changed += invisible_form();
    else if (key == KEY_ALT_P) list_print_window(l.window, draw_row);
    else if (key != 0) list_key(key);
  }
  input_context_restore(&saved);
  window_close(l.window);
  // From here aperture_listing_row answers with an empty string instead of reading a closed
  // listing.
  l.window = -1;
  // Invisible apertures are not drawn: the panel and the captured screens
  // may show what is no longer there.
  command_panel_redraw();
  edit_discard_captures();
  return changed ? 1 : 0;
}

// The pointer leads into listing_state.row and holds until the next call or a reset, so a caller
// that needs two rows must copy the first.
const char* aperture_listing_row(int entry) {
  aperture_listing_record& l = listing_state;
  if (l.window < 0 || entry < 0 || entry >= listed_count()) return "";
  l.row = row_text(entry);
  return l.row.c_str();
}

void aperture_listing_reset() { listing_state = aperture_listing_record{}; }
