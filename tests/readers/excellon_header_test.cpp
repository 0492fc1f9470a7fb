// Excellon drill files with their own headers: units, zeros and digits in
// place of the plotter definition's (for that file only), tool sizes into
// the rack, T0, comment lines, and header lines no reading can use.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/format_sniff.h"
#include "readers/read_framework.h"
#include "tests/readers/reader_fixture.h"

namespace {

using lines = std::vector<std::string>;
using sizes = std::vector<int32_t>;

// 1 nm per digit in millimetres, leading zeros left out.
plotter_definition nm() { return definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_MM); }

// One row of a test table: the bytes of a file and what reading them must leave behind. The rows
// are brace lists filled by position, so a new field belongs at the end with a default, or the
// later values of the rows land in the wrong fields.
struct Case {
  const char* name;
  std::string data;
  // Lines as the fixture's dump() gives them: layer, kind, flags, position in the rack, then x and
  // y in nm. Positions count from 0, so a hole of T1 shows position 0.
  lines dump;
  sizes rack;               // the rack's diameters afterwards
  lines messages = {};
  // With 3 the rack holds 100000, 200000 and 300000 nm. With 0 none is loaded, and the file has to
  // make its own.
  int rack_before = 0;      // drills of a rack loaded before (100000 nm * position + 1)
  // One digit is 1 nm here, so a row whose header gives no units expects X12345 to be stored as
  // 12345.
  plotter_definition pdf = nm();
  int result = 1;
};

// Runs table rows through the reader with layer 0 on the drill rack. The rack is shared state
// outside the layers, so it is reset before each row as well as after each test.
class ExcellonTest : public ReaderTest {
 protected:
  // The rack would outlive the test, and the next one would find drills it never loaded. The base
  // class still has to clean up its own part.
  void TearDown() override {
    drill_rack_reset();
    ReaderTest::TearDown();
  }
  // Reads the diameters back in rack order, where tool Tn has position n - 1. A missing rack gives
  // an empty list, which is what rows with {} expect; the test of r has to come before set_count
  // for that.
  sizes rack() const {
    sizes out;
    const uint8_t* r = drill_rack();
    for (int p = 0; r && p < set_count(r); ++p) {
      out.push_back(get_i32(rack_entry_at(r, p) + RKE_DIAMETER));
    }
    return out;
  }
  // Sets up a clean layer and rack, reads the row's file and compares everything it left: result,
  // pictures, rack, messages and questions. The checks are EXPECTs, so one difference does not
  // hide the others of the same row.
  void run(const Case& c) {
    SCOPED_TRACE(c.name);
    // Without this the pads of the row before would still be in the dump.
    release_layer_storage(0);
    drill_rack_reset();
    layer_table[0].aperture_set = RACK_SET;
    // Has to follow the reset, which would throw these drills away again.
    if (c.rack_before) install_rack(c.rack_before);
    // Made after the setup and given no answers: the rows are chosen so that the reader has
    // nothing to ask, and the list of questions is checked to be empty below.
    message_capture capture;
    EXPECT_EQ(read(c.data, c.pdf, 0, FORMAT_DRILL), c.result);
    EXPECT_EQ(dump(), c.dump);
    EXPECT_EQ(rack(), c.rack);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(capture.questions(), lines{});
    // The header held for its own file only.
    EXPECT_TRUE(plotter_definition_same(pdf_, c.pdf));
  }
};

// Expected where the file's own format differs from the definition in use. Rows whose header gives
// nothing but sizes, or nothing usable, do not list it.
const char* const SWITCHING = "switching to embedded data format";
// Builds the message text for layer 0. Blocks count from 1 and comment lines count too, so in a
// file of M48, INCH,TZ, T1C0.04 and % the last is block 4. A long message comes back in several
// lines; there the rows give at() the first piece and list the rest as plain strings.
std::string at(int block, const std::string& text, const std::string& message) {
  return "L1.GBR block " + std::to_string(block) + ": " + text + " - " + message;
}

