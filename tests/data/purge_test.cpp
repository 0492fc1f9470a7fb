// Tests of purging deleted records, by hand-made cases and random layers.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "data/aperture_sets.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "platform/memory.h"
#include "tests/data/data_fixture.h"
#include "core/block_store.h"

namespace {

using PurgeTest = DataTest;

using records = std::vector<std::vector<uint8_t>>;

// Encodes a pad just as it lies in a block, so that records read back with chain_records can be
// compared byte for byte, flags and aperture included.
std::vector<uint8_t> pad_bytes(uint8_t flags, uint8_t aperture, int32_t x, int32_t y) {
  std::vector<uint8_t> b(PAD_RECORD_SIZE);
  encode_pad({flags, aperture, x, y}, b.data());
  return b;
}

// Does the same for a trace. An arc half has this form too, so fill_randomly calls it twice for an
// arc.
std::vector<uint8_t> trace_bytes(const trace_record& t) {
  std::vector<uint8_t> b(TRACE_RECORD_SIZE);
  encode_trace(t, b.data());
  return b;
}

// What a layer should hold after purging: every record that was not deleted.
struct expected_layer {
  // Indexed by kind, each list in the order of storing. An arc stands in the trace list as two
  // neighbouring entries.
  records live[KIND_COUNT];
};

// Stores a random mix of pads, traces and arcs, some deleted, some
// suppressed or marked, and returns the records that must survive.
void fill_randomly(int layer, unsigned seed, int items, int delete_percent, expected_layer& out) {
  // The draws are made in a fixed order from the caller's seed, so a failing layer can be built
  // again. The function returns void because the ASSERT macros leave it with a plain return.
  std::mt19937 random(seed);
  for (int i = 0; i < items; ++i) {
    // Of ten values five give a pad, three a trace and two an arc. An arc takes two records, so
    // ten items make on average five pad records and seven trace records.
    int what = static_cast<int>(random() % 10);
    uint8_t flags = 0;
    // The remainder runs from 0 to 99, so a percentage of 0 deletes nothing. The three flags are
    // drawn independently: a deleted record goes even if it is also suppressed or selected, while
    // those two flags alone must not remove it.
    if (static_cast<int>(random() % 100) < delete_percent) flags |= REC_DELETED;
    if (random() % 13 == 0) flags |= REC_SUPPRESSED;
    if (random() % 17 == 0) flags |= REC_SELECTED;
    uint8_t aperture = static_cast<uint8_t>(random() % 3);
    // The remainder is made signed before the subtraction, so small values give negative
    // coordinates. The range is -1000000 to 999999.
    int32_t x = static_cast<int32_t>(random() % 2000000) - 1000000;
    int32_t y = static_cast<int32_t>(random() % 2000000) - 1000000;
    if (what < 5) {
      ASSERT_NE(store_record(layer, x, y, 0, 0, aperture, KIND_PADS, flags, 1), nullptr);
      if (!(flags & REC_DELETED)) out.live[KIND_PADS].push_back(pad_bytes(flags, aperture, x, y));
    } else if (what < 8) {
      // The end point is the start point with its coordinates swapped, so fields that changed
      // places would show in the byte comparison.
      ASSERT_NE(store_record(layer, x, y, y, x, aperture, KIND_TRACES, flags, 1), nullptr);
      if (!(flags & REC_DELETED))
        out.live[KIND_TRACES].push_back(trace_bytes({flags, aperture, x, y, y, x}));
    } else {
      bool cw = random() % 2;
      // The centre is (x, y), the start lies 1000 to its right and the end 1000 above it: a
      // quarter circle counter-clockwise, three quarters clockwise.
      ASSERT_NE(store_arc(layer, x, y, x + 1000, y, x, y + 1000, aperture, cw, flags, 1), nullptr);
      if (!(flags & REC_DELETED)) {
        // The first half holds the centre's x, ARC_MARK in y1 and the start point. The second
        // holds the direction in its aperture byte, ARC_MARK in x1, the centre's y and the end
        // point. Both carry the same flags, so an arc is kept or deleted whole.
        out.live[KIND_TRACES].push_back(trace_bytes({flags, aperture, x, ARC_MARK, x + 1000, y}));
        out.live[KIND_TRACES].push_back(
            trace_bytes({flags, static_cast<uint8_t>(cw), ARC_MARK, y, x, y + 1000}));
      }
    }
  }
}

// Blocks are packed: every block but the last is full, except that a trace
// block keeps its last slot free when the next record starts an arc; arc
// halves always share a block.
void expect_packed(int layer, int kind) {
  const layer_record& l = layer_table[layer];
  block_ref ref = l.first_block[kind];
  int blocks = 0;
  while (!block_is_null(ref)) {
    auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    int n = block_count(b);
    ++blocks;
    // For pads the condition is false at once. In a trace block a first half needs its partner at
    // i + 1; the extra step then passes over the partner, so a second half met by the loop itself
    // has no first half before it.
    for (int i = 0; kind == KIND_TRACES && i < n; ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (is_arc_first_half(r)) {
        ASSERT_LT(i + 1, n) << "arc split at block " << blocks;
        EXPECT_TRUE(is_arc_second_half(r + TRACE_RECORD_SIZE));
        ++i;
      } else {
        EXPECT_FALSE(is_arc_second_half(r)) << "orphan second half";
      }
    }
    // Nothing is read through b after this, so the walk does not depend on b staying valid while
    // the next block is mapped.
    block_ref next = block_next(b);
    if (!block_is_null(next)) {
      int capacity = record_kinds[kind].per_block;
      if (n != capacity) {
        EXPECT_EQ(kind, KIND_TRACES);
        EXPECT_EQ(n, capacity - 1);
        auto* nb = static_cast<const uint8_t*>(block_map(&next, 0));
        EXPECT_TRUE(is_arc_first_half(block_record(nb, kind, 0)));
      }
    }
    ref = next;
  }
  // The layer's own count must agree with the blocks reached by the links, or a block was unlinked
  // or freed without being counted out.
  EXPECT_EQ(l.block_count[kind], blocks);
}

void expect_purged(int layer, const expected_layer& want) {
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    SCOPED_TRACE(kind == KIND_PADS ? "pads" : "traces");
    records got = chain_records(layer, kind);
    // The sizes must agree before the loop, because want is indexed with the positions of got.
    ASSERT_EQ(got.size(), want.live[kind].size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want.live[kind][i]) << "record " << i;
    expect_packed(layer, kind);
  }
  // The extents left by purging are those a fresh rebuild gives.
  layer_record before = layer_table[layer];
  EXPECT_EQ(before.extents_stale, 0);
  // recompute_extents does nothing for a layer that is not stale, so the mark is set by hand to
  // force the rebuild. The variable before is a copy and keeps the values the purge left, while
  // after refers to the table itself.
  layer_table[layer].extents_stale = 1;
  recompute_extents(layer, 1);
  const layer_record& after = layer_table[layer];
  EXPECT_EQ(before.box.min_x, after.box.min_x);
  EXPECT_EQ(before.box.min_y, after.box.min_y);
  EXPECT_EQ(before.box.max_x, after.box.max_x);
  EXPECT_EQ(before.box.max_y, after.box.max_y);
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    EXPECT_EQ(before.kind_flags[kind], after.kind_flags[kind]);
    EXPECT_EQ(before.kind_flags[kind] & REC_DELETED, 0);
    EXPECT_TRUE(before.first_marked[kind] == after.first_marked[kind]);
    EXPECT_TRUE(before.last_marked[kind] == after.last_marked[kind]);
  }
}

