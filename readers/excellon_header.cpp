// Excellon headers and tool sizes: the header lines, the format they stand
// for, and the placing of the file's tools in the drill rack.
#include "readers/excellon_header.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/round.h"
#include "core/messages.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_paths.h"
#include "data/layer_table.h"
#include "data/plotter_definition.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"

namespace {

// A header line longer than this is no header statement; what is kept of
// it is enough to name it in a message.
constexpr size_t LINE_KEPT = 80;
// Distinct header statements named as not read; beyond, one line says more
// were left.
constexpr size_t UNREAD_NAMED = 16;
constexpr double NM_PER_INCH = 25400000.0;
constexpr double NM_PER_MM = 1000000.0;

// What a header said; -1 where it said nothing.
struct header_values {
  int units = -1;        // PDF_UNITS_*
  int zero = -1;         // PDF_ZERO_LEADING (TZ) or PDF_ZERO_TRAILING (LZ)
  int whole = -1;        // digits of an "000.000" format
  int precision = -1;
  int comment_whole = -1;  // ";FILE_FORMAT=w:p"
  int comment_precision = -1;
  int incremental = -1;
};

struct tool_size {
  int tool;
  double value;  // in inches or millimetres, as the file gives it
};

struct excellon_state {
  int header_seen = 0;
  int definition_saved = 0;
  plotter_definition saved;  // the definition before the first header
  int units_word = -1;       // units of an M71 / M72 before the first header
  int digits_stated = 0;     // the header gave the digits
  // Sizes of the header, placed at the first tool selection after it (when
  // an M71 or M72 after the header has settled the units they are in).
  std::vector<tool_size> pending;
  int16_t position_of[RACK_MAX + 1];  // rack position of each tool; -1 none
  // Said once per file.
  int reported_replaced = 0;
  int reported_full = 0;
  int reported_unread_more = 0;
  std::vector<std::string> unread;
};
excellon_state excellon;

int system_units() { return reading_state.run.system_units; }

void report(const char* format, const char* text) {
  report_read_error(READ_ERROR_ORDINARY, format, text);
}

// ---- Lines -------------------------------------------------------------

// The rest of a line, blanks dropped and letters in upper case; characters
// beyond LINE_KEPT are read and dropped. The line feed is read too.
std::string read_line_rest(int first) {
  std::string line;
  int c = first;
  while (c != INPUT_END && c != '\n') {
    if (c != ' ' && line.size() < LINE_KEPT) {
      line += static_cast<char>(c >= 0x20 && c < 0x7F ? std::toupper(c) : '?');
    }
    c = next_char();
  }
  return line;
}

// A decimal number at `p` (sign, digits, at most one point): its value,
// `p` after it. 0 when there is none or it has no digit.
bool read_decimal(const char*& p, double* value, bool* had_point = nullptr) {
  const char* s = p;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  double v = 0, scale = 1;
  bool point = false, digit = false;
  int digits = 0;
  for (; *s; ++s) {
    if (*s == '.' && !point) {
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(*s))) {
      digit = true;
      // Digits beyond any size a drill can have are still read (and then
      // refused as out of range), without losing the value to overflow.
      if (++digits <= 30) {
        if (point) {
          scale /= 10;
          v += (*s - '0') * scale;
        } else {
          v = v * 10 + (*s - '0');
        }
      } else if (!point) {
        v *= 10;
      }
    } else {
      break;
    }
  }
  if (!digit) return false;
  *value = negative ? -v : v;
  if (had_point) *had_point = point;
  p = s;
  return true;
}

// A whole number of at most nine digits at `p`.
bool read_count(const char*& p, int* value) {
  const char* s = p;
  long v = 0;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*s))) {
    if (++digits > 9) return false;
    v = v * 10 + (*s++ - '0');
  }
  if (!digits) return false;
  *value = static_cast<int>(v);
  p = s;
  return true;
}

// "000.000", "00.0000" ...: the number of digits each side of the point.
bool read_digit_format(const char* text, int* whole, int* precision) {
  const char* dot = std::strchr(text, '.');
  if (!dot || dot == text || !dot[1]) return false;
  for (const char* s = text; *s; ++s) {
    if (s != dot && *s != '0') return false;
  }
  *whole = static_cast<int>(dot - text);
  *precision = static_cast<int>(std::strlen(dot + 1));
  return true;
}