// Each row works out one number by hand. Inches with 2.4 digits have 2540 nm to the digit: with
// TZ, X12345 is 12345 * 2540 = 31356300. With LZ the number is first filled up to six digits, so
// it is 123450 * 2540 = 313563000. Millimetres with 3.3 digits have 1000 nm to the digit, and
// 0000.00 makes that 10000.
TEST_F(ExcellonTest, TheHeaderSaysHowNumbersAreWritten) {
  // The block in the expected message is where the switch is reported: the end of the header, be
  // it % or M95, or the M71 itself when that comes after the header.
  const Case cases[] = {
      {"inch, trailing zeros kept (TZ), 2.4 digits",
       "M48\nINCH,TZ\nT1C0.04\n%\nT1\nX12345Y6789\nM30\n",
       {"L1 pad 00 0 31356300 17244060"}, {1016000}, {at(4, "%", SWITCHING)}},
      {"inch, leading zeros kept (LZ)", "M48\nINCH,LZ\nT1C0.04\n%\nT1\nX12345Y6789\nM30\n",
       {"L1 pad 00 0 313563000 1724406000"}, {1016000}, {at(4, "%", SWITCHING)}},
      {"millimetres, TZ, 3.3 digits", "M48\nMETRIC,TZ\nT1C0.8\n%\nT1\nX12345Y6789\nM30\n",
       {"L1 pad 00 0 12345000 6789000"}, {800000}, {at(4, "%", SWITCHING)}},
      {"millimetres, LZ", "M48\nMETRIC,LZ\nT1C0.8\n%\nT1\nX12345Y6789\n",
       {"L1 pad 00 0 123450000 678900000"}, {800000}, {at(4, "%", SWITCHING)}},
      {"the digits of a 0000.00 format", "M48\nMETRIC,TZ,0000.00\nT1C0.8\n%\nT1\nX12345Y6789\n",
       {"L1 pad 00 0 123450000 67890000"}, {800000}, {at(4, "%", SWITCHING)}},
      {"the digits of a comment in the header",
       "M48\n; FILE_FORMAT=4:2\nMETRIC,LZ\nT1C0.8\n%\nT1\nX12345Y1\n",
       {"L1 pad 00 0 1234500000 1000000000"}, {800000}, {at(5, "%", SWITCHING)}},
      {"the digits of a comment before the header do not count",
       ";FILE_FORMAT=4:2\nM48\nMETRIC,LZ\nT1C0.8\n%\nT1\nX12345\n",
       {"L1 pad 00 0 123450000 0"}, {800000}, {at(5, "%", SWITCHING)}},
      {"the definition's units and digits when the header has none", "M48\nT1C0.5\n%\nT1\nX12345\n",
       {"L1 pad 00 0 12345 0"}, {500000}},
      {"numbers with a point are whole units", "M48\nMETRIC\nT1C0.8\n%\nT1\nX12.5Y-3.25\nX10Y5\n",
       {"L1 pad 00 0 12500000 -3250000", "L1 pad 00 0 10000 5000"}, {800000},
       {at(4, "%", SWITCHING)}},
      {"inches with a point", "M48\nINCH\nT1C0.04\n%\nT1\nX1.5Y.25\n",
       {"L1 pad 00 0 38100000 6350000"}, {1016000}, {at(4, "%", SWITCHING)}},
      {"ICI: incremental coordinates", "M48\nMETRIC,TZ\nICI\nT1C1\n%\nT1\nX1000Y1000\nX1000\n",
       {"L1 pad 00 0 1000000 1000000", "L1 pad 00 0 2000000 1000000"}, {1000000},
       {at(5, "%", SWITCHING)}},
      {"ICI,OFF after ICI", "M48\nMETRIC,TZ\nICI\nICI,OFF\nT1C1\n%\nT1\nX1000Y1000\nX1000\n",
       {"L1 pad 00 0 1000000 1000000", "L1 pad 00 0 1000000 1000000"}, {1000000},
       {at(6, "%", SWITCHING)}},
      {"G91 in the header", "M48\nMETRIC,TZ\nG91\nT1C1\n%\nT1\nX1000\nX1000\n",
       {"L1 pad 00 0 1000000 0", "L1 pad 00 0 2000000 0"}, {1000000}, {at(5, "%", SWITCHING)}},
      {"G90 in the header where the definition is incremental",
       "M48\nG90\nT1C1\n%\nT1\nX1000\nX1000\n",
       {"L1 pad 00 0 1000 0", "L1 pad 00 0 1000 0"}, {1000000}, {at(4, "%", SWITCHING)}, 0,
       [] {
         // The same format as the other rows but incremental. If G90 were ignored, the second
         // X1000 would add up to 2000 instead of staying at 1000.
         plotter_definition d = nm();
         d.abs_inc = PDF_INCREMENTAL;
         return d;
       }()},
      {"M72 before the header: inches, 2.4 digits",
       "G90\nM72\nM48\nT1C0.012\n%\nT1\nX69724Y10689\nM30\n",
       {"L1 pad 00 0 177098960 27150060"}, {304800}, {at(5, "%", SWITCHING)}},
      {"M71 after the header: millimetres, also for the sizes",
       "M48\nT01C.864\n%\nG90\nM71\nT01\nX40500Y6270\nM30\n",
       {"L1 pad 00 0 40500000 6270000"}, {864000}, {at(5, "M71", SWITCHING)}},
      {"M95 ends the header", "M48\nMETRIC,TZ\nT1C1\nM95\nT1\nX1000\n", {"L1 pad 00 0 1000000 0"},
       {1000000}, {at(4, "M95", SWITCHING)}},
      {"a second, empty header", "M48\nMETRIC,TZ\nT1C1\n%\nM48\n%\nT1\nX1000\n",
       {"L1 pad 00 0 1000000 0"}, {1000000}, {at(4, "%", SWITCHING)}},
      {"machine statements are passed over",
       "M48\nVER,1\nFMAT,2\nDETECT,ON\nATC,ON\nR,H\n/\nMETRIC,TZ\nT1C1\n%\nT1\nX1000\n",
       {"L1 pad 00 0 1000000 0"}, {1000000}, {at(10, "%", SWITCHING)}},
      {"CR LF line ends and blanks", "M48\r\n INCH , TZ \r\nT1 C0.04\r\n%\r\nT1\r\nX10000\r\n",
       {"L1 pad 00 0 25400000 0"}, {1016000}, {at(4, "% ", SWITCHING)}},
  };
  for (const Case& c : cases) run(c);
}

