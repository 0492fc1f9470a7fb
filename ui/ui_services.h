// The toolkit behind the message seam: the sink that shows errors and notes
// in the message window, asks yes/no questions in windows, draws the help
// line and progress, and writes the fatal line on the screen; and the
// toolkit behind the key reader's screen and menu hooks. The interactive
// programs install both (with the disk-error question) from their one
// service installer; batch tools and tests keep their own sinks.
#pragma once

#include "core/messages.h"

// The toolkit's sink; every member is set.
const message_sink& ui_message_sink();
// Installs the sink, the disk-error question (disk_error_install), and
// the key reader's hooks to the screen (cursor, windows, help line) and to
// the menus (the attached menu's pop-up). The shell hook is the shell's.
void ui_install_services();
// Until the program has set up its screen, errors and notes go to standard
// error (and progress nowhere); from then on to the screen.
void ui_display_ready(int ready);
int ui_display_is_ready();

// Test support: every window forgotten (nothing drawn), the cursor, help
// line and message state as at start, the disk-error question removed, the
// key reader, input context, keystroke files and pointer as at start, and
// none of the key reader's hooks installed.
void ui_reset();
