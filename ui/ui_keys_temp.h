// Stand-in for the key reader while it is being built: the toolkit's
// questions take their keys and beeps through these two functions only, so
// that the key reader can take their place in one step.
#pragma once

// The next key straight from the keyboard, waiting for one: the character,
// or minus the scan code for keys without one (-59 F1, -75 Left, -83 Del).
int ui_wait_key();
// Speaker beep of kind 0 (1200 Hz), 1 (220 Hz), 2 (880 Hz) for 3 ticks, or
// 3 (100 Hz) for 1 tick.
void ui_beep(int kind);
