// The error list of a file that is nothing but trouble stays short: each kind
// of message gives a bounded number of lines per file, the rest counted in
// one "Error repeated" line; in the window, on standard error (the batch
// program) and in the error file alike. And an error file that cannot be
// written is said once, the list going on in the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "tests/readers/hpgl_fixture.h"
#include "tests/support/message_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using lines = std::vector<std::string>;

size_t count_starting(const lines& all, const std::string& start) {
  return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const std::string& l) {
    return l.compare(0, start.size(), start) == 0;
  }));
}

size_t count_lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class MessageBoundTest : public HpglTest {};

// 20,000 bad characters: the first messages, the note, and one count.
TEST_F(MessageBoundTest, AFloodOfOneBadCharacter) {
  install_pens(1);
  const int n = 20000;
  error_file_ = "FLOOD";
  message_capture capture;
  EXPECT_EQ(read("D10*" + std::string(n, 'D'), plotter_definition{}, 0, FORMAT_GERBER), 1);
  const lines t = texts(capture);
  const size_t shown = count_starting(t, "L1.GBR block 2: ");
  ASSERT_EQ(t.size(), shown + 2);
  EXPECT_EQ(shown, static_cast<size_t>(READ_ERROR_LINES_PER_KIND));
  EXPECT_EQ(t[shown], TXT_TOO_MANY_MESSAGES);
  EXPECT_EQ(t[shown + 1], "Error repeated " + std::to_string(n - static_cast<int>(shown)) + " times");
  // The error file has the same lines.
  EXPECT_EQ(count_lines(tmp_.read("FLOOD.ERR")), t.size());
}

// Two kinds taking turns are no repeats of each other: each kind is bounded
// on its own, and the counts of both go into the one line at the end.
TEST_F(MessageBoundTest, KindsTakingTurnsAreBoundedEachByItself) {
  install_pens(1);
  std::string data = "D10*";
  const int pairs = 3000;
  for (int i = 0; i < pairs; ++i) data += "G99*M99*";
  message_capture capture;
  EXPECT_EQ(read(data, plotter_definition{}, 0, FORMAT_GERBER), 1);
  const lines t = texts(capture);
  EXPECT_EQ(count_starting(t, "L1.GBR block "), 2u * READ_ERROR_LINES_PER_KIND);
  EXPECT_LE(t.size(), 2u * READ_ERROR_LINES_PER_KIND + 3);
  EXPECT_EQ(count_starting(t, TXT_TOO_MANY_MESSAGES), 2u);
  EXPECT_EQ(t.back(), "Error repeated " + std::to_string(2 * pairs - 2 * READ_ERROR_LINES_PER_KIND) +
                          " times");
}

// The bound is per file: the next file starts with a clean list.
TEST_F(MessageBoundTest, EachFileHasItsOwnBound) {
  install_pens(1);
  for (int file = 0; file < 2; ++file) {
    SCOPED_TRACE(file);
    release_layer_storage(0);
    message_capture capture;
    read("D10*" + std::string(300, 'D'), plotter_definition{}, 0, FORMAT_GERBER);
    EXPECT_EQ(count_starting(texts(capture), "L1.GBR block 2: "),
              static_cast<size_t>(READ_ERROR_LINES_PER_KIND));
  }
}

// HPGL's own messages count as one kind.
TEST_F(MessageBoundTest, HpglMessagesAreBoundedToo) {
  install_pens(1);
  std::string program;
  for (int i = 0; i < 5000; ++i) program += "ZZ;";
  error_file_ = "HPGL";
  message_capture capture;
  read_hpgl(program);
  const lines t = texts(capture);
  EXPECT_EQ(count_starting(t, "L1.GBR(1): "), static_cast<size_t>(READ_ERROR_LINES_PER_KIND));
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], TXT_TOO_MANY_MESSAGES);
  EXPECT_EQ(t.back(), "Error repeated " + std::to_string(5000 - READ_ERROR_LINES_PER_KIND) +
                          " times");
  const std::string file = tmp_.read("HPGL.ERR");
  EXPECT_EQ(count_lines(file), t.size());
  EXPECT_NE(file.find(std::string("\n ") + TXT_TOO_MANY_MESSAGES + "\n Error repeated "),
            std::string::npos);
}

// The batch program writes the list to standard error: bounded there too.
TEST(MessageBoundBatch, StandardErrorIsBounded) {
  temp_dir tmp;
  tmp.write("flood.gbr", std::string(100000, 'D'));
  program_run r = run_program(tmp.path(), "motarnex-batch", "--add flood.gbr --errors FLOOD.ERR");
  EXPECT_LE(count_lines(r.err), static_cast<size_t>(READ_ERROR_LINES_PER_KIND) + 20) << r.err;
  EXPECT_NE(r.err.find("Error repeated "), std::string::npos) << r.err;
  EXPECT_LE(count_lines(tmp.read("FLOOD.ERR")), static_cast<size_t>(READ_ERROR_LINES_PER_KIND) + 5);
}

class ErrorFileFaultTest : public testing::Test {
 protected:
  void SetUp() override { read_errors_reset(); }
  void TearDown() override { read_errors_reset(); }
  temp_dir tmp_;
};

// /dev/full takes the file and refuses its bytes, as a full disk does; the
// stream's buffer hides that until it is flushed at the end of a file, or
// closed at the end of the run.
TEST_F(ErrorFileFaultTest, AFullDiskIsSaidOnceAndTheWindowKeepsTheList) {
  ASSERT_EQ(symlink("/dev/full", tmp_.file("FULL.ERR").c_str()), 0);
  const std::string name = tmp_.file("FULL");
  const std::string said = "disk full or other error writing \"" + name + ".ERR\"";
  struct Case {
    const char* name;
    bool end_files;  // the files end (flush) before the run ends (close)
  };
  for (const Case c : {Case{"failed flush", true}, Case{"failed close", false}}) {
    SCOPED_TRACE(c.name);
    message_capture capture;
    read_errors_begin_run(name.c_str());
    for (const char* file : {"A", "B"}) {
      read_errors_begin_file(file, "*");
      report_read_error(1, "one");
      report_read_error(1, "two");
      if (c.end_files) read_errors_end_file();
    }
    read_errors_end_run();
    const lines t = capture.texts();
    EXPECT_EQ(std::count(t.begin(), t.end(), said), 1);
    EXPECT_EQ(count_starting(t, "A block 0:  - "), 2u);
    EXPECT_EQ(count_starting(t, "B block 0:  - "), 2u);
    EXPECT_EQ(t.size(), 5u);
  }
}

TEST_F(ErrorFileFaultTest, AFileThatCannotBeOpenedIsSaidOnce) {
  const std::string name = tmp_.file("no/such/folder/E");
  message_capture capture;
  read_errors_begin_run(name.c_str());
  for (const char* file : {"A", "B"}) {
    read_errors_begin_file(file, "*");
    report_read_error(1, "one");
    read_errors_end_file();
  }
  read_errors_end_run();
  EXPECT_EQ(capture.texts(),
            (lines{"disk full or other error writing \"" + name + ".ERR\"", "A block 0:  - one",
                   "B block 0:  - one"}));
}

// Each run tries its error file again.
TEST_F(ErrorFileFaultTest, TheNextRunTriesAgain) {
  const std::string name = tmp_.file("no/such/folder/E");
  for (int run = 0; run < 2; ++run) {
    message_capture capture;
    read_errors_begin_run(name.c_str());
    read_errors_begin_file("A", "*");
    report_read_error(1, "one");
    read_errors_end_run();
    EXPECT_EQ(capture.texts().size(), 2u);
  }
}

}  // namespace
