// The shape view: the compiled aperture drawn in the drawing area with its
// axes, and with `navigate` the view loop (zoom, pan, grid, cursor, jumps,
// read-outs, the view menu and its help, Query, aspect calibration). Owns
// `view_needs_redraw` and the view menu table.
#pragma once

struct menu_item;

extern int view_needs_redraw;

// Draws the compiled aperture when the text is not empty and the last
// compile succeeded (the first compile of a unit fits the view), and with
// `navigate` runs the view until Esc.
void show_aperture(int navigate);

// The view menu (Ctrl M or the middle button) and its size.
extern const menu_item VIEW_MENU[];
extern const int VIEW_MENU_COUNT;

// The text of the view's help window, one row a line.
extern const char* const VIEW_HELP_INTRO;

// Test support: redraw pending.
void shape_view_reset();
