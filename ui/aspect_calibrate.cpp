// Calibrating the pixel aspect ratio with a box the user makes square.
#include <algorithm>
#include <cstdlib>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"
#include "ui/color_roles.h"
#include "ui/display_dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/pointer_mouse.h"

// Lets the user adjust the height of a box until it looks square and takes the pixel aspect ratio
// from its size. VGA and later displays skip this and get 1:1. aspect_box_start() gives the first
// size, and the key loop draws, reads, erases and resizes until Enter or Esc.
const char* const TXT_VGA_ASPECT = "VGA is assumed to have 1:1 aspect ratio";
const char* const TXT_ASPECT_HELP = "Use the {up-down arrow keys} until the box is square, then press {Enter}";

namespace {

constexpr int BOX_CORNER = 5;

// The three values depend on each other, so they are changed together here.
void set_aspect(double ratio) {
  screen_state.aspect_ratio = ratio;
  screen_state.inverse_aspect = 1.0 / ratio;
  screen_state.half_aspect = ratio * 0.5;
}

// Drawn by XOR: a second call with the same size removes the box.
void draw_box(int width, int height) {
  gfx_xor_rect(BOX_CORNER, BOX_CORNER, BOX_CORNER + width, BOX_CORNER + height);
}

}  // namespace

void aspect_box_start(int* width, int* height) {
  const int w = screen_state.screen_width / 2;
  if (width) *width = w;
  if (height) *height = static_cast<int>(w * screen_state.aspect_ratio);
}

int aspect_calibrate() {
  if (screen_state.display_type >= DISPLAY_VGA) {
    message_error("%s", TXT_VGA_ASPECT);
    set_aspect(1.0);
    message_yield(-1);
    return 1;
  }
  if (!screen_state.graphics_on || screen_state.screen_width <= 0) return 0;

  input_context saved;
  input_context_save(&saved);
  full_screen_push();
  color_push();
  color_set(0, 0);
  gfx_fill_rect(0, 0, screen_state.screen_width - 1, screen_state.screen_height - 1);
  input_context_current.speed_base = 1;
  color_role_set(ROLE_VALUE);
  input_context_help("%s", TXT_ASPECT_HELP);

  int w = 0, h = 0;
  aspect_box_start(&w, &h);
  int result = -1;
  while (result < 0) {
    draw_box(w, h);
    pointer_dy = 1;  // a key moves by one pixel row
    const int key = key_read();
    // Erase before w or h changes, or the old outline would stay.
    draw_box(w, h);
    const int step = std::max(1, std::abs(pointer_dy));
    switch (key) {
      case KEY_UP:
        if (h + step < w + step) h += step;
        break;
      case KEY_DOWN:
        if (h - step > 1) h -= step;
        break;
      case KEY_ENTER:
        // The rectangle includes both edges, hence the +1: 320 by 240 gives 241 / 321, about
        // 0.751.
        set_aspect(static_cast<double>(h + 1) / static_cast<double>(w + 1));
        world_shapes_invalidate();
        result = 1;
        break;
      case KEY_ESC:
        result = 0;
        break;
      default:
        break;
    }
  }
  // Undone in the reverse order of the set-up, after Enter and Esc alike.
  color_pop();
  full_screen_pop();
  input_context_restore(&saved);
  return result;
}
