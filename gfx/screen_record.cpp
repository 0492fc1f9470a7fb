// The screen record kept beside the graphics page: which character each text
// cell shows. Glyphs drawn into a whole cell write it, filled rectangles
// clear the cells they cover, and saved rectangles carry their cells along,
// so that the record always reads what the page shows as text.
#include <algorithm>

#include "gfx/graphics_device.h"
#include "gfx/graphics_device_internal.h"
#include "platform/video.h"

namespace {

int ceil_div(int a, int b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cells wholly inside the pixel rectangle (x1 <= x2, y1 <= y2), as rows
// r0..r1 and columns c0..c1 of the record; false when there are none.
bool covered_cells(int x1, int y1, int x2, int y2, int* r0, int* r1, int* c0, int* c1) {
  const int rh = screen_state.row_height, height = screen_state.screen_height;
  if (rh <= 0 || video_text_grid() == nullptr) return false;
  const int top = height - 1 - y2, bottom = height - 1 - y1;  // memory rows
  *r0 = std::max(ceil_div(top, rh), 0);
  *r1 = std::min(floor_div(bottom + 1, rh) - 1, video_text_grid_rows() - 1);
  *c0 = std::max(ceil_div(x1, 8), 0);
  *c1 = std::min(floor_div(x2 + 1, 8) - 1, video_text_grid_columns() - 1);
  return *r0 <= *r1 && *c0 <= *c1;
}

}  // namespace

namespace gfx_detail {

void record_glyph(int column, int y, int ch) {
  uint8_t* grid = video_text_grid();
  const int rh = screen_state.row_height;
  if (grid == nullptr || rh <= 0 || y < 0 || y + rh > screen_state.clip_height) return;
  const int top = screen_state.screen_height - y - rh;
  if (top < 0 || top % rh != 0) return;  // not on a text row of the page
  const int row = top / rh;
  if (row >= video_text_grid_rows() || column >= video_text_grid_columns()) return;
  grid[row * video_text_grid_columns() + column] = static_cast<uint8_t>(ch);
}

void record_clear(int x1, int y1, int x2, int y2) {
  int r0, r1, c0, c1;
  if (!covered_cells(x1, y1, x2, y2, &r0, &r1, &c0, &c1)) return;
  uint8_t* grid = video_text_grid();
  const int columns = video_text_grid_columns();
  for (int r = r0; r <= r1; ++r) std::fill(grid + r * columns + c0, grid + r * columns + c1 + 1, 0);
}

void record_save(int x1, int y1, int x2, int y2, record_cells& out) {
  out = record_cells{};
  int r0, r1, c0, c1;
  if (!covered_cells(x1, y1, x2, y2, &r0, &r1, &c0, &c1)) return;
  const uint8_t* grid = video_text_grid();
  const int columns = video_text_grid_columns();
  out.row = r0;
  out.column = c0;
  out.rows = r1 - r0 + 1;
  out.columns = c1 - c0 + 1;
  out.codes.reserve(static_cast<size_t>(out.rows) * out.columns);
  for (int r = r0; r <= r1; ++r) out.codes.insert(out.codes.end(), grid + r * columns + c0, grid + r * columns + c1 + 1);
}

void record_restore(const record_cells& saved) {
  uint8_t* grid = video_text_grid();
  if (grid == nullptr || saved.codes.empty()) return;
  const int columns = video_text_grid_columns();
  for (int r = 0; r < saved.rows; ++r) {
    const int row = saved.row + r;
    if (row >= video_text_grid_rows()) break;
    for (int c = 0; c < saved.columns && saved.column + c < columns; ++c)
      grid[row * columns + saved.column + c] = saved.codes[static_cast<size_t>(r) * saved.columns + c];
  }
}

}  // namespace gfx_detail
