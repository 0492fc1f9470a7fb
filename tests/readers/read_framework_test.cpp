// The per-layer loop and the procedure around one file: questions, the
// aperture set, the rack, layer bookkeeping.
#include "readers/read_framework.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/hpgl_reader.h"
#include "readers/read_input.h"
#include "data/records.h"
#include "tests/readers/reader_fixture.h"

namespace {

using lines = std::vector<std::string>;

// Two whole and six decimal digits of a millimetre: the last digit is 0.000001 mm, so the numbers
// in the data are stored unchanged as nanometres. X1000000 is 1 mm and dumps as 1000000.
plotter_definition nm() { return definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_MM); }

// run() takes several layers through one reading_run, which the questions between layers need. The
// inherited read() takes a single layer and also checks its extents against rebuilt ones.
class FrameworkTest : public ReaderTest {
 protected:
  // The base SetUp comes first because it resets the data model. The list then holds one round
  // aperture, D10, 100000 nm wide, at position 0, which is the 0 after the "00" in the dumps.
  void SetUp() override {
    ReaderTest::SetUp();
    install_list(0, {{10, APT_ROUND, 100000}});
  }
  // Reads layers whose files are already in place: call name_layer() or set file_name first. All
  // jobs share pdf_ by address, so it must stay put until read_layers returns. In the results 1 is
  // a layer read, 0 a failed one and -2 one that was not read.
  int run(std::vector<int> layers, std::vector<int>* results, int format = FORMAT_GERBER) {
    pdf_ = nm();
    std::vector<layer_job> jobs;
    for (int l : layers) jobs.push_back({l, format, &pdf_});
    // read_layers writes one result per job through a bare pointer, so the vector needs its full
    // size before data() is taken.
    results->assign(jobs.size(), 0);
    reading_run r;
    return read_layers(r, jobs.data(), static_cast<int>(jobs.size()), results->data());
  }
};

TEST_F(FrameworkTest, AReadLayerIsShownWithExtentsAndNotEdited) {
  message_capture capture;
  ASSERT_EQ(read("D10*X0Y0D02*X1000000Y0D01*", nm()), 1);
  const layer_record& l = layer_table[0];
  EXPECT_EQ(l.flags & (LAYER_SHOWN | LAYER_HOLDS_DATA), LAYER_SHOWN | LAYER_HOLDS_DATA);
  EXPECT_EQ(l.edited, 0);
  // The stroke runs from 0 to 1000000 with a round aperture 100000 wide, so half of that, 50000,
  // is added on each side: -50000 to 1050000 in x and up to 50000 in y.
  EXPECT_EQ(l.box.min_x, -50000);
  EXPECT_EQ(l.box.max_x, 1050000);
  EXPECT_EQ(l.box.max_y, 50000);
  EXPECT_EQ(capture.progress().front(), "Reading data file \"L1.GBR\"...");
  // The last progress text is empty, so no stale line stays on the screen after the reading.
  EXPECT_EQ(capture.progress().back(), "");
}

TEST_F(FrameworkTest, MissingFile) {
  message_capture capture;
  // The name is set without name_layer(), so no such file is written. A file that never opened has
  // nothing to keep, hence no partial plot question.
  std::strcpy(layer_table[0].file_name, "NOPE.GBR");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results), 0);
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_EQ(texts(capture), lines{"cannot find file \"NOPE.GBR\""});
  EXPECT_TRUE(capture.questions().empty());
  EXPECT_FALSE(layer_holds_data(0));
}

TEST_F(FrameworkTest, DataFileNamesAreMatchedInAnyCase) {
  message_capture capture;
  name_layer(0, "D10*X1Y1D03*");
  // name_layer wrote the file as L1.GBR. Only the layer's own name is put in lower case
  // afterwards, so opening it has to match across case.
  std::strcpy(layer_table[0].file_name, "l1.gbr");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results), 1);
  EXPECT_EQ(dump(), lines{"L1 pad 00 0 1 1"});
}

