// Tests of the .CAP record reader and format: walks over compiled, short and hostile images.
#include "aper/cap_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/generator.h"
#include "tests/aper/aper_test_util.h"

namespace {

// Checks the CAP walker, the pen state and the header coding against compiled images, hand-written
// bytes and random ones. walk steps a cap_walker through an image and collects each record as
// text, in the same form as dump_records, together with its offset and the walker's last answer.
// The tests compare these lists with what the compiler wrote or with values worked out by hand,
// and check that short or odd input ends the walk in order.
std::string describe(const cap_record& r) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "%02x", r.opcode);
  for (int i = 0; i < cap_operand_count(r.opcode); ++i)
    n += std::snprintf(line + n, sizeof line - n, " %d", r.operand[i]);
  return line;
}

struct walk_result {
  std::vector<std::string> records;
  std::vector<size_t> offsets;
  // The last answer of cap_walk_next: 1 for a record, 0 at the end byte, -1 when the image stops
  // short.
  int last;
};

// Walks a copy of exactly `bytes`, so that the sanitizers catch any read
// past it.
walk_result walk(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> exact(bytes);
  cap_walker walker;
  // An empty image is passed as a null pointer with length 0, which the walker has to accept.
  cap_walk_start(walker, exact.empty() ? nullptr : exact.data(), exact.size());
  walk_result out;
  cap_record record;
  size_t offset = 0;
  // Bounds a walk that does not end; `last` then stays 1, which the callers treat as a failure.
  for (int guard = 0; guard < 20000; ++guard) {
    out.last = cap_walk_next(walker, record, &offset);
    if (out.last != 1) break;
    out.records.push_back(describe(record));
    out.offsets.push_back(offset);
  }
  // Once ended, the walk stays ended.
  EXPECT_EQ(cap_walk_next(walker, record), out.last);
  return out;
}

std::vector<uint8_t> header_then(const std::vector<uint8_t>& records) {
  // Box and size stay zero: the walk ends by the end byte, not by the size in the header.
  std::vector<uint8_t> image(20, 0);
  image[0] = CAP_VALID;
  image.insert(image.end(), records.begin(), records.end());
  return image;
}

TEST(CapReader, WalksWhatTheCompilerWrote) {
  const char* texts[] = {"MM PT 0.2 PD 1,1", "MM OVAL 2,1", "MM THERMAL 50,40,10,4,1,45",
                         "MM PD RA 1,2 CI 3 LT 0 AA 5,5,-90"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    compile_result r = compile_text(text);
    walk_result w = walk(r.file);
    EXPECT_EQ(w.last, 0);
    // Two separate readers, dump_records and the walker, must give the same list.
    EXPECT_EQ(w.records, r.records);
    EXPECT_TRUE(cap_image_valid(r.file.data(), r.file.size()));
    EXPECT_EQ(cap_declared_length(cap_header_decode(r.file.data())),
              static_cast<int>(r.file.size()));
  }
}

TEST(CapReader, RecordsOfEveryKind) {
  // Numbers are stored low byte first, so 00 00 00 80 is the smallest 32-bit value and ff ff ff 7f
  // the largest. The bytes 0a and ff are not opcodes and must come out as records without
  // operands, leaving the next record in step.
  std::vector<uint8_t> image = header_then(hex_bytes(
      "01 40 0d 03 00"                                     // width 200000
      "02 01 00 00 00 ff ff ff ff"                         // move 1, -1
      "0a"                                                 // no opcode: one byte
      "05 0a 00 00 00"                                     // disc 10
      "06 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"  // arc clockwise
      "08 09 ff"                                           // ends, and another stray byte
      "07 00 00 00 80 ff ff ff 7f 00 00 00 00 00 00 00 00"  // extreme values
      "03 05 00 00 00 06 00 00 00"
      "04 07 00 00 00 08 00 00 00"
      "00"));
  walk_result w = walk(image);
  EXPECT_EQ(w.last, 0);
  EXPECT_EQ(w.records,
            (std::vector<std::string>{"01 200000", "02 1 -1", "0a", "05 10", "06 1 2 3 4", "08",
                                      "09", "ff", "07 -2147483648 2147483647 0 0", "03 5 6",
                                      "04 7 8"}));
  // Each offset is the one before plus that record's size: 20 + 5 = 25, 25 + 9 = 34, then 35 after
  // the stray byte.
  EXPECT_EQ(w.offsets, (std::vector<size_t>{20, 25, 34, 35, 40, 57, 58, 59, 60, 77, 86}));
}

TEST(CapReader, ShortAndTruncatedImagesEndWithoutReadingPast) {
  compile_result r = compile_text("MM OVAL 2,1");
  const std::vector<uint8_t>& file = r.file;
  // Every prefix of a good image: records up to the cut, then -1.
  for (size_t n = 0; n < file.size(); ++n) {
    SCOPED_TRACE(n);
    // Lengths below 20 cut the header itself. The longest prefix lacks just the end byte and must
    // still give -1, though all its records are whole.
    walk_result w = walk(std::vector<uint8_t>(file.begin(), file.begin() + n));
    EXPECT_EQ(w.last, -1);
    for (size_t k = 0; k < w.offsets.size(); ++k) {
      // A record may be reported once it is there in full: one of 9 bytes at offset 20 needs n to
      // be at least 29.
      EXPECT_LE(w.offsets[k] + cap_record_size(file[w.offsets[k]]), n);
    }
  }
  EXPECT_EQ(walk({}).last, -1);
  // A header alone is not enough; an image also needs its end byte.
  EXPECT_FALSE(cap_image_valid(file.data(), 20));
  EXPECT_FALSE(cap_image_valid(nullptr, 100));
  std::vector<uint8_t> unmarked(file);
  unmarked[0] = 0;
  EXPECT_FALSE(cap_image_valid(unmarked.data(), unmarked.size()));
}

