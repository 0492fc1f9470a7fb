// Glyph strokes of the built-in stroke font: the 96 base characters and the
// national replacement glyphs, and the five character-set tables built from
// them. Coordinates are font grid units: capitals 0-16 high and 0-8 wide,
// lower case 10 high with descenders to -5, marks over capitals up to 21.

#include "readers/stroke_font.h"

#include <cstddef>

namespace {

// A step is three bytes: pen (0 up, 1 down), x, y as signed bytes.
#define STEP_BYTE(v) static_cast<uint8_t>((v) & 0xFF)
// Expands to the three bytes of one step, commas included, so a glyph is a flat byte list. A
// negative coordinate is kept in two's complement: U(0, -2) gives 0, 0, 0xFE, and
// stroke_glyph_step turns 0xFE back into -2 through int8_t.
#define U(x, y) 0, STEP_BYTE(x), STEP_BYTE(y)
// Draws from the point the step before it reached to (x, y), which is a place in the cell and not
// an offset. Each separate stroke therefore starts with a U; a D in its place would join it to the
// stroke before.
#define D(x, y) 1, STEP_BYTE(x), STEP_BYTE(y)
// The preprocessor replaces whole tokens, so these one-letter macros leave names such as g_N, g_O
// and g_E alone. They are undefined after the last glyph to keep them out of the code below.
#define N STROKE_NORMAL
#define O STROKE_OVERSTRIKE
// The walk looks for this byte only where a pen byte is due, every third byte after the header. A
// coordinate of -1 is stored as 0xFF too, as in D(5, -1) of the semicolon, and does not end the
// glyph. Without E the walk would run past the array.
#define E STROKE_END

// ---- punctuation and symbols, 32-47 -------------------------------------
constexpr uint8_t g_space[] = {N, E};
// The dot is a closed square of 2 by 2 units, which needs five steps because the last one returns
// to the first corner. The question mark and the colon use the same square.
constexpr uint8_t g_exclam[] = {N, U(4, 16), D(4, 5),
                                U(3, 0), D(3, 2), D(5, 2), D(5, 0), D(3, 0), E};
constexpr uint8_t g_dquote[] = {N, U(2, 16), D(2, 12), U(6, 16), D(6, 12), E};
// The two uprights lean one unit to the right over their height, from x 2 to 3 and from 5 to 6;
// the cross lines are level.
constexpr uint8_t g_hash[] = {N, U(2, 1), D(3, 15), U(5, 1), D(6, 15),
                              U(0, 5), D(8, 5), U(0, 11), D(8, 11), E};
// The S keeps to heights 2 to 14, so the bar from 16 to 0 stands out two units at each end.
constexpr uint8_t g_dollar[] = {N, U(8, 12), D(7, 13), D(5, 14), D(3, 14), D(1, 13), D(0, 12),
                                D(0, 10), D(1, 9), D(3, 8), D(5, 8), D(7, 7), D(8, 6),
                                D(8, 4), D(7, 3), D(5, 2), D(3, 2), D(1, 3), D(0, 4),
                                U(4, 16), D(4, 0), E};
// After the slash come two closed loops of nine steps each, the upper one at x 0-3 and the lower
// one at x 5-8. Each ends on the point where its U put the pen.
constexpr uint8_t g_percent[] = {N, U(0, 0), D(8, 16),
                                 U(1, 16), D(0, 15), D(0, 12), D(1, 11), D(2, 11), D(3, 12),
                                 D(3, 15), D(2, 16), D(1, 16),
                                 U(6, 5), D(5, 4), D(5, 1), D(6, 0), D(7, 0), D(8, 1),
                                 D(8, 4), D(7, 5), D(6, 5), E};
// One stroke without a lift: up the long diagonal from the lower right, round the upper loop, down
// across the diagonal and round the lower bowl.
constexpr uint8_t g_amp[] = {N, U(8, 0), D(1, 12), D(1, 14), D(2, 16), D(4, 16), D(5, 14),
                             D(5, 12), D(0, 5), D(0, 2), D(2, 0), D(4, 0), D(6, 2), D(8, 5), E};
constexpr uint8_t g_quote[] = {N, U(4, 16), D(4, 12), E};
// Parentheses, brackets, braces and the bar run from 18 down to -2, two units beyond a capital at
// both ends, so code that measures text height by the 16 units of a capital misses their tips.
constexpr uint8_t g_lparen[] = {N, U(6, 18), D(4, 16), D(3, 13), D(3, 3), D(4, 0), D(6, -2), E};
constexpr uint8_t g_rparen[] = {N, U(2, 18), D(4, 16), D(5, 13), D(5, 3), D(4, 0), D(2, -2), E};
constexpr uint8_t g_star[] = {N, U(4, 13), D(4, 3), U(0, 11), D(8, 5), U(0, 5), D(8, 11), E};
constexpr uint8_t g_plus[] = {N, U(4, 12), D(4, 4), U(0, 8), D(8, 8), E};
// The right side runs from (2, 2) down through the starting corner (2, 0) to (2, -1), which closes
// the square before the tail goes on to (0, -3).
constexpr uint8_t g_comma[] = {N, U(2, 0), D(0, 0), D(0, 2), D(2, 2), D(2, -1), D(0, -3), E};
constexpr uint8_t g_minus[] = {N, U(0, 8), D(8, 8), E};
constexpr uint8_t g_period[] = {N, U(0, 0), D(0, 2), D(2, 2), D(2, 0), D(0, 0), E};
constexpr uint8_t g_slash[] = {N, U(0, 0), D(8, 16), E};

// ---- digits, 48-57 --------------------------------------------------------
constexpr uint8_t g_0[] = {N, U(3, 0), D(2, 1), D(1, 3), D(1, 13), D(2, 15), D(3, 16), D(5, 16),
                           D(6, 15), D(7, 13), D(7, 3), D(6, 1), D(5, 0), D(3, 0), E};
constexpr uint8_t g_1[] = {N, U(1, 12), D(4, 16), D(4, 0), U(1, 0), D(7, 0), E};
constexpr uint8_t g_2[] = {N, U(0, 13), D(1, 15), D(3, 16), D(5, 16), D(7, 15), D(8, 13),
                           D(8, 11), D(7, 9), D(0, 0), D(8, 0), E};
// The upper part ends at the tip of the middle bar, (3, 9), so the pen is lifted back to the
// junction at (6, 9) to start the lower bowl.
constexpr uint8_t g_3[] = {N, U(0, 14), D(2, 16), D(6, 16), D(8, 14), D(8, 11), D(6, 9),
                           D(3, 9), U(6, 9), D(8, 7), D(8, 2), D(6, 0), D(2, 0), D(0, 2), E};
constexpr uint8_t g_4[] = {N, U(6, 0), D(6, 16), D(0, 5), D(8, 5), E};
constexpr uint8_t g_5[] = {N, U(8, 16), D(0, 16), D(0, 9), D(2, 10), D(5, 10), D(7, 9),
                           D(8, 7), D(8, 3), D(7, 1), D(5, 0), D(2, 0), D(0, 2), E};
constexpr uint8_t g_6[] = {N, U(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 12), D(0, 4),
                           D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 4), D(8, 6), D(7, 9),
                           D(5, 10), D(3, 10), D(1, 9), D(0, 7), E};
