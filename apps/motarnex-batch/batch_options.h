// Command line of motarnex-batch: every option in one table, the files with
// the settings in force for each. Later formats and outputs add rows here.
#pragma once

#include <string>
#include <vector>

#include "apps/motarnex-batch/batch_checkplot.h"
#include "apps/motarnex-batch/batch_edits.h"
#include "apps/motarnex-batch/batch_output.h"
#include "readers/hpgl_settings.h"

// --format auto: the format is told from the file's first blocks, and a
// file they tell nothing of is not read. Without --format the same, except
// that such a file is read as Gerber (as before formats were told).
inline constexpr int BATCH_FORMAT_AUTO = -1;
inline constexpr int BATCH_FORMAT_UNGIVEN = -2;

struct batch_file {
  std::string name;
  int format;           // input_format, BATCH_FORMAT_AUTO or BATCH_FORMAT_UNGIVEN
  std::string pdf;      // "" for the definition defaults
  hpgl_settings_record hpgl;  // HPGL: the reading dialog's settings
};

struct batch_options {
  std::vector<batch_file> files;
  std::string apr;      // aperture list A
  std::string rck;      // the drill rack
  bool add = false;     // Yes to adding codes and to generating a missing list
  bool yes = false;     // Yes to the questions within a file ("Do partial plot?" ...)
  bool stop_on_error = false;  // Yes to "Quit reading?"
  std::string errors;   // the reading's error file
  std::string dump;     // "" none, "-" standard output
  std::string png;      // "" none: the picture of the shown layers
  int display = 12;     // display type of the picture's page
  bool has_window = false;
  double window[4] = {};  // X1, Y1, X2, Y2 in mm
  int style = 0;        // draw_style_code
  std::vector<edit_job> edits;      // --offset, --rotate, --mirror in order
  std::vector<output_job> outputs;  // --copy, --copy-nc, --report in order
  checkplot_job checkplot;          // --checkplot and its settings
  std::string save_work;            // --save-work: the work file written after the outputs
  std::string restore_work;         // --restore-work: the work file read in place of files
};

// Exit status of motarnex-batch.
enum batch_status {
  BATCH_READ = 0,                 // every file read completely
  BATCH_NOT_READ = 1,             // some file not read (or an edit not made, an output not written)
  BATCH_BAD_USAGE = 2,
  BATCH_NOT_READ_COMPLETELY = 3,  // every file read, some not completely:
                                  // data dropped, or the reading stopped early
                                  // with what was read kept
};

// 1 parsed, 0 bad usage (the reason in *error).
int parse_batch_options(int argc, char** argv, batch_options* options, std::string* error);
extern const char* const BATCH_USAGE;
