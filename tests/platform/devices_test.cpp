// The virtual clock, the mouse driver and the speaker record, headless.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform_library.h"
#include "platform/speaker.h"

namespace {

// The devices keep their state outside the test object, so it is reset on both sides of each test.
class HeadlessDevices : public ::testing::Test {
 protected:
  void SetUp() override { platform_reset(); }
  void TearDown() override { platform_reset(); }
};

TEST_F(HeadlessDevices, WaitsMoveTheVirtualClockAtOnce) {
  EXPECT_EQ(clock_is_virtual(), 1);
  EXPECT_EQ(clock_ticks(), 0u);
  clock_wait_ticks(36);
  EXPECT_EQ(clock_ticks(), 36u);
  // A negative wait leaves the clock where it is instead of turning it back.
  clock_wait_ticks(-5);
  EXPECT_EQ(clock_ticks(), 36u);
  EXPECT_EQ(clock_wait_ticks_or_key(9), 0);
  EXPECT_EQ(clock_ticks(), 45u);
  keyboard_inject(' ', 0x39);
  EXPECT_EQ(clock_wait_ticks_or_key(9), 1);  // a waiting key ends it before it starts
  EXPECT_EQ(clock_ticks(), 45u);
  clock_advance_ticks(100);
  EXPECT_EQ(clock_ticks(), 145u);
  // Only waits count here: 36 + 9 = 45. The 100 ticks of clock_advance_ticks move the clock but
  // are not waited.
  EXPECT_EQ(clock_waited_ticks(), 45u);
}

TEST_F(HeadlessDevices, DateAndTimeFollowTheVirtualClock) {
  // The weekday is passed as 0 but read back as 5, so it is worked out from the date.
  clock_set_datetime({1993, 12, 31, 0, 23, 59, 30, 0});
  clock_datetime t = clock_now();
  EXPECT_EQ(t.year, 1993);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 31);
  EXPECT_EQ(t.weekday, 5);  // a Friday
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 30);
  // 30.5 seconds of ticks later it is the next year.
  clock_advance_ticks(static_cast<uint32_t>(30.5 * CLOCK_TICKS_PER_SECOND) + 1);
  // 23:59:30 plus 30.5 seconds is half a second past midnight, which reads as second 0. The extra
  // tick makes up for the fraction lost in the cast.
  t = clock_now();
  EXPECT_EQ(t.year, 1994);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
}

TEST_F(HeadlessDevices, MouseMotionUsesTheMickeyRatio) {
  EXPECT_EQ(mouse_driver_reset(), 3);
  int x, y, buttons;
  mouse_position(&x, &y, &buttons);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(buttons, 0);
  mouse_set_position(316, 96);
  // Default ratios: 8 mickeys per 8 pixels across, 16 down.
  mouse_inject_motion(16, 16);
  mouse_position(&x, &y, nullptr);
  // Across, 16 mickeys at 8 per 8 pixels add 16 to 316; down, 16 mickeys at 16 per 8 pixels add
  // only 8 to 96.
  EXPECT_EQ(x, 332);
  EXPECT_EQ(y, 104);
  for (int i = 0; i < 3; ++i) mouse_inject_motion(0, 1);  // 1.5 pixels: remainder kept
  mouse_position(&x, &y, nullptr);
  EXPECT_EQ(y, 105);
  // The fourth single mickey completes the half pixel left over from the three before, so y moves
  // on to 106.
  mouse_inject_motion(0, 1);
  mouse_position(&x, &y, nullptr);
  EXPECT_EQ(y, 106);
  int dx, dy;
  // Motion is reported in raw mickeys, 16 + 3 + 1 = 20 down, whatever the ratio or
  // mouse_set_position did. Reading it clears the counters.
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 16);
  EXPECT_EQ(dy, 20);
  mouse_motion(&dx, &dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // With 16 mickeys per 8 pixels across and 8 down, -32 gives -16 pixels and -8 gives -8.
  mouse_set_ratio(16, 8);
  mouse_inject_motion(-32, -8);
  mouse_position(&x, &y, nullptr);
  EXPECT_EQ(x, 316);
  EXPECT_EQ(y, 98);
  mouse_inject_motion(-100000, 100000);  // clamped to the range
  mouse_position(&x, &y, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 199);
}

TEST_F(HeadlessDevices, MouseButtonCounts) {
  mouse_driver_reset();
  mouse_inject_button(0, 1);
  mouse_inject_button(0, 1);  // no change, no press
  mouse_inject_button(1, 1);
  int x, y, buttons;
  mouse_position(nullptr, nullptr, &buttons);
  // One bit per button: 1 for button 0 plus 2 for button 1.
  EXPECT_EQ(buttons, 3);
  mouse_inject_motion(8, 0);
  mouse_inject_button(0, 0);
  mouse_inject_button(0, 1);
  // The position is that of the last press, 320 + 8 = 328. The read also clears the count, so the
  // next call returns 0.
  EXPECT_EQ(mouse_press_count(0, &x, &y, &buttons), 2);
  EXPECT_EQ(x, 328);
  EXPECT_EQ(buttons, 3);
  EXPECT_EQ(mouse_press_count(0, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(mouse_release_count(0, &x, nullptr, nullptr), 1);
  EXPECT_EQ(mouse_press_count(1, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(mouse_press_count(2, nullptr, nullptr, nullptr), 0);
  // A button number out of range gives 0, like a button that was not pressed.
  EXPECT_EQ(mouse_press_count(7, nullptr, nullptr, nullptr), 0);
}

TEST_F(HeadlessDevices, NoMouseReportsNoButtons) {
  mouse_set_present(0);
  EXPECT_EQ(mouse_driver_reset(), 0);
  EXPECT_EQ(mouse_present(), 0);
  // With no mouse present, an injected press is not counted.
  mouse_inject_button(0, 1);
  EXPECT_EQ(mouse_press_count(0, nullptr, nullptr, nullptr), 0);
  mouse_reset();
  EXPECT_EQ(mouse_present(), 1);
}

TEST_F(HeadlessDevices, TonesAreRecordedAndTakeTheirTime) {
  EXPECT_EQ(speaker_tone(1200, 3, 0), 0);
  EXPECT_EQ(speaker_tone(220, 3, 1), 0);
  EXPECT_EQ(clock_ticks(), 6u);
  keyboard_inject('x', 0x2D);
  // The stopped tone still enters the history, with a length of 0 ticks.
  EXPECT_EQ(speaker_tone(880, 3, 1), 1);  // stopped by the key
  EXPECT_EQ(speaker_tone(100, 1, 0), 0);  // not stoppable
  // The length of a tone switched on and off by hand is the clock time between the two calls, here
  // 5 ticks.
  speaker_on(440);
  clock_wait_ticks(5);
  speaker_off();
  speaker_tone(0, 4, 0);  // silence is no tone
  const auto& h = speaker_history();
  // Six sounds were asked for, but the one of frequency 0 leaves no entry.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0].frequency, 1200);
  EXPECT_EQ(h[0].ticks, 3);
  EXPECT_EQ(h[0].start_tick, 0u);
  EXPECT_EQ(h[1].frequency, 220);
  EXPECT_EQ(h[1].start_tick, 3u);
  EXPECT_EQ(h[2].frequency, 880);
  EXPECT_EQ(h[2].ticks, 0);
  EXPECT_EQ(h[3].ticks, 1);
  EXPECT_EQ(h[4].frequency, 440);
  EXPECT_EQ(h[4].ticks, 5);
  speaker_reset();
  EXPECT_TRUE(speaker_history().empty());
}

}  // namespace
