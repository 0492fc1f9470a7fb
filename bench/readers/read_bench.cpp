// Reading a 50 MB photoplot (D-code data: selects, moves, draws, flashes)
// through the whole reading framework into one layer. Reports MB/s of the
// file and the peak resident memory of the reading against the bytes of the
// stored records (the target: within 10 % of them plus a few MB).
//
// BM_ReadGerber reads an arc-free file of moves, draws and flashes on four
// apertures; BM_ReadGerberBoard a realistic board of routed traces, about 15 %
// arcs in both quadrant modes, pads of every common type and vias.
//
// BM_SaveWorkBoard and BM_RestoreWorkBoard save and restore the work file
// of that board (MB/s of the work file).
//
// "cold" hands the layer's memory back to the system before each reading,
// so that every block is fresh memory (its page faults are timed); "warm"
// reads into memory the program had used before, as when a layer is read
// again after being released.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "bench/board_mix.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "platform/dos_files.h"
#include "readers/read_framework.h"
#include "frame/work_file.h"
#include "core/block_store.h"
#include "core/messages.h"

namespace {

// The board file goes into the programs' temporary folder.
std::string bench_folder() {
  std::string dir = dos_temp_dir();
  if (dir.empty()) {
    std::fprintf(stderr, "no temporary folder: TMP (or TMPDIR) names no folder\n");
    std::exit(1);
  }
  return dir;
}

// TARN_READ_BENCH_MB overrides the size (for profiling runs).
size_t file_bytes() {
  const char* mb = std::getenv("TARN_READ_BENCH_MB");
  return (mb ? static_cast<size_t>(std::atol(mb)) : 50u) << 20;
}
const size_t FILE_BYTES = file_bytes();

std::string mix_file() {
  static std::string path;
  if (!path.empty()) return path;
  path = bench_folder() + "/tarn-read-bench-board-" + std::to_string(getpid()) + ".gbr";
  board_mix::counts n;
  std::ofstream(path, std::ios::binary) << board_mix::board(FILE_BYTES, 5, 100000, 100000, &n);
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

std::string bench_file() {
  static std::string path;
  if (!path.empty()) return path;
  path = bench_folder() + "/tarn-read-bench-" + std::to_string(getpid()) + ".gbr";
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 99999);
  std::string data = "G01*\nG75*\n";
  data.reserve(FILE_BYTES + 64);
  char line[64];
  long n = 0;
  while (data.size() < FILE_BYTES) {
    if (n % 64 == 0) {
      std::snprintf(line, sizeof line, "D%d*\n", 10 + static_cast<int>((n / 64) % 4));
      data += line;
    }
    int kind = static_cast<int>(n % 8);
    const char* d = kind < 3 ? "D03" : kind == 3 ? "D02" : "D01";
    std::snprintf(line, sizeof line, "X%dY%d%s*\n", coord(rng), coord(rng), d);
    data += line;
    ++n;
  }
  data += "M02*\n";
  std::ofstream(path, std::ios::binary) << data;
  std::atexit([] { std::remove(path.c_str()); });
  return path;
}

long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == field) {
      in >> value;
      return value;
    }
    in.ignore(1 << 20, '\n');
  }
  return 0;
}

void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void install_list() {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(4))));
  encode_set_header({APERTURE_LIST_VERSION, 4, 1, 0}, image);
  for (int p = 0; p < 4; ++p) {
    aperture_entry e;
    e.type_byte = p == 3 ? APT_DRAW : APT_ROUND;
    e.code = static_cast<int16_t>(10 + p);
    e.set_x(100000);
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(0, image);
}

