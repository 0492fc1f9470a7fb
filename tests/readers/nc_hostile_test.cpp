// NC drill, rout and Quest readers on hostile input: absurd numbers, words
// cut off at the end of the file, unterminated comments and headers, and
// random bytes. Each file must end with a result and a clean state (run
// these under the sanitizers too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/read_framework.h"
#include "tests/readers/reader_fixture.h"

namespace {

using lines = std::vector<std::string>;

// Six decimals in mm make the last digit one nanometre, so a number in the data is the stored
// coordinate without scaling.
plotter_definition nm() { return definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_MM); }

// Both tests read many files in one run, so each file goes through prepare first, which clears
// layer 0 and gives it the tools its format expects. A read returns 1 when it gets to the end of
// the data and 0 when it stops early.
class NcHostileTest : public ReaderTest {
 protected:
  void TearDown() override {
    // The rack is global and not part of a layer's storage, so it is reset here, or tools added by
    // a file would still be there for the next test.
    drill_rack_reset();
    ReaderTest::TearDown();
  }
  void prepare(int format) {
    release_layer_storage(0);
    // Quest data select from an aperture list, drill and rout data from the rack, here with T1 to
    // T3.
    if (format == FORMAT_QUEST) {
      layer_table[0].aperture_set = 0;
      install_list(0, {{10, APT_ROUND, 100000}, {11, APT_DRAW, 50000}});
    } else {
      layer_table[0].aperture_set = RACK_SET;
      install_rack(3);
    }
  }
};

TEST_F(NcHostileTest, MalformedFilesEndCleanly) {
  struct Case {
    const char* name;
    std::string data;
    int format;
    int result;
    lines messages;
  };
  // The messages are the full list in order, so an empty list means that the file is read in
  // silence. A radius out of range is reported as a J value. In "R1e308" the number ends at the 1,
  // the rest is a syntax error and reading goes on. T1-T254 and I0-I253 are the same 254 places,
  // counted from 1 and from 0.
  const Case cases[] = {
      {"a coordinate far out of range", "T1\nX99999999999999999999Y1\nX1Y1\n", FORMAT_DRILL, 0,
       {"L1.GBR block 2: X99999999999999999999Y1 - X value out of range"}},
      {"a radius beyond any coordinate", "T1\nM15\nG02X10Y0R9999999999999999999999\n",
       FORMAT_ROUT, 0, {"L1.GBR block 3: G02X10Y0R999999999999999999999 - J value out of range"}},
      {"an exponent is no part of a number", "T1\nM15\nR1e308\nG02X10Y0\n", FORMAT_ROUT, 1,
       {"L1.GBR block 3: R1e308 - Syntax error - proceeding"}},
      {"an absurd tool number", "T99999999999\nX1Y1\n", FORMAT_DRILL, 0,
       {"L1.GBR block 1: T99999999999 - Tool T99999999999 is out of range (T1-T254)"}},
      {"a negative tool number", "T-4\nX1Y1\n", FORMAT_DRILL, 0,
       {"L1.GBR block 1: T-4 - Tool T-4 is out of range (T1-T254)"}},
      {"a header without its end", "T1\nX1Y1\nM48\nX2Y2\nX3Y3\n", FORMAT_DRILL, 1,
       {"L1.GBR block 4: X2Y2 - header without its end (%) - data follow"}},
      {"a comment without its end", "T1\nX1Y1\n(X2Y2\nX3Y3\n", FORMAT_DRILL, 1, {}},
      {"a word cut off by the end of the file", "T1\nX1Y1\nX", FORMAT_DRILL, 1, {}},
      {"a tool word cut off", "T1\nX1Y1\nT", FORMAT_DRILL, 1,
       {"L1.GBR block 3:  - Syntax error - proceeding"}},
      {"a Quest comment to the end of the file", "S1X1Y1\nCX2Y2", FORMAT_QUEST, 1, {}},
      {"a Quest aperture beyond any list", "I99999\nS1X1Y1\n", FORMAT_QUEST, 0,
       {"L1.GBR block 1: I99999 - Aperture code I99999 is out of range (I0-I253)"}},
      {"a Quest aperture far beyond", "I-99999999999\nS1X1Y1\n", FORMAT_QUEST, 0,
       {"L1.GBR block 1: I-99999999999 - Aperture code I-99999999999 is out of ",
        "range (I0-I253)"}},
      {"a Quest mode code out of range", "S99999999999X1Y1\nS-3\n", FORMAT_QUEST, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.format);
    // A new capture for each case keeps the messages of one file out of the next one's list.
    message_capture capture({1}, 1);
    EXPECT_EQ(read(c.data, nm(), 0, c.format), c.result);
    EXPECT_EQ(texts(capture), c.messages);
  }
}

// Random files made of the characters the readers react to: whatever they
// say, every file is read to an end and the layer stays consistent.
TEST_F(NcHostileTest, RandomWordSoup) {
  // The line feed is listed three times so that it is drawn more often, which gives many short
  // blocks instead of a few long ones.
  const std::string alphabet = "TXYIJMNRSAGDFC()%/*;:$#\n\n\n0123456789-+.  ";
  // A fixed seed gives the same files on every run, so a failing round can be repeated.
  std::mt19937 random(20261220);
  const int formats[] = {FORMAT_DRILL, FORMAT_ROUT, FORMAT_QUEST, FORMAT_GERBER};
  for (int round = 0; round < 300; ++round) {
    int format = formats[round % 4];
    std::string data;
    size_t length = 1 + random() % 200;
    for (size_t i = 0; i < length; ++i) {
      data += round % 10 == 9 ? static_cast<char>(random() & 0xFF)
                              : alphabet[random() % alphabet.size()];
    }
    SCOPED_TRACE(data);
    // Gerber data need an aperture list, so they share the setup for Quest.
    prepare(format == FORMAT_GERBER ? FORMAT_QUEST : format);
    message_capture capture({}, round % 2);
    int result = read(data, nm(), 0, format);
    EXPECT_TRUE(result == 0 || result == 1);
    // The set is looked up after the read because a file can move the layer to another one. Having
    // no set is accepted, but an existing set must have entries.
    const uint8_t* set = aperture_set(layer_table[0].aperture_set);
    if (set) {
      EXPECT_GT(set_count(set), 0);
    }
  }
}

}  // namespace
