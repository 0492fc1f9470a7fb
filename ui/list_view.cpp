// The scrolling list: which entries show, moving the cursor, scrolling the
// text page row by row, the markers, and printing through the installed
// printer.
#include "ui/list_view.h"

#include <algorithm>
#include <cstdlib>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/screen_text.h"
#include "ui/window_internal.h"

// Keeps a list's scroll state in its window record and turns keys into cursor moves. list_view_key
// works out a target entry, and move_to picks the first visible entry that shows it, then scrolls
// or redraws. The cursor is stored as a row offset, so the current entry is first_visible +
// list_cursor. Drawing goes through the caller's callback, which may read that state. Alt P leaves
// for the installed print hook and restores the position afterwards.
const char* const TXT_NO_LIST_PRINT = "list printing is not available";

namespace {

struct list_view_state {
  list_print_hook print = nullptr;
};
list_view_state list_state;

// Rows of the interior below the header.
int area_rows(const window& w) { return std::max(w.bottom - w.top - 1 - w.header_rows, 0); }
// Never more than the entries there are. With top 5, bottom 16 and one header row the area is 9
// rows: 20 entries show 9, 4 entries show 4. 0 means nothing can be shown.
int visible_rows(const window& w) { return std::clamp(w.entry_count, 0, area_rows(w)); }
int interior_columns(const window& w) { return w.right - w.left - 1; }

// The colour byte holds two 4-bit halves: 0x1F is split into 15 and 1.
void set_window_color(const window& w) { color_set(w.color & 15, w.color >> 4); }

bool is_visible(const window& w, int entry) {
  return entry >= w.first_visible && entry < w.first_visible + visible_rows(w);
}

void draw_one(int handle, window& w, int entry, list_draw_function draw) {
  if (!is_visible(w, entry)) return;
  const int row = w.header_rows + entry - w.first_visible;
  // Blanks the whole row first, so a shorter text leaves nothing of the old one. This also wipes a
  // marker, so callers draw the markers afterwards.
  screen_fill_cells(w.top + 1 + row, w.left + 1, w.top + 1 + row, w.right - 1, w.color);
  set_window_color(w);
  window_goto(handle, row, 0);
  if (draw) draw(entry, nullptr);
  // The callback may have changed the colour.
  set_window_color(w);
}

void draw_markers(const window& w) {
  const int v = visible_rows(w);
  if (v == 0 || interior_columns(w) < 1) return;
  const int column = w.right - 1;
  const int first_row = w.top + 1 + w.header_rows, last_row = first_row + v - 1;
  const bool above = w.first_visible > 0;
  const bool below = w.first_visible + v < w.entry_count;
  const int arrow = color_role_color(ROLE_SELECTED);
  screen_put_char(first_row, column, above ? static_cast<int>(LIST_MORE_ABOVE) : ' ', above ? arrow : w.color);
  // With a single visible row both markers share one cell. The arrow for entries below wins, and
  // without one the cell keeps what the line above put there.
  if (last_row != first_row || below)
    screen_put_char(last_row, column, below ? static_cast<int>(LIST_MORE_BELOW) : ' ', below ? arrow : w.color);
}

// Blanks where the markers stand, before the rows move.
void erase_markers(const window& w) {
  const int v = visible_rows(w);
  if (v == 0 || interior_columns(w) < 1) return;
  const int first_row = w.top + 1 + w.header_rows;
  screen_put_char(first_row, w.right - 1, ' ', w.color);
  screen_put_char(first_row + v - 1, w.right - 1, ' ', w.color);
}

void draw_all(int handle, window& w, list_draw_function draw) {
  const int rows = area_rows(w);
  if (rows > 0)
    screen_fill_cells(w.top + 1 + w.header_rows, w.left + 1, w.top + w.header_rows + rows, w.right - 1, w.color);
  const int v = visible_rows(w);
  // The fill above covers the full area, so rows past the last entry are blank when a list has
  // become shorter.
  for (int i = 0; i < v; ++i) draw_one(handle, w, w.first_visible + i, draw);
  draw_markers(w);
}

void settle(window& w) {
  const int v = visible_rows(w);
  // Restores the ranges the rest relies on: the last page stays full, and the cursor stays on a
  // visible row. For an empty list last_visible ends up one below first_visible.
  w.first_visible = std::clamp(w.first_visible, 0, std::max(w.entry_count - v, 0));
  w.list_cursor = std::clamp(w.list_cursor, 0, std::max(v - 1, 0));
  w.last_visible = w.first_visible + v - 1;
}

// The cursor to `target`; `first` (or -1) asks for that first visible
// entry. Scrolls the text page row by row for moves of less than a page
// and draws only the rows that come into view; a list that shows its
// cursor redraws the two entries itself.
int move_to(int handle, int target, int first, list_draw_function draw) {
  window* w = ui_detail::window_record(handle);
  if (!w) return -1;
  const int v = visible_rows(*w);
  if (v == 0) return -1;
  target = std::clamp(target, 0, w->entry_count - 1);
  const int old_first = w->first_visible;
  // Scrolls just far enough to show the target. With 5 rows, first entry 0 and target 7, the new
  // first is 7 - 5 + 1 = 3, which puts the cursor on row 4, the last one.
  int new_first = first >= 0 ? first : old_first;
  if (target < new_first) new_first = target;
  if (target >= new_first + v) new_first = target - v + 1;
  new_first = std::clamp(new_first, 0, w->entry_count - v);
  const int delta = new_first - old_first;

  if (delta == 0) {
    // The rows stay as they are: an editor may have left its own drawing
    // of a value there.
    w->list_cursor = target - new_first;
    settle(*w);
  } else if (!screen_on_graphics() && std::abs(delta) < v) {
    const int step = delta > 0 ? 1 : -1;
    for (int i = 0; i != delta; i += step) {
      // Otherwise the scroll would carry the arrows into the middle of the list.
      erase_markers(*w);
      window_scroll(handle, 1, step < 0);
      // Must come before draw_one, which takes both the visibility test and the screen row from
      // first_visible. The new row is the last one when moving down and the first one when moving
      // up.
      w->first_visible += step;
      draw_one(handle, *w, step > 0 ? w->first_visible + v - 1 : w->first_visible, draw);
    }
    w->list_cursor = target - w->first_visible;
    settle(*w);
  } else {
    // On a graphics screen, or for a move of a page or more, everything is redrawn. The position
    // is set first because the callback may ask for the current entry.
    w->first_visible = new_first;
    w->list_cursor = target - new_first;
    settle(*w);
    draw_all(handle, *w, draw);
  }
  draw_markers(*w);
  return target;
}

void print_list(int handle, list_draw_function draw) {
  if (!list_state.print) {
    message_error("%s", TXT_NO_LIST_PRINT);
    return;
  }
  window* w = ui_detail::window_record(handle);
  const int count = w->entry_count, first = w->first_visible, cursor = w->list_cursor;
  list_state.print(handle, draw);
  // The printer may have closed the window, so the record is fetched again before the saved
  // position is put back.
  w = ui_detail::window_record(handle);
  if (!w) return;
  w->entry_count = count;
  w->first_visible = first;
  w->list_cursor = cursor;
  settle(*w);
  draw_all(handle, *w, draw);
}

}  // namespace

