// The toolkit's message sink and its installation.
#include "ui/ui_services.h"

#include <cstdio>

#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/disk_error.h"
#include "ui/help_line.h"
#include "ui/message_window.h"
#include "ui/screen_text.h"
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

}  // namespace

const message_sink& ui_message_sink() { return UI_SINK; }

void ui_install_services() {
  message_sink_set_hook(&UI_SINK);
  disk_error_install();
}

void ui_display_ready(int ready) { services.display_ready = ready != 0; }
int ui_display_is_ready() { return services.display_ready ? 1 : 0; }

void ui_services_reset() { services = ui_services_state{}; }
