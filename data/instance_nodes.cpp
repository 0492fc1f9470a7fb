// The copy nodes of a layer's instance chain: made, walked and freed.
#include "data/instance_nodes.h"

#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "platform/byte_image.h"

namespace {
// Stops a walk over a chain that was linked into a loop.
constexpr int NODE_GUARD = 1 << 24;

// Writes through the looked-up address without a null check, so `ref` must already be known to
// name a node.
void set_link(uint32_t ref, uint32_t next) { put_u32(copy_node_image(ref) + CN_LINK, next); }
}  // namespace

// The three spare bytes are carried along so that decoding and encoding again gives back the same
// 16 bytes.
copy_node decode_copy_node(const uint8_t* p) {
  copy_node n;
  n.flags = p[CN_FLAGS];
  for (int i = 0; i < 3; ++i) n.spare[i] = p[1 + i];
  n.link = get_u32(p + CN_LINK);
  n.offset_x = get_i32(p + CN_OFFSET_X);
  n.offset_y = get_i32(p + CN_OFFSET_Y);
  return n;
}

void encode_copy_node(const copy_node& n, uint8_t* p) {
  p[CN_FLAGS] = n.flags;
  for (int i = 0; i < 3; ++i) p[1 + i] = n.spare[i];
  put_u32(p + CN_LINK, n.link);
  put_i32(p + CN_OFFSET_X, n.offset_x);
  put_i32(p + CN_OFFSET_Y, n.offset_y);
}

uint32_t copy_node_new() {
  void* p = alloc_or_fail(COPY_NODE_SIZE);
  if (!p) return 0;
  uint32_t ref = far_ref_new(p);
  // Without a reference nothing could reach the memory later, so it is given back at once.
  if (!ref) {
    free_memory(p);
    return 0;
  }
  return ref;
}

uint8_t* copy_node_image(uint32_t ref) { return static_cast<uint8_t*>(far_ref_address(ref)); }

uint32_t first_copy_node(int layer) {
  if (!layer_index_valid(layer)) return 0;
  // A link that resolves to no node counts as an empty chain; next_copy_node ends a chain by the
  // same rule.
  return copy_node_image(layer_table[layer].node.link) ? layer_table[layer].node.link : 0;
}

uint32_t next_copy_node(uint32_t ref) {
  uint8_t* p = copy_node_image(ref);
  if (!p) return 0;
  uint32_t next = get_u32(p + CN_LINK);
  return copy_node_image(next) ? next : 0;
}

void copy_node_append(int layer, uint32_t ref) {
  if (!layer_index_valid(layer) || !copy_node_image(ref)) return;
  // The node becomes the chain's end, so a link left over from earlier use must not survive.
  set_link(ref, 0);
  uint32_t last = first_copy_node(layer);
  if (!last) {
    layer_table[layer].node.link = ref;
    return;
  }
  for (int guard = 0; guard < NODE_GUARD; ++guard) {
    uint32_t next = next_copy_node(last);
    if (!next) break;
    last = next;
  }
  set_link(last, ref);
}

int count_copy_nodes(int layer) {
  int n = 0;
  for (uint32_t r = first_copy_node(layer); r && n < NODE_GUARD; r = next_copy_node(r)) ++n;
  return n;
}

// `prev` is the last node kept, and it stays put while nodes are removed. With A, B, C, D and B
// and C deleted, A is linked to C, then to D, and 2 is returned. The layer's copy_count is left to
// the caller.
int purge_deleted_copy_nodes(int layer) {
  if (!layer_index_valid(layer)) return 0;
  int removed = 0;
  uint32_t prev = 0;
  uint32_t r = first_copy_node(layer);
  for (int guard = 0; r && guard < NODE_GUARD; ++guard) {
    // Read before the node may be freed, since the link lies in its memory.
    uint32_t next = next_copy_node(r);
    if (copy_node_image(r)[CN_FLAGS] & REC_DELETED) {
      if (prev)
        set_link(prev, next);
      else
        layer_table[layer].node.link = next;
      // The address is found through the reference, so the memory goes first and the reference
      // after it.
      free_memory(copy_node_image(r));
      far_ref_release(r);
      ++removed;
    } else {
      prev = r;
    }
    r = next;
  }
  return removed;
}

void free_copy_nodes(int layer) {
  if (!layer_index_valid(layer)) return;
  uint32_t r = first_copy_node(layer);
  for (int guard = 0; r && guard < NODE_GUARD; ++guard) {
    uint32_t next = next_copy_node(r);
    free_memory(copy_node_image(r));
    far_ref_release(r);
    r = next;
  }
  layer_table[layer].node.link = 0;
}
