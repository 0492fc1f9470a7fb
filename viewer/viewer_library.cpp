// The viewer library's reset and its upward hooks.
#include "viewer/viewer_library.h"

#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

void viewer_reset() {
  draw_settings_reset();
  render_reset();
}

std::vector<service_hook> viewer_hooks() {
  return {
      {"redraw_screen_set_hook", redraw_screen_hook_is_set,
       [] { redraw_screen_set_hook(nullptr); }, HOOK_BATCH},
  };
}