TEST(CapReader, DeclaredLength) {
  cap_header header;
  header.size_plus_20 = 50;
  EXPECT_EQ(cap_declared_length(header), 30);
  // The field holds the length plus 20. 41 stands for 21 bytes, a header and an end byte, which is
  // the shortest length accepted; 40 would mean 20 and gives -1.
  header.size_plus_20 = 41;
  EXPECT_EQ(cap_declared_length(header), 21);
  header.size_plus_20 = 40;
  EXPECT_EQ(cap_declared_length(header), -1);
  header.size_plus_20 = 0;
  EXPECT_EQ(cap_declared_length(header), -1);
}

TEST(CapReader, HostileBytes) {
  // The fixed seed repeats the same images on each run, so a failing round can be found again.
  std::mt19937 random(1234);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 119, so some images are shorter than the header.
    std::vector<uint8_t> bytes(random() % 120);
    for (auto& b : bytes) b = static_cast<uint8_t>(random() % 12);  // mostly opcodes
    walk_result w = walk(bytes);
    EXPECT_NE(w.last, 1);
  }
}

TEST(CapReader, ReaderState) {
  cap_pen pen;
  EXPECT_EQ(pen.x, 0);
  EXPECT_EQ(pen.width, 0);
  EXPECT_FALSE(pen.square_ends);
  struct step {
    cap_record record;
    int32_t x, y, width;
    bool square;
  };
  // The steps act on one pen in turn, so each row also shows what must survive from the rows
  // before. A disc and the unknown 0x42 leave the point alone; an arc moves it to its last two
  // operands, not to its centre.
  const step steps[] = {
      {{CAP_WIDTH, {7}}, 0, 0, 7, false},
      {{CAP_SQUARE_ENDS, {}}, 0, 0, 7, true},
      {{CAP_MOVE, {1, 2}}, 1, 2, 7, true},
      {{CAP_DISC, {9}}, 1, 2, 7, true},
      {{CAP_LINE, {3, 4}}, 3, 4, 7, true},
      {{CAP_ARC_CCW, {0, 0, -4, 3}}, -4, 3, 7, true},
      {{CAP_RECTANGLE, {5, 6}}, 5, 6, 7, true},
      {{0x42, {}}, 5, 6, 7, true},
      {{CAP_ARC_CW, {5, 0, 11, 0}}, 11, 0, 7, true},
      {{CAP_ROUND_ENDS, {}}, 11, 0, 7, false},
  };
  for (const auto& s : steps) {
    cap_pen_apply(pen, s.record);
    EXPECT_EQ(pen.x, s.x);
    EXPECT_EQ(pen.y, s.y);
    EXPECT_EQ(pen.width, s.width);
    EXPECT_EQ(pen.square_ends, s.square);
  }
}

TEST(CapFormat, RecordSizes) {
  // A size is 1 + 4 times the operand count, so an arc takes 17. Bytes that are no opcode still
  // count 1, which keeps a walk moving forward.
  const int sizes[] = {1, 5, 9, 9, 9, 5, 17, 17, 1, 1, 1, 1};
  for (int op = 0; op < 12; ++op) EXPECT_EQ(cap_record_size(op), sizes[op]) << op;
  EXPECT_EQ(cap_record_size(0xff), 1);
  // Zero is the end byte and does not count as an opcode.
  EXPECT_FALSE(cap_opcode_known(0));
  EXPECT_TRUE(cap_opcode_known(9));
  EXPECT_FALSE(cap_opcode_known(10));
}

TEST(CapFormat, HeaderRoundTrip) {
  cap_header header;
  header.valid = CAP_VALID;
  header.min_x = -100000;
  header.min_y = -2147483647;
  header.max_x = 1100000;
  header.max_y = 2147483647;
  header.size_plus_20 = 55;
  uint8_t bytes[20];
  cap_header_encode(header, bytes);
  // -100000 is 0xfffe7960, stored low byte first after the mark and a zero byte.
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), hex_bytes("89 00 60 79 fe ff"));
  cap_header back = cap_header_decode(bytes);
  EXPECT_EQ(back.min_y, -2147483647);
  EXPECT_EQ(back.max_y, 2147483647);
  EXPECT_EQ(back.size_plus_20, 55);
}

TEST(CapFormat, DecodedHeaderEncodesToTheBytesItWasReadFrom) {
  // The second header has 5a in the byte after the mark, which decoding must keep. The third has
  // no valid mark and must come back unchanged as well.
  const std::vector<uint8_t> cases[] = {
      hex_bytes("89 00 60 79 fe ff 01 00 00 80 e0 c8 10 00 ff ff ff 7f 37 00"),
      hex_bytes("89 5a 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12"),
      hex_bytes("00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff"),
  };
  for (const auto& bytes : cases) {
    uint8_t out[CAP_HEADER_SIZE];
    cap_header_encode(cap_header_decode(bytes.data()), out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + CAP_HEADER_SIZE), bytes);
  }
}

}  // namespace
