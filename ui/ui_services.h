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
// Installs the sink, the disk-error question (disk_error_install), the
// key reader's hooks to the screen (cursor, windows, help line), to the
// menus (the attached menu's pop-up) and to the DOS shell (shell_run), the
// forms' file-name entry (file_name_edit) and Alt P's list printer
// (list_print_window).
void ui_install_services();
// Until the program has set up its screen, errors and notes go to standard
// error (and progress nowhere); from then on to the screen.
void ui_display_ready(int ready);
int ui_display_is_ready();

// Test support: every window forgotten (nothing drawn), the cursor, help
// line and message state as at start, the disk-error question removed, the
// key reader, input context, keystroke files and pointer as at start, no
// shell command remembered, overwrites in progress abandoned, and none of
// the hooks above installed.
void ui_reset();
