// motarnex-batch's copies and reports end to end: the example board's
// report against its expected text, copies compared through the dump, Copy
// NC onto the rack positions of the tool numbers, and the option errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string SOURCE = TARN_SOURCE_DIR;
const std::string BOARD = SOURCE + "/examples/board";
const std::string READ_BOARD =
    "--format gerber --pdf BOARD.PDF --apr BOARD.APR BOARD.GBR "
    "--format drill --rck BOARD.RCK BOARD.DRL ";

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The dump lines of layer `layer`, with the layer number taken off.
std::vector<std::string> layer_lines(const std::string& dump, int layer) {
  std::vector<std::string> out;
  const std::string prefix = "L" + std::to_string(layer) + " ";
  for (const std::string& line : split_lines(dump)) {
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

class BatchOutputTest : public testing::Test {
 protected:
  program_run run(const std::string& dir, const std::string& args) {
    return run_program(dir, "motarnex-batch", args);
  }
  // An aperture list of (code, type, tool, X in nm) rows, in mm.
  void write_apr(const std::string& name, const std::vector<std::vector<int>>& rows) {
    std::string b(6 + 64 * rows.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 247);
    put_i16(p + 2, static_cast<int16_t>(rows.size()));
    p[4] = 1;
    for (size_t i = 0; i < rows.size(); ++i) {
      uint8_t* e = p + 6 + 64 * i;
      e[0] = static_cast<uint8_t>(rows[i][1]);
      put_i16(e + 2, static_cast<int16_t>(rows[i][2]));
      put_i16(e + 4, static_cast<int16_t>(rows[i][0]));
      put_i16(e + 8, static_cast<int16_t>(i));
      put_i32(e + 10, rows[i][3]);
    }
    tmp_.write(name, b);
  }
  void write_rck(const std::string& name, const std::vector<int32_t>& diameters) {
    std::string b(6 + 22 * diameters.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 628);
    put_i16(p + 2, static_cast<int16_t>(diameters.size()));
    p[4] = 1;
    for (size_t i = 0; i < diameters.size(); ++i) {
      put_i32(p + 6 + 22 * i, diameters[i]);
      p[6 + 22 * i + 5] = 12;
    }
    tmp_.write(name, b);
  }
  temp_dir tmp_;
};

TEST_F(BatchOutputTest, ReportOfTheExampleBoard) {
  const program_run r = run(BOARD, READ_BOARD + "--report 1,'" + tmp_.file("R.LST") +
                                       "',mm --report 2,'" + tmp_.file("R.LST") + "',mm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tmp_.read("R.LST"), slurp(SOURCE + "/tests/output/expected/board_report.lst"));
}

TEST_F(BatchOutputTest, AReportFileIsWrittenAnewEachRun) {
  tmp_.write("R.LST", "old contents\n");
  const program_run r = run(BOARD, READ_BOARD + "--report 2,'" + tmp_.file("R.LST") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(tmp_.read("R.LST"),
            "\n Extents: 0.0945,0.2953\"   to 1.8740,1.4803\"  \n Uses: BOARD.RCK\n\n"
            " Pos Code Type         Pads Traces    Example at (inch)\n"
            "  1 T1  Drill            8      0   0.2362, 0.3937\n"
            "  2 T2  Drill            8      0   1.7323, 0.3150\n"
            "  3 T3  Drill            2      0   0.1575, 1.4173\n"
            "Total     18      0\n\n");
}

TEST_F(BatchOutputTest, CopyMergesBothLayersIntoTheDestination) {
  const program_run r = run(BOARD, READ_BOARD + "--copy 1-2,5 --dump -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("combining layers using different aperture lists"), std::string::npos);
  // Traces of layer 1 (the drill layer has none), then the pads of 1 and 2.
  std::vector<std::string> expected;
  for (const std::string& line : layer_lines(r.out, 1)) {
    if (line.rfind("pad", 0) != 0) expected.push_back(line);
  }
  for (int l : {1, 2}) {
    for (const std::string& line : layer_lines(r.out, l)) {
      if (line.rfind("pad", 0) == 0) expected.push_back(line);
    }
  }
  ASSERT_GT(expected.size(), 50u);
  EXPECT_EQ(layer_lines(r.out, 5), expected);
  // A later --copy into the same layer merges into it (no --yes), traces only.
  const program_run again = run(BOARD, READ_BOARD + "--copy 1,5 --copy 1,5,traces --dump -");
  EXPECT_NE(again.err.find("Loaded data for \"(BOARD.CPY)\" will be released - OK? No"),
            std::string::npos)
      << again.err;
  const std::vector<std::string> one = layer_lines(again.out, 1);
  const std::vector<std::string> five = layer_lines(again.out, 5);
  size_t traces = 0;
  for (const std::string& line : one) traces += line.rfind("pad", 0) != 0;
  EXPECT_EQ(five.size(), one.size() + traces);
}

TEST_F(BatchOutputTest, CopyNcPutsPadsOnTheToolPositions) {
  // D10 tool 3, D11 no tool, D12 tool 1; a rack of one drill.
  write_apr("L.APR", {{10, 1, 3, 1000000}, {11, 1, 0, 1000000}, {12, 0, 1, 200000}});
  write_rck("R.RCK", {800000});
  tmp_.write("p.gbr",
             "G90*\nD10*\nX1000Y1000D03*\nD11*\nX2000Y2000D03*\nD12*\nX3000Y3000D03*\n"
             "X0Y0D02*\nX1000Y0D01*\nM02*\n");
  const program_run r = run(tmp_.path(),
                            "--apr L.APR --rck R.RCK p.gbr --copy-nc 1,3 --dump - --report 3,REP.LST,mm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Tool T03 is not in the drill rack\n");
  // T3 was added with no diameter: its pad adds nothing to the extents.
  EXPECT_EQ(layer_lines(r.out, 3),
            (std::vector<std::string>{"pad 00 2 25400000 25400000", "pad 00 0 76200000 76200000"}));
  EXPECT_EQ(tmp_.read("REP.LST"),
            "\n Extents: 25.400,25.400mm  to 76.600,76.600mm \n Uses: R.RCK\n\n"
            " Pos Code Type         Pads Traces    Example at (mm  )\n"
            "  1 T1  Drill            1      0   76.200, 76.200\n"
            "  3 T3  Drill            1      0   25.400, 25.400\n"
            "Total      2      0\n\n");
  // With the traces as well, the draw with tool 1 comes along.
  const program_run both = run(tmp_.path(), "--apr L.APR --rck R.RCK p.gbr --copy-nc 1,3,both --dump -");
  EXPECT_EQ(layer_lines(both.out, 3),
            (std::vector<std::string>{"trace 00 0 0 0 25400000 0", "pad 00 2 25400000 25400000",
                                      "pad 00 0 76200000 76200000"}));
}

TEST_F(BatchOutputTest, FailuresAndBadUsage) {
  write_apr("L.APR", {{10, 1, 0, 1000000}});
  tmp_.write("p.gbr", "G90*\nD10*\nX1000Y1000D03*\nM02*\n");
  struct row {
    const char* args;
    int status;
    const char* err;  // a line of standard error
  };
  const row rows[] = {
      {"--copy-nc 1,2", 1, "Nothing copied"},
      {"--copy 3,2", 1, "Nothing copied"},
      {"--report 2,R.LST,mil --report 1,R.LST,inch", 0, ""},
      {"--copy 1", 2, "motarnex-batch: --copy needs SOURCES,DEST[,pads|traces|both] with DEST 1-35: 1"},
      {"--copy 1,36", 2,
       "motarnex-batch: --copy needs SOURCES,DEST[,pads|traces|both] with DEST 1-35: 1,36"},
      // The layer list's own message comes first, then the usage line.
      {"--copy-nc 40,2,pads", 2, "40 is not in the list 1-35"},
      {"--report 0,R.LST", 2, "motarnex-batch: --report needs LAYER,FILE[,inch|mm|mil] with LAYER 1-35: 0,R.LST"},
      {"--report 1", 2, "motarnex-batch: --report needs LAYER,FILE[,inch|mm|mil] with LAYER 1-35: 1"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    const program_run o = run(tmp_.path(), std::string("--apr L.APR p.gbr ") + r.args);
    EXPECT_EQ(o.status, r.status);
    EXPECT_EQ(split_lines(o.err).empty() ? "" : split_lines(o.err)[0], r.err);
  }
  // An empty layer reports its total; the second report is appended.
  const std::string two = tmp_.read("R.LST");
  EXPECT_NE(two.find("Example at (mil )\nTotal      0      0\n\n\n"), std::string::npos) << two;
  EXPECT_NE(two.find("  1 D10 Round            1      0   1.0000, 1.0000\nTotal      1      0\n\n"),
            std::string::npos)
      << two;
  // Without the list the file is not read, and its layer has no report.
  const program_run o = run(tmp_.path(), "p.gbr --report 1,R.LST");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("Aperture List A is not loaded\nreport of layer 1 not written\n"),
            std::string::npos)
      << o.err;
}

}  // namespace
