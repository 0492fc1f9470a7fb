// Fixed random arc scenes written as photoplot data in both quadrant modes
// (G74 quarter arcs with unsigned offsets, G75 arcs with signed offsets and
// full circles), with radii now and then off by a few digits so that centres
// are recomputed, on thin and thick apertures, read through the whole
// reading framework and redrawn in every style through windows from the
// whole scene down to a close zoom on three kinds of page. Compared by
// checksums of the stored blocks (records, counts, flag summaries and block
// extents), of the layer's extents and of the pages. The checksums were taken
// from the plain first implementation of the reading, storing and arc
// drawing: a faster one must store and draw exactly the same.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/record_walk.h"
#include "data/records.h"
#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "readers/read_framework.h"
#include "tests/support/splitmix_random.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

using scene_random = splitmix_random;

constexpr double PI = 3.14159265358979323846;

void mix(uint64_t* h, uint64_t v) {
  *h ^= v;
  *h *= 0x100000001B3ull;
  *h ^= *h >> 29;
}

// Count, flag summary and extents of every block, and its records.
uint64_t records_checksum(int layer) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int kind : {KIND_PADS, KIND_TRACES}) {
    walk_record_blocks(layer, kind, [&](const block_ref&, const uint8_t* b) {
      const size_t used = static_cast<size_t>(block_count(b)) * (kind == KIND_PADS ? 10u : 18u);
      for (size_t i = 0; i < 20; ++i) mix(&h, b[i]);
      for (size_t i = 0; i < used; ++i) mix(&h, b[32 + i]);
    });
  }
  const layer_record& l = layer_table[layer];
  for (int32_t v : {l.box.min_x, l.box.min_y, l.box.max_x, l.box.max_y}) mix(&h, static_cast<uint32_t>(v));
  return h;
}

// Photoplot data in 2.4 inch: `arcs` arcs about random centres on a 4 x 3
// inch scene, with some traces and pads between them.
std::string scene(uint64_t seed, bool quadrant, int arcs) {
  scene_random r(seed);
  std::string data = quadrant ? "G74*\n" : "G75*\n";
  char line[160];
  int aperture = -1;
  for (int k = 0; k < arcs; ++k) {
    if (aperture < 0 || r.uniform(0, 7) == 0) {
      aperture = 10 + r.uniform(0, 5);
      std::snprintf(line, sizeof line, "D%d*\n", aperture);
      data += line;
    }
    const int pick = r.uniform(0, 99);
    if (pick < 8) {
      // Drawn last coordinate first, the order the recorded checksums were
      // made in (the order of a call's arguments is the compiler's choice).
      const int y2 = r.uniform(0, 30000), x2 = r.uniform(0, 40000);
      const int y1 = r.uniform(0, 30000), x1 = r.uniform(0, 40000);
      std::snprintf(line, sizeof line, "G01X%dY%dD02*\nX%dY%dD01*\n", x1, y1, x2, y2);
      data += line;
      continue;
    }
    if (pick < 12) {
      const int y = r.uniform(0, 30000), x = r.uniform(0, 40000);
      std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
      data += line;
      continue;
    }
    const int cx = r.uniform(0, 40000), cy = r.uniform(0, 30000);
    // Mostly small radii, as on a board; some large enough to leave the page.
    const double radius = r.uniform(0, 9) == 0 ? r.real(3000, 60000) : r.real(5, 2500);
    double a0, a1;
    if (quadrant) {
      const double q = (PI / 2) * r.uniform(0, 3);
      a0 = q + r.real(0, PI / 2);
      a1 = q + r.real(0, PI / 2);
    } else {
      a0 = r.real(0, 2 * PI);
      a1 = r.uniform(0, 9) == 0 ? a0 : r.real(0, 2 * PI);
    }
    const int sx = cx + static_cast<int>(std::lround(radius * std::cos(a0)));
    const int sy = cy + static_cast<int>(std::lround(radius * std::sin(a0)));
    int ex = cx + static_cast<int>(std::lround(radius * std::cos(a1)));
    int ey = cy + static_cast<int>(std::lround(radius * std::sin(a1)));
    if (!quadrant && a1 == a0) ex = sx, ey = sy;
    int i = cx - sx, j = cy - sy;
    // Radii off by a few digits: the centre is recomputed on the chord's bisector.
    if (r.uniform(0, 3) == 0) i += r.uniform(-4, 4);
    if (r.uniform(0, 3) == 0) j += r.uniform(-4, 4);
    // In quadrant mode the offsets are magnitudes; the direction that
    // follows from the travel is the one whose quarter holds the sweep.
    bool ccw = r.uniform(0, 1) == 1;
    if (quadrant) {
      i = std::abs(i);
      j = std::abs(j);
      if (a1 < a0) ccw = false;
      else ccw = true;
    }
    std::snprintf(line, sizeof line, "X%dY%dD02*\n%sX%dY%dI%dJ%dD01*\n", sx, sy, ccw ? "G03" : "G02", ex, ey,
                  i, j);
    data += line;
  }
  data += "M02*\n";
  return data;
}

