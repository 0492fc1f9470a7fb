// motarnex-batch's checkplot: the --checkplot option and its settings, and
// the run that writes the chosen layers through write_checkplot, as the
// Layers menu's CheckPlot form does.
#pragma once

#include <string>

#include "output/checkplot.h"

struct checkplot_job {
  std::string file;      // "" none
  std::string layers;    // "" the shown layers (every layer read), else a layer list
  checkplot_settings settings;
  int pads = 1;
  int traces = 1;
};

// The value of one checkplot option (`name` as typed) into `job`. 1, or 0
// with the reason in *error.
int parse_checkplot_option(const char* name, const char* value, checkplot_job* job,
                           std::string* error);
// Whether `name` is one of the checkplot's options, and whether it takes a
// value.
int checkplot_option(const char* name, int* takes_value);

// Writes the checkplot when one was asked for. 1 written (or none asked),
// 0 when it was not (write_checkplot has said why).
int run_checkplot_job(const checkplot_job& job, int files_read);
