// Tests of the data model's memory: zero-filled allocation, and zoom captures and blocks given up
// when it runs short.
#include "data/heap.h"

#include <gtest/gtest.h>

#include "core/block_store.h"
#include "data/layer_store.h"
#include "data/record_walk.h"
#include "platform/memory.h"
#include "tests/data/data_fixture.h"
#include "tests/support/message_capture.h"

namespace {

using HeapTest = DataTest;

// Counts by walking the chain and testing each handle: a block_ref whose where is 0 names a block
// in ordinary memory, and another value means it was moved out or put elsewhere from the start.
// The chain's length does not matter here, only where its blocks lie.
int blocks_in_ordinary_memory(int layer, int kind) {
  int n = 0;
  walk_record_blocks(layer, kind, [&](const block_ref& ref, const uint8_t*) {
    if (ref.where == 0) ++n;
  });
  return n;
}

// Pad i gets the coordinates (i, -i), so expect_pads can tell from its place in the chain what
// each record must hold. A failed ASSERT leaves only this helper; the calling test goes on.
void store_pads(int layer, int n) {
  for (int i = 0; i < n; ++i) ASSERT_NE(store_record(layer, i, -i, 0, 0, 1, KIND_PADS, 0, 0), nullptr);
}

// Checks count, order and contents together: a record lost, doubled or swapped while blocks moved
// shows up as a wrong size or a wrong coordinate at its index.
void expect_pads(int layer, int n) {
  auto pads = chain_records(layer, KIND_PADS);
  ASSERT_EQ(pads.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    pad_record p = decode_pad(pads[i].data());
    ASSERT_EQ(p.x, i);
    ASSERT_EQ(p.y, -i);
  }
}

TEST_F(HeapTest, MemoryIsZeroFilledAndFailureIsReported) {
  // The limit of 1000 bytes lets one 600-byte request through but not a second, since 1200 would
  // be needed.
  start_store(0, false, 1000);
  auto* p = static_cast<uint8_t*>(alloc_or_fail(600));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(p[i], 0);
  message_capture messages;
  // alloc_memory fails silently, while alloc_or_fail also posts the message. The silent call has
  // to come first, so that the empty message list proves something.
  EXPECT_EQ(alloc_memory(600), nullptr);
  EXPECT_TRUE(messages.texts().empty());
  EXPECT_EQ(alloc_or_fail(600), nullptr);
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"out of memory"});
  free_memory(p);
  EXPECT_NE(p = static_cast<uint8_t*>(alloc_or_fail(600)), nullptr);
  free_memory(p);
}

void* capture_memory = nullptr;
int capture_calls = 0;
// Stands in for the owner of the zoom captures: it frees the one captured block and counts the
// call, so the test can tell that the hook ran exactly once.
void drop_captures() {
  ++capture_calls;
  free_memory(capture_memory);
  capture_memory = nullptr;
}

TEST_F(HeapTest, ZoomCapturesGoFirst) {
  // Three blocks of room, with one taken by the pads and one by the capture. A request for a block
  // plus 100 bytes fits only after the capture is freed, and then no record block has to move.
  start_store(8, false, 3 * RECORD_BLOCK_SIZE);
  store_pads(0, PADS_PER_BLOCK);  // one block in ordinary memory
  capture_memory = memory_alloc(RECORD_BLOCK_SIZE);
  capture_release_set_hook(drop_captures);
  capture_calls = 0;
  void* p = alloc_memory(RECORD_BLOCK_SIZE + 100);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(capture_calls, 1);
  EXPECT_EQ(blocks_in_ordinary_memory(0, KIND_PADS), 1);  // nothing had to move
  free_memory(p);
}

TEST_F(HeapTest, BlocksMoveOutWhenOrdinaryMemoryRunsShort) {
  start_store(8, false, 6 * RECORD_BLOCK_SIZE + 200);
  store_pads(0, 3 * PADS_PER_BLOCK);
  store_pads(1, 3 * PADS_PER_BLOCK);
  // Six pad blocks leave just 200 bytes, too few for another block. Being outside ordinary memory
  // already, this trace block is not among the three moved below, although traces would go before
  // pads.
  store_record(0, 5, 5, 6, 6, 0, KIND_TRACES, 0, 0);  // goes to expanded memory
  ASSERT_EQ(blocks_in_ordinary_memory(0, KIND_PADS) + blocks_in_ordinary_memory(1, KIND_PADS), 6);

  // 3 blocks' worth: bytes / 4092 + 1 = 3 blocks move, layer 0's pads first.
  void* p = alloc_memory(2 * RECORD_BLOCK_SIZE + 10);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(blocks_in_ordinary_memory(0, KIND_PADS), 0);
  EXPECT_EQ(blocks_in_ordinary_memory(1, KIND_PADS), 3);
  expect_pads(0, 3 * PADS_PER_BLOCK);
  expect_pads(1, 3 * PADS_PER_BLOCK);
  // With all three pad blocks of layer 0 moved, both ends of its chain must have new handles in
  // the layer table, or walking and appending would start from freed memory.
  EXPECT_NE(layer_table[0].first_block[KIND_PADS].where, 0);
  EXPECT_NE(layer_table[0].last_block[KIND_PADS].where, 0);

  // The moved last block takes the next record.
  ASSERT_NE(store_record(0, 3 * PADS_PER_BLOCK, -3 * PADS_PER_BLOCK, 0, 0, 1, KIND_PADS, 0, 0),
            nullptr);
  expect_pads(0, 3 * PADS_PER_BLOCK + 1);
  free_memory(p);
}

