// The pixel primitives: pixels, lines, spans, rectangles, the crosshair and
// text glyphs. They write the page bytes directly through the row-offset
// table; runs are filled with memset and XOR runs in one pass over the row.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "platform/video.h"

using gfx_detail::foreground_value;
using gfx_detail::page_ready;
using gfx_detail::row_pixels;
using gfx_detail::xor_value;

namespace {

using i64 = long long;
__extension__ typedef __int128 i128;

using gfx_detail::line_mode;
using gfx_detail::LINE_DOTTED;
using gfx_detail::LINE_SET;
using gfx_detail::LINE_XOR;

template <typename T>
T floor_div(T a, T b) {  // b > 0
  T q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}
template <typename T>
T ceil_div(T a, T b) {
  return -floor_div<T>(-a, b);
}

// The first and last step (inclusive) whose minor offset q, rounded from
// i * d / len, lies in [qlo, qhi]:
//   q(i) >= qlo  <=>  2 i d + len >= 2 len qlo;  q(i) <= qhi  <=>  2 i d + len < 2 len (qhi + 1)
// in T, wide enough for 2 len (qhi + 1).
template <typename T>
void minor_limits(i64 len, i64 d, i64 qlo, i64 qhi, i64& lo, i64& hi) {
  const T first = ceil_div<T>(static_cast<T>(2) * len * qlo - len, static_cast<T>(2) * d);
  const T last = ceil_div<T>(static_cast<T>(2) * len * (qhi + 1) - len, static_cast<T>(2) * d) - 1;
  if (first > lo) lo = first > hi ? hi + 1 : static_cast<i64>(first);
  if (last < hi) hi = last < lo ? lo - 1 : static_cast<i64>(last);
}

// 64-bit products stay exact below this.
constexpr i64 NARROW = i64{1} << 30;

// Bresenham path from (x1,y1) to (x2,y2), both ends included. The path is
// traced from the end with the smaller major coordinate, so that a line and
// its reverse cover the same pixels (an XOR line can be erased from either
// end); the dots of a dotted line still count from (x1,y1). Step i of the
// major axis has minor offset round(i * d / len), halves rounded up, kept
// incrementally; the steps that cannot reach the clip are skipped by starting
// the error terms at the first useful step, so a long line far off the page
// costs nothing and the path is the same as drawn whole. A line with both
// ends in the clip needs none of that: its path stays in the box of its ends.
void trace_line(int x1, int y1, int x2, int y2, line_mode mode) {
  uint8_t* page = gfx_detail::ready_page();
  if (!page) return;
  const int cw = screen_state.clip_width, ch = screen_state.clip_height;
  if (cw <= 0 || ch <= 0) return;
  const uint8_t value = mode == LINE_SET ? foreground_value() : xor_value();
  if (x1 >= 0 && x1 < cw && x2 >= 0 && x2 < cw && y1 >= 0 && y1 < ch && y2 >= 0 && y2 < ch) {
    if (mode == LINE_SET)
      gfx_detail::trace_inside<LINE_SET>(page, x1, y1, x2, y2, value);
    else if (mode == LINE_XOR)
      gfx_detail::trace_inside<LINE_XOR>(page, x1, y1, x2, y2, value);
    else
      gfx_detail::trace_inside<LINE_DOTTED>(page, x1, y1, x2, y2, value);
    video_touch();
    return;
  }
  const bool x_major = std::llabs(static_cast<i64>(x2) - x1) >= std::llabs(static_cast<i64>(y2) - y1);
  const bool reversed = x_major ? x1 > x2 : y1 > y2;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const i64 dx = static_cast<i64>(x2) - x1, dy = static_cast<i64>(y2) - y1;
  const i64 a0 = x_major ? x1 : y1, b0 = x_major ? y1 : x1;
  const i64 da = x_major ? dx : dy, db = x_major ? dy : dx;
  const int sb = db < 0 ? -1 : 1;
  const i64 len = da, d = db < 0 ? -db : db;  // da >= 0 after the swap
  const i64 two_len = 2 * len > 0 ? 2 * len : 1;

  const i64 amax = (x_major ? cw : ch) - 1, bmax = (x_major ? ch : cw) - 1;
  // Steps whose major coordinate lies in the clip.
  i64 lo = std::max<i64>(0, -a0), hi = std::min(len, amax - a0);
  if (lo > hi) return;
  // ... and whose minor offset q keeps the minor coordinate in the clip.
  const i64 qlo = sb > 0 ? -b0 : b0 - bmax, qhi = sb > 0 ? bmax - b0 : b0;
  if (qhi < 0 || qlo > d) return;
  const bool narrow = len < NARROW && qlo > -NARROW && qlo < NARROW && qhi < NARROW;
  if (d > 0) {
    if (narrow)
      minor_limits<i64>(len, d, qlo, qhi, lo, hi);
    else
      minor_limits<i128>(len, d, qlo, qhi, lo, hi);
    if (lo > hi) return;
  }

  i64 q, r;
  if (narrow) {
    const i64 num = 2 * lo * d + len;
    q = num / two_len;
    r = num % two_len;
  } else {
    const i128 num = static_cast<i128>(2) * lo * d + len;
    q = static_cast<i64>(num / two_len);
    r = static_cast<i64>(num % two_len);
  }
  for (i64 i = lo; i <= hi; ++i) {
    const i64 a = a0 + i, b = b0 + sb * q;
    const i64 x = x_major ? a : b, y = x_major ? b : a;
    if (x >= 0 && x < cw && y >= 0 && y < ch) {
      uint8_t& p = page[screen_state.row_offset[y] + x];
      if (mode == LINE_SET)
        p = value;
      else if (mode == LINE_XOR || (((reversed ? len - i : i) & 1) == 0))
        p ^= value;
    }
    r += 2 * d;
    if (r >= two_len) {
      r -= two_len;
      ++q;
    }
  }
  video_touch();
}

bool clip_run(int& x1, int& x2) {
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, screen_state.clip_width - 1);
  return x1 <= x2;
}

