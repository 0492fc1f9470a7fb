// The NC drill and rout variant of the word-address parser on small files:
// holes, rout paths and arcs by radius, the words that only NC data have,
// and Gerber data that turn out to be NC data.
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

// Most tests here are tables: a case gives a name, the data, format and definition, then the
// expected dump and, where needed, the messages, the answers to questions, the questions
// themselves and the result. Tests that look at the rack or at the layer's set afterwards call
// read directly and do their own setup. With nm() as the definition, the dump shows coordinates as
// written in the data.
class NcTest : public ReaderCaseTest {
 protected:
  void TearDown() override {
    // The rack is global, and some cases extend it up to 254 tools, so it must not stay for the
    // next test.
    drill_rack_reset();
    ReaderTest::TearDown();
  }
  // The layer has to point at the rack set for T words to find the three tools T1 to T3. A case
  // that uses T4 or higher therefore tests a missing tool.
  void prepare(const reader_case&) override {
    layer_table[0].aperture_set = RACK_SET;
    install_rack(3);
  }
};

TEST_F(NcTest, DrillHoles) {
  // The fourth field of a pad is the tool's position, one less than its number: T3 is dumped as 2.
  // A T word with no coordinates stores nothing, and T0 leaves the current tool selected. The line
  // with G93 drills too, at (100,200), and the next X1Y1 counts from there and lands on (101,201).
  const reader_case cases[] = {
      {"each coordinate line drills with the tool",
       "T1\nX1000Y1000\nX2000Y1000\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1000 1000", "L1 pad 00 0 2000 1000"}},
      {"tool changes",
       "T3\nX1Y1\nT2\nX2Y2\nY3\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 2 1 1", "L1 pad 00 1 2 2", "L1 pad 00 1 2 3"}},
      {"T0 keeps the tool before it",
       "T2\nX1Y1\nT0\nX2Y2\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 1 1 1", "L1 pad 00 1 2 2"}},
      {"T0 on its own stores nothing", "T1\nT0\n", FORMAT_DRILL, nm(), {}},
      {"a tool and a hole on one line", "T2X5Y6\n", FORMAT_DRILL, nm(), {"L1 pad 00 1 5 6"}},
      {"without modal flashes every line still drills",
       "T1\nX1Y1\nX2Y2\n",
       FORMAT_DRILL,
       with(nm(), [](plotter_definition& d) { d.modal_tool_peck = 0; }),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"G01 in drill mode still drills", "T1\nG01X1Y1\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"the definition's offset is the origin",
       "T1\nX1Y1\n",
       FORMAT_DRILL,
       with(nm(),
            [](plotter_definition& d) {
              // The offset is added to each coordinate: X1 becomes 1 + 100 = 101 and Y1 becomes 1
              // - 100 = -99.
              d.x_offset = 100;
              d.y_offset = -100;
            }),
       {"L1 pad 00 0 101 -99"}},
      {"G93 makes the line's position the origin",
       "T1\nG93X100Y200\nX1Y1\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 100 200", "L1 pad 00 0 101 201"}},
      {"carriage returns", "T1\r\nX1Y1\r\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"G05 after routing drills again",
       "T1\nG00X0Y0\nG05\nX7Y7\n",
       FORMAT_ROUT,
       nm(),
       {"L1 pad 00 0 7 7"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(NcTest, WordsReadAndIgnored) {
  // In the header case the new format takes over at the percent sign. With two whole digits and
  // trailing zeros left out, X1 means 10.0000 inches, or 254000000 nm, although the definition
  // passed in is in nanometre steps. M02 does not end the data, but M30 does: what follows it
  // raises a question, and answering No returns 0 and keeps the hole already drilled. M15 and M16
  // in drill mode count as the same error, so the second is only reported as a repeat.
  const reader_case cases[] = {
      {"a header read to its percent sign: inch, 2.4 digits, trailing zeros left out",
       "M48\nINCH,LZ\nT1C0.035\nT2C0.04\n%\nT1\nX1Y1\nM30\n", FORMAT_DRILL, nm(),
       {"L1 pad 00 0 254000000 254000000"},
       {"L1.GBR block 5: % - switching to embedded data format",
        "L1.GBR block 6: T1 - drill rack sizes replaced by the file's tool sizes"}},
      {"spindle speed and feed", "T1S3000F200\nX1Y1\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"dwell", "T1\nG04\nX1Y1\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"comment in parentheses",
       "T1\n(X9Y9 drill here)X1Y1\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"slash skips the line", "T1\n/X9Y9\nX1Y1\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"M47 skips the line", "T1\nM47 X9Y9\nX1Y1\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      {"percent, M02, M71 and M72",
       "%\nM72\nM71\nM02\nT1\nX1Y1\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"every block end",
       "T1\nX1Y1*X2Y2;X3Y3:X4Y4$X5Y5#\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2", "L1 pad 00 0 3 3", "L1 pad 00 0 4 4",
        "L1 pad 00 0 5 5"}},
      {"rout words in drill mode are ignored codes",
       "M15\nM16\n",
       FORMAT_DRILL,
       nm(),
       {},
       {"L1.GBR block 1: M15 - ignoring code M15", "Error repeated 1 time "}},
      {"T without a number",
       "T\n",
       FORMAT_DRILL,
       nm(),
       {},
       {"L1.GBR block 1: T - Syntax error - proceeding"}},
      {"data after the end",
       "T1\nX1Y1\nM30\nX2Y2\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 4: X2Y2 - end of data (M30) before end of file"},
       {0, 1},
       {"Do you wish to continue?", "Do partial plot?"},
       0},
  };
  for (const reader_case& c : cases) run(c);
}

