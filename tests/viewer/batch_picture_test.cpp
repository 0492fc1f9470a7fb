// Pictures from motarnex-batch end to end: the options, the page and its
// colours, and the example board drawn as gerbv draws the same data in
// RS-274-X, pixel for pixel away from the shapes' edges. Also checks that
// the example board's files are exactly what its generator writes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/oracle.h"
#include "tests/support/temp_dir.h"

namespace {

struct picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // top row first
  const uint8_t* at(int x, int y_from_top) const {
    return &rgb[3 * (static_cast<size_t>(y_from_top) * width + x)];
  }
  bool lit(int x, int y) const {
    const uint8_t* p = at(x, y);
    return p[0] + p[1] + p[2] > 0;
  }
};

bool read_png(const std::string& path, picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string SOURCE = TARN_SOURCE_DIR;
const std::string BIN = TARN_BIN_DIR;
const std::string BOARD = SOURCE + "/examples/board";

struct outcome {
  int status;
  std::string err;
};

class BatchPicture : public testing::Test {
 protected:
  outcome run(const std::string& dir, const std::string& args) {
    std::string cmd = "cd '" + dir + "' && '" + BIN + "/motarnex-batch' " + args + " 2>'" +
                      tmp_.file("ERR") + "'";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, tmp_.read("ERR")};
  }
  // L.APR: D10 Round 2 mm; MM.PDF: 3.3 digits in mm.
  void write_list_and_definition() {
    std::string apr(6 + 64, '\0');
    apr[0] = static_cast<char>(247);
    apr[2] = 1;
    apr[4] = 1;
    apr[6] = 1;                            // Round
    apr[6 + 4] = 10;                       // D10
    const int32_t d = 2000000;             // 2 mm
    std::memcpy(&apr[6 + 10], &d, 4);
    tmp_.write("L.APR", apr);
    std::string pdf(942, '\0');
    pdf[0] = static_cast<char>(431 & 0xFF);
    pdf[1] = static_cast<char>(431 >> 8);
    pdf[276] = 3;
    pdf[277] = 3;
    pdf[279] = 1;  // mm
    pdf[401] = 1;
    tmp_.write("MM.PDF", pdf);
  }
  std::string board_args() const { return "--apr BOARD.APR --pdf BOARD.PDF BOARD.GBR"; }
  temp_dir tmp_;
};

TEST_F(BatchPicture, BadPictureOptionsAreUsageErrors) {
  const char* cases[] = {
      "--window 1,2,3 x.gbr",        "--window 5,0,1,1 x.gbr",  "--window 0,0,1,1,2 x.gbr",
      "--window 0,0,1,3000 x.gbr",   "--style bold x.gbr",       "--display 0 x.gbr",
      "--display 15 x.gbr",          "--display vga x.gbr",      "--png",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    outcome o = run(tmp_.path(), args);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("usage: motarnex-batch"), std::string::npos);
  }
}

// The picture of a few pads: the whole page is the drawing area, the window
// maps its corners onto the page's, the layer has its start-up colour.
TEST_F(BatchPicture, PadsLandWhereTheWindowPutsThem) {
  write_list_and_definition();
  tmp_.write("P.GBR", "D10*\nX10000Y10000D03*\nX40000Y30000D03*\nM02*\n");

  // 0..51.2 mm by 0..38.4 mm: 20 pixels a millimetre.
  outcome o = run(tmp_.path(), "--apr L.APR --pdf MM.PDF P.GBR --png OUT.PNG --window 0,0,51.2,38.4");
  ASSERT_EQ(o.status, 0) << o.err;
  picture p;
  ASSERT_TRUE(read_png(tmp_.file("OUT.PNG"), &p));
  ASSERT_EQ(p.width, 1024);
  ASSERT_EQ(p.height, 768);
  const uint8_t red[3] = {0xAA, 0x00, 0x00};  // colour 4, layer 1
  EXPECT_EQ(std::memcmp(p.at(200, 767 - 200), red, 3), 0);
  EXPECT_EQ(std::memcmp(p.at(800, 767 - 600), red, 3), 0);
  EXPECT_TRUE(p.lit(200 + 18, 767 - 200));
  EXPECT_FALSE(p.lit(200 + 22, 767 - 200));
  EXPECT_FALSE(p.lit(500, 767 - 400));

  // Transparent: outlines only. The default window holds both pads.
  o = run(tmp_.path(), "--apr L.APR --pdf MM.PDF P.GBR --png T.PNG --style transparent --display 4");
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(read_png(tmp_.file("T.PNG"), &p));
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  long lit = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) lit += p.lit(x, y);
  EXPECT_GT(lit, 100);
  EXPECT_LT(lit, 2000);
  for (int x = 0; x < p.width; ++x) EXPECT_FALSE(p.lit(x, 0) || p.lit(x, p.height - 1)) << x;
}

