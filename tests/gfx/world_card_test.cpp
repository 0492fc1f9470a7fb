// The test card: every world primitive, alone on a cleared page, on the
// pages of several display types, at scales from a few nanometres a pixel to
// millions, upright and y-flipped, against the coverage its geometry demands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/gfx/world_test_page.h"

namespace {

// Where the card is drawn: offsets and sizes are given in horizontal pixels
// from the centre of the view.
struct frame {
  // The centre in world units, and the number of world units in one horizontal pixel.
  double cx, cy, s;
  // Scales the offset, then rounds once to a whole world unit. With cx 1234567 and s 777, x(-30)
  // is 1234567 - 23310 = 1211257. The sum has to fit in int32_t.
  int32_t x(double px) const { return static_cast<int32_t>(std::lround(cx + px * s)); }
  int32_t y(double py) const { return static_cast<int32_t>(std::lround(cy + py * s)); }
  // For lengths such as radii and widths, so the centre is not added: d(70) at 3 units a pixel is
  // 210.
  int32_t d(double px) const { return static_cast<int32_t>(std::lround(px * s)); }
  // The world value of an offset as drawn (after rounding to whole units).
  double wx(double px) const { return x(px); }
  double wy(double py) const { return y(py); }
};

using draw_fn = std::function<int(const frame&)>;
using distance_fn = std::function<double(const frame&, double, double)>;
using curve_fn = std::function<void(const frame&, int, double*, double*)>;

// One primitive together with the geometry it is judged by. Both callbacks take the same frame, so
// a single entry serves every scale and display type.
struct card_entry {
  const char* name;
  // Copied into test_round_ends before draw runs, because the draw callbacks read that global. The
  // distance callback has its end style built in and must agree with this value.
  int ends;  // round ends while drawing
  draw_fn draw;
  distance_fn distance;  // signed, world units
  bool outline;          // only the edge is drawn: |distance| small
  curve_fn curve;        // points that must have a pixel nearby (outlines)
  // Read only when curve is set. The circle's 1257 points at 0.005 radians stop just short of a
  // full turn (1256 * 0.005 = 6.28), and the hairline's 501 divide by 500 so that the last index
  // lands on the far end.
  int samples;
};

// The expected shape for draw_arc called with the same numbers. The angles run counter-clockwise
// from a0 to a1, so a clockwise arc swaps them: 30 to 300 clockwise becomes 300 to 30, a sweep of
// 90 degrees through zero.
arc_shape card_arc(const frame& f, double r, double from_deg, double to_deg, int clockwise, double width,
                   bool round) {
  double a = from_deg * PI / 180, b = to_deg * PI / 180;
  arc_shape s;
  s.cx = f.wx(0);
  s.cy = f.wy(0);
  s.r = f.d(r);
  s.half = f.d(width) / 2.0;
  // Compares the degrees as given, so a ring has to be written with equal angles, such as 0 and 0.
  s.full = from_deg == to_deg;
  s.a0 = clockwise ? b : a;
  s.a1 = clockwise ? a : b;
  s.round = round;
  // Rounds the end offsets exactly as draw_arc does, so that the ends match the ones drawn. At a
  // radius of 300 and 200 degrees they are -282 and -103.
  s.sx = s.cx + std::lround(s.r * std::cos(a));
  s.sy = s.cy + std::lround(s.r * std::sin(a));
  s.ex = s.cx + std::lround(s.r * std::cos(b));
  s.ey = s.cy + std::lround(s.r * std::sin(b));
  return s;
}

// Turns the angles into the start and end vectors world_arc takes, both relative to the centre.
// The radius is rounded first and the vectors are computed from the rounded value, as in card_arc.
int draw_arc(const frame& f, double r, double from_deg, double to_deg, int clockwise, double width, int fill) {
  double a = from_deg * PI / 180, b = to_deg * PI / 180;
  double rw = f.d(r);
  return world_arc(f.x(0), f.y(0), static_cast<int32_t>(std::lround(rw * std::cos(a))),
                   static_cast<int32_t>(std::lround(rw * std::sin(a))),
                   static_cast<int32_t>(std::lround(rw * std::cos(b))),
                   static_cast<int32_t>(std::lround(rw * std::sin(b))), f.d(width), clockwise, fill,
                   test_round_ends);
}

// Distance to a line with round ends: the points within half the width of the segment. A width of
// 0 leaves the plain distance to the segment, which is never negative.
double capsule(const frame& f, double x, double y, double x1, double y1, double x2, double y2, double width) {
  return segment_distance(x, y, f.wx(x1), f.wy(y1), f.wx(x2), f.wy(y2)) - f.d(width) / 2.0;
}

// Distance to a line with flat ends, a rectangle that stops at the two end points. The end points
// must differ, since the normal is divided by the length.
double band(const frame& f, double x, double y, double x1, double y1, double x2, double y2, double width) {
  double ax = f.wx(x1), ay = f.wy(y1), bx = f.wx(x2), by = f.wy(y2);
  double len = std::hypot(bx - ax, by - ay), half = f.d(width) / 2.0;
  double nx = -(by - ay) / len * half, ny = (bx - ax) / len * half;
  // The corners go round the rectangle in order, so its sides don't cross. For (0,0) to (10,0)
  // with half width 2 they are (0,2), (0,-2), (10,-2), (10,2).
  const double xs[4] = {ax + nx, ax - nx, bx - nx, bx + nx};
  const double ys[4] = {ay + ny, ay - ny, by - ny, by + ny};
  return polygon_distance(x, y, xs, ys, 4);
}

// The largest distance past the axis-parallel and diagonal sides, with 0.7071 being 1/sqrt(2).
// Here r runs from the centre to the middle of a side, not to a corner. With r 55 the point
// (40,40) is outside by about 1.57, though neither coordinate exceeds 55.
double octagon(const frame& f, double x, double y, double r) {
  double u = std::fabs(x - f.wx(0)), v = std::fabs(y - f.wy(0));
  return std::max({u, v, (u + v) * 0.70710678118654752}) - f.d(r);
}

// Each entry repeats its offsets in draw and distance, so change them together. The shapes stay
// within 170 pixels of the centre sideways, which fits the 260 pixel half width of the narrowest
// area.
const card_entry CARD[] = {
    {"filled circle", 0,
     [](const frame& f) { return world_ellipse(f.x(-30), f.y(20), f.d(60), f.d(60), 1); },
     [](const frame& f, double x, double y) {
       return circle_distance(x, y, f.wx(-30), f.wy(20), f.d(60));
     },
     false, nullptr, 0},
    {"outlined circle", 0,
     [](const frame& f) { return world_ellipse(f.x(10), f.y(-5), f.d(70), f.d(70), 0); },
     [](const frame& f, double x, double y) {
       return circle_distance(x, y, f.wx(10), f.wy(-5), f.d(70));
     },
     true,
     [](const frame& f, int i, double* x, double* y) {
       *x = f.wx(10) + f.d(70) * std::cos(i * 0.005);
       *y = f.wy(-5) + f.d(70) * std::sin(i * 0.005);
     },
     1257},
    {"filled ellipse", 0,
     [](const frame& f) { return world_ellipse(f.x(0), f.y(0), f.d(110), f.d(45), 1); },
     [](const frame& f, double x, double y) {
       return ellipse_distance(x, y, f.wx(0), f.wy(0), f.d(110), f.d(45));
     },
     false, nullptr, 0},
    {"filled octagon", 0, [](const frame& f) { return world_octagon(f.x(0), f.y(0), f.d(55), 1); },
     [](const frame& f, double x, double y) { return octagon(f, x, y, 55); }, false, nullptr, 0},
    {"outlined octagon", 0,
     [](const frame& f) { return world_octagon(f.x(0), f.y(0), f.d(55), 0); },
     [](const frame& f, double x, double y) { return octagon(f, x, y, 55); }, true, nullptr, 0},
    {"round line", 1,
     [](const frame& f) {
       return world_line(f.x(-150), f.y(-40), f.x(130), f.y(50), f.d(26), 1, test_round_ends);
     },
     [](const frame& f, double x, double y) { return capsule(f, x, y, -150, -40, 130, 50, 26); },
     false, nullptr, 0},
    {"flat line", 0,
     [](const frame& f) {
       return world_line(f.x(-150), f.y(50), f.x(130), f.y(-60), f.d(26), 1, test_round_ends);
     },
     [](const frame& f, double x, double y) { return band(f, x, y, -150, 50, 130, -60, 26); },
     false, nullptr, 0},
    {"steep round line", 1,
     [](const frame& f) {
       return world_line(f.x(-20), f.y(-90), f.x(25), f.y(95), f.d(18), 1, test_round_ends);
     },
     [](const frame& f, double x, double y) { return capsule(f, x, y, -20, -90, 25, 95, 18); },
     false, nullptr, 0},
    {"outlined round line", 1,
     [](const frame& f) {
       return world_line(f.x(-150), f.y(-40), f.x(130), f.y(50), f.d(40), 0, test_round_ends);
     },
     [](const frame& f, double x, double y) { return capsule(f, x, y, -150, -40, 130, 50, 40); },
     true, nullptr, 0},
    {"outlined flat line", 0,
     [](const frame& f) {
       return world_line(f.x(-150), f.y(50), f.x(130), f.y(-60), f.d(40), 0, test_round_ends);
     },
     [](const frame& f, double x, double y) { return band(f, x, y, -150, 50, 130, -60, 40); }, true,
     nullptr, 0},
    {"hairline", 1,
     [](const frame& f) {
       // Width 0 has no interior, so the entry counts as an outline even though fill is 1: pixels
       // are judged by their distance from the segment itself.
       return world_line(f.x(-170), f.y(-70), f.x(160), f.y(85), 0, 1, test_round_ends);
     },
     [](const frame& f, double x, double y) { return capsule(f, x, y, -170, -70, 160, 85, 0); },
     true,
     [](const frame& f, int i, double* x, double* y) {
       *x = f.wx(-170) + (f.wx(160) - f.wx(-170)) * i / 500.0;
       *y = f.wy(-70) + (f.wy(85) - f.wy(-70)) * i / 500.0;
     },
     501},
    {"filled rectangle", 0,
     [](const frame& f) { return world_rect(f.x(-120), f.y(-50), f.x(90), f.y(70), 1); },
     [](const frame& f, double x, double y) {
       return box_distance(x, y, f.wx(-120), f.wy(-50), f.wx(90), f.wy(70));
     },
     false, nullptr, 0},
    {"outlined rectangle", 0,
     [](const frame& f) { return world_rect(f.x(-120), f.y(-50), f.x(90), f.y(70), 0); },
     [](const frame& f, double x, double y) {
       return box_distance(x, y, f.wx(-120), f.wy(-50), f.wx(90), f.wy(70));
     },
     true, nullptr, 0},
    {"rectangle stroke", 0,
     [](const frame& f) {
       return world_rect_stroke(f.x(-100), f.y(-60), f.x(110), f.y(40), f.d(20), f.d(12), 1);
     },
     [](const frame& f, double x, double y) {
       // Here hx and hy are used whole, as half sizes, where the line widths above are halved.
       double ax = f.wx(-100), ay = f.wy(-60), bx = f.wx(110), by = f.wy(40), hx = f.d(20), hy = f.d(12);
       // The hexagon around both end rectangles.
       const double xs[6] = {ax - hx, ax + hx, bx + hx, bx + hx, bx - hx, ax - hx};
       // These six corners enclose both rectangles only while the second point has the larger x
       // and y. In pixel offsets they are (-120,-72), (-80,-72), (130,28), (130,52), (90,52) and
       // (-120,-48).
       const double ys[6] = {ay - hy, ay - hy, by - hy, by + hy, by + hy, ay + hy};
       return polygon_distance(x, y, xs, ys, 6);
     },
     false, nullptr, 0},
    {"round arc", 1, [](const frame& f) { return draw_arc(f, 100, 200, 30, 0, 22, 1); },
     [](const frame& f, double x, double y) {
       // Counter-clockwise from 200 to 30 passes through zero, a sweep of 190 degrees with a0
       // greater than a1.
       return card_arc(f, 100, 200, 30, 0, 22, true)(x, y);
     },
     false, nullptr, 0},
    {"flat clockwise arc", 0, [](const frame& f) { return draw_arc(f, 90, 30, 300, 1, 30, 1); },
     [](const frame& f, double x, double y) {
       return card_arc(f, 90, 30, 300, 1, 30, false)(x, y);
     },
     false, nullptr, 0},
    {"outlined round arc", 1, [](const frame& f) { return draw_arc(f, 100, 120, 10, 1, 36, 0); },
     [](const frame& f, double x, double y) {
       return card_arc(f, 100, 120, 10, 1, 36, true)(x, y);
     },
     true, nullptr, 0},
    {"ring", 0, [](const frame& f) { return draw_arc(f, 80, 0, 0, 0, 40, 1); },
     [](const frame& f, double x, double y) { return card_arc(f, 80, 0, 0, 0, 40, false)(x, y); },
     false, nullptr, 0},
};

// The scale should be a whole number: the view gets it cut to int32_t, while the frame uses the
// double.
struct card_case {
  int type;
  int area_w, area_h;
  double scale;  // world units a pixel
  int flipped;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// card_case.
void PrintTo(const card_case& c, std::ostream* os) {
  *os << "type " << c.type << ", area " << c.area_w << "x" << c.area_h << ", " << c.scale
      << " a pixel" << (c.flipped ? ", flipped" : "");
}

// Test names must be unique and can't contain a dot, hence the cast to an integer. The area is
// left out, so two cases that differ only in area would clash.
std::string card_name(const ::testing::TestParamInfo<card_case>& info) {
  const card_case& c = info.param;
  return "type" + std::to_string(c.type) + "_scale" + std::to_string(static_cast<long long>(c.scale)) +
         (c.flipped ? "_flipped" : "");
}

// Has no SetUp, since the page depends on the parameter and is prepared in the test body.
class Card : public ::testing::TestWithParam<card_case> {};

TEST_P(Card, EveryPrimitiveCoversWhatItMust) {
  const card_case& c = GetParam();
  page_setup(c.type, c.area_w, c.area_h);
  // The view fields are all set before view_apply is called. Using -INT32_MAX keeps the range
  // symmetric, as INT32_MIN has no positive counterpart.
  view_state.world_limit_min = -INT32_MAX;
  view_state.world_limit_max = INT32_MAX;
  view_state.view_scale = static_cast<int32_t>(c.scale);
  // Off the origin, so that nothing lines up by chance.
  view_state.view_cx = static_cast<int32_t>(c.scale < 100 ? 123456789 : 1234567);
  // The two centres have opposite signs, so large coordinates of both signs are drawn at the fine
  // scales.
  view_state.view_cy = static_cast<int32_t>(c.scale < 100 ? -98765432 : -7654321);
  view_state.y_flipped = c.flipped;
  view_apply();
  frame f{static_cast<double>(view_state.view_cx), static_cast<double>(view_state.view_cy), c.scale};
  for (const card_entry& e : CARD) {
    SCOPED_TRACE(e.name);
    page_clear();
    test_round_ends = e.ends;
    EXPECT_EQ(e.draw(f), 1);
    EXPECT_EQ(outside_area_count(), 0);
    auto distance = [&](double x, double y) { return e.distance(f, x, y); };
    if (!e.outline) {
      EXPECT_COVERS(check_coverage(distance));
      continue;
    }
    // The absolute value measures from the edge, so pixels deep inside the shape count as stray
    // too.
    coverage_result r = check_coverage([&](double x, double y) { return std::fabs(distance(x, y)); }, 2.1);
    EXPECT_EQ(r.stray, 0) << r.first;
    // An empty page has no stray pixels either, so something must have been drawn.
    EXPECT_GT(r.drawn, 0);
    if (e.curve) {
      EXPECT_EQ(outline_gaps([&](int i, double* x, double* y) { e.curve(f, i, x, y); }, e.samples), 0);
    }
  }
}

// At 2000000 units a pixel the widest offset, 170, is 340000000 units, which still fits in int32_t
// with the centre added. A larger scale or offset has to keep within that range.
INSTANTIATE_TEST_SUITE_P(
    Pages, Card,
    ::testing::Values(card_case{DISPLAY_CGA, 520, 190, 1000, 0}, card_case{DISPLAY_CGA, 520, 190, 3, 1},
                      card_case{DISPLAY_EGA, 520, 330, 1000, 0}, card_case{DISPLAY_EGA, 520, 330, 2000000, 1},
                      card_case{DISPLAY_HERCULES, 600, 330, 40000, 0}, card_case{DISPLAY_VGA, 520, 460, 2, 0},
                      card_case{DISPLAY_VGA, 520, 460, 1000, 1}, card_case{DISPLAY_VGA, 520, 460, 2000000, 0},
                      card_case{DISPLAY_V7_HIRES, 900, 740, 777, 0},
                      card_case{DISPLAY_V7_HIRES, 900, 740, 5, 1}),
    card_name);

}  // namespace