// Sizes go to the drill of their tool number, and numbers skipped on the way are left as 0: T2 and
// T3 alone give {0, 800000, 1000000}. T0 has no such place, so with a size it takes the drill
// after the others, here the second. A size changed in a loaded rack is reported at the first
// block after the header, and drills the file does not mention keep theirs.
TEST_F(ExcellonTest, ToolSizes) {
  const Case cases[] = {
      {"sizes with feeds and speeds, in any order",
       "M48\nMETRIC,TZ\nT2F00S00C0.8\nT3C1.0F200S100\n%\nT2\nX1Y1\nT3\nX2Y2\n",
       {"L1 pad 00 1 1000 1000", "L1 pad 00 2 2000 2000"}, {0, 800000, 1000000},
       {at(5, "%", SWITCHING)}},
      {"a size given again: the last one", "M48\nMETRIC\nT1C1\nT1C2\n%\nT1\nX1\n",
       {"L1 pad 00 0 1000 0"}, {2000000}, {at(5, "%", SWITCHING)}},
      {"sizes within the data, without a header", "%\nT1C0.5F200S100\nX1Y1\nT3C1.5\nX2Y2\nM30\n",
       {"L1 pad 00 0 1 1", "L1 pad 00 2 2 2"}, {500000, 0, 1500000}},
      {"a size within the data after a header", "M48\nINCH,TZ\n%\nT1C0.035\nX10000\n",
       {"L1 pad 00 0 25400000 0"}, {889000}, {at(3, "%", SWITCHING)}},
      {"a rack made for the file", "M48\nMETRIC\nT1C1\nT2C2\n%\n", {}, {1000000, 2000000},
       {at(5, "%", SWITCHING)}},
      {"the same sizes as the rack's: nothing to say",
       "M48\nT1C0.1\nT2C0.2\n%\nT2\nX1\n", {"L1 pad 00 1 1 0"}, {100000, 200000, 300000}, {}, 3},
      {"other sizes replace the rack's",
       "M48\nT1C0.1\nT2C0.25\n%\nT2\nX1\n", {"L1 pad 00 1 1 0"}, {100000, 250000, 300000},
       {at(5, "T2", "drill rack sizes replaced by the file's tool sizes")}, 3},
      {"a size for a drill beyond the rack", "M48\nT5C0.5\n%\nT5\nX1\n", {"L1 pad 00 4 1 0"},
       {100000, 200000, 0, 0, 500000}, {}, 2},
      {"T0: no tool", "M48\nMETRIC\nT1C1\n%\nT1\nX1Y1\nT0\nX2Y2\nT1\nX3Y3\n",
       {"L1 pad 00 0 1000 1000", "L1 pad 00 0 3000 3000"}, {1000000},
       {at(4, "%", SWITCHING), at(8, "X2Y2", "no tool selected - not drawn")}},
      {"T0 with a size is a tool of its own", "M48\nMETRIC\nT0C0.15\nT1C1\n%\nT0\nX1Y1\nT1\nX2Y2\n",
       {"L1 pad 00 1 1000 1000", "L1 pad 00 0 2000 2000"}, {1000000, 150000},
       {at(5, "%", SWITCHING),
        at(6, "T0", "T00 of this file is drawn with drill T02 of the rack")}},
      {"T0 of a file without a header keeps the tool", "T1C0.5\nX1Y1\nT0\nX2Y2\n",
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}, {500000}},
  };
  for (const Case& c : cases) run(c);
}

