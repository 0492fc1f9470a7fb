// The display set-up dialogs: the type menu and its labels, the custom
// board's registers (kept on Esc), the aspect calibration box on an EGA
// and its limits, VGA's fixed ratio, and the colour chooser's rows, keys
// and letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/display_dialogs.h"
#include "ui/key_codes.h"
#include "ui/windows.h"

namespace {

using DisplayDialogs = FileTest;

// A menu key, the type it must select and the messages it must cause on the way.
struct type_case {
  int key;
  int type;
  std::vector<std::string> said;
};

TEST_F(DisplayDialogs, TheMenuChoosesAType) {
  const type_case cases[] = {
      {'e', DISPLAY_EGA, {}},
      {'T', DISPLAY_TSENG, {}},  // a SuperVGA setting on a VGA
      {'x', 10, {}},
      {'7', 6, {}},
      {'&', 9, {}},
      {'h', DISPLAY_HERCULES, {">>> DANGER <<< - requested/detected display types do not match"}},
  };
  // The display is set back to VGA for each key, so one choice does not influence the next.
  // Hercules does not match the detected display: the message appears, yet the type is still
  // taken.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    enter(DISPLAY_VGA);
    message_capture capture;
    type({c.key});
    EXPECT_EQ(display_menu(3, 10, DISPLAY_VGA), c.type);
    EXPECT_EQ(screen_state.display_type, c.type);
    // The screen size must follow the chosen type's row in display_modes, not stay at the VGA's.
    EXPECT_EQ(screen_state.screen_width, display_modes[c.type].width);
    EXPECT_EQ(screen_state.screen_height, display_modes[c.type].height);
    EXPECT_EQ(capture.texts(), c.said);
    // -1 means that no window is open, so the menu has removed its own.
    EXPECT_EQ(window_top(), -1);
  }
}

// Down moves the bar without choosing, so Esc after it still returns the type passed in.
TEST_F(DisplayDialogs, EscKeepsTheTypeInForce) {
  enter(DISPLAY_EGA);
  type({KEY_DOWN, KEY_ESC});
  EXPECT_EQ(display_menu(3, 10, DISPLAY_EGA), DISPLAY_EGA);
  EXPECT_EQ(screen_state.display_type, DISPLAY_EGA);
  EXPECT_EQ(window_top(), -1);
}

TEST_F(DisplayDialogs, MenuSnapshot) {
  enter(DISPLAY_VGA);
  // Entering VGA turns graphics on; leaving it again puts the menu on the text page for the
  // snapshot.
  graphics_leave();
  std::string shot;
  when_waiting(
      [&] {
        const std::string path = dir_.file("MENU.TXT");
        ASSERT_EQ(video_snapshot_screen_text(path.c_str()), 1);
        shot = dir_.read("MENU.TXT");
      },
      {KEY_ESC});
  EXPECT_EQ(display_menu(3, 10, DISPLAY_VGA), DISPLAY_VGA);
  EXPECT_EQ(shot, expected_file("display_menu.txt"));
}

TEST_F(DisplayDialogs, CustomThenEscInTheRegistersStillSelectsCustom) {
  enter(DISPLAY_VGA);
  // AX is typed and left, then Esc on BX: the registers stay as they were.
  type({'u', '1', '2', '3', '4', KEY_DOWN, KEY_ESC});
  EXPECT_EQ(display_menu(3, 10, DISPLAY_VGA), DISPLAY_CUSTOM);
  EXPECT_EQ(screen_state.display_type, DISPLAY_CUSTOM);
  // Esc drops both registers together, even the 1234 already typed into AX, but does not undo the
  // choice of the custom type.
  EXPECT_EQ(display_modes[DISPLAY_CUSTOM].bios_ax, 0x0012);
  EXPECT_EQ(display_modes[DISPLAY_CUSTOM].bios_bx, 0x0000);
}

TEST_F(DisplayDialogs, CustomRegistersTypedInHexadecimal) {
  enter(DISPLAY_VGA);
  type({'u', '1', 'a', '2', 'F', KEY_DOWN, '6', '5', KEY_ENTER});
  EXPECT_EQ(display_menu(3, 10, DISPLAY_VGA), DISPLAY_CUSTOM);
  // Digits are taken in either case, and a short entry fills from the right: "65" becomes 0x0065.
  // Enter on BX accepts AX as well.
  EXPECT_EQ(display_modes[DISPLAY_CUSTOM].bios_ax, 0x1A2F);
  EXPECT_EQ(display_modes[DISPLAY_CUSTOM].bios_bx, 0x0065);
}

