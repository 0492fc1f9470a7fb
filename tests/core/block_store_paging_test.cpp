// Blocks moving between the frames, expanded memory and the swap file:
// round trips, locking, write-back, the swap file's life and the stops for
// exhausted frames and bad handles.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ems.h"
#include "platform/memory.h"
#include "tests/core/block_store_fixture.h"
#include "core/block_store.h"
#include "core/messages.h"

namespace {

using BlockStoreDeathTest = BlockStoreTest;

// fatal() prints on standard output; death tests read standard error.
void stdout_to_stderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

// Pushes more blocks through the store than its four frames can show at once, and compares their
// bytes after the pages have left and come back. Tests pick the tiers with start or restart,
// allocate through held_block::make and map blocks in an order that forces pages out. page_of
// tells which page a paged block landed on: where minus one for expanded memory, so where 3 is
// page 2, or loc_a for the swap file. Fatal stops run in a child process, so the parent's store
// carries on unchanged.
int page_of(const block_ref& r) { return r.where > 0 ? r.where - 1 : r.loc_a; }

struct RoundTripCase {
  const char* name;
  int ems_pages;
  bool swap;
  size_t ordinary_bytes;  // ordinary memory left for blocks
  int block_size_max;     // sizes 1..max, every tenth block 8000 or more
  bool expect_ordinary, expect_ems, expect_swap;
};
const RoundTripCase round_trips[] = {
    {"expanded memory", 96, false, 0, 2000, false, true, false},
    {"swap file", 0, true, 0, 2000, false, false, true},
    {"expanded memory, then swap file", 6, true, 0, 2000, false, true, true},
    {"ordinary memory, then swap file", 0, true, 64 * 1024, 4092, true, false, true},
    {"all three", 8, true, 32 * 1024, 4092, true, true, true},
};

// Mixes allocations with frees at random, then compares the surviving blocks forwards and
// backwards. The fixed seeds make a failing step repeatable.
TEST_F(BlockStoreTest, RandomDataSurvivesAllocationAndFreeingInEveryKindOfMemory) {
  for (const RoundTripCase& c : round_trips) {
    SCOPED_TRACE(c.name);
    restart(c.ems_pages, c.swap, c.ordinary_bytes > 0);
    // The cap is set on top of what is in use after the restart, so that memory does not eat into
    // the bytes meant for blocks.
    if (c.ordinary_bytes) memory_set_limit(memory_in_use() + c.ordinary_bytes);
    std::mt19937 random(1234);
    std::vector<held_block> held;
    std::set<int> ems_pages_used;
    int kinds[3] = {0, 0, 0};  // ordinary, expanded memory, swap
    for (unsigned i = 0; i < 600; ++i) {
      // About three steps in ten free a random block instead, which leaves holes for later
      // allocations to fill.
      if (!held.empty() && random() % 10 < 3) {
        size_t victim = random() % held.size();
        ASSERT_TRUE(held[victim].intact()) << "block " << victim;
        block_free(&held[victim].ref);
        held.erase(held.begin() + static_cast<long>(victim));
        continue;
      }
      // Every tenth step asks for 8000 to 16,380 bytes (8000 + 8380), the upper end being the
      // largest block a page can hold.
      int size = i % 10 == 9 ? 8000 + static_cast<int>(random() % 8381)
                             : 1 + static_cast<int>(random() % c.block_size_max);
      held.push_back(held_block::make(size, i));
      const block_ref& r = held.back().ref;
      ASSERT_FALSE(block_is_null(r)) << "allocation " << i;
      kinds[r.where == 0 ? 0 : r.where > 0 ? 1 : 2]++;
      if (r.where > 0) ems_pages_used.insert(r.where - 1);
    }
    for (size_t i = 0; i < held.size(); ++i) ASSERT_TRUE(held[i].intact()) << "block " << i;
    // And again in the opposite order, so every page moves in and out again.
    for (size_t i = held.size(); i-- > 0;) ASSERT_TRUE(held[i].intact()) << "block " << i;
    EXPECT_EQ(kinds[0] > 0, c.expect_ordinary);
    EXPECT_EQ(kinds[1] > 0, c.expect_ems);
    EXPECT_EQ(kinds[2] > 0, c.expect_swap);
    if (c.expect_ems) {
      // More than four pages must be in use, or they would all fit in the frames and nothing would
      // be moved.
      EXPECT_GT(ems_pages_used.size(), 4u);
    }
    if (c.expect_swap) {
      // The swap file starts with four pages, so a count above eight shows that it grew well past
      // the frames.
      EXPECT_GT(block_store_swap_pages(), 8);
    }
  }
}

struct FrameCase {
  const char* name;
  int ems_pages;
  bool swap;
  const char* all_locked;
};
const FrameCase frame_cases[] = {
    {"expanded memory", 5, false, "Internal error 97 - Contact Tesmarin Technical Support"},
    {"swap file", 0, true, "Internal error 98 - Contact Tesmarin Technical Support"},
};

// Five blocks, each filling a page of its own.
std::vector<held_block> five_pages() {
  std::vector<held_block> blocks;
  // A negative size asks for paged memory even while ordinary memory is free, and the largest size
  // leaves no room for a neighbour.
  for (unsigned i = 0; i < 5; ++i) blocks.push_back(held_block::make(-BLOCK_MAX_SIZE, i));
  return blocks;
}

// Locks four of five pages, so that the fifth has no frame to go to, then frees one frame and
// expects that one to be used.
TEST_F(BlockStoreDeathTest, MappingAFifthPageWithFourFramesLockedStops) {
  for (const FrameCase& c : frame_cases) {
    SCOPED_TRACE(c.name);
    restart(c.ems_pages, c.swap, true);
    std::vector<held_block> blocks = five_pages();
    // The steps below rely on block i being on page i.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(page_of(blocks[i].ref), i);
    void* at[4];
    for (int i = 0; i < 4; ++i) {
      at[i] = block_map(&blocks[i].ref, 0);
      block_lock(&blocks[i].ref);
    }
    // The stop happens in the child; the four locks and frames of this process stay as they are
    // for the next steps.
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          block_map(&blocks[4].ref, 0);
        },
        testing::ExitedWithCode(1), c.all_locked);
    // Locks are counted: block 0 stays locked after one of two unlocks.
    block_lock(&blocks[0].ref);
    block_unlock(&blocks[0].ref);
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          block_map(&blocks[4].ref, 0);
        },
        testing::ExitedWithCode(1), c.all_locked);
    // Block 2 had a single lock, so its frame is now the one that can be given up; blocks 0, 1 and
    // 3 still have one lock each.
    block_unlock(&blocks[2].ref);
    EXPECT_EQ(block_map(&blocks[4].ref, 0), at[2]) << "the one unlocked frame is reused";
    EXPECT_TRUE(blocks[4].intact());
    // Bringing in block 4 must not have moved the locked pages.
    for (int i : {0, 1, 3}) {
      EXPECT_EQ(block_map(&blocks[i].ref, 0), at[i]);
      EXPECT_TRUE(blocks[i].intact());
    }
    // With the locks gone, five pages share four frames again, so the loop below has to bring
    // block 2 back from where it was stored.
    block_unlock(&blocks[0].ref);
    block_unlock(&blocks[1].ref);
    block_unlock(&blocks[3].ref);
    for (auto& b : blocks) EXPECT_TRUE(b.intact());
  }
}