int list_view_start(int handle, int cursor, int count, list_draw_function draw) {
  window* w = ui_detail::window_record(handle);
  if (!w) return -1;
  w->entry_count = std::max(count, 0);
  const int v = visible_rows(*w);
  cursor = std::clamp(cursor, 0, std::max(w->entry_count - 1, 0));
  // A cursor beyond the first page starts on the bottom row: entry 14 with 10 rows gives first
  // entry 5 and cursor row 9.
  w->first_visible = std::max(cursor - v + 1, 0);
  w->list_cursor = cursor - w->first_visible;
  settle(*w);
  draw_all(handle, *w, draw);
  return w->entry_count > 0 ? w->first_visible + w->list_cursor : -1;
}

int list_view_key(int key, int handle, list_draw_function draw) {
  window* w = ui_detail::window_record(handle);
  if (!w) return -1;
  const int v = visible_rows(*w);
  if (v == 0) {
    // An empty list can still be printed, which writes its title lines.
    if (key == KEY_ALT_P) print_list(handle, draw);
    return -1;
  }
  const int current = w->first_visible + w->list_cursor;
  // At least 1, so that paging still moves in a list with a single visible row.
  const int half = std::max(v / 2, 1);
  switch (key) {
    case KEY_DOWN:
    case KEY_ENTER:
      return move_to(handle, current + 1, -1, draw);
    case KEY_UP:
      return move_to(handle, current - 1, -1, draw);
    case KEY_PGDN:
      return move_to(handle, current + half, -1, draw);
    case KEY_PGUP:
      return move_to(handle, current - half, -1, draw);
    case KEY_HOME:
    case KEY_CTRL_PGUP:
      return move_to(handle, 0, 0, draw);
    case KEY_END:
    case KEY_CTRL_PGDN:
      // Asks for the last full page explicitly, where a plain move would do no more than bring the
      // last entry into view.
      return move_to(handle, w->entry_count - 1, w->entry_count - v, draw);
    case KEY_ALT_P:
      print_list(handle, draw);
      break;
    case '0':
      draw_all(handle, *w, draw);
      break;
    default:
      break;
  }
  // Read back through the handle, as printing may have closed the window; the answer is then -1.
  return list_view_current(handle);
}

// An entry out of range is clamped to the first or last one.
int list_view_goto(int handle, int entry, list_draw_function draw) { return move_to(handle, entry, -1, draw); }

void list_view_draw_entry(int handle, int entry, list_draw_function draw) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  draw_one(handle, *w, entry, draw);
  draw_markers(*w);
}

void list_view_redraw(int handle, list_draw_function draw) {
  window* w = ui_detail::window_record(handle);
  if (w) draw_all(handle, *w, draw);
}

int list_view_current(int handle) {
  const window* w = window_get(handle);
  if (!w || visible_rows(*w) == 0) return -1;
  return w->first_visible + w->list_cursor;
}

int list_view_first(int handle) {
  const window* w = window_get(handle);
  return w && visible_rows(*w) > 0 ? w->first_visible : -1;
}

int list_view_rows(int handle) {
  const window* w = window_get(handle);
  return w ? visible_rows(*w) : 0;
}

int list_view_screen_row(int handle, int entry) {
  const window* w = window_get(handle);
  if (!w || !is_visible(*w, entry)) return -1;
  // Top 5, one header row, first visible entry 3: entry 4 is on screen row 5 + 1 + 1 + 4 - 3 = 8.
  return w->top + 1 + w->header_rows + entry - w->first_visible;
}

void list_print_set_hook(list_print_hook print) { list_state.print = print; }
list_print_hook list_print_hook_current() { return list_state.print; }
int list_print_hook_is_set() { return list_state.print ? 1 : 0; }

// Clears the print hook only; scroll positions live in the window records and stay.
void list_view_reset() { list_state = list_view_state{}; }
