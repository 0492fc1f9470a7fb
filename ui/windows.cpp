// The window stack: opening, closing and raising windows, and their frames.
#include "ui/windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/memory.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/message_window.h"
#include "ui/screen_text.h"
#include "ui/window_internal.h"

namespace {

// Keeps up to MAX_WINDOWS overlapping windows in a fixed table and puts back what they covered
// when they close. A handle is an index into the table; the stacking order is separate, a doubly
// linked list through `below` and `above` that starts at `top`. Opening copies the screen under
// the new frame before drawing and links the record on top. Raising exchanges screen and copies
// from the top down, relinks, and exchanges them back upwards, and closing raises first so that
// the copy fits what lies beneath. The cursor is remembered whenever a window loses the top place.
struct window_stack {
  window records[MAX_WINDOWS];
  int top = -1;
  int base_cursor_row = 0, base_cursor_col = 0;  // the cursor before the first window
};
window_stack stack;

// Box-drawing characters of code page 437: corners top-left, top-right,
// bottom-right, bottom-left, then horizontal and vertical.
const uint8_t DOUBLE_FRAME[6] = {201, 187, 188, 200, 205, 186};
const uint8_t SINGLE_FRAME[6] = {218, 191, 217, 192, 196, 179};

int rows_of(const window& w) { return w.bottom - w.top + 1; }
int columns_of(const window& w) { return w.right - w.left + 1; }

// The title gets a blank on each side and starts two columns right of the corner. In a window from
// column 10 to 30 the room is 30 - 12 = 18 cells, so a 17-character title loses its trailing blank
// but no letter.
void draw_title(const window& w) {
  if (!w.title[0]) return;
  const std::string text = std::string(" ") + w.title + " ";
  // Nothing of the title covers the top-right corner.
  const int room = w.right - (w.left + 2);
  screen_put_text(w.top, w.left + 2, text.c_str(), std::min<int>(room, static_cast<int>(text.size())), w.color);
}

void draw_frame_text(const window& w, bool active) {
  const uint8_t* f = active ? DOUBLE_FRAME : SINGLE_FRAME;
  // The row is filled with the horizontal line first and its two ends are then replaced by
  // corners; the same string serves for the bottom edge.
  std::string row(static_cast<size_t>(columns_of(w)), static_cast<char>(f[4]));
  row.front() = static_cast<char>(f[0]);
  row.back() = static_cast<char>(f[1]);
  screen_put_text(w.top, w.left, row.c_str(), static_cast<int>(row.size()), w.color);
  row.front() = static_cast<char>(f[3]);
  row.back() = static_cast<char>(f[2]);
  screen_put_text(w.bottom, w.left, row.c_str(), static_cast<int>(row.size()), w.color);
  for (int r = w.top + 1; r < w.bottom; ++r) {
    screen_put_char(r, w.left, f[5], w.color);
    screen_put_char(r, w.right, f[5], w.color);
  }
}

// On the graphics page a frame is a border of one cell filled with the
// background, a one-pixel rectangle inset by 2 pixels and, for the active
// window, a second one inset by 5.
void draw_frame_graphics(const window& w, bool active) {
  screen_fill_cells(w.top, w.left, w.top, w.right, w.color);
  screen_fill_cells(w.bottom, w.left, w.bottom, w.right, w.color);
  screen_fill_cells(w.top + 1, w.left, w.bottom - 1, w.left, w.color);
  screen_fill_cells(w.top + 1, w.right, w.bottom - 1, w.right, w.color);
  int x1, y1, x2, y2;
  screen_cells_to_pixels(w.top, w.left, w.bottom, w.right, &x1, &y1, &x2, &y2);
  full_screen_push();
  color_push();
  // w.color packs the foreground in the low four bits and the background in the high four: 23
  // gives foreground 7 and background 1. The surrounding push and pop keep the caller's colour.
  color_set(w.color & 15, w.color >> 4);
  gfx_rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  if (active) gfx_rect(x1 + 5, y1 + 5, x2 - 5, y2 - 5);
  color_pop();
  full_screen_pop();
}

// The title goes on after the frame because drawing the frame fills the whole top row. This also
// means each redraw of a frame brings its title back.
void draw_frame(const window& w, bool active) {
  if (screen_on_graphics())
    draw_frame_graphics(w, active);
  else
    draw_frame_text(w, active);
  draw_title(w);
}

bool valid(int handle) { return handle >= 0 && handle < MAX_WINDOWS && stack.records[handle].in_use; }

// Exchanges what the screen shows in the window's rectangle with its saved
// copy: takes a window off the screen, or puts it back.
void swap(window& w) {
  // A copy taken on one page cannot be exchanged with the other, so a window opened on the page
  // that is not showing is left alone.
  if (w.on_graphics != static_cast<bool>(screen_on_graphics())) return;
  if (!w.on_graphics) {
    if (w.saved_text) text_rect_swap(w.top, w.left, w.bottom, w.right, w.saved_text);
    return;
  }
  int x1, y1, x2, y2;
  screen_cells_to_pixels(w.top, w.left, w.bottom, w.right, &x1, &y1, &x2, &y2);
  // The pixels now on the screen must be taken before the old copy is drawn over them, or the
  // window's own picture would be lost.
  screen_rect* now = rect_save(x1, y1, x2, y2);
  if (w.saved_rect) {
    rect_restore(w.saved_rect, 1);
    rect_free(w.saved_rect);
  }
  w.saved_rect = now;
}

// Joins the neighbours to each other and lets the window below become the top if this one was. The
// screen is not touched, so callers deal with the picture themselves.
void unlink(int handle) {
  window& w = stack.records[handle];
  if (w.below >= 0) stack.records[w.below].above = w.above;
  if (w.above >= 0) stack.records[w.above].below = w.below;
  if (stack.top == handle) stack.top = w.below;
  w.below = w.above = -1;
}

void link_on_top(int handle) {
  window& w = stack.records[handle];
  w.below = stack.top;
  w.above = -1;
  if (stack.top >= 0) stack.records[stack.top].above = handle;
  stack.top = handle;
}

void remember_cursor(window& w) { cursor_get(&w.saved_cursor_row, &w.saved_cursor_col); }

}  // namespace

