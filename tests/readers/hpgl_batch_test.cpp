// motarnex-batch reading HPGL: the format and the HPGL reading settings for
// the files after them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using outcome = program_run;

// Runs the batch program in a temporary directory on small HPGL files and compares its exit
// status, its dump on standard output and its messages on standard error. Arguments take effect in
// the order given, so a setting reaches the files named after it. With --add the question about a
// missing aperture list is answered yes; without it the answer is no and the file is not read.
class HpglBatch : public testing::Test {
 protected:
  outcome run(const std::string& args) { return run_program(tmp_.path(), "motarnex-batch", args); }
  temp_dir tmp_;
};

// A plotter unit is 25000 in the dump, so PD100 ends at 2500000; --units-adjust divides that by
// 1.016, giving 2460630. SC0,1,0,1 stretches one user unit over the plotter's scaling window, so
// the window.plt rows show two opposite corners of it: x 4000000 is unit 160 by default, and
// 15075000 is unit 603 on row 8.
TEST_F(HpglBatch, ReadsHpglWithTheSettingsGiven) {
  tmp_.write("line.plt", "IN;SP1;PA0,0;PD100,0;");
  tmp_.write("arc.plt", "IN;SP1;PA0,0;PD;AA100,0,-90;");
  tmp_.write("window.plt", "IN;SC0,1,0,1;PA0,0;PD1,1;");
  struct batch_case {
    const char* args;
    const char* dump;
  } cases[] = {
      {"--format hpgl line.plt", "L1 trace 00 0 0 0 2500000 0\n"},
      {"--format hpgl --units-adjust line.plt", "L1 trace 00 0 0 0 2460630 0\n"},
      {"--format hpgl --true-arcs arc.plt",
       "L1 arc 00 0 2500000 0 0 0 2500000 2500000 cw\n"},
      {"--format hpgl window.plt", "L1 trace 00 0 4000000 11175000 255250000 192050000\n"},
      {"--format hpgl --plotter 8 window.plt",
       "L1 trace 00 0 15075000 13025000 265075000 193025000\n"},
      // The settings hold for the files after them.
      {"--format hpgl line.plt --units-adjust --plotter 87 window.plt line.plt",
       "L1 trace 00 0 0 0 2500000 0\n"
       "L2 trace 00 0 -181988189 -106988189 181988189 106988189\n"
       "L3 trace 00 0 0 0 2460630 0\n"},
  };
  for (const batch_case& c : cases) {
    SCOPED_TRACE(c.args);
    outcome o = run(std::string("--add ") + c.args + " --dump -");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, c.dump);
  }
}

TEST_F(HpglBatch, ChordsWithoutTrueArcs) {
  tmp_.write("arc.plt", "IN;SP1;PA0,0;PD;AA100,0,-90;");
  outcome o = run("--add --format hpgl arc.plt --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.find(" arc "), std::string::npos);
  // The last 5-degree chord starts at 95 degrees on the circle of radius 100 about (100,0): x is
  // 100 - 8.71558 = 91.28442 units, which times 25000 is 2282111.
  EXPECT_NE(o.out.find("L1 trace 00 0 2282111 2490487 2500000 2500000\n"), std::string::npos);
}

TEST_F(HpglBatch, EdgeAdjustReachesTheReader) {
  tmp_.write("square.plt", "IN;SP1;PA0,0;PM0;PD100,0,100,100,0,100,0,0;PM2;EP;");
  outcome plain = run("--add --format hpgl square.plt --dump -");
  outcome adjusted = run("--add --format hpgl --edge-adjust square.plt --dump -");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(adjusted.status, 0);
  EXPECT_NE(plain.out, adjusted.out);
}

TEST_F(HpglBatch, ReportsAndQuestionsOnStandardError) {
  tmp_.write("bad.plt", "IN;\nRO45;SP3;PD10,0;");
  outcome o = run("--format hpgl bad.plt --dump -");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? No\n");
  outcome added = run("--add --format hpgl bad.plt --dump -");
  EXPECT_EQ(added.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? Yes\n"
            "bad.plt(1): Aperture code P01 is not in aperture list A\n"
            "bad.plt(1): Added to list\n"
            "bad.plt(2): RO\n"
            "bad.plt(2): Aperture code P03 is not in aperture list A\n"
            "bad.plt(2): Added to list\n");
  // Pen 1 is current before any SP, so it is added first; the 2 in the trace is the zero-based
  // place of pen 3 in the list.
  EXPECT_EQ(added.out, "L1 trace 00 2 0 0 250000 0\n");
}

TEST_F(HpglBatch, BadPlotterRowIsBadUsage) {
  tmp_.write("line.plt", "PD1,1;");
  // Row 87 is accepted above, so 88 tests the upper end; 8x must not pass as 8.
  for (const char* row : {"88", "-1", "x", "8x"}) {
    outcome o = run(std::string("--format hpgl --plotter ") + row + " line.plt");
    EXPECT_EQ(o.status, 2) << row;
  }
}

// Makes a zigzag outline 3000 units tall with its sides one unit apart in x, so that a level fill
// line crosses all of them. The loop leaves a trailing comma, which the closing 0,0 needs.
std::string comb_fill(int teeth) {
  std::string p = "IN;SP1;PA0,0;PM0;PD";
  for (int i = 0; i < teeth; ++i) {
    p += std::to_string(2 * i) + ",3000," + std::to_string(2 * i + 1) + ",0,";
  }
  return p + "0,0;PM2;FP;";
}

TEST_F(HpglBatch, AFileNotReadCompletelyHasItsOwnStatus) {
  tmp_.write("line.plt", "IN;SP1;PA0,0;PD100,0;");
  tmp_.write("ended.plt", "IN;SP1;PA0,0;PD100,0;PM2;PD200,0;");
  tmp_.write("ended-at-end.plt", "IN;SP1;PA0,0;PD100,0;PM2;\n");
  tmp_.write("dense.plt", comb_fill(50));
  struct batch_case {
    const char* args;
    int status;
  } cases[] = {
      {"line.plt", 0},
      // A PM2 without PM0 ends the file: what follows it is dropped.
      {"ended.plt", 3},
      {"ended-at-end.plt", 0},
      // A fill stopped as denser than it can show.
      {"dense.plt", 3},
      {"line.plt ended.plt", 3},
      // A file not read at all outweighs one not read completely.
      {"ended.plt missing.plt", 1},
  };
  // Status 1 wins over 3 although it is the smaller number, so the statuses of several files do
  // not combine as a maximum.
  for (const batch_case& c : cases) {
    SCOPED_TRACE(c.args);
    outcome o = run(std::string("--add --format hpgl ") + c.args + " --dump -");
    EXPECT_EQ(o.status, c.status) << o.err;
  }
  outcome ended = run("--add --format hpgl ended.plt --dump -");
  EXPECT_EQ(ended.out, "L1 trace 00 0 0 0 2500000 0\n");
  EXPECT_NE(ended.err.find("ended.plt(1): PM2 without PM0\n"), std::string::npos);
  outcome dense = run("--add --format hpgl dense.plt");
  EXPECT_NE(dense.err.find("dense.plt(1): too many fill lines - fill stopped\n"),
            std::string::npos);
}

TEST_F(HpglBatch, TheUsageTextNamesEveryStatus) {
  outcome o = run("");
  EXPECT_EQ(o.status, 2);
  for (const char* text : {"0 every file read completely", "1 some file not read", "2 bad usage",
                           "3 every file read, but not completely"}) {
    EXPECT_NE(o.err.find(text), std::string::npos) << text;
  }
}

}  // namespace
