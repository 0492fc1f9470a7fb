// Stroke font: glyph format, the known glyphs, the national sets, the lookup,
// and a rendering of every glyph (ASCII art and a PNG sheet in the build
// folder) for looking at the letter shapes.

#include "readers/stroke_font.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// The bytes of a glyph up to and including its end byte (at most a bounded
// length, so a missing end byte shows as a failed comparison, not a crash).
bytes glyph_bytes(const uint8_t* glyph) {
  bytes out;
  const size_t limit = 1 + 3 * STROKE_MAX_STEPS + 1;
  for (size_t i = 0; i < limit; ++i) {
    out.push_back(glyph[i]);
    if (i % 3 == 1 && glyph[i] == STROKE_END) break;
  }
  return out;
}

uint8_t b(int v) { return static_cast<uint8_t>(v & 0xFF); }

std::string describe(int set, int ch) {
  char text[32];
  std::snprintf(text, sizeof text, "set %d char %d '%c'", set, ch, ch);
  return text;
}

TEST(StrokeFont, EveryGlyphIsWellFormed) {
  for (int set = 0; set < STROKE_FONT_SETS; ++set) {
    for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch) {
      SCOPED_TRACE(describe(set, ch));
      const uint8_t* g = stroke_font[set][ch - STROKE_FIRST_CHAR];
      ASSERT_NE(g, nullptr);
      ASSERT_TRUE(g[0] == STROKE_NORMAL || g[0] == STROKE_OVERSTRIKE);
      int steps = 0;
      int drawn = 0;
      const uint8_t* p = g + 1;
      for (; *p != STROKE_END; p += 3, ++steps) {
        ASSERT_LT(steps, STROKE_MAX_STEPS) << "no end byte within bounds";
        ASSERT_TRUE(p[0] == STROKE_PEN_UP || p[0] == STROKE_PEN_DOWN);
        if (steps == 0) {
          EXPECT_EQ(p[0], STROKE_PEN_UP) << "first step must move, not draw";
        }
        const int x = static_cast<int8_t>(p[1]);
        const int y = static_cast<int8_t>(p[2]);
        EXPECT_TRUE(x >= 0 && x <= 8) << "x " << x;
        EXPECT_TRUE(y >= -5 && y <= 21) << "y " << y;
        drawn += p[0];
      }
      EXPECT_EQ(stroke_glyph_steps(g), steps);
      if (ch == ' ') {
        EXPECT_EQ(steps, 0);
      } else {
        EXPECT_GT(drawn, 0) << "every printable character draws something";
      }
      // A trailing pen-up move would leave the pen somewhere for nothing.
      if (steps > 0) {
        EXPECT_EQ(p[-3], STROKE_PEN_DOWN);
      }
    }
  }
}

TEST(StrokeFont, KnownGlyphsAreExact) {
  struct Case {
    int ch;
    bytes expected;
  };
  const Case cases[] = {
      {' ', {0, 0xFF}},
      {'A', {0, 0, 0, 0, 1, 4, 16, 1, 8, 0, 0, 6, 8, 1, 2, 8, 0xFF}},
      {'.', {0, 0, 0, 0, 1, 0, 2, 1, 2, 2, 1, 2, 0, 1, 0, 0, 0xFF}},
      {'_', {0, 0, 0, b(-2), 1, 8, b(-2), 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(0, c.ch));
    EXPECT_EQ(glyph_bytes(stroke_glyph(0, c.ch)), c.expected);
  }
}

TEST(StrokeFont, StepsDecodeSignedCoordinates) {
  const uint8_t* underline = stroke_glyph(0, '_');
  ASSERT_EQ(stroke_glyph_steps(underline), 2);
  const stroke_step first = stroke_glyph_step(underline, 0);
  const stroke_step second = stroke_glyph_step(underline, 1);
  EXPECT_EQ(first.pen, STROKE_PEN_UP);
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.y, -2);
  EXPECT_EQ(second.pen, STROKE_PEN_DOWN);
  EXPECT_EQ(second.x, 8);
  EXPECT_EQ(second.y, -2);
  for (int index : {-1, 2, 1000, INT_MIN, INT_MAX}) {
    const stroke_step none = stroke_glyph_step(underline, index);
    EXPECT_EQ(none.pen, STROKE_PEN_UP);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
  }
  EXPECT_EQ(stroke_glyph_steps(stroke_glyph(0, ' ')), 0);
  EXPECT_EQ(stroke_glyph_overstrike(stroke_glyph(0, 'A')), 0);
  EXPECT_EQ(stroke_glyph_overstrike(stroke_glyph(2, '\'')), 1);
}