// Once per file for each statement: what the reading does not use.
void report_unread(const std::string& line) {
  std::string keyword = line.substr(0, line.find_first_of(",0123456789"));
  if (keyword.empty()) keyword = line;
  for (const std::string& k : excellon.unread) {
    if (k == keyword) return;
  }
  if (excellon.unread.size() >= UNREAD_NAMED) {
    if (!excellon.reported_unread_more) {
      excellon.reported_unread_more = 1;
      report_read_error(READ_ERROR_ORDINARY, "further header statements not read");
    }
    return;
  }
  excellon.unread.push_back(keyword);
  report("header statement \"%s\" not read", line.c_str());
}

// Statements of the drilling machine itself (its checks, tool changer and
// run-time settings): they say nothing about where holes are or how large.
bool machine_statement(const std::string& line) {
  static const char* const NAMES[] = {"VER", "DETECT", "ATC", "BLKD", "SBK", "SG", "TCST",
                                      "RUNTIME", "AFS", "CP", "R", "OSTOP", "/", "OM48"};
  std::string keyword = line.substr(0, line.find(','));
  for (const char* n : NAMES) {
    if (keyword == n) return true;
  }
  return false;
}

// "INCH", "METRIC", each with ",LZ" / ",TZ" and a digit format.
void units_line(const std::string& line, header_values* h) {
  size_t comma = line.find(',');
  h->units = line.compare(0, comma, "INCH") == 0 ? PDF_UNITS_INCH : PDF_UNITS_MM;
  while (comma != std::string::npos) {
    size_t next = line.find(',', comma + 1);
    std::string part = line.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
    int whole, precision;
    if (part == "LZ") {
      h->zero = PDF_ZERO_TRAILING;  // leading zeros kept, trailing ones left out
    } else if (part == "TZ") {
      h->zero = PDF_ZERO_LEADING;
    } else if (read_digit_format(part.c_str(), &whole, &precision)) {
      h->whole = whole;
      h->precision = precision;
    } else if (!part.empty()) {
      report_unread(line);
    }
    comma = next;
  }
}

// ";FILE_FORMAT=w:p", the digits some CAD systems state in a comment.
void comment_line(const std::string& line, header_values* h) {
  const char* key = std::strstr(line.c_str(), "FILE_FORMAT=");
  if (!key) return;
  const char* p = key + std::strlen("FILE_FORMAT=");
  int whole, precision;
  if (read_count(p, &whole) && *p == ':' && read_count(++p, &precision) && !*p) {
    h->comment_whole = whole;
    h->comment_precision = precision;
  }
}

// ---- The rack ------------------------------------------------------------

bool rack_used_by_other_layers() {
  for (int l = 0; l < LAYER_COUNT; ++l) {
    if (l != reading_state.layer && layer_table[l].aperture_set == RACK_SET && layer_holds_data(l))
      return true;
  }
  return false;
}

bool claimed_by_file(int position) {
  for (int16_t p : excellon.position_of) {
    if (p == position) return true;
  }
  return false;
}

// A rack made for the file is named after it.
void name_new_rack() {
  std::string name = layer_path(reading_state.layer);
  size_t slash = name.find_last_of("/\\:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  if (name.empty()) return;
  name += ".";
  name += RACK_FILE_EXTENSION;
  drill_rack_set_name(name.c_str());
}

// The rack holds at least `count` drills; false after its message.
bool rack_holds(int count) {
  const bool had_rack = drill_rack() != nullptr;
  switch (drill_rack_grow(count, system_units())) {
    case RACK_GROWN:
      if (!had_rack) name_new_rack();
      return true;
    case RACK_NOT_GROWN:
      return true;
    case RACK_GROW_FULL:
      if (!excellon.reported_full) {
        excellon.reported_full = 1;
        report_read_error(READ_ERROR_ORDINARY, "%s", TXT_RACK_FULL);
      }
      return false;
    default:
      report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY);
      return false;
  }
}

int32_t rack_diameter(int position) {
  return get_i32(rack_entry_at(drill_rack(), position) + RKE_DIAMETER);
}

