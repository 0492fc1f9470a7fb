// The Layers menu's Copy and Report in the program's own process, driven by
// keys: what the copy form stores is what motarnex-batch --copy stores, and
// the report window shows the rows its printing writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/program_start.h"
#include "frame/report_window.h"
#include "frame/viewer_services.h"
#include "gfx/graphics_device.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The script's keys, handed over one at a time when the program waits for
// one (a key waiting during a reading would be taken as the user's stop).
std::vector<int> script;
size_t script_next = 0;
// A script entry that keeps the screen as the program waits, instead of a
// key.
constexpr int SNAPSHOT = -9999;
// Ctrl F5, as the layer list reads it.
constexpr int KEY_CTRL_F5 = -98;
std::string snapshot;

int next_key() {
  if (script_next < script.size() && script[script_next] == SNAPSHOT) {
    snapshot = video_screen_text_utf8();
    ++script_next;
  }
  if (script_next < script.size()) {
    key_push(script[script_next++]);
    return 1;
  }
  // A script that waits for a key it was not given is a failing test, not
  // a process that ends.
  fatal("the script ran out of keys at:\n%s", video_screen_text_utf8().c_str());
}

void reset_frame() {
  reset_all();
  config_reset();
  configure_menu_reset();
  layer_list_reset();
}

class LayersCopy : public testing::Test {
 protected:
  void SetUp() override {
    const std::string board = std::string(TARN_SOURCE_DIR) + "/examples/board/";
    for (const char* name : {"BOARD.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK", "BOARD.PDF"})
      dir_.write(name, read_text(board + name));
    // The configuration names the list, the rack and the Gerber definition.
    config_record r;
    config_defaults(&r);
    std::strcpy(r.rack_name, "BOARD.RCK");
    std::strcpy(r.list_names[0], "BOARD.APR");
    std::strcpy(r.definition_names[0], "BOARD.PDF");
    uint8_t bytes[CONFIG_RECORD_SIZE];
    config_encode(r, bytes);
    dir_.write("BOARD.PED", std::string(bytes, bytes + CONFIG_RECORD_SIZE));
    old_cwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir_.path());
    reset_frame();
    install_viewer_services();
    memory_set_limit(0);
    block_store_init();
    key_starved_handler_set(next_key);
  }
  void TearDown() override {
    reset_frame();
    script.clear();
    script_next = 0;
    snapshot.clear();
    std::filesystem::current_path(old_cwd_);
  }

  // The start-up's part that matters here: the configuration and the two
  // files on layers 1 and 2, then the layer list.
  void start() {
    char program[] = "motarnex";
    char* argv[] = {program, nullptr};
    display_parse_options(1, argv);
    video_set_text(25);
    ui_display_ready(1);
    ASSERT_EQ(config_load_named("BOARD"), 1);
    ASSERT_EQ(assign_data_files("BOARD.GBR", 0), 1);
    ASSERT_EQ(assign_data_files("BOARD.DRL", 1), 2);
    layer_list_draw();
  }

  // The records stored, as motarnex-batch --dump writes them.
  std::string dump() {
    const std::string path = dir_.file("PROGRAM.TXT");
    FILE* out = std::fopen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (!out) return "";
    EXPECT_EQ(write_record_dump(out), 1);
    std::fclose(out);
    return read_text(path);
  }

  temp_dir dir_;
  std::string old_cwd_;
};

TEST_F(LayersCopy, TwoLayersCopiedThroughTheFormGiveTheRecordsOfTheBatchTool) {
  start();
  // Load both layers (as in the load test), then Copy with sources "1,2"
  // typed over the preset; the destination preset is layer 3, the first
  // empty one, and Pads/Traces are Yes/Yes. A key for the warning about the
  // different sets (A and T), Esc leaves the layer list.
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER,
            KEY_UP, KEY_F5, '1', ',', '2', KEY_ENTER, KEY_ENTER, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  char row[128];
  layer_row_text(2, row, sizeof row);
  EXPECT_NE(std::strstr(row, "(BOARD.MIX)"), nullptr) << row;
  const std::string program = dump();
  ASSERT_NE(program.find("L3 "), std::string::npos) << program;

  const program_run batch =
      run_program(dir_.path(), "motarnex-batch",
                  "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR "
                  "--format drill --pdf '' BOARD.DRL --copy 1,2,3,both --dump BATCH.TXT");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(program, dir_.read("BATCH.TXT"));
}

TEST_F(LayersCopy, CopyNcOfAListWithoutToolNumbersCopiesNothingAsTheBatchToolDoes) {
  start();
  // Load layers 1 and 2, then Copy NC of layer 1 (the preset) into layer 3
  // (the preset), Pads Yes and Traces No as at start. The example's list
  // gives none of its apertures a tool number: "Nothing copied".
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER,
            KEY_UP, KEY_CTRL_F5, KEY_ENTER, SNAPSHOT, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  EXPECT_NE(snapshot.find("Nothing copied"), std::string::npos) << snapshot;
  char row[128];
  layer_row_text(2, row, sizeof row);
  EXPECT_NE(std::strstr(row, "empty"), nullptr) << row;
  const std::string program = dump();
  EXPECT_EQ(program.find("L3 "), std::string::npos) << program;

  const program_run batch =
      run_program(dir_.path(), "motarnex-batch",
                  "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR "
                  "--format drill --pdf '' BOARD.DRL --copy-nc 1,3 --dump BATCH.TXT");
  EXPECT_NE(batch.err.find("Nothing copied"), std::string::npos) << batch.err;
  EXPECT_EQ(program, dir_.read("BATCH.TXT")) << batch.status;
}

TEST_F(LayersCopy, TheReportWindowShowsWhatTheBatchReportWrites) {
  start();
  const program_run batch = run_program(dir_.path(), "motarnex-batch",
                                        "--apr BOARD.APR --format gerber --pdf BOARD.PDF BOARD.GBR "
                                        "--report 1,REPORT.TXT");
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string expected = dir_.read("REPORT.TXT");
  // Load layer 1, F3 for its report; at the report's first key the window
  // is on the screen (kept); Alt P writes it to SHOWN.LST; Esc, Esc.
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_F3, SNAPSHOT, KEY_ALT_P, 'S', 'H', 'O', 'W', 'N', KEY_ENTER, KEY_ESC, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  EXPECT_EQ(dir_.read("SHOWN.LST"), expected);
  // The window: the heading lines, the column header, the rows and the
  // total, as the screen shows them.
  const std::string screen_path = std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/report_window.txt";
  if (std::getenv("TARN_UPDATE_EXPECTED")) std::ofstream(screen_path, std::ios::binary) << snapshot;
  EXPECT_EQ(snapshot, read_text(screen_path));
}

}  // namespace
