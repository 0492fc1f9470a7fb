// The HPGL reader's messages with their line numbers, its questions, pens
// missing from the aperture set, BREAK and stopped reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "platform/memory.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "readers/read_input.h"
#include "tests/readers/hpgl_fixture.h"
#include "core/block_store.h"

namespace {

using lines = std::vector<std::string>;

// Feeds short HPGL programs to the reader and compares the messages, the questions and the records
// left on the layer. Answers are handed to message_capture before the read, and the pens installed
// beforehand decide whether the reader has to ask about the aperture list at all. Other tests
// press BREAK through a key hook, starve the block store of memory or name a file that does not
// exist, and then check which data and results remain.
struct message_case {
  std::string program;
  lines messages;
  size_t records;
};

TEST_F(HpglTest, MessagesNameTheFileAndLine) {
  const std::string long_number(120, '7');
  const message_case cases[] = {
      {"SC0,0,0,100;", {"L1.GBR(1): Illegal user scale"}, 0},
      {"\n\nRO45;", {"L1.GBR(3): RO"}, 0},
      {"PA0,0;\r\nPD10,0;\r\nZZ;\nPA1;", {"L1.GBR(3): Ignoring \"ZZ\"",
                                          "L1.GBR(4): Syntax error - proceeding"}, 2},
      {"CT2;CT1;CT;", {"L1.GBR(1): CT"}, 0},
      {"PA10,0;PD;AA0,0,90,0;", {"L1.GBR(1): Zero chord tolerance"}, 18},
      {"PM2;PA0,0;PD10,0;", {"L1.GBR(1): PM2 without PM0"}, 0},
      {"pd10,10;PD5,5;", {"L1.GBR(1): Ignoring \"pd\""}, 1},
      {"PA10;PD;PU;", {"L1.GBR(1): Syntax error - proceeding"}, 1},
      {"PD10;PU5,5;", {"L1.GBR(1): Syntax error - proceeding"}, 1},
      {"\x01\x02;PD5,5;", {"L1.GBR(1): Ignoring unprintable characters (ASCII codes 1,2)"}, 1},
      {"Z5;PD5,5;", {"L1.GBR(1): Ignoring \"Z\""}, 1},
      {"PM1;", {"L1.GBR(1): PM1 without PM0"}, 0},
      // The inner PM2 ends polygon mode, so the outer one finds none.
      {"PM0;PM0;PM2;PM2;PD10,0;",
       {"L1.GBR(1): Nested PM0 commands", "L1.GBR(1): PM2 without PM0"}, 1},
      {"PM0;PA10,10;SP1;PT;PM2;PD10,0;",
       {"L1.GBR(1): illegal in Polygon mode", "L1.GBR(1): illegal in Polygon mode"}, 1},
      {"PM3;PD10,0;", {"L1.GBR(1): Bad argument to PM", "L1.GBR(1): Syntax error - proceeding"}, 1},
      {"PD" + long_number + ";PD10,0;", {"L1.GBR(1): Number too long - skipped"}, 1},
      {"IP1;IW1,2,3;SC1,2;PT-1;", {"L1.GBR(1): Syntax error - proceeding",
                                  "L1.GBR(1): Syntax error - proceeding",
                                  "L1.GBR(1): Syntax error - proceeding",
                                  "L1.GBR(1): Syntax error - proceeding"}, 0},
      {"CI;", {"L1.GBR(1): Syntax error - proceeding"}, 0},
      {"SC0,1,0,1,1;", {"L1.GBR(1): Ignoring extra numbers of \"SC\""}, 0},
      {"PD90000,0,-90000,0;", {"L1.GBR(1): Coordinate out of range - clamped"}, 2},
      // What comes after labels, symbols and polygons is still read.
      {"LBPD10,0\x03PD10,0;", {}, 51},
      {"DT#;LBX\x03#PD10,0;LB\x03", {}, 7},
      {"SM*;PA0,0,10,0;SM;PD20,0;", {}, 7},
      {"SI0.2,0.3;SR;DI1,0;SL0.5;CS1;CA2;SS;SA;TL1,1;PD10,0;", {}, 1},
      {"ER10,10;PD10,10;", {}, 5},
      {"EA10,10;FT3,5,45;UF1,2,3;FP;PD10,10;", {}, 8},
      {"PM0;PD10,0,10,10;PM2;EP;PD0,10;", {}, 4},
  };
  for (const message_case& c : cases) {
    SCOPED_TRACE(c.program);
    // Each row gets a fresh fixture. The framework has already called SetUp once and will call
    // TearDown at the end, so this order keeps the calls paired. The pens go in afterwards because
    // they belong to the new state.
    TearDown();
    SetUp();
    install_pens(1);
    message_capture capture;
    read_hpgl(c.program);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(records().size(), c.records);
  }
}

TEST_F(HpglTest, AfterRectanglesTheCoordinateModeIsTheirs) {
  install_pens(1);
  message_capture capture;
  // RA and EA leave absolute mode behind, RR relative mode. After EA the pen is back at (10,0), so
  // PD10,0 gives a trace of no length there; in relative mode it would have reached 500000. After
  // RR the same command does reach 500000, although PA came before it. The traces at y 12500 are
  // the fills, one line half a unit above the bottom of each rectangle.
  read_hpgl("PR;RA10,10;PD10,0;PR;PU;EA5,5;PD10,0;PA;RR1,1;PD10,0;");
  EXPECT_EQ(records(), (lines{"L1 trace 00 0 0 12500 250000 12500", "L1 trace 00 0 0 0 250000 0",
                              "L1 trace 00 0 250000 0 250000 125000",
                              "L1 trace 00 0 250000 125000 125000 125000",
                              "L1 trace 00 0 125000 125000 125000 0",
                              "L1 trace 00 0 125000 0 250000 0", "L1 trace 00 0 250000 0 250000 0",
                              "L1 trace 00 0 250000 12500 275000 12500",
                              "L1 trace 00 0 250000 0 500000 0"}));
}

TEST_F(HpglTest, ErrorFileGetsTheSameLines) {
  install_pens(1);
  error_file_ = "HPGL";
  message_capture capture;
  read_hpgl("RO45;\nCT7;");
  // An entry begins with a line break and a space, so the file does not end in a line break.
  EXPECT_EQ(tmp_.read("HPGL.ERR"), "\n L1.GBR(1): RO\n L1.GBR(2): CT");
}

struct pen_case {
  const char* name;
  int pens;  // in list A; -1 none loaded
  const char* program;
  // Given in order, 1 for yes and 0 for no; rows that expect no question still supply a yes, which
  // must go unused.
  std::vector<int> answers;
  lines messages;
  lines questions;
  int count;  // entries of list A afterwards
};

// A no covers one pen and the next missing pen asks again, while a yes holds for the rest of the
// file. Adding pen 5 to a list that ends at 3 also creates pen 4, without a message, because a
// pen's number fixes its place; hence the counts 5 and 254. Pens above 254 are reported but never
// offered for adding.
TEST_F(HpglTest, PensMissingFromTheList) {
  const pen_case cases[] = {
      {"in the list", 3, "SP3;PD10,0;", {}, {}, {}, 3},
      {"not added", 2, "SP3;PD10,0;SP4;", {0, 0},
       {"L1.GBR(1): Aperture code P03 is not in aperture list A",
        "L1.GBR(1): Aperture code P04 is not in aperture list A"},
       {"Do you want to automatically add to the list?",
        "Do you want to automatically add to the list?"}, 2},
      {"added, and the decision holds", 2, "SP3;PD10,0;SP5;", {1},
       {"L1.GBR(1): Aperture code P03 is not in aperture list A", "L1.GBR(1): Added to list",
        "L1.GBR(1): Aperture code P05 is not in aperture list A", "L1.GBR(1): Added to list"},
       {"Do you want to automatically add to the list?"}, 5},
      {"no list: generated", -1, "SP2;PD10,0;", {1},
       {"Aperture List A is not loaded", "L1.GBR(1): Aperture code P01 is not in aperture list A",
        "L1.GBR(1): Added to list", "L1.GBR(1): Aperture code P02 is not in aperture list A",
        "L1.GBR(1): Added to list"},
       {"Do you want to generate it from the input data?"}, 2},
      {"no list: not read", -1, "SP2;PD10,0;", {0}, {"Aperture List A is not loaded"},
       {"Do you want to generate it from the input data?"}, -1},
      {"beyond any list", 2, "SP3;SP300;PD10,0;", {1},
       {"L1.GBR(1): Aperture code P03 is not in aperture list A", "L1.GBR(1): Added to list",
        "L1.GBR(1): Aperture code P300 is out of range (P1-P254)"},
       {"Do you want to automatically add to the list?"}, 3},
      {"beyond any list is never offered for adding", 2, "SP300;PD10,0;", {1},
       {"L1.GBR(1): Aperture code P300 is out of range (P1-P254)"}, {}, 2},
      {"a pen number held at 32 bits", 2, "SP99999999999;", {1},
       {"L1.GBR(1): Aperture code P2147483647 or more is out of range (P1-P254)"}, {}, 2},
      {"the last pen a list holds is added", 2, "SP254;", {1},
       {"L1.GBR(1): Aperture code P254 is not in aperture list A", "L1.GBR(1): Added to list"},
       {"Do you want to automatically add to the list?"}, 254},
  };
  for (const pen_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.pens >= 0) install_pens(c.pens);
    message_capture capture(c.answers);
    read_hpgl(c.program);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(capture.questions(), c.questions);
    const uint8_t* list = aperture_set(0);
    EXPECT_EQ(list ? set_count(list) : -1, c.count);
  }
}

