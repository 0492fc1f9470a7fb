// The text cursor, teletype output and the cell access of both pages.
#include "ui/screen_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "platform/video.h"

namespace {

// Draws text on whichever page is showing and keeps one cursor for both. Teletype output walks a
// string, moves the cursor and hands each printable character to screen_put_text, which clips it
// and then either draws it through the graphics device or stores a cell and marks the text page
// touched. Filling and clearing split the same way, while the rectangle copies work on the text
// page alone. The page is looked up again in each call, so nothing here remembers the mode.
constexpr int CURSOR_STACK_SIZE = 30;

struct text_cursor_state {
  int row = 0, column = 0;
  int stack_row[CURSOR_STACK_SIZE] = {};
  int stack_column[CURSOR_STACK_SIZE] = {};
  // Counts pushes, not stored entries, so it may exceed CURSOR_STACK_SIZE; compare it with the
  // size before using it as an index.
  int depth = 0;
};
text_cursor_state cursor;

void sync_hardware_cursor() {
  if (!screen_on_graphics()) video_cursor_set(cursor.row, cursor.column);
}

// The text page scrolled up one row, the new bottom row blank in `color`.
void scroll_text_page(int color) {
  video_text_cell* cells = video_text_page();
  const int rows = video_text_rows(), columns = video_text_columns();
  // memmove is needed because source and destination overlap. With 25 rows, 24 move up and row 24
  // is then blanked.
  std::memmove(cells, cells + columns, sizeof(video_text_cell) * static_cast<size_t>((rows - 1) * columns));
  for (int c = 0; c < columns; ++c) cells[(rows - 1) * columns + c] = {' ', static_cast<uint8_t>(color)};
  video_touch();
}

// A rectangle partly off the page is refused rather than clipped: the buffer is laid out for its
// full size, and clipping would shift the cells that follow.
bool rect_on_page(int top, int left, int bottom, int right) {
  return !screen_on_graphics() && top >= 0 && left >= 0 && top <= bottom && left <= right &&
         bottom < video_text_rows() && right < video_text_columns();
}

}  // namespace

int screen_on_graphics() {
  // The flag alone is not enough: without graphics mode and a pixel page, output falls back to the
  // text cells.
  return screen_state.graphics_on && video_mode() == VIDEO_GRAPHICS && video_page().pixels != nullptr;
}

int screen_rows() { return screen_on_graphics() ? screen_state.text_rows : video_text_rows(); }
int screen_columns() { return screen_on_graphics() ? screen_state.text_columns : video_text_columns(); }

void cursor_set(int row, int column) {
  cursor.row = row;
  cursor.column = column;
  sync_hardware_cursor();
}

void cursor_get(int* row, int* column) {
  if (row) *row = cursor.row;
  if (column) *column = cursor.column;
}

void cursor_push() {
  if (cursor.depth < CURSOR_STACK_SIZE) {
    cursor.stack_row[cursor.depth] = cursor.row;
    cursor.stack_column[cursor.depth] = cursor.column;
  }
  // Counted even when the stack is full, so that pushes and pops stay paired. After 31 pushes the
  // first pop leaves the cursor alone and the second restores the 30th position.
  ++cursor.depth;
}

void cursor_pop() {
  if (cursor.depth == 0) return;
  --cursor.depth;
  if (cursor.depth >= CURSOR_STACK_SIZE) return;
  cursor_set(cursor.stack_row[cursor.depth], cursor.stack_column[cursor.depth]);
}

// Cell rows count down from the top, pixel rows up from the bottom. With a row height of 16 and a
// screen height of 480, row 0 covers y 464 to 479; columns 2 to 3 cover x 16 to 31. The results
// are inclusive and not clipped.
void screen_cells_to_pixels(int top, int left, int bottom, int right, int* x1, int* y1, int* x2, int* y2) {
  const int rh = screen_state.row_height, height = screen_state.screen_height;
  *x1 = left * 8;
  *x2 = (right + 1) * 8 - 1;
  *y1 = height - (bottom + 1) * rh;
  *y2 = height - top * rh - 1;
}

void screen_put_text(int row, int column, const char* text, int count, int color) {
  const int rows = screen_rows(), columns = screen_columns();
  if (row < 0 || row >= rows || count <= 0) return;
  // Text starting left of the screen loses its hidden part: column -2 with count 5 skips two
  // characters and writes three from column 0. `count` ends the text, not a terminator, so the
  // caller must not pass more than the text holds.
  if (column < 0) {
    text -= column;
    count += column;
    column = 0;
  }
  count = std::min(count, columns - column);
  if (count <= 0) return;
  if (screen_on_graphics()) {
    full_screen_push();
    color_push();
    color_set(color & 15, (color >> 4) & 15);
    const int y = gfx_text_row_y(row);
    for (int i = 0; i < count; ++i) gfx_char(column + i, y, static_cast<unsigned char>(text[i]));
    color_pop();
    full_screen_pop();
    return;
  }
  video_text_cell* cells = video_text_page() + row * video_text_columns();
  for (int i = 0; i < count; ++i)
    cells[column + i] = {static_cast<uint8_t>(text[i]), static_cast<uint8_t>(color)};
  video_touch();
}

void screen_put_char(int row, int column, int ch, int color) {
  const char c = static_cast<char>(ch);
  screen_put_text(row, column, &c, 1, color);
}

