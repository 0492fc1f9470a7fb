// The pen motion in output mode (the checkplot writer's), and the plotter
// table's texts and byte images.
#include "readers/hpgl_motion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "readers/hpgl_arcs.h"
#include "readers/hpgl_plotters.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "readers/hpgl_state.h"
#include "tests/readers/hpgl_fixture.h"

namespace {

// Checks the pen motion while output hooks are set, and the plotter table's texts and row image.
// Both hooks append to one shared list, M for a move and D for a draw, so a test checks order and
// coordinates together. The list outlives a test, so each motion test clears it first and takes
// the hooks off before comparing it.
std::vector<std::string> calls;
void hook_move(int32_t x, int32_t y) {
  calls.push_back("M" + std::to_string(x) + "," + std::to_string(y));
}
void hook_draw(int32_t x, int32_t y) {
  calls.push_back("D" + std::to_string(x) + "," + std::to_string(y));
}

// Fractions are cut toward zero on the way out: -3.2 is reported as -3, -0.5 as 0. The relative
// move adds to the uncut point, -0.5 + 1000 = 999.5, hence 999; adding to the reported 0 would
// give 1000.
TEST_F(HpglTest, OutputModeHandsThePointsOnUnscaledAndStoresNothing) {
  calls.clear();
  hpgl_state.layer = 0;
  hpgl_defaults(1);
  set_user_scale(0, 1, 0, 1);    // a scale ...
  set_input_window(0, 0, 1, 1);  // ... a window ...
  hpgl_state.line_type = 2;      // ... and a line type play no part
  const hpgl_output_hooks hooks{hook_move, hook_draw};
  hpgl_output_set_hook(&hooks);
  EXPECT_EQ(hpgl_output_hook_is_set(), 1);
  hpgl_move(10.7, -3.2);
  pen_down();
  hpgl_move(20.9, -0.5);
  hpgl_state.absolute = 0;
  hpgl_move(1000, 1000);
  // Raising the pen reports a move to where it stands; lowering it reported nothing.
  pen_up();
  hpgl_output_set_hook(nullptr);
  EXPECT_EQ(hpgl_output_hook_is_set(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"M10,-3", "D20,0", "D1020,999", "M1020,999"}));
  EXPECT_TRUE(records().empty());
}

TEST_F(HpglTest, OutputModeDrawsArcsAsChords) {
  calls.clear();
  hpgl_settings.hpgl_ignore_chord = 1;
  hpgl_state.layer = 0;
  hpgl_defaults(1);
  const hpgl_output_hooks hooks{hook_move, hook_draw};
  hpgl_output_set_hook(&hooks);
  hpgl_move(1000, 0);
  pen_down();
  hpgl_arc(0, 0, 90, 1);
  hpgl_output_set_hook(nullptr);
  // One move, then 18 chords of 5 degrees; the first ends at 1000 cos 5 = 996.19, 1000 sin 5 =
  // 87.16.
  ASSERT_EQ(calls.size(), 19u);
  EXPECT_EQ(calls[0], "M1000,0");
  EXPECT_EQ(calls[1], "D996,87");
  EXPECT_EQ(calls.back(), "D0,1000");
  EXPECT_TRUE(records().empty());
}

TEST(HpglPlotters, RowTexts) {
  struct row_case {
    int row;
    const char* text;
  } cases[] = {
      {0, "7090A (A size)"},          {8, "7475A (A4 size)"},
      {13, "7510/7550A (A3 size)"},   {41, "7580A,B EXPAND (A1 size)"},
      {46, "7585/7586A,B (E size)"},  {62, "7586B (36\" roll size)"},
      {64, "7586B (11\" roll size)"}, {87, "7596A (11\" roll size)"},
      {18, "7570A (Arch.C size)"},    {88, ""},
  };
  for (const row_case& c : cases) {
    char text[64];
    plotter_row_text(c.row, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.row;
  }
}

TEST(HpglPlotters, RowImage) {
  uint8_t image[PLOTTER_ROW_BYTES];
  encode_plotter_row(hpgl_plotter_table[41], image);
  const uint8_t expected[PLOTTER_ROW_BYTES] = {5,    1,    8,    0,    0x4C, 0xC3,
                                               0xB8, 0xD4, 0xB4, 0x3C, 0x48, 0x2B};
  EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
  // Comparing addresses demands the table's own first row, not an equal copy.
  EXPECT_EQ(&plotter_row_at(200), &hpgl_plotter_table[0]);
}

}  // namespace
