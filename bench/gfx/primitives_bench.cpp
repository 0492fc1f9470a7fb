// The drawing primitives one call at a time, at the sizes a board seen whole
// gives them: a 10 inch board on the 1024 x 768 page (display type 12) is
// about 250 um a pixel, so its traces are hairlines a pixel or two long and
// its pads a few pixels across. Each call draws at the next of a few
// thousand random places on the page, as a redraw does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gfx/graphics_device.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"

namespace {

constexpr int32_t PIXEL = 250000;  // nm a pixel
constexpr int PLACES = 4096;

struct place {
  int32_t x, y;      // world
  int32_t dx, dy;    // a short step, world
  int px, py;        // pixels
};

const std::vector<place>& places() {
  static std::vector<place> all;
  if (!all.empty()) return all;
  display_force_type(DISPLAY_V7_HIRES);
  display_compute_geometry();
  graphics_enter();
  area_set(screen_state.screen_width, screen_state.screen_height);
  full_screen_pop();
  world_window_set(0, 0, 1024 * PIXEL, 768 * PIXEL, 0);
  color_set(12, 0);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> wx(PIXEL * 8, PIXEL * 1016), wy(PIXEL * 8, PIXEL * 760);
  std::uniform_int_distribution<int32_t> step(-PIXEL * 2, PIXEL * 2);
  std::uniform_int_distribution<int> px(2, 1020), py(2, 765);
  for (int i = 0; i < PLACES; ++i)
    all.push_back({wx(rng), wy(rng), step(rng), step(rng), px(rng), py(rng)});
  return all;
}

template <typename Draw>
void run(benchmark::State& state, Draw draw) {
  const std::vector<place>& p = places();
  size_t i = 0;
  for (auto _ : state) {
    draw(p[i]);
    i = (i + 1) % PLACES;
  }
  state.SetItemsProcessed(state.iterations());
}

// A trace of an 8 mil round aperture: narrower than two pixels, a hairline.
void BM_WorldLineThin(benchmark::State& state) {
  run(state, [](const place& q) { world_line(q.x, q.y, q.x + q.dx, q.y + q.dy, 203200, 1, 1); });
}
// A 1.5 pixel-wide trace with round ends seen closer.
void BM_WorldLineFilled5px(benchmark::State& state) {
  run(state, [](const place& q) {
    world_line(q.x, q.y, q.x + 4 * q.dx, q.y + 4 * q.dy, 5 * PIXEL, 1, 1);
  });
}
// A 60 mil round pad: radius 3 pixels.
void BM_WorldEllipseFilledR3(benchmark::State& state) {
  run(state, [](const place& q) { world_ellipse(q.x, q.y, 762000, 762000, 1); });
}
void BM_WorldEllipseOutlineR3(benchmark::State& state) {
  run(state, [](const place& q) { world_ellipse(q.x, q.y, 762000, 762000, 0); });
}
// A 50 x 30 mil rectangular pad: 5 x 3 pixels.
void BM_WorldRectFilled5x3(benchmark::State& state) {
  run(state, [](const place& q) {
    world_rect(q.x - 635000, q.y - 381000, q.x + 635000, q.y + 381000, 1);
  });
}
void BM_WorldRectOutline5x3(benchmark::State& state) {
  run(state, [](const place& q) {
    world_rect(q.x - 635000, q.y - 381000, q.x + 635000, q.y + 381000, 0);
  });
}
void BM_WorldOctagonFilledR3(benchmark::State& state) {
  run(state, [](const place& q) { world_octagon(q.x, q.y, 762000, 1); });
}
// A trace swept by a 50 x 30 mil rectangle.
void BM_WorldRectStrokeFilled(benchmark::State& state) {
  run(state, [](const place& q) {
    world_rect_stroke(q.x, q.y, q.x + q.dx, q.y + q.dy, 635000, 381000, 1);
  });
}
void BM_GfxLine2px(benchmark::State& state) {
  run(state, [](const place& q) { gfx_line(q.px, q.py, q.px + 1, q.py + 1); });
}
void BM_GfxLine20px(benchmark::State& state) {
  run(state, [](const place& q) { gfx_line(q.px - 10, q.py - 7, q.px + 10, q.py + 3); });
}
void BM_GfxSpan5px(benchmark::State& state) {
  run(state, [](const place& q) { gfx_span(q.px - 2, q.px + 2, q.py); });
}
void BM_GfxSetPixel(benchmark::State& state) {
  run(state, [](const place& q) { gfx_set_pixel(q.px, q.py); });
}

BENCHMARK(BM_WorldLineThin);
BENCHMARK(BM_WorldLineFilled5px);
BENCHMARK(BM_WorldEllipseFilledR3);
BENCHMARK(BM_WorldEllipseOutlineR3);
BENCHMARK(BM_WorldRectFilled5x3);
BENCHMARK(BM_WorldRectOutline5x3);
BENCHMARK(BM_WorldOctagonFilledR3);
BENCHMARK(BM_WorldRectStrokeFilled);
BENCHMARK(BM_GfxLine2px);
BENCHMARK(BM_GfxLine20px);
BENCHMARK(BM_GfxSpan5px);
BENCHMARK(BM_GfxSetPixel);

}  // namespace

BENCHMARK_MAIN();