void screen_fill_cells(int top, int left, int bottom, int right, int color) {
  // Clamping comes before the conversion to pixels or cell indexes, and a rectangle wholly off the
  // screen ends up empty and returns.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, screen_rows() - 1);
  right = std::min(right, screen_columns() - 1);
  if (top > bottom || left > right) return;
  if (screen_on_graphics()) {
    int x1, y1, x2, y2;
    screen_cells_to_pixels(top, left, bottom, right, &x1, &y1, &x2, &y2);
    full_screen_push();
    color_push();
    const int background = (color >> 4) & 15;
    // Both colours get the background, so the foreground part of `color` has no effect: 31 fills
    // with colour 1.
    color_set(background, background);
    gfx_fill_rect(x1, y1, x2, y2);
    color_pop();
    full_screen_pop();
    return;
  }
  video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells[r * columns + c] = {' ', static_cast<uint8_t>(color)};
  video_touch();
}

void screen_clear() {
  if (screen_on_graphics()) {
    full_screen_push();
    color_push();
    color_set(0, 0);
    gfx_fill_rect(0, 0, screen_state.screen_width - 1, screen_state.screen_height - 1);
    color_pop();
    full_screen_pop();
  } else {
    screen_fill_cells(0, 0, screen_rows() - 1, screen_columns() - 1, screen_state.current_color);
  }
  // text_out relies on this for "\f", since it goes on writing at the shared cursor afterwards.
  cursor_set(0, 0);
}

int text_out(const char* text) {
  if (text == nullptr) return 0;
  const bool graphics = screen_on_graphics();
  const int rows = screen_rows(), columns = screen_columns();
  const int color = screen_state.current_color;
  int count = 0;
  // The count includes control characters, so it is the length of the string and not the number of
  // cells drawn.
  for (const char* p = text; *p; ++p, ++count) {
    const char ch = *p;
    switch (ch) {
      case '\n':
        cursor.column = 0;
        ++cursor.row;
        break;
      case '\r':
        cursor.column = 0;
        break;
      case '\b':
        if (cursor.column > 0) --cursor.column;
        break;
      case '\f':
        screen_clear();
        break;
      case '\t':
        cursor.column = (cursor.column / 8 + 1) * 8;
        break;
      default:
        // The wrap waits for the next printable character. On an 80-column page, 80 characters
        // followed by "\n" therefore advance one row, not two.
        if (!graphics && cursor.column >= columns) {  // wrap after the last column
          cursor.column = 0;
          ++cursor.row;
        }
        if (!graphics && cursor.row >= rows) {
          scroll_text_page(color);
          cursor.row = rows - 1;
        }
        screen_put_text(cursor.row, cursor.column, &ch, 1, color);
        ++cursor.column;
        continue;
    }
    // Control characters arrive here through break, so "\n" on the last row scrolls at once;
    // printable ones have made their checks and continue. On the graphics page the row may run
    // past the end, where screen_put_text drops the output.
    if (!graphics && cursor.row >= rows) {
      scroll_text_page(color);
      cursor.row = rows - 1;
    }
  }
  // The loop changes the cursor fields directly, so the hardware cursor has to catch up here.
  sync_hardware_cursor();
  return count;
}

int text_vprintf(const char* format, va_list args) { return text_out(message_vformat(format, args).c_str()); }

int text_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = text_vprintf(format, args);
  va_end(args);
  return n;
}

void text_blank(int count) {
  const int n = std::min(count, screen_columns() - cursor.column);
  if (n > 0) screen_fill_cells(cursor.row, cursor.column, cursor.row, cursor.column + n - 1, screen_state.current_color);
  // The cursor moves by the full count even if fewer blanks fitted: from column 75 of 80, a count
  // of 10 fills five cells and leaves column 85. A negative count does not move it.
  cursor_set(cursor.row, cursor.column + std::max(count, 0));
}

int text_rect_save(int top, int left, int bottom, int right, uint8_t* buffer) {
  // The buffer size is the caller's duty: a full page of 25 by 80 cells needs 4000 bytes. Restore
  // must be given the same rectangle size as the save.
  if (!buffer || !rect_on_page(top, left, bottom, right)) return 0;
  const video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      *buffer++ = cells[r * columns + c].ch;
      *buffer++ = cells[r * columns + c].attr;
    }
  return 1;
}

int text_rect_restore(int top, int left, int bottom, int right, const uint8_t* buffer) {
  if (!buffer || !rect_on_page(top, left, bottom, right)) return 0;
  video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      cells[r * columns + c].ch = *buffer++;
      cells[r * columns + c].attr = *buffer++;
    }
  video_touch();
  return 1;
}

// A second call with the same rectangle and buffer puts both back as they were, provided neither
// changed in between.
int text_rect_swap(int top, int left, int bottom, int right, uint8_t* buffer) {
  if (!buffer || !rect_on_page(top, left, bottom, right)) return 0;
  video_text_cell* cells = video_text_page();
  const int columns = video_text_columns();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      video_text_cell& cell = cells[r * columns + c];
      std::swap(cell.ch, buffer[0]);
      std::swap(cell.attr, buffer[1]);
      buffer += 2;
    }
  video_touch();
  return 1;
}

void screen_text_reset() { cursor = text_cursor_state{}; }
