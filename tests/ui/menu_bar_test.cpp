// Menu bars: moving along the bar, running the items' pull-downs, the
// hand-back of Left and Right from a pull-down, Esc, the bar in a window,
// and a script played into a bar with its snapshots against the fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/keyfile_codec.h"
#include "ui/keyfile_record.h"
#include "ui/menus.h"
#include "ui/windows.h"

namespace {

const menu_item FILE_MENU[] = {
    {"Help", "How to use the program", -59},
    {"Load", "Load a description", 'L'},
    {"\\Save", "Save the description", 'S'},
};
const menu_item LAYER_MENU[] = {
    {"View", "Look at the layers", 'V'},
    {"Report", "A report of the layers", 'R'},
};

// What the items' actions saw: the item and the column it was given.
std::vector<std::pair<int, int>> calls;
std::vector<int> chosen;  // keys of the items chosen in pull-downs
std::vector<int> roles_while_running;  // the bar's first cells during an action

int pull_down(int item, const menu_item* items, int count, int column) {
  calls.push_back({item, column});
  roles_while_running = {video_text_page()[2].attr, video_text_page()[9].attr, video_text_page()[10].attr};
  int window = -1;
  const int r = menu_choose(items, count, &window, 0, 2, column, 0);
  window_close(window);
  if (r >= 0) chosen.push_back(items[r].key);
  return r == MENU_RIGHT || r == MENU_LEFT ? r : 0;
}

int files_action(int column) { return pull_down(0, FILE_MENU, 3, column); }
int layers_action(int column) { return pull_down(1, LAYER_MENU, 2, column); }
int exit_action(int column) {
  calls.push_back({2, column});
  return 0;
}

const bar_item BAR[] = {
    {"Files", "Load, save and generate", 0, files_action},
    {"Layers", "Load and look at layers", 1, layers_action},
    {"Exit", "Leave the program", 0, exit_action},
};

class MenuBar : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    calls.clear();
    chosen.clear();
    roles_while_running.clear();
  }
};

struct bar_case {
  const char* name;
  int start;
  std::vector<int> keys;
  std::vector<std::pair<int, int>> calls;  // item, column
  int current;                             // stored at Esc
  std::vector<int> chosen;
};
// The items start at columns 2, 9 and 17; a pull-down opens one column to
// the left, so that its text stands under the item's.
const bar_case CASES[] = {
    {"Esc returns at once", 0, {KEY_ESC}, {}, 0, {}},
    {"Enter opens the pull-down, Esc leaves it", 0, {KEY_ENTER, KEY_ESC, KEY_ESC}, {{0, 1}}, 0, {}},
    {"an item chosen in the pull-down", 0, {KEY_ENTER, 'l', KEY_ESC}, {{0, 1}}, 0, {'L'}},
    {"Right onto an item that opens at once", 0, {KEY_RIGHT, KEY_ESC, KEY_ESC}, {{1, 8}}, 1, {}},
    {"Right in a pull-down hands back: the next opens at once", 0,
     {KEY_ENTER, KEY_RIGHT, KEY_ESC, KEY_ESC}, {{0, 1}, {1, 8}}, 1, {}},
    {"Left in a pull-down hands back: the previous waits", 0, {KEY_RIGHT, KEY_LEFT, KEY_ESC}, {{1, 8}}, 0, {}},
    {"Right from the pull-down onto an item that waits", 0, {KEY_RIGHT, KEY_RIGHT, KEY_ESC}, {{1, 8}}, 2, {}},
    {"a letter makes its item current and runs it", 0, {'e', KEY_ESC}, {{2, 16}}, 2, {}},
    {"a letter runs even an item that is current", 2, {'E', 'e', KEY_ESC}, {{2, 16}, {2, 16}}, 2, {}},
    {"Tab, End, Shift Tab and Home", 0, {KEY_END, -15, KEY_ESC, KEY_HOME, KEY_TAB, 'v', KEY_ESC},
     {{1, 8}, {1, 8}}, 1, {'V'}},
    {"Up and Down do nothing", 0, {KEY_DOWN, KEY_UP, KEY_ESC}, {}, 0, {}},
    {"Right stops at the last item", 2, {KEY_RIGHT, KEY_TAB, KEY_ESC}, {}, 2, {}},
    {"Left stops at the first item", 0, {KEY_LEFT, -15, KEY_ESC}, {}, 0, {}},
    {"a current item that opens at once runs at the start", 1, {KEY_ESC, KEY_ESC}, {{1, 8}}, 1, {}},
    {"the pull-down's Ctrl M cancels it", 0, {KEY_ENTER, KEY_CTRL_M, KEY_ESC}, {{0, 1}}, 0, {}},
};

TEST_F(MenuBar, KeysAndPullDowns) {
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.name);
    calls.clear();
    chosen.clear();
    for (int k : c.keys) key_push(k);
    int current = c.start;
    menu_bar_top(BAR, 3, &current, nullptr);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(window_top(), -1);
    EXPECT_EQ(input_context_depth(), 0);
  }
}

