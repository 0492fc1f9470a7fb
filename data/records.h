// Stored pads and traces: the byte layouts of pad and trace records and of
// the 4092-byte record blocks that hold them in the block store, with the
// record flags, the arc mark and the extent sentinels every visitor uses.
#pragma once

#include <cstdint>

#include "platform/byte_image.h"
#include "core/block_store.h"

enum record_kind { KIND_PADS = 0, KIND_TRACES = 1, KIND_COUNT = 2 };

inline constexpr int PAD_RECORD_SIZE = 10;
inline constexpr int TRACE_RECORD_SIZE = 18;
inline constexpr int PADS_PER_BLOCK = 406;
inline constexpr int TRACES_PER_BLOCK = 225;
inline constexpr int RECORD_BLOCK_SIZE = 4092;
inline constexpr int BLOCK_HEADER_BYTES = 32;

struct record_kind_info {
  int record_size;
  int per_block;
  int block_size;
};
inline constexpr record_kind_info record_kinds[KIND_COUNT] = {
    {PAD_RECORD_SIZE, PADS_PER_BLOCK, RECORD_BLOCK_SIZE},
    {TRACE_RECORD_SIZE, TRACES_PER_BLOCK, RECORD_BLOCK_SIZE},
};
static_assert(BLOCK_HEADER_BYTES + PADS_PER_BLOCK * PAD_RECORD_SIZE == RECORD_BLOCK_SIZE);
static_assert(BLOCK_HEADER_BYTES + TRACES_PER_BLOCK * TRACE_RECORD_SIZE <= RECORD_BLOCK_SIZE);
static_assert(RECORD_BLOCK_SIZE <= BLOCK_MAX_SIZE);

// Record flags, byte 0 of both kinds.
inline constexpr int REC_DELETED = 0x01;
inline constexpr int REC_SUPPRESSED = 0x02;
inline constexpr int REC_SELECTED = 0x04;
inline constexpr int REC_QUERIED = 0x10;
inline constexpr int REC_QUERY_START = 0x20;
inline constexpr int REC_QUERY_END = 0x40;

// An arc is two trace records; this value in Y1 starts one, in X1 ends one.
inline constexpr int32_t ARC_MARK = static_cast<int32_t>(0x800026A2u);
static_assert(ARC_MARK == INT32_MIN + 9890);

inline constexpr int32_t EXTENT_MIN_INIT = INT32_MAX - 10000;
inline constexpr int32_t EXTENT_MAX_INIT = INT32_MIN + 10001;
// The range of a stored coordinate: clear of the extent sentinels and the arc
// mark, which a record must never hold.
inline constexpr int32_t STORED_COORD_MIN = EXTENT_MAX_INIT;
inline constexpr int32_t STORED_COORD_MAX = EXTENT_MIN_INIT;

// Record offsets (both kinds share the first ten bytes).
inline constexpr int REC_FLAGS = 0;
inline constexpr int REC_APERTURE = 1;  // the direction (1 clockwise) in an arc's second half
inline constexpr int REC_X1 = 2;
inline constexpr int REC_Y1 = 6;
inline constexpr int REC_X2 = 10;
inline constexpr int REC_Y2 = 14;

struct pad_record {
  uint8_t flags = 0;
  uint8_t aperture = 0;
  int32_t x = 0;
  int32_t y = 0;
};

