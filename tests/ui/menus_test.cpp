// Pop-up menus: label rendering with the key names, the keys of the menu
// loop, what is drawn in which role, the attached menu's pop-up, and
// Ctrl Break inside a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_break.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/keyfile_record.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

class Menus : public UiTest {};

// Plays the words as a keystroke file, without pauses.
void play(const temp_dir& dir, const std::vector<int>& words) {
  std::string bytes;
  for (int w : words) {
    bytes += static_cast<char>(w & 0xFF);
    bytes += static_cast<char>((w >> 8) & 0xFF);
  }
  record_open(dir.write("MOTION.KEY", bytes).c_str(), KEYFILE_PLAY_FAST);
}

struct label_case {
  const char* label;
  int key;
  const char* rendered;
};
const label_case LABELS[] = {
    {"Load", 'L', "{L}oad"},
    {"Load", 'X', "Load {(X)}"},
    {"Load", 'l', "Load {(l)}"},  // the character as it is, case and all
    {"Load", 'o', "L{o}ad"},
    {"Zoom in", ' ', "Zoom{ }in"},
    {"Quit", -36, "Quit {(Alt J)}"},
    {"Quit", 27, "Quit {(Esc)}"},
    {"Accept", 13, "Accept {(Enter)}"},
    {"{H}elp {(?)}", 'H', "{H}elp {(?)}"},
    {"Exit{ }", 27, "Exit{ }"},
    {"\\Save", 'S', "\\{S}ave"},
    {"\\save", 'S', "\\save {(S)}"},
    {"\\Back", '\\', "\\Back {(\\)}"},  // the group mark is no occurrence
    {"Copy", 3, "Copy {(Ctrl C)}"},
    {"First", 1, "First {(Ctrl A)}"},
    {"Line", 10, "Line {(Ctrl J)}"},
    {"Last", 26, "Last {(Ctrl Z)}"},
    {"Tab", 131, "Tab {(Ctrl I)}"},
    {"Rub", 132, "Rub {(Ctrl H)}"},
    {"Pop", 133, "Pop {(Ctrl M)}"},
    {"Done", 159, "Done {(Ctrl Enter)}"},
    {"Help", -59, "Help {(F1)}"},
    {"Ten", -68, "Ten {(F10)}"},
    {"Eleven", -133, "Eleven {(F11)}"},
    {"Twelve", -134, "Twelve {(F12)}"},
    {"S3", -86, "S3 {(Shift F3)}"},
    {"S10", -93, "S10 {(Shift F10)}"},
    {"S11", -135, "S11 {(Shift F11)}"},
    {"S12", -136, "S12 {(Shift F12)}"},
    {"C1", -94, "C1 {(Ctrl F1)}"},
    {"C10", -103, "C10 {(Ctrl F10)}"},
    {"C11", -137, "C11 {(Ctrl F11)}"},
    {"C12", -138, "C12 {(Ctrl F12)}"},
    {"A1", -104, "A1 {(Alt F1)}"},
    {"A10", -113, "A10 {(Alt F10)}"},
    {"A11", -139, "A11 {(Alt F11)}"},
    {"A12", -140, "A12 {(Alt F12)}"},
    {"Insert", -82, "Insert {(Ins)}"},
    {"Delete", -83, "Delete {(Del)}"},
    {"Put", -146, "Put {(Ctrl Ins)}"},
    {"Cut", -147, "Cut {(Ctrl Del)}"},
    {"Bigger", -144, "Bigger {(Ctrl +)}"},
    {"Smaller", -142, "Smaller {(Ctrl -)}"},
    {"Minus", -74, "Minus {(Alt -)}"},
    {"Dash", -130, "Dash {(Alt -)}"},
    {"Equal", -131, "Equal {(Alt =)}"},
    {"Zero", -129, "Zero {(Alt 0)}"},
    {"One", -120, "One {(Alt 1)}"},
    {"Nine", -128, "Nine {(Alt 9)}"},
    {"Query", -16, "Query {(Alt Q)}"},
    {"Print", -25, "Print {(Alt P)}"},
    {"All", -30, "All {(Alt A)}"},
    {"Layer", -38, "Layer {(Alt L)}"},
    {"Zap", -44, "Zap {(Alt Z)}"},
    {"Mark", -50, "Mark {(Alt M)}"},
    {"Up", -72, "Up {(\xB8)}"},  // no name: the low byte as a character
    {"Note", 0, "Note"},          // no key at all
};

