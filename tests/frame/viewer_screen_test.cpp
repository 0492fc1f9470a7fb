// The viewer entered from the Layers menu in the program's own process,
// driven by keys: the panel's read-outs after moves and jumps, the leave
// keys, the keys dropped while dragging, the top menu, the layer list's
// inverse-video rows and the viewer state record after a fixed script.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/layer_table.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "platform/byte_image.h"
#include "platform/video.h"
#include "tests/frame/frame_fixture.h"
#include "tests/support/run_program.h"
#include "ui/key_codes.h"
#include "viewer/edit_state.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_loop.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

// Reads both layers of the example board through the Layers menu.
const std::vector<int> LOAD = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER,
                               KEY_F1, 'D',       KEY_ENTER, KEY_ENTER, KEY_UP};

std::vector<int> with(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t p = 0; p < text.size();) {
    size_t q = text.find('\n', p);
    if (q == std::string::npos) q = text.size();
    out.push_back(text.substr(p, q - p));
    p = q + 1;
  }
  return out;
}

// The side panel's rows 1-17 of a screen, from its first text column.
std::string panel_of(const std::string& screen) {
  const std::vector<std::string> rows = lines(screen);
  std::string out;
  for (size_t r = 1; r < rows.size() && r <= 17; ++r)
    out += (rows[r].size() > 68 ? rows[r].substr(68) : std::string()) + "\n";
  return out;
}

bool any_screen_has(const std::vector<std::string>& screens, const std::string& text) {
  for (const std::string& s : screens)
    if (s.find(text) != std::string::npos) return true;
  return false;
}

class ViewerScreen : public FrameTest {};

TEST_F(ViewerScreen, ThePanelAfterEntering) {
  start();
  run_keys(with(LOAD, {KEY_F2, SCRIPT_SNAPSHOT, KEY_ESC, KEY_ESC, KEY_ESC}), [] { layers_menu(); });
  EXPECT_EQ(lines(snapshot())[0], "MO-TARNEX Viewer: press H for Help");
  EXPECT_EQ(panel_of(snapshot()),
            "user inch\n"
            "X 9.998031\n"
            "Y 7.998031\n"
            "abs inch\n"
            "X 9.998031\n"
            "Y 7.998031\n"
            "rel inch\n"
            "X 0.000000\n"
            "Y 0.000000\n"
            "step grid \"\n"
            "  0.050000\n"
            "snap grid \"\n"
            "  0.050000\n"
            " Setup:\n"
            " Status\n"
            " 1 A V\n"
            " 2 T V\n");
}

TEST_F(ViewerScreen, ReadOutsFollowMovesJumpsAndTheRelativeOrigin) {
  start();
  // Two steps right, one up, zero rel, one step left; then the jump form to
  // (1, 2.5) user inches, and a jump with the defaults back to where the
  // cursor was before it.
  const std::vector<int> keys = {KEY_F2, KEY_RIGHT, KEY_RIGHT, KEY_UP, 'Z', KEY_LEFT, 'J', '1', KEY_DOWN, '2',
                                 '.',    '5',       KEY_ENTER, 'J', KEY_ENTER, KEY_ALT_J, KEY_ENTER, KEY_VIEWER_LEAVE,
                                 KEY_ESC};
  run_keys(with(LOAD, keys), [] { layers_menu(); });
  // The panel as the key at `k` of `keys` was handed over begins with
  // `expected`.
  auto expect_panel = [&](size_t k, const std::string& expected) {
    SCOPED_TRACE(k);
    EXPECT_EQ(panel_of(screens()[LOAD.size() + k]).substr(0, expected.size()), expected);
  };
  expect_panel(6,
               "user inch\n"
               "X 10.048031\n"
               "Y 8.048031\n"
               "abs inch\n"
               "X 10.048031\n"
               "Y 8.048031\n"
               "rel inch\n"
               "X -0.050000\n"
               "Y 0.000000\n"
               "step grid \"\n"
               "  0.050000\n"
               "snap grid \"\n"
               "  0.050000\n"
               " Setup:\n");
  expect_panel(13,
               "user inch\n"
               "X 1.000000\n"
               "Y 2.500000\n"
               "abs inch\n"
               "X 1.000000\n"
               "Y 2.500000\n"
               "rel inch\n"
               "X -9.098031\n"
               "Y -5.548031\n");
  // The defaults of the absolute jump: where the cursor was before.
  expect_panel(15, "user inch\nX 10.048031\nY 8.048031\n");
  // Jump relative with its defaults: by the way back to the position
  // before the last jump.
  expect_panel(17, "user inch\nX 1.000000\nY 2.500000\n");
}

