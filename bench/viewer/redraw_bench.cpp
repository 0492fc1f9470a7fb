// Redrawing the 50 MB benchmark board: a photoplot of about 1.5 million
// pads and traces (a quarter of them pads), plotted in bands across a 10 x
// 10 inch board as a photoplotter's sorted output is, read once through the
// whole reading framework. Redrawn on the 1024 x 768 page (display type 12) at full view
// and at a 20 times zoom on the board's centre and beside the board. Reports
// the blocks whose extents meet the window against all blocks: the others
// must cost no more than a look at their header. Each picture is checked
// against the checksum recorded from the plain first redraw, so that a
// faster redraw cannot draw something else unnoticed. The "Board" figures
// redraw a second, realistic board of the same size instead (routed traces,
// about 15 % arcs in both quadrant modes, pads of every common type, vias).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "bench/board_mix.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/heap.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "gfx/world_window.h"
#include "platform/dos_files.h"
#include "platform/video.h"
#include "readers/read_framework.h"
#include "core/block_store.h"
#include "core/messages.h"
#include "viewer/draw_settings.h"
#include "viewer/layer_picture.h"
#include "viewer/render_layers.h"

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

constexpr size_t FILE_BYTES = 50u << 20;
constexpr int ORIGIN = 100000;  // the board's lower-left corner: 1 inch in 2.4 format
constexpr int BOARD = 100000;   // 10 inch
constexpr int BAND = 200;       // 0.02 inch

std::string board_file(long* items) {
  std::string path = bench_folder() + "/tarn-redraw-bench-" + std::to_string(getpid()) + ".gbr";
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> jitter(-100, 100);
  std::string data = "G01*\n";
  data.reserve(FILE_BYTES + 256);
  char line[96];
  long n = 0;
  // Traces then pads, band by band, left to right and back (serpentine).
  for (int pass = 0; pass < 2 && data.size() < FILE_BYTES; ++pass) {
    const size_t budget = pass == 0 ? FILE_BYTES * 86 / 100 : FILE_BYTES;
    const int per_band = pass == 0 ? 2400 : 1400;
    for (int band = 0; data.size() < budget; ++band) {
      const int y0 = ORIGIN + (band * BAND) % BOARD;
      std::snprintf(line, sizeof line, "D%d*\n", (pass == 0 ? 10 : 12) + band % 2);
      data += line;
      for (int k = 0; k < per_band; ++k) {
        int step = band % 2 ? per_band - 1 - k : k;
        int x = ORIGIN + step * BOARD / per_band;
        int y = y0 + BAND / 2 + jitter(rng) / 2;
        if (pass == 0) {
          std::snprintf(line, sizeof line, "X%dY%dD02*\nX%dY%dD01*\n", x, y, x + jitter(rng) + 150,
                        y + jitter(rng));
        } else {
          std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
        }
        data += line;
        ++n;
      }
    }
  }
  data += "M02*\n";
  std::ofstream(path, std::ios::binary) << data;
  *items = n;
  return path;
}

void install_list() {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(4))));
  encode_set_header({APERTURE_LIST_VERSION, 4, 0, 0}, image);
  const int types[4] = {APT_ROUND, APT_ROUND, APT_ROUND, APT_RECTANGLE};
  const int32_t sizes[4] = {203200, 304800, 1524000, 1270000};  // 8, 12, 60, 50 mil
  for (int p = 0; p < 4; ++p) {
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(types[p]);
    e.code = static_cast<int16_t>(10 + p);
    e.set_x(sizes[p]);
    e.set_y(762000);
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(0, image);
}

struct bench_board {
  long items = 0;
  picture_window full;
  long blocks = 0;
  long mix_items = 0, mix_arcs = 0;
  picture_window mix_full;
  long mix_blocks = 0;
};

void read_into(int layer, const std::string& path) {
  plotter_definition pdf;
  pdf.whole_digits = 2;
  pdf.precision = 4;
  std::snprintf(layer_table[layer].file_name, LAYER_FILE_NAME_SIZE, "%s", path.c_str());
  reading_run run;
  layer_job job{layer, FORMAT_GERBER, &pdf, nullptr};
  int result = 0;
  read_layers(run, &job, 1, &result);
  std::remove(path.c_str());
  layer_record& l = layer_table[layer];
  l.colour = 4;
  recompute_extents(layer, 0);
}

// Shows layer 1 alone (0) or layer 2 alone (1).
void show_only(int layer) {
  for (int i = 0; i < 2; ++i) {
    if (i == layer) layer_table[i].flags |= LAYER_SHOWN;
    else layer_table[i].flags &= static_cast<uint8_t>(~LAYER_SHOWN);
  }
}