// A --window of another shape than the page's is widened on its shorter side
// about its centre: a round pad stays round, in the middle of the page.
TEST_F(BatchPicture, AWindowKeepsThePagesAspect) {
  write_list_and_definition();
  tmp_.write("P.GBR", "D10*\nX5000Y5000D03*\nM02*\n");  // 2 mm at (5, 5) mm
  struct Case {
    const char* window;
    double pixels_per_mm;  // of the fitted window
  } cases[] = {
      {"0,0,10,10", 76.8},   // square: widened across
      {"-15,0,25,10", 25.6}, // wide: widened up and down
      {"4,-5,6,15", 38.4},   // tall: widened across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    program_run o = run_program(tmp_.path(), "motarnex-batch",
                                std::string("--apr L.APR --pdf MM.PDF P.GBR --png OUT.PNG --window ") +
                                    c.window);
    ASSERT_EQ(o.status, 0) << o.err;
    picture p;
    ASSERT_TRUE(read_png(tmp_.file("OUT.PNG"), &p));
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 768);
    const uint8_t red[3] = {0xAA, 0x00, 0x00};
    int x1 = p.width, y1 = p.height, x2 = -1, y2 = -1;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (std::memcmp(p.at(x, y), red, 3) != 0) continue;
        x1 = std::min(x1, x), x2 = std::max(x2, x);
        y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
    ASSERT_GE(x2, 0);
    const double diameter = 2 * c.pixels_per_mm;
    EXPECT_NEAR(x2 - x1 + 1, diameter, 2.0);
    EXPECT_NEAR(y2 - y1 + 1, diameter, 2.0);
    EXPECT_NEAR((x1 + x2) / 2.0, 511.5, 1.5);
    EXPECT_NEAR((y1 + y2) / 2.0, 383.5, 1.5);
  }
  // The usage text says so.
  program_run u = run_program(tmp_.path(), "motarnex-batch", "");
  EXPECT_NE(u.err.find("shorter side"), std::string::npos);
}

TEST_F(BatchPicture, NothingToDrawWithoutData) {
  write_list_and_definition();
  tmp_.write("E.GBR", "M02*\n");
  outcome o = run(tmp_.path(), "--apr L.APR E.GBR --png OUT.PNG");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("nothing to draw"), std::string::npos);
  o = run(tmp_.path(), "--apr L.APR E.GBR --png OUT.PNG --window 0,0,10,10");
  EXPECT_EQ(o.status, 0) << o.err;
  picture p;
  EXPECT_TRUE(read_png(tmp_.file("OUT.PNG"), &p));
}

// A custom aperture without its image would be drawn as nothing: the
// picture makes the viewer's check on entry and is not written.
TEST_F(BatchPicture, CustomAperturesWithoutTheirImagesStopThePicture) {
  write_list_and_definition();
  tmp_.write("P.GBR", "D10*\nX10000Y10000D03*\nM02*\n");
  // D10 Custom "GONE.CAP" with no such file; D10 Custom "BAD.CAP" whose
  // embedded image claims fewer bytes than its header.
  auto custom_list = [](const char* name, bool embedded) {
    std::string apr(6 + 64, '\0');
    apr[0] = static_cast<char>(247);
    apr[2] = 1;
    apr[4] = 1;
    apr[6] = 9;        // Custom
    apr[6 + 4] = 10;   // D10
    std::memcpy(&apr[6 + 10], name, std::strlen(name));
    if (embedded) {
      apr[6 + 60] = 1;  // an image follows
      std::string image(26, '\0');
      image[0] = static_cast<char>(0x89);
      image[18] = 3;  // length 3: not even a header
      image[20] = 5;  // disc
      apr += image;
    }
    return apr;
  };
  struct row { const char* what; std::string apr; std::vector<std::string> messages; };
  const row rows[] = {
      {"missing file", custom_list("GONE.CAP", false),
       {"cannot find file \"GONE.CAP\"",
        "custom aperture \"GONE.CAP\" in aperture list A is not loaded",
        "picture \"OUT.PNG\" not written"}},
      {"bad embedded image", custom_list("BAD.CAP", true),
       {"custom aperture \"BAD.CAP\" at position 1 of \"L.APR\" is not valid - the entry has no "
        "image",
        "custom aperture \"BAD.CAP\" in aperture list A is not loaded",
        "picture \"OUT.PNG\" not written"}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    tmp_.write("L.APR", r.apr);
    std::remove(tmp_.file("OUT.PNG").c_str());
    outcome o = run(tmp_.path(), "--apr L.APR --pdf MM.PDF P.GBR --png OUT.PNG");
    EXPECT_EQ(o.status, 1);
    size_t at = 0;
    for (const std::string& m : r.messages) {
      size_t found = o.err.find(m + "\n", at);
      EXPECT_NE(found, std::string::npos) << m << "\nin:\n" << o.err;
      if (found != std::string::npos) at = found + m.size();
    }
    std::FILE* png = std::fopen(tmp_.file("OUT.PNG").c_str(), "rb");
    EXPECT_EQ(png, nullptr);
    if (png) std::fclose(png);
  }
}

TEST_F(BatchPicture, UnwritablePictureIsReported) {
  write_list_and_definition();
  tmp_.write("P.GBR", "M02*\n");
  outcome o = run(tmp_.path(), "--apr L.APR P.GBR --png missing/dir/OUT.PNG --window 0,0,10,10");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("disk full or other error writing \"missing/dir/OUT.PNG\""), std::string::npos);
}

