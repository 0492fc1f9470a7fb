// Format sniffing: the evidence of each format counted over the first
// blocks of a file, then weighed.
#include "readers/format_sniff.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "readers/read_framework.h"

namespace {

// Two-letter codes of RS-274-X parameter blocks.
constexpr const char* PARAMETER_CODES[] = {
    "FS", "MO", "AD", "AM", "AB", "IP", "IN", "IJ", "IO", "IR", "IF", "OF", "SF", "MI",
    "AS", "LN", "LP", "LM", "LR", "LS", "SR", "KO", "TF", "TA", "TO", "TD", "RO", "PF",
};

// HP-GL and HP-GL/2 instructions a plot file begins with or is made of.
constexpr const char* HPGL_MNEMONICS[] = {
    "AA", "AC", "AD", "AF", "AH", "AP", "AR", "AS", "BF", "BL", "BP", "BR", "BZ", "CA", "CC",
    "CF", "CI", "CM", "CO", "CP", "CR", "CS", "CT", "CV", "DC", "DF", "DI", "DL", "DP", "DR",
    "DS", "DT", "DV", "EA", "EC", "EP", "ER", "ES", "EW", "FI", "FN", "FP", "FR", "FS", "FT",
    "GC", "GM", "GP", "IM", "IN", "IP", "IR", "IV", "IW", "KY", "LA", "LB", "LM", "LO", "LT",
    "MC", "MG", "MT", "NP", "NR", "OA", "OC", "OD", "OE", "OF", "OG", "OH", "OI", "OK", "OL",
    "OO", "OP", "OS", "OT", "OW", "PA", "PB", "PC", "PD", "PE", "PG", "PM", "PR", "PS", "PT",
    "PU", "PW", "RA", "RF", "RO", "RP", "RR", "RT", "SA", "SB", "SC", "SD", "SG", "SI", "SL",
    "SM", "SP", "SR", "SS", "ST", "SV", "TD", "TL", "TR", "UC", "UL", "VS", "WG", "WU", "XT",
    "YT",
};

template <size_t N>
bool listed(const char* const (&table)[N], char a, char b) {
  for (const char* code : table) {
    if (code[0] == a && code[1] == b) return true;
  }
  return false;
}

bool upper(int c) { return c >= 'A' && c <= 'Z'; }
bool digit(int c) { return c >= '0' && c <= '9'; }

struct evidence {
  int parameters = 0;      // %XX ... *% blocks
  int gerber_blocks = 0;   // blocks ending in "*" made of Gerber words
  int excellon_strong = 0; // M48, INCH/METRIC, tool sizes
  int excellon_weak = 0;   // tool selections, coordinate lines, M30 ...
  int excellon_coordinates = 0;
  int tool_sizes = 0;
  int hpgl_hits = 0;
  int hpgl_misses = 0;
  int hpgl_first = 0;      // the first instruction is one of HP-GL's
  // The file begins as its format does (a mail or a note that quotes a
  // few blocks of data is no data file).
  int gerber_first = 0;
  int excellon_first = 0;
};

// Not text: a NUL, or more than one byte in fifty that no text file holds
// (tabs, line ends, form feeds, ETX and ESC of HPGL, the DOS end mark aside).
bool looks_binary(const uint8_t* b, size_t n) {
  size_t odd = 0;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = b[i];
    if (c == 0) return true;
    if ((c < 0x20 && !std::strchr("\t\n\r\f\x03\x1a\x1b", c)) || c >= 0x7F) ++odd;
  }
  return odd * 50 > n;
}

