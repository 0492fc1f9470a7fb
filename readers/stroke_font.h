// The built-in stroke font that draws HPGL labels, symbols and Gerber text:
// five character sets of 96 glyphs (characters 32-127) as pen strokes on a
// font grid. Owns the glyph data and the set tables; both are constant.
//
// A glyph is a header byte (STROKE_NORMAL, or STROKE_OVERSTRIKE: the pen first
// moves back one character cell so the glyph lands on the previous character),
// then steps of three bytes (pen: 0 up, 1 down; x, y as signed bytes in grid
// units, each a move to that point of the cell) and the end byte 0xFF.
// The cell is 8 units wide and 16 high (capitals); lower case is 10 high with
// descenders to -5; marks over capitals reach 21. The advance is 12 units.
//
// Character sets: 0 the base (ASCII) set; 1 technical; 2 French/German;
// 3 Scandinavian; 4 Spanish/Latin American. Sets 1-4 are set 0 with a few
// national glyphs in place of ASCII punctuation:
//   set 1: '  overstrike diaeresis   \  right arrow   ^  up arrow
//          _  overstrike underline   `  overstrike grave
//          {  pi   |  solid block (set 0's 127)   }  root   ~  overstrike tilde
//   set 2: #  pound   '  overstrike acute   \  c cedilla   ^  overstrike circumflex
//          _  overstrike underline   `  overstrike grave
//          {  a umlaut   |  o umlaut   }  u umlaut   ~  overstrike diaeresis
//   set 3: #  pound   [  A umlaut   \  O umlaut   ]  A ring   ^  U umlaut
//          _  overstrike underline   {  a umlaut   |  o umlaut   }  u umlaut
//          ~  a ring
//   set 4: #  peseta (Pt)   '  overstrike acute   \  N tilde
//          ^  overstrike circumflex   _  overstrike underline
//          {  inverted exclamation   |  n tilde   }  inverted question   ~  overstrike tilde
// With the overstrike marks the other accented letters are built as the
// letter followed by the mark: in set 2, "e'" gives e acute and "A~" A umlaut.
#pragma once

#include <array>
#include <cstdint>

constexpr int STROKE_FONT_SETS = 5;
constexpr int STROKE_FIRST_CHAR = 32;   // space
constexpr int STROKE_LAST_CHAR = 127;   // rubout, drawn as a solid block
constexpr int STROKE_FONT_CHARS = STROKE_LAST_CHAR - STROKE_FIRST_CHAR + 1;  // 96

constexpr uint8_t STROKE_NORMAL = 0;      // header byte
constexpr uint8_t STROKE_OVERSTRIKE = 1;  // header byte: back one cell first
constexpr uint8_t STROKE_PEN_UP = 0;
constexpr uint8_t STROKE_PEN_DOWN = 1;
constexpr uint8_t STROKE_END = 0xFF;

constexpr int STROKE_CELL_WIDTH = 8;     // grid units of the glyph body
constexpr int STROKE_CELL_HEIGHT = 16;   // capital height
constexpr int STROKE_ADVANCE = 12;       // from one character to the next
constexpr int STROKE_LINE_PITCH = 32;    // from one label line to the next
constexpr int STROKE_MAX_STEPS = 32;     // no glyph has more steps than this

using stroke_glyph_table = std::array<const uint8_t*, STROKE_FONT_CHARS>;

// One table of glyph pointers per character set, indexed by character - 32.
extern const std::array<stroke_glyph_table, STROKE_FONT_SETS> stroke_font;

// The glyph of `ch` in character set `set`. A character outside 32-127 (control
// codes, 128-255, anything else) gives the space glyph, which draws nothing
// and only advances; a set outside 0-4 is taken as set 0. Never null.
const uint8_t* stroke_glyph(int set, int ch);

// Decoding of a glyph from stroke_glyph() or stroke_font (the pointer must be
// a font glyph: the walk stops only at its end byte).

// One step of a glyph.
struct stroke_step {
  int pen;  // STROKE_PEN_UP or STROKE_PEN_DOWN
  int x;
  int y;
};

// 1 when the glyph is an overstrike (it moves back one cell before drawing).
int stroke_glyph_overstrike(const uint8_t* glyph);

// Number of steps of the glyph (0 for the space).
int stroke_glyph_steps(const uint8_t* glyph);

// Step `index` (0-based) of the glyph; an index outside 0 .. steps-1 gives a
// pen-up step at (0, 0).
stroke_step stroke_glyph_step(const uint8_t* glyph, int index);
