// The line editor: the text in its view rows, the keys, and what is left in
// the buffer at the end.
#include "ui/line_edit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/key_sound.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

const char* const TXT_UNDO_DELETE = "press CtrlX to undo delete";

namespace {

// Shared by all edits: Ins pressed in one field still holds when the next one opens.
struct line_edit_state {
  bool insert_mode = false;
};
line_edit_state edit_switches;

// The list ends at 0 and may be null. Only the key is folded to upper case, so letters in the list
// must be capitals: 'Y' matches both y and Y, a listed 'y' matches neither.
bool is_exit_key(const int* keys, int key) {
  const int k = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  for (; keys && *keys; ++keys)
    if (*keys == k) return true;
  return false;
}

// Judges one character, not the whole text, so "1.2.3" can be typed under EDIT_REAL. EDIT_HEX
// lists capitals only, because line_edit turns on upper casing for that class and type() folds the
// key first.
bool class_accepts(int char_class, int ch, int position) {
  const bool digit = ch >= '0' && ch <= '9';
  switch (char_class) {
    case EDIT_SIGNED:
      return digit || (ch == '-' && position == 0);
    case EDIT_REAL:
      return digit || ch == '.' || (ch == '-' && position == 0);
    case EDIT_DIGITS:
      return digit;
    case EDIT_HEX:
      return digit || (ch >= 'A' && ch <= 'F');
    case EDIT_FILE_NAME:
      return ch != ' ' && !std::strchr("\"*<>?|", ch);
    default:
      return true;
  }
}

// One editor at work.
struct editor {
  // While the editor runs, text holds n characters, then blanks up to m, then a NUL at text[m].
  // The buffer therefore needs m + 1 bytes, and each change has to keep n and the blanks in step.
  int row = 0, column = 0;
  char* text = nullptr;
  char* undo = nullptr;
  int m = 0;            // room in the buffer
  int width = 0;        // characters of a view row
  int rows = 1;         // view rows shown
  bool single = true;   // one row exactly m wide
  int role = ROLE_VALUE;
  bool keep = false;
  bool upper = false;
  int char_class = EDIT_ANY;
  bool insert = false;
  bool selected = false;    // the old text waits to be replaced
  bool undo_armed = false;  // the next Ctrl X / Ctrl Y puts the text back
  int n = 0;                // text length
  int c = 0;                // cursor position
  int top = 0;              // first view row shown
  std::string hint_shown;   // while the undo hint shows: NUL and the help it covers

  // View row and column of a text position; a cursor at the end of a
  // full buffer stands just after the last character.
  int row_of(int p) const {
    if (single) return 0;
    // With m = 20 and width = 10, position 20 would fall on a third row that does not exist; this
    // gives row 1, and column_of gives column 10.
    if (p >= m && m > 0) return (m - 1) / width;
    return p / width;
  }
  int column_of(int p) const {
    if (single) return p;
    if (p >= m && m > 0) return (m - 1) % width + 1;
    return p % width;
  }
  // Counts the row where the cursor stands after the text: 10 characters at width 10 need two rows
  // if m is 20, but one if m is 10.
  int view_rows() const { return single ? 1 : std::min(n / width + 1, (m - 1) / width + 1); }

  void pad() {
    for (int p = n; p < m; ++p) text[p] = ' ';
    text[m] = '\0';
  }

  // Moves top no further than needed: with 3 rows shown from row 0, a cursor on row 4 makes top 2.
  // place_cursor relies on this having run.
  void scroll_to_cursor() {
    const int r = row_of(c);
    while (r < top) --top;
    while (r >= top + rows) ++top;
  }

  void draw(int color) const {
    std::string line;
    for (int i = 0; i < rows; ++i) {
      const int v = top + i;
      line.assign(static_cast<size_t>(width), ' ');
      if (v < view_rows())
        for (int j = 0; j < width; ++j) {
          const int p = v * width + j;
          // Reads up to m without looking at n, which works because pad() has filled the rest with
          // blanks.
          if (p < m) line[static_cast<size_t>(j)] = text[p];
        }
      screen_put_text(row + i, column, line.c_str(), width, color);
    }
  }

  void place_cursor() const { cursor_set(row + row_of(c) - top, column + column_of(c)); }

  void drop_selection() { selected = false; }

  // Needs p below n. The blanks behind the text move along with it, so "abc" without position 1
  // becomes "ac" and a blank.
  void delete_at(int p) {
    std::memmove(text + p, text + p + 1, static_cast<size_t>(m - p - 1));
    text[m - 1] = ' ';
    --n;
  }

