// The reading framework: input formats, the per-layer loop and the
// procedure around the parser for one file.
#include "readers/read_framework.h"

#include <string>

#include "data/aperture_sets.h"
#include "data/layer_paths.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/excellon_header.h"
#include "readers/find_aperture.h"
#include "readers/format_sniff.h"
#include "readers/gerber_parser.h"
#include "readers/hpgl_reader.h"
#include "readers/read_completeness.h"
#include "readers/read_errors.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"
#include "readers/rs274x.h"
#include "core/messages.h"

// Takes a list of jobs through one reading run. read_layers_with starts the run, releases each
// layer and hands the job to a reader; read_layer_file checks the job, settles the aperture set,
// opens the input and calls the format's parser. Parsers take no arguments, so the job reaches
// them through this shared record, which must be filled first. Its run part is set by
// reading_begin_run and outlives the files, while read_layer_file overwrites the file part each
// time.
reading_state_record reading_state;

// Indexed by format number, so the rows must stay in the order of the input_format enum. HPGL has
// no parser here because read_layer_job sends it to its own reader.
const input_format_info input_formats[FORMAT_COUNT] = {
    {"Gerber", "*$#;:", 0, 0, 0, parse_word_address_file},
    {"Drill", "\n*;:$#", 1, 0, 0, parse_word_address_file},
    {"Rout", "\n*;:$#", 1, 1, 0, parse_word_address_file},
    {"HPGL", "", 0, 0, 0, nullptr},
    {"Quest", "\n*;:$#", 0, 0, 1, parse_word_address_file},
};

const input_format_info* input_format_of(int format) {
  if (format < 0 || format >= FORMAT_COUNT) return nullptr;
  return &input_formats[format];
}

namespace {

// The aperture set the file is read with; 0 when it must not be read.
int settle_aperture_set(int layer) {
  const layer_record& l = layer_table[layer];
  if (reading_state.nc_data) {
    if (l.aperture_set != RACK_SET) {
      layer_set_aperture_set(layer, RACK_SET);
      message_note("setting this layer to use aperture list %s", aperture_set_letter(RACK_SET));
    }
  } else if (l.aperture_set == RACK_SET) {
    message_error("can't load photoplotter data using drill rack");
    return -1;
  } else if (l.aperture_set < 0 || l.aperture_set >= APERTURE_LIST_COUNT) {
    layer_set_aperture_set(layer, 0);
  }
  // Read only now, because the branches above may have changed the layer's set; `l` refers to the
  // table entry itself.
  reading_state.set = l.aperture_set;
  // RS-274-X data that define their apertures bring their own list; a
  // drill file with its own tool sizes makes the rack it needs.
  if (!aperture_set(reading_state.set)) {
    if (reading_state.format == FORMAT_GERBER &&
        rs274x_file_defines_apertures(layer_path(layer).c_str()))
      return 1;
  }
  // Only a missing rack makes the drill file worth scanning for tool sizes.
  const bool file_has_sizes = reading_state.nc_data && !aperture_set(reading_state.set) &&
                              sniff_defines_tools(layer_path(layer).c_str());
  if (!aperture_set(reading_state.set) && !file_has_sizes) {
    if (reading_state.nc_data) {
      message_error("No drill rack loaded");
    } else {
      message_error("Aperture List %s is not loaded", aperture_set_letter(reading_state.set));
    }
    if (ask_yes_no("Do you want to generate it from the input data?") != 1) return 0;
    // This answer belongs to the run: read_layer_file does not clear it, reading_begin_run does.
    reading_state.add_decision = ADD_YES;
  }
  return 1;
}

}  // namespace

void reading_begin_run(const reading_run& run) {
  reading_state.run = run;
  reading_state.add_decision = ADD_UNDECIDED;
  read_errors_begin_run(run.error_file);
  find_aperture_begin_run();
  reading_completeness_begin_run();
}

void reading_end_run() {
  read_errors_end_run();
  input_close();
}

int release_layer_for_reading(int layer) {
  if (!layer_holds_data(layer)) return 1;
  std::string name = layer_path(layer);
  int answer = ask_yes_no("Loaded data for \"%s\" will be released - OK?", name.c_str());
  if (answer != 1) return answer;
  release_layer_storage(layer);
  return 1;
}

