// Printing a list window (a scrolling list or a form) to a file or the
// printer: the name asked for, the window's title lines and every entry in
// copy mode appended to it. Owns the list file name kept for the run.
#pragma once

#include "ui/list_view.h"

extern const char* const TXT_LIST_FILE_TITLE;  // "Filename for list (\"PRN\" for printer)"

// Asks for the name in `name` (room for `size` bytes; a new file, one to
// append to, or a device such as PRN) and writes the list of `window`
// drawn by `draw`: "\n" title "\n", the second title line and "\n", each
// entry and "\n", then "\n". 1 written, 0 cancelled, -1 failed ("disk full
// or other error writing" shown; an old file the user agreed to overwrite
// is put back). The list's scroll position and cursor are kept.
int list_print(char* name, int size, int window, list_draw_function draw);
// The same with the name kept by this module: Alt P's printer.
int list_print_window(int window, list_draw_function draw);
// The kept name ("" at first).
const char* list_print_name();

// Test support: the kept name empty.
void list_print_reset();