void xor_run(uint8_t* p, int count, uint8_t value) {
  for (int i = 0; i < count; ++i) p[i] ^= value;
}

// XOR of row y from x1 to x2 (clipped), then of column x from y1 to y2.
void xor_span(int x1, int x2, int y) {
  if (y < 0 || y >= screen_state.clip_height || !clip_run(x1, x2)) return;
  xor_run(row_pixels(y) + x1, x2 - x1 + 1, xor_value());
}
void xor_column(int x, int y1, int y2) {
  if (x < 0 || x >= screen_state.clip_width) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, screen_state.clip_height - 1);
  const uint8_t value = xor_value();
  for (int y = y1; y <= y2; ++y) row_pixels(y)[x] ^= value;
}

// 8 page bytes for a glyph byte: 0xFF where the bit is set, bit 7 leftmost.
struct glyph_expander {
  uint64_t masks[256];
  glyph_expander() {
    for (int b = 0; b < 256; ++b) {
      uint8_t bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = (b & (0x80 >> i)) ? 0xFF : 0x00;
      std::memcpy(&masks[b], bytes, 8);
    }
  }
};
const glyph_expander EXPANDER;

}  // namespace

void gfx_set_pixel(int x, int y) {
  uint8_t* page = gfx_detail::ready_page();
  if (!page || x < 0 || y < 0 || x >= screen_state.clip_width || y >= screen_state.clip_height) return;
  page[screen_state.row_offset[y] + x] = foreground_value();
  video_touch();
}

void gfx_xor_pixel(int x, int y) {
  if (!page_ready() || x < 0 || y < 0 || x >= screen_state.clip_width || y >= screen_state.clip_height)
    return;
  row_pixels(y)[x] ^= xor_value();
  video_touch();
}

int gfx_get_pixel(int x, int y) {
  if (!page_ready() || x < 0 || y < 0 || x >= screen_state.screen_width || y >= screen_state.screen_height)
    return 0;
  return row_pixels(y)[x];
}

void gfx_line(int x1, int y1, int x2, int y2) { trace_line(x1, y1, x2, y2, LINE_SET); }
void gfx_xor_line(int x1, int y1, int x2, int y2) { trace_line(x1, y1, x2, y2, LINE_XOR); }
void gfx_xor_dotted_line(int x1, int y1, int x2, int y2) { trace_line(x1, y1, x2, y2, LINE_DOTTED); }

void gfx_span(int x1, int x2, int y) {
  uint8_t* page = gfx_detail::ready_page();
  if (!page || y < 0 || y >= screen_state.clip_height || !clip_run(x1, x2)) return;
  gfx_detail::fill_run(page + screen_state.row_offset[y] + x1, x2 - x1 + 1, foreground_value());
  video_touch();
}