TEST_F(Menus, LabelRendering) {
  for (const auto& c : LABELS) {
    SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.key));
    const menu_item item{c.label, "", static_cast<int16_t>(c.key)};
    char buffer[MENU_LABEL_SIZE];
    EXPECT_STREQ(menu_render_label(&item, buffer), c.rendered);
  }
}

const menu_item FILES[] = {
    {"Help", "Show the help text", -59},
    {"Load", "Load a description", 'L'},
    {"\\Save", "Save the description", 'S'},
    {"Quit", "Leave the program", 27},
};

TEST_F(Menus, LabelForKey) {
  const menu_item twice[] = {{"First", "", 'A'}, {"\\Second", "", 'A'}, {"Other", "", 'B'}};
  struct Case {
    int key;
    const char* label;
  } cases[] = {{'A', "Second"}, {'B', "Other"}, {'C', ""}, {'a', ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_STREQ(menu_label_for_key(twice, 3, c.key), c.label);
  }
  EXPECT_STREQ(menu_label_for_key(FILES, 4, 'S'), "Save");
  EXPECT_STREQ(menu_label_for_key(nullptr, 0, 'S'), "");
}

struct choose_case {
  const char* name;
  std::vector<int> keys;  // pushed for the reader
  int selected;
  int stay;
  int result;
};
// FILES has four items; its keys are F1, L, S and Esc.
const choose_case CHOICES[] = {
    {"Enter chooses the selected item", {KEY_ENTER}, 2, 0, 2},
    {"a typed key chooses at once", {'S'}, 0, 0, 2},
    {"a lowercase letter is taken as uppercase", {'l'}, 3, 0, 1},
    {"a key without a character", {KEY_F1}, 3, 0, 0},
    {"Esc cancels before any item's key", {KEY_ESC}, 1, 0, -1},
    {"the middle button cancels", {KEY_CANCEL}, 1, 0, -1},
    {"Ctrl M is the middle button", {KEY_CTRL_M}, 1, 0, -1},
    {"unmatched keys are ignored", {'Z', '7', KEY_F2, KEY_ENTER}, 1, 0, 1},
    {"Down", {KEY_DOWN, KEY_ENTER}, 0, 0, 1},
    {"Down stops at the last", {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}, 1, 0, 3},
    {"Up stops at the first", {KEY_UP, KEY_UP, KEY_ENTER}, 1, 0, 0},
    {"PgUp on the second item", {KEY_PGUP, KEY_ENTER}, 1, 0, 0},
    {"PgUp back by count / 2 + 1", {KEY_PGUP, KEY_ENTER}, 3, 0, 0},
    {"PgDn forward by count / 2 + 1", {KEY_PGDN, KEY_ENTER}, 0, 0, 3},
    {"PgDn stops at the last", {KEY_PGDN, KEY_ENTER}, 2, 0, 3},
    {"End", {KEY_END, KEY_ENTER}, 0, 0, 3},
    {"Home", {KEY_HOME, KEY_ENTER}, 3, 0, 0},
    {"Right leaves to the right", {KEY_DOWN, KEY_RIGHT}, 0, 0, MENU_RIGHT},
    {"Tab leaves to the right", {KEY_TAB}, 0, 0, MENU_RIGHT},
    {"Left leaves to the left", {KEY_LEFT}, 2, 0, MENU_LEFT},
    {"Shift Tab leaves to the left", {-15}, 2, 0, MENU_LEFT},
    {"with stay they never leave", {KEY_RIGHT, KEY_TAB, KEY_LEFT, -15, KEY_ENTER}, 2, 1, 2},
    {"a selection past the end counts as 0", {KEY_ENTER}, 9, 0, 0},
    {"a negative selection counts as 0", {KEY_DOWN, KEY_ENTER}, -4, 0, 1},
};

TEST_F(Menus, KeysOfTheMenuLoop) {
  for (const auto& c : CHOICES) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) key_push(k);
    int window = -1;
    EXPECT_EQ(menu_choose(FILES, 4, &window, c.selected, 3, 10, c.stay), c.result);
    EXPECT_EQ(key_queue_count(), 0);
    ASSERT_GE(window, 0);
    window_close(window);
    EXPECT_EQ(input_context_depth(), 0);
  }
}

