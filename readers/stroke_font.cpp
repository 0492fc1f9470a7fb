// Lookup and decoding of stroke font glyphs. The glyph data and set tables
// are in stroke_font_glyphs.cpp.

#include "readers/stroke_font.h"

#include <cstddef>

const uint8_t* stroke_glyph(int set, int ch) {
  if (set < 0 || set >= STROKE_FONT_SETS) set = 0;
  // Characters the font has no glyph for draw as a blank of one cell, so a
  // label with 8-bit text keeps its layout.
  if (ch < STROKE_FIRST_CHAR || ch > STROKE_LAST_CHAR) ch = ' ';
  return stroke_font[static_cast<std::size_t>(set)][static_cast<std::size_t>(ch - STROKE_FIRST_CHAR)];
}

int stroke_glyph_overstrike(const uint8_t* glyph) {
  return glyph[0] == STROKE_OVERSTRIKE ? 1 : 0;
}

int stroke_glyph_steps(const uint8_t* glyph) {
  int steps = 0;
  for (const uint8_t* p = glyph + 1; *p != STROKE_END; p += 3) ++steps;
  return steps;
}

stroke_step stroke_glyph_step(const uint8_t* glyph, int index) {
  if (index < 0 || index >= stroke_glyph_steps(glyph)) return {STROKE_PEN_UP, 0, 0};
  const uint8_t* p = glyph + 1 + 3 * index;
  return {p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2])};
}
