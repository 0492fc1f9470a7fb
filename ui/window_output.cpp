// Output inside a window's interior: printf with the window's control
// characters, centring, headers, clearing and scrolling.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "ui/screen_text.h"
#include "ui/window_internal.h"

namespace {

// Writes formatted text into the interior of an open window and keeps that window's output
// position. The public calls look up the record by handle and do nothing for one that is not open;
// printed text is formatted first, then put walks it character by character, handling control
// characters, wrapping and scrolling. Positions in the record count from 0 inside the frame, so
// top + 1 and left + 1 turn them into screen cells. The header rows at the top are left out of
// clearing and scrolling.
constexpr int TAB_STOP = 10;

int interior_rows(const window& w) { return w.bottom - w.top - 1; }
int interior_columns(const window& w) { return w.right - w.left - 1; }

// After a full line cursor_col equals the interior width, and the screen cursor then stands on the
// right frame column. The min keeps it from going further.
void follow_cursor(const window& w) {
  cursor_set(w.top + 1 + w.cursor_row, w.left + 1 + std::min(w.cursor_col, interior_columns(w)));
}

// Interior rows first..last (0-based in the interior) blank in the window's colour.
void blank_rows(const window& w, int first, int last) {
  if (first > last) return;
  screen_fill_cells(w.top + 1 + first, w.left + 1, w.top + 1 + last, w.right - 1, w.color);
}

// Scrolls the rows below the header of a text-page window.
void scroll_text_rows(window& w, int lines, bool down) {
  // With one header row and ten interior rows, first is 1 and last is 9. Scrolling up by 3 moves
  // rows 4-9 to rows 1-6 and blanks rows 7-9.
  const int first = w.header_rows, last = interior_rows(w) - 1;
  if (first > last || lines <= 0) return;
  const int span = last - first + 1;
  // A scroll by more than the span would make the blanked range start above the header limit;
  // clamped, it just blanks all rows below the header.
  lines = std::min(lines, span);
  video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  const int x = w.left + 1, width = interior_columns(w);
  auto row_at = [&](int r) { return cells + (w.top + 1 + r) * columns + x; };
  if (!down) {
    // The copy runs from the top when scrolling up and from the bottom when scrolling down, so
    // each source row is read before it is overwritten.
    for (int r = first; r + lines <= last; ++r) std::memmove(row_at(r), row_at(r + lines), sizeof(video_text_cell) * width);
    blank_rows(w, last - lines + 1, last);
  } else {
    for (int r = last; r - lines >= first; --r) std::memmove(row_at(r), row_at(r - lines), sizeof(video_text_cell) * width);
    blank_rows(w, first, first + lines - 1);
  }
  video_touch();
}

// On the graphics page nothing is moved: the rows below the header are blanked whatever `lines`
// says, and output starts again just under the header. On the text page the output position stays
// where it was.
void scroll(window& w, int lines, bool down) {
  if (screen_on_graphics()) {
    blank_rows(w, w.header_rows, interior_rows(w) - 1);
    w.cursor_row = std::min(w.header_rows, interior_rows(w) - 1);
    w.cursor_col = 0;
    return;
  }
  scroll_text_rows(w, lines, down);
}

void new_line(window& w) {
  w.cursor_col = 0;
  if (w.cursor_row + 1 < interior_rows(w)) {
    ++w.cursor_row;
    return;
  }
  scroll(w, 1, false);
  // The graphics branch of scroll has already put the output position under the header, so the row
  // is set here for the text page alone.
  if (!screen_on_graphics()) w.cursor_row = interior_rows(w) - 1;
}

void clear_interior(window& w) {
  blank_rows(w, w.header_rows, interior_rows(w) - 1);
  w.cursor_row = std::min(w.header_rows, std::max(interior_rows(w) - 1, 0));
  w.cursor_col = 0;
}

// Characters are drawn in current_color, read once before the loop, while the rows blanked by
// scrolling or "\f" take the window's own colour.
void put(window& w, const std::string& text) {
  const int width = interior_columns(w);
  const int color = screen_state.current_color;
  for (const char ch : text) {
    switch (ch) {
      case '\b':
        if (w.cursor_col > 0) --w.cursor_col;
        break;
      case '\t': {
        // From column 7 the next stop is 10, and from column 10 it is 20. In an interior 18 wide
        // that second tab goes to column 0 of the same row.
        const int next = (w.cursor_col / TAB_STOP + 1) * TAB_STOP;
        w.cursor_col = next >= width ? 0 : next;
        break;
      }
      case '\n':
        new_line(w);
        break;
      case '\f':
        clear_interior(w);
        break;
      case '\r':
        w.cursor_col = 0;
        break;
      default:
        // The wrap waits for the next printable character, so a line that exactly fills the width
        // and is followed by "\n" moves down one row, not two.
        if (w.cursor_col >= width) new_line(w);  // long lines wrap
        screen_put_char(w.top + 1 + w.cursor_row, w.left + 1 + w.cursor_col, static_cast<unsigned char>(ch), color);
        ++w.cursor_col;
        break;
    }
  }
  follow_cursor(w);
}

}  // namespace

