// The scrolling list and the pop-up list: key tables of the cursor and
// the first visible entry, the markers, printing through the installed
// printer, and picks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "tests/support/message_capture.h"
#include "tests/ui/form_fixture.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/list_pick.h"
#include "ui/list_view.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

using ListView = FormTest;

// Serves both uses of a draw callback: with a copy buffer it writes the plain text there and draws
// nothing, without one it prints at the current screen position. Only the screen form has the
// leading blank, so screen checks read from column 12, one past it, while printed copies start
// with "entry".
void draw_numbered(int entry, char* copy) {
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "entry %d", entry);
    return;
  }
  text_printf(" entry %d", entry);
}

// A window with 5 list rows below a one-row header.
int open_list_window() {
  // The frame takes rows 2 and 9 and the header row 3, which leaves rows 4 to 8 for entries. The
  // row numbers in the tests below depend on these corners.
  const int w = window_open(2, 10, 9, 40, ROLE_VALUE);
  window_header(w, "%s", " heading");
  return w;
}

// A list of count entries opened at start, the keys sent to it, then the expected cursor entry and
// first visible entry, both counted from 0.
struct move_case {
  const char* name;
  int count;
  int start;
  std::vector<int> keys;
  int cursor;
  int first;
};

// With 5 rows the last page of 20 entries begins at 20 - 5 = 15, and a page key moves 5 / 2 = 2
// entries. Opening at 10 puts that entry on the bottom row, so first is 6; PgUp then gives cursor
// 8, which is still visible, and first stays 6.
const move_case MOVES[] = {
    {"Down moves the cursor", 20, 0, {KEY_DOWN, KEY_DOWN}, 2, 0},
    {"Enter moves down too", 20, 0, {KEY_ENTER}, 1, 0},
    {"Down past the last row scrolls one row", 20, 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN}, 5, 1},
    {"Up at the top stays", 20, 0, {KEY_UP}, 0, 0},
    {"Up above the first row scrolls back", 20, 7, {KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP}, 2, 2},
    {"PgDn moves half the rows", 20, 0, {KEY_PGDN}, 2, 0},
    {"PgDn twice scrolls", 20, 0, {KEY_PGDN, KEY_PGDN, KEY_PGDN}, 6, 2},
    {"PgUp moves back half the rows", 20, 10, {KEY_PGUP}, 8, 6},
    {"End shows the last page", 20, 0, {KEY_END}, 19, 15},
    {"Ctrl PgDn as End", 20, 3, {KEY_CTRL_PGDN}, 19, 15},
    {"Home goes to the first entry", 20, 12, {KEY_HOME}, 0, 0},
    {"Ctrl PgUp as Home", 20, 12, {KEY_CTRL_PGUP}, 0, 0},
    {"Down at the last entry stays", 20, 19, {KEY_DOWN}, 19, 15},
    {"other keys do nothing", 20, 3, {'x', KEY_F1, '0'}, 3, 0},
    {"a short list does not scroll", 3, 0, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_END}, 2, 0},
};

TEST_F(ListView, CursorMoves) {
  for (const move_case& c : MOVES) {
    SCOPED_TRACE(c.name);
    const int w = open_list_window();
    list_view_start(w, c.start, c.count, draw_numbered);
    int at = list_view_current(w);
    // Only the last key's result is kept; it must agree with the cursor stored for the window.
    for (int k : c.keys) at = list_view_key(k, w, draw_numbered);
    EXPECT_EQ(at, c.cursor);
    EXPECT_EQ(list_view_current(w), c.cursor);
    EXPECT_EQ(list_view_first(w), c.first);
    // What the rows show matches the first visible entry.
    const int rows = list_view_rows(w);
    // In the three-entry case this holds only if list_view_rows counts the rows that are filled,
    // since the rows below them have no entry text.
    for (int i = 0; i < rows; ++i)
      EXPECT_EQ(text_at(4 + i, 12, 20), "entry " + std::to_string(c.first + i)) << "row " << i;
    // Windows are limited in number, so each case has to give its own back before the next one
    // opens.
    window_close(w);
  }
}

TEST_F(ListView, StartShowsTheCursorEntry) {
  const int w = open_list_window();
  EXPECT_EQ(list_view_start(w, 12, 20, draw_numbered), 12);
  // Entry 12 lands on the bottom row: 12 - 5 + 1 = 8. It is therefore on screen row 4 + (12 - 8) =
  // 8, while entry 2 lies above the first visible one and has no row.
  EXPECT_EQ(list_view_first(w), 8);
  EXPECT_EQ(list_view_screen_row(w, 12), 8);
  EXPECT_EQ(list_view_screen_row(w, 2), -1);
  EXPECT_EQ(text_at(3, 12, 20), "heading");
}

