// The navigation model: view transform, zoom history, grid, cursor, jumps,
// pans, windows and read-outs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/gfx/world_test_page.h"
#include "tests/support/message_capture.h"

namespace {

// The tests work on shared global view state. SetUp lays out a VGA area of 534 x 463 pixels, and
// most expected numbers come from that size: at scale 1000, in world units per pixel, the window
// reaches 267000 units left and right of the centre and 231500 up and down.
struct View : ::testing::Test {
  void SetUp() override { page_setup(DISPLAY_VGA, 534, 463); }

  // A view of scale `scale` centred on the origin, with a history of depth 1.
  void view_at(int32_t scale) {
    view_state.view_cx = 0;
    view_state.view_cy = 0;
    view_state.view_scale = scale;
    // An entry holds centre x, centre y and scale. Entry 0 is the view a full unzoom goes back to,
    // so it has to agree with the fields set above.
    view_state.zoom_history[0] = {0, 0, scale};
    view_state.zoom_depth = 1;
    // The world window is worked out here from the centre and the scale; setting the fields alone
    // would leave the old window in force.
    view_apply();
  }
};

TEST_F(View, ApplyCentresTheWindowOnTheView) {
  view_state.view_cx = 1000000;
  view_state.view_cy = -2000000;
  view_state.view_scale = 1000;
  view_state.multiplier = 7;
  view_apply();
  EXPECT_EQ(world_window.wx_min, 1000000 - 267000);
  EXPECT_EQ(world_window.wx_max, 1000000 + 267000);
  EXPECT_EQ(world_window.wy_min, -2000000 - 231500);
  EXPECT_EQ(world_window.wy_max, -2000000 + 231500);
  EXPECT_EQ(view_state.multiplier, 1);
  // The cursor was at the origin, outside: it is held at the nearest corner.
  EXPECT_EQ(view_state.cursor_x, world_window.wx_min);
  EXPECT_EQ(view_state.cursor_y, world_window.wy_max);
}

TEST_F(View, ApplyKeepsTheWindowInsideTheWorldLimits) {
  view_state.view_cx = 299000000;
  view_state.view_cy = -299000000;
  view_state.view_scale = 10000;
  view_apply();
  EXPECT_EQ(world_window.wx_max, 300000000);
  EXPECT_EQ(world_window.wy_min, -300000000);
  // Half the window is 267 pixels of 10000 units, so a centre at 299000000 would reach 301670000.
  // The centre is moved inwards and the scale is kept.
  EXPECT_EQ(view_state.view_cx, 300000000 - 2670000);
  EXPECT_EQ(view_state.view_cy, -300000000 + 2315000);
}

TEST_F(View, ApplyUsesTheAspectOnlyBelowVga) {
  page_setup(DISPLAY_CGA, 534, 191);
  view_state.view_scale = 1000;
  view_apply();
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 0.4494);
  // 191 rows of 1000 / 0.4494 world units each.
  EXPECT_EQ(world_window.wy_max, static_cast<int32_t>(191 * 0.5 / (0.001 * 0.4494)));
  // These scales are pixels per world unit, so an aspect below 1 makes a pixel row cover more
  // units than a pixel column: 1000 / 0.4494 is about 2225.
  EXPECT_NEAR(world_window.y_scale, world_window.x_scale * 0.4494, 1e-8);

  page_setup(DISPLAY_VGA, 534, 463);
  screen_state.aspect_ratio = 0.93;  // a calibration
  view_state.view_scale = 1000;
  view_apply();
  EXPECT_DOUBLE_EQ(screen_state.aspect_ratio, 1.0);
  EXPECT_DOUBLE_EQ(screen_state.inverse_aspect, 1.0);
  EXPECT_DOUBLE_EQ(world_window.y_scale, world_window.x_scale);
}