// Tool n belongs at rack position n - 1. It goes there unless that drill
// has another size that this file's other tools, or other layers, draw
// with: their pictures must not change under them.
bool take_own_position(int position, int32_t nm) {
  const uint8_t* rack = drill_rack();
  if (rack && position < set_count(rack)) {
    int32_t have = rack_diameter(position);
    if (have != nm && have != 0) {
      if (claimed_by_file(position) || rack_used_by_other_layers()) return false;
      if (!excellon.reported_replaced) {
        excellon.reported_replaced = 1;
        report_read_error(READ_ERROR_ORDINARY,
                          "drill rack sizes replaced by the file's tool sizes");
      }
    }
  } else if (!rack_holds(position + 1)) {
    return false;
  }
  rack_put_diameter(position, nm, system_units());
  return true;
}

// Elsewhere: a drill of the same size, else a new one at the end.
int take_other_position(int32_t nm) {
  const uint8_t* rack = drill_rack();
  int count = rack ? set_count(rack) : 0;
  for (int p = 0; p < count; ++p) {
    if (rack_diameter(p) == nm) return p;
  }
  if (!rack_holds(count + 1)) return -1;
  rack_put_diameter(count, nm, system_units());
  return count;
}

double nm_per_unit() { return word_address_state.units == PDF_UNITS_MM ? NM_PER_MM : NM_PER_INCH; }

// The size in nanometres; false (after its message) when no drill can
// have it.
bool size_in_nm(int tool, double value, int32_t* nm) {
  double d = value * nm_per_unit();
  if (!(d >= 0) || d > 2147483647.0) {
    char text[32];
    std::snprintf(text, sizeof text, "T%02d", tool);
    report("tool %s: size out of range - not read", text);
    return false;
  }
  *nm = round_to_long(d);
  return true;
}

void report_moved(int tool, int position) {
  report_read_error(READ_ERROR_ORDINARY, "T%02d of this file is drawn with drill T%02d of the rack",
                    tool, position + 1);
}

// Sizes first to their own positions, then the others (T0, and tools whose
// position is taken) to other drills, so that none takes another's place.
void place_tools(const std::vector<tool_size>& sizes) {
  std::vector<std::pair<int, int32_t>> later;
  for (const tool_size& s : sizes) {
    int32_t nm;
    if (!size_in_nm(s.tool, s.value, &nm)) continue;
    excellon.position_of[s.tool] = -1;
    if (s.tool >= 1 && take_own_position(s.tool - 1, nm)) {
      excellon.position_of[s.tool] = static_cast<int16_t>(s.tool - 1);
    } else {
      later.emplace_back(s.tool, nm);
    }
  }
  for (const auto& [tool, nm] : later) {
    int p = take_other_position(nm);
    if (p < 0) continue;
    excellon.position_of[tool] = static_cast<int16_t>(p);
    report_moved(tool, p);
  }
}

void place_pending() {
  if (excellon.pending.empty()) return;
  std::vector<tool_size> sizes;
  sizes.swap(excellon.pending);
  place_tools(sizes);
}

void add_pending(int tool, double value) {
  for (tool_size& s : excellon.pending) {
    if (s.tool == tool) {
      s.value = value;
      return;
    }
  }
  excellon.pending.push_back({tool, value});
}

// "T<n>" with C (size), F, S and other machine words in any order.
void tool_line(const std::string& line) {
  const char* p = line.c_str() + 1;
  double number;
  bool point;
  if (!read_decimal(p, &number, &point) || point || number < 0) {
    report_unread(line);
    return;
  }
  if (number > RACK_MAX) {
    report("tool size not read - tool number out of range (T0-T254): %s", line.c_str());
    return;
  }
  int tool = static_cast<int>(number);
  bool has_size = false, unread = false;
  double size = 0;
  while (*p && !unread) {
    char letter = *p++;
    double v;
    if (!std::isalpha(static_cast<unsigned char>(letter)) || !read_decimal(p, &v)) {
      unread = true;
    } else if (letter == 'C') {
      has_size = true;
      size = v;
    }
  }
  if (unread) report_unread(line);
  if (has_size) {
    add_pending(tool, size);
  } else if (!unread) {
    report("tool without a size: %s", line.c_str());
  }
}

