// The graphics library's reset and its upward hooks.
#include "gfx/gfx_library.h"

#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

// Resets the device and its dependent modules in turn, and separately lists the library's two
// hooks, which graphics_reset leaves installed; only the keystroke row carries a removal callback.
void gfx_reset() {
  graphics_reset();
  world_window_reset();
  world_shapes_reset();
  view_reset();
}

std::vector<service_hook> gfx_hooks() {
  return {
      {"display_keystroke_set_hook", display_keystroke_hook_is_set,
       [] { display_keystroke_set_hook(nullptr, 0); }, HOOK_BATCH},
      {"graphics_invalidate_set_hook", graphics_invalidate_hook_is_set, nullptr, HOOK_LIBRARY},
  };
}
