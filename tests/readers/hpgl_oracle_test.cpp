// The HPGL reader against an independent renderer: hp2xx converts the same
// file to plain pen moves (its "hpgl" output), and the strokes stored by the
// reader must cover what hp2xx draws and nothing else. Arcs are compared as
// chords (hp2xx draws chords by the same tolerance); hp2xx closes a circle
// with one chord drawn twice, which coverage does not see.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "readers/hpgl_plotters.h"
#include "readers/hpgl_settings.h"
#include "tests/readers/hpgl_fixture.h"
#include "tests/support/oracle.h"

namespace {

constexpr char HP2XX[] = "hp2xx";
// hp2xx writes coordinates relative to the lower corner of its range, which
// it widens to hold the whole plot; each program starts with this stroke,
// whose start tells where hp2xx put the origin.
constexpr double RANGE_LOW = -30000;
constexpr double RANGE_HIGH = 60000;
constexpr char ANCHOR[] = "PU0,0;PD10,0;PU0,0;";
// Points closer than this (plotter units) coincide: hp2xx computes in single
// precision.
constexpr double NEAR = 0.05;
constexpr int SAMPLES = 12;

struct stroke {
  int pen;  // aperture position: pen number - 1
  double x1, y1, x2, y2;
  double length() const { return std::hypot(x2 - x1, y2 - y1); }
};

std::vector<stroke> hp2xx_strokes(const std::string& output) {
  std::vector<stroke> out;
  int pen = 1;
  bool have = false;
  double x = 0, y = 0;
  std::stringstream in(output);
  std::string command;
  while (std::getline(in, command, ';')) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command[0]))) {
      command.erase(0, 1);
    }
    if (command.rfind("SP", 0) == 0) {
      pen = std::atoi(command.c_str() + 2);
      continue;
    }
    double nx, ny;
    if (command.size() < 3 || std::sscanf(command.c_str() + 2, "%lf,%lf", &nx, &ny) != 2) continue;
    // A stroke of no length is a pen lowered where it stands, which hp2xx
    // leaves in its output even outside the input window; it draws nothing.
    if (command.rfind("PD", 0) == 0 && have && std::hypot(nx - x, ny - y) > 1e-3) {
      out.push_back({pen - 1, x, y, nx, ny});
    }
    x = nx;
    y = ny;
    have = true;
  }
  // The anchor's start is the origin.
  if (!out.empty()) {
    double ox = out[0].x1, oy = out[0].y1;
    for (stroke& st : out) {
      st.x1 -= ox;
      st.x2 -= ox;
      st.y1 -= oy;
      st.y2 -= oy;
    }
  }
  return out;
}

std::vector<stroke> stored_strokes(const std::vector<std::string>& dump, bool* arcs) {
  std::vector<stroke> out;
  *arcs = false;
  for (const std::string& line : dump) {
    int layer, pen;
    unsigned flags;
    long x1, y1, x2, y2;
    if (std::sscanf(line.c_str(), "L%d trace %x %d %ld %ld %ld %ld", &layer, &flags, &pen, &x1, &y1,
                    &x2, &y2) == 7) {
      out.push_back({pen, x1 / 25000.0, y1 / 25000.0, x2 / 25000.0, y2 / 25000.0});
    } else {
      *arcs = true;
    }
  }
  return out;
}

double distance(double px, double py, const stroke& s) {
  double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  double l2 = dx * dx + dy * dy;
  double t = l2 == 0 ? 0 : ((px - s.x1) * dx + (py - s.y1) * dy) / l2;
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(s.x1 + t * dx - px, s.y1 + t * dy - py);
}

// The strokes of a drawing by the grid cells they pass through, so that the
// strokes near a point are found without looking at every one.
class stroke_grid {
 public:
  explicit stroke_grid(const std::vector<stroke>& strokes) : strokes_(strokes) {
    for (size_t i = 0; i < strokes.size(); ++i) {
      const stroke& s = strokes[i];
      int steps = 1 + static_cast<int>(s.length() / (CELL / 2));
      long last = LONG_MIN;
      for (int k = 0; k <= steps; ++k) {
        double t = static_cast<double>(k) / steps;
        long key = cell_key(cell(s.x1 + (s.x2 - s.x1) * t), cell(s.y1 + (s.y2 - s.y1) * t));
        if (key == last) continue;
        last = key;
        for (int dx = -1; dx <= 1; ++dx) {
          for (int dy = -1; dy <= 1; ++dy) {
            long near_key =
                cell_key(cell(s.x1 + (s.x2 - s.x1) * t) + dx, cell(s.y1 + (s.y2 - s.y1) * t) + dy);
            std::vector<size_t>& list = cells_[near_key];
            if (list.empty() || list.back() != i) list.push_back(i);
          }
        }
      }
    }
  }
  bool passes(double x, double y, int pen) const {
    auto it = cells_.find(cell_key(cell(x), cell(y)));
    if (it == cells_.end()) return false;
    for (size_t i : it->second) {
      if (strokes_[i].pen == pen && distance(x, y, strokes_[i]) < NEAR) return true;
    }
    return false;
  }