constexpr uint8_t g_7[] = {N, U(0, 16), D(8, 16), D(3, 0), E};
// Drawn without a lift. The upper loop closes along the waist from (5, 9) to (3, 9), and the lower
// loop leaves from there and ends at (5, 9), so the waist is drawn once and serves both.
constexpr uint8_t g_8[] = {N, U(3, 9), D(1, 10), D(1, 14), D(3, 16), D(5, 16), D(7, 14),
                           D(7, 10), D(5, 9), D(3, 9), D(1, 8), D(0, 6), D(0, 3), D(1, 1),
                           D(3, 0), D(5, 0), D(7, 1), D(8, 3), D(8, 6), D(7, 8), D(5, 9), E};
// The 6 turned by half a circle, point for point in the same order: (x, y) becomes (8 - x, 16 -
// y). The first point of the 6, (7, 15), gives (1, 1) here, and its last, (0, 7), gives (8, 9). A
// change to one shape has to be carried over to the other to keep the pair alike.
constexpr uint8_t g_9[] = {N, U(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 4), D(8, 12),
                           D(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 12), D(0, 10),
                           D(1, 7), D(3, 6), D(5, 6), D(7, 7), D(8, 9), E};

// ---- punctuation, 58-64 ----------------------------------------------------
constexpr uint8_t g_colon[] = {N, U(3, 0), D(3, 2), D(5, 2), D(5, 0), D(3, 0),
                               U(3, 8), D(3, 10), D(5, 10), D(5, 8), D(3, 8), E};
// The lower part is the comma moved three units to the right, (0, -3) becoming (3, -3), so that it
// stands under the centred dot, which is the colon's upper one.
constexpr uint8_t g_semicolon[] = {N, U(5, 0), D(3, 0), D(3, 2), D(5, 2), D(5, -1), D(3, -3),
                                   U(3, 8), D(3, 10), D(5, 10), D(5, 8), D(3, 8), E};