TEST_F(ListView, MarkersShowEntriesBeforeAndAfter) {
  const int w = open_list_window();
  const window* rec = window_get(w);
  // The markers stand in the last column inside the right border.
  auto cell = [&](int row) { return video_text_page()[row * 80 + rec->right - 1]; };
  list_view_start(w, 0, 20, draw_numbered);
  EXPECT_EQ(cell(4).ch, ' ');
  EXPECT_EQ(cell(8).ch, LIST_MORE_BELOW);
  // The cursor is on row 4 here, so the marker's colour does not come from the cursor being on its
  // row.
  EXPECT_EQ(cell(8).attr, color_role_color(ROLE_SELECTED));
  list_view_key(KEY_PGDN, w, draw_numbered);
  list_view_key(KEY_PGDN, w, draw_numbered);
  // Three steps of 2 put the cursor on entry 6 and the first row on entry 2, so entries are hidden
  // on both sides.
  list_view_key(KEY_PGDN, w, draw_numbered);
  EXPECT_EQ(cell(4).ch, LIST_MORE_ABOVE);
  EXPECT_EQ(cell(8).ch, LIST_MORE_BELOW);
  // No stale arrows in the rows between.
  for (int r = 5; r < 8; ++r) EXPECT_EQ(cell(r).ch, ' ') << r;
  list_view_key(KEY_END, w, draw_numbered);
  EXPECT_EQ(cell(4).ch, LIST_MORE_ABOVE);
  EXPECT_EQ(cell(8).ch, ' ');
}

TEST_F(ListView, ScrollingOnTheGraphicsPageRedrawsTheRows) {
  enter(DISPLAY_VGA);
  const int w = open_list_window();
  list_view_start(w, 0, 20, draw_numbered);
  // The first four moves stay within the 5 rows; the other three scroll one row each, so first
  // ends at 3.
  for (int i = 0; i < 7; ++i) list_view_key(KEY_DOWN, w, draw_numbered);
  EXPECT_EQ(list_view_first(w), 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text_at(4 + i, 12, 20), "entry " + std::to_string(3 + i));
}

// The printer records the copies of every entry.
std::vector<std::string> printed;
int print_window = -1;
// Stands in for a printer: it takes the entry count from the window's record and calls draw with a
// buffer, so the entries arrive as text and the screen is left alone.
int record_print(int window, list_draw_function draw) {
  print_window = window;
  char copy[LIST_COPY_SIZE];
  const struct window* w = window_get(window);
  for (int i = 0; i < w->entry_count; ++i) {
    draw(i, copy);
    printed.emplace_back(copy);
  }
  return 1;
}

TEST_F(ListView, AltPPrintsEveryEntryAndKeepsThePlace) {
  printed.clear();
  list_print_set_hook(record_print);
  const int w = open_list_window();
  list_view_start(w, 9, 12, draw_numbered);
  // Alt P returns the unchanged cursor, 9. The first visible entry also stays at 9 - 4 = 5,
  // although entries from 0 to 11 were drawn for printing.
  EXPECT_EQ(list_view_key(KEY_ALT_P, w, draw_numbered), 9);
  EXPECT_EQ(print_window, w);
  ASSERT_EQ(printed.size(), 12u);
  EXPECT_EQ(printed.front(), "entry 0");
  EXPECT_EQ(printed.back(), "entry 11");
  EXPECT_EQ(list_view_first(w), 5);
  EXPECT_EQ(text_at(4, 12, 20), "entry 5");
}

// Depends on no print hook being installed when the key arrives.
TEST_F(ListView, AltPWithoutAPrinterSaysSo) {
  message_capture capture;
  const int w = open_list_window();
  list_view_start(w, 0, 3, draw_numbered);
  list_view_key(KEY_ALT_P, w, draw_numbered);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{TXT_NO_LIST_PRINT});
}

// An empty list has no cursor entry, so start and a movement key both give -1, the same result as
// for a handle without a window.
TEST_F(ListView, EmptyList) {
  const int w = open_list_window();
  EXPECT_EQ(list_view_start(w, 0, 0, draw_numbered), -1);
  EXPECT_EQ(list_view_key(KEY_DOWN, w, draw_numbered), -1);
  EXPECT_EQ(list_view_start(4, 0, 3, draw_numbered), -1);  // no such window
}

using ListPick = FormTest;