// A semicolon opens a comment when nothing but blanks stand before it on its line; after other
// characters it ends the block instead, and what follows is read as data, as in X1Y1;X2Y2.
TEST_F(ExcellonTest, CommentLines) {
  const Case cases[] = {
      {"letters of a comment are no words", "; A comment: T9, D10 and X9Y9\nT1C1\nX1Y1\n",
       {"L1 pad 00 0 1 1"}, {1000000}},
      {"an indented comment", "T1C1\n   ; Another\nX1Y1\n", {"L1 pad 00 0 1 1"}, {1000000}},
      {"comments before the header", "; Version : LOCAL\n; Format  : 3.3 / Absolute / MM\nM48\n"
       "METRIC,TZ\nT1C1\n%\nT1\nX1000\n",
       {"L1 pad 00 0 1000000 0"}, {1000000}, {at(6, "%", SWITCHING)}},
      {"a comment after the end", "T1C1\nX1Y1\nM30\n;LEADER 240 CHARACTERS\n",
       {"L1 pad 00 0 1 1"}, {1000000}},
      {"within a line \";\" still ends a block", "T1C1\nX1Y1;X2Y2\n",
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}, {1000000}},
  };
  for (const Case& c : cases) run(c);
}

// A line that cannot be used costs a message, not the file: the result stays 1 and a loaded drill
// keeps its 100000 nm. Two rows with refused digits differ in what follows. METRIC,TZ agrees with
// the definition in units and zeros, so no switch is reported, while INCH with 99:99 still changes
// the units and is.
TEST_F(ExcellonTest, HostileHeaderLines) {
  // QA to QQ, one statement more than the sixteen that are reported by name.
  std::string unknown17 = "M48\n";
  for (char c = 'A'; c < 'A' + 17; ++c) unknown17 += std::string("Q") + c + "\n";
  unknown17 += "%\n";
  lines named17;
  // M48 is block 1, so statement k stands in block 2 + k: QA in block 2, QP in block 17.
  for (int k = 0; k < 16; ++k) {
    // 'A' + k is an int and has to be made a char again before it can be appended.
    std::string s = std::string("Q") + static_cast<char>('A' + k);
    named17.push_back(at(2 + k, s, "header statement \"" + s + "\" not read"));
  }
  // The seventeenth statement, in block 18, gets the closing message in place of its name; any
  // after it would add nothing new to test.
  named17.push_back(at(18, "QQ", "further header statements not read"));
  // A rack of one drill (100000 nm) where the file gives no sizes, so that
  // no question is asked.
  const Case cases[] = {
      {"a tool number no rack holds", "M48\nT999C1\n%\n", {}, {100000},
       {at(2, "T999C1", "tool size not read - tool number out of range "), "(T0-T254): T999C1"}, 1},
      {"a size no drill has", "M48\nT1C99999999999\n%\n", {}, {},
       {at(4, "", "tool T01: size out of range - not read")}},
      {"a negative size", "M48\nT1C-1\n%\n", {}, {100000},
       {at(4, "", "tool T01: size out of range - not read")}, 1},
      {"a tool without a size", "M48\nT1F200\n%\n", {}, {100000},
       {at(2, "T1F200", "tool without a size: T1F200")}, 1},
      {"a size without a number", "M48\nT1C\n%\n", {}, {100000},
       {at(2, "T1C", "header statement \"T1C\" not read")}, 1},
      {"a size and words no one reads", "M48\nT1C1Q\n%\n", {}, {1000000},
       {at(2, "T1C1Q", "header statement \"T1C1Q\" not read")}},
      {"a zero format no one knows", "M48\nINCH,QZ\n%\n", {}, {100000},
       {at(2, "INCH,QZ", "header statement \"INCH,QZ\" not read"), at(3, "%", SWITCHING)}, 1},
      {"too many digits", "M48\nMETRIC,TZ,00000000000.000000000\n%\n", {}, {100000},
       {at(3, "%", "format 11.9 cannot be read - Whole Digits and "),
        "Precision may have at most 18 digits together"}, 1},
      {"ten decimals", "M48\nMETRIC,TZ,0.0000000000\n%\n", {}, {100000},
       {at(3, "%", "format 1.10 cannot be read - Precision must be 0-9")}, 1},
      {"a comment's digits beyond any reading", "M48\n;FILE_FORMAT=99:99\nINCH\n%\n", {}, {100000},
       {at(4, "%", "format 99.99 cannot be read - Precision must be 0-9"),
        at(4, "%", SWITCHING)},
       1},
      {"a comment's digits garbled", "M48\n;FILE_FORMAT=a:b\n;FILE_FORMAT=4:\n;FILE_FORMAT=\n%\n",
       {}, {100000}, {}, 1},
      {"a word of units no one knows", "M48\nINCHES\n%\n", {}, {100000},
       {at(2, "INCHES", "header statement \"INCHES\" not read")}, 1},
      {"an unknown statement twice is named once", "M48\nFOO\nFOO,1\n%\n", {}, {100000},
       {at(2, "FOO", "header statement \"FOO\" not read")}, 1},
      {"seventeen unknown statements", unknown17, {}, {100000}, named17, 1},
      {"the other command set", "M48\nFMAT,1\n%\n", {}, {100000},
       {at(2, "FMAT,1", "header statement \"FMAT,1\" not read")}, 1},
      // The block text shows 30 characters, the message the 80 kept of the line.
      {"a line of ten thousand characters", "M48\n" + std::string(10000, 'Q') + "\n%\n", {},
       {100000},
       {at(2, std::string(30, 'Q'), "header statement "), "\"" + std::string(74, 'Q'),
        std::string(6, 'Q') + "\" not read"},
       1},
      {"unprintable characters", "M48\nT1\x01" "C1\n%\n", {}, {100000},
       {"L1.GBR block 2: (unprintable character 1) - header statement \"T1?C1\" not ", "read"}, 1},
      {"the end of the file in the header", "M48\nMETRIC\nT1C1", {}, {1000000},
       {at(4, "", "end of file in the header"), at(4, "", SWITCHING)}},
      {"coordinates in the header", "M48\nMETRIC,TZ\nT1C1\nT1\nX1000\n", {}, {1000000},
       {at(4, "T1", "tool without a size: T1"),
        at(5, "X1000", "header without its end (%) - data follow"), at(5, "X1000", SWITCHING),
        at(5, "X1000", "no tool selected - not drawn")}},
      {"headers within headers", "M48\nM48\nM48\nMETRIC,TZ\n%\nT0\nX1\n", {}, {100000},
       {at(5, "%", SWITCHING), at(7, "X1", "no tool selected - not drawn")}, 1},
      {"a header of nothing but blanks and line feeds", "M48\n\n   \n\n", {}, {100000},
       {at(5, "", "end of file in the header")}, 1},
  };
  for (const Case& c : cases) run(c);
}

