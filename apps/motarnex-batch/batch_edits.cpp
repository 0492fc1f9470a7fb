// Offset, Rotate and mirror of motarnex-batch.
#include "apps/motarnex-batch/batch_edits.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

#include "apps/motarnex-batch/layer_list.h"
#include "core/messages.h"
#include "data/layer_table.h"
#include "viewer/edit_ops.h"

namespace {

// This table and OPTION_FORMS are indexed by edit_job_kind, so their entries must keep the order
// of that enum.
constexpr const char* OPTION_NAMES[] = {"--offset", "--rotate", "--mirror"};
constexpr const char* OPTION_FORMS[] = {"LAYERS,DX,DY", "LAYERS,90|180|-90[,CX,CY]",
                                        "LAYERS,x|y[,AXIS]"};
// The position found here is handed to rotate_apply as its choice, so reordering the words would
// change the turn that is made.
constexpr const char* ANGLES[] = {"90", "180", "-90"};
constexpr const char* AXES[] = {"x", "y"};

// Empty fields are kept, and the result has at least one field: "1,,2" gives three and "" gives
// one empty one.
std::vector<std::string> split_commas(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Puts the first `count` fields back together, since LAYERS may hold commas of its own: "1", "3-5"
// becomes "1,3-5" again for select_layers.
std::string joined(const std::vector<std::string>& fields, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + fields[i];
  return s;
}

// A length in mm as nanometres within the edit limit.
bool parse_mm(const std::string& text, int32_t* nm) {
  // Without this test an empty field would pass as 0, as strtod leaves `end` on the terminator.
  if (text.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (*end || !std::isfinite(v)) return false;
  const double n = std::round(v * 1000000.0);
  // The limit is tested on the rounded double, before the cast, because converting a value outside
  // int32_t is undefined. 1.5 mm becomes 1500000.
  if (std::fabs(n) > EDIT_COORDINATE_LIMIT) return false;
  *nm = static_cast<int32_t>(n);
  return true;
}

int word_index(const std::string& text, const char* const* words, int n) {
  for (int i = 0; i < n; ++i) {
    if (strcasecmp(text.c_str(), words[i]) == 0) return i;
  }
  return -1;
}

// Splits off the fields after LAYERS; the number of LAYERS fields, or 0.
size_t parse_fields(edit_job* job, const std::vector<std::string>& f) {
  // Fields are matched from the end because LAYERS has no fixed length. For an offset of
  // "1,3-5,2,0" the last two fields are DX 2 and DY 0, and the two before them are LAYERS.
  const size_t n = f.size();
  switch (job->kind) {
    case EDIT_JOB_OFFSET:
      if (n >= 3 && parse_mm(f[n - 2], &job->x) && parse_mm(f[n - 1], &job->y)) return n - 2;
      return 0;
    case EDIT_JOB_ROTATE:
      // A centre when an angle stands third from the end, else none.
      if (n >= 4 && (job->choice = word_index(f[n - 3], ANGLES, 3)) >= 0) {
        if (parse_mm(f[n - 2], &job->x) && parse_mm(f[n - 1], &job->y)) return n - 3;
        // An angle in this place settles the form, so a bad centre refuses the option instead of
        // trying the form without one.
        return 0;
      }
      // This overwrites the -1 which a failed test above may have left in `choice`; the centre
      // keeps its default 0,0.
      if (n >= 2 && (job->choice = word_index(f[n - 1], ANGLES, 3)) >= 0) return n - 1;
      return 0;
    default:
      if (n >= 2 && (job->choice = word_index(f[n - 1], AXES, 2)) >= 0) return n - 1;
      // "1,2,y,12.7" finds y second from the end: choice 1, axis 12700000 nm, two LAYERS fields.
      // The axis value goes into x for both directions.
      if (n >= 3 && (job->choice = word_index(f[n - 2], AXES, 2)) >= 0 && parse_mm(f[n - 1], &job->x))
        return n - 2;
      return 0;
  }
}

int run_edit(const edit_job& job) {
  const char* option = OPTION_NAMES[job.kind];
  // The selection is applied before the loop below, which reads the layer table's flags and not
  // job.layers.
  edit_layers_apply(job.layers);
  bool any = false;
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    const int both = LAYER_EDIT_ENABLED | LAYER_HOLDS_DATA;
    // Both bits must be set on the same layer; testing for a nonzero result would accept a layer
    // with just one of them.
    any = any || (layer_table[layer].flags & both) == both;
  }
  if (!any) {
    message_error("%s %s: none of the selected layers holds data", option, job.text.c_str());
    return 0;
  }
  // Reached only when there is a layer to change, so a job refused above does not begin an edit.
  edit_begin();
  int result;
  switch (job.kind) {
    case EDIT_JOB_OFFSET:
      result = offset_apply(job.x, job.y);
      break;
    case EDIT_JOB_ROTATE:
      result = rotate_apply(job.choice, job.x, job.y);
      break;
    default:
      result = mirror_apply(job.choice, job.x);
      break;
  }
  if (result < 0) {
    message_error("%s %s not made", option, job.text.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

// LAYERS is expanded to flags here, while the command line is parsed. The job is appended only
// when its fields and layers are both accepted, so a refused option leaves `jobs` unchanged.
int parse_edit_option(int kind, const char* value, std::vector<edit_job>* jobs,
                      std::string* error) {
  edit_job job;
  job.kind = kind;
  job.text = value;
  const std::vector<std::string> fields = split_commas(value);
  const size_t layer_fields = parse_fields(&job, fields);
  const std::string option = OPTION_NAMES[kind];
  if (!layer_fields) {
    *error = option + " needs " + OPTION_FORMS[kind] +
             " (lengths in mm, within +-2147.473647): " + value;
    return 0;
  }
  const std::string layers = joined(fields, layer_fields);
  if (select_layers(layers, job.layers) <= 0) {
    *error = option + " selects no layer: " + layers;
    return 0;
  }
  jobs->push_back(job);
  return 1;
}

// A failed edit does not stop the later ones, but it keeps the result at 0.
int run_edit_jobs(const std::vector<edit_job>& jobs) {
  int ok = 1;
  for (const edit_job& job : jobs) {
    if (!run_edit(job)) ok = 0;
  }
  return ok;
}
