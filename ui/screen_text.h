// Text output of the toolkit, alike on the 80-column text page and on the
// graphics page: the text cursor and its stack, output at the cursor with
// the teletype rules, blanks, clearing the screen, and copying cells of the
// text page. Owns `text_cursor_state` and the cell access used by the
// windows and messages.
#pragma once

#include <cstdarg>
#include <cstdint>

// The text grid in force: the graphics page's text rows and columns while
// it is shown, else the text page's.
int screen_rows();
int screen_columns();
// Whether output goes to the graphics page.
int screen_on_graphics();

// The text cursor (row, column from the top left), mirrored to the
// hardware cursor on the text page. The stack holds 30 positions; pushes
// beyond it are counted but not kept, a pop of an empty stack does nothing.
void cursor_set(int row, int column);
void cursor_get(int* row, int* column);
void cursor_push();
void cursor_pop();

// Writes `text` at the cursor in current_color and moves the cursor on;
// returns the characters written. "\n" next row (column 0), "\r" column 0,
// "\b" one left, "\f" clears the screen, "\t" to the next multiple of 8. On
// the text page output wraps after the last column and the page scrolls up
// at the last row; on the graphics page what passes the right edge or the
// last row is dropped.
int text_out(const char* text);
int text_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int text_vprintf(const char* format, va_list args);
// `count` blanks in the background of current_color from the cursor (up to
// the end of the row); the cursor moves past them.
void text_blank(int count);
// The whole screen cleared (text page: blanks in current_color; graphics
// page: colour 0), cursor to the top left.
void screen_clear();

// Cells of the text page between a buffer of (rows x columns x 2) bytes
// (character, attribute) and the screen; text page only (0 on the graphics
// page or for a rectangle off the page, else 1). Swap exchanges the two.
int text_rect_save(int top, int left, int bottom, int right, uint8_t* buffer);
int text_rect_restore(int top, int left, int bottom, int right, const uint8_t* buffer);
int text_rect_swap(int top, int left, int bottom, int right, uint8_t* buffer);

// Cell access for the toolkit's own modules. `color` is foreground + 16 x
// background. Nothing outside the screen is written.
void screen_put_text(int row, int column, const char* text, int count, int color);
void screen_put_char(int row, int column, int ch, int color);
// Blanks in the background of `color` over the cell rectangle (inclusive).
void screen_fill_cells(int top, int left, int bottom, int right, int color);
// The pixel rectangle of a cell rectangle on the graphics page.
void screen_cells_to_pixels(int top, int left, int bottom, int right, int* x1, int* y1, int* x2, int* y2);

// Test support.
void screen_text_reset();