const bench_board& board() {
  static bench_board b;
  static bool ready = false;
  if (ready) return b;
  ready = true;
  message_sink quiet{};
  quiet.show = [](int, const char*) {};
  quiet.progress = [](const char*) {};
  message_sink_set_hook(&quiet);
  block_store_set_program(BLOCK_STORE_MOTARNEX);
  block_store_init();
  install_list();
  board_mix::install_list(1);
  read_into(0, board_file(&b.items));
  const layer_record& l = layer_table[0];
  b.blocks = l.block_count[KIND_PADS] + l.block_count[KIND_TRACES];
  {
    const std::string path = bench_folder() + "/tarn-redraw-bench-board-" + std::to_string(getpid()) + ".gbr";
    board_mix::counts n;
    std::ofstream(path, std::ios::binary) << board_mix::board(FILE_BYTES, 13, ORIGIN, BOARD, &n);
    b.mix_items = n.traces + n.arcs + n.pads;
    b.mix_arcs = n.arcs;
    layer_table[1].aperture_set = 1;
    read_into(1, path);
  }
  const layer_record& m = layer_table[1];
  b.mix_blocks = m.block_count[KIND_PADS] + m.block_count[KIND_TRACES];
  picture_page_open(12);
  show_only(1);
  picture_default_window(1024, 768, 1.0, &b.mix_full);
  show_only(0);
  picture_default_window(1024, 768, 1.0, &b.full);
  return b;
}

// Blocks of `layer` whose extents meet the window.
long blocks_meeting_window(int layer) {
  long n = 0;
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    for (block_ref ref = layer_table[layer].first_block[kind]; !block_is_null(ref);) {
      auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
      const extents e = block_extents(b);
      n += !(e.min_x > world_window.wx_max || e.min_y > world_window.wy_max ||
             e.max_x < world_window.wx_min || e.max_y < world_window.wy_min);
      ref = block_next(b);
    }
  }
  return n;
}

// The picture drawn, as a 32-bit FNV-1a of the page (exact in a counter): a
// faster redraw must leave it as it was.
double page_checksum() {
  const video_graphics_page& p = video_page();
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) h = (h ^ p.pixels[i]) * 16777619u;
  return static_cast<double>(h);
}

// The checksums of the three pictures as the plain first redraw drew them.
constexpr double RECORDED_FULL_VIEW = 196669669, RECORDED_ZOOM = 2327616965, RECORDED_BESIDE = 3750534597;
constexpr double RECORDED_BOARD_FULL_VIEW = 1149112125, RECORDED_BOARD_ZOOM = 1013579697;

// The window `zoom` times smaller than the full view, its centre moved by
// (shift_x, shift_y) full-view widths and heights.
void redraw(benchmark::State& state, int layer, double recorded, int zoom, double shift_x = 0,
            double shift_y = 0) {
  const bench_board& b = board();
  show_only(layer);
  picture_window w = layer == 0 ? b.full : b.mix_full;
  const int64_t cx = (static_cast<int64_t>(w.x_min) + w.x_max) / 2 +
                     static_cast<int64_t>(shift_x * (static_cast<double>(w.x_max) - w.x_min));
  const int64_t cy = (static_cast<int64_t>(w.y_min) + w.y_max) / 2 +
                     static_cast<int64_t>(shift_y * (static_cast<double>(w.y_max) - w.y_min));
  const int64_t hx = (static_cast<int64_t>(w.x_max) - w.x_min) / (2 * zoom);
  const int64_t hy = (static_cast<int64_t>(w.y_max) - w.y_min) / (2 * zoom);
  world_window_set(static_cast<int32_t>(cx - hx), static_cast<int32_t>(cy - hy),
                   static_cast<int32_t>(cx + hx), static_cast<int32_t>(cy + hy), 0);
  for (auto _ : state) redraw_view();
  const long in_view = blocks_meeting_window(layer);
  state.counters["items"] = static_cast<double>(layer == 0 ? b.items : b.mix_items);
  if (layer == 1) state.counters["arcs"] = static_cast<double>(b.mix_arcs);
  state.counters["blocks"] = static_cast<double>(layer == 0 ? b.blocks : b.mix_blocks);
  state.counters["blocks_in_view"] = static_cast<double>(in_view);
  const double checksum = page_checksum();
  state.counters["page_checksum"] = checksum;
  if (checksum != recorded) {
    static char why[96];
    std::snprintf(why, sizeof why, "the picture differs from the recorded one (page checksum %.0f)", checksum);
    state.SkipWithError(why);
  }
}

void BM_RedrawFullView(benchmark::State& state) { redraw(state, 0, RECORDED_FULL_VIEW, 1); }
void BM_RedrawZoom20(benchmark::State& state) { redraw(state, 0, RECORDED_ZOOM, 20); }
// Beside the board: every block is culled by its extents, so this is the
// cost of looking at the block headers alone.
void BM_RedrawZoom20BesideTheBoard(benchmark::State& state) { redraw(state, 0, RECORDED_BESIDE, 20, 0.6, 0); }
void BM_RedrawBoardFullView(benchmark::State& state) { redraw(state, 1, RECORDED_BOARD_FULL_VIEW, 1); }
void BM_RedrawBoardZoom20(benchmark::State& state) { redraw(state, 1, RECORDED_BOARD_ZOOM, 20); }

BENCHMARK(BM_RedrawFullView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RedrawZoom20)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RedrawZoom20BesideTheBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RedrawBoardFullView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RedrawBoardZoom20)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
