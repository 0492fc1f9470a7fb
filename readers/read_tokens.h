// The token reader shared by the Gerber, NC and Quest parsers: characters,
// and numbers with their value and trailing-zero factor. Owns the value of
// the last number and the token settings of the file being read.
#pragma once

#include <cstdint>
#include <cstring>

#include "readers/read_input.h"

enum { TOKEN_NUMBER = 0xFE, TOKEN_END = -1 };

struct token_state_record {
  // Settings for the file (token_setup).
  int magtape = 0;         // blanks and line feeds inside blocks are skipped
  int trailing = 0;        // zero suppression "Trailing"
  int total_digits = 5;    // whole digits + precision
  // The last number.
  int decimal = 0;         // it had a decimal point
  int digits = 0;          // digits read (sign not counted)
  int64_t value = 0;       // integer value, saturated at +-TOKEN_VALUE_LIMIT
  double decimal_value = 0;  // only when `decimal`
  int64_t trailing_factor = 1;  // 10^(total - digits) for trailing zeros, else 1
};
constexpr int64_t TOKEN_VALUE_LIMIT = 4000000000000000000LL;
// Owned by read_tokens.cpp; the parsers read the last number from it.
extern token_state_record token_state;

void token_setup(int magtape, int trailing, int total_digits);
void token_reset();

// Characters that are tokens by themselves: printable, or a line feed, and
// not the start of a number (indexed by character, 1 or 0).
extern const uint8_t TOKEN_PLAIN[256];
// Sets the trailing-zero factor of a number of `digits` digits.
void token_apply_trailing(int digits);
int next_token_slow();
// A character, TOKEN_NUMBER with the number in `token`, or TOKEN_END.
inline int next_token() {
  if (read_input_state.pushed == 0 && read_input_state.pos < read_input_state.len) {
    int c = read_input_state.cur[read_input_state.pos];
    if (TOKEN_PLAIN[c] && !(token_state.magtape && (c == ' ' || c == '\n'))) {
      ++read_input_state.pos;
      return c;
    }
  }
  return next_token_slow();
}
int next_token_number_slow();
// Up to eight digits at once: the number of digit bytes (0-8) at the front
// of the eight bytes at `q` (all readable), and their value by pairwise
// combination.
[[gnu::always_inline]] inline int token_leading_digits(const uint8_t* q, uint64_t* value) {
  uint64_t x;
  std::memcpy(&x, q, 8);
  x ^= 0x3030303030303030u;  // digits become 0-9
  uint64_t other = ((x + 0x7676767676767676u) | x) & 0x8080808080808080u;
  int n = other ? __builtin_ctzll(other) / 8 : 8;
  if (n == 0) {
    *value = 0;
    return 0;
  }
  x <<= 8 * (8 - n);
  x = ((x & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;
  x = ((x & 0x00FF00FF00FF00FFu) * 6553601) >> 16;
  *value = ((x & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;
  return n;
}
// After a letter: 1 when a number follows (it is in `token`), else 0 with
// the next character still to be read. A plain run of digits inside the
// buffer, by far the most common case, is scanned in place.
__attribute__((always_inline)) inline int token_number_follows() {
  if (read_input_state.pushed == 0 && !token_state.magtape) {
    const uint8_t* p = read_input_state.cur + read_input_state.pos;
    const uint8_t* end = read_input_state.cur + read_input_state.len;
    if (p < end) {
      const uint8_t* q = p;
      bool negative = *q == '-';
      if (negative || *q == '+') ++q;
      uint64_t whole = 0;
      int digits = 0;
      if (end - q >= 8) {
        digits = token_leading_digits(q, &whole);
        q += digits;
      }
      unsigned d;
      // 18 digits cannot pass the value limit.
      while (q < end && (d = static_cast<unsigned>(*q) - '0') <= 9 && digits < 18) {
        whole = whole * 10 + d;
        ++digits;
        ++q;
      }
      if (q < end && q > p && *q != '.' && (static_cast<unsigned>(*q) - '0') > 9) {
        read_input_state.pos = static_cast<size_t>(q - read_input_state.cur);
        int64_t v = static_cast<int64_t>(whole);
        token_state.value = negative ? -v : v;
        token_state.digits = digits;
        token_state.decimal = 0;
        token_state.trailing_factor = 1;
        if (token_state.trailing && digits < token_state.total_digits) token_apply_trailing(digits);
        return 1;
      }
      if (q == p && TOKEN_PLAIN[*p]) return 0;
    }
  }
  return next_token_number_slow();
}

// The last number as a 32-bit integer (saturated), decimals truncated.
int32_t token_int();
