// Appending records to the layers' block chains, and releasing a layer.
#include "data/layer_store.h"

#include <bit>
#include <cstring>
#include <vector>

#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/extents.h"
#include "data/instance_nodes.h"
#include "data/store_internal.h"

namespace {

// The address of each layer's current (last) block of each kind. Blocks in
// ordinary memory never move while they live, so their address is kept
// across calls; a paged block is mapped again for every record, since other
// users of the store may have taken its frame.
struct current_block {
  block_ref ref;
  uint8_t* address = nullptr;
};

// Whether the blocks' extents have been kept while storing since
// store_extents_begin, and under which aperture entries.
struct kept_extents {
  bool valid = false;
  bool stored = false;      // a record has been widened in
  unsigned changes = 0;     // aperture_margin_changes at that time
  const uint8_t* set = nullptr;
};

struct store_state {
  current_block current[LAYER_COUNT][KIND_COUNT];
  kept_extents kept[LAYER_COUNT];
  long marked[KIND_COUNT][2] = {};
  int copies = 0;
};

store_state state;

// put_i32 for the storing hot path. On a little-endian host the field's
// bytes are the value's own, so it is copied whole: the compiler turns the
// byte-wise helper for adjacent fields into a long shift-and-or sequence.
[[gnu::always_inline]] inline void put_coordinate(uint8_t* p, int32_t v) {
  if constexpr (std::endian::native == std::endian::little)
    std::memcpy(p, &v, sizeof v);
  else
    put_i32(p, v);
}

// A record widened into its block's extents with the margins of `set`.
[[gnu::always_inline]] inline void note_kept(int layer, const uint8_t* set) {
  kept_extents& k = state.kept[layer];
  if (!k.valid) return;
  if (!k.stored) {
    k.stored = true;
    k.changes = aperture_margin_changes;
    k.set = set;
  } else if (k.changes != aperture_margin_changes || k.set != set) {
    k.valid = false;
  }
}

int mark_slot(int mark) { return mark == REC_QUERIED ? 1 : 0; }

uint8_t* current_address(int layer, int kind) {
  layer_record& l = layer_table[layer];
  current_block& c = state.current[layer][kind];
  if (c.address && c.ref == l.last_block[kind]) return c.address;
  auto* b = static_cast<uint8_t*>(block_map(&l.last_block[kind], 1));
  if (l.last_block[kind].where == 0) {
    c.ref = l.last_block[kind];
    c.address = b;
  } else {
    c.address = nullptr;
  }
  return b;
}

// A fresh block after the layer's last block of `kind` (or as its first).
uint8_t* append_block(int layer, int kind) {
  layer_record& l = layer_table[layer];
  block_ref ref;
  auto* b = static_cast<uint8_t*>(block_alloc(RECORD_BLOCK_SIZE, &ref));
  if (!b) return nullptr;
  init_record_block(b);
  if (block_is_null(l.first_block[kind])) {
    if (kind == KIND_TRACES) l.holds_arcs = 0;
    l.first_block[kind] = ref;
    l.flags |= LAYER_HOLDS_DATA;
  } else {
    if (block_is_null(l.last_block[kind])) l.last_block[kind] = chain_last(l.first_block[kind]);
    set_block_prev(b, l.last_block[kind]);
    uint8_t* old = current_address(layer, kind);
    set_block_next(old, ref);
  }
  l.last_block[kind] = ref;
  ++l.block_count[kind];
  return current_address(layer, kind);
}

// The cold half of block_with_room: the chain's first block, a paged block
// that must be mapped again, or a full block to follow with a fresh one.
[[gnu::noinline]] uint8_t* block_with_room_slow(int layer, int kind, int extra) {
  if (block_is_null(layer_table[layer].first_block[kind])) return append_block(layer, kind);
  uint8_t* b = current_address(layer, kind);
  int n = block_count(b);
  if (n < 0 || n + extra >= record_kinds[kind].per_block) return append_block(layer, kind);
  return b;
}

// The layer's current block of `kind` with room for the record and `extra`
// more (one for an arc's second half), or null when no block could be had.
template <int KIND>
[[gnu::always_inline]] inline uint8_t* block_with_room(int layer, int extra) {
  const current_block& c = state.current[layer][KIND];
  if (c.address && c.ref == layer_table[layer].last_block[KIND]) {
    int n = block_count(c.address);
    if (n >= 0 && n + extra < record_kinds[KIND].per_block) return c.address;
  }
  return block_with_room_slow(layer, KIND, extra);
}

template <int KIND>
[[gnu::always_inline]] inline uint8_t* store_one(int layer, int32_t x1, int32_t y1, int32_t x2,
                                                 int32_t y2, int aperture_position, int flags,
                                                 int extra, uint8_t** block) {
  constexpr int kind = KIND;
  uint8_t* b = block_with_room<KIND>(layer, extra);
  if (!b) return nullptr;
  layer_record& l = layer_table[layer];
  l.edited = 3;
  l.extents_stale = 3;
  int n = block_count(b);
  uint8_t* r = b + BLOCK_HEADER_BYTES + n * record_kinds[KIND].record_size;
  set_block_count(b, n + 1);
  r[REC_FLAGS] = static_cast<uint8_t>(flags);
  r[REC_APERTURE] = static_cast<uint8_t>(aperture_position);
  b[BH_FLAGS] |= static_cast<uint8_t>(flags);
  l.kind_flags[kind] |= static_cast<uint8_t>(flags);
  put_coordinate(r + REC_X1, x1);
  put_coordinate(r + REC_Y1, y1);
  if constexpr (kind == KIND_TRACES) {
    put_coordinate(r + REC_X2, x2);
    put_coordinate(r + REC_Y2, y2);
  }
  *block = b;
  return r;
}

template <int KIND>
[[gnu::always_inline]] inline uint8_t* store_typed(int layer, int32_t x1, int32_t y1, int32_t x2,
                                                   int32_t y2, int aperture_position, int flags,
                                                   int update_extents) {
  bool arc_first = KIND == KIND_TRACES && y1 == ARC_MARK;
  uint8_t* b;
  uint8_t* r = store_one<KIND>(layer, x1, y1, x2, y2, aperture_position, flags, arc_first, &b);
  if (!r) return r;
  if (!update_extents) {
    state.kept[layer].valid = false;
    return r;
  }
  if (flags & (REC_DELETED | REC_SUPPRESSED)) return r;
  // The halves of an arc are widened together by store_arc.
  if (KIND == KIND_TRACES && (arc_first || x1 == ARC_MARK)) return r;

  const uint8_t* set = aperture_set(layer_table[layer].aperture_set);
  note_kept(layer, set);
  const aperture_margins& m = aperture_margin(set, static_cast<uint8_t>(aperture_position));
  widen_block_by_point(b, x1, y1, m);
  if constexpr (KIND == KIND_TRACES) widen_block_by_point(b, x2, y2, m);
  return r;
}

}  // namespace

