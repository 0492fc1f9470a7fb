// Tests of the block store: references, allocation, splitting and merging, paged memory and the
// swap file.
#include "core/block_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/ems.h"
#include "platform/memory.h"
#include "tests/core/block_store_fixture.h"

namespace {

// Pins down how the store places blocks: which tier a request goes to, which page and offset it
// gets, and how the free space changes. A positive size tries ordinary memory first and a negative
// one goes straight to paged memory; expanded memory is filled before the swap file. Expected
// numbers follow from a 16,384-byte page in which each block has a 4-byte header, leaving 16,380
// bytes for a single block. ref_bytes gives the stored form of a handle, for comparing it byte by
// byte.
std::vector<uint8_t> ref_bytes(const block_ref& r) {
  std::vector<uint8_t> b(BLOCK_REF_SIZE);
  block_ref_put(b.data(), r);
  return b;
}

TEST(BlockRef, SixLittleEndianBytes) {
  struct Case {
    block_ref ref;
    std::vector<uint8_t> bytes;
  };
  // Three 16-bit values, low byte first: 8008 is 0x1F48 and becomes 48 1F, while -1 becomes FF FF.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {{-1, 0x1234, 0xABCD}, {0xFF, 0xFF, 0x34, 0x12, 0xCD, 0xAB}},
      {{3, 8008, 0}, {0x03, 0x00, 0x48, 0x1F, 0x00, 0x00}},
      {{0, 1, 2}, {0x00, 0x00, 0x01, 0x00, 0x02, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ref_bytes(c.ref), c.bytes);
    EXPECT_TRUE(block_ref_get(c.bytes.data()) == c.ref);
  }
  block_ref r{5, 6, 7};
  block_clear(&r);
  EXPECT_TRUE(block_is_null(r));
}

TEST_F(BlockStoreTest, OrdinaryBlocksAreNeverNullAndMapToTheirAddress) {
  start(0, false, true);
  std::vector<block_ref> refs(3);
  std::vector<void*> at(3);
  for (int i = 0; i < 3; ++i) {
    at[i] = block_alloc(100 + i, &refs[i]);
    ASSERT_NE(at[i], nullptr);
    EXPECT_EQ(refs[i].where, 0);
    EXPECT_FALSE(block_is_null(refs[i]));
    // An ordinary block has no frame; mapping it gives back the address it was allocated at.
    EXPECT_EQ(block_map(&refs[i], 1), at[i]);
    EXPECT_EQ(block_size(&refs[i]), 100 + i);
  }
  EXPECT_FALSE(refs[0] == refs[1]);
  EXPECT_EQ(paged_mode(), 0);
  block_free(&refs[1]);
  block_free(&refs[1]);  // a second release of the same handle does nothing
  block_ref again;
  ASSERT_NE(block_alloc(50, &again), nullptr);
  EXPECT_FALSE(block_is_null(again));
  // Freeing and allocating around it must leave the first block where it was.
  EXPECT_EQ(block_map(&refs[0], 0), at[0]);
  block_ref null_ref;
  // The null handle is accepted by both calls: freeing it does nothing and mapping it gives a null
  // pointer.
  block_free(&null_ref);
  EXPECT_EQ(block_map(&null_ref, 0), nullptr);
}

// Runs on SetUp alone, without start, so block_store_init has not been called. A negative size
// then fails and leaves the handle null, although it named a block before.
TEST_F(BlockStoreTest, UninitialisedStoreUsesOrdinaryMemoryOnly) {
  block_ref r;
  ASSERT_NE(block_alloc(10, &r), nullptr);
  EXPECT_EQ(r.where, 0);
  EXPECT_EQ(block_alloc(-10, &r), nullptr);
  EXPECT_TRUE(block_is_null(r));
}

// Open descriptors of the process: the swap file is unlinked at once, so
// only its descriptor shows that it exists.
int open_descriptors() {
  // The directory being listed has a descriptor of its own that is counted as well, so compare two
  // results with each other rather than use one by itself.
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST_F(BlockStoreTest, PagedStorageIsSetUpOnFirstUseNotAtInit) {
  // Taken before the store starts, as the base for the counts below.
  const int descriptors = open_descriptors();
  start(8, true, true);
  EXPECT_EQ(ems_free_pages(), 8) << "no expanded memory taken at init";
  EXPECT_EQ(open_descriptors(), descriptors) << "no swap file at init";
  block_ref r;
  ASSERT_NE(block_alloc(100, &r), nullptr);
  EXPECT_EQ(r.where, 0);
  EXPECT_EQ(ems_free_pages(), 8) << "ordinary memory needs no paging";
  EXPECT_EQ(open_descriptors(), descriptors);
  // The negative size forces paging although ordinary memory is free. This first use sets up both
  // tiers together: the eight expanded pages are taken and the swap file is opened with four
  // pages, even though the block itself needs just page 0.
  ASSERT_NE(block_alloc(-100, &r), nullptr);
  EXPECT_EQ(r.where, 1);
  EXPECT_EQ(ems_free_pages(), 0);
  EXPECT_EQ(open_descriptors(), descriptors + 1);
  EXPECT_EQ(block_store_swap_pages(), 4);
  // After a reset the next run sets it up again on its first use.
  restart(8, true, true);
  EXPECT_EQ(ems_free_pages(), 8);
  EXPECT_EQ(open_descriptors(), descriptors);
  ASSERT_NE(block_alloc(-100, &r), nullptr);
  EXPECT_EQ(r.where, 1);
  EXPECT_EQ(open_descriptors(), descriptors + 1);
}

// Lets one test body run on both paged tiers; a test restarts the store with these settings for
// each entry.
struct KindCase {
  const char* name;
  int ems_pages;
  bool swap;
  int16_t where_of_page0;  // handle kind of the first page
};
const KindCase kinds[] = {
    {"ems", 8, false, 1},
    {"swap", 0, true, -1},
};

// The two kinds of paged handle use their fields differently: an expanded one has the page in
// where, counted from 1, and the offset in loc_a; a swap one has the page in loc_a and the offset
// in loc_b. Neither helper fits an ordinary block, whose where is 0.
int page_of(const block_ref& r) { return r.where > 0 ? r.where - 1 : r.loc_a; }
int offset_of(const block_ref& r) { return r.where > 0 ? r.loc_a : r.loc_b; }

TEST_F(BlockStoreTest, ExpandedMemoryIsTouchedOnlyWhereBlocksGo) {
  start(8, false, true);
  EXPECT_EQ(block_store_ems_pages(), 8);
  EXPECT_EQ(ems_written_pages(), 0) << "setting up paging writes no page";
  block_ref a;
  ASSERT_NE(block_alloc(-100, &a), nullptr);
  std::memset(block_map(&a, 1), 0x5A, 100);
  // Four more pages, each a block of its own: page 0 leaves the four frames.
  for (int k = 1; k <= 4; ++k) {
    block_ref r;
    // After the first block page 0 has 16,276 bytes free, too few for 16,376, so each of these
    // blocks opens the next page.
    ASSERT_NE(block_alloc(-16376, &r), nullptr) << k;
    EXPECT_EQ(page_of(r), k);
  }
  EXPECT_EQ(ems_written_pages(), 1) << "only the page that left the frames";
  // Bringing page 0 back pushes out one of pages 1 to 4, which becomes the second stored page.
  auto* back = static_cast<const uint8_t*>(block_map(&a, 0));
  EXPECT_EQ(back[0], 0x5A);
  EXPECT_EQ(back[99], 0x5A);
  EXPECT_EQ(ems_written_pages(), 2) << "pages 5-7 never touched";
}

TEST_F(BlockStoreTest, FullPageBlockFitsAFreshPageExactlyAndOneMoreByteFitsNowhere) {
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.name);
    restart(k.ems_pages, k.swap, true);
    block_ref r;
    // 16,380 bytes and the 4-byte header fill the page to its last byte, which is why even one
    // more byte has to go to page 1 below.
    ASSERT_NE(block_alloc(-BLOCK_MAX_SIZE, &r), nullptr);
    EXPECT_EQ(r.where, k.where_of_page0);
    EXPECT_EQ(page_of(r), 0);
    EXPECT_EQ(offset_of(r), BLOCK_HEADER_SIZE);
    EXPECT_EQ(block_size(&r), BLOCK_MAX_SIZE);
    block_ref next;
    ASSERT_NE(block_alloc(-1, &next), nullptr);
    EXPECT_EQ(page_of(next), 1);
    // Starts out non-null, so the test can see that a failed allocation clears the handle.
    block_ref too_big{1, 2, 3};
    EXPECT_EQ(block_alloc(-(BLOCK_MAX_SIZE + 1), &too_big), nullptr);
    EXPECT_TRUE(block_is_null(too_big));
    // The size limit holds for positive sizes too, even with ordinary memory available.
    EXPECT_EQ(block_alloc(BLOCK_MAX_SIZE + 1, &too_big), nullptr);
  }
}