TEST_F(Menus, TwoItemsWithTheSameKeyTheLaterIsChosen) {
  const menu_item items[] = {{"Plot", "", 'P'}, {"Print", "", 'P'}, {"Pens", "", 'Q'}};
  for (int typed : {'P', 'p'}) {
    key_push(typed);
    int window = -1;
    EXPECT_EQ(menu_choose(items, 3, &window, 0, 3, 10, 1), 1);
    window_close(window);
  }
}

// Horizontal motion moves an invisible column inside the row, from the
// middle; out of the row it leaves the menu unless it stays. The motion
// comes from a keystroke file, which carries each key's counts.
TEST_F(Menus, HorizontalMotion) {
  struct Case {
    std::vector<int> steps;
    int stay;
    int result;
  } cases[] = {
      {{1, 1}, 0, 1},              // inside the row: Enter then chooses
      {{-2, -1}, 0, 1},            // the width is 10 (Help (F1)): 5 - 3 = 2
      {{-5, -1}, 0, MENU_LEFT},    // below 0
      {{4}, 0, 1},                 // 9, the last column
      {{5}, 0, MENU_RIGHT},        // 10: at the width
      {{-40, 40, -40, 2}, 1, 1},   // clamped each time: the menu stays
  };
  temp_dir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.steps));
    std::vector<int> words;
    for (int dx : c.steps) words.insert(words.end(), {KEY_MOTION, dx, 0});
    words.push_back(KEY_ENTER);
    play(dir, words);
    int window = -1;
    EXPECT_EQ(menu_choose(FILES, 4, &window, 1, 3, 10, c.stay), c.result);
    window_close(window);
    keyfile_close();
  }
}

// The attribute of the text page cell.
int attr_at(int row, int column) { return video_text_page()[row * 80 + column].attr; }

// The menu as the user sees it, reviewed in the expected text: a frame
// around the items, the separator of the new group, no separator above a
// first item that begins a group, the selected item's help line.
TEST_F(Menus, PopUpMenuSnapshot) {
  const menu_item items[] = {
      {"\\Help", "Show the help text", -59},
      {"Load", "Load a description", 'L'},
      {"\\Save", "Save the description", 'S'},
      {"Quit", "Leave the program", 27},
  };
  help_line("Choose a command");
  temp_dir dir;
  std::string seen;
  int window = -1;
  // A snapshot, then Down, and a look at the help line before Enter.
  when_waiting(
      [&] {
        ASSERT_EQ(video_snapshot_pair(dir.file("SCRN0001").c_str()), 1);
        when_waiting([&] { seen = row(1); }, {KEY_ENTER});
      },
      {KEY_DOWN});
  EXPECT_EQ(menu_choose(items, 4, &window, 0, 3, 10, 0), 1);
  EXPECT_EQ(dir.read("SCRN0001.TXT"), expected_file("menu_popup.txt"));
  EXPECT_EQ(seen, "Load a description");
  // The window stays for the caller, the help line is the screen's again.
  EXPECT_EQ(window_top(), window);
  EXPECT_EQ(row(1), "Choose a command");
  window_close(window);
}

