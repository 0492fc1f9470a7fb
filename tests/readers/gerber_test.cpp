// The Gerber reader on small files: what is stored, what is reported and
// asked, and how each file ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "tests/readers/reader_case.h"

namespace {

// Reads short data texts into one layer and compares what comes out with what is expected: the
// stored records written as text lines, the messages, the questions asked and the return value.
// Most tests are tables whose rows go one at a time through run(), which has prepare() install the
// aperture list anew; the others call read() themselves under a message_capture that supplies the
// answers and keeps the texts. nm() starts a reading with one nanometre per digit, so stored
// numbers can be compared with the data by eye. A record names its aperture by its place in the
// list, not by its D code.
class GerberTest : public ReaderCaseTest {
 protected:
  // The base is set up first and the list is put on top of it, so that tests calling read()
  // directly, without run() and its prepare(), find the same list.
  void SetUp() override {
    ReaderTest::SetUp();
    SetUpList();
  }
  // The order of the rows is what the expected records depend on: D10 is written as 0, D11 as 1
  // and D12 as 2, and a code added during a reading becomes 3. Inserting a row anywhere but at the
  // end would change the aperture number in many tables. The sizes are in nanometres, so D10 is
  // 0.1 mm across.
  void SetUpList() {
    install_list(0, {{10, APT_ROUND, 100000}, {11, APT_DRAW, 50000}, {12, APT_DRAW, 20000}});
  }
  // The list is installed again for each row because a reading can change it: the row that adds
  // E32768 would otherwise leave a fourth entry behind for the rows after it.
  void prepare(const reader_case&) override { SetUpList(); }
};

// The position starts at 0,0, and a coordinate that is left out keeps its last value. In the
// second row X2000D11 selects an aperture and therefore only moves, to 2000,1000, although D01 was
// in force; the next draw starts there. D03 without a coordinate flashes at the current position
// again.
TEST_F(GerberTest, DrawsFlashesAndMoves) {
  const reader_case cases[] = {
      {"select then draw",
       "D10*X1000Y1000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 0 0 1000 1000"}},
      {"selection after a coordinate only moves",
       "D10*X1000Y1000D01*X2000D11*X3000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 0 0 1000 1000", "L1 trace 00 1 2000 1000 3000 1000"}},
      {"D03 flashes without a coordinate and stays on",
       "D10*X500Y-250D03*D03*X7Y8*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 500 -250", "L1 pad 00 0 500 -250", "L1 pad 00 0 7 8"}},
      {"without modal flashes D03 is one flash",
       "D10*X1Y1D03*X2Y2*X3Y3D03*",
       FORMAT_GERBER,
       with(nm(), [](plotter_definition& d) { d.modal_tool_peck = 0; }),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 3 3"}},
      {"D02 moves, D01 draws from there",
       "D11*X5Y5D02*X9D01*Y9*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 5 5 9 5", "L1 trace 00 1 9 5 9 9"}},
      {"incremental coordinates",
       "G91*D10*X100Y100D02*X100Y0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 100 100 200 100"}},
      {"the definition's offset is the origin",
       "D10*X1Y1D03*",
       FORMAT_GERBER,
       with(nm(),
            [](plotter_definition& d) {
              // The offset is added to what the data say: 1 + 5000 gives 5001 and 1 - 7 gives -6.
              // The two differ in size and sign so that a mix-up of the axes would show.
              d.x_offset = 5000;
              d.y_offset = -7;
            }),
       {"L1 pad 00 0 5001 -6"}},
      {"G93 makes the block's position the origin",
       "D10*X100Y100G93*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 101 101"}},
      {"line breaks and blanks between words",
       "D10*\r\nX1 Y2D03*\nX3\nY4D03*\n",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 2", "L1 pad 00 0 3 4"}},
      {"a number without its letter is ignored",
       "D10*X1Y1 44D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"every block end",
       "D10$X1Y1D03#X2Y2D03;X3Y3D03:X4Y4D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2", "L1 pad 00 0 3 3", "L1 pad 00 0 4 4"}},
      {"N, G54 and D07 change nothing",
       "N10D10*G54D07X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"an empty file", "", FORMAT_GERBER, nm(), {}},
  };
  for (const reader_case& c : cases) run(c);
}

