// The 35 layers of the viewer: each layer record with its two block chains
// (pads and traces), extents, flag summaries and instance chain, and its
// fixed 168-byte image as the work file holds it. Owns `layer_table`.
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"
#include "core/block_store.h"

inline constexpr int LAYER_COUNT = 35;
inline constexpr int LAYER_RECORD_SIZE = 168;
inline constexpr int LAYER_TABLE_SIZE = LAYER_COUNT * LAYER_RECORD_SIZE;
inline constexpr int LAYER_TAG = 1786;
inline constexpr int LAYER_FILE_NAME_SIZE = 52;
inline constexpr int INSTANCE_NODE_SIZE = 8;
static_assert(LAYER_TABLE_SIZE == 5880);

// Layer flags (byte 10).
inline constexpr int LAYER_SHOWN = 0x01;
inline constexpr int LAYER_SHOW_AFTER_RESTORE = 0x02;
inline constexpr int LAYER_HOLDS_DATA = 0x04;
inline constexpr int LAYER_EDIT_ENABLED = 0x08;

// The first node of a layer's instance chain: the layer's own data. `link`
// is a far-table reference to the first copy node (0: none).
struct instance_node {
  uint8_t flags = 0;
  uint8_t spare[3] = {};
  uint32_t link = 0;
};

struct layer_record {
  int16_t tag = 0;
  int32_t block_count[KIND_COUNT] = {};
  uint8_t flags = 0;
  int8_t colour = 0;
  int8_t aperture_set = 0;
  uint8_t spare13[3] = {};
  int16_t copy_count = 0;
  instance_node node;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
  extents box{0, 0, 0, 0};  // zero while the layer is empty
  uint8_t spare50[8] = {};
  uint16_t kind_flags[KIND_COUNT] = {};
  char file_name[LAYER_FILE_NAME_SIZE] = {};
  block_ref first_block[KIND_COUNT];
  uint8_t edited = 0;
  uint8_t extents_stale = 0;
  block_ref last_block[KIND_COUNT];
  block_ref first_marked[KIND_COUNT];
  block_ref last_marked[KIND_COUNT];
  uint8_t node_flags = 0;
  uint8_t spare165 = 0;
  uint8_t holds_arcs = 0;
  uint8_t spare167 = 0;
};

// Offsets in the 168-byte image.
inline constexpr int LR_TAG = 0;
inline constexpr int LR_PAD_BLOCKS = 2;
inline constexpr int LR_TRACE_BLOCKS = 6;
inline constexpr int LR_FLAGS = 10;
inline constexpr int LR_COLOUR = 11;
inline constexpr int LR_APERTURE_SET = 12;
inline constexpr int LR_SPARE13 = 13;
inline constexpr int LR_COPY_COUNT = 16;
inline constexpr int LR_NODE = 18;
inline constexpr int LR_NODE_LINK = 22;
inline constexpr int LR_OFFSET_X = 26;
inline constexpr int LR_OFFSET_Y = 30;
inline constexpr int LR_MIN_X = 34;
inline constexpr int LR_MIN_Y = 38;
inline constexpr int LR_MAX_X = 42;
inline constexpr int LR_MAX_Y = 46;
inline constexpr int LR_SPARE50 = 50;
inline constexpr int LR_PAD_FLAGS = 58;
inline constexpr int LR_TRACE_FLAGS = 60;
inline constexpr int LR_FILE_NAME = 62;
inline constexpr int LR_FIRST_BLOCK = 114;
inline constexpr int LR_EDITED = 126;
inline constexpr int LR_EXTENTS_STALE = 127;
inline constexpr int LR_LAST_BLOCK = 128;
inline constexpr int LR_FIRST_MARKED = 140;
inline constexpr int LR_LAST_MARKED = 152;
inline constexpr int LR_NODE_FLAGS = 164;
inline constexpr int LR_SPARE165 = 165;
inline constexpr int LR_HOLDS_ARCS = 166;
inline constexpr int LR_SPARE167 = 167;
static_assert(LR_FILE_NAME + LAYER_FILE_NAME_SIZE == LR_FIRST_BLOCK);
static_assert(LR_FIRST_BLOCK + 2 * BLOCK_REF_SIZE == LR_EDITED);
static_assert(LR_LAST_MARKED + 2 * BLOCK_REF_SIZE == LR_NODE_FLAGS);
static_assert(LR_SPARE167 + 1 == LAYER_RECORD_SIZE);

void encode_layer_record(const layer_record& r, uint8_t* image);
void decode_layer_record(const uint8_t* image, layer_record& r);

extern layer_record layer_table[LAYER_COUNT];

// Test support: every layer empty, no instance chains, no whole paths kept
// beside the records (layer_paths.h). Does not free blocks.
void layer_table_reset();

// The fields other modules change, each through its function (the layer
// index valid).
void layer_set_aperture_set(int layer, int set);
void layer_set_colour(int layer, int colour);
void layer_add_flags(int layer, int flags);    // LAYER_... bits set
void layer_clear_flags(int layer, int flags);  // LAYER_... bits cleared
void layer_set_edited(int layer, int edited);

// The layer's file name (at most LAYER_FILE_NAME_SIZE characters).
std::string layer_file_name(int layer);

inline bool layer_index_valid(int layer) { return layer >= 0 && layer < LAYER_COUNT; }
inline bool layer_holds_data(int layer) {
  return (layer_table[layer].flags & LAYER_HOLDS_DATA) != 0;
}
