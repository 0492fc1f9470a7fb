// Fixed random scenes of pixel primitives and world shapes, drawn on every
// kind of page and through windows of every kind, compared by checksums of
// the whole page (and of the primitives' results). The checksums were taken
// from the plain first implementation of the primitives: the faster ones
// must put exactly the same pixels on the page for the same calls. Most
// shapes are a few pixels small, as on a board seen whole, and many sizes and
// positions sit exactly on the pixel boundaries where a conversion turns.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/gfx/world_test_page.h"

namespace {

// splitmix64: the same numbers with every library.
class scene_random {
 public:
  explicit scene_random(uint64_t seed) : s_(seed) {}
  uint64_t next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // lo..hi inclusive.
  int64_t uniform(int64_t lo, int64_t hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(span == 0 ? next() : next() % span);
  }
  double real(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0));
  }
  bool chance(int percent) { return uniform(0, 99) < percent; }

 private:
  uint64_t s_;
};

class checksum {
 public:
  void add(uint64_t v) {
    h_ ^= v;
    h_ *= 0x100000001B3ull;
    h_ ^= h_ >> 29;
  }
  // The whole page, outside the clip area too.
  void add_page() {
    const video_graphics_page& p = video_page();
    const size_t n = static_cast<size_t>(p.width) * p.height;
    uint64_t acc = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p.pixels + i, 8);
      acc = (acc ^ w) * 0x9E3779B97F4A7C15ull;
      acc ^= acc >> 32;
    }
    for (; i < n; ++i) acc = (acc ^ p.pixels[i]) * 0x9E3779B97F4A7C15ull;
    add(acc);
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xCBF29CE484222325ull;
};

int32_t clamp32(double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

// The windows the scenes are drawn through, by pixel size in world units.
enum window_kind {
  W_BOARD,          // 250 um a pixel: a board seen whole
  W_BOARD_FLIPPED,  // the same with y growing downward
  W_ZOOM,           // 12.5 um a pixel
  W_STRETCHED,      // a window whose two scales differ
  W_HUGE,           // near the end of the 32-bit range, 4 mm a pixel
  W_TINY,           // 3 nm a pixel, far from the origin
  W_COUNT
};

void set_window(int kind) {
  const double w = screen_state.clip_width, h = screen_state.clip_height;
  auto square = [&](double x0, double y0, double pixel, int flipped) {
    world_window_set(clamp32(x0), clamp32(y0), clamp32(x0 + w * pixel), clamp32(y0 + h * pixel), flipped);
  };
  switch (kind) {
    case W_BOARD: square(-1000000, 2500000, 250000, 0); break;
    case W_BOARD_FLIPPED: square(-1000000, 2500000, 250000, 1); break;
    case W_ZOOM: square(12345678, -7654321, 12500, 0); break;
    case W_STRETCHED:
      world_window_set(-3000000, -1000000, clamp32(-3000000 + w * 31000), clamp32(-1000000 + h * 53000), 0);
      break;
    case W_HUGE: square(2147483647.0 - w * 4000000 - 777, -2147483647.0, 4000000, 0); break;
    default: square(1500000000, -1800000000, 3, 1); break;
  }
}

// Positions and sizes of the scenes.
struct scene_maker {
  scene_random& r;

  // A pixel size: mostly a few pixels, sometimes large; often exactly on a
  // half-pixel boundary where a size conversion turns.
  double pixels() {
    const int64_t pick = r.uniform(0, 99);
    if (pick < 25) return static_cast<double>(r.uniform(0, 12)) * 0.5;
    if (pick < 60) return r.real(0, 4);
    if (pick < 85) return r.real(4, 16);
    if (pick < 98) return r.real(16, 60);
    return r.real(60, 400);
  }
  int32_t world_size() {
    double s = pixels() / world_window.x_scale;
    if (r.chance(20)) s += static_cast<double>(r.uniform(-1, 1));
    if (r.chance(3)) return static_cast<int32_t>(r.uniform(INT32_MIN, INT32_MAX));
    return clamp32(s);
  }
  // A world coordinate: mostly in the window, some beside it, on pixel
  // boundaries, or anywhere at all.
  int32_t coordinate(bool x_axis) {
    const world_window_record& w = world_window;
    const double lo = x_axis ? w.dx_min : w.dy_min, hi = x_axis ? w.dx_max : w.dy_max;
    const double scale = x_axis ? w.x_scale : std::fabs(w.y_scale);
    const int64_t pick = r.uniform(0, 99);
    if (pick < 3) return static_cast<int32_t>(r.uniform(INT32_MIN, INT32_MAX));
    if (pick < 25) {
      const double p = static_cast<double>(r.uniform(-3, static_cast<int64_t>((hi - lo) * scale) + 3));
      return clamp32(lo + p / scale + static_cast<double>(r.uniform(-1, 1)));
    }
    const double span = hi - lo;
    return clamp32(r.real(lo - 0.1 * span, hi + 0.1 * span));
  }
  // A second point near the first: a few pixels away, or anywhere.
  int32_t near(int32_t v, bool x_axis) {
    if (r.chance(10)) return coordinate(x_axis);
    const double scale = x_axis ? world_window.x_scale : std::fabs(world_window.y_scale);
    if (r.chance(15)) return v;
    return clamp32(static_cast<double>(v) + r.real(-6, 6) * pixels() / scale);
  }
  // Screen pixel coordinates: mostly on the page, a few far away.
  int pixel(int extent) {
    if (r.chance(2)) return static_cast<int>(r.uniform(INT32_MIN, INT32_MAX));
    return static_cast<int>(r.uniform(-40, extent + 40));
  }
  int pixel_near(int v, int extent) {
    if (r.chance(10)) return pixel(extent);
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(v) + r.uniform(-5, 5), INT32_MIN, INT32_MAX));
  }
  void colour() { color_set(static_cast<int>(r.uniform(0, 15)), 0); }
  void settings() {
    test_round_ends = static_cast<int>(r.uniform(0, 1));
    arc_same_pixel_rule = static_cast<int>(r.uniform(0, 1));
  }
};