// Selected: 9 with 16 for the hot part; the others 7 with 8; after the
// choice the chosen one in 15 and the others in 7, hot parts no longer
// distinguished. The cursor is a block while the menu runs.
TEST_F(Menus, RolesWhileSelectingAndAfterTheChoice) {
  int window = -1;
  std::vector<int> during;
  int cursor = -1;
  // Menu at row 3, column 10: items on rows 4, 5, (separator 6), 7, 8 from column 11.
  when_waiting(
      [&] {
        during = {attr_at(5, 11), attr_at(5, 12), attr_at(4, 11), attr_at(4, 16), attr_at(7, 11), attr_at(7, 12)};
        cursor = screen_state.cursor_kind;
      },
      {KEY_ENTER});
  EXPECT_EQ(menu_choose(FILES, 4, &window, 1, 3, 10, 0), 1);
  EXPECT_EQ(during, (std::vector<int>{color_role_color(ROLE_MENU_SELECTED_HOT), color_role_color(ROLE_MENU_SELECTED),
                                      color_role_color(ROLE_MENU), color_role_color(ROLE_MENU_HOT),
                                      color_role_color(ROLE_MENU_HOT), color_role_color(ROLE_MENU)}));
  EXPECT_EQ(cursor, CURSOR_BLOCK);
  EXPECT_EQ(text_at(5, 11, 10), "Load");
  EXPECT_EQ(text_at(6, 11, 10), std::string(10, '\xC4'));
  EXPECT_EQ(attr_at(5, 11), color_role_color(ROLE_MENU_CHOSEN));
  EXPECT_EQ(attr_at(5, 20), color_role_color(ROLE_MENU_CHOSEN));
  EXPECT_EQ(attr_at(4, 16), color_role_color(ROLE_MENU));
  EXPECT_EQ(attr_at(7, 11), color_role_color(ROLE_MENU));
  EXPECT_EQ(screen_state.cursor_kind, CURSOR_UNDERLINE);  // the context's again
  window_close(window);
}

// Right with stay clear: -77, and the caller's selection is what the next
// call shows selected, whatever the user had moved to.
TEST_F(Menus, RightLeavesTheSelectionForTheNextCall) {
  int window = -1;
  type({KEY_DOWN, KEY_RIGHT});
  int selected = 1;
  const int result = menu_choose(FILES, 4, &window, selected, 3, 10, 0);
  EXPECT_EQ(result, MENU_RIGHT);
  if (result >= 0) selected = result;
  const int first = window;
  int shown = -1;
  when_waiting([&] { shown = attr_at(5, 12); }, {KEY_ENTER});
  EXPECT_EQ(menu_choose(FILES, 4, &window, selected, 3, 10, 0), 1);
  EXPECT_EQ(window, first);  // the same window, redrawn
  EXPECT_EQ(shown, color_role_color(ROLE_MENU_SELECTED));
  window_close(window);
}

// A handle whose window the caller has closed counts as none.
TEST_F(Menus, AClosedWindowIsOpenedAgain) {
  int window = -1;
  type({KEY_ENTER});
  EXPECT_EQ(menu_choose(FILES, 4, &window, 1, 3, 10, 0), 1);
  window_close(window);
  std::string seen;
  when_waiting([&] { seen = text_at(5, 11, 10); }, {KEY_ESC});
  EXPECT_EQ(menu_choose(FILES, 4, &window, 1, 3, 10, 0), MENU_CANCELLED);
  ASSERT_GE(window, 0);
  EXPECT_EQ(seen, "Load");
  window_close(window);
}

// Without a window (all five in use) the menu works on the keyboard.
TEST_F(Menus, WithoutAWindowTheKeysStillWork) {
  int handles[MAX_WINDOWS];
  for (int i = 0; i < MAX_WINDOWS; ++i) handles[i] = window_open(12 + i, 40, 14 + i, 60, ROLE_VALUE);
  type({KEY_END, KEY_ENTER});
  int window = -1;
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 0), 3);
  EXPECT_EQ(window, -1);
  EXPECT_EQ(text_at(4, 10, 20), "");
  for (int i = MAX_WINDOWS - 1; i >= 0; --i) window_close(handles[i]);
}

// Ctrl Break while a menu waits for a key: the queue becomes one Esc and
// the menu is cancelled; the break's keystroke is dropped afterwards.
TEST_F(Menus, CtrlBreakInAMenuGivesEsc) {
  keyboard_break_set_hook(break_signal);
  key_push('S');  // read before the break
  int window = -1;
  when_waiting([] { keyboard_press(PC_KEY_PAUSE, PC_MOD_CTRL); }, {});
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 1), 2);
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 1), MENU_CANCELLED);
  EXPECT_EQ(break_count.load(), 1);
  EXPECT_EQ(key_available(), 0);
  window_close(window);
  // A break with keys still queued: they give way to the Esc.
  for (int k : {KEY_DOWN, KEY_DOWN, KEY_ENTER}) key_push(k);
  break_signal();
  window = -1;
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 1), MENU_CANCELLED);
  EXPECT_EQ(key_queue_count(), 0);
  window_close(window);
}

