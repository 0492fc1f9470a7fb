// The shape view: the compiled aperture drawn in the drawing area with its
// axes, and with `navigate` the view loop (zoom, pan, grid, cursor, jumps,
// read-outs, the view menu and its help, Query, aspect calibration). Owns
// `view_needs_redraw` and the view menu table.
#include "apered/shape_view.h"

#include <cstdio>
#include <string>

#include "aper/cap_format.h"
#include "aper/generator.h"
#include "apered/editor_frame.h"
#include "apered/editor_screen.h"
#include "apered/editor_state.h"
#include "apered/shape_draw.h"
#include "apered/shape_query.h"
#include "core/messages.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "ui/color_roles.h"
#include "ui/display_dialogs.h"
#include "ui/forms.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

// Set when the picture no longer matches the view, and kept between calls, so coming back to an
// unchanged view costs no redraw. `show_aperture` prepares the view and the input context, then
// loops: redraw if needed, show overlays and read-outs, read a key and pass it to `view_key`.
// Mouse clicks and motion are mapped to key codes, so they take the same path as the keyboard.
// Query leaves by storing a text position and pushing Esc, which the loop then reads like a typed
// one.
int view_needs_redraw = 1;

namespace {

const char* const TXT_VIEW_HINT = "{CLickCenter} or {Ctrl M} for menu";
const char* const TXT_JUMP_HELP = "new location this axis";

struct help_row {
  const char* keys;
  const char* text;
};
const help_row VIEW_HELP_ROWS[] = {
    {"CtrlM/ClickCenter", "pop up {menu}"},
    {"CtrlW/DragLeft", "make a {Window} for zoom"},
    {"P/DragCenter", "{pan} the display"},
    {"1...9", "set zoom/move {multiplier}"},
};

// The help window: the introduction, then the direct actions with their
// keys right-aligned to column 17 and the text from column 20.
void view_help() {
  const int count = static_cast<int>(sizeof VIEW_HELP_ROWS / sizeof VIEW_HELP_ROWS[0]);
  const int top = 4;
  // With 4 rows the window runs from row 4 to row 13. Inside the frame that gives 8 lines: three
  // for the introduction, one blank and four for the actions.
  const int handle = window_open_centred(top, top + 3 + count + 2, 54, ROLE_VALUE);
  if (handle < 0) return;
  window_printf(handle, "%s", VIEW_HELP_INTRO);
  for (int i = 0; i < count; ++i) {
    window_goto(handle, 4 + i, 0);
    // The 18-character field fills columns 0 to 17 and two blanks follow, so the text begins in
    // column 20.
    window_printf(handle, "%18s  ", VIEW_HELP_ROWS[i].keys);
    const window* w = window_get(handle);
    // `menu_draw_text` draws at the screen cursor and knows no window, so the window position is
    // converted by adding the window's corner and 1 for the frame.
    cursor_set(w->top + 1 + 4 + i, w->left + 1 + 20);
    menu_draw_text(VIEW_HELP_ROWS[i].text, 30, ROLE_VALUE, ROLE_NOTE);
  }
  // Whatever key is pressed closes the help and is used up; the view does not act on it.
  key_read();
  window_close(handle);
}

// The two-field jump form: absolute (the cursor's position as defaults) or
// relative (offsets from the cursor, 0 by default).
void jump(int relative) {
  const view_readout now = view_readouts();
  // The form edits these variables through the pointers in `fields`, so they hold the defaults
  // before it and the entries after it.
  double x = relative ? 0 : now.abs_x;
  double y = relative ? 0 : now.abs_y;
  form_field fields[] = {
      {&x, FIELD_DOUBLE, 66, "X", TXT_JUMP_HELP, nullptr, nullptr, nullptr, nullptr},
      {&y, FIELD_DOUBLE, 66, "Y", TXT_JUMP_HELP, nullptr, nullptr, nullptr, nullptr},
  };
  // A negative result leaves the cursor and the view alone.
  if (form_run(fields, 2, relative ? "Jump relative" : "Jump") < 0) return;
  if (view_jump(x, y, relative)) view_needs_redraw = 1;
}

// Query: the command that drew the item under the cursor opens in the editor.
void query() {
  const int position = query_hit(view_state.cursor_x, view_state.cursor_y);
  // Position 0 means nothing was hit, and the view simply goes on.
  if (position == 0) return;
  editor_state.edit_cursor = position;
  // Leaving by way of the key loop lets `show_aperture` hide the overlays and restore the input
  // context as usual.
  key_push(KEY_ESC);
}

// One key of the view; 1 when it asks to leave.
int view_key(int key) {
  // Only actions that may alter the picture report through this. Cursor moves leave it 0, and the
  // loop then refreshes just the overlays and read-outs.
  int changed = 0;
  switch (key) {
    case KEY_ESC:
      return 1;
    case 'H': case 'h': case '?': case '/':
      view_help();
      break;
    case '+':
      changed = view_zoom_in();
      break;
    case '-':
      changed = view_zoom_out(view_state.multiplier);
      break;
    case KEY_ALT_MINUS:
      changed = view_unzoom();
      break;
    case 'Q': case 'q': case KEY_F3:
      query();
      break;
    case KEY_F1:
      changed = view_step_grid(1);
      break;
    case KEY_F2:
      changed = view_step_grid(0);
      break;
    case 'G': case 'g':
      view_snap_to_grid();
      break;
    case KEY_CTRL_G:
      view_grid_marks_toggle();
      break;
    case 'F': case 'f':
      view_toggle_freehand();
      break;
    case 'J': case 'j':
      jump(0);
      break;
    case KEY_ALT_J:
      jump(1);
      break;
    case 'Z': case 'z':
      view_zero_relative();
      break;
    case 'P': case 'p':
    // The start and the end of a drag call the same toggle, just as a first and second press of P
    // do.
    case KEY_DRAG_MIDDLE: case KEY_DRAG_END_MIDDLE:
      changed = view_pan_toggle();
      break;
    case KEY_CTRL_W:
    case KEY_DRAG_LEFT: case KEY_DRAG_END_LEFT:
      changed = view_window_toggle();
      break;
    case KEY_CTRL_A:
      // The calibration may have cleared the whole page.
      aspect_calibrate();
      editor_screen_refresh();
      view_apply();
      // Set without a test, because the picture must be drawn again even if the calibration
      // changed nothing.
      changed = 1;
      break;
    case KEY_UP: case KEY_DOWN: case KEY_LEFT: case KEY_RIGHT:
    case KEY_HOME: case KEY_END: case KEY_PGUP: case KEY_PGDN: {
      // Positive `dy` is up. The corner keys move diagonally: Home gives (-1, 1), PgUp (1, 1), End
      // (-1, -1) and PgDn (1, -1).
      int dx = 0, dy = 0;
      if (key == KEY_LEFT || key == KEY_HOME || key == KEY_END) dx = -1;
      if (key == KEY_RIGHT || key == KEY_PGUP || key == KEY_PGDN) dx = 1;
      if (key == KEY_UP || key == KEY_HOME || key == KEY_PGUP) dy = 1;
      if (key == KEY_DOWN || key == KEY_END || key == KEY_PGDN) dy = -1;
      view_move_cursor(dx, dy);
      break;
    }
    // All four motion directions arrive as this one code; the direction and distance are in the
    // pointer deltas.
    case KEY_MOTION:
      view_mouse_move(pointer_dx, pointer_dy);
      break;
    default:
      // The digit's value is the multiplier, so '7' gives 7; '0' is ignored.
      if (key >= '1' && key <= '9') view_set_multiplier(key - '0');
      break;
  }
  // Only ever set here, never cleared, so a redraw requested by `jump` survives although `changed`
  // is 0.
  if (changed) view_needs_redraw = 1;
  return 0;
}

void redraw() {
  shape_draw_picture(compiled_aperture(), static_cast<size_t>(cap_length()));
  // Drawing the picture clears the area and the grid marks with it. Without `navigate` this is the
  // only call that brings them back.
  if (view_state.grid_marks_on) view_overlays_show();
  view_needs_redraw = 0;
}

}  // namespace

