// A fixed random board of every aperture type, traces, arcs and drill hits on
// three layers, redrawn in every style through windows from the whole board
// down to a close zoom, on three kinds of page, compared by checksums of the
// page. The checksums were taken from the plain first implementation of the
// redraw and its shapes: a faster redraw must draw exactly the same picture.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/layer_table.h"
#include "gfx/graphics_device.h"
#include "platform/video.h"
#include "tests/support/splitmix_random.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/draw_settings.h"
#include "viewer/render_layers.h"

namespace {

using board_random = splitmix_random;

class RedrawChecksum : public ViewerTest {
 protected:
  void board() {
    // Sizes in mm: hairlines, a pixel or two at full view, and large pads.
    list(0, {entry_of(APT_ROUND, 0.2), entry_of(APT_ROUND, 0.3), entry_of(APT_ROUND, 1.5),
             entry_of(APT_RECTANGLE, 1.27, 0.76), entry_of(APT_SQUARE, 0.9),
             entry_of(APT_OCTAGON, 1.6), entry_of(APT_OBLONG, 1.8, 0.9),
             entry_of(APT_OBLONG, 0.8, 2.0), entry_of(APT_ANNULUS, 1.0, 2.2),
             entry_of(APT_THERMAL, 3.0, 2.0), entry_of(APT_TARGET, 4.0, 0.3),
             entry_of(APT_SLIT, 0.5), entry_of(APT_DRAW, 0.05), entry_of(APT_ROUND, 6.0),
             entry_of(APT_RECTANGLE, 0.3, 3.0), entry_of(APT_ROUND, 0.6)});
    list(1, {entry_of(APT_SQUARE, 0.4), entry_of(APT_ROUND, 0.45), entry_of(APT_RECTANGLE, 2.5, 0.2)});
    rack({0.3, 0.8, 1.2, 3.2});
    layer(0, 0, 12);
    layer(1, 1, 10);
    layer(2, RACK_SET, 14);
    layer_table[1].offset_x = mm(1.7);
    layer_table[1].offset_y = mm(-0.9);
    board_random r(20240613);
    // Mostly the small apertures, as on a board; the large ones now and then.
    auto position = [&]() {
      static const int common[] = {0, 1, 3, 4, 5, 6, 7, 11, 12, 14, 15, 0, 1};
      return r.uniform(0, 19) == 0 ? r.uniform(0, 15) : common[r.uniform(0, 12)];
    };
    auto x = [&]() { return r.real(-5, 105); };
    auto y = [&]() { return r.real(-5, 80); };
    for (int i = 0; i < 3000; ++i) {
      const double x1 = x(), y1 = y();
      const int kind = r.uniform(0, 9);
      double x2 = x1 + r.real(-2, 2), y2 = y1 + r.real(-2, 2);
      if (kind == 0) x2 = x1;
      if (kind == 1) y2 = y1;
      if (kind == 2) {
        x2 = x1 + r.real(-0.3, 0.3);
        y2 = y1 + r.real(-0.3, 0.3);
      }
      const int flags = r.uniform(0, 40) == 0 ? 0x10 : 0;
      trace(0, x1, y1, x2, y2, position(), flags);
      if (i % 2 == 0) trace(1, x1, y1, x2, y2, r.uniform(0, 2));
    }
    // Where one call takes several draws they are made in the order the
    // checksums were taken in (the last argument first): C++ leaves the
    // order of arguments open.
    for (int i = 0; i < 120; ++i) {
      const double cx = x(), cy = y(), radius = r.real(0.2, 4);
      const double a0 = r.real(0, 6.28), a1 = r.uniform(0, 9) == 0 ? a0 : r.real(0, 6.28);
      const bool cw = r.uniform(0, 1) == 1;
      const int at = position();
      arc(0, cx, cy, cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
          cy + radius * std::sin(a1), at, cw);
    }
    auto pad_at = [&](int layer, int at, int flags) {
      const double py = y(), px = x();
      pad(layer, px, py, at, flags);
    };
    for (int i = 0; i < 2000; ++i) {
      const int flags = r.uniform(0, 30) == 0 ? 0x10 : 0;
      pad_at(0, position(), flags);
      if (i % 2 == 0) pad_at(1, r.uniform(0, 2), 0);
      if (i % 4 == 0) pad_at(2, r.uniform(0, 3), 0);
    }
  }

  // The whole board and zooms on a point of it.
  void show(int view) {
    switch (view) {
      case 0: window_mm(-6, -6, 106, 80); break;
      case 1: window_mm(20, 15, 52, 39); break;
      case 2: window_mm(40.3, 30.1, 44.3, 33.1); break;
      default: window_mm(66.66, 11.11, 67.46, 11.71); break;
    }
  }
};

struct checksum_case {
  int type;
  uint64_t expected;
};

// Taken from the plain redraw; keep them.
const checksum_case CASES[] = {
    {DISPLAY_CGA, 0xA651602F21A96712ull},
    {DISPLAY_VGA, 0x5C9214527122069Dull},
    {DISPLAY_V7_HIRES, 0xEAE16C0A93F96B43ull},
};

TEST_F(RedrawChecksum, EveryStyleAndZoomDrawsTheSamePictureAsBefore) {
  board();
  std::string table;
  for (const checksum_case& c : CASES) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (int inverted = 0; inverted < 2; ++inverted) {
      draw_settings.inverted_y = static_cast<uint8_t>(inverted);
      page(c.type);
      for (int style = STYLE_NORMAL; style <= STYLE_BALL_STICK; ++style) {
        draw_settings.draw_style = static_cast<uint8_t>(style);
        for (int view = 0; view < 4; ++view) {
          show(view);
          redraw_view();
          h = page_checksum(h);
        }
      }
    }
    EXPECT_EQ(h, c.expected) << "display type " << c.type;
    char row[96];
    std::snprintf(row, sizeof row, "    {%d, 0x%016" PRIX64 "ull},\n", c.type, h);
    table += row;
  }
  if (HasFailure()) std::printf("Checksums drawn now:\n%s", table.c_str());
}

}  // namespace
