// What the world-shape files share among themselves: world-space clipping,
// the cached pixel sizes and the design-space bodies that the world and
// screen entry points both draw.
#pragma once

#include <cstdint>

// Clips a segment (world units, doubles) to the window enlarged by margin on
// every side; false when nothing of it is inside.
bool clip_world(double* x1, double* y1, double* x2, double* y2, double margin);

// Pixel radii of a pen of world width `width` (x: width x x_scale / 2; y with
// the vertical scale on the display types below VGA, else the x radius),
// truncated; cached for the last width.
struct pixel_radii {
  int64_t rx;
  int64_t ry;
};
pixel_radii pen_radii(double width);
// Pixel radii of world radii (rx with x_scale, ry with the vertical scale
// where it differs), truncated; cached for the last pair.
pixel_radii ellipse_radii(double rx, double ry);
// True on the display types whose pixels are not square (below VGA).
bool aspect_display();
// Whether vertical sizes are converted with the vertical scale: on the
// displays whose pixels are not square, and for a window whose two scales
// differ. A square window on square pixels converts both with the x scale so
// that its circles come out exactly round.
bool vertical_scale_differs();

// Parts of world_shapes_invalidate / world_shapes_reset kept by their files.
void clip_cache_invalidate();
void circle_spans_reset();

// Bodies in design space (see world_raster.h).
void design_ellipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int mode);
void design_octagon(int64_t cx, int64_t cy, int64_t rx, int64_t ry, int fill);