// The bar at rest: the current item's first letter in 16 and the rest in
// 9, the others 8 and 7; while an action runs the current item is in 15.
TEST_F(MenuBar, Roles) {
  std::vector<int> resting;
  when_waiting(
      [&] {
        const auto* page = video_text_page();
        resting = {page[2].attr, page[3].attr, page[9].attr, page[10].attr, page[0].attr, page[78].attr};
      },
      {KEY_RIGHT, KEY_ESC, KEY_ESC});
  int current = 0;
  menu_bar_top(BAR, 3, &current, "Version 5.0");
  EXPECT_EQ(resting, (std::vector<int>{color_role_color(ROLE_MENU_SELECTED_HOT), color_role_color(ROLE_MENU_SELECTED),
                                       color_role_color(ROLE_MENU_HOT), color_role_color(ROLE_MENU),
                                       color_role_color(ROLE_MENU), color_role_color(ROLE_MENU)}));
  // Files, then Layers running: Files plain again, Layers all chosen.
  EXPECT_EQ(roles_while_running, (std::vector<int>{color_role_color(ROLE_MENU_HOT), color_role_color(ROLE_MENU_CHOSEN),
                                                   color_role_color(ROLE_MENU_CHOSEN)}));
  // The right text ends one column before the edge.
  EXPECT_EQ(row(0), "  Files  Layers  Exit" + std::string(47, ' ') + "Version 5.0");
}

// Horizontal mouse motion moves a position across the items' widths.
TEST_F(MenuBar, HorizontalMotionAcrossTheItems) {
  temp_dir dir;
  struct Case {
    std::vector<int> steps;
    int current;
    std::vector<std::pair<int, int>> calls;
  } cases[] = {
      {{4}, 0, {}},             // 6: still in Files
      {{7, -1}, 0, {{1, 8}}},   // 9: Layers opens; back to 8, between: Files
      {{30}, 2, {}},            // far right: the last item
      {{15, -30}, 0, {}},       // 17: Exit, then far left: Files
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.steps));
    calls.clear();
    std::string bytes;
    auto word = [&](int w) {
      bytes += static_cast<char>(w & 0xFF);
      bytes += static_cast<char>((w >> 8) & 0xFF);
    };
    for (int dx : c.steps) {
      word(KEY_MOTION);
      word(dx);
      word(0);
      if (dx == 7) word(KEY_ESC);  // leaves Layers' pull-down
    }
    word(KEY_ESC);
    record_open(dir.write("BAR.KEY", bytes).c_str(), KEYFILE_PLAY_FAST);
    int current = 0;
    menu_bar_top(BAR, 3, &current, nullptr);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(calls, c.calls);
    keyfile_close();
  }
}

// With on_escape the bar goes on after Esc: the top bar of a program
// never returns, the handler decides (here: the second Esc ends the
// process with the current item stored at it).
int escapes = 0;
int bar_current = 0;
void on_escape() {
  if (++escapes == 2) std::exit(40 + bar_current);
  key_push(KEY_END);
  key_push(KEY_ESC);
}

TEST_F(MenuBar, OnEscapeIsCalledAndTheBarGoesOn) {
  EXPECT_EXIT(
      {
        escapes = 0;
        key_push(KEY_ESC);
        menu_bar(BAR, 3, &bar_current, nullptr, on_escape, MENU_BAR_TOP);
      },
      testing::ExitedWithCode(42), "");
}

// The bar in a window one row below the help line, closed when it returns.
TEST_F(MenuBar, BarInAWindow) {
  std::string frame, items;
  when_waiting(
      [&] {
        frame = row(2);
        items = row(3);
      },
      {KEY_RIGHT, KEY_ESC, KEY_ESC});
  int current = 0;
  menu_bar_window(BAR, 3, &current);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(items, "\xE2\x95\x91 Files  Layers  Exit \xE2\x95\x91");
  EXPECT_EQ(frame.substr(0, 3), "\xE2\x95\x94");
  EXPECT_EQ(window_top(), -1);
  EXPECT_EQ(row(3), "");
}

// A script played into the bar: Files' pull-down with its second item
// selected, then Right hands back to Layers, whose pull-down opens at
// once. The snapshots the script takes are compared with the fixtures.
TEST_F(MenuBar, ScriptPlayedIntoTheBarWithItsSnapshots) {
  const char* script =
      "# Files, its pull-down, the second item\n"
      "Enter Down snapshot\n"
      "Right snapshot   # Layers opens at once\n"
      "Esc Esc\n";
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  ASSERT_EQ(keyfile_compile(script, &bytes, &line, &error), 1) << error;
  temp_dir dir;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);  // snapshots go to the current folder
  dir.write("MENUS.KEY", std::string(bytes.begin(), bytes.end()));
  record_open("menus", KEYFILE_PLAY);
  int current = 0;
  menu_bar_top(BAR, 3, &current, "Shapewright  Version 2.1");
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {1, 8}}));
  EXPECT_EQ(dir.read("SCRN0001.TXT"), expected_file("menu_bar_files.txt"));
  EXPECT_EQ(dir.read("SCRN0002.TXT"), expected_file("menu_bar_layers.txt"));
}

}  // namespace
