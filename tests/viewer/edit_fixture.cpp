/*
 * Surrounds each test with a reset of the editing state and the query list, and turns the layer
 * data into values a test can compare. The readers start at a layer's first block of a kind in
 * layer_table, map each block and follow its link until a null reference. The other helpers
 * prepare a test's input by appending copy nodes to a layer or choosing the enabled layers.
 */
#include "tests/viewer/edit_fixture.h"

#include <cstdio>

#include "core/block_store.h"
#include "data/instance_nodes.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/query_list.h"

void EditTest::SetUp() {
  ViewerTest::SetUp();
  edit_state_reset();
  query_list_reset();
}

void EditTest::TearDown() {
  // The base fixture is torn down last, after the state built on top of it is gone. Clearing the
  // hook keeps one set by a test from reaching the next.
  query_list_reset();
  edit_discard_set_hook(nullptr);
  for (int l = 0; l < LAYER_COUNT; ++l) free_copy_nodes(l);
  edit_state_reset();
  ViewerTest::TearDown();
}

std::string EditTest::snapshot() {
  std::string out;
  char line[200];
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    const layer_record& l = layer_table[layer];
    // Layers without data add no line, so a layer that gains or loses its data flag also changes
    // the snapshot.
    if (!(l.flags & LAYER_HOLDS_DATA)) continue;
    std::snprintf(line, sizeof line, "layer %d offset %d %d summary %02X %02X\n", layer + 1,
                  l.offset_x, l.offset_y, l.kind_flags[0], l.kind_flags[1]);
    out += line;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
      block_ref ref = l.first_block[kind];
      while (!block_is_null(ref)) {
        const auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
        const extents e = block_extents(b);
        // Printing the stored box and flags exposes a header that no longer matches, even where
        // the records agree.
        std::snprintf(line, sizeof line, " block %d n %d flags %02X box %d %d %d %d\n", kind,
                      block_count(b), b[BH_FLAGS], e.min_x, e.min_y, e.max_x, e.max_y);
        out += line;
        for (int i = 0; i < block_count(b); ++i) {
          const uint8_t* r = block_record(b, kind, i);
          if (kind == KIND_PADS) {
            const pad_record p = decode_pad(r);
            std::snprintf(line, sizeof line, "  %02X %d %d %d\n", p.flags, p.aperture, p.x, p.y);
          } else {
            const trace_record t = decode_trace(r);
            std::snprintf(line, sizeof line, "  %02X %d %d %d %d %d\n", t.flags, t.aperture, t.x1,
                          t.y1, t.x2, t.y2);
          }
          out += line;
        }
        // The link is read from the mapped block, so it is fetched before the next block_map call.
        ref = block_next(b);
      }
    }
  }
  return out;
}

std::vector<int> EditTest::flags_of(int layer, int kind) {
  std::vector<int> out;
  block_ref ref = layer_table[layer].first_block[kind];
  while (!block_is_null(ref)) {
    const auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    for (int i = 0; i < block_count(b); ++i) out.push_back(block_record(b, kind, i)[REC_FLAGS]);
    ref = block_next(b);
  }
  return out;
}

void EditTest::copy_at(int layer, double dx, double dy) {
  const uint32_t ref = copy_node_new();
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_NE(ref, 0u);
  // Decoding first keeps the new node's other fields as they were created.
  copy_node n = decode_copy_node(copy_node_image(ref));
  n.offset_x = mm(dx);
  n.offset_y = mm(dy);
  encode_copy_node(n, copy_node_image(ref));
  copy_node_append(layer, ref);
}

void EditTest::enable(const std::vector<int>& layers) {
  // Layers not listed stay false.
  bool in_list[LAYER_COUNT] = {};
  for (int l : layers) in_list[l] = true;
  edit_layers_apply(in_list);
}
