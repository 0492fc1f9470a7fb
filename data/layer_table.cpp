// The layer table, its reset, and the encoding and decoding of a layer record.
#include "data/layer_table.h"

#include <cstring>

#include "data/layer_paths.h"
#include "platform/byte_image.h"

// Keeps the array of layer records and converts a record to and from its fixed byte image. The
// setters narrow an int and change one field in place without checking the index, so callers must
// have a valid layer first. Encoding and decoding go through the same LR_ offsets in the same
// order, one field at a time, which keeps struct padding and member order out of the image. A
// field added to one of them has to be added to the other.
layer_record layer_table[LAYER_COUNT];

void layer_table_reset() {
  for (auto& l : layer_table) l = layer_record{};
  layer_paths_reset();
}

// The value must fit a signed byte: 200 would be stored as -56.
void layer_set_aperture_set(int layer, int set) {
  layer_table[layer].aperture_set = static_cast<int8_t>(set);
}

void layer_set_colour(int layer, int colour) {
  layer_table[layer].colour = static_cast<int8_t>(colour);
}

void layer_add_flags(int layer, int flags) {
  layer_table[layer].flags |= static_cast<uint8_t>(flags);
}

// The cast keeps the low byte of the inverted mask: clearing 0x04 ANDs with 0xFB and leaves the
// other seven bits as they were.
void layer_clear_flags(int layer, int flags) {
  layer_table[layer].flags &= static_cast<uint8_t>(~flags);
}

void layer_set_edited(int layer, int edited) {
  layer_table[layer].edited = static_cast<uint8_t>(edited);
}

// Writes all 168 bytes, spares included, so `p` needs that much room but no clearing beforehand.
void encode_layer_record(const layer_record& r, uint8_t* p) {
  put_i16(p + LR_TAG, r.tag);
  put_i32(p + LR_PAD_BLOCKS, r.block_count[KIND_PADS]);
  put_i32(p + LR_TRACE_BLOCKS, r.block_count[KIND_TRACES]);
  p[LR_FLAGS] = r.flags;
  put_i8(p + LR_COLOUR, r.colour);
  put_i8(p + LR_APERTURE_SET, r.aperture_set);
  std::memcpy(p + LR_SPARE13, r.spare13, sizeof r.spare13);
  put_i16(p + LR_COPY_COUNT, r.copy_count);
  p[LR_NODE] = r.node.flags;
  std::memcpy(p + LR_NODE + 1, r.node.spare, sizeof r.node.spare);
  put_u32(p + LR_NODE_LINK, r.node.link);
  put_i32(p + LR_OFFSET_X, r.offset_x);
  put_i32(p + LR_OFFSET_Y, r.offset_y);
  put_i32(p + LR_MIN_X, r.box.min_x);
  put_i32(p + LR_MIN_Y, r.box.min_y);
  put_i32(p + LR_MAX_X, r.box.max_x);
  put_i32(p + LR_MAX_Y, r.box.max_y);
  std::memcpy(p + LR_SPARE50, r.spare50, sizeof r.spare50);
  put_u16(p + LR_PAD_FLAGS, r.kind_flags[KIND_PADS]);
  put_u16(p + LR_TRACE_FLAGS, r.kind_flags[KIND_TRACES]);
  std::memcpy(p + LR_FILE_NAME, r.file_name, LAYER_FILE_NAME_SIZE);
  // Each group holds one 6-byte reference per kind: for k = 1 the first-block reference goes to
  // 114 + 6 = 120 and ends right before LR_EDITED at 126.
  for (int k = 0; k < KIND_COUNT; ++k) {
    block_ref_put(p + LR_FIRST_BLOCK + k * BLOCK_REF_SIZE, r.first_block[k]);
    block_ref_put(p + LR_LAST_BLOCK + k * BLOCK_REF_SIZE, r.last_block[k]);
    block_ref_put(p + LR_FIRST_MARKED + k * BLOCK_REF_SIZE, r.first_marked[k]);
    block_ref_put(p + LR_LAST_MARKED + k * BLOCK_REF_SIZE, r.last_marked[k]);
  }
  p[LR_EDITED] = r.edited;
  p[LR_EXTENTS_STALE] = r.extents_stale;
  p[LR_NODE_FLAGS] = r.node_flags;
  p[LR_SPARE165] = r.spare165;
  p[LR_HOLDS_ARCS] = r.holds_arcs;
  p[LR_SPARE167] = r.spare167;
}

// Copies the fields as they stand; the tag is stored, not compared with LAYER_TAG.
void decode_layer_record(const uint8_t* p, layer_record& r) {
  r.tag = get_i16(p + LR_TAG);
  r.block_count[KIND_PADS] = get_i32(p + LR_PAD_BLOCKS);
  r.block_count[KIND_TRACES] = get_i32(p + LR_TRACE_BLOCKS);
  r.flags = p[LR_FLAGS];
  r.colour = get_i8(p + LR_COLOUR);
  r.aperture_set = get_i8(p + LR_APERTURE_SET);
  std::memcpy(r.spare13, p + LR_SPARE13, sizeof r.spare13);
  r.copy_count = get_i16(p + LR_COPY_COUNT);
  r.node.flags = p[LR_NODE];
  std::memcpy(r.node.spare, p + LR_NODE + 1, sizeof r.node.spare);
  r.node.link = get_u32(p + LR_NODE_LINK);
  r.offset_x = get_i32(p + LR_OFFSET_X);
  r.offset_y = get_i32(p + LR_OFFSET_Y);
  // The four values are matched by position, so they must stay in the order min x, min y, max x,
  // max y.
  r.box = {get_i32(p + LR_MIN_X), get_i32(p + LR_MIN_Y), get_i32(p + LR_MAX_X),
           get_i32(p + LR_MAX_Y)};
  std::memcpy(r.spare50, p + LR_SPARE50, sizeof r.spare50);
  r.kind_flags[KIND_PADS] = get_u16(p + LR_PAD_FLAGS);
  r.kind_flags[KIND_TRACES] = get_u16(p + LR_TRACE_FLAGS);
  std::memcpy(r.file_name, p + LR_FILE_NAME, LAYER_FILE_NAME_SIZE);
  r.file_name[LAYER_FILE_NAME_SIZE - 1] = '\0';  // a name read from a file always ends
  for (int k = 0; k < KIND_COUNT; ++k) {
    r.first_block[k] = block_ref_get(p + LR_FIRST_BLOCK + k * BLOCK_REF_SIZE);
    r.last_block[k] = block_ref_get(p + LR_LAST_BLOCK + k * BLOCK_REF_SIZE);
    r.first_marked[k] = block_ref_get(p + LR_FIRST_MARKED + k * BLOCK_REF_SIZE);
    r.last_marked[k] = block_ref_get(p + LR_LAST_MARKED + k * BLOCK_REF_SIZE);
  }
  r.edited = p[LR_EDITED];
  r.extents_stale = p[LR_EXTENTS_STALE];
  r.node_flags = p[LR_NODE_FLAGS];
  r.spare165 = p[LR_SPARE165];
  r.holds_arcs = p[LR_HOLDS_ARCS];
  r.spare167 = p[LR_SPARE167];
}

// The count stops at the field's size as well as at a NUL, so a name that fills all 52 characters
// is returned without reading past it.
std::string layer_file_name(int layer) {
  const char* name = layer_table[layer].file_name;
  size_t n = 0;
  while (n < LAYER_FILE_NAME_SIZE && name[n]) ++n;
  return std::string(name, n);
}
