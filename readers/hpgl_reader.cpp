// The HPGL reader: one file into one layer, and the loop over the layers.
#include "readers/hpgl_reader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "data/aperture_sets.h"
#include "data/layer_paths.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_commands.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_pens.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_state.h"
#include "readers/read_completeness.h"
#include "readers/read_errors.h"
#include "core/messages.h"

namespace {

// The aperture set the layer is read with: 1 to read, 0 not.
int settle_aperture_set(int layer) {
  // A set number outside 0 ... RACK_SET is replaced by 0 first; l refers to the table entry
  // itself, so the copy into reading_state below is taken after that.
  const layer_record& l = layer_table[layer];
  if (l.aperture_set < 0 || l.aperture_set > RACK_SET) layer_set_aperture_set(layer, 0);
  reading_state.layer = layer;
  reading_state.format = FORMAT_HPGL;
  reading_state.info = input_format_of(FORMAT_HPGL);
  reading_state.definition = nullptr;
  reading_state.set = l.aperture_set;
  reading_state.nc_data = 0;
  reading_state.rout_mode = 0;
  reading_state.quest_data = 0;
  if (aperture_set(reading_state.set)) return 1;
  if (reading_state.set == RACK_SET) {
    message_error("No drill rack loaded");
  } else {
    message_error("Aperture List %s is not loaded", aperture_set_letter(reading_state.set));
  }
  // Any answer but 1 ends the reading with 0 before the file is opened. On 1 the add decision is
  // settled here for the whole file.
  if (ask_yes_no("Do you want to generate it from the input data?") != 1) return 0;
  reading_state.add_decision = ADD_YES;
  return 1;
}

// The reset comes first because it puts the layer back to -1 and the unit to HPGL_UNIT_NM; both
// are set again after it. hpgl_defaults() touches neither, so an IN inside the file keeps them.
void begin_file(int layer) {
  hpgl_state_reset();
  hpgl_state.layer = layer;
  hpgl_motion_begin_file();
  hpgl_defaults(1);
  hpgl_state.nm_per_unit = hpgl_unit_nm(hpgl_settings);
}

}  // namespace

double hpgl_unit_nm(const hpgl_settings_record& settings) {
  return settings.hpgl_units_adjust ? HPGL_UNIT_NM / HPGL_UNITS_ADJUST : HPGL_UNIT_NM;
}

int read_hpgl_file(int layer) {
  if (!layer_index_valid(layer)) return -1;
  std::string name = layer_path(layer);
  reading_completeness_begin_file(layer);
  hpgl_report_file(name.c_str());
  read_errors_begin_file(name.c_str(), "");
  // Done before the aperture set question and the opening of the file, so a refused release
  // returns -1 with neither started.
  if (release_layer_for_reading(layer) != 1) return -1;
  if (!settle_aperture_set(layer)) return 0;
  if (!hpgl_open(name.c_str())) {
    message_error("cannot find file \"%s\"", name.c_str());
    return 0;
  }
  help_line("Reading data file \"%s\"...", name.c_str());
  working_reset();

  begin_file(layer);
  // Data that draws before its first SP uses pen 1, which is aperture position 0 (pen number - 1).
  select_pen(1);
  hpgl_interpret();

  // The pen is parked at the plotter origin. Without scaling, 0,0 is in plotter units and not in
  // the file's user units; the raised pen leaves no trace, and absolute mode is needed because a
  // relative 0,0 would not move at all.
  scaling_off();
  pen_up();
  hpgl_state.absolute = 1;
  hpgl_move(0, 0);
  polygon_free();
  hpgl_close();
  read_errors_end_file();

  int stopped = hpgl_stopped();
  // The answer only decides whether the traces read so far stay in the layer; a stopped reading
  // returns 0 either way.
  if (stopped && ask_yes_no("Do partial plot?") != 1) {
    layer_clear_flags(layer, LAYER_HOLDS_DATA);
    release_layer_storage(layer);
  }
  help_line("%s", "");
  layer_set_edited(layer, 0);
  hpgl_state.layer = -1;
  return stopped ? 0 : 1;
}

int read_hpgl_layers(const reading_run& run, const int* layers, int count, int* results) {
  std::vector<layer_job> jobs;
  // A negative count must not reach the cast: as size_t it would be huge and reserve would throw.
  jobs.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  // The null settings pointer makes read_hpgl_job() keep the settings in force.
  for (int i = 0; i < count; ++i) jobs.push_back({layers[i], FORMAT_HPGL, nullptr, nullptr});
  return read_layers_with(run, jobs.data(), count, read_hpgl_job, results);
}

void hpgl_dialog_layers_preset(int current_layer, char* out, size_t size) {
  if (!out || size == 0) return;
  // The index check has to come first, as it guards the table access. Index 4 is shown as "5".
  if (layer_index_valid(current_layer) && layer_table[current_layer].file_name[0]) {
    std::snprintf(out, size, "%d", current_layer + 1);
  } else {
    std::snprintf(out, size, "all");
  }
}

int hpgl_dialog_accept(const reading_run& run, const hpgl_settings_record& settings,
                       const int* layers, int count, int* results) {
  // The settings are taken over even when no chosen layer names a file, and they stay in force
  // after the run.
  hpgl_settings = settings;
  std::vector<int> named;
  std::vector<int> index;
  for (int i = 0; i < count; ++i) {
    if (results) results[i] = -2;
    if (layer_index_valid(layers[i]) && layer_table[layers[i]].file_name[0]) {
      named.push_back(layers[i]);
      // Remembers where each kept layer stood in the selection. With layers 3, 7, 5 and no file
      // for 7, named is 3, 5 and index is 0, 2, so the caller gets r[0], -2, r[1].
      index.push_back(i);
    }
  }
  std::vector<int> r(named.size(), -2);
  int all = read_hpgl_layers(run, named.data(), static_cast<int>(named.size()), r.data());
  if (results) {
    for (size_t i = 0; i < named.size(); ++i) results[index[i]] = r[i];
  }
  return all;
}

int read_hpgl_job(const layer_job& job) {
  // The job's settings are copied over the global ones and stay there, so a later job without its
  // own reads with them.
  if (job.hpgl) hpgl_settings = *job.hpgl;
  return read_hpgl_file(job.layer);
}

// The reading settings are left to their own hpgl_settings_reset().
void hpgl_reader_reset() {
  hpgl_state_reset();
  hpgl_input_reset();
  hpgl_motion_reset();
  hpgl_polygon_reset();
  hpgl_chars_reset();
}