const char* const VIEW_HELP_INTRO =
    "Most actions can be performed either directly or by\n using the pop-up menu.  The following actions can\n"
    " only be performed directly:";

// Each key code in the last column has a case in `view_key`; a new row needs one too.
const menu_item VIEW_MENU[] = {
    {"{H}elp {(?)}", "help for viewing", 'H'},
    {"\\zoom in {(+ or ClickLeft)}", "zoom on cursor or window", '+'},
    {"zoom out {(- or ClickRight)}", "previous zoom", '-'},
    {"unzoom {(Alt -)}", "goes to initial zoom", KEY_ALT_MINUS},
    {"{Q}uery", "locate text description for item under the cursor", 'Q'},
    {"\\step grid+ {(F1)}", "larger cursor steps", KEY_F1},
    {"step grid- {(F2)}", "smaller cursor steps", KEY_F2},
    {"snap to {G}rid", "align cursor to grid", 'G'},
    {"grid marks {(Ctrl G)}", "turn grid markers on/off", KEY_CTRL_G},
    {"{F}reehand on/off", "toggle freehand/grid mouse moves", 'F'},
    {"\\{J}ump", "move cursor to absolute X,Y", 'J'},
    {"Jump relative {(Alt J)}", "move cursor to relative X,Y", KEY_ALT_J},
    {"{Z}ero rel", "clear the Relative display", 'Z'},
    {"\\Exit", "return to text editing", KEY_ESC},
};
const int VIEW_MENU_COUNT = static_cast<int>(sizeof VIEW_MENU / sizeof VIEW_MENU[0]);

