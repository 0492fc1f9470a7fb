// The video adapter of the PC stand-in: an 80-column text page of character
// and attribute cells (25 or 43 rows, code page 437) and a graphics page of
// one colour index per pixel, with the 16-colour palette, the hardware text
// cursor and the presenter (an SDL window or nothing) that shows them.
//
// The graphics page is stored top row first: memory row 0 is the top line of
// the screen. One byte per pixel holds the colour index (0-15; 0-1 on the
// two-colour pages). Drawing code writes the bytes directly and calls
// video_touch() so that the presenter knows the page changed.
//
// What the user sees: the text page is drawn 8 pixels per column with the
// CP437 font of its glyph height (platform/font.h), 640 x rows*height pixels,
// shown in the shape of a 640x400 screen; the graphics page is shown with its
// pixel_aspect. Without a window (headless, see platform/presenter.h) all of
// this still works and the snapshots show it. Everything runs on the
// program's thread; the window only handles its events inside video_pump(),
// video_touch() and the keyboard, mouse and clock calls that wait.
#pragma once

#include <cstdint>
#include <string>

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

// Back to the state at start: 80x25 text page cleared, standard palette,
// cursor at the top left with the underline shape, no print-screen handler.
void video_reset();

// Mode set: the graphics page of the given size, cleared to colour 0; the
// text page is cleared too. `colors` 2 or 16; `pixel_aspect` as in
// video_graphics_page (how the window shapes the page, and the PNG's pHYs).
void video_set_graphics(int width, int height, int colors, double pixel_aspect);
// Mode set: the text screen of 80 columns and `rows` (25 or 43; 50 is also
// accepted) rows, cleared to blanks in attribute 0x07, cursor at the top
// left. The glyph height becomes 16 for 25 rows and 8 for 43 or 50 rows.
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
// The shape is kept across mode sets. Lines given for an 8-line cell (last
// line below 8) are stretched to taller cells when shown, as the VGA BIOS
// does; bit 5 of first_line also hides the cursor.
void video_cursor_shape(int first_line, int last_line);
void video_cursor_shape_get(int* first_line, int* last_line);
// Character height of the text page (8, 14 or 16) used for the cursor shape
// and for drawing the text page.
void video_text_glyph_height(int height);
int video_text_glyph_height_get();

// Text cells: the high nibble of the attribute is the background colour in
// all 16 colours (no blinking). The two-colour graphics pages show 0 as
// palette entry 0 and any other byte as entry 15.
//
// Palette: entry 0-15 as 8-bit RGB. Starts as the standard EGA/VGA palette.
void video_palette_set(int index, uint8_t r, uint8_t g, uint8_t b);
void video_palette_get(int index, uint8_t* r, uint8_t* g, uint8_t* b);
void video_palette_reset();

// Marks the page changed; the presenter redraws at its next chance. While
// drawing runs long, the window also handles its events from here (at most
// every 40 ms), so that it stays responsive and Ctrl Break gets through.
void video_touch();
// Lets the presenter show pending changes and handle window events now. The
// keyboard, mouse and clock call it while the program waits.
void video_pump();

// The screen record of the graphics page: the character last drawn into
// each text cell of the page (0 where none was, or where the cell was
// cleared since), so that snapshots can say what the screen reads. The
// graphics device gives its size (the text rows of its glyph height) and
// keeps it: glyphs drawn into a cell write it, filled rectangles that cover a
// cell clear it, saved rectangles take their cells along. A mode set empties
// it. Row 0 is the top row.
void video_text_grid_set_size(int rows, int columns);
uint8_t* video_text_grid();  // rows x columns; null when the size is 0
int video_text_grid_rows();
int video_text_grid_columns();

// Snapshots of what the user sees: the page rendered as an RGB PNG, one PNG
// pixel per page pixel (the text screen drawn with its CP437 font and the
// hardware cursor; the pixel aspect recorded in the pHYs chunk), and the
// text page as UTF-8 text, one line per row ending in "\n", trailing blanks
// kept, CP437 codes 1-31 and 127 as their symbols and 0 as a blank. Return 1
// on success, 0 on failure.
int video_snapshot_png(const char* path);
int video_snapshot_text(const char* path);
// The text page as UTF-8 (what video_snapshot_text writes).
std::string video_text_utf8();
// What the screen reads: the text page in text mode, the screen record on
// the graphics page; UTF-8, one line per text row ending in "\n", trailing
// blanks removed. video_snapshot_screen_text writes it (1 or 0).
std::string video_screen_text_utf8();
int video_snapshot_screen_text(const char* path);
// A PNG snapshot and the screen text beside it: `base` + ".PNG" and `base` +
// ".TXT". 1 when both were written.
int video_snapshot_pair(const char* base);
// The next free SCRNnnnn.PNG in the current directory, as Print Screen does,
// with the screen text as SCRNnnnn.TXT beside it.
// Numbers start at 0001; names taken in any letter case count as taken.
int video_print_screen();
// The name video_print_screen() would write next; 0 when all are taken.
int video_next_print_screen_name(char* name, int size);

// The Print Screen key runs the installed handler, at first
// video_print_screen_service. A handler that wraps the service installs
// itself and calls the previous one, which this returns; null reinstalls the
// service.
typedef void (*video_print_screen_handler)();
video_print_screen_handler video_print_screen_set_hook(video_print_screen_handler handler);
// Whether a handler other than the service is installed.
int video_print_screen_hook_is_set();
// The system's own print-screen service: video_print_screen().
void video_print_screen_service();
// What the Print Screen key does: runs the installed handler.
void video_print_screen_key();