TEST_F(DisplayDialogs, EgaCalibrationBox) {
  enter(DISPLAY_EGA);
  ASSERT_DOUBLE_EQ(screen_state.aspect_ratio, 0.7865);
  int w = 0, h = 0;
  aspect_box_start(&w, &h);
  EXPECT_EQ(w, 320);
  // The box is half of the 640 pixels wide, and its height fits the ratio in force: 320 x 0.7865 =
  // 251.68, with the fraction dropped.
  EXPECT_EQ(h, 251);
  color_set(9, 0);
  gfx_fill_rect(400, 100, 500, 200);  // the page is cleared first
  // Proves that the callback ran; otherwise its pixel checks could be skipped without a failure.
  bool seen = false;
  type({KEY_UP, KEY_UP, KEY_UP, KEY_UP});
  when_waiting(
      [&] {
        // The box from (5, 5), 320 x 255 after four steps up.
        seen = true;
        EXPECT_NE(gfx_get_pixel(5, 5), 0);
        EXPECT_NE(gfx_get_pixel(325, 5), 0);
        EXPECT_NE(gfx_get_pixel(5, 260), 0);
        EXPECT_NE(gfx_get_pixel(325, 260), 0);
        EXPECT_EQ(gfx_get_pixel(5, 261), 0);
        EXPECT_EQ(gfx_get_pixel(450, 150), 0);
      },
      {KEY_ENTER});
  EXPECT_EQ(aspect_calibrate(), 1);
  EXPECT_TRUE(seen);
  // The ratio counts pixels with both edges included. Four steps up make 251 into 255, so the box
  // covers rows 5 to 260, which is 256 rows, and 321 columns. The inverse and the half must be
  // updated along with it.
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 256.0 / 321.0);
  EXPECT_DOUBLE_EQ(screen_state.inverse_aspect, 321.0 / 256.0);
  EXPECT_DOUBLE_EQ(screen_state.half_aspect, 128.0 / 321.0);
  // The box is gone again; the caller redraws.
  const std::vector<uint8_t> page = pixels();
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](uint8_t p) { return p == 0; }));
}

// From 251, 80 steps up would give 331, but the height stops at the width of 320 and the ratio at
// 321/321. On the Hercules, 252 steps down from 250 stop at a height of 2, which is three rows
// against 361 columns.
TEST_F(DisplayDialogs, TheBoxGrowsNoTallerThanWideAndNoFlatterThanTwoRows) {
  enter(DISPLAY_EGA);
  type(std::vector<int>(80, KEY_UP));
  type({KEY_ENTER});
  EXPECT_EQ(aspect_calibrate(), 1);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 1.0);  // 321 / 321

  enter(DISPLAY_HERCULES);  // 720 pixels: the box starts 360 x 250
  type(std::vector<int>(252, KEY_DOWN));
  type({KEY_ENTER});
  EXPECT_EQ(aspect_calibrate(), 1);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 3.0 / 361.0);
}

TEST_F(DisplayDialogs, EscKeepsTheRatio) {
  enter(DISPLAY_CGA);
  type({KEY_UP, KEY_UP, KEY_ESC});
  // 0 tells the caller that nothing changed, although the box had already been moved by two steps.
  EXPECT_EQ(aspect_calibrate(), 0);
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 0.4494);
}

TEST_F(DisplayDialogs, VgaHasNoBoxAndOneToOne) {
  enter(DISPLAY_VGA);
  // A value other than 1, so that the test sees the ratio really being written.
  screen_state.aspect_ratio = 0.9;
  const std::vector<uint8_t> before = pixels();
  message_capture capture;
  EXPECT_EQ(aspect_calibrate(), 1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"VGA is assumed to have 1:1 aspect ratio"});
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 1.0);
  EXPECT_DOUBLE_EQ(screen_state.inverse_aspect, 1.0);
  EXPECT_DOUBLE_EQ(screen_state.half_aspect, 0.5);
  EXPECT_EQ(pixels(), before);
}

