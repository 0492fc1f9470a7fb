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
#include "tests/frame/frame_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"

namespace {

// The PostScript file without its creation date (the clock's time of the
// writing, which two runs need not share).
std::string without_date(const std::string& text) {
  const size_t at = text.find("%%CreationDate: ");
  if (at == std::string::npos) return text;
  const size_t end = text.find('\n', at);
  return text.substr(0, at) + "%%CreationDate:" + (end == std::string::npos ? "" : text.substr(end));
}

class LayersCheckplot : public FrameTest {};

TEST_F(LayersCheckplot, TheFormWritesTheCheckplotOfTheBatchTool) {
  start();
  // Layer 1: Load, Gerber, the form as preset; layer 2: set letter T, Load,
  // Drill, the form as preset, the note. Back on layer 1, F4: the output
  // file's name, Enter takes the form as preset (layer 1, PostScript, pen
  // 0.3 mm, Normal, pads and traces). Esc leaves the layer list.
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_UP,
            KEY_F4, 'O', 'U', 'T', '.', 'P', 'S', KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  // The form as shown when Enter was pressed.
  ASSERT_GE(screens().size(), 2u);
  EXPECT_EQ(screens()[screens().size() - 2], read_text(std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/checkplot_form.txt"))
      << screens()[screens().size() - 2];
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
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_UP,
            KEY_F4, 'H', 'P', '.', 'P', 'L', 'T', KEY_DOWN, '1', '-', '2', KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN,
            KEY_SPACE, KEY_DOWN, '2', KEY_DOWN, '2', KEY_DOWN, KEY_SPACE, KEY_DOWN, KEY_DOWN, KEY_SPACE, KEY_ENTER,
            KEY_ESC}, [] { layers_menu(); });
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
  run_keys({KEY_F4, 'N', 'O', '.', 'P', 'S', KEY_ESC, KEY_ESC}, [] { layers_menu(); });
  EXPECT_FALSE(std::filesystem::exists(dir_.file("NO.PS")));
  // The layer list is back, the form gone.
  EXPECT_EQ(video_screen_text_utf8().find("CheckPlot"), std::string::npos);
}

TEST_F(LayersCheckplot, ALayerOutsideTheListIsRefusedAndTheFieldEditedAgain) {
  start();
  // Layer 1 loaded; F4: a file name, "99" for Layers (refused, the field
  // is edited again), "1", Enter.
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_F4, 'L', '.', 'P', 'S', KEY_DOWN, '9', '9', KEY_ENTER,
            KEY_ENTER, '1', KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  bool refused = false;
  for (const std::string& screen : screens()) refused = refused || screen.find("99 is not in the list 1-35") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_NE(dir_.read("L.PS").find("%  1: BOARD.GBR (using BOARD.APR)"), std::string::npos) << dir_.read("L.PS");
}

}  // namespace