// Parameter blocks: "%", a parameter code, and "*%" to close it. Gerber
// blocks outside them: G04 comments and runs of Gerber words.
void count_gerber(const std::string& t, evidence* e) {
  size_t i = 0;
  const size_t n = t.size();
  bool other = false;  // something else came before the first Gerber block
  while (i < n) {
    if (t[i] == '%') {
      size_t close = t.find('%', i + 1);
      if (close == std::string::npos) break;
      if (i + 2 < n && listed(PARAMETER_CODES, t[i + 1], t[i + 2])) {
        size_t last = close;
        while (last > i && std::isspace(static_cast<unsigned char>(t[last - 1]))) --last;
        if (last > i && t[last - 1] == '*') {
          if (!e->parameters && !e->gerber_blocks && !other) e->gerber_first = 1;
          ++e->parameters;
        }
      }
      if (!e->parameters && !e->gerber_blocks) other = true;
      i = close + 1;
      continue;
    }
    size_t star = t.find_first_of("*%", i);
    if (star == std::string::npos) break;
    if (t[star] == '%') {
      // Text before a parameter block that no "*" ends.
      if (t.find_first_not_of(" \t\r\n", i) < star && !e->parameters && !e->gerber_blocks)
        other = true;
      i = star;
      continue;
    }
    std::string block = t.substr(i, star - i);
    i = star + 1;
    size_t first = block.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) continue;
    block.erase(0, first);
    const bool before_any = !e->parameters && !e->gerber_blocks && !other;
    if (block.rfind("G04", 0) == 0) {
      if (before_any) e->gerber_first = 1;
      ++e->gerber_blocks;
      continue;
    }
    bool words = true, word = false;
    for (size_t k = 0; k < block.size() && words; ++k) {
      char c = block[k];
      if (std::strchr("GDMXYIJN", c)) {
        if (k + 1 < block.size() && (digit(block[k + 1]) || block[k + 1] == '-' ||
                                     block[k + 1] == '+' || block[k + 1] == '.'))
          word = true;
      } else if (!digit(c) && !std::strchr("+-. \t\r\n", c)) {
        words = false;
      }
    }
    if (words && word) {
      if (before_any) e->gerber_first = 1;
      ++e->gerber_blocks;
    } else if (before_any) {
      other = true;
    }
  }
}

// A "T<n>" line with words after it, one of them C with a number.
bool tool_size_line(const std::string& l) {
  if (l.size() < 2 || l[0] != 'T' || !digit(l[1])) return false;
  bool size = false;
  for (size_t k = 2; k < l.size(); ++k) {
    if (!upper(l[k]) && !digit(l[k]) && !std::strchr(".+-", l[k])) return false;
    if (l[k] == 'C' && k + 1 < l.size() && (digit(l[k + 1]) || l[k + 1] == '.')) size = true;
  }
  return size;
}

// X and Y words (and an optional tool or slot word), nothing else.
bool coordinate_line(const std::string& l) {
  if (l.empty() || (l[0] != 'X' && l[0] != 'Y')) return false;
  size_t k = 0;
  while (k < l.size()) {
    char letter = l[k++];
    if (!std::strchr("XYGT", letter)) return false;
    size_t start = k;
    while (k < l.size() && (digit(l[k]) || l[k] == '.' || l[k] == '-' || l[k] == '+')) ++k;
    if (k == start) return false;
  }
  return true;
}

void count_excellon(const std::string& t, evidence* e) {
  size_t i = 0;
  bool first = true;
  while (i < t.size()) {
    size_t end = t.find('\n', i);
    if (end == std::string::npos) end = t.size();
    std::string l;
    for (size_t k = i; k < end; ++k) {
      unsigned char c = static_cast<unsigned char>(t[k]);
      if (!std::isspace(c)) l += static_cast<char>(std::toupper(c));
    }
    i = end + 1;
    if (l.empty()) continue;
    if (first) {
      first = false;
      e->excellon_first = l[0] == ';' || l[0] == '%' || l[0] == 'M' || l[0] == 'G' ||
                          l[0] == 'T' || l[0] == 'X' || l[0] == 'Y' || l[0] == '(' ||
                          l.rfind("INCH", 0) == 0 || l.rfind("METRIC", 0) == 0;
    }
    if (l.find('*') != std::string::npos) continue;
    if (l == "M48" || l.rfind("INCH,", 0) == 0 || l.rfind("METRIC,", 0) == 0 || l == "INCH" ||
        l == "METRIC") {
      ++e->excellon_strong;
    } else if (tool_size_line(l)) {
      ++e->excellon_strong;
      ++e->tool_sizes;
    } else if (coordinate_line(l)) {
      ++e->excellon_weak;
      ++e->excellon_coordinates;
    } else if (l[0] == 'T' && l.size() > 1 &&
               l.find_first_not_of("0123456789", 1) == std::string::npos) {
      ++e->excellon_weak;
    } else if (l == "M30" || l == "M95" || l == "%" || l == "G90" || l == "G05" || l == "M71" ||
               l == "M72") {
      ++e->excellon_weak;
    }
  }
}

