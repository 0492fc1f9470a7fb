// The viewer library's reset and its upward hooks.
#include "viewer/viewer_library.h"

#include "viewer/aperture_listing.h"
#include "viewer/command_settings.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/marked_window.h"
#include "viewer/query_list.h"
#include "viewer/query_window.h"
#include "viewer/render_layers.h"
#include "viewer/setup_screen.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

// Calls the reset of each module in turn, the viewer's own state, configuration and screen records
// last. A module whose state must not outlive a reset needs its call here.
void viewer_reset() {
  draw_settings_reset();
  render_reset();
  edit_state_reset();
  query_list_reset();
  query_window_reset();
  aperture_listing_reset();
  setup_screen_reset();
  marked_window_reset();
  command_settings_reset();
  viewer_state_reset();
  viewer_config_reset();
  viewer_screen_reset();
}

// Each row gives a hook's name, a test whether it is set and a function that clears it by setting
// nullptr. Building the list neither tests nor clears a hook; that happens when the holder of the
// list calls the functions.
std::vector<service_hook> viewer_hooks() {
  return {
      {"redraw_screen_set_hook", redraw_screen_hook_is_set,
       [] { redraw_screen_set_hook(nullptr); }, HOOK_BATCH},
      {"edit_discard_set_hook", edit_discard_hook_is_set,
       [] { edit_discard_set_hook(nullptr); }, HOOK_BATCH},
      {"save_work_set_hook", save_work_hook_is_set, [] { save_work_set_hook(nullptr); },
       HOOK_BATCH},
      {"save_reminder_set_hook", save_reminder_hook_is_set,
       [] { save_reminder_set_hook(nullptr); }, HOOK_BATCH},
  };
}
