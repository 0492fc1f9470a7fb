// The reading dialogs and the save question of a changed definition.
#include "frame/reading_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/layer_table.h"
#include "data/plotter_definition.h"
#include "data/units.h"
#include "frame/checkplot_dialog.h"
#include "frame/config_record.h"
#include "frame/layer_list.h"
#include "readers/hpgl_plotters.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "ui/file_name_edit.h"
#include "ui/file_overwrite.h"
#include "ui/forms.h"
#include "ui/range_list.h"

namespace {

// What the open form edits; the checks of its fields read and write it.
struct reading_dialog_record {
  // Room for the 60 characters the form field allows and the closing zero.
  char layers[61] = {};
  char error_file[FILE_NAME_FIELD_SIZE] = {};
  char plotter[FILE_NAME_FIELD_SIZE] = {};
  char plotter_loaded[FILE_NAME_FIELD_SIZE] = {};  // the name `definition` came from
  plotter_definition definition;
  plotter_definition as_loaded;  // to see whether it was changed
  // The form edits these copies, not the definition itself, so that a refused digit count can be
  // set back to the definition's value.
  uint8_t whole_digits = 2, precision = 3;
  // HPGL.
  uint8_t plotter_row = 0, ignore_chord = 0, edge_adjust = 0;
};
// The form's fields and their check functions work on this one record, so it has to outlive the
// form. Each dialog begins by resetting it.
reading_dialog_record dialog;

// Index of the configuration's default definition name for a format.
int definition_slot(int format) {
  switch (format) {
    case FORMAT_GERBER: return 0;
    case FORMAT_DRILL: return 1;
    case FORMAT_ROUT: return 2;
    // Formats other than Gerber, drill and rout share the last slot.
    default: return 3;
  }
}

// The text counts layers from 1: index 4 gives "5" if that layer names a file. An invalid index or
// a layer without a file gives "all".
void preset_layers(int current_layer, char* out, size_t size) {
  if (layer_index_valid(current_layer) && layer_table[current_layer].file_name[0] != '\0')
    std::snprintf(out, size, "%d", current_layer + 1);
  else
    std::snprintf(out, size, "all");
}

// Sets the working copy and the comparison copy together, so that a definition just taken counts
// as unchanged. The digit fields must follow, or their checks would push the old digits into the
// new definition.
void take_definition(const plotter_definition& d) {
  dialog.definition = d;
  dialog.as_loaded = d;
  dialog.whole_digits = d.whole_digits;
  dialog.precision = d.precision;
}

// The "Plotter" field: a new name loads that definition; one that does not
// load keeps the previous record and name.
int plotter_check(void*, int) {
  // Leaving the field with the same name must not load again, since that would discard settings
  // already altered in the form.
  if (std::strcmp(dialog.plotter, dialog.plotter_loaded) == 0) return 0;
  // An emptied name means the default definition, with no file behind it.
  if (dialog.plotter[0] == '\0') {
    plotter_definition d;
    plotter_definition_defaults(&d);
    take_definition(d);
    dialog.plotter_loaded[0] = '\0';
    return -1;
  }
  // The load goes into a local record, so that a failed one cannot damage the definition in use.
  plotter_definition d;
  if (load_plotter_definition(dialog.plotter, &d) == 1) {
    take_definition(d);
    std::snprintf(dialog.plotter_loaded, sizeof dialog.plotter_loaded, "%s", dialog.plotter);
  } else {
    // The old name returns to the field, which keeps the name shown and the definition in step.
    std::snprintf(dialog.plotter, sizeof dialog.plotter, "%s", dialog.plotter_loaded);
  }
  return -1;
}

// Returns 0 when the digit count is unchanged or accepted, and 1 when the definition refuses it
// and the field is set back. The arguments are not used, so read_data_dialog can call it directly.
int whole_digits_check(void*, int) {
  if (dialog.whole_digits == dialog.definition.whole_digits) return 0;
  if (!plotter_set_whole_digits(&dialog.definition, dialog.whole_digits)) {
    dialog.whole_digits = dialog.definition.whole_digits;
    return 1;
  }
  return 0;
}

// Works as whole_digits_check does, on the digits after the point.
int precision_check(void*, int) {
  if (dialog.precision == dialog.definition.precision) return 0;
  if (!plotter_set_precision(&dialog.definition, dialog.precision)) {
    dialog.precision = dialog.definition.precision;
    return 1;
  }
  return 0;
}

// The definition's offsets are lengths in the system units.
int16_t length_param() {
  // A configured unit outside the table falls back to 0 before it is used to look up the decimals.
  const int units = system_config.display_units >= 0 && system_config.display_units < UNIT_COUNT
                        ? system_config.display_units
                        : 0;
  // Packs the unit, a fixed 6 and the decimals as decimal digits: unit 1 with 3 decimals gives 100
  // + 60 + 3 = 163.
  return static_cast<int16_t>(units * 100 + 6 * 10 + unit_of(units).decimals);
}

// The save question of a definition changed in the form or by the data,
// repeated until the save succeeds or is cancelled.
void offer_definition_save() {
  // Compares against the definition as it was taken, so a setting changed and then changed back
  // raises no question.
  if (plotter_definition_same(dialog.definition, dialog.as_loaded)) return;
  if (ask_yes_no("%s", TXT_SAVE_PDF_CHANGES) != 1) return;
  // The prompt edits a copy, which leaves the form's own name as it was.
  char name[FILE_NAME_FIELD_SIZE];
  std::snprintf(name, sizeof name, "%s", dialog.plotter);
  for (;;) {
    if (file_name_prompt(name, sizeof name, TXT_SAVE_PDF_PROMPT, "PDF", FILE_TO_WRITE) != 1) return;
    if (save_plotter_definition(name, &dialog.definition) == 1) {
      // The overwrite is made final only after the save has succeeded; until then the old file can
      // still be put back.
      file_overwrite_commit(name);
      std::snprintf(system_config.definition_names[definition_slot(system_config.data_type)], CONFIG_NAME_SIZE,
                    "%s", name);
      return;
    }
    // The failure is shown; an old file the user agreed to overwrite is
    // put back before the name is asked again.
    file_overwrite_abandon(name);
  }
}

// Makes one job for each flagged layer, in ascending order. The jobs share the same definition, so
// it must stay alive until the reading ends.
std::vector<layer_job> jobs_of(const unsigned char* chosen, int format, plotter_definition* definition,
                               const hpgl_settings_record* hpgl) {
  std::vector<layer_job> jobs;
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (chosen[layer]) jobs.push_back({layer, format, definition, hpgl});
  return jobs;
}

reading_run run_of_dialog() {
  reading_run run;
  run.error_file = dialog.error_file;
  // Any display unit other than 0 is passed on as 1.
  run.system_units = system_config.display_units == 0 ? 0 : 1;
  run.user_origin_x = system_config.user_origin_x;
  run.user_origin_y = system_config.user_origin_y;
  return run;
}

}  // namespace