class RandomPurge : public DataTest {
 protected:
  void run(unsigned seed) {
    install_list(0, {make_entry(APT_ROUND, 100), make_entry(APT_SQUARE, 300),
                     make_entry(APT_RECTANGLE, 50, 700)});
    const int layers[] = {0, 17, 34};
    // Paired with the layers by index: about 30 of 100 items go from layer 0, about 90 from layer
    // 17 and none from layer 34. One purge thus meets scattered gaps, nearly emptied blocks and a
    // layer with nothing to remove.
    const int percents[] = {30, 90, 0};
    expected_layer want[3];
    for (int i = 0; i < 3; ++i) {
      layer_table[layers[i]].aperture_set = 0;
      fill_randomly(layers[i], seed + i, 2500 + 700 * i, percents[i], want[i]);
    }
    purge_deleted();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "layer " << layers[i]);
      expect_purged(layers[i], want[i]);
    }
  }
};

TEST_F(RandomPurge, KeepsExactlyTheLiveRecordsInOrderInOrdinaryMemory) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    // run adds 0 to 2 to its seed for the three layers. The factor 100 keeps these apart: 100 to
    // 102, 200 to 202, 300 to 302.
    run(seed * 100);
    // The next seed needs empty layers; otherwise its records would follow the survivors of this
    // run, which its expected lists do not contain.
    for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
  }
}

