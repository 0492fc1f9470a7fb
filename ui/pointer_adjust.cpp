// "adjust mouse...": the sensitivity dialog.
#include <algorithm>
#include <string>

#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/pointer_mouse.h"

namespace {

// Lets the user tune pointer_level while watching a bar. Inside a saved input context the mouse
// buttons are turned into the keys "-" and "+", so clicks and typing go through the same switch.
// The bar is redrawn before each key; Enter keeps the level and returns 1, Esc puts the old one
// back and returns -1.
constexpr const char* ADJUST_HELP = "{ClickLeft} / {ClickRight} to set sensitivity.  Press {Enter} when done.";
constexpr int BAR_CELLS = 20;

// 20 cells in role 3, the first 21 - level of them in role 4: the longer the
// bar, the more sensitive the mouse.
void draw_bar(int window) {
  key_screen_window_text(window, 0, 0, 3, std::string(BAR_CELLS, ' ').c_str());
  // Relies on the level staying within 1 to 20, as pointer_level_set ensures: level 10 fills 11
  // cells, level 20 still one.
  key_screen_window_text(window, 0, 0, 4, std::string(21 - pointer_level, ' ').c_str());
}

// Motion moves the text cursor freely, a cell per key.
void move_cursor(int code) {
  int row = 0, column = 0;
  key_screen_cursor_get(&row, &column);
  if (code == KEY_LEFT) --column;
  if (code == KEY_RIGHT) ++column;
  if (code == KEY_UP) --row;
  if (code == KEY_DOWN) ++row;
  key_screen_cursor_set(std::clamp(row, 0, 24), std::clamp(column, 0, 79));
}

}  // namespace

int pointer_adjust() {
  input_context saved;
  input_context_save(&saved);
  input_context& c = input_context_current;
  c.click_keys[CLICK_LEFT] = '-';
  c.click_keys[CLICK_RIGHT] = '+';
  c.speed_base = 1;
  input_context_set_ratio(8, 8);
  input_context_help("%s", ADJUST_HELP);
  const int window = key_screen_window_open(5, 7, 7, 7 + 22, 3);
  const int previous = pointer_level;
  int result = 0;
  while (result == 0) {
    draw_bar(window);
    switch (const int code = key_read()) {
      // A lower level means fewer pixels per motion step, so "+" lowers it and the bar grows.
      case '+': pointer_level_set(pointer_level - 1); break;
      case '-': pointer_level_set(pointer_level + 1); break;
      case KEY_ENTER: result = 1; break;
      case KEY_ESC:
        pointer_level = previous;
        result = -1;
        break;
      default:
        if (code == KEY_LEFT || code == KEY_RIGHT || code == KEY_UP || code == KEY_DOWN) move_cursor(code);
        break;
    }
  }
  key_screen_window_close(window);
  input_context_restore(&saved);
  return result;
}
