// The run of motarnex-batch: its services, the reading of every file into
// its layer, the dump and the picture, and the reset of everything it uses.
#include "apps/motarnex-batch/batch_run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "apps/motarnex-batch/batch_options.h"
#include "core/round.h"
#include "data/record_walk.h"
#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/drill_rack.h"
#include "data/layer_paths.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/plotter_definition.h"
#include "gfx/graphics_device.h"
#include "readers/read_completeness.h"
#include "readers/format_sniff.h"
#include "readers/read_framework.h"
#include "readers/rs274x.h"
#include "data/aperture_sets.h"
#include "apps/motarnex-batch/batch_edits.h"
#include "apps/motarnex-batch/batch_output.h"
#include "core/block_store.h"
#include "core/core_library.h"
#include "core/messages.h"
#include "data/data_library.h"
#include "gfx/gfx_library.h"
#include "platform/platform_library.h"
#include "readers/readers_library.h"
#include "viewer/draw_settings.h"
#include "viewer/layer_picture.h"
#include "output/output_library.h"
#include "viewer/viewer_library.h"
#include "frame/config_record.h"
#include "frame/work_file.h"

namespace {

// The options of the run in force; the questions are answered from them.
batch_options options;

// Which option answers a question; every other question is --yes's.
enum answered_by { BY_ADD, BY_STOP_ON_ERROR };
struct question_row {
  const char* text;
  answered_by option;
};
constexpr question_row QUESTIONS[] = {
    {"Do you want to automatically add to the list?", BY_ADD},
    {"Do you want to generate it from the input data?", BY_ADD},
    {"Quit reading?", BY_STOP_ON_ERROR},
};

void show(int, const char* text) { std::fprintf(stderr, "%s\n", text); }

int ask(const char* question) {
  bool answer = options.yes;
  for (const question_row& q : QUESTIONS) {
    if (std::strcmp(question, q.text) == 0) answer = q.option == BY_ADD ? options.add : options.stop_on_error;
  }
  std::fprintf(stderr, "%s %s\n", question, answer ? "Yes" : "No");
  return answer ? 1 : 0;
}

void fatal_text(const char* text) { std::fprintf(stderr, "%s\n", text); }

int usage(const std::string& error) {
  std::fprintf(stderr, "motarnex-batch: %s\n%s", error.c_str(), BATCH_USAGE);
  return BATCH_BAD_USAGE;
}

int write_dump() {
  if (options.dump.empty()) return 1;
  FILE* out = options.dump == "-" ? stdout : std::fopen(options.dump.c_str(), "w");
  if (!out) {
    message_error(TXT_WRITE_FAILURE, options.dump.c_str());
    return 0;
  }
  int ok = write_record_dump(out);
  if (out == stdout) {
    ok = std::fflush(out) == 0 && ok;
  } else {
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok) message_error(TXT_WRITE_FAILURE, options.dump.c_str());
  return ok;
}

int32_t nm_of_mm(double mm) { return round_to_long(mm * 1000000.0); }

// The picture of the layers read: each shown in its start-up colour.
int write_picture() {
  if (options.png.empty()) return 1;
  // The viewer would not open on these layers; the picture is not drawn
  // either, so that no aperture is silently left out of it.
  if (!check_layers_drawable()) {
    message_error("picture \"%s\" not written", options.png.c_str());
    return 0;
  }
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    // The layers read, and those a copy filled.
    if (static_cast<size_t>(layer) >= options.files.size() && !layer_holds_data(layer)) continue;
    layer_set_colour(layer, default_layer_colour(layer));
    layer_add_flags(layer, LAYER_SHOWN);
    recompute_extents(layer, 0);
  }
  if (!picture_page_open(options.display)) {
    message_error("display type %d has no graphics page", options.display);
    return 0;
  }
  draw_settings.draw_style = static_cast<uint8_t>(options.style);
  picture_window window;
  if (options.has_window) {
    const picture_window wanted = {nm_of_mm(options.window[0]), nm_of_mm(options.window[1]),
                                   nm_of_mm(options.window[2]), nm_of_mm(options.window[3])};
    if (!picture_fit_window(wanted, screen_state.clip_width, screen_state.clip_height,
                            screen_state.aspect_ratio, &window)) {
      window = wanted;
    }
  } else if (!picture_default_window(screen_state.clip_width, screen_state.clip_height,
                                     screen_state.aspect_ratio, &window)) {
    message_error("nothing to draw: no layer holds data (give --window for an empty page)");
    return 0;
  }
  return picture_draw_and_write(window, options.png.c_str());
}

}  // namespace

int motarnex_batch_main(int argc, char** argv) {
  batch_options parsed;
  std::string error;
  if (!parse_batch_options(argc, argv, &parsed, &error)) return usage(error);
  install_batch_services();
  const int status = run_batch(parsed);
  // Everything the run owns is given back (the lists, their custom images
  // and the layers' blocks sit where a leak checker cannot see them).
  motarnex_batch_reset();
  return status;
}

std::vector<service_hook> install_batch_services() {
  std::vector<service_hook> hooks = service_hooks_of(
      {platform_hooks(), core_hooks(), gfx_hooks(), data_hooks(), readers_hooks(), viewer_hooks(),
       output_hooks()});
  service_hooks_remove(hooks);
  message_sink sink{};
  sink.show = show;
  sink.ask = ask;
  sink.fatal_text = fatal_text;
  message_sink_set_hook(&sink);
  service_hook_installed(hooks, "message_sink_set_hook");
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  return hooks;
}

