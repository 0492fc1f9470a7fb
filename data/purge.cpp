// Physically removing deleted records: each chain is packed from its first
// block on, emptied blocks go back to the store, and a layer left with no
// records is released.
#include <cstring>

#include "data/aperture_sets.h"
#include "data/extents.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/store_internal.h"

namespace {

constexpr uint8_t MOVED_OUT = REC_DELETED | REC_SUPPRESSED;

// Removes every deleted record of a mapped block, keeping the order.
void close_gaps(uint8_t* b, int kind) {
  int n = block_records(b, kind);
  int size = record_kinds[kind].record_size;
  uint8_t* base = b + BLOCK_HEADER_BYTES;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = base + i * size;
    if (r[REC_FLAGS] & REC_DELETED) continue;
    if (kept != i) std::memmove(base + kept * size, r, size);
    ++kept;
  }
  set_block_count(b, kept);
}

// Fills the locked block `b` (handle `ref`) up to its capacity with live
// records taken from the blocks after it. The records taken are flagged so
// that packing their own block removes them; blocks that hold nothing more
// are unlinked and returned to the store. An arc moves only whole.
void refill(uint8_t* b, const block_ref& ref, int kind) {
  const int size = record_kinds[kind].record_size;
  const int capacity = record_kinds[kind].per_block;
  block_ref src = block_next(b);
  int from = 0;  // records before this in `src` are taken or deleted
  while (block_count(b) < capacity && !block_is_null(src)) {
    uint8_t* s = map_record_block(src, 1);
    block_lock(&src);
    int n = block_records(s, kind);
    while (from < n && (block_record(s, kind, from)[REC_FLAGS] & REC_DELETED)) ++from;
    if (from >= n) {
      block_ref after = block_next(s);
      block_unlock(&src);
      block_free(&src);
      set_block_next(b, after);
      if (!block_is_null(after)) set_block_prev(map_record_block(after, 1), ref);
      src = after;
      from = 0;
      continue;
    }
    uint8_t* r = block_record(s, kind, from);
    int take = (kind == KIND_TRACES && is_arc_first_half(r) && from + 1 < n) ? 2 : 1;
    int count = block_count(b);
    if (count + take > capacity) {  // the arc waits for the next block
      block_unlock(&src);
      break;
    }
    std::memcpy(block_record(b, kind, count), r, static_cast<size_t>(take) * size);
    set_block_count(b, count + take);
    for (int i = 0; i < take; ++i) block_record(s, kind, from + i)[REC_FLAGS] |= MOVED_OUT;
    s[BH_FLAGS] |= MOVED_OUT;
    from += take;
    block_unlock(&src);
  }
}

void pack_chain(int layer, int kind, const uint8_t* set) {
  layer_record& l = layer_table[layer];
  l.kind_flags[kind] = 0;
  l.first_marked[kind] = block_ref{};
  l.last_marked[kind] = block_ref{};
  l.last_block[kind] = block_ref{};
  l.block_count[kind] = 0;
  block_ref ref = l.first_block[kind];
  block_ref prev;
  for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
    uint8_t* b = map_record_block(ref, 1);
    block_lock(&ref);
    close_gaps(b, kind);
    refill(b, ref, kind);
    if (block_count(b) == 0 && !block_is_null(prev)) {
      // Refilling leaves a block empty only when nothing live follows it;
      // the first block stays, even empty, as the chain's anchor.
      block_unlock(&ref);
      block_free(&ref);
      set_block_next(map_record_block(prev, 1), block_ref{});
      break;
    }
    ++l.block_count[kind];
    rebuild_block(b, kind, set, true);
    l.kind_flags[kind] |= b[BH_FLAGS];
    note_marked_block(layer, kind, ref, b);
    l.last_block[kind] = ref;
    merge_extents(l.box, block_extents(b));
    block_ref next = block_next(b);
    block_unlock(&ref);
    prev = ref;
    ref = next;
  }
}

bool chain_holds_records(const block_ref& first) {
  return !block_is_null(first) && block_count(map_record_block(first, 0)) > 0;
}

}  // namespace

void purge_deleted() {
  forget_current_blocks();
  aperture_margin_forget();
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    layer_record& l = layer_table[layer];
    purge_deleted_copy_nodes(layer);
    if (!(l.flags & LAYER_HOLDS_DATA)) continue;
    if (!((l.kind_flags[KIND_PADS] | l.kind_flags[KIND_TRACES]) & REC_DELETED)) {
      recompute_extents(layer, 1);
      continue;
    }
    const uint8_t* set = aperture_set(l.aperture_set);
    l.box = extents{};
    for (int kind = 0; kind < KIND_COUNT; ++kind) pack_chain(layer, kind, set);
    if (!chain_holds_records(l.first_block[KIND_PADS]) &&
        !chain_holds_records(l.first_block[KIND_TRACES])) {
      release_layer_storage(layer);
      continue;
    }
    // Without its set the margins were missing: leave the extents to be
    // rebuilt once the set is there.
    l.extents_stale = set ? 0 : 3;
  }
}