// A remainder has to hold a header and at least one byte to become a free block; otherwise the
// block keeps it, and block_size reports more than was asked for. A request for 16,379 bytes
// leaves 1 byte over and so grows to 16,380.
TEST_F(BlockStoreTest, AFreeBlockIsSplitOnlyWhenMoreThanAHeaderIsLeft) {
  struct Case {
    int first, size_of_first, second, page_of_second;
  };
  const Case cases[] = {
      {16376, 16380, 1, 1},  // 4 bytes left: kept in the block
      {16375, 16375, 1, 0},  // 5 bytes left: a 1-byte free block
      {16379, 16380, 1, 1},
  };
  for (const KindCase& k : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << k.name << " " << c.first);
      restart(k.ems_pages, k.swap, true);
      block_ref a, b;
      ASSERT_NE(block_alloc(-c.first, &a), nullptr);
      EXPECT_EQ(block_size(&a), c.size_of_first);
      ASSERT_NE(block_alloc(-c.second, &b), nullptr);
      EXPECT_EQ(page_of(b), c.page_of_second);
    }
  }
}

// A freed block joins the free block after it, not the one before. Freeing b and then a folds the
// page back into one block. Freeing a first leaves it apart, since b is still in use, and the
// later release of b does not reach back to it; the extra header then costs 4 bytes and a
// full-page block has to go to page 1.
TEST_F(BlockStoreTest, FreeingSecondThenFirstMergesBothWithTheRestOfThePage) {
  struct Case {
    const char* order;
    bool second_first;
    int page_of_full_block;  // where a 16,380-byte block goes afterwards
    long ems_free_lost;      // headers still splitting the page
  };
  const Case cases[] = {
      {"second, first", true, 0, 0},
      {"first, second", false, 1, 4},
  };
  for (const KindCase& k : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << k.name << ": " << c.order);
      restart(k.ems_pages, k.swap, true);
      long free_at_start = paged_free_bytes();
      block_ref a, b;
      ASSERT_NE(block_alloc(-1000, &a), nullptr);
      ASSERT_NE(block_alloc(-1000, &b), nullptr);
      EXPECT_EQ(page_of(b), 0);
      // The first block's header and data take 1004 bytes, then comes the second header: 4 + 1000
      // + 4 = 1008.
      EXPECT_EQ(offset_of(b), 1008);
      // paged_free_bytes counts expanded memory, so the figures apply to that tier; here two
      // blocks with their headers take 2 x 1004 bytes.
      if (k.ems_pages) {
        EXPECT_EQ(paged_free_bytes(), free_at_start - 2008);
      }
      block_free(c.second_first ? &b : &a);
      block_free(c.second_first ? &a : &b);
      if (k.ems_pages) {
        EXPECT_EQ(paged_free_bytes(), free_at_start - c.ems_free_lost);
      }
      block_ref full;
      ASSERT_NE(block_alloc(-BLOCK_MAX_SIZE, &full), nullptr);
      EXPECT_EQ(page_of(full), c.page_of_full_block);
    }
  }
}