TEST_F(FrameworkTest, QuitReadingAfterAFailedFile) {
  struct Case {
    std::vector<int> answers;
    std::vector<int> results;
    lines dump;
  };
  // Answers are used in the order asked, partial plot first and Quit second. Keeping the partial
  // plot does not turn the failed layer's 0 into a 1, and -2 shows that the second layer was never
  // started.
  const Case cases[] = {
      // Partial plot No, Quit No: the next layer is read.
      {{0, 0}, {0, 1}, {"L2 pad 00 0 2 2"}},
      // Partial plot Yes, Quit Yes: the loop ends.
      {{1, 1}, {0, -2}, {"L1 pad 00 0 1 1"}},
      // Esc to Quit ends it too.
      {{1, -1}, {0, -2}, {"L1 pad 00 0 1 1"}},
  };
  for (const Case& c : cases) {
    // Both layers must be empty before each case. A loaded layer would bring up the release
    // question, which would use up the first answer.
    release_layer_storage(0);
    release_layer_storage(1);
    message_capture capture(c.answers);
    // The first pad is good. The second X, 9999999999 nm or about 10 m, is what fails the file, so
    // there is one record to keep or drop.
    name_layer(0, "D10*X1Y1D03*X9999999999D03*");
    name_layer(1, "D10*X2Y2D03*");
    std::vector<int> results;
    EXPECT_EQ(run({0, 1}, &results), 0);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(dump(), c.dump);
    EXPECT_EQ(capture.questions(), (lines{"Do partial plot?", "Quit reading?"}));
  }
}

TEST_F(FrameworkTest, NoQuitQuestionAfterTheLastLayer) {
  message_capture capture({1});
  name_layer(0, "D10*X1Y1D03*");
  // Here the last of the two layers fails. With no layer left to skip, one answer, for the partial
  // plot, is enough.
  name_layer(1, "D10*Y9999999999D03*");
  std::vector<int> results;
  EXPECT_EQ(run({0, 1}, &results), 0);
  EXPECT_EQ(capture.questions(), lines{"Do partial plot?"});
}

TEST_F(FrameworkTest, LoadedLayersAreReleasedOnlyWhenAgreed) {
  message_capture first;
  ASSERT_EQ(read("D10*X1Y1D03*", nm()), 1);
  {
    message_capture capture({0});
    // The file on disk already has the new pad when the release is refused. The old pad in the
    // dump therefore shows that the layer was left alone, not that the same data was read again.
    name_layer(0, "D10*X2Y2D03*");
    std::vector<int> results;
    EXPECT_EQ(run({0}, &results), 0);
    EXPECT_EQ(results, std::vector<int>{-2});
    EXPECT_EQ(capture.questions(), lines{"Loaded data for \"L1.GBR\" will be released - OK?"});
    EXPECT_EQ(dump(), lines{"L1 pad 00 0 1 1"});
  }
  message_capture capture({1});
  std::vector<int> results;
  // The file still holds X2Y2 from the block above, so agreeing to the release is the only
  // difference from the refused run.
  EXPECT_EQ(run({0}, &results), 1);
  EXPECT_EQ(dump(), lines{"L1 pad 00 0 2 2"});
}

TEST_F(FrameworkTest, BreakStopsTheFileAndAsksForThePartialPlot) {
  message_capture capture({1, 1});  // BREAK Yes, partial plot Yes
  // The hook reports a key at every check, so the question comes at the first fill of the buffer,
  // before any data is parsed. Saying Yes to the partial plot then has nothing to keep.
  read_key_check_set_hook([] { return 1; });
  std::string data = "D10*";
  while (data.size() < 3 * INPUT_CHUNK) data += "X1Y1D03*";
  std::vector<int> results;
  name_layer(0, data);
  EXPECT_EQ(run({0}, &results), 0);
  read_key_check_set_hook(nullptr);
  EXPECT_EQ(capture.questions(), (lines{"BREAK - stop reading this file?", "Do partial plot?"}));
  EXPECT_TRUE(dump().empty());  // stopped before the first chunk: nothing read, nothing kept
}

