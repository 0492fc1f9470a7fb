// "adjust mouse...": the sensitivity dialog driven by keys and clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/support/message_capture.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/pointer_mouse.h"

namespace {

struct drawn {
  int role;
  std::string text;
};
std::vector<drawn> bar;
int opened[5];
bool closed = false;

int open_window(int top, int left, int bottom, int right, int role) {
  const int w[5] = {top, left, bottom, right, role};
  std::copy(w, w + 5, opened);
  return 0;
}
void close_window(int) { closed = true; }
void window_text(int, int, int, int role, const char* text) { bar.push_back({role, text}); }

class PointerAdjustTest : public KeyTest {
 protected:
  void SetUp() override {
    KeyTest::SetUp();
    ASSERT_EQ(pointer_init(), 3);
    key_screen_hooks hooks{};
    hooks.window_open = open_window;
    hooks.window_close = close_window;
    hooks.window_text = window_text;
    key_screen_set_hook(&hooks);
    bar.clear();
    closed = false;
  }
};

// The role-4 part of the bar as last drawn.
size_t bar_cells() {
  for (size_t i = bar.size(); i-- > 0;)
    if (bar[i].role == 4) return bar[i].text.size();
  return 0;
}

TEST_F(PointerAdjustTest, KeysAndClicksSetTheLevel) {
  message_capture capture;
  keyboard_inject_text("++");
  keyboard_press(PC_KEY_ENTER, 0);
  EXPECT_EQ(pointer_adjust(), 1);
  EXPECT_EQ(pointer_level, 8);
  EXPECT_EQ(bar_cells(), 13u);
  const int want[5] = {5, 7, 7, 29, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(opened[i], want[i]);
  EXPECT_TRUE(closed);
  ASSERT_FALSE(capture.progress().empty());
  EXPECT_EQ(capture.progress()[0],
            "{ClickLeft} / {ClickRight} to set sensitivity.  Press {Enter} when done.");
  EXPECT_EQ(input_context_depth(), 0);
  EXPECT_EQ(input_context_current.speed_base, 32);  // the outer context is back
}

TEST_F(PointerAdjustTest, TheLeftButtonMakesItLessSensitiveUpTo20) {
  pointer_level_set(19);
  mouse_inject_button(0, 1);
  mouse_inject_button(0, 0);
  // Headless the dialog waits for more input after the click, which ends
  // the program; its level is said at exit.
  EXPECT_EXIT(
      {
        std::atexit([] { std::fprintf(stderr, "level %d\n", pointer_level); });
        pointer_adjust();
      },
      ::testing::ExitedWithCode(3), "no more input\nlevel 20\n");
  keyboard_inject_text("---");
  keyboard_press(PC_KEY_ENTER, 0);
  EXPECT_EQ(pointer_adjust(), 1);
  EXPECT_EQ(pointer_level, 20);
  EXPECT_EQ(bar_cells(), 1u);
}

TEST_F(PointerAdjustTest, EscGivesBackThePreviousLevel) {
  keyboard_inject_text("+++++");
  keyboard_press(PC_KEY_ESCAPE, 0);
  EXPECT_EQ(pointer_adjust(), -1);
  EXPECT_EQ(pointer_level, 10);
}

TEST_F(PointerAdjustTest, TheRightButtonMakesItMoreSensitive) {
  pointer_level_set(2);
  mouse_inject_button(1, 1);
  mouse_inject_button(1, 0);
  key_push('+');
  key_push(13);
  // The pushed keys come first: level 1, then Enter; the click is left over.
  EXPECT_EQ(pointer_adjust(), 1);
  EXPECT_EQ(pointer_level, 1);
}

}  // namespace
