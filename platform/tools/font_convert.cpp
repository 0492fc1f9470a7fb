// Build-time converter: reads console fonts in PSF form (version 1 or 2,
// gzip-compressed or not) with their Unicode tables and writes a C++ source
// holding 256 glyphs per font in code page 437 order.
//
//   font_convert OUTPUT.cpp HEIGHT=FONT.psf.gz[,FALLBACK.psf.gz...] ...
//
// A code the first font has no glyph for is taken from the next fonts of the
// same height (its own character, or a look-alike, see unicode_to_cp437),
// and failing that scaled from the first (tallest) height converted; each
// such choice is listed in a comment of the output.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

struct psf_font {
  int height = 0;
  int glyph_count = 0;
  int bytes_per_glyph = 0;
  std::vector<uint8_t> glyphs;
  std::vector<std::vector<uint32_t>> unicode;  // per glyph
};

bool read_all(const char* path, std::vector<uint8_t>& out) {
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  int n;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

uint32_t le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Decodes one UTF-8 character at p (below end); advances p. 0xFFFFFFFF on error.
uint32_t utf8_next(const uint8_t*& p, const uint8_t* end) {
  uint32_t c = *p++;
  int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (more < 0) return 0xFFFFFFFF;
  if (more) c &= 0x3F >> more;
  for (int i = 0; i < more; ++i) {
    if (p >= end || (*p & 0xC0) != 0x80) return 0xFFFFFFFF;
    c = (c << 6) | (*p++ & 0x3F);
  }
  return c;
}

std::string parse(const std::vector<uint8_t>& d, psf_font& font) {
  size_t table = 0;
  bool has_table = false, utf8 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    font.glyph_count = (d[2] & 1) ? 512 : 256;
    has_table = (d[2] & 6) != 0;
    font.height = d[3];
    font.bytes_per_glyph = d[3];
    table = 4 + static_cast<size_t>(font.glyph_count) * font.bytes_per_glyph;
    if (d.size() < table) return "truncated PSF1 glyphs";
    font.glyphs.assign(d.begin() + 4, d.begin() + table);
  } else if (d.size() >= 32 && le32(&d[0]) == 0x864AB572u) {
    uint32_t header = le32(&d[8]), flags = le32(&d[12]), count = le32(&d[16]);
    uint32_t size = le32(&d[20]), height = le32(&d[24]), width = le32(&d[28]);
    if (width != 8) return "glyphs are not 8 pixels wide";
    if (count == 0 || count > 65536 || size != height || header > d.size()) return "bad PSF2 header";
    font.glyph_count = static_cast<int>(count);
    font.height = static_cast<int>(height);
    font.bytes_per_glyph = static_cast<int>(size);
    table = header + static_cast<size_t>(count) * size;
    if (d.size() < table) return "truncated PSF2 glyphs";
    font.glyphs.assign(d.begin() + header, d.begin() + table);
    has_table = flags & 1;
    utf8 = true;
  } else {
    return "not a PSF font";
  }
  if (!has_table) return "the font has no Unicode table";
  font.unicode.resize(font.glyph_count);
  const uint8_t* p = d.data() + table;
  const uint8_t* end = d.data() + d.size();
  for (int g = 0; g < font.glyph_count && p < end; ++g) {
    bool in_sequence = false;  // sequences of combining characters are skipped
    while (p < end) {
      uint32_t u;
      if (utf8) {
        if (*p == 0xFF) { ++p; break; }
        if (*p == 0xFE) { ++p; in_sequence = true; continue; }
        u = utf8_next(p, end);
        if (u == 0xFFFFFFFF) return "bad UTF-8 in the Unicode table";
      } else {
        if (end - p < 2) return "truncated Unicode table";
        u = p[0] | (p[1] << 8);
        p += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) { in_sequence = true; continue; }
      }
      if (!in_sequence) font.unicode[g].push_back(u);
    }
  }
  return "";
}

int glyph_of(const psf_font& font, uint32_t u) {
  for (int g = 0; g < font.glyph_count; ++g)
    for (uint32_t v : font.unicode[g])
      if (v == u) return g;
  return -1;
}

std::string base_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void note(std::string& notes, int code, const std::string& how) {
  char line[160];
  std::snprintf(line, sizeof line, "//   0x%02X (U+%04X): %s\n", code,
                cp437_to_unicode(static_cast<uint8_t>(code)), how.c_str());
  notes += line;
}

bool blank_character(uint32_t u) { return u == 0x20 || u == 0xA0; }

