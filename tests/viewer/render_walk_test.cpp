// The redraw and the block walk: clearing and the bed, layer order and
// offsets, culling by block extents, Ctrl Break polls with slow-down and
// halting, labels, and wait mode with its keys.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "data/record_walk.h"
#include "data/records.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "tests/viewer/shape_distance.h"
#include "tests/viewer/viewer_fixture.h"
#include "ui/key_codes.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

constexpr double M = 1e6;

class Walk : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    list(0, {entry_of(APT_ROUND, 1), entry_of(APT_ROUND, 4)});
    scripted_screen();
  }
  // Pads whose pixel (x, y) is set, for pads on a 2 mm grid from (12, 12).
  int pads_drawn(int n) {
    int drawn = 0;
    for (int i = 0; i < n; ++i) {
      int x = 20 + 20 * (i % 30), y = 20 + 20 * (i / 30);
      drawn += gfx_get_pixel(x, y) != 0;
    }
    return drawn;
  }
  void grid_of_pads(int layer_index, int n) {
    for (int i = 0; i < n; ++i) pad(layer_index, 12 + 2 * (i % 30), 12 + 2 * (i / 30), 0);
  }
};

TEST_F(Walk, RedrawClearsTheAreaAndOutlinesTheBed) {
  video_graphics_page& p = video_page();
  std::memset(p.pixels, 5, static_cast<size_t>(p.width) * p.height);
  plotter_bed = {mm(20), mm(20), mm(60), mm(50)};
  redraw_view();
  expect_outlined({box(20 * M, 20 * M, 60 * M, 50 * M)});
  EXPECT_EQ(pixels_of(8) + pixels_of(0), static_cast<long>(p.width) * p.height);
  EXPECT_GT(pixels_of(8), 0);
  EXPECT_EQ(viewer_script.panels_forgotten, 1);
  EXPECT_EQ(viewer_script.overlays_shown, 1);
}

TEST_F(Walk, LayerOneIsDrawnLastAndOffsetsMoveLayers) {
  layer(0, 0, 12);
  layer(1, 0, 10);
  layer(2, 0, 9);
  layer(3, 0, 11);
  layer_table[3].flags &= ~LAYER_SHOWN;  // hidden
  pad(0, 40, 34, 1);
  pad(1, 40, 34, 1);
  // Stored far outside the window, moved into it by the layer offset: the
  // culling takes the offset into account.
  pad(2, 140, 34, 1);
  layer_table[2].offset_x = mm(-100);
  layer_table[2].offset_y = mm(10);
  pad(3, 20, 20, 1);
  redraw_view();
  EXPECT_EQ(gfx_get_pixel(300, 240), 12);
  EXPECT_EQ(gfx_get_pixel(300, 340), 9);
  EXPECT_EQ(gfx_get_pixel(100, 100), 0);
}

// Records of a block whose extents lie outside the window are never looked
// at: here they were moved into the window behind the extents' back, and
// still nothing of them is drawn. Each culled block costs one break poll.
TEST_F(Walk, BlocksOutsideTheWindowAreNotVisited) {
  layer(0, 0);
  const int n = 3 * PADS_PER_BLOCK;
  for (int i = 0; i < n; ++i) pad(0, 200 + (i % 50), 200 + (i / 50), 0);
  int blocks = 0;
  walk_record_blocks(
      0, KIND_PADS,
      [&](const block_ref&, uint8_t* b) {
        for (int i = 0; i < block_count(b); ++i) {
          uint8_t* r = block_record(b, KIND_PADS, i);
          put_i32(r + REC_X1, mm(40));
          put_i32(r + REC_Y1, mm(34));
        }
        ++blocks;
      },
      1);
  ASSERT_EQ(blocks, 3);
  redraw_view();
  EXPECT_EQ(area_count(), 0);
  EXPECT_EQ(viewer_script.polls, blocks);
  EXPECT_EQ(redraw_state.halt_requested, 0);
}

TEST_F(Walk, OnePollPerThirtyTwoRecordsAtFullSpeed) {
  layer(0, 0);
  grid_of_pads(0, 100);  // one block
  redraw_view();
  EXPECT_EQ(pads_drawn(100), 100);
  // Polled when 96, 64, 32 and 0 records of the block are left.
  EXPECT_EQ(viewer_script.polls, 4);
}

TEST_F(Walk, SlowdownPollsAfterEveryItemAndABreakAmongThemHalts) {
  layer(0, 0);
  grid_of_pads(0, 10);
  draw_settings.slowdown = 5;
  redraw_view();
  EXPECT_EQ(viewer_script.polls, 10 * 5 + 1);
  EXPECT_EQ(viewer_script.statuses,
            std::vector<std::string>{"slowdown = 5 ({Ctrl Break} halts drawing)"});

  viewer_script = viewer_screen_script{};
  viewer_script.break_at_poll = 23;  // during the five polls after the fifth pad
  redraw_state.wait_mode = 1;
  redraw_view();
  EXPECT_EQ(redraw_state.halt_requested, 1);
  EXPECT_EQ(pads_drawn(10), 5);
  EXPECT_EQ(viewer_script.polls, 23);
  EXPECT_EQ(redraw_state.wait_mode, 0);
}

