// The Layers menu's Checkplot in the program's own process, driven by keys:
// the file the form writes is the file motarnex-batch --checkplot writes
// with the same settings, byte for byte (a PostScript file's creation date
// aside), and the form shows its ten fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/checkplot_dialog.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/program_start.h"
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

// The PostScript file without its creation date (the clock's time of the
// writing, which two runs need not share).
std::string without_date(const std::string& text) {
  const size_t at = text.find("%%CreationDate: ");
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at);
  return text.substr(0, at) + "%%CreationDate:" + (end == std::string::npos ? "" : text.substr(end));
}

// The script's keys, handed over one at a time when the program waits for
// one (a key waiting during a reading would be taken as the user's stop).
std::vector<int> script;
size_t script_next = 0;
// The screen as it was when each key was asked for.
std::vector<std::string> screens;

int next_key() {
  if (script_next < script.size()) {
    screens.push_back(video_screen_text_utf8());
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
  checkplot_dialog_reset();
}

class LayersCheckplot : public testing::Test {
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
    screens.clear();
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

TEST_F(LayersCheckplot, TheFormWritesTheCheckplotOfTheBatchTool) {
  start();
  // Layer 1: Load, Gerber, the form as preset; layer 2: set letter T, Load,
  // Drill, the form as preset, the note. Back on layer 1, F4: the output
  // file's name, Enter takes the form as preset (layer 1, PostScript, pen
  // 0.3 mm, Normal, pads and traces). Esc leaves the layer list.
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_UP,
            KEY_F4, 'O', 'U', 'T', '.', 'P', 'S', KEY_ENTER, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  // The form as shown when Enter was pressed.
  ASSERT_GE(screens.size(), 2u);
  EXPECT_EQ(screens[screens.size() - 2], read_text(std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/checkplot_form.txt"))
      << screens[screens.size() - 2];
  const std::string program = dir_.read("OUT.PS");
  ASSERT_NE(program.find("%!PS-Adobe-2.0"), std::string::npos) << program;

  std::filesystem::create_directory(dir_.file("BATCH"));
  for (const char* name : {"BOARD.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK", "BOARD.PDF"})
    std::filesystem::copy_file(dir_.file(name), dir_.file(std::string("BATCH/") + name));
  const program_run batch =
      run_program(dir_.file("BATCH"), "motarnex-batch",
                  "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR "
                  "--format drill --pdf '' BOARD.DRL --checkplot OUT.PS --layers 1 --plot-device 0 "
                  "--plot-style normal --pen-width 0.3 --scale 1,1");
  ASSERT_EQ(batch.status, 0) << batch.err;
  ASSERT_NE(program.find("%%CreationDate: "), std::string::npos) << program;
  EXPECT_EQ(without_date(program), without_date(read_text(dir_.file("BATCH/OUT.PS"))));
}

TEST_F(LayersCheckplot, EveryFieldReachesThePenPlotAndTheChoicesAreKept) {
  start();
  // Both layers loaded as above; F4: the file name, "1-2" for Layers, the
  // first plotter of the table (Space), the pen width as preset, Edge
  // Adjust Yes, X and Y Scaling 2, Transparent, pads, no traces.
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_UP,
            KEY_F4, 'H', 'P', '.', 'P', 'L', 'T', KEY_DOWN, '1', '-', '2', KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN,
            KEY_SPACE, KEY_DOWN, '2', KEY_DOWN, '2', KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN, KEY_SPACE, KEY_ENTER,
            KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  EXPECT_EQ(system_config.checkplot_output, 1);
  EXPECT_EQ(system_config.checkplot_style, 1);
  EXPECT_EQ(system_config.checkplot_edge_adjust, 1);
  EXPECT_EQ(system_config.checkplot_pen_width, 300000);
  const std::string program = dir_.read("HP.PLT");
  ASSERT_NE(program.find("SP2;"), std::string::npos) << program;

  std::filesystem::create_directory(dir_.file("BATCH"));
  for (const char* name : {"BOARD.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK", "BOARD.PDF"})
    std::filesystem::copy_file(dir_.file(name), dir_.file(std::string("BATCH/") + name));
  const program_run batch =
      run_program(dir_.file("BATCH"), "motarnex-batch",
                  "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR "
                  "--format drill --pdf '' BOARD.DRL --checkplot HP.PLT --layers 1-2 --plot-device 1 "
                  "--plot-style transparent --pen-width 0.3 --plot-edge-adjust --scale 2,2 --no-traces");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(program, read_text(dir_.file("BATCH/HP.PLT")));
}

TEST_F(LayersCheckplot, EscLeavesTheFormWithNothingWritten) {
  start();
  script = {KEY_F4, 'N', 'O', '.', 'P', 'S', KEY_ESC, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("NO.PS")));
  // The layer list is back, the form gone.
  EXPECT_EQ(video_screen_text_utf8().find("CheckPlot"), std::string::npos);
}

TEST_F(LayersCheckplot, ALayerOutsideTheListIsRefusedAndTheFieldEditedAgain) {
  start();
  // Layer 1 loaded; F4: a file name, "99" for Layers (refused, the field
  // is edited again), "1", Enter.
  script = {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_F4, 'L', '.', 'P', 'S', KEY_DOWN, '9', '9', KEY_ENTER,
            KEY_ENTER, '1', KEY_ENTER, KEY_ESC};
  std::string stopped;
  ASSERT_EQ(run_catching_fatal([] { layers_menu(); }, &stopped), 1) << stopped;
  EXPECT_EQ(script_next, script.size());
  bool refused = false;
  for (const std::string& screen : screens) refused = refused || screen.find("99 is not in the list 1-35") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_NE(dir_.read("L.PS").find("%  1: BOARD.GBR (using BOARD.APR)"), std::string::npos) << dir_.read("L.PS");
}

}  // namespace
