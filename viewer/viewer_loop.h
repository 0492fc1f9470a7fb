// The viewer: entry from the Layers menu and exit back to it, the command
// loop with its status line, the key table with the keys accepted while a
// pan or a window is being dragged, and the top pop-up menu with its
// sub-menus. Owns the key table and the menu tables.
#pragma once

// The leave key of the menu's "Quit".
inline constexpr int KEY_VIEWER_LEAVE = 144;
inline constexpr int KEY_GREY_MINUS = -74;

// 1 after a normal exit, 0 when the viewer could not be entered (a layer's
// aperture set or custom apertures are missing; the reason was shown).
// `reset_view`: the initial view is computed first.
int viewer_run(int reset_view);
// Reads and executes keys until one asks for a redraw; returns that key
// (Esc when the viewer is to end).
int viewer_command_loop();
// Executes one key of the table; returns the key.
int viewer_dispatch(int key);
// 1 the first time in a run: editing mode, zoom capture and the edit forms'
// layers take their starting values. Every time: a g0 of 0 becomes 0.0001
// display units with the multipliers 5, 2, 5, 2 ...
int viewer_first_use();
// The Setup of the layer list, from its key or from a cursor move off the
// right edge of the drawing area. 1 when a redraw is needed.
int viewer_setup();
// The top pop-up menu (Ctrl M, the middle button): the chosen entry of a
// sub-menu is pushed back as a key.
void viewer_top_menu();
// Whether `key` is taken while a pan (pan = 1) or a window (pan = 0) is
// being dragged.
int viewer_key_accepted(int key, int pan);