// Layers drawn with the rack keep their pictures: a second file whose tool
// sizes differ puts them on other drills, and says so.
TEST_F(ExcellonTest, SizesOtherLayersDrawWithStay) {
  // Both layers are put on one rack, empty at first, so that the second file meets the drills the
  // first one made.
  drill_rack_reset();
  layer_table[0].aperture_set = RACK_SET;
  layer_table[1].aperture_set = RACK_SET;
  message_capture capture;
  ASSERT_EQ(read("M48\nMETRIC\nT1C1\nT2C2\n%\nT1\nX1\nT2\nX2\n", nm(), 0, FORMAT_DRILL), 1);
  // Set by hand to mark layer 0 as holding a picture. That is what keeps its sizes in place; in
  // the ToolSizes table, with no such layer, a different size simply replaces the old one.
  layer_table[0].flags |= LAYER_HOLDS_DATA;
  // Drops the first file's messages, so that the comparison below sees those of the second file
  // alone.
  capture.clear();
  ASSERT_EQ(read("M48\nMETRIC\nT1C1\nT2C3\nT3C2\n%\nT1\nX1\nT2\nX2\nT3\nX3\n", nm(), 1,
                 FORMAT_DRILL),
            1);
  // T1 agrees and shares its drill. T2 wants 3 mm where layer 0 draws with 2 mm, and drill 3 goes
  // to the file's own T3, so T2 moves to drill 4. In the dump its pad therefore has position 3,
  // and that of T3 position 2.
  EXPECT_EQ(rack(), (sizes{1000000, 2000000, 2000000, 3000000}));
  EXPECT_EQ(dump(), (lines{"L1 pad 00 0 1000 0", "L1 pad 00 1 2000 0", "L2 pad 00 0 1000 0",
                           "L2 pad 00 3 2000 0", "L2 pad 00 2 3000 0"}));
  // The move of T02 is reported at the first block after the header, which is why the message
  // shows the text T1.
  EXPECT_EQ(texts(capture), (lines{"L2.GBR block 6: % - switching to embedded data format",
                                   "L2.GBR block 7: T1 - T02 of this file is drawn with drill "
                                   "T04 of the rack"}));
  // The rack keeps the name it got from the first file, although the second one added drills to
  // it.
  EXPECT_STREQ(drill_rack_name(), "L1.RCK");
}