TEST_F(View, InitialViewFitsTheExtents) {
  // The extents of 4000000 x 1000000 gain a tenth. The larger of 4400000 / 534 = 8239.7 and
  // 1100000 / 463 = 2375.8 becomes the scale, rounded down.
  ASSERT_EQ(view_initial(-1000000, -500000, 3000000, 500000), 1);
  // 4.4 mm over 534 pixels against 1.1 mm over 463 pixels.
  EXPECT_EQ(view_state.view_scale, 8239);
  EXPECT_EQ(view_state.view_cx, 1000000);
  EXPECT_EQ(view_state.view_cy, 0);
  EXPECT_EQ(view_state.zoom_depth, 1);
  EXPECT_LE(world_window.wx_min, -1000000);
  EXPECT_GE(world_window.wx_max, 3000000);

  // Extents without height leave the view as it was.
  int32_t scale = view_state.view_scale;
  EXPECT_EQ(view_initial(0, 0, 1000000, 0), 0);
  EXPECT_EQ(view_initial(5, 0, 5, 1000000), 0);
  EXPECT_EQ(view_state.view_scale, scale);

  // Enormous extents are limited to the world limit range.
  ASSERT_EQ(view_initial(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 1);
  // 660 mm limited to 600 mm; the height decides the scale, and the window,
  // wider than the world, shows all of it in the middle.
  EXPECT_EQ(view_state.view_scale, 600000000 / 463);
  // At scale 1295896 the window is 599999848 units high, which just fits the limits, and 692008464
  // wide, which does not. Moving it sideways cannot help, so it is centred on 0.
  EXPECT_GE(world_window.wy_min, -300000000);
  EXPECT_LE(world_window.wy_max, 300000000);
  EXPECT_LT(world_window.wx_min, -300000000);
  EXPECT_GT(world_window.wx_max, 300000000);
  EXPECT_EQ(world_window.wx_min, -world_window.wx_max);

  // Tiny extents give at least one world unit per pixel.
  ASSERT_EQ(view_initial(0, 0, 10, 10), 1);
  EXPECT_EQ(view_state.view_scale, 1);
}

TEST_F(View, ZoomInHalvesByTheMultiplierWhileCoarseEnough) {
  // The scale is divided by twice the multiplier: 600 / 18 = 33. Where that would be too fine, as
  // in 100 / 6 = 16, the result is a plain halving. Where the halving is too fine as well, the
  // zoom is refused: 61 / 2 = 30 fails and 62 / 2 = 31 passes.
  struct Case {
    int32_t scale;
    int multiplier;
    int32_t result;  // 0: "max zoom"
  } cases[] = {
      {100, 3, 50}, {100, 1, 50}, {1000, 5, 100}, {600, 9, 33}, {60, 1, 0}, {61, 1, 0}, {62, 1, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale * 10 + c.multiplier);
    view_at(c.scale);
    view_state.cursor_x = 12345;
    view_state.cursor_y = -2345;
    view_state.multiplier = c.multiplier;
    message_capture messages;
    int changed = view_zoom_in();
    if (c.result == 0) {
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(view_state.view_scale, c.scale);
      EXPECT_EQ(view_state.zoom_depth, 1);
      EXPECT_EQ(messages.texts(), std::vector<std::string>{"max zoom"});
    } else {
      EXPECT_EQ(changed, 1);
      EXPECT_EQ(view_state.view_scale, c.result);
      EXPECT_EQ(view_state.view_cx, 12345);
      EXPECT_EQ(view_state.view_cy, -2345);
      EXPECT_EQ(view_state.zoom_depth, 2);
      EXPECT_EQ(view_state.multiplier, 1);
      EXPECT_TRUE(messages.texts().empty());
    }
  }
}

TEST_F(View, UnzoomAfterSixteenZoomsReturnsToTheInitialView) {
  // Wide limits, so that sixteen halvings stay above the finest scale.
  view_state.world_limit_min = -2000000000;
  // The first scale is above 8000000 here, and sixteen halvings divide it by 65536, which leaves
  // more than 100. Under limits of 300000000 the last one would end at 1295896 / 65536 = 19, which
  // view_zoom_in refuses.
  view_state.world_limit_max = 2000000000;
  ASSERT_EQ(view_initial(-1900000000, -1900000000, 1900000000, 1900000000), 1);
  const int32_t scale = view_state.view_scale, cx = view_state.view_cx, cy = view_state.view_cy;
  const int32_t x_min = world_window.wx_min, y_max = world_window.wy_max;
  for (int i = 0; i < 16; ++i) {
    // The cursor sits a few pixels off the centre, so the centre wanders with each zoom and the
    // unzoom has to restore position as well as scale.
    view_state.cursor_x = view_state.view_cx + 3 * view_state.view_scale;
    view_state.cursor_y = view_state.view_cy - 2 * view_state.view_scale;
    ASSERT_EQ(view_zoom_in(), 1) << i;
  }
  EXPECT_EQ(view_state.zoom_depth, 17);
  ASSERT_EQ(view_unzoom(), 1);
  EXPECT_EQ(view_state.view_scale, scale);
  EXPECT_EQ(view_state.view_cx, cx);
  EXPECT_EQ(view_state.view_cy, cy);
  EXPECT_EQ(world_window.wx_min, x_min);
  EXPECT_EQ(world_window.wy_max, y_max);
  EXPECT_EQ(view_state.zoom_depth, 0);
  message_capture messages;
  screen_state.graphics_on = true;
  EXPECT_EQ(view_zoom_out(1), 0);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"max scale"});
  EXPECT_EQ(view_state.view_scale, scale);
}

