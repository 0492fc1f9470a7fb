// Arcs of a few pixels, as a board seen whole is full of: radii and pen
// widths around the sizes where an arc turns from one pixel into a ring
// (outer radius 1 pixel), where its two ends fall on the same pixel, and
// where the inner circle grows taller than the page; vectors on the axes
// (whose radius is taken without a square root) and off them; centres in
// the window, on its edges and beside it; every pen, direction, fill and end
// setting under both same-pixel rules. Compared by checksums of the page and
// the results, taken from the plain arc drawing: a faster path for small arcs
// must draw exactly the same.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/gfx/world_test_page.h"
#include "tests/support/splitmix_random.h"

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  h ^= v;
  h *= 0x100000001B3ull;
  return h ^ (h >> 29);
}

uint64_t page_hash() {
  const video_graphics_page& p = video_page();
  uint64_t h = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) h = mix(h, p.pixels[i]);
  return h;
}

int32_t clamp32(double v) { return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0)); }

// Windows by the world size of a pixel; the last one's two scales differ.
struct window_case {
  double x0, y0, pixel;
  int flipped;
};
const window_case WINDOWS[] = {
    {-1000000, 2500000, 250000, 0},   // a board seen whole
    {-1000000, 2500000, 250000, 1},   // the same with y growing downward
    {123456789, -98765432, 2731, 0},  // a zoom, off the origin
    {-5000, 7000, 7, 0},              // a few units a pixel: radii of a few units
    {-3000000, -1000000, 0, 0},       // stretched: 31 um across, 53 um up
};

void set_window(const window_case& w) {
  const double cw = screen_state.clip_width, ch = screen_state.clip_height;
  if (w.pixel == 0) {
    world_window_set(clamp32(w.x0), clamp32(w.y0), clamp32(w.x0 + cw * 31000), clamp32(w.y0 + ch * 53000), 0);
    return;
  }
  world_window_set(clamp32(w.x0), clamp32(w.y0), clamp32(w.x0 + cw * w.pixel), clamp32(w.y0 + ch * w.pixel),
                   w.flipped);
}

// A size in pixels near where the drawing of small arcs turns: whole and
// half pixels, a little either side, or anything up to a few pixels.
double small_pixels(splitmix_random& r) {
  const int pick = r.uniform(0, 9);
  if (pick < 4) return r.uniform(0, 6) * 0.5;
  if (pick < 7) return r.uniform(0, 6) * 0.5 + r.real(-0.02, 0.02);
  return r.real(0, 3.5);
}

// A world length of about `pixels`, now and then a unit either side.
int32_t world_length(splitmix_random& r, double pixels) {
  double v = pixels / world_window.x_scale;
  if (r.uniform(0, 4) == 0) v += r.uniform(-1, 1);
  return clamp32(std::max(0.0, std::round(v)));
}

// A vector of length `radius` in a random direction (a square root only, so
// the same numbers everywhere), on an axis now and then.
void vector_of(splitmix_random& r, int32_t radius, int32_t* x, int32_t* y) {
  const int pick = r.uniform(0, 9);
  if (pick == 0) {
    *x = 0;
    *y = r.uniform(0, 1) ? radius : -radius;
    return;
  }
  if (pick == 1) {
    *x = r.uniform(0, 1) ? radius : -radius;
    *y = 0;
    return;
  }
  double dx, dy, len;
  do {
    dx = r.real(-1, 1);
    dy = r.real(-1, 1);
    len = std::sqrt(dx * dx + dy * dy);
  } while (len < 0.1 || len > 1.0);
  *x = clamp32(std::round(radius * dx / len));
  *y = clamp32(std::round(radius * dy / len));
}

// A centre: mostly in the window, some on its edges or a little beside it.
int32_t centre(splitmix_random& r, bool x_axis) {
  const world_window_record& w = world_window;
  const double lo = x_axis ? w.dx_min : w.dy_min, hi = x_axis ? w.dx_max : w.dy_max;
  const int pick = r.uniform(0, 19);
  if (pick == 0) return clamp32(lo + r.uniform(-2, 2));
  if (pick == 1) return clamp32(hi + r.uniform(-2, 2));
  if (pick == 2) return clamp32(lo - r.real(0, 4) * (hi - lo) / 200);
  return clamp32(r.real(lo, hi));
}

uint64_t tiny_arcs(int type, int area_w, int area_h, uint64_t seed) {
  page_setup(type, area_w, area_h);
  splitmix_random r(seed);
  uint64_t h = 0xCBF29CE484222325ull;
  for (const window_case& wc : WINDOWS) {
    set_window(wc);
    page_clear();
    for (int i = 0; i < 3000; ++i) {
      color_set(r.uniform(1, 15), 0);
      arc_same_pixel_rule = r.uniform(0, 1);
      const int32_t cx = centre(r, true), cy = centre(r, false);
      const int32_t radius = world_length(r, small_pixels(r));
      const int32_t width = r.uniform(0, 5) == 0 ? 0 : world_length(r, 2 * small_pixels(r));
      int32_t sx, sy, ex, ey;
      vector_of(r, radius, &sx, &sy);
      const int ends = r.uniform(0, 9);
      if (ends == 0) {
        ex = sx, ey = sy;  // the full circle
      } else if (ends == 1) {
        ex = sx + r.uniform(-2, 2), ey = sy + r.uniform(-2, 2);  // ends a unit or two apart
      } else {
        vector_of(r, radius + r.uniform(-1, 1), &ex, &ey);
      }
      const int clockwise = r.uniform(0, 1), fill = r.uniform(0, 3) != 0, round_ends = r.uniform(0, 3) != 0;
      const int drawn = r.uniform(0, 19) == 0
                            ? world_arc_xor(cx, cy, sx, sy, ex, ey, width, clockwise, fill, round_ends)
                            : world_arc(cx, cy, sx, sy, ex, ey, width, clockwise, fill, round_ends);
      h = mix(h, static_cast<uint64_t>(drawn));
      if (i % 128 == 127) h = mix(h, page_hash());
    }
    h = mix(h, page_hash());
  }
  return h;
}

struct tiny_case {
  int type;
  int area_w, area_h;  // 0: the whole page
  uint64_t expected;
};

// Taken from the plain arc drawing; keep them.
const tiny_case CASES[] = {
    {DISPLAY_CGA, 0, 0, 0xCFA772B3843E5A47ull},
    {DISPLAY_VGA, 600, 2, 0xC6314451BC1427DEull},
    {DISPLAY_V7_HIRES, 0, 0, 0x2638C049A94F30E8ull},
};

TEST(WorldTinyArcs, SmallArcsDrawTheSamePixelsAsBefore) {
  const int rule = arc_same_pixel_rule;
  std::string table;
  for (const tiny_case& c : CASES) {
    const display_mode& mode = display_modes[c.type];
    const int aw = c.area_w ? c.area_w : mode.width, ah = c.area_h ? c.area_h : mode.height;
    const uint64_t got = tiny_arcs(c.type, aw, ah, 0x71A7u + static_cast<uint64_t>(c.type));
    EXPECT_EQ(got, c.expected) << "display type " << c.type;
    char row[128];
    std::snprintf(row, sizeof row, "    {%d, %d, %d, 0x%016" PRIX64 "ull},\n", c.type, c.area_w, c.area_h, got);
    table += row;
  }
  arc_same_pixel_rule = rule;
  if (HasFailure()) std::printf("Checksums drawn now:\n%s", table.c_str());
}

}  // namespace
