// Menu labels: the names of keys, the automatic marking of an item's key,
// drawing a label with its hot parts, and separators.
#include <cstdio>
#include <cstring>

#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/menus.h"
#include "ui/screen_text.h"

namespace {

// A key's modifier and name (or character) as menus show it.
struct key_name {
  const char* modifier;  // "Alt ", "Ctrl ", "Shift " or ""
  const char* name;      // null: `character` is shown instead
  int character;
};

// A run of key codes that name consecutive keys: codes first, first - 1,
// ... (the scan codes run downward as the key codes are negated).
struct key_run {
  int first, last;  // first >= last
  const char* modifier;
  const char* const* names;  // one per code, or null for `characters`
  const char* characters;    // one per code
};

const char* const F1_F10[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
const char* const F11_F12[] = {"F11", "F12"};
const char* const INS_DEL[] = {"Ins", "Del"};

const key_run KEY_RUNS[] = {
    {-59, -68, "", F1_F10, nullptr},
    {-133, -134, "", F11_F12, nullptr},
    {-84, -93, "Shift ", F1_F10, nullptr},
    {-135, -136, "Shift ", F11_F12, nullptr},
    {-94, -103, "Ctrl ", F1_F10, nullptr},
    {-137, -138, "Ctrl ", F11_F12, nullptr},
    {-104, -113, "Alt ", F1_F10, nullptr},
    {-139, -140, "Alt ", F11_F12, nullptr},
    {-82, -83, "", INS_DEL, nullptr},
    {-146, -147, "Ctrl ", INS_DEL, nullptr},
    {-144, -144, "Ctrl ", nullptr, "+"},
    {-142, -142, "Ctrl ", nullptr, "-"},
    {-74, -74, "Alt ", nullptr, "-"},
    {-130, -130, "Alt ", nullptr, "-"},
    {-131, -131, "Alt ", nullptr, "="},
    {-129, -129, "Alt ", nullptr, "0"},
    {-120, -128, "Alt ", nullptr, "123456789"},
    {-16, -25, "Alt ", nullptr, "QWERTYUIOP"},
    {-30, -38, "Alt ", nullptr, "ASDFGHJKL"},
    {-44, -50, "Alt ", nullptr, "ZXCVBNM"},
};

key_name name_of(int key) {
  if ((key >= 1 && key <= 7) || (key >= 10 && key <= 12) || (key >= 14 && key <= 26))
    return {"Ctrl ", nullptr, key + 64};
  switch (key) {
    case KEY_ENTER: return {"", "Enter", 0};
    case KEY_ESC: return {"", "Esc", 0};
    case KEY_CTRL_I: return {"Ctrl ", nullptr, 'I'};
    case KEY_CTRL_H: return {"Ctrl ", nullptr, 'H'};
    case KEY_CTRL_M: return {"Ctrl ", nullptr, 'M'};
    case KEY_CTRL_ENTER: return {"Ctrl ", "Enter", 0};
    default: break;
  }
  for (const key_run& run : KEY_RUNS) {
    if (key > run.first || key < run.last) continue;
    const int at = run.first - key;
    if (run.names) return {run.modifier, run.names[at], 0};
    return {run.modifier, nullptr, static_cast<unsigned char>(run.characters[at])};
  }
  return {"", nullptr, key & 0xFF};
}

// What to draw of a label: without the leading "\" of a new group.
const char* shown_part(const char* label) { return label[0] == '\\' ? label + 1 : label; }

}  // namespace

const char* menu_render_label(const menu_item* item, char* buffer) {
  buffer[0] = '\0';
  if (!item || !item->label) return buffer;
  const char* label = item->label;
  if (std::strchr(label, '{')) return label;
  const int key = item->key;
  const size_t size = MENU_LABEL_SIZE;
  if (key >= 32 && key <= 126) {
    // The first occurrence of the key's character is marked in place; the
    // "\" of a new group is no occurrence.
    const char* text = shown_part(label);
    const char* at = std::strchr(text, key);
    if (at) {
      std::snprintf(buffer, size, "%.*s{%c}%s", static_cast<int>(at - label), label, key, at + 1);
    } else {
      std::snprintf(buffer, size, "%s {(%c)}", label, key);
    }
    return buffer;
  }
  const key_name n = name_of(key);
  if (n.name) {
    std::snprintf(buffer, size, "%s {(%s%s)}", label, n.modifier, n.name);
  } else if (n.character != 0) {
    std::snprintf(buffer, size, "%s {(%s%c)}", label, n.modifier, n.character);
  } else {
    // No key, or one whose low byte names nothing: the label alone.
    std::snprintf(buffer, size, "%s", label);
  }
  return buffer;
}

const char* menu_label_for_key(const menu_item* items, int count, int key) {
  if (!items) return "";
  for (int i = count - 1; i >= 0; --i)
    if (items[i].key == key && items[i].label) return shown_part(items[i].label);
  return "";
}

void menu_draw_text(const char* text, int width, int role, int hot_role) {
  int row = 0, column = 0;
  cursor_get(&row, &column);
  const int normal = color_role_color(role);
  const int hot = color_role_color(hot_role);
  int drawn = 0;
  bool in_hot = false;
  for (const char* p = text ? text : ""; *p && drawn < width; ++p) {
    if (*p == '{') {
      in_hot = true;
    } else if (*p == '}') {
      in_hot = false;
    } else {
      screen_put_char(row, column + drawn, static_cast<unsigned char>(*p), in_hot ? hot : normal);
      ++drawn;
    }
  }
  // The rest of the width in blanks of the item's colour (the hot and the
  // normal role of a menu share their background).
  color_role_set(in_hot ? hot_role : role);
  for (; drawn < width; ++drawn) screen_put_char(row, column + drawn, ' ', screen_state.current_color);
  cursor_set(row, column + width);
}

void menu_separator(int width) {
  if (width <= 0) return;
  int row = 0, column = 0;
  cursor_get(&row, &column);
  const int color = screen_state.current_color;
  if (!screen_on_graphics()) {
    for (int c = 0; c < width; ++c) screen_put_char(row, column + c, 196, color);
  } else {
    // The row cleared to the background, a one-pixel line through its middle.
    screen_fill_cells(row, column, row, column + width - 1, color);
    int x1, y1, x2, y2;
    screen_cells_to_pixels(row, column, row, column + width - 1, &x1, &y1, &x2, &y2);
    full_screen_push();
    color_push();
    color_set(color & 15, color >> 4);
    gfx_span(x1, x2, (y1 + y2) / 2);
    color_pop();
    full_screen_pop();
  }
  cursor_set(row, column + width);
}
