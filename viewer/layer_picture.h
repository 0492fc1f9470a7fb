// Pictures of the shown layers without the viewer: a graphics page of a
// display type whose whole area is the drawing area, the world window on it,
// the redraw of the viewer, and the page written as a PNG file. For the batch
// program and for comparisons with other renderers. Owns nothing.
#pragma once

#include <cstdint>

struct picture_window {
  int32_t x_min = 0;  // nm; (x_min, y_min) is the lower-left pixel corner
  int32_t y_min = 0;
  int32_t x_max = 0;  // (x_max, y_max) the upper-right one
  int32_t y_max = 0;
};

// The window that shows every layer holding data and shown, with its
// offset: their extents (as last computed) with 5 % of the larger side
// added all round, fitted to the page as picture_fit_window fits it. 0 when
// no such layer has extents.
int picture_default_window(int width, int height, double aspect, picture_window* window);

// `wanted` fitted to a `width` x `height` page whose pixels are `aspect`
// (vertical per horizontal) high, so that a world unit is as long across as
// up: its shorter side (in page pixels) is widened about its centre. Where
// the widened side would leave the 32-bit world it is moved back inside, and
// where it is longer than the whole world the longer side is narrowed about
// its centre instead. 0 (nothing set) for a page or window without area.
int picture_fit_window(const picture_window& wanted, int width, int height, double aspect,
                       picture_window* window);

// Shows the graphics page of `display_type` with the whole page as the
// drawing area, arcs drawn as the viewer draws them. 0 when the type has no
// page.
int picture_page_open(int display_type);

// Sets the world window on the page (see picture_window), draws the shown
// layers as the viewer's redraw does and writes the page to `png_file`.
// 1 written; 0 after 'disk full or other error writing "%s"'.
int picture_draw_and_write(const picture_window& window, const char* png_file);
