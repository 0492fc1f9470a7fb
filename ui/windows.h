// The window stack: up to five overlapping framed text windows on the text
// page or the graphics page. Each saves what it covers and gives it back
// when closed; the top window is framed with double lines, the others with
// single lines. Owns the five `window` records and the stack order.
#pragma once

#include <cstdarg>
#include <cstdint>

struct screen_rect;

enum {
  MAX_WINDOWS = 5,
  WINDOW_TITLE_MAX = 30,
  WINDOW_HEADER_MAX = 120,
};

struct window {
  bool in_use = false;
  int header_rows = 0;  // interior rows of fixed header text (not scrolled)
  int top = 0, left = 0, bottom = 0, right = 0;  // the frame, in text cells
  uint8_t color = 0;    // foreground + 16 x background
  int cursor_row = 0, cursor_col = 0;  // output position in the interior
  int below = -1, above = -1;          // neighbours in the stack
  // Scrolling lists of the forms.
  int entry_count = 0, first_visible = 0, list_cursor = 0, last_visible = 0;
  char title[WINDOW_TITLE_MAX + 1] = {};
  char header[WINDOW_HEADER_MAX + 1] = {};
  // What the window covers: text cells, or a saved rectangle of the
  // graphics page; both null on the graphics page when memory was short.
  uint8_t* saved_text = nullptr;
  screen_rect* saved_rect = nullptr;
  bool on_graphics = false;  // opened over the graphics page
  int saved_cursor_row = 0, saved_cursor_col = 0;  // restored when top again
};

// Opens a window over the frame rectangle; `role` is a colour role (its
// absolute value), and with role >= 1 the interior is cleared. Returns the
// handle 0-4, or -1: no free record, a rectangle that is off the screen or
// has no interior, or no memory for the text-page copy (the help line then
// says "out of memory").
int window_open(int top, int left, int bottom, int right, int role);
// Centred horizontally: left = columns/2 - width/2 + 2, right = left +
// width + 2, moved left until right is on the screen; the output position
// goes to row 0, column 1 of the interior.
int window_open_centred(int top, int bottom, int width, int role);
// 0, or -1 for a handle that is not open. Raises the window first, puts
// back what it covered (colour 0 on the graphics page without a copy), and
// makes the window below the top one, with its text cursor.
int window_close(int handle);
// Makes the window the top one: the windows above it are taken off the
// screen into their buffers, it is put on top and they are put back under
// it, so the screen shows the new order exactly.
void window_raise(int handle);

// " %s " on the top frame row from its third column; at most 30 characters
// and at most the interior width minus 2.
void window_title(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Adds a fixed header line at the top of the interior (kept in `header`,
// lines separated by "\n", at most 120 characters in all).
void window_header(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Output inside the interior in current_color: "\b", "\t" (stops every 10
// columns; back to column 0 of the row when the next stop is past the right
// edge), "\n" (next row; the interior below the header scrolls up at the
// last row), "\f" (clears the interior), "\r"; long lines wrap.
void window_printf(int handle, const char* format, ...) __attribute__((format(printf, 2, 3)));
void window_vprintf(int handle, const char* format, va_list args);
// Centred on interior row `row` (cut to the interior width).
void window_center_printf(int handle, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Text cursor and output position inside the interior, clamped.
void window_goto(int handle, int row, int column);
// Clears the interior below the header; output goes to its first row.
void window_clear(int handle);
// Scrolls the interior below the header by `lines` rows (up, or down with
// `down`); on the graphics page the interior is cleared instead and output
// continues at its top.
void window_scroll(int handle, int lines, int down);
// The window's colour (and current_color).
void window_set_color(int handle, int foreground, int background);

// The record of an open window, or null.
const window* window_get(int handle);
// The top window, or -1.
int window_top();
// Interior size of an open window (0 for a handle that is not open).
int window_interior_rows(int handle);
int window_interior_columns(int handle);
// Whether two open windows' frames share a cell.
int windows_overlap(int a, int b);

// Test support: forgets every window without touching the screen.
void windows_reset();
