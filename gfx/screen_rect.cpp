// Saving and restoring a rectangle of the page (pop-up windows, zoom
// captures). The pixels are kept as the adapter's bit planes, byte columns
// from x1 / 8, in strips of the paged block store, so a save needs the same
// blocks whatever the page layout; restoring writes back only the pixels of
// the rectangle itself.
#include <algorithm>
#include <bit>
#include <cstring>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "platform/video.h"
#include "core/block_store.h"

static_assert(std::endian::native == std::endian::little, "pixel packing assumes little-endian words");

namespace {

const int MAX_STRIPS = 7;
const int MAX_PLANES = 4;
const uint64_t LOW_BITS = 0x0101010101010101ull;

// Bit k of each page byte spread to a plane byte, and back: page byte i of
// a group of 8 is bit 7 - i of the plane byte.
uint8_t pack_plane(uint64_t pixels, int k) {
  return static_cast<uint8_t>((((pixels >> k) & LOW_BITS) * 0x8040201008040201ull) >> 56);
}

struct plane_spreader {
  uint64_t bytes[256];  // 0x01 in page byte i where bit 7 - i is set
  plane_spreader() {
    for (int b = 0; b < 256; ++b) {
      uint8_t v[8];
      for (int i = 0; i < 8; ++i) v[i] = (b >> (7 - i)) & 1;
      std::memcpy(&bytes[b], v, 8);
    }
  }
};
const plane_spreader SPREAD;

}  // namespace

struct screen_rect {
  int x1, y1, x2, y2;  // corners on the page at save time, x1 <= x2, y1 <= y2
  int bytes_per_row;   // m: plane bytes of one row
  int planes;
  int strip_rows;
  int strips;
  bool released;
  block_ref blocks[MAX_PLANES][MAX_STRIPS];
  gfx_detail::record_cells text;  // the screen record of the cells inside
};

namespace {

void free_blocks(screen_rect* h) {
  for (int k = 0; k < h->planes; ++k)
    for (int s = 0; s < h->strips; ++s) block_free(&h->blocks[k][s]);
  h->released = true;
}

// The 8 page bytes of byte column `column` of row y, 0 beyond the page edge.
uint64_t page_group(const uint8_t* row, int column) {
  const int x0 = column * 8, width = screen_state.screen_width;
  uint64_t v = 0;
  if (x0 + 8 <= width)
    std::memcpy(&v, row + x0, 8);
  else if (x0 < width)
    std::memcpy(&v, row + x0, width - x0);
  return v;
}

// Writes plane k of one saved row back into page row y, pixels xa..xb only:
// the edge bytes are merged bit by bit, as their masks would.
void restore_row(const screen_rect* h, const uint8_t* saved, int k, uint8_t* row, int xa, int xb,
                 bool single_plane) {
  const int first_column = h->x1 / 8;
  for (int j = 0; j < h->bytes_per_row; ++j) {
    const int x0 = (first_column + j) * 8;
    if (x0 + 7 < xa) continue;
    if (x0 > xb) break;
    const uint8_t b = saved[j];
    if (x0 >= xa && x0 + 7 <= xb) {
      uint64_t v;
      std::memcpy(&v, row + x0, 8);
      v = single_plane ? SPREAD.bytes[b] : ((v & ~(LOW_BITS << k)) | (SPREAD.bytes[b] << k));
      std::memcpy(row + x0, &v, 8);
      continue;
    }
    // An edge byte: pixels outside the rectangle keep their colour.
    for (int x = std::max(x0, xa); x <= std::min(x0 + 7, xb); ++x) {
      const uint8_t bit = (b >> (7 - (x - x0))) & 1;
      row[x] = single_plane ? bit : static_cast<uint8_t>((row[x] & ~(1 << k)) | (bit << k));
    }
  }
}

}  // namespace

