// Pictures of the shown layers written as PNG files.
#include "viewer/layer_picture.h"

#include <algorithm>
#include <cmath>

#include "core/messages.h"
#include "core/round.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/video.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

// Turns the shown layers into a PNG by way of the viewer's own graphics page and redraw. A caller
// opens the page of a display type, gets a world window either from the layers' extents or from a
// wanted rectangle, and then has it drawn and written. Both window functions check their input and
// leave the page shape and the world limits to fit. The page, the world window and the arc rule
// are global state and stay changed after the picture is written.
constexpr double MARGIN = 0.05;

// Centre and half extent of one axis moved inside the 32-bit world.
double inside_world(double centre, double half) {
  constexpr double LOW = -2147483648.0, HIGH = 2147483647.0;
  // Needs a half extent of at most half the world, which fit ensures by capping the scale first. A
  // centre of 2147483000 with a half of 1000 moves to 2147482647.
  if (centre - half < LOW) centre = LOW + half;
  if (centre + half > HIGH) centre = HIGH - half;
  return centre;
}

// The window of the page's shape round (cx, cy) that holds ex by ey.
void fit(double cx, double cy, double ex, double ey, int width, int height, double aspect,
         picture_window* window) {
  // World units per pixel along x; along y that divided by the aspect.
  double per_pixel = std::max(ex / width, ey * aspect / height);
  constexpr double WORLD = 4294967295.0;
  per_pixel = std::min({per_pixel, WORLD / width, WORLD * aspect / height});
  // A 100 by 100 area on a 200 by 100 page with aspect 1 gives max(0.5, 1) = 1 unit per pixel, so
  // the halves are 100 and 50 and the window is 200 by 100.
  const double half_w = per_pixel * width / 2, half_h = per_pixel / aspect * height / 2;
  cx = inside_world(cx, half_w);
  cy = inside_world(cy, half_h);
  window->x_min = round_to_world(cx - half_w);
  window->x_max = round_to_world(cx + half_w);
  window->y_min = round_to_world(cy - half_h);
  window->y_max = round_to_world(cy + half_h);
}

}  // namespace

int picture_default_window(int width, int height, double aspect, picture_window* window) {
  if (width <= 0 || height <= 0 || !(aspect > 0)) return 0;
  bool any = false;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  for (int i = 0; i < LAYER_COUNT; ++i) {
    const layer_record& l = layer_table[i];
    if ((l.flags & (LAYER_HOLDS_DATA | LAYER_SHOWN)) != (LAYER_HOLDS_DATA | LAYER_SHOWN)) continue;
    // An inverted box means no extents; a box of a single point passes.
    if (l.box.max_x < l.box.min_x || l.box.max_y < l.box.min_y) continue;
    // Box plus offset can exceed 32 bits, so the union is kept in 64.
    const int64_t lx1 = static_cast<int64_t>(l.box.min_x) + l.offset_x;
    const int64_t ly1 = static_cast<int64_t>(l.box.min_y) + l.offset_y;
    const int64_t lx2 = static_cast<int64_t>(l.box.max_x) + l.offset_x;
    const int64_t ly2 = static_cast<int64_t>(l.box.max_y) + l.offset_y;
    if (!any) {
      x1 = lx1, y1 = ly1, x2 = lx2, y2 = ly2;
      any = true;
    } else {
      x1 = std::min(x1, lx1), y1 = std::min(y1, ly1);
      x2 = std::max(x2, lx2), y2 = std::max(y2, ly2);
    }
  }
  if (!any) return 0;
  // A lone point still gets a window: a millimetre round it.
  const double ex = static_cast<double>(x2 - x1), ey = static_cast<double>(y2 - y1);
  // A 10000000 by 4000000 extent gets 500000 on each side. The second term counts only when both
  // sides are zero, where fit would otherwise get no size at all.
  const double margin = std::max(MARGIN * std::max(ex, ey), 1000000.0 * (ex == 0 && ey == 0));
  const double cx = (static_cast<double>(x1) + static_cast<double>(x2)) / 2;
  const double cy = (static_cast<double>(y1) + static_cast<double>(y2)) / 2;
  fit(cx, cy, ex + 2 * margin, ey + 2 * margin, width, height, aspect, window);
  return 1;
}

int picture_fit_window(const picture_window& wanted, int width, int height, double aspect,
                       picture_window* window) {
  if (width <= 0 || height <= 0 || !(aspect > 0)) return 0;
  const double x1 = wanted.x_min, y1 = wanted.y_min, x2 = wanted.x_max, y2 = wanted.y_max;
  if (!(x2 > x1) || !(y2 > y1)) return 0;
  fit((x1 + x2) / 2, (y1 + y2) / 2, x2 - x1, y2 - y1, width, height, aspect, window);
  return 1;
}

int picture_page_open(int display_type) {
  // The range test must come before display_modes is indexed.
  if (display_type <= DISPLAY_AUTOSENSE || display_type >= DISPLAY_TYPE_COUNT) return 0;
  if (display_modes[display_type].width <= 0 || display_modes[display_type].height <= 0) return 0;
  display_force_type(display_type);
  display_compute_geometry();
  graphics_enter();
  if (!screen_state.graphics_on) return 0;
  area_set(screen_state.screen_width, screen_state.screen_height);
  full_screen_pop();
  arc_same_pixel_rule = ARC_RULE_MOTARNEX;
  return 1;
}

int picture_draw_and_write(const picture_window& window, const char* png_file) {
  // The redraw maps through this window, so it is set first.
  world_window_set(window.x_min, window.y_min, window.x_max, window.y_max, draw_settings.inverted_y);
  redraw_view();
  if (!video_snapshot_png(png_file)) {
    message_error(TXT_WRITE_FAILURE, png_file);
    return 0;
  }
  return 1;
}
