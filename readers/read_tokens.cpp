// The token reader: unprintable characters, the magtape filter, numbers.
#include "readers/read_tokens.h"

#include <cmath>

#include "core/round.h"
#include "readers/read_errors.h"
#include "readers/read_input.h"

// Splits the buffered characters into tokens: a plain character stands for itself, while a digit,
// sign or point starts a number whose value is left in token_state. next_token_slow spots the
// start of a number and passes it to read_number, which scans a short digit run in place and hands
// the harder cases to read_number_general. Both leave the character that ends the number to be
// read next. The next number overwrites the last one, so a caller takes what it needs from
// token_state first, and token_setup has to run before the numbers it governs.
token_state_record token_state;

namespace {

inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool printable_or_line_feed(int c) { return (c >= 0x20 && c <= 0x7E) || c == '\n'; }
inline bool magtape_skips(int c) { return c == ' ' || c == '\n'; }

constexpr uint64_t WHOLE_LIMIT = static_cast<uint64_t>(TOKEN_VALUE_LIMIT);

// Collects the digits and points of one number. Numbers are most of a
// photoplot, so they are scanned straight from the buffer; the character
// that ends one stays there unread.
struct number_scan {
  int magtape;
  int digits = 0;
  int points = 0;
  uint64_t whole = 0;
  double fraction = 0;
  double fraction_scale = 1;

  bool take(int c) {
    if (is_digit(c)) {
      ++digits;
      if (points == 0) {
        // Saturates before the product could pass the limit: 399999999999999999 followed by 9 is
        // still exact, while 400000000000000000 followed by any digit becomes WHOLE_LIMIT and
        // stays there.
        whole = whole > (WHOLE_LIMIT - 9) / 10 ? WHOLE_LIMIT : whole * 10 + (c - '0');
      } else if (points == 1) {
        // For ".25" the scale goes 0.1, 0.01 and the sum 0.2, 0.25. After a second point digits
        // are counted but add no value.
        fraction_scale /= 10;
        fraction += (c - '0') * fraction_scale;
      }
      return true;
    }
    if (c == '.') {
      ++points;
      return true;
    }
    return magtape && magtape_skips(c);
  }
};

constexpr int64_t POWERS_OF_TEN[19] = {
    1,           10,           100,           1000,           10000,          100000,
    1000000,     10000000,     100000000,     1000000000,     10000000000,    100000000000,
    1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000,
    100000000000000000, 1000000000000000000};

inline int64_t trailing_factor(int digits) {
  // With 5 total digits, "12" gets 1000, so value times factor is 12000.
  if (!token_state.trailing || digits >= token_state.total_digits) return 1;
  int n = token_state.total_digits - digits;
  return POWERS_OF_TEN[n > 18 ? 18 : n];
}

void store_number(const number_scan& n, bool negative) {
  uint64_t whole = n.whole > WHOLE_LIMIT ? WHOLE_LIMIT : n.whole;
  int64_t v = static_cast<int64_t>(whole);
  token_state.value = negative ? -v : v;
  token_state.digits = n.digits;
  token_state.decimal = n.points > 0;
  token_state.decimal_value = static_cast<double>(whole) + n.fraction;
  if (negative) token_state.decimal_value = -token_state.decimal_value;
  token_state.trailing_factor = token_state.decimal ? 1 : trailing_factor(n.digits);
}

// Any number: digits, points, the magtape filter, the ends of chunks.
int read_number_general(number_scan& n, bool negative) {
  for (;;) {
    // Pushed-back characters come before the buffer, so the direct scan has to wait until
    // next_char has handed them out.
    if (read_input_state.pushed == 0) {
      const uint8_t* buf = read_input_state.cur;
      size_t pos = read_input_state.pos;
      size_t len = read_input_state.len;
      while (pos < len && n.take(buf[pos])) ++pos;
      read_input_state.pos = pos;
      if (pos < len) break;
    }
    // The chunk is used up or a character was pushed back; next_char may load the next chunk,
    // where the same number can go on.
    int ch = next_char();
    if (ch == INPUT_END) break;
    if (!n.take(ch)) {
      push_back(ch);
      break;
    }
  }
  store_number(n, negative);
  return TOKEN_NUMBER;
}

// Most numbers of a photoplot are a short run of digits inside the buffer:
// they are scanned in place, and the character that ends one stays unread.
int read_number(int c) {
  bool negative = c == '-';
  uint64_t whole = 0;
  int digits = 0;
  if (is_digit(c)) {
    whole = static_cast<uint64_t>(c - '0');
    digits = 1;
  }
  if (c != '.' && !token_state.magtape && read_input_state.pushed == 0) {
    const uint8_t* p = read_input_state.cur + read_input_state.pos;
    const uint8_t* end = read_input_state.cur + read_input_state.len;
    unsigned d;
    // 18 digits cannot pass the value limit.
    while (p < end && (d = static_cast<unsigned>(*p) - '0') <= 9 && digits < 18) {
      whole = whole * 10 + d;
      ++digits;
      ++p;
    }
    // Stored even when the test below fails, because the general scan then carries on behind these
    // digits with `whole` and `digits` handed over.
    read_input_state.pos = static_cast<size_t>(p - read_input_state.cur);
    // The end of the number must be in view: a point, a 19th digit or the end of the chunk goes to
    // the general scan. A lone sign ends here as a number with value 0 and no digits.
    if (p < end && *p != '.' && !is_digit(*p)) {
      int64_t v = static_cast<int64_t>(whole);
      token_state.value = negative ? -v : v;
      token_state.digits = digits;
      token_state.decimal = 0;
      token_state.trailing_factor = trailing_factor(digits);
      return TOKEN_NUMBER;
    }
  }
  number_scan n{token_state.magtape};
  n.whole = whole;
  n.digits = digits;
  if (c == '.') n.points = 1;
  return read_number_general(n, negative);
}

}  // namespace

