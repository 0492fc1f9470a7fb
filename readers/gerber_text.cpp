// Text mode of photoplotter data (G56-G58): the characters of a block drawn
// with the base set of the stroke font.
#include <algorithm>
#include <cmath>

#include "core/round.h"
#include "data/layer_store.h"
#include "data/records.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"
#include "readers/stroke_font.h"

namespace {

constexpr double TEXT_HEIGHT_NM = 381000;  // the cell of size 1
constexpr double PI = 3.14159265358979323846;

// Clamping comes before rounding, so text running past the storable range is pinned to its edge
// instead of overflowing 32 bits.
int32_t to_coordinate(double d) {
  return round_to_long(std::clamp<double>(d, STORED_COORD_MIN, STORED_COORD_MAX));
}

// The start stays fixed as the origin of the whole text, while x and y follow the last point
// reached. `warned` limits the missing-aperture report to one per block.
struct text_pen {
  double start_x, start_y;
  int32_t x, y;
  int moved;
  int warned;
};

// Draws one character as the k-th of the text; 0 when storing failed.
int draw_character(text_pen& pen, int ch, int k) {
  // A character outside the font still takes up a cell, because the caller counts it in k.
  if (ch < STROKE_FIRST_CHAR || ch > STROKE_LAST_CHAR) ch = ' ';
  const uint8_t* glyph = stroke_glyph(0, ch);
  double h = word_address_state.text_size * TEXT_HEIGHT_NM;
  double a = word_address_state.text_angle * PI / 180;
  double c = std::cos(a), s = std::sin(a);
  int steps = stroke_glyph_steps(glyph);
  for (int i = 0; i < steps; ++i) {
    stroke_step st = stroke_glyph_step(glyph, i);
    // Cells are as wide as they are high and are offset before the rotation, so the line of text
    // follows the angle: at size 1, k = 2 starts 762000 nm along it.
    double px = st.x * h / STROKE_ADVANCE + k * h;
    double py = st.y * h / STROKE_CELL_HEIGHT;
    int32_t x = to_coordinate(pen.start_x + px * c - py * s);
    int32_t y = to_coordinate(pen.start_y + px * s + py * c);
    if (st.pen == STROKE_PEN_DOWN && word_address_state.text_mode == TEXT_DRAWN) {
      if (word_address_state.aperture < 0) {
        if (!pen.warned) report_nothing_selected();
        pen.warned = 1;
      } else if (!store_record(reading_state.layer, pen.x, pen.y, x, y, word_address_state.aperture,
                               KIND_TRACES, 0, 1)) {
        return store_failed();
      }
    }
    // Steps that store nothing (pen up, hidden text, no aperture) move the pen too, so the next
    // stroke starts in the right place.
    pen.x = x;
    pen.y = y;
    pen.moved = 1;
  }
  return 1;
}

}  // namespace

int read_text_block() {
  text_pen pen{static_cast<double>(word_address_state.new_x),
               static_cast<double>(word_address_state.new_y),
               word_address_state.new_x,
               word_address_state.new_y,
               0,
               0};
  int k = 0;
  for (;;) {
    if (word_address_state.stop) return 0;
    int c = next_char();
    if (c == INPUT_END) break;
    if (c == '*') {
      // The end character goes back so that the end of the block can still be read after the text.
      push_back(c);
      break;
    }
    if (c == 'D') {
      d_code_word();
    } else if (c == 'M') {
      m_code_word();
    } else if (c == 'W') {
      int t = next_token();
      if (t == TOKEN_NUMBER) {
        // Thousandths of a degree: W45000 gives 45. The angle outlasts the block.
        word_address_state.text_angle =
            (token_state.decimal ? token_state.decimal_value
                                 : static_cast<double>(token_state.value)) /
            1000.0;
      } else {
        push_back(t);
      }
    } else {
      if (!draw_character(pen, c, k)) {
        word_address_state.stop = 1;
        return 0;
      }
      ++k;
    }
  }
  // Current and new position both take the text's last point, and the pending request is dropped.
  // Without any step, the block's own coordinates and request stand.
  if (pen.moved) {
    word_address_state.cur_x = word_address_state.new_x = pen.x;
    word_address_state.cur_y = word_address_state.new_y = pen.y;
    word_address_state.pending = 0;
  }
  return 1;
}
