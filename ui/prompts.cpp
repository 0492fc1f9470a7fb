// prompt_text and prompt_number, with the one-row editor they share. Each
// is a dialog with an input context of its own: the screen's attached menu
// does not pop up inside it, and its help line, cursor and colour come back.
#include "ui/prompts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

const char* const TXT_NUMBER_HELP = "Type the number, {Enter} to accept, {ESC} to cancel";

namespace {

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
    const int key = key_read();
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
  input_context saved;
  input_context_save(&saved);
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
  input_context_restore(&saved);
  return result;
}

long prompt_number(const char* title, const char* help, int width, long initial) {
  title = title ? title : "";
  width = std::clamp(width, 1, 9);
  input_context saved;
  input_context_save(&saved);
  const int handle = window_open_centred(11, 14, std::max(static_cast<int>(std::strlen(title)), width) + 2, ROLE_VALUE);
  long result = -1;
  if (handle >= 0) {
    input_context_help("%s", help && *help ? help : TXT_NUMBER_HELP);
    window_printf(handle, "%s", title);
    std::string text = initial >= 0 ? std::to_string(initial) : "";
    if (static_cast<int>(text.size()) > width) text.clear();
    const window* w = window_get(handle);
    if (edit_line(w->top + 2, w->left + 2, text, width, true) == 1) result = std::atol(text.c_str());
    window_close(handle);
  }
  input_context_restore(&saved);
  return result;
}
