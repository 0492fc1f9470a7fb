// motarnex as a process, driven by keystroke scripts headless: the command
// line, the configuration, the Layers menu's Load and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/config_record.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "ui/keyfile_codec.h"

namespace {

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_script(const temp_dir& dir, const std::string& script) {
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  ASSERT_EQ(keyfile_compile(script, &bytes, &line, &error), 1) << line << ": " << error;
  dir.write("S.KEY", std::string(bytes.begin(), bytes.end()));
}

// The example board's files and a configuration naming its list, rack and
// Gerber definition.
void board_files(const temp_dir& dir) {
  const std::string board = std::string(TARN_SOURCE_DIR) + "/examples/board/";
  for (const char* name : {"BOARD.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK", "BOARD.PDF"})
    dir.write(name, read_text(board + name));
  config_record r;
  config_defaults(&r);
  std::strcpy(r.rack_name, "BOARD.RCK");
  std::strcpy(r.list_names[0], "BOARD.APR");
  std::strcpy(r.definition_names[0], "BOARD.PDF");
  r.image[240] = 0x5A;  // a reserved byte
  uint8_t bytes[CONFIG_RECORD_SIZE];
  config_encode(r, bytes);
  dir.write("BOARD.PED", std::string(bytes, bytes + CONFIG_RECORD_SIZE));
}

// The names in the test's folder, sorted.
std::vector<std::string> folder_names(const temp_dir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string snapshot(const temp_dir& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "SCRN%04d.TXT", n);
  return dir.read(name);
}

TEST(Motarnex, FortyMatchesFillTheFreeLayersAndTheListIsFull) {
  temp_dir dir;
  for (int i = 1; i <= 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.GBR", i);
    dir.write(name, "X0Y0D02*\n");
  }
  write_script(dir, "snapshot\nEnter\nEnter\nEnter\nPgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn\nsnapshot\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY '*.GBR' NONE.GBR");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(snapshot(dir, 1).find("list is full"), std::string::npos) << snapshot(dir, 1);
  const std::string last = snapshot(dir, 2);
  EXPECT_NE(last.find("35 empty  0.0000     0.0000     A F35.GBR"), std::string::npos) << last;
  EXPECT_EQ(last.find("F36.GBR"), std::string::npos);
}

TEST(Motarnex, APatternWithoutAMatchIsNamed) {
  temp_dir dir;
  write_script(dir, "snapshot\n");
  run_program(dir.path(), "motarnex", "/P!S.KEY NONE.GBR");
  EXPECT_NE(snapshot(dir, 1).find("No match for \"NONE.GBR\""), std::string::npos) << snapshot(dir, 1);
}

TEST(Motarnex, OnlyTheLastDashNamesTheConfiguration) {
  temp_dir dir;
  board_files(dir);
  write_script(dir, "snapshot\nEnter\nsnapshot\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY -NONE -BOARD");
  EXPECT_EQ(run.status, 3) << run.err;
  // The first "-" argument is a data-file pattern.
  EXPECT_NE(snapshot(dir, 1).find("No match for \"-NONE\""), std::string::npos) << snapshot(dir, 1);
  EXPECT_NE(snapshot(dir, 2).find("Configuration: BOARD.PED"), std::string::npos) << snapshot(dir, 2);
}

TEST(Motarnex, ADashWithNothingAfterItNamesNoConfigurationAndTheDefaultsApply) {
  temp_dir dir;
  board_files(dir);
  // Neither the default file nor a file named by the extension alone is
  // taken for the empty name.
  dir.write("DEFAULT.PED", dir.read("BOARD.PED"));
  dir.write(".PED", dir.read("BOARD.PED"));
  // The message; Enter; Enter opens the Layers menu over the title.
  write_script(dir, "snapshot\nEnter\nEnter\nsnapshot\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY - BOARD.GBR");
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(snapshot(dir, 1).find("error reading \".PED\""), std::string::npos) << snapshot(dir, 1);
  const std::string list = snapshot(dir, 2);
  EXPECT_NE(list.find("Configuration:  "), std::string::npos) << list;
  EXPECT_EQ(list.find("BOARD.APR"), std::string::npos) << list;
  EXPECT_NE(list.find("Bed: 0.0000,0.0000\" to 20.0000,16.0000\""), std::string::npos) << list;
  // The blanked argument is no data file; the next one is.
  EXPECT_NE(list.find(" 1 empty  0.0000     0.0000     A BOARD.GBR"), std::string::npos) << list;
  EXPECT_EQ(list.find("No match"), std::string::npos) << list;
}

TEST(Motarnex, ExitWithNothingChangedEndsAtOnce) {
  temp_dir dir;
  board_files(dir);
  write_script(dir, "\"E\"\n\"Y\"\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD");
  EXPECT_EQ(run.status, 0) << run.err;
  // The configuration file is left as it was, reserved byte and all.
  EXPECT_EQ(static_cast<uint8_t>(dir.read("BOARD.PED")[240]), 0x5A);
}

TEST(Motarnex, EscAtASaveQuestionKeepsTheProgramRunning) {
  temp_dir dir;
  board_files(dir);
  const std::string before = dir.read("BOARD.PED");
  // Ctrl U changes the units of the configuration; at the exit question Esc.
  write_script(dir, "Enter\nCtrl-U\nEsc\n\"E\"\n\"Y\"\nEsc\nsnapshot\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD");
  EXPECT_EQ(run.status, 3) << "still running when the input ended: " << run.err;
  EXPECT_NE(snapshot(dir, 1).find("MO-TARNEX Layer List"), std::string::npos) << snapshot(dir, 1);
  EXPECT_NE(snapshot(dir, 1).find("(mm)-Y"), std::string::npos) << snapshot(dir, 1);
  EXPECT_EQ(dir.read("BOARD.PED"), before);
}

TEST(Motarnex, AConfigurationSavedAtExitKeepsEveryByte) {
  temp_dir dir;
  board_files(dir);
  const std::string before = dir.read("BOARD.PED");
  // Units to mm and back: the record is the same, nothing is asked.
  write_script(dir, "Enter\nCtrl-U\nCtrl-U\nEsc\n\"E\"\n\"Y\"\n");
  EXPECT_EQ(run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD").status, 0);
  // Units to mm, saved at exit under the same name: the file dialog asks
  // before overwriting it.
  write_script(dir, "Enter\nCtrl-U\nEsc\n\"E\"\n\"Y\"\n\"Y\"\nEnter\n\"Y\"\n");
  EXPECT_EQ(run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD").status, 0);
  std::string expected = before;
  expected[CFG_DISPLAY_UNITS] = 1;
  EXPECT_EQ(dir.read("BOARD.PED"), expected);
  // The save settled the overwrite: no old copy is left beside it.
  EXPECT_EQ(folder_names(dir), (std::vector<std::string>{"BOARD.APR", "BOARD.DRL", "BOARD.GBR", "BOARD.PDF",
                                                          "BOARD.PED", "BOARD.RCK", "S.KEY"}));
}

TEST(Motarnex, NoAtTheOverwriteQuestionAsksForTheNameAgain) {
  temp_dir dir;
  board_files(dir);
  const std::string before = dir.read("BOARD.PED");
  // No keeps BOARD.PED; the name is edited again and saved as NEW.PED.
  write_script(dir, "Enter\nCtrl-U\nEsc\n\"E\"\n\"Y\"\n\"Y\"\nEnter\n\"N\"\n"
                    "Ctrl-Y\n\"NEW\"\nEnter\n");
  EXPECT_EQ(run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD").status, 0);
  EXPECT_EQ(dir.read("BOARD.PED"), before);
  std::string expected = before;
  expected[CFG_DISPLAY_UNITS] = 1;
  EXPECT_EQ(dir.read("NEW.PED"), expected);
}

TEST(Motarnex, TheLayersMenuReadsAGerberAndADrillFile) {
  temp_dir dir;
  board_files(dir);
  // Layer 1: Load, Gerber, the form as preset. Layer 2: the drill rack,
  // Load, Drill, the form as preset, the note about the embedded format.
  write_script(dir,
               "Enter\nF1\nEnter\nEnter\n"
               "Down\nkey -15\n\"T\"\nEnter\nF1\n\"D\"\nEnter\nEnter\n"
               "snapshot\n");
  const program_run run = run_program(dir.path(), "motarnex", "/P!S.KEY -BOARD BOARD.GBR BOARD.DRL");
  EXPECT_EQ(run.status, 3) << run.err;
  const std::string screen = snapshot(dir, 1);
  const std::string expected = read_text(std::string(TARN_SOURCE_DIR) + "/tests/frame/expected/layer_list.txt");
  EXPECT_EQ(screen.substr(0, expected.size()), expected) << screen;
}

}  // namespace
