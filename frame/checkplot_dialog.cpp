// The checkplot form and its run.
#include "frame/checkplot_dialog.h"

#include <cstdio>
#include <cstring>

#include "data/layer_table.h"
#include "data/units.h"
#include "frame/config_record.h"
#include "output/checkplot.h"
#include "readers/hpgl_plotters.h"
#include "ui/file_overwrite.h"
#include "ui/range_list.h"
#include "ui/windows.h"

namespace {

// The position in this table is the value kept in the style setting, so the order must not change.
const char* const STYLE_CHOICES[3] = {"Normal", "Transparent", "Ball&Stick"};

// What the open form edits.
struct checkplot_dialog_record {
  // Fifty typed characters and the terminator; the 50 in the form's Layers field has to match.
  char layers[51] = {};
  uint8_t plotter = 0, edge_adjust = 0, style = 0, pads = 1, traces = 1;
  int32_t pen_width = CHECKPLOT_DEFAULT_PEN;
  double x_scaling = 1.0, y_scaling = 1.0;
  unsigned char chosen[LAYER_COUNT] = {};
};
// At file level because the form's fields point into it and layers_check reads it directly.
// checkplot() also takes the layer text and the pads and traces choices from it after the form has
// been confirmed.
checkplot_dialog_record dialog;

// The scale factors of the session (not in the configuration).
struct checkplot_scaling_record {
  double x = 1.0, y = 1.0;
};
// Written when the form is confirmed and read back by settings_of_config, so the factors last from
// one checkplot to the next until reset.
checkplot_scaling_record scaling;

char plotter_texts[CHECKPLOT_DEVICES][48];
// Points into plotter_texts, which is static so that the pointers stay good while the form is
// open.
const char* plotter_names[CHECKPLOT_DEVICES];

// Choice 0 is PostScript and plotter row r is choice r + 1, so there must be one more device than
// there are plotter rows.
void build_plotter_names() {
  std::snprintf(plotter_texts[0], sizeof plotter_texts[0], "PostScript");
  for (int row = 0; row < PLOTTER_ROWS; ++row)
    plotter_row_text(row, plotter_texts[row + 1], sizeof plotter_texts[row + 1]);
  for (int k = 0; k < CHECKPLOT_DEVICES; ++k) plotter_names[k] = plotter_texts[k];
}

// The layer text: refused (the parser said why) until it means something.
int layers_check(void*, int) {
  unsigned char chosen[LAYER_COUNT] = {};
  return range_list_parse(dialog.layers, LAYER_COUNT, chosen) < 0 ? 1 : 0;
}

// A length in the display units: two whole digits and the unit's decimals.
int16_t pen_param() {
  const int units =
      system_config.display_units >= 0 && system_config.display_units < UNIT_COUNT ? system_config.display_units : 0;
  // Packs three numbers into one: units 1 with 3 decimals gives 100 + 20 + 3 = 123.
  return static_cast<int16_t>(units * 100 + 2 * 10 + unit_of(units).decimals);
}

// Joins the stored configuration with the session's scale factors and passes them through
// checkplot_settings_sound, both to fill the form and to run the output.
checkplot_settings settings_of_config() {
  checkplot_settings s;
  s.output_plotter = system_config.checkplot_output;
  s.output_style = system_config.checkplot_style;
  s.edge_adjust_on = system_config.checkplot_edge_adjust ? 1 : 0;
  s.pen_width = system_config.checkplot_pen_width;
  s.x_scaling = scaling.x;
  s.y_scaling = scaling.y;
  return checkplot_settings_sound(s);
}

}  // namespace

