// Readings that cannot finish: the store full (the platform's memory cap,
// no expanded memory, no swap file) and a read error of the data file
// (made by the DOS file services' injected read fault). Each reader says
// what went wrong, stops, and asks for the partial plot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "platform/dos_files.h"
#include "platform/memory.h"
#include "readers/read_framework.h"
#include "core/block_store.h"
#include "tests/readers/hpgl_fixture.h"

namespace {

using lines = std::vector<std::string>;

plotter_definition nm() { return definition(2, 6, PDF_ZERO_LEADING, PDF_UNITS_MM); }

// One record block of memory and nowhere else to go: the second block of a
// layer cannot be had.
class ReadFaultsTest : public HpglTest {
 protected:
  void TearDown() override {
    memory_set_limit(0);
    dos_files_reset();
    drill_rack_reset();
    HpglTest::TearDown();
  }
  void limit_storage() {
    block_store_reset();
    setenv("TMP", tmp_.file("missing").c_str(), 1);
    block_store_init();
    ASSERT_EQ(block_store_swap_pages(), 0);
    memory_set_limit(memory_in_use() + RECORD_BLOCK_SIZE + 1000);
  }
  void prepare(int format) {
    if (format == FORMAT_DRILL) {
      layer_table[0].aperture_set = RACK_SET;
      install_rack(1);
    } else {
      layer_table[0].aperture_set = 0;
      install_pens(1);
    }
  }
};

std::string many_flashes(int n) {
  std::string data = "D10*";
  for (int i = 1; i <= n; ++i) data += "X" + std::to_string(i) + "Y1D03*";
  return data;
}

std::string many_holes(int n) {
  std::string data = "T1\n";
  for (int i = 1; i <= n; ++i) data += "X" + std::to_string(i) + "Y1\n";
  return data;
}

std::string many_strokes(int n) {
  std::string p = "PA0,0;PD";
  for (int i = 1; i <= n; ++i) p += std::to_string(i) + ",0,";
  return p + "0,0;PU;";
}

TEST_F(ReadFaultsTest, AFullStoreSaysOutOfMemory) {
  struct Case {
    const char* name;
    int format;
    std::string data;
    lines messages;
    size_t kept;  // records kept after Yes to the partial plot
  };
  const Case cases[] = {
      {"Gerber", FORMAT_GERBER, many_flashes(PADS_PER_BLOCK + 5),
       {"L1.GBR block " + std::to_string(PADS_PER_BLOCK + 2) + ": X" +
        std::to_string(PADS_PER_BLOCK + 1) + "Y1D03* - out of memory"},
       PADS_PER_BLOCK},
      {"drill", FORMAT_DRILL, many_holes(PADS_PER_BLOCK + 5),
       {"L1.GBR block " + std::to_string(PADS_PER_BLOCK + 2) + ": X" +
        std::to_string(PADS_PER_BLOCK + 1) + "Y1 - out of memory"},
       PADS_PER_BLOCK},
      {"HPGL", FORMAT_HPGL, many_strokes(TRACES_PER_BLOCK + 5),
       {"L1.GBR(1): out of memory", "L1.GBR(1): Partial read"}, TRACES_PER_BLOCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_layer_storage(0);
    remove_list(0);
    drill_rack_reset();
    prepare(c.format);
    limit_storage();
    message_capture capture({1});
    EXPECT_EQ(read(c.data, nm(), 0, c.format), 0);
    memory_set_limit(0);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(capture.questions(), lines{"Do partial plot?"});
    EXPECT_EQ(dump().size(), c.kept);
  }
}

// The data file fails after its first bytes; no disk-error handler is
// installed, so the read fails at once.
TEST_F(ReadFaultsTest, AReadErrorStopsTheReadingWithErrorReading) {
  struct Case {
    const char* name;
    int format;
    std::string data;
    lines messages;
  };
  const Case cases[] = {
      {"Gerber", FORMAT_GERBER, "D10*X1Y1D03*X2Y2D03*", {"error reading \"L1.GBR\""}},
      {"drill", FORMAT_DRILL, "T1\nX1Y1\nX2Y2\n", {"error reading \"L1.GBR\""}},
      {"HPGL", FORMAT_HPGL, "PA0,0;PD1,0;PD2,0;", {"error reading \"L1.GBR\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release_layer_storage(0);
    remove_list(0);
    drill_rack_reset();
    prepare(c.format);
    dos_inject_read_fault(0);
    message_capture capture({0});
    EXPECT_EQ(read(c.data, nm(), 0, c.format), 0);
    dos_inject_read_fault(-1);
    EXPECT_EQ(texts(capture), c.messages);
    EXPECT_EQ(capture.questions(), lines{"Do partial plot?"});
    EXPECT_TRUE(dump().empty());
    EXPECT_FALSE(layer_holds_data(0));
  }
}

// A read error in the middle of a large file: what was read before it may
// be kept, and the reading is not complete.
TEST_F(ReadFaultsTest, AReadErrorMidFileKeepsThePartialPlotOnRequest) {
  prepare(FORMAT_GERBER);
  const std::string data = many_flashes(20000);
  name_layer(0, data);
  dos_inject_read_fault(70000);  // in the second chunk of input
  message_capture capture({1});
  EXPECT_EQ(read(data, nm(), 0, FORMAT_GERBER), 0);
  dos_inject_read_fault(-1);
  EXPECT_EQ(texts(capture), lines{"error reading \"L1.GBR\""});
  EXPECT_EQ(capture.questions(), lines{"Do partial plot?"});
  size_t pads = dump().size();
  EXPECT_GT(pads, 0u);
  EXPECT_LT(pads, 20000u);
  EXPECT_TRUE(layer_holds_data(0));
}

int handler_calls = 0;
int handler_allowed = 0;
std::string handler_device;
int fail_once(int allowed, const char* device) {
  ++handler_calls;
  handler_allowed = allowed;
  handler_device = device;
  return DOS_ANSWER_FAIL;
}

// The read error goes through the disk-error path: the installed handler
// is asked, and its Fail stops the reading.
TEST_F(ReadFaultsTest, AReadErrorAsksTheDiskErrorHandler) {
  for (int format : {FORMAT_GERBER, FORMAT_HPGL}) {
    SCOPED_TRACE(format);
    release_layer_storage(0);
    remove_list(0);
    prepare(format);
    handler_calls = 0;
    dos_critical_error_set_hook(fail_once);
    dos_inject_read_fault(0);
    message_capture capture({0});
    EXPECT_EQ(read("D10*X1Y1D03*", nm(), 0, format), 0);
    dos_inject_read_fault(-1);
    dos_critical_error_set_hook(nullptr);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(handler_allowed, DOS_ALLOW_RETRY | DOS_ALLOW_IGNORE | DOS_ALLOW_FAIL);
    EXPECT_EQ(handler_device, "L1.GBR");
    EXPECT_EQ(texts(capture)[0], "error reading \"L1.GBR\"");
  }
}

}  // namespace
