// The data model fixture: a clean layer table, block store, set table and far table per test.
#include "tests/data/data_fixture.h"

#include <cstdlib>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/record_walk.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "tests/support/test_services.h"
#include "tests/support/set_images.h"

// Gives each test a reset data model with no memory cap and no expanded memory, and clears it
// again afterwards. The block store is not started here: a test calls start_store with the tiers
// it needs. Lists and racks built for a test are kept in images_, and the set table is given their
// addresses. chain_records reads back what a layer holds and checks the block links on the way.
void DataTest::SetUp() {
  reset_all();
  install_test_services();
  memory_set_limit(0);
  ems_set_pool_pages(0);
}

// The images install_list and install_rack put in the sets are the test's
// own: they are forgotten before the reset frees the data model's.
void DataTest::TearDown() {
  for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
  aperture_sets_reset();
  reset_all();
  unsetenv("TMP");
}

void DataTest::start_store(int ems_pages, bool swap, size_t ordinary_bytes) {
  ems_set_pool_pages(ems_pages);
  // Without a swap file TMP names a path the fixture never creates. It must be set before
  // block_store_init.
  std::string dir = swap ? tmp_.path() : tmp_.file("missing");
  setenv("TMP", dir.c_str(), 1);
  block_store_init();
  // Set after the store has started, so that its own memory isn't charged against the cap.
  if (ordinary_bytes) memory_set_limit(memory_in_use() + ordinary_bytes);
}

aperture_entry make_entry(int type, int32_t x, int32_t y) {
  aperture_entry e;
  e.type_byte = static_cast<uint8_t>(type);
  e.set_x(x);
  e.set_y(y);
  return e;
}

uint8_t* DataTest::install_list(int set, const std::vector<aperture_entry>& entries) {
  images_.push_back(list_image(entries));
  // The address stays good when images_ grows later, as moving an inner vector keeps its buffer.
  aperture_set_install(set, images_.back().data());
  return images_.back().data();
}

uint8_t* DataTest::install_rack(const std::vector<int32_t>& diameters) {
  images_.push_back(rack_image(diameters));
  aperture_set_install(RACK_SET, images_.back().data());
  return images_.back().data();
}

std::vector<std::vector<uint8_t>> chain_records(int layer, int kind) {
  std::vector<std::vector<uint8_t>> out;
  const layer_record& l = layer_table[layer];
  int size = record_kinds[kind].record_size;
  block_ref prev;
  walk_record_blocks(layer, kind, [&](const block_ref& ref, const uint8_t* b) {
    EXPECT_TRUE(block_prev(b) == prev) << "previous-block handle";
    EXPECT_GE(block_count(b), 0);
    EXPECT_LE(block_count(b), record_kinds[kind].per_block);
    for (int i = 0; i < block_count(b); ++i) {
      const uint8_t* r = block_record(b, kind, i);
      out.emplace_back(r, r + size);
    }
    prev = ref;
  });
  // For an empty chain `prev` is still the default handle, so the layer must hold that too.
  EXPECT_TRUE(l.last_block[kind] == prev) << "last-block handle";
  return out;
}

int chain_blocks(int layer, int kind) {
  int n = 0;
  walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t*) { ++n; });
  return n;
}