enum family { F_PIXELS, F_LINES, F_STROKES, F_RECTS, F_ROUND, F_ARCS, F_COUNT };
const char* const FAMILY_NAMES[F_COUNT] = {"pixels", "lines", "strokes", "rects", "round", "arcs"};

void draw_one(int fam, scene_maker& m, checksum& sum) {
  scene_random& r = m.r;
  m.colour();
  m.settings();
  const int fill = static_cast<int>(r.uniform(0, 1));
  switch (fam) {
    case F_PIXELS: {
      const int w = screen_state.clip_width, h = screen_state.clip_height;
      const int x1 = m.pixel(w), y1 = m.pixel(h);
      const int x2 = m.pixel_near(x1, w), y2 = m.pixel_near(y1, h);
      switch (r.uniform(0, 11)) {
        case 0: gfx_set_pixel(x1, y1); break;
        case 1: gfx_xor_pixel(x1, y1); break;
        case 2: case 3: gfx_line(x1, y1, x2, y2); break;
        case 4: gfx_xor_line(x1, y1, x2, y2); break;
        case 5: gfx_xor_dotted_line(x1, y1, x2, y2); break;
        case 6: case 7:
          if (y1 >= 0 && y1 < h) gfx_span(x1, x2, y1);
          break;
        case 8: gfx_fill_rect(x1, y1, x2, y2); break;
        case 9: gfx_rect(x1, y1, x2, y2); break;
        case 10: gfx_xor_rect(x1, y1, x2, y2); break;
        default: sum.add(static_cast<uint64_t>(gfx_get_pixel(x1, y1))); break;
      }
      break;
    }
    case F_LINES: {
      const int32_t x1 = m.coordinate(true), y1 = m.coordinate(false);
      int32_t x2 = m.near(x1, true), y2 = m.near(y1, false);
      if (r.chance(15)) x2 = x1;  // vertical
      if (r.chance(15)) y2 = y1;  // horizontal
      if (r.chance(5)) {
        sum.add(static_cast<uint64_t>(world_line_xor(x1, y1, x2, y2)));
      } else {
        sum.add(static_cast<uint64_t>(
            world_line(x1, y1, x2, y2, m.world_size(), fill, test_round_ends)));
      }
      break;
    }
    case F_STROKES: {
      const int32_t x1 = m.coordinate(true), y1 = m.coordinate(false);
      int32_t x2 = m.near(x1, true), y2 = m.near(y1, false);
      if (r.chance(15)) x2 = x1;
      if (r.chance(15)) y2 = y1;
      const int32_t hx = m.world_size() / 2, hy = r.chance(30) ? hx : m.world_size() / 2;
      sum.add(static_cast<uint64_t>(world_rect_stroke(x1, y1, x2, y2, hx, hy, fill)));
      break;
    }
    case F_RECTS: {
      const int32_t x = m.coordinate(true), y = m.coordinate(false);
      const int32_t a = m.world_size() / 2, b = r.chance(30) ? a : m.world_size() / 2;
      const int32_t x1 = clamp32(static_cast<double>(x) - a), x2 = clamp32(static_cast<double>(x) + a);
      const int32_t y1 = clamp32(static_cast<double>(y) - b), y2 = clamp32(static_cast<double>(y) + b);
      if (r.chance(10)) {
        sum.add(static_cast<uint64_t>(world_rect(x2, y2, x1, y1, fill)));
      } else {
        sum.add(static_cast<uint64_t>(world_rect(x1, y1, x2, y2, fill)));
      }
      break;
    }
    case F_ROUND: {
      const int32_t x = m.coordinate(true), y = m.coordinate(false);
      const int32_t a = m.world_size() / 2;
      switch (r.uniform(0, 9)) {
        case 0: case 1: case 2: case 3:
          sum.add(static_cast<uint64_t>(world_ellipse(x, y, a, a, fill)));
          break;
        case 4:
          sum.add(static_cast<uint64_t>(world_ellipse(x, y, a, m.world_size() / 2, fill)));
          break;
        case 5: case 6:
          sum.add(static_cast<uint64_t>(world_octagon(x, y, a, fill)));
          break;
        case 7: {
          const int w = screen_state.clip_width, h = screen_state.clip_height;
          const int mode = static_cast<int>(r.uniform(-1, 1));
          // The draws in the order the checksums were taken in (the last
          // argument first): C++ leaves the order of arguments open.
          const auto ry = static_cast<int64_t>(m.pixels()), rx = static_cast<int64_t>(m.pixels());
          const int cy = m.pixel(h), cx = m.pixel(w);
          screen_ellipse(cx, cy, rx, ry, mode);
          for (int row = 0; row < 30; ++row) sum.add(static_cast<uint64_t>(circle_span(row)));
          break;
        }
        case 8: {
          const int w = screen_state.clip_width, h = screen_state.clip_height;
          const auto radius = static_cast<int64_t>(m.pixels());
          const int cy = m.pixel(h), cx = m.pixel(w);
          screen_octagon(cx, cy, radius, fill);
          break;
        }
        default: {
          const int w = screen_state.clip_width, h = screen_state.clip_height;
          const int x1 = m.pixel(w), y1 = m.pixel(h);
          const int64_t dy = r.uniform(-4, 4), dx = r.uniform(-4, 4);
          const int y2 = m.pixel_near(y1, h), x2 = m.pixel_near(x1, w);
          screen_parallelogram(x1, y1, x2, y2, dx, dy);
          break;
        }
      }
      break;
    }
    default: {
      const int32_t cx = m.coordinate(true), cy = m.coordinate(false);
      const int32_t radius = m.world_size();
      const double a0 = r.real(0, 6.3), a1 = r.chance(10) ? a0 : r.real(0, 6.3);
      const int32_t sx = clamp32(radius * std::cos(a0)), sy = clamp32(radius * std::sin(a0));
      const int32_t ex = clamp32(radius * std::cos(a1)), ey = clamp32(radius * std::sin(a1));
      const int32_t width = r.chance(20) ? 0 : m.world_size();
      const int cw = static_cast<int>(r.uniform(0, 1));
      if (r.chance(15)) {
        sum.add(static_cast<uint64_t>(
            world_arc_xor(cx, cy, sx, sy, ex, ey, width, cw, fill, test_round_ends)));
      } else {
        sum.add(static_cast<uint64_t>(
            world_arc(cx, cy, sx, sy, ex, ey, width, cw, fill, test_round_ends)));
      }
      break;
    }
  }
}

