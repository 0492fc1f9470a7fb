// The viewer's command loop driven headless through the key reader, on the
// realistic 50 MB benchmark board (routed traces with arcs, pads of every
// common type, vias; about 1.5 million items) at full view on the 1024 x 768
// page (display type 12). One iteration is one key handed to the reader
// until the loop waits for the next one: the command, the redraw of the
// drawing area, the overlays and the read-outs, that is until the page is
// complete and would be presented. Zoom in / zoom out alternate (zoom
// capture off, so both redraw), a pan of two steps there and back, and D.
// BM_BreakDuringRedraw measures how long a redraw goes on after its Ctrl
// Break poll first reports the break.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/board_mix.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "frame/viewer_services.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "platform/dos_files.h"
#include "platform/video.h"
#include "readers/read_framework.h"
#include "ui/key_codes.h"
#include "ui/key_reader.h"
#include "ui/ui_services.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"
#include "viewer/viewer_loop.h"
#include "viewer/viewer_screen.h"
#include "viewer/viewer_state.h"

namespace {

using clock_type = std::chrono::steady_clock;

constexpr size_t FILE_BYTES = 50u << 20;
constexpr int ORIGIN = 100000;  // 1 inch in 2.4 format
constexpr int BOARD = 100000;   // 10 inch

void quiet_messages() {
  static message_sink quiet{};
  quiet.show = [](int, const char*) {};
  quiet.progress = [](const char*) {};
  message_sink_set_hook(&quiet);
}

// The board read once into layer 1 (aperture list B), shown.
void board_ready() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  install_viewer_services();
  quiet_messages();
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
  board_mix::install_list(1);
  const std::string dir = dos_temp_dir();
  const std::string path = dir + "/tarn-loop-bench-" + std::to_string(getpid()) + ".gbr";
  board_mix::counts n;
  std::ofstream(path, std::ios::binary) << board_mix::board(FILE_BYTES, 13, ORIGIN, BOARD, &n);
  plotter_definition pdf;
  pdf.whole_digits = 2;
  pdf.precision = 4;
  std::snprintf(layer_table[0].file_name, LAYER_FILE_NAME_SIZE, "%s", path.c_str());
  layer_table[0].aperture_set = 1;
  reading_run run;
  layer_job job{0, FORMAT_GERBER, &pdf, nullptr};
  int result = 0;
  read_layers(run, &job, 1, &result);
  std::remove(path.c_str());
  layer_table[0].colour = 4;
  layer_table[0].flags |= LAYER_SHOWN;
  recompute_extents(0, 0);
  display_force_type(12);
  display_compute_geometry();
  ui_display_ready(1);
}

// What the key reader is handed while the benchmark runs: each time the
// loop waits, the next key of the cycle (one at a time, as a user types
// them, so that keys the viewer pushes itself come first), or the leave
// key once the benchmark has had enough.
struct loop_driver {
  benchmark::State* state = nullptr;
  std::vector<std::vector<int>> cycle;
  size_t next = 0;  // the step of the cycle
  size_t key = 0;   // the key of that step
  bool leaving = false;
};
loop_driver driver;

int hand_keys() {
  loop_driver& d = driver;
  if (d.leaving) return 0;  // the viewer has left: nothing more to give
  if (d.key == 0 && !d.state->KeepRunning()) {
    d.leaving = true;
    key_push(KEY_VIEWER_LEAVE);
    return 1;
  }
  const std::vector<int>& step = d.cycle[d.next];
  key_push(step[d.key]);
  if (++d.key == step.size()) {
    d.key = 0;
    d.next = (d.next + 1) % d.cycle.size();
  }
  return 1;
}

void run_loop(benchmark::State& state, std::vector<std::vector<int>> cycle) {
  board_ready();
  driver = loop_driver{};
  driver.state = &state;
  driver.cycle = std::move(cycle);
  draw_settings.zoom_capture = 0;
  key_starved_handler_set(hand_keys);
  viewer_request_view_reset();
  viewer_run(1);
  key_starved_handler_set(nullptr);
  state.counters["page_width"] = screen_state.screen_width;
  state.counters["area_width"] = viewer_screen.area_width;
}

void BM_LoopZoomInOut(benchmark::State& state) { run_loop(state, {{'+'}, {'-'}}); }
void BM_LoopPan(benchmark::State& state) {
  run_loop(state, {{'P', KEY_RIGHT, KEY_RIGHT, 'P'}, {'P', KEY_LEFT, KEY_LEFT, 'P'}});
}
void BM_LoopRedraw(benchmark::State& state) { run_loop(state, {{'D'}}); }

// ---- Ctrl Break -------------------------------------------------------------

struct break_timing {
  clock_type::time_point start, reported;
  bool fired = false;
  double after_ms = 20;  // the break comes this far into the redraw
};
break_timing timing;

int break_after_a_while() {
  if (timing.fired) return 1;
  const double ms = std::chrono::duration<double, std::milli>(clock_type::now() - timing.start).count();
  if (ms < timing.after_ms) return 0;
  timing.fired = true;
  timing.reported = clock_type::now();
  return 1;
}

void BM_BreakDuringRedraw(benchmark::State& state) {
  board_ready();
  graphics_enter();
  viewer_layout();
  viewer_area_clip();
  const extents& e = layer_table[0].box;
  world_window_set(e.min_x, e.min_y, e.max_x, e.max_y, 0);
  redraw_screen screen{};
  screen.break_pending = break_after_a_while;
  redraw_screen_set_hook(&screen);
  double worst = 0;
  long halted = 0;
  for (auto _ : state) {
    timing = break_timing{};
    timing.start = clock_type::now();
    redraw_view();
    const auto end = clock_type::now();
    const double ms = timing.fired ? std::chrono::duration<double, std::milli>(end - timing.reported).count() : 0;
    state.SetIterationTime(ms / 1000.0);
    worst = std::max(worst, ms);
    halted += redraw_state.halt_requested;
    redraw_state.halt_requested = 0;
  }
  state.counters["worst_ms"] = worst;
  state.counters["halted"] = static_cast<double>(halted);
  install_viewer_services();
  quiet_messages();
}

BENCHMARK(BM_LoopZoomInOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoopPan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoopRedraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BreakDuringRedraw)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
