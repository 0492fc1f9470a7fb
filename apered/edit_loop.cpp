// The description edit loop: the line editor over the whole description in
// the four editor rows, a compile after every return from it, the shape
// drawn (or the view run after Enter), and the cursor put where the scanner
// stopped after a failed compile.
#include "apered/edit_loop.h"

#include <algorithm>
#include <string>

#include "aper/cap_format.h"
#include "aper/generator.h"
#include "aper/scanner.h"
#include "apered/editor_screen.h"
#include "apered/editor_state.h"
#include "apered/shape_view.h"
#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "ui/color_roles.h"
#include "ui/key_codes.h"
#include "ui/line_edit.h"
#include "ui/screen_text.h"

// Editing, compiling and drawing all work on the one text in editor_state. line_edit changes it;
// compile_and_place then either lets the shape be drawn or moves the shared cursor from which the
// next line_edit starts. The compile stands ahead of the editor in the loop, so a text already
// present is drawn before a key is read.
const char* const TXT_EDIT_STATUS =
    "{ESC} for Files menu - {Enter} for zoom, grid, etc. - {CtrlEnter} for redraw";

namespace {

constexpr int EDIT_ROLE = 5;
constexpr int KEY_NOTHING_YET = 0;

// Text starts in column 1, so one column is lost: 80 screen columns give 79 characters a row.
int editor_width() { return screen_columns() - 1; }

}  // namespace

int compile_and_place() {
  compile_description(editor_state.description_text);
  if (compiled_aperture()[CAP_OFFSET_VALID] == CAP_VALID) return 1;
  // The clamp keeps the cursor within the text; the length itself is allowed and means just after
  // the last character.
  editor_state.edit_cursor = std::clamp(scan_position(), 0, description_length());
  return 0;
}

void editor_text_show() {
  const int width = editor_width();
  if (width <= 0) return;
  const int length = description_length();
  const int cursor_row = std::min(editor_state.edit_cursor, std::max(length, 0)) / width;
  // With 79 characters a row, cursor 400 lies in row 5; four visible rows then start at row 2,
  // that is at character 158.
  const int top = std::max(0, cursor_row - (EDITOR_ROWS - 1));
  const int color = color_role_color(EDIT_ROLE);
  for (int i = 0; i < EDITOR_ROWS; ++i) {
    std::string line(static_cast<size_t>(width), ' ');
    const int start = (top + i) * width;
    for (int j = 0; j < width && start + j < length; ++j)
      line[static_cast<size_t>(j)] = editor_state.description_text[start + j];
    screen_put_text(EDITOR_FIRST_ROW + i, 1, line.c_str(), width, color);
  }
}

void edit_description() {
  help_line("%s", TXT_EDIT_STATUS);
  static const int exit_keys[] = {KEY_ENTER, 0};
  int key = KEY_NOTHING_YET;
  color_push();
  for (;;) {
    // Esc skips the compile, so the compiled aperture may be older than the text when the loop
    // ends.
    if (key != KEY_ESC) {
      if (compile_and_place()) {
        view_needs_redraw = 1;
        show_aperture(key == KEY_ENTER);
      }
    }
    if (key == KEY_ESC) break;
    color_role_set(EDIT_ROLE);
    key = line_edit(EDITOR_FIRST_ROW, 1, editor_state.description_text, editor_state.undo_text,
                    -DESCRIPTION_LIMIT, exit_keys, nullptr, EDIT_ANY, &editor_state.edit_cursor, EDIT_ROLE, 1,
                    EDITOR_ROWS, editor_width());
    editor_state.text_edited = 1;
  }
  color_pop();
}
