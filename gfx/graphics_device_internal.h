// Shared by the files of the graphics device only: the page access helpers of
// the pixel primitives (also used by the world shapes' run emitter) and the
// device's one message seam.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/graphics_device.h"
#include "platform/video.h"

namespace gfx_detail {

// The page's pixels when it may be drawn on (it exists and has the geometry
// in force), else null.
inline uint8_t* ready_page() {
  const video_graphics_page& page = video_page();
  const bool ready = page.pixels != nullptr && page.width == screen_state.screen_width &&
                     page.height == screen_state.screen_height && screen_state.screen_width > 0;
  return ready ? page.pixels : nullptr;
}
inline bool page_ready() { return ready_page() != nullptr; }

inline uint8_t* row_pixels(int y) { return video_page().pixels + screen_state.row_offset[y]; }

// Two-colour pages hold 0 / 1.
inline bool two_color_page() { return screen_state.display_type <= DISPLAY_CGA; }

// The foreground as stored on the page.
inline uint8_t foreground_value() {
  const uint8_t c = screen_state.current_color & 15;
  return two_color_page() ? (c != 0) : c;
}
inline uint8_t xor_value() { return two_color_page() ? 1 : 15; }

// Sets `count` bytes from p. The short runs of small shapes are written in
// place as two overlapping words: a call of memset costs more than the run.
inline void fill_run(uint8_t* p, int64_t count, uint8_t value) {
  const uint64_t v = 0x0101010101010101ull * value;
  if (count > 16) {
    std::memset(p, value, static_cast<size_t>(count));
  } else if (count >= 8) {
    std::memcpy(p, &v, 8);
    std::memcpy(p + count - 8, &v, 8);
  } else if (count >= 4) {
    const uint32_t w = static_cast<uint32_t>(v);
    std::memcpy(p, &w, 4);
    std::memcpy(p + count - 4, &w, 4);
  } else if (count >= 2) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
    std::memcpy(p + count - 2, &w, 2);
  } else if (count == 1) {
    p[0] = value;
  }
}

enum line_mode { LINE_SET, LINE_XOR, LINE_DOTTED };

// The Bresenham path of a line whose two ends both lie in the clip, written
// into `page` (the rules of the path are those of gfx_line, see
// graphics_pixels.cpp; such a path never leaves the box of its ends).
template <line_mode mode>
inline void trace_inside(uint8_t* page, int x1, int y1, int x2, int y2, uint8_t value) {
  const int adx = x2 > x1 ? x2 - x1 : x1 - x2, ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const int32_t* rows = screen_state.row_offset;
  if constexpr (mode == LINE_SET) {
    // The path of ends at most a step apart is the two ends.
    if (adx <= 1 && ady <= 1) {
      page[rows[y1] + x1] = value;
      page[rows[y2] + x2] = value;
      return;
    }
  }
  const bool x_major = adx >= ady;
  const bool reversed = x_major ? x1 > x2 : y1 > y2;
  if (reversed) {
    const int tx = x1, ty = y1;
    x1 = x2;
    y1 = y2;
    x2 = tx;
    y2 = ty;
  }
  const int len = x_major ? adx : ady, d = x_major ? ady : adx;
  const int a0 = x_major ? x1 : y1;
  const int sb = (x_major ? y2 - y1 : x2 - x1) < 0 ? -1 : 1;
  const int two_len = len > 0 ? 2 * len : 1;
  int b = x_major ? y1 : x1, r = len;  // step 0: minor offset 0, remainder len
  for (int i = 0; i <= len; ++i) {
    const int a = a0 + i;
    uint8_t& p = page[x_major ? rows[b] + a : rows[a] + b];
    if constexpr (mode == LINE_SET)
      p = value;
    else if (mode == LINE_XOR || (((reversed ? len - i : i) & 1) == 0))
      p ^= value;
    r += 2 * d;
    if (r >= two_len) {
      r -= two_len;
      b += sb;
    }
  }
}

// The screen record beside the page (platform/video.h): a glyph drawn
// into a whole text cell of the page writes the cell; a filled rectangle
// (x1 <= x2, y1 <= y2, already clipped) clears the cells it covers.
void record_glyph(int column, int y, int ch);
void record_clear(int x1, int y1, int x2, int y2);
// The cells wholly inside a saved rectangle, and putting them back.
struct record_cells {
  int row = 0, column = 0, rows = 0, columns = 0;
  std::vector<uint8_t> codes;
};
void record_save(int x1, int y1, int x2, int y2, record_cells& out);
void record_restore(const record_cells& saved);

// Every message of the device goes through here.
void device_message(const char* text);

// Character cell height of the text screen with `rows` rows on the detected
// adapter (the 8x8 font for 43 rows).
int text_glyph_height(int rows);

// Detection state, reset by graphics_reset.
void display_options_reset();

}  // namespace gfx_detail
