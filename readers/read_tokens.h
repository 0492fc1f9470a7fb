// The token reader shared by the Gerber, NC and Quest parsers: characters,
// and numbers with their value and trailing-zero factor. Owns the value of
// the last number and the token settings of the file being read.
#pragma once

#include <cstdint>

enum { TOKEN_NUMBER = 0xFE, TOKEN_END = -1 };

struct token_state {
  // Settings for the file (token_setup).
  int magtape = 0;         // blanks and line feeds inside blocks are skipped
  int trailing = 0;        // zero suppression "Trailing"
  int total_digits = 5;    // whole digits + precision
  // The last number.
  int decimal = 0;         // it had a decimal point
  int digits = 0;          // digits read (sign not counted)
  int64_t value = 0;       // integer value, saturated at +-TOKEN_VALUE_LIMIT
  double decimal_value = 0;
  int64_t trailing_factor = 1;  // 10^(total - digits) for trailing zeros, else 1
};
constexpr int64_t TOKEN_VALUE_LIMIT = 4000000000000000000LL;
// Owned by read_tokens.cpp; the parsers read the last number from it.
extern token_state token;

void token_setup(int magtape, int trailing, int total_digits);
void token_set_magtape(int magtape);
void token_reset();

// A character, TOKEN_NUMBER with the number in `token`, or TOKEN_END.
int next_token();
// The last number as a 32-bit integer (saturated), decimals truncated.
int32_t token_int();
