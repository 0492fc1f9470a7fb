// Mouse polling: click arbitration, drags and motion steps.
#include "ui/pointer_mouse.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/mouse.h"
#include "platform/presenter.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"

bool pointer_present = false;
int pointer_dx = 1;
int pointer_dy = 1;
int pointer_level = 10;

namespace {

constexpr int REFERENCE_X = 316;
constexpr int REFERENCE_Y = 96;
// How far from the reference position the pointer may wander before it is
// put back (it must never reach the driver's range, which would cut motion).
constexpr int WANDER_X = 200;
constexpr int WANDER_Y = 40;

struct pointer_record {
  int buttons = 0;
  int mask = 0;
  int ref_x = REFERENCE_X, ref_y = REFERENCE_Y;
  int last_x = REFERENCE_X, last_y = REFERENCE_Y;  // position at the last reading
  int rest_x = 0, rest_y = 0;                      // motion short of a whole step
  int drag = 0;
};

pointer_record pointer;

int step_size() {
  return std::max(1, input_context_current.speed_base * pointer_level / 10);
}

void put_back() {
  mouse_set_position(pointer.ref_x, pointer.ref_y);
  pointer.last_x = pointer.ref_x;
  pointer.last_y = pointer.ref_y;
}

// Pixels moved since the last reading. The pointer is put back to the
// reference position only when it has wandered far: putting it back drops
// the driver's fraction of a pixel, which slow motion is made of.
void moved(int* dx, int* dy) {
  int x = 0, y = 0;
  mouse_position(&x, &y, nullptr);
  *dx = x - pointer.last_x;
  *dy = y - pointer.last_y;
  pointer.last_x = x;
  pointer.last_y = y;
  if (std::abs(x - pointer.ref_x) > WANDER_X || std::abs(y - pointer.ref_y) > WANDER_Y) put_back();
}

int held_buttons() {
  int held = 0;
  mouse_position(nullptr, nullptr, &held);
  return held & pointer.mask;
}

// Which of the context's drag keys a set of buttons uses: both outer ones or
// the middle one count as the middle button.
int drag_index(int buttons) {
  if ((buttons & 4) || (buttons & 3) == 3) return DRAG_MIDDLE;
  return (buttons & 1) ? DRAG_LEFT : DRAG_RIGHT;
}

void add_presses(int presses[3]) {
  for (int b = 0; b < pointer.buttons; ++b)
    presses[b] += mouse_press_count(b, nullptr, nullptr, nullptr);
}

int click_key(const int presses[3]) {
  const int left = presses[0], right = presses[1], middle = presses[2];
  int which = CLICK_MIDDLE;  // left and right together act as the middle button
  if (middle > left && middle > right)
    which = CLICK_MIDDLE;
  else if (left > right)
    which = CLICK_LEFT;
  else if (right > left)
    which = CLICK_RIGHT;
  return input_context_current.click_keys[which];
}

bool drag_key(int code) {
  if (code == KEY_UP || code == KEY_DOWN || code == KEY_LEFT || code == KEY_RIGHT) return true;
  return input_context_current.diagonal_moves &&
         (code == KEY_HOME || code == KEY_END || code == KEY_PGUP || code == KEY_PGDN);
}

int start_drag(int buttons) {
  pointer.drag = buttons;
  pointer.rest_x = pointer.rest_y = 0;
  return input_context_current.drag_start_keys[drag_index(buttons)];
}

// A button went down: a click or the start of a drag. The distance of a
// drag counts from the last reading, which is at most a few ticks before the
// press.
int pressed(int presses[3]) {
  pointer.rest_x = pointer.rest_y = 0;
  const int step = step_size();
  int held = held_buttons();
  if (held == 0) {
    clock_wait_ticks(2);  // a second button pressed a moment later joins the click
    add_presses(presses);
  }
  int total_x = 0, total_y = 0;
  while (held != 0) {
    add_presses(presses);
    int dx = 0, dy = 0;
    moved(&dx, &dy);
    total_x += dx;
    total_y += dy;
    if (std::abs(total_x) > 4 * step || std::abs(total_y) > 4 * step) return start_drag(held);
    if (int code = key_keyboard_take()) {
      key_push(code);
      if (drag_key(code)) return start_drag(held);
    }
    if (held_buttons() == 0) break;
    // Headless nothing can release the button any more.
    if (presenter_kind() == PRESENTER_HEADLESS) key_input_end();
    clock_wait_ticks(1);
    held = held_buttons();
  }
  add_presses(presses);
  put_back();
  return click_key(presses);
}

int motion() {
  const input_context& c = input_context_current;
  int dx = 0, dy = 0;
  moved(&dx, &dy);
  const int step = step_size();
  const int h = dx + pointer.rest_x, v = dy + pointer.rest_y;
  const int steps_x = h / step, steps_y = v / step;
  pointer.rest_x = h - steps_x * step;
  pointer.rest_y = v - steps_y * step;
  if (steps_x == 0 && steps_y == 0) {
    pointer_dx = pointer_dy = 1;
    return 0;
  }
  pointer_dx = steps_x;
  pointer_dy = -steps_y;
  if (steps_x != 0 && steps_y != 0 && c.diagonal_moves) {
    const bool up = steps_y < 0, left = steps_x < 0;
    return c.diagonal_keys[up ? (left ? DIAGONAL_UP_LEFT : DIAGONAL_UP_RIGHT)
                              : (left ? DIAGONAL_DOWN_LEFT : DIAGONAL_DOWN_RIGHT)];
  }
  if (std::abs(steps_x) >= std::abs(steps_y))
    return c.motion_keys[steps_x < 0 ? MOTION_LEFT : MOTION_RIGHT];
  return c.motion_keys[steps_y < 1 ? MOTION_UP : MOTION_DOWN];
}

}  // namespace

int pointer_init() {
  pointer = pointer_record{};
  pointer_present = false;
  if (!mouse_present()) return 0;
  const int buttons = mouse_driver_reset();
  if (buttons <= 0) return 0;
  mouse_set_position(REFERENCE_X, REFERENCE_Y);
  mouse_position(&pointer.ref_x, &pointer.ref_y, nullptr);
  pointer.last_x = pointer.ref_x;
  pointer.last_y = pointer.ref_y;
  pointer.buttons = std::min(buttons, 3);
  pointer.mask = (1 << pointer.buttons) - 1;
  pointer_present = true;
  const input_context defaults = input_context_defaults();
  pointer_set_ratio(defaults.ratio_horizontal, defaults.ratio_vertical);
  return pointer.buttons;
}

void pointer_set_ratio(int horizontal, int vertical) { input_context_set_ratio(horizontal, vertical); }

void pointer_level_set(int level) { pointer_level = std::clamp(level, 1, 20); }

int pointer_poll() {
  if (!pointer_present) return 0;
  if (pointer.drag != 0) {
    if (held_buttons() & pointer.drag) return motion();
    const int code = input_context_current.drag_end_keys[drag_index(pointer.drag)];
    pointer.drag = 0;
    for (int b = 0; b < pointer.buttons; ++b) mouse_press_count(b, nullptr, nullptr, nullptr);
    return code;
  }
  int presses[3] = {0, 0, 0};
  add_presses(presses);
  if (presses[0] + presses[1] + presses[2] > 0) return pressed(presses);
  return motion();
}

int pointer_dragging() { return pointer.drag; }

void pointer_reset() {
  pointer = pointer_record{};
  pointer_present = false;
  pointer_dx = pointer_dy = 1;
  pointer_level = 10;
}
