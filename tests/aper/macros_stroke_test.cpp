// Octagon, annulus, moire, oval and crosshair: exact records where they are
// known, and the covered region of the plane otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/aper/aper_test_util.h"
#include "tests/aper/cap_coverage.h"

namespace {

using records = std::vector<std::string>;

struct exact_case {
  const char* text;
  records expected;
};

TEST(StrokeMacros, ExactRecords) {
  const exact_case cases[] = {
      {"MM OVAL 2,1",
       {"08", "01 500000", "02 -500000 250000", "07 -500000 0 -500000 -250000",
        "03 500000 -250000", "07 500000 0 500000 250000", "03 -500000 250000", "02 0 0"}},
      {"MM OVAL 1,2",
       {"08", "01 500000", "02 250000 500000", "07 0 500000 -250000 500000",
        "03 -250000 -500000", "07 0 -500000 250000 -500000", "03 250000 500000", "02 0 0"}},
      // A round oval takes the wide branch: two half circles, lines of length 0.
      {"MM OVAL 1,1",
       {"08", "01 500000", "02 0 250000", "07 0 0 0 -250000", "03 0 -250000",
        "07 0 0 0 250000", "03 0 250000", "02 0 0"}},
      {"MM CROSSHAIR 1,2",
       {"08", "01 1000000", "02 -1000000 0", "03 1000000 0", "02 0 -1000000", "03 0 1000000",
        "02 0 0"}},
      {"MM CROSSHAIR 2",
       {"08", "01 0", "02 -1000000 0", "03 1000000 0", "02 0 -1000000", "03 0 1000000",
        "02 0 0"}},
      {"MM OCTAGON 1",
       {"08", "01 414214", "02 500000 0", "03 -500000 0", "02 0 0", "01 414214",
        "02 353553 353553", "03 -353553 -353553", "02 0 0", "01 414214", "02 0 500000",
        "03 0 -500000", "02 0 0", "01 414214", "02 -353553 353553", "03 353553 -353553",
        "02 0 0"}},
      {"MM ANNULUS 2,1,5",
       {"08", "01 500000", "02 -750000 0", "07 0 0 -750000 0", "02 0 0"}},
      {"MM ANNULUS 4,2,1",
       {"08", "01 1000000", "02 2000000 1500000", "03 -2000000 1500000",
        "02 -1500000 1500000", "03 -1500000 -2000000", "02 -1500000 -1500000",
        "03 2000000 -1500000", "02 1500000 -1500000", "03 1500000 1500000", "02 0 0"}},
      // A shape value above an outside diameter of a few nanometres is
      // exchanged with it: a 7 nm disc, whose 1.75 nm arc draws nothing.
      {"MICRON ANNULUS 0.004,0,7", {"08", "01 4", "02 -2 0", "02 0 0"}},
      {"MICRON ANNULUS 0.004,0,1", {"08", "01 2", "02 2 1", "03 -2 1", "02 -1 1", "03 -1 -2",
                                    "02 -1 -1", "03 2 -1", "02 1 -1", "03 1 1", "02 0 0"}},
      // The shape of a moire is its rings' moves.
      {"MM MOIRE 10,0,1,1",
       {"08", "01 1000000", "02 -4500000 0", "07 0 0 -4500000 0", "02 0 0",
        "08", "01 1000000", "02 -2500000 0", "07 0 0 -2500000 0", "02 0 0",
        "08", "01 1000000", "02 -500000 0", "07 0 0 -500000 0", "02 0 0"}},
      // No ring step: the moire ends after its first ring.
      {"MM MOIRE 10,0,0,0", {"08", "01 0", "02 -5000000 0", "07 0 0 -5000000 0", "02 0 0"}},
      {"MM MOIRE 4,0,0", {"08", "01 0", "02 -2000000 0", "07 0 0 -2000000 0", "02 0 0"}},
      // No zero check for the oval.
      {"MM OVAL 0,0", {"08", "01 0", "02 0 0", "03 0 0", "03 0 0", "02 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    compile_result r = compile_text(c.text);
    EXPECT_EQ(r.records, c.expected);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.valid);
  }
}

TEST(StrokeMacros, OctagonWidthsAndRatio) {
  // w1 = 414213.5 and w2 = 414213.61 are both written as 414214.
  EXPECT_EQ(compile_text("MM OCTAGON 1").records.size(), 17u);
  records fallback = compile_text("MM OCTAGON 1,2").records;
  EXPECT_EQ(fallback[1], "01 414000");  // a ratio above 1 becomes 0.414
  EXPECT_EQ(compile_text("MM OCTAGON 1,-0.5").records, fallback);
  EXPECT_EQ(compile_text("MM OCTAGON 10,0.2").records[1], "01 2000000");
}

struct same_case {
  const char* a;
  const char* b;
};

TEST(StrokeMacros, EquivalentForms) {
  const same_case cases[] = {
      // Defaults of omitted arguments.
      {"MM OCTAGON 1", "MM OCTAGON 1,0.4142135"},
      {"MM ANNULUS 2", "MM ANNULUS 2,0,0"},
      {"MM CROSSHAIR 2", "MM CROSSHAIR 2,0"},
      {"MM MOIRE 10,1,1", "MM MOIRE 10,0,1,1,0"},
      {"MM MOIRE 10,2,1,1", "MM MOIRE 10,2,1,1,0"},
      // Exchanges, absolute values, shape values other than 1.
      {"MM ANNULUS 1,2", "MM ANNULUS 2,1"},
      {"MM ANNULUS -2,-1,1", "MM ANNULUS 2,1,1"},
      {"MM ANNULUS 2,1,0.5", "MM ANNULUS 2,1,0"},
      {"MM ANNULUS 2,1,-1", "MM ANNULUS 2,1"},
      {"MM OCTAGON -1", "MM OCTAGON 1"},
      {"MM CROSSHAIR -1,-2", "MM CROSSHAIR 2,1"},
      {"MM OVAL -2,-1", "MM OVAL 2,1"},
      {"MM MOIRE 1,10,1,1", "MM MOIRE 10,1,1,1"},
      {"MM MOIRE 1,0,10,1", "MM MOIRE 10,0,1,1"},
      {"MM MOIRE 10,0,1,1,7", "MM MOIRE 10,0,1,1,0"},
      // Unit scaling.
      {"MIL OCTAGON 1000", "MICRON OCTAGON 25400"},
      {"MM*2 CROSSHAIR 1,0.5", "MM CROSSHAIR 2,1"},
      {"MICRON*1000 MOIRE 10,0,1,1,1", "MM MOIRE 10,0,1,1,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(compile_text(c.a).records, compile_text(c.b).records);
  }
}

TEST(StrokeMacros, ZeroOutsideDiameterIsRefused) {
  const char* texts[] = {"MM OCTAGON 0", "MM OCTAGON 0,0.5", "MM ANNULUS 0,1", "MM ANNULUS -0",
                         "MM MOIRE 0,1,1", "MM MOIRE 0,0,1,1,1", "MM CROSSHAIR 0,1"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    compile_result r = compile_text(text);
    EXPECT_EQ(r.messages, std::vector<std::string>{DEDU_ZERO_VALUE});
    EXPECT_TRUE(r.records.empty());
    EXPECT_FALSE(r.valid);
  }
  // The optional thickness makes the parser look at the next token first.
  EXPECT_EQ(compile_text("MM CROSSHAIR 0 $").messages,
            (std::vector<std::string>{first("unexpected character '$'"), DEDU_ZERO_VALUE}));
  EXPECT_EQ(compile_text("MM OVAL 1,2 OCTAGON 0 PT").messages,
            (std::vector<std::string>{DEDU_ZERO_VALUE, later("Syntax error")}));
}

TEST(StrokeMacros, MoireStepTooSmallForItsDiameterEnds) {
  // 10^30 um minus a ring step of a few micrometres is the same number.
  compile_result r = compile_text("MICRON MOIRE 1000000000000000000000000000000,0,1,1");
  EXPECT_EQ(r.records.size(), 5u);
  EXPECT_TRUE(r.messages.empty());
}

TEST(StrokeMacros, SettingsStayAndTheCurrentPointComesBack) {
  compile_result r = compile_text("MM PU 1,1 OVAL 2,1 PD 2,2");
  ASSERT_GE(r.records.size(), 3u);
  EXPECT_EQ(r.records[r.records.size() - 2], "02 1000000 1000000");
  EXPECT_EQ(r.records.back(), "03 2000000 2000000");
  const char* macros[] = {"OCTAGON 2", "ANNULUS 2,1", "ANNULUS 2,1,1", "MOIRE 10,0,1,1",
                          "CROSSHAIR 2,1", "OVAL 1,3"};
  for (const char* macro : macros) {
    SCOPED_TRACE(macro);
    records after = compile_text(std::string("MM PR PU 3,-4 ") + macro + " PU 0,0").records;
    EXPECT_EQ(after.back(), "02 3000000 -4000000");
    // Square ends and the macro's last width stay in force, and so do the
    // pen and mode: the PU after the macro is still relative.
    EXPECT_EQ(after.front(), "02 3000000 -4000000");
    EXPECT_EQ(after[1], "08");
  }
  // A line after an octagon has its last width (and square ends).
  compile_result line = compile_text("MM OCTAGON 1 PD 1,0");
  EXPECT_EQ(line.box[2], 1000000 + 207107);
  EXPECT_EQ(line.records.back(), "03 1000000 0");
}

double octagon_extent(double d, double k, double x, double y) {
  return std::fabs(x) <= d / 2 && std::fabs(y) <= d / 2 &&
         std::fabs(x) + std::fabs(y) <= d * (1 + k) / 2;
}

struct coverage_case {
  const char* text;
  double half;  // extent of the grid, nanometres
  region inside;
};

TEST(StrokeMacros, CoverTheirShapes) {
  const double mm = 1e6;
  const coverage_case cases[] = {
      {"MM OCTAGON 10", 6 * mm,
       [=](double x, double y) { return octagon_extent(10 * mm, 0.4142135, x, y); }},
      {"MM OCTAGON 10,0.2", 6 * mm,
       [=](double x, double y) { return octagon_extent(10 * mm, 0.2, x, y); }},
      {"MM OCTAGON 10,0.8", 6 * mm,
       [=](double x, double y) { return octagon_extent(10 * mm, 0.8, x, y); }},
      {"MM ANNULUS 10,6", 6 * mm,
       [=](double x, double y) {
         double r = std::hypot(x, y);
         return r >= 3 * mm && r <= 5 * mm;
       }},
      {"MM ANNULUS 10", 6 * mm, [=](double x, double y) { return std::hypot(x, y) <= 5 * mm; }},
      {"MM ANNULUS 10,6,1", 6 * mm,
       [=](double x, double y) {
         double m = std::max(std::fabs(x), std::fabs(y));
         return m >= 3 * mm && m <= 5 * mm;
       }},
      {"MM ANNULUS 10,0,1", 6 * mm,
       [=](double x, double y) { return std::max(std::fabs(x), std::fabs(y)) <= 5 * mm; }},
      {"MM MOIRE 10,0,1,1", 6 * mm,
       [=](double x, double y) {
         double r = std::hypot(x, y);
         return (r >= 4 * mm && r <= 5 * mm) || (r >= 2 * mm && r <= 3 * mm) || r <= 1 * mm;
       }},
      // Rings down to the inside diameter; the last one, whose outside is
      // above it, keeps its thickness.
      {"MM MOIRE 20,5,1,2,1", 11 * mm,
       [=](double x, double y) {
         double m = std::max(std::fabs(x), std::fabs(y));
         return (m >= 9 * mm && m <= 10 * mm) || (m >= 6 * mm && m <= 7 * mm) ||
                (m >= 3 * mm && m <= 4 * mm);
       }},
      {"MM OVAL 10,4", 6 * mm,
       [=](double x, double y) {
         return (std::fabs(x) <= 3 * mm && std::fabs(y) <= 2 * mm) ||
                std::hypot(std::fabs(x) - 3 * mm, y) <= 2 * mm;
       }},
      {"MM OVAL 4,10", 6 * mm,
       [=](double x, double y) {
         return (std::fabs(y) <= 3 * mm && std::fabs(x) <= 2 * mm) ||
                std::hypot(x, std::fabs(y) - 3 * mm) <= 2 * mm;
       }},
      {"MM CROSSHAIR 10,2", 6 * mm,
       [=](double x, double y) {
         return (std::fabs(x) <= 5 * mm && std::fabs(y) <= 1 * mm) ||
                (std::fabs(y) <= 5 * mm && std::fabs(x) <= 1 * mm);
       }},
      // Around the current point.
      {"MM PU 2,-1 CROSSHAIR 6,1", 6 * mm,
       [=](double x, double y) {
         return (std::fabs(x - 2 * mm) <= 3 * mm && std::fabs(y + 1 * mm) <= 0.5 * mm) ||
                (std::fabs(y + 1 * mm) <= 3 * mm && std::fabs(x - 2 * mm) <= 0.5 * mm);
       }},
      // The header transform: turned clockwise.
      {"MM RT 90 OVAL 10,4", 6 * mm,
       [=](double x, double y) {
         return (std::fabs(y) <= 3 * mm && std::fabs(x) <= 2 * mm) ||
                std::hypot(x, std::fabs(y) - 3 * mm) <= 2 * mm;
       }},
      {"MM RT 30 CROSSHAIR 10,2", 6 * mm,
       [=](double x, double y) {
         // Turn the point back counter-clockwise by 30 degrees.
         double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
         double u = x * c - y * s, v = x * s + y * c;
         return (std::fabs(u) <= 5 * mm && std::fabs(v) <= 1 * mm) ||
                (std::fabs(v) <= 5 * mm && std::fabs(u) <= 1 * mm);
       }},
      {"MM MX MY PU 1,2 ANNULUS 4,2", 6 * mm,
       [=](double x, double y) {
         double r = std::hypot(x + 1 * mm, y + 2 * mm);
         return r >= 1 * mm && r <= 2 * mm;
       }},
  };
  // The oracle tells shapes apart: an octagon is not its square.
  EXPECT_GT(coverage_mismatches(pieces_of("MM OCTAGON 10"),
                                [=](double x, double y) {
                                  return std::max(std::fabs(x), std::fabs(y)) <= 5 * mm;
                                },
                                6 * mm, 6 * mm / 40, 6 * mm / 200),
            0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string report;
    auto pieces = pieces_of(c.text);
    EXPECT_EQ(coverage_mismatches(pieces, c.inside, c.half, c.half / 40, c.half / 200, &report),
              0)
        << report << coverage_picture(pieces, c.half, 40);
  }
}

}  // namespace
