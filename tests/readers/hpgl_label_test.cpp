// HPGL labels, symbols, user characters and ticks read into layers: glyph
// placement in each direction, size, slant and character set, the control
// characters of a label, the terminator, symbols at plotted points, tick
// marks, hostile text, and hp2xx's drawing of the same labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "readers/stroke_font.h"
#include "tests/readers/hpgl_polygon_strokes.h"

namespace {

using lines_t = std::vector<std::string>;
using strokes_t = std::vector<hpgl_stroke>;

class HpglLabelTest : public HpglDrawTest {};

// SI0.19,0.27: 9.5 plotter units per grid unit across, 6.75 up.
constexpr double W = 9.5;
constexpr double H = 6.75;
const std::string SIZE = "SI0.19,0.27;";

// The strokes the glyph of `ch` in `set` draws with its cell at (x0, y0),
// grid (w, h), the label direction (c, s) and slant.
strokes_t glyph_strokes(int set, int ch, double x0, double y0, double w = W, double h = H,
                        double c = 1, double s = 0, double slant = 0) {
  strokes_t out;
  const uint8_t* g = stroke_glyph(set, ch);
  double px = x0, py = y0;
  for (int i = 0; i < stroke_glyph_steps(g); ++i) {
    const stroke_step st = stroke_glyph_step(g, i);
    const double along = st.x * w + st.y * h * slant, across = st.y * h;
    const double x = x0 + along * c - across * s, y = y0 + along * s + across * c;
    if (st.pen == STROKE_PEN_DOWN) out.push_back({px, py, x, y});
    px = x;
    py = y;
  }
  return out;
}

void expect_same(const strokes_t& got, const strokes_t& want, double tolerance = 1e-3) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x1, want[i].x1, tolerance);
    EXPECT_NEAR(got[i].y1, want[i].y1, tolerance);
    EXPECT_NEAR(got[i].x2, want[i].x2, tolerance);
    EXPECT_NEAR(got[i].y2, want[i].y2, tolerance);
  }
}