constexpr uint8_t g_less[] = {N, U(8, 14), D(0, 8), D(8, 2), E};
constexpr uint8_t g_equal[] = {N, U(0, 11), D(8, 11), U(0, 5), D(8, 5), E};
// The mirror image of g_less, with x replaced by 8 - x.
constexpr uint8_t g_greater[] = {N, U(0, 14), D(8, 8), D(0, 2), E};
constexpr uint8_t g_question[] = {N, U(0, 13), D(1, 15), D(3, 16), D(5, 16), D(7, 15), D(8, 13),
                                  D(8, 11), D(7, 9), D(4, 7), D(4, 5),
                                  U(3, 0), D(3, 2), D(5, 2), D(5, 0), D(3, 0), E};
// The inner ring is left open on its right, from (6, 10) to (6, 6); the second stroke closes it on
// its way down from (6, 11) and goes on into the outer ring. With 22 steps it must still fit
// STROKE_MAX_STEPS, as must any glyph that is extended.
constexpr uint8_t g_at[] = {N, U(6, 10), D(5, 11), D(3, 11), D(2, 10), D(2, 6), D(3, 5),
                            D(5, 5), D(6, 6), U(6, 11), D(6, 6), D(7, 5), D(8, 6), D(8, 13),
                            D(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 13), D(0, 3), D(1, 1),
                            D(3, 0), D(7, 0), E};

// ---- capitals, 65-90 ---------------------------------------------------------
constexpr uint8_t g_A[] = {N, U(0, 0), D(4, 16), D(8, 0), U(6, 8), D(2, 8), E};
constexpr uint8_t g_B[] = {N, U(0, 0), D(0, 16), D(5, 16), D(7, 14), D(7, 10), D(5, 8),
                           D(0, 8), U(5, 8), D(7, 7), D(8, 5), D(8, 3), D(7, 1), D(5, 0),
                           D(0, 0), E};
constexpr uint8_t g_C[] = {N, U(8, 13), D(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 12),
                           D(0, 4), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3), E};
constexpr uint8_t g_D[] = {N, U(0, 0), D(0, 16), D(4, 16), D(6, 15), D(7, 14), D(8, 11),
                           D(8, 5), D(7, 2), D(6, 1), D(4, 0), D(0, 0), E};
constexpr uint8_t g_E[] = {N, U(8, 16), D(0, 16), D(0, 0), D(8, 0), U(0, 8), D(5, 8), E};
constexpr uint8_t g_F[] = {N, U(8, 16), D(0, 16), D(0, 0), U(0, 8), D(5, 8), E};
// The twelve steps of g_C, then up to (8, 7) and in to (5, 7) for the bar.
constexpr uint8_t g_G[] = {N, U(8, 13), D(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 12),
                           D(0, 4), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3), D(8, 7),
                           D(5, 7), E};
constexpr uint8_t g_H[] = {N, U(0, 0), D(0, 16), U(8, 16), D(8, 0), U(0, 8), D(8, 8), E};
constexpr uint8_t g_I[] = {N, U(2, 16), D(6, 16), U(4, 16), D(4, 0), U(2, 0), D(6, 0), E};
constexpr uint8_t g_J[] = {N, U(8, 16), D(8, 3), D(7, 1), D(5, 0), D(3, 0), D(1, 1), D(0, 3),
                           D(0, 5), E};
constexpr uint8_t g_K[] = {N, U(0, 0), D(0, 16), U(8, 16), D(0, 6), U(3, 9), D(8, 0), E};
constexpr uint8_t g_L[] = {N, U(0, 16), D(0, 0), D(8, 0), E};
constexpr uint8_t g_M[] = {N, U(0, 0), D(0, 16), D(4, 8), D(8, 16), D(8, 0), E};
constexpr uint8_t g_N[] = {N, U(0, 0), D(0, 16), D(8, 0), D(8, 16), E};
constexpr uint8_t g_O[] = {N, U(3, 0), D(1, 1), D(0, 4), D(0, 12), D(1, 15), D(3, 16), D(5, 16),
                           D(7, 15), D(8, 12), D(8, 4), D(7, 1), D(5, 0), D(3, 0), E};
constexpr uint8_t g_P[] = {N, U(0, 0), D(0, 16), D(5, 16), D(7, 15), D(8, 13), D(8, 10),
                           D(7, 8), D(5, 7), D(0, 7), E};
