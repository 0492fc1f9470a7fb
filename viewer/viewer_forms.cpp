// The viewer's forms and its help window.
#include "viewer/viewer_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/messages.h"
#include "core/round.h"
#include "data/units.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "ui/color_roles.h"
#include "ui/display_dialogs.h"
#include "ui/forms.h"
#include "ui/key_context.h"
#include "ui/key_reader.h"
#include "ui/menus.h"
#include "ui/screen_text.h"
#include "ui/windows.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/viewer_config.h"
#include "viewer/viewer_cursor.h"
#include "viewer/viewer_grid.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_zoom.h"

namespace {

constexpr int INTEGER_DIGITS = 6;

// Packs a length field's format into one number: unit times 100, then the integer digits, then the
// decimals. Unit 1 with 3 decimals gives 163. Dividing by 100 gives the unit back, which
// alter_grid and bed_size_form rely on after the form has run.
int16_t length_param(int units) {
  return static_cast<int16_t>(units * 100 + INTEGER_DIGITS * 10 + unit_of(units).decimals);
}

// Brings 64-bit differences of coordinates back into the 32-bit world range before they enter a
// form field.
int32_t held(int64_t v) { return clamp_to_world(v); }

// Fits coordinate_field_check to the form's callback type; the value arrives as a double in the
// unit being shown.
int coordinate_check(void* value, int unit) { return coordinate_field_check(static_cast<double*>(value), unit); }

// ---- alter grid -----------------------------------------------------------

form_field grid_fields[1 + VIEWER_GRID_MULTIPLIERS];
// The fields hold pointers to these texts, so they live outside alter_grid's loop, which fills
// them.
char grid_labels[VIEWER_GRID_MULTIPLIERS][16];
// G0 is edited in this copy; g0_check writes the accepted size to viewer_config itself.
int32_t grid_g0_field = 0;

// Takes G0 as entered, drops a minus sign and stores it as whole nanometres, at least 1. An entry
// of -0.025 mm becomes 25000, and 0 becomes 1. A switched unit is adopted for the whole viewer as
// well.
int g0_check(void* value, int unit) {
  double* number = static_cast<double*>(value);
  if (*number < 0) *number = -*number;
  int answer = coordinate_field_check(number, unit);
  // Converts after the coordinate check, which gets the number by pointer and so has the chance to
  // adjust it first.
  const int64_t nm = std::max<int64_t>(round_to_long(*number * unit_of(unit).per_unit), 1);
  // Compared before either setting is overwritten; further down, the difference could no longer be
  // seen.
  const bool changed = nm != viewer_config.g0 || unit != viewer_display_units();
  viewer_config.g0 = held(nm);
  if (unit != viewer_display_units()) {
    viewer_config.display_units = static_cast<int16_t>(unit);
    viewer_panel_labels();
    viewer_readouts_show();
    // Takes precedence over the answer of the coordinate check whenever the unit was switched.
    answer = -1;
  }
  if (changed) {
    // The levels are multiples of G0, so stepping starts over at level 0 when the base or its unit
    // changes.
    viewer_state.step_level = 0;
    grid_level_apply(0);
    grid_level_apply(1);
  }
  return answer;
}

int multiplier_check(void* value, int) {
  const uint8_t* m = static_cast<uint8_t*>(value);
  // The field points straight into the multiplier array, so the distance from its start is the
  // level. This holds just for fields set up that way in alter_grid.
  const int index = static_cast<int>(m - viewer_config.grid_multipliers);
  return grid_multipliers_check(index) ? 1 : 0;
}

// ---- bed ------------------------------------------------------------------

form_field bed_fields[4];

int bed_units_in_force() {
  const int u = viewer_config.bed_units;
  // An out-of-range setting reads as inch, so unit_of receives a valid index.
  return u >= 0 && u < UNIT_COUNT ? u : UNIT_INCH;
}

int bed_check(void* value, int unit) {
  int answer = coordinate_field_check(static_cast<double*>(value), unit);
  if (unit != bed_units_in_force()) {
    viewer_config.bed_units = static_cast<int16_t>(unit);
    // The four fields share one unit; switching it in one of them reformats the others too.
    for (form_field& f : bed_fields) f.param = length_param(unit);
    answer = -1;
  }
  return answer;
}

// ---- help -------------------------------------------------------------------

struct help_row {
  const char* keys;
  const char* text;
};
const help_row HELP_ROWS[] = {
    {"CtrlM/ClickCenter", "pop up {menu}"},
    {"CtrlW/DragLeft", "make a {Window} for zoom or marking"},
    {"P/DragCenter", "{Pan} the display"},
    {"DragRight", "{shift} layers (see {O}ffset too)"},
    {"1...9", "set zoom/move {multiplier}"},
};

const char* const HELP_INTRO =
    "Most actions can be performed either directly or by\n using the pop-up menu.  The following actions can\n"
    " only be performed directly:";

// The position is the draw_style value, and the choice count of 3 in draw_settings_form must match
// this list.
const char* const STYLE_CHOICES[3] = {"Normal", "Transparent", "Ball&Stick"};
const char* const NO_YES[2] = {"No ", "Yes"};

}  // namespace