const menu_item ATTACHED[] = {
    {"Zoom in", "Closer", '+'},
    {"Zoom out", "Further", '-'},
    {"Redraw", "Draw again", 'R'},
};

// Ctrl M (and the middle button) pops up the attached menu at row 2,
// column 2; the chosen item's key arrives as if it had been typed, and the
// pop-up is gone again.
TEST_F(Menus, AttachedMenuPopsUp) {
  menu_attach(ATTACHED, 3);
  std::string frame, item, help;
  when_waiting(
      [&] {
        frame = text_at(2, 2, 14);
        item = text_at(4, 3, 12);
        help = row(1);
      },
      {KEY_DOWN, KEY_DOWN, KEY_ENTER});
  key_push(KEY_CTRL_M);
  EXPECT_EQ(key_read(), 'R');
  EXPECT_EQ(frame, "\xC9" + std::string(12, '\xCD') + "\xBB");
  EXPECT_EQ(item, "Zoom out (-)");
  EXPECT_EQ(help, "Closer");
  EXPECT_EQ(window_top(), -1);
  // Cancelled: nothing arrives from it, the next key does.
  type({KEY_ESC, 'x'});
  key_push(KEY_POPUP);
  EXPECT_EQ(key_read(), 'x');
  // Letters choose in either case; the item's own key arrives.
  type({'r'});
  EXPECT_EQ(menu_pop_attached(), 'R');
  menu_attach(nullptr, 0);
  EXPECT_EQ(menu_pop_attached(), 0);
  key_push(KEY_CTRL_M);
  EXPECT_EQ(key_read(), KEY_ESC);  // no menu: the middle button is Esc
}

// A menu saves the input context: inside it the middle button cancels and
// the screen's attached menu does not pop up; afterwards it is back.
TEST_F(Menus, TheScreensMenuIsBackAfterAMenu) {
  menu_attach(ATTACHED, 3);
  input_context_current.click_keys[CLICK_LEFT] = 'q';
  key_push(KEY_CTRL_M);
  int window = -1;
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 0), MENU_CANCELLED);
  window_close(window);
  EXPECT_EQ(input_context_current.attached_menu, ATTACHED);
  EXPECT_EQ(input_context_current.click_keys[CLICK_MIDDLE], KEY_POPUP);
  EXPECT_EQ(input_context_current.click_keys[CLICK_LEFT], 'q');
  EXPECT_EQ(input_context_depth(), 0);
}

// On the graphics page the menu is drawn into the page and its record; a
// separator is a one-pixel line through the middle of its row.
TEST_F(Menus, OnTheGraphicsPage) {
  enter(DISPLAY_VGA);
  int window = -1;
  std::vector<std::string> seen;
  int line = -1, above = -1;
  when_waiting(
      [&] {
        seen = {text_at(4, 11, 10), text_at(5, 11, 10), text_at(7, 11, 10)};
        int x1, y1, x2, y2;
        screen_cells_to_pixels(6, 11, 6, 20, &x1, &y1, &x2, &y2);
        line = gfx_get_pixel(x1 + 3, (y1 + y2) / 2);
        above = gfx_get_pixel(x1 + 3, y2);
      },
      {KEY_ESC});
  EXPECT_EQ(menu_choose(FILES, 4, &window, 0, 3, 10, 0), MENU_CANCELLED);
  EXPECT_EQ(seen, (std::vector<std::string>{"Help (F1)", "Load", "Save"}));
  int fg = 0, bg = 0;
  color_role_pair(ROLE_MENU, color_class_now(), 1, &fg, &bg);
  EXPECT_EQ(line, fg);
  EXPECT_EQ(above, bg);
  window_close(window);
}

}  // namespace
