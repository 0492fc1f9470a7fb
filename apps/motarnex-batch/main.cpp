// motarnex-batch: reads data files into layers with the reading framework of
// the viewer, answers its questions from the command line, and writes what
// was stored as text. For checking data in scripts and for end-to-end tests.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "apps/motarnex-batch/batch_options.h"
#include "apps/motarnex-batch/record_dump.h"
#include "data/aperture_list.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/plotter_definition.h"
#include "gfx/graphics_device.h"
#include "readers/read_framework.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "viewer/draw_settings.h"
#include "viewer/layer_picture.h"

namespace {

// File scope because the sink callbacks and writers below get no context argument; main fills it
// before any of them runs.
batch_options options;

// Matched by strcmp on the full text, so a reworded question falls through to the general yes
// answer.
const char* const ADD_QUESTIONS[] = {
    "Do you want to automatically add to the list?",
    "Do you want to generate it from the input data?",
};

void show(int, const char* text) { std::fprintf(stderr, "%s\n", text); }

// The two list questions are answered from options.add, all others from options.yes; the question
// and its answer go to standard error.
int ask(const char* question) {
  bool add = false;
  for (const char* q : ADD_QUESTIONS) {
    if (std::strcmp(question, q) == 0) add = true;
  }
  int answer = add ? options.add : options.yes;
  std::fprintf(stderr, "%s %s\n", question, answer ? "Yes" : "No");
  return answer ? 1 : 0;
}

void fatal_text(const char* text) { std::fprintf(stderr, "%s\n", text); }

void install_sink() {
  message_sink sink{};
  sink.show = show;
  sink.ask = ask;
  sink.fatal_text = fatal_text;
  message_sink_install(&sink);
}

int usage(const std::string& error) {
  std::fprintf(stderr, "motarnex-batch: %s\n%s", error.c_str(), BATCH_USAGE);
  return 2;
}

// The name as the layer record holds it (at most 51 characters): the path
// as given, or relative to the current folder when that is shorter.
bool layer_name(const std::string& path, std::string* name) {
  *name = path;
  // Strictly less than the size leaves room for the terminating zero in the layer record.
  if (name->size() < LAYER_FILE_NAME_SIZE) return true;
  std::error_code ec;
  // The error_code overload reports failure through ec and an empty path instead of throwing.
  std::string rel = std::filesystem::relative(path, ec).string();
  if (ec || rel.empty() || rel.size() >= LAYER_FILE_NAME_SIZE) return false;
  *name = rel;
  return true;
}

// Returns 1 when no dump was asked for, so an unused option does not turn the exit status into
// failure.
int write_dump() {
  if (options.dump.empty()) return 1;
  FILE* out = options.dump == "-" ? stdout : std::fopen(options.dump.c_str(), "w");
  if (!out) {
    message_error(TXT_WRITE_FAILURE, options.dump.c_str());
    return 0;
  }
  int ok = dump_records(out);
  if (out == stdout) {
    // Standard output is flushed but stays open; the call stands before "&& ok" so that it runs
    // even after a failed dump.
    ok = std::fflush(out) == 0 && ok;
  } else {
    // Buffered text may reach the disk only here, so the result of fclose counts as part of the
    // write.
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok) message_error(TXT_WRITE_FAILURE, options.dump.c_str());
  return ok;
}

// Rounds to the nearest nanometre: 2.54 mm gives 2540000. An int32_t reaches about 2147 mm either
// side of zero.
int32_t nm_of_mm(double mm) { return static_cast<int32_t>(std::llround(mm * 1000000.0)); }

// The picture of the layers read: each shown in its start-up colour.
int write_picture() {
  if (options.png.empty()) return 1;
  for (size_t i = 0; i < options.files.size(); ++i) {
    const int layer = static_cast<int>(i);
    layer_table[i].colour = static_cast<int8_t>(default_layer_colour(layer));
    layer_table[i].flags |= LAYER_SHOWN;
    recompute_extents(layer, 0);
  }
  // The page is opened first; the default window below is then fitted to the clip size and aspect
  // ratio in screen_state.
  if (!picture_page_open(options.display)) {
    message_error("display type %d has no graphics page", options.display);
    return 0;
  }
  draw_settings.draw_style = static_cast<uint8_t>(options.style);
  picture_window window;
  if (options.has_window) {
    window = {nm_of_mm(options.window[0]), nm_of_mm(options.window[1]), nm_of_mm(options.window[2]),
              nm_of_mm(options.window[3])};
  } else if (!picture_default_window(screen_state.clip_width, screen_state.clip_height,
                                     screen_state.aspect_ratio, &window)) {
    message_error("nothing to draw: no layer holds data (give --window for an empty page)");
    return 0;
  }
  return picture_draw_and_write(window, options.png.c_str());
}

// What the run loaded is freed at exit, before the block store goes.
void release_data() {
  aperture_lists_reset();
  drill_rack_reset();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!parse_batch_options(argc, argv, &options, &error)) return usage(error);
  std::vector<std::string> names(options.files.size());
  for (size_t i = 0; i < options.files.size(); ++i) {
    // Names are settled before any service is installed or file read, so one that cannot fit ends
    // the run as bad usage, with status 2.
    if (!layer_name(options.files[i].name, &names[i])) {
      return usage("file name too long for a layer: " + options.files[i].name);
    }
  }