void window_vprintf(int handle, const char* format, va_list args) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  put(*w, message_vformat(format, args));
}

void window_printf(int handle, const char* format, ...) {
  va_list args;
  va_start(args, format);
  window_vprintf(handle, format, args);
  va_end(args);
}

void window_center_printf(int handle, int row, const char* format, ...) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  va_list args;
  va_start(args, format);
  std::string text = message_vformat(format, args);
  va_end(args);
  const int width = interior_columns(*w);
  // Cutting first keeps the start column from going negative. A text of 5 in a width of 20 starts
  // at column (20 - 5) / 2 = 7.
  if (static_cast<int>(text.size()) > width) text.resize(static_cast<size_t>(width));
  window_goto(handle, row, (width - static_cast<int>(text.size())) / 2);
  put(*w, text);
}

void window_goto(int handle, int row, int column) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  w->cursor_row = std::clamp(row, 0, std::max(interior_rows(*w) - 1, 0));
  w->cursor_col = std::clamp(column, 0, std::max(interior_columns(*w) - 1, 0));
  follow_cursor(*w);
}

void window_header(int handle, const char* format, ...) {
  window* w = ui_detail::window_record(handle);
  // Once the header fills the interior, further header lines are dropped without a sign to the
  // caller.
  if (!w || w->header_rows >= interior_rows(*w)) return;
  va_list args;
  va_start(args, format);
  std::string line = message_vformat(format, args);
  va_end(args);
  // Each call takes exactly one row, so the text ends at its first newline; otherwise header_rows
  // would not match the lines kept in `header`.
  if (const size_t cut = line.find('\n'); cut != std::string::npos) line.resize(cut);
  std::string all = w->header;
  if (!all.empty()) all += '\n';
  all += line;
  if (all.size() > WINDOW_HEADER_MAX) all.resize(WINDOW_HEADER_MAX);
  std::snprintf(w->header, sizeof w->header, "%s", all.c_str());
  const int row = w->header_rows++;
  blank_rows(*w, row, row);
  const int count = std::min<int>(static_cast<int>(line.size()), interior_columns(*w));
  screen_put_text(w->top + 1 + row, w->left + 1, line.c_str(), count, screen_state.current_color);
  // Output that stood on the row now taken by the header is moved below it, so that later text
  // does not overwrite the fixed line.
  if (w->cursor_row < w->header_rows) {
    w->cursor_row = std::min(w->header_rows, interior_rows(*w) - 1);
    w->cursor_col = 0;
  }
  follow_cursor(*w);
}

void window_clear(int handle) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  clear_interior(*w);
  follow_cursor(*w);
}

void window_scroll(int handle, int lines, int down) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  scroll(*w, lines, down != 0);
  follow_cursor(*w);
}

void window_set_color(int handle, int foreground, int background) {
  window* w = ui_detail::window_record(handle);
  if (!w) return;
  // Foreground 7 on background 1 is kept as 7 + 16 * 1 = 23. Nothing is redrawn here; the stored
  // colour is used by later blanking and frame drawing.
  w->color = static_cast<uint8_t>((foreground & 15) + 16 * (background & 15));
  color_set(foreground, background);
}
