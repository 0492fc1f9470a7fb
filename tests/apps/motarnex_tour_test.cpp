// The tour of the example board that `make run` plays: its keystroke file is
// what its script compiles to, it runs to its end headless without a
// message, and its last screen is the README's picture of the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "ui/keyfile_codec.h"

namespace {

const std::string BOARD = std::string(TARN_SOURCE_DIR) + "/examples/board";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MotarnexTour, TheKeystrokeFileIsWhatItsScriptCompilesTo) {
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  ASSERT_EQ(keyfile_compile(slurp(BOARD + "/TOUR.TXT"), &bytes, &line, &error), 1) << line << ": " << error;
  EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == slurp(BOARD + "/TOUR.KEY"));
}

TEST(MotarnexTour, RunsToItsEndHeadlessAndLeavesTheViewerToTheUser) {
  temp_dir dir;
  for (const auto& entry : std::filesystem::directory_iterator(BOARD))
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  const program_run run =
      run_program(dir.path(), "motarnex", "-BOARD BOARD.GBR BOARD.DRL /P!TOUR.KEY");
  // The end of the keys headless: the last screen is written and the
  // program says so; nothing else on standard error.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_EQ(run.err, "no more input\n");
  const std::string screen = dir.read("SCRN0001.TXT");
  EXPECT_NE(screen.find("MO-TARNEX Viewer: press H for Help"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" 1 A V"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" 2 T V"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("not available"), std::string::npos) << screen;
  // The README shows this screen.
  EXPECT_TRUE(dir.read("SCRN0001.PNG") == slurp(std::string(TARN_SOURCE_DIR) + "/examples/viewer.png"))
      << "examples/viewer.png is not the tour's last screen: copy it from " << dir.file("SCRN0001.PNG");
}

}  // namespace