TEST_F(BlockStoreTest, ALockedPageStaysAtItsAddressWhileOthersComeAndGo) {
  for (const FrameCase& c : frame_cases) {
    SCOPED_TRACE(c.name);
    // Twelve blocks need twelve pages of expanded memory, more than the five in the table; the
    // swap file grows by itself.
    restart(c.ems_pages ? 12 : 0, c.swap, true);
    std::vector<held_block> blocks;
    for (unsigned i = 0; i < 12; ++i) blocks.push_back(held_block::make(-BLOCK_MAX_SIZE, i));
    // This pointer is used across many later mappings, which is valid just because the page is
    // locked.
    auto* locked = static_cast<uint8_t*>(block_map(&blocks[0].ref, 1));
    block_lock(&blocks[0].ref);
    std::memset(locked, 0x5A, 100);
    for (size_t i = 1; i < blocks.size(); ++i) {
      // Flipping a byte makes the new contents differ from what was stored, so a page that is
      // dropped without being written back is noticed.
      blocks[i].bytes[7] ^= 0xFF;
      blocks[i].fill();
    }
    EXPECT_EQ(locked[99], 0x5A);
    EXPECT_EQ(block_map(&blocks[0].ref, 0), locked);
    block_unlock(&blocks[0].ref);
    // The 0x5A bytes went straight into the mapped page, so the expected copy has to be changed to
    // match before intact is called.
    std::memset(blocks[0].bytes.data(), 0x5A, 100);
    for (auto& b : blocks) EXPECT_TRUE(b.intact());
    for (size_t i = blocks.size(); i-- > 0;) EXPECT_TRUE(blocks[i].intact());
  }
}

