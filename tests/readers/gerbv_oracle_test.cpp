// RS-274-X data read by the batch program and by gerbv, an independent
// reader: gerbv writes the file out again in a normalised form, which gives
// the flashes, draws and arcs it saw; both readings must store the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "tests/support/oracle.h"
#include "tests/support/temp_dir.h"

namespace {

struct item {
  std::string kind;          // pad, trace, arc
  int code;                  // D code (pads, traces, arcs)
  std::vector<long> coords;  // as in the dump
  std::string direction;     // arcs: cw or ccw

  std::string key() const {
    std::ostringstream o;
    o << kind << ' ' << code;
    // gerbv keeps inches as doubles (a few nm off for metric data), and arc
    // centres are recomputed from the end points: compared to 100 nm here,
    // the centres to a nanometre below.
    for (size_t i = 0; i < coords.size(); ++i) {
      o << ' ' << (kind == "arc" && i < 2 ? 0 : std::lround(static_cast<double>(coords[i]) / 100));
    }
    o << ' ' << direction;
    return o.str();
  }
};

long field(const std::string& c, char letter, long previous, double unit, bool* found = nullptr) {
  size_t at = c.find(letter);
  if (found) *found = at != std::string::npos;
  if (at == std::string::npos) return previous;
  return std::lround(std::strtod(c.c_str() + at + 1, nullptr) * unit);
}

// gerbv's RS-274-X output: "G54Dnn" selects, G01/G02/G03 with D01/D02/D03,
// arcs with signed centre offsets (it writes G75 before each).
std::vector<item> gerbv_items(const std::string& text) {
  std::vector<item> out;
  size_t fs = text.find("%FSLAX");
  if (fs == std::string::npos) return out;
  bool mm = text.find("%MOMM") != std::string::npos;
  double unit = (mm ? 1e6 : 25.4e6) / std::pow(10.0, text[fs + 7] - '0');
  long x = 0, y = 0;
  int code = 0;
  int interpolation = 1;
  std::istringstream commands(text);
  std::string c;
  while (std::getline(commands, c, '*')) {
    while (!c.empty() && (c[0] == '\n' || c[0] == '\r')) c.erase(0, 1);
    if (c.empty() || c[0] == '%' || c.rfind("G04", 0) == 0) continue;
    size_t d54 = c.find("G54D");
    if (d54 != std::string::npos) {
      code = std::atoi(c.c_str() + d54 + 4);
      continue;
    }
    if (c.rfind("G01", 0) == 0) interpolation = 1;
    if (c.rfind("G02", 0) == 0) interpolation = 2;
    if (c.rfind("G03", 0) == 0) interpolation = 3;
    size_t d = c.rfind('D');
    if (d == std::string::npos) continue;
    int op = std::atoi(c.c_str() + d + 1);
    long nx = field(c, 'X', x, unit), ny = field(c, 'Y', y, unit);
    if (op == 3) out.push_back({"pad", code, {nx, ny}, ""});
    if (op == 1 && interpolation == 1) out.push_back({"trace", code, {x, y, nx, ny}, ""});
    if (op == 1 && interpolation != 1) {
      long cx = x + field(c, 'I', 0, unit), cy = y + field(c, 'J', 0, unit);
      out.push_back({"arc", code, {cx, cy, x, y, nx, ny}, interpolation == 2 ? "cw" : "ccw"});
    }
    x = nx;
    y = ny;
  }
  return out;
}

// The batch program's dump, with positions turned back into D codes.
std::vector<item> dump_items(const std::string& dump, const std::vector<int>& codes) {
  std::vector<item> out;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string layer, kind, flags;
    int position;
    f >> layer >> kind >> flags >> position;
    item it{kind, codes.at(static_cast<size_t>(position)), {}, ""};
    long v;
    size_t n = kind == "pad" ? 2 : kind == "trace" ? 4 : 6;
    for (size_t i = 0; i < n && f >> v; ++i) it.coords.push_back(v);
    if (kind == "arc") f >> it.direction;
    out.push_back(it);
  }
  return out;
}

std::multiset<std::string> keys(const std::vector<item>& items) {
  std::multiset<std::string> k;
  for (const item& i : items) k.insert(i.key());
  return k;
}

