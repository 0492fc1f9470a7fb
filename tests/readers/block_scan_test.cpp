// The plain blocks read straight from the input buffer against the same
// blocks read where that scan cannot take them: each block is read with
// room after it (the scan straight from the buffer), as the file's last
// bytes (the token loop at the end of the buffer) and after line feeds that
// move where it lies in the buffer. The records, messages and questions
// must be the same (the records only, at the file's end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "tests/readers/reader_case.h"

namespace {

class BlockScan : public ReaderTest {
 protected:
  struct outcome {
    int result;
    std::vector<std::string> dump, messages, questions;
  };
  outcome read_with(const std::string& data, const plotter_definition& pdf) {
    release_layer_storage(0);
    install_list(0, {{10, APT_ROUND, 100000}, {11, APT_DRAW, 50000}});
    message_capture capture({1});
    outcome o;
    o.result = read(data, pdf, 0, 0);
    o.dump = dump();
    o.messages = texts(capture);
    o.questions = capture.questions();
    return o;
  }
};

TEST_F(BlockScan, EveryWayOfScanningGivesTheSameReading) {
  const char* const blocks[] = {
      "X100Y200D01*",
      "X-100Y+200D01*",
      "X+0Y-0D01*",
      "X5D03*",
      "X5Y5*",
      "D02X7Y7*",
      "X1 Y2D01*",
      "X1\nY2D03*",
      "X 1D01*",
      "X1-2D01*",
      "X-D01*",
      "X--1D01*",
      "+X1D01*",
      "X1.5Y2D01*",
      "X.5Y2D01*",
      "X12345678Y123456789D01*",
      "X1234567890123456Y1D03*",
      "X12345678901234567Y1D03*",
      "X123456789012345678Y1D03*",
      "X1234567890123456789Y1D03*",
      "X99999999999Y1D01*",
      "G02X100Y0I50J0D01*",
      "G03X100Y100I-50J0D01*",
      "G75*G03X0Y100I0J50D01*",
      "G01X5D01G02*",
      "G02G03X5Y5I5J0D01*",
      "G54D11*X5Y5D01*",
      "G91X5Y5D01*X5D01*",
      "G04 comment*X3D01*",
      "M02*",
      "D12*",
      "X1Y2D01",
      "X1Y2M02*",
      "*",
      "X1Y1I1J1X2Y2I2J2X3Y3I3J3D01*",
      "X1Y1I1J1X2Y2I2J2X3Y3I3J3D01G01*",
  };
  const plotter_definition defs[] = {nm(), full_circles()};
  const std::string head = "D10*\nX1000Y1000D02*\n";
  for (const plotter_definition& pdf : defs) {
    for (const char* block : blocks) {
      SCOPED_TRACE(block);
      const outcome room = read_with(head + block + std::string(100, '\n') + "X0Y0D02*\n", pdf);
      const outcome last = read_with(head + block, pdf);
      const outcome pushed =
          read_with(head + std::string(40, '\n') + block + std::string(100, '\n') + "X0Y0D02*\n", pdf);
      EXPECT_EQ(room.dump, pushed.dump);
      EXPECT_EQ(room.messages, pushed.messages);
      EXPECT_EQ(room.questions, pushed.questions);
      EXPECT_EQ(room.result, pushed.result);
      // What follows the block changes nothing stored by it, unless the
      // block is not ended or ends the data.
      const std::string text = block;
      if (text.back() == '*' && text.find("M02") == std::string::npos) {
        EXPECT_EQ(room.dump, last.dump);
      }
    }
  }
}

}  // namespace
