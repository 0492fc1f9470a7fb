// The Layers menu's Load in the program's own process, driven by keys: what
// the reading dialogs store is what motarnex-batch stores from the same
// files, record for record.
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

class LayersLoad : public FrameTest {};

TEST_F(LayersLoad, AGerberAndADrillFileGiveTheRecordsOfTheBatchTool) {
  start();
  // Layer 1: Load, Gerber, the form as preset (the configuration's
  // BOARD.PDF). Layer 2: set letter T, Load, Drill, the form as preset
  // (the definition's defaults), the note about the embedded format. Esc
  // leaves the layer list.
  run_keys({KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  char row[128];
  layer_row_text(0, row, sizeof row);
  EXPECT_NE(std::strstr(row, "Loaded"), nullptr) << row;
  layer_row_text(1, row, sizeof row);
  EXPECT_NE(std::strstr(row, "Loaded"), nullptr) << row;
  const std::string program = dump();

  const program_run batch =
      run_program(dir_.path(), "motarnex-batch",
                  "--apr BOARD.APR --rck BOARD.RCK --format gerber --pdf BOARD.PDF BOARD.GBR "
                  "--format drill --pdf '' BOARD.DRL --dump BATCH.TXT");
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string expected = dir_.read("BATCH.TXT");
  ASSERT_NE(expected.find("L1 "), std::string::npos) << expected;
  ASSERT_NE(expected.find("L2 pad"), std::string::npos) << expected;
  EXPECT_EQ(program, expected);
}

}  // namespace
