// The Quest dialect of the word-address parser on small files: apertures by
// position, mode codes, centre offsets under M and N with absolute centres,
// comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/read_framework.h"
#include "tests/readers/reader_case.h"

namespace {

// Expected records give the aperture as its position in the list, so the first number after "00"
// is 0, 1 or 2 for the entries set up here.
class QuestTest : public ReaderCaseTest {
 protected:
  void SetUpList() {
    install_list(0, {{10, APT_ROUND, 100000}, {11, APT_DRAW, 50000}, {12, APT_DRAW, 20000}});
  }
  void prepare(const reader_case&) override {
    // Layer 0 has to point to set 0, since that is the set SetUpList fills.
    layer_table[0].aperture_set = 0;
    SetUpList();
  }
};

TEST_F(QuestTest, ModeCodes) {
  // S8, S12 and other codes without effect leave the mode as it was, so after S2 their coordinates
  // still draw: "S8X20Y0" gives the trace from 10 to 20. S0 flashes again at the current point,
  // hence two pads at 5,5. After "S9X100Y100" the new origin is added to what follows, so X1Y1
  // lands on 101,101. An S without a number is reported and skipped, and the reading goes on.
  const reader_case cases[] = {
      {"S1 flashes", "S1X100Y100\n", FORMAT_QUEST, nm(), {"L1 pad 00 0 100 100"}},
      {"S0 flashes without a coordinate",
       "I2\nS1X5Y5\nS0\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 2 5 5", "L1 pad 00 2 5 5"}},
      {"S2 to S5 draw",
       "I1\nS7X0Y0\nS2X10Y0\nS3X20Y0\nS4X30Y0\nS5X40Y0\n",
       FORMAT_QUEST,
       nm(),
       {"L1 trace 00 1 0 0 10 0", "L1 trace 00 1 10 0 20 0", "L1 trace 00 1 20 0 30 0",
        "L1 trace 00 1 30 0 40 0"}},
      {"S7 moves",
       "I1\nS2X10Y0\nS7X50Y50\nS2X60Y50\n",
       FORMAT_QUEST,
       nm(),
       {"L1 trace 00 1 0 0 10 0", "L1 trace 00 1 50 50 60 50"}},
      {"S8 changes nothing",
       "I1\nS2X10Y0\nS8X20Y0\n",
       FORMAT_QUEST,
       nm(),
       {"L1 trace 00 1 0 0 10 0", "L1 trace 00 1 10 0 20 0"}},
      {"S9 moves and sets the origin",
       "S9X100Y100\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 101 101"}},
      {"codes above 9 are ignored",
       "I1\nS2X10Y0\nS12X20Y0\n",
       FORMAT_QUEST,
       nm(),
       {"L1 trace 00 1 0 0 10 0", "L1 trace 00 1 10 0 20 0"}},
      {"S without a number",
       "S\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: S - Syntax error - proceeding"}},
      {"G and D words as in Gerber data",
       "I1\nX0Y0D02\nX10Y0D01\nI0\nX5Y5D03\n",
       FORMAT_QUEST,
       nm(),
       {"L1 trace 00 1 0 0 10 0", "L1 pad 00 0 5 5"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(QuestTest, ApertureByPosition) {
  const reader_case cases[] = {
      {"I selects the position",
       "I2\nS1X1Y1\nI0\nS1X2Y2\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 2 1 1", "L1 pad 00 0 2 2"}},
      {"I without a number is position 0",
       "I2\nI\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"a position past the list",
       "I3\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: I3 - Aperture code I03 is not in aperture list A"},
       {0},
       {"Do you want to automatically add to the list?", "Do partial plot?"},
       0},
      {"D00 selects position 0", "I2\nD0\nS1X1Y1\n", FORMAT_QUEST, nm(), {"L1 pad 00 0 1 1"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(QuestTest, MissingPositionsAreAddedUpToTheCode) {
  // This test calls read() directly instead of run(), so it clears the layer and sets up the list
  // itself.
  release_layer_storage(0);
  SetUpList();
  message_capture capture({1});
  EXPECT_EQ(read("I5\nS1X1Y1\n", nm(), 0, FORMAT_QUEST), 1);
  EXPECT_EQ(dump(), lines{"L1 pad 00 5 1 1"});
  const uint8_t* list = aperture_set(0);
  ASSERT_EQ(set_count(list), 6);
  // I5 needs six entries and the list has three, so positions 3, 4 and 5 are all added, not just
  // the one asked for. The new codes go on from the existing ones, position 3 getting code 13,
  // while secondary and r90 hold the position itself.
  for (int p = 3; p < 6; ++p) {
    aperture_entry e = decode_aperture_entry(aperture_entry_at(list, p));
    EXPECT_EQ(e.code, p + 10);
    EXPECT_EQ(e.secondary, p);
    EXPECT_EQ(e.r90, p);
    EXPECT_EQ(e.type(), APT_ROUND);
  }
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(list, 2)).code, 12);
}

// Quest codes are list positions (and, once the data turn out to be NC
// data, tool numbers one below the tool): a code no list or rack can hold
// is out of range before any arithmetic on it, with or without a rack, and
// is never offered for adding (Yes is ready and never asked for).
TEST_F(QuestTest, CodesNoSetCanHoldAreOutOfRange) {
  // A T word first asks whether this is NC data, and only after a yes is the tool number checked.
  const lines nc_then_partial = {"T code encountered - is this NC data?", "Do partial plot?"};
  // The first message comes in two pieces because it would have 81 characters, more than the 75 an
  // error line holds, so it breaks after its last blank. The tool message has 72 and stays whole.
  const reader_case cases[] = {
      {"I at the 32-bit limit",
       "I2147483647\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: I2147483647 - Aperture code I2147483647 is out of range ", "(I0-I253)"},
       {1, 1},
       {"Do partial plot?"},
       0},
      {"a negative I",
       "I-1\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: I-1 - Aperture code I-1 is out of range (I0-I253)"},
       {1, 1},
       {"Do partial plot?"},
       0},
      {"T at the 32-bit limit",
       "T2147483647\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: T2147483647 - Tool T2147483647 is out of range (T1-T253)"},
       {1, 1, 1},
       nc_then_partial,
       0},
      {"a negative T",
       "T-2\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: T-2 - Tool T-2 is out of range (T1-T253)"},
       {1, 1, 1},
       nc_then_partial,
       0},
  };
  for (const reader_case& c : cases) run(c);
  // The same with a rack loaded.
  for (const reader_case& c : cases) {
    if (c.data[0] != 'T') continue;
    install_rack(3);
    run(c);
  }
}

