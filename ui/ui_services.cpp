// The toolkit's message sink, the key reader's way to the screen and the
// menus, and their installation.
#include "ui/ui_services.h"

#include <cstdio>

#include "gfx/graphics_device.h"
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

const message_sink UI_SINK = {
    show, ui_ask_yes_no, message_window_yield, progress, fatal_text, message_window_close, progress_mark,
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
  message_sink_install(&UI_SINK);
  disk_error_install();
  key_screen_hook_install(&SCREEN_HOOKS);
  key_menu_hook_install(menu_pop);
  key_shell_hook_install(shell_key_run);
  form_file_name_set_hook(file_name_edit);
  list_print_set_hook(list_print_window);
}

void ui_display_ready(int ready) { services.display_ready = ready != 0; }
int ui_display_is_ready() { return services.display_ready ? 1 : 0; }

void ui_reset() {
  keyfile_reset();
  key_reader_reset();
  key_screen_reset();
  key_sound_reset();
  break_reset();
  pointer_reset();
  input_context_reset();
  menus_reset();
  windows_reset();
  message_window_reset();
  help_line_reset();
  screen_text_reset();
  disk_error_remove();
  forms_reset();
  list_view_reset();
  list_print_reset();
  file_name_reset();
  file_overwrite_reset();
  shell_reset();
  services = ui_services_state{};
}
