// The mouse and its driver, as the mouse interrupt of the PC offers them:
// reset, pointer position within a range, button state, press and release
// counts per button, motion counters in mickeys and the mickey-per-pixel
// ratios. It owns the driver state.
//
// Buttons: 0 left, 1 right, 2 middle; state masks use bit 0 left, bit 1
// right, bit 2 middle. Vertical motion and positions grow downward, as on
// the PC screen. The window feeds motion (relative, while the pointer is
// captured) and buttons; tests use mouse_inject_*.
#pragma once

#include <cstdint>

enum { MOUSE_BUTTONS = 3 };

// The driver's reset: 0 without a mouse, else the number of buttons (3).
// Position to the middle of the range, range 0-639 x 0-199, ratios 8
// horizontal and 16 vertical mickeys per 8 pixels, counts cleared.
int mouse_driver_reset();
// Whether a mouse is there. Headless there is one, fed only by tests;
// mouse_set_present(0) takes it away (the driver then reports no mouse).
int mouse_present();
void mouse_set_present(int present);

// Position in pixels (clamped to the range) and the buttons held.
void mouse_position(int* x, int* y, int* buttons);
void mouse_set_position(int x, int y);
void mouse_set_range_x(int min, int max);
void mouse_set_range_y(int min, int max);
// Mickeys per 8 pixels of pointer motion (1-32767).
void mouse_set_ratio(int horizontal, int vertical);

// Presses (releases) of `button` since the last call, which clears the
// count; with the position of the last one and the buttons held now.
int mouse_press_count(int button, int* x, int* y, int* buttons);
int mouse_release_count(int button, int* x, int* y, int* buttons);
// Mickeys moved since the last call, which clears the counters.
void mouse_motion(int* dx, int* dy);

// Input from the window or a test: motion in mickeys, a button going down
// or up (a repeated state is no event).
void mouse_inject_motion(int dx, int dy);
void mouse_inject_button(int button, int down);

// Back to the state at start: present, reset, nothing pending.
void mouse_reset();