int read_layer_file(int layer, int format, plotter_definition* definition) {
  const input_format_info* info = input_format_of(format);
  if (!layer_index_valid(layer) || !info || !info->parse || !definition) return -1;
  // Refused before any reading state changes or the file is opened.
  if (const char* fault = plotter_definition_digits_fault(*definition)) {
    message_error("Whole Digits %d and Precision %d cannot be read - %s", definition->whole_digits,
                  definition->precision, fault);
    return -1;
  }
  std::string name = layer_path(layer);
  std::string ends = info->block_ends;
  // The EIA table turns the tape's end-of-block code into a line feed, which Gerber's own list of
  // block ends lacks. Without it, error messages would run on past the block.
  if (format == FORMAT_GERBER && definition->character_set == PDF_CHARSET_EIA) ends += '\n';

  reading_completeness_begin_file(layer);
  reading_state.layer = layer;
  reading_state.format = format;
  reading_state.info = info;
  reading_state.definition = definition;
  reading_state.nc_data = info->nc;
  reading_state.rout_mode = info->rout;
  reading_state.quest_data = info->quest;
  read_errors_begin_file(name.c_str(), ends.c_str());

  // Comes after the state is filled, since it uses nc_data and format, and before the input is
  // opened, so a refusal leaves no file open.
  int set_result = settle_aperture_set(layer);
  if (set_result <= 0) return set_result;

  // read_errors_begin_file has set the counter to 0; blocks are numbered from 1.
  read_errors_set_block(1);
  if (!input_open(name.c_str(), definition->character_set)) {
    message_error("cannot find file \"%s\"", name.c_str());
    return 0;
  }
  std::string progress = "Reading data file \"" + name + "\"...";
  help_line("%s", progress.c_str());
  working_reset();
  input_show_progress();

  int completed = 1;
  excellon_begin_file();
  // An empty file never reaches the parser and counts as read completely, so the input is closed
  // here to pass the test below.
  if (input_file_length() > 0) {
    completed = info->parse();
  } else {
    input_close();
  }
  excellon_end_file();
  read_errors_end_file();

  int result = 1;
  // The input closes itself when it runs out of data. If it is still open, the parser returned
  // before the end, whatever its result says.
  if (!completed || input_is_open()) {
    input_close();
    mark_reading_incomplete();
    // Keeping the partial data does not change the result, which stays 0 either way.
    if (ask_yes_no("Do partial plot?") != 1) release_layer_storage(layer);
    result = 0;
  }
  help_line("%s", "");
  layer_set_edited(layer, 0);
  return result;
}

int read_layer_job(const layer_job& job) {
  if (job.format == FORMAT_HPGL) return read_hpgl_job(job);
  return read_layer_file(job.layer, job.format, job.definition);
}

int read_layers_with(const reading_run& run, const layer_job* jobs, int count,
                     layer_file_reader read_file, int* results) {
  // Filled in beforehand, so that jobs skipped or cut off by quitting keep -2.
  for (int i = 0; i < count; ++i) {
    if (results) results[i] = -2;
  }
  reading_begin_run(run);
  purge_deleted();
  int all = 1;
  for (int i = 0; i < count; ++i) {
    int layer = jobs[i].layer;
    if (!layer_index_valid(layer)) {
      all = 0;
      continue;
    }
    if (release_layer_for_reading(layer) != 1) {
      all = 0;
      continue;
    }
    layer_clear_flags(layer, LAYER_HOLDS_DATA);
    store_extents_begin(layer);
    int r = read_file(jobs[i]);
    // Done here and not in the reader, so that it also covers readers that returned early.
    reading_completeness_end_file();
    if (results) results[i] = r;
    const layer_record& l = layer_table[layer];
    // Goes by what the layer holds, not by `r`: a partial plot the user kept is shown too.
    if (l.block_count[KIND_PADS] > 0 || l.block_count[KIND_TRACES] > 0) {
      layer_add_flags(layer, LAYER_SHOWN | LAYER_HOLDS_DATA);
      extents_after_storing(layer);
    } else {
      store_extents_end(layer);
    }
    if (r != 1) {
      all = 0;
      // Any answer but a plain no (0) ends the loop. The question is left out after the last job,
      // where nothing remains to quit.
      if (i + 1 < count && ask_yes_no("Quit reading?") != 0) break;
    }
  }
  reading_end_run();
  return all;
}

int read_layers(const reading_run& run, const layer_job* jobs, int count, int* results) {
  return read_layers_with(run, jobs, count, read_layer_job, results);
}

// Goes beyond ending a run: input_reset also frees the buffers and removes the key check hook, and
// read_errors_reset drops the error window hooks, so they must be installed again afterwards.
void reading_reset() {
  reading_state = reading_state_record{};
  input_reset();
  read_errors_reset();
  token_reset();
  word_address_reset();
  find_aperture_reset();
  reading_completeness_reset();
  rs274x_reset();
  excellon_reset();
}