TEST_F(RandomPurge, KeepsExactlyTheLiveRecordsOverExpandedMemoryAndSwap) {
  // Room for 6 blocks in ordinary memory and 8 in expanded memory; the other
  // 40 or so go to the swap file.
  start_store(2, true, 6 * RECORD_BLOCK_SIZE + 1000);
  run(7);
  // Guards the test itself: without swapped pages the run would not have exercised the swap file.
  EXPECT_GT(block_store_swap_pages(), 0);
}

TEST_F(RandomPurge, KeepsExactlyTheLiveRecordsInTheSwapFileAlone) {
  // One byte of ordinary memory cannot hold a block and there is no expanded memory, which leaves
  // only the swap file.
  start_store(0, true, 1);
  run(11);

  // Suppressed pads become deleted and go with the next purge.
  expected_layer want;
  // run has just checked this chain, so it can serve as the expected result. The traces are taken
  // whole, suppressed ones included, because the change below applies to pads only.
  want.live[KIND_TRACES] = chain_records(17, KIND_TRACES);
  long suppressed = 0;
  for (auto& r : chain_records(17, KIND_PADS)) {
    if (r[REC_FLAGS] & REC_SUPPRESSED)
      ++suppressed;
    else
      want.live[KIND_PADS].push_back(r);
  }
  ASSERT_GT(suppressed, 0);
  // change_record_flags is not limited to one layer, so its result also counts the suppressed pads
  // of layers 0 and 34.
  long others = 0;
  for (int l : {0, 34})
    for (auto& r : chain_records(l, KIND_PADS)) others += (r[REC_FLAGS] & REC_SUPPRESSED) != 0;
  EXPECT_EQ(change_record_flags(KIND_PADS, REC_SUPPRESSED, REC_DELETED), suppressed + others);
  purge_deleted();
  expect_purged(17, want);
}

TEST_F(PurgeTest, ClosesGapsAndRefillsFromLaterBlocks) {
  // Three full pad blocks; every third record of the first is deleted.
  expected_layer want;
  // The coordinates number the pads, so a lost, repeated or misplaced one is noticed. In the first
  // block 0, 3, ... 405 are deleted, 136 pads, which leaves 1218 - 136 = 1082.
  for (int i = 0; i < 3 * PADS_PER_BLOCK; ++i) {
    uint8_t flags = (i < PADS_PER_BLOCK && i % 3 == 0) ? REC_DELETED : 0;
    store_record(2, i, i, 0, 0, 0, KIND_PADS, flags, 0);
    if (!flags) want.live[KIND_PADS].push_back(pad_bytes(0, 0, i, i));
  }
  install_list(0, {make_entry(APT_ROUND, 10)});
  // Measured after the list is installed, so that only the purge can change the figure.
  size_t before = memory_in_use();
  purge_deleted();
  expect_purged(2, want);
  EXPECT_EQ(layer_table[2].block_count[KIND_PADS], 3);  // 1082 records still need three
  EXPECT_EQ(memory_in_use(), before);
}

