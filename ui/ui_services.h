// The toolkit's services: the sink that shows errors and notes in the
// message window, asks yes/no questions in windows, draws the help line and
// progress, and writes the fatal line on the screen; the hooks of the key
// reader; and the one service installer of the editor, from which the
// viewer's starts. Batch tools and tests keep their own installers.
#pragma once

#include <vector>

#include "core/messages.h"
#include "platform/service_hook.h"

// The toolkit's sink; every member is set.
const message_sink& ui_message_sink();
// Installs the sink, the disk-error question (disk_error_install), the
// key reader's hooks to the screen (cursor, windows, help line), to the
// menus (the attached menu's pop-up) and to the DOS shell (shell_run), the
// forms' file-name entry (file_name_edit) and Alt P's list printer
// (list_print_window).
void ui_install_services();

// Every hook of the platform, core, graphics and toolkit libraries for an
// interactive program (`program` KEY_PROGRAM_SHAPEWRIGHT or _MOTARNEX, also
// the key reader's and the block store's flavour): the toolkit's sink and
// disk-error question, the Ctrl Break and starved-input handlers
// (break_install), keystroke files from "R!"/"P!" (and motarnex's "S!"),
// the key reader's cursor, windows and help line from the toolkit's text
// cursor and window stack, the attached menu's pop-up, the shell key, the
// file-name entry of forms and the list printer of Alt P. The
// graphics page sets and removes its own hooks (print screen, shape cache).
std::vector<service_hook> install_toolkit_services(int program);

// Until the program has set up its screen, errors and notes go to standard
// error (and progress nowhere); from then on to the screen.
void ui_display_ready(int ready);
int ui_display_is_ready();

// Test support: the display not ready (ui_reset, in ui/ui_library.h, resets
// the whole toolkit).
void ui_services_reset();
