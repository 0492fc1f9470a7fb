// The frame of shapewright: start-up (library, display options, the
// configuration, graphics and the screen layout, the banner), the menu bar
// with "Files" and "Exit", and the quit questions. Owns the program's
// identity texts and its service installer.
#pragma once

#include <vector>

#include "platform/service_hook.h"

extern const char* const EDITOR_SHORT_NAME;  // "DEDU"
extern const char* const EDITOR_VERSION;     // "2.1"
extern const char* const EDITOR_TITLE;       // "Shapewright  Version %s"

// Everything the program installs for the toolkit and the graphics device.
std::vector<service_hook> install_editor_services();

// The program: returns only through the quit question (exit status 0).
int editor_main(int argc, char** argv);

// Asks "Do you really want to quit DEDU?" and, after yes, whether to save
// an edited description, then ends the program. Returns after no or Esc.
void editor_quit();

// Redraws the whole screen: layout, title strip and editor rows (after a
// dialog that cleared the page).
void editor_screen_refresh();

// Test support: the editor's own state as at start.
void editor_reset();
