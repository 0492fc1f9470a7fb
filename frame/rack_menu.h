// The Drills menu of the main menu bar: load, save, edit and make the drill
// rack. Owns the item the menu reopens on.
#pragma once

// The pull-down under the bar's item at `column` until Esc: 0, or the Left
// or Right key that moves the bar on.
int drills_menu(int column);

// Test support: the menu reopens on its first item.
void drills_menu_reset();
