// The screen record beside the graphics page: glyphs in whole text cells
// write it, filled rectangles clear it, saved rectangles carry it, and the
// text snapshot of the graphics page reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using ScreenRecord = GfxTest;

uint8_t cell(int row, int column) { return video_text_grid()[row * video_text_grid_columns() + column]; }

void text_on_row(int row, int column, const char* text) {
  full_screen_push();
  color_set(15, 1);
  gfx_text(column * 8, gfx_text_row_y(row), text);
  full_screen_pop();
}

TEST_F(ScreenRecord, SizeFollowsTheTextGrid) {
  struct size_case {
    int type, rows, columns;
  } sizes[] = {{DISPLAY_HERCULES, 43, 90}, {DISPLAY_CGA, 25, 80}, {DISPLAY_EGA, 25, 80},
               {DISPLAY_VGA, 30, 80}, {DISPLAY_TSENG, 37, 100}, {DISPLAY_V7_HIRES, 48, 128}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.type);
    enter(s.type);
    EXPECT_EQ(video_text_grid_rows(), s.rows);
    EXPECT_EQ(video_text_grid_columns(), s.columns);
  }
}

TEST_F(ScreenRecord, GlyphsInWholeCellsOnly) {
  enter(DISPLAY_VGA);
  text_on_row(3, 10, "Hi");
  EXPECT_EQ(cell(3, 10), 'H');
  EXPECT_EQ(cell(3, 11), 'i');
  // A glyph off the rows of the grid draws but is not text of a cell.
  full_screen_push();
  gfx_text(0, gfx_text_row_y(5) + 3, "X");
  full_screen_pop();
  EXPECT_EQ(cell(5, 0), 0);
  EXPECT_EQ(cell(6, 0), 0);
}

TEST_F(ScreenRecord, FilledRectanglesClearTheCellsTheyCover) {
  enter(DISPLAY_VGA);
  text_on_row(2, 0, "abcdef");
  color_set(0, 0);
  // Covers column 2 wholly and columns 1 and 3 in part.
  full_screen_push();
  gfx_fill_rect(12, gfx_text_row_y(2), 27, gfx_text_row_y(2) + 15);
  full_screen_pop();
  EXPECT_EQ(cell(2, 1), 'b');
  EXPECT_EQ(cell(2, 2), 0);
  EXPECT_EQ(cell(2, 3), 'd');
}

TEST_F(ScreenRecord, SavedRectanglesCarryTheirCells) {
  enter(DISPLAY_EGA);
  text_on_row(4, 4, "keep");
  screen_rect* saved = rect_save(0, gfx_text_row_y(6), 20 * 8 - 1, gfx_text_row_y(2) + 13);
  ASSERT_NE(saved, nullptr);
  text_on_row(4, 4, "gone");
  EXPECT_EQ(rect_restore(saved, 1), 1);
  rect_free(saved);
  EXPECT_EQ(cell(4, 4), 'k');
  EXPECT_EQ(cell(4, 7), 'p');
}

TEST_F(ScreenRecord, ModeSetEmptiesIt) {
  enter(DISPLAY_VGA);
  text_on_row(0, 0, "x");
  graphics_leave();
  enter(DISPLAY_VGA);
  EXPECT_EQ(cell(0, 0), 0);
}

TEST_F(ScreenRecord, PrintScreenWritesTheTextBesideThePicture) {
  temp_dir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  enter(DISPLAY_VGA);
  text_on_row(1, 2, "Layer 1  ");
  text_on_row(3, 0, "\xC9\xCD");  // box corner and line
  video_print_screen_key();
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(dir.read("SCRN0001.PNG").substr(1, 3), "PNG");
  std::string want = "\n  Layer 1\n\n\u2554\u2550\n";
  for (int r = 4; r < 30; ++r) want += "\n";
  EXPECT_EQ(dir.read("SCRN0001.TXT"), want);
}

TEST_F(ScreenRecord, TextPageSnapshotDropsTrailingBlanks) {
  video_set_text(25);
  video_text_page()[0] = {'A', 7};
  video_text_page()[2] = {'B', 7};
  const std::string text = video_screen_text_utf8();
  EXPECT_EQ(text.substr(0, 5), "A B\n\n");
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 25u);
}

}  // namespace
