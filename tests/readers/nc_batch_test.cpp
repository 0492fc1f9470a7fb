// NC drill, rout and Quest data through motarnex-batch end to end: Excellon
// style files with a rack, checked by hand and, where gerbv is installed,
// against its reading of the same drill file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/plotter_definition.h"
#include "platform/byte_image.h"
#include "tests/support/oracle.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using outcome = program_run;

// Each test writes its definition, rack or aperture list and data into a temporary directory, runs
// motarnex-batch there and checks the exit status, the layer dump on standard output and, in some
// tests, the messages on standard error. The dump gives coordinates in nanometres and tools by
// position counted from 0, so T1 shows as 0.
class NcBatchTest : public testing::Test {
 protected:
  outcome run(const std::string& args) { return run_program(tmp_.path(), "motarnex-batch", args); }
  // The buffer starts zeroed, so any field not set here reads as 0. The digit counts and units fix
  // the scale: 2.4 in inches makes one step of the last digit 25.4e6 / 10^4 = 2540 nm, and 3.3 in
  // mm makes it 1000 nm.
  void write_pdf(const std::string& name, int whole, int precision, int units, int zero) {
    std::string b(942, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 431);
    p[PDF_AT_WHOLE_DIGITS] = static_cast<uint8_t>(whole);
    p[PDF_AT_PRECISION] = static_cast<uint8_t>(precision);
    p[PDF_AT_UNITS] = static_cast<uint8_t>(units);
    p[PDF_AT_ZERO_SUPPRESSION] = static_cast<uint8_t>(zero);
    p[PDF_AT_MODAL_TOOL_PECK] = 1;
    tmp_.write(name, b);
  }
  // A rack of the given diameters (nm), in mm.
  void write_rck(const std::string& name, const std::vector<int32_t>& diameters) {
    // Six bytes of header, then 22 bytes for each tool: the second tool starts at byte 28. The
    // size here and the offsets in the loop have to change together, or the writes run past the
    // buffer.
    std::string b(6 + 22 * diameters.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 628);
    put_i16(p + 2, static_cast<int16_t>(diameters.size()));
    p[4] = 1;
    for (size_t i = 0; i < diameters.size(); ++i) {
      // Entry i is tool T(i+1), so the order of the vector decides which number gets which
      // diameter.
      put_i32(p + 6 + 22 * i, diameters[i]);
      p[6 + 22 * i + 4] = 1;
      p[6 + 22 * i + 5] = 12;
    }
    tmp_.write(name, b);
  }
  temp_dir tmp_;
};

// An Excellon drill file as CAD systems write them: a header of tool sizes
// (the rack's), 2.4 inch coordinates with leading zeros left out (TZ),
// modal coordinates, a tool change and the end.
const char* const EXCELLON =
    "M48\r\nINCH,TZ\r\nT1C0.0350\r\nT2C0.0400\r\n%\r\nG90\r\nG05\r\nT1\r\n"
    "X10000Y5000\r\nX12500\r\nY-2500\r\nT2\r\nX-3000Y1250\r\nM30\r\n";
// The same with no size for T2 in its header.
const char* const EXCELLON_WITHOUT_T2 =
    "M48\r\nINCH,TZ\r\nT1C0.0350\r\n%\r\nG90\r\nG05\r\nT1\r\n"
    "X10000Y5000\r\nX12500\r\nY-2500\r\nT2\r\nX-3000Y1250\r\nM30\r\n";

TEST_F(NcBatchTest, ExcellonDrillFileWithARack) {
  write_pdf("INCH24.PDF", 2, 4, PDF_UNITS_INCH, PDF_ZERO_LEADING);
  // These equal the header's sizes: 0.0350 in * 25.4e6 = 889000 nm and 0.0400 in = 1016000 nm.
  // Other values would break the check on the error output below.
  write_rck("BOARD.RCK", {889000, 1016000});
  tmp_.write("board.drl", EXCELLON);
  outcome o = run("--format drill --pdf INCH24.PDF --rck BOARD.RCK board.drl --dump -");
  EXPECT_EQ(o.status, 0);
  // X10000 * 2540 nm = 25400000. The lines with only X or only Y keep the other coordinate from
  // the line before, and the hole after T2 moves to position 1.
  EXPECT_EQ(o.out,
            "L1 pad 00 0 25400000 12700000\n"
            "L1 pad 00 0 31750000 12700000\n"
            "L1 pad 00 0 31750000 -6350000\n"
            "L1 pad 00 1 -7620000 3175000\n");
  // The header says what the definition and the rack say: nothing to report.
  EXPECT_EQ(o.err, "setting this layer to use aperture list T\n");
}