// The thirteen steps of g_O and then the tail. Glyphs do not refer to each other, so a change to
// the O has to be repeated here and in g_O_diaeresis.
constexpr uint8_t g_Q[] = {N, U(3, 0), D(1, 1), D(0, 4), D(0, 12), D(1, 15), D(3, 16), D(5, 16),
                           D(7, 15), D(8, 12), D(8, 4), D(7, 1), D(5, 0), D(3, 0),
                           U(5, 4), D(8, 0), E};
// The nine steps of g_P and then the leg, which starts at (4, 7) on the line that closes the bowl.
constexpr uint8_t g_R[] = {N, U(0, 0), D(0, 16), D(5, 16), D(7, 15), D(8, 13), D(8, 10),
                           D(7, 8), D(5, 7), D(0, 7), U(4, 7), D(8, 0), E};
constexpr uint8_t g_S[] = {N, U(8, 13), D(7, 15), D(5, 16), D(3, 16), D(1, 15), D(0, 13),
                           D(0, 11), D(1, 9), D(3, 8), D(5, 8), D(7, 7), D(8, 5), D(8, 3),
                           D(7, 1), D(5, 0), D(3, 0), D(1, 1), D(0, 3), E};
constexpr uint8_t g_T[] = {N, U(0, 16), D(8, 16), U(4, 16), D(4, 0), E};
constexpr uint8_t g_U[] = {N, U(0, 16), D(0, 4), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 4),
                           D(8, 16), E};
constexpr uint8_t g_V[] = {N, U(0, 16), D(4, 0), D(8, 16), E};
constexpr uint8_t g_W[] = {N, U(0, 16), D(2, 0), D(4, 10), D(6, 0), D(8, 16), E};
constexpr uint8_t g_X[] = {N, U(0, 0), D(8, 16), U(0, 16), D(8, 0), E};
// The lift goes back to (4, 8), where the arms meet, so the stem starts exactly on the junction.
constexpr uint8_t g_Y[] = {N, U(0, 16), D(4, 8), D(8, 16), U(4, 8), D(4, 0), E};
constexpr uint8_t g_Z[] = {N, U(0, 16), D(8, 16), D(0, 0), D(8, 0), E};

// ---- brackets and marks, 91-96 ---------------------------------------------
constexpr uint8_t g_lbracket[] = {N, U(6, 18), D(3, 18), D(3, -2), D(6, -2), E};
constexpr uint8_t g_backslash[] = {N, U(0, 16), D(8, 0), E};
constexpr uint8_t g_rbracket[] = {N, U(2, 18), D(5, 18), D(5, -2), D(2, -2), E};
constexpr uint8_t g_caret[] = {N, U(1, 12), D(4, 16), D(7, 12), E};
// As wide as the cell body, 8 units, while characters are 12 apart, so a row of underlines shows
// gaps of 4 units. os_underline has the same stroke with the overstrike header.
constexpr uint8_t g_underline[] = {N, U(0, -2), D(8, -2), E};
constexpr uint8_t g_grave[] = {N, U(3, 16), D(5, 13), E};

// ---- lower case, 97-122 ----------------------------------------------------
constexpr uint8_t g_a[] = {N, U(1, 9), D(3, 10), D(6, 10), D(8, 8), D(8, 0),
                           U(8, 6), D(3, 6), D(1, 5), D(0, 3), D(1, 1), D(3, 0), D(5, 0),
                           D(8, 2), E};
// The bowl is left open between (0, 7) and (0, 3), where the stem already runs. The p uses the
// same bowl with a stem from 10 to -5, and d, g and q use its mirror image, x replaced by 8 - x.
constexpr uint8_t g_b[] = {N, U(0, 16), D(0, 0), U(0, 7), D(1, 9), D(3, 10), D(5, 10), D(7, 9),
                           D(8, 7), D(8, 3), D(7, 1), D(5, 0), D(3, 0), D(1, 1), D(0, 3), E};
constexpr uint8_t g_c[] = {N, U(8, 8), D(7, 9), D(5, 10), D(3, 10), D(1, 9), D(0, 7), D(0, 3),
                           D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 2), E};
constexpr uint8_t g_d[] = {N, U(8, 16), D(8, 0), U(8, 7), D(7, 9), D(5, 10), D(3, 10), D(1, 9),
                           D(0, 7), D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3), E};
constexpr uint8_t g_e[] = {N, U(0, 5), D(8, 5), D(8, 7), D(7, 9), D(5, 10), D(3, 10), D(1, 9),
                           D(0, 7), D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 2), E};
constexpr uint8_t g_f[] = {N, U(8, 15), D(6, 16), D(5, 16), D(3, 15), D(2, 13), D(2, 0),
                           U(0, 10), D(6, 10), E};