// "Gerber" and "gerber X2" share an initial apart from case, which the letter picks need. Calls
// with a count of 3 see only the first three names.
const char* const FORMATS[] = {"Gerber", "Drill", "Rout", "Quest", "HPGL", "gerber X2"};

// Here current is the entry selected at the start, and key is the key that ended the list, as it
// was typed.
struct pick_case {
  const char* name;
  int current;
  std::vector<int> keys;
  int picked;
  int key;
};

// For 'g' both entry 0 and entry 5 match and the later one wins. Esc discards the move made by
// Down and returns 3.
const pick_case PICKS[] = {
    {"Enter picks the cursor entry", 2, {KEY_ENTER}, 2, KEY_ENTER},
    {"Down then Enter", 0, {KEY_DOWN, KEY_DOWN, KEY_ENTER}, 2, KEY_ENTER},
    {"Esc gives current back", 3, {KEY_DOWN, KEY_ESC}, 3, KEY_ESC},
    {"a letter picks the last entry beginning with it", 0, {'g'}, 5, 'g'},
    {"an upper-case letter as well", 0, {'Q'}, 3, 'Q'},
    {"a letter without an entry is ignored", 1, {'z', KEY_ENTER}, 1, KEY_ENTER},
    {"End then Enter", 0, {KEY_END, KEY_ENTER}, 5, KEY_ENTER},
};

TEST_F(ListPick, Picks) {
  for (const pick_case& c : PICKS) {
    SCOPED_TRACE(c.name);
    key_reader_reset();
    push(c.keys);
    int key = 0;
    EXPECT_EQ(list_pick(6, c.current, FORMATS, &key, "%s", "Data type"), c.picked);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(window_top(), -1);
    // A key left over would mean the list ended too early.
    EXPECT_EQ(pushed_left(), 0);
  }
}

TEST_F(ListPick, WindowAndColours) {
  watch_screen();
  push({KEY_DOWN, KEY_ENTER});
  int key = 0;
  EXPECT_EQ(list_pick(3, 0, FORMATS, &key, "Pick %d", 1), 1);
  // One screen is recorded for each of the two keys: the first before Down takes effect, the
  // second before Enter.
  ASSERT_EQ(seen_count(), 2u);
  // Row 5 to 5 + 3 + 6 - 1, centred, as wide as the title and "..." plus 1.
  const std::vector<std::string> first = seen_text(0);
  EXPECT_EQ(first[5].substr(first[5].find_first_not_of(' ')), "\u2554\u2550 Pick 1...\u2557");
  EXPECT_NE(first[13].find("\u255a"), std::string::npos);
  EXPECT_EQ(first[14], "");
  ASSERT_NE(first[7].find("Gerber"), std::string::npos);
  EXPECT_NE(first[8].find("Drill"), std::string::npos);
  EXPECT_NE(first[9].find("Rout"), std::string::npos);
  // The cursor entry: first letter role 16, the rest role 9; the others
  // role 8 and the window's role 7.
  const std::vector<uint16_t> cells = seen_cells(0);
  // The window is centred, so the text column is searched for instead of fixed. Each cell holds
  // the character in its low byte and the attribute in its high byte.
  int column = 0;
  while (column < 80 && (cells[7 * 80 + column] & 0xFF) != 'G') ++column;
  // Without a match the column would be 80, and the checks below would read cells of the next row.
  ASSERT_LT(column, 80);
  EXPECT_EQ(cells[7 * 80 + column] >> 8, color_role_color(ROLE_MENU_SELECTED_HOT));
  EXPECT_EQ(cells[7 * 80 + column + 1] >> 8, color_role_color(ROLE_MENU_SELECTED));
  EXPECT_EQ(cells[8 * 80 + column] >> 8, color_role_color(ROLE_MENU_HOT));
  EXPECT_EQ(cells[8 * 80 + column + 1] >> 8, color_role_color(ROLE_MENU));
  // After Down the highlight has moved.
  const std::vector<uint16_t> second = seen_cells(1);
  EXPECT_EQ(second[7 * 80 + column] >> 8, color_role_color(ROLE_MENU_HOT));
  EXPECT_EQ(second[8 * 80 + column] >> 8, color_role_color(ROLE_MENU_SELECTED_HOT));
  EXPECT_EQ(window_top(), -1);
}

// Unlike list_pick, which gives current back on Esc, this form returns -1, so the caller can tell
// a cancel from picking the current entry again.
TEST_F(ListPick, OrCancel) {
  push({KEY_ESC});
  EXPECT_EQ(list_pick_or_cancel("Pick", 3, 1, FORMATS), -1);
  push({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(list_pick_or_cancel("Pick", 3, 1, FORMATS), 2);
}

}  // namespace
