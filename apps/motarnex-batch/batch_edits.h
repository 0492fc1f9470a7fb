// The edits of motarnex-batch: Offset, Rotate and the mirrors of the
// viewer's Edit menu on the layers read, in the order of the command line,
// through the same functions the menu calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum edit_job_kind { EDIT_JOB_OFFSET = 0, EDIT_JOB_ROTATE = 1, EDIT_JOB_MIRROR = 2 };

struct edit_job {
  int kind = EDIT_JOB_OFFSET;
  std::string text;        // the option's value, for messages
  bool layers[35] = {};    // the selected layers (0-based)
  int32_t x = 0;           // offset DX, or the centre / axis value (nm)
  int32_t y = 0;           // offset DY, or the centre's Y (nm)
  int choice = 0;          // rotate: rotation_choice_code; mirror: 0 X, 1 Y
};

// The value of --offset ("LAYERS,DX,DY"), --rotate ("LAYERS,90|180|-90
// [,CX,CY]") or --mirror ("LAYERS,x|y[,AXIS]"), lengths in millimetres, as
// job `kind` appended to `jobs`. 1, or 0 with the reason in *error.
int parse_edit_option(int kind, const char* value, std::vector<edit_job>* jobs,
                      std::string* error);

// Runs the edits in order. 1 when every one was made, else 0 (each failure
// has said why: no selected layer holds data, or the edit would leave the
// coordinate range).
int run_edit_jobs(const std::vector<edit_job>& jobs);
