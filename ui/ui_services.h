// The toolkit behind the message seam: the sink that shows errors and notes
// in the message window, asks yes/no questions in windows, draws the help
// line and progress, and writes the fatal line on the screen. The
// interactive programs install it (with the disk-error question) from
// their one service installer; batch tools and tests keep their own sinks.
#pragma once

#include "core/messages.h"

// The toolkit's sink; every member is set.
const message_sink& ui_message_sink();
// Installs the sink and the disk-error question (disk_error_install).
void ui_install_services();
// Until the program has set up its screen, errors and notes go to standard
// error (and progress nowhere); from then on to the screen.
void ui_display_ready(int ready);
int ui_display_is_ready();

// Test support: the display not ready (ui_reset, in ui/ui_library.h, resets
// the whole toolkit).
void ui_services_reset();
