// The colour chooser: twelve lettered colour bars, one of which is chosen.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "ui/color_roles.h"
#include "ui/display_dialogs.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Shows a window of lettered colour bars and returns the colour picked. A row number links
// everything: color_row_of() finds the row of the current colour, draw_row() paints it with its
// letter, and COLOR_PALETTE turns the chosen row back into a colour. Esc, or a window that can't
// be opened, returns the colour passed in.
const char* const TXT_COLOR_TITLE = "set color...";
const char* const TXT_COLOR_HELP = "Select a color with the {arrow keys} or its {letter}, then press {Enter}";

// Indexed by row, not by colour. Each value from 0 to 15 occurs once, so a colour has a single
// row.
const uint8_t COLOR_PALETTE[COLOR_PALETTE_SIZE] = {0, 4, 9, 10, 14, 11, 13, 12, 1, 2, 5, 3, 6, 8, 7, 15};

namespace {

constexpr int CHOOSER_ROWS = 14;
constexpr int MIN_WIDTH = 10;
constexpr int BLOCK = 219;          // the bar of a colour
constexpr int CURRENT_BLOCK = 254;  // the bar of the row under the cursor
constexpr char GRAPHICS_BAR = '*';
constexpr char GRAPHICS_CURRENT_BAR = '+';

void draw_row(int handle, int row, bool current) {
  const window* w = window_get(handle);
  if (!w) return;
  const int screen_row = w->top + row;
  const int left = w->left + 1;
  const int room = w->right - w->left - 1;
  const int background = w->color >> 4;
  const char letter = static_cast<char>('A' + row - 1);
  screen_put_char(screen_row, left, ' ', w->color);
  screen_put_char(screen_row, left + 1, letter, w->color);
  screen_put_char(screen_row, left + 2, ' ', w->color);
  // Blank, letter, blank and the closing blank take 4 columns. The 12-character title gives a
  // width of 16, an inside of 14 and a bar of 10.
  const int bar = std::max(room - 4, 1);
  int ch = current ? CURRENT_BLOCK : BLOCK;
  if (screen_on_graphics()) ch = current ? GRAPHICS_CURRENT_BAR : GRAPHICS_BAR;
  const std::string text(static_cast<size_t>(bar), static_cast<char>(ch));
  // The shift binds before the OR: the palette colour is the low half and the window's background
  // the high half.
  screen_put_text(screen_row, left + 3, text.c_str(), bar, COLOR_PALETTE[row] | background << 4);
  screen_put_char(screen_row, left + 3 + bar, ' ', w->color);
}

}  // namespace

// Colour 12 is found at row 7, letter G. The clamp moves a colour outside the selectable rows to
// the nearest end.
int color_row_of(int value) {
  int row = value;
  for (int i = COLOR_PALETTE_SIZE - 1; i >= 0; --i)
    if (COLOR_PALETTE[i] == value) {
      row = i;
      break;
    }
  return std::clamp(row, static_cast<int>(COLOR_FIRST_ROW), static_cast<int>(COLOR_LAST_ROW));
}

int color_pick(int row, int column, int current) {
  const int title = static_cast<int>(std::strlen(TXT_COLOR_TITLE));
  const int width = std::max(title + 4, MIN_WIDTH);
  input_context saved;
  input_context_save(&saved);
  const int handle = window_open(row, column, row + CHOOSER_ROWS - 1, column + width - 1, ROLE_VALUE);
  if (handle < 0) {
    input_context_restore(&saved);
    return current;
  }
  window_title(handle, "%s", TXT_COLOR_TITLE);
  input_context_help("%s", TXT_COLOR_HELP);
  int at = color_row_of(current);
  for (int r = COLOR_FIRST_ROW; r <= COLOR_LAST_ROW; ++r) draw_row(handle, r, r == at);

  int chosen = -1;
  bool cancelled = false;
  while (chosen < 0 && !cancelled) {
    cursor_set(window_get(handle)->top + at, window_get(handle)->left + 2);
    const int key = key_read();
    int next = at;
    switch (key) {
      case KEY_DOWN: next = at + 1; break;
      case KEY_UP: next = at - 1; break;
      case KEY_HOME:
      case KEY_PGUP: next = COLOR_FIRST_ROW; break;
      case KEY_END:
      case KEY_PGDN: next = COLOR_LAST_ROW; break;
      case KEY_ENTER: chosen = at; break;
      case KEY_ESC: cancelled = true; break;
      default: {
        // Key codes outside 1 to 127 become 0, so only plain characters reach toupper().
        const int letter = key > 0 && key < 128 ? std::toupper(key) : 0;
        // Reverses the lettering in draw_row(): C is row 3, colour 10. A letter chooses at once,
        // without Enter.
        if (letter >= 'A' && letter < 'A' + COLOR_LAST_ROW) chosen = letter - 'A' + 1;
        break;
      }
    }
    next = std::clamp(next, static_cast<int>(COLOR_FIRST_ROW), static_cast<int>(COLOR_LAST_ROW));
    if (next != at) {
      draw_row(handle, at, false);
      draw_row(handle, next, true);
      at = next;
    }
  }
  window_close(handle);
  input_context_restore(&saved);
  // After Esc chosen is still -1 and must not be used as an index.
  return cancelled ? current : COLOR_PALETTE[chosen];
}
