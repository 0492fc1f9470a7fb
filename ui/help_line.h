// The help line: one text row (row 1 unless the program moves it) that
// always says what the current item does or what is going on. Plain parts
// in colour role 6, parts in {braces} in role 3. Owns `help_line_text` and
// `help_row`.
#pragma once

// Stores `text` (markup kept, at most 255 characters) and draws it across
// the whole row; the text cursor and colour are left as they were.
void ui_help_line_show(const char* text);
// What the help line says now (with its markup), for saving and restoring
// it around a dialog.
const char* ui_help_line_text();
// Redraws only the turning mark of working() after "working..." in role 10.
void ui_help_line_mark(int mark);
void help_row_set(int row);
int help_row_get();

// Test support.
void help_line_reset();