  // Ctrl X, Ctrl Y, Ctrl Backspace: the text, or the part from the cursor,
  // goes (kept for undo when there is an undo buffer), or comes back.
  void cut(bool from_cursor) {
    // Once armed, any of the cut keys restores the whole text, whichever one removed it: after
    // Ctrl Y at position 5 of "hello world", Ctrl X brings back all 11 characters.
    if (undo_armed) {
      n = static_cast<int>(strnlen(undo, static_cast<size_t>(m)));
      std::memcpy(text, undo, static_cast<size_t>(n));
      pad();
      undo_armed = false;
      return;
    }
    if (undo) {
      // The undo buffer needs m + 1 bytes too, as n can equal m and the NUL follows.
      std::memcpy(undo, text, static_cast<size_t>(n));
      undo[n] = '\0';
      undo_armed = true;
      // The leading NUL keeps the string non-empty even when the help line was blank, so the main
      // loop knows there is something to put back.
      if (hint_shown.empty()) hint_shown = std::string(1, '\0') + ui_help_line_text();
      help_line("%s", TXT_UNDO_DELETE);
    }
    n = from_cursor ? c : 0;
    c = n;
    pad();
  }

  void type(int key) {
    const int ch = upper ? std::toupper(key) : key;
    // A selected text is about to be replaced, so the character is judged as the first one and a
    // '-' is accepted wherever the cursor is. A refused character leaves the selection alone.
    if (!class_accepts(char_class, ch, selected ? 0 : c)) return;
    if (!selected && c >= m) {
      beep(3);
      return;
    }
    if (selected) {
      n = c = 0;
      pad();
      selected = false;
    }
    undo_armed = false;
    // Inserting X at position 1 of "abcd" moves three characters right and gives "aXbcd" with n =
    // 5. At the end of the text, or when overwriting, nothing moves and n grows only if the cursor
    // passes it.
    if (insert && c < n) {
      if (n >= m) {
        beep(3);
        return;
      }
      std::memmove(text + c + 1, text + c, static_cast<size_t>(n - c));
      ++n;
    }
    text[c++] = static_cast<char>(ch);
    if (c > n) n = c;
  }

  // Steps by whole rows and clamps at the end: with width 10, n = 23 and c = 8, two rows down go
  // to 18, then 28, which becomes 23. A single-row field does not move.
  void vertical(int steps, bool down) {
    const int end_row = row_of(n);
    for (int i = 0; i < steps; ++i) {
      const int r = row_of(c);
      if (down && r < end_row)
        c += width;
      else if (!down && r > 0)
        c -= width;
    }
    c = std::clamp(c, 0, n);
  }

  void call_f10(void (*on_f10)(int)) {
    // The function may change the input context for its own use, so the editor's is put back
    // afterwards.
    input_context around;
    input_context_save(&around);
    text[n] = '\0';  // the function sees the text as it stands
    on_f10(c);
    input_context_restore(&around);
    // The function may have written a new text.
    n = static_cast<int>(strnlen(text, static_cast<size_t>(m)));
    pad();
  }
};

}  // namespace

