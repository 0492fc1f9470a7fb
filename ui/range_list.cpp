// Parsing a selection text into flags.
#include "ui/range_list.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/messages.h"

// Turns a typed selection into one flag per list entry. range_list_parse takes off a leading
// "not", then either sets all flags or scans once for numbers and ranges, and inverts last. A
// fault is reported and remembered while the scan goes on, so -1 still comes with filled flags.
const char* const TXT_RANGE_OUTSIDE = "%d is not in the list 1-%d";
const char* const TXT_RANGE_BACKWARDS = "the range %d-%d runs backwards";
const char* const TXT_RANGE_NO_NUMBER = "no numbers in \"%s\"";

namespace {

constexpr long NUMBER_LIMIT = 999999999;  // larger numbers read as this

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* read_number(const char* p, long* value) {
  long v = 0;
  // The digits are read to their end even past the limit, so 1234567890 gives 999999999 and leaves
  // no tail to be taken for another number.
  for (; is_digit(*p); ++p) v = v >= NUMBER_LIMIT ? NUMBER_LIMIT : v * 10 + (*p - '0');
  *value = v > NUMBER_LIMIT ? NUMBER_LIMIT : v;
  return p;
}

int shown(long v) { return static_cast<int>(v); }

}  // namespace

int range_list_parse(const char* text, int count, unsigned char* flags) {
  if (!flags || count <= 0) return 0;
  const char* p = skip_blanks(text ? text : "");
  std::memset(flags, 0, static_cast<size_t>(count));
  const bool invert = strncasecmp(p, "not", 3) == 0;
  if (invert) p = skip_blanks(p + 3);
  bool fault = false;
  if (strncasecmp(p, "all", 3) == 0 || std::strchr(p, '*')) {
    std::memset(flags, 1, static_cast<size_t>(count));
  } else {
    bool any_number = false;
    const char* rest = p;
    while (*p) {
      if (!is_digit(*p)) {
        ++p;
        continue;
      }
      any_number = true;
      long first = 0, last = 0;
      p = read_number(p, &first);
      last = first;
      const char* q = skip_blanks(p);
      // "3 - 5" is a range, but "3-" selects entry 3 and leaves the hyphen to be skipped as a
      // separator.
      if (*q == '-' && is_digit(*skip_blanks(q + 1))) {
        p = read_number(skip_blanks(q + 1), &last);
        if (last < first) {
          message_error(TXT_RANGE_BACKWARDS, shown(first), shown(last));
          fault = true;
          continue;
        }
      }
      if (first < 1 || first > count) {
        message_error(TXT_RANGE_OUTSIDE, shown(first), count);
        fault = true;
        continue;
      }
      if (last > count) last = count;
      for (long i = first; i <= last; ++i) flags[i - 1] = 1;
    }
    // An empty text selects nothing without a fault, and "not" alone selects everything. A null
    // text was read as "", so it never reaches the string built from `text`.
    if (!any_number && *rest != '\0') {
      std::string typed = text;
      while (!typed.empty() && typed.back() == ' ') typed.pop_back();
      message_error(TXT_RANGE_NO_NUMBER, typed.c_str());
      fault = true;
    }
  }
  int selected = 0;
  for (int i = 0; i < count; ++i) {
    if (invert) flags[i] = flags[i] ? 0 : 1;
    selected += flags[i];
  }
  return fault ? -1 : selected;
}
