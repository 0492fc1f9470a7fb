// The colour-role table.
#include "ui/color_roles.h"

#include "gfx/graphics_device.h"

namespace {

// Turns a role number into a foreground and background for the present display. color_class_now()
// picks the class, color_role_pair() looks up the pair, and the last two functions pack it into
// one number or set it as the drawing colour. Both tables are indexed by role and must keep the
// same order.
struct role_pair {
  int foreground, background;
};

const role_pair COLOR_TABLE[COLOR_ROLE_COUNT] = {
    {7, 0}, {12, 0}, {0, 0}, {15, 0}, {0, 7}, {2, 0}, {14, 0}, {0, 3}, {14, 3},
    {15, 1}, {14, 0}, {2, 0}, {7, 8}, {11, 0}, {0, 7}, {1, 3}, {14, 1},
};
const role_pair MONO_TABLE[COLOR_ROLE_COUNT] = {
    {7, 0}, {15, 0}, {0, 0}, {15, 0}, {0, 7}, {7, 0}, {15, 0}, {7, 0}, {15, 0},
    {0, 7}, {15, 0}, {7, 0}, {7, 8}, {7, 0}, {0, 7}, {15, 0}, {0, 7},
};

bool bw_inverse(int role) { return role == 4 || role == 9 || role == 14 || role == 16; }

}  // namespace

int color_class_now() {
  if (screen_state.black_and_white) return COLOR_CLASS_BW;
  const int type = screen_state.display_type;
  if (type == DISPLAY_AUTOSENSE || type == DISPLAY_HERCULES) return COLOR_CLASS_MONO;
  // CGA counts as colour in text mode and as mono only with graphics on.
  if (type == DISPLAY_CGA && screen_state.graphics_on) return COLOR_CLASS_MONO;
  return COLOR_CLASS_COLOR;
}

void color_role_pair(int role, int color_class, int graphics, int* foreground, int* background) {
  // A role outside the table keeps this black on black.
  role_pair p{0, 0};
  if (role >= 0 && role < COLOR_ROLE_COUNT) {
    if (color_class == COLOR_CLASS_COLOR) {
      p = COLOR_TABLE[role];
    } else if (color_class == COLOR_CLASS_MONO) {
      p = MONO_TABLE[role];
    } else if (role == 2 || role == 12) {
      p = {0, 0};
    } else if (bw_inverse(role)) {
      p = {0, graphics ? 15 : 7};
    } else {
      p = {15, 0};
    }
  }
  *foreground = p.foreground;
  *background = p.background;
}

int color_role_color(int role) {
  int f, b;
  color_role_pair(role, color_class_now(), screen_state.graphics_on, &f, &b);
  // Background in the high four bits: 14 on 3 gives 14 + 48 = 62.
  return f + 16 * b;
}

void color_role_set(int role) {
  int f, b;
  color_role_pair(role, color_class_now(), screen_state.graphics_on, &f, &b);
  color_set(f, b);
}
