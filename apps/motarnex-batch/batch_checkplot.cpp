// The checkplot of motarnex-batch.
#include "apps/motarnex-batch/batch_checkplot.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "apps/motarnex-batch/layer_list.h"
#include "core/round.h"
#include "data/layer_table.h"
#include "readers/hpgl_plotters.h"

namespace {

// Each row pairs an option name with whether the next argument is its value. A name has to stand
// both here and in the chain of parse_checkplot_option: with a row alone it ends there as an
// unknown option, and without a row parse_batch_options does not pass it on.
struct checkplot_option_row {
  const char* name;
  int takes_value;
};
constexpr checkplot_option_row CHECKPLOT_OPTIONS[] = {
    {"--checkplot", 1},   {"--layers", 1},           {"--plot-device", 1}, {"--plot-style", 1},
    {"--pen-width", 1},   {"--plot-edge-adjust", 0}, {"--scale", 1},       {"--no-pads", 0},
    {"--no-traces", 0},
};
// The position is the code stored in output_style: "ballstick" gives 2.
constexpr const char* PLOT_STYLE_NAMES[] = {"normal", "transparent", "ballstick"};

// Reads one number and leaves *rest at the first character after it, so the caller decides what
// may follow: "2,0.5" gives 2 with *rest at the comma. *rest is set on success only.
bool parse_real(const char* text, double* value, const char** rest) {
  char* end = nullptr;
  *value = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan" and returns an infinity on overflow; the finite test
  // refuses all three.
  if (end == text || !std::isfinite(*value)) return false;
  *rest = end;
  return true;
}

}  // namespace

int checkplot_option(const char* name, int* takes_value) {
  for (const checkplot_option_row& r : CHECKPLOT_OPTIONS) {
    if (std::strcmp(name, r.name) == 0) {
      *takes_value = r.takes_value;
      return 1;
    }
  }
  return 0;
}

// Each value is checked in locals before it goes into `job`, so a refused option leaves the job as
// it was. An option given twice keeps the later value.
int parse_checkplot_option(const char* name, const char* value, checkplot_job* job,
                           std::string* error) {
  checkplot_settings& s = job->settings;
  if (std::strcmp(name, "--checkplot") == 0) {
    // An empty name is refused because an empty job->file means that no checkplot was asked for.
    if (!*value) {
      *error = "--checkplot needs a file name";
      return 0;
    }
    job->file = value;
  } else if (std::strcmp(name, "--layers") == 0) {
    // This selection only proves that the list names a layer. The text itself is kept, and
    // run_checkplot_job expands it again.
    bool selection[LAYER_COUNT] = {};
    if (select_layers(value, selection) <= 0) {
      *error = std::string("--layers selects no layer: ") + value;
      return 0;
    }
    job->layers = value;
  } else if (std::strcmp(name, "--plot-device") == 0) {
    char* end = nullptr;
    const long device = std::strtol(value, &end, 10);
    // Plotters count from 1 here because 0 is PostScript, so PLOTTER_ROWS itself is still a valid
    // device.
    if (end == value || *end || device < 0 || device > PLOTTER_ROWS) {
      *error = std::string("plot device must be 0 (PostScript) or a plotter 1-88: ") + value;
      return 0;
    }
    s.output_plotter = static_cast<uint8_t>(device);
  } else if (std::strcmp(name, "--plot-style") == 0) {
    int found = -1;
    for (int k = 0; k < 3; ++k)
      if (strcasecmp(value, PLOT_STYLE_NAMES[k]) == 0) found = k;
    if (found < 0) {
      *error = std::string("unknown plot style ") + value;
      return 0;
    }
    s.output_style = static_cast<uint8_t>(found);
  } else if (std::strcmp(name, "--pen-width") == 0) {
    double mm = 0;
    const char* rest = nullptr;
    // The upper bound keeps the width in nanometres within 32 bits: 2147 mm is 2147000000, below
    // 2147483647.
    if (!parse_real(value, &mm, &rest) || *rest || mm < 0 || mm > 2147.0) {
      *error = std::string("pen width must be 0-2147 mm: ") + value;
      return 0;
    }
    s.pen_width = round_to_long(mm * 1000000.0);
  } else if (std::strcmp(name, "--plot-edge-adjust") == 0) {
    s.edge_adjust_on = 1;
  } else if (std::strcmp(name, "--scale") == 0) {
    double sx = 0, sy = 0;
    const char* rest = nullptr;
    // The tests run left to right, so `rest` is read only after parse_real has set it. "2,0.5"
    // stops at the comma, and the second number is read from the character after it.
    if (!parse_real(value, &sx, &rest) || *rest != ',' || !parse_real(rest + 1, &sy, &rest) ||
        *rest || sx <= 0 || sy <= 0 || sx > 1000 || sy > 1000) {
      *error = std::string("scale must be SX,SY, each above 0 and at most 1000: ") + value;
      return 0;
    }
    s.x_scaling = sx;
    s.y_scaling = sy;
  } else if (std::strcmp(name, "--no-pads") == 0) {
    job->pads = 0;
  } else if (std::strcmp(name, "--no-traces") == 0) {
    job->traces = 0;
  } else {
    *error = std::string("unknown option ") + name;
    return 0;
  }
  return 1;
}

int run_checkplot_job(const checkplot_job& job, int files_read) {
  if (job.file.empty()) return 1;
  bool selection[LAYER_COUNT] = {};
  // With two files read, layers 0 and 1 are chosen even if they are empty, and a higher one only
  // if it holds data.
  if (job.layers.empty()) {
    // The shown layers: those read, and those a copy filled.
    for (int layer = 0; layer < LAYER_COUNT; ++layer)
      selection[layer] = layer < files_read || layer_holds_data(layer);
  } else {
    // The count is not tested again, since parse_checkplot_option accepted this list before
    // storing it.
    select_layers(job.layers, selection);
  }
  const int kinds[2] = {job.pads, job.traces};
  // write_checkplot returns 0 for success, which the comparison turns into this function's 1.
  return write_checkplot(job.settings, job.file.c_str(), selection, kinds) == 0;
}