struct trace_record {
  uint8_t flags = 0;
  uint8_t aperture = 0;  // direction in an arc's second half
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

inline pad_record decode_pad(const uint8_t* p) {
  return {p[REC_FLAGS], p[REC_APERTURE], get_i32(p + REC_X1), get_i32(p + REC_Y1)};
}
inline void encode_pad(const pad_record& r, uint8_t* p) {
  p[REC_FLAGS] = r.flags;
  p[REC_APERTURE] = r.aperture;
  put_i32(p + REC_X1, r.x);
  put_i32(p + REC_Y1, r.y);
}
inline trace_record decode_trace(const uint8_t* p) {
  return {p[REC_FLAGS], p[REC_APERTURE], get_i32(p + REC_X1), get_i32(p + REC_Y1),
          get_i32(p + REC_X2), get_i32(p + REC_Y2)};
}
inline void encode_trace(const trace_record& r, uint8_t* p) {
  p[REC_FLAGS] = r.flags;
  p[REC_APERTURE] = r.aperture;
  put_i32(p + REC_X1, r.x1);
  put_i32(p + REC_Y1, r.y1);
  put_i32(p + REC_X2, r.x2);
  put_i32(p + REC_Y2, r.y2);
}

// A trace record that starts an arc (read together with the next record).
inline bool is_arc_first_half(const uint8_t* trace) {
  return get_i32(trace + REC_Y1) == ARC_MARK;
}
// The second half of an arc: skipped wherever records are visited one by one.
inline bool is_arc_second_half(const uint8_t* trace) {
  return get_i32(trace + REC_X1) == ARC_MARK;
}

// Block header offsets.
inline constexpr int BH_COUNT = 0;
inline constexpr int BH_SPARE = 2;
inline constexpr int BH_FLAGS = 3;
inline constexpr int BH_MIN_X = 4;
inline constexpr int BH_MIN_Y = 8;
inline constexpr int BH_MAX_X = 12;
inline constexpr int BH_MAX_Y = 16;
inline constexpr int BH_NEXT = 20;
inline constexpr int BH_PREV = 26;

struct extents {
  int32_t min_x = EXTENT_MIN_INIT;
  int32_t min_y = EXTENT_MIN_INIT;
  int32_t max_x = EXTENT_MAX_INIT;
  int32_t max_y = EXTENT_MAX_INIT;
};

struct block_header {
  int16_t count = 0;
  uint8_t spare = 0;
  uint8_t flags = 0;
  extents box;
  block_ref next;
  block_ref prev;
};

inline block_header decode_block_header(const uint8_t* b) {
  block_header h;
  h.count = get_i16(b + BH_COUNT);
  h.spare = b[BH_SPARE];
  h.flags = b[BH_FLAGS];
  h.box = {get_i32(b + BH_MIN_X), get_i32(b + BH_MIN_Y), get_i32(b + BH_MAX_X),
           get_i32(b + BH_MAX_Y)};
  h.next = block_ref_get(b + BH_NEXT);
  h.prev = block_ref_get(b + BH_PREV);
  return h;
}
inline void encode_block_header(const block_header& h, uint8_t* b) {
  put_i16(b + BH_COUNT, h.count);
  b[BH_SPARE] = h.spare;
  b[BH_FLAGS] = h.flags;
  put_i32(b + BH_MIN_X, h.box.min_x);
  put_i32(b + BH_MIN_Y, h.box.min_y);
  put_i32(b + BH_MAX_X, h.box.max_x);
  put_i32(b + BH_MAX_Y, h.box.max_y);
  block_ref_put(b + BH_NEXT, h.next);
  block_ref_put(b + BH_PREV, h.prev);
}

// Field access on a mapped block.
inline int block_count(const uint8_t* b) { return get_i16(b + BH_COUNT); }
inline void set_block_count(uint8_t* b, int n) { put_i16(b + BH_COUNT, static_cast<int16_t>(n)); }
inline block_ref block_next(const uint8_t* b) { return block_ref_get(b + BH_NEXT); }
inline block_ref block_prev(const uint8_t* b) { return block_ref_get(b + BH_PREV); }
inline void set_block_next(uint8_t* b, const block_ref& r) { block_ref_put(b + BH_NEXT, r); }
inline void set_block_prev(uint8_t* b, const block_ref& r) { block_ref_put(b + BH_PREV, r); }
inline extents block_extents(const uint8_t* b) {
  return {get_i32(b + BH_MIN_X), get_i32(b + BH_MIN_Y), get_i32(b + BH_MAX_X),
          get_i32(b + BH_MAX_Y)};
}
inline void set_block_extents(uint8_t* b, const extents& e) {
  put_i32(b + BH_MIN_X, e.min_x);
  put_i32(b + BH_MIN_Y, e.min_y);
  put_i32(b + BH_MAX_X, e.max_x);
  put_i32(b + BH_MAX_Y, e.max_y);
}
// Whether the block holds a record counted in extents.
inline bool block_has_extents(const uint8_t* b) { return get_i32(b + BH_MAX_X) != EXTENT_MAX_INIT; }
// Address of record i of a block of the given kind.
inline uint8_t* block_record(uint8_t* b, int kind, int i) {
  return b + BLOCK_HEADER_BYTES + i * record_kinds[kind].record_size;
}
inline const uint8_t* block_record(const uint8_t* b, int kind, int i) {
  return b + BLOCK_HEADER_BYTES + i * record_kinds[kind].record_size;
}
// A fresh block: zero records and bytes, no neighbours, empty extents.
void init_record_block(uint8_t* b);
