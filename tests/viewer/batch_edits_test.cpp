// motarnex-batch's --offset, --rotate and --mirror end to end on the example
// board: turns and mirrors that come back to the records read, half turns
// and mirrors against the dump transformed here, offsets in the dump, the
// order with --copy, refused edits and the option errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// Each run starts in this directory, which lets READ_BOARD name the example's files without a
// path.
const std::string BOARD = std::string(TARN_SOURCE_DIR) + "/examples/board";
// The trailing space matters, because batch() appends its arguments directly to this string.
const std::string READ_BOARD =
    "--format gerber --pdf BOARD.PDF --apr BOARD.APR BOARD.GBR "
    "--format drill --rck BOARD.RCK BOARD.DRL ";

program_run batch(const std::string& args) {
  return run_program(BOARD, "motarnex-batch", READ_BOARD + args);
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The dump with every coordinate of the layers in `layers` (numbers) passed
// through f(value, is_x); arcs of those layers reversed when `reverse`.
template <class F>
std::string transformed(const std::string& dump, const std::vector<int>& layers, F f,
                        bool reverse) {
  std::istringstream in(dump);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    bool chosen = false;
    // The whole first word is compared, so layer 1 matches "L1" but not "L10".
    for (int l : layers) chosen = chosen || w[0] == "L" + std::to_string(l);
    if (chosen) {
      // Words 0 to 3 stay as they are and coordinates start at word 4, with x at even distances
      // from it and y at odd ones. An arc has six coordinates in words 4 to 9 and its direction in
      // word 10, which must not reach std::stoll; other records are coordinates to the end of the
      // line.
      const size_t end = w[1] == "arc" ? 10 : w.size();
      for (size_t i = 4; i < end; ++i)
        w[i] = std::to_string(f(std::stoll(w[i]), (i - 4) % 2 == 0));
      // A mirror swaps clockwise and counterclockwise while a turn keeps them, so only the mirror
      // test passes reverse as true.
      if (reverse && w[1] == "arc") w[10] = w[10] == "cw" ? "ccw" : "cw";
    }
    // Lines of layers not chosen are rejoined here too, so an exact comparison relies on the dump
    // putting single spaces between words.
    std::string joined;
    for (const std::string& s : w) joined += (joined.empty() ? "" : " ") + s;
    out += joined + "\n";
  }
  return out;
}

TEST(BatchEdits, TurnsAndMirrorsComeBackToTheRecordsRead) {
  const program_run plain = batch("--dump -");
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Without a dump of real size, the comparisons below could pass on empty output.
  ASSERT_GT(plain.out.size(), 1000u);
  // Each script composes to no change: four quarter turns or two half turns about one centre, or
  // the same mirror twice. They vary between all layers and some, and between a given centre or
  // axis and none.
  const char* const scripts[] = {
      "--rotate all,90,3,4 --rotate all,90,3,4 --rotate all,90,3,4 --rotate all,90,3,4",
      "--rotate 1-2,-90 --rotate 1-2,-90 --rotate 1-2,-90 --rotate 1-2,-90",
      "--rotate 1,180,-7.5,2 --rotate 1,180,-7.5,2",
      "--mirror all,x,12.25 --mirror all,x,12.25",
      "--mirror 2,y --mirror 2,y",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const program_run r = batch(std::string(script) + " --dump -");
    EXPECT_EQ(r.status, 0) << r.err;
    // The match is on the exact text, so a rounding drift of a single unit or a change in record
    // order fails.
    EXPECT_EQ(r.out, plain.out);
  }
  // One quarter turn alone does change them.
  EXPECT_NE(batch("--rotate all,90 --dump -").out, plain.out);
}

TEST(BatchEdits, AHalfTurnAndAMirrorMoveEveryCoordinate) {
  const program_run plain = batch("--dump -");
  ASSERT_EQ(plain.status, 0) << plain.err;
  // 180 degrees about (10, 20) mm on layer 1 only: v -> 2c - v.
  const program_run half = batch("--rotate 1,180,10,20 --dump -");
  EXPECT_EQ(half.status, 0) << half.err;
  // The dump counts 1000000 units to the millimetre, so 2c is 20000000 in x and 40000000 in y: a
  // point at x = 3 mm goes to 17 mm. Layer 2 has to come out unchanged.
  EXPECT_EQ(half.out, transformed(plain.out, {1},
                                  [](int64_t v, bool x) { return (x ? 20000000 : 40000000) - v; },
                                  false));
  // Mirror X about 5 mm on both layers: X -> 10 mm - X, arcs reversed.
  const program_run mirror = batch("--mirror all,x,5 --dump -");
  EXPECT_EQ(mirror.status, 0) << mirror.err;
  EXPECT_EQ(mirror.out, transformed(plain.out, {1, 2},
                                    [](int64_t v, bool x) { return x ? 10000000 - v : v; }, true));
  // The board must hold an arc, or the reversal of arcs above would go untested.
  EXPECT_NE(plain.out.find(" arc "), std::string::npos);
}

