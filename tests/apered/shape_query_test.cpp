// Query: which record lies under a point, on hand-made .CAP images and on
// compiled descriptions.
#include "apered/shape_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/generator.h"
#include "tests/support/message_capture.h"

namespace {

// An image of the records (header left empty but valid).
std::vector<uint8_t> image_of(const std::vector<cap_record>& records) {
  // The zeroed header carries only its valid mark; records follow back to back, and the end mark
  // tells the reader where they stop.
  std::vector<uint8_t> image(CAP_HEADER_SIZE, 0);
  image[0] = CAP_VALID;
  for (const auto& r : records) {
    uint8_t bytes[CAP_LARGEST_RECORD];
    const int n = cap_record_encode(r, bytes);
    // Records differ in length, so only the encoded bytes are copied, not the whole buffer.
    image.insert(image.end(), bytes, bytes + n);
  }
  image.push_back(CAP_END);
  return image;
}

// Counting from 1 keeps 0 free to mean that nothing was hit.
int record_number(int k) { return k + 1; }  // positions 1, 2, 3 ... for records 0, 1, 2 ...

// Operands that are not given are 0, so a disc needs just its radius.
cap_record R(uint8_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
  cap_record r;
  r.opcode = op;
  r.operand[0] = a, r.operand[1] = b, r.operand[2] = c, r.operand[3] = d;
  return r;
}

// Width 100 and margin 10 reach 50 + 10 = 60 from a line, so 59 hits and 61 misses. Line ends are
// square: (1050, 40) is 64 from the end point but within 60 on both axes. Discs and rectangles get
// no margin: (140, 140) is 56 from the centre of a disc of radius 50 and misses.
TEST(ShapeQuery, RecordsHitAndMissed) {
  struct query_case {
    const char* name;
    std::vector<cap_record> records;
    int32_t x, y;
    int expected;  // record number + 1, 0 for none
  };
  // The margin is a global that keeps its value between tests, so a test that depends on it sets
  // it first.
  pick_margin = 10;
  const query_case cases[] = {
      {"line end inside the square", {R(CAP_WIDTH, 100), R(CAP_LINE, 1000, 0)}, 1050, 40, 2},
      {"line passing through", {R(CAP_WIDTH, 100), R(CAP_LINE, 1000, 0)}, 500, 59, 2},
      {"line missed beside", {R(CAP_WIDTH, 100), R(CAP_LINE, 1000, 0)}, 500, 61, 0},
      {"diagonal line", {R(CAP_WIDTH, 0), R(CAP_LINE, 1000, 1000)}, 500, 505, 2},
      {"line without width needs the margin", {R(CAP_LINE, 1000, 0)}, 500, 1, 0},
      {"move is never hit", {R(CAP_WIDTH, 100), R(CAP_MOVE, 1000, 0)}, 1000, 0, 0},
      {"rectangle border", {R(CAP_MOVE, -10, -10), R(CAP_RECTANGLE, 10, 10)}, 10, -10, 2},
      {"rectangle outside", {R(CAP_MOVE, -10, -10), R(CAP_RECTANGLE, 10, 10)}, 11, 0, 0},
      {"disc inside", {R(CAP_MOVE, 100, 100), R(CAP_DISC, 50)}, 130, 130, 2},
      {"disc corner outside", {R(CAP_MOVE, 100, 100), R(CAP_DISC, 50)}, 140, 140, 0},
      // 3^2 + 4^2 = 5^2 exactly: on the border.
      {"disc border", {R(CAP_DISC, 5)}, 3, 4, 1},
      {"arc on its sweep", {R(CAP_WIDTH, 20), R(CAP_MOVE, 1000, 0), R(CAP_ARC_CCW, 0, 0, 0, 1000)}, 707, 707, 3},
      {"arc off its sweep", {R(CAP_WIDTH, 20), R(CAP_MOVE, 1000, 0), R(CAP_ARC_CCW, 0, 0, 0, 1000)}, -707, -707, 0},
      {"clockwise arc the other way", {R(CAP_WIDTH, 20), R(CAP_MOVE, 1000, 0), R(CAP_ARC_CW, 0, 0, 0, 1000)}, -707, -707, 3},
      {"arc end point", {R(CAP_WIDTH, 20), R(CAP_MOVE, 1000, 0), R(CAP_ARC_CW, 0, 0, 0, 1000)}, 5, 1005, 3},
      {"first hit wins", {R(CAP_WIDTH, 100), R(CAP_LINE, 1000, 0), R(CAP_LINE, 0, 0)}, 500, 0, 2},
      {"line ends never hit", {R(CAP_SQUARE_ENDS), R(CAP_ROUND_ENDS)}, 0, 0, 0},
  };
  // The quarter arc from (1000, 0) to (0, 1000) passes (707, 707) counter-clockwise; clockwise it
  // goes the long way round through (-707, -707). The point (5, 1005) lies just off that clockwise
  // sweep and hits through the arc's end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = image_of(c.records);
    EXPECT_EQ(query_image(image.data(), image.size(), c.x, c.y, record_number), c.expected);
  }
}

// The disc test takes the distance truncated to whole nanometres: a point
// 0.9 nm outside the radius still hits.
TEST(ShapeQuery, DiscDistanceIsTruncated) {
  const auto image = image_of({R(CAP_DISC, 10)});
  // (8, 6.1...) is not on the nanometre grid; (7, 7) is 9.899 from the centre
  // and (8, 7) 10.63: truncated to 10, a hit.
  EXPECT_EQ(query_image(image.data(), image.size(), 8, 7, record_number), 1);
  // The distance is 11.31, truncated to 11, which is more than 10.
  EXPECT_EQ(query_image(image.data(), image.size(), 8, 8, record_number), 0);
}

// Here the hit is a position in the description's text, not a record number. The line runs from 5
// to 8 mm, so 6.5 mm, or 6500000 nm, is its middle, and the answer must fall within two characters
// of the start of "PD".
TEST(ShapeQuery, LineAfterAnOctagonGivesTheLinesCommand) {
  message_capture capture;
  generator_reset();
  const std::string text = "MM OCTAGON 2,0.4142135 PT 0.1 PA 5,0 PD 8,0";
  compile_description(text.c_str());
  ASSERT_GT(cap_length(), 0);
  pick_margin = 1000;
  const int position = query_hit(6500000, 0);
  const int command = static_cast<int>(text.find("PD"));
  EXPECT_GE(position, command);
  EXPECT_LE(position, command + 2);
  // A point 50 mm away from the shapes gives 0.
  EXPECT_EQ(query_hit(0, 50000000), 0);
}

}  // namespace
