// What the key reader needs of the screen text and window modules and of the
// menus and the DOS shell, reached through hooks those modules install: the
// text cursor, a window for keystroke captions and the mouse dialog, the
// attached menu's pop-up and the shell key. It owns the installed hooks.
//
// A program installs every hook at start; tests install what they look at.
// Without a hook: the cursor is (0, 0) and not moved, captions go to the
// message seam as notes, the mouse dialog draws nothing, a saved context
// keeps the help text it had, the pop-up answers 0 and the shell key is
// delivered as a plain key.
#pragma once

struct menu_item;

struct key_screen_hooks {
  void (*cursor_get)(int* row, int* column);
  void (*cursor_set)(int row, int column);
  // A framed window (text rows and columns of the frame, colour role) and
  // its handle, or -1; closing gives back what it covered.
  int (*window_open)(int top, int left, int bottom, int right, int role);
  void (*window_close)(int handle);
  void (*window_title)(int handle, const char* text);
  // Text at row, column of the interior in a colour role.
  void (*window_text)(int handle, int row, int column, int role, const char* text);
  // What the help line says now (with its markup), kept with a saved
  // input context.
  const char* (*help_text)();
};

// Copies `hooks`; null removes them all.
void key_screen_set_hook(const key_screen_hooks* hooks);
const key_screen_hooks& key_screen_hooks_current();
// Whether any member is set.
int key_screen_hook_is_set();

// The attached menu's pop-up: the key of the chosen item, or 0.
void key_menu_set_hook(int (*popup)(const menu_item* items, int count));
int key_menu_hook_is_set();
// The DOS shell run by the shell key.
void key_shell_set_hook(void (*run)());
int key_shell_hook_is_set();

// The calls the reader makes, each falling back as said above.
void key_screen_cursor_get(int* row, int* column);
void key_screen_cursor_set(int row, int column);
int key_screen_window_open(int top, int left, int bottom, int right, int role);
void key_screen_window_close(int handle);
void key_screen_window_title(int handle, const char* text);
void key_screen_window_text(int handle, int row, int column, int role, const char* text);
// The help line's text into `buffer` (`size` bytes, cut to fit); 0 and the
// buffer untouched without a hook.
int key_screen_help_text(char* buffer, int size);
int key_screen_menu_popup(const menu_item* items, int count);
// 1 when the shell ran, 0 without a shell hook.
int key_screen_shell_run();

void key_screen_reset();
