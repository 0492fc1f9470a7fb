// Test helper for the block store: a fresh store per test with a chosen
// amount of expanded memory, with or without a swap file (in a private TMP),
// and with ordinary memory available or used up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "core/block_store.h"

class BlockStoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the store: `ems_pages` of expanded memory, a swap file in tmp_
  // or none, ordinary memory left or used up.
  void start(int ems_pages, bool swap, bool ordinary);
  void restart(int ems_pages, bool swap, bool ordinary);
  void lift_memory_cap();
  // Names in TMP, the swap file's folder.
  std::vector<std::string> tmp_entries() const;

  temp_dir tmp_;

 private:
  void* filler_ = nullptr;
};

// A block holding known random bytes.
struct held_block {
  block_ref ref;
  std::vector<uint8_t> bytes;

  // Allocates (size as for block_alloc) and fills it; a null ref when there
  // was no room.
  static held_block make(int size, unsigned seed);
  // Writes the bytes again (after they were changed).
  void fill();
  bool intact() const;
};