TEST_F(ViewerScreen, EscAsksAndAnotherKeyGoesOnTheSecondEscLeaves) {
  start();
  run_keys(with(LOAD, {KEY_F2, KEY_ESC, 'X', KEY_RIGHT, SCRIPT_SNAPSHOT, KEY_ESC, KEY_ESC, KEY_ESC}),
           [] { layers_menu(); });
  // The question was on the screen, and the viewer went on after the X.
  EXPECT_TRUE(any_screen_has(screens(), "Press ESC again to exit"));
  EXPECT_NE(snapshot().find("X 10.048031"), std::string::npos) << snapshot();
}

TEST_F(ViewerScreen, TheLeaveKeyOfTheMenuLeavesAtOnce) {
  start();
  // Ctrl M, then Quit by its letter: the leave key 144, and the viewer ends
  // without the question. Esc leaves the layer list.
  run_keys(with(LOAD, {KEY_F2, KEY_CTRL_M, 'Q', KEY_ESC}), [] { layers_menu(); });
  EXPECT_FALSE(any_screen_has(screens(), "Press ESC again to exit"));
  EXPECT_EQ(viewer_view_reset_pending(), 0);
}

TEST_F(ViewerScreen, TheZoomMenuPushesItsKey) {
  start();
  run_keys(with(LOAD, {KEY_F2, KEY_CTRL_M, 'Z', '+', KEY_VIEWER_LEAVE, KEY_ESC}), [] { layers_menu(); });
  EXPECT_EQ(viewer_zoom.depth, 2);
  EXPECT_EQ(view_state.view_scale, viewer_state.initial_scale / 2);
}

TEST_F(ViewerScreen, PlusIsDroppedDuringAPanAndQDuringAWindowDrag) {
  start();
  run_keys(with(LOAD, {KEY_F2, 'P', '+', KEY_RIGHT, 'P', KEY_CTRL_W, KEY_RIGHT, KEY_UP, 'Q', KEY_CTRL_W,
                       KEY_VIEWER_LEAVE, KEY_ESC}),
           [] { layers_menu(); });
  // No zoom happened during the pan; the pan moved the view by one step.
  EXPECT_EQ(viewer_zoom.depth, 1);
  EXPECT_EQ(view_state.view_scale, viewer_state.initial_scale);
  EXPECT_FALSE(any_screen_has(screens(), "not available yet"));
  EXPECT_EQ(edit_state.marking_state, MARK_WINDOW_READY);
}

// Every key of the query and edit screens and F6 reaches its screen from
// the viewer (each left again with Esc).
TEST_F(ViewerScreen, TheQueryEditAndSaveKeysOpenTheirScreens) {
  struct Case {
    std::vector<int> keys;
    const char* shown;
  };
  const Case cases[] = {
      {{'Q'}, "Nothing marked"},
      {{KEY_F10}, "aperture list A-J, or T for drill rack"},
      {{'S'}, "Setup"},
      {{'O'}, "list layers to be edited"},
      {{'R'}, "list layers to be edited"},
      {{'X'}, "About X="},
      {{'Y'}, "About Y="},
      {{KEY_F6}, "Save work in progress to file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    fresh();
    start();
    std::vector<int> keys = with(LOAD, {KEY_F2});
    keys = with(keys, c.keys);
    keys.push_back(SCRIPT_SNAPSHOT);
    // A message goes with the next key; a screen or form with Esc.
    if (std::string(c.shown) != "Nothing marked") keys.push_back(KEY_ESC);
    keys = with(keys, {KEY_VIEWER_LEAVE, KEY_ESC});
    run_keys(keys, [] { layers_menu(); });
    EXPECT_TRUE(any_screen_has(screens(), c.shown)) << snapshot();
    EXPECT_FALSE(any_screen_has(screens(), "not available yet"));
  }
}

// The edits made through the viewer's forms give the records of the batch
// tool's edits: Rotate 90 about the cursor (the form's default centre),
// mirror X about the cursor, then an offset of the relative read-out
// (Z, two steps right and one up, O).
TEST_F(ViewerScreen, TheEditFormsGiveTheRecordsOfTheBatchEdits) {
  start();
  int32_t cx = 0, cy = 0, dx = 0, dy = 0;
  run_keys(with(LOAD, {KEY_F2, 'R', KEY_ENTER, 'X', KEY_ENTER, 'Z', KEY_RIGHT, KEY_RIGHT, KEY_UP, 'O', KEY_ENTER,
                       KEY_VIEWER_LEAVE, KEY_ESC}),
           [&] {
             layers_menu();
             cx = view_state.cursor_x;
             cy = view_state.cursor_y;
             dx = view_state.cursor_x - view_state.rel_x;
             dy = view_state.cursor_y - view_state.rel_y;
           });
  ASSERT_NE(dx, 0);
  const std::string program = dump();
  // The cursor stood at the centre for the rotation and the mirror; the
  // offset moved it by the steps.
  auto mm = [](int64_t nm) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%06lld", nm < 0 ? "-" : "", static_cast<long long>((nm < 0 ? -nm : nm) / 1000000),
                  static_cast<long long>((nm < 0 ? -nm : nm) % 1000000));
    return std::string(text);
  };
  const int64_t x0 = int64_t{cx} - dx, y0 = int64_t{cy} - dy;
  const program_run batch = run_program(
      dir_.path(), "motarnex-batch",
      "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR --format drill --pdf '' BOARD.DRL "
      "--rotate all,90," + mm(x0) + "," + mm(y0) + " --mirror all,x," + mm(x0) + " --offset all," + mm(dx) + "," +
          mm(dy) + " --dump BATCH.TXT");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(program, dir_.read("BATCH.TXT"));
  const program_run plain = run_program(
      dir_.path(), "motarnex-batch",
      "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR --format drill --pdf '' BOARD.DRL "
      "--dump PLAIN.TXT");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(program, dir_.read("PLAIN.TXT"));
  EXPECT_EQ(edit_state.last_edit, EDIT_OFFSET);
}

