// Byte layouts of aperture lists (.APR) and drill racks (.RCK): the list and
// rack headers, the 64-byte aperture entry and the 22-byte rack entry, with
// the aperture types. Lists and racks live in memory exactly as in their
// files; these are the one definition of their fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/byte_image.h"

// Aperture types: low 4 bits of entry byte 0.
enum aperture_type {
  APT_DRAW = 0,
  APT_ROUND = 1,
  APT_OCTAGON = 2,
  APT_SQUARE = 3,
  APT_RECTANGLE = 4,
  APT_OBLONG = 5,
  APT_ANNULUS = 6,
  APT_THERMAL = 7,
  APT_TARGET = 8,
  APT_CUSTOM = 9,
  APT_SLIT = 10,
  APT_CSTM_THRM = 11,
  APT_DRILL = 12,
  APT_TYPE_COUNT = 13,
};
// Names as shown in lists (printed padded to nine characters).
extern const char* const aperture_type_names[APT_TYPE_COUNT];
// "?" for a code without a name (13-15).
const char* aperture_type_name(int type);
inline bool aperture_type_is_custom(int type) {
  return type == APT_CUSTOM || type == APT_CSTM_THRM;
}
// Draw and Slit are drawn with; every other type is flashed.
inline bool aperture_type_is_draw(int type) { return type == APT_DRAW || type == APT_SLIT; }

inline constexpr int APERTURE_LIST_VERSION = 247;
inline constexpr int APERTURE_LIST_HEADER_SIZE = 6;
inline constexpr int APERTURE_ENTRY_SIZE = 64;
inline constexpr int APERTURE_LIST_MAX = 254;
inline constexpr int APERTURE_NAME_SIZE = 50;  // custom aperture file name, NUL included
inline constexpr int APERTURE_TYPE_MASK = 0x0F;
inline constexpr int APERTURE_INVISIBLE = 0x80;
inline constexpr int APERTURE_LIST_CHANGED = 0x01;  // status bits
inline constexpr int APERTURE_LIST_HAS_INVISIBLE = 0x80;
inline constexpr int RACK_VERSION = 628;
inline constexpr int RACK_HEADER_SIZE = 6;
inline constexpr int RACK_ENTRY_SIZE = 22;
inline constexpr int RACK_MAX = 254;
inline constexpr int RACK_INVISIBLE = 0x80;

// Header offsets, the same for lists and racks.
inline constexpr int SET_VERSION = 0;
inline constexpr int SET_COUNT = 2;
inline constexpr int SET_UNITS = 4;
inline constexpr int SET_STATUS = 5;

// Aperture entry offsets.
inline constexpr int APE_TYPE = 0;
inline constexpr int APE_SPARE1 = 1;
inline constexpr int APE_TOOL = 2;
inline constexpr int APE_CODE = 4;
inline constexpr int APE_SECONDARY = 6;
inline constexpr int APE_R90 = 8;
inline constexpr int APE_X = 10;
inline constexpr int APE_NAME = 10;  // custom types: the file name in place of the dimensions
inline constexpr int APE_Y = 14;
inline constexpr int APE_SPARE18 = 18;
inline constexpr int APE_CUSTOM_IMAGE = 60;  // far-table reference to the loaded .CAP image
static_assert(APE_NAME + APERTURE_NAME_SIZE == APE_CUSTOM_IMAGE);
static_assert(APE_CUSTOM_IMAGE + 4 == APERTURE_ENTRY_SIZE);

// Rack entry offsets.
inline constexpr int RKE_DIAMETER = 0;
inline constexpr int RKE_UNITS = 4;
inline constexpr int RKE_TYPE = 5;
inline constexpr int RKE_SPARE = 6;
static_assert(RKE_SPARE + 16 == RACK_ENTRY_SIZE);

// Header of a list or a rack.
struct aperture_set_header {
  int16_t version = 0;
  int16_t count = 0;
  uint8_t units = 0;
  uint8_t status = 0;
};

struct aperture_entry {
  uint8_t type_byte = 0;  // type in the low 4 bits, 0x80 invisible
  uint8_t spare1 = 0;
  int16_t tool = 0;
  int16_t code = 0;       // negative: an E code
  int16_t secondary = 0;
  int16_t r90 = 0;
  // Offsets 10-59: X (i32), Y (i32) and 42 spare bytes, or for the custom
  // types the file name. Kept as bytes so that both readings round-trip.
  uint8_t body[APERTURE_NAME_SIZE] = {};
  uint32_t custom_image = 0;  // far-table reference, 0: not loaded

  int type() const { return type_byte & APERTURE_TYPE_MASK; }
  int32_t x() const { return get_i32(body); }
  int32_t y() const { return get_i32(body + (APE_Y - APE_X)); }
  void set_x(int32_t v) { put_i32(body, v); }
  void set_y(int32_t v) { put_i32(body + (APE_Y - APE_X), v); }
  std::string file_name() const;
  void set_file_name(const std::string& name);  // cut to 49 characters
};

struct rack_entry {
  int32_t diameter = 0;
  uint8_t units = 0;
  uint8_t type_byte = APT_DRILL;
  uint8_t spare[16] = {};
};

aperture_set_header decode_set_header(const uint8_t* image);
void encode_set_header(const aperture_set_header& h, uint8_t* image);
aperture_entry decode_aperture_entry(const uint8_t* entry);
void encode_aperture_entry(const aperture_entry& e, uint8_t* entry);
rack_entry decode_rack_entry(const uint8_t* entry);
void encode_rack_entry(const rack_entry& e, uint8_t* entry);

// In-place access to a list or rack image.
inline int set_count(const uint8_t* image) { return get_i16(image + SET_COUNT); }
inline int set_version(const uint8_t* image) { return get_i16(image + SET_VERSION); }
inline bool set_is_rack(const uint8_t* image) { return set_version(image) == RACK_VERSION; }
inline uint8_t* aperture_entry_at(uint8_t* list, int position) {
  return list + APERTURE_LIST_HEADER_SIZE + position * APERTURE_ENTRY_SIZE;
}
inline const uint8_t* aperture_entry_at(const uint8_t* list, int position) {
  return list + APERTURE_LIST_HEADER_SIZE + position * APERTURE_ENTRY_SIZE;
}
inline uint8_t* rack_entry_at(uint8_t* rack, int position) {
  return rack + RACK_HEADER_SIZE + position * RACK_ENTRY_SIZE;
}
inline const uint8_t* rack_entry_at(const uint8_t* rack, int position) {
  return rack + RACK_HEADER_SIZE + position * RACK_ENTRY_SIZE;
}
inline int aperture_list_bytes(int count) {
  return APERTURE_LIST_HEADER_SIZE + count * APERTURE_ENTRY_SIZE;
}
inline int rack_bytes(int count) { return RACK_HEADER_SIZE + count * RACK_ENTRY_SIZE; }
