// The extents a reading keeps while it stores (every record widened into
// its block as it is stored, the layer's box merged from the block headers)
// against a full rebuild from the records: on the benchmark boards, and on
// readings where the kept extents cannot be trusted and are rebuilt (codes
// added while reading, an aperture type without a size, step and repeat).
// The reader fixture makes the same comparison after every reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench/board_mix.h"
#include "data/aperture_records.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "tests/readers/reader_fixture.h"

namespace {

class ExtentsWhileStoring : public ReaderTest {};

// The arc-free board of the redraw benchmark, smaller: serpentine bands of
// short draws, then of flashes, on two Round and a Rectangle aperture.
std::string plain_board(size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> jitter(-100, 100);
  std::string data = "G01*\n";
  char line[96];
  for (int pass = 0; pass < 2; ++pass) {
    const size_t budget = pass == 0 ? bytes * 86 / 100 : bytes;
    for (int band = 0; data.size() < budget; ++band) {
      const int y0 = 100000 + (band * 200) % 100000;
      std::snprintf(line, sizeof line, "D%d*\n", (pass == 0 ? 10 : 12) + band % 2);
      data += line;
      for (int k = 0; k < 400; ++k) {
        const int x = 100000 + (band % 2 ? 399 - k : k) * 250, y = y0 + 100 + jitter(rng) / 2;
        if (pass == 0) {
          std::snprintf(line, sizeof line, "X%dY%dD02*\nX%dY%dD01*\n", x, y, x + jitter(rng) + 150,
                        y + jitter(rng));
        } else {
          std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
        }
        data += line;
      }
    }
  }
  return data + "M02*\n";
}

plotter_definition board_definition() { return definition(2, 4); }

TEST_F(ExtentsWhileStoring, TheRealisticBoardsKeepTheRebuiltExtents) {
  message_capture capture({}, 1);  // yes: release the board read before
  for (uint32_t seed : {5u, 13u}) {
    SCOPED_TRACE(seed);
    board_mix::install_list(1);
    layer_table[0].aperture_set = 1;
    board_mix::counts n;
    const std::string data = board_mix::board(3u << 20, seed, 100000, 100000, &n);
    ASSERT_GT(n.arcs, 10000);
    // read() compares the kept extents with a rebuild.
    ASSERT_EQ(read(data, board_definition()), 1);
    EXPECT_GT(layer_table[0].block_count[KIND_TRACES], 100);
    EXPECT_NE(layer_table[0].box.max_x, EXTENT_MAX_INIT);
  }
}

TEST_F(ExtentsWhileStoring, TheArcFreeBoardKeepsTheRebuiltExtents) {
  install_list(0, {{10, APT_ROUND, 203200}, {11, APT_ROUND, 304800}, {12, APT_ROUND, 1524000},
                   {13, APT_RECTANGLE, 1270000}});
  ASSERT_EQ(read(plain_board(2u << 20, 11), board_definition()), 1);
  EXPECT_GT(layer_table[0].block_count[KIND_PADS], 20);
}

// Readings whose kept extents are given up and rebuilt; each must still end
// with the rebuilt extents (read() checks), and the box is the expected one.
TEST_F(ExtentsWhileStoring, ReadingsThatRebuildGiveTheRebuiltExtents) {
  struct row {
    const char* what;
    std::vector<list_row> list;
    const char* data;
    extents box;
  };
  const row rows[] = {
      {"a code added while reading after records were stored",
       {{10, APT_ROUND, 100000}},
       "D10*X1000Y1000D03*D11*X5000Y1000D03*M02*",
       {950000, 950000, 5000000, 1050000}},
      {"a drill entry in the list gives no margins of its own",
       {{10, APT_ROUND, 100000}, {11, APT_DRILL, 900000}},
       "D10*X1000Y1000D03*D11*X5000Y1000D03*M02*",
       {950000, 950000, 5050000, 1050000}},
      {"an arc and a trace on one pen",
       {{10, APT_ROUND, 100000}},
       "G75*D10*X1000Y0D02*G03X-1000Y0I-1000J0D01*G01X-1000Y-2000D01*M02*",
       {-1050000, -2050000, 1050000, 1050000}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    install_list(0, r.list);
    message_capture capture({}, 1);  // yes: add the missing code
    read(r.data, definition(2, 3, PDF_ZERO_LEADING, PDF_UNITS_MM));
    const extents& b = layer_table[0].box;
    EXPECT_EQ(b.min_x, r.box.min_x);
    EXPECT_EQ(b.min_y, r.box.min_y);
    EXPECT_EQ(b.max_x, r.box.max_x);
    EXPECT_EQ(b.max_y, r.box.max_y);
  }
}

}  // namespace