TEST_F(BlockStoreTest, WithOrdinaryMemoryGoneBlocksOf8000GoTwoToAPage) {
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.name);
    restart(k.ems_pages, k.swap, false);
    // The second block starts at 4 + 8000 + 4 = 8008 and ends at 16,008. The 376 bytes behind it
    // are too few for a third, so a new page begins.
    const int pages[] = {0, 0, 1, 1, 2};
    const int offsets[] = {4, 8008, 4, 8008, 4};
    for (int i = 0; i < 5; ++i) {
      block_ref r;
      ASSERT_NE(block_alloc(8000, &r), nullptr) << i;
      // Expanded handles count up with the page (1, 2, 3), so they are reduced to 1 before the
      // kinds are compared.
      EXPECT_EQ(r.where > 0 ? 1 : r.where, k.where_of_page0);
      EXPECT_EQ(page_of(r), pages[i]) << i;
      EXPECT_EQ(offset_of(r), offsets[i]) << i;
    }
    EXPECT_EQ(paged_mode(), k.ems_pages ? 1 : -1);
  }
}

TEST_F(BlockStoreTest, FreeBytesCountTheFreeBlocksOfExpandedMemory) {
  start(3, false, true);
  EXPECT_EQ(block_store_ems_pages(), 3);
  EXPECT_EQ(paged_free_bytes(), 3 * 16380L);
  block_ref a, b, c;
  ASSERT_NE(block_alloc(-100, &a), nullptr);
  EXPECT_EQ(paged_free_bytes(), 3 * 16380L - 104);
  // Asks for 16,276 bytes, exactly what the first block and its header left, so page 0 ends up
  // with no free block.
  ASSERT_NE(block_alloc(-16380 + 104, &c), nullptr);  // the rest of page 0
  EXPECT_EQ(page_of(c), 0);
  EXPECT_EQ(paged_free_bytes(), 2 * 16380L);
  // Four bytes would be left over, too few for a free block, so the whole 16,380 leave the count.
  ASSERT_NE(block_alloc(-16376, &b), nullptr);  // too big to split: a whole page
  EXPECT_EQ(page_of(b), 1);
  EXPECT_EQ(paged_free_bytes(), 16380L);
  block_free(&b);
  EXPECT_EQ(paged_free_bytes(), 2 * 16380L);
  // The 100 bytes come back, but the block's 4-byte header still stands between it and c and is
  // not counted.
  block_free(&a);  // merges with nothing: c follows
  EXPECT_EQ(paged_free_bytes(), 2 * 16380L + 100);
}

