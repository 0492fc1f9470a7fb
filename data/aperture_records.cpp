// The aperture type names; encoding and decoding of the .APR and .RCK headers, aperture entries and
// rack entries.
#include "data/aperture_records.h"

#include <cstring>

// Converts set headers, aperture entries and rack entries between packed image bytes and plain
// structs, field by field at fixed offsets, so struct padding never reaches an image. A decoded
// struct is a copy: a change to it takes effect only when the matching encode writes it back.
// Spare bytes are carried along, so decoding and encoding again loses nothing.
const char* const aperture_type_names[APT_TYPE_COUNT] = {
    "Draw",  "Round",   "Octagon", "Square", "Rectangle", "Oblong",   "Annulus",
    "Thermal", "Target", "Custom", "Slit",   "Cstm Thrm", "Drill",
};

const char* aperture_type_name(int type) {
  if (type < 0 || type >= APT_TYPE_COUNT) return "?";
  return aperture_type_names[type];
}

std::string aperture_entry::file_name() const {
  // Stops at 50 bytes even without a NUL, so a completely filled field cannot run on into
  // custom_image.
  size_t n = 0;
  while (n < APERTURE_NAME_SIZE && body[n]) ++n;
  return std::string(reinterpret_cast<const char*>(body), n);
}

void aperture_entry::set_file_name(const std::string& name) {
  // Clearing the whole field first supplies the NUL: a 60-character name copies 49 bytes and byte
  // 49 stays 0.
  std::memset(body, 0, sizeof body);
  std::memcpy(body, name.data(), name.size() < APERTURE_NAME_SIZE ? name.size() : APERTURE_NAME_SIZE - 1);
}

aperture_set_header decode_set_header(const uint8_t* p) {
  return {get_i16(p + SET_VERSION), get_i16(p + SET_COUNT), p[SET_UNITS], p[SET_STATUS]};
}

void encode_set_header(const aperture_set_header& h, uint8_t* p) {
  put_i16(p + SET_VERSION, h.version);
  put_i16(p + SET_COUNT, h.count);
  p[SET_UNITS] = h.units;
  p[SET_STATUS] = h.status;
}

aperture_entry decode_aperture_entry(const uint8_t* p) {
  aperture_entry e;
  e.type_byte = p[APE_TYPE];
  e.spare1 = p[APE_SPARE1];
  e.tool = get_i16(p + APE_TOOL);
  e.code = get_i16(p + APE_CODE);
  e.secondary = get_i16(p + APE_SECONDARY);
  e.r90 = get_i16(p + APE_R90);
  std::memcpy(e.body, p + APE_X, APERTURE_NAME_SIZE);
  // Only the reference is copied: two entries encoded from one struct share an image, and freeing
  // it through one leaves the other stale.
  e.custom_image = get_u32(p + APE_CUSTOM_IMAGE);
  return e;
}

void encode_aperture_entry(const aperture_entry& e, uint8_t* p) {
  p[APE_TYPE] = e.type_byte;
  p[APE_SPARE1] = e.spare1;
  put_i16(p + APE_TOOL, e.tool);
  put_i16(p + APE_CODE, e.code);
  put_i16(p + APE_SECONDARY, e.secondary);
  put_i16(p + APE_R90, e.r90);
  std::memcpy(p + APE_X, e.body, APERTURE_NAME_SIZE);
  put_u32(p + APE_CUSTOM_IMAGE, e.custom_image);
}

rack_entry decode_rack_entry(const uint8_t* p) {
  rack_entry e;
  e.diameter = get_i32(p + RKE_DIAMETER);
  e.units = p[RKE_UNITS];
  e.type_byte = p[RKE_TYPE];
  std::memcpy(e.spare, p + RKE_SPARE, sizeof e.spare);
  return e;
}

void encode_rack_entry(const rack_entry& e, uint8_t* p) {
  put_i32(p + RKE_DIAMETER, e.diameter);
  p[RKE_UNITS] = e.units;
  p[RKE_TYPE] = e.type_byte;
  std::memcpy(p + RKE_SPARE, e.spare, sizeof e.spare);
}