 private:
  static constexpr double CELL = 64;
  static long cell(double v) { return static_cast<long>(std::floor(v / CELL)); }
  static long cell_key(long cx, long cy) { return cx * 1000003L + cy; }
  const std::vector<stroke>& strokes_;
  std::unordered_map<long, std::vector<size_t>> cells_;
};

// The strokes of `a` with a point that no stroke of `b` with the same pen
// passes through. hp2xx draws a dot as a stroke of one unit: only its start
// counts; without `dots` dots are not compared. With `trim`, the points
// that near the ends of a stroke are not
// looked at: hp2xx sums dash lengths in single precision, so its dashes
// drift by a fraction of a unit along a long line.
std::vector<stroke> uncovered(const std::vector<stroke>& a, const std::vector<stroke>& b,
                              double trim, bool dots) {
  std::vector<stroke> out;
  stroke_grid grid(b);
  for (const stroke& s : a) {
    double length = s.length();
    if (trim > 0 && length <= 2 * trim) continue;
    if (!dots && length <= 1.01) continue;
    int samples = length <= 1.01 ? 0 : SAMPLES;
    double t0 = trim > 0 ? trim / length : 0;
    for (int i = 0; i <= samples; ++i) {
      double t = samples ? t0 + (1 - 2 * t0) * static_cast<double>(i) / samples : 0;
      double px = s.x1 + (s.x2 - s.x1) * t, py = s.y1 + (s.y2 - s.y1) * t;
      if (!grid.passes(px, py, s.pen)) {
        out.push_back(s);
        break;
      }
    }
  }
  return out;
}

std::string describe(const std::vector<stroke>& strokes) {
  std::string text;
  for (size_t i = 0; i < strokes.size() && i < 5; ++i) {
    char line[120];
    const stroke& s = strokes[i];
    std::snprintf(line, sizeof line, "\n  pen %d (%.3f,%.3f)-(%.3f,%.3f)", s.pen + 1, s.x1, s.y1,
                  s.x2, s.y2);
    text += line;
  }
  return text;
}

class HpglOracle : public HpglTest {
 protected:
  // The fixture is set up first: its TearDown() runs after a skip too.
  void SetUp() override {
    HpglTest::SetUp();
    TARN_NEED_PROGRAM(HP2XX);
  }

  std::string run_hp2xx(const std::string& program, const std::string& options = "") {
    tmp_.write("ORACLE.PLT", program);
    char range[200];
    std::snprintf(range, sizeof range, "-x %g -X %g -y %g -Y %g", RANGE_LOW, RANGE_HIGH, RANGE_LOW,
                  RANGE_HIGH);
    std::string cmd = std::string(HP2XX) + " -q -t -m hpgl " + range + options + " -f " +
                      tmp_.file("ORACLE.OUT") + " " + tmp_.file("ORACLE.PLT") + " 2>/dev/null";
    int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
    return tmp_.read("ORACLE.OUT");
  }

  // The program read by both; the strokes must agree, to `trim` units at
  // the ends of dashes, and with their dots unless `dots` is false. With
  // `p1p2_row` hp2xx is given the plot window of that plotter table row for
  // IN (it puts P1 at its origin).
  void compare(const std::string& text, double trim = 0, bool dots = true, int p1p2_row = -1) {
    std::string program = ANCHOR + text;
    std::string window;
    double shift_x = 0, shift_y = 0;
    if (p1p2_row >= 0) {
      const plotter_row& row = hpgl_plotter_table[p1p2_row];
      // hp2xx's -H sets the Y extent and -W the X extent of its window.
      window =
          " -H " + std::to_string(row.p2y - row.p1y) + " -W " + std::to_string(row.p2x - row.p1x);
      shift_x = row.p1x;
      shift_y = row.p1y;
    }
    std::vector<stroke> theirs = hp2xx_strokes(run_hp2xx(program, window));
    for (size_t i = 1; i < theirs.size(); ++i) {
      theirs[i].x1 += shift_x;
      theirs[i].x2 += shift_x;
      theirs[i].y1 += shift_y;
      theirs[i].y2 += shift_y;
    }
    TearDown();
    SetUp();
    install_pens(8);
    if (p1p2_row >= 0) hpgl_settings.hpgl_plotter_row = static_cast<uint8_t>(p1p2_row);
    message_capture capture;
    ASSERT_EQ(read_hpgl(program), 1);
    bool arcs = false;
    std::vector<stroke> ours = stored_strokes(records(), &arcs);
    EXPECT_FALSE(arcs);
    ASSERT_FALSE(theirs.empty());
    std::vector<stroke> missing = uncovered(theirs, ours, trim, dots);
    std::vector<stroke> extra = uncovered(ours, theirs, trim, dots);
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " drawn by hp2xx, not stored:" << describe(missing);
    EXPECT_TRUE(extra.empty()) << extra.size() << " stored, not drawn by hp2xx:" << describe(extra);
  }
};

