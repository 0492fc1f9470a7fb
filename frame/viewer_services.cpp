// The viewer's service installer.
#include "frame/viewer_services.h"

#include "data/data_library.h"
#include "frame/list_screens.h"
#include "frame/viewer_link.h"
#include "frame/work_file.h"
#include "output/checkplot.h"
#include "output/copy_layers.h"
#include "output/output_library.h"
#include "readers/read_input.h"
#include "readers/readers_library.h"
#include "ui/key_break.h"
#include "ui/key_reader.h"
#include "ui/key_sound.h"
#include "ui/ui_services.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/viewer_library.h"
#include "viewer/viewer_state.h"

namespace {

// key_read is also what the redraw uses to wait for a key, so key_available is tested first to
// keep this poll from waiting.
int key_pressed() {
  if (!key_available()) return 0;
  key_read();
  return 1;
}

// Reading and clearing in one atomic step loses no break counted in between. Several presses
// collapse into one: a count of 3 gives 1, then 0 on the next poll. The redraw, checkplot and copy
// share this count, so the first to poll takes the break.
int break_pending() { return break_count.exchange(0) != 0 ? 1 : 0; }

// The short tone that ends a checkplot written.
void checkplot_tone() { beep(0); }

}  // namespace

std::vector<service_hook> install_viewer_services() {
  std::vector<service_hook> hooks = install_toolkit_services(KEY_PROGRAM_MOTARNEX);
  // These entries join the list before the first service_hook_installed call, which marks a hook
  // there by name. A hook added below needs both its setter and that call, or the returned report
  // won't show it.
  const std::vector<service_hook> above =
      service_hooks_of({data_hooks(), readers_hooks(), viewer_hooks(), output_hooks()});
  // Must stay ahead of the setters below, whose hooks belong to these same libraries.
  service_hooks_remove(above);
  hooks.insert(hooks.end(), above.begin(), above.end());
  read_key_check_set_hook(key_pressed);
  service_hook_installed(hooks, "read_key_check_set_hook");
  // The empty braces keep members not assigned below from being indeterminate.
  redraw_screen screen{};
  screen.wait_key = key_read;
  screen.break_pending = break_pending;
  redraw_screen_set_hook(&screen);
  service_hook_installed(hooks, "redraw_screen_set_hook");
  edit_discard_set_hook(discard_zoom_captures);
  service_hook_installed(hooks, "edit_discard_set_hook");
  checkplot_break_set_hook(break_pending);
  service_hook_installed(hooks, "checkplot_break_set_hook");
  checkplot_tone_set_hook(checkplot_tone);
  service_hook_installed(hooks, "checkplot_tone_set_hook");
  copy_break_set_hook(break_pending);
  service_hook_installed(hooks, "copy_break_set_hook");
  install_list_screens();
  service_hook_installed(hooks, "aperture_list_screens_set_hook");
  service_hook_installed(hooks, "drill_rack_screens_set_hook");
  save_work_set_hook(viewer_save_work_command);
  service_hook_installed(hooks, "save_work_set_hook");
  save_reminder_set_hook(save_reminder_due);
  service_hook_installed(hooks, "save_reminder_set_hook");
  return hooks;
}
