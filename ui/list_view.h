// The scrolling list that list windows and forms share: the entries of a
// window's interior below its header, a cursor row, the markers for entries
// before and after the visible ones, and printing the list through the
// installed list printer. The list state lives in the window record; this
// module owns the installed printer.
#pragma once

enum {
  LIST_COPY_SIZE = 256,   // room for one entry's text in copy mode
  LIST_MORE_BELOW = 0x19, // the down arrow of code page 437, last row
  LIST_MORE_ABOVE = 0x18, // the up arrow, first row
};

// Draws one entry with the text cursor already at the start of its row
// (colour: the window's), or with `copy` non-null writes the entry's text
// (at most LIST_COPY_SIZE bytes with the NUL) there instead.
typedef void (*list_draw_function)(int entry, char* copy);

// Starts the list of `count` entries in `window` with the cursor on entry
// `cursor` and draws it. The entry under the cursor (-1 for an empty list
// or a window that is not open).
int list_view_start(int window, int cursor, int count, list_draw_function draw);
// One key: Down or Enter, Up, PgDn / PgUp (half the visible rows), Home or
// Ctrl PgUp (first entry), End or Ctrl PgDn (last page, last entry), Alt P
// (print the list), "0" (redraw); other keys do nothing. Only rows that
// scroll into view are drawn (a list that marks its cursor entry redraws
// the old and the new one). The last column of the first and last visible
// rows holds the markers. The entry under the cursor.
int list_view_key(int key, int window, list_draw_function draw);
// Moves the cursor to `entry`, scrolling as little as needed.
int list_view_goto(int window, int entry, list_draw_function draw);
// Redraws one entry (if it is visible), or all of them and the markers.
void list_view_draw_entry(int window, int entry, list_draw_function draw);
void list_view_redraw(int window, list_draw_function draw);

// The entry under the cursor, the first visible one and the visible rows
// (-1, -1, 0 for a window without a list).
int list_view_current(int window);
int list_view_first(int window);
int list_view_rows(int window);
// The screen row of a visible entry, or -1.
int list_view_screen_row(int window, int entry);

// The list printer (Alt P): writes every entry of the window's list in copy
// mode to a file or the printer; 1 written, 0 nothing written, -1 failed.
// Until a program installs one, Alt P says "list printing is not available".
typedef int (*list_print_hook)(int window, list_draw_function draw);
void list_print_set_hook(list_print_hook print);
int list_print_hook_is_set();
list_print_hook list_print_hook_current();
extern const char* const TXT_NO_LIST_PRINT;  // "list printing is not available"

// Test support: no printer installed.
void list_view_reset();
