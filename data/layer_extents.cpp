// Rebuilding the extents of blocks and layers from their records.
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/extents.h"
#include "data/layer_store.h"
#include "data/store_internal.h"
#include "core/messages.h"

void rebuild_block(uint8_t* b, int kind, const uint8_t* set, bool rebuild_flags) {
  int n = block_records(b, kind);
  int size = record_kinds[kind].record_size;
  uint8_t summary = 0;
  extents e;
  for (int i = 0; i < n; ++i) {
    const uint8_t* r = b + BLOCK_HEADER_BYTES + i * size;
    summary |= r[REC_FLAGS];
    if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
    if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
    // Consecutive records of one position share the cached margins.
    const aperture_margins& m = aperture_margin(set, r[REC_APERTURE]);
    widen_by_record(e, kind, r, i + 1 < n ? r + size : nullptr, m);
  }
  set_block_extents(b, e);
  if (rebuild_flags) b[BH_FLAGS] = summary;
}

void note_marked_block(int layer, int kind, const block_ref& ref, const uint8_t* b) {
  if (!(b[BH_FLAGS] & REC_SELECTED)) return;
  layer_record& l = layer_table[layer];
  l.last_marked[kind] = ref;
  if (block_is_null(l.first_marked[kind])) l.first_marked[kind] = ref;
}

void recompute_extents(int layer, int rebuild_flags) {
  if (!layer_index_valid(layer)) return;
  layer_record& l = layer_table[layer];
  if (!(l.flags & LAYER_HOLDS_DATA) || !l.extents_stale) return;
  l.box = extents{};
  const uint8_t* set = aperture_set(l.aperture_set);
  if (!set) {
    message_error("Aperture List %s is not loaded", aperture_set_letter(l.aperture_set));
    return;
  }
  // Entries may have changed since the margins were last asked for.
  aperture_margin_forget();
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    if (rebuild_flags) {
      l.kind_flags[kind] = 0;
      l.first_marked[kind] = block_ref{};
      l.last_marked[kind] = block_ref{};
    }
    l.block_count[kind] = 0;
    block_ref ref = l.first_block[kind];
    for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
      uint8_t* b = map_record_block(ref, 1);
      ++l.block_count[kind];
      rebuild_block(b, kind, set, rebuild_flags != 0);
      if (rebuild_flags) l.kind_flags[kind] |= b[BH_FLAGS];
      merge_extents(l.box, block_extents(b));
      note_marked_block(layer, kind, ref, b);
      ref = block_next(b);
    }
  }
  l.extents_stale = 0;
}

namespace {

// The last record of a block that a rebuild widens the extents by (neither
// deleted nor suppressed, no second arc half), or null.
const uint8_t* last_widening_record(const uint8_t* b, int kind) {
  const int size = record_kinds[kind].record_size;
  for (int i = block_records(b, kind) - 1; i >= 0; --i) {
    const uint8_t* r = b + BLOCK_HEADER_BYTES + i * size;
    if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
    if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
    return r;
  }
  return nullptr;
}

}  // namespace

void extents_after_storing(int layer) {
  if (!layer_index_valid(layer)) return;
  const bool kept = store_extents_end(layer);
  layer_record& l = layer_table[layer];
  if (!(l.flags & LAYER_HOLDS_DATA) || !l.extents_stale) return;
  const uint8_t* set = aperture_set(l.aperture_set);
  if (!kept || !set || aperture_margin_carries(set)) {
    recompute_extents(layer, 1);
    return;
  }
  // What recompute_extents(layer, 1) does, the records' walk left out: the
  // blocks' extents and flag summaries are already those it would build.
  l.box = extents{};
  aperture_margin_forget();
  const uint8_t* last = nullptr;
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    l.kind_flags[kind] = 0;
    l.first_marked[kind] = block_ref{};
    l.last_marked[kind] = block_ref{};
    l.block_count[kind] = 0;
    block_ref ref = l.first_block[kind];
    for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
      const uint8_t* b = map_record_block(ref, 0);
      ++l.block_count[kind];
      l.kind_flags[kind] |= b[BH_FLAGS];
      merge_extents(l.box, block_extents(b));
      note_marked_block(layer, kind, ref, b);
      if (const uint8_t* r = last_widening_record(b, kind)) last = r;
      ref = block_next(b);
    }
  }
  // The margin cache left as the rebuild leaves it: holding the last record
  // it widened by.
  if (last) aperture_margin(set, last[REC_APERTURE]);
  l.extents_stale = 0;
}
