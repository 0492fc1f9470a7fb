// Tests of the DEDU generator: the exact file bytes, records and boxes, rounding, and the buffer
// limits.
#include "aper/generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/report.h"
#include "aper/scanner.h"
#include "core/round.h"
#include "tests/aper/aper_test_util.h"
#include "tests/support/message_capture.h"

namespace {

// The layout under test: a 20-byte header, the records, then one zero end byte. The header holds
// the box as four little-endian 32-bit values from offset 2 and a 16-bit size at offset 18. In the
// second text the 0.2 mm width moves the box out by half of it, so 60 79 fe ff is -100000 nm.
TEST(Generator, CompilesToTheExactFileBytes) {
  struct file_case {
    const char* text;
    const char* hex;
  };
  const file_case cases[] = {
      {"MM PD 1,0",
       "89 00 00 00 00 00 00 00 00 00 40 42 0f 00 00 00 00 00 32 00 03 40 42 0f 00 00 00 00 00 "
       "00"},
      {"MM PT 0.2 PD 1,1",
       "89 00 60 79 fe ff 60 79 fe ff e0 c8 10 00 e0 c8 10 00 37 00 01 40 0d 03 00 03 40 42 0f 00 "
       "40 42 0f 00 00"},
      {"MM PU 1,1",
       "89 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 32 00 02 40 42 0f 00 40 42 0f 00 "
       "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_EQ(r.file, hex_bytes(c.hex));
    // The stored size is 20 more than the byte count. The first text gives 20 + 9 + 1 = 30 bytes
    // and so stores 50, which is 0x32.
    EXPECT_EQ(static_cast<int>(r.file.size()) + 20, r.file[18] | r.file[19] << 8);
  }
}

// A record is written here as its two-digit opcode followed by its operands in nanometres,
// whatever unit the text declares.
struct shape_case {
  const char* text;
  std::vector<std::string> records;
  std::vector<int32_t> box;  // min x, min y, max x, max y
};

// The expected boxes reach from the origin even when the shape lies away from it: a 1 mm disc at x
// = 3 mm has a minimum x of 0. Moves with the pen up leave the box as it was.
TEST(Generator, RecordsAndBoxOfThePrimitives) {
  // A positive arc angle runs counter-clockwise (07) and a single mirror turns it into 06. AA
  // 1,0,45 starts at the origin, at 180 degrees on a 1 mm circle, and ends at 225 degrees,
  // (292893, -707107). Its 1 mm pen adds 0.5 mm around the whole circle, hence x from -0.5 to 2.5
  // mm.
  const shape_case cases[] = {
      {"MM PT 0.2 PD 1,1", {"01 200000", "03 1000000 1000000"},
       {-100000, -100000, 1100000, 1100000}},
      {"MM PR PU 5,5 PD 1,0", {"02 5000000 5000000", "03 6000000 5000000"},
       {0, 0, 6000000, 5000000}},
      {"INCH RT90 PD 1,0", {"03 0 -25400000"}, {0, -25400000, 0, 0}},
      {"MM MY PD 1,1", {"03 1000000 -1000000"}, {0, -1000000, 1000000, 0}},
      {"MM MX MY PD 1,2", {"03 -1000000 -2000000"}, {-1000000, -2000000, 0, 0}},
      // Mirrored, then turned: (1,0) -> (-1,0) -> (0,1).
      {"MM MX RT 90 PU 1,0", {"02 0 1000000"}, {0, 0, 0, 0}},
      // Arcs: centre, direction and end point; the box takes the whole circle.
      {"MM MX PD AA 1,0,90", {"06 -1000000 0 -1000000 -1000000"},
       {-2000000, -1000000, 0, 1000000}},
      {"MM MX AA 1,0,90", {"02 -1000000 -1000000"}, {0, 0, 0, 0}},
      {"MM PD AA 10,0,90", {"07 10000000 0 10000000 -10000000"},
       {0, -10000000, 20000000, 10000000}},
      {"MM PT 1 PD AA 1,0,45", {"01 1000000", "07 1000000 0 292893 -707107"},
       {-500000, -1500000, 2500000, 1500000}},
      {"MM PD AA 0,0,90", {}, {0, 0, 0, 0}},
      {"MICRON PD AA 0.002,0,90", {}, {0, 0, 0, 0}},  // 2 nm: nothing at all
      {"MICRON PD AA 0.003,0,180", {"07 3 0 6 0"}, {0, -3, 6, 3}},
      {"MM PU 1,0 PD AR -1,0,-90", {"02 1000000 0", "06 0 0 0 -1000000"},
       {-1000000, -1000000, 1000000, 1000000}},
      // Rectangles and discs.
      {"MM PD RA 1,2", {"04 1000000 2000000"}, {0, 0, 1000000, 2000000}},
      {"MM PD PR RR 1,1 RR 1,1", {"04 1000000 1000000", "04 2000000 2000000"},
       {0, 0, 2000000, 2000000}},
      {"MM RT90 PD RA 1,2", {"04 2000000 -1000000"}, {0, -1000000, 2000000, 0}},
      {"MM RA 1,1", {"02 1000000 1000000"}, {0, 0, 0, 0}},
      {"MM PR RR 1,1 RR 1,1", {"02 1000000 1000000", "02 2000000 2000000"}, {0, 0, 0, 0}},
      {"MM PD CI 1", {"05 1000000"}, {-1000000, -1000000, 1000000, 1000000}},
      {"MM PU 3,0 PD CI 1", {"02 3000000 0", "05 1000000"}, {0, -1000000, 4000000, 1000000}},
      {"MM CI 1", {}, {0, 0, 0, 0}},
      {"MM RT 45 PD CI 1", {"05 1000000"}, {-1000000, -1000000, 1000000, 1000000}},
      // Line ends.
      {"MM LT 0.5", {"09"}, {0, 0, 0, 0}},
      {"MM LT 1 LT -1.5 LT 2 LT 0", {"08", "08", "08", "09"}, {0, 0, 0, 0}},
      {"MM LT 99999999999999999999", {"08"}, {0, 0, 0, 0}},
      // The width in force grows the box of lines only.
      {"MM PT 2 PU 5,0 PD RA 6,1", {"01 2000000", "02 5000000 0", "04 6000000 1000000"},
       {0, 0, 6000000, 1000000}},
      // Rounding: halves away from zero; relative moves accumulate unrounded.
      {"MICRON PD 0.0005,-0.0005", {"03 1 -1"}, {0, -1, 1, 0}},
      {"MICRON PD 0.0004999,-0.0004999", {"03 0 0"}, {0, 0, 0, 0}},
      {"MICRON PR PD 0.0004,0 0.0004,0", {"03 0 0", "03 1 0"}, {0, 0, 1, 0}},
      {"INCH PD 100,-100", {"03 2147483647 -2147483647"}, {0, -2147483647, 2147483647, 0}},
      {"MM PU 1,1 PU 2,2", {"02 1000000 1000000", "02 2000000 2000000"}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_EQ(r.records, c.records);
    EXPECT_EQ(std::vector<int32_t>(r.box, r.box + 4), c.box);
    EXPECT_TRUE(r.messages.empty());
    // A text that draws nothing, such as CI with the pen up, is not valid although it gives no
    // message. A lone line-end record is enough to make it valid.
    EXPECT_EQ(r.valid, !c.records.empty());
  }
}

TEST(Generator, FailedCompileKeepsRecordsButNoFile) {
  // The closing PT lacks its width, so the error comes when the line before it has already been
  // recorded.
  compile_result r = compile_text("MM PD 1,1 PT");
  EXPECT_FALSE(r.valid);
  EXPECT_TRUE(r.file.empty());
  EXPECT_EQ(r.records, std::vector<std::string>{"03 1000000 1000000"});
  EXPECT_EQ(r.box[2], 1000000);  // the box is written all the same
}

// An empty text shows that a failed compile need not leave a message, so callers have to look at
// the valid flag.
TEST(Generator, EmptyTextFailsWithoutMessage) {
  compile_result r = compile_text("");
  EXPECT_FALSE(r.valid);
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.records.empty());
}

TEST(Generator, UnitsChangedFollowsTheDeclaredUnit) {
  generator_reset();
  EXPECT_TRUE(units_changed());  // the program starts with it set
  compile_text("MM PU 1,1", true);
  EXPECT_TRUE(units_changed());
  EXPECT_EQ(unit_code(), UNIT_MM);
  EXPECT_EQ(unit_factor(), 1000000);
  units_changed_clear();
  // The flag was cleared just before. The same unit with a multiplier does not count as a change,
  // so it stays clear.
  compile_text("MM*3 PU 1,1", true);
  EXPECT_FALSE(units_changed());
  compile_text("MIL PU 1,1", true);
  EXPECT_TRUE(units_changed());
  EXPECT_EQ(unit_code(), UNIT_MIL);
  EXPECT_EQ(unit_factor(), 25400);
  units_changed_clear();
  compile_text("MICRON PU 1,1", true);
  EXPECT_EQ(unit_code(), UNIT_MICRON);
  compile_text("INCH PU 1,1", true);
  EXPECT_EQ(unit_code(), UNIT_INCH);
  EXPECT_EQ(unit_factor(), 25400000);
  // Neither of the last two compiles is followed by a clear, so the flag is still set here.
  EXPECT_TRUE(units_changed());
}

// Results are clamped to plus or minus 2147483647, so the lowest 32-bit value does not occur even
// for -1e300. The value just below 0.5 catches rounding done by adding 0.5 and truncating: that
// sum is already 1.0 in double arithmetic.
TEST(Generator, RoundToLong) {
  struct round_case {
    double value;
    int32_t expected;
  };
  const round_case cases[] = {
      {0.5, 1},          {-0.5, -1},          {1.4999999, 1},       {-2.5, -3},
      {414213.5, 414214}, {0.49999999999999994, 0}, {2147483646.4, 2147483646},
      {2147483647.0, 2147483647}, {1e300, 2147483647}, {-2147483647.0, -2147483647},
      {-1e300, -2147483647}, {-2147483646.6, -2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(round_to_long(c.value), c.expected) << c.value;
  EXPECT_EQ(round_to_long(std::nan("")), 0);
}

std::string many_moves(int commands) {
  // Each command takes as many pairs as the parser stack allows after the
  // commands before it.
  std::string text = "MM";
  for (int c = 0; c < commands; ++c) {
    text += " PU";
    // A pair counts as three stack entries and each earlier command as one, so the commands shrink
    // from 48 pairs to 35. Forty of them give 1647 pairs, well past the 1331 that fit.
    for (int p = 0; p < (144 - c) / 3; ++p) text += " 1,1";
  }
  return text;
}

TEST(Generator, RefusesACompileThatWouldOverrunTheBuffer) {
  // 1331 moves of 9 bytes fill 11979 of the 11981 record bytes; the next
  // one is refused.
  compile_result r = compile_text(many_moves(40));
  // Over 300 moves follow the refused one, yet the message comes once. The assert stops the test
  // before an empty list would be indexed.
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], first("Aperture too large: more than 12002 bytes of compiled code"));
  EXPECT_FALSE(r.valid);
  EXPECT_TRUE(r.file.empty());
  // Repeated moves to the same point are not merged, so each accepted pair is a record of its own.
  EXPECT_EQ(r.records.size(), 1331u);
  // code_end() is the index of the end byte, so the length is one more. That byte must be in place
  // after a refusal too.
  EXPECT_LE(code_end() + 1, CAP_BUFFER_SIZE);
  EXPECT_EQ(compiled_aperture()[code_end()], 0);
}

TEST(Generator, LargestCompiledApertureIsAccepted) {
  // 1331 moves and two line-end records: exactly 12002 bytes with the end byte.
  std::string text = "MM LT 1 LT 1";
  int pairs = 0;
  for (int c = 0; pairs < 1331; ++c) {
    // The two LT commands already take two stack entries, hence 142 here instead of 144.
    text += " PU";
    for (int p = 0; p < (142 - c) / 3 && pairs < 1331; ++p, ++pairs) text += " 1,1";
  }
  compile_result r = compile_text(text);
  EXPECT_TRUE(r.messages.empty()) << (r.messages.empty() ? "" : r.messages[0]);
  EXPECT_TRUE(r.valid);
  // 20 header bytes + 1331 * 9 + 2 line-end bytes + 1 end byte = 12002.
  EXPECT_EQ(r.file.size(), 12002u);
  EXPECT_EQ(r.file[18] | r.file[19] << 8, 12022);

  // One more line-end record is a single byte, the smallest possible step over the limit.
  compile_result over = compile_text(text + " LT 1");
  EXPECT_FALSE(over.valid);
  EXPECT_EQ(over.messages.size(), 1u);
}

// This drives the generator without the parser, so the shared state has to be reset by hand and
// the capture must exist before the first call. Line-end records take one byte each, so the item
// limit is reached long before the buffer is full.
TEST(Generator, RefusesMoreThan2000Items) {
  generator_reset();
  aper_scan_reset();
  aper_report_reset();
  message_capture capture;
  for (int i = 0; i < 2001; ++i) set_line_ends(1);
  EXPECT_EQ(item_count(), CAP_MAX_ITEMS);
  EXPECT_TRUE(generator_full());
  // Of the 2001 calls just the last is refused, which gives the single message.
  ASSERT_EQ(capture.texts().size(), 1u);
  EXPECT_NE(capture.texts()[0].find("more than 2000 drawing items"), std::string::npos);
}

}  // namespace
