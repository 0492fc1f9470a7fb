// The toolkit behind the key reader and the message seam: the installer
// leaves no hook unset, captions and the mouse dialog appear in the
// toolkit's windows, the message window closes with the next key, and the
// questions and prompts keep their own input context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "platform/video.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"
#include "ui/color_roles.h"
#include "ui/file_name_edit.h"
#include "ui/forms.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/keyfile_record.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/message_window.h"
#include "ui/pointer_mouse.h"
#include "ui/prompts.h"
#include "ui/ui_library.h"
#include "ui/ui_services.h"
#include "ui/windows.h"

namespace {

class UiWiring : public UiTest {};

// Every member of a record of function pointers, set or not, without
// naming them: a member added later is checked too.
template <typename Record>
std::vector<bool> members_set(const Record& record) {
  static_assert(sizeof(Record) % sizeof(void (*)()) == 0, "only function pointers");
  std::vector<bool> set;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (size_t at = 0; at < sizeof(Record); at += sizeof(void (*)())) {
    void (*member)() = nullptr;
    std::memcpy(&member, bytes + at, sizeof member);
    set.push_back(member != nullptr);
  }
  return set;
}

TEST_F(UiWiring, InstallerLeavesNoHookUnset) {
  ui_reset();
  message_sink_set_hook(nullptr);
  const size_t screen_members = sizeof(key_screen_hooks) / sizeof(void (*)());
  EXPECT_EQ(members_set(key_screen_hooks_current()), std::vector<bool>(screen_members, false));
  EXPECT_EQ(key_menu_hook_is_set(), 0);
  EXPECT_EQ(key_shell_hook_is_set(), 0);
  EXPECT_EQ(form_file_name_hook_current(), nullptr);
  EXPECT_EQ(list_print_hook_current(), nullptr);

  ui_install_services();
  EXPECT_EQ(members_set(key_screen_hooks_current()), std::vector<bool>(screen_members, true));
  EXPECT_EQ(key_menu_hook_is_set(), 1);
  EXPECT_EQ(key_shell_hook_is_set(), 1);
  EXPECT_EQ(form_file_name_hook_current(), &file_name_edit);
  EXPECT_EQ(list_print_hook_current(), &list_print_window);
  const size_t sink_members = sizeof(message_sink) / sizeof(void (*)());
  EXPECT_EQ(members_set(message_sink_current()), std::vector<bool>(sink_members, true));
  EXPECT_EQ(members_set(ui_message_sink()), std::vector<bool>(sink_members, true));
}

// The screen as it was when the reader closed a window of its own.
std::vector<std::string> seen_at_close;
void (*real_close)(int) = nullptr;
void close_and_look(int handle) {
  const window* w = window_get(handle);
  if (w) {
    std::vector<std::string> rows;
    const std::string all = video_screen_text_utf8();
    size_t from = 0;
    for (int r = 0; r <= w->bottom; ++r) {
      const size_t end = all.find('\n', from);
      if (r >= w->top) rows.push_back(all.substr(from, end - from));
      from = end + 1;
    }
    seen_at_close = rows;
  }
  real_close(handle);
}

// A caption of a keystroke file is shown in a toolkit window at row 6,
// column 8, titled with the pause text; the screen is given back after.
TEST_F(UiWiring, CaptionsAppearInAWindow) {
  key_screen_hooks hooks = key_screen_hooks_current();
  real_close = hooks.window_close;
  hooks.window_close = close_and_look;
  key_screen_set_hook(&hooks);
  temp_dir dir;
  std::string bytes = std::string("\x87\x00", 2) + "Look here" + std::string(1, '\0') + std::string("a\0", 2);
  record_open(dir.write("CAPTION.KEY", bytes).c_str(), KEYFILE_PLAY_FAST);
  seen_at_close.clear();
  EXPECT_EQ(key_read(), 'a');
  ASSERT_EQ(seen_at_close.size(), 3u);
  EXPECT_EQ(seen_at_close[0].substr(0, 8), "        ");
  // A title is cut to 30 characters: the pause text loses its last star.
  EXPECT_NE(seen_at_close[0].find(" ** press any key to continue * "), std::string::npos) << seen_at_close[0];
  EXPECT_NE(seen_at_close[1].find("\xE2\x95\x91Look here "), std::string::npos) << seen_at_close[1];
  EXPECT_EQ(message_window_handle(), -1);  // not a note
  EXPECT_EQ(window_top(), -1);
  EXPECT_EQ(row(7), "");
}

// The mouse dialog draws its bar in a toolkit window at row 5, column 7:
// 21 - level cells in role 4 after the 20 of role 3.
TEST_F(UiWiring, MouseDialogAppears) {
  pointer_level_set(10);
  std::vector<int> attrs;
  std::string help;
  when_waiting(
      [&] {
        const auto* page = video_text_page();
        attrs = {page[6 * 80 + 8].attr, page[6 * 80 + 18].attr, page[6 * 80 + 19].attr, page[6 * 80 + 27].attr};
        help = row(1);
      },
      {KEY_ENTER});
  EXPECT_EQ(pointer_adjust(), 1);
  EXPECT_EQ(attrs, (std::vector<int>{color_role_color(ROLE_SELECTED), color_role_color(ROLE_SELECTED),
                                     color_role_color(ROLE_VALUE), color_role_color(ROLE_VALUE)}));
  EXPECT_EQ(help, "ClickLeft / ClickRight to set sensitivity.  Press Enter when done.");
  EXPECT_EQ(window_top(), -1);
}

TEST_F(UiWiring, TheNextKeyClosesTheMessageWindow) {
  message_note("3 layers loaded");
  ASSERT_GE(message_window_handle(), 0);
  type({'x'});
  EXPECT_EQ(key_read(), 'x');
  EXPECT_EQ(message_window_handle(), -1);
  EXPECT_EQ(row(18), "");
  // A pushed key closes it too.
  message_error("no file");
  key_push(KEY_F1);
  EXPECT_EQ(key_read(), KEY_F1);
  EXPECT_EQ(message_window_handle(), -1);
}

const menu_item SCREEN_MENU[] = {{"Redraw", "Draw again", 'R'}};

// The question's own menu on the middle button: Yes, No and Cancel at row
// 2, column 2; the screen's menu and help line are back afterwards.
TEST_F(UiWiring, QuestionHasItsYesNoMenu) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // after Ctrl M
    int answer;
  } cases[] = {
      {"No from the menu", {'n'}, 0},
      {"Yes from the menu", {KEY_ENTER}, 1},
      {"Cancel from the menu", {KEY_END, KEY_ENTER}, -1},
      {"the menu left with Esc: the question goes on", {KEY_ESC, 'y'}, 1},
  };
  menu_attach(SCREEN_MENU, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    help_line("The screen's help");
    std::vector<std::string> menu;
    std::string help;
    when_waiting(
        [&] {
          menu = {text_at(3, 3, 12), text_at(4, 3, 12), text_at(5, 3, 12)};
          help = row(1);
        },
        c.keys);
    key_push(KEY_CTRL_M);
    EXPECT_EQ(ask_yes_no("Save the changes?"), c.answer);
    EXPECT_EQ(menu, (std::vector<std::string>{"Yes", "No", "Cancel (Esc)"}));
    EXPECT_EQ(help, "OK");
    EXPECT_EQ(input_context_depth(), 0);
    EXPECT_EQ(input_context_current.attached_menu, SCREEN_MENU);
    EXPECT_EQ(row(1), "The screen's help");
    EXPECT_EQ(window_top(), -1);
  }
}

// Inside a prompt the middle button is Esc, not the screen's menu.
TEST_F(UiWiring, PromptsHaveTheirOwnContext) {
  menu_attach(SCREEN_MENU, 1);
  help_line("The screen's help");
  char name[13] = "BOARD";
  key_push(KEY_CTRL_M);
  EXPECT_EQ(prompt_text("File name:", name, 12), -1);
  EXPECT_STREQ(name, "BOARD");
  key_push(KEY_CTRL_M);
  EXPECT_EQ(prompt_number("Layer", nullptr, 2, 5), -1);
  EXPECT_EQ(input_context_current.attached_menu, SCREEN_MENU);
  EXPECT_EQ(input_context_depth(), 0);
  EXPECT_EQ(row(1), "The screen's help");
  // Typed keys reach the editor as before.
  key_push('7');
  key_push(KEY_ENTER);
  EXPECT_EQ(prompt_number("Layer", nullptr, 2, -1), 7);
}

}  // namespace