// Checks the levels from `first` upwards and returns how many values were replaced by 1. The
// higher levels are included because each grid is the product of G0 and all multipliers below it,
// so a change low down can push a later level out of range.
int grid_multipliers_check(int first) {
  int refused = 0;
  uint8_t* m = viewer_config.grid_multipliers;
  for (int i = std::max(first, 0); i < VIEWER_GRID_MULTIPLIERS; ++i) {
    if (m[i] == 0) {
      message_error("value must be positive");
      m[i] = 1;
      ++refused;
    }
    // The grid of level i + 1 must still fit.
    int64_t g = std::max<int32_t>(viewer_config.g0, 1);
    bool fits = true;
    for (int k = 0; k <= i; ++k) {
      // A zero in a level below `first` has not been replaced yet, so it counts as 1 here.
      g *= std::max<uint8_t>(m[k], 1);
      if (g > INT32_MAX) fits = false;
    }
    // With G0 at 25400, four multipliers of 10 give 254,000,000, which fits. A fifth would give
    // 2,540,000,000, above INT32_MAX, so that one is set to 1 and its level equals the one before.
    if (!fits) {
      message_error("value too large");
      m[i] = 1;
      ++refused;
    }
  }
  grid_level_apply(0);
  return refused;
}

int jump(int relative) {
  const view_state_record& v = view_state;
  const viewer_config_record& c = viewer_config;
  const viewer_state_record& s = viewer_state;
  // The form offers the way back to the position before the last jump. After a jump from 1000 to
  // 5000, the relative form shows -4000, and the absolute one shows 800 if the user origin is at
  // 200.
  int32_t x = relative ? held(int64_t{s.jump_from_x} - v.cursor_x) : held(int64_t{s.jump_from_x} - c.user_origin_x);
  int32_t y = relative ? held(int64_t{s.jump_from_y} - v.cursor_y) : held(int64_t{s.jump_from_y} - c.user_origin_y);
  const char* help = relative ? "relative offset distance this axis" : "new location (user coordinates) this axis";
  const int16_t param = length_param(viewer_display_units());
  form_field fields[] = {
      {&x, FIELD_LENGTH, param, "X", help, coordinate_check, nullptr, nullptr, nullptr},
      {&y, FIELD_LENGTH, param, "Y", help, coordinate_check, nullptr, nullptr, nullptr},
  };
  if (form_run(fields, 2, "Jump %s", relative ? "Incremental" : "Absolute   ") < 0) return 0;
  if (relative) return jump_to(int64_t{v.cursor_x} + x, int64_t{v.cursor_y} + y);
  // Adds the origin that was subtracted for display, so 800 with origin 200 is world position
  // 1000. The sum is 64-bit and jump_to holds it to the coordinate limit.
  return jump_to(int64_t{x} + c.user_origin_x, int64_t{y} + c.user_origin_y);
}

