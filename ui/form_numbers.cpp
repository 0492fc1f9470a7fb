// The number editors: a value printed into an edit buffer, edited with the
// digits of its kind, converted back and redrawn.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "ui/form_editors.h"
#include "ui/line_edit.h"
#include "ui/screen_text.h"

namespace {

// The value redrawn over the `cells` the editor used.
void draw_value(int row, int column, std::string text, int cells, int role) {
  // Blanks wipe what the editor left on the screen when the new text is shorter; a longer text is
  // drawn in full.
  if (static_cast<int>(text.size()) < cells) text.resize(static_cast<size_t>(cells), ' ');
  screen_put_text(row, column, text.c_str(), static_cast<int>(text.size()), color_role_color(role));
}

// Edits `text` in a buffer of at least `length` characters (more when the
// text is longer: no digit is ever cut off); `cells` is what it used of the
// screen. The ending key.
int edit_digits(int row, int column, std::string& text, int length, int char_class, const int* exit_keys, int role,
                int* cells) {
  const int m = std::max(length, static_cast<int>(text.size()));
  *cells = m;
  // One zero byte more than the text can fill, so the copy below needs no terminator of its own.
  std::vector<char> buffer(static_cast<size_t>(m) + 1, '\0');
  std::memcpy(buffer.data(), text.c_str(), text.size());
  int cursor = 0;
  const int key = line_edit(row, column, buffer.data(), nullptr, m, exit_keys, nullptr, char_class, &cursor, role, 0, 1, m);
  text = buffer.data();
  return key;
}

// Whole numbers: the width rule shared by the three editors.
struct whole_layout {
  int length;   // characters of the edit buffer
  bool zeros;   // zero-padded
};

// Width 5 gives 5 cells padded with blanks, -4 gives 4 cells padded with zeros (27 shows as 0027),
// and 0 takes the fallback without zeros.
whole_layout whole_of(int width, int fallback) {
  if (width == 0) return {fallback, false};
  return {std::abs(width), width < 0};
}

unsigned long parse_unsigned(const std::string& text, int base) {
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, base);
  // Values beyond 32 bits are held at the largest one, so 5000000000 becomes 4294967295. Both
  // tests are needed because strtoull reports a range error only past its own wider limit. Text
  // without digits gives 0.
  if (errno == ERANGE || v > 0xFFFFFFFFull) return 0xFFFFFFFFul;
  return static_cast<unsigned long>(v);
}

}  // namespace

unsigned long edit_unsigned(int row, int column, unsigned long value, int* key, int width, const int* exit_keys,
                            int role) {
  // Ten characters hold 4294967295, the largest value parse_unsigned returns.
  const whole_layout l = whole_of(width, 10);
  std::string text = l.zeros ? message_format("%0*lu", l.length, value) : message_format("%lu", value);
  int cells = 0;
  const int k = edit_digits(row, column, text, l.length, EDIT_DIGITS, exit_keys, role, &cells);
  value = parse_unsigned(text, 10);
  // Prints the converted number, not the typed text, so the screen shows what is returned, such as
  // the limit after an overflow.
  draw_value(row, column, l.zeros ? message_format("%0*lu", l.length, value) : message_format("%-*lu", l.length, value),
             cells, role);
  if (key) *key = k;
  return value;
}

long edit_long(int row, int column, long value, int* key, int width, const int* exit_keys, int role) {
  // Eleven characters hold -2147483648 with its sign. When zero-padded, the sign counts in the
  // width: -27 in 4 cells is -027.
  const whole_layout l = whole_of(width, 11);
  std::string text = l.zeros ? message_format("%0*ld", l.length, value) : message_format("%ld", value);
  int cells = 0;
  const int k = edit_digits(row, column, text, l.length, EDIT_SIGNED, exit_keys, role, &cells);
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  // strtoll stops at the limits of long long and the clamp narrows that to 32 bits, so 3000000000
  // becomes 2147483647.
  value = static_cast<long>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  draw_value(row, column, l.zeros ? message_format("%0*ld", l.length, value) : message_format("%-*ld", l.length, value),
             cells, role);
  if (key) *key = k;
  return value;
}

unsigned long edit_hex(int row, int column, unsigned long value, int* key, int width, const int* exit_keys,
                       int role) {
  // Eight hex digits cover the 32 bits parse_unsigned lets through.
  const whole_layout l = whole_of(width, 8);
  std::string text = l.zeros ? message_format("%0*lx", l.length, value) : message_format("%lx", value);
  int cells = 0;
  const int k = edit_digits(row, column, text, l.length, EDIT_HEX, exit_keys, role, &cells);
  value = parse_unsigned(text, 16);
  draw_value(row, column, l.zeros ? message_format("%0*lx", l.length, value) : message_format("%-*lx", l.length, value),
             cells, role);
  if (key) *key = k;
  return value;
}

int real_field_width(int integer_digits, int decimals) {
  // The extra 1 is the decimal point: 4 and 2 give 7. With no integer digits, the 2 covers the
  // point and the 0 that printf puts before it, so 0.25 needs 4.
  return integer_digits > 0 ? integer_digits + decimals + 1 : decimals + 2;
}

std::string real_edit_text(double value, int integer_digits, int decimals) {
  const int w = real_field_width(integer_digits, decimals);
  std::string text = message_format("%-*.*f", w, decimals, value);
  // 0.25 is edited as .25, while -0.25 keeps its zero because the sign comes first. Further down,
  // 12.50 ends as 12.5 and 12.00 as 12.0.
  if (!text.empty() && text[0] == '0') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Zeros after the decimal point only: the zeros of 10 are digits.
  if (text.find('.') != std::string::npos)
    while (text.size() >= 2 && text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  return text;
}

double edit_real(int row, int column, double value, int* key, int integer_digits, int decimals,
                 const int* exit_keys, int role) {
  const int w = real_field_width(integer_digits, decimals);
  const std::string before = real_edit_text(value, integer_digits, decimals);
  std::string text = before;
  int cells = 0;
  const int k = edit_digits(row, column, text, w, EDIT_REAL, exit_keys, role, &cells);
  // Converts only when the text changed: 1.23456 with 2 decimals is edited as 1.23, and leaving
  // that alone must not round the stored value.
  if (text != before) value = std::strtod(text.c_str(), nullptr);
  draw_value(row, column, message_format("%-*.*f", w, decimals, value), cells, role);
  if (key) *key = k;
  return value;
}
