// Tests of the expanded-memory pool: pages, handles, mapping and its size from the environment.
#include "platform/ems.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Exercises the expanded-memory pool by itself, without the block store. Pages are allocated under
// a handle, mapped into one of four physical pages and reached through ems_frame; their contents
// must follow the logical page, not the frame. SetUp gives each test a pool of eight pages and
// TearDown resets it, so no handle or page is carried over to the next test.
class Ems : public testing::Test {
 protected:
  void SetUp() override { ems_set_pool_pages(8); }
  void TearDown() override { ems_reset(); }
};

TEST_F(Ems, AllocationCountsPagesAndRejectsBadRequests) {
  EXPECT_TRUE(ems_present());
  EXPECT_EQ(ems_total_pages(), 8);
  int a = -1, b = -1, c = -1;
  EXPECT_EQ(ems_allocate(0, &a), 0x89);
  // The status tells a request larger than the whole pool (9 of 8, 0x87) from one larger than what
  // is free at the moment (4 of 3, 0x88 below).
  EXPECT_EQ(ems_allocate(9, &a), 0x87);
  ASSERT_EQ(ems_allocate(5, &a), 0);
  EXPECT_EQ(ems_free_pages(), 3);
  EXPECT_EQ(ems_allocate(4, &b), 0x88);
  ASSERT_EQ(ems_allocate(3, &b), 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(ems_free_pages(), 0);
  ems_release(a);
  EXPECT_EQ(ems_free_pages(), 5);
  ASSERT_EQ(ems_allocate(5, &c), 0);
}

TEST_F(Ems, MappingErrors) {
  int h = -1;
  ASSERT_EQ(ems_allocate(2, &h), 0);
  struct Case {
    int handle, logical, physical, status;
  };
  // The handle owns logical pages 0 and 1, and physical pages run from 0 to 3. Logical -1 unmaps
  // instead of failing, while -2 is an error like any other page outside the handle.
  const Case cases[] = {
      {h, 0, 0, 0},     {h, 1, 3, 0},     {h, 2, 0, 0x8A},  {h, -2, 0, 0x8A},
      {h, 0, 4, 0x8B},  {h, 0, -1, 0x8B}, {h + 1, 0, 0, 0x83}, {0, 0, 0, 0x83},
      {h, -1, 0, 0},  // unmapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.handle << "/" << c.logical << "/" << c.physical);
    EXPECT_EQ(ems_map(c.handle, c.logical, c.physical), c.status);
  }
  ems_release(h);
  EXPECT_EQ(ems_map(h, 0, 0), 0x83);
}

TEST_F(Ems, PagesKeepTheirContentsAcrossMappingAndAPointerIntoAnUnmappedPageIsStale) {
  int h = -1;
  ASSERT_EQ(ems_allocate(8, &h), 0);
  // Each logical page goes through physical page 0 in turn.
  for (int page = 0; page < 8; ++page) {
    ASSERT_EQ(ems_map(h, page, 0), 0);
    std::memset(ems_frame(0), 'a' + page, EMS_PAGE_SIZE);
  }
  uint8_t* frame0 = ems_frame(0);
  EXPECT_EQ(frame0[100], 'a' + 7);
  // Eight pages go round four physical pages, so page 4 replaces page 0 in the first one and is
  // what frame0 shows at the end.
  for (int page = 0; page < 8; ++page) {
    int physical = page % EMS_PHYSICAL_PAGES;
    ASSERT_EQ(ems_map(h, page, physical), 0);
    EXPECT_EQ(ems_frame(physical)[0], 'a' + page);
    EXPECT_EQ(ems_frame(physical)[EMS_PAGE_SIZE - 1], 'a' + page);
  }
  // The frame address never moves; what it shows does.
  EXPECT_EQ(ems_frame(0), frame0);
  EXPECT_EQ(frame0[0], 'a' + 4);
  EXPECT_EQ(ems_frame(4), nullptr);
}

TEST_F(Ems, APageMappedTwiceIsSeenOnlyThroughTheNewerPhysicalPage) {
  int h = -1;
  ASSERT_EQ(ems_allocate(2, &h), 0);
  ASSERT_EQ(ems_map(h, 0, 0), 0);
  ems_frame(0)[10] = 42;
  ASSERT_EQ(ems_map(h, 0, 1), 0);
  EXPECT_EQ(ems_frame(1)[10], 42);
  // Written through the newer mapping; the value must travel with the page to physical page 2, and
  // the older mapping must not bring back 42.
  ems_frame(1)[10] = 43;
  ASSERT_EQ(ems_map(h, 1, 1), 0);
  ASSERT_EQ(ems_map(h, 0, 2), 0);
  EXPECT_EQ(ems_frame(2)[10], 43);
}

TEST_F(Ems, FreshPagesAreZero) {
  int h = -1;
  ASSERT_EQ(ems_allocate(1, &h), 0);
  // Leaves non-zero bytes in the frame before anything is mapped there, so a mapping that failed
  // to clear it would show.
  std::memset(ems_frame(3), 0xFF, EMS_PAGE_SIZE);
  ASSERT_EQ(ems_map(h, 0, 3), 0);
  EXPECT_EQ(ems_frame(3)[0], 0);
  EXPECT_EQ(ems_frame(3)[EMS_PAGE_SIZE - 1], 0);
}

TEST_F(Ems, APageIsStoredOnlyOnceSomethingIsWrittenToIt) {
  int h = -1;
  ASSERT_EQ(ems_allocate(8, &h), 0);
  EXPECT_EQ(ems_written_pages(), 0);
  // Mapped in and out untouched: nothing stored.
  for (int page = 0; page < 8; ++page) ASSERT_EQ(ems_map(h, page, 0), 0);
  EXPECT_EQ(ems_written_pages(), 0);
  ASSERT_EQ(ems_map(h, 2, 1), 0);
  // One changed byte is enough for the page to be stored once another page takes its place.
  ems_frame(1)[7] = 9;
  ASSERT_EQ(ems_map(h, 3, 1), 0);
  EXPECT_EQ(ems_written_pages(), 1);
  ASSERT_EQ(ems_map(h, 2, 2), 0);
  EXPECT_EQ(ems_frame(2)[7], 9);
  // Written back to zero, a stored page stays stored.
  ems_frame(2)[7] = 0;
  ASSERT_EQ(ems_map(h, 4, 2), 0);
  ASSERT_EQ(ems_map(h, 2, 2), 0);
  EXPECT_EQ(ems_frame(2)[7], 0);
  EXPECT_EQ(ems_written_pages(), 1);
  ems_release(h);
  EXPECT_EQ(ems_written_pages(), 0);
}

TEST_F(Ems, HandlesRunOut) {
  // With 300 pages the pool outlasts the handles: 46 pages are still free when the 255th request
  // fails.
  ems_set_pool_pages(300);
  int h = -1;
  for (int i = 0; i < 254; ++i) ASSERT_EQ(ems_allocate(1, &h), 0) << i;
  EXPECT_EQ(ems_allocate(1, &h), 0x85);
}

TEST_F(Ems, PoolSizeComesFromTheEnvironment) {
  struct Case {
    const char* kb;  // null: unset
    int pages;
  };
  // Sizes are in KB and a page is 16 KB, rounded down: 40 gives 2 pages. A very large value stops
  // at 32,767, and without the variable the pool has 512 pages.
  const Case cases[] = {{"64", 4}, {"0", 0}, {"40", 2}, {nullptr, 512}, {"999999", 32767}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kb ? c.kb : "unset");
    if (c.kb) {
      setenv("TARN_EMS_KB", c.kb, 1);
    } else {
      unsetenv("TARN_EMS_KB");
    }
    // The reset reads the variable again, so it comes after the change.
    ems_reset();
    EXPECT_EQ(ems_total_pages(), c.pages);
    EXPECT_EQ(ems_present(), c.pages > 0);
  }
  unsetenv("TARN_EMS_KB");
}

}  // namespace
