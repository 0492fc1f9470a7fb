// Hatch fill and edge adjust on their own: exact strokes of simple outlines,
// a coverage oracle (every stroke inside, every inside point near a stroke)
// over several shapes and angles, the fill types, and hostile input.

#include "readers/hpgl_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct stroke {
  double x1, y1, x2, y2;
};

struct recorder {
  std::vector<stroke> strokes;
  std::vector<std::string> messages;
  double px = 0, py = 0;
  bool moved = false;
  long stop_after = -1;  // strokes before `stopped` answers 1
};

void rec_move(void* c, double x, double y) {
  auto* r = static_cast<recorder*>(c);
  r->px = x;
  r->py = y;
  r->moved = true;
}
void rec_draw(void* c, double x, double y) {
  auto* r = static_cast<recorder*>(c);
  ASSERT_TRUE(r->moved) << "a stroke must start with a pen-up move";
  r->strokes.push_back({r->px, r->py, x, y});
  r->px = x;
  r->py = y;
  r->moved = false;
}
int rec_stopped(void* c) {
  auto* r = static_cast<recorder*>(c);
  return r->stop_after >= 0 && static_cast<long>(r->strokes.size()) >= r->stop_after;
}
void rec_report(void* c, const char* text) { static_cast<recorder*>(c)->messages.push_back(text); }

fill_sink sink_for(recorder& r) { return fill_sink{rec_move, rec_draw, rec_stopped, rec_report, &r}; }

using outline = std::vector<polygon_point>;

outline closed(std::vector<std::pair<double, double>> xy) {
  outline o;
  for (auto& p : xy) o.push_back({1, p.first, p.second});
  o.push_back(o.front());
  return o;
}

