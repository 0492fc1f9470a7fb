// The DOS shell: the command asked for and remembered, run through the
// interpreter with the text page or the graphics page saved and given back,
// the interpreter alone, a command that cannot start, no memory for the
// screen, and no second shell from inside the first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "tests/support/message_capture.h"
#include "tests/ui/file_fixture.h"
#include "ui/disk_error.h"
#include "ui/help_line.h"
#include "ui/key_break.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/screen_text.h"
#include "ui/shell_run.h"

namespace {

class ShellRun : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    const char* comspec = std::getenv("COMSPEC");
    had_comspec_ = comspec != nullptr;
    if (comspec) comspec_ = comspec;
    setenv("COMSPEC", "/bin/sh", 1);
  }
  void TearDown() override {
    if (had_comspec_)
      setenv("COMSPEC", comspec_.c_str(), 1);
    else
      unsetenv("COMSPEC");
    memory_set_limit(0);
    FileTest::TearDown();
  }
  // An executable script in the test's folder; its full path.
  std::string script(const std::string& name, const std::string& text) {
    make(name, text);
    const std::string path = dir_.file(name);
    chmod(path.c_str(), 0755);
    return path;
  }
  // Keys that replace the offered command (at first the interpreter) by
  // `text` and run it.
  void command(const std::string& text) {
    std::vector<int> erase(SHELL_COMMAND_MAX + 1, KEY_BACKSPACE);
    type(erase);
    keys(text, {KEY_ENTER});
  }
  // The screen while the shell waits for its key, then the key.
  void look_at_pause() {
    when_waiting([this] { paused_ = rows(); }, {'x'});
  }
  std::vector<std::string> paused_;

 private:
  bool had_comspec_ = false;
  std::string comspec_;
};

int hook_calls = 0;
void count_hook() { ++hook_calls; }

TEST_F(ShellRun, EscRunsNothingAndTheInterpreterIsOffered) {
  hook_calls = 0;
  shell_hook_set(count_hook);
  type({KEY_ESC});
  EXPECT_EQ(shell_run(), 1);
  EXPECT_STREQ(shell_command(), "/bin/sh");
  EXPECT_EQ(hook_calls, 0);
  // An empty command runs nothing either.
  command("");
  EXPECT_EQ(shell_run(), 1);
  EXPECT_EQ(hook_calls, 0);
}

TEST_F(ShellRun, ACommandRunsWithTheTextPageSavedAndGivenBack) {
  hook_calls = 0;
  shell_hook_set(count_hook);
  ui_help_line_show("the program's help");
  cursor_set(3, 5);
  text_out("the program's screen");
  cursor_set(10, 7);
  const std::vector<uint16_t> before = cells();
  command("touch RAN");
  look_at_pause();
  EXPECT_EQ(shell_run(), 1);
  EXPECT_EQ(contents("RAN"), "");
  EXPECT_STREQ(shell_command(), "touch RAN");
  EXPECT_EQ(hook_calls, 1);
  ASSERT_GE(paused_.size(), 2u);
  EXPECT_EQ(paused_[0], "touch RAN");
  EXPECT_EQ(paused_[1], "** press any key to continue **");
  EXPECT_EQ(cells(), before);
  int row = 0, column = 0;
  cursor_get(&row, &column);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(column, 7);
  // The command is offered again the next time.
  type({KEY_ESC});
  EXPECT_EQ(shell_run(), 1);
  EXPECT_STREQ(shell_command(), "touch RAN");
}

TEST_F(ShellRun, TheGraphicsPageIsSavedAndGivenBack) {
  enter(DISPLAY_VGA);
  ui_help_line_show("the program's help");
  color_set(9, 0);
  gfx_fill_rect(100, 100, 300, 200);
  color_set(14, 0);
  gfx_line(0, 0, 639, 400);  // below the help line, which the end redraws
  const std::vector<uint8_t> before = pixels();
  command("true");
  look_at_pause();
  EXPECT_EQ(shell_run(), 1);
  ASSERT_GE(paused_.size(), 1u);
  EXPECT_EQ(paused_[0], "true");
  EXPECT_TRUE(screen_state.graphics_on);
  EXPECT_EQ(pixels(), before);
}

TEST_F(ShellRun, TheInterpreterAloneSaysHowToComeBack) {
  setenv("COMSPEC", script("fakesh", "#!/bin/sh\nexit 0\n").c_str(), 1);
  type({KEY_ENTER});  // the interpreter as offered
  look_at_pause();
  EXPECT_EQ(shell_run(), 1);
  ASSERT_GE(paused_.size(), 3u);
  EXPECT_EQ(paused_[0], dir_.file("fakesh"));
  EXPECT_EQ(paused_[1], "Type \"EXIT\" when done here");
  EXPECT_EQ(paused_[2], "** press any key to continue **");
}

TEST_F(ShellRun, ACommandThatCannotStart) {
  setenv("COMSPEC", script("broken", "#!/nonexistent/interpreter\n").c_str(), 1);
  command("echo hello");
  look_at_pause();
  EXPECT_EQ(shell_run(), 0);
  ASSERT_GE(paused_.size(), 3u);
  EXPECT_EQ(paused_[1], "Insufficient memory, or other DOS error");
  EXPECT_EQ(paused_[2], "** press any key to continue **");
}

void no_memory_left() { memory_set_limit(memory_in_use() + 1); }

TEST_F(ShellRun, NoMemoryForTheScreenRunsNothing) {
  shell_hook_set(no_memory_left);
  command("touch RAN");
  message_capture capture;
  EXPECT_EQ(shell_run(), 0);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"out of memory"});
  EXPECT_EQ(contents("RAN"), "<missing>");
}

TEST_F(ShellRun, TheHandlersComeBackAfterTheCommand) {
  keyboard_break_set_hook(break_signal);
  disk_error_install();
  command("true");
  type({'x'});
  EXPECT_EQ(shell_run(), 1);
  EXPECT_EQ(keyboard_break_hook_is_set(), 1);
  EXPECT_EQ(disk_error_installed(), 1);
  keyboard_break_set_hook(nullptr);
}

TEST_F(ShellRun, TheShellKeyInsideTheShellOpensNoSecondShell) {
  // Ctrl C opens the shell; Ctrl C in its prompt is no second shell; Esc
  // leaves the prompt, and the next key is the program's.
  type({KEY_CTRL_C, KEY_CTRL_C, KEY_ESC, 'z'});
  EXPECT_EQ(key_read(), 'z');
  EXPECT_EQ(keys_left(), 0);
}

int inner_result = -2;
void shell_from_hook() { inner_result = shell_run(); }

TEST_F(ShellRun, AShellStartedFromInsideTheShellReturnsAtOnce) {
  shell_hook_set(shell_from_hook);
  command("true");
  type({'x'});
  EXPECT_EQ(shell_run(), 1);
  EXPECT_EQ(inner_result, 1);
  EXPECT_EQ(keys_left(), 0);
}

}  // namespace
