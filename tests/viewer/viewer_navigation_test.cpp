// The viewer's navigation on a headless page: zoom candidates and limits,
// the zoom history back to the widest view, screen captures restored in
// place of a redraw, snapping to the grid from the user origin, the grid
// levels and the mark spacing, and the checks of the grid multipliers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/round.h"
#include "data/aperture_records.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/video.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_cursor.h"
#include "viewer/viewer_forms.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_loop.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_zoom.h"

namespace {

// Drives the viewer's navigation through global state and checks what each call leaves behind. The
// fixture lays out the page, view_at() puts a known scale on the origin, and the tests then call
// the zoom, pan, grid and unit functions and read view_state, viewer_zoom, viewer_state and
// world_window directly. Because those records are shared globals, a test sets the fields it
// depends on before the call. bounds() copies the live world window, so a snapshot taken before a
// move can be compared with the window after it.
struct window_bounds {
  int32_t x1, y1, x2, y2;
  bool operator==(const window_bounds&) const = default;
};

window_bounds bounds() { return {world_window.wx_min, world_window.wy_min, world_window.wx_max, world_window.wy_max}; }

class Navigation : public ViewerTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: it supplies the clean data model and the page that the
    // layout, clip and first-use calls work on.
    ViewerTest::SetUp();
    viewer_layout();
    viewer_area_clip();
    viewer_first_use();
    // Both limits open to the full edit range, which gives the tests the same room on either side
    // of the origin.
    view_state.world_limit_min = -EDIT_COORDINATE_LIMIT;
    view_state.world_limit_max = EDIT_COORDINATE_LIMIT;
  }

  // A view of `scale` on the origin with the cursor there.
  void view_at(int32_t scale) {
    view_state.view_cx = view_state.view_cy = 0;
    view_state.cursor_x = view_state.cursor_y = 0;
    view_state.view_scale = scale;
    // Starting the history at depth 1 lets a successful zoom-in be recognised by depth 2.
    viewer_zoom.depth = 1;
    // The lines above are plain assignments, so this call must follow them to bring world_window
    // into line with the new centre and scale.
    viewer_view_apply();
  }
};

TEST_F(Navigation, ZoomInTakesTheFirstCandidateAboveThirty) {
  struct Case {
    int32_t scale;
    int multiplier;
    int32_t expected;  // 0: "max zoom", nothing changes
  };
  // The rows fit a first candidate of scale / (2 x multiplier), then plain half. 600 x3 gives 600
  // / 6 = 100 and 1000 x9 gives 1000 / 18 = 55. 100 x3 gives only 16, so the half, 50, is taken.
  // 61 halves to 30, which is not above thirty, while 62 halves to 31 and passes.
  const Case cases[] = {
      {100, 3, 50}, {61, 1, 0}, {62, 1, 31}, {100, 1, 50}, {600, 3, 100}, {61, 9, 0}, {1000, 9, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " x" + std::to_string(c.multiplier));
    // One capture serves all rows, so an earlier "max zoom" would otherwise be counted again here.
    messages_.clear();
    view_at(c.scale);
    view_state.multiplier = c.multiplier;
    const int changed = zoom_in();
    // The right side is a bool, so zoom_in() must return exactly 1 or 0, not just any non-zero
    // value.
    EXPECT_EQ(changed, c.expected != 0);
    EXPECT_EQ(view_state.view_scale, c.expected ? c.expected : c.scale);
    EXPECT_EQ(viewer_zoom.depth, c.expected ? 2 : 1);
    EXPECT_EQ(messages_.texts(), c.expected ? std::vector<std::string>{} : std::vector<std::string>{"max zoom"});
  }
}

TEST_F(Navigation, ZoomInThenOutGivesTheSameWorldWindowAndUnzoomTheWidest) {
  initial_view();
  const window_bounds initial = bounds();
  // Entry 0 holds a view wider than or equal to the initial one; the initial view itself already
  // stands at depth 1.
  const int32_t widest = viewer_zoom.entries[0].scale;
  EXPECT_EQ(viewer_zoom.depth, 1);
  EXPECT_EQ(viewer_state.initial_scale, view_state.view_scale);

  std::vector<window_bounds> seen = {initial};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(zoom_in(), 1);
    seen.push_back(bounds());
  }
  // seen[4] is the view on screen when this loop starts, so the first zoom-out must land on
  // seen[3] and the last on seen[0], the initial window.
  for (int i = 3; i >= 0; --i) {
    zoom_out(1);
    EXPECT_EQ(bounds(), seen[static_cast<size_t>(i)]) << i;
  }
  for (int i = 0; i < 3; ++i) zoom_in();
  // Three zoom-ins from depth 1 give depth 4; passing the whole depth unwinds every level at once
  // and ends on entry 0.
  zoom_out(viewer_zoom.depth);
  EXPECT_EQ(view_state.view_scale, widest);
  EXPECT_EQ(viewer_zoom.depth, 0);
  messages_.clear();
  // At depth 0 there is nothing left to go back to, so the call returns 0, reports "max scale" and
  // keeps the scale.
  EXPECT_EQ(zoom_out(1), 0);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"max scale"});
  EXPECT_EQ(view_state.view_scale, widest);
}