class GerbvOracle : public testing::Test {
 protected:
  void SetUp() override {
    TARN_NEED_PROGRAM("gerbv");
  }
  int sh(const std::string& cmd) { return std::system(("cd " + tmp_.path() + " && " + cmd).c_str()); }
  void write_apr(const std::vector<int>& codes) {
    std::string b(6 + 64 * codes.size(), '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    put_i16(p, 247);
    put_i16(p + 2, static_cast<int16_t>(codes.size()));
    for (size_t i = 0; i < codes.size(); ++i) {
      uint8_t* e = p + 6 + 64 * i;
      e[0] = 1;
      put_i16(e + 4, static_cast<int16_t>(codes[i]));
      put_i16(e + 8, static_cast<int16_t>(i));
      put_i32(e + 10, 254000);
    }
    tmp_.write("LIST.APR", b);
  }
  // `pdf`: "" for the defaults (inch), else whole digits, precision and
  // units of the definition the batch program is given.
  void compare(const std::string& data, const std::vector<int>& codes, size_t expected_items,
               int whole = 0, int precision = 0, int units = 0) {
    write_apr(codes);
    std::string pdf_option;
    if (whole) {
      std::string b(942, '\0');
      auto* p = reinterpret_cast<uint8_t*>(b.data());
      put_i16(p, 431);
      p[276] = static_cast<uint8_t>(whole);
      p[277] = static_cast<uint8_t>(precision);
      p[279] = static_cast<uint8_t>(units);
      p[401] = 1;
      tmp_.write("DEF.PDF", b);
      pdf_option = " --pdf DEF";
    }
    tmp_.write("board.gbr", data);
    ASSERT_EQ(sh("gerbv -x rs274x -o normal.gbr board.gbr >/dev/null 2>&1"), 0);
    std::vector<item> want = gerbv_items(tmp_.read("normal.gbr"));
    ASSERT_EQ(want.size(), expected_items);
    std::string bin = std::string(TARN_BIN_DIR) + "/motarnex-batch";
    int rc = sh(bin + " --apr LIST.APR" + pdf_option + " board.gbr --dump dump.txt 2>err.txt");
    EXPECT_EQ(rc, 0) << tmp_.read("err.txt");
    std::vector<item> got = dump_items(tmp_.read("dump.txt"), codes);
    EXPECT_EQ(keys(got), keys(want));
    // The centres, within a nanometre of gerbv's.
    std::vector<item> ga, wa;
    for (auto& i : got) if (i.kind == "arc") ga.push_back(i);
    for (auto& i : want) if (i.kind == "arc") wa.push_back(i);
    ASSERT_EQ(ga.size(), wa.size());
    for (auto& g : ga) {
      bool matched = false;
      for (auto& w : wa) {
        if (w.coords[2] == g.coords[2] && w.coords[3] == g.coords[3] && w.coords[4] == g.coords[4] &&
            w.coords[5] == g.coords[5]) {
          matched = std::labs(w.coords[0] - g.coords[0]) <= 1 && std::labs(w.coords[1] - g.coords[1]) <= 1;
        }
      }
      EXPECT_TRUE(matched) << g.key() << " centre " << g.coords[0] << "," << g.coords[1];
    }
  }
  temp_dir tmp_;
};

TEST_F(GerbvOracle, FlashesDrawsAndArcs) {
  std::string data =
      "G04 board*\n%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0100*%\n%ADD11C,0.0050*%\n"
      "%ADD12R,0.0600X0.0400*%\n%ADD13C,0.0200*%\nG01*\nD10*\n";
  size_t n = 0;
  char line[96];
  for (int i = 0; i < 40; ++i) {
    int x = 1000 * i, y = 500 * (i % 7);
    if (i % 10 == 0) {
      std::snprintf(line, sizeof line, "D%d*\n", 10 + (i / 10) % 4);
      data += line;
    }
    switch (i % 5) {
      case 0:
        std::snprintf(line, sizeof line, "X%dY%dD03*\n", x, y);
        ++n;
        break;
      case 1:
        std::snprintf(line, sizeof line, "X%dY%dD02*\nX%dY%dD01*\n", x, y, x + 3000, y - 1200);
        ++n;
        break;
      case 2:  // full-circle mode quarter arcs, both directions
        std::snprintf(line, sizeof line, "G75*\nX%dY%dD02*\nG03X%dY%dI%dJ0D01*\nG02X%dY%dI0J%dD01*\nG01*\n",
                      x + 2000, y, x, y + 2000, -2000, x + 2000, y, -2000);
        n += 2;
        break;
      case 3:  // quadrant mode: unsigned offsets
        std::snprintf(line, sizeof line, "G74*\nX%dY%dD02*\nG03X%dY%dI0J1500D01*\nG02X%dY%dI1500J0D01*\nG01*\n",
                      x, y + 1500, x - 1500, y, x, y + 1500);
        n += 2;
        break;
      default:
        std::snprintf(line, sizeof line, "X%dY%dD01*\nY%dD01*\n", x, y, y + 700);
        n += 2;
        break;
    }
    data += line;
  }
  data += "M02*\n";
  compare(data, {10, 11, 12, 13}, n);
}

TEST_F(GerbvOracle, TrailingZerosAndMillimetres) {
  std::string data =
      "%FSTAX33Y33*%\n%MOMM*%\n%ADD10C,0.25*%\nG01*\nD10*\nX1Y2D03*\nX125Y25D03*\n"
      "X0Y0D02*\nX12345Y1D01*\nX-5Y-05D03*\nM02*\n";
  compare(data, {10}, 4, 3, 3, 1);
}

// The RS-274-X files of gerbv's examples (those without regions, step and
// repeat or clear polarity, which gerbv's export does not give back as
// flashes and draws), read with their own aperture definitions: the same
// flashes and draws, every position within one unit of the file's last digit.
struct placed {
  std::string kind;
  std::vector<long> coords;
};

std::vector<placed> placed_of(const std::vector<item>& items) {
  std::vector<placed> out;
  for (const item& i : items) out.push_back({i.kind, i.coords});
  return out;
}

// The dump without the aperture positions.
std::vector<placed> dumped(const std::string& dump) {
  std::vector<placed> out;
  std::istringstream lines(dump);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string layer, kind, flags;
    int position;
    f >> layer >> kind >> flags >> position;
    placed p{kind, {}};
    long v;
    size_t n = kind == "pad" ? 2 : kind == "trace" ? 4 : 6;
    for (size_t i = 0; i < n && f >> v; ++i) p.coords.push_back(v);
    out.push_back(p);
  }
  return out;
}

