// Ordinary memory with an optional cap. Each allocation carries its size in a
// small header so that freeing can give the bytes back to the count.
#include "platform/memory.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct memory_state {
  bool limit_read = false;
  size_t limit = 0;  // 0: no cap
  size_t in_use = 0;
};

memory_state state;

constexpr size_t HEADER = alignof(std::max_align_t);

void read_limit_once() {
  if (state.limit_read) return;
  state.limit_read = true;
  if (const char* kb = std::getenv("TARN_MEM_KB")) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(kb, &end, 10);
    if (end != kb) state.limit = static_cast<size_t>(v) * 1024;
  }
}

}  // namespace

void* memory_alloc(size_t size) {
  read_limit_once();
  if (size > SIZE_MAX - HEADER) return nullptr;
  if (state.limit != 0 && (size > state.limit || state.in_use > state.limit - size))
    return nullptr;
  auto* raw = static_cast<uint8_t*>(std::malloc(size + HEADER));
  if (!raw) return nullptr;
  *reinterpret_cast<size_t*>(raw) = size;
  state.in_use += size;
  return raw + HEADER;
}

void memory_free(void* p) {
  if (!p) return;
  uint8_t* raw = static_cast<uint8_t*>(p) - HEADER;
  state.in_use -= *reinterpret_cast<size_t*>(raw);
  std::free(raw);
}

void memory_set_limit(size_t bytes) {
  state.limit_read = true;
  state.limit = bytes;
}

size_t memory_limit() {
  read_limit_once();
  return state.limit;
}

size_t memory_in_use() { return state.in_use; }

void memory_reset() {
  state.limit_read = false;
  state.limit = 0;
}