TEST_F(View, ZoomOutWalksTheHistory) {
  view_state.world_limit_min = -2000000000;
  view_state.world_limit_max = 2000000000;
  ASSERT_EQ(view_initial(-1900000000, -1900000000, 1900000000, 1900000000), 1);
  // scales[i] is the scale after i zoom-ins. A zoom-in stores the view it leaves, the first one at
  // entry 1, so entry 14 holds scales[13] and entry 11 holds scales[10]. Entry 0 keeps the initial
  // view.
  std::vector<int32_t> scales{view_state.view_scale};
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(view_zoom_in(), 1);
    scales.push_back(view_state.view_scale);
  }
  // From depth 17 one level back gives entry 14, the last one stored: the
  // view after 13 zoom-ins.
  ASSERT_EQ(view_zoom_out(1), 1);
  EXPECT_EQ(view_state.zoom_depth, 14);
  EXPECT_EQ(view_state.view_scale, scales[13]);
  // Three levels at once.
  ASSERT_EQ(view_zoom_out(3), 1);
  EXPECT_EQ(view_state.zoom_depth, 11);
  EXPECT_EQ(view_state.view_scale, scales[10]);
  // Never below the initial view.
  ASSERT_EQ(view_zoom_out(40), 1);
  EXPECT_EQ(view_state.zoom_depth, 0);
  EXPECT_EQ(view_state.view_scale, scales[0]);
}

TEST_F(View, ZoomOutHoldsOrFollowsTheCursor) {
  for (int follow = 0; follow < 2; ++follow) {
    SCOPED_TRACE(follow);
    view_at(100000);
    view_state.zoom_out_follows_cursor = follow;
    ASSERT_EQ(view_zoom_in(), 1);
    ASSERT_EQ(view_zoom_in(), 1);
    // Far out in the second view: outside the first one, restored below.
    view_zoom_out(1);
    view_state.cursor_x = world_window.wx_max;
    view_state.cursor_y = world_window.wy_min;
    // At scale 1000 this view runs from x -20267000 to -19733000, far to the left of the cursor.
    // Depth 2 makes the next zoom-out restore this entry.
    view_state.zoom_history[1] = {-20000000, 0, 1000};
    view_state.zoom_depth = 2;
    ASSERT_EQ(view_zoom_out(1), 1);
    EXPECT_EQ(view_state.view_scale, 1000);
    // When following, the view is centred on the cursor. Otherwise the stored centre is used and
    // the cursor is held at the nearest edge, here the right one.
    if (follow) {
      EXPECT_EQ(view_state.view_cx, view_state.cursor_x);
      EXPECT_EQ(view_state.view_cy, view_state.cursor_y);
    } else {
      EXPECT_EQ(view_state.view_cx, -20000000);
      EXPECT_EQ(view_state.cursor_x, world_window.wx_max);
    }
  }
}

TEST_F(View, ZoomOutWithoutGraphicsIsSilent) {
  view_state.zoom_depth = 0;
  screen_state.graphics_on = false;
  message_capture messages;
  EXPECT_EQ(view_zoom_out(1), 0);
  EXPECT_TRUE(messages.texts().empty());
}

TEST_F(View, WindowZoomTakesTheWindowsScaleAndCentre) {
  view_at(1000);
  // 100 x 50 pixels: the larger ratio is 100 / 534.
  ASSERT_EQ(view_zoom_window(10000, 20000, 110000, 70000), 1);
  // 1000 * 100 / 534 = 187.3, rounded down. Taking the larger ratio keeps the whole window in
  // view; 50 / 463 would cut off its sides.
  EXPECT_EQ(view_state.view_scale, 187);
  EXPECT_EQ(view_state.view_cx, 60000);
  EXPECT_EQ(view_state.view_cy, 45000);
  EXPECT_EQ(view_state.zoom_depth, 2);

  // A window over one pixel column does nothing.
  view_at(1000);
  EXPECT_EQ(view_zoom_window(10000, 20000, 10500, 70000), 0);
  EXPECT_EQ(view_state.view_scale, 1000);
  EXPECT_EQ(view_state.zoom_depth, 1);

  // Too fine: refused.
  view_at(100);
  message_capture messages;
  EXPECT_EQ(view_zoom_window(0, 0, 1000, 1000), 0);
  EXPECT_EQ(view_state.view_scale, 100);
}

