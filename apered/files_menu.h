// The Files menu of shapewright and its commands: the DEDU help list, Load,
// Merge, Save, Generate and Edit, over the one description text and the
// current file name. Owns the menu table and the help list.
#pragma once

struct menu_item;

extern const menu_item FILES_MENU[];
extern const int FILES_MENU_COUNT;

// The help list rows, with {highlighted} parts.
extern const char* const DEDU_HELP_ROWS[];
extern const int DEDU_HELP_COUNT;

// The menu at (row, column) until Esc (0) or Left / Right, which close it
// and are handed back as the arrow's key code.
int files_menu(int row, int column);

void files_help();
void files_load();
void files_merge();
void files_save();
void files_generate();
void files_edit();