strokes_t concat(std::initializer_list<strokes_t> parts) {
  strokes_t out;
  for (const strokes_t& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST_F(HpglLabelTest, CharactersSideBySideAndThePositionAfter) {
  strokes_t s = strokes("IN;SP1;" + SIZE + "PA100,200;LBAB\x03PD400,200;");
  const strokes_t want = concat({glyph_strokes(0, 'A', 100, 200), glyph_strokes(0, 'B', 214, 200),
                                 {{328, 200, 400, 200}}});
  expect_same(s, want);
  // "A" as the font gives it: up (0,0), down (4,16), down (8,0), up (6,8), down (2,8).
  expect_same(glyph_strokes(0, 'A', 0, 0),
              {{0, 0, 38, 108}, {38, 108, 76, 0}, {57, 54, 19, 54}});
}

TEST_F(HpglLabelTest, DefaultSizeIsRelativeToP1P2) {
  // IN on plotter row 0: P1 (160, 447), P2 (10210, 7682).
  const double w = (10210 - 160) * 0.75 * 0.00125, h = (7682 - 447) * 1.5 * 0.000625;
  expect_same(strokes("IN;SP1;LBH\x03"), glyph_strokes(0, 'H', 0, 0, w, h));
  // SR follows P1/P2; SI does not.
  expect_same(strokes("IN;SP1;SR1,2;IP0,0,8000,16000;LBH\x03"),
              glyph_strokes(0, 'H', 0, 0, 10, 20));
  expect_same(strokes("IN;SP1;" + SIZE + "IP0,0,8000,16000;LBH\x03"), glyph_strokes(0, 'H', 0, 0));
  // SR; and SI; restore their defaults, without a message.
  lines_t m;
  expect_same(strokes("IN;SP1;SI1,1;SR;LBH\x03", &m), glyph_strokes(0, 'H', 0, 0, w, h));
  EXPECT_EQ(m, lines_t{});
  expect_same(strokes("IN;SP1;SI;LBH\x03", &m), glyph_strokes(0, 'H', 0, 0));
  EXPECT_EQ(m, lines_t{});
}

TEST_F(HpglLabelTest, DirectionsAndSlant) {
  struct Case {
    const char* command;
    double c, s;
  };
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {"DI1,0;", 1, 0},   {"DI0,1;", 0, 1},  {"DI-1,0;", -1, 0}, {"DI0,-3;", 0, -1},
      {"DI1,1;", r, r},   {"DI;", 1, 0},     {"DI0,0;", 1, 0},
      // Relative: run and rise in per cent of P2 - P1.
      {"IP0,0,1000,2000;DR1,0.5;", r, r},
      {"DI0,1;DR;", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    strokes_t s = strokes("IN;SP1;" + SIZE + "PA500,500;" + c.command + "LBAH\x03");
    const double nx = 500 + 12 * W * c.c, ny = 500 + 12 * W * c.s;
    expect_same(s, concat({glyph_strokes(0, 'A', 500, 500, W, H, c.c, c.s),
                           glyph_strokes(0, 'H', nx, ny, W, H, c.c, c.s)}));
  }
  // A relative direction turns with P1/P2.
  expect_same(strokes("IN;SP1;" + SIZE + "IP0,0,1000,1000;DR0,1;IP0,0,-1000,1000;LBA\x03"),
              glyph_strokes(0, 'A', 0, 0, W, H, 0, 1));
  expect_same(strokes("IN;SP1;" + SIZE + "IP0,0,1000,1000;DR1,0;IP1000,0,0,1000;LBA\x03"),
              glyph_strokes(0, 'A', 0, 0, W, H, -1, 0));
  // Slant: the tangent of the angle.
  expect_same(strokes("IN;SP1;" + SIZE + "SL0.5;LBA\x03"),
              glyph_strokes(0, 'A', 0, 0, W, H, 1, 0, 0.5));
  expect_same(strokes("IN;SP1;" + SIZE + "SL0.5;SL;LBA\x03"), glyph_strokes(0, 'A', 0, 0));
  // A user scale does not change the size of the characters.
  expect_same(strokes("IN;SP1;" + SIZE + "IP0,0,1000,1000;SC0,10,0,10;PA5,5;LBA\x03"),
              glyph_strokes(0, 'A', 500, 500));
}

TEST_F(HpglLabelTest, ControlCharactersOfALabel) {
  struct Case {
    const char* name;
    std::string text;
    strokes_t want;
  };
  const double cell = 12 * W, line = 32 * H;
  const Case cases[] = {
      {"CR LF", "LBAB\r\nC\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + cell, 100),
               glyph_strokes(0, 'C', 100, 100 - line)})},
      {"LF CR twice", "LBA\n\rB\n\rC\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100, 100 - line),
               glyph_strokes(0, 'C', 100, 100 - 2 * line)})},
      {"backspace", "LBA\bB\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100, 100)})},
      {"reverse line feed", "LBA\x0b" "B\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + cell, 100 + line)})},
      {"space", "LBA  B\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + 3 * cell, 100)})},
      {"others do nothing", "LBA\x01\x07\x09\x1f" "B\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + cell, 100)})},
      {"8-bit characters are blanks", "LBA\xc8\x80\xff" "B\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + 4 * cell, 100)})},
      {"label origin stays with CR", "LBA\x03PA300,300;LB\rB\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 300, 300)})},
      {"CP by cells and lines", "CP2,1;LBA\x03",
       glyph_strokes(0, 'A', 100 + 2 * cell, 100 + line)},
      {"CP; a new line", "LBAB\x03" "CP;LBC\x03",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + cell, 100),
               glyph_strokes(0, 'C', 100, 100 - line)})},
      {"DT with a printable terminator", "DT#;LBX#PD0,0;",
       concat({glyph_strokes(0, 'X', 100, 100), glyph_strokes(0, '#', 100 + cell, 100),
               {{100 + 2 * cell, 100, 0, 0}}})},
      {"the end of the file ends a label", "LBAB",
       concat({glyph_strokes(0, 'A', 100, 100), glyph_strokes(0, 'B', 100 + cell, 100)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lines_t m;
    expect_same(strokes("IN;SP1;" + SIZE + "PA100,100;" + c.text, &m), c.want);
    EXPECT_EQ(m, lines_t{});
  }
}

TEST_F(HpglLabelTest, CharacterSets) {
  // The glyphs of the sets differ where the font says so.
  ASSERT_NE(stroke_glyph(2, '#'), stroke_glyph(0, '#'));
  struct Case {
    const char* name;
    std::string text;
    strokes_t want;
  };
  const double cell = 12 * W;
  const Case cases[] = {
      {"set 0", "LB#\x03", glyph_strokes(0, '#', 0, 0)},
      {"CS2", "CS2;LB#\x03", glyph_strokes(2, '#', 0, 0)},
      {"CS14 is set 4", "CS14;LB#\x03", glyph_strokes(4, '#', 0, 0)},
      {"CS7 is ignored", "CS2;CS7;LB#\x03", glyph_strokes(2, '#', 0, 0)},
      {"CS; is set 0", "CS2;CS;LB#\x03", glyph_strokes(0, '#', 0, 0)},
      {"CA waits for SA", "CA3;LB#\x03SA;LB#\x03SS;LB#\x03",
       concat({glyph_strokes(0, '#', 0, 0), glyph_strokes(3, '#', cell, 0),
               glyph_strokes(0, '#', 2 * cell, 0)})},
      {"shift out and in", "CA3;LB#\x0e#\x0f#\x03",
       concat({glyph_strokes(0, '#', 0, 0), glyph_strokes(3, '#', cell, 0),
               glyph_strokes(0, '#', 2 * cell, 0)})},
      {"CA while the alternate is selected", "SA;CA2;LB#\x03", glyph_strokes(2, '#', 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_same(strokes("IN;SP1;" + SIZE + c.text), c.want);
  }
  // An overstrike mark lands on the character before it: set 2's "'".
  ASSERT_TRUE(stroke_glyph_overstrike(stroke_glyph(2, '\'')));
  expect_same(strokes("IN;SP1;" + SIZE + "CS2;LBe'x\x03"),
              concat({glyph_strokes(2, 'e', 0, 0), glyph_strokes(2, '\'', 0, 0),
                      glyph_strokes(2, 'x', cell, 0)}));
  // IN and DF go back to set 0.
  expect_same(strokes("IN;SP1;" + SIZE + "CS2;DF;" + SIZE + "LB#\x03"), glyph_strokes(0, '#', 0, 0));
}

TEST_F(HpglLabelTest, LabelsKeepModeTakeSolidLinesAndLeaveThePenUp) {
  // Relative mode survives the label; a dashed line type does not cut glyphs.
  strokes_t s = strokes("IN;SP1;" + SIZE + "PR;LT2,0.1;LBI\x03LT;PD10,0;");
  strokes_t want = glyph_strokes(0, 'I', 0, 0);
  want.push_back({12 * W, 0, 12 * W + 10, 0});
  expect_same(s, want);
  // The pen is up after a label: the next PA does not draw.
  EXPECT_EQ(strokes("IN;SP1;PD10,0;PA0,0;LBI\x03PA500,500;").size(),
            glyph_strokes(0, 'I', 0, 0).size() + 2);
}

TEST_F(HpglLabelTest, SymbolsAtPlottedPoints) {
  // The asterisk centred on each point: a third of a cell back, a quarter
  // of a line down.
  const double dx = -4 * W, dy = -8 * H;
  strokes_t s = strokes("IN;SP1;" + SIZE + "SM*;PA0,0,100,0;");
  expect_same(s, concat({glyph_strokes(0, '*', dx, dy), glyph_strokes(0, '*', 100 + dx, dy)}), 1e-2);
  // With the pen down the line between the points is drawn too.
  s = strokes("IN;SP1;" + SIZE + "SM*;PA0,0;PD100,0;PU;");
  expect_same(s, concat({glyph_strokes(0, '*', dx, dy), {{0, 0, 100, 0}},
                         glyph_strokes(0, '*', 100 + dx, dy)}), 1e-2);
  // SM; ends it; in polygon mode no symbols are drawn.
  EXPECT_EQ(strokes("IN;SP1;SM*;SM;PA0,0,100,0;").size(), 0u);
  EXPECT_EQ(strokes("IN;SP1;SM*;PM0;PD10,0,10,10;PM2;").size(), 0u);
  // A blank ends symbol mode; a character without a glyph draws nothing.
  EXPECT_EQ(strokes("IN;SP1;SM PA0,0,100,0;").size(), 0u);
  EXPECT_EQ(strokes("IN;SP1;SM\xc8PA0,0,100,0;").size(), 0u);
}

TEST_F(HpglLabelTest, UserCharacters) {
  // Pen up at the start; 99 lowers, -99 lifts; pairs in two grid units.
  strokes_t s = strokes("IN;SP1;" + SIZE + "PA100,100;UC0,0,99,4,8,4,-8,-99,1,1;");
  expect_same(s, {{100, 100, 100 + 8 * W, 100 + 16 * H},
                  {100 + 8 * W, 100 + 16 * H, 100 + 16 * W, 100}});
  // A pen that was down comes down again one cell on (PD; and the lift of UC
  // leave the dot of a pen lowered in place).
  s = strokes("IN;SP1;" + SIZE + "PA100,100;PD;UC99,2,0;PA300,100;");
  expect_same(s, {{100, 100, 100, 100}, {100, 100, 100 + 4 * W, 100},
                  {100 + 12 * W, 100, 300, 100}});
  // Slanted like a glyph; an odd number reports and ends the character.
  lines_t m;
  s = strokes("IN;SP1;" + SIZE + "SL1;UC99,0,4,3;", &m);
  expect_same(s, {{0, 0, 8 * H, 8 * H}});
  EXPECT_EQ(m, lines_t{"Syntax error - proceeding"});
}

TEST_F(HpglLabelTest, TickMarks) {
  // Plot window 0,0 to 10000,8000: half a per cent of 8000 is 40.
  const std::string ip = "IN;SP1;IP0,0,10000,8000;PA500,500;";
  expect_same(strokes(ip + "TL;XT;"), {{500, 460, 500, 540}});
  expect_same(strokes(ip + "YT;"), {{450, 500, 550, 500}});
  expect_same(strokes(ip + "TL2;YT;"), {{500, 500, 700, 500}});
  expect_same(strokes(ip + "TL2,1;XT;"), {{500, 420, 500, 660}});
  // The pen that was down is down again, and relative mode is kept.
  // (PD; then XT: the pen lowered and lifted in place leaves its dot.)
  expect_same(strokes(ip + "PR;PD;XT;PD100,0;"),
              {{500, 500, 500, 500}, {500, 460, 500, 540}, {500, 500, 600, 500}});
  // In user units the ticks keep their plotter size.
  expect_same(strokes("IN;SP1;IP0,0,10000,8000;SC0,100,0,80;PA5,5;XT;"), {{500, 460, 500, 540}});
}

TEST_F(HpglLabelTest, MessagesOfBadArguments) {
  struct Case {
    const char* text;
    lines_t messages;
  };
  const Case cases[] = {
      {"SI1;", {"Syntax error - proceeding"}},
      {"SR1;", {"Syntax error - proceeding"}},
      {"DI1;", {"Syntax error - proceeding"}},
      {"DR1;", {"Syntax error - proceeding"}},
      {"CP1;", {"Syntax error - proceeding"}},
      {"SI1,2,3;", {"Ignoring extra numbers of \"SI\""}},
      {"SI;SR;DI;DR;CP;SL;TL;CS;CA;SS;SA;", {}},
      {"PM0;LBA\x03PM2;", {"illegal in Polygon mode"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    lines_t m;
    strokes(std::string("IN;SP1;") + c.text, &m);
    EXPECT_EQ(m, c.messages);
  }
}

TEST_F(HpglLabelTest, LabelsObeyWindowAndPolygonMode) {
  // Clipped by the input window like any stroke: only what lies below y 50.
  strokes_t s = strokes("IN;SP1;" + SIZE + "IW0,0,1000,50;PA0,0;LBI\x03");
  ASSERT_FALSE(s.empty());
  for (auto& t : s) {
    EXPECT_LE(t.y1, 50 + 1e-9);
    EXPECT_LE(t.y2, 50 + 1e-9);
  }
  // In polygon mode the glyph's points go into the polygon buffer and are
  // edged with their pen states.
  s = strokes("IN;SP1;" + SIZE + "PA0,0;PM0;LBL\x03PM2;EP;");
  const strokes_t l = glyph_strokes(0, 'L', 0, 0);
  ASSERT_GE(s.size(), l.size());
  expect_same(strokes_t(s.begin(), s.begin() + static_cast<long>(l.size())), l);
}

TEST_F(HpglLabelTest, HostileText) {
  std::string all;
  for (int c = 0; c < 256; ++c) {
    if (c != 3) all.push_back(static_cast<char>(c));
  }
  const std::string cases[] = {
      "LB" + all + "\x03",
      "DT\xff;LB" + all + "\xff",
      "CS4;CA3;SA;LB" + all + "\x03",
      "SI-1,-1;SL-99999999999;DI-5,0;LB" + all + "\x03",
      "SI99999999999999999999.0,1;LBA\x03",
      "SR0,0;LBA\x03",
      "SM\xff;PA0,0,10,10;SM\x01;PA5,5;",
      "UC99,99999999,99999999,-99999999,99999999;",
      "UC" + std::string(5000, '1'),
      "DT",  // the file ends where the terminator should be
      "SM",
      "LB",
      "TL99999999999,-99999999999;XT;YT;",
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 24));
    strokes("IN;SP1;" + c);
  }
}

// hp2xx draws its own stroke font on the same character cell: capitals made
// of straight strokes (H L N X Z) are the same strokes, and cells, lines, slant and direction put
// them at the same places.
TEST_F(HpglLabelTest, MatchesHp2xx) {
  TARN_NEED_PROGRAM("hp2xx");
  using segment = std::tuple<long, long, long, long>;
  auto segments = [](const strokes_t& s) {
    std::set<segment> out;
    for (const hpgl_stroke& t : s) {
      if (t.x1 == t.x2 && t.y1 == t.y2) continue;
      long a = std::lround(t.x1), b = std::lround(t.y1), c = std::lround(t.x2),
           d = std::lround(t.y2);
      if (std::tie(a, b) > std::tie(c, d)) {
        std::swap(a, c);
        std::swap(b, d);
      }
      out.insert({a, b, c, d});
    }
    return out;
  };
  const char* cases[] = {
      "SI0.19,0.27;LBHLNX\x03",
      "SI0.8,1.6;LBHLNX\x03",
      "SI0.19,0.27;LBH\r\nLZ\x03",
      "SI0.19,0.27;DI0,1;LBHXZ\x03",
      "SI0.19,0.27;DI-1,0;LBHXZ\x03",
      "SI0.19,0.27;SL1;LBHXZ\x03",
      "SI0.19,0.27;CP2,1;LBHXZ\x03",
      "SI0.19,0.27;LBH\bL\x03",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const std::string text = std::string("IN;SP1;PA0,0;PD0,0;PU;PA1000,1000;") + c + "PU;";
    EXPECT_EQ(segments(strokes(text)), segments(hp2xx_strokes(text)));
  }
}

}  // namespace