// A trace needs the tool down. G01 and M15 lower it, while M16, M17 and any T word, even T0, lift
// it. With the tool up a coordinate only changes the position from which the next cut starts.
TEST_F(NcTest, RoutPaths) {
  // The position starts at (0,0), so a first G01X1000Y0 already cuts from the origin, while
  // G01X0Y0 has no length and stores nothing. After T2, X2000Y0 is a move, and the G01 that
  // follows lowers the tool there and cuts from 2000 to 3000. With draw suppression G01 does not
  // lower the tool, and only M15 starts the cut.
  const reader_case cases[] = {
      {"lowering the tool where it stands cuts nothing",
       "T1\nG01X0Y0\nX1000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 1000 0"}},
      {"after M16 coordinates only move",
       "T1\nG01X0Y0\nX1000Y0\nM16\nX2000Y0\nX3000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 1000 0"}},
      {"M15 lowers it again",
       "T1\nG01X1000Y0\nM17\nX2000Y0\nM15\nX3000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 1000 0", "L1 trace 00 0 2000 0 3000 0"}},
      {"a tool change lifts the tool",
       "T1\nG01X1000Y0\nT2\nX2000Y0\nG01X3000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 1000 0", "L1 trace 00 1 2000 0 3000 0"}},
      {"even T0 lifts it",
       "T1\nG01X1000Y0\nT0\nX2000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 1000 0"}},
      {"G00 in drill data starts routing",
       "T1\nG00X0Y0\nM15\nG01X100Y0\nM16\nX500Y500\n",
       FORMAT_DRILL,
       nm(),
       {"L1 trace 00 0 0 0 100 0"}},
      {"draw suppression leaves the tool up at G01",
       "T1\nG01X100Y0\nM15\nX200Y0\n",
       FORMAT_ROUT,
       with(nm(), [](plotter_definition& d) { d.nc_draw_suppression = 1; }),
       {"L1 trace 00 0 100 0 200 0"}},
      {"real rout data",
       "T1\nG00X2550Y80000\nM15\nG01Y79500\nY80500\nM16\nG00X100Y100\n",
       FORMAT_DRILL,
       nm(),
       {"L1 trace 00 0 2550 80000 2550 79500", "L1 trace 00 0 2550 79500 2550 80500"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Two circles of a given radius pass through start and end, and the direction and the sign of the
// radius together pick one. A positive radius gives the shorter arc, with its centre to the left
// of the path for G03 and to the right for G02. A negative one takes the other centre and so the
// longer arc.
TEST_F(NcTest, ArcsByRadius) {
  // An arc is dumped as centre, start and end. In the first four cases the chord is about 1414
  // long, shorter than the diameter of 2000, so both centres exist. At a chord of exactly 2000
  // they fall together at its middle, and at 3000 there is none, so a straight trace is stored. If
  // start and end are equal, a radius cannot fix the centre: quadrant mode stores nothing and says
  // nothing, and full-circle mode reports it once, so the G03 at the end adds no second message.
  const reader_case cases[] = {
      // From (0,0) to (1000,1000): the centre is (0,1000) or (1000,0).
      {"counter-clockwise, positive radius: the left centre",
       "T1\nM15\nG03X1000Y1000R1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 0 1000 0 0 1000 1000 ccw"}},
      {"clockwise, positive radius: the right centre",
       "T1\nM15\nG02X1000Y1000R1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 1000 0 0 0 1000 1000 cw"}},
      {"clockwise, negative radius: the left centre",
       "T1\nM15\nG02X1000Y1000R-1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 0 1000 0 0 1000 1000 cw"}},
      {"counter-clockwise, negative radius: the right centre",
       "T1\nM15\nG03X1000Y1000A-1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 1000 0 0 0 1000 1000 ccw"}},
      {"a half circle is centred on the chord",
       "T1\nM15\nG02X2000Y0R1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 1000 0 0 0 2000 0 cw"}},
      {"the radius stays for the next arc",
       "T1\nM15\nG02X2000Y0R1000\nX4000Y0\n",
       FORMAT_ROUT,
       nm(),
       {"L1 arc 00 0 1000 0 0 0 2000 0 cw", "L1 arc 00 0 3000 0 2000 0 4000 0 cw"}},
      {"R in drill data starts routing",
       "T1\nR1000\nM15\nG02X2000Y0\n",
       FORMAT_DRILL,
       nm(),
       {"L1 arc 00 0 1000 0 0 0 2000 0 cw"}},
      {"a chord longer than the diameter is a straight cut",
       "T1\nM15\nG02X3000Y0R1000\n",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 3000 0"}},
      {"without a radius",
       "T1\nM15\nG02X2000Y0\n",
       FORMAT_ROUT,
       nm(),
       {},
       {"L1.GBR block 3: G02X2000Y0 - zero-radius arc - not drawn"}},
      {"a full circle by radius in quadrant mode is nothing",
       "T1\nM15\nG02X0Y0R500\n",
       FORMAT_ROUT,
       nm(),
       {}},
      {"a full circle by radius has no centre",
       "T1\nM15\nG02R500\nG02X0Y0\nX1000Y0\nG03X1000Y0\n",
       FORMAT_ROUT,
       full_circles(),
       {"L1 arc 00 0 500 0 0 0 1000 0 cw"},
       {"L1.GBR block 4: G02X0Y0 - full circle given only by its radius - not drawn ",
        "(reported once per file)"}},
      {"a full circle with its centre is drawn",
       "T1\nM15\nG02X0Y0I500J0\n",
       FORMAT_ROUT,
       full_circles(),
       {"L1 arc 00 0 500 0 0 0 0 0 cw"}},
  };
  for (const reader_case& c : cases) run(c);
}

