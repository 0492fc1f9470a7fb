// Checkplots: the exact PostScript header and prolog, the HPGL header and
// pens, the number text, the shapes' commands, Ctrl Break and write errors;
// and end to end through motarnex-batch, the example board (every aperture
// type) as ghostscript renders the PostScript and as our HPGL reader and
// hp2xx read the pen plots of each plotter class, against the screen's
// picture of the same window, allowing the shapes' edge pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/layer_store.h"
#include "data/layer_table.h"
#include "output/checkplot.h"
#include "output/checkplot_output.h"
#include "platform/clock.h"
#include "tests/support/oracle.h"
#include "tests/output/output_fixture.h"
#include "tests/support/message_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int32_t MM = 1000000;

class CheckplotTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    checkplot_reset();
    clock_datetime when{};
    when.year = 1994;
    when.month = 3;
    when.day = 7;
    when.weekday = 1;
    when.hour = 9;
    when.minute = 5;
    when.second = 30;
    clock_set_datetime(when);
  }
  void TearDown() override {
    checkplot_reset();
    OutputTest::TearDown();
  }
  static void name_layer(int layer, const char* name) {
    std::snprintf(layer_table[layer].file_name, LAYER_FILE_NAME_SIZE, "%s", name);
  }
  // Writes the layers of `layers` with `s`; the file's text.
  std::string plot(const checkplot_settings& s, std::initializer_list<int> layers,
                   int* result = nullptr, int pads = 1, int traces = 1) {
    bool selection[LAYER_COUNT] = {};
    for (int l : layers) selection[l] = true;
    const int kinds[2] = {pads, traces};
    const int r = write_checkplot(s, tmp_.file("OUT").c_str(), selection, kinds);
    if (result) *result = r;
    return tmp_.read("OUT");
  }
  temp_dir tmp_;
};

std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST_F(CheckplotTest, PostScriptHeaderPrologAndTrailerExactly) {
  install_list(0, {{APT_ROUND, 10, 0, 2 * MM}}, "BOARD.APR");
  name_layer(0, "BOARD.GBR");
  store_record(0, 10 * MM, 5 * MM, 0, 0, 0, KIND_PADS, 0, 1);
  layer_table[0].offset_x = MM;
  const std::string name = tmp_.file("OUT");
  checkplot_settings s;
  s.x_scaling = 2;
  int result = -1;
  const std::string text = plot(s, {0}, &result);
  EXPECT_EQ(result, 0);
  const std::string expected =
      "%!PS-Adobe-2.0\n"
      "%%Creator: MO-TARNEX (TM) 5.0\n"
      "%%Title: " + name + "\n"
      "%%CreationDate: Mon Mar  7 09:05:30 1994\n"
      // (10 + 1 -+ 1) mm at 72 points an inch, X scaled by 2
      "%%BoundingBox: 56.692913 11.338583 68.031496 17.007874\n"
      "% CheckPlot of layers:\n"
      "%  1: BOARD.GBR (using BOARD.APR)\n"
      "%%EndComments\n/TSdict 20 dict def\nTSdict begin\n"
      "/lt { lineto } def\n/mt { moveto } def\n/lw { setlinewidth } def\n/sc { setlinecap } def\n"
      "/gs { gsave } def\n/gr { grestore } def\n/sk { stroke } def\n/fi { fill } def\n"
      "/cp { closepath } def\n/cw { arcn } def\n/ccw { arc } def\nend\n%%EndProlog\nTSdict begin\n"
      "0.056693 0.028346 scale\n"
      // the filled pad: move, arc, close, fill and no stroke
      "1000 500 mt\n1100 500 100 180 540 ccw\ncp\nfi\n"
      "end\n%%Trailer\nshowpage\n";
  EXPECT_EQ(text, crlf(expected));
}