// Edits the buffer in place and returns the key that ended it; Esc also leaves the changes in the
// buffer. A negative row or column takes the current cursor position, and a negative max_length
// means upper case with its absolute value as the length.
int line_edit(int row, int column, char* buffer, char* undo_buffer, int max_length, const int* exit_keys,
              void (*on_f10)(int cursor), int char_class, int* cursor, int role, int keep, int rows,
              int width, void (*before_key)(int cursor)) {
  if (!buffer) return KEY_ESC;
  editor e;
  int here_row = 0, here_column = 0;
  cursor_get(&here_row, &here_column);
  e.row = row < 0 ? here_row : row;
  e.column = column < 0 ? here_column : column;
  e.text = buffer;
  e.undo = undo_buffer;
  e.upper = max_length < 0 || char_class == EDIT_HEX;
  e.m = std::abs(max_length);
  e.width = width <= 0 ? e.m : std::min(width, e.m);
  // A length of 60 with width 20 gives a view of several rows; a width of 0, or one of at least
  // the length, gives one row and ignores rows.
  e.single = e.width >= e.m;
  if (e.single) e.width = e.m;
  e.rows = e.single ? 1 : std::max(rows, 1);
  e.role = role;
  e.keep = keep != 0;
  e.char_class = char_class;
  // A field of one character always overwrites, since there is no room to insert.
  e.insert = edit_switches.insert_mode && e.m >= 2;
  e.selected = !e.keep && !e.insert;
  e.n = static_cast<int>(strnlen(buffer, static_cast<size_t>(e.m)));
  e.c = std::clamp(cursor ? *cursor : 0, 0, e.n);
  e.pad();

  // The caller's mapping and attached menu stay in force while editing and
  // whatever the editor changes is undone at the end.
  input_context saved;
  input_context_save(&saved);
  input_context_current = saved;
  input_context_set_ratio(saved.ratio_horizontal, saved.ratio_vertical);
  cursor_shape(e.insert ? CURSOR_BLOCK : CURSOR_UNDERLINE);

  int key = KEY_ESC;
  for (;;) {
    // The key handlers may leave the cursor out of range, as Left with a large step or F10 with a
    // shorter new text do; it is brought back here before anything uses it.
    e.c = std::clamp(e.c, 0, e.n);
    e.scroll_to_cursor();
    e.draw(color_role_color(e.selected ? ROLE_SELECTED : e.role));
    e.place_cursor();
    if (before_key) {
      before_key(e.c);
      // The callback may have moved the screen cursor.
      e.place_cursor();
    }
    pointer_dx = 1;  // a keyboard key moves by one character
    key = key_read();
    // Done before the exit test, so the covered help line is back even when this key ends the
    // edit.
    if (!e.hint_shown.empty()) {
      help_line("%s", e.hint_shown.c_str() + 1);
      e.hint_shown.clear();
    }
    // Tested before the editing keys, so a letter in the exit list ends the edit and is never
    // typed.
    if (is_exit_key(exit_keys, key) || key == KEY_ESC || key == KEY_CTRL_ENTER) break;
    // The sign is dropped because Left and Right give the direction; a count of 0 still moves by
    // one.
    const int step = std::max(1, std::abs(pointer_dx));
    switch (key) {
      case KEY_BACKSPACE:
        e.drop_selection();
        if (e.c > 0) e.delete_at(--e.c);
        break;
      case KEY_DEL:
        e.drop_selection();
        if (e.c < e.n) e.delete_at(e.c);
        break;
      case KEY_CTRL_X:
      case KEY_CTRL_BACKSPACE:
      case KEY_CTRL_Y:
        e.drop_selection();
        e.cut(key == KEY_CTRL_Y);
        break;
      case KEY_HOME:
        e.drop_selection();
        e.c = e.single ? 0 : e.row_of(e.c) * e.width;
        break;
      case KEY_END:
        e.drop_selection();
        e.c = std::min(e.single ? e.m - 1 : e.row_of(e.c) * e.width + e.width - 1, e.n);
        // In a single row End stops on the last cell, so a full field of 10 gives 9 and "abc"
        // gives 3. With width 10 and the cursor at 12 it gives 19, or n if that is less.
        break;
      case KEY_CTRL_HOME:
        e.drop_selection();
        e.c = 0;
        break;
      case KEY_CTRL_END:
        e.drop_selection();
        e.c = e.n;
        break;
      case KEY_UP:
        e.vertical(1, false);
        break;
      case KEY_DOWN:
        e.vertical(1, true);
        break;
      case KEY_PGUP:
        e.vertical(e.rows, false);
        break;
      case KEY_PGDN:
        e.vertical(e.rows, true);
        break;
      case KEY_CTRL_RIGHT:
        e.drop_selection();
        // With keep set, this goes on to the next blank or comma: from 0 in "ab,cd" to 2, then to
        // 5. Otherwise it moves by one character.
        if (e.c < e.n) ++e.c;
        while (e.keep && e.c < e.n && e.text[e.c] != ' ' && e.text[e.c] != ',') ++e.c;
        break;
      case KEY_CTRL_LEFT:
        e.drop_selection();
        if (e.c > 0) --e.c;
        while (e.keep && e.c > 0 && e.text[e.c] != ' ' && e.text[e.c] != ',') --e.c;
        break;
      case KEY_LEFT:
        e.drop_selection();
        e.c -= step;
        break;
      case KEY_RIGHT:
        e.drop_selection();
        e.c += step;
        break;
      case KEY_INS:
        edit_switches.insert_mode = !edit_switches.insert_mode;
        // The shared switch changes even in a one-character field, which itself goes on
        // overwriting.
        e.insert = edit_switches.insert_mode && e.m >= 2;
        cursor_shape(e.insert ? CURSOR_BLOCK : CURSOR_UNDERLINE);
        break;
      case KEY_F10:
        if (on_f10) e.call_f10(on_f10);
        break;
      default:
        if (key >= ' ' && key <= '~') e.type(key);
        break;
    }
  }

  e.c = std::clamp(e.c, 0, e.n);
  buffer[e.n] = '\0';
  if (char_class == EDIT_ANY) {
    // The field back in the colour of its window, the selection gone.
    const int top_window = window_top();
    const window* w = window_get(top_window);
    const int color = e.single && w ? w->color : color_role_color(e.role);
    // draw() reads all m positions, so the NUL just set is covered with blanks for the redraw and
    // put back after it.
    for (int p = e.n; p < e.m; ++p) buffer[p] = ' ';
    e.draw(color);
    buffer[e.n] = '\0';
  }
  input_context_restore(&saved);
  cursor_set(e.row, e.column);
  if (cursor) *cursor = e.c;
  return key;
}

int edit_text(int row, int column, char* buffer, int max_length, const int* exit_keys, void (*on_f10)(int cursor),
              int char_class) {
  int cursor = 0;
  const int m = std::abs(max_length);
  // Passing the full length as width gives a single row, and keep 0 lets the first typed character
  // replace the old text unless insert mode is on. max_length keeps its sign for upper casing.
  return line_edit(row, column, buffer, nullptr, max_length, exit_keys, on_f10, char_class, &cursor, ROLE_VALUE, 0, 1,
                   m);
}

int line_edit_insert_mode() { return edit_switches.insert_mode ? 1 : 0; }
void line_edit_insert_mode_set(int on) { edit_switches.insert_mode = on != 0; }

void line_edit_reset() { edit_switches = line_edit_state{}; }