// The radius is exactly half the chord, so the centre must lie at 5 mm on the line itself. If R
// were filled up with zeros like X, 5000 would become 50.000 mm and the centre would move far off
// the chord.
TEST_F(NcTest, RadiusTakesNoTrailingZeros) {
  // 2.3 mm with trailing zeros: X10 is 10.000 mm, but R5000 is 5.000 mm.
  reader_case c{"trailing zeros",
                "T1\nM15\nG02X10Y0R5000\n",
                FORMAT_ROUT,
                definition(2, 3, PDF_ZERO_TRAILING, PDF_UNITS_MM),
                {"L1 arc 00 0 5000000 0 0 0 10000000 0 cw"}};
  run(c);
}

// Adding T5 to a rack of three also creates T4, so the later T4 is found without a question, and
// one answer and one pair of messages are enough for both tools.
TEST_F(NcTest, MissingToolsExtendTheRack) {
  release_layer_storage(0);
  layer_table[0].aperture_set = RACK_SET;
  install_rack(3);
  message_capture capture({1});
  EXPECT_EQ(read("T5\nX1Y1\nT4\nX2Y2\n", nm(), 0, FORMAT_DRILL), 1);
  EXPECT_EQ(dump(), (lines{"L1 pad 00 4 1 1", "L1 pad 00 3 2 2"}));
  EXPECT_EQ(texts(capture), (lines{"L1.GBR block 1: T5 - Tool T05 is not in the drill rack",
                                   "L1.GBR block 1: T5 - Added to list"}));
  // This check has to stop the test on failure, because entry 4 is read below and exists only when
  // the rack has five tools.
  ASSERT_EQ(drill_rack_count(), 5);
  EXPECT_EQ(drill_rack_changed(), 1);
  // The file gives no size for T5, so the added entry has diameter 0.
  EXPECT_EQ(decode_rack_entry(rack_entry_at(drill_rack(), 4)).diameter, 0);
}

// No rack holds more than 254 drills: T255 is out of range, not a reason to
// ask for adding it.
TEST_F(NcTest, ToolsNoRackCanHoldStopTheFile) {
  release_layer_storage(0);
  layer_table[0].aperture_set = RACK_SET;
  install_rack(3);
  // The only question is the one about the partial plot, and it takes the first answer. The read
  // returns 0 even though that answer is Yes.
  message_capture capture({1, 0});
  EXPECT_EQ(read("T1\nX1Y1\nT255\nX2Y2\n", nm(), 0, FORMAT_DRILL), 0);
  EXPECT_EQ(texts(capture),
            (lines{"L1.GBR block 3: T255 - Tool T255 is out of range (T1-T254)"}));
  EXPECT_EQ(capture.questions(), (lines{"Do partial plot?"}));
}