// Stored coordinates are nanometres whatever the units of the data, and each is rounded once from
// its exact product. At 2.6 inch a digit is 25.4 nm, so 3 digits are 76.2 and give 76; rounding
// the scale to 25 first would give 75. At 2.7 inch 25 digits are 63.5, which goes to 64, and -25
// to -64.
TEST_F(GerberTest, NumberFormats) {
  // With trailing zeros in 2.3 format the digits are counted from the left and filled up to five:
  // X5 means 50000, or 50 mm, and Y05 means 05000, or 5 mm. A number with more than five digits is
  // not filled, so Y123456 is 123.456 mm. A decimal point outside Decimal format does not change
  // the scale: X1.5 is one and a half digits of 1000 nm, hence 1500.
  const reader_case cases[] = {
      {"2.3 inch leading",
       "D10*X1000Y-25D03*",
       FORMAT_GERBER,
       definition(),
       {"L1 pad 00 0 25400000 -635000"}},
      {"G70 and G71 switch the scale",
       "G70*D10*X1000Y0D03*G71*X1000Y0D03*",
       FORMAT_GERBER,
       definition(2, 3, PDF_ZERO_LEADING, PDF_UNITS_MM),
       {"L1 pad 00 0 25400000 0", "L1 pad 00 0 1000000 0"}},
      {"trailing zeros",
       "D10*X5Y05D03*X-12345Y123456D03*",
       FORMAT_GERBER,
       definition(2, 3, PDF_ZERO_TRAILING, PDF_UNITS_MM),
       {"L1 pad 00 0 50000000 5000000", "L1 pad 00 0 -12345000 123456000"}},
      {"decimal numbers in Decimal format",
       "D10*X1.5Y-0.25D03*X2D03*",
       FORMAT_GERBER,
       definition(2, 3, PDF_ZERO_DECIMAL, PDF_UNITS_MM),
       {"L1 pad 00 0 1500000 -250000", "L1 pad 00 0 2000000 -250000"}},
      {"decimal numbers take the digit scale otherwise",
       "D10*X1.5Y-2.25D03*",
       FORMAT_GERBER,
       definition(2, 3, PDF_ZERO_LEADING, PDF_UNITS_MM),
       {"L1 pad 00 0 1500 -2250"}},
      // 25.4 nm per digit: exact, rounded once per coordinate.
      {"inch with 6 decimals",
       "D10*X1Y10D03*X3Y-3D03*X1000000Y5D03*",
       FORMAT_GERBER,
       definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_INCH),
       {"L1 pad 00 0 25 254", "L1 pad 00 0 76 -76", "L1 pad 00 0 25400000 127"}},
      {"inch with 7 decimals rounds halves away from zero",
       "D10*X25Y-25D03*",
       FORMAT_GERBER,
       definition(2, 7, PDF_ZERO_LEADING, PDF_UNITS_INCH),
       {"L1 pad 00 0 64 -64"}},
      {"mm with 7 decimals",
       "D10*X15Y-15D03*X10000000Y1D03*",
       FORMAT_GERBER,
       definition(2, 7, PDF_ZERO_LEADING, PDF_UNITS_MM),
       {"L1 pad 00 0 2 -2", "L1 pad 00 0 1000000 0"}},
      {"magtape filter joins numbers",
       "D1 0*X1\n0 0Y2 00D03*",
       FORMAT_GERBER,
       with(nm(), [](plotter_definition& d) { d.magtape_filter = 1; }),
       {"L1 pad 00 0 100 200"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(GerberTest, Arcs) {
  // In the mismatch rows the given centre 0,0 is 1000 from the start and 1004 from the end. The
  // stored centre -2,2 is equally far from both: 1002 and 2 along the axes in either case. The
  // question about full circles is asked once per reading: after No the second negative offset
  // brings a syntax error, after Yes the mode stays on and the second one passes without a
  // message.
  const reader_case cases[] = {
      {"quadrant ccw quarter",
       "D10*X1000Y0D02*G03X0Y1000I1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 ccw"}},
      {"quadrant cw quarter",
       "D10*X0Y1000D02*G02X1000Y0I0J1000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 0 1000 1000 0 cw"}},
      {"quadrant ccw going down-left",
       "D10*X0Y1000D02*G03X-1000Y0I0J1000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 0 1000 -1000 0 ccw"}},
      {"quadrant cw going up-left",
       "D10*X1000Y0D02*G02X0Y1000I0J1000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 1000 1000 1000 0 0 1000 cw"}},
      {"quadrant cw up-right",
       "D10*X-1000Y0D02*G02X0Y1000I1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 -1000 0 0 1000 cw"}},
      {"full circle mode takes signed offsets",
       "G75*D10*X1000Y0D02*G03X0Y1000I-1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 ccw"}},
      {"a full circle",
       "G75*D10*X1000Y0D02*G02X1000Y0I-1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 1000 0 cw"}},
      {"start equals end in quadrant mode stores nothing",
       "D10*X1000Y0D02*G03X1000Y0I1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {}},
      {"a half circle keeps its centre",
       "G75*D10*X1000Y0D02*G03X-1000Y0I-1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 -1000 0 ccw"}},
      {"G74 goes back to quadrant mode and linear",
       "G75*G74*D10*X1000Y0D02*X0Y1000I1000D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 1000 0 0 1000"}},
      {"arc mode is modal",
       "D10*G03X1000Y0D02*X0Y1000I1000J0D01*X-1000Y0I0J1000*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 ccw", "L1 arc 00 0 0 0 0 1000 -1000 0 ccw"}},
      {"radii mismatch recomputes the centre",
       "D10*X1000Y0D02*G03X0Y1004I1000J0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 -2 2 1000 0 0 1004 ccw"},
       {"L1.GBR block 3: G03X0Y1004I1000J0D01* - arc start/end radii mismatch = ",
        "0.000004mm  - adjusting center"}},
      {"mismatch in inch shows inch",
       "D10*X1000Y0D02*G03X0Y1004I1000J0D01*",
       FORMAT_GERBER,
       definition(2, 4, PDF_ZERO_LEADING, PDF_UNITS_INCH),
       {"L1 arc 00 0 -5075 5085 2540000 0 0 2550160 ccw"},
       {"L1.GBR block 3: G03X0Y1004I1000J0D01* - arc start/end radii mismatch = ",
        "0.0004\"   - adjusting center"}},
      {"zero radius",
       "G75*D10*X0Y0D02*G03X0Y0I0J0D01*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 4: G03X0Y0I0J0D01* - zero-radius arc - not drawn"}},
      {"negative I in quadrant mode, full circles refused",
       "D10*X1000Y0D02*G03X0Y1000I-1000J0D01*X-1000Y0I0J-1000*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 ccw", "L1 arc 00 0 0 0 0 1000 -1000 0 ccw"},
       {"L1.GBR block 3: G03X0Y1000I-1000J0D01* - negative I code",
        "L1.GBR block 4: X-1000Y0I0J-1000* - negative J code",
        "L1.GBR block 4: X-1000Y0I0J-1000* - Syntax error - proceeding"},
       {0},
       {"Do you want full 360 arcs turned on?"}},
      {"negative I turns full circles on",
       "D10*X1000Y0D02*G03X0Y1000I-1000J-0D01*X0Y-1000J-1000*",
       FORMAT_GERBER,
       nm(),
       {"L1 arc 00 0 0 0 1000 0 0 1000 ccw", "L1 arc 00 0 0 0 0 1000 0 -1000 ccw"},
       {"L1.GBR block 3: G03X0Y1000I-1000J-0D01* - negative I code"},
       {1},
       {"Do you want full 360 arcs turned on?"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Messages of one kind that follow each other are not repeated but counted, and the count is given
// out when another kind comes or the file ends. G99, G98 and G97 are one kind although the codes
// differ, so two repeats are counted; ignored M codes are another kind. Syntax errors appear in
// full each time.
TEST_F(GerberTest, CodesAndMessages) {
  // One message can fill two entries of the expected list, as with the bell character, whose
  // "(ASCII 7)" is an entry of its own. The block text in a message holds at most 30 characters:
  // X1Y1 to X7Y7 are 28, and X8 fills the rest. The skipping rows each end their skip differently:
  // a comment at the block end, a bracket header at its closing bracket, M48 at the percent sign
  // and M47 at the line end, past any stars.
  const reader_case cases[] = {
      {"three ignored G codes, then another message",
       "G99*G98*G97*Q*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: G99* - ignoring code G99", "Error repeated 2 times",
        "L1.GBR block 4: Q* - Syntax error - proceeding"}},
      {"three dashed lines count at the end",
       "D04*D05*D06*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D04* -  ignoring dashed lines ", "Error repeated 2 times"}},
      {"G and M codes count apart",
       "G99*M99*M98*G5*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: G99* - ignoring code G99", "L1.GBR block 2: M99* - ignoring code M99",
        "Error repeated 1 time ", "L1.GBR block 4: G5* - ignoring code G05"}},
      {"kind 1 is never counted",
       "Q*Q*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: Q* - Syntax error - proceeding",
        "L1.GBR block 2: Q* - Syntax error - proceeding"}},
      {"conflicting interpolation codes",
       "G01G02D10*X1Y1D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 0 0 1 1"},
       {"L1.GBR block 1: G01G02D10* - Conflicting codes - using first seen"}},
      {"D without a number",
       "D*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D* - Syntax error - proceeding"}},
      {"M without a number and M00, M01", "M*M00*M01*", FORMAT_GERBER, nm(), {}},
      {"M15 outside rout mode",
       "M15*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: M15* - ignoring code M15"}},
      {"letters of other formats",
       "R1*S2*F3*(4*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: R1* - Syntax error - proceeding",
        "L1.GBR block 2: S2* - Syntax error - proceeding",
        "L1.GBR block 3: F3* - Syntax error - proceeding",
        "L1.GBR block 4: (4* - Syntax error - proceeding"}},
      {"a slash is ignored", "/D10*/X1Y1D03*", FORMAT_GERBER, nm(), {"L1 pad 00 0 1 1"}},
      {"T answered No",
       "T1*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: T1* - Syntax error - proceeding"},
       {0},
       {"T code encountered - is this NC data?"}},
      {"G04 comment to the block end",
       "G04 X1Y1D03 comment*D10*X2Y2D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 2 2"}},
      {"bracket header",
       "[a header * with stars]D10*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: [a header * - skipping header info"}},
      {"tilde line",
       "~X9Y9D03*\nD10*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: ~X9Y9D03* - skipping header info"}},
      {"M48 header up to percent",
       "M48*T1C0.1*%D10*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: M48* - skipping header info"}},
      {"M47 skips the rest of the line",
       "D10*M47 X5Y5D03*\nX1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"a stray bell character",
       "D10*X1\aY1D03*\a*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 2: (unprintable character 7) - Ignoring unprintable character ", "(ASCII 7)",
        "L1.GBR block 3: (unprintable character 7) - Ignoring unprintable character ",
        "(ASCII 7)"}},
      {"no aperture selected",
       "X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: X1Y1D03* - no aperture selected - not drawn"}},
      {"long block text is cut to 30 characters",
       "X1Y1X2Y2X3Y3X4Y4X5Y5X6Y6X7Y7X8Y8G99*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: X1Y1X2Y2X3Y3X4Y4X5Y5X6Y6X7Y7X8 - ignoring code G99"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Blanks and empty blocks after the end code are passed over without a word; anything else raises
// the question whether to go on. Answering No leads to a second question about the records stored
// so far, and the return value is 0 whether they are kept or dropped. Going on starts from 0,0,
// not from the last position, but with the aperture still selected: X6D01 draws with D11 from 0,0
// to 6,0.
TEST_F(GerberTest, EndOfData) {
  const reader_case cases[] = {
      {"M02 followed by block ends and blanks",
       "D10*X1Y1D03*M02*\n  *  \n**",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"M30 at the very end", "D10*X1Y1D03*M30", FORMAT_GERBER, nm(), {"L1 pad 00 0 1 1"}},
      {"data after M02, continue",
       "D10*X1Y1D03*M02*X5Y5D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 5 5"},
       {"L1.GBR block 4: X5Y5D03* - end of data (M02) before end of file"},
       {1},
       {"Do you wish to continue?"}},
      {"data after M02, stop and keep",
       "D10*X1Y1D03*M02*X5Y5D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 4: X5Y5D03* - end of data (M02) before end of file"},
       {0, 1},
       {"Do you wish to continue?", "Do partial plot?"},
       0},
      {"data after M02, stop and drop",
       "D10*X1Y1D03*M02*X5Y5D03*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 4: X5Y5D03* - end of data (M02) before end of file"},
       {0, 0},
       {"Do you wish to continue?", "Do partial plot?"},
       0},
      {"end of data moves back to the origin",
       "D11*X5Y5D02*M02*X6D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 0 0 6 0"},
       {"L1.GBR block 4: X6D01* - end of data (M02) before end of file"},
       {1},
       {"Do you wish to continue?"}},
  };
  for (const reader_case& c : cases) run(c);
}

