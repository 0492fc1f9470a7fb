// motarnex-batch end to end: exit codes, dump lines and standard error on
// small fixtures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/plotter_definition.h"
#include "platform/byte_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using outcome = program_run;

class BatchTest : public testing::Test {
 protected:
  outcome run(const std::string& args) { return run_program(tmp_.path(), "motarnex-batch", args); }
  // An aperture list of (code, type, X in nm) rows.
  void write_apr(const std::string& name, const std::vector<std::vector<int>>& rows) {
    std::string b(6 + 64 * rows.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 247);
    put_i16(p + 2, static_cast<int16_t>(rows.size()));
    p[4] = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      uint8_t* e = p + 6 + 64 * i;
      e[0] = static_cast<uint8_t>(rows[i][1]);
      put_i16(e + 4, static_cast<int16_t>(rows[i][0]));
      put_i16(e + 8, static_cast<int16_t>(i));
      put_i32(e + 10, rows[i][2]);
    }
    tmp_.write(name, b);
  }
  void write_pdf(const std::string& name, int whole, int precision, int units) {
    std::string b(942, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 431);
    p[PDF_AT_WHOLE_DIGITS] = static_cast<uint8_t>(whole);
    p[PDF_AT_PRECISION] = static_cast<uint8_t>(precision);
    p[PDF_AT_UNITS] = static_cast<uint8_t>(units);
    p[PDF_AT_MODAL_TOOL_PECK] = 1;
    tmp_.write(name, b);
  }
  temp_dir tmp_;
};

TEST_F(BatchTest, ReadsRs274dIntoRecords) {
  write_apr("LIST.APR", {{10, 1, 254000}, {11, 0, 127000}});
  tmp_.write("board.gbr",
             "G90*\nD10*\nX1000Y1000D03*\nD11*\nX0Y0D02*\nX2000Y0D01*\n"
             "G03X3000Y1000I0J1000D01*\nM02*\n");
  outcome o = run("--apr LIST.APR board.gbr --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "L1 trace 00 1 0 0 50800000 0\n"
            "L1 arc 00 1 50800000 25400000 50800000 0 76200000 25400000 ccw\n"
            "L1 pad 00 0 25400000 25400000\n");
  EXPECT_EQ(o.err, "");
}

TEST_F(BatchTest, Rs274xWithTheCodesInTheList) {
  write_apr("LIST.APR", {{10, 1, 254000}, {11, 0, 127000}});
  tmp_.write("x.gbr",
             "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\n%ADD11C,0.0050*%\n"
             "D10*\nX10000Y10000D03*\nD11*\nX0Y0D02*\nX20000Y0D01*\nM02*\n");
  outcome o = run("--apr list x.gbr --dump out.txt");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(tmp_.read("out.txt"),
            "L1 trace 00 1 0 0 50800000 0\nL1 pad 00 0 25400000 25400000\n");
  EXPECT_EQ(o.err,
            "x.gbr block 1: %FSLAX24Y24* - switching to embedded data format\n"
            "x.gbr block 1: %FSLAX24Y24* - skipping header info\n"
            "x.gbr block 1: %FSLAX24Y24* - skipping header info\n"
            "x.gbr block 1: %FSLAX24Y24* - skipping header info\n");
}

TEST_F(BatchTest, QuestionsAndAnswers) {
  tmp_.write("a.gbr", "D10*X1Y1D03*D11*X2Y2D01*");
  outcome no = run("a.gbr --dump -");
  EXPECT_EQ(no.status, 1);
  EXPECT_EQ(no.out, "");
  EXPECT_EQ(no.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? No\n");

  outcome yes = run("--add a.gbr --dump -");
  EXPECT_EQ(yes.status, 0);
  EXPECT_EQ(yes.out, "L1 trace 00 1 25400 25400 50800 50800\nL1 pad 00 0 25400 25400\n");
}

TEST_F(BatchTest, FormatOptionsApplyToTheFilesAfterThem) {
  write_apr("L.APR", {{10, 1, 1000}});
  write_pdf("MM.PDF", 2, 6, 1);
  tmp_.write("1.gbr", "D10*X1Y1D03*");
  tmp_.write("2.gbr", "D10*X1Y1D03*");
  outcome o = run("--apr L.APR 1.gbr --pdf mm 2.gbr --dump -");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "L1 pad 00 0 25400 25400\nL2 pad 00 0 1 1\n");
}

TEST_F(BatchTest, PartialReadsStillDump) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("bad.gbr", "D10*X1Y1D03*X99999999999Y0D03*");
  tmp_.write("good.gbr", "D10*X2Y2D03*");
  outcome o = run("--apr L.APR --yes bad.gbr good.gbr --errors E --dump -");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "L1 pad 00 0 25400 25400\n");  // Quit reading? Yes: good.gbr not read
  EXPECT_EQ(o.err,
            "bad.gbr block 3: X99999999999Y0D03* - X value out of range\n"
            "Do partial plot? Yes\n"
            "Quit reading? Yes\n");
  EXPECT_EQ(tmp_.read("E.ERR"), "bad.gbr block 3: X99999999999Y0D03* - X value out of range\n");

  outcome on = run("--apr L.APR bad.gbr good.gbr --dump -");
  EXPECT_EQ(on.status, 1);
  EXPECT_EQ(on.out, "L2 pad 00 0 50800 50800\n");  // partial plot No, quit No
}

TEST_F(BatchTest, APartialPlotKeptIsReadButNotCompletely) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("bad.gbr", "D10*X1Y1D03*X99999999999Y0D03*");
  outcome kept = run("--apr L.APR --yes bad.gbr --dump -");
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.out, "L1 pad 00 0 25400 25400\n");
  outcome dropped = run("--apr L.APR bad.gbr --dump -");  // partial plot No: nothing kept
  EXPECT_EQ(dropped.status, 1);
  EXPECT_EQ(dropped.out, "");
}

TEST_F(BatchTest, BadDefinitionFilesAreMessagesNotCrashes) {
  write_apr("L.APR", {{10, 1, 1000}});
  tmp_.write("a.gbr", "D10*X1Y1D03*");
  tmp_.write("SHORT.PDF", std::string("\xAF", 1));
  tmp_.write("WRONG.PDF", std::string(942, 'x'));
  outcome s = run("--apr L.APR --pdf SHORT a.gbr --dump -");
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, "error reading \"SHORT.PDF\"\n");
  outcome w = run("--apr L.APR --pdf WRONG.PDF a.gbr --dump -");
  EXPECT_EQ(w.status, 1);
  EXPECT_EQ(w.err, "\"WRONG.PDF\" is not a valid PDF file\n");
  outcome m = run("--apr L.APR --pdf NONE a.gbr");
  EXPECT_EQ(m.status, 1);
  EXPECT_EQ(m.err, "error reading \"NONE.PDF\"\n");
}

TEST_F(BatchTest, BadUsage) {
  const char* cases[] = {"", "--format", "--format gif a.gbr", "--frobnicate a.gbr",
                         "--dump"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    outcome o = run(args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("usage: motarnex-batch"), std::string::npos);
  }
}

TEST_F(BatchTest, MissingDataFile) {
  outcome o = run("--add nothing.gbr");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err,
            "Aperture List A is not loaded\n"
            "Do you want to generate it from the input data? Yes\n"
            "cannot find file \"nothing.gbr\"\n");
}

TEST_F(BatchTest, BadListFile) {
  tmp_.write("BAD.APR", "garbage");
  tmp_.write("a.gbr", "D10*");
  outcome o = run("--apr BAD a.gbr");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "\"BAD.APR\" is not a valid APR file\n");
}

}  // namespace