TEST_F(View, WindowToggleDragsAndZooms) {
  view_at(1000);
  view_state.cursor_x = -50000;
  view_state.cursor_y = -50000;
  // The first toggle marks a corner at the cursor and returns 0. The second takes the cursor as
  // the opposite corner, zooms and returns 1.
  EXPECT_EQ(view_window_toggle(), 0);
  EXPECT_EQ(view_state.window_mode, 1);
  view_state.grid_step = 10000;
  for (int i = 0; i < 10; ++i) view_move_cursor(1, 1);
  EXPECT_EQ(view_window_toggle(), 1);
  EXPECT_EQ(view_state.window_mode, 0);
  EXPECT_EQ(view_state.view_cx, 0);
  EXPECT_EQ(view_state.view_cy, 0);
  EXPECT_EQ(view_state.view_scale, 215);  // 100 x 100 pixels
}

TEST_F(View, GridStepFollowsTheExponent) {
  // Even exponents give powers of ten and odd ones the fives between: 1 gives 5 units, 2 gives 10,
  // -1 gives 0.5 and -2 gives 0.1. The result is held between 1 and INT32_MAX: 25400 at -10 is
  // 0.254 and becomes 1, while 1000000 at 10 would be 100000000000.
  struct Case {
    double unit;
    int exponent;
    int32_t step;
  } cases[] = {
      {1000000, 0, 1000000},  {1000000, 1, 5000000},   {1000000, 2, 10000000},
      {1000000, 3, 50000000}, {1000000, -1, 500000},   {1000000, -2, 100000},
      {1000000, -3, 50000},   {1000000, -10, 10},      {25400000, -4, 254000},
      {25400, -5, 127},       {25400, -10, 1},         {1, -1, 1},
      {1000000, 10, INT32_MAX}, {25400000, 10, INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unit) + " " + std::to_string(c.exponent));
    EXPECT_EQ(view_grid_step_for(c.unit, c.exponent), c.step);
  }
}

TEST_F(View, StepGridStopsAtItsLimits) {
  view_set_display_unit(1000000);
  EXPECT_EQ(view_state.grid_step, 1000000);
  int ups = 0;
  while (view_step_grid(1)) ++ups;
  EXPECT_EQ(ups, 10);
  EXPECT_EQ(view_state.grid_exponent, 10);
  int downs = 0;
  while (view_step_grid(0)) ++downs;
  EXPECT_EQ(downs, 20);
  EXPECT_EQ(view_state.grid_exponent, -10);
  EXPECT_EQ(view_state.grid_step, 10);
  view_set_display_unit(25400);
  EXPECT_EQ(view_state.grid_step, 1);
}

