// The input context: its defaults, what a save puts in force and a restore
// gives back, and the restore without a save.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/mouse.h"
#include "tests/support/message_capture.h"
#include "tests/ui/key_fixture.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_screen.h"

namespace {

// Checks that an input context, which maps mouse actions to key codes, can be set aside for a
// dialog and brought back whole. The tests change input_context_current and the screen state, save
// into a local input_context, change both again and compare after the restore. Saves and restores
// have to pair up: input_context_depth goes up and down with them, and one restore too many ends
// the process.
class KeyContextTest : public KeyTest {};

TEST_F(KeyContextTest, DefaultMapping) {
  const input_context c = input_context_defaults();
  // A negative value is minus a scan code: up is -72, from scan 0x48, which is 72. The positive
  // ones are codes in their own right, such as 13 for Enter and 27 for Esc.
  struct Case {
    const char* what;
    int got, want;
  } cases[] = {
      {"click none", c.click_keys[CLICK_NONE], 0},
      {"click left", c.click_keys[CLICK_LEFT], 13},
      {"click right", c.click_keys[CLICK_RIGHT], 0},
      {"click middle", c.click_keys[CLICK_MIDDLE], 27},
      {"drag left", c.drag_start_keys[DRAG_LEFT], 138},
      {"drag right", c.drag_start_keys[DRAG_RIGHT], 139},
      {"drag middle", c.drag_start_keys[DRAG_MIDDLE], 140},
      {"drag end left", c.drag_end_keys[DRAG_LEFT], 141},
      {"drag end right", c.drag_end_keys[DRAG_RIGHT], 142},
      {"drag end middle", c.drag_end_keys[DRAG_MIDDLE], 143},
      {"motion left", c.motion_keys[MOTION_LEFT], -75},
      {"motion right", c.motion_keys[MOTION_RIGHT], -77},
      {"motion up", c.motion_keys[MOTION_UP], -72},
      {"motion down", c.motion_keys[MOTION_DOWN], -80},
      {"up left", c.diagonal_keys[DIAGONAL_UP_LEFT], -71},
      {"up right", c.diagonal_keys[DIAGONAL_UP_RIGHT], -73},
      {"down left", c.diagonal_keys[DIAGONAL_DOWN_LEFT], -79},
      {"down right", c.diagonal_keys[DIAGONAL_DOWN_RIGHT], -81},
      {"diagonal moves", c.diagonal_moves, 0},
      {"ratio horizontal", c.ratio_horizontal, 16},
      {"ratio vertical", c.ratio_vertical, 8},
      {"speed base", c.speed_base, 32},
      {"attached count", c.attached_count, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.got, k.want);
  }
  EXPECT_EQ(c.attached_menu, nullptr);
}

// The cursor hooks take no context argument, so the position they report and change has to live
// outside the test body.
int cursor_row = 0, cursor_column = 0;
void get_cursor(int* row, int* column) {
  *row = cursor_row;
  *column = cursor_column;
}
void set_cursor(int row, int column) {
  cursor_row = row;
  cursor_column = column;
}

TEST_F(KeyContextTest, SaveResetsTheMappingAndRestoreGivesBackTheScreen) {
  key_screen_hooks hooks{};
  hooks.cursor_get = get_cursor;
  hooks.cursor_set = set_cursor;
  key_screen_set_hook(&hooks);
  message_capture capture;
  static const int items = 0;
  // The address of an int serves as the menu table: the checks look only at the pointer and the
  // count 4, and no key is read here that could open the menu.
  input_context_attach_menu(reinterpret_cast<const menu_item*>(&items), 4);
  input_context_current.diagonal_moves = true;
  input_context_current.motion_keys[MOTION_LEFT] = KEY_MOTION;
  input_context_help("outer %s", "help");
  cursor_shape(CURSOR_BLOCK);
  color_set(14, 1);
  cursor_row = 3;
  cursor_column = 9;

  input_context saved;
  // The save does two things: it fills saved and puts the defaults in force, so the dialog starts
  // without the outer menu and with the middle button giving Esc again.
  input_context_save(&saved);
  EXPECT_EQ(input_context_depth(), 1);
  EXPECT_EQ(input_context_current.attached_menu, nullptr);
  EXPECT_EQ(input_context_current.click_keys[CLICK_MIDDLE], 27);
  EXPECT_FALSE(input_context_current.diagonal_moves);
  EXPECT_EQ(input_context_current.motion_keys[MOTION_LEFT], KEY_LEFT);

  // The dialog changes the screen and its own mapping ...
  input_context_help("inner");
  input_context_set_ratio(1, 1);
  cursor_shape(CURSOR_UNDERLINE);
  color_set(7, 0);
  cursor_row = cursor_column = 0;
  // ... and the restore puts the outer screen back.
  input_context_restore(&saved);
  EXPECT_EQ(input_context_depth(), 0);
  // Attaching the menu had set KEY_POPUP and the save had replaced it by 27, so this value can
  // only come from saved.
  EXPECT_EQ(input_context_current.click_keys[CLICK_MIDDLE], KEY_POPUP);
  EXPECT_EQ(input_context_current.attached_count, 4);
  EXPECT_TRUE(input_context_current.diagonal_moves);
  EXPECT_EQ(screen_state.cursor_kind, CURSOR_BLOCK);
  // The background is the high digit and the foreground the low one: 1 * 16 + 14 = 30 = 0x1E.
  EXPECT_EQ(screen_state.current_color, 0x1E);
  EXPECT_EQ(cursor_row, 3);
  EXPECT_EQ(cursor_column, 9);
  EXPECT_EQ(std::string(input_context_current.help_text), "outer help");
  // The last progress text has to be the outer help although the inner one was set after it. The
  // check for empty comes first because back() needs an element.
  const std::vector<std::string> progress = capture.progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "outer help");
}

TEST_F(KeyContextTest, AttachingAndDetachingAMenuSwitchesTheMiddleButton) {
  static const int items = 0;
  input_context_attach_menu(reinterpret_cast<const menu_item*>(&items), 2);
  EXPECT_EQ(input_context_current.click_keys[CLICK_MIDDLE], KEY_POPUP);
  // A null table detaches whatever count comes with it: the 2 passed here has to end up as 0.
  input_context_attach_menu(nullptr, 2);
  EXPECT_EQ(input_context_current.click_keys[CLICK_MIDDLE], KEY_ESC);
  EXPECT_EQ(input_context_current.attached_count, 0);
}

void fatal_to_stderr(const char* text) { std::fprintf(stderr, "%s\n", text); }

TEST_F(KeyContextTest, RestoringMoreThanSavedIsInternalError100) {
  message_sink sink{};
  sink.fatal_text = fatal_to_stderr;
  message_sink_set_hook(&sink);
  input_context saved;
  input_context_save(&saved);
  input_context_restore(&saved);
  // EXPECT_EXIT runs the second restore in a child process and matches what that child writes to
  // stderr, which is why the sink prints the fatal text there. The first restore stays outside, so
  // the depth is already 0 when the child starts.
  EXPECT_EXIT(input_context_restore(&saved), ::testing::ExitedWithCode(1),
              "Internal error 100 - Contact Tesmarin Technical Support");
}

}  // namespace
