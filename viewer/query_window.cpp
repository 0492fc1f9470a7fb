// The query list window, Query and Nearest.
#include "viewer/query_window.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "ui/color_roles.h"
#include "ui/help_line.h"
#include "ui/key_codes.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/list_print.h"
#include "ui/list_view.h"
#include "ui/prompts.h"
#include "ui/screen_text.h"
#include "ui/windows.h"
#include "viewer/aperture_listing.h"
#include "viewer/command_settings.h"
#include "viewer/edit_state.h"
#include "viewer/marked_window.h"
#include "viewer/mark_items.h"
#include "viewer/nearest.h"
#include "viewer/query_list.h"

// Runs the Query and Nearest commands and the list window between them and the user. query_command
// marks items and, if there are any, calls query_list, which collects them, opens the window and
// handles keys until Esc. Rows are drawn through draw_row, which receives just a row index, so the
// window and units in query_window_state must be set before the list view starts. Results of 1 ask
// the caller for a redraw, and the key loop gathers them until the window closes.
const char* const TXT_QUERY_TITLE = "Query";

namespace {

// Wide enough for the longest row: a trace between two points at the
// limits of the coordinate range, or a copy with its file name.
constexpr int LIST_WIDTH = 66;

struct query_window_record {
  int window = -1;
  // Taken once when the window opens, so the header and all rows use the same unit.
  int units = 0;
  std::string row;  // the last row asked for by a test
};
query_window_record query_window_state;

// Serves two uses: with a buffer it hands over the row's text and draws nothing, without one it
// draws the row.
void draw_row(int entry, char* copy) {
  const query_window_record& q = query_window_state;
  const std::string text = query_list_row(entry, q.units);
  if (copy) {
    std::snprintf(copy, LIST_COPY_SIZE, "%s", text.c_str());
    return;
  }
  if (entry == list_view_current(q.window)) {
    color_role_set(ROLE_SELECTED);
  } else if (screen_state.display_type > 2 && color_class_now() == COLOR_CLASS_COLOR) {
    // Each row in its layer's colour, on the window's background.
    const window* w = window_get(q.window);
    // The window's colour holds the background in its high four bits: 0x17 gives 1.
    const int background = w ? (w->color >> 4) : 0;
    color_set(query_list_row_colour(entry) & 0x0F, background);
  }
  text_out(text.c_str());
}

// A key of the list: the cursor row is shown highlighted, so a move redraws
// the row it left and the row it reached.
void list_key(int key) {
  const int window = query_window_state.window;
  const int before = list_view_current(window);
  const int after = list_view_key(key, window, draw_row);
  if (after != before) {
    list_view_draw_entry(window, before, draw_row);
    list_view_draw_entry(window, after, draw_row);
  }
}

// Counts by dividing by ten: 250, 25, 2 makes three digits, and 0 still counts as one.
int digits_of(long n) {
  int d = 1;
  while (n >= 10) n /= 10, ++d;
  return d;
}

// J: an item number, the list's cursor on it and the viewer's cursor on its
// point. 1 when the view changed.
int jump_to_item() {
  const long count = query_list_count();
  // The entry is as wide as the largest item number, three digits for 250 items. At most 9 digits
  // are taken, which fit a 32-bit long.
  const long number = prompt_number(message_format(TXT_JUMP_ITEM, "to #").c_str(), nullptr,
                                    std::min(digits_of(count), 9), -1);
  help_line("%s", TXT_QUERY_HELP);
  if (number <= 0) return 0;
  int32_t x = 0, y = 0;
  if (!query_list_jump(number, &x, &y)) {
    message_error("there is no item %ld in this list", number);
    return 0;
  }
  const int window = query_window_state.window;
  const int before = list_view_current(window);
  list_view_goto(window, static_cast<int>(number - 1), draw_row);
  // The highlight has moved, so the row it left and the row it reached are both drawn again, as in
  // list_key.
  list_view_draw_entry(window, before, draw_row);
  list_view_draw_entry(window, static_cast<int>(number - 1), draw_row);
  return place_cursor(x, y);
}

long marked_now() { return query_marked(KIND_PADS) + query_marked(KIND_TRACES); }

}  // namespace