namespace ui_detail {

void window_draw_frame(int handle) {
  if (valid(handle)) draw_frame(stack.records[handle], handle == stack.top);
}

window* window_record(int handle) { return valid(handle) ? &stack.records[handle] : nullptr; }

}  // namespace ui_detail

int window_open(int top, int left, int bottom, int right, int role) {
  // The absolute value makes roles -3 and 3 the same; after it, role 0 is the one value that
  // leaves the interior uncleared further down.
  role = std::abs(role);
  if (top < 0 || left < 0 || bottom >= screen_rows() || right >= screen_columns() || bottom - top < 1 ||
      right - left < 1)
    return -1;
  // This runs before a free record is looked for and before the screen is copied, so whatever it
  // changes is taken into account by both.
  message_window_before_open(top, left, bottom, right);
  int handle = -1;
  for (int i = 0; i < MAX_WINDOWS && handle < 0; ++i)
    if (!stack.records[i].in_use) handle = i;
  if (handle < 0) return -1;

  window w;
  w.top = top;
  w.left = left;
  w.bottom = bottom;
  w.right = right;
  w.on_graphics = screen_on_graphics();
  if (w.on_graphics) {
    int x1, y1, x2, y2;
    screen_cells_to_pixels(top, left, bottom, right, &x1, &y1, &x2, &y2);
    w.saved_rect = rect_save(x1, y1, x2, y2);
    if (!w.saved_rect) help_line(TXT_HELP_EMPHASIS, TXT_OUT_OF_MEMORY);  // opened all the same
  } else {
    // Two bytes for each cell, frame included: 10 rows of 40 columns take 800 bytes. Without this
    // copy the window is not opened, and since no record has been filled yet there is nothing to
    // undo.
    w.saved_text = static_cast<uint8_t*>(memory_alloc(static_cast<size_t>(rows_of(w)) * columns_of(w) * 2));
    if (!w.saved_text) {
      help_line(TXT_HELP_EMPHASIS, TXT_OUT_OF_MEMORY);
      return -1;
    }
    text_rect_save(top, left, bottom, right, w.saved_text);
  }
  w.in_use = true;
  w.color = static_cast<uint8_t>(color_role_color(role));
  color_set(w.color & 15, w.color >> 4);

  // The cursor is noted before the new window moves it: in the old top window's record, or in the
  // base position when this is the first window. window_close reads it back from the same place.
  if (stack.top >= 0) {
    window& old = stack.records[stack.top];
    remember_cursor(old);
    draw_frame(old, false);
  } else {
    cursor_get(&stack.base_cursor_row, &stack.base_cursor_col);
  }
  // The record takes over the saved copy here; window_close or windows_reset frees it.
  stack.records[handle] = w;
  link_on_top(handle);
  draw_frame(stack.records[handle], true);
  if (role >= 1) screen_fill_cells(top + 1, left + 1, bottom - 1, right - 1, w.color);
  cursor_set(top + 1, left + 1);
  return handle;
}

