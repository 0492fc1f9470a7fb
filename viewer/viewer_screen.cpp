// The viewer's screen layout, side panel and overlays.
#include "viewer/viewer_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_table.h"
#include "data/units.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "ui/color_roles.h"
#include "ui/key_context.h"
#include "ui/screen_text.h"
#include "viewer/draw_settings.h"
#include "viewer/marked_window.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_state.h"

// Divides the viewer's page into a drawing area and a text panel, writes the panel's rows and
// keeps the overlays on the picture in step with it. The layout has to be computed first, because
// the panel's rows are placed by the column it works out. Grid marks and the waiting window's box
// are drawn by XOR and carry a drawn flag, so a repeated show or hide changes nothing. While the
// viewer runs, the redraw reaches these overlays through four services that stand in for the
// program's and are put back at the end.
viewer_screen_record viewer_screen;

namespace {

constexpr int VALUE_WIDTH = 11;

// Holds a meaningful value only while services_replaced is true; viewer_redraw_services_end hands
// it back to the redraw.
redraw_screen program_screen{};  // what the program had installed
bool services_replaced = false;

// Rows at or past screen_rows() are dropped silently, so the fixed panel rows can be written on a
// page too short to hold them.
void put(int row, int column, const char* text, int color) {
  if (row < 1 || row >= screen_rows()) return;  // row 0 is the help line's
  screen_put_text(row, column, text, static_cast<int>(std::strlen(text)), color);
}

void put_role(int row, int column, const char* text, int role) { put(row, column, text, color_role_color(role)); }

// A label row: the text from the first column after the panel's edge, the
// rest of the panel blank.
void label_row(int row, const char* text) {
  char line[32];
  // Padded and cut to exactly 12 characters, so a short label wipes out a longer one that stood in
  // the row.
  std::snprintf(line, sizeof line, "%-12.12s", text);
  put_role(row, viewer_screen.panel_column + 1, line, ROLE_PLAIN);
}

void value_row(int row, const char* axis, double value) {
  char text[16];
  viewer_format_value(value, text);
  put_role(row, viewer_screen.panel_column + 1, axis, ROLE_PLAIN);
  put_role(row, viewer_screen.panel_column + 2, " ", ROLE_PLAIN);
  put_role(row, viewer_screen.panel_column + 3, text, ROLE_VALUE);
}

// Takes 64 bits because the read-outs pass differences of two positions, which may not fit in 32.
double in_units(int64_t nm) { return static_cast<double>(nm) * unit_of(viewer_display_units()).per_internal; }

const char* unit_suffix() { return unit_of(viewer_display_units()).suffix; }

void blank_row(int row) {
  char line[32];
  std::snprintf(line, sizeof line, "%-13s", "");
  put_role(row, viewer_screen.panel_column, line, ROLE_PLAIN);
}

// The drill rack answers for itself; every other set is judged by the status byte of its image,
// and a set without an image counts as unchanged.
bool set_changed(int set) {
  if (set == RACK_SET) return drill_rack_changed() != 0;
  const uint8_t* image = aperture_set(set);
  return image && (image[SET_STATUS] & APERTURE_LIST_CHANGED) != 0;
}

// Drawing the same corners a second time restores the pixels, so one routine serves both show and
// hide.
int xor_box(const int* b) {
  gfx_xor_rect(b[0], b[1], b[2], b[3]);
  return 1;
}

// The redraw's services while the viewer runs.
void status_service(const char* text) { help_line("%s", text); }

void panels_forget_service() { viewer_overlays_forget(); }

void cursor_hide_service() { view_cursor_overlays_hide(); }

void overlays_show_service() { viewer_overlays_show(); }

}  // namespace

void viewer_layout() {
  viewer_screen_record& s = viewer_screen;
  // On a 640-pixel page the area is 640 - 106 = 534 wide and the panel starts at text column (534
  // + 3) / 8 = 67. Both sizes are held at 1 or more, so a tiny page gives no empty or negative
  // area.
  s.area_width = std::max(screen_state.screen_width - VIEWER_PANEL_WIDTH, 1);
  s.area_height = std::max(screen_state.screen_height - screen_state.row_height - 1, 1);
  s.panel_column = (s.area_width + 3) / 8;
}

void viewer_area_clip() {
  area_set(viewer_screen.area_width, viewer_screen.area_height);
  full_screen_pop();
}

void viewer_format_value(double value, char* out) {
  char text[64];
  // The field width guarantees at least 11 characters, so the cut below lands inside the text. 1.5
  // becomes "1.500000" and three blanks; 12345.678901 has 12 characters and loses its last decimal
  // without rounding.
  std::snprintf(text, sizeof text, "%-*.*f", VALUE_WIDTH, 6, value);
  text[VALUE_WIDTH] = '\0';
  std::memcpy(out, text, VALUE_WIDTH + 1);
}