// The first stroke is the stem with the hook, down to the descender depth of -5; the second is the
// bowl of the d, unchanged.
constexpr uint8_t g_g[] = {N, U(8, 10), D(8, -2), D(7, -4), D(5, -5), D(3, -5), D(1, -4),
                           U(8, 7), D(7, 9), D(5, 10), D(3, 10), D(1, 9), D(0, 7), D(0, 3),
                           D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3), E};
constexpr uint8_t g_h[] = {N, U(0, 16), D(0, 0), U(0, 7), D(1, 9), D(3, 10), D(5, 10), D(7, 9),
                           D(8, 7), D(8, 0), E};
// The dot is a stroke one unit high, from 13 to 14, so it has a length to draw; the dots of the
// diaeresis marks are made the same way.
constexpr uint8_t g_i[] = {N, U(4, 10), D(4, 0), U(4, 13), D(4, 14), E};
constexpr uint8_t g_j[] = {N, U(5, 10), D(5, -3), D(4, -5), D(2, -5), D(0, -4),
                           U(5, 13), D(5, 14), E};
constexpr uint8_t g_k[] = {N, U(0, 16), D(0, 0), U(8, 10), D(0, 3), U(3, 5), D(8, 0), E};
constexpr uint8_t g_l[] = {N, U(4, 16), D(4, 0), E};
constexpr uint8_t g_m[] = {N, U(0, 0), D(0, 10), U(0, 8), D(1, 10), D(3, 10), D(4, 8), D(4, 0),
                           U(4, 8), D(5, 10), D(7, 10), D(8, 8), D(8, 0), E};
constexpr uint8_t g_n[] = {N, U(0, 10), D(0, 0), U(0, 7), D(1, 9), D(3, 10), D(5, 10), D(7, 9),
                           D(8, 7), D(8, 0), E};
constexpr uint8_t g_o[] = {N, U(3, 0), D(1, 1), D(0, 3), D(0, 7), D(1, 9), D(3, 10), D(5, 10),
                           D(7, 9), D(8, 7), D(8, 3), D(7, 1), D(5, 0), D(3, 0), E};
constexpr uint8_t g_p[] = {N, U(0, 10), D(0, -5), U(0, 7), D(1, 9), D(3, 10), D(5, 10), D(7, 9),
                           D(8, 7), D(8, 3), D(7, 1), D(5, 0), D(3, 0), D(1, 1), D(0, 3), E};
constexpr uint8_t g_q[] = {N, U(8, 10), D(8, -5), U(8, 7), D(7, 9), D(5, 10), D(3, 10), D(1, 9),
                           D(0, 7), D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3), E};
constexpr uint8_t g_r[] = {N, U(0, 10), D(0, 0), U(0, 6), D(2, 9), D(4, 10), D(7, 10), D(8, 9), E};
constexpr uint8_t g_s[] = {N, U(8, 8), D(7, 9), D(5, 10), D(3, 10), D(1, 9), D(0, 8), D(1, 6),
                           D(3, 5), D(5, 5), D(7, 4), D(8, 2), D(7, 1), D(5, 0), D(3, 0),
                           D(1, 1), D(0, 2), E};
constexpr uint8_t g_t[] = {N, U(3, 15), D(3, 2), D(4, 0), D(6, 0), D(7, 1), U(0, 10), D(6, 10), E};
constexpr uint8_t g_u[] = {N, U(0, 10), D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 3),
                           U(8, 10), D(8, 0), E};
constexpr uint8_t g_v[] = {N, U(0, 10), D(4, 0), D(8, 10), E};
constexpr uint8_t g_w[] = {N, U(0, 10), D(2, 0), D(4, 7), D(6, 0), D(8, 10), E};
constexpr uint8_t g_x[] = {N, U(0, 10), D(8, 0), U(0, 0), D(8, 10), E};
// The long arm from (8, 10) to (2, -5) falls 15 units over 6, so at height 0 it is at x 4 and
// passes through the end of the short arm, (4, 0). Changing either end of it breaks that join.
constexpr uint8_t g_y[] = {N, U(0, 10), D(4, 0), U(8, 10), D(2, -5), D(0, -5), E};
constexpr uint8_t g_z[] = {N, U(0, 10), D(8, 10), D(0, 0), D(8, 0), E};

// ---- braces, bar, tilde and rubout, 123-127 ---------------------------------
constexpr uint8_t g_lbrace[] = {N, U(6, 18), D(4, 17), D(4, 10), D(2, 8), D(4, 6), D(4, -1),
                                D(6, -2), E};
