// Menu bars: the top line of a program and bars in windows, with their
// pull-downs run by the items' actions.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {

struct bar_layout {
  const bar_item* items = nullptr;
  int count = 0;
  const char* right_text = nullptr;
  bool shown = false;            // false: the bar is drawn nowhere
  int row = 0, left = 0, right = 0;  // the cells of the bar
  std::vector<int> starts;       // the column of every item's first letter
};

int label_length(const bar_item& item) { return item.label ? static_cast<int>(std::strlen(item.label)) : 0; }

// Characters a text shows, its braces not counted.
int shown_length(const char* text) {
  int n = 0;
  for (const char* p = text; *p; ++p)
    if (*p != '{' && *p != '}') ++n;
  return n;
}

bar_layout lay_out(const bar_item* items, int count, const char* right_text, int area) {
  bar_layout b;
  b.items = items;
  b.count = count;
  b.right_text = right_text;
  int first = 0;
  if (area == MENU_BAR_TOP) {
    b.shown = true;
    b.row = 0;
    b.left = 0;
    b.right = screen_columns() - 1;
    first = 2;
  } else if (const window* w = window_get(area)) {
    b.shown = true;
    b.row = w->top + 1;
    b.left = w->left + 1;
    b.right = w->right - 1;
    first = 1;
  }
  int x = b.left + first;
  for (int i = 0; i < count; ++i) {
    b.starts.push_back(x);
    x += label_length(items[i]) + 2;
  }
  return b;
}

void put_label(const bar_layout& b, int i, int first_role, int rest_role) {
  const char* label = b.items[i].label ? b.items[i].label : "";
  const int x = b.starts[static_cast<size_t>(i)];
  for (int k = 0; label[k] && x + k <= b.right; ++k)
    screen_put_char(b.row, x + k, static_cast<unsigned char>(label[k]),
                    color_role_color(k == 0 ? first_role : rest_role));
}

// The whole bar; `running`: the current item's action is under way.
void draw(const bar_layout& b, int current, bool running) {
  if (!b.shown) return;
  screen_fill_cells(b.row, b.left, b.row, b.right, color_role_color(ROLE_MENU));
  for (int i = 0; i < b.count; ++i) {
    if (i != current)
      put_label(b, i, ROLE_MENU_HOT, ROLE_MENU);
    else if (running)
      put_label(b, i, ROLE_MENU_CHOSEN, ROLE_MENU_CHOSEN);
    else
      put_label(b, i, ROLE_MENU_SELECTED_HOT, ROLE_MENU_SELECTED);
  }
  if (b.right_text && *b.right_text) {
    cursor_set(b.row, std::max(b.left, b.right - shown_length(b.right_text)));
    menu_draw_text(b.right_text, shown_length(b.right_text), ROLE_MENU, ROLE_MENU_HOT);
  }
}

void show_current(const bar_layout& b, int current) {
  draw(b, current, false);
  const char* help = b.items[current].help;
  input_context_help("%s", help ? help : "");
  cursor_shape(CURSOR_BLOCK);
  if (b.shown) cursor_set(b.row, b.starts[static_cast<size_t>(current)]);
}

// The item's action with the bar showing that it runs; its answer.
int run_item(const bar_layout& b, int current) {
  draw(b, current, true);
  cursor_shape(CURSOR_UNDERLINE);
  const bar_item& item = b.items[current];
  if (!item.action) return 0;
  return item.action(std::max(b.starts[static_cast<size_t>(current)] - 1, 0));
}

// The last item whose label begins with the letter, or -1.
int item_for_letter(const bar_layout& b, int key) {
  if (key <= 0 || key > 255 || !std::isalnum(key)) return -1;
  for (int i = b.count - 1; i >= 0; --i) {
    const char* label = b.items[i].label;
    if (label && std::toupper(static_cast<unsigned char>(label[0])) == std::toupper(key)) return i;
  }
  return -1;
}

// The item under a column of the bar: the last one starting at or before it.
int item_at(const bar_layout& b, int column) {
  int found = 0;
  for (int i = 0; i < b.count; ++i)
    if (b.starts[static_cast<size_t>(i)] <= column) found = i;
  return found;
}

}  // namespace

void menu_bar(const bar_item* items, int count, int* current, const char* right_text,
              void (*on_escape)(), int area) {
  if (!items || count <= 0) return;
  int own_current = 0;
  if (!current) current = &own_current;
  const bar_layout b = lay_out(items, count, right_text, area);
  const int bar_first = b.starts.front();
  const int bar_last = b.starts.back() + std::max(label_length(items[count - 1]), 1) - 1;

  input_context saved;
  input_context_save(&saved);
  input_context_current.motion_keys[MOTION_LEFT] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_RIGHT] = KEY_MOTION;

  int at = std::clamp(*current, 0, count - 1);
  int position = b.starts[static_cast<size_t>(at)];  // where horizontal motion has got to
  bool run_now = items[at].opens_at_once != 0;
  for (;;) {
    show_current(b, at);
    int key;
    if (run_now) {
      run_now = false;
      *current = at;
      key = run_item(b, at);
      if (key == 0 || key == -1) continue;  // the action has nothing more to say
    } else {
      key = key_read();
    }
    int next = at;
    switch (key) {
      case KEY_RIGHT:
      case KEY_TAB: next = std::min(at + 1, count - 1); break;
      case KEY_LEFT:
      case KEY_SHIFT_TAB: next = std::max(at - 1, 0); break;
      case KEY_HOME: next = 0; break;
      case KEY_END: next = count - 1; break;
      case KEY_UP:
      case KEY_DOWN: break;
      case KEY_MOTION:
        position = std::clamp(position + pointer_dx, bar_first, bar_last);
        next = item_at(b, position);
        break;
      case KEY_ENTER: run_now = true; break;
      case KEY_ESC:
        *current = at;
        if (!on_escape) {
          input_context_restore(&saved);
          return;
        }
        on_escape();
        break;
      default: {
        const int found = item_for_letter(b, key);
        if (found >= 0) {
          next = found;
          run_now = true;
        }
        break;
      }
    }
    if (next != at) {
      at = next;
      if (key != KEY_MOTION) position = b.starts[static_cast<size_t>(at)];
      if (items[at].opens_at_once) run_now = true;
    }
  }
}

void menu_bar_top(const bar_item* items, int count, int* current, const char* right_text) {
  menu_bar(items, count, current, right_text, nullptr, MENU_BAR_TOP);
}

void menu_bar_window(const bar_item* items, int count, int* current) {
  if (!items || count <= 0) return;
  int interior = 0;
  for (int i = 0; i < count; ++i) interior += label_length(items[i]) + 2;
  const int top = help_row_get() + 1;
  const int handle = window_open(top, 0, top + 2, std::min(interior + 1, screen_columns() - 1), ROLE_MENU);
  // Without a window the bar is drawn nowhere and still works on the keyboard.
  menu_bar(items, count, current, nullptr, nullptr, handle >= 0 ? handle : MENU_BAR_NOWHERE);
  window_close(handle);
}