void init_record_block(uint8_t* b) {
  std::memset(b, 0, RECORD_BLOCK_SIZE);
  set_block_extents(b, extents{});
}

uint8_t* store_record(int layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      int aperture_position, int kind, int flags, int update_extents) {
  if (!layer_index_valid(layer)) return nullptr;
  if (kind == KIND_PADS)
    return store_typed<KIND_PADS>(layer, x1, y1, 0, 0, aperture_position, flags, update_extents);
  if (kind == KIND_TRACES)
    return store_typed<KIND_TRACES>(layer, x1, y1, x2, y2, aperture_position, flags,
                                    update_extents);
  return nullptr;
}

uint8_t* store_arc(int layer, int32_t centre_x, int32_t centre_y, int32_t start_x,
                   int32_t start_y, int32_t end_x, int32_t end_y, int aperture_position,
                   int clockwise, int flags, int update_extents) {
  if (!layer_index_valid(layer)) return nullptr;
  uint8_t* b;
  if (!store_one<KIND_TRACES>(layer, centre_x, ARC_MARK, start_x, start_y, aperture_position,
                              flags, 1, &b))
    return nullptr;
  // The first half left room for this one in the same block.
  uint8_t* second = store_one<KIND_TRACES>(layer, ARC_MARK, centre_y, end_x, end_y,
                                           aperture_position, flags, 0, &b);
  if (!second) {
    b = current_address(layer, KIND_TRACES);
    set_block_count(b, block_count(b) - 1);
    state.kept[layer].valid = false;  // the block's flag summary has the half taken back
    return nullptr;
  }
  uint8_t* first = second - TRACE_RECORD_SIZE;
  second[REC_APERTURE] = clockwise ? 1 : 0;
  layer_record& l = layer_table[layer];
  if (!update_extents) state.kept[layer].valid = false;
  if (update_extents && !(flags & (REC_DELETED | REC_SUPPRESSED))) {
    const uint8_t* set = aperture_set(l.aperture_set);
    note_kept(layer, set);
    const aperture_margins& m = aperture_margin(set, static_cast<uint8_t>(aperture_position));
    extents e = block_extents(b);
    widen_by_record(e, KIND_TRACES, first, second, m);
    set_block_extents(b, e);
  }
  l.holds_arcs = 1;
  return first;
}

