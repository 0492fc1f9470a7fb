// prompt_text and prompt_number, with the one-row editor they share.
#include "ui/prompts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/screen_text.h"
#include "ui/ui_keys_temp.h"
#include "ui/windows.h"

const char* const TXT_NUMBER_HELP = "Type the number, {Enter} to accept, {ESC} to cancel";

namespace {

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_HOME = -71;
constexpr int KEY_LEFT = -75;
constexpr int KEY_RIGHT = -77;
constexpr int KEY_END = -79;
constexpr int KEY_DEL = -83;

// Edits `text` (at most `length` characters) in the cells from (row, column)
// in the selected-text role: characters are inserted at the cursor,
// Backspace and Del delete, Left, Right, Home and End move. 1 for Enter, -1
// for Esc.
int edit_line(int row, int column, std::string& text, int length, bool digits_only) {
  const int color = color_role_color(ROLE_SELECTED);
  int at = static_cast<int>(text.size());
  for (;;) {
    std::string shown = text;
    shown.resize(static_cast<size_t>(length), ' ');
    screen_put_text(row, column, shown.c_str(), length, color);
    cursor_set(row, column + std::min(at, length - 1));
    const int key = ui_wait_key();
    if (key == KEY_ENTER) return 1;
    if (key == KEY_ESC) return -1;
    if (key == KEY_BACKSPACE) {
      if (at > 0) text.erase(static_cast<size_t>(--at), 1);
    } else if (key == KEY_DEL) {
      if (at < static_cast<int>(text.size())) text.erase(static_cast<size_t>(at), 1);
    } else if (key == KEY_LEFT) {
      at = std::max(at - 1, 0);
    } else if (key == KEY_RIGHT) {
      at = std::min(at + 1, static_cast<int>(text.size()));
    } else if (key == KEY_HOME) {
      at = 0;
    } else if (key == KEY_END) {
      at = static_cast<int>(text.size());
    } else if (key >= ' ' && key < 256 && static_cast<int>(text.size()) < length) {
      if (digits_only && !std::isdigit(key)) continue;
      text.insert(static_cast<size_t>(at++), 1, static_cast<char>(key));
    }
  }
}

}  // namespace

int prompt_text(const char* prompt, char* buffer, int length) {
  if (!buffer || length <= 0) return -1;
  prompt = prompt ? prompt : "";
  const int width = std::max(static_cast<int>(std::strlen(prompt)), length) + 1;
  cursor_push();
  color_push();
  const int handle = window_open_centred(8, 11, width, ROLE_VALUE);
  int result = -1;
  std::string text(buffer, strnlen(buffer, static_cast<size_t>(length)));
  if (handle >= 0) {
    window_printf(handle, "%s", prompt);
    const window* w = window_get(handle);
    result = edit_line(w->top + 2, w->left + 2, text, length, false);
    window_close(handle);
  }
  if (result == 1) std::snprintf(buffer, static_cast<size_t>(length) + 1, "%s", text.c_str());
  color_pop();
  cursor_pop();
  return result;
}

long prompt_number(const char* title, const char* help, int width, long initial) {
  title = title ? title : "";
  width = std::clamp(width, 1, 9);
  const std::string saved_help = ui_help_line_text();
  cursor_push();
  color_push();
  const int handle = window_open_centred(11, 14, std::max(static_cast<int>(std::strlen(title)), width) + 2, ROLE_VALUE);
  long result = -1;
  if (handle >= 0) {
    ui_help_line_show(help && *help ? help : TXT_NUMBER_HELP);
    window_printf(handle, "%s", title);
    std::string text = initial >= 0 ? std::to_string(initial) : "";
    if (static_cast<int>(text.size()) > width) text.clear();
    const window* w = window_get(handle);
    if (edit_line(w->top + 2, w->left + 2, text, width, true) == 1) result = std::atol(text.c_str());
    window_close(handle);
    ui_help_line_show(saved_help.c_str());
  }
  color_pop();
  cursor_pop();
  return result;
}
