// The query list window, J, Alt P, Nearest and the marked window on the
// screen, driven by keys on a small board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "tests/viewer/screen_fixture.h"
#include "ui/key_codes.h"
#include "viewer/command_settings.h"
#include "viewer/edit_state.h"
#include "viewer/marked_window.h"
#include "viewer/mark_items.h"
#include "viewer/query_list.h"
#include "viewer/query_window.h"

namespace {

class QueryWindow : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    board();
    command_settings.display_units = 1;
  }
  // The whole board in the waiting window.
  void window_ready() { mark_window_ready({mm(5), mm(5), mm(40), mm(40)}); }
};

TEST_F(QueryWindow, TheListOfAWindowQueryIsItsHeaderAndRows) {
  window_ready();
  int redraw = 0;
  run_keys({SCREEN_SNAPSHOT, KEY_ESC}, [&] { redraw = query_command(); });
  EXPECT_EQ(redraw, 1);
  EXPECT_EQ(snapshot(), expected_screen("query_window.txt"));
  // The list is closed and its file gone; the marks stay for the redraw.
  EXPECT_EQ(query_window_row(0), std::string());
  EXPECT_EQ(query_marked(KIND_PADS), 2);
  EXPECT_EQ(query_marked(KIND_TRACES), 2);
}

TEST_F(QueryWindow, InchesWhenTheViewerShowsInches) {
  command_settings.display_units = 0;
  window_ready();
  run_keys({SCREEN_SNAPSHOT, KEY_ESC}, [&] { query_command(); });
  EXPECT_NE(snapshot().find("# Lyr Apr  Location (inch)"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("2  1 A1   0.3937,0.3937 <-> 0.5906,0.3937"), std::string::npos) << snapshot();
}

TEST_F(QueryWindow, JumpMovesTheCursorToTheItemsPoint) {
  window_ready();
  view_overlays_show();
  run_keys({'J', '3', KEY_ENTER, SCREEN_SNAPSHOT, KEY_ESC}, [&] { query_command(); });
  EXPECT_EQ(view_state.cursor_x, mm(22));
  EXPECT_EQ(view_state.cursor_y, mm(20));
  // The crosshair went along.
  EXPECT_EQ(view_state.crosshair_sx, world_to_screen_x(mm(22)));
  EXPECT_EQ(view_state.crosshair_sy, world_to_screen_y(mm(20)));
  // No such item: said so, the cursor stays.
  messages_.clear();
  window_ready();
  run_keys({'J', '9', KEY_ENTER, KEY_ESC}, [&] { query_command(); });
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"there is no item 9 in this list"});
  EXPECT_EQ(view_state.cursor_x, mm(22));
}

TEST_F(QueryWindow, AltPWritesTheListAsPrinted) {
  window_ready();
  run_keys({KEY_ALT_P, 'Q', KEY_ENTER, KEY_ESC}, [&] { query_command(); });
  EXPECT_EQ(tmp_.read("Q.LST"),
            "\nQuery\n"
            "  2 pads, 2 traces marked:\n"
            "    # Lyr Apr  Location (mm  )\n"
            "    1  2 T1   31.000,29.000\n"
            "    2  1 A1   10.000,10.000 <-> 15.000,10.000\n"
            "    3  1 A1   22.000,20.000 <-> 20.000,22.000\n"
            "    4  1 A2   12.500,20.000\n"
            "\n");
}

TEST_F(QueryWindow, NothingUnderTheCursorOpensNoList) {
  // (30, 25) mm: nothing there. No key is read.
  EXPECT_EQ(query_command(), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Nothing marked"});
  // After a query that marked something, the next empty one removes the
  // marks: a redraw is due.
  window_ready();
  run_keys({KEY_ESC}, [&] { query_command(); });
  messages_.clear();
  EXPECT_EQ(query_command(), 1);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"Nothing marked"});
  EXPECT_EQ(query_marked(KIND_PADS) + query_marked(KIND_TRACES), 0);
}

TEST_F(QueryWindow, APointQueryListsTheItemUnderTheCursor) {
  view_state.cursor_x = mm(12.5);
  view_state.cursor_y = mm(20.2);
  run_keys({SCREEN_SNAPSHOT, KEY_ESC}, [&] { query_command(); });
  EXPECT_NE(snapshot().find("1 pads, 0 traces marked:"), std::string::npos) << snapshot();
  EXPECT_NE(snapshot().find("1  1 A2   12.500,20.000"), std::string::npos) << snapshot();
  EXPECT_EQ(edit_state.marked_present, 0);
  EXPECT_EQ(marked_window_shown(), 0);
}

TEST_F(QueryWindow, AMarkedWindowStaysOnTheScreenUntilTheNextQuery) {
  const int x = world_to_screen_x(mm(5)), y = world_to_screen_y(mm(5));
  ASSERT_EQ(gfx_get_pixel(x, y), 0);
  window_ready();
  run_keys({KEY_ESC}, [&] { query_command(); });
  EXPECT_EQ(edit_state.marking_state, MARK_WINDOW_READY | MARK_WINDOW_MARKED);
  EXPECT_EQ(marked_window_shown(), 1);
  EXPECT_NE(gfx_get_pixel(x, y), 0);
  // A point query where nothing is: the window is gone from the screen.
  EXPECT_EQ(query_command(), 1);
  EXPECT_EQ(marked_window_shown(), 0);
  EXPECT_EQ(gfx_get_pixel(x, y), 0);
}

TEST_F(QueryWindow, NearestWalksOntoEachItem) {
  struct walk_case {
    double x, y;        // the cursor
    double to_x, to_y;  // where Nearest puts it
  };
  const walk_case walk[] = {
      {12, 19.5, 12.5, 20},  // the pad of layer 1
      {9, 11, 10, 10},       // the trace's start
      {16, 9, 15, 10},       // its end
      {22.5, 19.5, 22, 20},  // the arc's start
      {19, 23, 20, 22},      // its end
      {32, 28, 31, 29},      // the drill, at its layer's offset
  };
  view_overlays_show();
  for (const walk_case& c : walk) {
    SCOPED_TRACE(c.x);
    view_state.cursor_x = mm(c.x);
    view_state.cursor_y = mm(c.y);
    EXPECT_EQ(nearest_command(), 0);
    EXPECT_EQ(view_state.cursor_x, mm(c.to_x));
    EXPECT_EQ(view_state.cursor_y, mm(c.to_y));
    EXPECT_EQ(view_state.crosshair_sx, world_to_screen_x(mm(c.to_x)));
    EXPECT_EQ(edit_state.nearest_valid, 1);
  }
}

TEST_F(QueryWindow, NearestOutsideTheViewRecentresIt) {
  // A view 10 mm wide about (30, 25): the closest item, the arc's start at
  // (22, 20), lies left of it.
  view_state.view_scale = 10000000 / screen_state.clip_width;
  view_apply();
  view_state.cursor_x = world_window.wx_min + mm(0.5);
  view_state.cursor_y = mm(21.5);
  EXPECT_EQ(nearest_command(), 1);
  EXPECT_EQ(view_state.cursor_x, mm(22));
  EXPECT_EQ(view_state.view_cx, mm(22));
  EXPECT_LE(world_window.wx_min, mm(22));
}

}  // namespace