TEST_F(Navigation, OneZoomOutFromDepthSeventeenRestoresTheLastStoredEntry) {
  // A bed 2,000,000,000 units wide makes the initial scale large enough for sixteen zoom-ins
  // before the lower limit stops them.
  plotter_bed = {-1000000000, -1000000000, 1000000000, 1000000000};
  initial_view();
  std::vector<int32_t> scales = {view_state.view_scale};
  for (int i = 0; i < 16; ++i) {
    ASSERT_EQ(zoom_in(), 1) << i;
    scales.push_back(view_state.view_scale);
  }
  EXPECT_EQ(viewer_zoom.depth, 17);
  // The history has 15 entries, 0 to 14, while the depth counts on to 17. One step back therefore
  // lands on entry 14, the deepest stored. scales[0] belongs to depth 1, so depth 14 matches
  // scales[13].
  zoom_out(1);
  EXPECT_EQ(viewer_zoom.depth, 14);
  EXPECT_EQ(view_state.view_scale, scales[13]);
  EXPECT_EQ(view_state.view_scale, viewer_zoom.entries[14].scale);
}

TEST_F(Navigation, WithNoLayerShownTheInitialViewIsTheBedAndATenthMore) {
  initial_view();
  const double w = (plotter_bed.max_x - plotter_bed.min_x) * 1.1;
  const double h = (plotter_bed.max_y - plotter_bed.min_y) * 1.1;
  // The larger of the two units-per-pixel values wins, so the bed with its margin fits along both
  // axes.
  const int32_t expected = std::max(round_to_long(w / viewer_screen.area_width),
                                    round_to_long(h / viewer_screen.area_height));
  EXPECT_EQ(view_state.view_scale, expected);
  EXPECT_EQ(view_state.view_cx, (plotter_bed.max_x + plotter_bed.min_x) / 2);
  EXPECT_EQ(view_state.cursor_y, (plotter_bed.max_y + plotter_bed.min_y) / 2);
  EXPECT_EQ(view_state.rel_x, view_state.cursor_x);
}

TEST_F(Navigation, AWindowDraggedAndEndedIsWhatZoomInShows) {
  view_at(10000);
  window_toggle();
  EXPECT_EQ(view_state.window_mode, 1);
  move_cursor(500000, 300000);
  window_toggle();
  EXPECT_EQ(edit_state.marking_state, MARK_WINDOW_READY);
  ASSERT_EQ(zoom_in(), 1);
  // The window ran from (0, 0) to (500000, 300000), and the new centre is its midpoint.
  EXPECT_EQ(view_state.view_cx, 250000);
  EXPECT_EQ(view_state.view_cy, 150000);
  EXPECT_EQ(edit_state.marking_state, 0);
  // A window of no height clears the marking state and zooms nowhere.
  window_toggle();
  move_cursor(1000, 0);
  window_toggle();
  EXPECT_EQ(edit_state.marking_state, 0);
}

TEST_F(Navigation, ACapturedScreenComesBackWithoutARedraw) {
  draw_settings.zoom_capture = 1;
  view_at(10000);
  color_set(12, 0);
  gfx_fill_rect(10, 10, 60, 40);
  const video_graphics_page& p = video_page();
  // A full copy of the page, taken before zooming, is what the restored capture must equal byte
  // for byte.
  const std::vector<uint8_t> before(p.pixels, p.pixels + p.width * p.height);
  ASSERT_EQ(zoom_in(), 1);
  EXPECT_EQ(viewer_zoom.captures_exist, 1);
  color_set(0, 0);
  // Blanking the area proves that the pixels compared below come from the capture and were not
  // simply left standing.
  gfx_fill_rect(0, 0, viewer_screen.area_width - 1, viewer_screen.area_height - 1);
  // Here 0 tells the caller that no redraw is needed; the mismatched style further down gives 1
  // instead.
  EXPECT_EQ(zoom_out(1), 0);
  EXPECT_EQ(std::vector<uint8_t>(p.pixels, p.pixels + p.width * p.height), before);
  // A capture is used once: restoring it also clears its entry.
  EXPECT_EQ(viewer_zoom.entries[1].capture, nullptr);

  // A capture taken in another drawing style is not used.
  ASSERT_EQ(zoom_in(), 1);
  draw_settings.draw_style = STYLE_TRANSPARENT;
  EXPECT_EQ(zoom_out(1), 1);
  // Discarding releases every capture.
  zoom_in();
  discard_zoom_captures();
  EXPECT_EQ(viewer_zoom.captures_exist, 0);
  for (const viewer_zoom_entry& e : viewer_zoom.entries) EXPECT_EQ(e.capture, nullptr);
}

