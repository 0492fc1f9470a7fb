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
#include "tests/frame/frame_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"

namespace {

// Ctrl F5, as the layer list reads it.

class LayersCopy : public FrameTest {};

TEST_F(LayersCopy, TwoLayersCopiedThroughTheFormGiveTheRecordsOfTheBatchTool) {
  start();
  // Load both layers (as in the load test), then Copy with sources "1,2"
  // typed over the preset; the destination preset is layer 3, the first
  // empty one, and Pads/Traces are Yes/Yes. A key for the warning about the
  // different sets (A and T), Esc leaves the layer list.
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER,
            KEY_UP, KEY_F5, '1', ',', '2', KEY_ENTER, KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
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
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER,
            KEY_UP, KEY_CTRL_F5, KEY_ENTER, SCRIPT_SNAPSHOT, KEY_ESC}, [] { layers_menu(); });
  EXPECT_NE(snapshot().find("Nothing copied"), std::string::npos) << snapshot();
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
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_F3, SCRIPT_SNAPSHOT, KEY_ALT_P, 'S', 'H', 'O', 'W', 'N', KEY_ENTER, KEY_ESC, KEY_ESC}, [] { layers_menu(); });
  EXPECT_EQ(dir_.read("SHOWN.LST"), expected);
  // The window: the heading lines, the column header, the rows and the
  // total, as the screen shows them.
  const std::string screen_path = std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/report_window.txt";
  if (std::getenv("TARN_UPDATE_EXPECTED")) std::ofstream(screen_path, std::ios::binary) << snapshot();
  EXPECT_EQ(snapshot(), read_text(screen_path));
}

}  // namespace