void gfx_fill_rect(int x1, int y1, int x2, int y2) {
  if (!page_ready()) return;
  if (y1 > y2) std::swap(y1, y2);
  y1 = std::max(y1, 0);
  y2 = std::min(y2, screen_state.clip_height - 1);
  if (y1 > y2 || !clip_run(x1, x2)) return;
  const uint8_t value = foreground_value();
  if (x1 == 0 && x2 == screen_state.screen_width - 1) {
    // Whole rows are contiguous in the page: one fill (top row first in memory).
    std::memset(row_pixels(y2), value, static_cast<size_t>(y2 - y1 + 1) * screen_state.screen_width);
  } else {
    for (int y = y1; y <= y2; ++y) std::memset(row_pixels(y) + x1, value, x2 - x1 + 1);
  }
  gfx_detail::record_clear(x1, y1, x2, y2);
  video_touch();
}

void gfx_rect(int x1, int y1, int x2, int y2) {
  gfx_line(x1, y1, x1, y2);
  gfx_line(x2, y1, x2, y2);
  gfx_span(x1, x2, y1);
  gfx_span(x1, x2, y2);
}

void gfx_xor_rect(int x1, int y1, int x2, int y2) {
  if (!page_ready()) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Each pixel of the outline is toggled once, corners included.
  xor_span(x1, x2, y1);
  if (y2 != y1) xor_span(x1, x2, y2);
  if (y2 - y1 >= 2) {
    xor_column(x1, y1 + 1, y2 - 1);
    if (x2 != x1) xor_column(x2, y1 + 1, y2 - 1);
  }
  video_touch();
}

void gfx_xor_crosshair(int x, int y) {
  if (!page_ready()) return;
  const int w = std::min(screen_state.area_width, screen_state.clip_width);
  const int h = std::min(screen_state.area_height, screen_state.clip_height);
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  const uint8_t value = xor_value();
  xor_run(row_pixels(y), w, value);
  // The crossing pixel belongs to the row only, so the cross is solid.
  for (int yy = 0; yy < h; ++yy)
    if (yy != y) row_pixels(yy)[x] ^= value;
  video_touch();
}

void gfx_char(int column, int y, int ch) {
  if (!page_ready() || screen_state.font == nullptr) return;
  if (column < 0 || column >= screen_state.clip_columns) return;
  const int gh = screen_state.glyph_height;
  const int repeat = screen_state.row_extra != 0 ? 2 : 1;
  const uint8_t* glyph = screen_state.font + (ch & 0xFF) * gh;
  const uint8_t c = screen_state.current_color;
  uint64_t fg, bg;
  bool invert = false;
  if (gfx_detail::two_color_page()) {
    fg = 0x0101010101010101ull;  // the glyph byte itself, or its complement
    bg = 0;
    invert = c >= 16;
  } else {
    fg = 0x0101010101010101ull * (c & 15);
    bg = 0x0101010101010101ull * (c >> 4);
  }
  const int ch_rows = screen_state.clip_height;
  int row = y;
  for (int line = gh - 1; line >= 0; --line) {
    const uint8_t bits = invert ? static_cast<uint8_t>(~glyph[line]) : glyph[line];
    const uint64_t mask = EXPANDER.masks[bits];
    const uint64_t pixels = (fg & mask) | (bg & ~mask);
    for (int k = 0; k < repeat; ++k, ++row)
      if (row >= 0 && row < ch_rows) std::memcpy(row_pixels(row) + 8 * column, &pixels, 8);
  }
  gfx_detail::record_glyph(column, y, ch & 0xFF);
  video_touch();
}

void gfx_text(int x, int y, const char* text) {
  if (text == nullptr || y < 0 || y > screen_state.clip_height - screen_state.row_height) return;
  int column = x / 8;
  for (const char* p = text; *p; ++p, ++column) {
    if (column >= screen_state.clip_columns) break;
    if (column >= 0) gfx_char(column, y, static_cast<unsigned char>(*p));
  }
}

void gfx_vprintf(int x, int y, const char* format, va_list args) {
  char small[256];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return;
  if (n < static_cast<int>(sizeof small)) {
    gfx_text(x, y, small);
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
  gfx_text(x, y, big.data());
}

void gfx_printf(int x, int y, const char* format, ...) {
  va_list args;
  va_start(args, format);
  gfx_vprintf(x, y, format, args);
  va_end(args);
}

int gfx_text_row_y(int row) { return screen_state.clip_height - (row + 1) * screen_state.row_height; }