struct oracle_case {
  const char* name;
  const char* program;
  double trim;
};

TEST_F(HpglOracle, ProgramsOfCommonDrivers) {
  const oracle_case cases[] = {
      {"CAD driver: absolute point lists and pens",
       "IN;SP1;PU1000,1000;PD2000,1000,2000,2000,1000,2000,1000,1000;PU;SP2;PA3000,3000;"
       "PD4000,3500;PU;SP0;"},
      {"one command a line, blanks as separators",
       "IN;\nSP1;\nPU 100 100;\nPD 200 100 200 200;\nPU;\nPA 300.5,300.25;\nPD;\nPA "
       "400,300;\nPU;\n"},
      {"device control around the plot",
       "\x1b.(;\x1b.I81;;17:\x1b.N;19:\x1b.M;;;10:IN;SC;PU;SP1;LT;VS36;PU1234,567;"
       "PD1334,567,1334,667;PU;SP2;PA2000,2000;PD2500,2000;PU;SP0;\x1b.)"},
      {"relative moves",
       "IN;SP1;PA100,100;PR;PD500,0,0,500,-500,0,0,-500;PU;PA;PU300,300;PD;PR;"
       "PD10.5,20.25,-30,4;"},
      {"user scale, circle in user units",
       "IN;IP0,0,10000,7500;SC0,1000,0,750;SP1;PU100,100;PD900,100,900,650,100,650,100,100;"
       "PU500,375;CI100;"},
      {"unequal scales", "IN;IP0,0,8000,4000;SC0,100,0,100;SP3;PU10,10;PD90,90;PU50,50;CI20;"},
      {"arcs",
       "IN;SP1;PU1000,0;PD;AA0,0,90;AR0,-1000,-45;PU;PA3000,0;PD;AA2000,0,180,10;"
       "PU;PA-500,0;PD;AR500,0,-270,7.5;"},
      {"circles with tolerances", "IN;SP1;PA5000,5000;CI1000;CI500,10;SP3;PA-2000,-2000;CI300,2;"},
      {"line types",
       "IN;IP0,0,6000,8000;SP1;LT2;PU0,0;PD5000,0;LT3;PU0,500;PD5000,500;"
       "LT5;PU0,1500;PD5000,1500;LT6;PU0,2000;PD5000,2000;LT2,2;PU0,2500;"
       "PD5000,2500;LT3,1;PU0,3000;PD1000,0,1000,1000,0,1000,0,0;",
       0.3},
      {"line type across corners",
       "IN;IP0,0,6000,8000;SP1;LT2;PU0,0;PD1000,0,1000,1000,0,1000,0,0;", 0.3},
      {"adaptive line types",
       "IN;IP0,0,6000,8000;SP1;LT-2;PU0,0;PD1000,0,1000,1000;LT-1;PU0,3000;"
       "PD1000,3000;",
       0.3},
      {"input window",
       "IN;SP1;IW1000,1000,3000,3000;PU0,2000;PD4000,2000;PU2000,0;PD2000,4000;"
       "PU0,0;PD4000,4000;PU500,1500;PD1500,500;PU2000,2000;CI1500;IW;PD0,0;"},
  };
  for (const oracle_case& c : cases) {
    SCOPED_TRACE(c.name);
    compare(c.program, c.trim);
  }
}

