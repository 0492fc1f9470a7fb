// The Drills menu.
#include "frame/rack_menu.h"

#include "data/drill_rack.h"
#include "frame/layer_list.h"
#include "frame/list_screens.h"
#include "ui/menus.h"
#include "ui/windows.h"

namespace {

// Runs the Drills pull-down as a loop: menu_choose gives an item, its rack command runs, the
// rack's name goes to the configuration and the lower part of the layer list is redrawn before the
// menu is offered again. The item chosen last is kept here between calls, so the menu reopens on
// it.
int drills_last_item = 0;

const menu_item DRILLS_ITEMS[] = {
    {"Load", "Loads an existing drill rack", 'L'},
    {"Save", "Writes the current drill rack to a disk file", 'S'},
    {"Edit", "Changes the current drill rack", 'E'},
    {"New", "Creates a new drill rack", 'N'},
};
constexpr int DRILLS_COUNT = sizeof DRILLS_ITEMS / sizeof DRILLS_ITEMS[0];

}  // namespace

int drills_menu(int column) {
  int window = -1;
  int result = 0;
  for (;;) {
    const int item = menu_choose(DRILLS_ITEMS, DRILLS_COUNT, &window, drills_last_item, 1, column, 0);
    // Tested before the general exit below, so that the bar receives the key instead of 0.
    if (item == MENU_LEFT || item == MENU_RIGHT) {
      result = item;
      break;
    }
    if (item < 0) break;
    drills_last_item = item;
    // Commands are matched by letter, not by position in the table.
    switch (DRILLS_ITEMS[item].key) {
      case 'L':
        load_drill_rack_asking();
        list_redraw_needed();
        break;
      case 'S':
        save_drill_rack();
        break;
      case 'E':
        edit_drill_rack(0);
        break;
      case 'N':
        if (new_drill_rack(list_system_units()) == 1) list_redraw_needed();
        break;
      default:
        break;
    }
    rack_name_to_config();
    layer_list_draw_lower();
  }
  window_close(window);
  return result;
}

void drills_menu_reset() { drills_last_item = 0; }