  install_sink();
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
  // Exit handlers run in reverse order of registration, so registering after block_store_init puts
  // release_data ahead of any handler registered there.
  std::atexit(release_data);
  if (!options.apr.empty() && load_aperture_list(0, options.apr.c_str()) != 1) return 1;
  if (!options.rck.empty() && load_drill_rack(options.rck.c_str()) != 1) return 1;

  // Each file starts from its definition as loaded; format statements in
  // one file do not carry over to the next.
  std::map<std::string, plotter_definition> loaded;
  // Sized once and never resized, because each job keeps a pointer to its element until
  // read_layers returns.
  std::vector<plotter_definition> definitions(options.files.size());
  std::vector<layer_job> jobs;
  // Maps a file to its job, -1 meaning none. With three files whose second definition fails to
  // load, it ends as 0, -1, 1 and results has two entries.
  std::vector<int> job_of_file(options.files.size(), -1);
  for (size_t i = 0; i < options.files.size(); ++i) {
    const batch_file& f = options.files[i];
    if (!f.pdf.empty()) {
      auto it = loaded.find(f.pdf);
      // Files naming the same definition share one load; a failed load is not remembered, so the
      // next file naming it tries again.
      if (it == loaded.end()) {
        plotter_definition d;
        if (!load_plotter_definition(f.pdf.c_str(), &d)) continue;
        it = loaded.emplace(f.pdf, d).first;
      }
      definitions[i] = it->second;
    }
    layer_record& l = layer_table[i];
    // Clearing the whole field supplies the terminator, since the copy below brings only the
    // characters of the name.
    std::memset(l.file_name, 0, sizeof l.file_name);
    std::memcpy(l.file_name, names[i].data(), names[i].size());
    l.aperture_set = 0;
    job_of_file[i] = static_cast<int>(jobs.size());
    jobs.push_back({static_cast<int>(i), f.format, &definitions[i], &f.hpgl});
  }

  reading_run run;
  run.error_file = options.errors.c_str();
  run.system_units = 0;
  // Starts at -2, which counts as not read, because only 1 passes the check below.
  std::vector<int> results(jobs.size(), -2);
  read_layers(run, jobs.data(), static_cast<int>(jobs.size()), results.data());

  bool complete = true;
  for (size_t i = 0; i < options.files.size(); ++i) {
    if (job_of_file[i] < 0 || results[static_cast<size_t>(job_of_file[i])] != 1) complete = false;
  }
  // The dump and the picture are both attempted even after a failed reading; either failing only
  // changes the exit status to 1.
  if (!write_dump()) complete = false;
  if (!write_picture()) complete = false;
  return complete ? 0 : 1;
}
