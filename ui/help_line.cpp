// Drawing the help line with its {hot} markup.
#include "ui/help_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/screen_text.h"

namespace {

// Keeps one line of marked-up text and paints it cell by cell on a single screen row, switching
// between two role colours at the braces. The stored copy is shared by the calls: showing a text
// replaces it, the getter hands it out with its braces, and the working mark is written into it as
// well as onto the screen.
struct help_line_state {
  char help_line_text[256] = {};
  int help_row = 1;
};
help_line_state help;

}  // namespace

void ui_help_line_show(const char* text) {
  std::snprintf(help.help_line_text, sizeof help.help_line_text, "%s", text ? text : "");
  const int columns = screen_columns();
  const int plain = color_role_color(ROLE_NOTE), hot = color_role_color(ROLE_VALUE);
  int column = 0;
  bool in_braces = false;
  // The screen width limits the drawing, not the stored text. Braces take no cell, so "{Esc} quit"
  // fills 8 columns; a second "{" inside braces is drawn as a character.
  for (const char* p = help.help_line_text; *p && column < columns; ++p) {
    if (*p == '{' && !in_braces) {
      in_braces = true;
    } else if (*p == '}' && in_braces) {
      in_braces = false;
    } else {
      screen_put_char(help.help_row, column++, static_cast<unsigned char>(*p), in_braces ? hot : plain);
    }
  }
  if (column < columns) screen_fill_cells(help.help_row, column, help.help_row, columns - 1, plain);
}

const char* ui_help_line_text() { return help.help_line_text; }

void ui_help_line_mark(int mark) {
  // "working..." and its blank come first.
  const int column = static_cast<int>(std::strlen(TXT_WORKING)) + 1;
  // The text must run past the column, so the mark replaces a character and not the closing NUL.
  if (std::strncmp(help.help_line_text, TXT_WORKING, std::strlen(TXT_WORKING)) == 0 &&
      static_cast<int>(std::strlen(help.help_line_text)) > column)
    help.help_line_text[column] = static_cast<char>(mark);
  cursor_push();
  color_push();
  color_role_set(ROLE_WORKING);
  cursor_set(help.help_row, column);
  text_printf("%c", mark);
  color_pop();
  cursor_pop();
}

void help_row_set(int row) { help.help_row = row; }
int help_row_get() { return help.help_row; }

void help_line_reset() { help = help_line_state{}; }