TEST(BatchEdits, OffsetsShowInTheDumpAndCopiesTakeThem) {
  const program_run plain = batch("--dump -");
  // Offsets add up: layer 2 gets 1.5 + 0.5 = 2 mm in x and keeps -2 mm in y, while layer 1 has
  // only the first edit.
  const program_run r = batch("--offset all,1.5,-2 --offset 2,0.5,0 --dump -");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected;
  std::istringstream in(plain.out);
  bool one = false, two = false;
  for (std::string line; std::getline(in, line);) {
    // The offset line is expected once, just before the layer's first record. The records after it
    // keep the coordinates read, as an offset is shown beside them and not added in.
    if (!one && line.rfind("L1 ", 0) == 0) {
      expected += "L1 offset 1500000 -2000000\n";
      one = true;
    }
    if (!two && line.rfind("L2 ", 0) == 0) {
      expected += "L2 offset 2000000 -2000000\n";
      two = true;
    }
    expected += line + "\n";
  }
  EXPECT_EQ(r.out, expected);
  // The edits come before the copies: layer 5 gets layer 1 at its offset.
  const program_run copy = batch("--offset 1,1,0 --copy 1,5,pads --dump -");
  EXPECT_EQ(copy.status, 0) << copy.err;
  std::string pads_moved;
  std::istringstream p(plain.out);
  for (std::string line; std::getline(p, line);) {
    std::vector<std::string> w = words(line);
    // The copy was asked for pads only, so traces and arcs of layer 1 must not turn up on layer 5.
    if (w[0] != "L1" || w[1] != "pad") continue;
    pads_moved += "L5 pad " + w[2] + " " + w[3] + " " + std::to_string(std::stoll(w[4]) + 1000000) +
                  " " + w[5] + "\n";
  }
  ASSERT_FALSE(pads_moved.empty());
  // Comparing from the first "L5 " to the end of the dump also proves that nothing follows the
  // copied pads. Their x is already 1 mm larger, and no offset line is expected for layer 5.
  const size_t at = copy.out.find("L5 ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(copy.out.substr(at), pads_moved);
}

TEST(BatchEdits, AnEditBeyondTheCoordinateRangeIsRefused) {
  const program_run plain = batch("--dump -");
  // Both values are accepted as options; it is the moved data that leaves the range. Mirroring
  // about 1500 mm sends x to 3000 mm - x, and the turn takes a point at y = 10 mm to 2150 mm from
  // the centre.
  const program_run r = batch("--mirror all,x,1500 --rotate 2,90,0,-2140 --dump -");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("mirroring would move data of layer 2 beyond the coordinate range - "
                       "nothing mirrored\n--mirror all,x,1500 not made\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("rotating would move data of layer 2 beyond the coordinate range - "
                       "nothing rotated\n--rotate 2,90,0,-2140 not made\n"),
            std::string::npos)
      << r.err;
  // A refused edit leaves every layer as it was, and the run still goes on to the next edit and
  // the dump.
  EXPECT_EQ(r.out, plain.out);
}

TEST(BatchEdits, OptionErrors) {
  struct Case {
    const char* args;
    int status;
    const char* message;
  };
  // Status 2 marks arguments that cannot be used; status 1 marks a well-formed edit whose layers
  // hold no data. "--mirror 40,x" is listed twice because one run must give both messages.
  const Case cases[] = {
      {"--rotate 1,45", 2, "--rotate needs LAYERS,90|180|-90[,CX,CY] (lengths in mm, within "
                           "+-2147.473647): 1,45"},
      {"--offset 1,2", 2, "--offset needs LAYERS,DX,DY"},
      {"--offset 1,2,3000", 2, "--offset needs LAYERS,DX,DY"},
      {"--mirror 1,z", 2, "--mirror needs LAYERS,x|y[,AXIS]"},
      {"--mirror 40,x", 2, "40 is not in the list 1-35"},
      {"--mirror 40,x", 2, "--mirror selects no layer: 40"},
      {"--mirror 5-2,x", 2, "the range 5-2 runs backwards"},
      {"--offset top,1,1", 2, "no numbers in \"top\""},
      {"--layers 3-1 --checkplot out.ps", 2, "--layers selects no layer: 3-1"},
      {"--rotate 1,90,a,b", 2, "--rotate needs"},
      {"--rotate 3-4,90", 1, "--rotate 3-4,90: none of the selected layers holds data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const program_run r = batch(std::string(c.args) + " --dump -");
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
