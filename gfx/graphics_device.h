// The graphics device: display detection and start-up options, the mode table
// of the fourteen display types, entering and leaving the graphics page, and
// the pixel primitives every drawing routine is built on. Owns `screen_state`.
//
// Coordinates are pixels with (0,0) at the lower-left corner of the page, x to
// the right and y upward. Every primitive clips to 0 <= x < clip_width,
// 0 <= y < clip_height unless its comment says otherwise.
#pragma once

#include <cstdarg>
#include <cstdint>

enum {
  DISPLAY_AUTOSENSE = 0,  // as a request: sense; as a detection result: none
  DISPLAY_HERCULES = 1,
  DISPLAY_CGA = 2,
  DISPLAY_EGA = 3,
  DISPLAY_VGA = 4,
  DISPLAY_TSENG = 5,
  DISPLAY_V7_HIRES = 12,
  DISPLAY_CUSTOM = 14,
  DISPLAY_TYPE_COUNT = 15,

  MAX_SCREEN_ROWS = 768,
  COLOR_STACK_SIZE = 32,
  FULL_SCREEN_STACK_SIZE = 30,

  // Text page kinds (screen_state.text_kind).
  TEXT_KIND_MONO = 0,        // monochrome page, no retrace wait
  TEXT_KIND_CGA = 1,         // colour page written during vertical retrace
  TEXT_KIND_COLOR = 2,       // colour page, no retrace wait

  // Cursor kinds of cursor_shape.
  CURSOR_UNDERLINE = 0,
  CURSOR_BLOCK = 1,
  CURSOR_LOWER_HALF = 2,
};

// One row of the mode table. Only the registers of DISPLAY_CUSTOM change (the
// display set-up dialog edits them).
struct display_mode {
  const char* label;      // menu label with {hot} markup, e.g. "{V}GA"
  uint16_t bios_ax;       // mode-set registers (0 where none)
  uint16_t bios_bx;
  int width;              // page size in pixels (0 for AutoSense)
  int height;
  double default_aspect;  // vertical pixels per horizontal pixel
};
extern display_mode display_modes[DISPLAY_TYPE_COUNT];

// "Graphics" for types 0-4, "SuperVGA" for types 5-14 (display menu suffix).
const char* display_kind_label(int type);
// Default pixel aspect of a type: 1: 0.69513, 2: 0.4494, 3: 0.7865, else 1.0.
double display_default_aspect(int type);

struct screen_state_record {
  uint8_t display_type = 0;   // type in force, 0-14
  uint8_t detected_type = 0;  // what detection found, 0-4
  uint8_t text_kind = 0;      // TEXT_KIND_*

  double aspect_ratio = 1.0;    // vertical pixels per horizontal pixel
  double inverse_aspect = 1.0;  // 1 / aspect_ratio
  double half_aspect = 0.5;     // aspect_ratio / 2

  int screen_width = 0;  // whole page
  int screen_height = 0;
  int area_width = 0;    // application drawing area, lower-left at (0,0)
  int area_height = 0;
  int clip_width = 0;    // limits of every primitive: the area or the page
  int clip_height = 0;
  int clip_columns = 0;  // clip_width / 8
  int bytes_per_row = 0; // screen_width / 8
  uint16_t page_segment = 0;  // where a real adapter's page lives

  // Offset of pixel row y in video_page().pixels (memory row
  // screen_height - 1 - y), valid for y < screen_height.
  int32_t row_offset[MAX_SCREEN_ROWS] = {};

  const uint8_t* font = nullptr;  // glyph table, glyph_height bytes a glyph
  int glyph_height = 8;
  int row_height = 8;    // pixel rows of one text row (2 x glyph when doubled)
  int row_extra = 0;     // row_height - glyph_height
  int text_rows = 25;
  int text_columns = 80;

  bool graphics_on = false;
  int write_mode = 0;          // 2 while write mode 2 is on, else 0
  uint8_t current_color = 0;   // low nibble foreground, high nibble background
  uint16_t text_attr = 0;      // high byte foreground, low byte background

  uint16_t bank_low_rows = 0;   // sequencer words of type 12 (rows 0-255)
  uint16_t bank_high_rows = 0;  // (rows above 255)

  bool forty_three_lines = false;  // "43!"
  bool black_and_white = false;    // "BW!"

  int cursor_kind = CURSOR_UNDERLINE;  // last cursor_shape

  uint8_t color_stack[COLOR_STACK_SIZE] = {};
  int color_depth = 0;             // may exceed the stack; see color_push
  bool full_screen_stack[FULL_SCREEN_STACK_SIZE] = {};  // area was in force
  int full_screen_depth = 0;
};
extern screen_state_record screen_state;

// Test support: the state as at program start (detection not yet run, no
// options scanned, default adapter, hooks kept).
void graphics_reset();

// ---- Start-up, detection and mode control --------------------------------

// What detection reads of an adapter: the BIOS data bytes and mode, and the
// Hercules status port. The stand-in adapter of this platform is a VGA-class
// board with SuperVGA modes.
struct display_adapter {
  uint8_t ega_info;        // BIOS data 0x40:0x87 (0: no EGA-class BIOS)
  uint8_t vga_flags;       // BIOS data 0x40:0x89 (bit 0: VGA)
  uint8_t video_mode;      // current BIOS video mode
  uint8_t (*read_status)();  // port 0x3BA (bit 7 toggles on a Hercules)
};
const display_adapter& display_standin_adapter();
// Test support: the adapter the next detection reads (null: the stand-in).
void display_adapter_set(const display_adapter* adapter);
// Runs the detection algorithm on `adapter`: sets detected_type, aspect_ratio
// and text_kind; returns the detected type.
int display_detect(const display_adapter& adapter);