// ---- The format ----------------------------------------------------------

// The reading goes on in the definition's (changed) format, from where it
// stands: positions, tool and modes are kept.
void use_definition_format() {
  const plotter_definition& d = *reading_state.definition;
  word_address_state.units = d.units == PDF_UNITS_MM ? PDF_UNITS_MM : PDF_UNITS_INCH;
  word_address_state.scale = plotter_scale(d, word_address_state.units);
  word_address_state.scale_value = reading_scale_value(word_address_state.scale);
  word_address_state.incremental = d.abs_inc == PDF_INCREMENTAL;
  token_setup(0, d.zero_suppression == PDF_ZERO_TRAILING ? 1 : 0,
              plotter_whole_digits(d) + plotter_precision(d));
}

// The header's values in place of the definition's, for this file.
void take_format(const header_values& h) {
  plotter_definition& d = *reading_state.definition;
  plotter_definition want = d;
  if (h.units >= 0) want.units = static_cast<uint8_t>(h.units);
  if (h.zero >= 0) want.zero_suppression = static_cast<uint8_t>(h.zero);
  if (h.incremental >= 0) want.abs_inc = static_cast<uint8_t>(h.incremental);
  int whole = -1, precision = -1;
  if (h.whole >= 0) {
    whole = h.whole;
    precision = h.precision;
  } else if (h.comment_whole >= 0) {
    whole = h.comment_whole;
    precision = h.comment_precision;
  } else if (h.units >= 0 && !excellon.digits_stated) {
    // A unit statement without digits stands for the usual ones.
    whole = h.units == PDF_UNITS_MM ? 3 : 2;
    precision = h.units == PDF_UNITS_MM ? 3 : 4;
  }
  if (whole >= 0) {
    if (const char* fault = plotter_digits_fault(whole, precision)) {
      char text[48];
      std::snprintf(text, sizeof text, "%d.%d", whole, precision);
      report_read_error(READ_ERROR_ORDINARY, "format %s cannot be read - %s", text, fault);
    } else {
      want.whole_digits = static_cast<uint8_t>(whole);
      want.precision = static_cast<uint8_t>(precision);
      if (h.whole >= 0 || h.comment_whole >= 0) excellon.digits_stated = 1;
    }
  }
  if (want.units == d.units && want.zero_suppression == d.zero_suppression &&
      want.abs_inc == d.abs_inc && plotter_whole_digits(want) == plotter_whole_digits(d) &&
      plotter_precision(want) == plotter_precision(d))
    return;
  if (!excellon.definition_saved) {
    excellon.saved = d;
    excellon.definition_saved = 1;
  }
  report_read_error(READ_ERROR_ORDINARY, "switching to embedded data format");
  d.units = want.units;
  d.zero_suppression = want.zero_suppression;
  d.abs_inc = want.abs_inc;
  d.whole_digits = want.whole_digits;
  d.precision = want.precision;
  use_definition_format();
}

// One header line; false at the header's end.
bool header_line(const std::string& line, header_values* h) {
  if (line.empty() || line == "M48") return true;
  if (line == "%" || line == "M95") return false;
  if (line[0] == ';') {
    comment_line(line, h);
  } else if (line.rfind("INCH", 0) == 0 || line.rfind("METRIC", 0) == 0) {
    size_t end = line.find(',');
    std::string word = line.substr(0, end);
    if (word == "INCH" || word == "METRIC") {
      units_line(line, h);
    } else {
      report_unread(line);
    }
  } else if (line == "M71" || line == "M72") {
    h->units = line == "M71" ? PDF_UNITS_MM : PDF_UNITS_INCH;
  } else if (line == "ICI" || line == "ICI,ON" || line == "G91") {
    h->incremental = PDF_INCREMENTAL;
  } else if (line == "ICI,OFF" || line == "G90") {
    h->incremental = PDF_ABSOLUTE;
  } else if (line == "FMAT,2") {
    // The command set this reader knows.
  } else if (line[0] == 'T' && line.size() > 1 &&
             std::isdigit(static_cast<unsigned char>(line[1]))) {
    tool_line(line);
  } else if (!machine_statement(line)) {
    report_unread(line);
  }
  return true;
}

