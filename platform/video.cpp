// The video adapter's state: the text page, the graphics page, palette and
// hardware cursor. Presenting is the presenter's business; this module only
// keeps the pages and tells the presenter when they change.
#include "platform/video.h"

#include <algorithm>
#include <vector>

#include "platform/presenter.h"

namespace {

constexpr int TEXT_COLUMNS = 80;
constexpr int MAX_TEXT_ROWS = 50;

// The standard EGA/VGA 16-colour palette (the EGA's rgbRGB choice for each
// of the 16 attributes, brown instead of dark yellow).
constexpr uint8_t STANDARD_PALETTE[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct video_state {
  int mode = VIDEO_TEXT;
  int text_rows = 25;
  int glyph_height = 16;
  video_text_cell text[MAX_TEXT_ROWS * TEXT_COLUMNS];
  video_graphics_page page;
  std::vector<uint8_t> pixels;
  int cursor_row = 0;
  int cursor_column = 0;
  int cursor_first = 6;
  int cursor_last = 7;
  uint8_t palette[16][3];
  unsigned changes = 0;
  // Whether the presenter has been told of a change that it has not shown
  // yet (see video_touch).
  bool presenter_told = false;
  video_print_screen_handler print_screen = video_print_screen_service;
  // The screen record of the graphics page (see video_text_grid).
  std::vector<uint8_t> grid;
  int grid_rows = 0;
  int grid_columns = 0;
};

video_state state;

void clear_text() {
  for (auto& cell : state.text) cell = {' ', 0x07};
  std::fill(state.grid.begin(), state.grid.end(), 0);
}

void changed() {
  ++state.changes;
  state.presenter_told = true;
  presenter_changed();
}

// The presenter hears of a touch at once when it has shown everything, and
// then only at every so many changes (which lets a window keep up with its
// events during long drawing without a look at the clock per touch).
constexpr unsigned TOUCHES_PER_TELL = 256;

}  // namespace

void video_reset() {
  state.mode = VIDEO_TEXT;
  state.text_rows = 25;
  state.glyph_height = 16;
  clear_text();
  state.page = video_graphics_page{};
  state.pixels.clear();
  state.pixels.shrink_to_fit();
  state.cursor_row = state.cursor_column = 0;
  state.cursor_first = 6;
  state.cursor_last = 7;
  state.print_screen = video_print_screen_service;
  video_text_grid_set_size(0, 0);
  video_palette_reset();
  changed();
}

void video_set_graphics(int width, int height, int colors, double pixel_aspect) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  state.mode = VIDEO_GRAPHICS;
  clear_text();  // the graphics modes use the adapter's memory for themselves
  state.pixels.assign(static_cast<size_t>(width) * height, 0);
  state.page.width = width;
  state.page.height = height;
  state.page.colors = colors <= 2 ? 2 : 16;
  state.page.pixel_aspect = pixel_aspect > 0 ? pixel_aspect : 1.0;
  state.page.pixels = state.pixels.data();
  changed();
}

void video_set_text(int rows) {
  state.mode = VIDEO_TEXT;
  state.text_rows = rows == 43 ? 43 : rows == 50 ? 50 : 25;
  // 43 and 50 lines are the 8-line font on the 350- and 400-line screens.
  state.glyph_height = state.text_rows == 25 ? 16 : 8;
  clear_text();
  state.page = video_graphics_page{};
  state.pixels.clear();
  state.pixels.shrink_to_fit();
  state.cursor_row = state.cursor_column = 0;
  changed();
}

int video_mode() { return state.mode; }

void video_text_grid_set_size(int rows, int columns) {
  state.grid_rows = std::clamp(rows, 0, 4096);
  state.grid_columns = std::clamp(columns, 0, 4096);
  state.grid.assign(static_cast<size_t>(state.grid_rows) * state.grid_columns, 0);
}

uint8_t* video_text_grid() { return state.grid.empty() ? nullptr : state.grid.data(); }
int video_text_grid_rows() { return state.grid_rows; }
int video_text_grid_columns() { return state.grid_columns; }

video_graphics_page& video_page() { return state.page; }

video_text_cell* video_text_page() { return state.text; }
int video_text_rows() { return state.text_rows; }
int video_text_columns() { return TEXT_COLUMNS; }

void video_cursor_set(int row, int column) {
  state.cursor_row = row;
  state.cursor_column = column;
  changed();
}

void video_cursor_get(int* row, int* column) {
  if (row) *row = state.cursor_row;
  if (column) *column = state.cursor_column;
}

void video_cursor_shape(int first_line, int last_line) {
  state.cursor_first = first_line;
  state.cursor_last = last_line;
  changed();
}

void video_cursor_shape_get(int* first_line, int* last_line) {
  if (first_line) *first_line = state.cursor_first;
  if (last_line) *last_line = state.cursor_last;
}

void video_text_glyph_height(int height) {
  state.glyph_height = height <= 8 ? 8 : height <= 14 ? 14 : 16;
  changed();
}

int video_text_glyph_height_get() { return state.glyph_height; }

void video_palette_set(int index, uint8_t r, uint8_t g, uint8_t b) {
  if (index < 0 || index > 15) return;
  state.palette[index][0] = r;
  state.palette[index][1] = g;
  state.palette[index][2] = b;
  changed();
}

void video_palette_get(int index, uint8_t* r, uint8_t* g, uint8_t* b) {
  index &= 15;
  if (r) *r = state.palette[index][0];
  if (g) *g = state.palette[index][1];
  if (b) *b = state.palette[index][2];
}

void video_palette_reset() {
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) state.palette[i][c] = STANDARD_PALETTE[i][c];
  changed();
}

void video_touch() {
  ++state.changes;
  if (!state.presenter_told || state.changes % TOUCHES_PER_TELL == 0) {
    state.presenter_told = true;
    presenter_changed();
  }
}

void video_page_shown() { state.presenter_told = false; }

void video_pump() { presenter_pump(); }

void video_print_screen_service() { video_print_screen(); }

video_print_screen_handler video_print_screen_set_hook(video_print_screen_handler handler) {
  video_print_screen_handler previous = state.print_screen;
  state.print_screen = handler ? handler : video_print_screen_service;
  return previous;
}

int video_print_screen_hook_is_set() {
  return state.print_screen && state.print_screen != video_print_screen_service ? 1 : 0;
}

void video_print_screen_key() { state.print_screen(); }

// The page is usable before anyone sets a mode: the text screen of a PC that
// has just booted.
namespace {
struct video_startup {
  video_startup() {
    clear_text();
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) state.palette[i][c] = STANDARD_PALETTE[i][c];
  }
} startup;
}  // namespace
