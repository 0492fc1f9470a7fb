// The screen of shapewright on the graphics page: menu bar row, help line,
// the title strip with the current file name, the four editor rows closed
// by a line, the drawing area at the lower left and the read-out panel at
// the right with its labels and values. Owns the layout constants.
#include "apered/editor_screen.h"

#include <cstdio>
#include <string>

#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "ui/color_roles.h"
#include "ui/screen_text.h"

namespace {

constexpr int RULE_CHAR = 0xC4;  // the horizontal line of code page 437

// The first text column of the panel.
int panel_column() { return (screen_state.screen_width - PANEL_WIDTH + 7) / 8; }

void put(int row, int column, const std::string& text, int role) {
  screen_put_text(row, column, text.c_str(), static_cast<int>(text.size()), color_role_color(role));
}

void rule_row(int row) {
  const std::string line(static_cast<size_t>(screen_columns()), static_cast<char>(RULE_CHAR));
  put(row, 0, line, ROLE_PLAIN);
}

void value_at(int row, double value) {
  char text[32];
  view_format_value(value, text);
  put(row, panel_column() + 2, text, ROLE_VALUE);
}

}  // namespace

int editor_area_width() { return screen_state.screen_width - PANEL_WIDTH - 2; }

int editor_area_height() {
  return screen_state.screen_height - (EDITOR_RULE_ROW + 1) * screen_state.row_height;
}

void editor_area_set() {
  area_set(editor_area_width(), editor_area_height());
  full_screen_pop();
}

int editor_area_background() {
  return screen_state.display_type >= DISPLAY_EGA && !screen_state.black_and_white ? 1 : 0;
}

void editor_area_clear() {
  view_overlays_forget();
  color_push();
  color_set(editor_area_background(), 0);
  gfx_fill_rect(0, 0, screen_state.area_width - 1, screen_state.area_height - 1);
  color_pop();
}

void editor_screen_draw() {
  screen_clear();
  rule_row(EDITOR_TITLE_ROW);
  rule_row(EDITOR_RULE_ROW);
  // The line between the drawing area and the panel.
  full_screen_push();
  color_push();
  color_set(7, 0);
  const int x = screen_state.screen_width - PANEL_WIDTH - 1;
  gfx_line(x, 0, x, editor_area_height() - 1);
  color_pop();
  full_screen_pop();
  const int c = panel_column();
  put(PANEL_ABS_ROW, c, "Abs", ROLE_NOTE);
  put(PANEL_ABS_ROW + 1, c, "X", ROLE_PLAIN);
  put(PANEL_ABS_ROW + 2, c, "Y", ROLE_PLAIN);
  put(PANEL_REL_ROW, c, "Rel", ROLE_NOTE);
  put(PANEL_REL_ROW + 1, c, "X", ROLE_PLAIN);
  put(PANEL_REL_ROW + 2, c, "Y", ROLE_PLAIN);
  put(PANEL_REL_ROW + 3, c, "L", ROLE_PLAIN);
  put(PANEL_GRID_ROW, c, "Grid", ROLE_NOTE);
  editor_area_clear();
}

void editor_title_show(const char* name) {
  rule_row(EDITOR_TITLE_ROW);
  put(EDITOR_TITLE_ROW, 1, " " + std::string(name ? name : "") + " ", ROLE_VALUE);
}

void editor_readouts_show() {
  const view_readout r = view_readouts();
  value_at(PANEL_ABS_ROW + 1, r.abs_x);
  value_at(PANEL_ABS_ROW + 2, r.abs_y);
  value_at(PANEL_REL_ROW + 1, r.rel_x);
  value_at(PANEL_REL_ROW + 2, r.rel_y);
  value_at(PANEL_REL_ROW + 3, r.distance);
  value_at(PANEL_GRID_ROW + 1, r.step);
  char freehand[24];
  std::snprintf(freehand, sizeof freehand, "Freehand %s", view_freehand_label());
  put(PANEL_FREEHAND_ROW, panel_column(), freehand, ROLE_PLAIN);
}