// Random plots: polylines absolute and relative, circles, arcs and pen
// changes, each compared whole (line types are compared above: hp2xx
// starts a dash pattern again at places of its own). The sweeps
// are whole multiples of their chord tolerance: hp2xx ends other arcs with a
// shorter chord, where the reader spreads the sweep over equal chords.
TEST_F(HpglOracle, RandomPlots) {
  std::mt19937 random(20261220);
  auto coordinate = [&](int range) {
    return static_cast<int>(random() % static_cast<unsigned>(2 * range + 1)) - range;
  };
  for (int plot = 0; plot < 12; ++plot) {
    // hp2xx leaves out a move that no stroke follows at once: the first
    // move after IN is given.
    std::string p = "IN;IP0,0,6000,8000;SP1;PU0,0;";
    for (int command = 0; command < 40; ++command) {
      char text[200];
      switch (random() % 8) {
        case 0:
          std::snprintf(text, sizeof text, "SP%d;", static_cast<int>(1 + random() % 4));
          break;
        case 1:
          std::snprintf(text, sizeof text, "PA;PU%d,%d;PD%d,%d,%d,%d;", coordinate(8000),
                        coordinate(8000), coordinate(8000), coordinate(8000), coordinate(8000),
                        coordinate(8000));
          break;
        case 2:
          std::snprintf(text, sizeof text, "PR;PD%d,%d,%d,%d;PA;", coordinate(900), coordinate(900),
                        coordinate(900), coordinate(900));
          break;
        case 3:
          std::snprintf(text, sizeof text, "CI%d;", 10 + static_cast<int>(random() % 1500));
          break;
        case 4:
          std::snprintf(text, sizeof text, "PD;AA%d,%d,%d;", coordinate(8000), coordinate(8000),
                        5 * coordinate(72));
          break;
        case 5: {
          static const int tolerances[] = {2, 3, 5, 10, 15, 30};
          int tolerance = tolerances[random() % 6];
          std::snprintf(text, sizeof text, "PD;AR%d,%d,%d,%d;", coordinate(800), coordinate(800),
                        tolerance * coordinate(360 / tolerance), tolerance);
          break;
        }
        case 6: {
          static const int tolerances[] = {5, 10, 15, 20, 30, 45};
          std::snprintf(text, sizeof text, "PA;PU%d,%d;CI%d,%d;", coordinate(8000),
                        coordinate(8000), 10 + static_cast<int>(random() % 3000),
                        tolerances[random() % 6]);
          break;
        }
        default:
          std::snprintf(text, sizeof text, "PU;");
          break;
      }
      p += text;
    }
    SCOPED_TRACE(p);
    // A pen lowered where it stands leaves a dot; whether a following
    // command's pen leaves another one there is for the fixed cases.
    compare(p, 0, false);
  }
}

// The program without its labels (up to the standard terminator): each
// renderer writes them in a font of its own.
std::string without_labels(const std::string& program) {
  std::string out;
  for (size_t i = 0; i < program.size(); ++i) {
    if (program.compare(i, 2, "LB") == 0) {
      size_t end = program.find('\x03', i);
      if (end == std::string::npos) break;
      i = end;
      continue;
    }
    out += program[i];
  }
  return out;
}

// Plots that programs of the field wrote, as hp2xx ships them for its own
// tests (AutoCAD, MS-Windows, a plot utility), labels taken out. Left out of
// that collection: inter.hp (LT4, whose dot hp2xx puts at 90 % of the
// pattern where the reader has it at 80 %), lt.hp (adaptive types, whose
// start hp2xx places otherwise), iw.hp and the other 286x192 plots (hp2xx
// clips to the paper size of the later dialect's PS and turns the plot
// window with RO) and the polygon and label examples.
TEST_F(HpglOracle, PlotsOfCommonDrivers) {
  const std::string folder = "/usr/share/doc/hp2xx/hp-tests/";
  struct file_case {
    const char* name;
    int p1p2_row;  // the plot window of IN matters: the row given to both
  } files[] = {
      {"acad.hp.gz", -1},  {"colors.hp", -1},           {"arcs.hp", 0},
      {"win_1.hp.gz", -1}, {"286x192.5_lq.hpg.gz", -1},
  };
  bool all_there = true;
  for (const file_case& f : files) all_there = all_there && access((folder + f.name).c_str(), R_OK) == 0;
  TARN_NEED_ORACLE(all_there, "hp2xx's sample plots (" + folder + ")");
  for (const file_case& f : files) {
    SCOPED_TRACE(f.name);
    std::string path = folder + f.name;
    std::string cmd = "zcat -f " + path + " > " + tmp_.file("PLOT.UNZ");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string program = without_labels(tmp_.read("PLOT.UNZ"));
    ASSERT_FALSE(program.empty());
    compare(program, 0.3, true, f.p1p2_row);
  }
}

}  // namespace
