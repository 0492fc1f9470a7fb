// The outputs of motarnex-batch that work on the layers once they are read:
// copies (Copy and Copy NC of the Layers menu) and layer reports, run in the
// order of the command line, before the dump and the picture.
#pragma once

#include <string>
#include <vector>

enum output_job_kind { OUTPUT_COPY = 0, OUTPUT_COPY_NC = 1, OUTPUT_REPORT = 2 };

struct output_job {
  int kind = OUTPUT_COPY;
  bool sources[35] = {};   // copies: the selected layers (0-based)
  int destination = 0;     // copies: 0-based
  int pads = -1;           // copies: 1/0, or -1 for the command's remembered choice
  int traces = -1;
  int layer = 0;           // report: 0-based
  std::string file;        // report: the file written
  int units = 0;           // report: display units (0 inch, 1 mm, 2 mil)
};

// The value of --copy / --copy-nc ("SOURCES,DEST[,pads|traces|both]") or
// --report ("LAYER,FILE[,inch|mm|mil]") as job `kind`, appended to `jobs`.
// 1, or 0 with the reason in *error.
int parse_output_option(int kind, const char* value, std::vector<output_job>* jobs,
                        std::string* error);

// Runs the jobs in order. 1 when every one did its work, else 0 (each failure
// has said why).
int run_output_jobs(const std::vector<output_job>& jobs);
