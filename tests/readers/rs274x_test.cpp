// RS-274-X data: parameter blocks, aperture definitions as list entries,
// macro primitives as .CAP images, regions, step and repeat, and hostile
// parameter blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/layer_store.h"
#include "readers/rs274x_macros.h"
#include "readers/rs274x_regions.h"
#include "tests/readers/reader_fixture.h"

namespace {

using bytes = std::vector<uint8_t>;

// Little-endian helpers for the expected images.
void i32(bytes& b, int32_t v) {
  // The shift works on the unsigned value, so negative coordinates come out in two's complement
  // whatever the host's byte order: -150000 is 0xFFFDB610 and is pushed as 10 B6 FD FF.
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
}
// A record is its code byte followed by four bytes per operand and carries no operand count, so
// op(2, {x, y}) is 9 bytes and op(8) is 1.
bytes op(uint8_t code, std::vector<int32_t> operands = {}) {
  bytes b{code};
  for (int32_t v : operands) i32(b, v);
  return b;
}
// A whole in-memory image: header (box, own length), records, end byte.
bytes image(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::vector<bytes> records) {
  // The records are joined first because the header written ahead of them holds the total length.
  bytes body;
  for (const bytes& r : records) body.insert(body.end(), r.begin(), r.end());
  bytes b{0x89, 0};
  i32(b, x1);
  i32(b, y1);
  i32(b, x2);
  i32(b, y2);
  // The fixed 20 bytes are 2 leading bytes, 16 for the box and 2 for this length; the 1 is the end
  // byte. The first circle below has records of 9 and 5 bytes, so its length is 20 + 14 + 1 = 35,
  // stored low byte first.
  const size_t length = 20 + body.size() + 1;
  b.push_back(static_cast<uint8_t>(length & 0xFF));
  b.push_back(static_cast<uint8_t>(length >> 8));
  b.insert(b.end(), body.begin(), body.end());
  b.push_back(0);
  return b;
}

// Filled rectangles of an image (the row fills), for coverage checks.
struct rect {
  int32_t x1, y1, x2, y2;
};
// Walks the image while tracking the pen, because a rectangle record holds just one corner and the
// other is where the pen stands. Other shapes move the pen but add nothing to the result, so
// coverage checks built on this see only areas filled with rectangles.
std::vector<rect> rects_of(const uint8_t* img) {
  std::vector<rect> out;
  cap_walker w;
  cap_walk_start(w, img, static_cast<size_t>(custom_image_length(img)));
  cap_record r;
  cap_pen pen;
  // Any result other than 1 ends the walk, so an image that stops decoding part way yields the
  // rectangles found up to there.
  while (cap_walk_next(w, r) == 1) {
    if (r.opcode == CAP_RECTANGLE) {
      // The two corners may come in any order; sorting them here lets covered() compare against x1
      // <= x2 and y1 <= y2.
      out.push_back({std::min(pen.x, r.operand[0]), std::min(pen.y, r.operand[1]),
                     std::max(pen.x, r.operand[0]), std::max(pen.y, r.operand[1])});
    }
    // The pen moves only after the record has been used, since the rectangle starts from the
    // position before it.
    cap_pen_apply(pen, r);
  }
  return out;
}
// Takes image units, not millimetres. Edges count as covered, so a point on the seam between two
// touching rows is dark.
bool covered(const std::vector<rect>& rs, double x, double y) {
  for (const rect& r : rs)
    if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
  return false;
}

// Three whole and four decimal digits in millimetres, leading zeros left out, absolute positions:
// X10000 is 1 mm, which the dumps show as 1000000. Expected values throughout these tests rest on
// that factor of 1e6 per millimetre.
constexpr const char* MM_HEADER = "%FSLAX34Y34*%%MOMM*%";

class Rs274xTest : public ReaderTest {
 protected:
  // The file read with no list attached: it makes its own list A.
  int read_x(const std::string& body, std::vector<std::string>* messages = nullptr) {
    // The capture has to exist before read() runs so that it receives the messages, and they are
    // copied out before it goes out of scope.
    message_capture capture;
    // The definition agrees with MM_HEADER in digits, zero suppression and units, so a row that
    // changes one of them, such as %MOIN*%, departs from a known state.
    int r = read(std::string(MM_HEADER) + body, definition(3, 4, PDF_ZERO_LEADING, PDF_UNITS_MM));
    if (messages) *messages = texts(capture);
    return r;
  }
  // Looks in the list of layer 0. A missing list or a position past its end gives a
  // value-initialised entry instead of a read outside the list, because EXPECT_NE records a
  // failure but does not stop the function.
  aperture_entry entry(int position) {
    const uint8_t* list = aperture_list(0);
    EXPECT_NE(list, nullptr);
    if (!list || position >= set_count(list)) return {};
    return decode_aperture_entry(aperture_entry_at(list, position));
  }
  // Copies the image out by its own stored length, so the result can be compared as plain bytes
  // after the list is gone. An empty result means there is no list or the entry has no image.
  bytes custom(int position) {
    const uint8_t* list = aperture_list(0);
    if (!list) return {};
    const uint8_t* img = custom_image(aperture_entry_at(list, position));
    if (!img) return {};
    return bytes(img, img + custom_image_length(img));
  }
};

TEST_F(Rs274xTest, StandardTemplatesBecomeListTypes) {
  struct row {
    const char* definition;
    int type;
    int32_t x, y;
  };
  // Sizes are in millionths of a millimetre, so 0.5 becomes 500000. Equal sides turn R into a
  // square with y left at 0. A polygon maps to a list type only as an octagon with flats on the
  // axes; the unturned octagon, the hexagon and the square with a hole fall back to a custom
  // image.
  const row rows[] = {
      {"C,0.5", APT_ROUND, 500000, 0},
      {"C,0.5X0.2", APT_ANNULUS, 500000, 200000},
      {"R,0.4X0.4", APT_SQUARE, 400000, 0},
      {"R,0.4X0.2", APT_RECTANGLE, 400000, 200000},
      {"O,0.4X0.2", APT_OBLONG, 400000, 200000},
      {"R,0.3", APT_SQUARE, 300000, 0},
      // Flats on the axes: across the flats d cos 22.5.
      {"P,1X8X22.5", APT_OCTAGON, 923880, 0},
      {"P,1X6", APT_CUSTOM, 0, 0},
      {"P,1X8", APT_CUSTOM, 0, 0},
      {"R,1X1X0.4", APT_CUSTOM, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.definition);
    // Records and list of the previous row are dropped so that this read creates its own list and
    // dump() shows nothing but this row's pad. The same pair of calls opens the rows of the other
    // tests.
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    EXPECT_EQ(read_x(std::string("%ADD10") + r.definition + "*%D10*X0Y0D03*M02*", &messages), 1);
    EXPECT_EQ(messages, std::vector<std::string>{});
    aperture_entry e = entry(0);
    EXPECT_EQ(e.code, 10);
    EXPECT_EQ(e.type(), r.type);
    // A custom entry's x and y are not compared; for those rows it is enough here that an image
    // exists. The exact bytes are checked in MacroPrimitivesAsCapImages.
    if (r.type != APT_CUSTOM) {
      EXPECT_EQ(e.x(), r.x);
      EXPECT_EQ(e.y(), r.y);
    } else {
      EXPECT_FALSE(custom(0).empty());
    }
    // The fields are layer, kind, flags, list position, x and y, so the first 0 after the flags is
    // D10's position in the list and not a coordinate.
    EXPECT_EQ(dump(), std::vector<std::string>{"L1 pad 00 0 0 0"});
  }
  // The list is named after the data file.
  EXPECT_STREQ(aperture_list_name(0), "L1.APR");
}

// Each macro primitive against its hand-computed image.
TEST_F(Rs274xTest, MacroPrimitivesAsCapImages) {
  // The body is the text between the macro's name and its closing "*%"; the expected image
  // includes box, length and end byte.
  struct row {
    const char* name;
    const char* body;
    bytes cap;
  };
  // Worked values: the circle of diameter 0.5 at x 0.1 has a box from -0.15 to 0.35, and turning
  // it by 90 degrees moves its centre to (0, 0.1). The polygon's corners lie 0.7071 out at 45
  // degrees, which is a square of +-0.5. The moire's first ring has a centre line of radius (1 -
  // 0.1) / 2 = 0.45; the next is 2 x (0.1 + 0.1) smaller in diameter, giving (0.6 - 0.1) / 2 =
  // 0.25. In the last row $4 = 0.5 x 2 = 1 and $5 = 1/4 - 0.25 = 0.
  const row rows[] = {
      {"circle off the origin", "1,1,0.5,0.1,0",
       image(-150000, -250000, 350000, 250000, {op(2, {100000, 0}), op(5, {250000})})},
      {"circle turned about the origin", "1,1,0.5,0.1,0,90",
       image(-250000, -150000, 250000, 350000, {op(2, {0, 100000}), op(5, {250000})})},
      {"vector line", "2,1,0.2,0,0,1,0,0",
       image(0, -100000, 1000000, 100000,
             {op(8), op(1, {200000}), op(2, {0, 0}), op(3, {1000000, 0})})},
      {"vector line 20", "20,1,0.2,0,0,0,1,0",
       image(-100000, 0, 100000, 1000000,
             {op(8), op(1, {200000}), op(2, {0, 0}), op(3, {0, 1000000})})},
      {"centre line", "21,1,1,0.4,0,0,0",
       image(-500000, -200000, 500000, 200000,
             {op(8), op(1, {400000}), op(2, {-500000, 0}), op(3, {500000, 0})})},
      {"centre line turned", "21,1,1,0.4,0,0,90",
       image(-200000, -500000, 200000, 500000,
             {op(8), op(1, {400000}), op(2, {0, -500000}), op(3, {0, 500000})})},
      {"lower left line", "22,1,1,0.4,0,0,0",
       image(0, 0, 1000000, 400000,
             {op(8), op(1, {400000}), op(2, {0, 200000}), op(3, {1000000, 200000})})},
      {"outline", "4,1,4,0,0,1,0,1,1,0,1,0,0,0",
       image(0, 0, 1000000, 1000000, {op(2, {0, 0}), op(4, {1000000, 1000000})})},
      {"polygon", "5,1,4,0,0,1.414213562373095,45",
       image(-500000, -500000, 500000, 500000, {op(2, {-500000, -500000}), op(4, {500000, 500000})})},
      {"moire", "6,0,0,1,0.1,0.1,2,0.05,1.2,0",
       image(-600000, -600000, 600000, 600000,
             {op(1, {100000}), op(2, {450000, 0}), op(7, {0, 0, -450000, 0}),
              op(7, {0, 0, 450000, 0}), op(2, {250000, 0}), op(7, {0, 0, -250000, 0}),
              op(7, {0, 0, 250000, 0}), op(8), op(1, {50000}), op(2, {-600000, 0}),
              op(3, {600000, 0}), op(2, {0, -600000}), op(3, {0, 600000})})},
      {"arithmetic and variables", "$4=$1x2*$5=$4/4-0.25*1,1,$4,$5,0",
       image(-500000, -500000, 500000, 500000, {op(2, {0, 0}), op(5, {500000})})},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    // The 0.5 after the macro's name arrives as $1. Only the arithmetic row uses it; the other
    // bodies hold plain numbers.
    EXPECT_EQ(read_x(std::string("%AMM*") + r.body + "*%%ADD10M,0.5*%D10*X0Y0D03*M02*", &messages), 1);
    EXPECT_EQ(messages, std::vector<std::string>{});
    EXPECT_EQ(entry(0).type(), APT_CUSTOM);
    // The comparison is byte for byte, so the order of the records matters as much as the shape
    // they draw.
    EXPECT_EQ(custom(0), r.cap);
  }
}

// Shapes that need rows: the thermal's gaps and hole, a clear circle over a
// dark one, a hole in a standard aperture.
TEST_F(Rs274xTest, ThermalAndClearShapesKeepTheirHoles) {
  // Position in millimetres from the aperture's centre, and whether it must be covered.
  struct point {
    double x, y;
    bool dark;
  };
  struct row {
    const char* name;
    const char* file;
    std::vector<point> points;
  };
  // The thermal's ring runs from radius 0.3 to 0.5 with gaps 0.2 wide on the axes, so (0.3, 0.3)
  // at radius 0.424 is dark and (0, 0.4) is not. The clear circle leaves a ring from 0.25 to 0.5;
  // (0.2, 0.1) at radius 0.224 falls in its hole. The rectangle's hole has radius 0.15, so (0,
  // 0.25) is dark, being under the half height of 0.3.
  const row rows[] = {
      {"thermal", "%AMT*7,0,0,1,0.6,0.2,0*%%ADD10T*%",
       {{0.4, 0.4 - 0.0, false},  // outside the ring? no: r 0.566 > 0.5
        {0.3, 0.3, true},         // in the ring, off the gaps
        {0, 0.4, false},          // in a gap
        {0.4, 0, false},
        {0, 0, false},            // the hole
        {-0.3, -0.3, true},
        {0.3, -0.3, true},
        {-0.3, 0.3, true},
        {0.6, 0, false}}},
      {"clear circle", "%AMH*1,1,1,0,0*1,0,0.5,0,0*%%ADD10H*%",
       {{0, 0, false}, {0.4, 0, true}, {0, -0.4, true}, {0.2, 0.1, false}, {0.6, 0, false}}},
      {"rectangle with a hole", "%ADD10R,1X0.6X0.3*%",
       {{0, 0, false}, {0.4, 0, true}, {0, 0.25, true}, {0.45, 0.25, true}, {0.6, 0, false}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    EXPECT_EQ(read_x(std::string(r.file) + "D10*X0Y0D03*M02*", &messages), 1);
    EXPECT_EQ(messages, std::vector<std::string>{});
    bytes img = custom(0);
    // This has to stop the test, because rects_of() reads the image header through the pointer and
    // an empty vector has none.
    ASSERT_FALSE(img.empty());
    std::vector<rect> rs = rects_of(img.data());
    for (const point& p : r.points) {
      SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
      EXPECT_EQ(covered(rs, p.x * 1e6, p.y * 1e6), p.dark);
    }
  }
}

TEST_F(Rs274xTest, ParametersOfTheFile) {
  struct row {
    const char* name;
    std::string body;
    std::vector<std::string> dump;
    std::vector<std::string> messages;
  };
  const row rows[] = {
      {"inch units", "%MOIN*%%ADD10C,0.01*%D10*X10000Y20000D03*M02*", {"L1 pad 00 0 25400000 50800000"}, {}},
      {"several commands in one block", "%MOIN*ADD10C,0.01*%D10*X10000Y0D03*M02*",
       {"L1 pad 00 0 25400000 0"}, {}},
      {"offset", "%OFA1B-2*%%ADD10C,0.1*%D10*X10000Y0D03*M02*", {"L1 pad 00 0 2000000 -2000000"}, {}},
      {"mirror", "%MIA1B0*%%ADD10C,0.1*%D10*X10000Y20000D03*M02*",
       {"L1 pad 00 0 -1000000 2000000"},
       {"L1.GBR block 2: %MIA1B0* - image mirrored or turned - positions follow, ",
        "aperture shapes do not"}},
      {"rotation", "%IR90*%%ADD10C,0.1*%D10*X10000Y20000D03*M02*",
       {"L1 pad 00 0 -2000000 1000000"},
       {"L1.GBR block 2: %IR90* - image mirrored or turned - positions follow, ",
        "aperture shapes do not"}},
      {"scale", "%SFA2B0.5*%%ADD10C,0.1*%D10*X10000Y20000D03*M02*",
       {"L1 pad 00 0 2000000 1000000"}, {}},
      {"clear polarity, once per file",
       "%ADD10C,0.1*%D10*%LPC*%X0Y0D03*%LPD*%%LPC*%X10000Y0D03*M02*",
       {"L1 pad 00 0 0 0", "L1 pad 00 0 1000000 0"},
       {"L1.GBR block 4: %LPC* - clear polarity not supported - drawn dark"}},
      {"attributes and comments are skipped", "%TF.FileFunction,Copper;L1;Top*%G04 a: b; c$d#*"
                                              "%TA.AperFunction,SMDPad*%%ADD10C,0.1*%%TD*%D10*X0Y0D03*M02*",
       {"L1 pad 00 0 0 0"}, {}},
      {"G74 keeps the interpolation", "%ADD10C,0.1*%D10*G75*X10000Y0D02*G03*G74*X0Y10000I10000J0D01*M02*",
       {"L1 arc 00 0 0 0 1000000 0 0 1000000 ccw"}, {}},
      {"quadrant arc centre by the sweep", "%ADD10C,0.1*%D10*G74*X10000Y0D02*G02X0Y-10000I10000J0D01*M02*",
       {"L1 arc 00 0 0 0 1000000 0 0 -1000000 cw"}, {}},
      {"unsupported parameter", "%KOC*%%KOC*%%ADD10C,0.1*%D10*X0Y0D03*M02*", {"L1 pad 00 0 0 0"},
       {"L1.GBR block 2: %KOC* - parameter %KO not supported - ignored"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    EXPECT_EQ(read_x(r.body, &messages), 1);
    EXPECT_EQ(dump(), r.dump);
    // The whole list is compared, so a repeated or additional message fails the row. That is what
    // shows that the second %LPC*% and the second %KOC*% stay silent.
    EXPECT_EQ(messages, r.messages);
  }
}

TEST_F(Rs274xTest, StepAndRepeatCounts) {
  struct row {
    const char* sr;
    size_t pads;
  };
  // The expected number is the X count times the Y count, 3 x 2 = 6 in the first row; 1 x 1 must
  // still store its single copy.
  const row rows[] = {{"%SRX3Y2I1J2*%", 6}, {"%SRX1Y1I0J0*%", 1}, {"%SRX4Y1I0.5J0*%", 4},
                      {"%SRX2Y5I1J1*%", 10}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.sr);
    release_layer_storage(0);
    remove_list(0);
    // The flash at X90000 comes after %SR*% has closed the repeat, so it must be stored once. That
    // is the + 1 in the size check: 7 records for the first row.
    EXPECT_EQ(read_x(std::string("%ADD10C,0.1*%D10*") + r.sr + "X0Y0D03*%SR*%X90000Y0D03*M02*"), 1);
    EXPECT_EQ(dump().size(), r.pads + 1);
  }
  release_layer_storage(0);
  remove_list(0);
  // Checks positions too: steps of 1 mm across and 2 mm up give six copies of the pad and six of
  // the trace from 0.5 to 0.6 mm, 12 records in all.
  EXPECT_EQ(read_x("%ADD10C,0.1*%D10*%SRX3Y2I1J2*%X0Y0D03*X5000Y0D02*X6000Y0D01*%SR*%M02*"), 1);
  std::vector<std::string> d = dump();
  // Sorting makes the check independent of the order in which copies are stored. The order is that
  // of text, not numbers, so in the expected list 500000 comes after 2500000.
  std::sort(d.begin(), d.end());
  const std::vector<std::string> want = {
      "L1 pad 00 0 0 0",           "L1 pad 00 0 0 2000000",     "L1 pad 00 0 1000000 0",
      "L1 pad 00 0 1000000 2000000", "L1 pad 00 0 2000000 0",   "L1 pad 00 0 2000000 2000000",
      "L1 trace 00 0 1500000 0 1600000 0", "L1 trace 00 0 1500000 2000000 1600000 2000000",
      "L1 trace 00 0 2500000 0 2600000 0", "L1 trace 00 0 2500000 2000000 2600000 2000000",
      "L1 trace 00 0 500000 0 600000 0",   "L1 trace 00 0 500000 2000000 600000 2000000",
  };
  EXPECT_EQ(d, want);
}

// A region: filled inside (every point within half a pen of a fill trace),
// nothing outside (every trace keeps half a pen inside the outline).
TEST_F(Rs274xTest, RegionsAreFilled) {
  struct row {
    const char* name;
    const char* outline;
    bool (*inside)(double x, double y);  // mm
    // Acute corners: a round pen cannot reach into them.
    std::vector<std::pair<double, double>> sharp;
    double chord_slack;  // mm: arcs are followed with chords inside them
  };
  // Outlines are in file digits (20000 is 2 mm) while the inside tests work in millimetres. All
  // three shapes are convex, and the check for ink outside the outline relies on that.
  const row rows[] = {
      {"square", "X0Y0D02*X20000Y0D01*Y20000D01*X0D01*Y0D01*",
       [](double x, double y) { return x >= 0 && x <= 2 && y >= 0 && y <= 2; }, {}, 0},
      {"triangle", "X0Y0D02*X30000Y0D01*X0Y30000D01*X0Y0D01*",
       [](double x, double y) { return x >= 0 && y >= 0 && x + y <= 3; }, {{3, 0}, {0, 3}}, 0},
      {"disc from two arcs", "G75*X10000Y0D02*G03X-10000Y0I-10000J0D01*X10000Y0I10000J0D01*G01*",
       [](double x, double y) { return x * x + y * y <= 1; }, {}, 0.002},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    // The file defines no aperture, so the list made by this read starts with the fill pen, which
    // entry(0) then picks up.
    EXPECT_EQ(read_x(std::string("G36*") + r.outline + "G37*M02*", &messages), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("G37* - regions filled with traces of D32767 (pen 0.1000 mm)"),
              std::string::npos)
        << messages[0];
    aperture_entry pen = entry(0);
    EXPECT_EQ(pen.type(), APT_DRAW);
    EXPECT_EQ(pen.x(), 100000);
    struct seg {
      double x1, y1, x2, y2;
    };
    std::vector<seg> segs;
    for (const std::string& line : dump()) {
      std::istringstream f(line);
      std::string layer, kind, flags;
      int position;
      seg s{};
      f >> layer >> kind >> flags >> position >> s.x1 >> s.y1 >> s.x2 >> s.y2;
      // A trace has two end points after the position; other kinds have other fields, so the
      // numbers mean something only once the kind is known.
      ASSERT_EQ(kind, "trace");
      segs.push_back({s.x1 / 1e6, s.y1 / 1e6, s.x2 / 1e6, s.y2 / 1e6});
    }
    // Guards the check for ink outside the outline, which would loop over nothing and pass if no
    // traces had been stored.
    ASSERT_GT(segs.size(), 10u);
    // Half of the 0.1 mm pen checked above; the two must change together.
    const double half = 0.05;
    // Projects the point on each trace and clamps t to 0..1, so past an end the distance is taken
    // to that end, as for a round pen. For a trace from (0, 0) to (1, 0) the point (1.03, 0.04)
    // gives t = 1 and a distance of 0.05, just covered. A trace of no length uses t = 0, which
    // avoids dividing by zero, and the 1e-6 absorbs rounding.
    auto near = [&](double x, double y) {
      for (const seg& s : segs) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / l2 : 0;
        t = std::max(0.0, std::min(1.0, t));
        if (std::hypot(x - s.x1 - t * dx, y - s.y1 - t * dy) <= half + 1e-6) return true;
      }
      return false;
    };
    // Nothing outside: the pen's edge around each trace end stays inside
    // (a chord tolerance of slack for the arcs).
    for (const seg& s : segs) {
      // Only the ends are probed, in steps of 45 degrees: in a convex outline, if the points
      // around both ends are inside, the band between them is too.
      for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        // Probes at 0.048 mm, 0.002 short of the pen's edge, so that a trace lying exactly half a
        // pen from the outline does not fail by rounding.
        const double e = half - 0.002;
        EXPECT_TRUE(r.inside(s.x1 + e * std::cos(a), s.y1 + e * std::sin(a))) << s.x1 << "," << s.y1;
        EXPECT_TRUE(r.inside(s.x2 + e * std::cos(a), s.y2 + e * std::sin(a))) << s.x2 << "," << s.y2;
      }
    }
    // Coverage inside, up to the outline.
    for (double x = -1.5; x <= 3.5; x += 0.037) {
      // The grid spans more than the outlines, which lie between -1 and 3 mm; points outside the
      // shape are dropped by the inside test below.
      for (double y = -1.5; y <= 3.5; y += 0.041) {
        bool off_corners = true;
        // In a 45 degree corner the round pen touches the sides 0.05 / tan 22.5 = 0.121 mm from
        // the tip, so the area it cannot reach lies within the 0.15 mm left out here.
        for (const auto& c : r.sharp) off_corners = off_corners && std::hypot(x - c.first, y - c.second) > 0.15;
        // Testing the point scaled outwards shrinks the shape: with a slack of 0.002 the disc is
        // checked only to radius 1 / 1.002 = 0.998, because chords cut inside the arc. With 0
        // nothing changes.
        const double k = 1 + r.chord_slack;
        if (r.inside(x * k, y * k) && off_corners) {
          EXPECT_TRUE(near(x, y)) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(Rs274xTest, MacroArithmetic) {
  struct row {
    const char* text;
    int ok;
    double value;
  };
  // The first element is $1, so here $1 is 2 and $2 is 0.5.
  const std::vector<double> vars = {2, 0.5};
  // Operators of equal rank work from the left: 1-2-3 is -4 and 8/2/2 is 2. Both x and X multiply.
  // An unset variable such as $7 counts as 0 and succeeds, while $0, $1000, division by zero,
  // exponents and empty text are refused.
  const row rows[] = {
      {"1+2x3", 1, 7},      {"(1+2)X3", 1, 9},   {"-$1+4", 1, 2},      {"$2/$1", 1, 0.25},
      {"$7", 1, 0},         {"1-2-3", 1, -4},    {"8/2/2", 1, 2},      {"--1", 1, 1},
      {"2/0", 0, 0},        {"(1", 0, 0},        {"1+", 0, 0},         {"$0", 0, 0},
      {"$1000", 0, 0},      {"1 x 2", 1, 2},     {"1e5", 0, 0},        {"", 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    double v = 0;
    EXPECT_EQ(macro_expression(r.text, vars, &v), r.ok);
    // The value is compared only after success; for refused text just the return value matters.
    if (r.ok) {
      EXPECT_DOUBLE_EQ(v, r.value);
    }
  }
  // Depth is bounded.
  std::string deep(5000, '(');
  deep += "1";
  deep += std::string(5000, ')');
  double v = 0;
  // The brackets balance and the text would evaluate to 1, so a result of 0 shows that it is the
  // nesting that is refused.
  EXPECT_EQ(macro_expression(deep, vars, &v), 0);
}

// Hostile parameter blocks: each read ends (no crash, no hang) with what can
// be read, and the faults named.
TEST_F(Rs274xTest, HostileParameterBlocks) {
  struct row {
    const char* name;
    std::string data;
    std::string message;  // one of the messages, "" for any
  };
  // The same kind of nesting as in MacroArithmetic, but reached through a macro in a file, where
  // it must surface as a message.
  const std::string deep = "%AMD*1,1," + std::string(3000, '(') + "1" + std::string(3000, ')') + ",0,0*%";
  // Some rows are about size: the long block holds 2 << 20 = 2097152 characters, the large step
  // and repeat asks for 100000 x 100000 copies, and the narrow region is 3 units or 0.0003 mm high
  // against a 0.1 mm pen. Rows with an empty message only have to return. Most rows have no M02,
  // so they also run into the end of the file.
  const row rows[] = {
      {"deep expression", deep + "%ADD10D*%D10*X0Y0D03*", "bad expression"},
      {"huge variable", "%AMV*$999999=1*1,1,1,0,0*%%ADD10V*%D10*X0Y0D03*", "bad variable"},
      {"outline with a billion points", "%AMOL*4,1,1000000000,0,0,1,1*%%ADD10OL*%D10*X0Y0D03*",
       "bad number of outline points"},
      {"outline short of its points", "%AMOL*4,1,5,0,0,1,1*%%ADD10OL*%D10*X0Y0D03*", "too few values"},
      {"polygon of a million corners", "%AMPG*5,1,1000000,0,0,1*%%ADD10PG*%D10*X0Y0D03*", "3 to 12"},
      {"moire of many rings", "%AMM*6,0,0,1,0.001,0.001,1e9,0,0,0*%%ADD10M*%D10*X0Y0D03*", ""},
      {"moire ring count", "%AMM*6,0,0,1,0.01,0.01,1000000000,0,0,0*%%ADD10M*%D10*X0Y0D03*",
       "bad number of moire rings"},
      {"huge circle", "%AMCC*1,1,1000000000,0,0*%%ADD10CC*%D10*X0Y0D03*", "value out of range"},
      {"undefined macro", "%ADD10NOPE,1*%D10*X0Y0D03*", "no aperture macro \"NOPE\""},
      {"unknown primitive", "%AMU*9,1,2*%%ADD10U*%D10*X0Y0D03*", "unknown primitive 9"},
      {"macro without a name", "%AM*1,1,1,0,0*%", "without a valid name"},
      {"not a number", "%ADD10C,abc*%D10*X0Y0D03*", "a modifier is not a number"},
      {"infinite size", "%ADD10C,1e999*%D10*X0Y0D03*", "a modifier is not a number"},
      {"huge size", "%ADD10C,1e300*%D10*X0Y0D03*", "size out of range"},
      {"code below 10", "%ADD5C,1*%", "codes below D10 are not apertures"},
      {"code too large", "%ADD99999C,1*%", "out of range"},
      {"many apertures", [] {
         std::string s;
         // Defines, selects and flashes D10 to D399, 390 codes, which is more than the list takes.
         for (int i = 10; i < 400; ++i) s += "%ADD" + std::to_string(i) + "C,0.1*%D" + std::to_string(i) + "*X0Y0D03*";
         return s;
       }(), "list is full"},
      {"unterminated macro", "%AMX*1,1,1,0,0*", ""},
      {"unterminated block", "%ADD10C,0.1", ""},
      {"long block", "%TF" + std::string(2 << 20, 'x') + "*%", "parameter block too long - skipped"},
      {"step and repeat too large", "%ADD10C,0.1*%D10*%SRX100000Y100000I0.1J0.1*%X0Y0D03*%SR*%",
       "step and repeat too large - only its first copy is stored"},
      {"open region at the end", "G36*X0Y0D02*X10000Y0D01*Y10000D01*X0D01*",
       "region not closed (G37 missing) - filled at the end of the file"},
      {"G37 without G36", "G37*G37*", ""},
      {"region of a point", "G36*X0Y0D02*X0Y0D01*G37*", ""},
      {"region narrower than the pen", "G36*X0Y0D02*X10000Y0D01*Y3D01*X0D01*Y0D01*G37*",
       "region narrower than the fill pen - drawn wider"},
      {"garbage", "%\x01\x02\xff*%%AD*%%ADD*%%ADDX*%%ADD10*%%AM%%SR%%SRX-1Y-1*%%IR45*%%MOXX*%", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    release_layer_storage(0);
    remove_list(0);
    std::vector<std::string> messages;
    message_capture capture({}, 1);
    int result = read(std::string(MM_HEADER) + r.data, definition(3, 4, PDF_ZERO_LEADING, PDF_UNITS_MM));
    // Either result is accepted, since some rows leave nothing usable; what counts is that the
    // read comes back and names the fault.
    EXPECT_TRUE(result == 0 || result == 1) << result;
    std::string all;
    // The texts are joined without a separator because a long message can arrive in two pieces, as
    // the expected messages of ParametersOfTheFile show; a phrase split between them is still
    // found.
    for (const std::string& t : texts(capture)) all += t;
    if (!r.message.empty()) {
      EXPECT_NE(all.find(r.message), std::string::npos) << all.substr(0, 2000);
    }
  }
}

}  // namespace
