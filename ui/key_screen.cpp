// The installed screen, menu and shell hooks of the key reader.
#include "ui/key_screen.h"

#include <cstring>

namespace {

// Forwards calls for the cursor, windows, help text, menu and shell to whatever functions have
// been installed. Each forwarding call tests its own hook first and falls back to a neutral
// result, so callers need no checks and a partly filled hook table works. All hooks sit in one
// state object, which a reset replaces with an empty one.
struct key_screen_state {
  key_screen_hooks hooks{};
  int (*popup)(const menu_item*, int) = nullptr;
  void (*shell)() = nullptr;
};

key_screen_state state;

}  // namespace

void key_screen_set_hook(const key_screen_hooks* hooks) {
  // The table is copied, so the caller's struct may go away afterwards; the functions it points to
  // must stay valid.
  state.hooks = hooks ? *hooks : key_screen_hooks{};
}

const key_screen_hooks& key_screen_hooks_current() { return state.hooks; }

void key_menu_set_hook(int (*popup)(const menu_item* items, int count)) { state.popup = popup; }

void key_shell_set_hook(void (*run)()) { state.shell = run; }

int key_screen_hook_is_set() {
  const key_screen_hooks& h = state.hooks;
  return h.cursor_get || h.cursor_set || h.window_open || h.window_close || h.window_title ||
                 h.window_text || h.help_text
             ? 1
             : 0;
}
int key_menu_hook_is_set() { return state.popup ? 1 : 0; }
int key_shell_hook_is_set() { return state.shell ? 1 : 0; }

void key_screen_cursor_get(int* row, int* column) {
  // Zeros stand in when no hook fills them, and either result pointer may be null.
  int r = 0, c = 0;
  if (state.hooks.cursor_get) state.hooks.cursor_get(&r, &c);
  if (row) *row = r;
  if (column) *column = c;
}

void key_screen_cursor_set(int row, int column) {
  if (state.hooks.cursor_set) state.hooks.cursor_set(row, column);
}

int key_screen_window_open(int top, int left, int bottom, int right, int role) {
  // The -1 given without a hook is ignored by the close, title and text calls below.
  return state.hooks.window_open ? state.hooks.window_open(top, left, bottom, right, role) : -1;
}

void key_screen_window_close(int handle) {
  if (handle >= 0 && state.hooks.window_close) state.hooks.window_close(handle);
}

void key_screen_window_title(int handle, const char* text) {
  if (handle >= 0 && state.hooks.window_title) state.hooks.window_title(handle, text);
}

void key_screen_window_text(int handle, int row, int column, int role, const char* text) {
  if (handle >= 0 && state.hooks.window_text) state.hooks.window_text(handle, row, column, role, text);
}

int key_screen_help_text(char* buffer, int size) {
  if (!state.hooks.help_text || !buffer || size <= 0) return 0;
  const char* text = state.hooks.help_text();
  // One byte is kept for the NUL: a size of 133 holds 132 characters. A hook that returns null
  // empties the buffer and still counts as success.
  std::strncpy(buffer, text ? text : "", static_cast<size_t>(size) - 1);
  buffer[size - 1] = '\0';
  return 1;
}

int key_screen_menu_popup(const menu_item* items, int count) {
  return state.popup ? state.popup(items, count) : 0;
}

int key_screen_shell_run() {
  // key_read swallows the shell key on 1 and delivers it as a plain key on 0.
  if (!state.shell) return 0;
  state.shell();
  return 1;
}

void key_screen_reset() { state = key_screen_state{}; }