// On 0 the form's window is still open and belongs to the caller, who has to close it; on -1 no
// window is left and *window stays -1.
int checkplot_form(int current_layer, char* file_name, int* window) {
  *window = -1;
  const checkplot_settings s = settings_of_config();
  // Layers, pads and traces start afresh each time, while the other settings are filled in from
  // the stored ones below.
  dialog = checkplot_dialog_record{};
  if (layer_index_valid(current_layer) && layer_holds_data(current_layer))
    std::snprintf(dialog.layers, sizeof dialog.layers, "%d", current_layer + 1);
  else
    std::snprintf(dialog.layers, sizeof dialog.layers, "all");
  dialog.plotter = s.output_plotter;
  dialog.style = s.output_style;
  dialog.edge_adjust = s.edge_adjust_on;
  dialog.pen_width = s.pen_width;
  dialog.x_scaling = s.x_scaling;
  dialog.y_scaling = s.y_scaling;
  build_plotter_names();
  form_field fields[] = {
      {file_name, FIELD_FILE_NEW, 0, "Output File", "File for output data"},
      {dialog.layers, FIELD_TEXT, 50, "Layers", "list by number", layers_check},
      {&dialog.plotter, FIELD_CHOICE, CHECKPLOT_DEVICES, "Plotter", "select plotter type", nullptr, plotter_names},
      {&dialog.pen_width, FIELD_LENGTH, pen_param(), "Pen width", "for filled penplots and unfilled PostScript"},
      {&dialog.edge_adjust, FIELD_CHOICE, 2, "Edge Adjust", "set Yes to adjust polygon edges for pen thickness",
       nullptr, NO_YES_CHOICES},
      {&dialog.x_scaling, FIELD_DOUBLE, 34, "X Scaling", "X-axis output scale factor"},
      {&dialog.y_scaling, FIELD_DOUBLE, 34, "Y Scaling", "Y-axis output scale factor"},
      {&dialog.style, FIELD_CHOICE, 3, "Style", "select drawing style", nullptr, STYLE_CHOICES},
      {&dialog.pads, FIELD_CHOICE, 2, "Pads", "Do/Don't output pads", nullptr, NO_YES_CHOICES},
      {&dialog.traces, FIELD_CHOICE, 2, "Traces", "Do/Don't output traces", nullptr, NO_YES_CHOICES},
  };
  const int count = sizeof fields / sizeof fields[0];
  const int handle = form_open(fields, count, "CheckPlot");
  if (handle < 0) return -1;
  // Leaving here loses nothing stored, because the fields edit `dialog` and the configuration is
  // written further down.
  if (form_edit(handle, fields, 0) < 0) {
    window_close(handle);
    return -1;
  }
  // The settings are kept as confirmed, sound values only.
  checkplot_settings kept;
  kept.output_plotter = dialog.plotter;
  kept.output_style = dialog.style;
  kept.edge_adjust_on = dialog.edge_adjust;
  kept.pen_width = dialog.pen_width;
  kept.x_scaling = dialog.x_scaling;
  kept.y_scaling = dialog.y_scaling;
  kept = checkplot_settings_sound(kept);
  system_config.checkplot_output = kept.output_plotter;
  system_config.checkplot_style = kept.output_style;
  system_config.checkplot_edge_adjust = kept.edge_adjust_on;
  system_config.checkplot_pen_width = kept.pen_width;
  scaling.x = kept.x_scaling;
  scaling.y = kept.y_scaling;
  *window = handle;
  return 0;
}

// Gives 0 when the plot was written and 1 when the form was abandoned, the layer text could not be
// read or the output failed.
int checkplot(int current_layer) {
  char file_name[FILE_NAME_FIELD_SIZE] = {};
  int window = -1;
  if (checkplot_form(current_layer, file_name, &window) < 0) return 1;
  unsigned char chosen[LAYER_COUNT] = {};
  int result = 1;
  if (range_list_parse(dialog.layers, LAYER_COUNT, chosen) >= 0) {
    bool selection[LAYER_COUNT] = {};
    // Layers without data are left out, so "all" comes down to those that hold something.
    for (int layer = 0; layer < LAYER_COUNT; ++layer) selection[layer] = chosen[layer] && layer_holds_data(layer);
    // The order counts: pads first, then traces.
    const int kinds[2] = {dialog.pads, dialog.traces};
    result = write_checkplot(settings_of_config(), file_name, selection, kinds);
    // Commit or abandon depends on the outcome of the writing, so this has to wait until
    // write_checkplot has returned.
    if (result == 0) file_overwrite_commit(file_name);
    else file_overwrite_abandon(file_name);
  } else {
    file_overwrite_abandon(file_name);
  }
  // The form stays on the screen during the run and is closed here on success and failure alike.
  window_close(window);
  return result == 0 ? 0 : 1;
}

// Puts both factors back to 1.0 and leaves the dialog's contents as they are.
void checkplot_scaling_reset() { scaling = checkplot_scaling_record{}; }

void checkplot_dialog_reset() {
  dialog = checkplot_dialog_record{};
  scaling = checkplot_scaling_record{};
}
