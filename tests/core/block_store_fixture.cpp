// The block store fixture: a fresh store per test with the memory tiers it asks for.
#include "tests/core/block_store_fixture.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "core/core_library.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "platform/platform_library.h"
#include "core/messages.h"

// Builds the block store afresh for a test from the memory tiers it names, and makes blocks whose
// contents can be compared later. The resets come first, then the pool size and TMP, which must be
// in place before block_store_init; the cap on ordinary memory goes on last. A held_block keeps
// its own copy of the bytes it wrote through block_map, so a later mapping can be compared with
// it.
void BlockStoreTest::SetUp() {
  core_reset();
  platform_reset();
  memory_set_limit(0);
  ems_set_pool_pages(0);
}

void BlockStoreTest::TearDown() {
  core_reset();
  lift_memory_cap();
  platform_reset();
  unsetenv("TMP");
}

void BlockStoreTest::start(int ems_pages, bool swap, bool ordinary) {
  ems_set_pool_pages(ems_pages);
  std::string dir = swap ? tmp_.path() : tmp_.file("missing");
  setenv("TMP", dir.c_str(), 1);
  block_store_init();
  // A cap already in force at block_store_init could leave no room for the frames, so it follows.
  if (!ordinary) {
    memory_set_limit(1);
    filler_ = memory_alloc(1);  // nothing at all is left
  }
}

void BlockStoreTest::restart(int ems_pages, bool swap, bool ordinary) {
  block_store_reset();
  lift_memory_cap();
  start(ems_pages, swap, ordinary);
}

void BlockStoreTest::lift_memory_cap() {
  memory_free(filler_);
  filler_ = nullptr;
  memory_set_limit(0);
}

std::vector<std::string> BlockStoreTest::tmp_entries() const {
  std::vector<std::string> names;
  if (DIR* d = opendir(tmp_.path().c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

held_block held_block::make(int size, unsigned seed) {
  held_block h;
  std::mt19937 random(seed);
  h.bytes.resize(static_cast<size_t>(size < 0 ? -size : size));
  for (auto& b : h.bytes) b = static_cast<uint8_t>(random());
  if (block_alloc(size, &h.ref)) h.fill();
  return h;
}

void held_block::fill() {
  auto* p = static_cast<uint8_t*>(block_map(&ref, 1));
  std::memcpy(p, bytes.data(), bytes.size());
}

bool held_block::intact() const {
  // Mapped for reading, so a comparison does not mark the page for writing back.
  const auto* p = static_cast<const uint8_t*>(block_map(&ref, 0));
  return std::memcmp(p, bytes.data(), bytes.size()) == 0;
}
