// The test card: every pixel primitive drawn on the page, and the places the checks look at.
#include "tests/gfx/test_card.h"

#include <cmath>
#include <cstdio>

#include "gfx/graphics_device.h"

namespace {
char title[128];
}

const char* test_card_title() { return title; }

test_card_layout test_card_draw(bool round_trip) {
  const int w = screen_state.screen_width, h = screen_state.screen_height;
  const int rh = screen_state.row_height;
  test_card_layout layout{};
  color_set(0, 0);
  gfx_fill_rect(0, 0, w - 1, h - 1);
  color_set(15, 0);
  gfx_rect(0, 0, w - 1, h - 1);

  // Colour swatches along the bottom.
  const int sw = (w - 16) / 16;
  layout.swatch_y = 20;
  for (int i = 0; i < 16; ++i) {
    color_set(i, 0);
    gfx_fill_rect(8 + i * sw, 8, 8 + i * sw + sw - 3, 32);
    layout.swatch_x[i] = 8 + i * sw + sw / 2;
  }

  // A fan of lines, some running off the page, and a circle-ish octagon of
  // spans that shows the aspect.
  color_set(14, 0);
  const int cx = w / 4, cy = h / 2;
  for (int k = 0; k < 16; ++k) {
    const int dx = (k % 4 - 2) * w / 3, dy = (k / 4 - 2) * h / 3;
    gfx_line(cx, cy, cx + dx, cy + dy);
  }
  color_set(10, 0);
  const int r = h / 6;
  for (int dy = -r; dy <= r; ++dy) {
    // Round on the screen: the vertical radius is r, the horizontal r / aspect.
    const double fy = static_cast<double>(dy) / r;
    const int half = static_cast<int>((r / screen_state.aspect_ratio) * std::sqrt(1 - fy * fy));
    gfx_span(3 * w / 4 - half, 3 * w / 4 + half, h / 2 + dy);
  }
  color_set(12, 0);
  gfx_rect(3 * w / 4 - r, h / 2 - r, 3 * w / 4 + r, h / 2 + r);

  // Spans with ends inside one byte and across bytes, single pixels.
  color_set(11, 0);
  for (int i = 0; i < 8; ++i) gfx_span(40 + i, 44 + i * 3, 50 + 2 * i);
  for (int i = 0; i < 8; ++i) gfx_set_pixel(100 + 2 * i, 50 + 2 * i);

  // XOR figures over the fan.
  gfx_xor_line(0, h - 1, w - 1, 40);  // clear of the swatches
  gfx_xor_dotted_line(0, 40, w - 1, h - 1);
  gfx_xor_rect(cx - 30, cy - 20, cx + 30, cy + 20);

  // Text: the title in row 0, the character set below it.
  full_screen_push();
  color_set(15, 1);
  layout.title_y = gfx_text_row_y(0);
  std::snprintf(title, sizeof title, "Type %d %dx%d %d colours aspect %.4f", screen_state.display_type, w, h,
                screen_state.display_type <= DISPLAY_CGA ? 2 : 16, screen_state.aspect_ratio);
  gfx_text(8, layout.title_y, title);
  color_set(7, 0);
  for (int c = 0; c < 256; ++c) gfx_char(1 + c % 32, gfx_text_row_y(2 + c / 32), c);
  cursor_shape(CURSOR_BLOCK);
  gfx_text_cursor(1, 1);
  full_screen_pop();

  if (round_trip) {
    // Over-drawn and put back: the card must not change.
    const int x1 = 5, y1 = h / 3, x2 = w / 2 + 3, y2 = h - rh - 1;
    screen_rect* saved = rect_save(x1, y1, x2, y2);
    color_set(4, 0);
    gfx_fill_rect(x1, y1, x2, y2);
    rect_restore(saved, 1);
    rect_free(saved);
  }

  layout.cross_x = w / 2;
  layout.cross_y = h / 3;
  gfx_xor_crosshair(layout.cross_x, layout.cross_y);
  return layout;
}
