// The mouse driver's state. Pointer motion is the mickeys scaled by the
// ratio, with the remainders carried so that slow motion is not lost.
#include "platform/mouse.h"

#include <algorithm>

namespace {

struct button_record {
  int presses = 0, releases = 0;
  int press_x = 0, press_y = 0;
  int release_x = 0, release_y = 0;
};

// The member initialisers are the single source of the start state: both resets assign a fresh
// mouse_state, so a changed default here changes what they restore. Code that changes the position
// or its range ends with clamp_position(), which keeps x and y within the bounds.
struct mouse_state {
  bool present = true;
  int x = 320, y = 100;
  int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  int ratio_x = 8, ratio_y = 16;
  int rest_x = 0, rest_y = 0;  // mickeys x 8 not yet turned into pixels
  int motion_x = 0, motion_y = 0;
  int held = 0;
  button_record buttons[MOUSE_BUTTONS];
};

mouse_state state;

void clamp_position() {
  state.x = std::clamp(state.x, state.min_x, state.max_x);
  state.y = std::clamp(state.y, state.min_y, state.max_y);
}

// Shared body of mouse_press_count() and mouse_release_count(). Each output pointer may be null.
// For a button out of range the held mask is still filled in, but x and y are left untouched.
int count(int button, bool presses, int* x, int* y, int* buttons) {
  if (buttons) *buttons = state.held;
  if (button < 0 || button >= MOUSE_BUTTONS) return 0;
  button_record& b = state.buttons[button];
  // Taken before the count is cleared below; the recorded position stays, so a later call with a
  // count of 0 still reports the last one.
  int n = presses ? b.presses : b.releases;
  if (x) *x = presses ? b.press_x : b.release_x;
  if (y) *y = presses ? b.press_y : b.release_y;
  (presses ? b.presses : b.releases) = 0;
  return n;
}

}  // namespace

int mouse_driver_reset() {
  // Carried across the assignment, which would otherwise bring back a mouse removed with
  // mouse_set_present(0).
  bool present = state.present;
  state = mouse_state{};
  state.present = present;
  return present ? MOUSE_BUTTONS : 0;
}

int mouse_present() { return state.present ? 1 : 0; }
void mouse_set_present(int present) { state.present = present != 0; }

void mouse_position(int* x, int* y, int* buttons) {
  if (x) *x = state.x;
  if (y) *y = state.y;
  if (buttons) *buttons = state.held;
}

void mouse_set_position(int x, int y) {
  state.x = x;
  state.y = y;
  // Drops the fraction of a pixel left from earlier motion, so that it does not shift the new
  // position.
  state.rest_x = state.rest_y = 0;
  clamp_position();
}

void mouse_set_range_x(int min, int max) {
  // Bounds given in the wrong order are swapped, because std::clamp needs the low bound not to
  // exceed the high one.
  state.min_x = std::min(min, max);
  state.max_x = std::max(min, max);
  clamp_position();
}

void mouse_set_range_y(int min, int max) {
  state.min_y = std::min(min, max);
  state.max_y = std::max(min, max);
  clamp_position();
}

void mouse_set_ratio(int horizontal, int vertical) {
  // The lower bound of 1 keeps the divisions in mouse_inject_motion() from dividing by zero.
  state.ratio_x = std::clamp(horizontal, 1, 32767);
  state.ratio_y = std::clamp(vertical, 1, 32767);
}

int mouse_press_count(int button, int* x, int* y, int* buttons) {
  return count(button, true, x, y, buttons);
}

int mouse_release_count(int button, int* x, int* y, int* buttons) {
  return count(button, false, x, y, buttons);
}

void mouse_motion(int* dx, int* dy) {
  if (dx) *dx = state.motion_x;
  if (dy) *dy = state.motion_y;
  state.motion_x = state.motion_y = 0;
}

void mouse_inject_motion(int dx, int dy) {
  if (!state.present) return;
  // The raw counters grow even when the pointer is stopped at the edge of its range.
  state.motion_x += dx;
  state.motion_y += dy;
  state.rest_x += dx * 8;
  // With ratio 16, one mickey gives 8: 8 / 16 moves nothing and 8 is carried. The next makes 16,
  // which moves one pixel and leaves 0. Division truncates toward zero and the remainder keeps its
  // sign, so motion up or left behaves the same way.
  state.rest_y += dy * 8;
  state.x += state.rest_x / state.ratio_x;
  state.y += state.rest_y / state.ratio_y;
  state.rest_x %= state.ratio_x;
  state.rest_y %= state.ratio_y;
  clamp_position();
}

void mouse_inject_button(int button, int down) {
  if (!state.present || button < 0 || button >= MOUSE_BUTTONS) return;
  const int bit = 1 << button;
  const bool was_down = (state.held & bit) != 0;
  if (was_down == (down != 0)) return;
  button_record& b = state.buttons[button];
  if (down) {
    state.held |= bit;
    ++b.presses;
    b.press_x = state.x;
    b.press_y = state.y;
  } else {
    state.held &= ~bit;
    ++b.releases;
    b.release_x = state.x;
    b.release_y = state.y;
  }
}

void mouse_reset() {
  state = mouse_state{};
}