int place_cursor(int32_t x, int32_t y) {
  view_state_record& v = view_state;
  const world_window_record& w = world_window;
  const bool shown = v.crosshair_shown || v.drag_shown;
  // The overlays go before the cursor moves, while its position is still the one they were drawn
  // at. When the view is re-centred they are left hidden for the redraw to bring back.
  if (shown) view_cursor_overlays_hide();
  v.cursor_x = x;
  v.cursor_y = y;
  if (x < w.wx_min || x > w.wx_max || y < w.wy_min || y > w.wy_max) {
    v.view_cx = x;
    v.view_cy = y;
    view_apply();
    return 1;
  }
  // The result is held on the screen, 0 to 639 for a width of 640. The inner max keeps the upper
  // limit from falling below 0, which std::clamp does not allow.
  v.cursor_sx = std::clamp(world_to_screen_x(x), 0, std::max(screen_state.clip_width - 1, 0));
  v.cursor_sy = std::clamp(world_to_screen_y(y), 0, std::max(screen_state.clip_height - 1, 0));
  if (shown) view_cursor_overlays_show();
  return 0;
}

int query_list(const char* title) {
  query_window_record& q = query_window_state;
  if (!query_list_open()) return 0;
  q.units = command_units();
  // The list view counts in int, while the list counts in long.
  const long count = std::min<long>(query_list_count(), INT_MAX);
  message_yield(-1);
  q.window = window_open_centred(3, screen_rows() - 2, LIST_WIDTH, ROLE_VALUE);
  if (q.window < 0) {
    // Without a window there is nobody to close the list later, so its file is removed here.
    query_list_close();
    return 0;
  }
  window_title(q.window, "%s", title);
  const std::string header = query_list_header(q.units);
  // The header arrives as two lines in one string, and the window takes them one at a time.
  // Without a line break the whole text becomes the first line.
  const size_t split = header.find('\n');
  window_header(q.window, "%s", header.substr(0, split).c_str());
  if (split != std::string::npos) window_header(q.window, "%s", header.substr(split + 1).c_str());
  input_context saved;
  input_context_save(&saved);
  help_line("%s", TXT_QUERY_HELP);
  list_view_start(q.window, 0, static_cast<int>(count), draw_row);
  int redraw = 0;
  for (;;) {
    const int key = key_read();
    if (key == KEY_ESC) break;
    if (key == 'J' || key == 'j') {
      // Combined with |= so that a later key without effect on the view does not lose an earlier
      // request.
      redraw |= jump_to_item();
    } else if (key == KEY_F10) {
      redraw |= list_apertures();
      help_line("%s", TXT_QUERY_HELP);
    } else if (key == KEY_ALT_P) {
      list_print_window(q.window, draw_row);
      help_line("%s", TXT_QUERY_HELP);
    } else {
      list_key(key);
    }
  }
  // The window goes before the list, since its rows are read from the list's file.
  input_context_restore(&saved);
  window_close(q.window);
  q.window = -1;
  query_list_close();
  return redraw;
}

int query_command() {
  // Counted before the marking, because a query that finds nothing may still have removed old
  // marks, and those need a redraw too.
  const long before = marked_now();
  marked_window_hide();
  const long total = query_mark(view_state.cursor_x, view_state.cursor_y);
  marked_window_show();
  int redraw = (before != 0 || total != 0) ? 1 : 0;
  if (total != 0) redraw |= query_list(TXT_QUERY_TITLE);
  return redraw;
}

int nearest_command() {
  view_state_record& v = view_state;
  const bool shown = v.crosshair_shown || v.drag_shown;
  if (shown) view_cursor_overlays_hide();
  // On -1 the cursor has not moved, so the overlays just return to where they were.
  const int r = nearest();
  if (r == 1) return 1;  // re-centred: the redraw shows the cursor again
  if (r == 0) {
    v.cursor_sx = std::clamp(world_to_screen_x(v.cursor_x), 0, std::max(screen_state.clip_width - 1, 0));
    v.cursor_sy = std::clamp(world_to_screen_y(v.cursor_y), 0, std::max(screen_state.clip_height - 1, 0));
  }
  if (shown) view_cursor_overlays_show();
  return 0;
}

// The text is kept in the shared record, so the pointer holds until the next call that fills it or
// a reset.
const char* query_window_row(int entry) {
  query_window_record& q = query_window_state;
  if (q.window < 0 || entry < 0 || entry >= query_list_count()) return "";
  q.row = query_list_row(entry, q.units);
  return q.row.c_str();
}

void query_window_reset() {
  query_window_state = query_window_record{};
  query_list_close();
}
