// The benchmarks' realistic board: photoplot data in 2.4 inch as a CAM
// system's sorted output has it, band by band across the board: routed
// traces on several pens with about 15 % of the items arcs (in G75 with
// signed offsets and in G74 as quarter arcs, switching between the two),
// then the band's pads of every common type and its vias. Also the aperture
// list it is drawn with.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/heap.h"

namespace board_mix {

constexpr int FIRST_CODE = 10;
constexpr int PENS = 3;  // D10-D12: 8, 12 and 25 mil
constexpr int APERTURES = 10;

struct counts {
  long traces = 0, arcs = 0, pads = 0;
};

// The list D10-D19 into aperture list `set`.
inline void install_list(int set) {
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(APERTURES))));
  encode_set_header({APERTURE_LIST_VERSION, APERTURES, 0, 0}, image);
  struct row {
    int type;
    double x_mil, y_mil;
  };
  const row rows[APERTURES] = {{APT_ROUND, 8, 0},      {APT_ROUND, 12, 0},   {APT_ROUND, 25, 0},
                               {APT_ROUND, 60, 0},     {APT_SQUARE, 60, 0},  {APT_RECTANGLE, 50, 30},
                               {APT_OBLONG, 80, 40},   {APT_OCTAGON, 64, 0}, {APT_ROUND, 24, 0},
                               {APT_THERMAL, 90, 60}};
  for (int p = 0; p < APERTURES; ++p) {
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(rows[p].type);
    e.code = static_cast<int16_t>(FIRST_CODE + p);
    e.set_x(static_cast<int32_t>(rows[p].x_mil * 25400));
    e.set_y(static_cast<int32_t>(rows[p].y_mil * 25400));
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(set, image);
}

// About `bytes` of data on a board of `size` digits square from (origin, origin).
inline std::string board(size_t bytes, uint32_t seed, int origin, int size, counts* n) {
  constexpr double PI = 3.14159265358979323846;
  constexpr int BAND = 200;  // 0.02 inch
  std::mt19937 rng(seed);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  std::string data = "G01*\nG75*\n";
  data.reserve(bytes + 256);
  char line[128];
  bool quadrant = false;
  for (int band = 0; data.size() < bytes; ++band) {
    const int y0 = origin + (band * BAND) % size;
    const bool forward = band % 2 == 0;
    // Traces: routed paths left to right (or back), a pen change now and then.
    int x = forward ? origin : origin + size, y = y0 + BAND / 2;
    std::snprintf(line, sizeof line, "D%d*\nX%dY%dD02*\n", FIRST_CODE + uniform(0, PENS - 1), x, y);
    data += line;
    for (int k = 0; k < 2000; ++k) {
      const int pick = uniform(0, 99);
      if (pick < 4) {
        std::snprintf(line, sizeof line, "D%d*\nX%dY%dD02*\n", FIRST_CODE + uniform(0, PENS - 1), x, y);
        data += line;
      }
      const int dir = forward ? 1 : -1;
      if (pick < 80) {
        // A straight run, bent now and then onto a diagonal.
        const int nx = x + dir * uniform(10, 90), ny = uniform(0, 3) == 0 ? y + uniform(-40, 40) : y;
        std::snprintf(line, sizeof line, "X%dY%dD01*\n", nx, ny);
        x = nx;
        y = std::clamp(ny, y0, y0 + BAND);
        data += line;
        ++n->traces;
        continue;
      }
      // An arc from the current point, in the mode of the moment.
      if (uniform(0, 9) == 0) {
        quadrant = !quadrant;
        data += quadrant ? "G74*\n" : "G75*\n";
      }
      const double r = real(15, 120);
      const bool ccw = uniform(0, 1) == 1;
      double a0, a1;
      if (quadrant) {
        const double q = (PI / 2) * uniform(0, 3);
        a0 = q + real(0.05, 0.7);
        a1 = q + real(0.85, 1.5);
        if (!ccw) std::swap(a0, a1);
      } else {
        a0 = real(0, 2 * PI);
        a1 = a0 + (ccw ? 1 : -1) * real(0.3, 3.0);
      }
      const int cx = x - static_cast<int>(std::lround(r * std::cos(a0)));
      const int cy = y - static_cast<int>(std::lround(r * std::sin(a0)));
      const int ex = cx + static_cast<int>(std::lround(r * std::cos(a1)));
      const int ey = cy + static_cast<int>(std::lround(r * std::sin(a1)));
      int i = cx - x, j = cy - y;
      if (quadrant) i = std::abs(i), j = std::abs(j);
      std::snprintf(line, sizeof line, "%sX%dY%dI%dJ%dD01*\nG01*\n", ccw ? "G03" : "G02", ex, ey, i, j);
      data += line;
      x = ex;
      y = ey;
      ++n->arcs;
    }
    // Pads of the band: component pads of every common type, then vias.
    for (int group = 0; group < APERTURES - PENS; ++group) {
      std::snprintf(line, sizeof line, "D%d*\n", FIRST_CODE + PENS + group);
      data += line;
      const int count = group == 5 ? 200 : 60;
      for (int k = 0; k < count; ++k) {
        const int step = forward ? k : count - 1 - k;
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", origin + step * size / count + uniform(-40, 40),
                      y0 + uniform(0, BAND));
        data += line;
        ++n->pads;
      }
    }
  }
  data += "M02*\n";
  return data;
}

}  // namespace board_mix