// Follows the paging mode: a positive size that finds no ordinary memory turns it on, and from
// then on such sizes go straight to paged memory. Freeing a block sets it back to 0, so the next
// request tries ordinary memory again.
TEST_F(BlockStoreTest, PagedModeSkipsOrdinaryMemoryUntilSomethingIsFreed) {
  start(8, true, false);
  block_ref e, s, o, t;
  ASSERT_NE(block_alloc(500, &e), nullptr);
  EXPECT_GT(e.where, 0);
  EXPECT_EQ(paged_mode(), 1);
  lift_memory_cap();
  ASSERT_NE(block_alloc(500, &t), nullptr);
  EXPECT_GT(t.where, 0) << "ordinary memory is not retried while paging";
  // One release is enough to end the mode, even though e is still in expanded memory.
  block_free(&t);
  EXPECT_EQ(paged_mode(), 0);
  ASSERT_NE(block_alloc(500, &o), nullptr);
  EXPECT_EQ(o.where, 0);
  EXPECT_EQ(paged_mode(), 0);
  // A negative size goes to paged memory and leaves the mode alone.
  ASSERT_NE(block_alloc(-500, &t), nullptr);
  EXPECT_GT(t.where, 0);
  EXPECT_EQ(paged_mode(), 0);
  // Expanded memory full: the swap file takes the block.
  std::vector<block_ref> fill;
  // Seven empty pages take two blocks each, and page 0, which already holds e and t, takes one
  // more. That makes 15 in expanded memory, and the sixteenth goes to the swap file.
  while (true) {
    block_ref r;
    ASSERT_NE(block_alloc(-8000, &r), nullptr);
    fill.push_back(r);
    if (r.where == -1) break;
  }
  EXPECT_EQ(fill.size(), 16u);
  EXPECT_EQ(paged_mode(), 0);
  ASSERT_NE(block_alloc(-(BLOCK_MAX_SIZE), &s), nullptr);
  EXPECT_EQ(s.where, -1);
  // With ordinary memory gone again, 100 bytes go to the swap file although expanded pages holding
  // two blocks still have 372 bytes free, so small holes there are not what decides the tier.
  memory_set_limit(1);
  ASSERT_NE(block_alloc(100, &s), nullptr);
  EXPECT_EQ(s.where, -1);
  EXPECT_EQ(paged_mode(), -1);
}