// Command-line options: "BW!", "HERC!", "CGA!", "EGA!", "VGA!", "R!name",
// "P!name", "43!" (and "S!name" when a pace hook is installed), after "/" or
// "-", any case. Recognised arguments are blanked (first char NUL); other
// "/"/"-" arguments get "-" as their first character. Detection runs once,
// the scan only on the first call. Returns whether a graphics display was
// detected.
int display_parse_options(int argc, char** argv);

// Keystroke options hand their file name to the key reader. playing: 0 "R!"
// (record), 1 "P!" (play back), 2 "S!" (play back, second pace). Without a
// hook "R!"/"P!" are not recognised; "S!" is recognised only when
// `accept_pace` is set (motarnex).
void display_keystroke_set_hook(void (*record_open)(const char* name, int playing),
                                int accept_pace);
int display_keystroke_hook_is_set();

// Whether the key reader makes the enhanced-keyboard test (the patchable
// keyboard setting reads "KBDX"; default "KBD ").
extern char keyboard_type_setting[5];
int keyboard_enhanced_test();

void display_force_type(int type);
// The type in force for the user's setting `requested` (0 = AutoSense); may
// show ">>> DANGER <<< - requested/detected display types do not match" or
// "No graphics adapter detected".
int display_choose_type(int requested);
void display_compute_geometry();

// Called by graphics_enter so that cached pixel sizes of world shapes are
// recomputed for the new page (null: none).
void graphics_invalidate_set_hook(void (*invalidate)());
int graphics_invalidate_hook_is_set();

// Shows the graphics page of display_type (nothing on type 0).
void graphics_enter();
// Back to the 80x25 text screen (43 lines after "43!").
void graphics_leave();
// Selects the text glyphs of the graphics page: glyph_height, the row doubling
// on pages of 50 or more text rows, row_extra, text_rows, text_columns; the
// screen record gets that many rows and columns, empty.
void graphics_font_set(int glyph_height);

void write_mode_2_on();
void write_mode_0_on();

// ---- Drawing area and colour -------------------------------------------

// Records the drawing area and empties the full-screen stack, then acts as
// full_screen_push: the area becomes the clip at the matching pop.
void area_set(int width, int height);
void full_screen_push();
void full_screen_pop();

void color_set(int foreground, int background);
void color_push();
void color_pop();  // an empty stack: nothing

// ---- Pixel primitives --------------------------------------------------

void gfx_set_pixel(int x, int y);
void gfx_xor_pixel(int x, int y);
int gfx_get_pixel(int x, int y);  // not clipped; 0 outside the page
void gfx_line(int x1, int y1, int x2, int y2);
void gfx_xor_line(int x1, int y1, int x2, int y2);
void gfx_xor_dotted_line(int x1, int y1, int x2, int y2);  // pixels 1, 3, 5 ...
void gfx_span(int x1, int x2, int y);
void gfx_fill_rect(int x1, int y1, int x2, int y2);  // corners in any order
void gfx_rect(int x1, int y1, int x2, int y2);
void gfx_xor_rect(int x1, int y1, int x2, int y2);
void gfx_xor_crosshair(int x, int y);  // across the drawing area
// One glyph at byte column `column` (x = 8 x column), its bottom line at y.
// A glyph that fills a text cell of the page also goes into the screen
// record (platform/video.h); gfx_fill_rect clears the cells it covers.
void gfx_char(int column, int y, int ch);
void gfx_text(int x, int y, const char* text);
void gfx_printf(int x, int y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void gfx_vprintf(int x, int y, const char* format, va_list args);

// Pixel y of the bottom line of text row `row` (0 at the top) under the
// current clip: clip_height - (row + 1) x row_height.
int gfx_text_row_y(int row);

// Text cursor shape (CURSOR_*) on the text screen; remembered for
// gfx_text_cursor.
void cursor_shape(int kind);
// XORs the cursor shape into the cell of text row `row`, column `column` of
// the graphics page; drawing it twice erases it.
void gfx_text_cursor(int row, int column);

// ---- Screen rectangles ---------------------------------------------------

struct screen_rect;  // saved pixels, kept in blocks of the paged block store
// Null when nothing of the rectangle is on the page, memory is short or it
// needs more than 7 strips. The screen record of the text cells inside the
// rectangle is saved and restored with the pixels.
screen_rect* rect_save(int x1, int y1, int x2, int y2);
// 1 when written back; 0 for a null handle, a released one or a rectangle
// wholly off the page. With `release` the blocks are freed at once (the
// handle still needs rect_free).
int rect_restore(screen_rect* handle, int release);
void rect_free(screen_rect* handle);  // null: nothing

// ---- Print-screen guard --------------------------------------------------

// Makes Print Screen usable on the graphics page: a snapshot is written, then
// write mode 2 is put back if it was on.
void prtsc_guard_install();
void prtsc_guard_remove();
// The guard itself (what the print-screen key runs while installed).
void prtsc_guard_run();