TEST_F(HpglTest, AddedPensAreRoundAperturesOfThePenThickness) {
  install_pens(1);
  message_capture capture({1});
  // Pen 2 is added while the thickness is still the default 0.3 mm, stored as 300000. PT0.5 comes
  // too late for it and shows only in pen 3, with 500000.
  read_hpgl("SP2;PT0.5;SP3;PD10,0;");
  const uint8_t* list = aperture_set(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(set_count(list), 3);
  EXPECT_EQ(set_version(list), APERTURE_LIST_VERSION);
  EXPECT_TRUE(list[SET_STATUS] & APERTURE_LIST_CHANGED);
  struct want {
    int code, secondary, r90;
    int32_t x;
  } wanted[] = {{11, 2, 1, 300000}, {12, 3, 2, 500000}};
  // Counts zero-based places in the list; place 0 is the pen installed at the start.
  for (int p = 1; p <= 2; ++p) {
    aperture_entry e = decode_aperture_entry(aperture_entry_at(list, p));
    const want& w = wanted[p - 1];
    EXPECT_EQ(e.type(), APT_ROUND);
    EXPECT_EQ(e.code, w.code);
    EXPECT_EQ(e.secondary, w.secondary);
    EXPECT_EQ(e.r90, w.r90);
    EXPECT_EQ(e.x(), w.x);
    EXPECT_EQ(e.y(), 0);
  }
  EXPECT_EQ(records(), lines{"L1 trace 00 2 0 0 250000 0"});
}

TEST_F(HpglTest, ANewListIsUntitled) {
  message_capture capture({1});
  read_hpgl("SP1;PD10,0;");
  EXPECT_STREQ(aperture_list_name(0), "UNTITLED");
  ASSERT_NE(aperture_set(0), nullptr);
  EXPECT_EQ(set_count(aperture_set(0)), 1);
}

TEST_F(HpglTest, PensOfARackLayerAreDrills) {
  install_rack(2);
  layer_table[0].aperture_set = RACK_SET;
  message_capture capture({1});
  read_hpgl("SP4;PD10,0;");
  EXPECT_EQ(texts(capture), (lines{"L1.GBR(1): Tool T04 is not in the drill rack",
                                   "L1.GBR(1): Added to list"}));
  const uint8_t* rack = aperture_set(RACK_SET);
  ASSERT_EQ(set_count(rack), 4);
  for (int p = 2; p < 4; ++p) {
    rack_entry e = decode_rack_entry(rack_entry_at(rack, p));
    // The rack entry holds one less than the 300000 that a round aperture gets for the same
    // default thickness.
    EXPECT_EQ(e.diameter, 299999);
    EXPECT_EQ(e.type_byte & 0x0F, APT_DRILL);
  }
  EXPECT_EQ(records(), lines{"L1 trace 00 3 0 0 250000 0"});
}

TEST_F(HpglTest, PensNoRackCanHoldAreOutOfRange) {
  install_rack(2);
  layer_table[0].aperture_set = RACK_SET;
  message_capture capture({1});
  // 255 is the first number past the range, so the rack keeps its two tools and the prepared yes
  // is not used.
  read_hpgl("SP255;PD10,0;");
  EXPECT_EQ(texts(capture), lines{"L1.GBR(1): Tool T255 is out of range (T1-T254)"});
  EXPECT_EQ(capture.questions(), lines{});
  EXPECT_EQ(set_count(aperture_set(RACK_SET)), 2);
}

int key_presses = 0;
// Answers pressed on the second call only, so key_presses must be set to 0 before each read that
// uses it.
int second_buffer_key() { return ++key_presses == 2; }

TEST_F(HpglTest, BreakEndsTheFileAsIfItEndedThere) {
  install_pens(1);
  // The blanks push PD20,0 beyond the first HPGL_BUFFER bytes, so the key press comes after the
  // first trace is read and before the second. Ending the file this way still returns 1.
  std::string program = "PD10,0;" + std::string(HPGL_BUFFER, ' ') + "PD20,0;";
  key_presses = 0;
  read_key_check_set_hook(second_buffer_key);
  message_capture capture({1});
  EXPECT_EQ(read_hpgl(program), 1);
  EXPECT_EQ(capture.questions(), lines{"BREAK - stop reading this file?"});
  EXPECT_EQ(records(), lines{"L1 trace 00 0 0 0 250000 0"});
  EXPECT_TRUE(layer_holds_data(0));
}

TEST_F(HpglTest, BreakAnsweredNoReadsOn) {
  install_pens(1);
  std::string program = "PD10,0;" + std::string(HPGL_BUFFER, ' ') + "PD20,0;";
  key_presses = 0;
  read_key_check_set_hook(second_buffer_key);
  message_capture capture({0});
  EXPECT_EQ(read_hpgl(program), 1);
  EXPECT_EQ(records().size(), 2u);
}

class HpglStoreFull : public HpglTest {
 protected:
  // Storage for one trace block and no swap file: the second block fails.
  void limit_storage() {
    // The order matters: TMP has to name the missing directory before the store starts again, and
    // the limit is counted from the memory in use at that point. Pens must therefore be installed
    // before this call, or they would use up the room meant for the trace block.
    block_store_reset();
    setenv("TMP", tmp_.file("missing").c_str(), 1);
    block_store_init();
    memory_set_limit(memory_in_use() + RECORD_BLOCK_SIZE + 1000);
  }
  // Draws 301 connected traces and then a separate one. The number has to stay above
  // TRACES_PER_BLOCK, or the second block would never be asked for.
  std::string many_points() {
    std::string p = "PA0,0;PD";
    for (int i = 1; i <= 300; ++i) p += std::to_string(i) + ",0,";
    return p + "0,0;PU;PD5,5;";
  }
};

TEST_F(HpglStoreFull, StoppedReadingAsksForThePartialPlot) {
  install_pens(1);
  limit_storage();
  message_capture capture({1});
  // A stopped read returns 0 even when the partial plot is kept; the full first block is what
  // remains.
  EXPECT_EQ(read_hpgl(many_points()), 0);
  memory_set_limit(0);
  EXPECT_EQ(texts(capture), (lines{"L1.GBR(1): out of memory", "L1.GBR(1): Partial read"}));
  EXPECT_EQ(capture.questions(), lines{"Do partial plot?"});
  EXPECT_EQ(records().size(), static_cast<size_t>(TRACES_PER_BLOCK));
}

TEST_F(HpglStoreFull, NoPartialPlotReleasesTheLayer) {
  install_pens(1);
  limit_storage();
  message_capture capture({0});
  EXPECT_EQ(read_hpgl(many_points()), 0);
  memory_set_limit(0);
  EXPECT_TRUE(records().empty());
  // Answering no drops the traces already stored, not just the rest of the file.
  EXPECT_FALSE(layer_holds_data(0));
}

TEST_F(HpglTest, QuitReadingAfterAFileNotRead) {
  install_pens(1);
  tmp_.write("B.PLT", "PD10,0;");
  std::strcpy(layer_table[0].file_name, "MISSING.PLT");
  std::strcpy(layer_table[1].file_name, "B.PLT");
  int layers[] = {0, 1};
  // A result is 1 for a file read, 0 for one that failed and -2 for a layer not attempted.
  // Quitting leaves the second layer at -2; reading on gives it 1, yet the call as a whole still
  // returns 0 because of the missing file.
  int results[2];
  {
    message_capture capture({1});
    EXPECT_EQ(read_hpgl_layers(reading_run{}, layers, 2, results), 0);
    EXPECT_EQ(texts(capture), lines{"cannot find file \"MISSING.PLT\""});
    EXPECT_EQ(capture.questions(), lines{"Quit reading?"});
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], -2);
  }
  {
    message_capture capture({0});
    EXPECT_EQ(read_hpgl_layers(reading_run{}, layers, 2, results), 0);
    EXPECT_EQ(results[1], 1);
    EXPECT_EQ(records(), lines{"L2 trace 00 0 0 0 250000 0"});
  }
}