outline square(double x0, double y0, double x1, double y1) {
  return closed({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::vector<polygon_ring> rings_of(std::vector<outline>& outlines) {
  std::vector<polygon_ring> rings;
  for (auto& o : outlines) rings.push_back({o.data(), static_cast<int>(o.size())});
  return rings;
}

hatch_pass pass_of(double spacing, double angle = 0, int alternate = 1) {
  hatch_pass p{};
  p.spacing = spacing;
  p.min_spacing = 1;
  p.angle = angle;
  p.alternate = alternate;
  return p;
}

int fill(std::vector<outline> outlines, const hatch_pass& pass, recorder& r) {
  auto rings = rings_of(outlines);
  return hatch_polygons(rings.data(), static_cast<int>(rings.size()), pass, sink_for(r));
}

// Even-odd inside test over all outlines of more than three points.
bool inside(const std::vector<outline>& outlines, double x, double y) {
  bool in = false;
  for (auto& o : outlines) {
    if (o.size() <= 3) continue;
    for (size_t i = 0; i < o.size(); ++i) {
      const auto& p = o[i];
      const auto& q = o[(i + 1) % o.size()];
      if ((p.y > y) != (q.y > y) && x < p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y)) in = !in;
    }
  }
  return in;
}

double distance_to_stroke(const stroke& s, double x, double y) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / l2 : 0;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(s.x1 + t * dx - x, s.y1 + t * dy - y);
}

double distance_to_boundary(const std::vector<outline>& outlines, double x, double y) {
  double best = HUGE_VAL;
  for (auto& o : outlines) {
    for (size_t i = 0; i + 1 < o.size(); ++i) {
      best = std::fmin(best, distance_to_stroke({o[i].x, o[i].y, o[i + 1].x, o[i + 1].y}, x, y));
    }
  }
  return best;
}

TEST(HatchFill, SquareWithPenSpacingAlternates) {
  // 100 x 100 square, lines 11 apart half a unit above the bottom.
  recorder r;
  ASSERT_EQ(fill({square(0, 0, 100, 100)}, pass_of(11), r), 1);
  ASSERT_EQ(r.strokes.size(), 10u);
  for (size_t i = 0; i < r.strokes.size(); ++i) {
    SCOPED_TRACE(i);
    const stroke& s = r.strokes[i];
    EXPECT_DOUBLE_EQ(s.y1, 0.5 + 11.0 * i);
    EXPECT_DOUBLE_EQ(s.y2, s.y1);
    EXPECT_DOUBLE_EQ(s.x1, i % 2 ? 100 : 0);
    EXPECT_DOUBLE_EQ(s.x2, i % 2 ? 0 : 100);
  }
  EXPECT_TRUE(r.messages.empty());
}

TEST(HatchFill, OneDirectionAndRounding) {
  struct Case {
    double spacing;
    int alternate;
    double second_y;
    size_t lines;
  };
  const Case cases[] = {
      {11, 0, 11.5, 10},
      {10.5, 0, 10.5, 10},   // halves round towards zero: 10
      {10.6, 1, 11.5, 10},   // 11
      {50, 0, 50.5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    recorder r;
    ASSERT_EQ(fill({square(0, 0, 100, 100)}, pass_of(c.spacing, 0, c.alternate), r), 1);
    ASSERT_EQ(r.strokes.size(), c.lines);
    EXPECT_DOUBLE_EQ(r.strokes[1].y1, c.second_y);
    EXPECT_DOUBLE_EQ(r.strokes[1].x1, c.alternate ? 100 : 0);
  }
}

// The strokes of any fill stay inside the outlines and end on them, and no
// inside point is further than the spacing from a stroke.
void check_coverage(const std::vector<outline>& outlines, double spacing, double angle) {
  recorder r;
  auto copy = outlines;
  ASSERT_EQ(fill(copy, pass_of(spacing, angle), r), 1);
  ASSERT_FALSE(r.strokes.empty());
  for (const stroke& s : r.strokes) {
    EXPECT_LT(distance_to_boundary(outlines, s.x1, s.y1), 1e-6);
    EXPECT_LT(distance_to_boundary(outlines, s.x2, s.y2), 1e-6);
    for (double t = 0.05; t < 1; t += 0.1) {
      const double mx = s.x1 + t * (s.x2 - s.x1), my = s.y1 + t * (s.y2 - s.y1);
      EXPECT_TRUE(inside(outlines, mx, my)) << "stroke point " << mx << "," << my;
    }
    const double a = std::atan2(s.y2 - s.y1, s.x2 - s.x1) * 180 / M_PI;
    const double off = std::fmod(std::fabs(a - angle) + 720, 180);
    EXPECT_TRUE(off < 1e-6 || off > 180 - 1e-6) << "stroke angle " << a;
  }
  int inside_points = 0;
  for (double y = -200; y <= 200; y += 3.7) {
    for (double x = -200; x <= 200; x += 3.7) {
      if (!inside(outlines, x, y) || distance_to_boundary(outlines, x, y) < spacing) continue;
      ++inside_points;
      double best = HUGE_VAL;
      for (const stroke& s : r.strokes) best = std::fmin(best, distance_to_stroke(s, x, y));
      EXPECT_LE(best, spacing / 2 + 0.6) << "uncovered point " << x << "," << y;
    }
  }
  EXPECT_GT(inside_points, 0);
}

TEST(HatchFill, CoverageOfShapesAtAngles) {
  const std::vector<std::vector<outline>> shapes = {
      {square(0, 0, 100, 100)},
      {square(-150, -150, 150, 150), square(-50, -50, 50, 50)},  // a hole
      {closed({{0, 0}, {120, 30}, {40, 40}, {150, 150}, {-100, 60}})},  // concave
      {closed({{0.3, 0.7}, {99.9, 0.71}, {100.2, 88.8}, {50.5, 0.9}, {-0.1, 90.3}})},
      {square(0, 0, 50, 50), square(25, 25, 75, 75)},  // overlap: even-odd
  };
  const double angles[] = {0, 45, 90, 30, -60, 135, 400};
  for (size_t i = 0; i < shapes.size(); ++i) {
    for (double angle : angles) {
      SCOPED_TRACE("shape " + std::to_string(i) + " angle " + std::to_string(angle));
      check_coverage(shapes[i], 11, angle);
    }
  }
}

TEST(HatchFill, RotatingOutlineAndAngleTogetherRotatesStrokes) {
  outline shape = closed({{0, 0}, {120, 30}, {40, 40}, {150, 150}, {-100, 60}});
  outline turned = shape;
  for (auto& p : turned) p = {p.pen, -p.y, p.x};
  recorder a, b;
  ASSERT_EQ(fill({shape}, pass_of(7, 20), a), 1);
  ASSERT_EQ(fill({turned}, pass_of(7, 110), b), 1);
  ASSERT_EQ(a.strokes.size(), b.strokes.size());
  for (size_t i = 0; i < a.strokes.size(); ++i) {
    EXPECT_NEAR(-a.strokes[i].y1, b.strokes[i].x1, 1e-6);
    EXPECT_NEAR(a.strokes[i].x1, b.strokes[i].y1, 1e-6);
    EXPECT_NEAR(-a.strokes[i].y2, b.strokes[i].x2, 1e-6);
    EXPECT_NEAR(a.strokes[i].x2, b.strokes[i].y2, 1e-6);
  }
}

TEST(HatchFill, FewPointsOpenOutlinesAndEmptyInput) {
  recorder r;
  outline line = {{1, 0, 0}, {1, 100, 0}, {1, 0, 0}};  // three points: not filled
  EXPECT_EQ(fill({line}, pass_of(11), r), 1);
  EXPECT_EQ(fill({}, pass_of(11), r), 1);
  EXPECT_TRUE(r.strokes.empty());

  // An outline left open is filled as if closed.
  outline open = {{1, 0, 0}, {1, 100, 0}, {1, 100, 100}, {1, 0, 100}};
  ASSERT_EQ(fill({open}, pass_of(11), r), 1);
  EXPECT_EQ(r.strokes.size(), 10u);

  // A flat outline has no inside.
  r.strokes.clear();
  EXPECT_EQ(fill({square(0, 5, 100, 5)}, pass_of(11), r), 1);
  EXPECT_TRUE(r.strokes.empty());
}

TEST(HatchFill, SpacingThatRoundsToZeroUsesTheMinimum) {
  struct Case {
    double spacing, min_spacing;
    size_t lines;
  };
  const Case cases[] = {
      {0, 1, 100},     // one unit: lines at 0.5, 1.5 ... 99.5
      {0.4, 1, 100},
      {-11, 1, 100},
      {0, 0, 100},     // no usable minimum: one unit
      {0, 0.25, 400},  // a plotter unit a quarter of a user unit
      {NAN, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    recorder r;
    hatch_pass p = pass_of(c.spacing);
    p.min_spacing = c.min_spacing;
    ASSERT_EQ(fill({square(0, 0, 100, 100)}, p, r), 1);
    EXPECT_EQ(r.strokes.size(), c.lines);
    EXPECT_NEAR(r.strokes.front().y1, c.min_spacing > 0 ? c.min_spacing / 2 : 0.5, 1e-9);
  }
}

TEST(HatchFill, AlignedLinesLieOnTheSpacingGrid) {
  struct Case {
    double y0;
    int align;
    double first;
  };
  const Case cases[] = {
      {25, 0, 25.5}, {25, 1, 40.5}, {-25, 1, -19.5}, {-25, 0, -24.5}, {40, 1, 40.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y0);
    recorder r;
    hatch_pass p = pass_of(20);
    p.align = c.align;
    ASSERT_EQ(fill({square(0, c.y0, 100, c.y0 + 50)}, p, r), 1);
    ASSERT_FALSE(r.strokes.empty());
    EXPECT_DOUBLE_EQ(r.strokes.front().y1, c.first);
  }
}

TEST(HatchFill, UserGapsSetTheLineDistances) {
  // Gaps 1 and 2 scaled to a spacing of 30: distances 10 and 20 in turn.
  const double gaps[] = {1, 2};
  recorder r;
  hatch_pass p = pass_of(30);
  p.gaps = gaps;
  p.gap_count = 2;
  ASSERT_EQ(fill({square(0, 0, 100, 100)}, p, r), 1);
  std::vector<double> ys;
  for (auto& s : r.strokes) ys.push_back(s.y1);
  EXPECT_EQ(ys, (std::vector<double>{0.5, 10.5, 30.5, 40.5, 60.5, 70.5, 90.5}));
}

TEST(HatchFill, LinesThroughVerticesAreMovedOff) {
  // Corners on a line position: the line moves down by 0.01 (doubled
  // units) and still pairs its crossings.
  recorder r;
  outline diamond = closed({{50, 0}, {100, 11.5}, {50, 23}, {0, 11.5}});
  ASSERT_EQ(fill({diamond}, pass_of(11), r), 1);
  ASSERT_EQ(r.strokes.size(), 3u);
  EXPECT_DOUBLE_EQ(r.strokes[0].y1, 0.5);
  EXPECT_NEAR(r.strokes[1].y1, 11.495, 1e-9);
  EXPECT_NEAR(r.strokes[1].x1, 100 - 50 * 0.005 / 11.5, 1e-9);
  EXPECT_NEAR(r.strokes[1].x2, 50 * 0.005 / 11.5, 1e-9);
  EXPECT_DOUBLE_EQ(r.strokes[2].y1, 22.5);
}

TEST(HatchFill, NearlyFlatEdgesStillPairTheCrossings) {
  // A scan line passes between the ends of an edge less than 0.1 high; it
  // must still count, or the crossings of this line would pair up wrongly.
  std::vector<outline> shapes = {
      closed({{0, 0}, {50, 0}, {50, 11.49}, {60, 11.52}, {100, 11.49}, {100, 30}, {0, 30}}),
      square(200, 0, 300, 30)};
  check_coverage(shapes, 11, 0);
}

TEST(HatchFill, StopEndsTheFill) {
  recorder r;
  r.stop_after = 3;
  EXPECT_EQ(fill({square(0, 0, 100, 100)}, pass_of(11), r), 0);
  EXPECT_EQ(r.strokes.size(), 3u);
}

TEST(HatchFill, HostileSizesEnd) {
  struct Case {
    std::vector<outline> shapes;
    double spacing;
    int result;
    size_t messages;
  };
  const Case cases[] = {
      {{square(0, 0, 1e12, 1e12)}, 11, -1, 1},     // too many lines
      {{square(0, 0, 1e300, 1e300)}, 11, -1, 1},
      {{square(1e300, 1e300, 1.1e300, 1.1e300)}, 11, 1, 0},  // steps lost in rounding
      {{square(0, 0, HUGE_VAL, 100)}, 11, 1, 0},
      {{closed({{NAN, 0}, {100, 0}, {100, NAN}, {0, 100}})}, 11, 1, 0},
      {{square(0, 0, 100, 100)}, 1e300, 1, 0},
  };
  for (const Case& c : cases) {
    recorder r;
    EXPECT_EQ(fill(c.shapes, pass_of(c.spacing), r), c.result);
    EXPECT_EQ(r.messages.size(), c.messages);
    if (c.messages) {
      EXPECT_EQ(r.messages[0], TXT_FILL_TOO_DENSE);
    }
  }
}

TEST(FillPlan, TypesAsPasses) {
  const double gaps[] = {1, 2};
  struct Case {
    int type;
    double ft_spacing;
    int solid_line;
    int gap_count;
    // expected
    int passes;
    double spacing;
    int alternate, align, solid, gapped;
  };
  const Case cases[] = {
      {1, 20, 1, 0, 1, 11, 1, 0, 1, 0},   // the FT spacing is not used by type 1
      {0, 20, 0, 0, 1, 11, 1, 0, 1, 0},   // outside 1-6: as 1
      {7, -1, 0, 0, 1, 11, 1, 0, 1, 0},
      {2, 20, 1, 0, 1, 11, 0, 0, 1, 0},
      {3, 20, 1, 0, 1, 20, 1, 1, 0, 0},
      {3, 20, 0, 0, 1, 20, 0, 1, 0, 0},
      {3, -1, 1, 0, 1, 11, 1, 0, 0, 0},
      {4, 20, 1, 0, 2, 20, 1, 1, 0, 0},
      {5, 20, 0, 2, 1, 20, 1, 1, 0, 1},
      {5, -1, 0, 2, 1, 11, 1, 0, 0, 0},   // gaps need a spacing of their own
      {6, 20, 0, 2, 1, 20, 0, 1, 0, 1},
      {6, 20, 1, 0, 1, 20, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    fill_request q{c.type, c.ft_spacing, 30, 12, 1, c.solid_line, gaps, c.gap_count};
    fill_plan p = plan_fill(q);
    ASSERT_EQ(p.pass_count, c.passes);
    EXPECT_DOUBLE_EQ(p.passes[0].spacing, c.spacing);
    EXPECT_DOUBLE_EQ(p.passes[0].angle, 30);
    EXPECT_EQ(p.passes[0].alternate, c.alternate);
    EXPECT_EQ(p.passes[0].align, c.align);
    EXPECT_EQ(p.solid, c.solid);
    EXPECT_EQ(p.passes[0].gap_count > 0, c.gapped != 0);
    EXPECT_DOUBLE_EQ(p.passes[0].min_spacing, 1);
    if (c.passes == 2) {
      EXPECT_DOUBLE_EQ(p.passes[1].angle, 120);
    }
  }
  // The pen spacing and the minimum are in user units.
  fill_request scaled{1, -1, 0, 12, -4, 1, nullptr, 0};
  fill_plan p = plan_fill(scaled);
  EXPECT_DOUBLE_EQ(p.passes[0].spacing, 11.0 / 4);
  EXPECT_DOUBLE_EQ(p.passes[0].min_spacing, 0.25);
}

// Edge adjust

std::vector<std::pair<double, double>> corners_of(const outline& o) {
  std::vector<std::pair<double, double>> out;
  for (auto& p : o) out.push_back({p.x, p.y});
  return out;
}

int adjust(std::vector<outline>& outlines, double distance, recorder& r) {
  auto rings = rings_of(outlines);
  return edge_adjust_rings(rings.data(), static_cast<int>(rings.size()), distance, sink_for(r));
}

TEST(EdgeAdjust, SquaresMoveInwardsEitherWayRound) {
  using pts = std::vector<std::pair<double, double>>;
  struct Case {
    outline in;
    pts out;
  };
  const Case cases[] = {
      {square(0, 0, 100, 100), {{6, 6}, {94, 6}, {94, 94}, {6, 94}, {6, 6}}},
      {closed({{0, 0}, {0, 100}, {100, 100}, {100, 0}}),
       {{6, 6}, {6, 94}, {94, 94}, {94, 6}, {6, 6}}},
      // Duplicates keep their place and take their neighbour's corner; a
      // point in the middle of a straight side stays on the moved side.
      {closed({{0, 0}, {0, 0}, {50, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}}),
       {{6, 6}, {6, 6}, {50, 6}, {94, 6}, {94, 94}, {94, 94}, {6, 94}, {6, 6}}},
      // Open outline: closed for the purpose.
      {{{1, 0, 0}, {1, 100, 0}, {1, 100, 100}, {1, 0, 100}},
       {{6, 6}, {94, 6}, {94, 94}, {6, 94}}},
  };
  for (const Case& c : cases) {
    std::vector<outline> o = {c.in};
    recorder r;
    ASSERT_EQ(adjust(o, 6, r), 1);
    const auto got = corners_of(o[0]);
    ASSERT_EQ(got.size(), c.out.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.out[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].second, c.out[i].second, 1e-9) << i;
    }
    for (auto& p : o[0]) EXPECT_EQ(p.pen, 1);
  }
}

TEST(EdgeAdjust, HoleGrowsAndTriangleShrinks) {
  std::vector<outline> o = {square(0, 0, 200, 200), square(80, 80, 120, 120)};
  recorder r;
  ASSERT_EQ(adjust(o, 5, r), 1);
  EXPECT_DOUBLE_EQ(o[0][0].x, 5);
  EXPECT_DOUBLE_EQ(o[0][2].y, 195);
  EXPECT_DOUBLE_EQ(o[1][0].x, 75);   // the hole's side moved away from it
  EXPECT_DOUBLE_EQ(o[1][2].y, 125);

  // A right triangle: legs move in by d, the corner on the hypotenuse side
  // where the moved lines meet.
  std::vector<outline> t = {closed({{0, 0}, {100, 0}, {0, 100}})};
  ASSERT_EQ(adjust(t, 10, r), 1);
  EXPECT_NEAR(t[0][0].x, 10, 1e-9);
  EXPECT_NEAR(t[0][0].y, 10, 1e-9);
  EXPECT_NEAR(t[0][1].x, 100 - 10 - 10 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(t[0][1].y, 10, 1e-9);
}

TEST(EdgeAdjust, DegenerateOutlinesAreLeftAlone) {
  std::vector<outline> o = {
      {{1, 0, 0}, {1, 100, 0}, {1, 0, 0}},             // too few points
      {{1, 5, 5}, {1, 5, 5}, {1, 5, 5}, {1, 5, 5}},    // one place
      {{1, 0, 0}, {1, 50, 0}, {1, 50, 0}, {1, 0, 0}},  // two places
  };
  const std::vector<outline> before = o;
  recorder r;
  ASSERT_EQ(adjust(o, 6, r), 1);
  for (size_t i = 0; i < o.size(); ++i) EXPECT_EQ(corners_of(o[i]), corners_of(before[i]));
}

TEST(EdgeAdjust, FilledAfterAdjustStaysInside) {
  std::vector<outline> o = {closed({{0, 0}, {120, 30}, {40, 40}, {150, 150}, {-100, 60}})};
  const std::vector<outline> original = o;
  recorder r;
  ASSERT_EQ(adjust(o, 4, r), 1);
  ASSERT_EQ(fill(o, pass_of(5, 10), r), 1);
  ASSERT_FALSE(r.strokes.empty());
  for (const stroke& s : r.strokes) {
    for (double t = 0; t <= 1; t += 0.25) {
      const double x = s.x1 + t * (s.x2 - s.x1), y = s.y1 + t * (s.y2 - s.y1);
      EXPECT_TRUE(inside(original, x, y));
      EXPECT_GE(distance_to_boundary(original, x, y), 4 - 1e-6);
    }
  }
}

}  // namespace

namespace {

hatch_pass pen_pass(double spacing, double pen_width) {
  hatch_pass p = pass_of(spacing);
  p.pen_width = pen_width;
  return p;
}

// A comb: `teeth` teeth `width` wide at the bottom, `height` tall, side by side.
outline comb(int teeth, double width, double height) {
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < teeth; ++i) {
    xy.push_back({2 * width * i, 0});
    xy.push_back({2 * width * i + width / 2, height});
    xy.push_back({2 * width * i + width, 0});
  }
  return closed(xy);
}

// The allowance of one pass over outlines of `area` with `edges` edges
// across `extent` at line distance `spacing` (whole units), pen `pen`.
double allowance(double area, double edges, double extent, double spacing, double pen) {
  const double cell = std::fmin(spacing, pen);
  return HATCH_STROKES_BASE + HATCH_STROKES_PER_LINE * (extent / spacing + 1) +
         HATCH_STROKES_PER_CELL * area / (cell * cell) + HATCH_STROKES_PER_EDGE * edges;
}

}  // namespace

TEST(HatchFill, OutlinesWithTheAreaForTheirStrokesAreFilledWhole) {
  struct Case {
    const char* what;
    outline shape;
    double spacing, pen;
    size_t strokes;
  };
  const Case cases[] = {
      {"square, pen spacing", square(0, 0, 100, 100), 11, 12, 10},
      {"strip thinner than the pen", square(0, 0, 5, 10000), 11, 12, 910},
      {"square hatched far closer than the pen", square(0, 0, 1000, 1000), 1, 12, 1000},
      {"strip hatched far closer than the pen", square(0, 0, 3, 5000), 1, 12, 5000},
      {"comb of teeth as wide as the line distance", comb(40, 11, 1000), 11, 12, 40 * 91},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder r;
    EXPECT_EQ(fill({c.shape}, pen_pass(c.spacing, c.pen), r), 1);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.strokes.size(), c.strokes);
  }
}

TEST(HatchFill, AFillStopsOnceItDrawsMoreThanItCanShow) {
  // 200 teeth one unit wide, 3000 tall, hatched with the pen's distance:
  // 200 strokes a line, where the outline's area holds a fraction of them.
  const outline shape = comb(200, 1, 3000);
  const double area = 200 * 1 * 3000 / 2.0;
  const double edges = 200 * 2;  // the slanted sides: edges along the lines do not count
  const double expected = allowance(area, edges, 3000, 11, 12);
  ASSERT_LT(expected, 200 * 272);  // far fewer than the whole fill

  recorder r;
  EXPECT_EQ(fill({shape}, pen_pass(11, 12), r), -1);
  EXPECT_EQ(r.messages, std::vector<std::string>{TXT_FILL_TOO_DENSE});
  EXPECT_NEAR(static_cast<double>(r.strokes.size()), expected, 1.0);

  // A pen as thin as a unit: the cells are the pen's, and all of it shows.
  recorder thin;
  EXPECT_EQ(fill({shape}, pen_pass(11, 1), thin), 1);
  EXPECT_EQ(thin.strokes.size(), 200u * 273);
}

TEST(HatchFill, TheWorkOfTheCallerBoundsTheFill) {
  // Five points, then a unit for each of the ten lines and each stroke.
  recorder whole;
  int64_t work = 1000;
  auto rings = [](std::vector<outline>& o) { return rings_of(o); };
  std::vector<outline> shapes = {square(0, 0, 100, 100)};
  auto r1 = rings(shapes);
  EXPECT_EQ(hatch_polygons(r1.data(), 1, pass_of(11), sink_for(whole), &work), 1);
  EXPECT_EQ(whole.strokes.size(), 10u);
  EXPECT_EQ(work, 1000 - 5 - 10 - 10);

  recorder cut;
  work = 15;  // the points and five lines with their strokes
  EXPECT_EQ(hatch_polygons(r1.data(), 1, pass_of(11), sink_for(cut), &work), -1);
  EXPECT_EQ(cut.strokes.size(), 5u);
  EXPECT_EQ(cut.messages, std::vector<std::string>{TXT_FILL_TOO_DENSE});
  EXPECT_EQ(work, 0);

  recorder none;
  work = 4;  // not even the points: nothing is done
  EXPECT_EQ(hatch_polygons(r1.data(), 1, pass_of(11), sink_for(none), &work), -1);
  EXPECT_TRUE(none.strokes.empty());
  EXPECT_EQ(none.messages, std::vector<std::string>{TXT_FILL_TOO_DENSE});
}

TEST(HatchFill, LinesBetweenFarApartOutlinesCostNothing) {
  // Two squares ten million units apart: the lines between meet no edge and
  // are passed over, keeping the grid and the alternation of the lines.
  struct Case {
    const char* what;
    std::vector<double> gaps;
  };
  const Case cases[] = {{"even lines", {}}, {"user gaps", {1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hatch_pass pass = pass_of(11);
    if (!c.gaps.empty()) {
      pass.spacing = 12;
      pass.gaps = c.gaps.data();
      pass.gap_count = static_cast<int>(c.gaps.size());
    }
    recorder r;
    EXPECT_EQ(fill({square(0, 0, 100, 100), square(0, 1e7, 100, 1e7 + 100)}, pass, r), 1);
    EXPECT_TRUE(r.messages.empty());
    // Where each line lies when every line is walked: 0.5 and then the
    // distances in turn; line k runs backwards when k is odd.
    std::vector<std::pair<double, bool>> expected;
    double y = 0.5;
    for (long k = 0; y < 1e7 + 100; ++k) {
      if (y < 100 || y > 1e7) expected.push_back({y, (k & 1) != 0});
      y += c.gaps.empty() ? 11 : (k % 2 == 0 ? 4 : 8);  // gaps 1, 2 scaled to 12
    }
    ASSERT_EQ(r.strokes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(r.strokes[i].y1, expected[i].first, 1e-6);
      EXPECT_EQ(r.strokes[i].x1 > r.strokes[i].x2, expected[i].second);
    }
  }
}