int zero_user() {
  // Prefilled with the cursor, so accepting the form unchanged puts the user origin there.
  int32_t x = view_state.cursor_x, y = view_state.cursor_y;
  const int16_t param = length_param(viewer_display_units());
  const char* help = "Abs coordinate for user origin, this axis";
  form_field fields[] = {
      {&x, FIELD_LENGTH, param, "X", help, coordinate_check, nullptr, nullptr, nullptr},
      {&y, FIELD_LENGTH, param, "Y", help, coordinate_check, nullptr, nullptr, nullptr},
  };
  if (form_run(fields, 2, "zero user") < 0) return 0;
  if (x == viewer_config.user_origin_x && y == viewer_config.user_origin_y) return 0;
  // The marks come off under the old origin and return under the new one, so the assignment must
  // stay between the two calls.
  viewer_marks_hide();
  viewer_config.user_origin_x = x;
  viewer_config.user_origin_y = y;
  viewer_marks_show();
  viewer_readouts_show();
  return 1;
}

void alter_grid() {
  viewer_marks_hide();
  grid_g0_field = viewer_config.g0;
  grid_fields[0] = {&grid_g0_field, FIELD_LENGTH, length_param(viewer_display_units()), "G0",
                    "Smallest addressable grid unit", g0_check, nullptr, nullptr, nullptr};
  for (int i = 0; i < VIEWER_GRID_MULTIPLIERS; ++i) {
    std::snprintf(grid_labels[i], sizeof grid_labels[i], "G%d = G%d x", i + 1, i);
    grid_fields[1 + i] = {&viewer_config.grid_multipliers[i], FIELD_BYTE, 2, grid_labels[i],
                          "enter scale for this grid level relative to previous level", multiplier_check,
                          nullptr, nullptr, nullptr};
  }
  const int result = form_run(grid_fields, 1 + VIEWER_GRID_MULTIPLIERS, "alter Grid");
  // A unit switched without a check behind it (Ctrl U, then Enter).
  const int shown_unit = grid_fields[0].param / 100;
  if (shown_unit != viewer_display_units()) {
    viewer_config.display_units = static_cast<int16_t>(shown_unit);
    viewer_panel_labels();
    viewer_readouts_show();
  }
  // All levels are tested again from 0, because G0 may have been raised after the multipliers were
  // accepted.
  if (result >= 0) grid_multipliers_check(0);
  // A G0 of 0 means not yet chosen; on leaving the form the grid has a usable size of at least 1.
  viewer_config.g0 = std::max<int32_t>(viewer_config.g0, 1);
  grid_level_apply(0);
  grid_level_apply(1);
  viewer_marks_show();
}

int draw_settings_form() {
  // The form works on local copies, cleaned first: an unknown style becomes 0 and a negative
  // slow-down becomes 0. The copies reach draw_settings just when the form is accepted.
  uint8_t style = draw_settings.draw_style < STYLE_COUNT ? draw_settings.draw_style : 0;
  uint16_t slowdown = static_cast<uint16_t>(std::max<int16_t>(draw_settings.slowdown, 0));
  uint8_t capture = draw_settings.zoom_capture ? 1 : 0;
  uint8_t inverted = draw_settings.inverted_y ? 1 : 0;
  form_field fields[] = {
      {&style, FIELD_CHOICE, 3, "Style", "select drawing style", nullptr, STYLE_CHOICES, nullptr, nullptr},
      {&slowdown, FIELD_WORD, 4, "slowdown", "set to 0 for maximum redraw speed", nullptr, nullptr, nullptr, nullptr},
      {&capture, FIELD_CHOICE, 2, "zoom capture", "set No if redraw is faster than zoom save/restore", nullptr,
       NO_YES, nullptr, nullptr},
      {&inverted, FIELD_CHOICE, 2, "inverted Y axis", "swaps the direction of the display's Y axis", nullptr, NO_YES,
       nullptr, nullptr},
  };
  const int result = form_run(fields, 4, "Draw");
  int redraw = 0;
  if (result >= 0) {
    // These comparisons need the old settings, so they stand before the assignments.
    if (inverted != draw_settings.inverted_y || capture != draw_settings.zoom_capture) {
      // Saved pictures show the old axis direction, or were kept under the old capture setting, so
      // they must not be restored.
      discard_zoom_captures();
      redraw = 1;
    }
    if (style != draw_settings.draw_style || slowdown != static_cast<uint16_t>(draw_settings.slowdown)) redraw = 1;
    draw_settings.draw_style = style;
    // The cap of 9999 matches the field's four digits and keeps the value inside int16_t.
    draw_settings.slowdown = static_cast<int16_t>(std::min<uint16_t>(slowdown, 9999));
    draw_settings.zoom_capture = capture;
    draw_settings.inverted_y = inverted;
    // Follows the assignments so that the window is set up with the new Y direction.
    viewer_view_apply();
  }
  viewer_config.zoom_capture = capture;
  return redraw;
}