constexpr uint8_t g_bar[] = {N, U(4, 18), D(4, -2), E};
// The mirror image of g_lbrace about x 4: the point at (2, 8) becomes (6, 8), and the ends move
// from x 6 to x 2.
constexpr uint8_t g_rbrace[] = {N, U(2, 18), D(4, 17), D(4, 10), D(6, 8), D(4, 6), D(4, -1),
                                D(2, -2), E};
// The same wave serves at other heights: raised by 8 units in os_tilde and g_N_tilde, and by 2 in
// g_n_tilde.
constexpr uint8_t g_tilde[] = {N, U(0, 10), D(2, 12), D(3, 12), D(5, 10), D(6, 10), D(8, 12), E};
// Rubout (DEL) is shown as a solid block, drawn as a close zigzag.
constexpr uint8_t g_rubout[] = {N, U(0, 0), D(8, 0), D(8, 2), D(0, 2), D(0, 4), D(8, 4), D(8, 6),
                                D(0, 6), D(0, 8), D(8, 8), D(8, 10), D(0, 10), D(0, 12),
                                D(8, 12), D(8, 14), D(0, 14), D(0, 16), D(8, 16), E};

// ---- national and technical replacement glyphs -----------------------------
// Overstrike marks are drawn over the character before them, high enough to
// clear a capital.
constexpr uint8_t os_acute[] = {O, U(3, 17), D(6, 20), E};
constexpr uint8_t os_grave[] = {O, U(2, 20), D(5, 17), E};
constexpr uint8_t os_circumflex[] = {O, U(1, 17), D(4, 20), D(7, 17), E};
// Starts at 18, two units above a capital, with its dots at x 2 and x 6, even about the middle of
// the cell.
constexpr uint8_t os_diaeresis[] = {O, U(2, 18), D(2, 19), U(6, 18), D(6, 19), E};
constexpr uint8_t os_tilde[] = {O, U(0, 18), D(2, 20), D(3, 20), D(5, 18), D(6, 18), D(8, 20), E};
constexpr uint8_t os_underline[] = {O, U(0, -2), D(8, -2), E};

constexpr uint8_t g_pound[] = {N, U(7, 15), D(6, 16), D(4, 16), D(3, 15), D(2, 13), D(2, 3),
                               D(1, 1), D(0, 0), D(8, 0), U(0, 8), D(6, 8), E};
// Two letters share one cell: a P narrowed to x 0-5 and a small t with its stem at x 7. It takes
// the advance of a single character.
constexpr uint8_t g_peseta[] = {N, U(0, 0), D(0, 16), D(3, 16), D(5, 14), D(5, 11), D(3, 9),
                                D(0, 9), U(7, 12), D(7, 1), D(8, 0), U(5, 8), D(8, 8), E};
// The head is one stroke through the tip: from (5, 11) to (8, 8), where the shaft ended, and back
// to (5, 5). g_arrow_up is built alike around (4, 16).
constexpr uint8_t g_arrow_right[] = {N, U(0, 8), D(8, 8), U(5, 11), D(8, 8), D(5, 5), E};
constexpr uint8_t g_arrow_up[] = {N, U(4, 0), D(4, 16), U(1, 13), D(4, 16), D(7, 13), E};
constexpr uint8_t g_pi[] = {N, U(0, 9), D(1, 10), D(8, 10), U(2, 10), D(2, 0),
                            U(6, 10), D(6, 1), D(7, 0), E};
constexpr uint8_t g_root[] = {N, U(0, 7), D(1, 8), D(3, 0), D(7, 16), D(8, 16), E};
// The twelve steps of g_c, then a hook from (4, 0) on the baseline down to -4, which stays within
// the descender depth of -5.
constexpr uint8_t g_c_cedilla[] = {N, U(8, 8), D(7, 9), D(5, 10), D(3, 10), D(1, 9), D(0, 7),
                                   D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1), D(8, 2),
                                   U(4, 0), D(4, -1), D(6, -2), D(6, -3), D(5, -4), D(3, -4), E};
// The strokes of g_A followed by those of os_diaeresis, but with the normal header, so the letter
// takes one character in the text instead of a letter and a mark. The strokes are copies: a change
// to g_A has to be made here and in g_A_ring too.
constexpr uint8_t g_A_diaeresis[] = {N, U(0, 0), D(4, 16), D(8, 0), U(6, 8), D(2, 8),
                                     U(2, 18), D(2, 19), U(6, 18), D(6, 19), E};
constexpr uint8_t g_O_diaeresis[] = {N, U(3, 0), D(1, 1), D(0, 4), D(0, 12), D(1, 15), D(3, 16),
                                     D(5, 16), D(7, 15), D(8, 12), D(8, 4), D(7, 1), D(5, 0),
                                     D(3, 0), U(2, 18), D(2, 19), U(6, 18), D(6, 19), E};
