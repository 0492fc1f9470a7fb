// Longest-match scanner. Every pattern of the table is followed in parallel,
// one step per character; the longest sequence any pattern accepts wins, the
// first-listed pattern among those of that length. Characters read past the
// winning match stay unconsumed and are scanned again first.
#include "aper/scanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "aper/report.h"
#include "core/messages.h"

namespace {

struct keyword {
  const char* text;
  int token;
};

// In pattern-table order: rule number = KEYWORD_RULE + index.
const keyword keywords[] = {
    {"MM", APER_MM},         {"INCH", APER_INCH},
    {"MIL", APER_MIL},       {"MICRON", APER_MICRON},
    {"MX", MIRROR_X},        {"MY", MIRROR_Y},
    {"RT", ROTATE},          {"PT", LINEWEIGHT},
    {"LT", LINETYPE},        {"AA", ARC},
    {"AR", REL_ARC},         {"RA", RECTANGLE},
    {"RR", REL_RECTANGLE},   {"CI", ROUND},
    {"PA", PLOT_ABS},        {"PR", PLOT_REL},
    {"PU", MOVE},            {"PD", DRAW},
    {"OCT", OCTAGON},        {"OCTA", OCTAGON},
    {"OCTAG", OCTAGON},      {"OCTAGO", OCTAGON},
    {"OCTAGON", OCTAGON},    {"TH", THERMAL},
    {"THE", THERMAL},        {"THER", THERMAL},
    {"THERM", THERMAL},      {"THERMA", THERMAL},
    {"THERMAL", THERMAL},    {"AN", ANNULUS},
    {"ANN", ANNULUS},        {"ANNU", ANNULUS},
    {"ANNUL", ANNULUS},      {"ANNULU", ANNULUS},
    {"ANNULUS", ANNULUS},    {"MO", MOIRE},
    {"MOI", MOIRE},          {"MOIR", MOIRE},
    {"MOIRE", MOIRE},        {"OV", OVAL},
    {"OVA", OVAL},           {"OVAL", OVAL},
    {"QU", QUAD},            {"QUA", QUAD},
    {"QUAD", QUAD},          {"DQ", DQUAD},
    {"DQU", DQUAD},          {"DQUA", DQUAD},
    {"DQUAD", DQUAD},        {"CH", CROSSHAIR},
    {"CR", CROSSHAIR},       {"CRO", CROSSHAIR},
    {"CROS", CROSSHAIR},     {"CROSS", CROSSHAIR},
    {"CROSSH", CROSSHAIR},   {"CROSSHA", CROSSHAIR},
    {"CROSSHAI", CROSSHAIR}, {"CROSSHAIR", CROSSHAIR},
};
constexpr int KEYWORD_COUNT = sizeof keywords / sizeof keywords[0];
static_assert(KEYWORD_COUNT == 58 && KEYWORD_COUNT <= 64);

// Rule numbers of the pattern table, used for the first-listed tie-break.
constexpr int RULE_INTEGER = 0;
constexpr int RULE_POINT_AFTER = 1;   // digits "." digits-or-none
constexpr int RULE_POINT_BEFORE = 2;  // digits-or-none "." digits
constexpr int RULE_TIMES = 3;
constexpr int KEYWORD_RULE = 4;
constexpr int RULE_SEPARATORS = 62;
constexpr int RULE_UNEXPECTED = 63;
constexpr int NO_RULE = 64;

constexpr int END_MARK = 0xFF;
constexpr int READ_END = -1;

// The number patterns share one automaton.
enum number_state {
  NUMBER_DEAD,
  NUMBER_START,
  NUMBER_SIGN,           // "+" or "-"
  NUMBER_DIGITS,         // integer: rule 0
  NUMBER_DIGITS_POINT,   // "12.": rule 1
  NUMBER_POINT,          // "." or "-.": no match yet
  NUMBER_DIGITS_POINT_DIGITS,  // "12.5": rules 1 and 2, rule 1 first
  NUMBER_POINT_DIGITS,   // ".5": rule 2
};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

bool is_separator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')' || c == ',' || c == ':' ||
         c == ';';
}

number_state number_step(number_state s, int c) {
  switch (s) {
    case NUMBER_START:
      if (c == '+' || c == '-') return NUMBER_SIGN;
      [[fallthrough]];
    case NUMBER_SIGN:
      if (is_digit(c)) return NUMBER_DIGITS;
      if (c == '.') return NUMBER_POINT;
      return NUMBER_DEAD;
    case NUMBER_DIGITS:
      if (is_digit(c)) return NUMBER_DIGITS;
      if (c == '.') return NUMBER_DIGITS_POINT;
      return NUMBER_DEAD;
    case NUMBER_DIGITS_POINT:
    case NUMBER_DIGITS_POINT_DIGITS:
      return is_digit(c) ? NUMBER_DIGITS_POINT_DIGITS : NUMBER_DEAD;
    case NUMBER_POINT:
    case NUMBER_POINT_DIGITS:
      return is_digit(c) ? NUMBER_POINT_DIGITS : NUMBER_DEAD;
    case NUMBER_DEAD:
      break;
  }
  return NUMBER_DEAD;
}

int number_rule(number_state s) {
  switch (s) {
    case NUMBER_DIGITS:
      return RULE_INTEGER;
    case NUMBER_DIGITS_POINT:
    case NUMBER_DIGITS_POINT_DIGITS:
      return RULE_POINT_AFTER;
    case NUMBER_POINT_DIGITS:
      return RULE_POINT_BEFORE;
    default:
      return NO_RULE;
  }
}