TEST_F(PurgeTest, FreesBlocksThatRefillingEmptied) {
  expected_layer want;
  // Of 4 * 406 = 1624 pads every fourth lives, 406 in all. They fill exactly one block, and the
  // other three must be given back.
  for (int i = 0; i < 4 * PADS_PER_BLOCK; ++i) {
    uint8_t flags = (i % 4 == 0) ? 0 : REC_DELETED;  // a quarter survives
    store_record(2, i, 0, 0, 0, 0, KIND_PADS, flags, 0);
    if (!flags) want.live[KIND_PADS].push_back(pad_bytes(0, 0, i, 0));
  }
  install_list(0, {make_entry(APT_ROUND, 10)});
  size_t before = memory_in_use();
  purge_deleted();
  expect_purged(2, want);
  EXPECT_EQ(layer_table[2].block_count[KIND_PADS], 1);
  EXPECT_EQ(memory_in_use(), before - 3 * RECORD_BLOCK_SIZE);
}

TEST_F(PurgeTest, AnArcIsNotSplitToFillTheLastSlot) {
  install_list(0, {make_entry(APT_ROUND, 10)});
  // Block 1: one deleted trace and 224 live ones; block 2 starts with an arc.
  store_record(0, 0, 0, 0, 0, 0, KIND_TRACES, REC_DELETED, 0);
  for (int i = 1; i < TRACES_PER_BLOCK; ++i) store_record(0, i, 0, i, 0, 0, KIND_TRACES, 0, 0);
  store_arc(0, 0, 0, 5, 0, 0, 5, 0, 1, 0, 0);
  store_record(0, 9, 9, 9, 9, 0, KIND_TRACES, 0, 0);
  // Confirms the starting layout: 225 traces fill block 1, and the arc opens block 2. Purging then
  // leaves 224 traces and one free slot, too little for the arc's two halves.
  ASSERT_EQ(layer_table[0].block_count[KIND_TRACES], 2);
  purge_deleted();
  const layer_record& l = layer_table[0];
  auto* first = static_cast<const uint8_t*>(block_map(&l.first_block[KIND_TRACES], 0));
  EXPECT_EQ(block_count(first), TRACES_PER_BLOCK - 1);
  EXPECT_EQ(l.block_count[KIND_TRACES], 2);
  expect_packed(0, KIND_TRACES);

  // Once two slots are free the arc moves up whole.
  auto* b = static_cast<uint8_t*>(block_map(&l.first_block[KIND_TRACES], 1));
  // The deletion is noted at all three levels, as store_record does: in the record, in the block
  // header's flags and in the layer's flags for the kind.
  block_record(b, KIND_TRACES, 0)[REC_FLAGS] |= REC_DELETED;
  b[BH_FLAGS] |= REC_DELETED;
  layer_table[0].kind_flags[KIND_TRACES] |= REC_DELETED;
  purge_deleted();
  first = static_cast<const uint8_t*>(block_map(&l.first_block[KIND_TRACES], 0));
  // 223 traces remain and the two arc halves fill slots 223 and 224. Only the single trace that
  // followed the arc is left in block 2, 226 records in all.
  EXPECT_EQ(block_count(first), TRACES_PER_BLOCK);
  EXPECT_TRUE(is_arc_first_half(block_record(first, KIND_TRACES, TRACES_PER_BLOCK - 2)));
  EXPECT_EQ(chain_records(0, KIND_TRACES).size(), static_cast<size_t>(TRACES_PER_BLOCK - 2 + 3));
  expect_packed(0, KIND_TRACES);
}

