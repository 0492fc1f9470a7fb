// The Configure menu's forms, the HPGL reading dialog and the Layers menu's
// Unload, Top and Directory in the program's own process, driven by keys
// given one at a time as the program waits for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/block_store.h"
#include "data/layer_paths.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/config_file.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "frame/program_start.h"
#include "frame/viewer_services.h"
#include "gfx/graphics_device.h"
#include "platform/byte_image.h"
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
constexpr int32_t INCH = 25400000;
constexpr int32_t MM = 1000000;

class FrameMenus : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    display_up();
    config_reset();
    config_apply_display();
  }

  std::string row(int layer) {
    char text[128];
    layer_row_text(layer, text, sizeof text);
    return text;
  }

  std::string screen_line_with(const std::string& what) {
    std::istringstream in(video_screen_text_utf8());
    std::string line;
    while (std::getline(in, line))
      if (line.find(what) != std::string::npos) return line;
    return "";
  }

  // Whether a screen seen while the script ran shows `what`.
  bool seen(const std::string& what) {
    for (const std::string& s : screens())
      if (s.find(what) != std::string::npos) return true;
    return false;
  }

  // The example board, its list, rack and definition, named by BOARD.PED,
  // which is loaded; BOARD.GBR and BOARD.DRL on layers 1 and 2.
  void board() {
    board_configuration();
    ASSERT_EQ(assign_data_files("BOARD.GBR", 0), 1);
    ASSERT_EQ(assign_data_files("BOARD.DRL", 1), 2);
    layer_list_draw();
  }
  void board_configuration() {
    board_files();
    ASSERT_EQ(config_load_named("BOARD"), 1);
  }

  // Layer 1: Load, Gerber, the form as preset; layer 2: set letter T,
  // Load, Drill, the form as preset and the note on the embedded format.
  std::vector<int> load_both() {
    return {KEY_F1, KEY_ENTER, KEY_ENTER, KEY_DOWN, -15, 'T', KEY_ENTER, KEY_F1, 'D', KEY_ENTER, KEY_ENTER, KEY_UP};
  }
};

// ---- Configure: the bed form ------------------------------------------

