// The viewer's Query and Nearest commands on the screen: the query of the
// items under the cursor or in the waiting window, the list window of what
// was marked (J jumps to an item, F10 lists apertures, Alt P prints the
// list), and Nearest moving the cursor onto the closest item. Owns the open
// list window; the marking, the items and their texts are the engine's
// (mark_items, query_list, nearest).
#pragma once

#include <cstdint>

// "Query" (the Misc menu's label): the title of the query list.
extern const char* const TXT_QUERY_TITLE;

// Q and F3: marks what lies under the cursor (or in the window that waits
// for a query), keeps the marked window on the screen and lists what was
// marked. 1 when the viewer must redraw (marks were set or removed, or J
// moved the view).
int query_command();
// The list window of the marked items titled `title`, until Esc. 1 when a
// redraw is needed (J took the cursor outside the view, or F10 changed
// what is visible), 0 otherwise, also when the list could not be made.
int query_list(const char* title);
// Ctrl N: the cursor onto the nearest pad centre or trace end of the shown
// layers. 1 when the view was re-centred (redraw), else 0.
int nearest_command();

// The cursor to (x, y): the crosshair follows, and when the point lies
// outside the view the view is re-centred on it. 1 when the view changed.
int place_cursor(int32_t x, int32_t y);

// For tests: the text of the open list's entry (header lines are not
// entries), "" when no list is open.
const char* query_window_row(int entry);

// Test support: no list open.
void query_window_reset();