// The state of the combined automaton after `length` characters of a token.
struct match_state {
  int length = 0;
  number_state number = NUMBER_START;
  uint64_t keywords_alive = (uint64_t{1} << KEYWORD_COUNT) - 1;
  bool separators = true;
  bool single = true;  // rules 3 and 63, which take exactly one character
  int first = 0;

  // Takes one more character; false when no pattern can take it.
  bool step(int c) {
    number = number_step(number, c);
    uint64_t alive = 0;
    for (int i = 0; i < KEYWORD_COUNT; ++i) {
      if (!(keywords_alive >> i & 1)) continue;
      const char k = keywords[i].text[length];
      if (k != '\0' && static_cast<unsigned char>(k) == c) alive |= uint64_t{1} << i;
    }
    keywords_alive = alive;
    separators = separators && is_separator(c);
    if (length == 0) {
      first = c;
      single = c < 0x80 && c != '\n';
    } else {
      single = false;
    }
    ++length;
    return number != NUMBER_DEAD || keywords_alive != 0 || separators || single;
  }

  // The first-listed pattern that matches exactly the characters taken.
  int accepting_rule() const {
    int rule = number_rule(number);
    if (rule != NO_RULE) return rule;
    if (single && (first == '*' || first == 'X')) return RULE_TIMES;
    for (int i = 0; i < KEYWORD_COUNT; ++i) {
      if ((keywords_alive >> i & 1) && keywords[i].text[length] == '\0') return KEYWORD_RULE + i;
    }
    if (separators) return RULE_SEPARATORS;
    if (single) return RULE_UNEXPECTED;
    return NO_RULE;
  }

  // Whether some pattern could still take a further character.
  bool can_grow() const {
    if (number != NUMBER_DEAD || separators) return true;
    for (int i = 0; i < KEYWORD_COUNT; ++i) {
      if ((keywords_alive >> i & 1) && keywords[i].text[length] != '\0') return true;
    }
    return false;
  }
};

struct scanner_state {
  const unsigned char* text = nullptr;
  int length = 0;
  int position = -1;  // last character read
  int next = 0;       // first character not yet consumed by a token
  double value = 0;
  bool units = false;
  bool halted = false;  // a token overflowed: nothing more is read
};

scanner_state scanner;

// The character at `index`, reading it from the text when it has not been
// read yet. Only the character after the last one read can be new.
int read_at(int index) {
  if (index <= scanner.position) return scanner.text[index];
  if (index >= scanner.length || scanner.text[index] == END_MARK) return READ_END;
  scanner.position = index;
  return scanner.text[index];
}

bool is_unit(int token) {
  return token == APER_MM || token == APER_INCH || token == APER_MIL || token == APER_MICRON;
}

double number_value(int start, int length) {
  char digits[SCAN_TOKEN_LIMIT + 1];
  std::memcpy(digits, scanner.text + start, static_cast<size_t>(length));
  digits[length] = '\0';
  return std::strtod(digits, nullptr);
}

}  // namespace

void aper_scan_start(const char* text, int length) {
  scanner = scanner_state{};
  scanner.text = reinterpret_cast<const unsigned char*>(text);
  scanner.length = length < 0 ? 0 : length;
}

int aper_next_token() {
  if (!scanner.text || scanner.halted) return TOKEN_END;
  for (;;) {
    match_state match;
    int best_length = 0;
    int best_rule = NO_RULE;
    for (;;) {
      int c = read_at(scanner.next + match.length);
      if (c == READ_END || !match.step(c)) break;
      int rule = match.accepting_rule();
      if (rule != NO_RULE) {
        best_length = match.length;
        best_rule = rule;
      }
      if (match.length > SCAN_TOKEN_LIMIT && match.can_grow()) {
        // The text stays the user's: the overflow is a compile error at the
        // token, and the scan ends there.
        aper_message("yylex: %s", "Token buffer overflow");
        scanner.position = scanner.next;
        scanner.halted = true;
        return TOKEN_END;
      }
    }

    int start = scanner.next;
    if (best_rule == NO_RULE) {
      if (read_at(start) == READ_END) return TOKEN_END;
      // A byte no pattern starts with is passed through unchanged.
      std::fputc(scanner.text[start], stdout);
      scanner.next = start + 1;
      continue;
    }
    scanner.next = start + best_length;

    if (best_rule <= RULE_POINT_BEFORE) {
      scanner.value = number_value(start, best_length);
      return ARGMNT;
    }
    if (best_rule == RULE_TIMES) return TIMES;
    if (best_rule == RULE_SEPARATORS) continue;
    if (best_rule == RULE_UNEXPECTED) {
      char offending[2] = {static_cast<char>(scanner.text[start]), '\0'};
      aper_report("unexpected character '%s'", offending);
      --scanner.position;
      return TOKEN_END;
    }
    int token = keywords[best_rule - KEYWORD_RULE].token;
    if (is_unit(token)) {
      scanner.units = true;
      scanner.value = token;
    }
    return token;
  }
}

int scan_position() { return scanner.position; }
double token_value() { return scanner.value; }
bool units_declared() { return scanner.units; }
bool scan_halted() { return scanner.halted; }

void aper_scan_reset() { scanner = scanner_state{}; }
