// The paged block store. Ordinary-memory blocks are reached through a table
// of addresses (the handle holds the index); EMS pages are seen through the
// four physical pages of the page frame; swap-file pages through four frames
// in ordinary memory. For each EMS and swap page the store remembers the
// largest free block, so that searches pass over full pages without bringing
// them in; the pages chosen are the ones a full first-fit search would choose.
//
// The swap file is unlinked as soon as it is created: the open descriptor
// keeps it alive, and nothing is left behind however the program ends.
#include "core/block_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "core/block_store_page.h"
#include "core/messages.h"

namespace {

constexpr int FRAMES = 4;
constexpr int MAX_EMS_PAGES = 32767;    // where = page + 1 is 16-bit signed
constexpr long MAX_SWAP_PAGES = 65536;  // the page number is loc_a
constexpr int PREPARED_SWAP_PAGES = 4;

struct ordinary_block {
  uint8_t* data;
  int size;
};

struct swap_frame {
  uint8_t* buffer = nullptr;  // the page, then the dirty flag byte
  long page = -1;             // -1: holds none
  int locks = 0;
  uint64_t used = 0;  // larger: more recently used
};

struct ems_frame_use {
  int page = -1;
  int locks = 0;
  uint64_t used = 0;
};

struct block_store_state {
  bool initialised = false;  // block_store_init: paged storage may be used
  bool paging_set_up = false;  // the swap file and expanded memory are set up
  int program = BLOCK_STORE_SHAPEWRIGHT;
  uint64_t clock = 0;

  // Index 0 is never handed out, so an all-zero handle stays null.
  std::vector<ordinary_block> ordinary{ordinary_block{nullptr, 0}};
  std::vector<uint32_t> ordinary_unused;

  int swap_fd = -1;
  std::string swap_name;
  swap_frame frames[FRAMES];
  long swap_pages = 0;
  long swap_search = 0;     // the page where the last swap search ended
  int swap_search_from = 0; // header offset after the last block found there
  std::vector<uint16_t> swap_largest;

  int ems_handle = -1;
  int ems_pages = 0;
  ems_frame_use physical[FRAMES];
  int ems_search = 0;  // == ems_pages after a search found no room
  std::vector<uint16_t> ems_largest;
  std::vector<uint8_t> ems_formatted;  // per page: formatted for blocks

