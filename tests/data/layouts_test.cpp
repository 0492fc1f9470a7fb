// Tests of the byte layouts: aperture entries, copy nodes, the far table, layer records, records
// and units.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "data/aperture_records.h"
#include "data/far_table.h"
#include "data/instance_nodes.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "data/units.h"

namespace {

using bytes = std::vector<uint8_t>;

// Spells out the bytes by hand, so a change of field order, width or byte order fails here.
// Coordinates are 32-bit little-endian at any offset: -2 becomes FE FF FF FF right after the two
// single-byte fields.
TEST(RecordLayout, PadAndTraceBytes) {
  bytes pad(PAD_RECORD_SIZE);
  encode_pad({0x11, 7, -2, 0x01020304}, pad.data());
  EXPECT_EQ(pad, (bytes{0x11, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
  pad_record p = decode_pad(pad.data());
  EXPECT_EQ(p.x, -2);
  EXPECT_EQ(p.y, 0x01020304);

  bytes arc(TRACE_RECORD_SIZE);
  // ARC_MARK takes the place of a coordinate, here the second one, at bytes 6 to 9. Its presence
  // there is what makes the record the first half of an arc instead of a plain trace.
  encode_trace({0, 3, 100, ARC_MARK, 1, -1}, arc.data());
  EXPECT_EQ(arc, (bytes{0, 3, 100, 0, 0, 0, 0xA2, 0x26, 0x00, 0x80, 1, 0, 0, 0, 0xFF, 0xFF,
                        0xFF, 0xFF}));
  EXPECT_TRUE(is_arc_first_half(arc.data()));
  EXPECT_FALSE(is_arc_second_half(arc.data()));
  EXPECT_EQ(ARC_MARK, -2147473758);
}

TEST(RecordLayout, AFreshBlockHeader) {
  // Filling with 0xEE first proves that init_record_block writes the whole block and does not
  // count on zeroed memory.
  bytes block(RECORD_BLOCK_SIZE, 0xEE);
  init_record_block(block.data());
  bytes header(block.begin(), block.begin() + BLOCK_HEADER_BYTES);
  EXPECT_EQ(header, (bytes{0, 0, 0, 0,                       // count, spare, flags
                           0xEF, 0xD8, 0xFF, 0x7F,           // min X 2,147,473,647
                           0xEF, 0xD8, 0xFF, 0x7F,           // min Y
                           0x11, 0x27, 0x00, 0x80,           // max X -2,147,473,647
                           0x11, 0x27, 0x00, 0x80,           // max Y
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The fresh box is inside out, with its minimum far above its maximum, and that reads as having
  // no extents yet.
  EXPECT_FALSE(block_has_extents(block.data()));
  for (int i = BLOCK_HEADER_BYTES; i < RECORD_BLOCK_SIZE; ++i) ASSERT_EQ(block[i], 0);

  block_header h = decode_block_header(block.data());
  h.count = 406;
  h.flags = 0x15;
  // A block handle is stored as three 16-bit little-endian values. The next handle lies at bytes
  // 20 to 25 and the previous one at 26 to 31, so {-1, 3, 0x200} becomes FF FF 03 00 00 02.
  h.next = {-1, 3, 0x200};
  h.prev = {2, 0x100, 0};
  encode_block_header(h, block.data());
  EXPECT_EQ(block_count(block.data()), 406);
  EXPECT_EQ(block[3], 0x15);
  EXPECT_EQ(bytes(block.begin() + 20, block.begin() + 32),
            (bytes{0xFF, 0xFF, 3, 0, 0, 2, 2, 0, 0, 1, 0, 0}));
}

// Sets fields to values that differ from byte to byte, then compares the image at fixed offsets.
// Arrays indexed by kind put pads before traces: the trace count is at 6, four bytes after the pad
// count, and the trace handle at 120, six bytes after the pad handle at 114.
TEST(LayerRecordLayout, FieldsAtTheirOffsets) {
  layer_record r;
  r.tag = LAYER_TAG;
  r.block_count[KIND_PADS] = 0x01020304;
  r.block_count[KIND_TRACES] = 5;
  r.flags = LAYER_SHOWN | LAYER_HOLDS_DATA;
  r.colour = -3;
  r.aperture_set = 10;
  r.copy_count = 2;
  r.node.flags = 0x10;
  r.node.link = 0xA1B2C3D4;
  r.offset_x = -1;
  r.box = {1, 2, 3, 4};
  r.kind_flags[KIND_TRACES] = 0x0102;
  std::strcpy(r.file_name, "C:\\PCB\\TOP.GBR");
  r.first_block[KIND_TRACES] = {0, 7, 0};
  r.edited = 3;
  r.extents_stale = 1;
  r.last_block[KIND_PADS] = {5, 0x10, 0};
  r.last_marked[KIND_TRACES] = {-1, 2, 0x300};
  r.node_flags = 0x04;
  r.holds_arcs = 1;
  // The spare fields carry their own offsets in their names: spare13[2] must land at 13 + 2 = 15
  // and spare50[7] at 50 + 7 = 57.
  r.spare165 = 0x65;
  r.spare13[2] = 0x0F;
  r.spare50[7] = 0x39;

  bytes image(LAYER_RECORD_SIZE);
  encode_layer_record(r, image.data());
  struct Field {
    int offset;
    bytes value;
  };
  const Field fields[] = {
      {0, {0xFA, 0x06}},                  // 1786
      {2, {4, 3, 2, 1}},
      {6, {5, 0, 0, 0}},
      {10, {0x05, 0xFD, 10}},
      {15, {0x0F}},
      {16, {2, 0}},
      {18, {0x10}},
      {22, {0xD4, 0xC3, 0xB2, 0xA1}},
      {26, {0xFF, 0xFF, 0xFF, 0xFF}},
      {34, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
      {57, {0x39}},
      {58, {0, 0, 2, 1}},
      {62, {'C', ':', '\\', 'P', 'C', 'B', '\\', 'T', 'O', 'P', '.', 'G', 'B', 'R', 0}},
      {114, {0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}},
      {126, {3, 1}},
      {128, {5, 0, 0x10, 0, 0, 0}},
      {158, {0xFF, 0xFF, 2, 0, 0, 3}},
      {164, {0x04, 0x65, 1, 0}},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(bytes(image.begin() + f.offset, image.begin() + f.offset + f.value.size()), f.value);
  }
}

// Random images reach bytes the field test leaves alone, such as spares and whatever follows a
// name's terminator; each must survive decoding and encoding. The fixed seed repeats the same 50
// images on every run.
TEST(LayerRecordLayout, ImagesRoundTripByteForByte) {
  std::mt19937 random(5);
  for (int round = 0; round < 50; ++round) {
    bytes image(LAYER_RECORD_SIZE);
    for (auto& b : image) b = static_cast<uint8_t>(random());
    image[LR_FIRST_BLOCK - 1] = 0;  // names always end inside their field
    layer_record r;
    decode_layer_record(image.data(), r);
    bytes again(LAYER_RECORD_SIZE);
    encode_layer_record(r, again.data());
    ASSERT_EQ(again, image);
  }
}

TEST(ApertureLayout, EntriesRoundTripAndKeepTheirOffsets) {
  aperture_entry e;
  // The type shares its byte with flag bits. The image keeps all of them as 0xA4, while type()
  // masks them off and still answers APT_RECTANGLE.
  e.type_byte = APT_RECTANGLE | APERTURE_INVISIBLE | 0x20;
  e.tool = 12;
  e.code = -15;
  e.secondary = 3;
  e.r90 = 4;
  e.set_x(100000);
  e.set_y(-50);
  // The body starts at offset 10, so its last byte, body[49], lands at 59, directly before the
  // image reference at 60.
  e.body[49] = 0x77;
  e.custom_image = 9;
  bytes image(APERTURE_ENTRY_SIZE);
  encode_aperture_entry(e, image.data());
  EXPECT_EQ(image[0], 0xA4);
  EXPECT_EQ(bytes(image.begin() + 2, image.begin() + 10), (bytes{12, 0, 0xF1, 0xFF, 3, 0, 4, 0}));
  EXPECT_EQ(get_i32(&image[APE_X]), 100000);
  EXPECT_EQ(get_i32(&image[APE_Y]), -50);
  EXPECT_EQ(image[59], 0x77);
  EXPECT_EQ(get_u32(&image[60]), 9u);
  aperture_entry back = decode_aperture_entry(image.data());
  EXPECT_EQ(back.type(), APT_RECTANGLE);
  EXPECT_EQ(back.x(), 100000);
  bytes again(APERTURE_ENTRY_SIZE);
  encode_aperture_entry(back, again.data());
  EXPECT_EQ(again, image);

  aperture_entry c;
  c.type_byte = APT_CUSTOM;
  // A name shares the 50-byte body and needs a closing zero, so 60 characters are cut to 49. The
  // shorter name set next must read back without any leftover N.
  c.set_file_name(std::string(60, 'N'));
  EXPECT_EQ(c.file_name(), std::string(49, 'N'));
  c.set_file_name("TRIANGLE.CAP");
  encode_aperture_entry(c, image.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&image[10])), "TRIANGLE.CAP");
  EXPECT_EQ(decode_aperture_entry(image.data()).file_name(), "TRIANGLE.CAP");
}

TEST(ApertureLayout, ListAndRackImages) {
  bytes list(aperture_list_bytes(2));
  encode_set_header({APERTURE_LIST_VERSION, 2, 1, 0x81}, list.data());
  EXPECT_EQ(bytes(list.begin(), list.begin() + 6), (bytes{0xF7, 0, 2, 0, 1, 0x81}));
  // The header takes 6 bytes and a list entry 64, so entry 1 starts at 6 + 64 = 70.
  EXPECT_EQ(aperture_entry_at(list.data(), 1) - list.data(), 70);
  EXPECT_FALSE(set_is_rack(list.data()));

  bytes rack(rack_bytes(3));
  // Rack entries are 22 bytes after the same 6-byte header: 6 + 3 * 22 = 72 in all, and entry 2
  // starts at 6 + 2 * 22 = 50.
  EXPECT_EQ(rack.size(), 72u);
  encode_set_header({RACK_VERSION, 3, 0, 0}, rack.data());
  rack_entry r;
  r.diameter = 800000;
  r.units = 2;
  r.type_byte = APT_DRILL | RACK_INVISIBLE;
  encode_rack_entry(r, rack_entry_at(rack.data(), 2));
  EXPECT_EQ(bytes(rack.begin() + 50, rack.begin() + 56), (bytes{0x00, 0x35, 0x0C, 0x00, 2, 0x8C}));
  EXPECT_TRUE(set_is_rack(rack.data()));
  EXPECT_EQ(decode_rack_entry(rack_entry_at(rack.data(), 2)).diameter, 800000);
  EXPECT_STREQ(aperture_type_name(APT_CSTM_THRM), "Cstm Thrm");
  // A type number without a name gives "?" instead of reading past the names.
  EXPECT_STREQ(aperture_type_name(15), "?");
}

// Four 32-bit slots in little-endian order: 254000 is 0x0003E030 and is stored as 30 E0 03 00. The
// flags use only the first byte of their slot, and the rest stays zero.
TEST(CopyNodeLayout, SixteenBytes) {
  copy_node n;
  n.flags = 0x05;
  n.link = 3;
  n.offset_x = 254000;
  n.offset_y = -1;
  bytes image(COPY_NODE_SIZE);
  encode_copy_node(n, image.data());
  EXPECT_EQ(image, (bytes{5, 0, 0, 0, 3, 0, 0, 0, 0x30, 0xE0, 0x03, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(decode_copy_node(image.data()).offset_x, 254000);
}

// Reference 0 stands for a null address, and numbering starts at 1 after a reset. The table is
// global, so the test resets it at both ends; otherwise the exact numbers below would depend on
// earlier tests.
TEST(FarTable, ReferencesAreSmallNumbersReusedAfterRelease) {
  far_table_reset();
  int a = 0, b = 0;
  EXPECT_EQ(far_ref_new(nullptr), 0u);
  uint32_t ra = far_ref_new(&a);
  uint32_t rb = far_ref_new(&b);
  EXPECT_EQ(ra, 1u);
  EXPECT_EQ(rb, 2u);
  EXPECT_EQ(far_ref_address(rb), &b);
  EXPECT_EQ(far_ref_address(0), nullptr);
  EXPECT_EQ(far_ref_address(77), nullptr);
  far_ref_release(ra);
  far_ref_release(ra);  // twice is harmless
  EXPECT_EQ(far_ref_address(ra), nullptr);
  EXPECT_EQ(far_refs_in_use(), 1);
  // The freed number is handed out again before a higher one. The address already held under rb
  // still gets a second reference, so addresses are not matched up.
  EXPECT_EQ(far_ref_new(&b), ra);
  far_table_reset();
}

TEST(Units, Table) {
  EXPECT_EQ(unit_table[UNIT_INCH].per_unit, 25400000);
  EXPECT_STREQ(unit_table[UNIT_INCH].suffix, "\"  ");
  EXPECT_EQ(unit_table[UNIT_MM].decimals, 3);
  EXPECT_STREQ(unit_table[UNIT_MM].suffix, "mm ");
  EXPECT_EQ(unit_table[UNIT_MIL].per_unit, 25400);
  EXPECT_EQ(unit_table[UNIT_MIL].decimals, 2);
  // per_internal is the inverse of per_unit, so their product is 1. A mil is a thousandth of an
  // inch: 25,400,000 / 1000 = 25,400.
  EXPECT_DOUBLE_EQ(unit_table[UNIT_MIL].per_internal * 25400, 1.0);
  // An index outside the table falls back to millimetres; comparing addresses shows it is the
  // table's own entry.
  EXPECT_EQ(&unit_of(7), &unit_table[UNIT_MM]);
}

}  // namespace
