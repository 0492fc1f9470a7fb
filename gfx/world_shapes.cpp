// The shared settings and the cached pixel sizes of the world shapes.
#include "gfx/world_shapes.h"

#include <cmath>

#include "gfx/graphics_device.h"
#include "gfx/world_internal.h"
#include "gfx/world_raster.h"
#include "gfx/world_window.h"

// Converts world sizes to whole pixel radii and remembers the last pen width and the last ellipse
// pair. The cache is keyed on the world size alone, not on the scales used, so
// world_shapes_invalidate has to run whenever a scale or the display type changes, or old radii
// come back. world_shapes_reset goes further and also restores the arc rule and the raster
// context.
int arc_same_pixel_rule = ARC_RULE_SHAPEWRIGHT;

namespace {

// The last pen width and the last pair of ellipse radii converted to pixels.
// A redraw converts the same few sizes thousands of times.
struct size_cache {
  bool pen_valid = false;
  double pen_width = 0.0;
  pixel_radii pen{0, 0};
  bool ellipse_valid = false;
  double ellipse_rx = 0.0;
  double ellipse_ry = 0.0;
  pixel_radii ellipse{0, 0};
};
size_cache cache;

int64_t to_pixels(double world, double scale) { return raster_floor(std::fabs(world) * scale); }

}  // namespace

bool aspect_display() { return screen_state.display_type < DISPLAY_VGA; }

// Ratios within one part in a million count as equal. Without that, rounding noise could make a
// circle uneven: 2.9999999 and 3.0000001 pixels floor to 2 and 3.
bool vertical_scale_differs() {
  if (aspect_display()) return true;
  double ratio = design_y_scale() / world_window.x_scale;
  return ratio < 1.0 - 1e-6 || ratio > 1.0 + 1e-6;
}

// At x_scale 0.5 a width of 10 has a half-width of 2.5 pixels, so rx is 2.
pixel_radii pen_radii(double width) {
  width = std::fabs(width);
  if (!cache.pen_valid || cache.pen_width != width) {
    cache.pen.rx = to_pixels(width * 0.5, world_window.x_scale);
    cache.pen.ry = vertical_scale_differs() ? to_pixels(width * 0.5, design_y_scale()) : cache.pen.rx;
    cache.pen_width = width;
    cache.pen_valid = true;
  }
  return cache.pen;
}

pixel_radii ellipse_radii(double rx, double ry) {
  if (!cache.ellipse_valid || cache.ellipse_rx != rx || cache.ellipse_ry != ry) {
    cache.ellipse.rx = to_pixels(rx, world_window.x_scale);
    cache.ellipse.ry = to_pixels(ry, vertical_scale_differs() ? design_y_scale() : world_window.x_scale);
    cache.ellipse_rx = rx;
    cache.ellipse_ry = ry;
    cache.ellipse_valid = true;
  }
  return cache.ellipse;
}

void world_shapes_invalidate() {
  cache.pen_valid = false;
  cache.ellipse_valid = false;
  clip_cache_invalidate();
}

void world_shapes_reset() {
  arc_same_pixel_rule = ARC_RULE_SHAPEWRIGHT;
  world_shapes_invalidate();
  circle_spans_reset();
  world_raster = raster_context{};
}
