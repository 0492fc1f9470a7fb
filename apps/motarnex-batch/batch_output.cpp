// Copies and layer reports of motarnex-batch.
#include "apps/motarnex-batch/batch_output.h"

#include "apps/motarnex-batch/layer_list.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/messages.h"
#include "data/layer_table.h"
#include "data/units.h"
#include "output/copy_layers.h"
#include "output/layer_report.h"

namespace {

// The position is the unit code stored in job->units. parse_report loops up to UNIT_COUNT, so
// there must be a word for each unit, in the order of the codes.
constexpr const char* UNIT_WORDS[] = {"inch", "mm", "mil"};

struct choice_word {
  const char* word;
  int pads;
  int traces;
};
constexpr choice_word CHOICES[] = {{"pads", 1, 0}, {"traces", 0, 1}, {"both", 1, 1}};

// A layer number 1-35 (the whole text), or 0.
int layer_number(const std::string& text) {
  // strtol would skip leading blanks and accept a sign; asking for a digit first refuses " 3" and
  // "+3".
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  // The range test is left to copy_destination_check: a number counts as valid when it comes back
  // unchanged. errno catches overflow and *end trailing text such as "3a".
  if (errno || *end || copy_destination_check(n) != n) return 0;
  return static_cast<int>(n);
}

// Reads from the end, because SOURCES may hold commas. "1,3-5,7,pads" first loses "pads", then 7
// is taken as DEST and stored as 6, and "1,3-5" is left as the sources. Without a final word the
// job keeps its initial pads and traces, which run_copy tests.
int parse_copy(output_job* job, std::string text, std::string* error) {
  const char* option = job->kind == OUTPUT_COPY_NC ? "--copy-nc" : "--copy";
  size_t comma = text.rfind(',');
  if (comma != std::string::npos) {
    const std::string last = text.substr(comma + 1);
    for (const choice_word& c : CHOICES) {
      if (strcasecmp(last.c_str(), c.word) == 0) {
        job->pads = c.pads;
        job->traces = c.traces;
        text.resize(comma);
        // The old comma was cut off with the word, so the one before DEST has to be found anew.
        comma = text.rfind(',');
      }
    }
  }
  const int dest = comma == std::string::npos ? 0 : layer_number(text.substr(comma + 1));
  if (!dest) {
    *error = std::string(option) + " needs SOURCES,DEST[,pads|traces|both] with DEST 1-35: " + text;
    return 0;
  }
  job->destination = dest - 1;
  if (select_layers(text.substr(0, comma), job->sources) > 0) return 1;
  *error = std::string(option) + " selects no source layer: " + text.substr(0, comma);
  return 0;
}

// The unit is sought after the last comma and LAYER before the first, so the file name may hold
// commas: "2,a,b.txt,mm" gives layer 1 (0-based), file "a,b.txt" and mm.
int parse_report(output_job* job, std::string text, std::string* error) {
  size_t comma = text.rfind(',');
  if (comma != std::string::npos) {
    const std::string last = text.substr(comma + 1);
    for (int u = 0; u < UNIT_COUNT; ++u) {
      if (strcasecmp(last.c_str(), UNIT_WORDS[u]) == 0) {
        job->units = u;
        text.resize(comma);
      }
    }
  }
  comma = text.find(',');
  const int layer = comma == std::string::npos ? 0 : layer_number(text.substr(0, comma));
  // Without a comma `layer` is 0, so comma + 1 is compared only for a real position; it then
  // catches an empty file name.
  if (!layer || comma + 1 >= text.size()) {
    *error = "--report needs LAYER,FILE[,inch|mm|mil] with LAYER 1-35: " + text;
    return 0;
  }
  job->layer = layer - 1;
  job->file = text.substr(comma + 1);
  return 1;
}

int run_copy(const output_job& job) {
  // This is a reference, so a choice stored through it also serves later copies of the same kind:
  // after "--copy 1,5,pads", "--copy 2,6" copies pads only.
  copy_choices& remembered = copy_remembered(job.kind == OUTPUT_COPY_NC);
  if (job.pads >= 0) remembered = {job.pads, job.traces};
  // The batch's display units are those of the start-up configuration: a
  // rack made for Copy NC is in inches.
  return copy_layers_run(job.sources, job.destination, remembered.pads, remembered.traces,
                         job.kind == OUTPUT_COPY_NC, UNIT_INCH) >= 0;
}

// The report is built before the file is opened, so a layer that gives no report leaves an
// existing file untouched.
int run_report(const output_job& job, std::set<std::string>* written) {
  layer_report_text report;
  if (!build_layer_report(job.layer, job.units, &report)) {
    message_error("report of layer %d not written", job.layer + 1);
    return 0;
  }
  // insert reports false when this run has already used the name; the file is then appended to
  // instead of emptied.
  const bool again = !written->insert(job.file).second;
  FILE* out = std::fopen(job.file.c_str(), again ? "a" : "w");
  int ok = out && print_layer_report(report, out);
  // Buffered text may reach the disk only on closing, so a failed fclose counts as a failed write.
  if (out && std::fclose(out) != 0) ok = 0;
  if (!ok) message_error(TXT_WRITE_FAILURE, job.file.c_str());
  return ok;
}

}  // namespace

int parse_output_option(int kind, const char* value, std::vector<output_job>* jobs,
                        std::string* error) {
  output_job job;
  // The kind is set before parsing because parse_copy reads it to name the option in its messages.
  job.kind = kind;
  const int ok = kind == OUTPUT_REPORT ? parse_report(&job, value, error) : parse_copy(&job, value, error);
  if (ok) jobs->push_back(job);
  return ok;
}

int run_output_jobs(const std::vector<output_job>& jobs) {
  // Kept for the whole run, so that reports to the same name find each other. A failed job turns
  // the result to 0, and the remaining ones still run.
  std::set<std::string> written;
  int ok = 1;
  for (const output_job& job : jobs) {
    if (!(job.kind == OUTPUT_REPORT ? run_report(job, &written) : run_copy(job))) ok = 0;
  }
  return ok;
}