// HPGL instructions: two letters and their parameters, separated by ";" or
// nothing; labels run to their terminator; escape sequences of the
// plotter's device control are passed over.
void count_hpgl(const std::string& t, evidence* e) {
  size_t i = 0;
  const size_t n = t.size();
  int seen = 0;
  while (i < n && seen < 40) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (std::isspace(c) || c == ';' || c == ',') {
      ++i;
      continue;
    }
    if (c == 0x1b) {
      // "ESC . c" with parameters up to ":" (or none); "ESC % ..." up to
      // its closing letter.
      size_t k = i + 1;
      if (k < n && t[k] == '.') {
        k += 2;
        size_t p = k;
        while (p < n && (digit(t[p]) || t[p] == ';')) ++p;
        if (p < n && t[p] == ':') k = p + 1;
      } else {
        while (k < n && k < i + 16 && !upper(t[k])) ++k;
        ++k;
      }
      i = k;
      continue;
    }
    ++seen;
    char a = static_cast<char>(std::toupper(c));
    char b = i + 1 < n ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[i + 1]))) : 0;
    size_t k = i + 2;
    bool hit = upper(a) && upper(b) && listed(HPGL_MNEMONICS, a, b);
    if (hit) {
      if (a == 'L' && b == 'B') {
        while (k < n && t[k] != '\x03' && t[k] != '\n') ++k;
      } else {
        while (k < n && (digit(t[k]) || std::strchr("+-., \t", t[k]))) ++k;
        // Parameters end at ";", a line end or the next instruction.
        const bool next_instruction = k + 1 < n &&
                                      std::isalpha(static_cast<unsigned char>(t[k])) &&
                                      std::isalpha(static_cast<unsigned char>(t[k + 1]));
        if (k < n && !std::strchr(";\r\n", t[k]) && !next_instruction) hit = false;
      }
    }
    if (hit) {
      ++e->hpgl_hits;
      if (seen == 1) e->hpgl_first = 1;
      i = k;
    } else {
      ++e->hpgl_misses;
      size_t next = t.find_first_of(";\n", i);
      i = next == std::string::npos ? n : next + 1;
    }
  }
}

}  // namespace

sniff_result sniff_bytes(const uint8_t* bytes, size_t size) {
  sniff_result r;
  r.opened = 1;
  if (!bytes || size == 0) return r;
  if (size > SNIFF_BYTES) size = SNIFF_BYTES;
  if (looks_binary(bytes, size)) return r;
  std::string t(reinterpret_cast<const char*>(bytes), size);
  // PostScript and PDF: "%" blocks of their own.
  if (t.rfind("%!", 0) == 0 || t.rfind("%PDF", 0) == 0) return r;
  evidence e;
  count_gerber(t, &e);
  count_excellon(t, &e);
  count_hpgl(t, &e);
  if (e.gerber_first && (e.parameters >= 2 || (e.parameters == 1 && e.gerber_blocks >= 1))) {
    r.format = SNIFF_GERBER_X;
  } else if (e.excellon_first && e.excellon_strong >= 1 &&
             e.excellon_strong + e.excellon_weak > e.gerber_blocks) {
    r.format = SNIFF_EXCELLON;
  } else if (e.gerber_first && e.gerber_blocks >= 2 && e.gerber_blocks >= e.excellon_weak) {
    r.format = SNIFF_GERBER_D;
  } else if (e.excellon_first && e.excellon_coordinates >= 2 && e.excellon_weak >= 3) {
    r.format = SNIFF_EXCELLON;
  } else if (e.hpgl_first && e.hpgl_hits >= 3 && e.hpgl_hits >= 3 * e.hpgl_misses) {
    r.format = SNIFF_HPGL;
  }
  if (r.format == SNIFF_EXCELLON) r.defines_tools = e.tool_sizes > 0;
  return r;
}

sniff_result sniff_file(const char* path) {
  sniff_result r;
  if (!path || !*path || dos_device(path)) return r;
  int handle = dos_open(path, DOS_READ);
  if (handle < 0) return r;
  std::vector<uint8_t> bytes(SNIFF_BYTES);
  long got = dos_read(handle, bytes.data(), bytes.size());
  dos_close(handle);
  if (got < 0) return r;
  return sniff_bytes(bytes.data(), static_cast<size_t>(got));
}

int sniff_format(const char* path) { return sniff_file(path).format; }

int sniff_defines_tools(const char* path) { return sniff_file(path).defines_tools; }

const char* sniffed_format_name(int format) {
  switch (format) {
    case SNIFF_GERBER_X:
      return "Gerber X";
    case SNIFF_GERBER_D:
      return "Gerber D";
    case SNIFF_EXCELLON:
      return "Excellon";
    case SNIFF_HPGL:
      return "HPGL";
    default:
      return "unknown";
  }
}

int sniffed_input_format(int format) {
  switch (format) {
    case SNIFF_GERBER_X:
    case SNIFF_GERBER_D:
      return FORMAT_GERBER;
    case SNIFF_EXCELLON:
      return FORMAT_DRILL;
    case SNIFF_HPGL:
      return FORMAT_HPGL;
    default:
      return -1;
  }
}

int sniff_input_format(const char* path) { return sniffed_input_format(sniff_format(path)); }