TEST(StrokeFont, NationalSetsChangeExactlyTheirCharacters) {
  const std::map<int, std::string> changed = {
      {1, "'\\^_`{|}~"},
      {2, "#'\\^_`{|}~"},
      {3, "#[\\]^_{|}~"},
      {4, "#'\\^_{|}~"},
  };
  for (const auto& [set, chars] : changed) {
    for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch) {
      SCOPED_TRACE(describe(set, ch));
      const bool replaced = chars.find(static_cast<char>(ch)) != std::string::npos;
      if (replaced) {
        EXPECT_NE(stroke_glyph(set, ch), stroke_glyph(0, ch));
        EXPECT_NE(glyph_bytes(stroke_glyph(set, ch)), glyph_bytes(stroke_glyph(0, ch)));
      } else {
        EXPECT_EQ(stroke_glyph(set, ch), stroke_glyph(0, ch));
      }
    }
  }
}

TEST(StrokeFont, SharedReplacementGlyphs) {
  struct Same {
    int set_a, ch_a, set_b, ch_b;
  };
  const Same same[] = {
      {2, '#', 3, '#'},  {2, '\'', 4, '\''}, {2, '^', 4, '^'}, {1, '_', 2, '_'},
      {1, '_', 3, '_'},  {1, '_', 4, '_'},   {1, '`', 2, '`'}, {2, '{', 3, '{'},
      {2, '|', 3, '|'},  {2, '}', 3, '}'},   {1, '\'', 2, '~'}, {1, '~', 4, '~'},
      {1, '|', 0, 127},
  };
  for (const Same& s : same) {
    SCOPED_TRACE(describe(s.set_a, s.ch_a) + " / " + describe(s.set_b, s.ch_b));
    EXPECT_EQ(stroke_glyph(s.set_a, s.ch_a), stroke_glyph(s.set_b, s.ch_b));
  }
  // The national underline is the base underline drawn over the character
  // before it.
  const bytes base = glyph_bytes(stroke_glyph(0, '_'));
  bytes overstrike = glyph_bytes(stroke_glyph(1, '_'));
  EXPECT_EQ(overstrike[0], STROKE_OVERSTRIKE);
  overstrike[0] = STROKE_NORMAL;
  EXPECT_EQ(overstrike, base);

  // Everything else is a glyph of its own: 25 in all.
  std::set<const uint8_t*> base_glyphs(stroke_font[0].begin(), stroke_font[0].end());
  std::set<const uint8_t*> national;
  for (int set = 1; set < STROKE_FONT_SETS; ++set)
    for (const uint8_t* g : stroke_font[set])
      if (!base_glyphs.count(g)) national.insert(g);
  EXPECT_EQ(national.size(), 25u);
}

TEST(StrokeFont, OverstrikeMarksSitAboveOrBelowTheLetter) {
  // A mark drawn back over the previous character must not cross the body of
  // a capital: strictly above 16 or below the baseline.
  for (int set = 1; set < STROKE_FONT_SETS; ++set) {
    for (const uint8_t* g : stroke_font[set]) {
      if (!stroke_glyph_overstrike(g)) continue;
      for (int i = 0; i < stroke_glyph_steps(g); ++i) {
        const int y = stroke_glyph_step(g, i).y;
        EXPECT_TRUE(y > 16 || y < 0) << "set " << set << " y " << y;
      }
    }
  }
  for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch)
    EXPECT_EQ(stroke_glyph_overstrike(stroke_glyph(0, ch)), 0) << describe(0, ch);
}

TEST(StrokeFont, LettersAndDigitsKeepTheirLines) {
  // Bottom and top of the drawn strokes, per class of character.
  struct Case {
    const char* chars;
    int bottom, top;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 16},
      {"acemnorsuvwxz", 0, 10},
      {"bdfhkl", 0, 16},
      {"t", 0, 15},
      {"i", 0, 14},
      {"gpqy", -5, 10},
      {"j", -5, 14},
  };
  for (const Case& c : cases) {
    for (const char* p = c.chars; *p; ++p) {
      SCOPED_TRACE(describe(0, *p));
      const uint8_t* g = stroke_glyph(0, *p);
      int low = INT_MAX, high = INT_MIN;
      for (int i = 0; i < stroke_glyph_steps(g); ++i) {
        low = std::min(low, stroke_glyph_step(g, i).y);
        high = std::max(high, stroke_glyph_step(g, i).y);
      }
      EXPECT_EQ(low, c.bottom);
      EXPECT_EQ(high, c.top);
    }
  }
}