class ArcSceneChecksum : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    setenv("TMP", tmp_.path().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("TMP");
    ViewerTest::TearDown();
  }

  // Thin and thick round pens, a hairline draw, a square and a rectangle.
  void apertures() {
    std::vector<aperture_entry> entries = {entry_of(APT_DRAW, 0.05),   entry_of(APT_ROUND, 0.2),
                                           entry_of(APT_ROUND, 1.5),   entry_of(APT_ROUND, 4.0),
                                           entry_of(APT_SQUARE, 0.8), entry_of(APT_RECTANGLE, 1.2, 0.4)};
    for (size_t p = 0; p < entries.size(); ++p) entries[p].code = static_cast<int16_t>(10 + p);
    list(0, entries);
    layer(0, 0, 12);
  }

  int read(const std::string& data) {
    tmp_.write("ARCS.GBR", data);
    layer_record& l = layer_table[0];
    std::memset(l.file_name, 0, sizeof l.file_name);
    const std::string path = tmp_.path() + "/ARCS.GBR";
    std::snprintf(l.file_name, sizeof l.file_name, "%s", path.c_str());
    plotter_definition pdf;
    pdf.whole_digits = 2;
    pdf.precision = 4;
    reading_run run;
    layer_job job{0, FORMAT_GERBER, &pdf, nullptr};
    int result = -2;
    read_layers(run, &job, 1, &result);
    layer_table[0].flags |= LAYER_SHOWN;
    return result;
  }

  // The whole scene (2.54 mm per inch-digit scale: 0..101.6 by 0..76.2 mm)
  // and zooms on points of it.
  void show(int view) {
    switch (view) {
      case 0: window_mm(-8, -8, 110, 84); break;
      case 1: window_mm(30, 20, 62, 44); break;
      case 2: window_mm(50.3, 40.1, 54.3, 43.1); break;
      default: window_mm(12.66, 61.11, 13.46, 61.71); break;
    }
  }
};

struct arc_case {
  bool quadrant;
  uint64_t records;
  uint64_t pages[3];  // CGA, VGA, 1024 x 768
};

// Taken from the plain first reading and drawing; keep them.
const arc_case CASES[] = {
    {false, 0x8AC2D9922DF54335ull,
     {0xA5A58EE4C40FA1FCull, 0x03511EE33A370845ull, 0x728136E9510964D9ull}},
    {true, 0xF09C87056B2DFF8Dull,
     {0x55B9E09CC918E439ull, 0xDBC7002C3A33923Dull, 0x2E363524D775E361ull}},
};

TEST_F(ArcSceneChecksum, ArcsInBothQuadrantModesAreStoredAndDrawnAsBefore) {
  apertures();
  const int types[3] = {DISPLAY_CGA, DISPLAY_VGA, DISPLAY_V7_HIRES};
  std::string table;
  for (const arc_case& c : CASES) {
    release_layer_storage(0);
    ASSERT_EQ(read(scene(c.quadrant ? 0xA7C5u : 0xA7C6u, c.quadrant, 900)), 1);
    const uint64_t records = records_checksum(0);
    // The scene holds what it is meant to: arcs, full circles in G75, and
    // centres recomputed.
    long arcs = 0, circles = 0;
    dump_layer_records(0, [&](const char* line) {
      long v[6];
      if (std::sscanf(line, "L1 arc %*x %*d %ld %ld %ld %ld %ld %ld", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5]) == 6) {
        ++arcs;
        circles += v[2] == v[4] && v[3] == v[5];
      }
    });
    EXPECT_GT(arcs, 650);
    EXPECT_EQ(circles > 20, !c.quadrant);
    long adjusted = 0;
    for (const std::string& t : messages_.texts()) adjusted += t.find("adjusting center") != std::string::npos;
    EXPECT_GT(adjusted, 20);
    messages_.clear();
    EXPECT_EQ(records, c.records) << (c.quadrant ? "G74" : "G75") << " records";
    uint64_t pages[3];
    for (int t = 0; t < 3; ++t) {
      uint64_t h = 0xCBF29CE484222325ull;
      for (int inverted = 0; inverted < 2; ++inverted) {
        draw_settings.inverted_y = static_cast<uint8_t>(inverted);
        page(types[t]);
        for (int style = STYLE_NORMAL; style <= STYLE_BALL_STICK; ++style) {
          draw_settings.draw_style = static_cast<uint8_t>(style);
          for (int view = 0; view < 4; ++view) {
            show(view);
            redraw_view();
            h = page_checksum(h);
          }
        }
      }
      pages[t] = h;
      EXPECT_EQ(h, c.pages[t]) << (c.quadrant ? "G74" : "G75") << ", display type " << types[t];
    }
    char row[200];
    std::snprintf(row, sizeof row,
                  "    {%s, 0x%016" PRIX64 "ull,\n     {0x%016" PRIX64 "ull, 0x%016" PRIX64 "ull, 0x%016" PRIX64
                  "ull}},\n",
                  c.quadrant ? "true" : "false", records, pages[0], pages[1], pages[2]);
    table += row;
  }
  if (HasFailure()) std::printf("Checksums now:\n%s", table.c_str());
}

}  // namespace
