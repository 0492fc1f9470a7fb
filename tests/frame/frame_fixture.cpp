// The frame's in-process fixture and its key script.
#include "tests/frame/frame_fixture.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/record_walk.h"
#include "frame/checkplot_dialog.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/program_start.h"
#include "frame/viewer_services.h"
#include "frame/work_file.h"
#include "gfx/graphics_device.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/support/test_services.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"

namespace {

// Kept outside the fixture because next_key is installed as a plain function and has no object to
// reach. It outlives run_keys, so a test can look at the screens afterwards.
struct key_script {
  std::vector<int> keys;
  size_t next = 0;
  std::vector<std::string> screens;
  std::string snapshot;
};
key_script script;

int next_key() {
  // A snapshot entry hands over no key, so a real key has to follow it; as the last entry it would
  // lead on to fatal below.
  if (script.next < script.keys.size() && script.keys[script.next] == SCRIPT_SNAPSHOT) {
    script.snapshot = video_screen_text_utf8();
    ++script.next;
  }
  if (script.next < script.keys.size()) {
    // Saved before the key goes in, so screens[1] shows what the first key did.
    script.screens.push_back(video_screen_text_utf8());
    key_push(script.keys[script.next++]);
    return 1;
  }
  // A script that waits for a key it was not given is a failing test, not
  // a process that ends.
  fatal("the script ran out of keys at:\n%s", video_screen_text_utf8().c_str());
}

// Run both before and after a test, since tests in one process share this state.
void reset_frame() {
  reset_all();
  config_reset();
  configure_menu_reset();
  layer_list_reset();
  checkplot_dialog_reset();
  work_file_reset();
}

}  // namespace

// A file that cannot be opened gives an empty string.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void FrameTest::fresh() {
  reset_frame();
  install_viewer_services();
  memory_set_limit(0);
  block_store_init();
  key_starved_handler_set(next_key);
  display_up();
}

void FrameTest::SetUp() {
  old_cwd_ = std::filesystem::current_path().string();
  // Plain names such as BOARD.GBR now refer to the temporary folder.
  std::filesystem::current_path(dir_.path());
  reset_frame();
  install_viewer_services();
  memory_set_limit(0);
  block_store_init();
  key_starved_handler_set(next_key);
}

void FrameTest::TearDown() {
  reset_frame();
  script = key_script{};
  // Leaves the folder while dir_ still exists; the member is destroyed after TearDown.
  std::filesystem::current_path(old_cwd_);
}

void FrameTest::display_up() {
  char program[] = "motarnex";
  char* argv[] = {program, nullptr};
  display_parse_options(1, argv);
  video_set_text(25);
  ui_display_ready(1);
}

void FrameTest::board_files() {
  const std::string board = std::string(TARN_SOURCE_DIR) + "/examples/board/";
  for (const char* name : {"BOARD.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK", "BOARD.PDF"})
    dir_.write(name, read_text(board + name));
  config_record r;
  config_defaults(&r);
  std::strcpy(r.rack_name, "BOARD.RCK");
  std::strcpy(r.list_names[0], "BOARD.APR");
  std::strcpy(r.definition_names[0], "BOARD.PDF");
  uint8_t bytes[CONFIG_RECORD_SIZE];
  config_encode(r, bytes);
  dir_.write("BOARD.PED", std::string(bytes, bytes + CONFIG_RECORD_SIZE));
}

void FrameTest::start() {
  board_files();
  display_up();
  // This needs BOARD.PED, hence board_files first. A failed ASSERT leaves start() but not the test
  // that called it. The layer arguments below count from 0.
  ASSERT_EQ(config_load_named("BOARD"), 1);
  ASSERT_EQ(assign_data_files("BOARD.GBR", 0), 1);
  ASSERT_EQ(assign_data_files("BOARD.DRL", 1), 2);
  layer_list_draw();
}

void FrameTest::run_keys(const std::vector<int>& keys, const std::function<void()>& body) {
  script = key_script{};
  script.keys = keys;
  std::string stopped;
  ASSERT_EQ(run_catching_fatal(body, &stopped), 1) << stopped;
  // Entries left over mean that the body ended before it had asked for all its keys; snapshot
  // entries count too.
  EXPECT_EQ(script.next, script.keys.size());
}

size_t FrameTest::keys_taken() const { return script.next; }
const std::vector<std::string>& FrameTest::screens() const { return script.screens; }
const std::string& FrameTest::snapshot() const { return script.snapshot; }

std::string FrameTest::dump() {
  const std::string path = dir_.file("PROGRAM.TXT");
  FILE* out = std::fopen(path.c_str(), "w");
  EXPECT_NE(out, nullptr);
  // ASSERT needs a void function, so the failure is recorded above and the return made by hand.
  if (!out) return "";
  EXPECT_EQ(write_record_dump(out), 1);
  // Closing flushes the buffered text, so that read_text finds all of it.
  std::fclose(out);
  return read_text(path);
}