TEST(StrokeFont, LookupNeverLeavesTheTables) {
  const uint8_t* space = stroke_font[0][0];
  const int sets[] = {INT_MIN, -1000, -1, 0, 1, 2, 3, 4, 5, 9, 10, 1000, INT_MAX};
  const int chars[] = {INT_MIN, -129, -1, 0, 3, 10, 31, 32, 65, 127, 128, 200, 255, 256, INT_MAX};
  for (int set : sets) {
    for (int ch : chars) {
      SCOPED_TRACE(describe(set, ch));
      const uint8_t* g = stroke_glyph(set, ch);
      ASSERT_NE(g, nullptr);
      const int table = (set >= 0 && set < STROKE_FONT_SETS) ? set : 0;
      if (ch >= STROKE_FIRST_CHAR && ch <= STROKE_LAST_CHAR)
        EXPECT_EQ(g, stroke_font[table][ch - STROKE_FIRST_CHAR]);
      else
        EXPECT_EQ(g, space);
    }
  }
  for (int ch = -300; ch < 600; ++ch)
    for (int set = -2; set < 8; ++set) ASSERT_NE(stroke_glyph(set, ch), nullptr);
}

// ---- rendering -------------------------------------------------------------

// A raster of font grid space: `scale` pixels per unit across and `scale_y`
// up, with (left, top) the grid point of the top-left pixel.
struct raster {
  int left, top, scale_x, scale_y, pen;
  int width, height;
  std::vector<uint8_t> cells;

  raster(int left_, int top_, int units_wide, int units_high, int sx, int sy, int pen_radius)
      : left(left_), top(top_), scale_x(sx), scale_y(sy), pen(pen_radius),
        width(units_wide * sx + 1), height(units_high * sy + 1),
        cells(static_cast<size_t>(width * height), 0) {}

  uint8_t& at(int x, int y) { return cells[static_cast<size_t>(y * width + x)]; }

  void dot(int cx, int cy) {
    for (int dy = -pen; dy <= pen; ++dy)
      for (int dx = -pen; dx <= pen; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (dx * dx + dy * dy <= pen * pen && x >= 0 && x < width && y >= 0 && y < height)
          at(x, y) = 1;
      }
  }
  void line(int x0, int y0, int x1, int y1) {
    const int ax = (x0 - left) * scale_x, ay = (top - y0) * scale_y;
    const int bx = (x1 - left) * scale_x, by = (top - y1) * scale_y;
    const int n = std::max({std::abs(bx - ax), std::abs(by - ay), 1});
    for (int i = 0; i <= n; ++i) dot(ax + (bx - ax) * i / n, ay + (by - ay) * i / n);
  }
  // Draws the glyph with its cell origin at (ox, oy), as a plotter would:
  // the pen starts up at the origin.
  void glyph(const uint8_t* g, int ox, int oy) {
    int x = ox, y = oy;
    for (int i = 0; i < stroke_glyph_steps(g); ++i) {
      const stroke_step s = stroke_glyph_step(g, i);
      if (s.pen == STROKE_PEN_DOWN) line(x, y, ox + s.x, oy + s.y);
      x = ox + s.x;
      y = oy + s.y;
    }
  }
  // A line of text in one set, a cell of 12 units per character; an
  // overstrike glyph lands on the character before it.
  void label(int set, const char* text, int ox, int oy) {
    int x = ox;
    for (const char* p = text; *p; ++p) {
      const uint8_t* g = stroke_glyph(set, static_cast<unsigned char>(*p));
      const int start = stroke_glyph_overstrike(g) ? x - STROKE_ADVANCE : x;
      glyph(g, start, oy);
      x = start + STROKE_ADVANCE;
    }
  }
  // Grey pixels of an image: strokes black, the baseline, x-height and
  // capital height of every text line `pitch` units apart in light grey.
  std::vector<uint8_t> grey(int pitch, int first_baseline) const {
    std::vector<uint8_t> out(cells.size(), 255);
    for (int y = 0; y < height; ++y) {
      const int gy = top - y / scale_y;
      const int rel = ((gy - first_baseline) % pitch + pitch) % pitch;
      const bool guide = y % scale_y == 0 && (rel == 0 || rel == 10 || rel == 16);
      for (int x = 0; x < width; ++x) {
        const size_t i = static_cast<size_t>(y * width + x);
        out[i] = cells[i] ? 0 : guide ? 200 : 255;
      }
    }
    return out;
  }
};

// Glyph cells cover x -2..10 and y -6..22.
constexpr int CELL_LEFT = -2, CELL_TOP = 22, CELL_UNITS_WIDE = 12, CELL_UNITS_HIGH = 28;

std::string ascii_art(const uint8_t* g) {
  raster r(CELL_LEFT, CELL_TOP, CELL_UNITS_WIDE, CELL_UNITS_HIGH, 2, 1, 0);
  r.glyph(g, 0, 0);
  std::string out;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) out += r.at(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& grey) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&grey[static_cast<size_t>(y * width)]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

