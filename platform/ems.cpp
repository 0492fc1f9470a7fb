// Expanded memory of the PC stand-in. Every logical page has its own storage;
// mapping a page into one of the four physical pages copies the page held
// there back to its storage and the new page's contents into the frame, so
// that, as with the real hardware, a pointer into a page that has been mapped
// out no longer sees that page. A handle's storage is reserved at once but
// touched only page by page, when a page first leaves the frame holding
// something: a pool nobody writes costs no memory and no time.
#include "platform/ems.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Driver status codes (LIM EMS).
enum {
  EMS_OK = 0,
  EMS_SOFTWARE_FAULT = 0x80,
  EMS_BAD_HANDLE = 0x83,
  EMS_NO_HANDLE = 0x85,
  EMS_TOO_MANY_PAGES = 0x87,
  EMS_NOT_ENOUGH_FREE = 0x88,
  EMS_ZERO_PAGES = 0x89,
  EMS_BAD_LOGICAL = 0x8A,
  EMS_BAD_PHYSICAL = 0x8B,
};

constexpr int MAX_HANDLES = 254;  // 255 with handle 0, which belongs to the system
constexpr int MAX_POOL_PAGES = 32767;  // the driver counts pages in 16 bits
constexpr int DEFAULT_POOL_KB = 8192;

struct free_deleter {
  void operator()(uint8_t* p) const { std::free(p); }
};

struct ems_handle_record {
  bool used = false;
  int pages = 0;
  // Zero-filled by the system as it is first touched (calloc of a large
  // block maps fresh pages without writing them).
  std::unique_ptr<uint8_t, free_deleter> storage;
  std::vector<bool> written;  // the page's storage holds what was written to it
  uint8_t* page(int logical) { return storage.get() + static_cast<size_t>(logical) * EMS_PAGE_SIZE; }
};

struct physical_page {
  int handle = -1;  // -1: nothing mapped
  int logical = -1;
};

struct ems_state {
  bool pool_known = false;
  int pool_pages = 0;
  int owned_pages = 0;
  ems_handle_record handles[MAX_HANDLES + 1];
  physical_page mapped[EMS_PHYSICAL_PAGES];
};

ems_state state;
alignas(64) uint8_t frame[EMS_PHYSICAL_PAGES][EMS_PAGE_SIZE];

void know_pool() {
  if (state.pool_known) return;
  state.pool_known = true;
  long kb = DEFAULT_POOL_KB;
  if (const char* text = std::getenv("TARN_EMS_KB")) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end != text && v >= 0) kb = v;
  }
  long pages = kb / (EMS_PAGE_SIZE / 1024);
  state.pool_pages = static_cast<int>(pages > MAX_POOL_PAGES ? MAX_POOL_PAGES : pages);
}

bool handle_valid(int handle) {
  return handle >= 1 && handle <= MAX_HANDLES && state.handles[handle].used;
}

// Copies the frame back to the page it shows and leaves the physical page
// showing nothing (its bytes stay as they were).
bool all_zero(const uint8_t* p) {
  for (size_t i = 0; i < EMS_PAGE_SIZE; ++i)
    if (p[i]) return false;
  return true;
}

void unmap(int physical) {
  physical_page& m = state.mapped[physical];
  if (m.handle >= 0) {
    ems_handle_record& h = state.handles[m.handle];
    // A page never written and still all zero stays untouched.
    if (h.written[static_cast<size_t>(m.logical)] || !all_zero(frame[physical])) {
      std::memcpy(h.page(m.logical), frame[physical], EMS_PAGE_SIZE);
      h.written[static_cast<size_t>(m.logical)] = true;
    }
  }
  m = physical_page{};
}

void release_all() {
  for (int p = 0; p < EMS_PHYSICAL_PAGES; ++p) state.mapped[p] = physical_page{};
  for (auto& h : state.handles) h = ems_handle_record{};
  state.owned_pages = 0;
}

}  // namespace

int ems_present() {
  know_pool();
  return state.pool_pages > 0;
}

int ems_free_pages() {
  know_pool();
  return state.pool_pages - state.owned_pages;
}

int ems_total_pages() {
  know_pool();
  return state.pool_pages;
}

int ems_allocate(int pages, int* handle) {
  know_pool();
  if (pages <= 0) return EMS_ZERO_PAGES;
  if (pages > state.pool_pages) return EMS_TOO_MANY_PAGES;
  if (pages > state.pool_pages - state.owned_pages) return EMS_NOT_ENOUGH_FREE;
  int h = 1;
  while (h <= MAX_HANDLES && state.handles[h].used) ++h;
  if (h > MAX_HANDLES) return EMS_NO_HANDLE;
  ems_handle_record& record = state.handles[h];
  record.storage.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pages), EMS_PAGE_SIZE)));
  if (!record.storage) return EMS_NOT_ENOUGH_FREE;
  record.written.assign(static_cast<size_t>(pages), false);
  record.pages = pages;
  record.used = true;
  state.owned_pages += pages;
  *handle = h;
  return EMS_OK;
}

int ems_map(int handle, int logical, int physical) {
  if (!handle_valid(handle)) return EMS_BAD_HANDLE;
  if (physical < 0 || physical >= EMS_PHYSICAL_PAGES) return EMS_BAD_PHYSICAL;
  if (logical == -1) {  // unmap request
    unmap(physical);
    return EMS_OK;
  }
  ems_handle_record& record = state.handles[handle];
  if (logical < 0 || logical >= record.pages) return EMS_BAD_LOGICAL;
  physical_page& m = state.mapped[physical];
  if (m.handle == handle && m.logical == logical) return EMS_OK;
  // A page shown in two physical pages would split into two copies; the
  // older view is given up instead.
  for (int q = 0; q < EMS_PHYSICAL_PAGES; ++q) {
    if (q != physical && state.mapped[q].handle == handle && state.mapped[q].logical == logical)
      unmap(q);
  }
  unmap(physical);
  if (record.written[static_cast<size_t>(logical)]) {
    std::memcpy(frame[physical], record.page(logical), EMS_PAGE_SIZE);
  } else {
    std::memset(frame[physical], 0, EMS_PAGE_SIZE);
  }
  m.handle = handle;
  m.logical = logical;
  return EMS_OK;
}

uint8_t* ems_frame(int physical) {
  if (physical < 0 || physical >= EMS_PHYSICAL_PAGES) return nullptr;
  return frame[physical];
}

void ems_release(int handle) {
  if (!handle_valid(handle)) return;
  for (auto& m : state.mapped) {
    if (m.handle == handle) m = physical_page{};
  }
  state.owned_pages -= state.handles[handle].pages;
  state.handles[handle] = ems_handle_record{};
}

int ems_written_pages() {
  int n = 0;
  for (const auto& h : state.handles)
    for (bool w : h.written) n += w ? 1 : 0;
  return n;
}

void ems_set_pool_pages(int pages) {
  release_all();
  state.pool_known = true;
  if (pages < 0) pages = 0;
  state.pool_pages = pages > MAX_POOL_PAGES ? MAX_POOL_PAGES : pages;
}

void ems_reset() {
  release_all();
  state.pool_known = false;
  state.pool_pages = 0;
}