// Tool numbers no rack can hold are reported as out of range and never
// offered for adding (Yes is ready as the answer, and never asked for); a
// hole without a tool names the tool.
TEST_F(NcTest, ToolsOutOfRangeAndNoToolSelected) {
  // 4294967297 is 2^32 + 1 and would wrap to T1 if it were cut to 32 bits, so the case shows that
  // the range is checked on the full number. T254 is the last one accepted and is dumped at
  // position 253. A tool out of range stops the file, while a hole or path without any tool is
  // reported and left out.
  const reader_case cases[] = {
      {"T300",
       "T1\nX1Y1\nT300\nX2Y2\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 3: T300 - Tool T300 is out of range (T1-T254)"},
       {1, 1},
       {"Do partial plot?"},
       0},
      {"a negative tool says why reading stops",
       "T-2\nX1Y1\n",
       FORMAT_DRILL,
       nm(),
       {},
       {"L1.GBR block 1: T-2 - Tool T-2 is out of range (T1-T254)"},
       {1, 1},
       {"Do partial plot?"},
       0},
      {"beyond 32 bits: the number as read",
       "T4294967297\n",
       FORMAT_ROUT,
       nm(),
       {},
       {"L1.GBR block 1: T4294967297 - Tool T4294967297 is out of range (T1-T254)"},
       {1, 1},
       {"Do partial plot?"},
       0},
      {"the largest tool a rack holds is added",
       "T254\nX1Y1\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 253 1 1"},
       {"L1.GBR block 1: T254 - Tool T254 is not in the drill rack",
        "L1.GBR block 1: T254 - Added to list"},
       {1},
       {"Do you want to automatically add to the list?"}},
      {"a hole without a tool",
       "X1Y1\n",
       FORMAT_DRILL,
       nm(),
       {},
       {"L1.GBR block 1: X1Y1 - no tool selected - not drawn"}},
      {"a rout path without a tool",
       "G01X1Y1\n",
       FORMAT_ROUT,
       nm(),
       {},
       {"L1.GBR block 1: G01X1Y1 - no tool selected - not drawn"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Neither a rack nor an aperture set is prepared here. The T word itself has to create the rack,
// after a Yes, and move the layer to it.
TEST_F(NcTest, AMissingRackIsMadeWhileReading) {
  release_layer_storage(0);
  layer_table[0].aperture_set = 0;
  message_capture capture({1});
  EXPECT_EQ(read("T2\nX1Y1\n", nm(), 0, FORMAT_DRILL), 1);
  EXPECT_EQ(dump(), lines{"L1 pad 00 1 1 1"});
  EXPECT_EQ(layer_table[0].aperture_set, RACK_SET);
  // T2 needs the place before it as well, so the new rack has two tools and the hole is at
  // position 1.
  EXPECT_EQ(drill_rack_count(), 2);
  EXPECT_STREQ(drill_rack_name(), "UNTITLED");
}

// A T word in Gerber data leads to a question, and the answer decides how the rest of the same
// file is read. Both ways the read returns 1, and the pad flashed with D10 before the T word
// stays.
TEST_F(NcTest, GerberDataWithAToolWord) {
  struct Switch {
    const char* name;
    int answer;
    int set;
    lines dump;
    lines messages;
  };
  // After Yes, T2 selects position 1 of the rack and line feeds end blocks, so X5Y5 and X6Y6 are
  // two holes. After No, the same two lines form one block in which the later values win, which
  // leaves a single flash at (6,6) with D10.
  const Switch cases[] = {
      {"Yes: read on as drill data", 1, RACK_SET,
       {"L1 pad 00 0 1 1", "L1 pad 00 1 5 5", "L1 pad 00 1 6 6"}, {}},
      // The Gerber data's last block (its line feeds end no block) has no
      // "*" and still flashes at the end of the file.
      {"No: a syntax error", 0, 0, {"L1 pad 00 0 1 1", "L1 pad 00 0 6 6"},
       {"L1.GBR block 3: T2* - Syntax error - proceeding"}},
  };
  for (const Switch& c : cases) {
    SCOPED_TRACE(c.name);
    release_layer_storage(0);
    install_list(0, {{10, APT_ROUND, 100000}});
    // The rack is installed in both cases, so that after Yes the tool T2 is found and no second
    // question about adding it comes up.
    install_rack(3);
    // The layer starts on the aperture list, so finding RACK_SET after the read proves that the
    // answer caused the switch.
    layer_table[0].aperture_set = 0;
    message_capture capture({c.answer});
    EXPECT_EQ(read("D10*X1Y1D03*T2*\nX5Y5\nX6Y6\n", nm(), 0, FORMAT_GERBER), 1);
    EXPECT_EQ(dump(), c.dump);
    EXPECT_EQ(layer_table[0].aperture_set, c.set);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(capture.questions(), lines{"T code encountered - is this NC data?"});
  }
}

}  // namespace