// The M48 line ends as any block does, so that the header's first line is
// a block of its own in messages.
void next_header_block() {
  read_errors_set_block(read_errors_block() + 1);
  input_mark_block_start();
}

}  // namespace

void excellon_begin_file() { excellon_reset(); }

void excellon_end_file() {
  if (reading_state.definition && reading_state.nc_data) place_pending();
  excellon.pending.clear();
  if (excellon.definition_saved && reading_state.definition) *reading_state.definition = excellon.saved;
  excellon.definition_saved = 0;
}

int excellon_header_seen() { return excellon.header_seen; }

int excellon_header() {
  place_pending();  // a second header: the first one's sizes stand
  // The rest of the M48 line (nothing of use) and its line feed.
  int c;
  do {
    c = next_char();
  } while (c != INPUT_END && c != '\n');
  next_header_block();
  header_values h;
  if (!excellon.header_seen && excellon.units_word >= 0) h.units = excellon.units_word;
  excellon.header_seen = 1;
  for (;;) {
    do {
      c = next_char();
    } while (c == ' ');
    if (c == INPUT_END) {
      report_read_error(READ_ERROR_ORDINARY, "end of file in the header");
      break;
    }
    if (c == 'X' || c == 'Y') {
      // Coordinates: the header has ended without its end line.
      push_back(c);
      report_read_error(READ_ERROR_ORDINARY, "header without its end (%%) - data follow");
      break;
    }
    std::string line = read_line_rest(c);
    if (!header_line(line, &h)) {
      take_format(h);  // said in the end line's block
      next_header_block();
      return word_address_state.stop ? 0 : 1;
    }
    next_header_block();
  }
  take_format(h);
  return word_address_state.stop ? 0 : 1;
}

int excellon_units_word(int64_t code) {
  int units = code == 71 ? PDF_UNITS_MM : PDF_UNITS_INCH;
  if (!excellon.header_seen) {
    excellon.units_word = units;
    return 0;
  }
  header_values h;
  h.units = units;
  take_format(h);
  return 1;
}

int excellon_tool_word(int64_t tool) {
  bool has_size = false;
  double size = 0;
  for (;;) {
    int c = next_char();
    if (c != 'C' && c != 'F' && c != 'S') {
      push_back(c);
      break;
    }
    if (!token_number_follows()) {
      // As elsewhere in NC data: a size without its number is an error, a
      // feed or speed without one is nothing.
      if (c == 'C') report_read_error(READ_ERROR_ORDINARY, "Syntax error - proceeding");
      continue;
    }
    if (c == 'C') {
      has_size = true;
      size = token_state.decimal ? token_state.decimal_value : static_cast<double>(token_state.value);
    }
  }
  if (tool < 0 || tool > RACK_MAX) return EXCELLON_LOOK_UP;  // refused as out of range
  int t = static_cast<int>(tool);
  place_pending();
  if (has_size) place_tools({{t, size}});
  if (excellon.position_of[t] >= 0) return excellon.position_of[t];
  if (t == 0 && excellon.header_seen) return EXCELLON_NO_TOOL;
  return EXCELLON_LOOK_UP;
}

int excellon_comment_line() {
  // The ";" was the character before the read position.
  int64_t at = input_offset() - 1;
  if (input_buffered_at(at) != ';') return 0;
  int64_t before = at - 1;
  int c;
  while ((c = input_buffered_at(before)) == ' ') --before;
  if (!(before < 0 || c == '\n')) return 0;
  do {
    c = next_char();
  } while (c != INPUT_END && c != '\n');
  push_back(c);  // the line feed ends the (empty) block
  return 1;
}

double excellon_decimal_scale() {
  return excellon.header_seen && reading_state.nc_data ? nm_per_unit() : 0;
}

void excellon_reset() {
  excellon.header_seen = 0;
  excellon.definition_saved = 0;
  excellon.units_word = -1;
  excellon.digits_stated = 0;
  excellon.pending.clear();
  for (int16_t& p : excellon.position_of) p = -1;
  excellon.reported_replaced = 0;
  excellon.reported_full = 0;
  excellon.reported_unread_more = 0;
  excellon.unread.clear();
}
