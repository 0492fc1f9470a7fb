// The pop-up menu loop, and the attached menu's pop-up.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/mouse.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace {
constexpr int POPUP_ROW = 2, POPUP_COLUMN = 2;

// One menu on the screen while its loop runs.
struct menu_layout {
  const menu_item* items;
  int count;
  std::vector<int> rows;  // the display row of every item
  int total_rows = 0;     // items and separators
  int width = 0;          // characters of an item's row
  int handle = -1;        // the window, -1 when the menu is drawn nowhere
  int top = 0, left = 0;  // the first interior cell
};

bool new_group(const menu_item& item) { return item.label && item.label[0] == '\\'; }

int upper(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void lay_out(menu_layout* m) {
  int separators = 0;
  m->rows.resize(static_cast<size_t>(m->count));
  char buffer[MENU_LABEL_SIZE];
  int longest = 0;
  for (int i = 0; i < m->count; ++i) {
    if (i > 0 && new_group(m->items[i])) ++separators;
    m->rows[static_cast<size_t>(i)] = i + separators;
    const char* text = menu_render_label(&m->items[i], buffer);
    int length = static_cast<int>(std::strlen(text));
    if (text[0] == '\\') --length;
    longest = std::max(longest, length);
  }
  m->total_rows = m->count + separators;
  m->width = std::max(longest - 2, 1);
}

// The text of item i without the "\" of a new group.
const char* item_text(const menu_layout& m, int i, char* buffer) {
  const char* text = menu_render_label(&m.items[i], buffer);
  return text[0] == '\\' ? text + 1 : text;
}

void draw_item(const menu_layout& m, int i, int role, int hot_role) {
  if (m.handle < 0) return;
  char buffer[MENU_LABEL_SIZE];
  cursor_set(m.top + m.rows[static_cast<size_t>(i)], m.left);
  menu_draw_text(item_text(m, i, buffer), m.width, role, hot_role);
}

void draw_separators(const menu_layout& m) {
  if (m.handle < 0) return;
  color_role_set(ROLE_MENU);
  for (int i = 1; i < m.count; ++i) {
    if (!new_group(m.items[i])) continue;
    cursor_set(m.top + m.rows[static_cast<size_t>(i)] - 1, m.left);
    menu_separator(m.width);
  }
}

// The selected item stands out and says what it does; the cursor waits on
// the middle of its row.
void highlight(const menu_layout& m, int i) {
  draw_item(m, i, ROLE_MENU_SELECTED, ROLE_MENU_SELECTED_HOT);
  const char* help = m.items[i].help;
  input_context_help("%s", help ? help : "");
  if (m.handle >= 0) cursor_set(m.top + m.rows[static_cast<size_t>(i)], m.left + m.width / 2);
}

void show(menu_layout* m, int* handle, int row, int column, int selected) {
  // A handle that is not open (the caller closed the window) is taken as
  // none: the menu gets a window again rather than being drawn nowhere.
  if (*handle < 0 || !window_get(*handle)) {
    *handle = window_open(row, column, row + m->total_rows + 1, column + m->width + 1, -ROLE_MENU);
  } else if (window_top() != *handle) {
    window_raise(*handle);
  }
  const window* w = window_get(*handle);
  if (!w) {
    *handle = -1;
  } else {
    m->handle = *handle;
    m->top = w->top + 1;
    m->left = w->left + 1;
    m->width = std::min(m->width, std::max(window_interior_columns(*handle), 1));
  }
  draw_separators(*m);
  for (int i = 0; i < m->count; ++i)
    if (i != selected) draw_item(*m, i, ROLE_MENU, ROLE_MENU_HOT);
  highlight(*m, selected);
}

// The index of the item a typed key chooses, or -1: letters in either case,
// the later of two items with the same key.
int item_for_key(const menu_layout& m, int key) {
  const int wanted = upper(key);
  for (int i = m.count - 1; i >= 0; --i)
    if (upper(m.items[i].key) == wanted) return i;
  return -1;
}

int run(menu_layout* m, int* selected, int stay) {
  const int count = m->count;
  int column = m->width / 2;  // where horizontal mouse motion has got to
  for (;;) {
    const int key = key_read();
    int next = *selected;
    switch (key) {
      case KEY_ENTER: return *selected;
      case KEY_ESC:
      case KEY_CANCEL: return MENU_CANCELLED;
      case KEY_DOWN: next = std::min(*selected + 1, count - 1); break;
      case KEY_UP: next = std::max(*selected - 1, 0); break;
      case KEY_PGDN: next = std::min(*selected + count / 2 + 1, count - 1); break;
      case KEY_PGUP: next = std::max(*selected - (count / 2 + 1), 0); break;
      case KEY_END: next = count - 1; break;
      case KEY_HOME: next = 0; break;
      case KEY_RIGHT:
      case KEY_TAB:
        if (!stay) return MENU_RIGHT;
        break;
      case KEY_LEFT:
      case KEY_SHIFT_TAB:
        if (!stay) return MENU_LEFT;
        break;
      case KEY_MOTION:
        column += pointer_dx;
        if (column < 0) {
          if (!stay) return MENU_LEFT;
          column = 0;
        } else if (column >= m->width) {
          if (!stay) return MENU_RIGHT;
          column = m->width - 1;
        }
        break;
      default: {
        const int chosen = item_for_key(*m, key);
        if (chosen >= 0) {
          *selected = chosen;
          return chosen;
        }
        break;
      }
    }
    if (next != *selected) {
      draw_item(*m, *selected, ROLE_MENU, ROLE_MENU_HOT);
      *selected = next;
      highlight(*m, next);
    }
  }
}

}  // namespace

