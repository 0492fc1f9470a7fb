// One layer's section of the work file: the 168-byte layer record, its
// trace blocks and pad blocks as 4092-byte images in chain order, then its
// copy nodes of 16 bytes. The handles and links the images carry mean
// nothing in the file; reading rebuilds every one of them.
#include <cstring>
#include <vector>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "frame/work_file.h"
#include "frame/work_file_internal.h"
#include "platform/byte_image.h"

namespace {

constexpr int WRITE_ORDER[KIND_COUNT] = {KIND_TRACES, KIND_PADS};
constexpr int EDITED_SAVED_BITS = 0x03;

bool write_all(FILE* f, const void* bytes, size_t n) { return std::fwrite(bytes, 1, n, f) == n; }
bool read_all(FILE* f, void* bytes, size_t n) { return std::fread(bytes, 1, n, f) == n; }

// The blocks of a chain, counted the way they are walked.
int32_t chain_blocks(int layer, int kind) {
  int32_t n = 0;
  walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t*) { ++n; });
  return n;
}

// A block image no walker could be led astray by: its count within what
// a block of its kind holds.
bool block_image_valid(const uint8_t* b, int kind) {
  const int n = block_count(b);
  return n >= 0 && n <= record_kinds[kind].per_block;
}

// The layer's handles, links and marks that belonged to the memory it was
// saved from.
void clear_stored_handles(layer_record& r) {
  r.node.link = 0;
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    r.first_block[kind] = block_ref{};
    r.last_block[kind] = block_ref{};
    r.first_marked[kind] = block_ref{};
    r.last_marked[kind] = block_ref{};
  }
}

// A failed layer gives back what it had taken.
int layer_failed(int layer) {
  layer_table[layer].block_count[KIND_PADS] = 0;
  layer_table[layer].block_count[KIND_TRACES] = 0;
  release_layer_storage(layer);
  layer_table[layer].flags = 0;
  layer_table[layer].edited = 0;
  return -1;
}

// Reads `count` blocks of `kind` into the layer's chain, each linked to the
// one before as it comes. 1, or -1 after the message.
int read_chain(FILE* f, int layer, int kind, int32_t count, const char* shown) {
  layer_record& r = layer_table[layer];
  uint8_t image[RECORD_BLOCK_SIZE];
  for (int32_t i = 0; i < count; ++i) {
    if (!read_all(f, image, sizeof image)) {
      message_error(TXT_READ_FAILURE, shown);
      return -1;
    }
    if (!block_image_valid(image, kind)) {
      message_error(TXT_WRONG_FILE_TYPE, shown, WORK_FILE_EXTENSION);
      return -1;
    }
    block_ref ref;
    auto* b = static_cast<uint8_t*>(block_alloc(RECORD_BLOCK_SIZE, &ref));
    if (!b) {
      message_error("%s", TXT_OUT_OF_MEMORY);
      return -1;
    }
    std::memcpy(b, image, sizeof image);
    set_block_next(b, block_ref{});
    set_block_prev(b, r.last_block[kind]);
    if (block_is_null(r.first_block[kind])) {
      r.first_block[kind] = ref;
    } else {
      set_block_next(static_cast<uint8_t*>(block_map(&r.last_block[kind], 1)), ref);
    }
    r.last_block[kind] = ref;
    r.block_count[kind] = i + 1;
  }
  return 1;
}

// Reads `count` copy nodes into the layer's chain, in the order written.
int read_copies(FILE* f, int layer, int count, const char* shown) {
  uint32_t last = 0;
  uint8_t image[COPY_NODE_SIZE];
  for (int i = 0; i < count; ++i) {
    if (!read_all(f, image, sizeof image)) {
      message_error(TXT_READ_FAILURE, shown);
      return -1;
    }
    const uint32_t ref = copy_node_new();
    if (!ref) return -1;  // "out of memory" shown
    uint8_t* node = copy_node_image(ref);
    std::memcpy(node, image, sizeof image);
    put_u32(node + CN_LINK, 0);
    if (last) put_u32(copy_node_image(last) + CN_LINK, ref);
    else layer_table[layer].node.link = ref;
    last = ref;
  }
  return 1;
}

}  // namespace

