// The Apertures menu of the main menu bar: the grid of the ten list slots
// A-J with their file names, typed in place (a name typed loads its list, a
// name emptied unloads it), and the menu of the slot under the cursor
// (Load, Unload, Edit, Inspect, Write, Copy, Directory, Print). Owns the
// grid's window and cursor.
#pragma once

#include <string>

// The screen until Esc; the main menu bar's action (0).
int apertures_menu(int column);

// The text of slot `set` as the grid shows it (test support).
std::string aperture_slot_text(int set);

// Test support: the cursor on slot A.
void apertures_menu_reset();