void motarnex_batch_reset() {
  options = batch_options{};
  work_file_reset();
  config_reset();
  output_reset();
  viewer_reset();
  readers_reset();
  data_reset();
  gfx_reset();
  core_reset();
  platform_reset();
}

namespace {

// --restore-work: the work file's layers, lists and rack in place of files
// read. 1 restored whole, 0 not (the layers read before a damaged section
// stay).
int restore_batch_work() {
  work_read_report report;
  if (read_work_file(options.restore_work.c_str(), 0, &report) != 1) return 0;
  return report.layers_read == LAYER_COUNT;
}

int save_batch_work() {
  if (options.save_work.empty()) return 1;
  return write_work_file(options.save_work.c_str()) == 1;
}

// The run after the layers are in: edits, outputs, the work file, the dump
// and the picture. Whether all of them were made.
bool run_after_reading(int files_read) {
  bool ok = true;
  if (!run_edit_jobs(options.edits)) ok = false;
  if (!run_output_jobs(options.outputs)) ok = false;
  if (!run_checkplot_job(options.checkplot, files_read)) ok = false;
  if (!save_batch_work()) ok = false;
  if (!write_dump()) ok = false;
  if (!write_picture()) ok = false;
  return ok;
}

}  // namespace

int run_batch(const batch_options& run_options) {
  options = run_options;
  block_store_init();
  if (!options.restore_work.empty()) {
    const bool restored = restore_batch_work() == 1;
    const bool rest = run_after_reading(0);
    return restored && rest ? BATCH_READ : BATCH_NOT_READ;
  }
  // A list or rack that does not load keeps only the files that use it from
  // being read.
  const bool list_failed = !options.apr.empty() && load_aperture_list(0, options.apr.c_str()) != 1;
  const bool rack_failed = !options.rck.empty() && load_drill_rack(options.rck.c_str()) != 1;

  // Each file starts from its definition as loaded; format statements in
  // one file do not carry over to the next.
  std::map<std::string, plotter_definition> loaded;
  std::vector<plotter_definition> definitions(options.files.size());
  std::vector<layer_job> jobs;
  std::vector<int> job_of_file(options.files.size(), -1);
  // --stop-on-error: nothing after a file that cannot be read.
  bool stop = false;
  int own_lists = 0;
  for (size_t i = 0; i < options.files.size() && !stop; ++i) {
    batch_file& f = options.files[i];
    if (f.format == BATCH_FORMAT_AUTO || f.format == BATCH_FORMAT_UNGIVEN) {
      const sniff_result sniffed = sniff_file(f.name.c_str());
      const int told = sniffed_input_format(sniffed.format);
      if (told >= 0) {
        f.format = told;
      } else if (f.format == BATCH_FORMAT_AUTO && sniffed.opened) {
        message_error("not reading \"%s\": not Gerber, Excellon or HPGL data", f.name.c_str());
        stop = options.stop_on_error;
        continue;
      } else {
        f.format = FORMAT_GERBER;  // (a file not there: the reading says so)
      }
    }
    const bool nc = input_format_of(f.format)->nc != 0;
    if (nc ? rack_failed : list_failed) {
      message_error(nc ? "not reading \"%s\": the drill rack was not loaded from \"%s\""
                       : "not reading \"%s\": aperture list A was not loaded from \"%s\"",
                    f.name.c_str(), nc ? options.rck.c_str() : options.apr.c_str());
      stop = options.stop_on_error;
      continue;
    }
    if (!f.pdf.empty()) {
      auto it = loaded.find(f.pdf);
      if (it == loaded.end()) {
        plotter_definition d;
        if (!load_plotter_definition(f.pdf.c_str(), &d)) {
          message_error("not reading \"%s\": the plotter definition was not loaded from \"%s\"",
                        f.name.c_str(), f.pdf.c_str());
          stop = options.stop_on_error;
          continue;
        }
        it = loaded.emplace(f.pdf, d).first;
      }
      definitions[i] = it->second;
    }
    layer_set_path(static_cast<int>(i), f.name);
    layer_set_aperture_set(static_cast<int>(i), 0);
    // Without --apr, each RS-274-X file that defines its apertures gets a
    // list of its own (A, B, ... in turn), made from its definitions.
    if (options.apr.empty() && f.format == FORMAT_GERBER &&
        rs274x_file_defines_apertures(f.name.c_str())) {
      layer_set_aperture_set(static_cast<int>(i), own_lists++ % APERTURE_LIST_COUNT);
    }
    job_of_file[i] = static_cast<int>(jobs.size());
    jobs.push_back({static_cast<int>(i), f.format, &definitions[i], &f.hpgl});
  }

  reading_run run;
  run.error_file = options.errors.c_str();
  run.system_units = 0;
  std::vector<int> results(jobs.size(), -2);
  read_layers(run, jobs.data(), static_cast<int>(jobs.size()), results.data());

  // A file is read, read but not completely (data dropped, or stopped with
  // what was read kept), or not read.
  bool failed = false;
  bool partial = false;
  for (size_t i = 0; i < options.files.size(); ++i) {
    const int layer = static_cast<int>(i);
    const int result = job_of_file[i] < 0 ? -2 : results[static_cast<size_t>(job_of_file[i])];
    if (result == 1) {
      partial = partial || reading_incomplete(layer);
    } else if (reading_incomplete(layer) && layer_holds_data(layer)) {
      partial = true;
    } else {
      failed = true;
    }
  }
  if (!run_after_reading(static_cast<int>(options.files.size()))) failed = true;
  if (failed) return BATCH_NOT_READ;
  return partial ? BATCH_NOT_READ_COMPLETELY : BATCH_READ;
}