void viewer_panel_labels() {
  char text[32];
  const char* name = unit_name(viewer_display_units());
  std::snprintf(text, sizeof text, "user %s", name);
  label_row(PANEL_ROW_USER, text);
  std::snprintf(text, sizeof text, "abs %s", name);
  label_row(PANEL_ROW_ABS, text);
  std::snprintf(text, sizeof text, "rel %s", name);
  label_row(PANEL_ROW_REL, text);
}

void viewer_readouts_show() {
  const view_state_record& v = view_state;
  const viewer_config_record& c = viewer_config;
  // The cursor is widened before the subtraction, since two far-apart 32-bit positions can differ
  // by more than 32 bits hold.
  value_row(PANEL_ROW_USER + 1, "X", in_units(int64_t{v.cursor_x} - c.user_origin_x));
  value_row(PANEL_ROW_USER + 2, "Y", in_units(int64_t{v.cursor_y} - c.user_origin_y));
  value_row(PANEL_ROW_ABS + 1, "X", in_units(v.cursor_x));
  value_row(PANEL_ROW_ABS + 2, "Y", in_units(v.cursor_y));
  value_row(PANEL_ROW_REL + 1, "X", in_units(int64_t{v.cursor_x} - v.rel_x));
  value_row(PANEL_ROW_REL + 2, "Y", in_units(int64_t{v.cursor_y} - v.rel_y));
}

void viewer_grid_rows_show() {
  char text[32];
  std::snprintf(text, sizeof text, "step grid %s", unit_suffix());
  label_row(PANEL_ROW_STEP, text);
  value_row(PANEL_ROW_STEP + 1, " ", in_units(viewer_state.step_grid));
  std::snprintf(text, sizeof text, "snap grid %s", unit_suffix());
  label_row(PANEL_ROW_SNAP, text);
  value_row(PANEL_ROW_SNAP + 1, " ", in_units(viewer_state.snap_grid));
  // With the marks off these rows belong to the layer list, whose header then starts at the same
  // row 14.
  if (viewer_config.grid_marks_on) {
    std::snprintf(text, sizeof text, "grid shown %s", unit_suffix());
    label_row(PANEL_ROW_MARKS, text);
    value_row(PANEL_ROW_MARKS + 1, " ", in_units(viewer_state.mark_spacing));
  }
}

// Row 14, or 16 while the two grid-mark rows are in use; whoever places something in the list must
// start from here.
int viewer_list_row() { return PANEL_ROW_LIST + (viewer_config.grid_marks_on ? 2 : 0); }

int viewer_layer_row_colour(int layer) {
  const layer_record& r = layer_table[layer];
  const bool loaded = aperture_set(r.aperture_set) != nullptr;
  const bool enabled = (r.flags & LAYER_EDIT_ENABLED) != 0;
  if (!loaded || (!layer_holds_data(layer) && !enabled)) return 7;
  // Limited to 0 to 15 so that the list can shift it left by four bits for the inverted number of
  // an enabled layer.
  return r.colour & 0x0F;
}

// `out` must hold 16 bytes. Layer 0 in a changed set lettered A, and shown, reads " 1 A*V".
void viewer_layer_row_text(int layer, char* out) {
  const layer_record& r = layer_table[layer];
  std::snprintf(out, 16, "%2d %s%c%c", layer + 1, aperture_set_letter(r.aperture_set),
                set_changed(r.aperture_set) ? '*' : ' ', (r.flags & LAYER_SHOWN) ? 'V' : 'h');
}

void viewer_layer_list_show() {
  viewer_screen_record& s = viewer_screen;
  static const char* const STATUS[4] = {"Pad", "Trc", "   ", "   "};
  const int top = viewer_list_row();
  // A mode outside 0 to 3 would index past STATUS; it is shown as mode 2, whose text is blank.
  const int mode = edit_state.editing_mode >= 0 && edit_state.editing_mode <= 3 ? edit_state.editing_mode : 2;
  // Two rows lower with the marks: clear what the list left there.
  if (!viewer_config.grid_marks_on) {
    blank_row(PANEL_ROW_MARKS);
    blank_row(PANEL_ROW_MARKS + 1);
  }
  label_row(top, " Setup:");
  char text[32];
  std::snprintf(text, sizeof text, " Status %s", STATUS[mode]);
  label_row(top + 1, text);
  const int first_row = top + 2;
  const int rows = std::max(screen_rows() - first_row, 0);
  // The corrected value is stored, so a list scrolled too far comes back into range here. The last
  // layer stops at the bottom row, and when all layers fit the top is 0.
  s.list_top = std::clamp(s.list_top, 0, std::max(LAYER_COUNT - rows, 0));
  for (int i = 0; i < rows; ++i) {
    const int row = first_row + i;
    const int layer = s.list_top + i;
    if (layer >= LAYER_COUNT) {
      blank_row(row);
      continue;
    }
    const layer_record& r = layer_table[layer];
    const int colour = viewer_layer_row_colour(layer);
    const bool enabled = (r.flags & LAYER_EDIT_ENABLED) != 0;
    char number[16];
    std::snprintf(number, sizeof number, "%2d", layer + 1);
    const int column = s.panel_column + 1;
    blank_row(row);
    // The number in black on the row colour when enabled for editing.
    put(row, column, number, enabled ? (colour << 4) : colour);
    std::snprintf(text, sizeof text, " %s", aperture_set_letter(r.aperture_set));
    put(row, column + 2, text, colour);
    put_role(row, column + 4, set_changed(r.aperture_set) ? "*" : " ", ROLE_VALUE);
    put(row, column + 5, (r.flags & LAYER_SHOWN) ? "V" : "h", colour);
  }
}

