// Walking the stored records: the one walker of a layer's block chain of
// pads or traces, and the one text dump of stored records (motarnex-batch's
// --dump and the tests' listings), so that the two cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/block_store.h"
#include "data/layer_table.h"
#include "data/records.h"

// Calls visit(ref, block) for each block of the chain `kind` of `layer`,
// first to last, mapped for writing when `for_write`. Stops at a block that
// cannot be mapped: 0 then, 1 when the chain was walked to its end.
template <class Visit>
int walk_record_blocks(int layer, int kind, Visit&& visit, int for_write = 0) {
  block_ref ref = layer_table[layer].first_block[kind];
  while (!block_is_null(ref)) {
    auto* b = static_cast<uint8_t*>(block_map(&ref, for_write));
    if (!b) return 0;
    visit(static_cast<const block_ref&>(ref), b);
    ref = block_next(b);
  }
  return 1;
}

// The dump line of record `index` of `block` in chain `kind` of `layer`
// (0-based) into `line`: "L1 trace 00 3 0 0 1000000 0", "L1 arc 00 3 CX CY
// SX SY EX EY cw", "L1 pad 00 5 250000 -125000" (flags in hex, 0-based
// positions, nanometres). 0 and no line for the second half of an arc,
// whose line is that of its first half.
int record_dump_line(int layer, int kind, const uint8_t* block, int index, char* line, size_t size);

// Calls emit(line) for every stored record of `layer`: traces before pads,
// in chain order. 0 when a block could not be mapped.
template <class Emit>
int dump_layer_records(int layer, Emit&& emit) {
  int ok = 1;
  char line[200];
  for (int kind : {KIND_TRACES, KIND_PADS}) {
    ok &= walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t* b) {
      const int n = block_count(b);
      for (int i = 0; i < n; ++i)
        if (record_dump_line(layer, kind, b, i, line, sizeof line))
          emit(static_cast<const char*>(line));
    });
  }
  return ok;
}

// The same for every layer in order.
template <class Emit>
int dump_stored_records(Emit&& emit) {
  int ok = 1;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) ok &= dump_layer_records(layer, emit);
  return ok;
}

// The dump written to `out`, one line each; a layer with an offset starts
// with "L1 offset DX DY". 1, or 0 when writing failed.
int write_record_dump(FILE* out);
