// The mouse through the reader: click arbitration, drags, motion steps and
// the mickey edge of a step.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/pointer_mouse.h"

namespace {

// pointer_init gives 0 when there is no mouse, so a result other than 3 stops the test before it
// runs.
class PointerTest : public KeyTest {
 protected:
  void SetUp() override {
    KeyTest::SetUp();
    ASSERT_EQ(pointer_init(), 3);
  }
  // Press and release come without motion between them, so this cannot turn into a drag.
  static void click(int button) {
    mouse_inject_button(button, 1);
    mouse_inject_button(button, 0);
  }
};

// Clicks that pile up before a read are counted per button and give one key. Middle wins if it has
// more than left: 2 against 1 gives 27. At 1 against 1 it does not, and left against right
// decides, 1 to 0, for 13. Left and right with equal counts act as the middle button.
TEST_F(PointerTest, ClickArbitration) {
  enum { L = 0, R = 1, M = 2 };
  struct Case {
    const char* what;
    std::vector<int> buttons;  // clicked in this order
    int code;
  } cases[] = {
      {"left", {L}, 13},
      {"middle", {M}, 27},
      {"left and right together act as the middle button", {L, R}, 27},
      {"right and left", {R, L}, 27},
      {"two left, one right: left", {L, L, R}, 13},
      {"middle against one left: middle", {M, M, L}, 27},
      {"middle equal to left: left and right decide (left)", {M, L}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int b : c.buttons) click(b);
    key_push('x');  // what follows the click
    EXPECT_EQ(key_read(), 'x');  // the queue comes before the mouse
    EXPECT_EQ(key_read(), c.code);
  }
}

TEST_F(PointerTest, TheRightButtonGivesNoKeyByDefault) {
  click(1);
  EXPECT_EQ(pointer_poll(), 0);
  // The poll and the read are tried with a click each. EXPECT_EXIT runs the read in a child
  // process, so its exit does not end the test program.
  click(1);
  EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(3), "no more input");
}

// The key for a click is looked up in the current context, so a changed entry counts from the next
// click on, also with a menu attached.
TEST_F(PointerTest, ClicksFollowTheContext) {
  input_context_current.click_keys[CLICK_RIGHT] = KEY_NEXT_CHOICE;
  click(1);
  EXPECT_EQ(key_read(), KEY_NEXT_CHOICE);
  static const int items = 0;
  input_context_attach_menu(reinterpret_cast<const menu_item*>(&items), 1);
  input_context_current.click_keys[CLICK_LEFT] = 'L';
  click(0);
  EXPECT_EQ(key_read(), 'L');
}

// Horizontal ratio 16: two mickeys a pixel; the step is 32 pixels.
constexpr int STEP_MICKEYS_X = 64;

// 258 mickeys are 129 pixels, one more than the 128 of four steps. The way to the threshold is
// used up by the drag's start: the next 64 mickeys give a dx of 1, not 5.
TEST_F(PointerTest, ADragStartsAfterMoreThanFourSteps) {
  mouse_inject_button(0, 1);
  mouse_inject_motion(4 * STEP_MICKEYS_X + 2, 0);  // 129 pixels: more than 4 steps
  EXPECT_EQ(key_read(), KEY_DRAG_LEFT);
  EXPECT_EQ(pointer_dragging(), 1);
  mouse_inject_motion(STEP_MICKEYS_X, 0);
  EXPECT_EQ(key_read(), KEY_RIGHT);  // motion during the drag
  EXPECT_EQ(pointer_dx, 1);
  mouse_inject_button(0, 0);
  EXPECT_EQ(key_read(), KEY_DRAG_END_LEFT);
  EXPECT_EQ(pointer_dragging(), 0);
}

// 256 mickeys are exactly 128 pixels, which is not more than four steps. Motion with the button
// held gives no arrow key here either, so the reader runs out of input.
TEST_F(PointerTest, FourStepsWithTheButtonHeldStartNoDrag) {
  mouse_inject_button(0, 1);
  mouse_inject_motion(4 * STEP_MICKEYS_X, 0);  // exactly 4 steps
  // Headless nothing releases the button: the input has ended, no drag.
  EXPECT_EXIT(key_read(), ::testing::ExitedWithCode(3), "no more input");
}