int breaks = 0;
long polls = 0;
void count_break() { ++breaks; }

// A Ctrl Break pressed while the first layer is drawn (at its third poll)
// ends the redraw: the rest of that layer and the layers above stay undrawn.
TEST_F(Walk, APushedCtrlBreakHaltsTheRedraw) {
  breaks = 0;
  polls = 0;
  keyboard_reset();
  keyboard_break_set_hook(count_break);
  redraw_screen s{};
  s.break_pending = []() {
    if (++polls == 3) keyboard_press(PC_KEY_PAUSE, PC_MOD_CTRL);
    return breaks;
  };
  redraw_screen_set_hook(&s);
  layer(0, 0, 12);
  layer(1, 0, 10);
  layer(2, 0, 9);
  for (int l = 0; l < 3; ++l) grid_of_pads(l, 600);
  redraw_view();
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(redraw_state.halt_requested, 1);
  // Polls come when 384, 352 and 320 records of the first block are left:
  // 86 pads of layer 3 are drawn.
  EXPECT_EQ(pads_drawn(600), 86);
  EXPECT_EQ(pixels_of(12) + pixels_of(10), 0);
  keyboard_break_set_hook(nullptr);
  keyboard_reset();
}

TEST_F(Walk, LabelsAreWrittenOverThePicture) {
  layer(0, 0, 10);
  pad(0, 40, 34, 1);
  pad(0, 20, 50, 0, REC_QUERIED);
  trace(0, 20, 20, 60, 20, 1);
  redraw_view();
  std::vector<uint8_t> before(video_page().pixels,
                              video_page().pixels + 640 * 480);
  redraw_state.label_mode = 1;
  redraw_view();
  EXPECT_EQ(redraw_state.label_mode, 0);
  EXPECT_EQ(viewer_script.cursor_hidden, 1);

  // What the labels must look like: the same texts written on the picture.
  std::vector<uint8_t> after(video_page().pixels, video_page().pixels + 640 * 480);
  std::memcpy(video_page().pixels, before.data(), before.size());
  color_set(10, 0);
  gfx_printf(300 - 4, 240 - 6, "A2");     // the pad at (40, 34)
  gfx_printf(300 - 4, 100 - 6, "A2");     // the middle of the trace
  color_set(7, 0);
  gfx_printf(100 - 4, 400 - 6, "A1");     // the queried pad
  std::vector<uint8_t> expected(video_page().pixels, video_page().pixels + 640 * 480);
  EXPECT_TRUE(after == expected);
  EXPECT_NE(after, before);
}

TEST_F(Walk, ArcLabelsSitHalfwayAlongTheArc) {
  layer(0, 0, 10);
  arc(0, 40, 30, 50, 30, 30, 30, 0, false);  // upper half circle: label at the top
  redraw_state.label_mode = 1;
  redraw_view();
  std::vector<uint8_t> after(video_page().pixels, video_page().pixels + 640 * 480);
  std::memset(video_page().pixels, 0, after.size());
  color_set(10, 0);
  gfx_printf(300 - 4, 300 - 6, "A1");
  std::vector<uint8_t> expected(video_page().pixels, video_page().pixels + 640 * 480);
  EXPECT_TRUE(after == expected);
}

TEST_F(Walk, WaitModePausesBetweenLayersButNotAfterTheLast) {
  layer(0, 0, 12);
  layer(1, 0, 10);
  layer(4, 0, 9);
  pad(0, 20, 20, 1);
  pad(1, 40, 20, 1);
  pad(4, 60, 20, 1);
  viewer_script.keys = {'l', KEY_F10, ' ', 'X'};
  redraw_state.wait_mode = 1;
  redraw_view();
  const std::string halts = "{Ctrl Break} halts drawing";
  const std::string prompt = "{> press any key to continue <} ({L} labels this layer, {F10} lists apertures)";
  EXPECT_EQ(viewer_script.statuses,
            (std::vector<std::string>{halts, prompt, prompt, prompt, halts, prompt, halts}));
  EXPECT_EQ(viewer_script.listed_sets, std::vector<int>{0});
  EXPECT_TRUE(viewer_script.keys.empty());
  EXPECT_EQ(redraw_state.wait_mode, 0);
  // "L" wrote the labels of layer 5 only: writing them again changes
  // nothing, while the label of layer 2 is not there.
  auto unchanged_by = [](int x, int y, int colour) {
    std::vector<uint8_t> was(video_page().pixels, video_page().pixels + 640 * 480);
    color_set(colour, 0);
    gfx_printf(x, y, "A2");
    return std::memcmp(was.data(), video_page().pixels, was.size()) == 0;
  };
  EXPECT_TRUE(unchanged_by(500 - 4, 100 - 6, 9));
  EXPECT_FALSE(unchanged_by(300 - 4, 100 - 6, 10));
  EXPECT_EQ(redraw_state.label_mode, 0);
}

}  // namespace
