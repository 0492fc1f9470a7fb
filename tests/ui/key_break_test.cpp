// Ctrl Break: the count, the queue replaced by Esc, the keystroke it leaves.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/keyboard.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_break.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"

namespace {

class KeyBreakTest : public KeyTest {};

TEST_F(KeyBreakTest, ABreakReplacesTheQueueByEsc) {
  break_install();
  key_push('a');
  key_push('b');
  keyboard_press(PC_KEY_PAUSE, PC_MOD_CTRL);  // Ctrl Break in the window
  EXPECT_EQ(break_count.load(), 1);
  EXPECT_EQ(key_available(), 1);
  EXPECT_EQ(key_queue_count(), 1);
  EXPECT_EQ(key_read(), KEY_ESC);
  // key_available dropped the keystroke the break left.
  keyboard_press(PC_KEY_X, 0);
  EXPECT_EQ(key_read(), 'x');
  break_remove();
}

TEST_F(KeyBreakTest, CtrlCOnTheTerminalIsABreak) {
  break_install();
  key_push('a');
  std::raise(SIGINT);
  EXPECT_EQ(break_count.load(), 1);
  EXPECT_EQ(key_read(), KEY_ESC);
  keyboard_press(PC_KEY_Y, 0);
  EXPECT_EQ(key_read(), 'y');  // its empty keystroke gave no key
  break_remove();
}

TEST_F(KeyBreakTest, CtrlCInTheWindowIsNoBreak) {
  break_install();
  key_push('a');
  keyboard_press(PC_KEY_C, PC_MOD_CTRL);
  EXPECT_EQ(break_count.load(), 0);
  EXPECT_EQ(key_read(), 'a');
  EXPECT_EQ(key_read(), KEY_CTRL_C);
  break_remove();
}

TEST_F(KeyBreakTest, ABreakWhileAScreenWaitsForAKeyGivesEsc) {
  // A menu waiting in key_read is cancelled by Esc: the break's Esc comes
  // before anything typed ahead of it.
  break_install();
  keyboard_press(PC_KEY_A, 0);
  break_signal();
  EXPECT_EQ(key_read(), KEY_ESC);
  break_remove();
}

TEST_F(KeyBreakTest, BreaksAfterPushesStillWin) {
  key_push('a');
  break_signal();
  key_push('b');  // pushed after the break: kept behind its Esc
  EXPECT_EQ(key_read(), KEY_ESC);
  EXPECT_EQ(key_read(), 'b');
}

}  // namespace