// The threshold holds for motion to the left as well. With both buttons down the drag counts as
// the middle button's, 3 from pointer_dragging, and it ends when the second button is up.
TEST_F(PointerTest, BothButtonsDragAsTheMiddleButton) {
  mouse_inject_button(0, 1);
  mouse_inject_button(1, 1);
  mouse_inject_motion(-(4 * STEP_MICKEYS_X + 2), 0);
  EXPECT_EQ(key_read(), KEY_DRAG_MIDDLE);
  mouse_inject_button(0, 0);
  EXPECT_EQ(pointer_poll(), 0);  // one button still down: the drag goes on
  EXPECT_EQ(pointer_dragging(), 3);
  mouse_inject_button(1, 0);
  EXPECT_EQ(key_read(), KEY_DRAG_END_MIDDLE);
}

TEST_F(PointerTest, MickeyEdgeOfAStep) {
  // Vertical ratio 8: a mickey a pixel. Level 10, base 32: a step of 32.
  mouse_inject_motion(0, 31);
  EXPECT_EQ(pointer_poll(), 0);  // 31 mickeys: no event
  EXPECT_EQ(pointer_dx, 1);
  EXPECT_EQ(pointer_dy, 1);
  // Drops the 31 mickeys that the first half left behind.
  pointer_init();  // no remainder
  mouse_inject_motion(0, 32);
  EXPECT_EQ(key_read(), KEY_DOWN);
  EXPECT_EQ(pointer_dx, 0);
  EXPECT_EQ(pointer_dy, -1);
}

// 31 mickeys alone are short of the step of 32; the one that follows completes it. Upward motion
// has negative mickeys but a positive dy.
TEST_F(PointerTest, RemaindersCarryOver) {
  mouse_inject_motion(0, -31);
  EXPECT_EQ(pointer_poll(), 0);
  mouse_inject_motion(0, -1);
  EXPECT_EQ(key_read(), KEY_UP);
  EXPECT_EQ(pointer_dy, 1);
}

// A step is 32 pixels at level 10, so -128 mickeys across are 64 pixels and a dx of -2. In "larger
// axis wins" x makes one step and y two: the key is up, yet dx still reports its 1. At level 1, 9
// mickeys down make three steps of 3.
TEST_F(PointerTest, MotionKeys) {
  struct Case {
    const char* what;
    int level, mickeys_x, mickeys_y;
    bool diagonal;
    int code, dx, dy;
  } cases[] = {
      {"right", 10, 64, 0, false, KEY_RIGHT, 1, 0},
      {"left, two steps", 10, -128, 0, false, KEY_LEFT, -2, 0},
      {"up", 10, 0, -64, false, KEY_UP, 0, 2},
      {"larger axis wins", 10, 64, -64, false, KEY_UP, 1, 2},
      {"diagonal up right", 10, 64, -32, true, KEY_PGUP, 1, 1},
      {"diagonal down left", 10, -64, 32, true, KEY_END, -1, -1},
      {"diagonal up left", 10, -64, -32, true, KEY_HOME, -1, 1},
      {"diagonal down right", 10, 64, 32, true, KEY_PGDN, 1, -1},
      {"one axis with diagonals on", 10, 64, 0, true, KEY_RIGHT, 1, 0},
      {"level 1: step 3", 1, 0, 9, false, KEY_DOWN, 0, -3},
      {"level 20: step 64", 20, 0, 64, false, KEY_DOWN, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pointer_init();
    pointer_level_set(c.level);
    input_context_current.diagonal_moves = c.diagonal;
    mouse_inject_motion(c.mickeys_x, c.mickeys_y);
    EXPECT_EQ(key_read(), c.code);
    EXPECT_EQ(pointer_dx, c.dx);
    EXPECT_EQ(pointer_dy, c.dy);
  }
}

// Both directions give the same code here, so the sign of pointer_dx is what tells left from
// right.
TEST_F(PointerTest, MotionAsTheMotionPseudoKey) {
  input_context_current.motion_keys[MOTION_LEFT] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_RIGHT] = KEY_MOTION;
  mouse_inject_motion(-3 * STEP_MICKEYS_X, 0);
  EXPECT_EQ(key_read(), KEY_MOTION);
  EXPECT_EQ(pointer_dx, -3);
}

// The mouse is taken away before pointer_init, which looks for it. The button press then has no
// effect and the key is read as usual.
TEST_F(PointerTest, WithoutAMouseTheKeyboardWorksAlone) {
  mouse_set_present(0);
  EXPECT_EQ(pointer_init(), 0);
  EXPECT_FALSE(pointer_present);
  mouse_inject_button(0, 1);
  keyboard_press(PC_KEY_B, 0);
  EXPECT_EQ(key_read(), 'b');
}

TEST_F(PointerTest, LevelIsKeptWithinOneToTwenty) {
  pointer_level_set(0);
  EXPECT_EQ(pointer_level, 1);
  pointer_level_set(25);
  EXPECT_EQ(pointer_level, 20);
}

}  // namespace