// The path goes from (0,0) to (10,0) mm, turns left round (10,5) to (15,5), runs up to (15,10) and
// turns right round (15,15) to (10,15). R and A both give the 5 mm radius. An arc's dump lists
// centre, start and end; the last G00 follows M16, so it leaves no trace.
TEST_F(NcBatchTest, RoutFileIntoTracesAndArcs) {
  write_pdf("MM33.PDF", 3, 3, PDF_UNITS_MM, PDF_ZERO_LEADING);
  write_rck("BOARD.RCK", {2000000});
  tmp_.write("outline.rou",
             "M48\nMETRIC\n%\nT1\nG00X0Y0\nM15\nG01X10000Y0\nG03X15000Y5000R5000\n"
             "G01Y10000\nG02X10000Y15000A5000\nM16\nG00X0Y0\nM30\n");
  outcome o = run("--format rout --pdf MM33.PDF --rck BOARD.RCK outline.rou --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "L1 trace 00 0 0 0 10000000 0\n"
            "L1 arc 00 0 10000000 5000000 10000000 0 15000000 5000000 ccw\n"
            "L1 trace 00 0 15000000 5000000 15000000 10000000\n"
            "L1 arc 00 0 15000000 15000000 15000000 10000000 10000000 15000000 cw\n");
}

TEST_F(NcBatchTest, MissingRackToolsAreAddedOnRequest) {
  write_pdf("INCH24.PDF", 2, 4, PDF_UNITS_INCH, PDF_ZERO_LEADING);
  write_rck("ONE.RCK", {889000});
  tmp_.write("board.drl", EXCELLON_WITHOUT_T2);
  // Neither the rack, which has one drill, nor the file's header gives a size for T2, so without
  // --add the run fails at the tool change. Counting the header lines, that is block 11.
  outcome refused = run("--format drill --pdf INCH24.PDF --rck ONE.RCK board.drl --dump -");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("board.drl block 11: T2  - Tool T02 is not in the drill rack"),
            std::string::npos);
  // With --add the new tool follows the only one in the rack, so its hole is dumped at position 1.
  outcome added = run("--add --format drill --pdf INCH24.PDF --rck ONE.RCK board.drl --dump -");
  EXPECT_EQ(added.status, 0);
  EXPECT_NE(added.out.find("L1 pad 00 1 -7620000 3175000"), std::string::npos);
}

