// The window stack: frames, saving and giving back what windows cover, raising,
// titles and the output rules of window_printf.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/graphics_device.h"
#include "platform/memory.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

using Windows = UiTest;

// Something on the screen for windows to cover: every cell a different
// character and colour.
void fill_screen() {
  for (int r = 0; r < screen_rows(); ++r) {
    for (int c = 0; c < screen_columns(); ++c) {
      // The letter moves on by 1 per column and by 7 per row, and the colour by 1 for either, so a
      // copy put back one cell off does not match. Row 1, column 0 is 'H' in colour 2; colour 0 is
      // not used.
      const char ch = static_cast<char>('A' + (r * 7 + c) % 26);
      screen_put_char(r, c, ch, 1 + (r + c) % 15);
    }
  }
}

// Both corners belong to the rectangle: A is 11 rows by 36 columns.
struct rect {
  int top, left, bottom, right;
};
// All three overlap in rows 9-12, columns 30-40. B also shares cells with A alone and with C
// alone, so closing it has to sort out both neighbours.
const rect A = {2, 5, 12, 40}, B = {6, 20, 16, 60}, C = {9, 30, 20, 70};

int open_with_text(const rect& r, const char* text) {
  const int h = window_open(r.top, r.left, r.bottom, r.right, ROLE_MENU);
  window_title(h, "%s", text);
  window_printf(h, "%s\n%s", text, text);
  return h;
}

// Display types of the stack cases: the text page and graphics pages of
// both kinds (two-colour and 16-colour).
const int PAGES[] = {-1, DISPLAY_CGA, DISPLAY_HERCULES, DISPLAY_VGA, DISPLAY_V7_HIRES};

TEST_F(Windows, ClosingTheMiddleOfThreeGivesTheScreenBackExactly) {
  for (int type : PAGES) {
    SCOPED_TRACE(type);
    graphics_reset();
    // -1 stands for the text page. The earlier round may have left a graphics page, so graphics is
    // left explicitly.
    if (type >= 0) enter(type); else graphics_leave();
    fill_screen();
    const auto cells0 = cells();
    const auto pixels0 = pixels();
    const auto record0 = record();

    const int a = open_with_text(A, "first");
    // A second reference, with only the first window open. The screen must come back to it once
    // the other two are gone, the first window's frame included.
    const auto cells_a = cells();
    const auto pixels_a = pixels();
    const auto record_a = record();
    const int b = open_with_text(B, "second");
    const int c = open_with_text(C, "third");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    std::vector<std::string> rows_c;
    for (int r = C.top; r <= C.bottom; ++r) rows_c.push_back(text_at(r, C.left, C.right - C.left + 1));

    // Part of what the third window covers belongs to this one. Closing it must also change what
    // the third gives back later, or remains of "second" would show in the comparisons after the
    // next close.
    EXPECT_EQ(window_close(b), 0);
    EXPECT_EQ(window_top(), c);
    // The top window is untouched by closing one below it.
    for (int r = C.top; r <= C.bottom; ++r)
      EXPECT_EQ(text_at(r, C.left, C.right - C.left + 1), rows_c[r - C.top]) << "row " << r;

    EXPECT_EQ(window_close(c), 0);
    EXPECT_EQ(window_top(), a);
    EXPECT_EQ(cells(), cells_a);
    EXPECT_EQ(pixels(), pixels_a);
    EXPECT_EQ(record(), record_a);

    EXPECT_EQ(window_close(a), 0);
    EXPECT_EQ(window_top(), -1);
    EXPECT_EQ(cells(), cells0);
    EXPECT_EQ(pixels(), pixels0);
    EXPECT_EQ(record(), record0);
    // A handle that is already closed is refused.
    EXPECT_EQ(window_close(a), -1);
  }
}

TEST_F(Windows, RaisingBringsAWindowOnTopWithTheOthersUnder) {
  // The text page has to come first, as nothing in this loop leaves graphics again.
  for (int type : {-1, static_cast<int>(DISPLAY_VGA)}) {
    SCOPED_TRACE(type);
    if (type >= 0) enter(type);
    fill_screen();
    const auto cells0 = cells();
    const auto pixels0 = pixels();
    const int a = open_with_text(A, "first");
    const int b = open_with_text(B, "second");
    window_raise(a);
    EXPECT_EQ(window_top(), a);
    // The first window shows whole: its title and text are not covered.
    EXPECT_EQ(text_at(A.top, A.left + 2, 7), " first");
    // Interior row 1, which holds the second copy of the text. The title above is read with the
    // blank that precedes it; its trailing blank is dropped by text_at.
    EXPECT_EQ(text_at(A.top + 2, A.left + 1, 6), "first");
    // After the raise this is the lower window, so the stack is again closed from below.
    window_close(b);
    window_close(a);
    EXPECT_EQ(cells(), cells0);
    EXPECT_EQ(pixels(), pixels0);
  }
}