// Positions count from 0, so I253 needs 254 entries, and that fills the list to its limit exactly.
// One yes is enough for the 251 entries added.
TEST_F(QuestTest, TheLastPositionAListHoldsIsAdded) {
  SetUpList();
  message_capture capture({1});
  EXPECT_EQ(read("I253\nS1X1Y1\n", nm(), 0, FORMAT_QUEST), 1);
  EXPECT_EQ(texts(capture),
            (lines{"L1.GBR block 1: I253 - Aperture code I253 is not in aperture list A",
                   "L1.GBR block 1: I253 - Added to list"}));
  EXPECT_EQ(dump(), lines{"L1 pad 00 253 1 1"});
  EXPECT_EQ(set_count(aperture_set(0)), APERTURE_LIST_MAX);
}

TEST_F(QuestTest, TheLastToolARackHoldsIsAdded) {
  SetUpList();
  install_rack(3);
  // The first yes accepts the file as NC data, the second adds the tool. From then on a plain X1Y1
  // makes a pad, with no S or D word needed.
  message_capture capture({1, 1});
  EXPECT_EQ(read("T253\nX1Y1\n", nm(), 0, FORMAT_QUEST), 1);
  EXPECT_EQ(texts(capture), (lines{"L1.GBR block 1: T253 - Tool T253 is not in the drill rack",
                                   "L1.GBR block 1: T253 - Added to list"}));
  EXPECT_EQ(dump(), lines{"L1 pad 00 253 1 1"});
  EXPECT_EQ(drill_rack_count(), RACK_MAX);
}