TEST_F(CheckplotTest, NumberText) {
  struct Case {
    double unit_factor;
    int integer_output;
    int64_t nm;
    const char* text;
  } cases[] = {
      {0.001, 0, 1500000, "1500"},   {0.000001, 0, 12340000, "12.34"},
      {0.0001, 0, 25000, "2.5"},     {0.0001, 0, 0, "0"},
      {0.0001, 0, -25000, "-2.5"},   {0.0001, 1, 25999, "2"},
      {0.0001, 1, -25999, "-2"},     {0.001, 0, 2147483647, "2147483.647"},
      {0.0001, 0, 1, "0.0001"},      {0.0001, 0, -1, "-0.0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    checkplot_state.unit_factor = c.unit_factor;
    checkplot_state.integer_output = c.integer_output;
    EXPECT_EQ(format_number(c.nm), c.text);
  }
  EXPECT_EQ(format_real(90.0), "90");
  EXPECT_EQ(format_real(0.3), "0.3");
  EXPECT_EQ(format_real(-360.0), "-360");
}

// Pens in turn per layer (the third SP3, the ninth SP1 again), "PT" for the
// polygon class when filled, the HPGL header of the entry.
TEST_F(CheckplotTest, HpglHeaderAndPensPerLayer) {
  install_list(0, {{APT_ROUND, 10, 0, 2 * MM}});
  for (int l = 0; l < 9; ++l) {
    name_layer(l, "L.GBR");
    store_record(l, l * MM, 0, 0, 0, 0, KIND_PADS, 0, 1);
  }
  checkplot_settings s;
  s.output_plotter = 11;  // row 10: model 3, the polygon class
  const std::string text = plot(s, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(text.rfind("DF;IP80,320,10080,7520;SC2000,252000,8000,188000;\r\nSP1;\r\nPT0.3;\r\n", 0), 0u)
      << text.substr(0, 80);
  std::vector<std::string> pens;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("SP", 0) == 0) pens.push_back(line);
  ASSERT_EQ(pens.size(), 10u);
  EXPECT_EQ(pens[2], "SP3;\r");  // the layers go from the last: layer 7 is third
  EXPECT_EQ(pens[8], "SP1;\r");
  EXPECT_EQ(pens[9], "SP0;\r");
  // The first layer written is the last selected one: its pad at 8 mm.
  EXPECT_NE(text.find("PU7000,0;PM0;PD;AA8000,0,360;PM2;FT1,1,0;FP;\r\nEP;\r\n"), std::string::npos);
}

// A full circle on a plotter without arcs is 72 chords of 5 degrees; the
// Transparent style leaves circles open, drawn clockwise.
TEST_F(CheckplotTest, ChordsOnAPlotterWithoutArcs) {
  install_list(0, {{APT_ROUND, 10, 0, 2 * MM}});
  name_layer(0, "L.GBR");
  store_record(0, 0, 0, 0, 0, 0, KIND_PADS, 0, 1);
  checkplot_settings s;
  s.output_plotter = 1;  // row 0: model 0
  s.output_style = 1;
  const std::string text = plot(s, {0});
  size_t pd = 0;
  for (size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 1)) ++pd;
  EXPECT_EQ(pd, 72u);
  EXPECT_NE(text.find("SP1;\r\nPU-100,0;PD-99,8;"), std::string::npos) << text.substr(0, 120);
  EXPECT_NE(text.find("PD-100,0;SP0;"), std::string::npos);
}

TEST_F(CheckplotTest, TransparentPostScriptStrokesWithThePen) {
  install_list(0, {{APT_ROUND, 10, 0, 2 * MM}});
  name_layer(0, "L.GBR");
  store_record(0, 0, 0, 0, 0, 0, KIND_PADS, 0, 1);
  checkplot_settings s;
  s.output_style = 1;
  s.pen_width = 0;  // taken as 0.3 mm
  const std::string text = plot(s, {0});
  EXPECT_NE(text.find("TSdict begin\r\n0.028346 0.028346 scale\r\n30 lw\r\n-100 0 mt\r\n0 0 100 180 540 ccw\r\ncp\r\nsk\r\nend"),
            std::string::npos)
      << text;
}

// Edge adjust: a 0.2 mm round pad with a 0.3 mm pen has no size left.
TEST_F(CheckplotTest, EdgeAdjustLeavesOutPadsThinnerThanThePen) {
  install_list(0, {{APT_ROUND, 10, 0, MM / 5}});
  name_layer(0, "L.GBR");
  store_record(0, 0, 0, 0, 0, 0, KIND_PADS, 0, 1);
  checkplot_settings s;
  s.output_plotter = 5;
  s.edge_adjust_on = 1;
  EXPECT_EQ(plot(s, {0}), "DF;IP250,279,10250,7479;SC625,25625,698,18698;\r\nSP1;\r\nSP0;\r\n");
}

TEST_F(CheckplotTest, NoLayersWithDataGiveHeaderAndTrailerOnly) {
  checkplot_settings s;
  s.output_plotter = 1;
  int result = -1;
  EXPECT_EQ(plot(s, {0, 3}, &result), "DF;IP160,447,10210,7682;SC400,25525,1118,19205;\r\nSP0;\r\n");
  EXPECT_EQ(result, 0);
}

int breaks_after = 0;
int break_countdown() { return --breaks_after <= 0; }
int tones = 0;
void count_tone() { ++tones; }

