// HPGL polygons read into layers: polygon mode, rectangles and wedges,
// edging and filling with each fill type, "Edge Adjust", the buffer's
// limits, hostile input, and hp2xx's fill of the same polygons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "readers/hpgl_linetype.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_settings.h"
#include "tests/readers/hpgl_polygon_strokes.h"

namespace {

using lines_t = std::vector<std::string>;
using strokes_t = std::vector<hpgl_stroke>;

class HpglPolygonTest : public HpglDrawTest {};

void expect_stroke(const hpgl_stroke& s, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(s.x1, x1, 1e-4);
  EXPECT_NEAR(s.y1, y1, 1e-4);
  EXPECT_NEAR(s.x2, x2, 1e-4);
  EXPECT_NEAR(s.y2, y2, 1e-4);
}

// The hatch of the 100 x 100 square at the origin with lines 11 apart.
void expect_square_hatch(const strokes_t& s, bool alternate) {
  ASSERT_EQ(s.size(), 10u);
  for (size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE(i);
    const bool back = alternate && (i % 2);
    const double y = 0.5 + 11.0 * i;
    expect_stroke(s[i], back ? 100 : 0, y, back ? 0 : 100, y);
  }
}

TEST_F(HpglPolygonTest, PolygonModeFillsTheSquare) {
  lines_t m;
  strokes_t s = strokes("IN;SP1;PA0,0;PM0;PD100,0,100,100,0,100;PM2;FP;", &m);
  expect_square_hatch(s, true);
  EXPECT_EQ(m, lines_t{});
  // FT2 runs one way; the FT spacing does not count for types 1 and 2.
  s = strokes("IN;SP1;FT2,40;PA0,0;PM0;PD100,0,100,100,0,100;PM2;FP;");
  expect_square_hatch(s, false);
}

TEST_F(HpglPolygonTest, RectanglesLeaveTheirCoordinateMode) {
  // RA fills without PM and leaves absolute mode: PD10,0 goes to (10, 0).
  strokes_t s = strokes("IN;SP1;PR;PA0,0;RA100,100;PD10,0;");
  ASSERT_EQ(s.size(), 11u);
  s.pop_back();
  expect_square_hatch(s, true);
  s = strokes("IN;SP1;PA0,0;RA100,100;PD10,0;");
  expect_stroke(s.back(), 0, 0, 10, 0);
  // RR: relative corner, relative mode after.
  s = strokes("IN;SP1;PA50,50;RR100,100;PD10,0;");
  ASSERT_EQ(s.size(), 11u);
  expect_stroke(s.front(), 50, 50.5, 150, 50.5);
  expect_stroke(s.back(), 50, 50, 60, 50);
}

TEST_F(HpglPolygonTest, EdgedRectanglesAndPolygons) {
  struct Case {
    const char* text;
    strokes_t out;
  };
  const Case cases[] = {
      {"IN;SP1;PA10,10;EA50,60;",
       {{10, 10, 10, 60}, {10, 60, 50, 60}, {50, 60, 50, 10}, {50, 10, 10, 10}}},
      {"IN;SP1;PA10,10;ER40,-5;",
       {{10, 10, 10, 5}, {10, 5, 50, 5}, {50, 5, 50, 10}, {50, 10, 10, 10}}},
      // Pen-up points are not edged; the closing edge takes the pen at PM2.
      {"IN;SP1;PA0,0;PM0;PD100,0;PU100,100;PD0,100;PM2;EP;",
       {{0, 0, 100, 0}, {100, 100, 0, 100}, {0, 100, 0, 0}}},
      // Two outlines; EP again draws the buffer again.
      {"IN;SP1;PA0,0;PM0;PD10,0,10,10;PM1;PU20,0;PD30,0,30,10;PM2;EP;",
       {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}, {20, 0, 30, 0}, {30, 0, 30, 10},
        {30, 10, 20, 0}}},
      // A pen that was down at PM0 comes back down without drawing.
      {"IN;SP1;PA0,0;PD;PM0;PD10,0,10,10;PM2;PA5,5;",
       {{0, 0, 5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    strokes_t s = strokes(c.text);
    ASSERT_EQ(s.size(), c.out.size());
    for (size_t i = 0; i < s.size(); ++i) {
      expect_stroke(s[i], c.out[i].x1, c.out[i].y1, c.out[i].x2, c.out[i].y2);
    }
  }
}

TEST_F(HpglPolygonTest, ShortOutlinesAreNeitherEdgedNorFilled) {
  const char* cases[] = {
      "IN;SP1;PA0,0;PM0;PD100,0;PM1;PM2;EP;FP;",
      "IN;SP1;PA0,0;PM0;PD100,0;PM2;EP;FP;",
      "IN;SP1;PA0,0;PM0;PM2;EP;FP;",
      "IN;SP1;EP;FP;",  // no buffer at all
      "IN;SP1;PA0,0;RA0,0;",
      "IN;SP1;PA0,0;EW0,0,90;WG0,0,90;",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    lines_t m;
    EXPECT_TRUE(strokes(c, &m).empty());
    EXPECT_EQ(m, lines_t{});
  }
  // A rectangle of no size is edged as a dot.
  strokes_t dot = strokes("IN;SP1;PA5,5;EA5,5;");
  ASSERT_EQ(dot.size(), 1u);
  expect_stroke(dot[0], 5, 5, 5, 5);
  // The emptied outline is gone; the next one after it is kept.
  strokes_t s = strokes("IN;SP1;PA0,0;PM0;PD100,0;PM1;PU0,0;PD10,0,10,10;PM2;EP;");
  EXPECT_EQ(s.size(), 3u);
}

TEST_F(HpglPolygonTest, FillTypesAndAngles) {
  const std::string square = "PA0,0;PM0;PD100,0,100,100,0,100;PM2;FP;";
  // FT3,0,45: lines at 45 degrees, 11 apart.
  strokes_t s = strokes("IN;SP1;FT3,0,45;" + square);
  ASSERT_FALSE(s.empty());
  for (auto& t : s) {
    EXPECT_NEAR(std::fabs(t.x2 - t.x1), std::fabs(t.y2 - t.y1), 1e-3);
  }
  // Distance of consecutive lines across their direction.
  for (size_t i = 1; i < s.size(); ++i) {
    const double d0 = (s[i - 1].y1 - s[i - 1].x1) / std::sqrt(2.0);
    const double d1 = (s[i].y1 - s[i].x1) / std::sqrt(2.0);
    EXPECT_NEAR(std::fabs(d1 - d0), 11, 1e-3);
  }

  // FT4,20,0: horizontal then vertical lines, 20 apart on the grid.
  s = strokes("IN;SP1;FT4,20,0;" + square);
  ASSERT_EQ(s.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(s[i].y1, 0.5 + 20 * i, 1e-4);
    EXPECT_NEAR(s[i].y2, s[i].y1, 1e-4);
    EXPECT_NEAR(s[5 + i].x1, 99.5 - 20 * i, 1e-4);  // rotated: the lines run left of the angle
    EXPECT_NEAR(s[5 + i].x2, s[5 + i].x1, 1e-4);
  }

  // FT5 with gaps: distances 10 and 20 in turn.
  s = strokes("IN;SP1;FT5,30;UF1,2;" + square);
  std::vector<double> ys;
  for (auto& t : s) ys.push_back(t.y1);
  EXPECT_EQ(ys, (std::vector<double>{0.5, 10.5, 30.5, 40.5, 60.5, 70.5, 90.5}));
  // UF without numbers drops the gaps.
  s = strokes("IN;SP1;FT5,30;UF1,2;UF;" + square);
  EXPECT_EQ(s.size(), 4u);  // 0.5, 30.5, 60.5, 90.5
}

TEST_F(HpglPolygonTest, LineTypeOfTheFill) {
  const std::string square = "PA0,0;PM0;PD100,0,100,100,0,100;PM2;FP;";
  // Types 1 and 2 fill solid whatever the line type; 3 and up use it.
  EXPECT_EQ(strokes("IN;SP1;LT2,5;" + square).size(), 10u);
  strokes_t dashed = strokes("IN;SP1;LT2,0.5;FT3,11;" + square);
  EXPECT_GE(dashed.size(), 20u);
  // ... and then run all one way (no alternation with a pattern).
  for (auto& t : dashed) EXPECT_GT(t.x2, t.x1 - 1e-9);
  // The line type is back afterwards: a solid line after FT1's fill.
  strokes_t s = strokes("IN;SP1;LT2,5;" + square + "LT;PA0,0;PD100,0;");
  expect_stroke(s.back(), 0, 0, 100, 0);
}

TEST_F(HpglPolygonTest, WedgesAndTheirChords) {
  strokes_t s = strokes("IN;SP1;PA0,0;EW100,0,90;");
  // Centre to the start, 18 chords of 5 degrees, back to the centre.
  ASSERT_EQ(s.size(), 20u);
  expect_stroke(s.front(), 0, 0, 100, 0);
  expect_stroke(s.back(), 0, 100, 0, 0);
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    EXPECT_NEAR(std::hypot(s[i].x2, s[i].y2), 100, 1e-3);
  }
  // A tolerance of its own: 10 degrees.
  EXPECT_EQ(strokes("IN;SP1;PA0,0;EW100,0,90,10;").size(), 11u);
  // Filled: every stroke inside the quarter circle, and the mode as before.
  s = strokes("IN;SP1;PR;PA0,0;WG100,0,90;PD10,10;");
  ASSERT_GT(s.size(), 5u);
  expect_stroke(s.back(), 0, 0, 10, 10);
  s.pop_back();
  for (auto& t : s) {
    EXPECT_GE(std::fmin(t.x1, t.x2), -1e-6);
    EXPECT_LE(std::hypot(t.x1, t.y1), 100 + 1e-6);
    EXPECT_LE(std::hypot(t.x2, t.y2), 100 + 1e-6);
  }
}

TEST_F(HpglPolygonTest, EdgeAdjustMovesOutlinesInwards) {
  hpgl_settings.hpgl_edge_adjust = 1;
  strokes_t s = strokes("IN;SP1;PA0,0;EA100,100;");
  ASSERT_EQ(s.size(), 4u);
  expect_stroke(s[0], 6, 6, 6, 94);
  expect_stroke(s[1], 6, 94, 94, 94);
  expect_stroke(s[2], 94, 94, 94, 6);
  expect_stroke(s[3], 94, 6, 6, 6);
  // Filled, the hatch lies within the moved outline.
  s = strokes("IN;SP1;PA0,0;RA100,100;");
  ASSERT_FALSE(s.empty());
  for (auto& t : s) {
    EXPECT_GE(std::fmin(t.x1, t.x2), 6 - 1e-6);
    EXPECT_LE(std::fmax(t.x1, t.x2), 94 + 1e-6);
    EXPECT_GE(t.y1, 6);
  }
  // Half of a thicker pen (PT in mm).
  s = strokes("IN;SP1;PT1;PA0,0;EA100,100;");
  expect_stroke(s[0], 20, 20, 20, 80);
}

TEST_F(HpglPolygonTest, MessagesOfBadArguments) {
  struct Case {
    const char* text;
    lines_t messages;
    size_t strokes;
  };
  const Case cases[] = {
      {"IN;SP1;EA10;PD10,0;", {"Syntax error - proceeding"}, 1},
      {"IN;SP1;RR;", {"Syntax error - proceeding"}, 0},
      {"IN;SP1;EW10,20;", {"Syntax error - proceeding"}, 0},
      {"IN;SP1;PA0,0;EA10,10,5;", {"Ignoring extra numbers of \"EA\""}, 4},
      {"IN;SP1;PA0,0;EW10,0,90,0;", {"Zero chord tolerance"}, 20},
      {"IN;SP1;PA0,0;PM0;PD10,0,10,10,0,10;EP;PM2;", {"illegal in Polygon mode"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lines_t m;
    EXPECT_EQ(strokes(c.text, &m).size(), c.strokes);
    EXPECT_EQ(m, c.messages);
  }
}

TEST_F(HpglPolygonTest, FillInsidePolygonModeDrawsWhatIsCollected) {
  // FP before PM2: the outline so far is filled, and collecting goes on.
  lines_t m;
  strokes_t s = strokes("IN;SP1;PA0,0;PM0;PD100,0,100,100,0,100;FP;PD0,0;PM2;EP;", &m);
  EXPECT_EQ(m, lines_t{"illegal in Polygon mode"});
  ASSERT_EQ(s.size(), 14u);  // 10 hatch lines, then the four edges
  expect_stroke(s[10], 0, 0, 100, 0);
}

TEST_F(HpglPolygonTest, FullBufferIsReportedAndClosedCleanly) {
  polygon_set_limit(10);
  lines_t m;
  // 20 points into one outline: refused, emptied; the next outline is kept.
  std::string text = "IN;SP1;PA0,0;PM0;PD";
  for (int i = 1; i <= 20; ++i) text += std::to_string(i) + "," + std::to_string(i % 2) + ",";
  text += "0,0;PM1;PU200,0;PD210,0,210,10;PM2;EP;FP;";
  strokes_t s = strokes(text, &m);
  // The limit is not the memory: the message says the polygon is too large.
  EXPECT_EQ(m, lines_t{"polygon too large - outline dropped"});
  ASSERT_FALSE(s.empty());
  for (auto& t : s) EXPECT_GE(std::fmin(t.x1, t.x2), 200 - 1e-9);
}

TEST_F(HpglPolygonTest, HostileInputEnds) {
  const char* cases[] = {
      "IN;SP1;PA0,0;RA99999999999999999999.0,99999999999999999999.0;",
      "IN;SP1;PA0,0;FT3,0.0000001;RA1000,1000;",
      "IN;SP1;PT0;PA0,0;RA300,300;",
      "IN;SP1;PA0,0;FT4,-5,1e9;RA100,100;",
      "IN;SP1;SC0,1,0,1;PA0,0;RA1,1;",
      "IN;SP1;PA0,0;WG100,0,99999999;",
      "IN;SP1;PA0,0;WG-100,45,-720;",
      "IN;SP1;PA0,0;PM0;PM0;PD10,10;RA5,5;PM2;PM2;FP;EP;",
      "IN;SP1;PA0,0;PM0;PD10,0,10,10;CI5;PM1;PM1;PM2;FP;EP;FP;",
      "IN;SP1;PM0;PD10,0,10,10;",  // file ends in polygon mode
      ("IN;SP1;FT99999999999999,3;UF0,-1,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2;"
       "PA0,0;RA100,100;"),
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    strokes(c);
  }
}

// hp2xx's fill of the same outline: at every hatch line of ours, the line's
// ends agree with where hp2xx's neighbouring lines meet the outline (away
// from the corners, where the outline bends between two lines).
void compare_with_hp2xx(const strokes_t& ours, const strokes_t& theirs, double spacing,
                        const std::vector<double>& corner_ys) {
  ASSERT_FALSE(ours.empty());
  ASSERT_FALSE(theirs.empty());
  struct span {
    double y, x0, x1;
  };
  auto spans = [](const strokes_t& s) {
    std::vector<span> out;
    for (auto& t : s) {
      if (std::fabs(t.y1 - t.y2) > 1e-3 || (t.x1 == 0 && t.x2 == 0)) continue;
      out.push_back({t.y1, std::fmin(t.x1, t.x2), std::fmax(t.x1, t.x2)});
    }
    std::sort(out.begin(), out.end(), [](const span& a, const span& b) { return a.y < b.y; });
    return out;
  };
  const auto a = spans(ours);
  const auto b = spans(theirs);
  ASSERT_GE(b.size(), 2u);
  EXPECT_NEAR(a.front().y, b.front().y, spacing + 1);
  EXPECT_NEAR(a.back().y, b.back().y, spacing + 1);
  int compared = 0;
  for (const span& s : a) {
    auto hi = std::lower_bound(b.begin(), b.end(), s.y,
                               [](const span& t, double y) { return t.y < y; });
    if (hi == b.begin() || hi == b.end()) continue;
    auto lo = hi - 1;
    bool corner = false;
    for (double cy : corner_ys) corner = corner || (cy >= lo->y - 1 && cy <= hi->y + 1);
    if (corner) continue;
    const double f = (s.y - lo->y) / (hi->y - lo->y);
    EXPECT_NEAR(s.x0, lo->x0 + f * (hi->x0 - lo->x0), 1.0) << "y " << s.y;
    EXPECT_NEAR(s.x1, lo->x1 + f * (hi->x1 - lo->x1), 1.0) << "y " << s.y;
    ++compared;
  }
  EXPECT_GT(compared, 5);
}

TEST_F(HpglPolygonTest, FillsMatchHp2xx) {
  TARN_NEED_PROGRAM("hp2xx");
  // (hp2xx fills concave outlines differently; the even-odd oracle of the
  // fill's own tests covers those.)
  struct Case {
    const char* shape;
    double spacing;
    std::vector<double> corner_ys;
  };
  const Case cases[] = {
      {"FT3,50;PA1000,1000;PM0;PD3000,1000,2000,3000;PM2;FP;", 50, {1000, 3000}},
      {"FT3,50;PA1000,1000;PM0;PD1500,2800,3100,2900,2600,1100;PM2;FP;", 50,
       {1000, 2800, 2900, 1100}},
      {"FT3,40;PA500,700;RA2500,1900;", 40, {700, 1900}},
      {"FT3,30;PA2000,2000;WG1500,0,90;", 30, {2000, 3500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::string text = std::string("IN;SP1;PA0,0;PD0,0;PU;") + c.shape + "PU;";
    compare_with_hp2xx(strokes(text), hp2xx_strokes(text), c.spacing, c.corner_ys);
  }
}

// One file with text, an edged rectangle, an edged wedge and a filled
// rectangle: the outlines and letters are hp2xx's strokes, and the fill's
// lines meet the outline where hp2xx's do.
TEST_F(HpglPolygonTest, WholeFileMatchesHp2xx) {
  TARN_NEED_PROGRAM("hp2xx");
  const std::string text =
      "IN;SP1;PA0,0;PD0,0;PU;SI0.19,0.27;PA1000,3000;LBHLNX\x03"
      "PA1000,1000;EA3000,2000;PA4000,1000;EW1000,0,90;"
      "FT3,40;PA6000,1000;RA8000,2500;PU;";
  const strokes_t ours = strokes(text);
  const strokes_t theirs = hp2xx_strokes(text);
  auto outlines = [](const strokes_t& s) {
    strokes_t out;
    for (const hpgl_stroke& t : s) {
      if (t.x1 == t.x2 && t.y1 == t.y2) continue;            // dots
      if (std::fmin(t.x1, t.x2) >= 6000 - 1e-6) continue;    // the fill
      out.push_back(t);
    }
    return out;
  };
  auto fill = [](const strokes_t& s) {
    strokes_t out;
    for (const hpgl_stroke& t : s) {
      if (std::fmin(t.x1, t.x2) >= 6000 - 1e-6) out.push_back(t);
    }
    return out;
  };
  const strokes_t a = outlines(ours), b = outlines(theirs);
  ASSERT_EQ(a.size(), b.size());
  for (const hpgl_stroke& t : a) {
    const bool found = std::any_of(b.begin(), b.end(), [&](const hpgl_stroke& u) {
      auto near = [](double p, double q) { return std::fabs(p - q) < 0.01; };
      return (near(t.x1, u.x1) && near(t.y1, u.y1) && near(t.x2, u.x2) && near(t.y2, u.y2)) ||
             (near(t.x1, u.x2) && near(t.y1, u.y2) && near(t.x2, u.x1) && near(t.y2, u.y1));
    });
    EXPECT_TRUE(found) << t.x1 << "," << t.y1 << " - " << t.x2 << "," << t.y2;
  }
  compare_with_hp2xx(fill(ours), fill(theirs), 40, {1000, 2500});
}

}  // namespace

namespace {

std::string zigzag_with_fills(int teeth, int fills) {
  std::string p = "IN;SP1;FT3,1;PA0,0;PM0;PD";
  for (int i = 0; i < teeth; ++i) {
    p += std::to_string(4 * i) + ",30000," + std::to_string(4 * i + 2) + ",0,";
  }
  p += "0,0;PM2;";
  for (int i = 0; i < fills; ++i) p += "FP;";
  return p;
}

}  // namespace

TEST_F(HpglPolygonTest, WhatAFilesFillsStoreGrowsNoFasterThanTheFile) {
  std::string rectangles = "IN;SP1;FT3,0.001;PA0,0;";
  for (int i = 0; i < 100; ++i) rectangles += "RA30000,30000;";
  struct Case {
    const char* what;
    std::string program;
  };
  const Case cases[] = {
      // 1.4 KB: a hundred page-sized rectangles hatched a unit apart would
      // be three million strokes.
      {"rectangles", rectangles},
      // 4 KB: a zig-zag of teeth two units wide, hatched a unit apart and
      // filled over and over, would be ten million.
      {"zig-zag filled again and again", zigzag_with_fills(300, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    release_layer_storage(0);
    message_capture capture;
    ASSERT_EQ(read_hpgl(c.program), 1);
    // The traces fill their blocks one after the other.
    const size_t blocks = static_cast<size_t>(layer_table[0].block_count[KIND_TRACES]);
    const size_t stored = blocks * TRACES_PER_BLOCK;  // at least what is stored
    const size_t bound = static_cast<size_t>(HPGL_FILL_WORK_BASE) +
                         static_cast<size_t>(HPGL_FILL_WORK_PER_BYTE) * c.program.size();
    EXPECT_LE(stored, bound);
    EXPECT_GT(stored, static_cast<size_t>(HPGL_FILL_WORK_BASE / 4));
    const lines_t m = texts(capture);
    ASSERT_FALSE(m.empty());
    // Each stopped fill says so, until the file's bound on messages of one
    // kind counts the rest.
    for (const std::string& text : m) {
      if (text == "too many messages of this kind - the rest are counted" ||
          text.rfind("Error repeated ", 0) == 0)
        continue;
      EXPECT_NE(text.find("): too many fill lines - fill stopped"), std::string::npos) << text;
    }
  }
}

// A fill drawn in a fine line type: every hatch stroke cut into dashes. 168
// bytes found by the fuzzer stored over a hundred million dashes; the file's
// line patterns now share one allowance, after which lines are stored solid.
TEST_F(HpglPolygonTest, AFillInALineTypeStoresNoMoreDashesThanTheFileAllows) {
  const std::string program =
      "IN;SP1;PA0,0;PD100,0,100,100;PU;PA200,200;CI50;SP2;LT2;PD300,300;PU;PM0;"
      "PD400,0,4003100,=,0,100,100;PU;PP;FT3,20,45;RA500,500;LBTEXT\x03;SR1,2;"
      "AA0,0,9000;LBTEXT\x03;SR1,290;\n";
  message_capture capture;
  read_hpgl(program);
  const size_t blocks = static_cast<size_t>(layer_table[0].block_count[KIND_TRACES]);
  const size_t bound = static_cast<size_t>(LINE_PATTERN_WORK_BASE + HPGL_FILL_WORK_BASE) +
                       static_cast<size_t>(LINE_PATTERN_WORK_PER_BYTE + HPGL_FILL_WORK_PER_BYTE) *
                           program.size();
  EXPECT_LE(blocks * TRACES_PER_BLOCK, bound + TRACES_PER_BLOCK);
  const lines_t m = texts(capture);
  EXPECT_EQ(std::count_if(m.begin(), m.end(),
                          [](const std::string& t) {
                            return t.find("too many line pattern elements - drawn solid") !=
                                   std::string::npos;
                          }),
            1);
}
