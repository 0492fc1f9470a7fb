// The screen fixture of the query and edit screens.
#include "tests/viewer/screen_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/gfx/world_test_page.h"
#include "tests/support/test_services.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"
#include "viewer/edit_ops.h"

namespace {

// Drives screens under test from a list of keys. The key reader calls next_key when it has run
// dry, and each call pushes a single key, so a screen can draw between keys. run_keys loads the
// list and runs the screen code, after which the snapshot functions read the text kept on the way.
// All of this shares one file-level script, which SetUp, TearDown and each run_keys replace, so a
// snapshot lasts only until the next run.
struct screen_script {
  std::vector<int> keys;
  size_t next = 0;
  std::string snapshot;
};
screen_script script;

int next_key() {
  // Snapshot entries are used up before a key is looked for, so one needs a real key after it: at
  // the end of the list it is taken, then the run stops below. Of several snapshots, the last
  // stays.
  while (script.next < script.keys.size() && script.keys[script.next] == SCREEN_SNAPSHOT) {
    script.snapshot = video_screen_text_utf8();
    ++script.next;
  }
  if (script.next < script.keys.size()) {
    key_push(script.keys[script.next++]);
    return 1;
  }
  // Ends the body instead of returning; run_keys catches it and prints this text as the failure
  // message.
  fatal("the script ran out of keys at:\n%s", video_screen_text_utf8().c_str());
}

std::string old_cwd;

}  // namespace

void ScreenTest::SetUp() {
  EditTest::SetUp();
  old_cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(tmp_.path());
  memory_set_limit(0);
  block_store_init();
  ui_install_services();
  ui_display_ready(1);
  messages_.attach();
  key_program_set(KEY_PROGRAM_MOTARNEX);
  key_starved_handler_set(next_key);
  // The viewer's page: the drawing area left of the 106-pixel panel and
  // above the help line.
  page_setup(4, 640, 480);
  area_set(screen_state.screen_width - 106, screen_state.screen_height - screen_state.row_height - 1);
  script = screen_script{};
}

void ScreenTest::TearDown() {
  script = screen_script{};
  std::filesystem::current_path(old_cwd);
  EditTest::TearDown();
}

void ScreenTest::board() {
  // Each entry its own R90 partner: a quarter turn keeps the positions.
  aperture_entry round = entry_of(APT_ROUND, 0.5);
  round.r90 = 0;
  aperture_entry rectangle = entry_of(APT_RECTANGLE, 2, 1);
  rectangle.r90 = 1;
  list(0, {round, rectangle});
  rack({0.8});
  layer(0, 0, 14);
  layer(1, RACK_SET, 9);
  layer_table[1].offset_x = mm(1);
  layer_table[1].offset_y = mm(-1);
  std::strcpy(layer_table[0].file_name, "BOARD.GBR");
  std::strcpy(layer_table[1].file_name, "BOARD.DRL");
  pad(0, 12.5, 20, 1);
  trace(0, 10, 10, 15, 10, 0);
  arc(0, 20, 20, 22, 20, 20, 22, 0, false);
  pad(1, 30, 30, 0);
  enable({0, 1});
  // World units per pixel: 60 mm is 60,000,000 units, so a clip width of 534 (640 - 106) gives
  // about 112,360.
  view_state.view_scale = 60000000 / screen_state.clip_width;
  view_state.view_cx = mm(30);
  view_state.view_cy = mm(25);
  view_state.cursor_x = mm(30);
  view_state.cursor_y = mm(25);
  view_apply();
}

void ScreenTest::run_keys(const std::vector<int>& keys, const std::function<void()>& body) {
  script = screen_script{};
  script.keys = keys;
  std::string stopped;
  ASSERT_EQ(run_catching_fatal(body, &stopped), 1) << stopped;
  // A body that returns early leaves keys over, which fails here.
  EXPECT_EQ(script.next, script.keys.size());
}

const std::string& ScreenTest::snapshot() const { return script.snapshot; }

std::vector<std::string> ScreenTest::snapshot_lines(int first, int count) const {
  std::vector<std::string> lines;
  std::istringstream in(script.snapshot);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> out;
  // Lines past the end are dropped, so the result can be shorter than count: first 23, count 5 on
  // 25 lines gives two.
  for (int i = first; i < first + count && i < static_cast<int>(lines.size()); ++i) {
    std::string l = lines[static_cast<size_t>(i)];
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::string expected_screen(const std::string& name) {
  // A file that cannot be opened yields an empty string, so the comparison in the test is what
  // fails.
  std::ifstream in(std::string(TARN_SOURCE_DIR) + "/tests/viewer/expected/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