constexpr uint8_t g_U_diaeresis[] = {N, U(0, 16), D(0, 4), D(1, 1), D(3, 0), D(5, 0), D(7, 1),
                                     D(8, 4), D(8, 16), U(2, 18), D(2, 19), U(6, 18), D(6, 19), E};
// The ring is a closed loop of nine steps, x 2 to 6 and y 17 to 20, one unit clear of the apex at
// 16.
constexpr uint8_t g_A_ring[] = {N, U(0, 0), D(4, 16), D(8, 0), U(6, 8), D(2, 8),
                                U(3, 17), D(2, 18), D(2, 19), D(3, 20), D(5, 20), D(6, 19),
                                D(6, 18), D(5, 17), D(3, 17), E};
constexpr uint8_t g_N_tilde[] = {N, U(0, 0), D(0, 16), D(8, 0), D(8, 16),
                                 U(0, 18), D(2, 20), D(3, 20), D(5, 18), D(6, 18), D(8, 20), E};
// The thirteen steps of g_a and the two dots, here at 13-14 instead of 18-19: five units lower
// than over a capital, since the letter ends at 10.
constexpr uint8_t g_a_diaeresis[] = {N, U(1, 9), D(3, 10), D(6, 10), D(8, 8), D(8, 0),
                                     U(8, 6), D(3, 6), D(1, 5), D(0, 3), D(1, 1), D(3, 0),
                                     D(5, 0), D(8, 2), U(2, 13), D(2, 14), U(6, 13), D(6, 14), E};
constexpr uint8_t g_o_diaeresis[] = {N, U(3, 0), D(1, 1), D(0, 3), D(0, 7), D(1, 9), D(3, 10),
                                     D(5, 10), D(7, 9), D(8, 7), D(8, 3), D(7, 1), D(5, 0),
                                     D(3, 0), U(2, 13), D(2, 14), U(6, 13), D(6, 14), E};
constexpr uint8_t g_u_diaeresis[] = {N, U(0, 10), D(0, 3), D(1, 1), D(3, 0), D(5, 0), D(7, 1),
                                     D(8, 3), U(8, 10), D(8, 0),
                                     U(2, 13), D(2, 14), U(6, 13), D(6, 14), E};
// g_a with the ring of g_A_ring lowered by five units, from 17-20 to 12-15, which leaves two units
// above the letter.
constexpr uint8_t g_a_ring[] = {N, U(1, 9), D(3, 10), D(6, 10), D(8, 8), D(8, 0),
                                U(8, 6), D(3, 6), D(1, 5), D(0, 3), D(1, 1), D(3, 0), D(5, 0),
                                D(8, 2), U(3, 12), D(2, 13), D(2, 14), D(3, 15), D(5, 15),
                                D(6, 14), D(6, 13), D(5, 12), D(3, 12), E};
constexpr uint8_t g_n_tilde[] = {N, U(0, 10), D(0, 0), U(0, 7), D(1, 9), D(3, 10), D(5, 10),
                                 D(7, 9), D(8, 7), D(8, 0),
                                 U(0, 12), D(2, 14), D(3, 14), D(5, 12), D(6, 12), D(8, 14), E};
// g_exclam turned upside down about height 5.5, y becoming 11 - y: the stem from 16 to 5 now runs
// from -5 to 6, and the dot moves from 0-2 to 9-11. The glyph thus hangs to the descender depth.
constexpr uint8_t g_exclam_inverted[] = {N, U(4, 6), D(4, -5),
                                         U(3, 9), D(3, 11), D(5, 11), D(5, 9), D(3, 9), E};
// g_question turned by half a circle, (x, y) becoming (8 - x, 11 - y): its start (0, 13) gives (8,
// -2), and the end of its hook (4, 5) gives (4, 6).
constexpr uint8_t g_question_inverted[] = {N, U(8, -2), D(7, -4), D(5, -5), D(3, -5), D(1, -4),
                                           D(0, -2), D(0, 0), D(1, 2), D(4, 4), D(4, 6),
                                           U(3, 9), D(3, 11), D(5, 11), D(5, 9), D(3, 9), E};

#undef U
#undef D
#undef N
#undef O
#undef E
#undef STEP_BYTE