int menu_choose(const menu_item* items, int count, int* window, int selected, int row, int column,
                int stay) {
  if (!items || count <= 0) return MENU_CANCELLED;
  int own_window = -1;
  if (!window) window = &own_window;
  if (selected < 0 || selected >= count) selected = 0;

  input_context saved;
  input_context_save(&saved);
  input_context& context = input_context_current;
  context.click_keys[CLICK_MIDDLE] = KEY_CANCEL;
  context.motion_keys[MOTION_LEFT] = KEY_MOTION;
  context.motion_keys[MOTION_RIGHT] = KEY_MOTION;
  // Rows and columns are taken at the same pace.
  input_context_set_ratio(saved.ratio_vertical, saved.ratio_vertical);
  cursor_shape(CURSOR_BLOCK);
  int mouse_x = 0, mouse_y = 0;
  if (pointer_present) mouse_position(&mouse_x, &mouse_y, nullptr);

  menu_layout m{items, count, {}};
  lay_out(&m);
  show(&m, window, row, column, selected);
  const int result = run(&m, &selected, stay);

  // The path through nested menus stays visible: the last selected item
  // in the chosen role, the others plain.
  for (int i = 0; i < count; ++i)
    draw_item(m, i, i == selected ? ROLE_MENU_CHOSEN : ROLE_MENU, i == selected ? ROLE_MENU_CHOSEN : ROLE_MENU);

  if (pointer_present) mouse_set_position(mouse_x, mouse_y);
  input_context_restore(&saved);
  if (window == &own_window) window_close(own_window);
  return result;
}

int menu_pop(const menu_item* items, int count) {
  if (!items || count <= 0) return 0;
  int window = -1;
  const int chosen = menu_choose(items, count, &window, 0, POPUP_ROW, POPUP_COLUMN, 1);
  window_close(window);
  return chosen >= 0 ? items[chosen].key : 0;
}

int menu_pop_attached() {
  return menu_pop(input_context_current.attached_menu, input_context_current.attached_count);
}

void menus_reset() { menu_attach(nullptr, 0); }
