// Tests of the graphics text: glyphs of every display type, text rows, cursor shapes, entering and
// leaving graphics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "gfx/graphics_device.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Text = GfxTest;

// Checks the glyph of `ch` with its bottom line at y, byte column `column`,
// each glyph line on `repeat` rows, in colours on / off.
void expect_glyph(int column, int y, int ch, int height, int repeat, int on, int off) {
  // The font holds one byte per glyph line, so a glyph starts at its code times the height: 'A'
  // (65) at height 14 begins at byte 910.
  const uint8_t* glyph = font_cp437(height) + ch * height;
  for (int line = 0; line < height; ++line) {
    for (int k = 0; k < repeat; ++k) {
      const int row = y + (height - 1 - line) * repeat + k;
      for (int bit = 0; bit < 8; ++bit) {
        const int expect = (glyph[line] & (0x80 >> bit)) ? on : off;
        ASSERT_EQ(gfx_get_pixel(column * 8 + bit, row), expect) << "line " << line << " bit " << bit;
      }
    }
  }
}

TEST_F(Text, GlyphHeightsAndTextGridOfEveryType) {
  struct Case {
    int type;
    int glyph, row, rows, columns;
  };
  // The rows are the page height over the glyph height, rounded down: 600 / 16 gives 37 and leaves
  // 8 pixel rows unused. A column is 8 pixels wide, so 100 columns fill 800.
  const Case cases[] = {
      {1, 8, 8, 43, 90},   {2, 8, 8, 25, 80},   {3, 14, 14, 25, 80}, {4, 16, 16, 30, 80},
      {5, 16, 16, 37, 100}, {9, 16, 16, 37, 100}, {12, 16, 16, 48, 128}, {14, 16, 16, 37, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    enter(c.type);
    EXPECT_EQ(screen_state.glyph_height, c.glyph);
    EXPECT_EQ(screen_state.row_height, c.row);
    EXPECT_EQ(screen_state.row_extra, c.row - c.glyph);
    EXPECT_EQ(screen_state.text_rows, c.rows);
    EXPECT_EQ(screen_state.text_columns, c.columns);
    EXPECT_TRUE(screen_state.graphics_on);
    EXPECT_EQ(video_mode(), VIDEO_GRAPHICS);
    EXPECT_EQ(video_page().colors, c.type <= 2 ? 2 : 16);
  }
}

TEST_F(Text, TallPagesDoubleEachGlyphLine) {
  enter(5);
  graphics_font_set(8);  // 600 / 8 = 75 rows would be too many
  EXPECT_EQ(screen_state.glyph_height, 8);
  EXPECT_EQ(screen_state.row_height, 16);
  EXPECT_EQ(screen_state.row_extra, 8);
  EXPECT_EQ(screen_state.text_rows, 37);
  color_set(14, 1);
  gfx_char(3, 100, 'G');
  expect_glyph(3, 100, 'G', 8, 2, 14, 1);
  graphics_font_set(14);  // 42 rows: no doubling
  EXPECT_EQ(screen_state.row_height, 14);
  enter(DISPLAY_V7_HIRES);
  graphics_font_set(14);  // 768 / 14 = 54 rows
  // 54 rows are too many, so the row doubles to 28, whereas the 42 rows above were accepted as
  // they are.
  EXPECT_EQ(screen_state.row_height, 28);
}

TEST_F(Text, GlyphsInForegroundAndBackground) {
  enter(DISPLAY_EGA);
  color_set(10, 4);
  gfx_char(2, 30, 'A');
  expect_glyph(2, 30, 'A', 14, 1, 10, 4);
  EXPECT_EQ(gfx_get_pixel(24, 30), 0);  // the next column is untouched
}

TEST_F(Text, TwoColourGlyphsInvertAtSixteenAndAbove) {
  enter(DISPLAY_HERCULES);
  color_set(0, 0);  // the colour does not matter below 16
  gfx_char(0, 0, 'W');
  expect_glyph(0, 0, 'W', 8, 1, 1, 0);
  // Background 7 turns the glyph over although the foreground is still 0: set bits read 0 and
  // clear bits 1.
  color_set(0, 7);
  gfx_char(1, 0, 'W');
  expect_glyph(1, 0, 'W', 8, 1, 0, 1);
}

TEST_F(Text, TextRowsClipAndColumns) {
  enter(DISPLAY_VGA);
  color_set(15, 0);
  const int top = screen_state.clip_height - screen_state.row_height;
  const auto blank = page();
  gfx_text(0, top + 1, "X");
  gfx_text(0, -1, "X");
  EXPECT_EQ(changed_since(blank), 0);
  gfx_text(0, top, "X");
  expect_glyph(0, top, 'X', 16, 1, 15, 0);

  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  // Skipped characters still take up their column, so X lands in column 0 and c in column 1.
  gfx_text(-16, 0, "abXc");  // columns -2, -1 skipped
  expect_glyph(0, 0, 'X', 16, 1, 15, 0);
  expect_glyph(1, 0, 'c', 16, 1, 15, 0);

  area_set(20, 480);  // two whole columns
  // The new area takes effect once the full-screen bracket is closed. Inside the bracket the whole
  // page would still be in force and the text below would run on to x 31.
  full_screen_pop();
  std::fill(video_page().pixels, video_page().pixels + 640 * 480, 0);
  gfx_text(0, 0, "MMMM");
  for (int x = 16; x < 40; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(gfx_get_pixel(x, y), 0);
  gfx_printf(8, 100, "%d", 7);
  expect_glyph(1, 100, '7', 16, 1, 15, 0);
}

TEST_F(Text, TextRowsAreCountedFromTheTop) {
  enter(DISPLAY_VGA);
  EXPECT_EQ(gfx_text_row_y(0), 480 - 16);
  EXPECT_EQ(gfx_text_row_y(29), 0);
  area_set(640, 400);
  EXPECT_EQ(gfx_text_row_y(0), 480 - 16);  // inside a full-screen bracket
  full_screen_pop();
  EXPECT_EQ(gfx_text_row_y(0), 400 - 16);
}

TEST_F(Text, GraphicsCursorShapes) {
  enter(DISPLAY_VGA);
  struct Case {
    int kind;
    int low, high;  // rows inside the cell, from its bottom
  };
  const Case cases[] = {{CURSOR_UNDERLINE, 0, 1}, {CURSOR_BLOCK, 0, 15}, {CURSOR_LOWER_HALF, 1, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    cursor_shape(c.kind);
    const auto before = page();
    gfx_text_cursor(2, 5);
    const int y0 = gfx_text_row_y(2);
    // The loops go one pixel beyond the cell on each side, so that a cursor spilling out of it
    // fails the test.
    for (int y = y0 - 1; y <= y0 + 16; ++y)
      for (int x = 39; x <= 48; ++x) {
        const bool in = x >= 40 && x < 48 && y >= y0 + c.low && y <= y0 + c.high;
        ASSERT_EQ(gfx_get_pixel(x, y), in ? 15 : 0) << x << "," << y;
      }
    // Drawing the same cursor a second time takes it off again and leaves no pixel behind.
    gfx_text_cursor(2, 5);
    EXPECT_EQ(changed_since(before), 0);
  }
}

TEST_F(Text, TextCursorShapeOnTheTextScreen) {
  struct Case {
    int type, kind, first, last;
  };
  const Case cases[] = {
      {DISPLAY_VGA, CURSOR_UNDERLINE, 6, 7}, {DISPLAY_VGA, CURSOR_BLOCK, 1, 7},
      {DISPLAY_VGA, CURSOR_LOWER_HALF, 4, 7}, {DISPLAY_HERCULES, CURSOR_UNDERLINE, 12, 13},
      {DISPLAY_HERCULES, CURSOR_BLOCK, 1, 13}, {DISPLAY_HERCULES, CURSOR_LOWER_HALF, 4, 13},
  };
  for (const Case& c : cases) {
    display_force_type(c.type);
    cursor_shape(c.kind);
    int first = -1, last = -1;
    video_cursor_shape_get(&first, &last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST_F(Text, LeavingGraphicsGoesBackToTheTextScreen) {
  enter(DISPLAY_VGA);
  write_mode_0_on();
  EXPECT_EQ(screen_state.write_mode, 0);
  write_mode_2_on();
  graphics_leave();
  EXPECT_FALSE(screen_state.graphics_on);
  EXPECT_EQ(video_mode(), VIDEO_TEXT);
  EXPECT_EQ(screen_state.text_rows, 25);
  EXPECT_EQ(screen_state.text_columns, 80);
  EXPECT_EQ(video_text_rows(), 25);
  EXPECT_EQ(video_text_glyph_height_get(), 16);

  // With this flag set, the text screen after graphics has 43 rows of 8-line glyphs in place of 25
  // rows of 16.
  screen_state.forty_three_lines = true;
  enter(DISPLAY_EGA);
  graphics_leave();
  EXPECT_EQ(screen_state.text_rows, 43);
  EXPECT_EQ(video_text_rows(), 43);
  EXPECT_EQ(video_text_glyph_height_get(), 8);
}

int invalidations = 0;
void count_invalidation() { ++invalidations; }

TEST_F(Text, EnteringGraphicsInvalidatesShapeCachesAndSetsAspects) {
  invalidations = 0;
  graphics_invalidate_set_hook(count_invalidation);
  // The steps are spelled out rather than left to enter(), so that the aspect can be set after the
  // geometry and before graphics_enter derives the inverse and the half from it.
  display_force_type(DISPLAY_EGA);
  display_compute_geometry();
  screen_state.aspect_ratio = 0.8;
  graphics_enter();
  graphics_invalidate_set_hook(nullptr);
  EXPECT_EQ(invalidations, 1);
  EXPECT_DOUBLE_EQ(screen_state.inverse_aspect, 1.25);
  EXPECT_DOUBLE_EQ(screen_state.half_aspect, 0.4);
  EXPECT_EQ(screen_state.write_mode, 2);
  EXPECT_DOUBLE_EQ(video_page().pixel_aspect, 0.7865);  // the monitor's shape
}

TEST_F(Text, SuperVgaBoardsGetTimeToSettle) {
  struct Case {
    int type;
    uint32_t enter_ticks, leave_ticks;
  };
  const Case cases[] = {{DISPLAY_HERCULES, 0, 0}, {DISPLAY_VGA, 0, 0}, {DISPLAY_TSENG, 4, 4}, {DISPLAY_V7_HIRES, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The waited ticks add up, so the reset lets each case start from zero: DISPLAY_TSENG shows 4
    // after entering and 8 after leaving.
    clock_reset();
    enter(c.type);
    EXPECT_EQ(clock_waited_ticks(), c.enter_ticks);
    graphics_leave();
    EXPECT_EQ(clock_waited_ticks(), c.enter_ticks + c.leave_ticks);
  }
}

TEST_F(Text, NoAdapterStaysOnTheTextScreen) {
  display_force_type(DISPLAY_AUTOSENSE);
  display_compute_geometry();
  graphics_enter();
  EXPECT_FALSE(screen_state.graphics_on);
  EXPECT_EQ(video_mode(), VIDEO_TEXT);
}

int system_prints = 0;
void system_print_screen() {
  ++system_prints;
  write_mode_0_on();  // what the system's service leaves behind
}

TEST_F(Text, PrintScreenGuardPutsWriteModeTwoBack) {
  system_prints = 0;
  video_print_screen_set_hook(system_print_screen);
  enter(DISPLAY_VGA);
  prtsc_guard_install();
  video_print_screen_key();
  EXPECT_EQ(system_prints, 1);
  EXPECT_EQ(screen_state.write_mode, 2);
  // With the guard gone the same key leaves write mode 0, which shows that the guard put mode 2
  // back above.
  prtsc_guard_remove();
  video_print_screen_key();
  EXPECT_EQ(system_prints, 2);
  EXPECT_EQ(screen_state.write_mode, 0);
  video_print_screen_set_hook(nullptr);
}

TEST_F(Text, PrintScreenWritesAPicture) {
  temp_dir dir;
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  // The picture goes to the current folder under a fixed name, so the test moves to a folder of
  // its own.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  enter(DISPLAY_VGA);
  prtsc_guard_install();
  video_print_screen_key();
  prtsc_guard_remove();
  const std::string png = dir.read("SCRN0001.PNG");
  // The old folder comes back before the picture is checked, since a failed ASSERT ends the test
  // and would leave the process in the temporary one.
  ASSERT_EQ(chdir(old), 0);
  // More than the 8 signature bytes must be there; this also keeps substr from throwing on an
  // empty string.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_EQ(screen_state.write_mode, 2);
}

}  // namespace