TEST_F(FrameworkTest, NcDataSwitchAListLayerToTheRack) {
  install_rack(3);
  // Drill data need the rack, so a layer set to a list is switched with a note and without a
  // question. T1 is then rack position 0, as the dump shows.
  layer_table[0].aperture_set = 1;  // list B
  message_capture capture;
  name_layer(0, "T1\nX1000Y1000\nX2000Y1000\n");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results, FORMAT_DRILL), 1);
  EXPECT_EQ(layer_table[0].aperture_set, RACK_SET);
  EXPECT_EQ(texts(capture), lines{"setting this layer to use aperture list T"});
  EXPECT_EQ(dump(), (lines{"L1 pad 00 0 1000 1000", "L1 pad 00 0 2000 1000"}));
}

TEST_F(FrameworkTest, MissingToolsExtendTheRack) {
  install_rack(3);
  layer_table[0].aperture_set = RACK_SET;
  message_capture capture({1});
  // Tool n sits at rack position n - 1. T5 needs position 4, so a rack of three grows to five
  // entries, and T4 at position 3 is only a filler with diameter 0.
  name_layer(0, "T5\nX1Y1\n");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results, FORMAT_DRILL), 1);
  EXPECT_EQ(texts(capture), (lines{"L1.GBR block 1: T5 - Tool T05 is not in the drill rack",
                                   "L1.GBR block 1: T5 - Added to list"}));
  const uint8_t* rack = aperture_set(RACK_SET);
  ASSERT_EQ(set_count(rack), 5);
  EXPECT_EQ(get_i16(rack + SET_VERSION), RACK_VERSION);
  EXPECT_NE(rack[SET_STATUS], 0);
  rack_entry t4 = decode_rack_entry(rack_entry_at(rack, 3));
  rack_entry t5 = decode_rack_entry(rack_entry_at(rack, 4));
  EXPECT_EQ(t4.diameter, 0);
  EXPECT_EQ(t5.type_byte, APT_DRILL);
  // install_rack gives the third drill 3 * 100000 = 300000. Extending the rack must carry the old
  // entries over unchanged.
  EXPECT_EQ(decode_rack_entry(rack_entry_at(rack, 2)).diameter, 300000);  // kept
  EXPECT_EQ(dump(), lines{"L1 pad 00 4 1 1"});
}

TEST_F(FrameworkTest, AMissingRackIsGenerated) {
  layer_table[0].aperture_set = RACK_SET;
  // One Yes covers both generating the rack and adding T2 to it. The new rack gets two entries
  // because T1's position has to exist before T2's.
  message_capture capture({1});
  name_layer(0, "T2\nX1Y1\n");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results, FORMAT_DRILL), 1);
  EXPECT_EQ(texts(capture), (lines{"No drill rack loaded",
                                   "L1.GBR block 1: T2 - Tool T02 is not in the drill rack",
                                   "L1.GBR block 1: T2 - Added to list"}));
  EXPECT_EQ(capture.questions(), lines{"Do you want to generate it from the input data?"});
  ASSERT_NE(aperture_set(RACK_SET), nullptr);
  EXPECT_EQ(set_count(aperture_set(RACK_SET)), 2);
}

TEST_F(FrameworkTest, GerberWithAToolWordBecomesNcData) {
  install_rack(2);
  message_capture capture({1});
  // The file starts as ordinary Gerber and the T word comes after a stored pad. After Yes both
  // pads are present exactly once, T2's at rack position 1, and the layer has moved to the rack.
  name_layer(0, "D10*X1Y1D03*T2*X5Y5*");
  std::vector<int> results;
  EXPECT_EQ(run({0}, &results), 1);
  EXPECT_EQ(capture.questions(), lines{"T code encountered - is this NC data?"});
  EXPECT_EQ(layer_table[0].aperture_set, RACK_SET);
  EXPECT_EQ(dump(), (lines{"L1 pad 00 0 1 1", "L1 pad 00 1 5 5"}));
}

