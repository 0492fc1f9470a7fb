// How the word-address readers see the ends of lines and of files: a last
// block without its end character, and the line ends of every system
// (LF, CR LF, CR alone) in drill, rout, Quest and Gerber data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "tests/readers/reader_case.h"
#include "tests/support/temp_dir.h"

namespace {

class FileEndsTest : public ReaderCaseTest {
 protected:
  void TearDown() override {
    drill_rack_reset();
    ReaderTest::TearDown();
  }
  void prepare(const reader_case& c) override {
    bool nc = c.format == FORMAT_DRILL || c.format == FORMAT_ROUT;
    layer_table[0].aperture_set = nc ? RACK_SET : 0;
    if (nc) {
      install_rack(3);
    } else {
      install_list(0, {{10, APT_ROUND, 100000}, {11, APT_DRAW, 50000}});
    }
  }
};

TEST_F(FileEndsTest, TheLastBlockWithoutItsEndCharacterIsRead) {
  const reader_case cases[] = {
      {"drill: the last hole has no line feed",
       "T1\nX1Y1\nX2Y2",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"drill: a tool and a hole on the unended line",
       "T1\nX1Y1\nT2X3Y3",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 1 3 3"}},
      {"rout: the last path has no line feed",
       "T1\nG01X0Y0\nX100Y0",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 100 0"}},
      {"Quest: the last flash has no line feed",
       "S1X1Y1\nS1X2Y2",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"Gerber: the last flash has no star",
       "D10*X1Y1D03*X2Y2D03",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"Gerber: the last draw has no star",
       "D11*X0Y0D02*X5Y0D01",
       FORMAT_GERBER,
       nm(),
       {"L1 trace 00 1 0 0 5 0"}},
      {"Gerber: a last block that only moves stores nothing",
       "D10*X1Y1D03*X9Y9D02",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"Gerber: blanks and line feeds after the last star change nothing",
       "D10*X1Y1D03*\n \n",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1"}},
      {"drill: an ended last line is not drilled twice",
       "T1\nX1Y1\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"}},
      // The message names the block the unended one is.
      {"the unended block has its block number",
       "T1\nX1Y1\nG99X2Y2",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"},
       {"L1.GBR block 3: G99X2Y2 - ignoring code G99"}},
  };
  for (const reader_case& c : cases) run(c);
}

TEST_F(FileEndsTest, EveryKindOfLineEndEndsALine) {
  const reader_case cases[] = {
      {"drill, LF", "T1\nX1Y1\nX2Y2\n", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"drill, CR LF",
       "T1\r\nX1Y1\r\nX2Y2\r\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"drill, CR alone",
       "T1\rX1Y1\rX2Y2\r",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"drill, CR alone and no end at the end",
       "T1\rX1Y1\rX2Y2",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      {"rout, CR alone",
       "T1\rG01X0Y0\rX100Y0\rM16\rX5Y5\r",
       FORMAT_ROUT,
       nm(),
       {"L1 trace 00 0 0 0 100 0"}},
      {"Quest, CR alone",
       "S1X1Y1\rS1X2Y2\r",
       FORMAT_QUEST,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
      // CR LF is one line end: the blocks are numbered as with LF alone
      // (the CR reads as a blank).
      {"CR LF counts one block per line",
       "T1\r\nX1Y1\r\nG99\r\n",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 3: G99  - ignoring code G99"}},
      {"CR alone counts one block per line",
       "T1\rX1Y1\rG99\r",
       FORMAT_DRILL,
       nm(),
       {"L1 pad 00 0 1 1"},
       {"L1.GBR block 3: G99 - ignoring code G99"}},
      // A header line skipped by M47 ends at a lone CR too.
      {"M47 skips to a lone CR", "M47 header\rT1\rX1Y1\r", FORMAT_DRILL, nm(), {"L1 pad 00 0 1 1"}},
      // In Gerber data line ends end no block, whichever they are.
      {"Gerber, CR alone",
       "D10*\rX1Y1D03*\rX2Y2\rD03*\r",
       FORMAT_GERBER,
       nm(),
       {"L1 pad 00 0 1 1", "L1 pad 00 0 2 2"}},
  };
  for (const reader_case& c : cases) run(c);
}

// A drill file of old Macintosh exports, large enough for a carriage return
// to meet the end of a chunk of input: every hole is there.
TEST_F(FileEndsTest, CarriageReturnsAcrossChunksOfInput) {
  for (const char* end : {"\r", "\r\n"}) {
    SCOPED_TRACE(end[1] ? "CR LF" : "CR");
    std::string data = std::string("T1") + end;
    int holes = 0;
    while (data.size() < 2 * INPUT_CHUNK + 100) {
      data += "X" + std::to_string(holes + 1) + "Y1" + end;
      ++holes;
    }
    release_layer_storage(0);
    layer_table[0].aperture_set = RACK_SET;
    install_rack(1);
    message_capture capture;
    EXPECT_EQ(read(data, nm(), 0, FORMAT_DRILL), 1);
    lines d = dump();
    ASSERT_EQ(static_cast<int>(d.size()), holes);
    for (int i = 0; i < holes; ++i)
      ASSERT_EQ(d[static_cast<size_t>(i)], "L1 pad 00 0 " + std::to_string(i + 1) + " 1");
    EXPECT_TRUE(texts(capture).empty());
  }
}

// The characters the buffered input hands out for each line end; a
// carriage return at the end of a chunk waits for the next one.
TEST(InputLineEnds, CarriageReturns) {
  const std::string fill(INPUT_CHUNK - 1, 'x');
  struct Row {
    const char* name;
    std::string data;
    std::string read;
    int charset = CHARSET_ASCII;
  };
  const Row rows[] = {
      {"CR LF", "A\r\nB", "A \nB"},
      {"CR alone", "A\rB", "A\nB"},
      {"CR at the end of the file", "A\r", "A\n"},
      {"a file of one CR", "\r", "\n"},
      {"CR CR LF", "A\r\r\nB", "A\n \nB"},
      {"LF CR", "A\n\rB", "A\n\nB"},
      {"CR with the top bit set", "A\x8D" "B", "A\nB"},
      {"CR LF across chunks", fill + "\r\nB", fill + " \nB"},
      {"CR alone across chunks", fill + "\rB", fill + "\nB"},
      {"CR ending the first chunk and the file", fill + "\r", fill + "\n"},
      {"CR ending a full chunk", fill + "x\r\nB", fill + "x \nB"},
      {"EBCDIC CR LF", "\xC1\x0D\x25\xC2", "A \nB", CHARSET_EBCDIC},
      {"EBCDIC CR alone", "\xC1\x0D\xC2", "A\nB", CHARSET_EBCDIC},
  };
  temp_dir tmp;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string file = tmp.write("IN.DAT", r.data);
    ASSERT_EQ(input_open(file.c_str(), r.charset), 1);
    std::string out;
    for (int c; (c = next_char()) != INPUT_END;) out += static_cast<char>(c);
    EXPECT_EQ(out, r.read);
    EXPECT_EQ(input_bytes_read(), static_cast<int64_t>(r.data.size()));
  }
  input_reset();
}

}  // namespace
