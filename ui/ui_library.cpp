// The screen toolkit's reset and its upward hooks.
#include "ui/ui_library.h"

#include "ui/disk_error.h"
#include "ui/help_line.h"
#include "ui/key_break.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/key_sound.h"
#include "ui/keyfile_record.h"
#include "ui/forms.h"
#include "ui/line_edit.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/shell_run.h"
#include "ui/menus.h"
#include "ui/message_window.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/ui_services.h"
#include "ui/windows.h"

// Returns the toolkit to its starting state and lists the hooks that can be set from above it.
// ui_reset calls the reset of one module after another, each clearing the state it owns; the disk
// error handler is removed instead. ui_hooks only describes hooks and clears none itself. A module
// that gains state of its own needs its reset called here, or that state outlives ui_reset.
void ui_reset() {
  keyfile_reset();
  windows_reset();
  message_window_reset();
  help_line_reset();
  screen_text_reset();
  disk_error_remove();
  ui_services_reset();
  input_context_reset();
  key_reader_reset();
  key_screen_reset();
  key_sound_reset();
  pointer_reset();
  break_reset();
  menus_reset();
  forms_reset();
  line_edit_reset();
  list_view_reset();
  list_print_reset();
  file_name_reset();
  file_overwrite_reset();
  shell_reset();
}

// Each entry pairs a hook's name with a test for whether it is set and a function that clears it
// by setting null. The lambdas capture nothing, so they stay valid after the returned list is
// gone.
std::vector<service_hook> ui_hooks() {
  return {
      {"key_screen_set_hook", key_screen_hook_is_set,
       [] { key_screen_set_hook(nullptr); }, HOOK_BATCH},
      {"key_menu_set_hook", key_menu_hook_is_set,
       [] { key_menu_set_hook(nullptr); }, HOOK_BATCH},
      {"key_shell_set_hook", key_shell_hook_is_set,
       [] { key_shell_set_hook(nullptr); }, HOOK_BATCH},
      {"form_file_name_set_hook", form_file_name_hook_is_set,
       [] { form_file_name_set_hook(nullptr); }, HOOK_BATCH},
      {"list_print_set_hook", list_print_hook_is_set,
       [] { list_print_set_hook(nullptr); }, HOOK_BATCH},
  };
}