// Fills the codes still missing in `table` from one font: the glyph of the
// code's own character, else one of a look-alike. A glyph without ink for a
// character that is not a blank is a hole in the font and counts as missing.
void fill_from(const psf_font& font, const std::string& name, bool primary,
               std::vector<std::vector<uint8_t>>& table, std::string& notes) {
  auto take = [&](int code, int g, const std::string& how) {
    const uint8_t* glyph = &font.glyphs[static_cast<size_t>(g) * font.bytes_per_glyph];
    bool ink = false;
    for (int row = 0; row < font.height; ++row) ink = ink || glyph[row] != 0;
    if (!ink && !blank_character(cp437_to_unicode(static_cast<uint8_t>(code)))) return;
    table[code].assign(glyph, glyph + font.height);
    if (!primary || !how.empty()) note(notes, code, how.empty() ? "from " + name : how);
  };
  for (int code = 0; code < 256; ++code) {
    if (!table[code].empty()) continue;
    int g = glyph_of(font, cp437_to_unicode(static_cast<uint8_t>(code)));
    if (g >= 0) take(code, g, "");
  }
  for (int g = 0; g < font.glyph_count; ++g)
    for (uint32_t u : font.unicode[g]) {
      if (u < 0x20) continue;
      int code = unicode_to_cp437(u);
      char how[96];
      std::snprintf(how, sizeof how, "look-alike U+%04X from %s", u, name.c_str());
      if (code >= 0 && table[code].empty()) take(code, g, how);
    }
}

// A glyph of another height, resampled line by line; halving ORs line pairs
// so that thin strokes survive.
std::vector<uint8_t> resample(const std::vector<uint8_t>& glyph, int height) {
  const int from = static_cast<int>(glyph.size());
  std::vector<uint8_t> out(height, 0);
  for (int row = 0; row < height; ++row) {
    int a = row * from / height, b = (row + 1) * from / height;
    if (b <= a) b = a + 1;
    for (int r = a; r < b && r < from; ++r) out[row] |= glyph[r];
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: font_convert OUTPUT.cpp HEIGHT=FONT.psf[.gz][,FALLBACK...] ...\n");
    return 2;
  }
  std::string out = "// Generated at build time by font_convert from the system's console fonts.\n"
                    "#include <cstdint>\n\n";
  // The first, tallest table is the source of glyphs no font of a smaller
  // height has.
  std::vector<std::vector<uint8_t>> tallest;
  for (int a = 2; a < argc; ++a) {
    const char* arg = argv[a];
    const char* eq = std::strchr(arg, '=');
    int height = std::atoi(arg);
    if (!eq || height <= 0 || height > 32) {
      std::fprintf(stderr, "font_convert: bad argument \"%s\"\n", arg);
      return 2;
    }
    std::vector<std::string> paths;
    for (const char* p = eq + 1; *p;) {
      const char* comma = std::strchr(p, ',');
      paths.emplace_back(p, comma ? comma : p + std::strlen(p));
      p = comma ? comma + 1 : p + std::strlen(p);
    }
    std::vector<std::vector<uint8_t>> table(256);
    std::string notes;
    for (size_t i = 0; i < paths.size(); ++i) {
      std::vector<uint8_t> data;
      if (!read_all(paths[i].c_str(), data)) {
        std::fprintf(stderr, "font_convert: cannot read \"%s\"\n", paths[i].c_str());
        return 1;
      }
      psf_font font;
      std::string error = parse(data, font);
      if (error.empty() && font.height != height)
        error = "the font is not " + std::to_string(height) + " lines high";
      if (!error.empty()) {
        std::fprintf(stderr, "font_convert: \"%s\": %s\n", paths[i].c_str(), error.c_str());
        return 1;
      }
      fill_from(font, base_name(paths[i]), i == 0, table, notes);
    }
    const std::vector<uint8_t> blank(height, 0);
    for (int code = 0; code < 256; ++code) {
      if (!table[code].empty()) continue;
      if (!tallest.empty() && !tallest[code].empty()) {
        table[code] = resample(tallest[code], height);
        note(notes, code, "scaled from the " + std::to_string(tallest[code].size()) + "-line font");
      } else {
        table[code] = blank;
        note(notes, code, "no glyph in any font, left blank");
      }
    }
    if (tallest.empty()) tallest = table;
    out += "// 8x" + std::to_string(height) + " from " + base_name(paths[0]) + "\n";
    if (!notes.empty()) out += "// Codes taken elsewhere:\n" + notes;
    out += "extern const uint8_t FONT_CP437_" + std::to_string(height) + "[256 * " +
           std::to_string(height) + "] = {\n";
    for (int code = 0; code < 256; ++code) {
      out += "  ";
      for (int row = 0; row < height; ++row) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X,", table[code][row]);
        out += hex;
      }
      out += "\n";
    }
    out += "};\n\n";
  }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "font_convert: cannot write \"%s\"\n", argv[1]);
    return 1;
  }
  return 0;
}
