// The reading framework: the input formats, the loop that reads one data
// file into each chosen layer with its questions, and the per-file procedure
// around the format parsers. Owns the reading state of the run and of the
// file being read.
#pragma once

#include <cstdint>

#include "data/plotter_definition.h"

enum input_format {
  FORMAT_GERBER = 0,
  FORMAT_DRILL = 1,
  FORMAT_ROUT = 2,
  FORMAT_HPGL = 3,
  FORMAT_QUEST = 4,
  FORMAT_COUNT = 5,
};

// One row per input format; a format whose parser is not there has a null
// `parse` and is refused.
struct input_format_info {
  const char* name;        // "Gerber", "Drill", "Rout", "HPGL", "Quest"
  const char* block_ends;  // end-of-block characters of its parser
  int nc;                  // NC data: the layer is read with the drill rack
  int rout;                // starts in rout mode
  int quest;               // Quest data
  int (*parse)();          // 1 read to the end of the file, 0 stopped
};
extern const input_format_info input_formats[FORMAT_COUNT];
const input_format_info* input_format_of(int format);

// What the reading dialog decided for the whole run.
struct reading_run {
  const char* error_file = "";   // "" for none; extension "ERR" added
  int system_units = 1;          // units of lists and racks made while reading
  int32_t user_origin_x = 0;     // the viewer's user origin ("Coords" "User")
  int32_t user_origin_y = 0;
};

struct hpgl_settings_record;

// One layer to read: the file named in its layer record, in `format`, with
// the plotter definition `definition` (format statements in the data may
// change it).
struct layer_job {
  int layer;
  int format;
  plotter_definition* definition;
  const hpgl_settings_record* hpgl = nullptr;  // HPGL: the dialog's settings (null: those in force)
};

enum { ADD_UNDECIDED = -1, ADD_NO = 0, ADD_YES = 1 };

struct reading_state_record {
  // The run.
  reading_run run;
  int add_decision = ADD_UNDECIDED;  // missing codes are added once Yes
  // The file.
  int layer = -1;
  int format = FORMAT_GERBER;
  const input_format_info* info = nullptr;
  plotter_definition* definition = nullptr;
  int set = 0;  // aperture set in use: a list, or RACK_SET for NC data
  int nc_data = 0;
  int rout_mode = 0;
  int quest_data = 0;
};
// Owned by read_framework.cpp; the parsers and find_aperture read it.
extern reading_state_record reading_state;

// Reads one job's file into its layer: 1 read completely, 0 stopped, -1
// refused.
using layer_file_reader = int (*)(const layer_job& job);

// The per-layer loop of one reading run, for every format: deleted records
// are purged, each job's layer is released (asking when it holds data; a
// refusal skips it) and read by `read_file`; a layer that then holds records
// is shown, marked as holding data and gets its extents; after a file not
// read completely, "Quit reading?" when more remain. `results` (may be null)
// gets each job's result of `read_file`, or -2 for a job skipped or not
// reached. Returns 1 when every job read completely.
int read_layers_with(const reading_run& run, const layer_job* jobs, int count,
                     layer_file_reader read_file, int* results);
// The loop with each job read in its own format (read_layer_job).
int read_layers(const reading_run& run, const layer_job* jobs, int count, int* results);
// One job in its format: HPGL by the HPGL reader, the others by
// read_layer_file.
int read_layer_job(const layer_job& job);

// Starts and ends a run without the loop (the loop calls these itself).
void reading_begin_run(const reading_run& run);
void reading_end_run();

// Reads the layer's file. 1 read completely, 0 stopped, -1 refused (also a
// definition whose digit counts cannot be read, after its message).
int read_layer_file(int layer, int format, plotter_definition* definition);

// The layer's data are released for reading: 1 done (or nothing to release),
// 0 or -1 refused ('Loaded data for "%s" will be released - OK?').
int release_layer_for_reading(int layer);

void reading_reset();
