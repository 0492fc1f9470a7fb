// The far table: 32-bit references handed out and released, and the count in use.
#include "data/far_table.h"

#include <vector>

namespace {

struct far_table_state {
  std::vector<void*> slots;       // slot i is reference i + 1
  std::vector<uint32_t> free_slots;
  int in_use = 0;
};

far_table_state table;

// References stay below 2^31 so that they never look negative when a record
// field holding one is read back as a signed value.
constexpr uint32_t MAX_REFS = 0x7FFFFFFF;

}  // namespace

uint32_t far_ref_new(void* address) {
  if (!address) return 0;
  uint32_t slot;
  if (!table.free_slots.empty()) {
    slot = table.free_slots.back();
    table.free_slots.pop_back();
    table.slots[slot] = address;
  } else {
    if (table.slots.size() >= MAX_REFS) return 0;
    slot = static_cast<uint32_t>(table.slots.size());
    table.slots.push_back(address);
  }
  ++table.in_use;
  return slot + 1;
}

void* far_ref_address(uint32_t ref) {
  if (ref == 0 || ref > table.slots.size()) return nullptr;
  return table.slots[ref - 1];
}

void far_ref_release(uint32_t ref) {
  if (ref == 0 || ref > table.slots.size() || !table.slots[ref - 1]) return;
  table.slots[ref - 1] = nullptr;
  table.free_slots.push_back(ref - 1);
  --table.in_use;
}

int far_refs_in_use() { return table.in_use; }

void far_table_reset() { table = far_table_state{}; }