TEST_F(BlockStoreTest, DataLargerThanExpandedMemoryGoesOnToTheSwapFile) {
  start(4, true, false);
  std::vector<held_block> blocks;
  for (int i = 0; i < 20; ++i) {
    blocks.push_back(held_block::make(8000, static_cast<unsigned>(i)));
    ASSERT_FALSE(block_is_null(blocks.back().ref));
  }
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // Blocks 0 to 7 go two to a page, so block 7 has where 4; the other twelve fill six swap
    // pages.
    EXPECT_EQ(blocks[i].ref.where, i < 8 ? 1 + i / 2 : -1);
    EXPECT_TRUE(blocks[i].intact());
  }
  // Two blocks of 8000 leave 16,384 - 2 x 8004 - 4 = 372 bytes in each page.
  EXPECT_EQ(paged_free_bytes(), 4 * 372L);
  EXPECT_EQ(block_store_swap_pages(), 6);
}

TEST_F(BlockStoreTest, NoRoomAnywhereGivesNull) {
  start(1, false, false);
  block_ref a, b;
  // Takes the whole of the single expanded page; there is no swap file and no ordinary memory to
  // fall back on.
  ASSERT_NE(block_alloc(BLOCK_MAX_SIZE, &a), nullptr);
  EXPECT_EQ(block_alloc(2, &b), nullptr);
  EXPECT_TRUE(block_is_null(b));
  EXPECT_EQ(paged_mode(), 1);
  block_free(&a);
  EXPECT_NE(block_alloc(2, &b), nullptr);
}

// While a was allocated, the rest of the page began with a header behind it. Freeing a merges the
// two, and that header no longer marks a block. A search resumed there would read stale bytes, so
// b has to land at offset 4, the start of the page's first block.
TEST_F(BlockStoreTest, SwapSearchRestartsAtABlockBoundaryAfterAMerge) {
  start(0, true, true);
  block_ref a, b, full;
  ASSERT_NE(block_alloc(-100, &a), nullptr);
  block_free(&a);  // page 0 is one free block again
  ASSERT_NE(block_alloc(-200, &b), nullptr);
  EXPECT_EQ(page_of(b), 0);
  EXPECT_EQ(offset_of(b), 4);
  block_free(&b);
  // Fits page 0 just if freeing b merged the page into one block again.
  ASSERT_NE(block_alloc(-BLOCK_MAX_SIZE, &full), nullptr);
  EXPECT_EQ(page_of(full), 0);
}

}  // namespace