TEST_F(Windows, FramesDoubleForTheTopSingleBelow) {
  const int a = window_open(2, 2, 6, 20, ROLE_MENU);
  // Read once and used across the opens and closes below, so the test relies on the page staying
  // where it is. Cells are found as row * 80 + column.
  const video_text_cell* page = video_text_page();
  // CP437 line characters: 201, 187, 200 and 188 are the double corners, 186 and 205 the double
  // sides. The single ones below are 218, 191, 192, 217, 179 and 196.
  EXPECT_EQ(page[2 * 80 + 2].ch, 201);
  EXPECT_EQ(page[2 * 80 + 20].ch, 187);
  EXPECT_EQ(page[6 * 80 + 2].ch, 200);
  EXPECT_EQ(page[6 * 80 + 20].ch, 188);
  EXPECT_EQ(page[3 * 80 + 2].ch, 186);
  EXPECT_EQ(page[2 * 80 + 5].ch, 205);
  // It does not touch the first window, so the change to single lines comes from losing the top
  // place and not from being covered.
  const int b = window_open(10, 30, 14, 50, ROLE_MENU);
  EXPECT_EQ(page[2 * 80 + 2].ch, 218);
  EXPECT_EQ(page[2 * 80 + 20].ch, 191);
  EXPECT_EQ(page[6 * 80 + 2].ch, 192);
  EXPECT_EQ(page[6 * 80 + 20].ch, 217);
  EXPECT_EQ(page[3 * 80 + 20].ch, 179);
  EXPECT_EQ(page[2 * 80 + 5].ch, 196);
  EXPECT_EQ(page[10 * 80 + 30].ch, 201);
  EXPECT_EQ(page[10 * 80 + 30].attr, color_role_color(ROLE_MENU));
  window_close(b);
  EXPECT_EQ(page[2 * 80 + 2].ch, 201);
  window_close(a);
}

TEST_F(Windows, SixthWindowIsRefused) {
  int handles[5];
  for (int i = 0; i < 5; ++i) {
    handles[i] = window_open(i, i, i + 5, i + 20, ROLE_MENU);
    // Handles are given out from 0 upwards while none has been closed.
    EXPECT_EQ(handles[i], i);
  }
  EXPECT_EQ(window_open(10, 10, 15, 30, ROLE_MENU), -1);
  for (int i = 4; i >= 0; --i) EXPECT_EQ(window_close(handles[i]), 0);
}

TEST_F(Windows, BadRectanglesAreRefused) {
  // In order: no height, no width, a row above the screen, and a bottom row and a right column
  // each one past the last (24 and 79).
  const rect bad[] = {{5, 5, 5, 20}, {5, 5, 10, 5}, {-1, 0, 5, 10}, {20, 70, 25, 79}, {5, 70, 10, 80}};
  for (const auto& r : bad) EXPECT_EQ(window_open(r.top, r.left, r.bottom, r.right, 3), -1);
}

TEST_F(Windows, NoMemoryForTheTextCopy) {
  // 16 bytes more than is in use cannot hold a copy of the 9 x 39 = 351 cells that the window
  // covers.
  memory_set_limit(memory_in_use() + 16);
  EXPECT_EQ(window_open(2, 2, 10, 40, ROLE_MENU), -1);
  memory_set_limit(0);
  EXPECT_EQ(row(1), ">> out of memory <<");
}

struct title_case {
  const char* title;
  int right;  // window from column 0
  const char* shown;  // on the top frame row from column 2
};
// A title is cut to 30 characters or to what the frame holds, then gets a blank on each side. With
// right = 10 the frame has columns 1-9 between its corners; " Narrow " fills columns 2-9, leaving
// room for 6 letters.
const title_case TITLES[] = {
    {"Files", 40, " Files "},
    {"A title that is longer than thirty characters", 60, " A title that is longer than th "},
    {"Narrow window", 10, " Narrow "},
};

TEST_F(Windows, TitlesAreCut) {
  for (const auto& t : TITLES) {
    SCOPED_TRACE(t.title);
    const int h = window_open(3, 0, 8, t.right, ROLE_VALUE);
    window_title(h, "%s", t.title);
    // text_at drops trailing blanks, so the expected text must lose them too.
    std::string want = t.shown;
    while (want.back() == ' ') want.pop_back();
    EXPECT_EQ(text_at(3, 2, static_cast<int>(std::strlen(t.shown))), want);
    EXPECT_LE(std::strlen(window_get(h)->title), 30u);
    window_close(h);
  }
}

struct output_case {
  const char* text;
  // Counted from 0 inside the frame. Tab stops are 10 apart: in "a\tb" the b lands in column 10
  // and the position ends at 11. Backspace and carriage return move without erasing, so "abc\b\bX"
  // goes back from 3 to 1 and overwrites only the b.
  int row, column;  // output position afterwards
  const char* first_row;  // interior row 0
  const char* second_row;
};
// Window from column 0 to 81 would not fit; the 80-column interior case uses
// the graphics page of 100 columns below.
const output_case OUTPUT[] = {
    {"abc", 0, 3, "abc", ""},
    {"abc\ndef", 1, 3, "abc", "def"},
    {"abc\rX", 0, 1, "Xbc", ""},
    {"abc\b\bX", 0, 2, "aXc", ""},
    {"a\tb", 0, 11, "a         b", ""},
    {"0123456789abcdefghijklmnopqrst", 1, 10, "0123456789abcdefghij", "klmnopqrst"},
    {"abc\fd", 0, 1, "d", ""},
};