// One display type and family through every window; the page is hashed
// every few shapes.
uint64_t scene_checksum(int type, int area_w, int area_h, int fam, int shapes_per_window) {
  page_setup(type, area_w, area_h);
  page_clear();
  scene_random r(0x5EED0000u + static_cast<uint64_t>(type) * 131 + static_cast<uint64_t>(fam));
  scene_maker m{r};
  checksum sum;
  for (int kind = 0; kind < W_COUNT; ++kind) {
    set_window(kind);
    for (int i = 0; i < shapes_per_window; ++i) {
      draw_one(fam, m, sum);
      if (i % 32 == 31) sum.add_page();
    }
    sum.add_page();
    if (kind % 2 == 1) page_clear();
  }
  return sum.value();
}

struct scene_case {
  int type;
  int area_w;  // 0: the whole page
  int area_h;
  uint64_t expected[F_COUNT];
};

// Taken from the plain primitives; keep them.
const scene_case SCENES[] = {
    {DISPLAY_CGA, 0, 0,
     {0x2E95B72F142B55C9ull, 0xB515D021AF667CEEull, 0x56C6104F7B8A54A8ull,
      0x0DA67BF3783493A6ull, 0xC1F7BA0CD28B2135ull, 0xDB13B82AD6964E03ull}},
    {DISPLAY_EGA, 600, 330,
     {0x604C998D3F2EE541ull, 0x6F5AF43F76B1041Full, 0x755B1626B2BFC3D2ull,
      0x9A73A343346BF6A8ull, 0x903E594F7C67727Aull, 0x19079D16659BC607ull}},
    {DISPLAY_VGA, 0, 0,
     {0x426737D2ED24C206ull, 0xBD495ADC7B72D99Full, 0xCC7ECAAEE7EE328Cull,
      0xD2DCBFC0F09718D7ull, 0x6B108B1304BD3A31ull, 0x978C5A35E37817D9ull}},
    {DISPLAY_V7_HIRES, 1000, 740,
     {0x9B245890A9A7D5A3ull, 0xE0DFDD6F878E5891ull, 0x163BBF67025CAE70ull,
      0x54AE8E8971D405FCull, 0x28DF870026C02C1Dull, 0x0FEADAF19F697B67ull}},
};

TEST(WorldChecksum, EveryPrimitiveDrawsTheSamePixelsAsBefore) {
  std::string table;
  for (const scene_case& c : SCENES) {
    const display_mode& mode = display_modes[c.type];
    const int aw = c.area_w ? c.area_w : mode.width, ah = c.area_h ? c.area_h : mode.height;
    char row[256] = "";
    int used = std::snprintf(row, sizeof row, "    {%d, %d, %d, {", c.type, c.area_w, c.area_h);
    for (int fam = 0; fam < F_COUNT; ++fam) {
      const int shapes = fam == F_ARCS ? 600 : 2500;
      const uint64_t got = scene_checksum(c.type, aw, ah, fam, shapes);
      EXPECT_EQ(got, c.expected[fam]) << "display type " << c.type << ", " << FAMILY_NAMES[fam];
      used += std::snprintf(row + used, sizeof row - used, "0x%016" PRIX64 "ull%s", got,
                            fam + 1 < F_COUNT ? ", " : "}},\n");
    }
    table += row;
  }
  if (HasFailure()) std::printf("Checksums drawn now:\n%s", table.c_str());
}

}  // namespace
