// Helpers shared by the modules that walk and rewrite the layers' block
// chains (storing, extents, purging, flag changes, moving blocks out).
#pragma once

#include "data/records.h"
#include "core/block_store.h"

// No chain can hold more blocks than this (a 32-bit coordinate range holds
// far fewer records); it only stops a walk over a damaged chain.
inline constexpr long CHAIN_GUARD = 1L << 24;

inline uint8_t* map_record_block(const block_ref& ref, int for_write) {
  return static_cast<uint8_t*>(block_map(&ref, for_write));
}

// The record count of a mapped block, held to what a block of `kind` holds.
inline int block_records(const uint8_t* b, int kind) {
  int n = block_count(b);
  if (n < 0) return 0;
  return n > record_kinds[kind].per_block ? record_kinds[kind].per_block : n;
}

// The last block of the chain starting at `first`.
inline block_ref chain_last(block_ref ref) {
  for (long guard = 0; guard < CHAIN_GUARD; ++guard) {
    block_ref next = block_next(map_record_block(ref, 0));
    if (block_is_null(next)) break;
    ref = next;
  }
  return ref;
}

// Recomputes a mapped block's extents from its records that are neither
// deleted nor suppressed, with the margins of `set`; with `rebuild_flags` its
// flag summary becomes the OR of all its records' flags.
void rebuild_block(uint8_t* b, int kind, const uint8_t* set, bool rebuild_flags);

// Notes a block as holding a selected record in the layer's marked handles.
void note_marked_block(int layer, int kind, const block_ref& ref, const uint8_t* b);