void token_setup(int magtape, int trailing, int total_digits) {
  token_state.magtape = magtape;
  token_state.trailing = trailing;
  token_state.total_digits = total_digits;
}

void token_reset() { token_state = token_state_record{}; }

namespace {
constexpr bool plain(int c) {
  bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  return ((c >= 0x20 && c <= 0x7E) || c == '\n') && !number;
}
}  // namespace

#define PLAIN4(c) plain(c), plain(c + 1), plain(c + 2), plain(c + 3)
#define PLAIN16(c) PLAIN4(c), PLAIN4(c + 4), PLAIN4(c + 8), PLAIN4(c + 12)
#define PLAIN64(c) PLAIN16(c), PLAIN16(c + 16), PLAIN16(c + 32), PLAIN16(c + 48)
// Number starts and unprintable bytes are 0, which sends the inline next_token to next_token_slow.
const uint8_t TOKEN_PLAIN[256] = {PLAIN64(0), PLAIN64(64), PLAIN64(128), PLAIN64(192)};
#undef PLAIN64
#undef PLAIN16
#undef PLAIN4

int next_token_slow() {
  for (;;) {
    int c = next_char();
    if (c == INPUT_END) return TOKEN_END;
    if (!printable_or_line_feed(c)) {
      report_read_error(1, "Ignoring unprintable character (ASCII %d)", c);
      continue;
    }
    if (token_state.magtape && magtape_skips(c)) continue;
    if (is_digit(c) || c == '+' || c == '-' || c == '.') return read_number(c);
    return c;
  }
}

void token_apply_trailing(int digits) { token_state.trailing_factor = trailing_factor(digits); }

int next_token_number_slow() {
  int t = next_token();
  if (t == TOKEN_NUMBER) return 1;
  // A token that is no number is the character itself, so it can go back as it is; TOKEN_END
  // equals INPUT_END, which push_back ignores.
  push_back(t);
  return 0;
}

int32_t token_int() {
  if (token_state.decimal) return trunc_to_long(token_state.decimal_value);
  return clamp_to_long(token_state.value);
}
