// The marked window on the screen: the window of the last query that marked
// something, drawn as an XOR box over the picture until the next query or
// a new window. Owns whether (and where) the box is drawn; its corners are
// edit_state's.
#pragma once

// Draws the box when a marked window exists and it is not drawn yet.
void marked_window_show();
// Removes the box when it is drawn.
void marked_window_hide();
// The drawing area was cleared: the box is no longer on the screen.
void marked_window_forget();
// 1 while the box is drawn.
int marked_window_shown();

// Test support: nothing drawn.
void marked_window_reset();