TEST_F(View, SnapGoesToTheNearestGridLine) {
  view_at(1000);  // window -267000..267000 x -231500..231500
  view_state.grid_step = 10000;
  // A value halfway between two lines goes to the higher one: 15000 to 20000, but -15000 to
  // -10000. The line nearest to 266000 is 270000, which lies outside the window, so 260000 is
  // taken.
  struct Case {
    int32_t c, snapped;
  } cases[] = {
      {14999, 10000},   {15000, 20000},  {15001, 20000},   {-14999, -10000}, {-15000, -10000},
      {-15001, -20000}, {-19000, -20000}, {-11000, -10000}, {0, 0},          {-5000, 0},
      {266000, 260000}, {-266000, -260000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    view_state.cursor_x = c.c;
    // The window is less high than wide, so 266000 is a valid x but not a valid y; the y is set to
    // 0 in those cases.
    view_state.cursor_y = c.c < -231000 || c.c > 231000 ? 0 : c.c;
    view_snap_to_grid();
    EXPECT_EQ(view_state.cursor_x, c.snapped);
  }
  // A grid line outside the window: the next one inside is taken.
  view_state.grid_step = 100000;
  view_state.cursor_x = -266000;
  view_snap_to_grid();
  EXPECT_EQ(view_state.cursor_x, -200000);
}

TEST_F(View, CursorMovesStayInsideTheWindow) {
  view_at(1000);
  view_state.grid_step = 100000;
  view_state.multiplier = 2;
  // One move is 100000 * 2 = 200000 units, and the multiplier stays in force for the moves that
  // follow.
  EXPECT_EQ(view_move_cursor(1, 1), 1);
  EXPECT_EQ(view_state.cursor_x, 200000);
  EXPECT_EQ(view_state.cursor_y, 200000);
  // x would leave the window; y still moves.
  EXPECT_EQ(view_move_cursor(1, -1), 1);
  EXPECT_EQ(view_state.cursor_x, 200000);
  EXPECT_EQ(view_state.cursor_y, 0);
  EXPECT_EQ(view_move_cursor(1, 3), 0);
  EXPECT_EQ(view_state.cursor_x, 200000);
  EXPECT_EQ(view_state.cursor_y, 0);
  // With the y axis flipped, up on the screen is down in the world.
  view_state.y_flipped = 1;
  // view_apply also sets the multiplier back to 1, so the move below is a single step of 1000.
  view_apply();
  view_state.grid_step = 1000;
  EXPECT_EQ(view_move_cursor(-1, 1), 1);
  EXPECT_EQ(view_state.cursor_x, 199000);
  EXPECT_EQ(view_state.cursor_y, -1000);
  EXPECT_GT(world_to_screen_y(view_state.cursor_y), world_to_screen_y(0));
}

TEST_F(View, MouseMovesByPixelsInFreehandAndByStepsOtherwise) {
  view_at(1000);
  view_state.grid_step = 5000;
  EXPECT_EQ(view_mouse_move(3, -2), 1);
  EXPECT_EQ(view_state.cursor_x, 15000);
  EXPECT_EQ(view_state.cursor_y, -10000);
  view_toggle_freehand();
  EXPECT_STREQ(view_freehand_label(), "On ");
  // Freehand counts pixels instead of grid steps: at scale 1000 the same movement adds 3000 and
  // -2000, where it gave 15000 and -10000 before.
  EXPECT_EQ(view_mouse_move(3, -2), 1);
  EXPECT_EQ(view_state.cursor_x, 18000);
  EXPECT_EQ(view_state.cursor_y, -12000);
  view_toggle_freehand();
  EXPECT_STREQ(view_freehand_label(), "Off");
}

TEST_F(View, JumpMovesTheCursorAndRecentresWhenItLeavesTheWindow) {
  view_at(1000);
  view_set_display_unit(1000000);
  // The values are in display units, so 0.1 becomes 100000. A last argument of 0 jumps to the
  // position itself, and 1 adds the values to the cursor.
  EXPECT_EQ(view_jump(0.1, -0.2, 0), 0);
  EXPECT_EQ(view_state.cursor_x, 100000);
  EXPECT_EQ(view_state.cursor_y, -200000);
  EXPECT_EQ(view_state.view_cx, 0);
  EXPECT_EQ(view_jump(1.0, 0.0, 1), 1);  // 1.1 mm: outside
  EXPECT_EQ(view_state.cursor_x, 1100000);
  EXPECT_EQ(view_state.view_cx, 1100000);
  EXPECT_EQ(view_state.view_cy, -200000);
  EXPECT_EQ(view_state.zoom_depth, 1);

  message_capture messages;
  // Both axes are out of range, yet one message is given. The y value is far beyond what an
  // int32_t holds, so it has to be limited before it is converted.
  EXPECT_EQ(view_jump(500.0, -1e12, 0), 1);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"value was out of range - now set at max"});
  EXPECT_EQ(view_state.cursor_x, 300000000);
  EXPECT_EQ(view_state.cursor_y, -300000000);
  EXPECT_EQ(world_window.wx_max, 300000000);
}

TEST_F(View, PanShowsTheStartWhereTheDragEnded) {
  view_at(1000);
  view_state.grid_step = 1000;
  view_state.cursor_x = 10000;
  view_state.cursor_y = 20000;
  EXPECT_EQ(view_pan_toggle(), 0);
  EXPECT_EQ(view_state.pan_mode, 1);
  for (int i = 0; i < 7; ++i) view_move_cursor(1, -1);
  int end_sx = view_state.cursor_sx, end_sy = view_state.cursor_sy;
  int depth = view_state.zoom_depth;
  EXPECT_EQ(view_pan_toggle(), 1);
  EXPECT_EQ(view_state.pan_mode, 0);
  EXPECT_EQ(view_state.cursor_x, 10000);
  EXPECT_EQ(view_state.cursor_y, 20000);
  // The drag ended at 17000, 13000, so the centre moves by start minus end, -7000 and 7000. That
  // puts the start point on the pixel where the drag ended, as the checks of cursor_sx and
  // cursor_sy confirm.
  EXPECT_EQ(view_state.view_cx, -7000);
  EXPECT_EQ(view_state.view_cy, 7000);
  EXPECT_EQ(view_state.cursor_sx, end_sx);
  EXPECT_EQ(view_state.cursor_sy, end_sy);
  EXPECT_EQ(view_state.zoom_depth, depth);
}