TEST_F(FrameworkTest, TheAddAnswerHoldsForTheRun) {
  // A single answer serves two files that each lack a code. D20 and D21 are both added without a
  // second question, so the list grows from one entry to three.
  message_capture capture({1});
  name_layer(0, "D20*X1Y1D03*");
  name_layer(1, "D21*X2Y2D03*");
  std::vector<int> results;
  EXPECT_EQ(run({0, 1}, &results), 1);
  EXPECT_EQ(capture.questions(), lines{"Do you want to automatically add to the list?"});
  EXPECT_EQ(set_count(aperture_set(0)), 3);
}

TEST_F(FrameworkTest, ErrorFileOfTheRun) {
  error_file_ = "READ";
  message_capture capture;
  EXPECT_EQ(read("G99*G98*D10*X1Y1D03*", nm()), 1);
  // The name READ gets the extension .ERR and lands in the temporary folder, which is the current
  // one. G98 is not written out: it counts as a repeat of the same error, although the code
  // differs.
  EXPECT_EQ(tmp_.read("READ.ERR"), "L1.GBR block 1: G99* - ignoring code G99\nError repeated 1 time \n");
}

TEST_F(FrameworkTest, TheHpglDialogRunsTheSameLoop) {
  // Both ways into the loop: a layer read as HPGL is shown, holds data and
  // has its extents; deleted records of every layer are purged first.
  struct Case {
    const char* what;
    int (*read)(int layer);
  };
  const Case cases[] = {
      {"the HPGL dialog's loop",
       [](int layer) {
         int result = -2;
         read_hpgl_layers(reading_run{}, &layer, 1, &result);
         return result;
       }},
      {"the reading framework's loop",
       [](int layer) {
         // An HPGL job needs no plotter definition, so the pointer may be null here.
         const layer_job job{layer, FORMAT_HPGL, nullptr};
         int result = -2;
         read_layers(reading_run{}, &job, 1, &result);
         return result;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release_layer_storage(0);
    release_layer_storage(2);
    // The flags are cleared so that LAYER_SHOWN can only come from the reading under test and not
    // from the previous case.
    layer_table[0].flags = 0;
    // Layer 3 is not part of the job. Its only record is marked deleted, so a trace block count of
    // 0 afterwards shows that the purge goes beyond the layers being read.
    ASSERT_NE(store_record(2, 0, 0, 10, 10, 0, KIND_TRACES, REC_DELETED, 1), nullptr);
    layer_table[2].flags |= LAYER_HOLDS_DATA;
    message_capture capture;
    // An HPGL unit is 1/40 mm, so PD40 is 1 mm or 1000000 nm. Pen 1 takes list position 0, 100000
    // wide, which gives the same box as the Gerber stroke in the first test.
    name_layer(0, "IN;SP1;PA0,0;PD40,0;");
    EXPECT_EQ(c.read(0), 1);
    const layer_record& l = layer_table[0];
    EXPECT_EQ(l.flags & (LAYER_SHOWN | LAYER_HOLDS_DATA), LAYER_SHOWN | LAYER_HOLDS_DATA);
    EXPECT_EQ(l.box.min_x, -50000);
    EXPECT_EQ(l.box.max_x, 1050000);
    EXPECT_EQ(l.box.max_y, 50000);
    EXPECT_EQ(layer_table[2].block_count[KIND_TRACES], 0);
    EXPECT_EQ(dump(), lines{"L1 trace 00 0 0 0 1000000 0"});
  }
}

}  // namespace