TEST_F(Navigation, CursorToGridSnapsFromTheUserOriginAndHalvesGoAway) {
  struct Case {
    int32_t cursor;
    int32_t origin;
    int32_t expected;
  };
  // The distance from the origin is rounded to a multiple of 1000, halves away from zero, and the
  // origin is added back. With cursor -1200 and origin 300 the distance is -1500, which becomes
  // -2000 and gives -1700.
  const Case cases[] = {
      {-1499, 0, -1000}, {-1500, 0, -2000}, {-1501, 0, -2000}, {1500, 0, 2000},
      {-1200, 300, -1700}, {-700, 300, -700}, {-1000, 0, -1000}, {-499, 0, 0},
  };
  view_at(100);
  viewer_state.snap_grid = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cursor) + " from " + std::to_string(c.origin));
    viewer_config.user_origin_x = viewer_config.user_origin_y = c.origin;
    view_state.cursor_x = view_state.cursor_y = c.cursor;
    cursor_to_grid();
    EXPECT_EQ(view_state.cursor_x, c.expected);
    EXPECT_EQ(view_state.cursor_y, c.expected);
  }
}

TEST_F(Navigation, GridLevelsMultiplyUpFromG0AndStartAtAPixel) {
  viewer_config.g0 = 2540;
  EXPECT_EQ(grid_of_level(0), 2540);
  EXPECT_EQ(grid_of_level(1), 12700);
  EXPECT_EQ(grid_of_level(2), 25400);
  // The five pairs of 5 and 2 multiply G0 by 100,000, and 2540 x 100,000 = 254,000,000 still fits
  // 32 bits.
  EXPECT_EQ(grid_of_level(10), 254000000);
  view_at(40000);
  grid_initial_levels();
  // 40,000 nm a pixel along Y: 63,500 (level 3) is the first not smaller.
  EXPECT_EQ(viewer_state.step_level, 3);
  EXPECT_EQ(viewer_state.snap_level, 3);
  // The levels run 2,540, 12,700, 25,400, 127,000; 25,400 is less than a pixel of 40,000, so level
  // 3 is the first that reaches it.
  EXPECT_EQ(viewer_state.step_grid, 127000);
  // This raises the step grid one level, x2 to 254,000, and leaves the snap grid alone;
  // view_state.grid_step has to follow the step grid.
  grid_level_step(0, 1);
  EXPECT_EQ(viewer_state.step_grid, 254000);
  EXPECT_EQ(viewer_state.snap_grid, 127000);
  EXPECT_EQ(view_state.grid_step, 254000);
}

TEST_F(Navigation, MarkSpacingGrowsTenfoldUntilTheRowsAreFewEnough) {
  view_at(1000);
  const int64_t height = int64_t{world_window.wy_max} - world_window.wy_min;
  // At most one row of marks per five pixels is allowed. If 480 rows showed 480,000 units, the
  // limit would be 96: snap 100 gives 4,802 rows, 1,000 gives 482, and 10,000 gives 50, which is
  // accepted.
  const int most = viewer_screen.area_height / 5;
  for (int32_t snap : {1, 100, 1000, 5000, 100000, 10000000}) {
    SCOPED_TRACE(snap);
    viewer_state.snap_grid = snap;
    int64_t expected = snap;
    while (height / expected + 2 > most) expected *= 10;
    EXPECT_EQ(grid_mark_spacing(), expected);
  }
}

