// Rendering the pages to RGB. The two-colour pages show colour 0 as palette
// entry 0 and any other value as entry 15, as the monochrome adapters light
// a set bit at full intensity.
#include "platform/video_render.h"

#include <algorithm>

#include "platform/font.h"
#include "platform/video.h"

int video_cursor_lines(int glyph_height, int* first, int* last) {
  int a, b;
  video_cursor_shape_get(&a, &b);
  // Bit 5 of the start line is the BIOS's "cursor off".
  if (a > b || a < 0 || (a & 0x20)) return 0;
  if (b < 8 && glyph_height > 8) {
    a = a * glyph_height / 8;
    b = (b + 1) * glyph_height / 8 - 1;
  }
  a = std::min(a, glyph_height - 1);
  b = std::min(b, glyph_height - 1);
  *first = a;
  *last = b;
  return 1;
}

void video_shown_size(int* width, int* height) {
  // This test has to stay the same as the one in video_render_rgb, or the size given here would
  // belong to the other page.
  if (video_mode() == VIDEO_GRAPHICS && video_page().pixels) {
    *width = video_page().width;
    *height = video_page().height;
  } else {
    *width = video_text_columns() * 8;
    *height = video_text_rows() * font_cp437_height(video_text_glyph_height_get());
  }
}

double video_shown_aspect() {
  if (video_mode() == VIDEO_GRAPHICS) return video_page().pixel_aspect;
  // 25 rows of 16 lines give 1.0, and 43 rows of 8 lines give 344 / 400 = 0.86.
  return video_text_rows() * video_text_glyph_height_get() / 400.0;
}

namespace {

void render_graphics(std::vector<uint8_t>& rgb, int* width, int* height) {
  const video_graphics_page& page = video_page();
  uint8_t palette[16][3];
  for (int i = 0; i < 16; ++i) video_palette_get(i, &palette[i][0], &palette[i][1], &palette[i][2]);
  const bool two_colors = page.colors == 2;
  const size_t count = static_cast<size_t>(page.width) * page.height;
  rgb.resize(count * 3);
  for (size_t i = 0; i < count; ++i) {
    uint8_t v = page.pixels[i];
    // Drawing code stores bytes unchecked, so the mask keeps the index inside the palette: 0x1F
    // shows as entry 15.
    int index = two_colors ? (v ? 15 : 0) : (v & 15);
    rgb[i * 3] = palette[index][0];
    rgb[i * 3 + 1] = palette[index][1];
    rgb[i * 3 + 2] = palette[index][2];
  }
  *width = page.width;
  *height = page.height;
}

void render_text(std::vector<uint8_t>& rgb, int* width, int* height, bool cursor_on) {
  const int rows = video_text_rows(), columns = video_text_columns();
  const int gh = font_cp437_height(video_text_glyph_height_get());
  const uint8_t* font = font_cp437(gh);
  const int w = columns * 8, h = rows * gh;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  uint8_t palette[16][3];
  for (int i = 0; i < 16; ++i) video_palette_get(i, &palette[i][0], &palette[i][1], &palette[i][2]);
  // Row and column -1 match no cell, so a hidden cursor needs no further test in the loops.
  int cursor_row = -1, cursor_column = -1, first = 0, last = -1;
  if (cursor_on && video_cursor_lines(gh, &first, &last)) video_cursor_get(&cursor_row, &cursor_column);
  const video_text_cell* cells = video_text_page();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const video_text_cell cell = cells[r * columns + c];
      const uint8_t* fg = palette[cell.attr & 15];
      const uint8_t* bg = palette[cell.attr >> 4];
      // The font holds gh bytes per character, one per scan line, so code 65 starts at byte 1040
      // when gh is 16.
      const uint8_t* glyph = font + cell.ch * gh;
      const bool cursor_here = r == cursor_row && c == cursor_column;
      for (int line = 0; line < gh; ++line) {
        uint8_t bits = glyph[line];
        if (cursor_here && line >= first && line <= last) bits = 0xFF;
        uint8_t* out = &rgb[(static_cast<size_t>(r * gh + line) * w + c * 8) * 3];
        for (int x = 0; x < 8; ++x) {
          const uint8_t* colour = (bits & (0x80 >> x)) ? fg : bg;
          out[x * 3] = colour[0];
          out[x * 3 + 1] = colour[1];
          out[x * 3 + 2] = colour[2];
        }
      }
    }
  *width = w;
  *height = h;
}

}  // namespace

// The text page is also what gets drawn in graphics mode when there are no pixels.
void video_render_rgb(std::vector<uint8_t>& rgb, int* width, int* height, bool cursor_on) {
  video_page_shown();
  if (video_mode() == VIDEO_GRAPHICS && video_page().pixels)
    render_graphics(rgb, width, height);
  else
    render_text(rgb, width, height, cursor_on);
}
