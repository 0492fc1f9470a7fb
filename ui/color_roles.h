// Colour roles: dialogs never choose colours, they ask for a role (0-16:
// plain text, errors, values, selections, notes, menus, questions ...),
// which this module maps to a foreground/background pair for the display in
// force: colour displays, the two-colour ones, and the "BW!" option.
#pragma once

enum color_role_value {
  ROLE_PLAIN = 0,
  ROLE_ERROR = 1,
  ROLE_HIDDEN = 2,
  ROLE_VALUE = 3,       // values, dialog windows, hot parts of the help line
  ROLE_SELECTED = 4,    // selected or inverse text
  ROLE_NOTE = 6,        // notes and help-line text
  ROLE_MENU = 7,        // menu windows and items
  ROLE_MENU_HOT = 8,    // menu hot letters
  ROLE_MENU_SELECTED = 9,
  ROLE_WORKING = 10,    // the turning mark of working()
  ROLE_QUESTION = 13,
  ROLE_MENU_CHOSEN = 15,
  ROLE_MENU_SELECTED_HOT = 16,
  COLOR_ROLE_COUNT = 17,
};

// Which column of the role table applies.
enum color_class {
  COLOR_CLASS_COLOR = 0,  // EGA and better, or CGA in text mode
  COLOR_CLASS_MONO = 1,   // monochrome, Hercules, CGA on the graphics page
  COLOR_CLASS_BW = 2,     // the "BW!" option, any display
};

// The class for the display in force (screen_state: display_type,
// graphics_on, black_and_white).
int color_class_now();
// The pair of `role` in `color_class`; `graphics` says whether the graphics
// page is shown (the "BW!" inverse roles differ). Roles outside 0-16: 0, 0.
void color_role_pair(int role, int color_class, int graphics, int* foreground, int* background);
// foreground + 16 x background for the display in force.
int color_role_color(int role);
// current_color := the role's pair.
void color_role_set(int role);