TEST_F(QuestTest, ArcsAndTheirCentres) {
  // An arc record lists the centre, then start, end and direction. In quadrant mode M and N count
  // as magnitudes and the signs come from the travel. In the last case the centre (-1000, 0) is
  // 1414 from the start and 2000 from the end, and the difference of 586 nm is the 0.000586mm
  // reported. Moving it to (-599, -599) makes both radii about 1707, midway between the two.
  const reader_case cases[] = {
      {"full circle mode: the offsets are the centre",
       "S7X1000Y0\nS6X0Y1000M0N0\n",
       FORMAT_QUEST,
       full_circles(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 cw"}},
      {"the centre takes the origin as coordinates do",
       "S7X1000Y0\nS6X0Y1000M0N0\n",
       FORMAT_QUEST,
       with(full_circles(), [](plotter_definition& d) { d.x_offset = 5000; }),
       {"L1 arc 00 0 5000 0 6000 0 5000 1000 cw"}},
      {"J is a centre offset as in Gerber data",
       "S7X1000Y0\nS6X0Y1000M0J0\n",
       FORMAT_QUEST,
       full_circles(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 cw"}},
      // Travel right and down, counter-clockwise: (+I, +J).
      {"quadrant mode: the signs follow the travel",
       "S7X0Y1000\nS2G03X1000Y0M1000N1000\n",
       FORMAT_QUEST,
       nm(),
       {"L1 arc 00 0 1000 1000 0 1000 1000 0 ccw"}},
      // The magnitude is taken: the centre (-1000, 0) is off the circle.
      {"a negative offset in quadrant mode names I",
       "S7X0Y1000\nS6X1000Y0M-1000N0\n",
       FORMAT_QUEST,
       nm(),
       {"L1 arc 00 0 -599 -599 0 1000 1000 0 cw"},
       {"L1.GBR block 2: S6X1000Y0M-1000N0 - negative I code",
        "L1.GBR block 2: S6X1000Y0M-1000N0 - arc start/end radii mismatch = ",
        "0.000586mm  - adjusting center"},
       {0},
       {"Do you want full 360 arcs turned on?"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(QuestTest, CommentsAndIgnoredWords) {
  // A comment takes its line feed with it, so "S1X5Y5C move on" and "X6Y6" form one block. The
  // later coordinates replace the earlier ones and a single pad at 6,6 results. Besides the line
  // feed, each of * ; : $ and # ends a block. Answering no to the NC question turns T into a
  // syntax error, and the reading proceeds.
  const reader_case cases[] = {
      {"a comment line is skipped entirely",
       "CX500\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"the comment's line feed ends no block",
       "S1X5Y5C move on\nX6Y6\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 6 6"}},
      {"R and its number are ignored",
       "R55S1X1Y1\nR\nS1X2Y2\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"percent and slash are ignored", "%/S1X1Y1\n", FORMAT_QUEST, nm(), {"L1 pad 00 0 1 1"}},
      {"A is a syntax error",
       "A1\nS1X1Y1\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: A1 - Syntax error - proceeding"}},
      {"every block end",
       "S1X1Y1*S1X2Y2;S1X3Y3:S1X4Y4$S1X5Y5#\n",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2", "L1 pad 00 0 3 3", "L1 pad 00 0 4 4",
        "L1 pad 00 0 5 5"}},
      {"T asks whether it is NC data",
       "T1\n",
       FORMAT_QUEST,
       nm(),
       {},
       {"L1.GBR block 1: T1 - Syntax error - proceeding"},
       {0},
       {"T code encountered - is this NC data?"}},
  };
  for (const reader_case& c : cases) run(c);
}

}  // namespace