int reading_layers_chosen(const char* text, unsigned char* chosen) {
  if (range_list_parse(text, LAYER_COUNT, chosen) < 0) return -1;
  int count = 0;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    // A layer without a file is dropped silently, so a selection may end up empty with a count of
    // 0. If layers 1 to 3 are chosen and layer 2 has no file, the flags become 1, 0, 1 and the
    // result is 2.
    if (chosen[layer] && layer_table[layer].file_name[0] == '\0') chosen[layer] = 0;
    count += chosen[layer];
  }
  return count;
}

// Prepares the definition, runs the form, reads the chosen layers and then offers to save the
// definition. The order matters, as the form points into the record prepared first.
int read_data_dialog(int current_layer, int format) {
  dialog = reading_dialog_record{};
  preset_layers(current_layer, dialog.layers, sizeof dialog.layers);
  const int slot = definition_slot(format);
  std::snprintf(dialog.plotter, sizeof dialog.plotter, "%s", system_config.definition_names[slot]);
  plotter_definition d;
  // Defaults are taken first, so the form has a complete definition even if the configured name is
  // empty or fails to load.
  plotter_definition_defaults(&d);
  take_definition(d);
  // A name that does not load is cleared, so that the form does not show a file whose settings are
  // not in use.
  if (dialog.plotter[0] != '\0' && load_plotter_definition(dialog.plotter, &d) == 1) take_definition(d);
  else dialog.plotter[0] = '\0';
  // Marks the name as already loaded; otherwise the first check of the field would load it again.
  std::snprintf(dialog.plotter_loaded, sizeof dialog.plotter_loaded, "%s", dialog.plotter);

  // The choice and offset fields below write straight into the definition and need no check to
  // carry their values over.
  plotter_definition& pd = dialog.definition;
  // A vector, because the number of fields depends on the format.
  std::vector<form_field> fields = {
      {dialog.layers, FIELD_TEXT, 60, "Layers", "list by number"},
      {dialog.error_file, FIELD_FILE_ANY, 0, "Error file", "Leave blank unless errors are to be listed to disk",
       nullptr, nullptr, nullptr, "ERR"},
      {dialog.plotter, FIELD_FILE_EXISTING, 0, "Plotter", "File containing default data format information",
       plotter_check, nullptr, nullptr, "PDF"},
      {&dialog.whole_digits, FIELD_BYTE, 1, "Whole Digits", nullptr, whole_digits_check},
      {&dialog.precision, FIELD_BYTE, 1, "Precision", nullptr, precision_check},
      {&pd.abs_inc, FIELD_CHOICE, 2, "Abs/Inc", nullptr, nullptr, PDF_ABS_INC_NAMES},
      {&pd.zero_suppression, FIELD_CHOICE, 4, "Zero Suppres.", nullptr, nullptr, PDF_ZERO_NAMES},
      {&pd.units, FIELD_CHOICE, 2, "Units", nullptr, nullptr, PDF_UNITS_NAMES},
      {&pd.coordinates, FIELD_CHOICE, 2, "Coords", nullptr, nullptr, PDF_COORDS_NAMES},
      {&pd.arc_style, FIELD_CHOICE, 3, "Arc style", nullptr, nullptr, PDF_ARC_STYLE_NAMES},
  };
  if (format == FORMAT_GERBER) {
    fields.push_back({&pd.flash_draw_check, FIELD_CHOICE, 2, "Flash/Draw check", nullptr, nullptr, PDF_NO_YES_NAMES});
    fields.push_back({&pd.modal_tool_peck, FIELD_CHOICE, 2, "Modal Tool Peck", nullptr, nullptr, PDF_NO_YES_NAMES});
  }
  fields.push_back({&pd.character_set, FIELD_CHOICE, 3, "Character Set", nullptr, nullptr, PDF_CHARSET_NAMES});
  fields.push_back({&pd.magtape_filter, FIELD_CHOICE, 2, "Magtape filter", nullptr, nullptr, PDF_NO_YES_NAMES});
  fields.push_back({&pd.x_offset, FIELD_LENGTH, length_param(), "X Offset", nullptr});
  fields.push_back({&pd.y_offset, FIELD_LENGTH, length_param(), "Y Offset", nullptr});

  // Cancelling returns before the configuration is touched.
  if (form_run(fields.data(), static_cast<int>(fields.size()), "Read %s data", input_format_of(format)->name) < 0)
    return -1;
  // The digit fields are checked when left; a form confirmed from inside
  // one is checked here.
  whole_digits_check(nullptr, -1);
  precision_check(nullptr, -1);
  // The name is remembered before the layer text is examined, so it is kept even if nothing is
  // read.
  std::snprintf(system_config.definition_names[slot], CONFIG_NAME_SIZE, "%s", dialog.plotter);
  unsigned char chosen[LAYER_COUNT] = {};
  if (reading_layers_chosen(dialog.layers, chosen) < 0) return 0;
  std::vector<layer_job> jobs = jobs_of(chosen, format, &dialog.definition, nullptr);
  const int result = read_layers(run_of_dialog(), jobs.data(), static_cast<int>(jobs.size()), nullptr);
  // Asked after the reading, which may itself alter the definition. The answer does not affect the
  // result returned.
  offer_definition_save();
  return result;
}

