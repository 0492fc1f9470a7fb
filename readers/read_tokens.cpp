// The token reader: unprintable characters, the magtape filter, numbers.
#include "readers/read_tokens.h"

#include <cmath>

#include "readers/read_errors.h"
#include "readers/read_input.h"

token_state token;

namespace {

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool printable_or_line_feed(int c) { return (c >= 0x20 && c <= 0x7E) || c == '\n'; }
inline bool magtape_skips(int c) { return c == ' ' || c == '\n'; }

int64_t power_of_ten(int n) {
  int64_t p = 1;
  for (int i = 0; i < n && i < 18; ++i) p *= 10;
  return p;
}

int read_number(int c) {
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = next_char();
  }
  int digits = 0;
  int points = 0;
  uint64_t whole = 0;
  double fraction = 0;
  double fraction_scale = 1;
  for (;;) {
    if (is_digit(c)) {
      ++digits;
      if (points == 0) {
        if (whole < static_cast<uint64_t>(TOKEN_VALUE_LIMIT)) whole = whole * 10 + (c - '0');
      } else if (points == 1) {
        fraction_scale /= 10;
        fraction += (c - '0') * fraction_scale;
      }
    } else if (c == '.') {
      ++points;
    } else if (!(token.magtape && magtape_skips(c))) {
      break;
    }
    c = next_char();
  }
  push_back(c);
  if (whole > static_cast<uint64_t>(TOKEN_VALUE_LIMIT)) whole = TOKEN_VALUE_LIMIT;
  int64_t v = static_cast<int64_t>(whole);
  token.value = negative ? -v : v;
  token.digits = digits;
  token.decimal = points > 0;
  token.decimal_value = static_cast<double>(whole) + fraction;
  if (negative) token.decimal_value = -token.decimal_value;
  token.trailing_factor = 1;
  if (!token.decimal && token.trailing && digits < token.total_digits) {
    token.trailing_factor = power_of_ten(token.total_digits - digits);
  }
  return TOKEN_NUMBER;
}

}  // namespace

void token_setup(int magtape, int trailing, int total_digits) {
  token.magtape = magtape;
  token.trailing = trailing;
  token.total_digits = total_digits;
}

void token_set_magtape(int magtape) { token.magtape = magtape; }

void token_reset() { token = token_state{}; }

int next_token() {
  for (;;) {
    int c = next_char();
    if (c == INPUT_END) return TOKEN_END;
    if (!printable_or_line_feed(c)) {
      report_read_error(1, "Ignoring unprintable character (ASCII %d)", c);
      continue;
    }
    if (token.magtape && magtape_skips(c)) continue;
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return read_number(c);
    return c;
  }
}

int32_t token_int() {
  if (token.decimal) {
    double d = std::trunc(token.decimal_value);
    if (d > 2147483647.0) return 2147483647;
    if (d < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
  }
  if (token.value > INT32_MAX) return INT32_MAX;
  if (token.value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(token.value);
}