TEST_F(PurgeTest, ALayerPurgedToNothingIsReleasedAndItsBlocksReturned) {
  start_store(4, false, 2 * RECORD_BLOCK_SIZE + 500);
  long paged_before = paged_free_bytes();
  size_t ordinary_before = memory_in_use();
  layer_record& l = layer_table[9];
  std::strcpy(l.file_name, "BOARD.GBR");
  l.flags = LAYER_SHOWN | LAYER_EDIT_ENABLED;
  // The pads take five blocks and the traces three, but ordinary memory has room for two at most,
  // so the rest must lie in expanded memory.
  for (int i = 0; i < 2000; ++i) store_record(9, i, i, 0, 0, 0, KIND_PADS, REC_DELETED, 0);
  for (int i = 0; i < 500; ++i) store_record(9, i, i, 1, 1, 0, KIND_TRACES, REC_DELETED, 0);
  uint32_t node = copy_node_new();
  // This node is not marked deleted. It must go all the same, because the layer it belongs to is
  // emptied.
  copy_node_append(9, node);
  EXPECT_LT(paged_free_bytes(), paged_before);

  purge_deleted();
  EXPECT_EQ(l.flags, LAYER_SHOWN | LAYER_EDIT_ENABLED);  // holds data no more
  EXPECT_STREQ(l.file_name, "BOARD.GBR");
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    EXPECT_TRUE(block_is_null(l.first_block[kind]));
    EXPECT_TRUE(block_is_null(l.last_block[kind]));
    EXPECT_EQ(l.block_count[kind], 0);
    EXPECT_EQ(l.kind_flags[kind], 0);
  }
  EXPECT_EQ(l.node.link, 0u);
  EXPECT_EQ(l.edited, 0);
  EXPECT_EQ(memory_in_use(), ordinary_before);
  // All sixteen expanded-memory blocks can be had again.
  EXPECT_GE(paged_free_bytes(), paged_before - 16);
  // A sum of free bytes does not show that whole blocks can be had, so sixteen are really
  // allocated. A value of where above 0 tells that the block is not in ordinary memory.
  for (int i = 0; i < 16; ++i) {
    block_ref ref;
    ASSERT_NE(block_alloc(-RECORD_BLOCK_SIZE, &ref), nullptr) << i;
    EXPECT_GT(ref.where, 0);
  }
}

TEST_F(PurgeTest, OneKindPurgedToNothingKeepsAnEmptyFirstBlock) {
  install_list(0, {make_entry(APT_ROUND, 10)});
  for (int i = 0; i < 900; ++i) store_record(1, i, 0, 0, 0, 0, KIND_PADS, REC_DELETED, 0);
  // One live trace is enough to keep the layer, so the pad chain shrinks from three blocks to one
  // empty block instead of vanishing.
  store_record(1, 3, 4, 5, 6, 0, KIND_TRACES, 0, 0);
  purge_deleted();
  const layer_record& l = layer_table[1];
  EXPECT_TRUE(l.flags & LAYER_HOLDS_DATA);
  EXPECT_EQ(l.block_count[KIND_PADS], 1);
  EXPECT_TRUE(chain_records(1, KIND_PADS).empty());
  // The round aperture of 10 adds 5 on each side of the trace from (3, 4) to (5, 6): 3 - 5 = -2
  // and 6 + 5 = 11. The deleted pads no longer count.
  EXPECT_EQ(l.box.min_x, -2);
  EXPECT_EQ(l.box.max_y, 11);
}

TEST_F(PurgeTest, DeletedCopyNodesGoTheOthersStay) {
  install_list(0, {make_entry(APT_ROUND, 10)});
  // A live pad keeps the layer from being released as empty, which would take all its nodes along.
  store_record(3, 1, 1, 0, 0, 0, KIND_PADS, 0, 0);
  uint32_t refs[4];
  for (int i = 0; i < 4; ++i) {
    refs[i] = copy_node_new();
    ASSERT_NE(refs[i], 0u);
    copy_node n;
    n.flags = (i == 0 || i == 2) ? REC_DELETED : 0;
    n.offset_x = i * 1000;
    encode_copy_node(n, copy_node_image(refs[i]));
    copy_node_append(3, refs[i]);
  }
  layer_table[3].node.flags = REC_DELETED;  // the layer's own node is never removed
  purge_deleted();
  ASSERT_EQ(count_copy_nodes(3), 2);
  // Nodes 0 and 2 are gone, so the chain must now start at node 1 and lead straight to node 3,
  // whose offset is still its own.
  EXPECT_EQ(first_copy_node(3), refs[1]);
  EXPECT_EQ(next_copy_node(refs[1]), refs[3]);
  EXPECT_EQ(decode_copy_node(copy_node_image(refs[3])).offset_x, 3000);
  EXPECT_EQ(copy_node_image(refs[0]), nullptr);
  EXPECT_EQ(layer_table[3].extents_stale, 0);  // no deleted records: just rebuilt
}