// Takes its settings from the configuration and writes them back once the form is confirmed. No
// plotter definition is involved, so no save question follows.
int read_hpgl_dialog(int current_layer) {
  dialog = reading_dialog_record{};
  hpgl_dialog_layers_preset(current_layer, dialog.layers, sizeof dialog.layers);
  // A stored row beyond the table becomes 0, as the value selects an entry of `row_names`.
  dialog.plotter_row = system_config.hpgl_plotter_row < PLOTTER_ROWS ? system_config.hpgl_plotter_row : 0;
  dialog.ignore_chord = system_config.hpgl_ignore_chord ? 1 : 0;
  dialog.edge_adjust = system_config.hpgl_edge_adjust ? 1 : 0;
  // Not part of the dialog record, but the form holds its address, so it must live until form_run
  // returns.
  uint8_t units_adjust = system_config.hpgl_units_adjust ? 1 : 0;
  // The name table points into these buffers. Both are filled again at each opening.
  static char row_texts[PLOTTER_ROWS][40];
  static const char* row_names[PLOTTER_ROWS];
  for (int row = 0; row < PLOTTER_ROWS; ++row) {
    plotter_row_text(row, row_texts[row], sizeof row_texts[row]);
    row_names[row] = row_texts[row];
  }
  form_field fields[] = {
      {dialog.layers, FIELD_TEXT, 60, "Layers", "list by number"},
      {dialog.error_file, FIELD_FILE_ANY, 0, "Error file", "Leave blank unless errors are to be listed to disk",
       nullptr, nullptr, nullptr, "ERR"},
      {&dialog.plotter_row, FIELD_CHOICE, PLOTTER_ROWS, "Plotter", "select plotter type", nullptr, row_names},
      {&dialog.ignore_chord, FIELD_CHOICE, 2, "Ignore chord tolerances",
       "set Yes for true arcs, No for vectorized arcs per HPGL \"CT\" commands", nullptr, NO_YES_CHOICES},
      {&dialog.edge_adjust, FIELD_CHOICE, 2, "Edge Adjust", "set Yes to adjust polygon edges for pen thickness",
       nullptr, NO_YES_CHOICES},
      {&units_adjust, FIELD_CHOICE, 2, "Units Adjust",
       "set Yes if data set assumes .001\" per HPGL unit (actual HPGL unit is .025mm)", nullptr, NO_YES_CHOICES},
  };
  if (form_run(fields, sizeof fields / sizeof fields[0], "Read %s data", "HPGL") < 0) return -1;
  // Stored before the layer text is examined, so the settings are kept even if the selection turns
  // out unusable.
  system_config.hpgl_plotter_row = dialog.plotter_row;
  system_config.hpgl_ignore_chord = dialog.ignore_chord;
  system_config.hpgl_edge_adjust = dialog.edge_adjust;
  system_config.hpgl_units_adjust = units_adjust;
  hpgl_settings_record settings;
  settings.hpgl_plotter_row = dialog.plotter_row;
  settings.hpgl_ignore_chord = dialog.ignore_chord;
  settings.hpgl_edge_adjust = dialog.edge_adjust;
  settings.hpgl_units_adjust = units_adjust;
  unsigned char chosen[LAYER_COUNT] = {};
  if (reading_layers_chosen(dialog.layers, chosen) < 0) return 0;
  // The reader takes layer indices instead of flags: flags 1, 0, 1 become the list 0, 2.
  std::vector<int> layers;
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (chosen[layer]) layers.push_back(layer);
  // The HPGL reading leaves the checkplot's scale factors at 1.
  checkplot_scaling_reset();
  return hpgl_dialog_accept(run_of_dialog(), settings, layers.data(), static_cast<int>(layers.size()), nullptr);
}
