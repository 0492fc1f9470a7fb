// The marked window's XOR box.
#include "viewer/marked_window.h"

#include <algorithm>

#include "gfx/graphics_device.h"
#include "gfx/world_window.h"
#include "viewer/edit_state.h"

namespace {

struct marked_window_drawing {
  int shown = 0;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the pixels it was drawn at
};
marked_window_drawing marked_drawing;

// A pixel coordinate held just outside the clip area, so that a side beyond
// it is not drawn and the others stay straight.
int held(int32_t v, int limit) { return std::clamp<int32_t>(v, -1, limit); }

}  // namespace

void marked_window_show() {
  marked_window_drawing& d = marked_drawing;
  if (d.shown || !edit_state.marked_present || !screen_state.graphics_on) return;
  const world_box& b = edit_state.marked_window;
  d.x1 = held(world_to_screen_x(b.x1), screen_state.clip_width);
  d.x2 = held(world_to_screen_x(b.x2), screen_state.clip_width);
  d.y1 = held(world_to_screen_y(b.y1), screen_state.clip_height);
  d.y2 = held(world_to_screen_y(b.y2), screen_state.clip_height);
  gfx_xor_rect(d.x1, d.y1, d.x2, d.y2);
  d.shown = 1;
}

void marked_window_hide() {
  marked_window_drawing& d = marked_drawing;
  if (!d.shown) return;
  if (screen_state.graphics_on) gfx_xor_rect(d.x1, d.y1, d.x2, d.y2);
  d.shown = 0;
}

void marked_window_forget() { marked_drawing.shown = 0; }

int marked_window_shown() { return marked_drawing.shown; }

void marked_window_reset() { marked_drawing = marked_window_drawing{}; }
