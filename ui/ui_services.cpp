// The toolkit's message sink, the key reader's way to the screen and the
// menus, and their installation.
#include "ui/ui_services.h"

#include <cstdio>
#include <cstdlib>

#include "core/block_store.h"
#include "core/core_library.h"
#include "gfx/gfx_library.h"
#include "gfx/graphics_device.h"
#include "platform/platform_library.h"
#include "ui/color_roles.h"
#include "ui/disk_error.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/forms.h"
#include "ui/help_line.h"
#include "ui/key_break.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_screen.h"
#include "ui/key_sound.h"
#include "ui/keyfile_record.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/message_window.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/ui_library.h"
#include "ui/shell_run.h"
#include "ui/windows.h"

namespace {

struct ui_services_state {
  bool display_ready = false;
};
ui_services_state services;

void show(int kind, const char* text) {
  if (!services.display_ready) {
    std::fprintf(stderr, "%s\n", text);
    return;
  }
  message_window_show(kind, text);
}

void progress(const char* text) {
  if (services.display_ready) ui_help_line_show(text);
}

void progress_mark(int mark) {
  if (services.display_ready) ui_help_line_mark(mark);
}

// The fatal line: row 24 cleared in role 0 and the text on it, and the same
// on standard output, which the user still sees after the window is gone.
void fatal_text(const char* text) {
  if (services.display_ready) {
    color_role_set(ROLE_PLAIN);
    cursor_set(24, 0);
    text_blank(screen_columns());
    cursor_set(24, 0);
    text_out(text);
    text_out("\n");
  }
  std::fprintf(stdout, "%s\n", text);
  std::fflush(stdout);
}

// After the fatal line the program ends; the exit handlers give back the
// screen, the swap file and the expanded memory.
[[noreturn]] void fatal_end() { std::exit(1); }

const message_sink UI_SINK = {
    show,        ui_ask_yes_no,        message_window_yield, progress,
    fatal_text,  message_window_close, progress_mark,        fatal_end,
};

// What the key reader draws (captions, the mouse dialog) goes through the
// windows of the toolkit.
void close_window(int handle) { window_close(handle); }

void title_window(int handle, const char* text) { window_title(handle, "%s", text); }

void text_in_window(int handle, int row, int column, int role, const char* text) {
  color_push();
  color_role_set(role);
  window_goto(handle, row, column);
  window_printf(handle, "%s", text);
  color_pop();
}

const key_screen_hooks SCREEN_HOOKS = {
    cursor_get, cursor_set, window_open, close_window, title_window, text_in_window, ui_help_line_text,
};

}  // namespace

const message_sink& ui_message_sink() { return UI_SINK; }

void ui_install_services() {
  message_sink_set_hook(&UI_SINK);
  disk_error_install();
  key_screen_set_hook(&SCREEN_HOOKS);
  key_menu_set_hook(menu_pop);
  key_shell_set_hook(shell_key_run);
  form_file_name_set_hook(file_name_edit);
  list_print_set_hook(list_print_window);
}

std::vector<service_hook> install_toolkit_services(int program) {
  std::vector<service_hook> hooks =
      service_hooks_of({platform_hooks(), core_hooks(), gfx_hooks(), ui_hooks()});
  service_hooks_remove(hooks);
  key_program_set(program);
  block_store_set_program(program == KEY_PROGRAM_MOTARNEX ? BLOCK_STORE_MOTARNEX
                                                          : BLOCK_STORE_SHAPEWRIGHT);
  ui_install_services();
  service_hook_installed(hooks, "message_sink_set_hook");
  service_hook_installed(hooks, "dos_critical_error_set_hook");
  break_install();
  service_hook_installed(hooks, "keyboard_break_set_hook");
  service_hook_installed(hooks, "keyboard_starved_set_hook");
  display_keystroke_set_hook(record_open, program == KEY_PROGRAM_MOTARNEX);
  service_hook_installed(hooks, "display_keystroke_set_hook");
  service_hook_installed(hooks, "key_screen_set_hook");
  service_hook_installed(hooks, "key_menu_set_hook");
  service_hook_installed(hooks, "key_shell_set_hook");
  service_hook_installed(hooks, "form_file_name_set_hook");
  service_hook_installed(hooks, "list_print_set_hook");
  return hooks;
}


void ui_display_ready(int ready) { services.display_ready = ready != 0; }
int ui_display_is_ready() { return services.display_ready ? 1 : 0; }

void ui_services_reset() { services = ui_services_state{}; }
