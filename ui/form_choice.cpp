// The choice cycler of the choice fields.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/form_editors.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/screen_text.h"

const char* const TXT_CHOICE_HELP = "Press space bar, ClickRight, or type first letter";

namespace {

bool is_exit_key(const int* keys, int key) {
  // Letters are compared in upper case, so the zero-terminated list must hold them in upper case.
  const int k = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  for (; keys && *keys; ++keys)
    if (*keys == k) return true;
  return false;
}

// The last choice that begins with `letter`, or -1.
int choice_for_letter(int count, const char* const* choices, int letter) {
  int found = -1;
  // The loop runs on after a match, so the last one wins: with "Red", "Green", "Rose" the letter r
  // gives 2.
  for (int i = 0; i < count; ++i)
    if (choices[i] && std::toupper(static_cast<unsigned char>(choices[i][0])) == std::toupper(letter)) found = i;
  return found;
}

void draw_choice(int row, int column, const char* text, int width, int role) {
  std::string shown = text ? text : "";
  // Padding to the common width wipes what is left of a longer choice drawn before.
  shown.resize(static_cast<size_t>(width), ' ');
  screen_put_text(row, column, shown.c_str(), width, color_role_color(role));
}

}  // namespace

int choice_cycle(int row, int column, int count, int current, const char* const* choices, int* key,
                 const int* exit_keys, int stay, int role) {
  // With nothing to choose from, the caller sees an Esc and gets its index back unchanged.
  if (count <= 0 || !choices) {
    if (key) *key = KEY_ESC;
    return current;
  }
  int width = 0;
  for (int i = 0; i < count; ++i) width = std::max(width, static_cast<int>(choices[i] ? std::strlen(choices[i]) : 0));
  // An index out of range is pulled in: 7 of 3 choices starts at 2. Esc returns this corrected
  // index, not the one passed in.
  const int first = std::clamp(current, 0, count - 1);
  int chosen = first;

  input_context saved;
  input_context_save(&saved);
  input_context_current = saved;
  input_context_set_ratio(saved.ratio_horizontal, saved.ratio_vertical);
  // The right button now arrives as a key, handled below together with the space bar, until the
  // context is restored.
  input_context_current.click_keys[CLICK_RIGHT] = KEY_NEXT_CHOICE;
  cursor_shape(CURSOR_LOWER_HALF);

  int k = KEY_ESC;
  for (;;) {
    draw_choice(row, column, choices[chosen], width, ROLE_SELECTED);
    cursor_set(row, column);
    k = key_read();
    // Tested before the other keys, so a letter or space in the exit list ends the edit with the
    // present choice instead of picking one.
    if (is_exit_key(exit_keys, k)) break;
    if (k == KEY_ESC) {
      chosen = first;
      break;
    }
    if (k == KEY_SPACE || k == KEY_NEXT_CHOICE) {
      // Wraps round: after index 2 of 3 comes 0.
      chosen = (chosen + 1) % count;
      if (!stay) break;
      continue;
    }
    // The range test comes first and keeps key codes outside ASCII away from isalnum.
    if (k > ' ' && k <= '~' && std::isalnum(k)) {
      const int found = choice_for_letter(count, choices, k);
      if (found < 0) {
        help_line("%s", TXT_CHOICE_HELP);
        continue;
      }
      chosen = found;
      if (!stay) break;
    }
  }
  // Every way out of the loop passes here: the choice loses its highlight and the caller's input
  // context comes back.
  draw_choice(row, column, choices[chosen], width, role);
  input_context_restore(&saved);
  cursor_set(row, column);
  if (key) *key = k;
  return chosen;
}
