// Little-endian byte images: the get/put helpers every file format and every
// byte-image record uses. Records are never cast onto bytes; they are encoded
// and decoded field by field through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline uint8_t get_u8(const uint8_t* p) { return p[0]; }
inline int8_t get_i8(const uint8_t* p) { return static_cast<int8_t>(p[0]); }
// On little-endian hosts a plain copy is the byte image itself; the compiler
// turns it into one load or store.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TARN_LITTLE_ENDIAN_HOST 1
#else
#define TARN_LITTLE_ENDIAN_HOST 0
#endif

inline uint16_t get_u16(const uint8_t* p) {
#if TARN_LITTLE_ENDIAN_HOST
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
#else
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
#endif
}
inline int16_t get_i16(const uint8_t* p) { return static_cast<int16_t>(get_u16(p)); }
inline uint32_t get_u32(const uint8_t* p) {
#if TARN_LITTLE_ENDIAN_HOST
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
#else
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
#endif
}
inline int32_t get_i32(const uint8_t* p) { return static_cast<int32_t>(get_u32(p)); }

inline void put_u8(uint8_t* p, uint8_t v) { p[0] = v; }
inline void put_i8(uint8_t* p, int8_t v) { p[0] = static_cast<uint8_t>(v); }
inline void put_u16(uint8_t* p, uint16_t v) {
#if TARN_LITTLE_ENDIAN_HOST
  std::memcpy(p, &v, sizeof v);
#else
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
#endif
}
inline void put_i16(uint8_t* p, int16_t v) { put_u16(p, static_cast<uint16_t>(v)); }
inline void put_u32(uint8_t* p, uint32_t v) {
#if TARN_LITTLE_ENDIAN_HOST
  std::memcpy(p, &v, sizeof v);
#else
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
#endif
}
inline void put_i32(uint8_t* p, int32_t v) { put_u32(p, static_cast<uint32_t>(v)); }

// IEEE doubles, as the 64-bit pattern in little-endian order.
inline double get_f64(const uint8_t* p) {
  const uint64_t bits = static_cast<uint64_t>(get_u32(p)) | (static_cast<uint64_t>(get_u32(p + 4)) << 32);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
inline void put_f64(uint8_t* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put_u32(p, static_cast<uint32_t>(bits));
  put_u32(p + 4, static_cast<uint32_t>(bits >> 32));
}
