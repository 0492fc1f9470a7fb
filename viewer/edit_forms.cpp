// The Edit menu's forms.
#include "viewer/edit_forms.h"

#include <cstdio>
#include <cstring>

#include "data/layer_table.h"
#include "data/records.h"
#include "data/units.h"
#include "gfx/view_navigation.h"
#include "ui/forms.h"
#include "ui/range_list.h"
#include "viewer/command_settings.h"
#include "viewer/edit_ops.h"
#include "viewer/edit_state.h"
#include "viewer/marked_window.h"
#include "viewer/mark_items.h"
#include "viewer/render_context.h"

namespace {

constexpr int COORDINATE_DIGITS = 6;
constexpr int LAYERS_TEXT_LENGTH = 40;
// The form may fill the text to its full length, so the buffer needs exactly one byte more for the
// terminator.
static_assert(sizeof edit_state.edit_layers_text == LAYERS_TEXT_LENGTH + 1);

int16_t coordinate_param() {
  const int units = command_units();
  // Units, digits and decimals are packed as decimal digits: unit 1 with 6 digits and 3 decimals
  // gives 163.
  return static_cast<int16_t>(units * 100 + COORDINATE_DIGITS * 10 + unit_of(units).decimals);
}

int layers_field_check(void*, int) { return edit_layers_check(); }

int coordinate_check(void* value, int unit) { return coordinate_field_check(static_cast<double*>(value), unit); }

form_field layers_field() {
  // The field points at the shared edit_state buffer, the same one edit_layers_check parses, so
  // the layer list is common to the edit forms.
  return {edit_state.edit_layers_text, FIELD_TEXT, LAYERS_TEXT_LENGTH, "Layers", "list layers to be edited",
          layers_field_check, nullptr, nullptr, nullptr};
}

form_field coordinate_field(int32_t* value, const char* label, const char* help) {
  return {value, FIELD_LENGTH, coordinate_param(), label, help, coordinate_check, nullptr, nullptr, nullptr};
}

const char* edit_title(int key) {
  for (const edit_menu_row& row : EDIT_MENU)
    if (row.key == key) return row.label;
  return "";
}

// The start of every edit form; whether marks were dropped (the picture
// then shows highlights that are gone).
int begin() {
  // Marks are counted first because edit_begin drops them.
  const int marked = (query_marked(KIND_PADS) + query_marked(KIND_TRACES)) != 0;
  edit_begin();
  return marked;
}

// A user coordinate back in the world.
int32_t world_of(int32_t user, int32_t origin) { return add_clamped(user, origin); }
// The origin is widened before its sign changes, since the negative of the smallest 32-bit value
// does not fit in 32 bits.
int32_t user_of(int32_t world, int32_t origin) { return add_clamped(world, -int64_t{origin}); }

}  // namespace

int edit_layers_check() {
  unsigned char flags[LAYER_COUNT] = {};
  range_list_parse(edit_state.edit_layers_text, LAYER_COUNT, flags);
  bool in_list[LAYER_COUNT];
  for (int i = 0; i < LAYER_COUNT; ++i) in_list[i] = flags[i] != 0;
  edit_layers_apply(in_list);
  command_panel_redraw();
  return 0;
}

int undo_command() {
  marked_window_hide();
  const int r = undo_edit();
  // The window comes back whatever the undo returned; only a result of 1 asks for a redraw.
  marked_window_show();
  return r == 1 ? 1 : 0;
}

int offset_command() {
  const int dropped = begin();
  const view_state_record& v = view_state;
  // The form starts with the cursor less rel_x and rel_y: cursor 500 and rel_x 200 give 300.
  int32_t x = add_clamped(v.cursor_x, -int64_t{v.rel_x});
  int32_t y = add_clamped(v.cursor_y, -int64_t{v.rel_y});
  const char* help = "relative offset distance this axis";
  form_field fields[] = {layers_field(), coordinate_field(&x, "X", help), coordinate_field(&y, "Y", help)};
  // Even a cancelled form returns dropped: begin has already removed the marks, and the picture
  // still shows them.
  if (form_run(fields, 3, "%s", edit_title('O')) < 0) return dropped;
  marked_window_hide();
  const int r = offset_apply(x, y);
  marked_window_show();
  return r == 1 ? 1 : dropped;
}

int rotate_command() {
  const int dropped = begin();
  const command_settings_record& c = command_settings;
  int32_t cx = 0, cy = 0;
  edit_default_centre(view_state.cursor_x, view_state.cursor_y, c.snap_edit_centres, command_grid(), &cx, &cy);
  // The form works in user coordinates: with the origin at 200, world 1200 is shown as 1000, and
  // world_of adds the 200 back before the rotation.
  int32_t x = user_of(cx, c.user_origin_x), y = user_of(cy, c.user_origin_y);
  // The form edits a copy, so leaving it early does not alter edit_state.rotation_choice.
  int16_t choice = edit_state.rotation_choice;
  const char* help = "rotation center (user coordinates) this axis";
  form_field fields[] = {
      layers_field(),
      {&choice, FIELD_CHOICE_WORD, 3, "degrees of rotation", nullptr, nullptr, TXT_ROTATION_CHOICES, nullptr,
       nullptr},
      coordinate_field(&x, "X", help),
      coordinate_field(&y, "Y", help),
  };
  if (form_run(fields, 4, "%s", edit_title('R')) < 0) return dropped;
  marked_window_hide();
  const int r = rotate_apply(choice, world_of(x, c.user_origin_x), world_of(y, c.user_origin_y));
  marked_window_show();
  return r == 1 ? 1 : dropped;
}

int mirror_command(int axis) {
  // Checked before begin, so a bad axis leaves the marks in place.
  if (axis != 0 && axis != 1) return 0;
  const int dropped = begin();
  const command_settings_record& c = command_settings;
  int32_t cx = 0, cy = 0;
  edit_default_centre(view_state.cursor_x, view_state.cursor_y, c.snap_edit_centres, command_grid(), &cx, &cy);
  // Axis 0 mirrors about a line of constant X, so the X origin and the X centre apply.
  const int32_t origin = axis == 0 ? c.user_origin_x : c.user_origin_y;
  int32_t value = user_of(axis == 0 ? cx : cy, origin);
  // The field keeps a pointer to this text, so it must last until form_run returns; "About X="
  // takes 9 of the 12 bytes with its terminator.
  char label[12];
  std::snprintf(label, sizeof label, "About %c=", axis == 0 ? 'X' : 'Y');
  form_field fields[] = {layers_field(), coordinate_field(&value, label, "value (user coordinates) for mirror axis")};
  if (form_run(fields, 2, "%s", edit_title(axis == 0 ? 'X' : 'Y')) < 0) return dropped;
  marked_window_hide();
  const int r = mirror_apply(axis, world_of(value, origin));
  marked_window_show();
  return r == 1 ? 1 : dropped;
}