TEST_F(HeapTest, MoveBlocksOutRewritesEveryHandle) {
  start_store(30, false, 0);
  install_list(0, {make_entry(APT_ROUND, 10)});
  store_pads(2, 5 * PADS_PER_BLOCK);
  // A trace takes 18 bytes, so a 4092-byte block with its 32-byte header holds (4092 - 32) / 18 =
  // 225. The 300 traces need two blocks, and selected record 250 falls in the second.
  for (int i = 0; i < 300; ++i) store_record(2, i, 0, i, 1, 0, KIND_TRACES, i == 250 ? REC_SELECTED : 0, 0);
  layer_table[2].extents_stale = 1;
  recompute_extents(2, 1);  // the second trace block is the marked one
  block_ref marked = layer_table[2].first_marked[KIND_TRACES];
  ASSERT_TRUE(marked == layer_table[2].last_block[KIND_TRACES]);

  // Seven blocks are in ordinary memory, two of traces and five of pads. Moving three leaves four
  // pad blocks, and the marked handles must follow the last trace block to its new place.
  EXPECT_EQ(move_blocks_out(3), 3);  // both trace blocks, then the first pad block
  const layer_record& l = layer_table[2];
  EXPECT_NE(l.first_block[KIND_TRACES].where, 0);
  EXPECT_NE(l.first_marked[KIND_TRACES].where, 0);
  EXPECT_TRUE(l.first_marked[KIND_TRACES] == l.last_block[KIND_TRACES]);
  EXPECT_TRUE(l.last_marked[KIND_TRACES] == l.last_block[KIND_TRACES]);
  EXPECT_NE(l.first_block[KIND_PADS].where, 0);
  EXPECT_EQ(blocks_in_ordinary_memory(2, KIND_PADS), 4);
  EXPECT_EQ(chain_records(2, KIND_TRACES).size(), 300u);
  expect_pads(2, 5 * PADS_PER_BLOCK);

  EXPECT_EQ(move_blocks_out(100), 4);  // at most 73, here all that are left
  EXPECT_EQ(move_blocks_out(1), 0);
  expect_pads(2, 5 * PADS_PER_BLOCK);
}

// Asking for 500 with 80 blocks available shows the cap itself at work: 73 move and 80 - 73 = 7
// stay.
TEST_F(HeapTest, AtMost73BlocksMoveAtOnce) {
  start_store(40, false, 0);
  store_pads(0, 80 * PADS_PER_BLOCK);
  EXPECT_EQ(move_blocks_out(500), 73);
  EXPECT_EQ(blocks_in_ordinary_memory(0, KIND_PADS), 7);
  expect_pads(0, 80 * PADS_PER_BLOCK);
}

TEST_F(HeapTest, ReleaseForShellLeaves73BlocksFree) {
  start_store(40, false, 20 * RECORD_BLOCK_SIZE);
  store_pads(0, 100 * PADS_PER_BLOCK);
  // Guards the setup: ordinary memory must be full, with less than one block free, for the release
  // to have something to do. The limit holds at most 20 of the 100 blocks, so the rest already lie
  // outside.
  ASSERT_LT(memory_limit() - memory_in_use(), size_t{RECORD_BLOCK_SIZE});
  release_for_shell();
  EXPECT_EQ(blocks_in_ordinary_memory(0, KIND_PADS), 0);  // only 20 could move
  EXPECT_GE(memory_limit() - memory_in_use(), size_t{20 * RECORD_BLOCK_SIZE});
  expect_pads(0, 100 * PADS_PER_BLOCK);
}

TEST_F(HeapTest, ReleaseForShellMovesNothingWhenMemoryIsFree) {
  start_store(40, false, 0);
  store_pads(0, 2 * PADS_PER_BLOCK);
  // The two blocks stay put because enough memory is free already; the release moves blocks only
  // to make up a shortage.
  release_for_shell();
  EXPECT_EQ(blocks_in_ordinary_memory(0, KIND_PADS), 2);
}

}  // namespace