TEST_F(CheckplotTest, CtrlBreakAFullDiskAndNoFileEachSayWhyAndGiveOne) {
  install_list(0, {{APT_ROUND, 10, 0, 2 * MM}});
  name_layer(0, "L.GBR");
  for (int i = 0; i < 3000; ++i) store_record(0, i * 1000, 0, 0, 0, 0, KIND_PADS, 0, 1);
  bool selection[LAYER_COUNT] = {true};
  const int kinds[2] = {1, 1};
  checkplot_settings s;
  checkplot_tone_set_hook(count_tone);
  tones = 0;

  message_capture capture;
  capture.attach();
  const std::string name = tmp_.file("OUT.PS");
  breaks_after = 100;
  checkplot_break_set_hook(break_countdown);
  EXPECT_EQ(write_checkplot(s, name.c_str(), selection, kinds), 1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"disk full or other error writing \"" + name + "\""});
  // Stopped mid-way, the trailer still written.
  const std::string text = tmp_.read("OUT.PS");
  EXPECT_LT(text.size(), 3000u * 30);
  EXPECT_EQ(text.substr(text.size() - 26), "end\r\n%%Trailer\r\nshowpage\r\n");
  checkplot_break_set_hook(nullptr);
  EXPECT_EQ(tones, 0);

  capture.clear();
  EXPECT_EQ(write_checkplot(s, "/dev/full", selection, kinds), 1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"disk full or other error writing \"/dev/full\""});

  capture.clear();
  const std::string missing = tmp_.file("NO/SUCH/OUT.PS");
  EXPECT_EQ(write_checkplot(s, missing.c_str(), selection, kinds), 1);
  EXPECT_EQ(capture.texts(), std::vector<std::string>{"Failed to open output file \"" + missing + "\""});
  EXPECT_EQ(tones, 0);

  capture.clear();
  EXPECT_EQ(write_checkplot(s, name.c_str(), selection, kinds), 0);
  EXPECT_TRUE(capture.texts().empty());
  EXPECT_EQ(tones, 1);
}

// ---- end to end through motarnex-batch, against the screen's picture ----

const std::string SOURCE = TARN_SOURCE_DIR;
const std::string BOARD = SOURCE + "/examples/board";
const std::string READ_GBR = "--format gerber --pdf BOARD.PDF --apr BOARD.APR BOARD.GBR ";
// 64 x 48 mm on the 1024 x 768 page: 16 pixels a millimetre.
const char* const WINDOW = "-5,-5,59,43";
constexpr double WINDOW_X = -5, WINDOW_Y = -5, PIXELS_PER_MM = 16;
constexpr int WIDTH = 1024, HEIGHT = 768;

// Whether an independent tool is there: a missing one skips the test, or
// fails it under CI.
bool oracle_there(const char* tool) {
  if (oracle_program_found(tool)) return true;
  if (oracle_required()) ADD_FAILURE() << oracle_missing_text(tool);
  return false;
}

using mask = std::vector<uint8_t>;  // WIDTH x HEIGHT, top row first

// The lit pixels of a PNG: `dark` picks ghostscript's black on white, else
// anything but black and the plotter bed's grey on the screen.
bool read_mask(const std::string& path, bool dark, mask* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  if (image.width != WIDTH || image.height != HEIGHT) return false;
  out->assign(WIDTH * HEIGHT, 0);
  for (size_t i = 0; i < out->size(); ++i) {
    const uint8_t* p = &rgb[3 * i];
    const int sum = p[0] + p[1] + p[2];
    const bool grey = p[0] == p[1] && p[1] == p[2] && p[0] != 0;
    (*out)[i] = dark ? sum < 384 : (sum > 0 && !grey);
  }
  return true;
}

// Pixels lit in `a` with nothing lit in `b` within `radius`.
long unmatched(const mask& a, const mask& b, int radius) {
  long n = 0;
  for (int y = 0; y < HEIGHT; ++y)
    for (int x = 0; x < WIDTH; ++x) {
      if (!a[y * WIDTH + x]) continue;
      bool found = false;
      for (int dy = -radius; dy <= radius && !found; ++dy)
        for (int dx = -radius; dx <= radius && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < WIDTH && v < HEIGHT && b[v * WIDTH + u];
        }
      n += !found;
    }
  return n;
}
long lit(const mask& m) {
  long n = 0;
  for (uint8_t v : m) n += v;
  return n;
}

// `share`: the part of the screen's lit pixels that may be unmatched.
void expect_same_shapes(const mask& screen, const mask& other, int radius, long share,
                        const char* what) {
  SCOPED_TRACE(what);
  ASSERT_GT(lit(screen), 20000);
  EXPECT_GT(lit(other), lit(screen) / 2);
  EXPECT_LE(unmatched(screen, other, radius), lit(screen) / share);
  EXPECT_LE(unmatched(other, screen, radius), lit(screen) / share);
}

class CheckplotBoard : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"BOARD.GBR", "BOARD.APR", "BOARD.PDF"}) {
      std::ifstream in(BOARD + "/" + f, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      tmp_.write(f, s.str());
    }
    program_run r = run_program(tmp_.path(), "motarnex-batch",
                                READ_GBR + "--png SCREEN.PNG --window " + WINDOW);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(read_mask(tmp_.file("SCREEN.PNG"), false, &screen_));
  }
  temp_dir tmp_;
  mask screen_;
};