TEST_F(NcBatchTest, QuestFile) {
  write_pdf("Q23.PDF", 2, 3, PDF_UNITS_MM, PDF_ZERO_LEADING);
  // The list has a six-byte header and two entries of 64 bytes. It is built by hand, so the
  // offsets in the loop must stay in step with this size.
  std::string apr(6 + 64 * 2, '\0');
  auto* p = reinterpret_cast<uint8_t*>(apr.data());
  put_i16(p, 247);
  put_i16(p + 2, 2);
  p[4] = 1;
  for (int i = 0; i < 2; ++i) {
    p[6 + 64 * i] = static_cast<uint8_t>(i == 0 ? 1 : 0);
    // The entries carry the codes 10 and 11, but the Quest word I1 picks by position, counted from
    // 0, and so means the second entry.
    put_i16(p + 6 + 64 * i + 4, static_cast<int16_t>(10 + i));
    put_i32(p + 6 + 64 * i + 10, 200000);
  }
  tmp_.write("LIST.APR", apr);
  tmp_.write("art.qst", "C quest artwork\nS1X1000Y2000\nI1\nS7X0Y0\nS2X3000Y0\n");
  outcome o = run("--apr LIST.APR --format quest --pdf Q23.PDF art.qst --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "L1 trace 00 1 0 0 3000000 0\nL1 pad 00 0 1000000 2000000\n");
  EXPECT_EQ(o.err, "");
}

// The flashes gerbv writes when it converts a drill file to RS-274X, in nm
// (modal X and Y, one command per "*").
std::set<std::pair<long, long>> gerbv_flashes(const std::string& gerber) {
  std::set<std::pair<long, long>> out;
  size_t fs = gerber.find("%FSLAX");
  // Without a readable format statement the set stays empty, and the caller's check for 40 holes
  // then fails. The length test keeps the digit read below inside the string.
  if (fs == std::string::npos || fs + 7 >= gerber.size()) return out;
  bool mm = gerber.find("%MOMM") != std::string::npos;
  // The character at fs + 7 is the number of decimals of X, after the digit for its whole places.
  // Six decimals in inches give 25.4 nm a step.
  double unit = (mm ? 1e6 : 25.4e6) / std::pow(10.0, gerber[fs + 7] - '0');
  long x = 0, y = 0;
  std::istringstream commands(gerber);
  std::string c;
  while (std::getline(commands, c, '*')) {
    size_t d = c.find("D03");
    if (d == std::string::npos) continue;
    size_t at_x = c.find('X'), at_y = c.find('Y');
    // A coordinate left out keeps its value from the flash before. The conversion stops at the
    // first character that is not a digit, so "X1000Y500D03" yields 1000 here.
    if (at_x != std::string::npos && at_x < d) x = std::stol(c.substr(at_x + 1));
    if (at_y != std::string::npos && at_y < d) y = std::stol(c.substr(at_y + 1));
    // The scale need not be a whole number, so the product is rounded instead of cut off, to match
    // the integers in the dump.
    out.insert({std::lround(x * unit), std::lround(y * unit)});
  }
  return out;
}

TEST_F(NcBatchTest, HolesWhereGerbvPutsThem) {
  TARN_NEED_PROGRAM("gerbv");
  write_pdf("INCH24.PDF", 2, 4, PDF_UNITS_INCH, PDF_ZERO_LEADING);
  write_rck("BOARD.RCK", {889000, 1016000, 1270000});
  std::string data = "M48\nINCH,TZ\nT1C0.035\nT2C0.040\nT3C0.050\n%\nT1\n";
  // Leading zeros written out, so both readings agree on the digits.
  for (int i = 0; i < 40; ++i) {
    char line[40];
    // The tool changes go in front of holes 15 and 30. X rises by 2537 each time, up to 99943, so
    // it fits six digits and no two holes coincide. The longest text is 18 characters and fits the
    // buffer.
    std::snprintf(line, sizeof line, "%sX%06dY%06d\n", i == 15 ? "T2\n" : i == 30 ? "T3\n" : "",
                  1000 + 2537 * i, 500 + (i * 7919) % 40000);
    data += line;
  }
  data += "M30\n";
  tmp_.write("holes.drl", data);
  ASSERT_EQ(std::system(("cd " + tmp_.path() +
                         " && gerbv -x rs274x -o holes.gbr holes.drl >/dev/null 2>&1")
                            .c_str()),
            0);
  auto expected = gerbv_flashes(tmp_.read("holes.gbr"));
  // Checking the size first matters: if neither output could be parsed, two empty sets would
  // compare as equal.
  ASSERT_EQ(expected.size(), 40u);
  outcome o = run("--format drill --pdf INCH24.PDF --rck BOARD.RCK holes.drl --dump -");
  ASSERT_EQ(o.status, 0);
  std::set<std::pair<long, long>> ours;
  std::istringstream lines(o.out);
  std::string layer, kind, flags;
  int position;
  long x, y;
  while (lines >> layer >> kind >> flags >> position >> x >> y) ours.insert({x, y});
  // Comparing sets leaves out the order of the holes and the tool they are drilled with; only the
  // positions count.
  EXPECT_EQ(ours, expected);
}

}  // namespace
