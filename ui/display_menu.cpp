// The display type menu and the custom board's registers.
#include <cstdio>
#include <cstring>

#include "gfx/graphics_device.h"
#include "ui/display_dialogs.h"
#include "ui/forms.h"
#include "ui/menus.h"
#include "ui/windows.h"

// Offers the display types as a menu and puts the chosen one in force, asking for the AX and BX
// values first when it is the custom type. The items are rebuilt from the mode table each time
// display_menu opens, and their text lives in static storage because the items only point to it.
const char* const TXT_DISPLAY_HELP = "Select a new graphics adapter type";
const char* const TXT_REGISTERS_HELP = "consult your video adaptor manual for initialization values";

namespace {

constexpr int LABEL_SIZE = 40;

// The menu's items, built from the mode table when the menu opens.
struct display_menu_state {
  char labels[DISPLAY_TYPE_COUNT][LABEL_SIZE] = {};
  menu_item items[DISPLAY_TYPE_COUNT] = {};
};
display_menu_state display_items;

// The key of a label: the character after its "{".
int16_t label_key(const char* label) {
  // "{V}GA" gives 'V'; a label without a brace, or with nothing after it, gives 0.
  const char* brace = label ? std::strchr(label, '{') : nullptr;
  return brace && brace[1] ? static_cast<int16_t>(static_cast<unsigned char>(brace[1])) : 0;
}

void build_items() {
  for (int type = 0; type < DISPLAY_TYPE_COUNT; ++type) {
    const char* label = display_modes[type].label ? display_modes[type].label : "";
    std::snprintf(display_items.labels[type], LABEL_SIZE, "%s %s", label, display_kind_label(type));
    display_items.items[type] = {display_items.labels[type], TXT_DISPLAY_HELP, label_key(label)};
  }
}

bool window_free() {
  for (int handle = 0; handle < MAX_WINDOWS; ++handle)
    if (!window_get(handle)) return true;
  return false;
}

}  // namespace

int display_registers_form() {
  // The form works on copies, so Esc leaves the mode table untouched.
  uint16_t ax = display_modes[DISPLAY_CUSTOM].bios_ax;
  uint16_t bx = display_modes[DISPLAY_CUSTOM].bios_bx;
  form_field fields[2] = {
      {&ax, FIELD_HEX, 4, "AX", TXT_REGISTERS_HELP},
      {&bx, FIELD_HEX, 4, "BX", TXT_REGISTERS_HELP},
  };
  // The registers change only when the form is confirmed.
  const int result = form_run(fields, 2, "registers");
  if (result < 0) return -1;
  display_modes[DISPLAY_CUSTOM].bios_ax = ax;
  display_modes[DISPLAY_CUSTOM].bios_bx = bx;
  return result;
}

int display_menu(int row, int column, int current) {
  // Checked first, so that with every window in use the current type is returned without trying
  // the menu.
  if (!window_free()) return current;
  build_items();
  int window = -1;
  const int chosen = menu_choose(display_items.items, DISPLAY_TYPE_COUNT, &window, current, row, column, 1);
  if (chosen < 0 || chosen >= DISPLAY_TYPE_COUNT) {
    window_close(window);
    return current;
  }
  // The registers go into the mode table before the type is put in force. Esc in the form keeps
  // the old values, and the custom type is still chosen.
  if (chosen == DISPLAY_CUSTOM) display_registers_form();
  display_choose_type(chosen);
  display_compute_geometry();
  window_close(window);
  return chosen;
}
