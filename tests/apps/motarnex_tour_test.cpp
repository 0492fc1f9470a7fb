// The tour of the example board that `make run` plays: its keystroke file is
// what its script compiles to, it runs to its end headless without a
// message, and its last screen is the README's picture of the viewer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/oracle.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"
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
  scoped_env headless("TARN_HEADLESS", "1");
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

// With a display, motarnex shows itself in a window (the tour of `make run`
// is played there): a script that reads a layer, opens the viewer, leaves
// it and quits, played without pauses (S!) under a private X server, ends
// by itself without a word about running headless.
TEST(MotarnexWindow, OpensAWindowWhenThereIsADisplay) {
  const bool have_display = !xvfb_start(1280, 1024).empty();
  TARN_NEED_ORACLE(have_display, "an X server (Xvfb could not be started and DISPLAY is not set)");
  scoped_env headless("TARN_HEADLESS", nullptr);
  // The X and GL libraries SDL loads keep blocks to the end and are
  // unloaded before a leak report could name them (the in-process window
  // tests pause the checker around them); this test is about the window.
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string lsan_options = std::string(lsan ? lsan : "") + (lsan && *lsan ? ":" : "") + "detect_leaks=0";
  scoped_env no_leak_report("LSAN_OPTIONS", lsan_options.c_str());
  temp_dir dir;
  for (const auto& entry : std::filesystem::directory_iterator(BOARD))
    std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
  std::vector<uint8_t> bytes;
  int line = 0;
  std::string error;
  ASSERT_EQ(keyfile_compile("\"L\" F1 Enter Enter F2 \"+\" Esc Esc Esc Esc \"Y\"\n", &bytes, &line, &error), 1)
      << error;
  {
    std::ofstream out(dir.file("QUIT.KEY"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const program_run run = run_program(dir.path(), "motarnex", "-BOARD BOARD.GBR /S!QUIT.KEY");
  xvfb_stop();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("headless"), std::string::npos) << run.err;
}

}  // namespace