// The limit is 2147473647 in both directions, which is easily misread as the largest 32-bit
// number; it lies 10,000 below that. An out-of-range value stops the reading at its block, so the
// X5Y5 after it is never stored, and the return value is 0 even when the partial plot is kept.
TEST_F(GerberTest, OutOfRangeCoordinatesStopTheFileCleanly) {
  // The check has to come after the arithmetic, not only on the digits: two incremental steps of
  // 2,000,000,000 are each in range and their sum is not, and X1 in 9.9 format with trailing zeros
  // is 100,000,000 inches. The run of 26 nines must be refused rather than wrap round to a number
  // in range. X1e300 is not read as a power of ten: the e is a syntax error, and the reading
  // continues with the next block.
  const reader_case cases[] = {
      {"the last coordinate in range",
       "D10*X2147473647Y-2147473647D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 2147473647 -2147473647"}},
      {"one past the range, partial plot kept",
       "D10*X1000Y0D01*X2147473648Y0D01*X5Y5D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 0 0 1000 0"},
       {"L1.GBR block 3: X2147473648Y0D01* - X value out of range"},
       {1},
       {"Do partial plot?"},
       0},
      {"below the range",
       "D10*Y-2147473648D03*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 2: Y-2147473648D03* - Y value out of range"},
       {0},
       {"Do partial plot?"},
       0},
      {"incremental sum out of range",
       "G91*D10*X2000000000D02*X2000000000D02*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 4: X2000000000D02* - X value out of range"},
       {0},
       {"Do partial plot?"},
       0},
      {"huge trailing factor",
       "D10*X1D03*",
       FORMAT_GERBER,
       definition(9, 9, PDF_ZERO_TRAILING, PDF_UNITS_INCH),
       {},
       {"L1.GBR block 2: X1D03* - X value out of range"},
       {0},
       {"Do partial plot?"},
       0},
      {"more digits than 64 bits",
       "D10*X99999999999999999999999999D03*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 2: X99999999999999999999999999D03 - X value out of range"},
       {0},
       {"Do partial plot?"},
       0},
      {"huge decimal",
       "D10*X1e300*X99999999999999999999.5D03*",
       FORMAT_GERBER,
       definition(2, 3, PDF_ZERO_DECIMAL, PDF_UNITS_MM),
       {},
       {"L1.GBR block 2: X1e300* - Syntax error - proceeding",
        "L1.GBR block 3: X99999999999999999999.5D03* - X value out of range"},
       {0},
       {"Do partial plot?"},
       0},
      {"centre offset out of range",
       "G75*D10*X0Y0D02*G03X10Y0I3000000000J0D01*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 4: G03X10Y0I3000000000J0D01* - I value out of range"},
       {0},
       {"Do partial plot?"},
       0},
  };
  for (const reader_case& c : cases) run(c);
}

