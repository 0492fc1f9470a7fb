// The error list: repeat counting, wrapping and the error file.
#include "readers/read_errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/message_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using lines = std::vector<std::string>;

// The error list keeps its state between calls, so it is reset before and after each test to stop
// a pending repeat count from reaching the next one.
class ReadErrorsTest : public testing::Test {
 protected:
  void SetUp() override { read_errors_reset(); }
  void TearDown() override { read_errors_reset(); }
};

TEST_F(ReadErrorsTest, RepeatCounting) {
  struct Report {
    int kind;
    int code;
  };
  struct Case {
    const char* name;
    std::vector<Report> reports;
    lines shown;  // with the file's end
  };
  // The first report of a run is shown and the following ones are only counted; the count comes
  // out when a different report arrives or the file ends. With three reports of kind 3 and then a
  // kind 1, the line "Error repeated 2 times" stands before the m1 line. Kinds 2 to 4 compare by
  // kind alone, so code 11 after 10 matters only for 5 and 6. A single repeat reads "1 time " with
  // a trailing blank.
  const Case cases[] = {
      {"kind 1 always shown", {{1, 0}, {1, 0}}, {"F block 1:  - m1", "F block 1:  - m1"}},
      {"repeats of one kind", {{3, 0}, {3, 0}, {3, 0}, {1, 0}},
       {"F block 1:  - m3", "Error repeated 2 times", "F block 1:  - m1"}},
      {"one repeat", {{2, 0}, {2, 0}, {4, 0}},
       {"F block 1:  - m2", "Error repeated 1 time ", "F block 1:  - m4"}},
      {"kind 1 in between ends the run", {{3, 0}, {1, 0}, {3, 0}},
       {"F block 1:  - m3", "F block 1:  - m1", "F block 1:  - m3"}},
      {"kinds 5 and 6 also need the same code", {{5, 10}, {5, 10}, {5, 11}, {6, 11}, {6, 11}},
       {"F block 1:  - m5", "Error repeated 1 time ", "F block 1:  - m5", "F block 1:  - m6",
        "Error repeated 1 time "}},
      {"repeats left at the end of the file", {{4, 0}, {4, 0}, {4, 0}, {4, 0}},
       {"F block 1:  - m4", "Error repeated 3 times"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    message_capture capture;
    read_errors_begin_run("");
    read_errors_begin_file("F", "*");
    read_errors_set_block(1);
    for (const Report& r : c.reports) report_aperture_error(r.kind, r.code, "m%d", r.kind);
    // Ending the file puts out a count still pending, which the last case depends on.
    read_errors_end_file();
    read_errors_end_run();
    EXPECT_EQ(capture.texts(), c.shown);
  }
}

// Both reports have the same kind and text, yet both are shown, as repeats are not counted across
// files. The block number is 0 because none was set after the file began.
TEST_F(ReadErrorsTest, ANewFileForgetsThePreviousKind) {
  message_capture capture;
  read_errors_begin_run("");
  read_errors_begin_file("A", "*");
  report_read_error(3, "ignoring code %c%02d", 'G', 99);
  read_errors_end_file();
  read_errors_begin_file("B", "*");
  report_read_error(3, "ignoring code %c%02d", 'G', 99);
  EXPECT_EQ(capture.texts(),
            (lines{"A block 0:  - ignoring code G99", "B block 0:  - ignoring code G99"}));
}

// Called once per wrapped line, with `data` pointing to the list to fill. The text is copied into
// a string, so it need not outlive the call.
void collect(const char* line, void* data) { static_cast<lines*>(data)->push_back(line); }

TEST(WrapErrorText, LinesOfAtMost75) {
  const std::string x75(75, 'x');
  struct Case {
    std::string text;
    lines want;
  };
  // 70 letters, a blank and 10 more letters make 81 characters, so the text breaks after the
  // blank, which stays on the first line. Without a blank the cut falls at exactly 75: 160
  // characters give 75, 75 and 10. An empty text produces no line at all.
  const Case cases[] = {
      {"short", {"short"}},
      {x75, {x75}},
      {x75 + "y", {x75, "y"}},
      {std::string(70, 'a') + " bbbbbbbbbb", {std::string(70, 'a') + " ", "bbbbbbbbbb"}},
      {"one\ntwo", {"one", "two"}},
      {std::string(160, 'z'), {std::string(75, 'z'), std::string(75, 'z'), std::string(10, 'z')}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lines got;
    wrap_error_text(c.text.c_str(), 75, collect, &got);
    EXPECT_EQ(got, c.want);
    std::string joined;
    for (auto& l : got) joined += l;
    // A line feed is dropped at the break, so only texts without one can be joined back to the
    // original.
    if (c.text.find('\n') == std::string::npos) {
      EXPECT_EQ(joined, c.text);  // nothing lost
    }
  }
}

TEST_F(ReadErrorsTest, ErrorFileGetsEveryLineAndIsAppended) {
  temp_dir tmp;
  std::string name = tmp.file("LIST");
  // The second run uses the same name, and finding the text twice shows that it was added to the
  // file and did not replace it.
  for (int run = 0; run < 2; ++run) {
    message_capture capture;
    read_errors_begin_run(name.c_str());
    read_errors_begin_file("F.GBR", "*");
    read_errors_set_block(7);
    report_read_error(2, " ignoring dashed lines ");
    report_read_error(2, " ignoring dashed lines ");
    // The temporary string lives until the end of the full statement, so its pointer stays valid
    // during the call.
    report_read_error(1, "%s", std::string(80, 'w').c_str());
    read_errors_end_file();
    read_errors_end_run();
  }
  // The long message breaks after its last blank, then hard at 75.
  std::string one =
      "F.GBR block 7:  -  ignoring dashed lines \nError repeated 1 time \nF.GBR block 7:  - \n" +
      std::string(75, 'w') + "\n" + std::string(5, 'w') + "\n";
  EXPECT_EQ(tmp.read("LIST.ERR"), one + one);
}

TEST_F(ReadErrorsTest, NoErrorFileWithoutMessages) {
  temp_dir tmp;
  // A file name is given, but no report comes between begin and end, so nothing may be written.
  read_errors_begin_run(tmp.file("QUIET.ERR").c_str());
  read_errors_begin_file("F", "*");
  read_errors_end_file();
  read_errors_end_run();
  EXPECT_EQ(tmp.read("QUIET.ERR"), "");
  EXPECT_EQ(read_errors_shown(), 0);
}

TEST_F(ReadErrorsTest, ErrorFileThatCannotBeCreatedLeavesTheWindow) {
  temp_dir tmp;
  message_capture capture;
  // The folder is missing, so the file cannot be created. The complaint names the file with .ERR
  // added, comes before the first report and is not repeated for the second, while both reports
  // still reach the window.
  const std::string name = tmp.file("no/such/dir/E");
  read_errors_begin_run(name.c_str());
  read_errors_begin_file("F", "*");
  report_read_error(1, "still shown");
  report_read_error(1, "and this");
  read_errors_end_run();
  EXPECT_EQ(capture.texts(), (lines{"disk full or other error writing \"" + name + ".ERR\"",
                                    "F block 0:  - still shown", "F block 0:  - and this"}));
}

// The hooks are plain functions without a data argument, so the events go into a static list,
// which the test clears before use.
struct window_log {
  static lines events;
  static void open() { events.push_back("open"); }
  static void line(const char* t) { events.push_back(std::string("line ") + t); }
  static void close() { events.push_back("close"); }
};
lines window_log::events;

TEST_F(ReadErrorsTest, WindowOpensAtTheFirstMessageOfARun) {
  window_log::events.clear();
  error_window_hooks hooks{window_log::open, window_log::line, window_log::close};
  error_window_set_hook(&hooks);
  read_errors_begin_run("");
  read_errors_begin_file("F", "*");
  report_read_error(1, "a");
  // F is not ended before G begins, and the window still opens only once, as it belongs to the run
  // and not to a file. It closes when the run ends.
  read_errors_begin_file("G", "*");
  report_read_error(1, "b");
  read_errors_end_run();
  // `hooks` is a local variable passed by address, so it must be taken out before the test
  // returns.
  error_window_set_hook(nullptr);
  EXPECT_EQ(window_log::events,
            (lines{"open", "line F block 0:  - a", "line G block 0:  - b", "close"}));
}

}  // namespace
