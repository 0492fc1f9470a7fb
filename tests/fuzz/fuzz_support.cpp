/*
 * Gives each fuzz input a fresh data model, a private folder for its files and a one-layer
 * reading. The folder's path and the plotter definition live in one file-level struct: the folder
 * is made on the first fuzz_begin() of the process, while the definition returns to its defaults
 * on every call. fuzz_begin() must therefore run first, as paths have no folder before it.
 * fuzz_write() then puts a file in the folder, and fuzz_read() points layer 0 at it and runs the
 * reader. fuzz_end() resets the modules and frees what was loaded.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/plotter_definition.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "platform/ems.h"
#include "platform/memory.h"
#include "readers/find_aperture.h"
#include "readers/gerber_parser.h"
#include "readers/hpgl_chars.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_reader.h"
#include "readers/hpgl_settings.h"
#include "readers/hpgl_state.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"

// From the sanitizers' runtime, when the build has one.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

struct fuzz_state {
  std::string folder;
  plotter_definition definition;
};

fuzz_state state;

// Runs at exit or from a sanitizer's death callback, so it takes the error_code form of
// remove_all, which reports a failed removal through ec instead of throwing.
void remove_folder() {
  std::error_code ec;
  std::filesystem::remove_all(state.folder, ec);
}

void quiet(int, const char*) {}
void quiet_text(const char*) {}
// Yes to every question: codes are added, partial plots kept, readings go on.
int yes(const char*) { return 1; }

void reset_modules() {
  reading_reset();
  read_errors_reset();
  input_reset();
  token_reset();
  word_address_reset();
  find_aperture_reset();
  hpgl_reader_reset();
  hpgl_settings_reset();
  hpgl_state_reset();
  hpgl_input_reset();
  hpgl_motion_reset();
  hpgl_polygon_reset();
  hpgl_chars_reset();
}

// Goes through all LAYER_COUNT layers, although fuzz_read() fills only layer 0, so it also covers
// a target that restores a whole work file.
void release_data() {
  for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
  aperture_lists_reset();
  drill_rack_reset();
  aperture_sets_reset();
}

// Installs four apertures with codes 10 to 13 and sizes 100000 to 400000 in both directions; the
// last is square. It goes in as set 0, the set fuzz_read() gives to its layer.
void install_list() {
  const int n = 4;
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(n))));
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(n), 1, 0}, image);
  for (int p = 0; p < n; ++p) {
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(p == 3 ? APT_SQUARE : APT_ROUND);
    e.code = static_cast<int16_t>(10 + p);
    e.secondary = e.code;
    e.r90 = static_cast<int16_t>(p);
    e.set_x(100000 * (p + 1));
    e.set_y(100000 * (p + 1));
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(0, image);
}

// Installs four tools with diameters 100000 to 400000. The image is handed over, and no pointer to
// it is kept or freed here.
void install_rack() {
  const int n = 4;
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(rack_bytes(n))));
  encode_set_header({RACK_VERSION, static_cast<int16_t>(n), 1, 0}, image);
  for (int p = 0; p < n; ++p) {
    rack_entry e;
    e.diameter = 100000 * (p + 1);
    encode_rack_entry(e, rack_entry_at(image, p));
  }
  drill_rack_install(image);
}

}  // namespace

void fuzz_begin() {
  // True only on the first input of the process; the folder, sink and exit handlers then serve the
  // inputs that follow.
  if (state.folder.empty()) {
    char name[] = "/tmp/tarn-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    state.folder = name;
    setenv("TMP", name, 1);
    setenv("TMPDIR", name, 1);
    message_sink sink{};
    sink.show = quiet;
    sink.ask = yes;
    sink.progress = quiet_text;
    message_sink_set_hook(&sink);
    block_store_set_program(BLOCK_STORE_MOTARNEX);
    // The folder goes with the process, also when a sanitizer ends it.
    std::atexit(remove_folder);
    // The function is a weak symbol, so its address is null in a build without a sanitizer runtime
    // and must be tested before the call.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(remove_folder);
  }
  block_store_reset();
  memory_set_limit(0);
  ems_set_pool_pages(0);
  layer_table_reset();
  layer_store_reset();
  aperture_sets_reset();
  far_table_reset();
  heap_reset();
  reset_modules();
  release_data();
  // A target may have loaded an input into the definition, so it is cleared before the defaults
  // are filled in.
  state.definition = plotter_definition{};
  plotter_definition_defaults(&state.definition);
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
}

std::string fuzz_path(const char* name) { return state.folder + "/" + name; }

void fuzz_write(const char* name, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(fuzz_path(name).c_str(), "wb");
  if (!f) std::abort();
  // An empty input skips fwrite but still leaves an empty file for the reader to open.
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

plotter_definition* fuzz_definition() { return &state.definition; }

void fuzz_read(int format, const char* name, bool with_set) {
  if (with_set) {
    if (format == FORMAT_DRILL || format == FORMAT_ROUT)
      install_rack();
    else
      install_list();
  }
  layer_record& l = layer_table[0];
  std::memset(l.file_name, 0, sizeof l.file_name);
  const std::string path = fuzz_path(name);
  // The path is copied without its terminator, so at least one byte of the zeroed field must stay
  // free to end the string.
  if (path.size() >= sizeof l.file_name) std::abort();
  std::memcpy(l.file_name, path.data(), path.size());
  l.aperture_set = 0;
  reading_run run;
  run.error_file = "";
  layer_job job{0, format, &state.definition};
  // The outcome is not examined: a rejected file is as good an input as an accepted one.
  int result = -2;
  read_layers(run, &job, 1, &result);
}

void fuzz_end() {
  reset_modules();
  release_data();
  block_store_reset();
  layer_table_reset();
  layer_store_reset();
  far_table_reset();
}