TEST_F(PurgeTest, ChangeRecordFlagsTurnsSuppressedIntoDeletedAndCounts) {
  for (int i = 0; i < 1000; ++i)
    store_record(0, i, 0, 0, 0, 0, KIND_PADS, i % 10 == 0 ? REC_SUPPRESSED : 0, 0);
  store_record(4, 0, 0, 0, 0, 0, KIND_PADS, REC_SUPPRESSED | REC_SELECTED, 0);
  store_record(4, 0, 0, 1, 1, 0, KIND_TRACES, REC_SUPPRESSED, 0);
  // Every tenth of the 1000 pads makes 100, and layer 4 adds one. Its suppressed trace is of the
  // other kind and is not counted.
  EXPECT_EQ(change_record_flags(KIND_PADS, REC_SUPPRESSED, REC_DELETED), 101);
  EXPECT_EQ(layer_table[0].kind_flags[KIND_PADS], REC_DELETED);
  EXPECT_EQ(layer_table[4].kind_flags[KIND_PADS], REC_DELETED | REC_SELECTED);
  EXPECT_EQ(layer_table[4].kind_flags[KIND_TRACES], REC_SUPPRESSED);  // other kind untouched
  auto pads = chain_records(0, KIND_PADS);
  for (size_t i = 0; i < pads.size(); ++i)
    EXPECT_EQ(pads[i][REC_FLAGS], i % 10 == 0 ? REC_DELETED : 0) << i;

  // Marks: the counters follow what the call set and cleared.
  add_marked_records(KIND_PADS, REC_SELECTED, 5);
  EXPECT_EQ(change_record_flags(KIND_PADS, REC_SELECTED, REC_QUERIED), 1);
  EXPECT_EQ(marked_record_count(KIND_PADS, REC_SELECTED), 0);
  EXPECT_EQ(marked_record_count(KIND_PADS, REC_QUERIED), 1);

  purge_deleted();
  EXPECT_EQ(chain_records(0, KIND_PADS).size(), 900u);
}

TEST_F(PurgeTest, WhileEditingCopiesPadCallsChangeInstanceNodes) {
  store_record(2, 0, 0, 0, 0, 0, KIND_PADS, REC_QUERIED, 0);
  uint32_t a = copy_node_new();
  uint32_t b = copy_node_new();
  copy_node_append(2, a);
  copy_node_append(2, b);
  copy_node_image(b)[CN_FLAGS] = REC_QUERIED;
  layer_table[2].node.flags = REC_QUERIED;
  set_editing_copies(1);
  // Must come before the pad call: it has to return 0 while there are still queried nodes it could
  // have changed.
  EXPECT_EQ(change_record_flags(KIND_TRACES, REC_QUERIED, REC_DELETED), 0);
  // The two are node b and the layer's own node. Node a was not queried, and the queried pad
  // record is left out in this mode.
  EXPECT_EQ(change_record_flags(KIND_PADS, REC_QUERIED, REC_DELETED), 2);
  EXPECT_EQ(copy_node_image(b)[CN_FLAGS], REC_DELETED);
  EXPECT_EQ(copy_node_image(a)[CN_FLAGS], 0);
  EXPECT_EQ(layer_table[2].node.flags, REC_DELETED);
  EXPECT_EQ(layer_table[2].node_flags, REC_DELETED);
  EXPECT_EQ(chain_records(2, KIND_PADS)[0][REC_FLAGS], REC_QUERIED);  // records untouched
  // The mode is shared state outside this test and would redirect later pad calls to the nodes.
  set_editing_copies(0);
}

}  // namespace