// Changes one byte under three kinds of mapping, forces the page out and looks at what comes back.
// A change made under a plain read mapping is lost, because the page is dropped and the older
// contents are read in again.
TEST_F(BlockStoreTest, OnlyPagesMappedForWritingOrMarkedDirtyAreWrittenBack) {
  struct Case {
    const char* how;
    int for_write;
    bool mark_dirty;
    bool change_kept;
  };
  const Case cases[] = {
      {"mapped for writing", 1, false, true},
      {"mapped for reading, then marked dirty", 0, true, true},
      {"mapped for reading", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    restart(0, true, false);
    std::vector<held_block> blocks;
    // Ordinary memory is used up and there is no expanded memory, so these positive sizes go to
    // the swap file, one block to a page.
    for (unsigned i = 0; i < 6; ++i) blocks.push_back(held_block::make(BLOCK_MAX_SIZE, i));
    for (auto& b : blocks) ASSERT_TRUE(b.intact());  // block 0 is out and clean now
    auto* p = static_cast<uint8_t*>(block_map(&blocks[0].ref, c.for_write));
    if (c.mark_dirty) block_mark_dirty(&blocks[0].ref);
    // The flipped value is bound to differ from the old one, so the comparison below tells the two
    // apart.
    uint8_t changed = static_cast<uint8_t>(p[500] ^ 0xFF);
    p[500] = changed;
    // Reading five other pages through four frames pushes page 0 out.
    for (size_t i = 1; i < blocks.size(); ++i) ASSERT_TRUE(blocks[i].intact());
    p = static_cast<uint8_t*>(block_map(&blocks[0].ref, 0));
    EXPECT_EQ(p[500] == changed, c.change_kept);
  }
}

struct BadHandleCase {
  int program;
  block_ref ref;  // the store has 2 EMS pages and 4 swap pages
  const char* message;
};
// With expanded pages 0 and 1, where 3 means page 2, one too far, and offset 2 falls inside the
// first block's 4-byte header. With swap pages 0 to 3, page 4 and page 9 are too far and offset
// 16385 is past the end of the page; where -2 is no known kind.
const BadHandleCase bad_handles[] = {
    {BLOCK_STORE_SHAPEWRIGHT, {3, 4, 0}, "null eptr"},
    {BLOCK_STORE_SHAPEWRIGHT, {1, 2, 0}, "null eptr"},
    {BLOCK_STORE_SHAPEWRIGHT, {-1, 4, 4}, "null dptr"},
    {BLOCK_STORE_SHAPEWRIGHT, {-1, 0, 16385}, "null dptr"},
    {BLOCK_STORE_SHAPEWRIGHT, {-2, 0, 4}, "null dptr"},
    {BLOCK_STORE_MOTARNEX, {3, 4, 0}, "Internal error 93 - Contact Tesmarin Technical Support"},
    {BLOCK_STORE_MOTARNEX, {-1, 9, 4}, "Internal error 94 - Contact Tesmarin Technical Support"},
};

TEST_F(BlockStoreDeathTest, AHandleBeyondThePagesInUseStops) {
  start(2, true, true);
  for (const BadHandleCase& c : bad_handles) {
    SCOPED_TRACE(c.message);
    // The program chosen here decides the wording of the stop: the same handle {3, 4, 0} gives a
    // different message under each of the two.
    block_store_set_program(c.program);
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          block_map(&c.ref, 0);
        },
        testing::ExitedWithCode(1), c.message);
    // block_free takes a handle it can change, and the table is const.
    block_ref copy = c.ref;
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          block_free(&copy);
        },
        testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(BlockStoreTest, TheSwapFileIsNeverVisibleInTmp) {
  start(0, true, true);
  EXPECT_EQ(block_store_swap_pages(), 4);
  std::vector<held_block> blocks;
  // Two blocks of 9000 bytes do not fit in one page (2 x 9004 is over 16,384), so ten blocks need
  // ten pages and the file grows from four.
  for (unsigned i = 0; i < 10; ++i) blocks.push_back(held_block::make(-9000, i));
  EXPECT_EQ(blocks[9].ref.where, -1);
  EXPECT_EQ(block_store_swap_pages(), 10);
  EXPECT_TRUE(tmp_entries().empty());
}