int bed_size_form() {
  plotter_bed_record& b = plotter_bed;
  // The fields write directly into plotter_bed, so this copy is what the result is judged against,
  // however the form was left.
  const plotter_bed_record before = b;
  const char* const labels[4] = {"min X", "min Y", "max X", "max Y"};
  int32_t* values[4] = {&b.min_x, &b.min_y, &b.max_x, &b.max_y};
  const int16_t param = length_param(bed_units_in_force());
  for (int i = 0; i < 4; ++i)
    bed_fields[i] = {values[i], FIELD_LENGTH, param, labels[i], "Sets the extents of the plotter", bed_check,
                     nullptr, nullptr, nullptr};
  form_run(bed_fields, 4, "Bed Size");
  // Ctrl U and then Enter or Esc on the same field leaves no check behind.
  const int shown_unit = bed_fields[0].param / 100;
  if (shown_unit != bed_units_in_force()) viewer_config.bed_units = static_cast<int16_t>(shown_unit);
  // Corners entered the wrong way round are exchanged: min X 500 with max X 100 is stored as 100
  // and 500.
  if (b.max_x < b.min_x) std::swap(b.max_x, b.min_x);
  if (b.max_y < b.min_y) std::swap(b.max_y, b.min_y);
  // Compares after the exchange, so the same bed typed with its corners reversed counts as
  // unchanged.
  return std::memcmp(&before, &b, sizeof b) != 0 ? 1 : 0;
}

int aspect_command() {
  const double before = screen_state.aspect_ratio;
  aspect_calibrate();
  // Copies the calibrated ratio into the viewer's record, from which the program frame takes its
  // values back.
  viewer_config.aspect_ratio = screen_state.aspect_ratio;
  viewer_panel_draw();
  // Zoom pictures and the window depend on the ratio, so they are renewed just when the
  // calibration altered it.
  if (screen_state.aspect_ratio != before) {
    discard_zoom_captures();
    viewer_view_apply();
  }
  // The calibration drew over the page.
  return 1;
}

void viewer_help() {
  const int count = static_cast<int>(sizeof HELP_ROWS / sizeof HELP_ROWS[0]);
  // Inclusive corners: 14 rows from 3 to 16 and 61 columns from 5 to 65.
  const int handle = window_open(3, 5, 3 + 14 - 1, 5 + 61 - 1, ROLE_NOTE);
  if (handle < 0) return;
  window_printf(handle, "%s", HELP_INTRO);
  const window* w = window_get(handle);
  for (int i = 0; i < count; ++i) {
    char keys[24];
    std::snprintf(keys, sizeof keys, "%16s", HELP_ROWS[i].keys);
    // One row for the border and four more put the table below the three-line introduction. The
    // description starts 21 columns from the window's left edge, clear of the longest key name.
    screen_put_text(w->top + 1 + 4 + i, w->left + 2, keys, static_cast<int>(std::strlen(keys)),
                    color_role_color(ROLE_VALUE));
    cursor_set(w->top + 1 + 4 + i, w->left + 1 + 20);
    menu_draw_text(HELP_ROWS[i].text, 38, ROLE_NOTE, ROLE_VALUE);
  }
  help_line("{%s}", "> press any key to continue <");
  key_read();
  window_close(handle);
  // The prompt has overwritten the help line, so the status has to be written again.
  viewer_screen.status_changed = 1;
}
