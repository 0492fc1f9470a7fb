// Readings that did not keep everything their file holds: the marks of the
// run, each place of the HPGL reader that drops data or stops early, and the
// framework's stopped readings.
#include "readers/read_completeness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_polygon.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "tests/readers/hpgl_fixture.h"

namespace {

using lines = std::vector<std::string>;

// A mark carries no layer number: it goes to the layer named by the last begin_file, and nowhere
// when no file is open. The order of the calls therefore decides what gets marked.
TEST(ReadCompleteness, MarksGoToTheLayerBeingRead) {
  reading_completeness_reset();
  mark_reading_incomplete();  // no file: nowhere
  EXPECT_EQ(readings_incomplete(), 0);

  reading_completeness_begin_run();
  reading_completeness_begin_file(2);
  mark_reading_incomplete();
  // The second mark changes nothing, as the total counts layers and not marks.
  mark_reading_incomplete();
  reading_completeness_end_file();
  mark_reading_incomplete();  // after the file: nowhere
  reading_completeness_begin_file(4);
  reading_completeness_end_file();
  EXPECT_EQ(reading_incomplete(2), 1);
  EXPECT_EQ(reading_incomplete(4), 0);
  EXPECT_EQ(readings_incomplete(), 1);

  // Reading the layer again starts it clean; a new run clears them all.
  reading_completeness_begin_file(2);
  EXPECT_EQ(reading_incomplete(2), 0);
  mark_reading_incomplete();
  reading_completeness_begin_run();
  EXPECT_EQ(reading_incomplete(2), 0);

  // LAYER_COUNT is the first number past the last layer. For numbers outside the table a mark must
  // be dropped and the query must answer 0, without touching another layer's entry.
  for (int layer : {-1, LAYER_COUNT, 1000}) {
    reading_completeness_begin_file(layer);
    mark_reading_incomplete();
    EXPECT_EQ(reading_incomplete(layer), 0);
  }
  EXPECT_EQ(readings_incomplete(), 0);
}

class HpglCompleteness : public HpglTest {
 protected:
  void SetUp() override {
    HpglTest::SetUp();
    // The programs select pen 1 with SP1, so the pens must be in place before a reading starts.
    install_pens(2);
  }
};

// Digits only, so its length is the one thing that can be refused.
std::string long_number() { return std::string(HPGL_NUMBER_TEXT + 5, '1'); }

std::string comb(int teeth) {
  // Teeth one unit wide at the top, 3000 tall: far more strokes than the
  // outline has area for at the pen's line distance.
  std::string p = "PA0,0;PM0;PD";
  // Each tooth adds a top and a bottom point: the first gives 0,3000 and 1,0, the second 2,3000
  // and 3,0. The list ends with a comma, which the closing "0,0" continues.
  for (int i = 0; i < teeth; ++i) {
    p += std::to_string(2 * i) + ",3000," + std::to_string(2 * i + 1) + ",0,";
  }
  return p + "0,0;PM2;FP;";
}

TEST_F(HpglCompleteness, EachDropOrEarlyEndMarksTheReading) {
  struct Case {
    const char* what;
    std::string program;
    long polygon_limit;  // 0: the normal one
    // Kept apart from `result`, because a reading that dropped something still returns 1 in these
    // cases.
    int incomplete;
    int result;
    std::string message;  // one of the messages ("" none at all)
  };
  // A stray PM2 ends the reading, but it makes it incomplete only if commands follow. Blanks, line
  // ends, a lone semicolon and the 0x1A end mark hold no data, so the second of those cases stays
  // complete, although it shows the same message.
  const Case cases[] = {
      {"complete", "IN;SP1;PA0,0;PD100,0;PM0;PD10,0,10,10,0,0;PM2;FP;", 0, 0, 1, ""},
      {"PM2 without PM0 with commands after it", "IN;SP1;PM2;PA0,0;PD100,0;", 0, 1, 1,
       "PM2 without PM0"},
      {"PM2 without PM0 with only separators after it", "IN;SP1;PA0,0;PD100,0;PM2;\r\n ;\x1a",
       0, 0, 1, "PM2 without PM0"},
      {"the polygon buffer's limit",
       "IN;SP1;PA0,0;PM0;PD1,0,2,0,3,0,4,0,5,0,6,0,7,0,8,0,9,0,10,0,11,0,12,0;PM2;", 10, 1, 1,
       "polygon too large - outline dropped"},
      {"a fill stopped as too dense", "IN;SP1;" + comb(50), 0, 1, 1,
       "too many fill lines - fill stopped"},
      {"a number too long", "IN;SP1;PA" + long_number() + ",0;", 0, 1, 1,
       "Number too long - skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release_layer_storage(0);
    // The reset must come before the limit is set. Cases without a limit of their own rely on it
    // to remove the 10 an earlier case put in.
    hpgl_polygon_reset();
    if (c.polygon_limit) polygon_set_limit(c.polygon_limit);
    message_capture capture;
    EXPECT_EQ(read_hpgl(c.program), c.result);
    EXPECT_EQ(reading_incomplete(0), c.incomplete);
    const lines t = texts(capture);
    if (c.message.empty()) {
      EXPECT_TRUE(t.empty());
    } else {
      bool found = false;
      // Searches for a part of each line, since the shown text also names the file and block.
      for (const std::string& line : t) found = found || line.find(c.message) != std::string::npos;
      EXPECT_TRUE(found) << testing::PrintToString(t);
    }
  }
}

TEST_F(HpglCompleteness, WhatFollowsAPm2WithoutPm0IsNotRead) {
  message_capture capture;
  EXPECT_EQ(read_hpgl("IN;SP1;PA0,0;PD100,0;PM2;PD200,0;"), 1);
  // The trace to 100 is kept, at 25000 nm per plotter unit, and the one to 200 leaves no record.
  EXPECT_EQ(records(), lines{"L1 trace 00 0 0 0 2500000 0"});
  EXPECT_EQ(reading_incomplete(0), 1);
}

TEST_F(HpglCompleteness, BreakKeepsWhatWasReadButNotCompletely) {
  // A full buffer of blanks between the two commands makes the reader fetch more input before it
  // reaches the second one.
  std::string program = "PD10,0;" + std::string(HPGL_BUFFER, ' ') + "PD20,0;";
  // The hook is a lambda without captures, so its counter has to be static. It is set to 0 again
  // below because a static keeps its value if the test is repeated in one process.
  static int presses;
  presses = 0;
  read_key_check_set_hook([] { return ++presses == 2 ? 1 : 0; });
  message_capture capture({1});
  EXPECT_EQ(read_hpgl(program), 1);
  // Without this the hook would stay in place and count key checks in later tests.
  read_key_check_set_hook(nullptr);
  EXPECT_EQ(reading_incomplete(0), 1);
}

TEST_F(HpglCompleteness, EachLayerOfARunHasItsOwnMark) {
  // A.PLT has a command after its stray PM2 and B.PLT is sound, so in one run only the first layer
  // may be marked. A mark carried over to the next file would show on layer 1.
  tmp_.write("A.PLT", "IN;SP1;PM2;PD10,0;");
  tmp_.write("B.PLT", "IN;SP1;PD10,0;");
  std::strcpy(layer_table[0].file_name, "A.PLT");
  std::strcpy(layer_table[1].file_name, "B.PLT");
  const layer_job jobs[] = {{0, FORMAT_HPGL, nullptr}, {1, FORMAT_HPGL, nullptr}};
  int results[2];
  message_capture capture;
  EXPECT_EQ(read_layers(reading_run{}, jobs, 2, results), 1);
  EXPECT_EQ(reading_incomplete(0), 1);
  EXPECT_EQ(reading_incomplete(1), 0);
  EXPECT_EQ(readings_incomplete(), 1);
}

class GerberCompleteness : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    install_list(0, {{10, 1, 100000}});
  }
};

TEST_F(GerberCompleteness, AStoppedReadingIsNotComplete) {
  struct Case {
    const char* data;
    int answer;  // to "Do partial plot?"
    int result;
    int incomplete;
    bool holds_data;
  };
  // The result is 0 for a stopped reading whether its data are kept or not; only layer_holds_data
  // tells the two apart. In the second case the pad read before the bad value stays, in the third
  // it is thrown away, and both count as incomplete.
  const Case cases[] = {
      {"D10*X1Y1D03*", 0, 1, 0, true},
      // A value out of range stops the reading; what was read is kept or not.
      {"D10*X1Y1D03*X99999999999Y0D03*X2Y2D03*", 1, 0, 1, true},
      {"D10*X1Y1D03*X99999999999Y0D03*X2Y2D03*", 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Without this the pads of the case before would still be there, and the last case could not
    // show that the layer is empty.
    release_layer_storage(0);
    message_capture capture({c.answer});
    EXPECT_EQ(read(c.data, definition()), c.result);
    EXPECT_EQ(reading_incomplete(0), c.incomplete);
    EXPECT_EQ(layer_holds_data(0), c.holds_data);
  }
}

}  // namespace