std::string output_path(const char* name) { return std::string(TARN_BIN_DIR) + "/../tests/" + name; }

TEST(StrokeFontRendering, EveryBaseGlyphLooksDifferent) {
  std::map<std::string, int> seen;
  for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch) {
    auto [it, fresh] = seen.emplace(ascii_art(stroke_glyph(0, ch)), ch);
    EXPECT_TRUE(fresh) << describe(0, ch) << " looks like " << describe(0, it->second);
  }
}

TEST(StrokeFontRendering, OverstrikeMarkLandsOnThePreviousLetter) {
  // "e" then the acute of set 2 is the same picture as "e" with the mark
  // drawn in its own cell; the label is one cell wide.
  raster composed(CELL_LEFT, CELL_TOP, 3 * CELL_UNITS_WIDE, CELL_UNITS_HIGH, 1, 1, 0);
  composed.label(2, "e'", 0, 0);
  raster direct(CELL_LEFT, CELL_TOP, 3 * CELL_UNITS_WIDE, CELL_UNITS_HIGH, 1, 1, 0);
  direct.glyph(stroke_glyph(2, 'e'), 0, 0);
  direct.glyph(stroke_glyph(2, '\''), 0, 0);
  EXPECT_EQ(composed.cells, direct.cells);
  for (int y = 0; y < composed.height; ++y)
    for (int x = (STROKE_ADVANCE - CELL_LEFT) * composed.scale_x; x < composed.width; ++x)
      EXPECT_EQ(composed.at(x, y), 0) << "nothing drawn in the second cell";
}

// Writes, under the build folder: ASCII art of every glyph, one PNG sheet per
// set (16 glyphs a row, replaced glyphs in place) and a PNG of sample labels.
TEST(StrokeFontRendering, WritesSheetsOfEverySet) {
  FILE* text = std::fopen(output_path("stroke_font_glyphs.txt").c_str(), "w");
  ASSERT_NE(text, nullptr);
  for (int set = 0; set < STROKE_FONT_SETS; ++set) {
    for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch) {
      const uint8_t* g = stroke_glyph(set, ch);
      if (set > 0 && g == stroke_glyph(0, ch)) continue;
      std::fprintf(text, "%s%s\n%s\n", describe(set, ch).c_str(),
                   stroke_glyph_overstrike(g) ? " (overstrike)" : "", ascii_art(g).c_str());
    }
  }
  std::fclose(text);

  const int scale = 5;
  for (int set = 0; set < STROKE_FONT_SETS; ++set) {
    raster r(CELL_LEFT, CELL_TOP, 16 * CELL_UNITS_WIDE, 6 * CELL_UNITS_HIGH, scale, scale, 1);
    for (int ch = STROKE_FIRST_CHAR; ch <= STROKE_LAST_CHAR; ++ch) {
      const int index = ch - STROKE_FIRST_CHAR;
      r.glyph(stroke_glyph(set, ch), (index % 16) * CELL_UNITS_WIDE,
              -(index / 16) * CELL_UNITS_HIGH);
    }
    char name[40];
    std::snprintf(name, sizeof name, "stroke_font_set%d.png", set);
    EXPECT_TRUE(write_png(output_path(name), r.width, r.height, r.grey(CELL_UNITS_HIGH, 0)));
  }

  struct Sample {
    int set;
    const char* text;
  };
  const Sample samples[] = {
      {0, "The quick brown fox jumps over"},
      {0, "the lazy dog. R1=4.7k, C2 (1nF)"},
      {0, "U12-3 [GND] {VCC} #42 $9 @ 5%"},
      {0, "0O 1lI| ~^`' \"x\" a*b+c/d\\e<f>"},
      {1, "x^2 \\ y; {r^2 }2; a|b; e~_"},
      {2, "Fran\\ais: e'te', la`, e^tre"},
      {2, "Gr}n, U~ber, A~rger, sch|n, M{dchen"},
      {3, "[ \\ ] ^; {ngel, H|gre, ~ngen"},
      {4, "{Ni|o! }Que'? \\ANDU #100, o'le'"},
  };
  const int lines = static_cast<int>(std::size(samples));
  raster r(CELL_LEFT, CELL_TOP, 32 * STROKE_ADVANCE, lines * CELL_UNITS_HIGH, 3, 3, 1);
  for (int i = 0; i < lines; ++i) r.label(samples[i].set, samples[i].text, 0, -i * CELL_UNITS_HIGH);
  EXPECT_TRUE(write_png(output_path("stroke_font_samples.png"), r.width, r.height,
                        r.grey(CELL_UNITS_HIGH, 0)));
}

}  // namespace