TEST_F(View, GridMarksAreFewEnoughAndRemoveThemselves) {
  view_at(1000);
  view_set_display_unit(1000);  // 1 pixel: far too dense at first
  page_clear();
  view_grid_marks_toggle();
  EXPECT_EQ(view_state.grid_marks_drawn, 1);
  // 1000, 2000 give 465 and 233 rows; 10000 gives 48, at most 463 / 4.
  const int64_t s = view_state.mark_spacing;
  EXPECT_EQ(s, 10000);
  // One mark at every multiple of the spacing inside the window:
  // -260000..260000 by -230000..230000.
  EXPECT_EQ(area_count(), 53L * 47L);
  // Marks lie on multiples of the spacing.
  for (int y = 0; y < 463; ++y)
    for (int x = 0; x < 534; ++x)
      if (gfx_get_pixel(x, y)) {
        int64_t wx = static_cast<int64_t>(std::floor(pixel_world_x(x) / 1000.0)) * 1000;
        ASSERT_EQ(wx % s, 0) << x << "," << y;
      }
  view_grid_marks_toggle();
  EXPECT_EQ(view_state.grid_marks_drawn, 0);
  EXPECT_EQ(page_count(), 0);
  // A step change while they are shown lays them out anew.
  view_grid_marks_toggle();
  // The marks are on the page while the unit and the step change, so the old ones have to go
  // before the new spacing is drawn; the empty page at the end shows that they did.
  view_set_display_unit(1000000);
  view_step_grid(1);
  EXPECT_EQ(view_state.mark_spacing, 5000000);
  view_grid_marks_toggle();
  EXPECT_EQ(page_count(), 0);
}

TEST_F(View, OverlaysComeAndGoWithoutTrace) {
  view_at(1000);
  view_set_display_unit(1000);
  page_clear();
  view_grid_marks_toggle();
  view_overlays_show();
  // A full row and a full column of the area make 996 pixels together, so a higher count means
  // that the grid marks are there as well as any crosshair.
  EXPECT_GT(page_count(), 534 + 463);
  view_state.grid_step = 3000;
  view_pan_toggle();
  view_move_cursor(5, 7);
  view_move_cursor(-2, 1);
  view_overlays_hide();
  EXPECT_EQ(page_count(), 0);
  view_overlays_show();
  EXPECT_EQ(view_pan_toggle(), 1);  // removes everything before the view moves
  EXPECT_EQ(page_count(), 0);
  view_state.grid_marks_on = 0;
  view_overlays_show();
  view_window_toggle();
  view_move_cursor(20, 20);
  view_overlays_hide();
  EXPECT_EQ(page_count(), 0);
}

TEST_F(View, ReadOutsAreInDisplayUnits) {
  view_at(1000);
  view_set_display_unit(1000000);
  view_state.cursor_x = 30000;
  view_state.cursor_y = -40000;
  // This makes 30000, -40000 the relative origin. The cursor then goes 30000 to the right and
  // 40000 up, so the distance is 50000, or 0.05 units.
  view_zero_relative();
  view_state.cursor_x = 60000;
  view_state.cursor_y = 0;
  view_readout r = view_readouts();
  EXPECT_DOUBLE_EQ(r.abs_x, 0.06);
  EXPECT_DOUBLE_EQ(r.rel_x, 0.03);
  EXPECT_DOUBLE_EQ(r.rel_y, 0.04);
  EXPECT_DOUBLE_EQ(r.distance, 0.05);
  EXPECT_DOUBLE_EQ(r.step, 1.0);
  char text[32];
  view_format_value(r.distance, text);
  // Six decimals, left-aligned in a field of 11 characters, which the negative value below fills
  // exactly.
  EXPECT_STREQ(text, "0.050000   ");
  view_format_value(-123.4567891, text);
  EXPECT_STREQ(text, "-123.456789");
  view_set_multiplier(4);
  EXPECT_EQ(view_state.multiplier, 4);
  view_set_multiplier(0);
  EXPECT_EQ(view_state.multiplier, 4);
}

}  // namespace