void store_extents_begin(int layer) {
  if (!layer_index_valid(layer)) return;
  state.kept[layer] = kept_extents{};
  state.kept[layer].valid = true;
}

bool store_extents_end(int layer) {
  if (!layer_index_valid(layer)) return false;
  const kept_extents k = state.kept[layer];
  state.kept[layer] = kept_extents{};
  if (!k.valid) return false;
  if (!k.stored) return true;
  return k.changes == aperture_margin_changes &&
         k.set == aperture_set(layer_table[layer].aperture_set);
}

void release_layer_storage(int layer) {
  if (!layer_index_valid(layer)) return;
  state.kept[layer].valid = false;
  forget_current_blocks();
  layer_record& l = layer_table[layer];
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    // Freed last to first, so that the store can merge each freed block with
    // the free space after it. The walk is bounded against a damaged chain.
    std::vector<block_ref> chain;
    block_ref ref = l.first_block[kind];
    for (long guard = 0; !block_is_null(ref) && guard < CHAIN_GUARD; ++guard) {
      chain.push_back(ref);
      ref = block_next(map_record_block(ref, 0));
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) block_free(&*it);
    l.block_count[kind] = 0;
    l.kind_flags[kind] = 0;
    l.first_block[kind] = block_ref{};
    l.last_block[kind] = block_ref{};
    l.first_marked[kind] = block_ref{};
    l.last_marked[kind] = block_ref{};
  }
  free_copy_nodes(layer);
  l.copy_count = 0;
  l.node_flags = 0;
  l.box = extents{0, 0, 0, 0};
  l.flags &= static_cast<uint8_t>(~LAYER_HOLDS_DATA);
  l.edited = 0;
  l.extents_stale = 0;
  l.holds_arcs = 0;
}

long marked_record_count(int kind, int mark) {
  if (kind < 0 || kind >= KIND_COUNT) return 0;
  return state.marked[kind][mark_slot(mark)];
}

void add_marked_records(int kind, int mark, long n) {
  if (kind < 0 || kind >= KIND_COUNT) return;
  state.marked[kind][mark_slot(mark)] += n;
}

void clear_marked_records(int kind, int mark) {
  if (kind < 0 || kind >= KIND_COUNT) return;
  state.marked[kind][mark_slot(mark)] = 0;
}

void set_editing_copies(int on) { state.copies = on ? 1 : 0; }
int editing_copies() { return state.copies; }

void forget_current_blocks() {
  for (auto& layer : state.current)
    for (auto& c : layer) c = current_block{};
}

void layer_store_reset() { state = store_state{}; }
