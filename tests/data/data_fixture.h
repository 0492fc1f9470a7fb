// Test helper for the data model: a clean layer table, block store, set
// table and far table per test, a choice of memory tiers, aperture lists
// built in the test, and chain walkers that check the block links.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/aperture_records.h"
#include "data/layer_table.h"
#include "tests/support/temp_dir.h"

class DataTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the store with `ems_pages` of expanded memory and a swap file
  // (or none); ordinary memory is then capped at `ordinary_bytes` more than
  // the store itself took (0: no cap).
  void start_store(int ems_pages, bool swap, size_t ordinary_bytes);

  // Installs an aperture list of the given entries as `set`; returns its image.
  uint8_t* install_list(int set, const std::vector<aperture_entry>& entries);
  uint8_t* install_rack(const std::vector<int32_t>& diameters);

  temp_dir tmp_;
  std::vector<std::vector<uint8_t>> images_;
  std::vector<std::vector<uint8_t>> caps_;
};

aperture_entry make_entry(int type, int32_t x, int32_t y = 0);

// Every record of a layer's chain of `kind`, in chain order, as raw bytes.
// Checks the chain: prev/next links, the last-block handle and block count.
std::vector<std::vector<uint8_t>> chain_records(int layer, int kind);
// Number of blocks in the chain (walked).
int chain_blocks(int layer, int kind);
