// Ordinary memory for the data model: allocation, with zoom captures dropped and blocks moved out
// when it runs short, and the release before a DOS shell.
#include "data/heap.h"

#include <cstring>
#include <initializer_list>

#include "data/layer_store.h"
#include "data/store_internal.h"
#include "platform/memory.h"
#include "core/messages.h"

namespace {

// The most blocks one pass of move_blocks_out can move; it sizes the arrays on the stack there and
// in release_for_shell.
enum { MOVE_LIMIT = 73 };

struct heap_state {
  void (*capture_release)() = nullptr;
};

heap_state state;

void* zeroed(size_t bytes) {
  void* p = memory_alloc(bytes);
  if (p) std::memset(p, 0, bytes);
  return p;
}

void replace_ref(block_ref& slot, const block_ref& from, const block_ref& to) {
  if (slot == from) slot = to;
}

}  // namespace

// Tries the cheapest remedy first: a plain allocation, then releasing zoom captures, then moving
// record blocks out of ordinary memory. Memory comes back zeroed; null is returned without a
// message, which alloc_or_fail adds.
void* alloc_memory(size_t bytes) {
  if (void* p = zeroed(bytes)) return p;
  if (state.capture_release) {
    state.capture_release();
    if (void* p = zeroed(bytes)) return p;
  }
  // Enough blocks to cover the request, rounded up by one. Above 73 it becomes 74, which no pass
  // can reach, so such a request gets a single pass and one last try.
  int want = static_cast<int>(bytes / RECORD_BLOCK_SIZE + 1 > MOVE_LIMIT
                                  ? MOVE_LIMIT + 1
                                  : bytes / RECORD_BLOCK_SIZE + 1);
  for (;;) {
    int moved = move_blocks_out(want);
    if (moved == 0) return nullptr;
    if (void* p = zeroed(bytes)) return p;
    // Moving fewer than asked means another pass has nothing to gain, so the loop ends here.
    if (moved < want) return nullptr;
  }
}

void* alloc_or_fail(size_t bytes) {
  void* p = alloc_memory(bytes);
  if (!p) message_error("%s", TXT_OUT_OF_MEMORY);
  return p;
}

void free_memory(void* p) { memory_free(p); }

// Walks the trace and pad chains of each layer holding data, copies blocks from ordinary memory
// elsewhere and relinks them. Returns the number moved, which may be below `n`.
int move_blocks_out(int n) {
  if (n > MOVE_LIMIT) n = MOVE_LIMIT;
  block_ref old[MOVE_LIMIT];
  int moved = 0;
  for (int layer = 0; layer < LAYER_COUNT && moved < n; ++layer) {
    layer_record& l = layer_table[layer];
    if (!(l.flags & LAYER_HOLDS_DATA)) continue;
    for (int kind : {KIND_TRACES, KIND_PADS}) {
      block_ref prev;
      block_ref ref = l.first_block[kind];
      // The guard ends the walk even if a damaged chain loops back on itself.
      for (long guard = 0; !block_is_null(ref) && moved < n && guard < CHAIN_GUARD; ++guard) {
        uint8_t* b = map_record_block(ref, 0);
        block_ref next = block_next(b);
        if (ref.where == 0) {
          block_ref moved_to;
          void* nb = block_alloc(-RECORD_BLOCK_SIZE, &moved_to);
          // Jumps to the cleanup instead of returning, because blocks already moved still need
          // their old copies freed.
          if (!nb) goto done;
          // The ordinary block stays where it is until it is freed below.
          std::memcpy(nb, b, RECORD_BLOCK_SIZE);
          // Each of the layer's four references may name this block, and any left behind would
          // point at freed memory.
          replace_ref(l.first_block[kind], ref, moved_to);
          replace_ref(l.last_block[kind], ref, moved_to);
          replace_ref(l.first_marked[kind], ref, moved_to);
          replace_ref(l.last_marked[kind], ref, moved_to);
          if (!block_is_null(prev)) set_block_next(map_record_block(prev, 1), moved_to);
          if (!block_is_null(next)) set_block_prev(map_record_block(next, 1), moved_to);
          old[moved++] = ref;
          // The moved block becomes `prev` for the next step, so its neighbour is linked to the
          // new place.
          ref = moved_to;
        }
        prev = ref;
        ref = next;
      }
    }
  }
done:
  // Must precede the freeing, since the current blocks may be among those moved.
  if (moved) forget_current_blocks();
  for (int i = 0; i < moved; ++i) block_free(&old[i]);
  return moved;
}

// Measures free memory by grabbing up to 73 blocks. If only 50 fit, 23 are moved out; then the
// grabbed ones are released, leaving that room for the shell.
void release_for_shell() {
  void* grabbed[MOVE_LIMIT];
  int count = 0;
  while (count < MOVE_LIMIT && (grabbed[count] = memory_alloc(RECORD_BLOCK_SIZE))) ++count;
  if (count < MOVE_LIMIT) move_blocks_out(MOVE_LIMIT - count);
  for (int i = 0; i < count; ++i) memory_free(grabbed[i]);
}

void capture_release_set_hook(void (*hook)()) { state.capture_release = hook; }
int capture_release_hook_is_set() { return state.capture_release ? 1 : 0; }

void heap_reset() { state = heap_state{}; }