// Our picture and gerbv's of the same window, as masks of lit pixels, agree
// everywhere except within a pixel of an edge of either.
struct comparison {
  long lit = 0;
  long edge_differences = 0;
  long faults = 0;
  std::string first;
};

comparison compare(const picture& ours, const picture& theirs) {
  comparison c;
  const int w = ours.width, h = ours.height;
  auto mask = [&](const picture& p, bool gerbv) {
    std::vector<uint8_t> m(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* q = p.at(x, y);
        const bool bed = !gerbv && q[0] == 0x55 && q[1] == 0x55 && q[2] == 0x55;
        m[static_cast<size_t>(y) * w + x] = gerbv ? (q[0] + q[1] + q[2] > 384) : (!bed && p.lit(x, y));
      }
    return m;
  };
  const std::vector<uint8_t> a = mask(ours, false), b = mask(theirs, true);
  auto edge = [&](const std::vector<uint8_t>& m, int x, int y) {
    const uint8_t v = m[static_cast<size_t>(y) * w + x];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int xx = x + dx, yy = y + dy;
        if (xx >= 0 && yy >= 0 && xx < w && yy < h && m[static_cast<size_t>(yy) * w + xx] != v) return true;
      }
    return false;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      c.lit += a[i];
      if (a[i] == b[i]) continue;
      if (edge(a, x, y) || edge(b, x, y)) {
        ++c.edge_differences;
      } else if (c.faults++ == 0) {
        c.first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + " from the top)";
      }
    }
  return c;
}

TEST_F(BatchPicture, TheExampleBoardMatchesGerbv) {
  TARN_NEED_PROGRAM("gerbv");
  // Windows whose lower-left corner is a whole number of hundredths of an
  // inch (gerbv takes its origin in inches), at 470 and 2540 dots per inch:
  // the whole board, then 10.24 x 7.68 mm views of its parts.
  struct window {
    double x_in, y_in;
    int dpi;
  } windows[] = {
      {-0.06, -0.04, 470}, {0.2, 0.3, 2540},  {0.1, 0.1, 2540},   {1.3, 0.95, 2540},
      {0.1, 1.25, 2540},   {0.3, 1.3, 2540},  {0.5, 1.35, 2540},  {0.75, 0.3, 2540},
      {1.7, 0.25, 2540},   {1.75, 1.05, 2540},
  };
  for (const window& win : windows) {
    char args[256];
    const double x1 = win.x_in * 25.4, y1 = win.y_in * 25.4;
    const double x2 = x1 + 1024.0 / win.dpi * 25.4, y2 = y1 + 768.0 / win.dpi * 25.4;
    std::snprintf(args, sizeof args, "--png '%s' --window %.9f,%.9f,%.9f,%.9f",
                  tmp_.file("OURS.PNG").c_str(), x1, y1, x2, y2);
    SCOPED_TRACE(args);
    outcome o = run(BOARD, board_args() + " " + args);
    ASSERT_EQ(o.status, 0) << o.err;
    char origin[64];
    std::snprintf(origin, sizeof origin, "%.2fx%.2f", win.x_in, win.y_in);
    std::string cmd = "cd '" + BOARD + "' && gerbv -x png -o '" + tmp_.file("GERBV.PNG") +
                      "' --border=0 --dpi=" + std::to_string(win.dpi) + " --origin=" + origin +
                      " --window=1024x768 -b '#000000' -f '#FFFFFFFF' BOARD-X.GBR 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    picture ours, theirs;
    ASSERT_TRUE(read_png(tmp_.file("OURS.PNG"), &ours));
    ASSERT_TRUE(read_png(tmp_.file("GERBV.PNG"), &theirs));
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height);
    comparison c = compare(ours, theirs);
    EXPECT_EQ(c.faults, 0) << c.first;
    EXPECT_GT(c.lit, 20000);
    // Edges differ by at most a pixel here and there, not all along.
    EXPECT_LT(c.edge_differences, c.lit / 5);
  }
}