screen_rect* rect_save(int x1, int y1, int x2, int y2) {
  if (!gfx_detail::page_ready()) return nullptr;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, screen_state.screen_width - 1);
  y2 = std::min(y2, screen_state.screen_height - 1);
  if (x1 > x2 || y1 > y2) return nullptr;

  screen_rect* h = new screen_rect{};
  h->x1 = x1;
  h->y1 = y1;
  h->x2 = x2;
  h->y2 = y2;
  const bool one_byte = x1 / 8 == x2 / 8;
  h->bytes_per_row = x2 / 8 - x1 / 8 + 1 + (one_byte ? 0 : 1);
  h->planes = gfx_detail::two_color_page() ? 1 : MAX_PLANES;
  const int rows = y2 - y1 + 1;
  h->strip_rows = BLOCK_MAX_SIZE / h->bytes_per_row;
  h->strips = (rows + h->strip_rows - 1) / h->strip_rows;
  if (h->strips > MAX_STRIPS) {
    delete h;
    return nullptr;
  }

  const int m = h->bytes_per_row, first_column = x1 / 8;
  for (int k = 0; k < h->planes; ++k) {
    for (int s = 0; s < h->strips; ++s) {
      const int top = s * h->strip_rows;  // rows counted from the top of the rectangle
      const int count = std::min(h->strip_rows, rows - top);
      uint8_t* out = nullptr;
      if (block_alloc(m * count, &h->blocks[k][s]) != nullptr)
        out = static_cast<uint8_t*>(block_map(&h->blocks[k][s], 1));
      if (out == nullptr) {
        // Give back what this save took so far.
        for (int kk = 0; kk <= k; ++kk)
          for (int ss = 0; ss < (kk < k ? h->strips : s + 1); ++ss) block_free(&h->blocks[kk][ss]);
        delete h;
        return nullptr;
      }
      for (int r = 0; r < count; ++r) {
        const uint8_t* row = gfx_detail::row_pixels(y2 - top - r);
        for (int j = 0; j < m; ++j) out[r * m + j] = pack_plane(page_group(row, first_column + j), k);
      }
    }
  }
  gfx_detail::record_save(x1, y1, x2, y2, h->text);
  return h;
}

int rect_restore(screen_rect* h, int release) {
  if (h == nullptr || h->released) return 0;
  int result = 0;
  const int xa = std::max(h->x1, 0), xb = std::min(h->x2, screen_state.screen_width - 1);
  const int ya = std::max(h->y1, 0), yb = std::min(h->y2, screen_state.screen_height - 1);
  if (gfx_detail::page_ready() && xa <= xb && ya <= yb) {
    const bool single_plane = h->planes == 1;
    const int m = h->bytes_per_row, rows = h->y2 - h->y1 + 1;
    for (int k = 0; k < h->planes; ++k) {
      for (int s = 0; s < h->strips; ++s) {
        const int top = s * h->strip_rows;
        const int count = std::min(h->strip_rows, rows - top);
        const uint8_t* in = static_cast<const uint8_t*>(block_map(&h->blocks[k][s], 0));
        if (in == nullptr) continue;
        for (int r = 0; r < count; ++r) {
          const int y = h->y2 - top - r;
          if (y < ya || y > yb) continue;
          restore_row(h, in + r * m, k, gfx_detail::row_pixels(y), xa, xb, single_plane);
        }
      }
    }
    if (!single_plane && gfx_detail::two_color_page()) {
      // Saved from a 16-colour page onto a two-colour one: any colour sets.
      for (int y = ya; y <= yb; ++y) {
        uint8_t* row = gfx_detail::row_pixels(y);
        for (int x = xa; x <= xb; ++x) row[x] = row[x] != 0;
      }
    }
    gfx_detail::record_restore(h->text);
    video_touch();
    result = 1;
  }
  if (release) free_blocks(h);
  return result;
}

void rect_free(screen_rect* h) {
  if (h == nullptr) return;
  if (!h->released) free_blocks(h);
  delete h;
}