// Nanometres of the last digit of a file's format statement.
double last_digit(const std::string& text) {
  size_t fs = text.find("%FS");
  size_t x = text.find('X', fs);
  const double unit = text.find("%MOMM") != std::string::npos ? 1e6 : 25.4e6;
  if (fs == std::string::npos || x == std::string::npos || x + 2 >= text.size()) return unit / 1e4;
  return unit / std::pow(10.0, text[x + 2] - '0');
}

// How many of `ours` have a partner of the same kind in `theirs` with every
// coordinate within `tolerance` (each partner used once). Arcs are matched
// on their end points (their centres are recomputed by both readers).
size_t matched(const std::vector<placed>& ours, std::vector<placed> theirs, double tolerance,
               std::string* first_unmatched) {
  std::multimap<long, size_t> by_x;
  const double cell = 4 * tolerance;
  for (size_t i = 0; i < theirs.size(); ++i) {
    const size_t at = theirs[i].kind == "arc" ? 2 : 0;
    by_x.emplace(std::lround(theirs[i].coords[at] / cell), i);
  }
  std::vector<bool> used(theirs.size(), false);
  size_t n = 0;
  for (const placed& p : ours) {
    const size_t at = p.kind == "arc" ? 2 : 0;
    const long key = std::lround(p.coords[at] / cell);
    bool found = false;
    for (long k = key - 1; k <= key + 1 && !found; ++k) {
      auto range = by_x.equal_range(k);
      for (auto it = range.first; it != range.second && !found; ++it) {
        const placed& q = theirs[it->second];
        if (used[it->second] || q.kind != p.kind || q.coords.size() != p.coords.size()) continue;
        bool close = true;
        for (size_t c = at; c < p.coords.size() && close; ++c)
          close = std::fabs(static_cast<double>(p.coords[c] - q.coords[c])) <= tolerance;
        if (close) {
          used[it->second] = true;
          found = true;
        }
      }
    }
    if (found) {
      ++n;
    } else if (first_unmatched->empty()) {
      std::ostringstream o;
      o << p.kind;
      for (long c : p.coords) o << ' ' << c;
      *first_unmatched = o.str();
    }
  }
  return n;
}

TEST_F(GerbvOracle, ExampleFilesGiveTheSameFlashesAndDraws) {
  const std::string examples = "/usr/share/doc/gerbv/examples/";
  const char* files[] = {
      "am-test/am-test.gbx",          "amacro-ref/full-ex.grb",   "amacro-ref/limit-ex.grb",
      "amacro-ref/jj1.grb",           "amacro-ref/gerbv_am_expression_bug.ger",
      "exposure/example.grb",         "uwe/example.gbr",          "dan/top.gbx",
      "eaglecad1/top-cop.gbx",        "cslk/cslk.gbx",            "numpres/numpres.pcb.output_group1.grb",
      "numpres/numpres.pcb.output_componentsilk.grb",             "orcad/rs232_cm.top",
      "orcad/rs232_cm.drd",           "thermal/bpB.GP1",          "thermal/dsp.GP1",
      "pick-and-place/LED.frontsilk.gbr", "nollezappare/EtchLayer2Bottom.gdo",
      "protel-pnp/SE_SG_IF_V2.GTS",   "protel-pnp/SE_SG_IF_V2.GBO", "ekf2/d1.grb",
  };
  const std::string bin = std::string(TARN_BIN_DIR) + "/motarnex-batch";
  for (const char* f : files) {
    SCOPED_TRACE(f);
    const std::string path = examples + f;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      ADD_FAILURE() << "missing example " << path;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_EQ(sh("gerbv -x rs274x -o normal.gbr '" + path + "' >/dev/null 2>&1"), 0);
    const std::vector<placed> want = placed_of(gerbv_items(tmp_.read("normal.gbr")));
    ASSERT_EQ(sh(bin + " '" + path + "' --dump dump.txt 2>err.txt"), 0) << tmp_.read("err.txt");
    const std::vector<placed> got = dumped(tmp_.read("dump.txt"));
    EXPECT_GT(got.size(), 0u);
    EXPECT_EQ(got.size(), want.size());
    std::string first;
    EXPECT_EQ(matched(got, want, last_digit(text.str()) + 1, &first), got.size()) << first;
    std::string missing;
    EXPECT_EQ(matched(want, got, last_digit(text.str()) + 1, &missing), want.size()) << missing;
  }
}

}  // namespace
