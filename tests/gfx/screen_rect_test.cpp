// Tests of the screen rectangles: saving, drawing over and restoring, off the page and short of memory.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/graphics_device.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "tests/gfx/gfx_fixture.h"
#include "core/block_store.h"

namespace {

using ScreenRect = GfxTest;

TEST_F(ScreenRect, SaveDrawRestoreGivesBackTheRectangleOnly) {
  struct Case {
    int type;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {DISPLAY_VGA, 3, 10, 21, 40},      // edge bytes on both sides
      {DISPLAY_VGA, 21, 40, 3, 10},      // corners swapped
      {DISPLAY_VGA, 9, 5, 13, 5},        // one byte, one row
      {DISPLAY_VGA, 8, 0, 15, 479},      // exactly one byte column
      {DISPLAY_VGA, -30, -5, 700, 600},  // larger than the page
      {DISPLAY_HERCULES, 5, 7, 700, 340},
      {DISPLAY_CGA, 633, 190, 639, 199},  // the last byte of the row
      {DISPLAY_EGA, 1, 1, 2, 2},
      {DISPLAY_V7_HIRES, 0, 0, 1023, 767},  // the whole page: seven strips
      {14, 100, 100, 799, 599},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    enter(c.type);
    scribble(c.x1 + 1000u * c.type);
    const auto before = page();
    screen_rect* saved = rect_save(c.x1, c.y1, c.x2, c.y2);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(page(), before);  // saving changes nothing

    scribble(99);
    const auto drawn = page();
    ASSERT_EQ(rect_restore(saved, 0), 1);
    const int w = screen_state.screen_width;
    const int xa = std::min(c.x1, c.x2), xb = std::max(c.x1, c.x2);
    const int ya = std::min(c.y1, c.y2), yb = std::max(c.y1, c.y2);
    const auto now = page();
    for (int y = 0; y < screen_state.screen_height; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= xa && x <= xb && y >= ya && y <= yb;
        const size_t i = static_cast<size_t>(y) * w + x;
        ASSERT_EQ(now[i], inside ? before[i] : drawn[i]) << x << "," << y;
      }
    // A handle can be restored again until it is released.
    scribble(5);
    ASSERT_EQ(rect_restore(saved, 1), 1);
    EXPECT_EQ(rect_restore(saved, 0), 0);
    rect_free(saved);
  }
}

TEST_F(ScreenRect, NullAndOffPageRectangles) {
  enter(DISPLAY_VGA);
  EXPECT_EQ(rect_save(-20, -20, -1, 100), nullptr);
  EXPECT_EQ(rect_save(640, 0, 700, 10), nullptr);
  EXPECT_EQ(rect_restore(nullptr, 1), 0);
  rect_free(nullptr);
}

TEST_F(ScreenRect, RestoringOntoAPageThatShrankSkipsWhatIsOff) {
  enter(DISPLAY_V7_HIRES);
  scribble(4);
  const int probe = gfx_get_pixel(600, 300);
  screen_rect* saved = rect_save(600, 300, 1000, 700);
  ASSERT_NE(saved, nullptr);
  enter(DISPLAY_VGA);
  EXPECT_EQ(rect_restore(saved, 0), 1);
  EXPECT_EQ(gfx_get_pixel(600, 300), probe);
  enter(DISPLAY_CGA);
  EXPECT_EQ(rect_restore(saved, 0), 0);  // wholly above the 200 rows
  enter(DISPLAY_HERCULES);  // 16 colours saved, two shown
  EXPECT_EQ(rect_restore(saved, 1), 1);
  EXPECT_EQ(gfx_get_pixel(600, 300), probe != 0);
  rect_free(saved);
}

TEST_F(ScreenRect, ShortMemoryGivesNullAndKeepsNothing) {
  enter(DISPLAY_VGA);
  block_store_reset();
  ems_set_pool_pages(0);
  setenv("TMP", "/nonexistent-folder-for-tests", 1);
  block_store_init();
  memory_set_limit(memory_in_use() + 3 * 16384);  // room for a few strips only
  const size_t in_use = memory_in_use();
  EXPECT_EQ(rect_save(0, 0, 639, 479), nullptr);
  EXPECT_EQ(memory_in_use(), in_use);
  screen_rect* small = rect_save(0, 0, 63, 63);
  EXPECT_NE(small, nullptr);
  rect_free(small);
  EXPECT_EQ(memory_in_use(), in_use);
  memory_set_limit(0);
  unsetenv("TMP");
  block_store_reset();
  ems_reset();
}

}  // namespace
