// Thermal, quad and double quad: exact records where they are known, gap
// counts, and the covered region of the plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "aper/generator.h"
#include "aper/macros.h"
#include "tests/aper/aper_test_util.h"
#include "tests/aper/cap_coverage.h"

namespace {

using records = std::vector<std::string>;
constexpr double mm = 1e6;

// Angle in degrees of the point of a record line "op a b ..." at operands
// (i, i+1).
double angle_of(const std::string& record, int i) {
  std::vector<double> v;
  size_t at = 3;
  while (at < record.size()) {
    size_t next = record.find(' ', at);
    v.push_back(std::stod(record.substr(at, next - at)));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return std::atan2(v[i + 1], v[i]) * 180 / M_PI;
}

// Runs of uncovered points along a closed path: the number of gaps.
int gaps_along(const std::vector<cap_piece>& pieces, double (*path)(double t, bool y, double r),
               double r) {
  const int samples = 3600;
  int gaps = 0;
  bool last = covers(pieces, path(samples - 1.0, false, r), path(samples - 1.0, true, r));
  for (int i = 0; i < samples; ++i) {
    bool now = covers(pieces, path(i, false, r), path(i, true, r));
    if (last && !now) ++gaps;
    last = now;
  }
  return gaps;
}

double circle(double t, bool y, double r) {
  double a = t / 3600 * 2 * M_PI;
  return y ? r * std::sin(a) : r * std::cos(a);
}

// The square of half side r walked by its perimeter.
double square(double t, bool y, double r) {
  double s = std::fmod(t / 3600 * 8 * r, 8 * r);
  int side = static_cast<int>(s / (2 * r));
  double u = s - side * 2 * r - r;
  const double xs[4][2] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
  const double ds[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  return y ? xs[side][1] + ds[side][1] * u : xs[side][0] + ds[side][0] * u;
}

TEST(ThermalMacros, RoundThermalOfTheExample) {
  // Mean radius 22.5, width 5; gaps of 28.648 degrees centred on 45 + k 90;
  // arcs of 61.352 degrees.
  compile_result r = compile_text("MM THERMAL 50,40,10,4");
  EXPECT_TRUE(r.valid);
  ASSERT_EQ(r.records.size(), 23u);
  EXPECT_EQ(r.records[0], "08");
  EXPECT_EQ(r.records[1], "01 5000000");
  EXPECT_NEAR(angle_of(r.records[2], 0), 45 + 28.648 / 2, 1e-3);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::string& ring = r.records[3 + 5 * k + 2];
    EXPECT_EQ(ring.rfind("07 0 0 ", 0), 0u);
    double end = angle_of(ring, 2);
    double expected = 45 + 28.648 / 2 + 61.352 + 90 * k;
    EXPECT_NEAR(std::remainder(end - expected, 360), 0, 1e-3);
  }
  EXPECT_EQ(r.records.back(), r.records[2]);  // back at the first segment's start
}

TEST(ThermalMacros, GapCounts) {
  struct gap_case {
    const char* text;
    int gaps;
    bool square;
  };
  const gap_case cases[] = {
      {"MM THERMAL 50,40,5,4", 4, false},
      {"MM THERMAL 50,40,5,5", 5, false},
      {"MM THERMAL 50,40,5,9", 9, false},
      {"MM THERMAL 50,40,5,1", 1, false},
      {"MM THERMAL 50,40,5,-3", 3, false},
      // A fractional count draws one more segment, over the first gap.
      {"MM THERMAL 50,40,5,2.5", 2, false},
      {"MM THERMAL 50,40,5,1,1,0", 1, true},
      {"MM THERMAL 50,40,5,2,1,0", 2, true},
      {"MM THERMAL 50,40,5,3,1,0", 3, true},
      {"MM THERMAL 50,40,5,4,1,0", 4, true},
      {"MM THERMAL 50,40,5,5,1,0", 4, true},  // 5 / 2 = 2.5 rounds to 2
      {"MM THERMAL 50,40,5,6,1,0", 6, true},
      {"MM THERMAL 50,40,5,7,1,0", 6, true},
      {"MM THERMAL 50,40,5,9,1,0", 8, true},
      {"MM THERMAL 50,40,5,12,1,0", 8, true},
      {"MM THERMAL 50,40,5,4,1,45", 4, true},
      {"MM THERMAL 50,40,5,8,1,22.5", 8, true},
      {"MM THERMAL 50,40,5,4,1,30", 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_TRUE(r.messages.empty());
    auto pieces = cap_pieces(compiled_aperture(), code_end() + 1);
    EXPECT_EQ(gaps_along(pieces, c.square ? square : circle, 22.5 * mm), c.gaps)
        << coverage_picture(pieces, 26 * mm, 52);
  }
}

TEST(ThermalMacros, NoSpokesIsOnlyTheLineEnds) {
  EXPECT_EQ(compile_text("MM THERMAL 50,40,10,0").records, records{"08"});
  EXPECT_EQ(compile_text("MM THERMAL 50,40,10,0,1").records, records{"08"});
  EXPECT_TRUE(compile_text("MM THERMAL 50,40,10,0").valid);
}

TEST(ThermalMacros, Messages) {
  struct message_case {
    const char* text;
    std::vector<std::string> messages;
    bool drawn;
  };
  const message_case cases[] = {
      {"MM THERMAL 0,40", {DEDU_ZERO_VALUE}, false},
      {"MM THERMAL 0,0,0,0,1", {DEDU_ZERO_VALUE}, false},
      {"MM QUAD 0", {DEDU_ZERO_VALUE}, false},
      {"MM QUAD 0,1,45", {DEDU_ZERO_VALUE}, false},
      {"MM DQUAD 0,1", {DEDU_ZERO_VALUE}, false},
      // Round gaps that do not fit on the inner circle: shown with the
      // reduced gap, but the compile fails.
      {"MM THERMAL 50,40,40,4", {DEDU_TOO_LARGE}, true},
      {"MM THERMAL 50,40,20,7", {DEDU_TOO_LARGE}, true},
      {"MM THERMAL 50,40,17.9,7", {}, true},
      {"MM THERMAL 50,40,40,4,1", {}, true},  // a square gap is cut to fit instead
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_EQ(r.messages, c.messages);
    EXPECT_EQ(r.records.size() > 1, c.drawn);
    EXPECT_EQ(r.valid, c.messages.empty());
  }
}

TEST(ThermalMacros, SquareThermalWithGapsAtTheSides) {
  const records expected = {
      "08", "01 5000000", "02 22500000 0",
      // right side
      "02 22500000 5000000", "03 22500000 25000000", "03 22500000 22500000",
      // top
      "02 20000000 22500000", "03 5000000 22500000", "02 -5000000 22500000",
      "03 -25000000 22500000", "03 -22500000 22500000",
      // left
      "02 -22500000 20000000", "03 -22500000 5000000", "02 -22500000 -5000000",
      "03 -22500000 -25000000", "03 -22500000 -22500000",
      // bottom
      "02 -20000000 -22500000", "03 -5000000 -22500000", "02 5000000 -22500000",
      "03 25000000 -22500000", "03 22500000 -22500000",
      // right again, the last two strokes repeating the first ones
      "02 22500000 -20000000", "03 22500000 -5000000", "02 22500000 5000000",
      "03 22500000 25000000", "03 22500000 22500000"};
  compile_result r = compile_text("MM THERMAL 50,40,10,4,1,0");
  EXPECT_EQ(r.records, expected);
  EXPECT_TRUE(r.valid);
}

TEST(ThermalMacros, SquareThermalWithGapsAcrossTheCorners) {
  // Each corner gap in two parts of 7.0711 mm, segments of 25.858 mm, the
  // segment ends cut at 45 degrees by the chamfer arcs.
  const records top = {
      "08", "01 5000000", "02 22500000 22500000",
      "02 12928932 22500000",
      "01 7071068", "02 14393398 25000000", "07 17928932 25000000 15428932 22500000",
      "01 5000000", "02 12928932 22500000",
      "03 -12928932 22500000",
      "01 7071068", "02 -14393398 25000000", "06 -17928932 25000000 -15428932 22500000",
      "01 5000000", "02 -12928932 22500000",
      "02 -22500000 22500000"};
  compile_result r = compile_text("MM THERMAL 50,40,10,4,1,45");
  ASSERT_EQ(r.records.size(), 55u);
  EXPECT_EQ(records(r.records.begin(), r.records.begin() + 16), top);
  EXPECT_EQ(r.records.back(), "02 22500000 22500000");
  EXPECT_TRUE(r.valid);
}

TEST(ThermalMacros, QuadWithoutGap) {
  EXPECT_EQ(compile_text("MM QUAD 10").records,
            (records{"08", "01 5000000", "02 2500000 0", "07 0 0 0 2500000", "02 -2500000 0",
                     "07 0 0 0 -2500000"}));
  // A gap as wide as the diameter leaves the two quarter-circle outlines.
  EXPECT_EQ(compile_text("MM QUAD 10,10").records,
            (records{"08", "01 0", "02 5000000 0", "07 0 0 0 5000000", "02 -5000000 0",
                     "07 0 0 0 -5000000"}));
}

struct same_case {
  const char* a;
  const char* b;
};

TEST(ThermalMacros, EquivalentForms) {
  const same_case cases[] = {
      {"MM THERMAL 50,40", "MM THERMAL 50,40,10,4,0,45,360"},
      {"MM THERMAL 50,40,10", "MM THERMAL 50,40,10,4,0,45,360"},
      {"MM THERMAL 50,40,10,4", "MM THERMAL 50,40,10,4,0,45,360"},
      {"MM THERMAL 50,40,10,4,1", "MM THERMAL 50,40,10,4,1,45,360"},
      {"MM THERMAL 50,40,10,4,1,0", "MM THERMAL 50,40,10,4,1,0,360"},
      {"MM THERMAL 50,40,10,4,0,30", "MM THERMAL 50,40,10,4,0,30,360"},
      {"MM THERMAL 40,50,-10,-4", "MM THERMAL 50,40,10,4"},
      {"MM THERMAL 50,40,10,4,3", "MM THERMAL 50,40,10,4,0"},
      {"MM THERMAL 50,40,10,4,0,45,-360", "MM THERMAL 50,40,10,4,0,45,360"},
      {"MM QUAD 10", "MM QUAD 10,0,0"},
      {"MM QUAD 10,2", "MM QUAD 10,2,0"},
      {"MM QUAD 2,10", "MM QUAD 10,2"},
      {"MM QUAD -10,-2", "MM QUAD 10,2"},
      {"MM DQUAD 10,2", "MM DQUAD 10,2,0,0"},
      {"MM DQUAD 10,2,1", "MM DQUAD 10,2,1,0"},
      {"MM DQUAD 2,10,1", "MM DQUAD 10,2,1"},
      // Unit scaling of lengths only.
      {"MICRON THERMAL 50000,40000,10000,4,1,45", "MM THERMAL 50,40,10,4,1,45"},
      {"MM*2 THERMAL 25,20,5,6,0,30,40", "MM THERMAL 50,40,10,6,0,30,40"},
      {"MICRON*1000 DQUAD 10,2,1,30", "MM DQUAD 10,2,1,30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(compile_text(c.a).records, compile_text(c.b).records);
  }
}

TEST(ThermalMacros, CentredOnTheOriginWhateverTheCurrentPoint) {
  const char* shapes[] = {"THERMAL 50,40,10,4", "THERMAL 50,40,10,4,1,45", "QUAD 10,2,30",
                          "DQUAD 10,2,1"};
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    records plain = compile_text(std::string("MM ") + shape).records;
    records moved = compile_text(std::string("MM PA 5,5 ") + shape).records;
    ASSERT_EQ(moved.size(), plain.size() + 1);
    EXPECT_EQ(moved[0], "02 5000000 5000000");
    EXPECT_EQ(records(moved.begin() + 1, moved.end()), plain);
  }
}

// Square ring of sides od and id without the strips of width `gap` along
// the gap directions (degrees).
region square_thermal_region(double od, double id, double gap, std::vector<double> gaps) {
  return [=](double x, double y) {
    double m = std::max(std::fabs(x), std::fabs(y));
    if (m < id / 2 || m > od / 2) return false;
    for (double a : gaps) {
      double ux = std::cos(a * M_PI / 180), uy = std::sin(a * M_PI / 180);
      if (x * ux + y * uy > 0 && std::fabs(-x * uy + y * ux) < gap / 2) return false;
    }
    return true;
  };
}

// Round ring without parallel-sided gaps, as wide as the chord of the gap
// angle on the inner circle.
region round_thermal_region(double od, double id, double gap, int spokes, double rotation) {
  double ga = gap / (id * M_PI) * 2 * M_PI;
  double half_width = id / 2 * std::sin(ga / 2);
  return [=](double x, double y) {
    double r = std::hypot(x, y);
    if (r < id / 2 || r > od / 2) return false;
    for (int k = 0; k < spokes; ++k) {
      double a = (rotation + 360.0 * k / spokes) * M_PI / 180;
      double ux = std::cos(a), uy = std::sin(a);
      if (x * ux + y * uy > 0 && std::fabs(-x * uy + y * ux) < half_width) return false;
    }
    return true;
  };
}

// Quadrants I and III of a disc of radius r (inner: r_in .. r), apart by
// strips of half width g along the axes, turned counter-clockwise.
region quadrants(double r_in, double r, double g, double rotation, bool odd) {
  return [=](double x, double y) {
    double c = std::cos(rotation * M_PI / 180), s = std::sin(rotation * M_PI / 180);
    double u = x * c + y * s, v = -x * s + y * c;
    double d = std::hypot(u, v);
    if (d > r || d < r_in || std::fabs(u) < g || std::fabs(v) < g) return false;
    return (u * v > 0) != odd;
  };
}

struct coverage_case {
  const char* text;
  double half;
  region inside;
};

TEST(ThermalMacros, CoverTheirShapes) {
  const double c45 = std::cos(0.7853981635);
  const double in = 25.4e6;
  const coverage_case cases[] = {
      {"MM THERMAL 50,40,10,4", 26 * mm, round_thermal_region(50 * mm, 40 * mm, 10 * mm, 4, 45)},
      {"MM THERMAL 50,30,8,3,0,10", 26 * mm,
       round_thermal_region(50 * mm, 30 * mm, 8 * mm, 3, 10)},
      {"MM THERMAL 50,40,10,4,1,0", 26 * mm,
       square_thermal_region(50 * mm, 40 * mm, 10 * mm, {0, 90, 180, 270})},
      {"MM THERMAL 50,40,10,4,1,45", 26 * mm,
       square_thermal_region(50 * mm, 40 * mm, 10 * mm, {45, 135, 225, 315})},
      {"MM THERMAL 50,40,10,4,1,90", 26 * mm,
       square_thermal_region(50 * mm, 40 * mm, 10 * mm, {0, 90, 180, 270})},
      {"MM THERMAL 50,40,6,8,1,0", 26 * mm,
       square_thermal_region(50 * mm, 40 * mm, 6 * mm, {0, 45, 90, 135, 180, 225, 270, 315})},
      {"MM THERMAL 50,40,0,4,1", 26 * mm, square_thermal_region(50 * mm, 40 * mm, 0, {})},
      // The built-in help example: mirrored in both axes and turned, the
      // corner-gapped square looks the same.
      {"INCH,MX,MY,RT90: THERMAL50,40,10,4,1,45,360;", 26 * in,
       square_thermal_region(50 * in, 40 * in, 10 * in, {45, 135, 225, 315})},
      {"MM QUAD 10", 5.5 * mm, quadrants(0, 5 * mm, 0, 0, false)},
      {"MM QUAD 10,0,30", 5.5 * mm, quadrants(0, 5 * mm, 0, 30, false)},
      {"MM QUAD 10,2", 5.5 * mm, quadrants(0, 5 * mm, 2 * mm * c45 / 2, 0, false)},
      {"MM QUAD 10,2,30", 5.5 * mm, quadrants(0, 5 * mm, 2 * mm * c45 / 2, 30, false)},
      {"MM RT 30 QUAD 10,2,30", 5.5 * mm, quadrants(0, 5 * mm, 2 * mm * c45 / 2, 0, false)},
      {"MM MX QUAD 10,2", 5.5 * mm, quadrants(0, 5 * mm, 2 * mm * c45 / 2, 0, true)},
      // Double quad (ring of thickness 2, gap 1): quadrants I and III inside,
      // II and IV in the ring.
      {"MM DQUAD 10,2,1", 5.5 * mm,
       [=](double x, double y) {
         double g = 1 * mm * c45 / 2;
         double inner = (6 * mm - 2 * 1 * mm * c45) / 2;
         return quadrants(0, inner, g, 0, false)(x, y) ||
                quadrants(3 * mm, 5 * mm, g, 0, true)(x, y);
       }},
      {"MM DQUAD 10,2,1,20", 5.5 * mm,
       [=](double x, double y) {
         double g = 1 * mm * c45 / 2;
         double inner = (6 * mm - 2 * 1 * mm * c45) / 2;
         return quadrants(0, inner, g, 20, false)(x, y) ||
                quadrants(3 * mm, 5 * mm, g, 20, true)(x, y);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string report;
    auto pieces = pieces_of(c.text);
    EXPECT_EQ(coverage_mismatches(pieces, c.inside, c.half, c.half / 50, c.half / 100, &report),
              0)
        << report << coverage_picture(pieces, c.half, 52);
  }
}

TEST(ThermalMacros, TransformsOfTheHeader) {
  // Mirroring in x takes a gap at angle a to 180 - a; RT turns clockwise.
  struct pair_case {
    const char* a;
    const char* b;
  };
  const pair_case cases[] = {
      {"MM MX THERMAL 50,40,10,4,0,30", "MM THERMAL 50,40,10,4,0,60"},
      {"MM MY THERMAL 50,40,10,3,0,30", "MM THERMAL 50,40,10,3,0,-30"},
      {"MM RT 20 THERMAL 50,40,10,4,0,45", "MM THERMAL 50,40,10,4,0,25"},
      {"MM RT 90 THERMAL 50,40,10,4,1,0", "MM THERMAL 50,40,10,4,1,0"},
      {"MM MX MY THERMAL 50,40,10,4,1,45", "MM THERMAL 50,40,10,4,1,45"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    auto a = pieces_of(c.a);
    auto b = pieces_of(c.b);
    std::string report;
    EXPECT_EQ(coverage_mismatches(a, [&](double x, double y) { return covers(b, x, y); },
                                  26 * mm, 26 * mm / 50, 26 * mm / 100, &report),
              0)
        << report;
  }
}

TEST(ThermalMacros, StartOnAnExactDiagonalIsDeterministic) {
  // Without gaps the rotation value reaches sine and cosine unchanged; at
  // exactly pi/4 both exceed cos 45 as the routine computes it, and the walk
  // starts on the side after the diagonal.
  const char* text = "MM THERMAL 50,40,0,4,1,0.78539816339744830962";
  compile_result r = compile_text(text);
  ASSERT_GE(r.records.size(), 3u);
  EXPECT_EQ(r.records[2].substr(r.records[2].rfind(' ')), " 22500000");  // on the top side
  EXPECT_EQ(compile_text(text).records, r.records);
  EXPECT_TRUE(r.valid);
}

TEST(ThermalMacros, EveryArgumentCombinationEnds) {
  // Odd gaps, spoke counts and angles: the square walk must neither loop nor
  // read past its corner list (run under the sanitizers too).
  const double gaps[] = {0, 0.5, 5, 9.9, 10, 14, 20, 28.3, 35, 39, 40, 45, 60};
  const double spokes[] = {0.3, 1, 1.5, 2, 3, 3.7, 4, 5, 6, 7, 8, 9};
  for (double gap : gaps) {
    for (double n : spokes) {
      for (double rotation = -90; rotation <= 405; rotation += 7.5) {
        char text[128];
        std::snprintf(text, sizeof text, "MM THERMAL 50,40,%g,%g,1,%g", gap, n, rotation);
        compile_result r = compile_text(text);
        EXPECT_LE(r.records.size(), 2000u) << text;
      }
    }
  }
  const char* odd[] = {"MM THERMAL 50,0.001,10,4,1,45", "MM THERMAL 50,40,100,4,1,45",
                       "MM THERMAL 1,1,1,8,1,22.5", "MICRON THERMAL 0.01,0,0.01,4,1,45",
                       "MM THERMAL 50,40,10,1000000,0", "MM THERMAL 50,40,0.1,1000000000,0",
                       "MM QUAD 10,9.99999,45", "MM DQUAD 10,10,10,10", "MM DQUAD 10,0.001,9"};
  for (const char* text : odd) {
    SCOPED_TRACE(text);
    compile_result r = compile_text(text);
    EXPECT_LE(r.records.size(), 2000u);
  }
}

TEST(ThermalMacros, AngleBetween) {
  EXPECT_EQ(angle_between(0, 0, 0, 0, 5, 5), 0);
  EXPECT_DOUBLE_EQ(angle_between(1, 0, 0, 1, 0, 0), M_PI / 2);
  EXPECT_DOUBLE_EQ(angle_between(0, 1, 1, 0, 0, 0), -M_PI / 2);
  EXPECT_DOUBLE_EQ(angle_between(2, 1, 1, 2, 1, 1), M_PI / 2);
}

}  // namespace