void viewer_panel_draw() {
  // Blanked first because the rows written afterwards don't cover the panel's full width or
  // height.
  for (int row = 1; row < screen_rows(); ++row) blank_row(row);
  viewer_panel_labels();
  viewer_readouts_show();
  viewer_grid_rows_show();
  viewer_layer_list_show();
}

void viewer_status_show() {
  input_context_help("%s", viewer_status_text());
  viewer_screen.status_changed = 0;
}

void viewer_marks_show() {
  // A second XOR would erase the marks, hence the test of the drawn flag.
  if (!viewer_config.grid_marks_on || viewer_screen.marks_drawn) return;
  grid_marks_xor(1);
  viewer_screen.marks_drawn = 1;
}

void viewer_marks_hide() {
  // Tests only the drawn flag, so marks still come off after the setting has been switched off.
  if (!viewer_screen.marks_drawn) return;
  grid_marks_xor(0);
  viewer_screen.marks_drawn = 0;
}

void viewer_marked_show() { marked_window_show(); }

void viewer_marked_hide() { marked_window_hide(); }

void viewer_ready_show() {
  viewer_screen_record& s = viewer_screen;
  if (s.ready_shown || edit_state.marking_state != MARK_WINDOW_READY) return;
  const world_box& w = edit_state.dragged_window;
  // The pixels are kept as drawn: the hide must XOR these same ones, even if the view has changed
  // since.
  s.ready_box[0] = world_to_screen_x(w.x1);
  s.ready_box[1] = world_to_screen_y(w.y1);
  s.ready_box[2] = world_to_screen_x(w.x2);
  s.ready_box[3] = world_to_screen_y(w.y2);
  xor_box(s.ready_box);
  s.ready_shown = 1;
}

void viewer_ready_hide() {
  viewer_screen_record& s = viewer_screen;
  // The marking state is not asked, because it may have moved on while the box is still on the
  // picture.
  if (!s.ready_shown) return;
  xor_box(s.ready_box);
  s.ready_shown = 0;
}

void viewer_overlays_show() {
  viewer_marks_show();
  viewer_marked_show();
  viewer_ready_show();
  view_cursor_overlays_show();
}

// Takes the overlays off in the reverse of the order they went on. capture_into relies on this to
// save a picture without them.
void viewer_overlays_hide() {
  view_cursor_overlays_hide();
  viewer_ready_hide();
  viewer_marked_hide();
  viewer_marks_hide();
}

// Clears the flags without drawing: on an erased picture an XOR would paint the overlays, not
// remove them.
void viewer_overlays_forget() {
  view_overlays_forget();
  viewer_screen.marks_drawn = 0;
  marked_window_forget();
  viewer_screen.ready_shown = 0;
}

// Must alternate with viewer_redraw_services_end: a second begin would save the viewer's own
// services as the program's. Services not replaced here stay the program's.
void viewer_redraw_services_begin() {
  program_screen = redraw_screen_current();
  redraw_screen screen = program_screen;
  screen.status = status_service;
  screen.panels_forget = panels_forget_service;
  screen.cursor_hide = cursor_hide_service;
  screen.overlays_show = overlays_show_service;
  redraw_screen_set_hook(&screen);
  services_replaced = true;
}

void viewer_redraw_services_end() {
  if (!services_replaced) return;
  redraw_screen_set_hook(&program_screen);
  services_replaced = false;
}

// Resets the records only; it neither draws nor reinstalls the program's services, so
// viewer_redraw_services_end has to come before it.
void viewer_screen_reset() {
  viewer_screen = viewer_screen_record{};
  program_screen = redraw_screen{};
  services_replaced = false;
}