// The place in the list is the character code less 32, eight to a row: 'A' is 65, so index 33, the
// second entry of the fifth row. An entry left out would shift the later characters by one and
// leave the last pointer null, which the decoding functions would then read through.
constexpr stroke_glyph_table base_set = {
    g_space,  g_exclam,    g_dquote,  g_hash,      g_dollar,    g_percent, g_amp,     g_quote,
    g_lparen, g_rparen,    g_star,    g_plus,      g_comma,     g_minus,   g_period,  g_slash,
    g_0,      g_1,         g_2,       g_3,         g_4,         g_5,       g_6,       g_7,
    g_8,      g_9,         g_colon,   g_semicolon, g_less,      g_equal,   g_greater, g_question,
    g_at,     g_A,         g_B,       g_C,         g_D,         g_E,       g_F,       g_G,
    g_H,      g_I,         g_J,       g_K,         g_L,         g_M,       g_N,       g_O,
    g_P,      g_Q,         g_R,       g_S,         g_T,         g_U,       g_V,       g_W,
    g_X,      g_Y,         g_Z,       g_lbracket,  g_backslash, g_rbracket, g_caret,  g_underline,
    g_grave,  g_a,         g_b,       g_c,         g_d,         g_e,       g_f,       g_g,
    g_h,      g_i,         g_j,       g_k,         g_l,         g_m,       g_n,       g_o,
    g_p,      g_q,         g_r,       g_s,         g_t,         g_u,       g_v,       g_w,
    g_x,      g_y,         g_z,       g_lbrace,    g_bar,       g_rbrace,  g_tilde,   g_rubout,
};

// One character of a national set and the glyph it shows in place of the ASCII one. The character
// must lie in 32-127, as it is turned into a table index.
struct replacement {
  char ch;
  const uint8_t* glyph;
};

// Set 1, technical: arrows, pi, root, a solid block for the bar, and the
// overstrike diaeresis, grave, tilde and underline.
constexpr replacement set1_changes[] = {
    {'\'', os_diaeresis}, {'\\', g_arrow_right}, {'^', g_arrow_up},
    {'_', os_underline},  {'`', os_grave},       {'{', g_pi},
    {'|', g_rubout},      {'}', g_root},         {'~', os_tilde},
};

// Set 2, French/German: pound, cedilla, the German umlauts in lower case and
// overstrike acute, grave, circumflex, diaeresis and underline for the rest.
constexpr replacement set2_changes[] = {
    {'#', g_pound},      {'\'', os_acute},       {'\\', g_c_cedilla}, {'^', os_circumflex},
    {'_', os_underline}, {'`', os_grave},        {'{', g_a_diaeresis}, {'|', g_o_diaeresis},
    {'}', g_u_diaeresis}, {'~', os_diaeresis},
};

// Set 3, Scandinavian: the Swedish and Finnish letters. The lower-case
// umlauts on { | } are the same glyphs as in set 2, so u umlaut takes "}" and
// a ring moves to "~".
constexpr replacement set3_changes[] = {
    {'#', g_pound},       {'[', g_A_diaeresis},  {'\\', g_O_diaeresis}, {']', g_A_ring},
    {'^', g_U_diaeresis}, {'_', os_underline},   {'{', g_a_diaeresis},  {'|', g_o_diaeresis},
    {'}', g_u_diaeresis}, {'~', g_a_ring},
};

// Set 4, Spanish/Latin American: peseta, the tilde letters, inverted marks and
// overstrike acute, circumflex, tilde and underline.
constexpr replacement set4_changes[] = {
    {'#', g_peseta},     {'\'', os_acute},          {'\\', g_N_tilde}, {'^', os_circumflex},
    {'_', os_underline}, {'{', g_exclam_inverted},  {'|', g_n_tilde},  {'}', g_question_inverted},
    {'~', os_tilde},
};

// Copies the base table and overwrites the listed characters, so those not listed keep their ASCII
// glyph. The length n is taken from the array, so a list can grow without a count to maintain; if
// a character is listed twice, the later entry holds.
template <std::size_t n>
constexpr stroke_glyph_table national_set(const replacement (&changes)[n]) {
  stroke_glyph_table set = base_set;
  // '{' is 123, so slot 91, which holds g_lbrace in the base set and becomes g_pi in set 1. For
  // the tables below this runs during compilation, where an index outside the table is an error
  // and not a stray write.
  for (const replacement& r : changes) set[r.ch - STROKE_FIRST_CHAR] = r.glyph;
  return set;
}

}  // namespace

// The order is the set number that stroke_glyph indexes with, so a new set goes at the end and
// STROKE_FONT_SETS grows with it. constinit makes the compiler build the tables, so they are ready
// before any initializer that runs at startup. The extern declaration in the header gives this
// const object its external linkage.
constinit const std::array<stroke_glyph_table, STROKE_FONT_SETS> stroke_font = {
    base_set, national_set(set1_changes), national_set(set2_changes),
    national_set(set3_changes), national_set(set4_changes),
};
