// The input context: how mouse clicks, drags and motion become key codes on
// the current screen, the attached pop-up menu, and the screen's help line,
// colour and cursor, saved and restored as a whole by every modal dialog.
// It owns the one current context and the nesting count of saved ones.
#pragma once

#include <cstdint>

struct menu_item;

enum {
  CLICK_NONE = 0, CLICK_LEFT = 1, CLICK_RIGHT = 2, CLICK_MIDDLE = 3,
  DRAG_LEFT = 0, DRAG_RIGHT = 1, DRAG_MIDDLE = 2,
  MOTION_LEFT = 0, MOTION_RIGHT = 1, MOTION_UP = 2, MOTION_DOWN = 3,
  DIAGONAL_UP_LEFT = 0, DIAGONAL_UP_RIGHT = 1, DIAGONAL_DOWN_LEFT = 2, DIAGONAL_DOWN_RIGHT = 3,
  HELP_TEXT_SIZE = 133,  // one screen width and more
};

struct input_context {
  int click_keys[4];       // CLICK_*: defaults 0, 13, 0, 27 (128 with a menu attached)
  int drag_start_keys[3];  // DRAG_*: 138, 139, 140
  int drag_end_keys[3];    // 141, 142, 143
  int motion_keys[4];      // MOTION_*: Left, Right, Up, Down
  int diagonal_keys[4];    // DIAGONAL_*: Home, PgUp, End, PgDn
  bool diagonal_moves;
  int ratio_horizontal;    // mickeys per 8 pixels: 16
  int ratio_vertical;      // 8
  int speed_base;          // base of the motion step: 32
  const menu_item* attached_menu;
  int attached_count;
  // The screen as it was when the context was saved.
  int cursor_kind;
  char help_text[HELP_TEXT_SIZE];
  uint8_t color;
  int cursor_row;
  int cursor_column;
};

// The context in force; dialogs change its mapping fields directly.
extern input_context input_context_current;

// The defaults of every new context (mapping only; the screen part empty).
input_context input_context_defaults();

// Saves the context in force into `buffer` and puts the defaults in force
// (also the mouse ratios). The screen part of the saved copy is taken now.
void input_context_save(input_context* buffer);
// Puts `buffer` back in force: mapping, mouse ratios, cursor shape, colour,
// cursor position and help line. More restores than saves: internal error 100.
void input_context_restore(const input_context* buffer);

// Attaches a pop-up menu (null detaches): the middle button and Ctrl M then
// give 128.
void input_context_attach_menu(const menu_item* items, int count);
// The help line of this context: formatted, kept and shown (message seam).
void input_context_help(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Mouse ratios of the context, also given to the driver.
void input_context_set_ratio(int horizontal, int vertical);

// How many saved contexts are not yet restored.
int input_context_depth();
void input_context_reset();