void read_file(benchmark::State& state, const std::string& path, int set) {
  bool warm = state.range(0) != 0;
  const size_t bytes = static_cast<size_t>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());
  message_sink quiet{};
  quiet.show = [](int, const char*) {};
  quiet.progress = [](const char*) {};
  message_sink_set_hook(&quiet);
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
  install_list();
  board_mix::install_list(1);
  layer_table[0].aperture_set = static_cast<int8_t>(set);
  plotter_definition pdf;
  pdf.whole_digits = 2;
  pdf.precision = 4;
  long peak_kb = 0, base_kb = 0;
  double record_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    release_layer_storage(0);
    if (!warm) malloc_trim(0);
    std::memset(layer_table[0].file_name, 0, LAYER_FILE_NAME_SIZE);
    std::snprintf(layer_table[0].file_name, LAYER_FILE_NAME_SIZE, "%s", path.c_str());
    base_kb = status_kb("VmRSS:");
    reset_peak();
    state.ResumeTiming();

    reading_run run;
    layer_job job{0, FORMAT_GERBER, &pdf};
    int result = 0;
    read_layers(run, &job, 1, &result);
    if (result != 1) state.SkipWithError("the file was not read completely");

    state.PauseTiming();
    peak_kb = status_kb("VmHWM:") - base_kb;
    const layer_record& l = layer_table[0];
    record_bytes = static_cast<double>(l.block_count[KIND_PADS] + l.block_count[KIND_TRACES]) *
                   RECORD_BLOCK_SIZE;
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes));
  state.counters["record_MB"] = record_bytes / (1 << 20);
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024;
  state.counters["peak_over_records_MB"] = static_cast<double>(peak_kb) / 1024 - record_bytes / (1 << 20);
  release_layer_storage(0);
  message_sink_set_hook(nullptr);
}

// The work file of the board read by BM_ReadGerberBoard: Save All writes it
// (layer record, every block, the lists and the rack) and Restore All reads
// it back into fresh blocks; MB/s of the work file.
void read_board_once() {
  message_sink quiet{};
  quiet.show = [](int, const char*) {};
  quiet.progress = [](const char*) {};
  message_sink_set_hook(&quiet);
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
  board_mix::install_list(1);
  release_layer_storage(0);
  layer_table[0].aperture_set = 1;
  std::snprintf(layer_table[0].file_name, LAYER_FILE_NAME_SIZE, "%s", mix_file().c_str());
  plotter_definition pdf;
  pdf.whole_digits = 2;
  pdf.precision = 4;
  reading_run run;
  layer_job job{0, FORMAT_GERBER, &pdf};
  int result = 0;
  read_layers(run, &job, 1, &result);
}

std::string work_path() {
  static const std::string path = bench_folder() + "/tarn-work-bench-" + std::to_string(getpid()) + ".pwk";
  return path;
}

void BM_SaveWorkBoard(benchmark::State& state) {
  read_board_once();
  int64_t bytes = 0;
  for (auto _ : state) {
    if (write_work_file(work_path().c_str()) != 1) state.SkipWithError("the work file was not written");
    state.PauseTiming();
    bytes = static_cast<int64_t>(std::ifstream(work_path(), std::ios::binary | std::ios::ate).tellg());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["work_MB"] = static_cast<double>(bytes) / (1 << 20);
}

void BM_RestoreWorkBoard(benchmark::State& state) {
  if (!std::ifstream(work_path())) {
    read_board_once();
    write_work_file(work_path().c_str());
  }
  const int64_t bytes = static_cast<int64_t>(std::ifstream(work_path(), std::ios::binary | std::ios::ate).tellg());
  work_read_report report;
  for (auto _ : state) {
    if (read_work_file(work_path().c_str(), 0, &report) != 1 || report.layers_read != LAYER_COUNT)
      state.SkipWithError("the work file was not restored");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["work_MB"] = static_cast<double>(bytes) / (1 << 20);
  state.counters["blocks"] = layer_table[0].block_count[KIND_PADS] + layer_table[0].block_count[KIND_TRACES];
  std::remove(work_path().c_str());
  release_all_layers();
  message_sink_set_hook(nullptr);
}

void BM_ReadGerber(benchmark::State& state) { read_file(state, bench_file(), 0); }
void BM_ReadGerberBoard(benchmark::State& state) { read_file(state, mix_file(), 1); }

BENCHMARK(BM_ReadGerber)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadGerberBoard)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveWorkBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RestoreWorkBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
