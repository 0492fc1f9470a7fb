// The pop-up list of choices.
#include "ui/list_pick.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/list_view.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

// Runs a pop-up pick as one blocking call that leaves the screen and input state as it found them.
// run_pick saves the input context and cursor, opens a window, starts a scrolling list in it and
// reads keys until one ends the pick. Enter, Esc and typed letters are settled here, while other
// keys go to the list view. The list draws its rows by calling back into draw_choice, which finds
// the choices through active_pick, so that pointer must be set before the list starts.
constexpr int LIST_PICK_TOP = 5;

// The pick in progress; a pick started from inside another one keeps the
// outer one's state on its stack.
struct pick_state {
  const char* const* choices = nullptr;
  int width = 0;  // the longest choice
  int window = -1;
};
// The draw callback receives just an entry number, so this is its way to the choices. It points at
// a local of run_pick and is valid only until that call returns.
pick_state* active_pick = nullptr;

const char* choice_text(const pick_state& p, int entry) {
  const char* text = p.choices[entry];
  return text ? text : "";
}

void draw_choice(int entry, char* copy) {
  if (!active_pick) return;
  const pick_state& p = *active_pick;
  const char* text = choice_text(p, entry);
  if (copy) {
    // Copy mode hands back the bare text, cut to fit the buffer, and leaves the screen alone.
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text);
    return;
  }
  int row = 0, column = 0;
  cursor_get(&row, &column);
  const bool here = entry == list_view_current(p.window);
  std::string shown = text;
  // Pads or cuts to the common width, so the selected bar is equally long on each row. The minimum
  // of 1 keeps shown[0] a real character even when the choices are all empty.
  shown.resize(static_cast<size_t>(std::max(p.width, 1)), ' ');
  const int first = color_role_color(here ? ROLE_MENU_SELECTED_HOT : ROLE_MENU_HOT);
  const int rest = here ? color_role_color(ROLE_MENU_SELECTED) : window_get(p.window)->color;
  screen_put_char(row, column + 1, static_cast<unsigned char>(shown[0]), first);
  if (shown.size() > 1) screen_put_text(row, column + 2, shown.c_str() + 1, static_cast<int>(shown.size()) - 1, rest);
}

int last_beginning_with(const pick_state& p, int count, int letter) {
  int found = -1;
  for (int i = 0; i < count; ++i)
    if (std::toupper(static_cast<unsigned char>(choice_text(p, i)[0])) == std::toupper(letter)) found = i;
  return found;
}

int run_pick(int count, int current, const char* const* choices, int* key, const std::string& title_text) {
  // Preset for the early returns below: an empty list or a window that fails to open then looks
  // like Esc to the caller.
  if (key) *key = KEY_ESC;
  if (count <= 0 || !choices) return current;
  pick_state pick;
  pick.choices = choices;
  for (int i = 0; i < count; ++i) pick.width = std::max(pick.width, static_cast<int>(std::strlen(choice_text(pick, i))));
  std::string title = title_text + "...";
  // The cut comes after the dots are added, so a 28-character title keeps two of them and a
  // 30-character one none.
  if (title.size() > 30) title.resize(30);
  const int width = std::max(static_cast<int>(title.size()), pick.width) + 1;
  // The window keeps its row and gets no taller than the screen below it.
  const int height = std::clamp(count + 6, 3, std::max(screen_rows() - LIST_PICK_TOP, 3));

  input_context saved;
  input_context_save(&saved);
  cursor_push();
  pick.window = window_open_centred(LIST_PICK_TOP, LIST_PICK_TOP + height - 1, width, ROLE_MENU);
  if (pick.window < 0) {
    cursor_pop();
    input_context_restore(&saved);
    return current;
  }
  pick_state* outer = active_pick;
  active_pick = &pick;
  window_title(pick.window, "%s", title.c_str());
  window_header(pick.window, "%s", "");
  // Only the starting cursor is clamped. Esc still returns `current` exactly as passed, even when
  // it is out of range, such as -1.
  const int start = std::clamp(current, 0, count - 1);
  list_view_start(pick.window, start, count, draw_choice);

  int chosen = current;
  int k = KEY_ESC;
  for (;;) {
    const int here = list_view_current(pick.window);
    const int row = list_view_screen_row(pick.window, here);
    if (row >= 0) cursor_set(row, window_get(pick.window)->left + 2);
    k = key_read();
    if (k == KEY_ENTER) {
      chosen = here;
      break;
    }
    if (k == KEY_ESC) break;
    // A letter (or digit) that begins an entry picks it; other keys,
    // "0" for a redraw among them, go to the list.
    const int found = k > ' ' && k <= '~' && std::isalnum(k) ? last_beginning_with(pick, count, k) : -1;
    // "0" therefore redraws the list only when no choice begins with "0"; otherwise it picks that
    // choice.
    if (found >= 0) {
      chosen = found;
      break;
    }
    const int now = list_view_key(k, pick.window, draw_choice);
    if (now != here) {
      // Rows that stay in view are not redrawn by list_view_key, so both entries are drawn again
      // to move the highlight. An entry that has scrolled out is skipped.
      list_view_draw_entry(pick.window, here, draw_choice);
      list_view_draw_entry(pick.window, now, draw_choice);
    }
  }
  window_close(pick.window);
  active_pick = outer;
  cursor_pop();
  input_context_restore(&saved);
  if (key) *key = k;
  return chosen;
}

}  // namespace

int list_pick(int count, int current, const char* const* choices, int* key, const char* title_format, ...) {
  va_list args;
  va_start(args, title_format);
  const std::string title = message_vformat(title_format ? title_format : "", args);
  va_end(args);
  return run_pick(count, current, choices, key, title);
}

int list_pick_or_cancel(const char* title, int count, int current, const char* const* choices) {
  int key = 0;
  const int chosen = list_pick(count, current, choices, &key, "%s", title ? title : "");
  // The index alone cannot tell Esc from Enter on the starting entry, as both give `current`; the
  // key decides.
  return key == KEY_ESC ? -1 : chosen;
}