TEST_F(FrameMenus, BedFormTakesLengthsAndCtrlUMovesTheBedUnits) {
  layer_list_draw();
  EXPECT_NE(screen_line_with("Bed: ").find("Bed: 0.0000,0.0000\" to 20.0000,16.0000\""), std::string::npos)
      << screen_line_with("Bed: ");
  // min X 1 inch, min Y 2 inch, max X 0.5 inch (below min X: swapped), on
  // max Y Ctrl U to mm and 300; Enter; Esc closes the menu.
  int result = -9;
  run_keys({'B', '1', KEY_DOWN, '2', KEY_DOWN, '0', '.', '5', KEY_DOWN, KEY_CTRL_U, '3', '0', '0', KEY_ENTER,
            KEY_ESC},
           [&] { result = configure_menu(0); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(system_config.bed[BED_MIN_X], INCH / 2);
  EXPECT_EQ(system_config.bed[BED_MAX_X], INCH);
  EXPECT_EQ(system_config.bed[BED_MIN_Y], 2 * INCH);
  EXPECT_EQ(system_config.bed[BED_MAX_Y], 300 * MM);
  EXPECT_EQ(system_config.bed_units, 1);
  // The form as it opened: "Bed Size" with its four fields in inch.
  EXPECT_TRUE(seen("Bed Size...")) << screens().at(1);
  EXPECT_TRUE(seen("min X (inch): ")) << screens().at(1);
  EXPECT_TRUE(seen("Sets the extents of the plotter")) << screens().at(1);
  // After Ctrl U all four fields show mm.
  EXPECT_TRUE(seen("min X  (mm) : 25.400")) << screens().at(screens().size() - 2);
  // The layer list's bed line follows, in the new units.
  EXPECT_NE(screen_line_with("Bed: ").find("Bed: 12.700,50.800mm   to 25.400,300.000mm"), std::string::npos)
      << screen_line_with("Bed: ");
  // The record holds it.
  uint8_t bytes[CONFIG_RECORD_SIZE];
  config_encode(system_config, bytes);
  EXPECT_EQ(get_i32(bytes + CFG_BED + 12), 300 * MM);
}

TEST_F(FrameMenus, BedFormFromMilGoesToInchAndEscStillSwapsCrossedCorners) {
  system_config.bed_units = 2;
  system_config.bed[BED_MIN_X] = 2 * INCH;
  system_config.bed[BED_MAX_X] = INCH;
  int result = -9;
  run_keys({'B', KEY_CTRL_U, KEY_ESC, KEY_ESC}, [&] { result = configure_menu(0); });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(seen("min X  (mil): 2000")) << screens().at(1);
  EXPECT_EQ(system_config.bed_units, 0);
  EXPECT_EQ(system_config.bed[BED_MIN_X], INCH);
  EXPECT_EQ(system_config.bed[BED_MAX_X], 2 * INCH);
  EXPECT_NE(screen_line_with("Bed: ").find("Bed: 1.0000,0.0000\" to 2.0000,16.0000\""), std::string::npos)
      << screen_line_with("Bed: ");
}

TEST_F(FrameMenus, BedFormHoldsACornerBeyondTheRangeAtTheLimit) {
  // 99 inch is beyond the 32-bit range of nanometres: the field is set to
  // the limit and stays current; Enter ends the form.
  run_keys({'B', KEY_DOWN, KEY_DOWN, '9', '9', KEY_ENTER, KEY_ENTER, KEY_ESC}, [] { configure_menu(0); });
  EXPECT_TRUE(seen("Value was out of range - now set at max"));
  EXPECT_EQ(system_config.bed[BED_MAX_X], 2147473647 - INCH);
}

// ---- Configure: the reminder interval --------------------------------

struct reminder_case {
  const char* name;
  std::vector<int> keys;
  int16_t expected;
};

TEST_F(FrameMenus, ReminderIntervalTakesTheTypedMinutes) {
  const reminder_case cases[] = {
      {"typed", {'I', KEY_BACKSPACE, '1', '5', KEY_ENTER, KEY_ESC}, 15},
      {"zero disables", {'I', KEY_BACKSPACE, '0', KEY_ENTER, KEY_ESC}, 0},
      {"Esc keeps it", {'I', KEY_BACKSPACE, '4', KEY_ESC, KEY_ESC}, 7},
  };
  for (const reminder_case& c : cases) {
    system_config.reminder_minutes = 7;
    configure_menu_reset();
    run_keys(c.keys, [] { configure_menu(0); });
    EXPECT_EQ(system_config.reminder_minutes, c.expected) << c.name;
    EXPECT_TRUE(seen("Number of minutes between reminders (0 disables)")) << c.name;
  }
}

// ---- The HPGL reading dialog ------------------------------------------

TEST_F(FrameMenus, HpglReadThroughTheDialogGivesTheRecordsOfTheBatchTool) {
  dir_.write("PLOT.PLT", "IN;SP1;PU0,0;PD1000,0,1000,1000,0,1000,0,0;PU2000,2000;PD3000,2000;PU;SP2;PA500,500;"
                         "CI250;PU;\n");
  board_configuration();  // the pens' list A is BOARD.APR
  ASSERT_EQ(assign_data_files("PLOT.PLT", 0), 1);
  layer_list_draw();
  // Load, HPGL (the letter moves the pick, Enter takes it), the dialog as
  // preset; Esc leaves the layer list.
  run_keys({KEY_F1, 'H', KEY_ENTER, KEY_ENTER, KEY_ESC}, [] { layers_menu(); });
  EXPECT_TRUE(seen("Read HPGL data...")) << (screens().size() > 3 ? screens()[3] : "");
  EXPECT_NE(row(0).find("Loaded"), std::string::npos) << row(0);
  const std::string program = dump();
  const program_run batch = run_program(dir_.path(), "motarnex-batch", "--apr BOARD.APR --format hpgl PLOT.PLT --dump BATCH.TXT");
  ASSERT_EQ(batch.status, 0) << batch.err;
  const std::string expected = dir_.read("BATCH.TXT");
  ASSERT_NE(expected.find("L1 "), std::string::npos) << expected;
  EXPECT_EQ(program, expected);
}

// ---- The Layers menu: Unload, Top, Directory ---------------------------

TEST_F(FrameMenus, UnloadReleasesTheChosenLayersAfterOneQuestionEach) {
  board();
  // Both loaded; Unload, the offered "1" deleted, "all": Yes for layer 1,
  // No for layer 2.
  std::vector<int> keys = load_both();
  for (int k : std::initializer_list<int>{KEY_CTRL_F1, KEY_BACKSPACE, 'a', 'l', 'l', KEY_ENTER, 'Y', 'N', KEY_ESC}) keys.push_back(k);
  run_keys(keys, [] { layers_menu(); });
  EXPECT_TRUE(seen("Clear layers:"));
  EXPECT_TRUE(seen("Loaded data for \"BOARD.GBR\" will be released - OK?"));
  EXPECT_TRUE(seen("Loaded data for \"BOARD.DRL\" will be released - OK?"));
  EXPECT_NE(row(0).find("empty "), std::string::npos) << row(0);
  EXPECT_NE(row(0).find("BOARD.GBR"), std::string::npos) << row(0);  // the name is kept
  EXPECT_FALSE(layer_holds_data(0));
  EXPECT_NE(row(1).find("Loaded"), std::string::npos) << row(1);
  EXPECT_TRUE(layer_holds_data(1));
}

TEST_F(FrameMenus, UnloadStartsFromTheCurrentLayer) {
  board();
  std::vector<int> keys = load_both();
  // Down to layer 2; the prompt offers "2"; Enter; Yes.
  for (int k : std::initializer_list<int>{KEY_DOWN, KEY_CTRL_F1, KEY_ENTER, 'Y', KEY_ESC}) keys.push_back(k);
  run_keys(keys, [] { layers_menu(); });
  EXPECT_TRUE(layer_holds_data(0));
  EXPECT_FALSE(layer_holds_data(1));
}

TEST_F(FrameMenus, TopMovesTheCurrentLayerFirst) {
  board();
  std::vector<int> keys = load_both();
  for (int k : std::initializer_list<int>{KEY_DOWN, KEY_F8, KEY_ESC}) keys.push_back(k);
  run_keys(keys, [] { layers_menu(); });
  EXPECT_NE(row(0).find("Loaded"), std::string::npos) << row(0);
  EXPECT_NE(row(0).find("BOARD.DRL"), std::string::npos) << row(0);
  EXPECT_NE(row(0).find(" T "), std::string::npos) << row(0);
  EXPECT_NE(row(1).find("BOARD.GBR"), std::string::npos) << row(1);
  EXPECT_EQ(layer_path(0), "BOARD.DRL");
  EXPECT_EQ(layer_path(1), "BOARD.GBR");
  // Top on layer 1 does nothing.
  run_keys({KEY_UP, KEY_F8, KEY_ESC}, [] { layers_menu(); });
  EXPECT_EQ(layer_path(0), "BOARD.DRL");
  EXPECT_EQ(layer_path(1), "BOARD.GBR");
}

TEST_F(FrameMenus, DirectoryPutsThePickedFilesOnTheCurrentAndFollowingLayers) {
  for (const char* name : {"A.GBR", "B.GBR", "C.GBR", "D.DRL"}) dir_.write(name, "X0Y0D02*\n");
  layer_list_draw();
  // F10 in the file-name column; the wildcard *.GBR; C then A; Enter.
  run_keys({KEY_F10, '*', '.', 'G', 'B', 'R', KEY_ENTER, KEY_DOWN, KEY_DOWN, ' ', KEY_HOME, ' ', KEY_ENTER, KEY_ESC},
           [] { layers_menu(); });
  EXPECT_TRUE(seen("Directory:"));
  EXPECT_EQ(layer_path(0), "C.GBR");
  EXPECT_EQ(layer_path(1), "A.GBR");
  EXPECT_EQ(layer_path(2), "");
  EXPECT_NE(row(0).find("C.GBR"), std::string::npos) << row(0);
  EXPECT_NE(row(1).find("A.GBR"), std::string::npos) << row(1);
  // The extension picked becomes the data files' default.
  EXPECT_STREQ(system_config.data_extension, "GBR");
}

}  // namespace