TEST_F(HpglTest, DialogPresetAndAcceptance) {
  char text[8];
  hpgl_dialog_layers_preset(2, text, sizeof text);
  EXPECT_STREQ(text, "all");
  std::strcpy(layer_table[2].file_name, "C.PLT");
  // Layers are numbered from 1 in the text, so table index 2 appears as 3.
  hpgl_dialog_layers_preset(2, text, sizeof text);
  EXPECT_STREQ(text, "3");

  install_pens(1);
  tmp_.write("C.PLT", "IN;SC0,1,0,1;PA0,0;PD1,1;");
  hpgl_settings_record s;
  s.hpgl_plotter_row = 8;
  s.hpgl_units_adjust = 1;
  int layers[] = {1, 2};
  int results[2];
  message_capture capture;
  // A layer without a file name is passed over and does not count as a failure, so the call
  // returns 1. Accepting also copies the dialog's record into hpgl_settings. The trace shows both
  // settings at work: the row 8 corner at unit 603 is 15075000, and divided by 1.016 it becomes
  // 14837598.
  EXPECT_EQ(hpgl_dialog_accept(reading_run{}, s, layers, 2, results), 1);
  EXPECT_EQ(results[0], -2);  // layer 2 names no file
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(hpgl_settings.hpgl_plotter_row, 8);
  EXPECT_EQ(hpgl_settings.hpgl_units_adjust, 1);
  EXPECT_EQ(records(), lines{"L3 trace 00 0 14837598 12819882 260900591 189985236"});
}

}  // namespace