TEST_F(CheckplotBoard, PostScriptRendersAsTheScreenDraws) {
  TARN_NEED_PROGRAM("gs");
  program_run r = run_program(tmp_.path(), "motarnex-batch", READ_GBR + "--checkplot BOARD.PS");
  ASSERT_EQ(r.status, 0) << r.err;
  const double points = 72 / 25.4;
  char command[600];
  std::snprintf(command, sizeof command,
                "cd '%s' && gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r%f -g%dx%d "
                "-sOutputFile=GS.PNG -c '%f %f translate' -f BOARD.PS >GS.ERR 2>&1",
                tmp_.path().c_str(), PIXELS_PER_MM * 25.4, WIDTH, HEIGHT, -WINDOW_X * points,
                -WINDOW_Y * points);
  ASSERT_EQ(std::system(command), 0) << tmp_.read("GS.ERR");
  EXPECT_EQ(tmp_.read("GS.ERR"), "");
  mask gs;
  ASSERT_TRUE(read_mask(tmp_.file("GS.PNG"), true, &gs));
  expect_same_shapes(screen_, gs, 2, 500, "ghostscript");
}

// hp2xx's pen moves (plotter units of 0.025 mm) drawn as centre lines.
mask hp2xx_mask(const std::string& output) {
  mask m(WIDTH * HEIGHT, 0);
  std::stringstream in(output);
  std::string command;
  double x = 0, y = 0;
  while (std::getline(in, command, ';')) {
    while (!command.empty() && std::isspace(static_cast<unsigned char>(command[0]))) command.erase(0, 1);
    double nx, ny;
    if (command.size() < 3 || std::sscanf(command.c_str() + 2, "%lf,%lf", &nx, &ny) != 2) continue;
    if (command.rfind("PD", 0) == 0) {
      const double px0 = (x * 0.025 - WINDOW_X) * PIXELS_PER_MM, py0 = (y * 0.025 - WINDOW_Y) * PIXELS_PER_MM;
      const double px1 = (nx * 0.025 - WINDOW_X) * PIXELS_PER_MM, py1 = (ny * 0.025 - WINDOW_Y) * PIXELS_PER_MM;
      const int steps = 1 + static_cast<int>(std::hypot(px1 - px0, py1 - py0));
      for (int k = 0; k <= steps; ++k) {
        const int u = static_cast<int>(px0 + (px1 - px0) * k / steps);
        const int v = HEIGHT - 1 - static_cast<int>(py0 + (py1 - py0) * k / steps);
        if (u >= 0 && v >= 0 && u < WIDTH && v < HEIGHT) m[v * WIDTH + u] = 1;
      }
    }
    x = nx;
    y = ny;
  }
  return m;
}

// One entry of each plotter class, pen plots with edge adjust: our HPGL
// reader's picture of the plot is the screen's picture; hp2xx's pen moves
// lie on the shapes and cover them to within the pen.
TEST_F(CheckplotBoard, PenPlotsOfEachClassReadBackIntoTheSameShapes) {
  const bool hp2xx = oracle_there("hp2xx");
  struct Case {
    int device;
    const char* what;
  } cases[] = {{1, "no-arc 7090A"}, {5, "arc class"}, {11, "polygon class"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plt = "P" + std::to_string(c.device) + ".PLT";
    program_run r = run_program(tmp_.path(), "motarnex-batch",
                                READ_GBR + "--checkplot " + plt + " --plot-edge-adjust --plot-device " +
                                    std::to_string(c.device));
    ASSERT_EQ(r.status, 0) << r.err;
    r = run_program(tmp_.path(), "motarnex-batch",
                    "--add --format hpgl " + plt + " --png READ.PNG --window " + WINDOW);
    ASSERT_EQ(r.status, 0) << r.err;
    mask ours;
    ASSERT_TRUE(read_mask(tmp_.file("READ.PNG"), false, &ours));
    // A pen plot keeps the thermals' spokes and the custom apertures' lines
    // at their own widths, drawn round with the pen: those edges stand out
    // by up to half a pen.
    expect_same_shapes(screen_, ours, 4, 100, "our HPGL reader");
    if (!hp2xx) continue;
    const std::string command = "cd '" + tmp_.path() + "' && hp2xx -q -t -m hpgl -f - " + plt + " 2>/dev/null";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
      pclose(p);
    }
    const mask theirs = hp2xx_mask(output);
    SCOPED_TRACE("hp2xx");
    EXPECT_GT(lit(theirs), 5000);
    EXPECT_LE(unmatched(theirs, screen_, 3), lit(theirs) / 100);
    EXPECT_LE(unmatched(screen_, theirs, 5), lit(screen_) / 100);
  }
}

}  // namespace
