// The mouse as the key reader sees it: clicks, drags and motion turned into
// key codes through the input context, the motion step of `pointer_level`,
// and the sensitivity dialog. It owns the pointer state.
#pragma once

// Whether a mouse with buttons was found by pointer_init.
extern bool pointer_present;
// Motion steps of the last motion key (dy positive upward).
extern int pointer_dx;
extern int pointer_dy;
// Sensitivity 1-20 (default 10; kept in the application's configuration):
// the motion step is max(1, speed base x level / 10) pixels.
extern int pointer_level;

// Looks for the mouse and resets its driver; the number of buttons (at most
// 3), 0 without a mouse. Puts the default mouse ratios in force.
int pointer_init();
// Mickeys per 8 pixels, in the context and the driver.
void pointer_set_ratio(int horizontal, int vertical);
void pointer_level_set(int level);  // clamped to 1-20
// "adjust mouse...": the sensitivity dialog. 1 after Enter, -1 after Esc
// (the previous level is back).
int pointer_adjust();

// Inside the reader: the key of a click, drag start or end, or motion, or
// 0 when the mouse has nothing to say.
int pointer_poll();
// The buttons of a drag in progress (bit 0 left, 1 right, 2 middle), 0 if none.
int pointer_dragging();

void pointer_reset();
