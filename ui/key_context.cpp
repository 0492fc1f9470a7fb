// The current input context and its save / restore.
#include "ui/key_context.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/mouse.h"
#include "ui/key_codes.h"
#include "ui/key_screen.h"

// Holds the mapping from mouse actions to key codes that is in force, and swaps it as a whole
// around dialogs. A save copies it with the live screen state into the caller's buffer and puts
// fresh defaults in force; a restore puts the copy back and repaints the help line. Only a depth
// count is kept here, so nested dialogs each need a buffer of their own and must restore in
// reverse order.
input_context input_context_current = input_context_defaults();

namespace {

int saved_depth = 0;

// Passed through "%s" so that a percent sign in the text is not read as a format.
void show_help(const char* text) { help_line("%s", text); }

}  // namespace

input_context input_context_defaults() {
  input_context c{};
  const int clicks[4] = {0, KEY_ENTER, 0, KEY_ESC};
  const int motion[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
  const int diagonal[4] = {KEY_HOME, KEY_PGUP, KEY_END, KEY_PGDN};
  for (int i = 0; i < 4; ++i) {
    c.click_keys[i] = clicks[i];
    c.motion_keys[i] = motion[i];
    c.diagonal_keys[i] = diagonal[i];
  }
  for (int i = 0; i < 3; ++i) {
    // Relies on the drag codes being consecutive: i = 1 gives 139 and, below, 142, both for the
    // right button.
    c.drag_start_keys[i] = KEY_DRAG_LEFT + i;
    c.drag_end_keys[i] = KEY_DRAG_END_LEFT + i;
  }
  c.diagonal_moves = false;
  c.ratio_horizontal = 16;
  c.ratio_vertical = 8;
  c.speed_base = 32;
  c.attached_menu = nullptr;
  c.attached_count = 0;
  c.cursor_kind = CURSOR_UNDERLINE;
  c.color = 0;
  return c;
}

void input_context_save(input_context* buffer) {
  input_context saved = input_context_current;
  saved.cursor_kind = screen_state.cursor_kind;
  saved.color = screen_state.current_color;
  key_screen_cursor_get(&saved.cursor_row, &saved.cursor_column);
  // Without a help hook this leaves the buffer alone, and the copy keeps the text last set through
  // input_context_help.
  key_screen_help_text(saved.help_text, HELP_TEXT_SIZE);
  if (buffer) *buffer = saved;
  ++saved_depth;
  input_context fresh = input_context_defaults();
  std::memcpy(fresh.help_text, saved.help_text, sizeof fresh.help_text);
  input_context_current = fresh;
  mouse_set_ratio(fresh.ratio_horizontal, fresh.ratio_vertical);
}

void input_context_restore(const input_context* buffer) {
  if (saved_depth <= 0 || buffer == nullptr) internal_error(100);
  --saved_depth;
  input_context_current = *buffer;
  mouse_set_ratio(buffer->ratio_horizontal, buffer->ratio_vertical);
  cursor_shape(buffer->cursor_kind);
  // The low half of the byte goes first, the high half second: 0x1E is split into 14 and 1.
  color_set(buffer->color & 0x0F, buffer->color >> 4);
  key_screen_cursor_set(buffer->cursor_row, buffer->cursor_column);
  show_help(buffer->help_text);
}

void input_context_attach_menu(const menu_item* items, int count) {
  input_context& c = input_context_current;
  c.attached_menu = items;
  c.attached_count = items ? count : 0;
  // Detaching puts back the default Esc, not a key set before the menu was attached.
  c.click_keys[CLICK_MIDDLE] = items ? KEY_POPUP : KEY_ESC;
}

void input_context_help(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  std::strncpy(input_context_current.help_text, text.c_str(), HELP_TEXT_SIZE - 1);
  input_context_current.help_text[HELP_TEXT_SIZE - 1] = '\0';
  show_help(input_context_current.help_text);
}

void input_context_set_ratio(int horizontal, int vertical) {
  input_context_current.ratio_horizontal = horizontal;
  input_context_current.ratio_vertical = vertical;
  mouse_set_ratio(horizontal, vertical);
}

int input_context_depth() { return saved_depth; }

void input_context_reset() {
  input_context_current = input_context_defaults();
  saved_depth = 0;
}
