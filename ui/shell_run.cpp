// Running a command through the command interpreter with the screen saved.
#include "ui/shell_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/dos_shell.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "ui/color_roles.h"
#include "ui/disk_error.h"
#include "ui/key_break.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/pointer_mouse.h"
#include "ui/prompts.h"
#include "ui/screen_text.h"

const char* const TXT_DOS_COMMAND = "DOS Command:";
const char* const TXT_TYPE_EXIT = "Type \"EXIT\" when done here";
const char* const TXT_SHELL_FAILED = "Insufficient memory, or other DOS error";

namespace {

struct shell_state {
  char command[SHELL_COMMAND_MAX + 1] = "";
  void (*hook)() = nullptr;
  bool running = false;  // a shell key inside the shell opens no second one
};
shell_state shell;

// The interpreter as the first command: its path, or its name when the
// path does not fit (the name is looked up where the path was found).
void default_command() {
  std::string interpreter = dos_comspec();
  if (interpreter.size() > SHELL_COMMAND_MAX) {
    const size_t slash = interpreter.find_last_of('/');
    if (slash != std::string::npos) interpreter = interpreter.substr(slash + 1);
  }
  std::snprintf(shell.command, sizeof shell.command, "%s", interpreter.c_str());
}

// What the program showed, kept while the command runs.
struct saved_screen {
  bool graphics = false;
  screen_rect* page = nullptr;
  uint8_t* cells = nullptr;
  int rows = 0, columns = 0;
};

bool save_screen(saved_screen* s) {
  s->graphics = screen_state.graphics_on;
  if (s->graphics) {
    s->page = rect_save(0, 0, screen_state.screen_width - 1, screen_state.screen_height - 1);
    return s->page != nullptr;
  }
  s->rows = screen_rows();
  s->columns = screen_columns();
  s->cells = static_cast<uint8_t*>(memory_alloc(static_cast<size_t>(s->rows) * s->columns * 2));
  if (!s->cells) return false;
  text_rect_save(0, 0, s->rows - 1, s->columns - 1, s->cells);
  return true;
}

void restore_screen(saved_screen* s) {
  if (s->graphics) {
    graphics_enter();
    rect_restore(s->page, 1);
    rect_free(s->page);
  } else {
    text_rect_restore(0, 0, s->rows - 1, s->columns - 1, s->cells);
    memory_free(s->cells);
  }
}

// A line on the plain screen, and on the terminal where the command runs.
void say(const char* text) {
  text_printf("%s\n", text);
  std::printf("%s\n", text);
  std::fflush(stdout);
}

int run_shell() {
  input_context saved;
  input_context_save(&saved);
  if (!shell.command[0]) default_command();
  char typed[SHELL_COMMAND_MAX + 1];
  std::snprintf(typed, sizeof typed, "%s", shell.command);
  if (prompt_text(TXT_DOS_COMMAND, typed, SHELL_COMMAND_MAX) != 1 || !typed[0]) {
    input_context_restore(&saved);
    return 1;
  }
  std::snprintf(shell.command, sizeof shell.command, "%s", typed);
  if (shell.hook) shell.hook();

  saved_screen screen;
  if (!save_screen(&screen)) {
    message_error("%s", TXT_OUT_OF_MEMORY);
    input_context_restore(&saved);
    return 0;
  }
  color_role_set(ROLE_PLAIN);
  if (screen.graphics) graphics_leave();
  screen_clear();
  // The command gets Ctrl C and Ctrl Break; disk errors are its own.
  const bool had_break = keyboard_break_hook_is_set();
  const bool had_disk_error = disk_error_installed();
  if (had_break) break_remove();
  if (had_disk_error) disk_error_remove();

  say(shell.command);
  if (dos_is_command_interpreter(shell.command)) say(TXT_TYPE_EXIT);
  const int status = dos_run_command(shell.command);
  if (status < 0) say(TXT_SHELL_FAILED);

  if (had_break) keyboard_break_set_hook(break_signal);
  if (had_disk_error) disk_error_install();
  pointer_init();
  text_printf("%s", TXT_PAUSE);
  key_read();
  restore_screen(&screen);
  input_context_restore(&saved);
  return status < 0 ? 0 : 1;
}

}  // namespace

int shell_run() {
  if (shell.running) return 1;
  shell.running = true;
  const int result = run_shell();
  shell.running = false;
  return result;
}

void shell_key_run() { shell_run(); }

void shell_hook_set(void (*hook)()) { shell.hook = hook; }

const char* shell_command() { return shell.command; }

void shell_reset() { shell = shell_state{}; }