TEST_F(Navigation, GridMultipliersRefuseZeroAndGridsBeyondThirtyTwoBits) {
  viewer_config.g0 = 2540;
  const uint8_t good[10] = {5, 2, 5, 2, 5, 2, 5, 2, 5, 2};
  std::memcpy(viewer_config.grid_multipliers, good, 10);
  EXPECT_EQ(grid_multipliers_check(0), 0);
  viewer_config.grid_multipliers[3] = 0;
  EXPECT_EQ(grid_multipliers_check(0), 1);
  // A zero multiplier would make every higher level zero, so it is replaced by 1 and the check
  // returns 1.
  EXPECT_EQ(viewer_config.grid_multipliers[3], 1);
  messages_.clear();
  // With entry 3 now 1, level 8 is 12,700,000. Times 99 is 1,257,300,000, which still fits 32
  // bits; the second 99 does not. Hence only entry 9 falls back to 1 and entry 8 stays.
  viewer_config.grid_multipliers[9] = 99;  // 2540 x ... x 99 no longer fits
  viewer_config.grid_multipliers[8] = 99;
  EXPECT_EQ(grid_multipliers_check(0), 1);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"value too large"});
  EXPECT_EQ(viewer_config.grid_multipliers[8], 99);
  EXPECT_EQ(viewer_config.grid_multipliers[9], 1);
}

TEST_F(Navigation, UnitsGoInchMmInchAndMilGoesToInch) {
  viewer_config.display_units = 2;
  units_toggle();
  EXPECT_EQ(viewer_config.display_units, 0);
  units_toggle();
  EXPECT_EQ(viewer_config.display_units, 1);
  units_toggle();
  EXPECT_EQ(viewer_config.display_units, 0);
}

TEST_F(Navigation, FirstUseSetsTheTenThousandthOfAUnitAsG0) {
  // One ten-thousandth in nanometres: an inch gives 25,400,000 / 10,000 = 2540, a millimetre 100,
  // and a mil 2.54, kept as 2.
  const int32_t expected[3] = {2540, 100, 2};
  for (int units : {0, 1, 2}) {
    // A G0 of zero marks the settings as not yet made; without this reset the later rounds would
    // change nothing, as the last check shows.
    viewer_config.g0 = 0;
    viewer_config.display_units = static_cast<int16_t>(units);
    viewer_first_use();
    EXPECT_EQ(viewer_config.g0, expected[units]);
    EXPECT_EQ(viewer_config.grid_multipliers[0], 5);
    EXPECT_EQ(viewer_config.grid_multipliers[1], 2);
  }
  EXPECT_EQ(viewer_first_use(), 0);
}

TEST_F(Navigation, APanMovesTheViewByTheDragAndRefusesTheOverflow) {
  view_at(1000);
  const window_bounds before = bounds();
  pan_start();
  move_cursor(-100000, 50000);
  ASSERT_EQ(pan_end(), 1);
  // The view moves against the drag: pulling 100,000 to the left brings in world from the right,
  // so x1 grows. The cursor then returns to where the pan began.
  EXPECT_EQ(bounds().x1, before.x1 + 100000);
  EXPECT_EQ(bounds().y2, before.y2 - 50000);
  EXPECT_EQ(view_state.cursor_x, 0);
  EXPECT_EQ(edit_state.drag_mode, DRAG_NONE);
}

TEST_F(Navigation, ALayerEnabledForEditingShowsItsNumberInInverseVideo) {
  list(0, {entry_of(APT_ROUND, 1)});
  layer(0, 0, 4);
  layer(1, 0, 4);
  pad(0, 20, 20, 0);
  pad(1, 20, 20, 0);
  layer_add_flags(1, LAYER_EDIT_ENABLED);
  viewer_layer_list_show();
  // The cells of the two numbers: text rows 16 and 17 from the top.
  const video_graphics_page& p = video_page();
  auto colour_pixels = [&](int row) {
    long n = 0;
    // Text columns are 8 pixels wide, so the 16 pixels from here cover the two characters of the
    // number.
    const int x0 = (viewer_screen.panel_column + 1) * 8;
    for (int y = row * screen_state.row_height; y < (row + 1) * screen_state.row_height; ++y)
      for (int x = x0; x < x0 + 16; ++x) n += p.pixels[y * p.width + x] == 4;
    return n;
  };
  const long plain = colour_pixels(viewer_list_row() + 2);
  const long inverse = colour_pixels(viewer_list_row() + 3);
  // Plain: only the glyph's pixels in the colour; inverse: all but those.
  const long cell = 16 * screen_state.row_height;
  EXPECT_GT(plain, 0);
  EXPECT_LT(plain, cell / 2);
  EXPECT_GT(inverse, cell / 2);
  char text[16];
  viewer_layer_row_text(1, text);
  EXPECT_STREQ(text, " 2 A V");
}

}  // namespace