void show_aperture(int navigate) {
  // Nothing is drawn without a text or when the compiled image is not marked valid.
  if (editor_state.description_text[0] == '\0' || compiled_aperture()[CAP_OFFSET_VALID] != CAP_VALID) return;
  // The initial view is set up only after a change of units; otherwise the zoom and cursor of the
  // previous call are kept.
  if (units_changed()) {
    shape_view_units(unit_factor());
    // A box without width or height ends the call before the change is cleared, so the next call
    // tries again.
    if (!shape_initial_view(compiled_aperture())) return;
    pick_margin = view_state.view_scale;
    units_changed_clear();
    view_needs_redraw = 1;
  }
  input_context saved;
  // The caller's context is saved before the hint, menu and mouse keys are replaced. Every path
  // from here must reach the restore at the end.
  input_context_save(&saved);
  input_context_help("%s", TXT_VIEW_HINT);
  menu_attach(VIEW_MENU, VIEW_MENU_COUNT);
  input_context_current.click_keys[CLICK_LEFT] = '+';
  input_context_current.click_keys[CLICK_RIGHT] = '-';
  input_context_current.motion_keys[MOTION_LEFT] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_RIGHT] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_UP] = KEY_MOTION;
  input_context_current.motion_keys[MOTION_DOWN] = KEY_MOTION;
  for (;;) {
    message_close();
    if (view_needs_redraw) redraw();
    // Showing without navigation draws once, reads no key and leaves the cursor overlays off.
    if (!navigate) {
      view_cursor_overlays_hide();
      editor_readouts_show();
      break;
    }
    view_overlays_show();
    editor_readouts_show();
    if (view_key(key_read())) break;
  }
  view_cursor_overlays_hide();
  input_context_restore(&saved);
}

// Forces a redraw at the next show, without touching the zoom or the cursor.
void shape_view_reset() { view_needs_redraw = 1; }
