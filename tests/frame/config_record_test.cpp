// The configuration record: every field at its offset, reserved bytes kept,
// the file read and written byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/config_record.h"
#include "platform/byte_image.h"
#include "tests/support/temp_dir.h"

namespace {

// A record image where every byte differs from its neighbours, with a
// readable version in front.
std::vector<uint8_t> patterned_image(int version) {
  // Seven is odd, so the pattern repeats only after 256 bytes and a field read from a nearby
  // offset shows up. It also puts a zero inside a name: byte 475 gives 475 * 7 + 3 = 3328 = 13 *
  // 256, so what follows an early NUL has to survive the round trip too.
  std::vector<uint8_t> bytes(CONFIG_RECORD_SIZE);
  for (int i = 0; i < CONFIG_RECORD_SIZE; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
  // This replaces the first two pattern bytes; config_read_file turns down versions such as 820
  // and 824, so an image meant for a file needs one it accepts.
  put_i16(bytes.data(), static_cast<int16_t>(version));
  // The names end inside their fields, as every name written does.
  const int name_ends[] = {CFG_RACK_NAME + 50, CFG_DATA_EXTENSION + 3, CFG_DATA_DIRECTORY + 50};
  // config_encode puts a NUL in the last byte of the field. Without the zero here, byte 76, the
  // end of the rack name at 26, would hold 23 (535 modulo 256) and come back as 0.
  for (int at : name_ends) bytes[static_cast<size_t>(at)] = 0;
  for (int i = 0; i < CONFIG_LIST_COUNT; ++i) bytes[static_cast<size_t>(CFG_LIST_NAMES + 51 * i + 50)] = 0;
  for (int i = 0; i < CONFIG_DEFINITION_COUNT; ++i)
    bytes[static_cast<size_t>(CFG_DEFINITION_NAMES + 51 * i + 50)] = 0;
  return bytes;
}

TEST(ConfigRecord, DecodeThenEncodeGivesEveryByteBack) {
  for (int version : {821, 822, 823}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> in = patterned_image(version);
    config_record r;
    config_decode(in.data(), &r);
    std::vector<uint8_t> out(CONFIG_RECORD_SIZE);
    // The encoder is given r alone, so bytes that belong to no field have to travel from
    // config_decode in r.image.
    config_encode(r, out.data());
    EXPECT_EQ(out, in);
  }
}

// One member to set, and the bytes config_encode must then put at offset. The length of bytes
// decides how much is compared, so a name is checked up to its NUL and no further.
struct FieldCase {
  const char* name;
  void (*set)(config_record&);
  int offset;
  std::vector<uint8_t> bytes;
};

// Integers lie low byte first: 821 is 0x0335 and gives 35 03, 406400000 is 0x18392C00 and gives 00
// 2C 39 18. Offsets are plain numbers here, not the CFG_ constants, so a constant changed by
// mistake makes a case fail.
const FieldCase FIELDS[] = {
    {"version", [](config_record& r) { r.version = 821; }, 0, {0x35, 0x03}},
    {"scale", [](config_record& r) { r.scale = 1.0; }, 10, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
    {"rack", [](config_record& r) { std::strcpy(r.rack_name, "T.RCK"); }, 26, {'T', '.', 'R', 'C', 'K', 0}},
    {"extension", [](config_record& r) { std::strcpy(r.data_extension, "GBR"); }, 128, {'G', 'B', 'R', 0}},
    {"display type", [](config_record& r) { r.display_type = 7; }, 132, {7, 0}},
    {"units", [](config_record& r) { r.display_units = 2; }, 142, {2, 0}},
    {"aspect", [](config_record& r) { r.aspect_ratio = 2.0; }, 144, {0, 0, 0, 0, 0, 0, 0, 0x40}},
    {"bed min x", [](config_record& r) { r.bed[0] = -1; }, 154, {0xFF, 0xFF, 0xFF, 0xFF}},
    {"bed max y", [](config_record& r) { r.bed[3] = 406400000; }, 166, {0x00, 0x2C, 0x39, 0x18}},
    {"bed units", [](config_record& r) { r.bed_units = 1; }, 170, {1, 0}},
    {"data type", [](config_record& r) { r.data_type = 3; }, 172, {3}},
    {"user origin y", [](config_record& r) { r.user_origin_y = 0x01020304; }, 186, {4, 3, 2, 1}},
    {"custom ax", [](config_record& r) { r.custom_ax = 0x4F02; }, 206, {0x02, 0x4F}},
    {"custom bx", [](config_record& r) { r.custom_bx = 0x0105; }, 208, {0x05, 0x01}},
    {"units adjust", [](config_record& r) { r.hpgl_units_adjust = 1; }, 210, {1}},
    {"style", [](config_record& r) { r.draw_style = 2; }, 211, {2}},
    {"freehand", [](config_record& r) { r.freehand = 1; }, 212, {1}},
    {"grid marks", [](config_record& r) { r.grid_marks = 1; }, 213, {1}},
    {"g0", [](config_record& r) { r.grid_g0 = 25400; }, 216, {0x38, 0x63, 0, 0}},
    {"grid level 9", [](config_record& r) { r.grid_levels[9] = 5; }, 229, {5}},
    {"reminder", [](config_record& r) { r.reminder_minutes = 15; }, 230, {15, 0}},
    {"speaker", [](config_record& r) { r.speaker = 1; }, 232, {1}},
    {"mouse", [](config_record& r) { r.mouse_level = 4; }, 233, {4}},
    {"invert y", [](config_record& r) { r.invert_y = 1; }, 234, {1}},
    {"zoom capture", [](config_record& r) { r.zoom_capture = 1; }, 235, {1}},
    {"plotter row", [](config_record& r) { r.hpgl_plotter_row = 87; }, 246, {87}},
    {"ignore ct", [](config_record& r) { r.hpgl_ignore_chord = 1; }, 247, {1}},
    {"edge adjust", [](config_record& r) { r.hpgl_edge_adjust = 1; }, 248, {1}},
    {"checkplot output", [](config_record& r) { r.checkplot_output = 9; }, 250, {9}},
    {"checkplot style", [](config_record& r) { r.checkplot_style = 2; }, 251, {2}},
    {"checkplot edge", [](config_record& r) { r.checkplot_edge_adjust = 1; }, 252, {1}},
    {"pen width", [](config_record& r) { r.checkplot_pen_width = 254000; }, 254, {0x30, 0xE0, 0x03, 0}},
    {"list J", [](config_record& r) { std::strcpy(r.list_names[9], "J"); }, 264 + 9 * 51, {'J', 0}},
    {"directory", [](config_record& r) { std::strcpy(r.data_directory, "D"); }, 774, {'D', 0}},
    {"quest pdf", [](config_record& r) { std::strcpy(r.definition_names[3], "Q"); }, 825 + 3 * 51, {'Q', 0}},
    {"snap", [](config_record& r) { r.snap_edit_centres = 1; }, 1197, {1}},
};

TEST(ConfigRecord, EveryFieldSitsAtItsOffset) {
  for (const FieldCase& c : FIELDS) {
    SCOPED_TRACE(c.name);
    config_record r;
    // The output buffer starts as zeros, so 0xAA found in a reserved byte below can have come only
    // from this image.
    std::memset(r.image, 0xAA, sizeof r.image);
    c.set(r);
    std::vector<uint8_t> out(CONFIG_RECORD_SIZE);
    config_encode(r, out.data());
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + c.offset, out.begin() + c.offset + static_cast<long>(c.bytes.size())),
              c.bytes);
    // The reserved bytes of the image come through untouched.
    EXPECT_EQ(out[2], 0xAA);
    EXPECT_EQ(out[240], 0xAA);
    EXPECT_EQ(out[1235], 0xAA);
  }
}

TEST(ConfigRecord, NamesAreCutToTheirFields) {
  config_record r;
  std::memset(r.rack_name, 'R', sizeof r.rack_name);  // no NUL at all
  std::vector<uint8_t> out(CONFIG_RECORD_SIZE);
  config_encode(r, out.data());
  EXPECT_EQ(out[CFG_RACK_NAME + 49], 'R');
  // The 51st byte is the terminator, written even though the name has none, at the cost of the
  // last R. The decoded name can therefore be read as a C string of 50 characters.
  EXPECT_EQ(out[CFG_RACK_NAME + 50], 0);
  config_record back;
  config_decode(out.data(), &back);
  EXPECT_EQ(std::string(back.rack_name), std::string(50, 'R'));
}

TEST(ConfigRecord, TheDefaultsAreTheStartUpOnes) {
  config_record r;
  config_defaults(&r);
  EXPECT_EQ(r.version, 821);
  EXPECT_EQ(r.scale, 1.0);
  EXPECT_EQ(r.aspect_ratio, 1.0);
  EXPECT_EQ(r.bed[BED_MIN_X], 0);
  EXPECT_EQ(r.bed[BED_MIN_Y], 0);
  // Bed corners are in nanometres, 25400000 to the inch: 508000000 is 20 inches and 406400000 is
  // 16.
  EXPECT_EQ(r.bed[BED_MAX_X], 508000000);
  EXPECT_EQ(r.bed[BED_MAX_Y], 406400000);
  EXPECT_EQ(r.display_units, 0);
  EXPECT_EQ(r.display_type, 0);
}

TEST(ConfigRecord, TheFileIsTheRecordByteForByte) {
  temp_dir dir;
  const std::vector<uint8_t> in = patterned_image(822);
  // Built from iterators, since the image holds zero bytes that would end a C string early.
  const std::string path = dir.write("IN.PED", std::string(in.begin(), in.end()));
  std::vector<uint8_t> bytes(CONFIG_RECORD_SIZE);
  ASSERT_EQ(config_read_file(path.c_str(), bytes.data()), 1);
  config_record r;
  config_decode(bytes.data(), &r);
  std::vector<uint8_t> out(CONFIG_RECORD_SIZE);
  config_encode(r, out.data());
  ASSERT_EQ(config_write_file(dir.file("OUT.PED").c_str(), out.data()), 1);
  EXPECT_EQ(dir.read("OUT.PED"), std::string(in.begin(), in.end()));
}

// The expected result is 1 for a whole record, 0 when there is no full record to read, and -1 when
// the size is right but the version is not accepted.
struct ReadCase {
  const char* name;
  std::string bytes;
  int result;
};

TEST(ConfigRecord, FilesThatHoldNoConfiguration) {
  std::string good(CONFIG_RECORD_SIZE, '\0');
  // These two bytes are 821, low byte first. Changing the first to 0x38 or 0x34 gives 824 and 820,
  // the nearest versions on either side of 821 to 823.
  good[0] = 0x35;
  good[1] = 0x03;
  std::string v824 = good;
  v824[0] = 0x38;
  std::string v820 = good;
  v820[0] = 0x34;
  // The short case keeps the good version within its 1000 bytes, so its 0 comes from the length.
  const ReadCase cases[] = {
      {"empty", "", 0},
      {"one byte", "\x35", 0},
      {"short", good.substr(0, 1000), 0},
      {"version 820", v820, -1},
      {"version 824", v824, -1},
      {"whole", good, 1},
  };
  temp_dir dir;
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("C.PED", c.bytes);
    std::vector<uint8_t> bytes(CONFIG_RECORD_SIZE);
    EXPECT_EQ(config_read_file(path.c_str(), bytes.data()), c.result);
  }
  std::vector<uint8_t> bytes(CONFIG_RECORD_SIZE);
  // A missing file gives 0, the same answer as an incomplete one.
  EXPECT_EQ(config_read_file(dir.file("NONE.PED").c_str(), bytes.data()), 0);
}

}  // namespace