// Headers cut, spliced and salted with random bytes, read into two layers
// that share the rack, under random definitions and answers: every file
// ends with a result, and the definition is the one it started as.
TEST_F(ExcellonTest, SplicedHeadersEndCleanly) {
  // Most pieces have no line end, so neighbours run together into words no table lists. Several
  // sit on a limit: T254 is the highest tool number accepted and T255 the first one refused.
  const char* const pieces[] = {
      "M48\n", "%\n", "M95\n", "INCH", "METRIC", ",LZ", ",TZ", ",000.000", ",00.0000",
      ",0000000000000000000.0", "\n", "\r\n", "T", "T0", "T1", "T254", "T255", "T99999999999",
      "C", "C0.8", "C.035", "C-1", "C99999999999999999999", "C1e9", "F200", "S3000", "B", "Z+0.1",
      ";", "; A comment with T9 and X9Y9", ";FILE_FORMAT=", "2:4", "99:99", ":", "ICI", ",ON",
      ",OFF", "G90", "G91", "G85", "M71", "M72", "FMAT,1", "FMAT,2", "VER,1", "X", "Y", "X1000",
      "Y-250", "X1.5", "Y.", "M30", "M15", "M16", "G00", "G01", "R5", " ", "\x07", "\xff",
  };
  // A fixed seed: the round number in a failure's trace is enough to meet the same file again with
  // the same build.
  std::mt19937 rng(20261231);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int layer = round % 2;
    // Clears the layer about to be read and leaves the other with what an earlier round stored, so
    // sizes can clash across layers.
    release_layer_storage(layer);
    // Rounds 0, 7, 14 and so on start from nothing. In between, the rack goes on from file to file
    // and can fill up.
    if (round % 7 == 0) {
      for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
      drill_rack_reset();
    }
    layer_table[layer].aperture_set = RACK_SET;
    std::string data;
    // The count is drawn once, from 0 to 49, so an empty file can come up too.
    for (size_t i = rng() % 50; i > 0; --i) {
      if (rng() % 6 == 0) {
        // Up to eleven bytes of any value, zero included. The data must therefore be passed on
        // with its length, not as a C string.
        for (unsigned n = rng() % 12; n > 0; --n) data += static_cast<char>(rng());
      } else {
        data += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
      }
    }
    plotter_definition d = definition(static_cast<int>(rng() % 7), static_cast<int>(rng() % 7),
                                      static_cast<int>(rng() % 4), static_cast<int>(rng() % 2));
    d.abs_inc = static_cast<uint8_t>(rng() % 2);
    d.modal_tool_peck = static_cast<uint8_t>(rng() % 2);
    std::vector<int> answers;
    // The cast comes before the subtraction because rng() is unsigned: 0 - 1 would wrap round
    // instead of giving -1. The answers run from -1 to 1.
    for (int i = 0; i < 10; ++i) answers.push_back(static_cast<int>(rng() % 3) - 1);
    message_capture capture(answers, 1);
    // About two files in three are read as drill data and the others as rout data.
    int result = read(data, d, layer, rng() % 3 ? FORMAT_DRILL : FORMAT_ROUT);
    // The content is random, so no particular result can be expected, just one within the range;
    // the value is printed if it is not.
    EXPECT_TRUE(result >= -1 && result <= 1) << result;
    // Holds also for files that break off inside a header, after units or digits were already
    // switched.
    EXPECT_TRUE(plotter_definition_same(pdf_, d));
    // However many sizes the rounds have piled up, the rack must not grow beyond its limit.
    EXPECT_LE(drill_rack_count(), RACK_MAX);
    // The same bytes go through the format guess as well. Its answer is not looked at; the call
    // just has to come back.
    sniff_bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

}  // namespace