// No message_capture here, so the message opens its own window and takes the 'x'. It also shows
// that a SuperVGA type is treated like VGA.
TEST_F(DisplayDialogs, VgaMessageIsAcknowledgedWithAKey) {
  enter(DISPLAY_TSENG);
  type({'x'});
  EXPECT_EQ(aspect_calibrate(), 1);
  EXPECT_EQ(keys_left(), 0);
  EXPECT_EQ(window_top(), -1);
}

// Rows count from 1. 0 falls on the first row, while values without a row of their own, such as 7,
// 8, 15 or 99, fall on row 12.
TEST(ColorRows, TheRowOfAValue) {
  const int cases[][2] = {
      {0, 1}, {4, 1}, {9, 2}, {10, 3}, {12, 7}, {6, 12}, {8, 12}, {7, 12}, {15, 12}, {99, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(color_row_of(c[0]), c[1]);
  }
}

// The value handed to the chooser, the keys and the value that must come back.
struct color_case {
  const char* what;
  int current;
  std::vector<int> keys;
  int chosen;
};

// Enter returns the colour of the row under the bar, not the value passed in: 0 starts on row 1
// and comes back as 4. Esc returns the value itself, even one without a row. 99 starts on row 12,
// so one step up gives row 11, which is colour 3.
TEST_F(DisplayDialogs, ColorChooserKeys) {
  const color_case cases[] = {
      {"c chooses the third colour", 0, {'c'}, 10},
      {"C as well", 4, {'C'}, 10},
      {"l the twelfth", 4, {'l'}, 6},
      {"Enter keeps the current", 12, {KEY_ENTER}, 12},
      {"0 starts on row 1", 0, {KEY_ENTER}, 4},
      {"15 starts on row 12", 15, {KEY_ENTER}, 6},
      {"Esc gives the value back", 15, {KEY_DOWN, KEY_ESC}, 15},
      {"Down", 4, {KEY_DOWN, KEY_ENTER}, 9},
      {"Up stops at row 1", 4, {KEY_UP, KEY_ENTER}, 4},
      {"Down stops at row 12", 6, {KEY_DOWN, KEY_ENTER}, 6},
      {"End", 4, {KEY_END, KEY_ENTER}, 6},
      {"PgDn", 4, {KEY_PGDN, KEY_ENTER}, 6},
      {"Home", 6, {KEY_HOME, KEY_ENTER}, 4},
      {"PgUp", 6, {KEY_PGUP, KEY_ENTER}, 4},
      {"m is no row", 9, {'m', KEY_ENTER}, 9},
      {"a value outside the palette", 99, {KEY_UP, KEY_ENTER}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    type(c.keys);
    EXPECT_EQ(color_pick(4, 30, c.current), c.chosen);
    EXPECT_EQ(keys_left(), 0);
    EXPECT_EQ(window_top(), -1);
  }
}

TEST_F(DisplayDialogs, ColorChooserSnapshot) {
  std::string shot;
  when_waiting(
      [&] {
        const std::string path = dir_.file("COLOR.TXT");
        ASSERT_EQ(video_snapshot_screen_text(path.c_str()), 1);
        shot = dir_.read("COLOR.TXT");
      },
      {KEY_ESC});
  EXPECT_EQ(color_pick(4, 30, 10), 10);
  EXPECT_EQ(shot, expected_file("color_pick.txt"));
}

TEST_F(DisplayDialogs, ColorChooserOnTheGraphicsPage) {
  enter(DISPLAY_VGA);
  std::vector<std::string> bars;
  when_waiting(
      [&] {
        // The window's corner is at row 4, column 30, so its twelve rows run from 5 to 16 and
        // begin at column 31.
        for (int r = 5; r <= 16; ++r) bars.push_back(text_at(r, 31, 14));
      },
      {KEY_ENTER});
  EXPECT_EQ(color_pick(4, 30, 9), 9);
  ASSERT_EQ(bars.size(), 12u);
  EXPECT_EQ(bars[0], " A **********");
  // The current value 9 lies on row B, and its bar reads differently from those of A and L.
  EXPECT_EQ(bars[1], " B ++++++++++");
  EXPECT_EQ(bars[11], " L **********");
}

}  // namespace