// Without a display `make run` draws the example board; its picture is the
// one examples/README.md shows (examples/board.png).
TEST_F(BatchPicture, TheMainJobDrawsTheExampleBoard) {
  std::string build = tmp_.file("build");
  std::string cmd = "mkdir '" + build + "' && ln -s '" + BIN + "' '" + build + "/bin' && '" + SOURCE +
                    "/scripts/run-main-job' '" + build + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  picture made, shown;
  ASSERT_TRUE(read_png(build + "/example.png", &made));
  ASSERT_TRUE(read_png(SOURCE + "/examples/board.png", &shown));
  EXPECT_EQ(made.width, 1024);
  EXPECT_EQ(made.height, 768);
  EXPECT_TRUE(made.rgb == shown.rgb);
}

TEST_F(BatchPicture, TheExampleFilesAreWhatTheGeneratorWrites) {
  std::string cmd = "'" + BIN + "/example_board' '" + tmp_.path() + "' '" + BOARD + "' '" + BIN +
                    "/shapewright-batch' 2>'" + tmp_.file("ERR") + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << tmp_.read("ERR");
  for (const char* name : {"BOARD.GBR", "BOARD-X.GBR", "BOARD.DRL", "BOARD.APR", "BOARD.RCK",
                           "BOARD.PDF", "BOARD.PED", "RNDRECT.CAP", "CROSS.CAP", "SPOKES.CAP"}) {
    SCOPED_TRACE(name);
    std::string made = tmp_.read(name);
    EXPECT_FALSE(made.empty());
    EXPECT_TRUE(made == slurp(BOARD + "/" + name));
  }
}

// RS-274-X files of gerbv's examples, read with their own apertures (macros
// built as custom apertures, regions hatched, step and repeat stored), drawn
// by us and by gerbv: the pictures agree except along edges.
TEST_F(BatchPicture, Rs274xExamplesMatchGerbv) {
  TARN_NEED_PROGRAM("gerbv");
  const std::string examples = "/usr/share/doc/gerbv/examples/";
  struct view {
    const char* file;
    double x_in, y_in;
    int dpi;
    long min_lit;
  } views[] = {
      {"am-test/am-test.gbx", -1, -0.4, 70, 5000},       // every macro primitive
      {"am-test/am-test.gbx", 1.3, 2.5, 120, 10000},
      {"amacro-ref/full-ex.grb", 0.0, -0.04, 2000, 20000},  // macro arithmetic
      {"dan/top_sr.gbx", -0.3, 0.1, 95, 20000},            // step and repeat
      {"jj/l1-1.grb", 4.3, 0.8, 300, 20000},               // regions with arcs
      {"thermal/bpB.GP1", 7.6, 10.8, 1000, 20000},         // thermal macros
  };
  for (const view& v : views) {
    char args[512];
    const double x1 = v.x_in * 25.4, y1 = v.y_in * 25.4;
    const double x2 = x1 + 1024.0 / v.dpi * 25.4, y2 = y1 + 768.0 / v.dpi * 25.4;
    std::snprintf(args, sizeof args, "'%s%s' --png '%s' --window %.9f,%.9f,%.9f,%.9f",
                  examples.c_str(), v.file, tmp_.file("OURS.PNG").c_str(), x1, y1, x2, y2);
    SCOPED_TRACE(args);
    outcome o = run(tmp_.path(), args);
    ASSERT_EQ(o.status, 0) << o.err;
    char origin[64];
    std::snprintf(origin, sizeof origin, "%.2fx%.2f", v.x_in, v.y_in);
    std::string cmd = "gerbv -x png -o '" + tmp_.file("GERBV.PNG") + "' --border=0 --dpi=" +
                      std::to_string(v.dpi) + " --origin=" + origin +
                      " --window=1024x768 -b '#000000' -f '#FFFFFFFF' '" + examples + v.file +
                      "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    picture ours, theirs;
    ASSERT_TRUE(read_png(tmp_.file("OURS.PNG"), &ours));
    ASSERT_TRUE(read_png(tmp_.file("GERBV.PNG"), &theirs));
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height);
    comparison c = compare(ours, theirs);
    EXPECT_EQ(c.faults, 0) << c.first;
    EXPECT_GT(c.lit, v.min_lit);
    EXPECT_LT(c.edge_differences, c.lit / 4);
  }
}

}  // namespace
