// The plain blocks that make up most of a photoplot (X, Y, I and J words, D
// codes and the common G codes, ended by "*"), read in one loop straight
// from the input buffer instead of token by token. A block is first scanned
// whole; only when every word is one the loop knows, and the block ends
// inside the buffer, are its words carried out, in their order, through the
// same actions the token loop calls. Anything else is left, unread, to the
// token loop.
#include <cstdint>

#include "readers/gerber_parser.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"

namespace {

constexpr int MAX_WORDS = 12;
constexpr int MAX_DIGITS = 18;  // as the token reader: cannot pass its value limit

struct scanned_word {
  uint8_t letter;
  int digits;
  int64_t value;
  size_t end;  // buffer position after the word
};

// G codes whose action reads no further input (comments, text and headers
// do) and that carry no question.
bool plain_g_code(int64_t code) {
  switch (code) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 54:
    case 55:
    case 70:
    case 71:
    case 74:
    case 75:
    case 90:
    case 91:
      return true;
    default:
      return false;
  }
}

}  // namespace

int scan_plain_block() {
  const read_input_state_record& in = read_input_state;
  if (in.pushed != 0 || token_state.magtape || token_state.trailing ||
      word_address_state.text_mode != TEXT_OFF ||
      reading_state.definition->character_set == PDF_CHARSET_EIA)
    return 0;
  const uint8_t* const buf = in.cur;
  const uint8_t* p = buf + in.pos;
  const uint8_t* const end = buf + in.len;
  scanned_word words[MAX_WORDS];
  int count = 0;
  for (;;) {
    if (p >= end) return 0;
    const uint8_t c = *p;
    if (c == '*') break;
    if (c == ' ' || c == '\n') {
      ++p;
      continue;
    }
    if (c != 'X' && c != 'Y' && c != 'I' && c != 'J' && c != 'D' && c != 'G') return 0;
    if (count == MAX_WORDS) return 0;
    const uint8_t* q = p + 1;
    bool negative = false;
    if (q < end && (*q == '-' || *q == '+')) {
      negative = *q == '-';
      ++q;
    }
    uint64_t whole = 0;
    int digits = 0;
    unsigned d;
    if (end - q >= 8) {
      digits = token_leading_digits(q, &whole);
      q += digits;
    }
    while (q < end && (d = static_cast<unsigned>(*q) - '0') <= 9) {
      if (++digits > MAX_DIGITS) return 0;
      whole = whole * 10 + d;
      ++q;
    }
    // A letter without its number, a decimal point, or the buffer's end:
    // the token loop's business.
    if (digits == 0 || q >= end || *q == '.') return 0;
    const int64_t value = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    if (c == 'G' && !plain_g_code(value)) return 0;
    words[count++] = {c, digits, value, static_cast<size_t>(q - buf)};
    p = q;
  }
  const size_t block_end = static_cast<size_t>(p - buf) + 1;
  for (int i = 0; i < count; ++i) {
    const scanned_word& w = words[i];
    read_input_state.pos = w.end;
    token_state.value = w.value;
    token_state.digits = w.digits;
    token_state.decimal = 0;
    token_state.trailing_factor = 1;
    switch (w.letter) {
      case 'X':
        set_x(1);
        break;
      case 'Y':
        set_y(1);
        break;
      case 'I':
      case 'J':
        centre_word_value(w.letter, 1);
        break;
      case 'D':
        d_code_value(w.value);
        break;
      default:
        g_code_value(w.value);
        break;
    }
    if (word_address_state.stop) return 1;
  }
  read_input_state.pos = block_end;
  word_address_end_block('*');
  return 1;
}