// F10 on a layer's set letter in the layer list shows that list in the
// viewer's listing, on the text screen.
TEST_F(ViewerScreen, F10OnTheSetLetterListsTheLayersApertures) {
  start();
  run_keys({-15, KEY_F10, SCRIPT_SNAPSHOT, KEY_ESC, KEY_ESC}, [] { layers_menu(); });
  EXPECT_NE(snapshot().find("D10"), std::string::npos) << snapshot();
  // A custom entry's row stays inside the frame.
  const size_t custom = snapshot().find("RNDRECT.CAP");
  ASSERT_NE(custom, std::string::npos);
  const std::string row = snapshot().substr(custom, snapshot().find('\n', custom) - custom);
  EXPECT_NE(row.find("\u2551"), std::string::npos) << row;
  EXPECT_EQ(snapshot().find("not available yet"), std::string::npos) << snapshot();
}

TEST_F(ViewerScreen, TheStateRecordAfterAFixedScript) {
  start();
  run_keys(with(LOAD, {KEY_F2, KEY_RIGHT, KEY_RIGHT, KEY_UP, KEY_F1, KEY_CTRL_F1, KEY_CTRL_F1, '+', 'Z', KEY_DOWN,
                       KEY_VIEWER_LEAVE, KEY_ESC}),
           [] { layers_menu(); });
  uint8_t image[VIEWER_STATE_SIZE];
  encode_viewer_state(image);
  std::string hex;
  for (int i = 0; i < VIEWER_STATE_SIZE; ++i) {
    char b[4];
    std::snprintf(b, sizeof b, i + 1 < VIEWER_STATE_SIZE ? "%02x " : "%02x", image[i]);
    hex += b;
  }
  // Cursor pixel (267, 226), initial scale 1,046,648 and half of it after
  // the zoom, the cursor, the window, the relative origin (Z), the editing
  // mode 2, levels 6 (step, after F1) and 7 (snap, after two Ctrl F1) with
  // their grids, the mark spacing and counts, and the units per pixel.
  const std::string expected =
      "0b 01 e2 00 78 f8 0f 00 3c fc 07 00 10 ba 49 0f c0 71 08 0c 7c a7 f5 06 5e 9b f6 04 a4 cc 9d 17 "
      "e2 cb 67 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 10 ba 49 0f a0 33 2f 0c 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 10 ba 49 0f "
      "a0 33 2f 0c 10 ba 49 0f c0 71 08 0c 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 0a 00 0a 00 06 00 07 00 e0 c1 26 00 60 c9 c1 00 60 c9 c1 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 2e 00 00 00 28 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 f0 f0 1f 41 00 00 00 00 f0 f0 1f 41 00 00 00 00 00 00 00 00 00 00 00 00 "
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  EXPECT_EQ(hex, expected);
  EXPECT_EQ(get_i32(image + VS_VIEW_SCALE) * 2, get_i32(image + VS_INITIAL_SCALE));
  EXPECT_EQ(get_i16(image + VS_LEVELS), 6);
  EXPECT_EQ(get_i16(image + VS_LEVELS + 2), 7);
  EXPECT_EQ(get_i16(image + VS_EDITING_MODE), EDIT_BOTH);
}

}  // namespace
