// Changing flag bits on every record (or instance node) that carries them.
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/store_internal.h"

namespace {

// Swaps flag bits on records of one kind across the layers: a record with at least one of
// from_bits loses them all and gains to_bits. Pads are changed in the instance nodes while copies
// are edited; otherwise the block chains are walked, with flag summaries per layer and block to
// skip what cannot match. The marked-record bookkeeping is cleared first and given the new count
// last.
uint8_t changed(uint8_t flags, int from_bits, int to_bits) {
  return static_cast<uint8_t>((flags & ~from_bits) | to_bits);
}

long change_node_flags(int layer, int from_bits, int to_bits) {
  layer_record& l = layer_table[layer];
  long count = 0;
  if (l.node.flags & from_bits) {
    l.node.flags = changed(l.node.flags, from_bits, to_bits);
    l.node_flags |= static_cast<uint8_t>(to_bits);
    ++count;
  }
  for (uint32_t r = first_copy_node(layer); r; r = next_copy_node(r)) {
    uint8_t* node = copy_node_image(r);
    if (!(node[CN_FLAGS] & from_bits)) continue;
    node[CN_FLAGS] = changed(node[CN_FLAGS], from_bits, to_bits);
    l.node_flags |= static_cast<uint8_t>(to_bits);
    ++count;
  }
  return count;
}

long change_chain_flags(int layer, int kind, int from_bits, int to_bits) {
  layer_record& l = layer_table[layer];
  // The layer's summary must cover the whole chain, since a miss here returns before any block is
  // mapped.
  if (!(l.kind_flags[kind] & from_bits)) return 0;
  l.kind_flags[kind] = static_cast<uint16_t>((l.kind_flags[kind] & ~from_bits) | to_bits);
  long count = 0;
  block_ref ref = l.first_block[kind];
  for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
    // Only blocks holding the bits are written to, so only they become dirty.
    uint8_t* b = map_record_block(ref, 0);
    if (b[BH_FLAGS] & from_bits) {
      block_mark_dirty(&ref);
      // The summary changes like a record: 0x05 with from 0x04 and to 0x10 becomes 0x11.
      b[BH_FLAGS] = changed(b[BH_FLAGS], from_bits, to_bits);
      int n = block_records(b, kind);
      // Both halves of an arc are visited, so one arc can add two to the count.
      for (int i = 0; i < n; ++i) {
        uint8_t* r = block_record(b, kind, i);
        if (!(r[REC_FLAGS] & from_bits)) continue;
        r[REC_FLAGS] = changed(r[REC_FLAGS], from_bits, to_bits);
        ++count;
      }
    }
    ref = block_next(b);
  }
  return count;
}

}  // namespace

long change_record_flags(int kind, int from_bits, int to_bits) {
  if (kind < 0 || kind >= KIND_COUNT) return 0;
  if (from_bits & REC_SELECTED) clear_marked_records(kind, REC_SELECTED);
  if (from_bits & REC_QUERIED) clear_marked_records(kind, REC_QUERIED);
  long count = 0;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (editing_copies()) {
      if (kind == KIND_PADS) count += change_node_flags(layer, from_bits, to_bits);
    } else {
      count += change_chain_flags(layer, kind, from_bits, to_bits);
    }
  }
  // Runs after the clearing above, so a bit in both masks keeps its new count.
  if (to_bits & REC_QUERIED) add_marked_records(kind, REC_QUERIED, count);
  if (to_bits & REC_SELECTED) add_marked_records(kind, REC_SELECTED, count);
  return count;
}
