// The colour-role table for each display class, and which class applies.
#include <gtest/gtest.h>

#include "gfx/graphics_device.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"

namespace {

// The foreground and background colour numbers that color_role_pair is to hand back through its
// two pointers.
struct pair {
  int fg, bg;
};
// One role with its wanted pair per display class. Black and white is split in two because its
// answer depends on graphics or text, as in role 4, where the background is 15 in graphics but 7
// in text. Colour and mono have a single pair for both.
struct role_case {
  int role;
  pair color, mono, bw_graphics, bw_text;
};

// Roles 2, 17 and -1 want 0 on 0 in all four columns, so a number past either end of the table
// must still give a defined pair.
const role_case ROLES[] = {
    {0, {7, 0}, {7, 0}, {15, 0}, {15, 0}},
    {1, {12, 0}, {15, 0}, {15, 0}, {15, 0}},
    {2, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {3, {15, 0}, {15, 0}, {15, 0}, {15, 0}},
    {4, {0, 7}, {0, 7}, {0, 15}, {0, 7}},
    {5, {2, 0}, {7, 0}, {15, 0}, {15, 0}},
    {6, {14, 0}, {15, 0}, {15, 0}, {15, 0}},
    {7, {0, 3}, {7, 0}, {15, 0}, {15, 0}},
    {8, {14, 3}, {15, 0}, {15, 0}, {15, 0}},
    {9, {15, 1}, {0, 7}, {0, 15}, {0, 7}},
    {10, {14, 0}, {15, 0}, {15, 0}, {15, 0}},
    {11, {2, 0}, {7, 0}, {15, 0}, {15, 0}},
    {12, {7, 8}, {7, 8}, {0, 0}, {0, 0}},
    {13, {11, 0}, {7, 0}, {15, 0}, {15, 0}},
    {14, {0, 7}, {0, 7}, {0, 15}, {0, 7}},
    {15, {1, 3}, {15, 0}, {15, 0}, {15, 0}},
    {16, {14, 1}, {0, 7}, {0, 15}, {0, 7}},
    {17, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {-1, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};

// Spreads the four pairs of a row over six calls, since colour and mono are asked for with
// graphics both on and off and must not change with it.
TEST(ColorRoles, TableOfEachClass) {
  for (const auto& c : ROLES) {
    SCOPED_TRACE(c.role);
    struct column {
      int color_class, graphics;
      pair want;
    } columns[] = {
        {COLOR_CLASS_COLOR, 0, c.color},       {COLOR_CLASS_COLOR, 1, c.color},
        {COLOR_CLASS_MONO, 0, c.mono},         {COLOR_CLASS_MONO, 1, c.mono},
        {COLOR_CLASS_BW, 1, c.bw_graphics},    {COLOR_CLASS_BW, 0, c.bw_text},
    };
    for (const auto& col : columns) {
      SCOPED_TRACE(col.color_class * 10 + col.graphics);
      // No row wants -1, so an output that color_role_pair leaves unwritten fails the comparison.
      int fg = -1, bg = -1;
      color_role_pair(c.role, col.color_class, col.graphics, &fg, &bg);
      EXPECT_EQ(fg, col.want.fg);
      EXPECT_EQ(bg, col.want.bg);
    }
  }
}

struct class_case {
  int type;
  bool graphics, bw;
  int want;
};
// CGA is the type here whose class turns with the mode: colour in text, mono in graphics. The
// black-and-white flag overrides the type, so a VGA and a Hercules both give COLOR_CLASS_BW.
const class_case CLASSES[] = {
    {DISPLAY_AUTOSENSE, false, false, COLOR_CLASS_MONO},
    {DISPLAY_HERCULES, false, false, COLOR_CLASS_MONO},
    {DISPLAY_HERCULES, true, false, COLOR_CLASS_MONO},
    {DISPLAY_CGA, false, false, COLOR_CLASS_COLOR},
    {DISPLAY_CGA, true, false, COLOR_CLASS_MONO},
    {DISPLAY_EGA, true, false, COLOR_CLASS_COLOR},
    {DISPLAY_VGA, false, false, COLOR_CLASS_COLOR},
    {DISPLAY_V7_HIRES, true, false, COLOR_CLASS_COLOR},
    {DISPLAY_VGA, true, true, COLOR_CLASS_BW},
    {DISPLAY_HERCULES, false, true, COLOR_CLASS_BW},
};

using ColorClass = UiTest;

TEST_F(ColorClass, FollowsTheDisplayInForce) {
  for (const auto& c : CLASSES) {
    // Type, graphics and flag as one number: a trace ending in 11 means graphics with the
    // black-and-white flag set.
    SCOPED_TRACE(c.type * 100 + c.graphics * 10 + c.bw);
    graphics_reset();
    display_force_type(c.type);
    display_compute_geometry();
    if (c.graphics) graphics_enter();
    screen_state.black_and_white = c.bw;
    EXPECT_EQ(color_class_now(), c.want);
    color_role_set(ROLE_SELECTED);
    const bool bw_graphics = c.bw && c.graphics;
    // The background sits in the high four bits: 0 on 15 is 0xF0 and 0 on 7 is 0x70.
    EXPECT_EQ(screen_state.current_color, bw_graphics ? 0xF0 : 0x70);
    graphics_leave();
  }
}

}  // namespace