int work_write_layer(FILE* f, int layer) {
  layer_record& r = layer_table[layer];
  r.edited = static_cast<uint8_t>(r.edited & ~EDITED_SAVED_BITS);
  r.copy_count = static_cast<int16_t>(count_copy_nodes(layer));
  r.tag = LAYER_TAG;
  for (int kind = 0; kind < KIND_COUNT; ++kind) r.block_count[kind] = chain_blocks(layer, kind);
  uint8_t image[LAYER_RECORD_SIZE];
  encode_layer_record(r, image);
  if (!write_all(f, image, sizeof image)) return -1;
  bool ok = true;
  for (int kind : WRITE_ORDER) {
    walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t* b) {
      if (ok) ok = write_all(f, b, RECORD_BLOCK_SIZE);
    });
    if (!ok) return -1;
  }
  int written = 0;
  for (uint32_t node = first_copy_node(layer); node && written < r.copy_count; node = next_copy_node(node)) {
    if (!write_all(f, copy_node_image(node), COPY_NODE_SIZE)) return -1;
    ++written;
  }
  return 1;
}

int work_skip_layer(FILE* f, int64_t file_size) {
  uint8_t image[LAYER_RECORD_SIZE];
  if (!read_all(f, image, sizeof image) || get_i16(image + LR_TAG) != LAYER_TAG) return 0;
  const int64_t pads = get_i32(image + LR_PAD_BLOCKS);
  const int64_t traces = get_i32(image + LR_TRACE_BLOCKS);
  const int64_t copies = get_i16(image + LR_COPY_COUNT);
  if (pads < 0 || traces < 0 || copies < 0) return 0;
  const int64_t skip = copies * COPY_NODE_SIZE + (pads + traces) * RECORD_BLOCK_SIZE;
  const int64_t at = ftello(f);
  if (at < 0 || skip > file_size - at) return 0;
  return fseeko(f, static_cast<off_t>(skip), SEEK_CUR) == 0 ? 1 : 0;
}

int work_read_layer(FILE* f, int layer, const char* shown, int* old_tag) {
  layer_record& r = layer_table[layer];
  uint8_t image[LAYER_RECORD_SIZE];
  const size_t got = std::fread(image, 1, 2, f);
  const int tag = got == 2 ? get_i16(image + LR_TAG) : 0;
  if (got == 2 && tag != LAYER_TAG && tag != WORK_OLD_TAG) {
    message_error(TXT_WRONG_FILE_TYPE, shown, WORK_FILE_EXTENSION);
    return layer_failed(layer);
  }
  if (got != 2 || !read_all(f, image + 2, sizeof image - 2)) {
    message_error(TXT_READ_FAILURE, shown);
    return layer_failed(layer);
  }
  forget_current_blocks();
  decode_layer_record(image, r);
  clear_stored_handles(r);
  const int32_t counts[KIND_COUNT] = {r.block_count[KIND_PADS], r.block_count[KIND_TRACES]};
  r.block_count[KIND_PADS] = 0;
  r.block_count[KIND_TRACES] = 0;
  if (tag == WORK_OLD_TAG) {
    r.copy_count = 0;
    r.node_flags = 0;
  }
  const int copies = r.copy_count;
  r.copy_count = 0;
  if (counts[KIND_PADS] < 0 || counts[KIND_TRACES] < 0 || copies < 0) {
    message_error(TXT_WRONG_FILE_TYPE, shown, WORK_FILE_EXTENSION);
    return layer_failed(layer);
  }
  for (int kind : WRITE_ORDER)
    if (read_chain(f, layer, kind, counts[kind], shown) != 1) return layer_failed(layer);
  if (read_copies(f, layer, copies, shown) != 1) return layer_failed(layer);
  r.copy_count = static_cast<int16_t>(copies);
  r.tag = LAYER_TAG;
  if (old_tag) *old_tag = tag == WORK_OLD_TAG;

  // What the layer holds follows from its chains, whatever its flags said.
  if (counts[KIND_PADS] > 0 || counts[KIND_TRACES] > 0) {
    layer_add_flags(layer, LAYER_HOLDS_DATA);
    r.extents_stale = 1;
    recompute_extents(layer, 1);
  } else {
    layer_clear_flags(layer, LAYER_HOLDS_DATA);
    r.box = extents{0, 0, 0, 0};
    r.extents_stale = 0;
  }
  if (r.flags & LAYER_SHOW_AFTER_RESTORE) {
    layer_clear_flags(layer, LAYER_SHOW_AFTER_RESTORE);
    layer_add_flags(layer, LAYER_SHOWN);
  }
  return 1;
}