  long paged_free = 0;
  int disk_full = 0;
  int paged_mode = 0;
};

block_store_state state;
bool exit_handler_registered = false;

uint8_t& dirty_flag(swap_frame& f) { return f.buffer[BLOCK_PAGE_SIZE]; }

// ---- stops for handles that point nowhere

[[noreturn]] void bad_ems_handle() {
  if (state.program == BLOCK_STORE_MOTARNEX) internal_error(93);
  fatal("null eptr");
}

[[noreturn]] void bad_swap_handle() {
  if (state.program == BLOCK_STORE_MOTARNEX) internal_error(94);
  fatal("null dptr");
}

bool data_offset_valid(int offset) {
  return offset >= BLOCK_HEADER_SIZE && offset <= BLOCK_PAGE_SIZE;
}

// ---- swap file

bool write_page(const uint8_t* page, long number) {
  size_t done = 0;
  off_t at = static_cast<off_t>(number) * BLOCK_PAGE_SIZE;
  while (done < BLOCK_PAGE_SIZE) {
    ssize_t n = pwrite(state.swap_fd, page + done, BLOCK_PAGE_SIZE - done,
                       at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool read_page(uint8_t* page, long number) {
  size_t done = 0;
  off_t at = static_cast<off_t>(number) * BLOCK_PAGE_SIZE;
  while (done < BLOCK_PAGE_SIZE) {
    ssize_t n = pread(state.swap_fd, page + done, BLOCK_PAGE_SIZE - done,
                      at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int swap_frame_of(long page) {
  for (int f = 0; f < FRAMES; ++f)
    if (state.frames[f].page == page) return f;
  return -1;
}

// The least recently used unlocked frame, its dirty page written back. A
// page whose write-back fails stays in its frame (its data is nowhere else)
// and the next candidate is tried.
int swap_take_frame() {
  bool refused[FRAMES] = {};
  for (;;) {
    int best = -1;
    for (int f = 0; f < FRAMES; ++f) {
      const swap_frame& c = state.frames[f];
      if (c.locks == 0 && !refused[f] && (best < 0 || c.used < state.frames[best].used))
        best = f;
    }
    if (best < 0) {
      bool any_refused = refused[0] || refused[1] || refused[2] || refused[3];
      if (any_refused) fatal(TXT_WRITE_FAILURE, state.swap_name.c_str());
      internal_error(98);
    }
    swap_frame& f = state.frames[best];
    if (f.page >= 0 && dirty_flag(f)) {
      if (!write_page(f.buffer, f.page)) {
        state.disk_full = 1;
        refused[best] = true;
        continue;
      }
    }
    dirty_flag(f) = 0;
    f.page = -1;
    return best;
  }
}

int swap_bring_in(long page) {
  int f = swap_frame_of(page);
  if (f < 0) {
    f = swap_take_frame();
    if (!read_page(state.frames[f].buffer, page)) fatal(TXT_READ_FAILURE, state.swap_name.c_str());
    state.frames[f].page = page;
  }
  state.frames[f].used = ++state.clock;
  return f;
}

// A new empty page at the end of the file, in a frame; -1 when the file
// cannot grow.
int swap_append() {
  if (state.disk_full || state.swap_pages >= MAX_SWAP_PAGES) return -1;
  int f = swap_take_frame();
  swap_frame& frame = state.frames[f];
  page_format(frame.buffer);
  if (!write_page(frame.buffer, state.swap_pages)) {
    state.disk_full = 1;
    return -1;
  }
  frame.page = state.swap_pages++;
  frame.used = ++state.clock;
  state.swap_largest.push_back(BLOCK_MAX_SIZE);
  return f;
}

void release_frames() {
  for (auto& f : state.frames) {
    memory_free(f.buffer);
    f = swap_frame{};
  }
}

void close_swap() {
  if (state.swap_fd >= 0) close(state.swap_fd);
  state.swap_fd = -1;
  state.swap_pages = 0;
  state.swap_largest.clear();
}

// The frames come from ordinary memory at block_store_init, while there is
// some: by the time the swap file is needed, ordinary memory may be gone.
// Without a temporary folder they are not taken.
void reserve_swap_frames() {
  if (dos_temp_dir()[0] == '\0') return;
  for (auto& f : state.frames) {
    f.buffer = static_cast<uint8_t*>(memory_alloc(BLOCK_PAGE_SIZE + 1));
    if (!f.buffer) {
      release_frames();
      return;
    }
  }
}

void open_swap() {
  if (!state.frames[0].buffer) return;
  std::string dir = dos_temp_dir();
  std::string name = dir + "/tmpXXXXXX";
  int fd = dir.empty() ? -1 : mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    release_frames();
    return;
  }
  unlink(name.c_str());
  state.swap_fd = fd;
  state.swap_name = name;
  for (int f = 0; f < PREPARED_SWAP_PAGES; ++f) {
    swap_frame& frame = state.frames[f];
    page_format(frame.buffer);
    if (!write_page(frame.buffer, f)) {
      close_swap();
      release_frames();
      return;
    }
    frame.page = f;
    dirty_flag(frame) = 0;
    frame.used = ++state.clock;
  }
  state.swap_pages = PREPARED_SWAP_PAGES;
  state.swap_largest.assign(PREPARED_SWAP_PAGES, BLOCK_MAX_SIZE);
}

// ---- expanded memory

int ems_map_page(int page) {
  for (int p = 0; p < FRAMES; ++p) {
    if (state.physical[p].page == page) {
      state.physical[p].used = ++state.clock;
      return p;
    }
  }
  int best = -1;
  for (int p = 0; p < FRAMES; ++p) {
    const ems_frame_use& c = state.physical[p];
    if (c.locks == 0 && (best < 0 || c.used < state.physical[best].used)) best = p;
  }
  if (best < 0) internal_error(97);
  if (ems_map(state.ems_handle, page, best) != 0) bad_ems_handle();
  state.physical[best].page = page;
  state.physical[best].used = ++state.clock;
  return best;
}

void open_ems() {
  if (!ems_present()) return;
  int pages = ems_free_pages();
  if (pages > MAX_EMS_PAGES) pages = MAX_EMS_PAGES;
  if (pages <= 0) return;
  int handle = -1;
  if (ems_allocate(pages, &handle) != 0) return;
  state.ems_handle = handle;
  state.ems_pages = pages;
  // Pages are formatted when a block is first put in them, so that the
  // pool is not touched before it is used; an unformatted page counts as
  // wholly free.
  state.ems_formatted.assign(static_cast<size_t>(pages), 0);
  state.ems_largest.assign(static_cast<size_t>(pages), BLOCK_MAX_SIZE);
  state.paged_free = static_cast<long>(pages) * BLOCK_MAX_SIZE;
}

void close_ems() {
  if (state.ems_handle >= 0) ems_release(state.ems_handle);
  state.ems_handle = -1;
  state.ems_pages = 0;
  state.ems_largest.clear();
  state.ems_formatted.clear();
  for (auto& p : state.physical) p = ems_frame_use{};
}

// The swap file and the expanded-memory pages are set up when paged storage
// is first needed or asked about, not at block_store_init: a run that keeps
// every block in ordinary memory creates no file and formats no page.
void set_up_paging() {
  if (!state.initialised || state.paging_set_up) return;
  state.paging_set_up = true;
  open_swap();
  open_ems();
}

void release_at_exit() {
  close_swap();
  close_ems();
}

// ---- allocation in each kind of memory

void* ordinary_alloc(int n, block_ref* ref) {
  auto* data = static_cast<uint8_t*>(memory_alloc(static_cast<size_t>(n)));
  if (!data) return nullptr;
  uint32_t index;
  if (!state.ordinary_unused.empty()) {
    index = state.ordinary_unused.back();
    state.ordinary_unused.pop_back();
    state.ordinary[index] = ordinary_block{data, n};
  } else {
    index = static_cast<uint32_t>(state.ordinary.size());
    state.ordinary.push_back(ordinary_block{data, n});
  }
  ref->where = 0;
  ref->loc_a = static_cast<uint16_t>(index & 0xFFFF);
  ref->loc_b = static_cast<uint16_t>(index >> 16);
  return data;
}

void* ems_alloc(int n, block_ref* ref) {
  if (state.ems_pages == 0) return nullptr;
  if (n <= state.paged_free) {
    int start = state.ems_search % state.ems_pages;
    for (int i = 0; i < state.ems_pages; ++i) {
      int page = (start + i) % state.ems_pages;
      if (state.ems_largest[page] < n) continue;
      uint8_t* base = ems_frame(ems_map_page(page));
      if (!state.ems_formatted[static_cast<size_t>(page)]) {
        page_format(base);
        state.ems_formatted[static_cast<size_t>(page)] = 1;
      }
      int taken = 0;
      int offset = page_take(base, 0, n, &taken);
      if (offset == 0) continue;
      state.ems_largest[page] = static_cast<uint16_t>(page_largest_free(base));
      state.ems_search = page;
      state.paged_free -= taken;
      state.paged_mode = 1;
      ref->where = static_cast<int16_t>(page + 1);
      ref->loc_a = static_cast<uint16_t>(offset);
      ref->loc_b = 0;
      return base + offset;
    }
  }
  state.ems_search = state.ems_pages;
  return nullptr;
}

void* swap_taken(int f, int offset, block_ref* ref) {
  swap_frame& frame = state.frames[f];
  long page = frame.page;
  dirty_flag(frame) = 1;
  state.swap_largest[static_cast<size_t>(page)] =
      static_cast<uint16_t>(page_largest_free(frame.buffer));
  state.swap_search = page;
  state.swap_search_from = offset + get_u16(frame.buffer + offset - 2);
  state.paged_mode = -1;
  ref->where = -1;
  ref->loc_a = static_cast<uint16_t>(page);
  ref->loc_b = static_cast<uint16_t>(offset);
  return frame.buffer + offset;
}

void* swap_alloc(int n, block_ref* ref) {
  if (state.swap_fd < 0) return nullptr;
  int taken = 0;
  for (long i = 0; i < state.swap_pages; ++i) {
    long page = (state.swap_search + i) % state.swap_pages;
    if (state.swap_largest[static_cast<size_t>(page)] < n) continue;
    int f = swap_bring_in(page);
    int offset = page_take(state.frames[f].buffer, i == 0 ? state.swap_search_from : 0, n, &taken);
    if (offset != 0) return swap_taken(f, offset, ref);
  }
  int f = swap_append();
  if (f < 0) return nullptr;
  return swap_taken(f, page_take(state.frames[f].buffer, 0, n, &taken), ref);
}

void* alloc_anywhere(int n, bool skip_ordinary, block_ref* ref) {
  if (!skip_ordinary && state.paged_mode == 0) {
    if (void* p = ordinary_alloc(n, ref)) {
      state.paged_mode = 0;
      return p;
    }
  }
  set_up_paging();
  bool ems_tried = false;
  if (state.ems_search < state.ems_pages) {
    ems_tried = true;
    if (void* p = ems_alloc(n, ref)) return p;
  }
  if (void* p = swap_alloc(n, ref)) return p;
  if (!ems_tried) {
    if (void* p = ems_alloc(n, ref)) return p;
  }
  return nullptr;
}

// ---- finding a block's page

uint8_t* ems_page_of(const block_ref* ref, int* page) {
  *page = ref->where - 1;
  if (*page >= state.ems_pages || !data_offset_valid(ref->loc_a)) bad_ems_handle();
  return ems_frame(ems_map_page(*page));
}

int swap_frame_for(const block_ref* ref) {
  if (ref->where != -1 || ref->loc_a >= state.swap_pages || !data_offset_valid(ref->loc_b))
    bad_swap_handle();
  return swap_bring_in(ref->loc_a);
}

ordinary_block* ordinary_of(const block_ref* ref) {
  uint32_t index = ref->loc_a | (static_cast<uint32_t>(ref->loc_b) << 16);
  if (index == 0 || index >= state.ordinary.size() || !state.ordinary[index].data) return nullptr;
  return &state.ordinary[index];
}

}  // namespace

void block_ref_put(uint8_t* p, const block_ref& r) {
  put_i16(p, r.where);
  put_u16(p + 2, r.loc_a);
  put_u16(p + 4, r.loc_b);
}

block_ref block_ref_get(const uint8_t* p) {
  block_ref r;
  r.where = get_i16(p);
  r.loc_a = get_u16(p + 2);
  r.loc_b = get_u16(p + 4);
  return r;
}

void block_store_set_program(int program) { state.program = program; }

void block_store_init() {
  if (state.initialised) return;
  state.initialised = true;
  reserve_swap_frames();
  if (!exit_handler_registered) {
    exit_handler_registered = true;
    std::atexit(release_at_exit);
  }
}

void* block_alloc(int size, block_ref* ref) {
  *ref = block_ref{};
  long n = size < 0 ? -static_cast<long>(size) : size;
  if (n > BLOCK_MAX_SIZE) return nullptr;
  int mode_before = state.paged_mode;
  void* p = alloc_anywhere(static_cast<int>(n), size < 0, ref);
  if (!p) *ref = block_ref{};
  if (size < 0) state.paged_mode = mode_before;
  return p;
}

void block_free(block_ref* ref) {
  if (block_is_null(*ref)) return;
  if (ref->where == 0) {
    ordinary_block* b = ordinary_of(ref);
    if (!b) return;
    memory_free(b->data);
    *b = ordinary_block{nullptr, 0};
    state.ordinary_unused.push_back(ref->loc_a | (static_cast<uint32_t>(ref->loc_b) << 16));
  } else if (ref->where > 0) {
    int page = 0;
    uint8_t* base = ems_page_of(ref, &page);
    int gained = page_release(base, ref->loc_a);
    if (gained < 0) return;
    state.paged_free += gained;
    state.ems_largest[page] = static_cast<uint16_t>(page_largest_free(base));
    if (page < state.ems_search) state.ems_search = page;
  } else {
    swap_frame& frame = state.frames[swap_frame_for(ref)];
    int gained = page_release(frame.buffer, ref->loc_b);
    if (gained < 0) return;
    dirty_flag(frame) = 1;
    long page = ref->loc_a;
    state.swap_largest[static_cast<size_t>(page)] =
        static_cast<uint16_t>(page_largest_free(frame.buffer));
    // The search must restart at a block boundary: the freed block may have
    // swallowed the block the search was to resume at.
    int header = ref->loc_b - BLOCK_HEADER_SIZE;
    if (page < state.swap_search) {
      state.swap_search = page;
      state.swap_search_from = 0;
    } else if (page == state.swap_search && header < state.swap_search_from) {
      state.swap_search_from = header;
    }
  }
  state.paged_mode = 0;
}

void* block_map(const block_ref* ref, int for_write) {
  if (ref->where == 0) {
    uint32_t index = ref->loc_a | (static_cast<uint32_t>(ref->loc_b) << 16);
    return index < state.ordinary.size() ? state.ordinary[index].data : nullptr;
  }
  if (ref->where > 0) {
    int page = 0;
    return ems_page_of(ref, &page) + ref->loc_a;
  }
  swap_frame& frame = state.frames[swap_frame_for(ref)];
  if (for_write) dirty_flag(frame) = 1;
  return frame.buffer + ref->loc_b;
}

void block_lock(const block_ref* ref) {
  if (ref->where > 0) {
    for (auto& p : state.physical) {
      if (p.page == ref->where - 1) {
        ++p.locks;
        p.used = ++state.clock;
      }
    }
  } else if (ref->where == -1) {
    int f = swap_frame_of(ref->loc_a);
    if (f >= 0) {
      ++state.frames[f].locks;
      state.frames[f].used = ++state.clock;
    }
  }
}

void block_unlock(const block_ref* ref) {
  if (ref->where > 0) {
    for (auto& p : state.physical)
      if (p.page == ref->where - 1 && p.locks > 0) --p.locks;
  } else if (ref->where == -1) {
    int f = swap_frame_of(ref->loc_a);
    if (f >= 0 && state.frames[f].locks > 0) --state.frames[f].locks;
  }
}

void block_mark_dirty(const block_ref* ref) {
  if (ref->where != -1) return;
  int f = swap_frame_of(ref->loc_a);
  if (f >= 0) dirty_flag(state.frames[f]) = 1;
}

void block_clear(block_ref* ref) { *ref = block_ref{}; }

long paged_free_bytes() {
  set_up_paging();
  return state.paged_free;
}

int paged_mode() { return state.paged_mode; }

int block_store_disk_full() { return state.disk_full; }

int block_size(const block_ref* ref) {
  if (ref->where == 0) {
    ordinary_block* b = ordinary_of(ref);
    return b ? b->size : 0;
  }
  const uint8_t* data = static_cast<const uint8_t*>(block_map(ref, 0));
  return get_u16(data - 2);
}

int block_store_ems_pages() {
  set_up_paging();
  return state.ems_pages;
}

long block_store_swap_pages() {
  set_up_paging();
  return state.swap_pages;
}

const char* block_store_swap_file() {
  set_up_paging();
  return state.swap_fd >= 0 ? state.swap_name.c_str() : "";
}

void block_store_reset() {
  for (auto& b : state.ordinary) memory_free(b.data);
  close_swap();
  release_frames();
  close_ems();
  state = block_store_state{};
}
