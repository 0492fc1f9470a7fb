// The video adapter of the PC stand-in: an 80-column text page of character
// and attribute cells (25 or 43 rows, code page 437) and a graphics page of
// one colour index per pixel, with the 16-colour palette, the hardware text
// cursor and the presenter (an SDL window or nothing) that shows them.
//
// The graphics page is stored top row first: memory row 0 is the top line of
// the screen. One byte per pixel holds the colour index (0-15; 0-1 on the
// two-colour pages). Drawing code writes the bytes directly and calls
// video_touch() so that the presenter knows the page changed.
#pragma once

#include <cstdint>

enum video_mode_kind { VIDEO_TEXT = 0, VIDEO_GRAPHICS = 1 };

struct video_text_cell {
  uint8_t ch;    // code page 437
  uint8_t attr;  // low nibble foreground, high nibble background
};

struct video_graphics_page {
  int width = 0;            // pixels
  int height = 0;
  int colors = 16;          // 2 or 16
  double pixel_aspect = 1;  // vertical pixels per horizontal pixel of equal length
  uint8_t* pixels = nullptr;  // width * height, top row first
};

// Mode set: the graphics page of the given size, cleared to colour 0.
void video_set_graphics(int width, int height, int colors, double pixel_aspect);
// Mode set: the text screen of 80 columns and `rows` (25 or 43) rows, cleared.
void video_set_text(int rows);
int video_mode();  // VIDEO_TEXT or VIDEO_GRAPHICS

// The graphics page; its pixels are null while the text screen is shown.
video_graphics_page& video_page();
// The text page: rows x 80 cells, row 0 at the top.
video_text_cell* video_text_page();
int video_text_rows();
int video_text_columns();

// Hardware text cursor: position (row, column from the top left) and shape
// (scan lines first..last of the character cell, 0-based; first > last hides).
void video_cursor_set(int row, int column);
void video_cursor_get(int* row, int* column);
void video_cursor_shape(int first_line, int last_line);
// Character height of the text page (8, 14 or 16) used for the cursor shape
// and for drawing the text page.
void video_text_glyph_height(int height);

// Palette: entry 0-15 as 8-bit RGB. Starts as the standard EGA/VGA palette.
void video_palette_set(int index, uint8_t r, uint8_t g, uint8_t b);
void video_palette_get(int index, uint8_t* r, uint8_t* g, uint8_t* b);
void video_palette_reset();

// Marks the page changed; the presenter redraws at its next chance.
void video_touch();
// Lets the presenter show pending changes and handle window events now. The
// keyboard, mouse and clock call it while the program waits.
void video_pump();

// Snapshots of what the user sees: the page rendered as an RGB PNG (the text
// screen drawn with its CP437 font), and the text page as UTF-8 text, one
// line per row, trailing blanks kept. Return 1 on success, 0 on failure.
int video_snapshot_png(const char* path);
int video_snapshot_text(const char* path);
// The next free SCRNnnnn.PNG in the current directory, as Print Screen does.
int video_print_screen();