TEST_F(Windows, PrintfRules) {
  for (const auto& c : OUTPUT) {
    SCOPED_TRACE(c.text);
    const int h = window_open(2, 0, 6, 21, ROLE_VALUE);  // interior 20 x 3
    window_printf(h, "%s", c.text);
    EXPECT_EQ(window_get(h)->cursor_row, c.row);
    EXPECT_EQ(window_get(h)->cursor_col, c.column);
    // The frame takes screen row 2 and column 0, so the interior starts at row 3, column 1.
    auto interior = [&](int r) { return text_at(3 + r, 1, 20); };
    EXPECT_EQ(interior(0), c.first_row);
    EXPECT_EQ(interior(1), c.second_row);
    window_close(h);
  }
}

TEST_F(Windows, TabPastTheRightEdgeGoesBackToColumnZero) {
  enter(DISPLAY_V7_HIRES);  // 128 columns: room for an 80-column interior
  const int h = window_open(2, 0, 6, 81, ROLE_VALUE);
  ASSERT_EQ(window_interior_columns(h), 80);
  // The next stop after 75 is 80, just past the last interior column 79. The position goes to
  // column 0 of the same row; from 65 the stop at 70 still fits.
  window_goto(h, 1, 75);
  window_printf(h, "\t");
  EXPECT_EQ(window_get(h)->cursor_row, 1);
  EXPECT_EQ(window_get(h)->cursor_col, 0);
  window_goto(h, 1, 65);
  window_printf(h, "\t");
  EXPECT_EQ(window_get(h)->cursor_col, 70);
  window_close(h);
}

TEST_F(Windows, NewLineAtTheLastRowScrollsBelowTheHeader) {
  const int h = window_open(2, 0, 6, 21, ROLE_VALUE);  // interior rows 3-5
  window_header(h, "Head");
  // The header keeps row 3, leaving two rows for three lines: "three" pushes "one" out.
  window_printf(h, "one\ntwo\nthree");
  EXPECT_EQ(text_at(3, 1, 20), "Head");
  EXPECT_EQ(text_at(4, 1, 20), "two");
  EXPECT_EQ(text_at(5, 1, 20), "three");
  EXPECT_STREQ(window_get(h)->header, "Head");
  // The text moves down here: "two" goes from row 4 to row 5, "three" is lost and row 4 becomes
  // blank.
  window_scroll(h, 1, 1);
  EXPECT_EQ(text_at(3, 1, 20), "Head");
  EXPECT_EQ(text_at(4, 1, 20), "");
  EXPECT_EQ(text_at(5, 1, 20), "two");
  window_clear(h);
  EXPECT_EQ(text_at(3, 1, 20), "Head");
  EXPECT_EQ(text_at(5, 1, 20), "");
  window_close(h);
}

TEST_F(Windows, GraphicsScrollClearsAndStartsAtTheTop) {
  enter(DISPLAY_VGA);
  const int h = window_open(2, 0, 5, 21, ROLE_VALUE);  // interior rows 3-4
  // Two interior rows for three lines. Where the text page would move "two" up, here the interior
  // is cleared and "three" starts again in the first row.
  window_printf(h, "one\ntwo\nthree");
  EXPECT_EQ(text_at(3, 1, 20), "three");
  EXPECT_EQ(text_at(4, 1, 20), "");
  window_close(h);
}

TEST_F(Windows, CentredOpenAndCentredText) {
  const int h = window_open_centred(5, 9, 20, ROLE_VALUE);
  const window* w = window_get(h);
  // Gives 32, with the right edge at 54 and 21 interior columns between them.
  EXPECT_EQ(w->left, 80 / 2 - 20 / 2 + 2);
  EXPECT_EQ(w->right, w->left + 22);
  EXPECT_EQ(w->cursor_row, 0);
  EXPECT_EQ(w->cursor_col, 1);
  window_center_printf(h, 1, "%s", "mid");
  const int interior = window_interior_columns(h);
  // The 3 letters start (21 - 3) / 2 = 9 columns into the interior, at screen column 42. Row 7 is
  // interior row 1 below the frame at row 5.
  EXPECT_EQ(text_at(7, w->left + 1 + (interior - 3) / 2, 3), "mid");
  window_close(h);
  // A wide window is moved left until it fits.
  const int wide = window_open_centred(5, 9, 76, ROLE_VALUE);
  // By the same sum the window would span columns 4 to 82; it moves 3 to the left to end at 79.
  EXPECT_EQ(window_get(wide)->right, 79);
  EXPECT_EQ(window_get(wide)->left, 1);
  window_close(wide);
}

}  // namespace
