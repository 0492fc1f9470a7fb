// The viewer's entry, exit, command loop, key table and menus.
#include "viewer/viewer_loop.h"

#include <cstring>

#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/menus.h"
#include "ui/pointer_mouse.h"
#include "ui/windows.h"
#include "viewer/aperture_listing.h"
#include "viewer/command_settings.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_forms.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/mark_items.h"
#include "viewer/query_window.h"
#include "viewer/setup_screen.h"
#include "viewer/render_layers.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_cursor.h"
#include "viewer/viewer_forms.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_zoom.h"

namespace {

// ---- Commands of the query and edit screens -----------------------------
//
// Each row binds one key to its command; each returns 1 when a redraw is
// needed. They read the viewer's units, user origin and snap grid from
// command_settings, which is brought up to date before every one.

int mirror_x_command() { return mirror_command(0); }
// The command table takes functions without arguments, so these two wrappers fix the axis.
int mirror_y_command() { return mirror_command(1); }

// The key is compared exactly, after read_viewer_key has folded letters to upper case, so letter
// rows must be upper case.
struct command_row {
  int key;
  int (*run)();
};

// viewer_dispatch looks here before its own switch, so a key in this table hides a case for the
// same key there. The 'S' row must stay: viewer_setup uses its lookup without testing for null.
const command_row SCREEN_COMMANDS[] = {
    {'Q', query_command},      {KEY_F3, query_command},   {KEY_CTRL_N, nearest_command},
    {KEY_F10, list_apertures}, {'U', undo_command},       {'S', setup_layers},
    {'O', offset_command},     {'R', rotate_command},     {'X', mirror_x_command},
    {'Y', mirror_y_command},
};

void command_settings_update() {
  command_settings_record& c = command_settings;
  c.display_units = viewer_display_units();
  c.user_origin_x = viewer_config.user_origin_x;
  c.user_origin_y = viewer_config.user_origin_y;
  c.snap_grid = viewer_state.snap_grid;
  // Lent for one command only; run_screen_command takes it back when the command returns.
  c.panel_redraw = viewer_layer_list_show;
}

// Runs a screen command with the ended window's box off the picture (the
// command's own marked window takes its place); the box comes back when
// the window is still waiting.
int run_screen_command(const command_row& row) {
  command_settings_update();
  viewer_ready_hide();
  const int r = row.run();
  command_settings.panel_redraw = nullptr;  // the panel is the viewer's only while it runs a command
  viewer_ready_show();
  // Has viewer_command_loop write the status again after the command.
  viewer_screen.status_changed = 1;
  return r;
}

// Null means the key is not a screen command, and viewer_dispatch goes on to the digits and its
// switch.
const command_row* screen_command(int key) {
  for (const command_row& r : SCREEN_COMMANDS)
    if (r.key == key) return &r;
  return nullptr;
}

// ---- Keys accepted while dragging ---------------------------------------

const int PAN_KEYS[] = {KEY_MOTION, KEY_HOME,   KEY_END, KEY_PGUP, KEY_PGDN,    KEY_UP,      KEY_DOWN, KEY_LEFT,
                        KEY_RIGHT,  'F',        KEY_DRAG_END_MIDDLE, 'P', KEY_F1, KEY_F2, KEY_CTRL_F1, KEY_CTRL_F2,
                        'Z',        KEY_CTRL_G, 'G',     'J',      KEY_ALT_J,   KEY_ESC};
// While a window is being marked, read_viewer_key drops keys that are not listed here. Cursor and
// grid keys stay usable, '+' and '-' end the window before zooming, and Esc can still ask to
// leave. The screen commands and the digits are absent.
const int WINDOW_KEYS[] = {KEY_MOTION,  KEY_HOME,       KEY_END,           KEY_PGUP,      KEY_PGDN,
                           KEY_UP,      KEY_DOWN,       KEY_LEFT,          KEY_CTRL_W,    KEY_RIGHT,
                           'F',         KEY_DRAG_END_LEFT, KEY_DRAG_MIDDLE, KEY_DRAG_END_MIDDLE, '+',
                           '-',         KEY_ALT_MINUS,  KEY_GREY_MINUS,    KEY_F1,        KEY_F2,
                           KEY_CTRL_F1, KEY_CTRL_F2,    'Z',               KEY_CTRL_G,    'G',
                           'J',         KEY_ALT_J,      KEY_ESC};

// ---- The top pop-up menu -------------------------------------------------

const menu_item TOP_MENU[] = {
    {"Help", "help for viewing/editing", 'H'},
    {"Edit", "mark, copy, insert, etc", 'E'},
    {"Zoom", "zoom in, out", 'Z'},
    {"Draw", "redraw, set drawing style, etc", 'D'},
    {"Grid", "set grid, snap to grid, etc", 'G'},
    {"Jump", "jump, nearest, etc", 'J'},
    {"Misc", "save, query, etc", 'M'},
    {"Quit", "return to Layer List", 'Q'},
};
// The row order matters: Help must be first and Quit last, because Left and Right in
// viewer_top_menu wrap among the rows between them. With eight rows TOP_QUIT is 7 and the
// sub-menus are 1 to 6.
constexpr int TOP_COUNT = static_cast<int>(sizeof TOP_MENU / sizeof TOP_MENU[0]);
constexpr int TOP_HELP = 0;
constexpr int TOP_QUIT = TOP_COUNT - 1;

// The last field of a row is the key viewer_top_menu pushes, so a menu choice runs the same code
// as the key itself. The row counts of these menus are written out in sub_menu_of and must change
// with them.
const menu_item ZOOM_MENU[] = {
    {"zoom in {(+ or ClickLeft)}", "zoom on cursor or window", '+'},
    {"zoom out {(- or ClickRight)}", "previous zoom", '-'},
    {"unzoom", "goes to initial zoom", KEY_ALT_MINUS},
};
const menu_item DRAW_MENU[] = {
    {"reDraw now", "regenerate the screen", 'D'},
    {"control draw", "Sets drawing mode and autoDraw", KEY_CTRL_D},
    {"Label", "label data by aperture position", 'L'},
    {"Wait", "redraw, wait between layers", 'W'},
    {"Aspect Ratio", "adjusts for the height/width ratio of your computer's display", KEY_CTRL_A},
};
const menu_item GRID_MENU[] = {
    {"step grid+", "larger cursor steps", KEY_F1},
    {"step grid-", "smaller cursor steps", KEY_F2},
    {"\\snap grid+", "larger snap grid", KEY_CTRL_F1},
    {"snap grid-", "smaller snap grid", KEY_CTRL_F2},
    {"cursor to Grid", "align cursor to snap grid", 'G'},
    {"Freehand on/off", "toggle freehand/grid mouse moves", 'F'},
    {"\\grid marks", "turn grid markers on/off", KEY_CTRL_G},
    {"alter Grid", "define a custom grid", KEY_ALT_G},
    {"\\Zero rel", "clear the Relative display", 'Z'},
    {"zero user", "reset the user coordinate system origin", KEY_ALT_Z},
    {"units", "set display units mm/inch", KEY_CTRL_U},
};
const menu_item JUMP_MENU[] = {
    {"Jump", "move cursor to user X,Y", 'J'},
    {"Jump relative", "move cursor to relative X,Y", KEY_ALT_J},
    {"Nearest", "snap cursor to nearest entity", KEY_CTRL_N},
};
const menu_item MISC_MENU[] = {
    {"Save", "save current work to disk", KEY_F6},
    {"Query", "identify all marked data", 'Q'},
    {"Bed size", "set plotter extents", KEY_CTRL_B},
    {"list apertures", "shows the contents of a selected aperture list", KEY_F10},
};

// Static storage, because sub_menu_of returns a pointer to it that must outlast the call.
menu_item edit_menu[EDIT_MENU_ROWS];

struct sub_menu {
  const menu_item* items;
  int count;
};

sub_menu sub_menu_of(int top) {
  // Copies the edit rows into the menu's own item type, on each call and whichever sub-menu is
  // asked for.
  for (int i = 0; i < EDIT_MENU_ROWS; ++i)
    edit_menu[i] = {EDIT_MENU[i].label, EDIT_MENU[i].help, static_cast<int16_t>(EDIT_MENU[i].key)};
  switch (top) {
    case 1: return {edit_menu, EDIT_MENU_ROWS};
    case 2: return {ZOOM_MENU, 3};
    case 3: return {DRAW_MENU, 5};
    case 4: return {GRID_MENU, 11};
    case 5: return {JUMP_MENU, 3};
    case 6: return {MISC_MENU, 4};
    // Help and Quit have no sub-menu; viewer_top_menu deals with them before it gets here.
    default: return {nullptr, 0};
  }
}

// ---- Keys -----------------------------------------------------------------

void close_menu_window(int handle) {
  // The callers start their handles at -1, so a window that was never opened is skipped.
  if (handle >= 0) window_close(handle);
}

// Changes only 'a' to 'z'; codes outside that range, such as the function keys, pass unchanged.
int fold(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

int read_viewer_key() {
  for (;;) {
    // Checked before each read, so the reminder can come up between any two keys. It counts as a
    // note that lasts until the next key.
    if (viewer_save_reminder()) viewer_screen.status_transient = 1;
    const int key = fold(key_read());
    // A note on the help line stays until this key; then the status again.
    if (viewer_screen.status_transient) {
      viewer_screen.status_transient = 0;
      viewer_screen.status_changed = 1;
    }
    // A key refused here is consumed and the next one read. If both modes are on, a key has to be
    // in both lists.
    if (view_state.window_mode && !viewer_key_accepted(key, 0)) continue;
    if (edit_state.drag_mode == DRAG_PAN && !viewer_key_accepted(key, 1)) continue;
    return key;
  }
}

// Only sets the flag. viewer_command_loop sees it after the dispatch and returns to viewer_run,
// which draws the view or, on Esc, leaves.
void redraw() { redraw_state.redraw_needed = 1; }

// Esc: the question, then leave (1) or go on (0).
int leave_asked() {
  viewer_marked_hide();
  view_cursor_overlays_hide();
  if (edit_state.drag_mode != DRAG_NONE) {
    // The drag is dropped, not completed: neither pan_end nor shift_end is called, so this holds
    // even when the answer is to stay.
    edit_state.drag_mode = DRAG_NONE;
    view_state.pan_mode = 0;
    viewer_screen.status_changed = 1;
  }
  if (view_state.window_mode) {
    // Cleared directly and not through window_toggle, which is how a window is ended normally.
    view_state.window_mode = 0;
    window_marking_restore();
  }
  // If the user stays, this makes viewer_command_loop show the hidden cursor overlays again.
  viewer_screen.cursor_moved = 1;
  message_note("Press ESC again to exit");
  // Read directly, past the filters of read_viewer_key. A key other than Esc means stay and is
  // used up by the answer.
  const int key = key_read();
  message_close();
  if (key == KEY_ESC) return 1;
  viewer_marked_show();
  return 0;
}

// Turns the keypad into a direction with Y growing upward. The corner keys move both ways at once:
// Home gives -1, 1 and PgDn gives 1, -1.
void arrow(int key) {
  int dx = 0, dy = 0;
  if (key == KEY_LEFT || key == KEY_HOME || key == KEY_END) dx = -1;
  if (key == KEY_RIGHT || key == KEY_PGUP || key == KEY_PGDN) dx = 1;
  if (key == KEY_UP || key == KEY_HOME || key == KEY_PGUP) dy = 1;
  if (key == KEY_DOWN || key == KEY_END || key == KEY_PGDN) dy = -1;
  move_cursor_steps(dx, dy);
}

void end_window_first() {
  // The test is needed because window_toggle starts a window when none is being marked.
  if (view_state.window_mode) window_toggle();
}

// Maps mouse events to key codes, so that viewer_dispatch handles mouse and keyboard alike: a left
// click arrives as '+', a right click as '-'. It overwrites the shared input context, which
// viewer_run therefore saves beforehand and restores on leaving.
void set_input_context() {
  input_context& c = input_context_current;
  c.click_keys[CLICK_LEFT] = '+';
  c.click_keys[CLICK_RIGHT] = '-';
  c.click_keys[CLICK_MIDDLE] = KEY_CTRL_M;
  for (int& k : c.motion_keys) k = KEY_MOTION;
  c.drag_start_keys[DRAG_LEFT] = KEY_DRAG_LEFT;
  c.drag_start_keys[DRAG_RIGHT] = KEY_DRAG_RIGHT;
  c.drag_start_keys[DRAG_MIDDLE] = KEY_DRAG_MIDDLE;
  c.drag_end_keys[DRAG_LEFT] = KEY_DRAG_END_LEFT;
  c.drag_end_keys[DRAG_RIGHT] = KEY_DRAG_END_RIGHT;
  c.drag_end_keys[DRAG_MIDDLE] = KEY_DRAG_END_MIDDLE;
  c.attached_menu = nullptr;
  c.attached_count = 0;
}

}  // namespace

int viewer_key_accepted(int key, int pan) {
  const int* keys = pan ? PAN_KEYS : WINDOW_KEYS;
  // The sizes are taken from the arrays themselves; `keys` is a pointer and would give the wrong
  // count.
  const size_t count = pan ? sizeof PAN_KEYS / sizeof PAN_KEYS[0] : sizeof WINDOW_KEYS / sizeof WINDOW_KEYS[0];
  for (size_t i = 0; i < count; ++i)
    if (keys[i] == key) return 1;
  return 0;
}

int viewer_setup() {
  // Runs the same table row as the S key, with the same preparation and clean-up. The caller gets
  // the redraw answer, as no redraw flag is set here.
  const int r = run_screen_command(*screen_command('S'));
  viewer_layer_list_show();
  return r;
}

// Runs no command itself: the choice is pushed as a key, which the next read_viewer_key picks up.
// The top window stays open while sub-menus come and go, and `top` is handed back to the menu so
// that it reopens on the last group.
void viewer_top_menu() {
  int top_window = -1;
  int top = 0;
  for (;;) {
    const int chosen = menu_choose(TOP_MENU, TOP_COUNT, &top_window, top, 2, 2, 1);
    if (chosen < 0) break;
    top = chosen;
    if (top == TOP_HELP) {
      key_push('H');
      break;
    }
    if (top == TOP_QUIT) {
      // This key leaves at once, whereas KEY_ESC would bring up the question of leave_asked.
      key_push(KEY_VIEWER_LEAVE);
      break;
    }
    // The sub-menu beside its item; Left and Right go to the neighbours.
    bool done = false;
    for (;;) {
      const sub_menu m = sub_menu_of(top);
      int sub_window = -1;
      const int item = menu_choose(m.items, m.count, &sub_window, 0, 2 + top, 10, 0);
      // Closed before the result is looked at, so choosing, moving sideways and cancelling all
      // leave no sub-menu window behind.
      close_menu_window(sub_window);
      if (item >= 0) {
        key_push(m.items[item].key);
        done = true;
        break;
      }
      if (item == MENU_LEFT || item == MENU_RIGHT) {
        top += item == MENU_LEFT ? -1 : 1;
        // Wraps past Help and Quit: Left from Edit (1) reaches 0 and becomes Misc (6), Right from
        // Misc reaches 7 and becomes Edit.
        if (top <= TOP_HELP) top = TOP_QUIT - 1;
        if (top >= TOP_QUIT) top = TOP_HELP + 1;
        continue;
      }
      break;  // cancelled: back to the top menu
    }
    if (done) break;
  }
  close_menu_window(top_window);
  viewer_screen.status_changed = 1;
}

int viewer_first_use() {
  // The settings in the first block are made once, until first_use_done is cleared; the grid
  // defaults below depend only on g0 and are tested on every call.
  const int first = viewer_state.first_use_done ? 0 : 1;
  if (first) {
    set_editing_mode(EDIT_BOTH);
    edit_state.editing_mode = EDIT_BOTH;
    draw_settings.zoom_capture = viewer_config.zoom_capture;
    std::strcpy(edit_state.edit_layers_text, "all");
    viewer_state.first_use_done = 1;
  }
  if (viewer_config.g0 == 0) {
    static const int32_t TENTH_THOUSANDTH[3] = {2540, 100, 2};
    // viewer_display_units must be 0, 1 or 2 here, as it indexes the three values directly.
    viewer_config.g0 = TENTH_THOUSANDTH[viewer_display_units()];
    // The multipliers alternate 5, 2, 5, 2, so two levels make a factor of ten: from 2540 the
    // grids are 12700, 25400, 127000.
    for (int i = 0; i < VIEWER_GRID_MULTIPLIERS; ++i) viewer_config.grid_multipliers[i] = i % 2 ? 2 : 5;
  }
  return first;
}

// Tries the screen commands, then the digits, then the switch. The returned key matters only when
// a redraw was asked for: viewer_command_loop then passes it to viewer_run, which ends the session
// on KEY_ESC and otherwise draws again.
int viewer_dispatch(int key) {
  if (const command_row* command = screen_command(key)) {
    if (run_screen_command(*command)) redraw();
    return key;
  }
  if (key >= '1' && key <= '9') {
    // Kept for later commands; '-' hands it to zoom_out.
    view_state.multiplier = key - '0';
    return key;
  }
  switch (key) {
    case '+':
      end_window_first();
      if (zoom_in()) redraw();
      break;
    case '-':
      end_window_first();
      if (zoom_out(view_state.multiplier)) redraw();
      break;
    case KEY_ALT_MINUS:
    case KEY_GREY_MINUS:
      end_window_first();
      // Passes the whole zoom depth where '-' passes the multiplier.
      if (zoom_out(viewer_zoom.depth)) redraw();
      break;
    case KEY_UP: case KEY_DOWN: case KEY_LEFT: case KEY_RIGHT:
    case KEY_HOME: case KEY_END: case KEY_PGUP: case KEY_PGDN:
      arrow(key);
      break;
    case KEY_MOTION:
      move_cursor_mouse(pointer_dx, pointer_dy);
      break;
    // Ctrl W and P act as the drag they stand for at once (a key pushed
    // back would come after the keys of a playback file still to come).
    case KEY_CTRL_W:
      key_push(view_state.window_mode ? KEY_DRAG_END_LEFT : KEY_DRAG_LEFT);
      break;
    case KEY_DRAG_LEFT:
      // Start and end of the drag test the mode in opposite ways, so a repeated start or a stray
      // end cannot flip the window the wrong way.
      if (!view_state.window_mode) window_toggle();
      break;
    case KEY_DRAG_END_LEFT:
      if (view_state.window_mode) window_toggle();
      break;
    case 'P':
      key_push(edit_state.drag_mode == DRAG_PAN ? KEY_DRAG_END_MIDDLE : KEY_DRAG_MIDDLE);
      break;
    case KEY_DRAG_MIDDLE:
      if (edit_state.drag_mode == DRAG_NONE) pan_start();
      break;
    case KEY_DRAG_END_MIDDLE:
      if (pan_end()) redraw();
      break;
    case KEY_DRAG_RIGHT:
      if (edit_state.drag_mode == DRAG_NONE) shift_start();
      break;
    case KEY_DRAG_END_RIGHT:
      if (shift_end()) redraw();
      break;
    case KEY_CTRL_M:
    case KEY_POPUP:
      viewer_top_menu();
      break;
    case 'H': case '?': case '/':
      viewer_help();
      break;
    case 'D':
      redraw();
      break;
    case 'W':
      // Set before the redraw is asked for, so that it is in force when viewer_run draws.
      redraw_state.wait_mode = 1;
      redraw();
      break;
    case 'L':
      redraw_state.wait_mode = 1;
      redraw_state.label_mode = 1;
      redraw();
      break;
    case KEY_CTRL_D:
      if (draw_settings_form()) redraw();
      break;
    case KEY_CTRL_A:
      if (aspect_command()) redraw();
      break;
    case KEY_CTRL_B:
      if (bed_size_form()) redraw();
      break;
    case KEY_F1: grid_level_step(0, 1); break;
    case KEY_F2: grid_level_step(0, 0); break;
    case KEY_CTRL_F1: grid_level_step(1, 1); break;
    case KEY_CTRL_F2: grid_level_step(1, 0); break;
    case 'G': cursor_to_grid(); break;
    case KEY_CTRL_G: grid_marks_toggle(); break;
    case KEY_ALT_G: alter_grid(); break;
    case 'F': freehand_toggle(); break;
    case 'Z': zero_relative(); break;
    case KEY_ALT_Z: zero_user(); break;
    case KEY_CTRL_U: units_toggle(); break;
    case 'J': jump(0); break;
    case KEY_ALT_J: jump(1); break;
    case KEY_F6: viewer_save_work(); break;
    case KEY_ESC:
      // To leave, the redraw flag is needed as well, since viewer_command_loop returns only when
      // it is set. Otherwise the key becomes 0, so a refused Esc is not reported as one.
      if (leave_asked()) redraw();
      else key = 0;
      break;
    case KEY_VIEWER_LEAVE:
      viewer_overlays_hide();
      edit_state.drag_mode = DRAG_NONE;
      view_state.pan_mode = 0;
      view_state.window_mode = 0;
      // Reported as Esc, the key viewer_run ends on. The drag and window modes are cleared first
      // because the question, which would clear them, is skipped.
      key = KEY_ESC;
      redraw();
      break;
    default:
      break;  // keys without a binding are ignored
  }
  return key;
}

int viewer_command_loop() {
  viewer_screen_record& s = viewer_screen;
  bool first = true;
  for (;;) {
    // Cleared on each pass, so a request already served cannot end the loop again.
    redraw_state.redraw_needed = 0;
    // The first pass shows the cursor and readouts even if nothing has moved.
    if (s.cursor_moved || first) {
      view_cursor_overlays_show();
      viewer_readouts_show();
      viewer_state.crosshair_x = view_state.cursor_x;
      viewer_state.crosshair_y = view_state.cursor_y;
      if (view_state.drag_shown) {
        viewer_state.band[0] = view_state.drag_x1;
        viewer_state.band[1] = view_state.drag_y1;
        viewer_state.band[2] = view_state.drag_x2;
        viewer_state.band[3] = view_state.drag_y2;
      }
      s.cursor_moved = 0;
      first = false;
    }
    if (s.status_changed) viewer_status_show();
    // Comes after the status line, so that the halt note is not overwritten by it; as a transient
    // note it stays until the next key.
    if (redraw_state.halt_requested) {
      redraw_state.halt_requested = 0;
      help_line(">> HALT <<");
      s.status_transient = 1;
    }
    const int key = viewer_dispatch(read_viewer_key());
    if (redraw_state.redraw_needed) return key;
  }
}

int viewer_run(int reset_view) {
  // Done before anything is changed: if an aperture set is not loaded, returning 0 leaves no
  // screen or input state to undo.
  for (int i = LAYER_COUNT - 1; i >= 0; --i)
    if (!check_aperture_set_loaded(i)) return 0;
  input_context saved;
  input_context_save(&saved);
  const int help_row = help_row_get();
  graphics_enter();
  help_row_set(0);
  viewer_layout();
  viewer_area_clip();
  // From here on grid_level_apply may draw; without the flag it would not show the marks or the
  // panel's grid rows.
  viewer_screen.running = 1;
  viewer_redraw_services_begin();
  viewer_save_reminder();
  // Must come before the grid calls below, since it fills in g0 and the multipliers when g0 is 0.
  viewer_first_use();
  view_state.world_limit_min = -EDIT_COORDINATE_LIMIT;
  view_state.world_limit_max = EDIT_COORDINATE_LIMIT;
  if (reset_view) initial_view();
  recount_edit_enabled(1);
  // The starting grid levels are chosen again only after a view reset or a change of units since
  // the last exit. The view is applied first because grid_initial_levels reads the world window.
  if (viewer_state.view_reset_pending || viewer_config.display_units != viewer_state.exit_units) {
    viewer_view_apply();
    grid_initial_levels();
  }
  // A session starts with no drag or window under way, else read_viewer_key would filter its first
  // keys.
  view_state.window_mode = 0;
  view_state.pan_mode = 0;
  edit_state.drag_mode = DRAG_NONE;
  redraw_state.label_mode = 0;
  viewer_screen.status_changed = 1;
  viewer_screen.cursor_moved = 1;
  set_input_context();
  viewer_view_apply();
  grid_level_apply(0);
  grid_level_apply(1);
  viewer_panel_draw();
  int key = 0;
  do {
    // A message left open would be put back over the new picture.
    message_close();
    redraw_view();
    viewer_screen.status_changed = 1;
    // Returns once a key asks for a redraw, so each pass draws the picture once and then serves
    // keys. 'D' leads to another pass, a confirmed Esc ends the loop.
    key = viewer_command_loop();
  } while (key != KEY_ESC);
  viewer_overlays_forget();
  viewer_redraw_services_end();
  viewer_screen.running = 0;
  // The graphics mode, help row and input context taken over at the start are given back here; an
  // early return added above would have to do the same.
  graphics_leave();
  help_row_set(help_row);
  input_context_restore(&saved);
  // Kept for the comparison at the next entry.
  viewer_state.exit_units = viewer_config.display_units;
  return 1;
}