// A statement in the file overrides the definition for what follows, with a message only when it
// changes something; that is why the second %FSLAX23Y23*% in the first row is silent. X1000 is
// then 1.000 inch, or 25400000.
TEST_F(GerberTest, FormatStatements) {
  // In a three-digit format the last digit is the precision: 123 means 12 whole digits and 3
  // decimals, so one digit is 0.001 inch or 25400 nm, and 159 means 15 and 9, together 24 and over
  // the limit of 18. 9 and 9 just fit; 25400 digits of 0.0254 nm are 645.16, stored as 645. In the
  // last row the file's 0.010 inch is 254000 nm against the list's 100000, hence the message.
  const reader_case cases[] = {
      {"%FS switches a 2.4 definition to 2.3 once",
       "%FSLAX23Y23*%D10*X1000Y1000D03*%FSLAX23Y23*%",
       FORMAT_GERBER,
       definition(2, 4),
       {"L1 pad 00 0 25400000 25400000"},
       {"L1.GBR block 1: %FSLAX23Y23* - switching to embedded data format"}},
      {"%FS that matches says nothing",
       "%FSLAX24Y24*%D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(2, 4),
       {"L1 pad 00 0 2540 2540"}},
      {"%FS trailing and incremental",
       "%FSTIX33Y33*%D10*X1Y1D03*X1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 100000000 100000000", "L1 pad 00 0 200000000 100000000"},
       {"L1.GBR block 1: %FSTIX33Y33* - switching to embedded data format"}},
      {"three-digit formats",
       "%FSLAX123Y123*%D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(),
       {"L1 pad 00 0 25400 25400"},
       {"L1.GBR block 1: %FSLAX123Y123* - switching to embedded data format"}},
      {"a format with more digits than a reading can represent stops the file",
       "D10*X1Y1D03*%FSLAX159Y159*%X2Y2D03*",
       FORMAT_GERBER,
       definition(),
       {"L1 pad 00 0 25400 25400"},
       {"L1.GBR block 3: %FSLAX159Y159* - format with 15 whole digits cannot be ",
        "read - Whole Digits and Precision may have at most 18 digits together"},
       {1},
       {"Do partial plot?"},
       0},
      {"9 whole digits and precision 9 are read",
       "%FSLAX99Y99*%D10*X25400Y1D03*",
       FORMAT_GERBER,
       definition(),
       {"L1 pad 00 0 645 0"},
       {"L1.GBR block 1: %FSLAX99Y99* - switching to embedded data format"}},
      {"other percent blocks are skipped",
       "%XY12*%%QQ*%D10*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 1: %XY12* - skipping header info",
        "L1.GBR block 1: %XY12* - skipping header info"}},
      // RS-274-X parameters: inch units for the rest of the file (the
      // definition's 1 nm per digit becomes 25.4 nm), and a definition that
      // differs from the list's entry (found when the code is selected).
      {"RS-274-X parameter blocks are read",
       "%MOIN*%%ADD10C,0.010*%D10*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 25 25"},
       {"L1.GBR block 3: D10* - aperture D10 of aperture list A differs from the ",
        "file's definition - the list's entry is used"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(GerberTest, FormatStatementChangesTheDefinition) {
  message_capture capture;
  // The reading writes the format it finds into the fixture's pdf_, so the definition a reading
  // ends with need not be the one it was given. Starting from 2.4, the whole digits have to change
  // to 3 while the precision stays 4.
  EXPECT_EQ(read("%FSTIX34Y34*%", definition(2, 4)), 1);
  EXPECT_EQ(pdf_.whole_digits, 3);
  EXPECT_EQ(pdf_.precision, 4);
  EXPECT_EQ(pdf_.zero_suppression, PDF_ZERO_TRAILING);
  EXPECT_EQ(pdf_.abs_inc, PDF_INCREMENTAL);
}

TEST_F(GerberTest, CharacterSets) {
  // "D10*X1Y1D03*" in EBCDIC, and "D10", "X1Y1D03" as EIA tape lines.
  const std::string ebcdic = "\xC4\xF1\xF0\x5C\xE7\xF1\xE8\xF1\xC4\xF0\xF3\x5C";
  const std::string eia = "\x64\x01\x20\x80\x37\x01\x38\x01\x64\x20\x13\x80";
  // The rows carry the same flash in different codes and must store the same record. The last one
  // needs no character set in its definition: the top bit is dropped in plain ASCII reading.
  const reader_case cases[] = {
      {"EBCDIC",
       ebcdic,
       FORMAT_GERBER,
       with(nm(), [](plotter_definition& d) { d.character_set = PDF_CHARSET_EBCDIC; }),
       {"L1 pad 00 0 1 1"}},
      {"EIA, where a line feed ends a block",
       eia,
       FORMAT_GERBER,
       with(nm(), [](plotter_definition& d) { d.character_set = PDF_CHARSET_EIA; }),
       {"L1 pad 00 0 1 1"}},
      {"ASCII with the top bit set",
       "\xC4\xB1\xB0\xAA\xD8\xB1\xD9\xB1\xC4\xB0\xB3\xAA",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(GerberTest, FlashDrawCheck) {
  // The check only warns. The records are the same as without it, as the second row's silent
  // drawing and flashing show.
  plotter_definition checked = with(nm(), [](plotter_definition& d) { d.flash_draw_check = 1; });
  // Repeats are counted per aperture here: the second flash with D11 is counted, but the first
  // with D12 gets a message of its own, after the count for D11 has been given out. The blocks
  // that select or move are numbered too, which is why the draws are blocks 3 and 4 and the last
  // flash is block 9.
  const reader_case cases[] = {
      {"drawing with a Round, flashing with a Draw",
       "D10*X0Y0D02*X100Y0D01*X200Y0D01*D11*X300Y0D03*X400Y0D03*D12*X1Y1D03*",
       FORMAT_GERBER,
       checked,
       {"L1 trace 00 0 0 0 100 0", "L1 trace 00 0 100 0 200 0", "L1 pad 00 1 300 0",
        "L1 pad 00 1 400 0", "L1 pad 00 2 1 1"},
       {"L1.GBR block 3: X100Y0D01* - Drawing with flash-type aperture D10",
        "Error repeated 1 time ",
        "L1.GBR block 6: X300Y0D03* - Flashing with draw-type aperture D11",
        "Error repeated 1 time ",
        "L1.GBR block 9: X1Y1D03* - Flashing with draw-type aperture D12"}},
      {"without the check nothing is said",
       "D10*X100Y0D01*D11*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 0 0 0 100 0", "L1 pad 00 1 1 1"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Each character starts a whole cell after the one before, counted from where the text began and
// not from where the last stroke ended: after the A at 1000 the minus runs from 382000 to 636000.
// The position afterwards is the end of the last pen move, so a draw to 0,0 after the A starts at
// 63500,190500. In the last row the minus, normally from 0,190500 to 254000,190500, is 25 times
// larger and turned by 90 degrees, which puts x at -4762500 and the length into y.
TEST_F(GerberTest, TextMode) {
  // "A" is up (0,0), down (4,16), down (8,0), up (6,8), down (2,8); a cell of
  // size 1 is 381,000 nm: x steps of 31,750 nm and y steps of 23,812.5 nm.
  const reader_case cases[] = {
      {"G56 draws the text, the position ends on its last point",
       "D11*G56A*G01X0Y0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 0 0 127000 381000", "L1 trace 00 1 127000 381000 254000 0",
        "L1 trace 00 1 190500 190500 63500 190500", "L1 trace 00 1 63500 190500 0 0"}},
      {"G57 only moves",
       "D11*G57A*X0Y0D01*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 63500 190500 0 0"}},
      {"second character one cell on, from the position",
       "D11*X1000Y0D02*G58A-*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 1000 0 128000 381000", "L1 trace 00 1 128000 381000 255000 0",
        "L1 trace 00 1 191500 190500 64500 190500", "L1 trace 00 1 382000 190500 636000 190500"}},
      {"size and angle",
       "D11*G56M51W90000-*",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 -4762500 0 -4762500 6350000"}},
  };
  for (const reader_case& c : cases) run(c);
}

// Elsewhere a semicolon ends a block just as a star does, so the text reading has to treat it
// differently and draw it.
TEST_F(GerberTest, OnlyTheStarEndsAText) {
  message_capture capture;
  EXPECT_EQ(read("D11*G56-;-*X1Y1D03*", nm()), 1);
  lines d = dump();
  ASSERT_EQ(d.size(), 12u);  // one minus, nine semicolon strokes, one minus, the pad
  EXPECT_EQ(d[0], "L1 trace 00 1 0 190500 254000 190500");
  // The second minus is the third character, so it starts two cells on, at 2 x 381000 = 762000.
  // This also shows that the semicolon took up one cell like any other character.
  EXPECT_EQ(d[10], "L1 trace 00 1 762000 190500 1016000 190500");
  // The coordinates after the text are absolute again, so the pad is at 1,1 wherever the text
  // ended.
  EXPECT_EQ(d[11], "L1 pad 00 1 1 1");
  EXPECT_TRUE(capture.all().empty());
}

TEST_F(GerberTest, MissingCodesAreAddedOnRequest) {
  message_capture capture({0});
  // Refusing to add the code stops the reading with 0, and a second question decides about the pad
  // already stored. The list stays as it was, so the next reading finds D13 missing again.
  EXPECT_EQ(read("D10*X1Y1D03*D13*X2Y2D03*", nm()), 0);  // No: reading stops
  EXPECT_EQ(texts(capture),
            (lines{"L1.GBR block 3: D13* - Aperture code D13 is not in aperture list A"}));
  EXPECT_EQ(capture.questions(),
            (lines{"Do you want to automatically add to the list?", "Do partial plot?"}));
  EXPECT_EQ(dump(), lines{});  // partial plot refused

  message_capture yes({1});
  // D13 is selected twice but is missing only the first time; the second selection finds the entry
  // just added, and both pads carry its place, 3.
  EXPECT_EQ(read("D10*X1Y1D03*D13*X2Y2D03*D13*X3Y3D03*", nm()), 1);
  EXPECT_EQ(dump(), (lines{"L1 pad 00 0 1 1", "L1 pad 00 3 2 2", "L1 pad 00 3 3 3"}));
  const uint8_t* list = aperture_set(0);
  ASSERT_EQ(set_count(list), 4);
  aperture_entry e = decode_aperture_entry(aperture_entry_at(list, 3));
  EXPECT_EQ(e.code, 13);
  EXPECT_EQ(e.secondary, 4);
  EXPECT_EQ(e.r90, 3);
  // D13 is only flashed here and still becomes a Draw aperture, so the type of an added entry is
  // not taken from how the file uses it. The data give no size either, which is why x is 0 below.
  EXPECT_EQ(e.type(), APT_DRAW);
  EXPECT_EQ(e.x(), 0);
  // The changed mark is tested by its own bits, so other bits in the status byte do not matter.
  EXPECT_EQ(list[SET_STATUS] & APERTURE_LIST_CHANGED, APERTURE_LIST_CHANGED);
}

// A D code is the 16-bit code of a list entry: one beyond it is reported
// as out of range, as read, and never offered for adding (Yes is ready as
// the answer and never asked for).
TEST_F(GerberTest, CodesNoListCanHoldAreOutOfRange) {
  const lines partial = {"Do partial plot?"};
  // Codes run from -32768 to 32767, and negative ones are written with E. The large values are
  // chosen for what they become when cut short: 4294967306 is 2^32 + 10 and would select D10 in 32
  // bits, G4294967297 is 2^32 + 1 and would pass for G01, and 32768 would turn into -32768 in 16
  // bits. Beyond what the number reading can hold it stops at 4000000000000000000, and the message
  // says "or more".
  const reader_case cases[] = {
      {"D32768",
       "D32768*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D32768* - Aperture code D32768 is out of range (at most ", "D32767)"},
       {1, 1},
       partial,
       0},
      {"E32769",
       "D-32769*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D-32769* - Aperture code E32769 is out of range (at most ", "E32768)"},
       {1, 1},
       partial,
       0},
      {"the most negative 32-bit number",
       "D-2147483648*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D-2147483648* - Aperture code E2147483648 is out of range ",
        "(at most E32768)"},
       {1, 1},
       partial,
       0},
      {"beyond 32 bits",
       "D4294967306*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D4294967306* - Aperture code D4294967306 is out of range ",
        "(at most D32767)"},
       {1, 1},
       partial,
       0},
      {"beyond what a number can hold",
       "D99999999999999999999*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: D99999999999999999999* - Aperture code ",
        "D4000000000000000000 or more is out of range (at most D32767)"},
       {1, 1},
       partial,
       0},
      {"E32768 is a code a list can hold",
       "D-32768*X1Y1D03*",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 3 1 1"},
       {"L1.GBR block 1: D-32768* - Aperture code E32768 is not in aperture list A",
        "L1.GBR block 1: D-32768* - Added to list"},
       {1},
       {"Do you want to automatically add to the list?"}},
      {"G and M codes are named as read",
       "G4294967297*M99999999999*",
       FORMAT_GERBER,
       nm(),
       {},
       {"L1.GBR block 1: G4294967297* - ignoring code G4294967297",
        "L1.GBR block 2: M99999999999* - ignoring code M99999999999"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(GerberTest, AFullListIsFull) {
  std::vector<list_row> rows;
  // The codes start at 10 and go up, so the list is filled to its last place and D9 is certain to
  // be missing from it.
  for (int p = 0; p < APERTURE_LIST_MAX; ++p) rows.push_back({10 + p, APT_ROUND, 1000});
  install_list(0, rows);
  message_capture capture({1});
  // The answer to the offer of adding is Yes, and the reading still ends with 0, because there is
  // no place left for the entry.
  EXPECT_EQ(read("D9*", nm()), 0);
  EXPECT_EQ(texts(capture),
            (lines{"L1.GBR block 1: D9* - Aperture code D09 is not in aperture list A",
                   "L1.GBR block 1: D9* - list is full"}));
}

// Digit counts no reading can represent are refused before anything is read
// (precision 70 divided by zero, precision 25 overflowed the scale).
TEST_F(GerberTest, DefinitionsWhoseDigitsCannotBeRead) {
  const lines none;
  // A definition that is refused gives -1, unlike the 0 of a reading that was stopped, and its
  // message names no block because none was read. The limits are tested from both sides: 16 + 3
  // digits are one too many, 15 + 3 and 9 + 9 are just allowed. At a thousandth of a nanometre per
  // digit 1499 gives 1 and 1500 gives 2. With trailing zeros in 15.3 format Y has 17 digits and
  // gets one zero, so its 2 becomes 20, or 0.020 mm.
  const reader_case cases[] = {
      {"precision 70",
       "D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(2, 70),
       {},
       {"Whole Digits 2 and Precision 70 cannot be read - Precision must be 0-9"},
       {},
       none,
       -1},
      {"precision 25",
       "D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(2, 25),
       {},
       {"Whole Digits 2 and Precision 25 cannot be read - Precision must be 0-9"},
       {},
       none,
       -1},
      {"whole 255, precision 255",
       "D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(255, 255),
       {},
       {"Whole Digits 255 and Precision 255 cannot be read - Precision must be 0-9"},
       {},
       none,
       -1},
      {"16 whole digits and 3 decimals",
       "D10*X1Y1D03*",
       FORMAT_GERBER,
       definition(16, 3),
       {},
       {"Whole Digits 16 and Precision 3 cannot be read - Whole Digits and Precision "
        "may have at most 18 digits together"},
       {},
       none,
       -1},
      {"precision 9 in mm: a thousandth of a nanometre per digit",
       "D10*X1499Y1500D03*",
       FORMAT_GERBER,
       definition(9, 9, PDF_ZERO_LEADING, PDF_UNITS_MM),
       {"L1 pad 00 0 1 2"},
       {},
       {},
       none},
      {"precision 9 in inch: 127/5000 nm per digit",
       "D10*X123456789Y-98425197D03*",
       FORMAT_GERBER,
       definition(2, 9),
       {"L1 pad 00 0 3135802 -2500000"},
       {},
       {},
       none},
      {"15 whole digits and 3 decimals with trailing zeros",
       "D10*X000000000000001000Y00000000000000002D03*",
       FORMAT_GERBER,
       definition(15, 3, PDF_ZERO_TRAILING, PDF_UNITS_MM),
       {"L1 pad 00 0 1000000 20000"},
       {},
       {},
       none},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(GerberTest, AMissingListIsGeneratedWithProvisionalTypes) {
  // Takes away the list that SetUp installed; without this D11 would be found and nothing would
  // have to be generated.
  remove_list(0);
  message_capture capture({1});
  plotter_definition checked = with(nm(), [](plotter_definition& d) { d.flash_draw_check = 1; });
  // The flash and draw check is switched on to show that the types given to new entries agree with
  // this use: flashing with E12 and drawing with D11 bring no warning.
  EXPECT_EQ(read("D-12*X1Y1D03*D11*X2Y2D01*X3Y3D01*", checked), 1);
  // One Yes covers the whole reading. Both missing codes are then added with a message but without
  // a further question, unlike codes missing from a list that exists.
  EXPECT_EQ(capture.questions(), lines{"Do you want to generate it from the input data?"});
  EXPECT_EQ(texts(capture),
            (lines{"Aperture List A is not loaded",
                   "L1.GBR block 1: D-12* - Aperture code E12 is not in aperture list A",
                   "L1.GBR block 1: D-12* - Added to list",
                   "L1.GBR block 3: D11* - Aperture code D11 is not in aperture list A",
                   "L1.GBR block 3: D11* - Added to list"}));
  const uint8_t* list = aperture_set(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(set_count(list), 2);
  EXPECT_EQ(get_i16(list + SET_VERSION), APERTURE_LIST_VERSION);
  // The negative code becomes a Round aperture and the positive one, two lines down, a Draw;
  // compare D13 above, which was flashed and became a Draw as well.
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(list, 0)).type(), APT_ROUND);
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(list, 0)).code, -12);
  EXPECT_EQ(decode_aperture_entry(aperture_entry_at(list, 1)).type(), APT_DRAW);
  // The lines come out grouped by kind, traces before pads, so their order is not that of the
  // file: the pad was stored first. The first trace starts at 1,1, where the flash left the
  // position.
  EXPECT_EQ(dump(), (lines{"L1 trace 00 1 1 1 2 2", "L1 trace 00 1 2 2 3 3", "L1 pad 00 0 1 1"}));
}

TEST_F(GerberTest, GeneratingRefused) {
  remove_list(0);
  message_capture capture({0});
  // Nothing has been stored when the list is refused, so the question about a partial plot is not
  // asked, unlike when a single code is refused.
  EXPECT_EQ(read("D10*X1Y1D03*", nm()), 0);
  EXPECT_EQ(texts(capture), lines{"Aperture List A is not loaded"});
  EXPECT_EQ(capture.questions(), lines{"Do you want to generate it from the input data?"});
}

TEST_F(GerberTest, RackLayersRefusePhotoplotData) {
  // The layer is pointed at the drill rack while the aperture list from SetUp is still installed,
  // so the refusal comes from the layer's choice of set and not from a missing list.
  layer_table[0].aperture_set = RACK_SET;
  message_capture capture;
  // Refused before any block is read, hence -1 rather than 0 and a message without a block number.
  EXPECT_EQ(read("D10*X1Y1D03*", nm()), -1);
  EXPECT_EQ(texts(capture), lines{"can't load photoplotter data using drill rack"});
}

}  // namespace
