// The world window and the world-to-pixel transform.
#include "gfx/world_window.h"

#include <cmath>

#include "core/messages.h"
#include "core/round.h"
#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"

// Maps world coordinates to pixels with an offset and a scale per axis, kept in the shared
// world_window. world_window_set takes the scales from the clip area as it is at the call, so a
// changed clip area needs another call; the hook it installs only drops cached sizes. The
// conversions just read the record.
world_window_record world_window;

namespace {

bool hook_installed = false;

}  // namespace

void world_window_set(int32_t x_min, int32_t y_min, int32_t x_max, int32_t y_max, int y_flipped) {
  if (x_max < x_min || y_max < y_min) fatal("vpfoo!");
  if (!hook_installed) {
    // Entering graphics changes the page and the aspect: the cached pixel
    // sizes must be recomputed then too.
    graphics_invalidate_set_hook(world_shapes_invalidate);
    hook_installed = true;
  }
  world_window_record& w = world_window;
  w.wx_min = x_min;
  w.wy_min = y_min;
  w.wx_max = x_max;
  w.wy_max = y_max;
  w.dx_min = x_min;
  w.dy_min = y_min;
  w.dx_max = x_max;
  w.dy_max = y_max;
  // 64-bit differences: a window across the whole 32-bit range is legal.
  double width = static_cast<double>(static_cast<int64_t>(x_max) - x_min);
  double height = static_cast<double>(static_cast<int64_t>(y_max) - y_min);
  // Equal bounds give 0 here, which would make the divisions below meaningless.
  if (width < 1.0) width = 1.0;
  if (height < 1.0) height = 1.0;
  double clip_w = screen_state.clip_width > 0 ? screen_state.clip_width : 1;
  double clip_h = screen_state.clip_height > 0 ? screen_state.clip_height : 1;
  w.x_scale = clip_w / width;
  w.y_scale = clip_h / height;
  w.y_flipped = y_flipped ? 1 : 0;
  if (w.y_flipped) {
    w.y_scale = -w.y_scale;
    w.y_origin = screen_state.clip_height - 1;
  } else {
    w.y_origin = 0;
  }
  // 1000 units across 500 pixels give x_scale 0.5 and point_size 4.
  w.point_size = 2.0 / w.x_scale;
  world_shapes_invalidate();
}

int32_t world_to_screen_x(int32_t wx) {
  return trunc_to_world((static_cast<double>(wx) - world_window.dx_min) * world_window.x_scale);
}

int32_t world_to_screen_y(int32_t wy) {
  // Truncated before the origin is added: with y_origin 479, an offset of -0.3 stays on row 479,
  // where truncating the sum 478.7 would give 478.
  double v = std::trunc((static_cast<double>(wy) - world_window.dy_min) * world_window.y_scale);
  return trunc_to_world(v + world_window.y_origin);
}

void world_to_screen_point(int32_t* wx, int32_t* wy) {
  *wx = world_to_screen_x(*wx);
  *wy = world_to_screen_y(*wy);
}

void world_window_reset() {
  world_window = world_window_record{};
  world_shapes_invalidate();
}