int window_open_centred(int top, int bottom, int width, int role) {
  const int columns = screen_columns();
  int left = columns / 2 - width / 2 + 2;
  int right = left + width + 2;
  // With 80 columns and width 76, left starts at 4 and right at 82; three steps bring them to 1
  // and 79. If left reaches 0 and right is still off the screen, window_open refuses with -1.
  while (right > columns - 1 && left > 0) {
    --left;
    --right;
  }
  const int handle = window_open(top, left, bottom, right, role);
  if (handle >= 0) window_goto(handle, 0, 1);
  return handle;
}

int window_close(int handle) {
  if (!valid(handle)) return -1;
  // The saved copy holds what lies directly under this window. Put back while other windows cover
  // it, it would paint over them, so the window must be on top first.
  window_raise(handle);
  window& w = stack.records[handle];
  // If the other page is showing now, the copy is freed without being drawn.
  if (w.on_graphics == static_cast<bool>(screen_on_graphics())) {
    if (w.on_graphics) {
      if (w.saved_rect) {
        rect_restore(w.saved_rect, 1);
      } else {
        screen_fill_cells(w.top, w.left, w.bottom, w.right, 0);
      }
    } else {
      text_rect_restore(w.top, w.left, w.bottom, w.right, w.saved_text);
    }
  }
  rect_free(w.saved_rect);
  memory_free(w.saved_text);
  // unlink needs the record's links, so it comes before the record is cleared for reuse.
  // Afterwards stack.top is the window that takes over the double frame and the cursor.
  unlink(handle);
  w = window{};
  if (stack.top >= 0) {
    window& now = stack.records[stack.top];
    draw_frame(now, true);
    cursor_set(now.saved_cursor_row, now.saved_cursor_col);
  } else {
    cursor_set(stack.base_cursor_row, stack.base_cursor_col);
  }
  return 0;
}

void window_raise(int handle) {
  if (!valid(handle) || stack.top == handle) return;
  const int old_top = stack.top;
  // The old top is about to lose its place, and its cursor is needed again when it returns to the
  // top.
  remember_cursor(stack.records[old_top]);
  // Off the screen from the top down, the window itself last ...
  for (int h = stack.top; h != handle; h = stack.records[h].below) swap(stack.records[h]);
  swap(stack.records[handle]);
  // ... the others back in their order, and the window over them.
  const int first_above = stack.records[handle].above;
  // unlink sets the record's `above` to -1, which is why the window above it was noted first; the
  // loop below starts from there.
  unlink(handle);
  for (int h = first_above; h >= 0; h = stack.records[h].above) swap(stack.records[h]);
  // The single frame has to be drawn while the raised window is still off the screen; later it
  // could run across that window and be missing from the copy taken by the next swap.
  draw_frame(stack.records[old_top], false);
  link_on_top(handle);
  window& w = stack.records[handle];
  swap(w);
  draw_frame(w, true);
  cursor_set(w.saved_cursor_row, w.saved_cursor_col);
}

void window_title(int handle, const char* format, ...) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  // A frame from column 10 to 30 has 19 interior columns, which allows 17 characters. A very
  // narrow window gets a limit of 0 and so an empty title.
  const int limit = std::min<int>(WINDOW_TITLE_MAX, std::max(w->right - w->left - 1 - 2, 0));
  if (static_cast<int>(text.size()) > limit) text.resize(static_cast<size_t>(limit));
  std::snprintf(w->title, sizeof w->title, "%s", text.c_str());
  // Redrawing the whole frame also wipes what a longer earlier title left on the top row.
  draw_frame(*w, handle == stack.top);
}

const window* window_get(int handle) { return ui_detail::window_record(handle); }
int window_top() { return stack.top; }

int window_interior_rows(int handle) {
  const window* w = window_get(handle);
  return w ? w->bottom - w->top - 1 : 0;
}

int window_interior_columns(int handle) {
  const window* w = window_get(handle);
  return w ? w->right - w->left - 1 : 0;
}

int windows_overlap(int a, int b) {
  const window* p = window_get(a);
  const window* q = window_get(b);
  if (!p || !q) return 0;
  // Edges count as part of the frame: windows over columns 0-10 and 10-20 overlap in column 10 if
  // their rows meet as well.
  return p->left <= q->right && q->left <= p->right && p->top <= q->bottom && q->top <= p->bottom;
}

void windows_reset() {
  for (window& w : stack.records) {
    rect_free(w.saved_rect);
    memory_free(w.saved_text);
    w = window{};
  }
  stack = window_stack{};
}