// Ends a child once by fatal and once by SIGINT while a block lies in the swap file, then looks
// for leftovers in TMP.
TEST_F(BlockStoreDeathTest, NothingIsLeftInTmpAfterAFatalErrorOrABreak) {
  EXPECT_EXIT(
      {
        start(0, true, false);
        held_block b = held_block::make(5000, 1);
        if (b.ref.where == -1) fatal("stop");
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        start(0, true, false);
        held_block b = held_block::make(5000, 1);
        if (b.ref.where == -1) std::raise(SIGINT);
      },
      testing::KilledBySignal(SIGINT), "");
  EXPECT_TRUE(tmp_entries().empty());
}

TEST_F(BlockStoreTest, SwapFileFolderAndItsFallbacks) {
  struct Case {
    const char* name;
    std::string tmp;  // empty: unset
    size_t memory_cap;
    long swap_pages;
  };
  // The last cap is one byte less than four frames of BLOCK_PAGE_SIZE + 1 bytes: 4 x 16,385 - 1 =
  // 65,539. Four swap pages mean the file could be set up, zero that the store does without it.
  const Case cases[] = {
      {"TMP with a trailing slash", tmp_.path() + "/", 0, 4},
      {"TMP with backslashes", tmp_.path() + "\\", 0, 4},
      {"no TMP: /tmp", "", 0, 4},
      {"TMP missing", tmp_.file("nowhere"), 0, 0},
      {"no room for the frames", tmp_.path(), 4 * (BLOCK_PAGE_SIZE + 1) - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    block_store_reset();
    lift_memory_cap();
    if (c.tmp.empty()) {
      unsetenv("TMP");
    } else {
      setenv("TMP", c.tmp.c_str(), 1);
    }
    // Measured after the old store and cap are gone but before the new store starts, so the
    // difference is what the new store holds.
    size_t before = memory_in_use();
    if (c.memory_cap) memory_set_limit(c.memory_cap);
    block_store_init();
    EXPECT_EQ(block_store_swap_pages(), c.swap_pages);
    if (c.swap_pages == 0) {
      EXPECT_EQ(memory_in_use(), before) << "frames are given back";
      block_ref r;
      // SetUp left the pool at zero pages, so without a swap file a negative size has nowhere to
      // go.
      EXPECT_EQ(block_alloc(-10, &r), nullptr);
    }
  }
  EXPECT_TRUE(tmp_entries().empty());
}

TEST_F(BlockStoreTest, AShortSwapWriteStopsTheFileGrowingButKeepsItsData) {
  // Writing past the file size limit normally raises SIGXFSZ, which would end the process;
  // ignored, it lets the write fail with an error the store can handle.
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  start(0, true, false);
  rlimit small = old_limit;
  // Lowering just the soft limit lets the process raise it again at the end.
  small.rlim_cur = 6 * BLOCK_PAGE_SIZE;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<held_block> blocks;
  // Six full-page blocks take pages 0 to 5, exactly what the limit allows.
  for (unsigned i = 0; i < 6; ++i) {
    blocks.push_back(held_block::make(BLOCK_MAX_SIZE, i));
    ASSERT_EQ(blocks.back().ref.where, -1);
  }
  EXPECT_EQ(block_store_disk_full(), 0);
  // Even 100 bytes need a seventh page now, and the attempt to add it sets the disk-full mark.
  held_block more = held_block::make(100, 9);
  EXPECT_TRUE(block_is_null(more.ref));
  EXPECT_EQ(block_store_disk_full(), 1);
  for (auto& b : blocks) EXPECT_TRUE(b.intact());
  // A hole in an existing page can still be used: the new block lands on page 3 without the file
  // growing.
  block_free(&blocks[3].ref);
  more = held_block::make(100, 9);
  EXPECT_EQ(more.ref.where, -1);
  EXPECT_EQ(page_of(more.ref), 3);
  EXPECT_TRUE(more.intact());
  // The limit and the signal handler belong to the whole process, not to the fixture, so they are
  // put back here.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
}

TEST(OrdinaryMemory, CapComesFromTheEnvironment) {
  setenv("TARN_MEM_KB", "100", 1);
  // The variable is read on reset, so it has to be set before this call.
  memory_reset();
  EXPECT_EQ(memory_limit(), 100u * 1024);
  void* p = memory_alloc(90 * 1024);
  EXPECT_NE(p, nullptr);
  // 90 KB and 20 KB together exceed the cap of 100 KB, so the second request is refused while the
  // first stays allocated.
  EXPECT_EQ(memory_alloc(20 * 1024), nullptr);
  memory_free(p);
  unsetenv("TARN_MEM_KB");
  memory_reset();
  // Zero stands for no cap.
  EXPECT_EQ(memory_limit(), 0u);
}

}  // namespace
