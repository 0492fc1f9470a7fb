// The Excellon drill files of gerbv's examples read as they come (their
// headers give units, format and sizes), against gerbv's reading of the
// same files: the same holes, each within one unit of the last digit, with
// the sizes the headers give. And motarnex-batch on all of them at once,
// with no option but the picture.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "readers/read_framework.h"
#include "tests/readers/reader_fixture.h"
#include "tests/support/run_program.h"

namespace {

constexpr char EXAMPLES[] = "/usr/share/doc/gerbv/examples";

struct hole {
  long x, y;     // nm
  long size;     // diameter, nm
};

// gerbv's RS-274-X output of a drill file: %ADD apertures in inches or
// millimetres, G54Dnn selections, modal X and Y, D03 flashes.
std::vector<hole> gerbv_holes(const std::string& text) {
  std::vector<hole> out;
  size_t fs = text.find("%FSLAX");
  if (fs == std::string::npos || fs + 7 >= text.size()) return out;
  const double unit = text.find("%MOMM") != std::string::npos ? 1e6 : 25.4e6;
  const double coordinate_unit = unit / std::pow(10.0, text[fs + 7] - '0');
  std::map<int, long> sizes;
  long x = 0, y = 0, size = 0;
  std::istringstream commands(text);
  std::string c;
  while (std::getline(commands, c, '*')) {
    // A piece may begin with the "%" that closed the block before it.
    while (!c.empty() && (std::isspace(static_cast<unsigned char>(c[0])) || c[0] == '%')) {
      c.erase(0, 1);
    }
    if (c.rfind("ADD", 0) == 0) {
      int code = std::atoi(c.c_str() + 3);
      size_t comma = c.find("C,");
      if (comma != std::string::npos) {
        sizes[code] = std::lround(std::strtod(c.c_str() + comma + 2, nullptr) * unit);
      }
      continue;
    }
    if (c.rfind("G54D", 0) == 0) {
      size = sizes[std::atoi(c.c_str() + 4)];
      continue;
    }
    size_t d = c.find("D03");
    if (d == std::string::npos) continue;
    size_t at_x = c.find('X'), at_y = c.find('Y');
    if (at_x != std::string::npos && at_x < d) x = std::stol(c.substr(at_x + 1));
    if (at_y != std::string::npos && at_y < d) y = std::stol(c.substr(at_y + 1));
    out.push_back({std::lround(x * coordinate_unit), std::lround(y * coordinate_unit), size});
  }
  return out;
}

// Leading zeros kept and trailing ones left out (LZ) written out in full,
// so that gerbv, which guesses at short numbers, reads the digits meant.
std::string trailing_zeros_written(const std::string& text, size_t digits) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if ((text[i] == 'X' || text[i] == 'Y') && i + 1 < text.size() &&
        std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      size_t end = i + 1;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      std::string number = text.substr(i + 1, end - i - 1);
      if (number.size() < digits) number.append(digits - number.size(), '0');
      out += number;
      i = end - 1;
    }
  }
  return out;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool have_examples() {
  struct stat st;
  return stat(EXAMPLES, &st) == 0;
}

#define NEED_ORACLE()                                              \
  do {                                                             \
    TARN_NEED_PROGRAM("gerbv");                                    \
    TARN_NEED_ORACLE(have_examples(), "gerbv's example files");   \
  } while (0)

class ExcellonOracle : public ReaderTest {
 protected:
  void TearDown() override {
    drill_rack_reset();
    ReaderTest::TearDown();
  }
  std::vector<hole> ours() const {
    std::vector<hole> out;
    const uint8_t* rack = drill_rack();
    for (const std::string& line : dump()) {
      std::istringstream f(line);
      std::string layer, kind, flags;
      int position;
      long x, y;
      if (!(f >> layer >> kind >> flags >> position >> x >> y) || kind != "pad") continue;
      long size = rack && position < set_count(rack)
                      ? get_i32(rack_entry_at(rack, position) + RKE_DIAMETER)
                      : -1;
      out.push_back({x, y, size});
    }
    return out;
  }
};

struct oracle_case {
  const char* file;
  long unit;            // nm of the last digit
  size_t pad_lz;        // digits to write out for gerbv (0: the file as it is)
  long unread_by_gerbv; // a size gerbv does not read from the header (-1 none)
  // (tool, nm) as the header gives them: the rack has them at tool - 1.
  std::vector<std::pair<int, long>> sizes;
  plotter_definition pdf = definition();
};

TEST_F(ExcellonOracle, TheSameHolesAsGerbv) {
  NEED_ORACLE();
  // ekf2's drill files give their sizes but not their format: inches from
  // an M72 before the header, 2.4 digits with it. T0 has a size of its own
  // there (0.006"), which gerbv does not read (drill20 and drill30 drill
  // with it). thruhole.tap has no header: its digits come from the
  // definition. Protel writes LZ numbers short of their trailing zeros,
  // which gerbv takes for numbers with the leading ones left out: it reads a
  // copy with them written out.
  const oracle_case cases[] = {
      {"ekf2/drill0.exc", 2540, 0, -1, {{1, 304800}, {5, 711200}, {27, 3200400}}},
      {"ekf2/drill1.exc", 2540, 0, -1, {{7, 889000}, {10, 1193800}}},
      {"ekf2/drill20.exc", 2540, 0, 152400, {{1, 304800}, {14, 1600200}}},
      {"ekf2/drill30.exc", 2540, 0, 152400, {{3, 508000}, {25, 2794000}}},
      {"hellboard/hellboard.plated-drill.cnc", 2540, 0, -1, {{13, 711200}}},
      {"nollezappare/ThruHolePlated.ncd", 1000, 0, -1, {{1, 864000}, {3, 1092000}, {6, 1956000}}},
      {"numpres/numpres.pcb.output_plated-drill.grb", 2540, 0, -1, {{1, 508000}, {4, 2540000}}},
      {"numpres/numpres.pcb.output_unplated-drill.grb", 2540, 0, -1, {{1, 508000}}},
      {"orcad/thruhole.tap", 2540, 0, -1, {{1, 711200}, {3, 990600}},
       definition(2, 4, PDF_ZERO_LEADING, PDF_UNITS_INCH)},
      {"protel-pnp/SE_SG_IF_V2.TXT", 25400, 5, -1, {{1, 304800}, {9, 2997200}, {10, 3200400}}},
  };
  for (const oracle_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = std::string(EXAMPLES) + "/" + c.file;
    std::string data = slurp(path);
    ASSERT_FALSE(data.empty());
    std::string for_gerbv = path;
    if (c.pad_lz) {
      tmp_.write("padded.drl", trailing_zeros_written(data, c.pad_lz));
      for_gerbv = tmp_.file("padded.drl");
    }
    ASSERT_EQ(std::system(("gerbv -x rs274x -o '" + tmp_.file("gerbv.gbr") + "' '" + for_gerbv +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::vector<hole> want = gerbv_holes(tmp_.read("gerbv.gbr"));

    for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
    drill_rack_reset();
    layer_table[0].aperture_set = RACK_SET;
    message_capture capture;
    EXPECT_EQ(read(data, c.pdf, 0, FORMAT_DRILL), 1);
    EXPECT_EQ(capture.questions(), std::vector<std::string>{});
    std::vector<hole> got = ours();
    ASSERT_EQ(got.size(), want.size());
    // gerbv writes millionths of an inch: its positions are a rounding off.
    const long near = c.unit + 26;
    std::vector<bool> used(got.size());
    int unmatched = 0;
    for (const hole& w : want) {
      bool found = false;
      for (size_t k = 0; k < got.size() && !found; ++k) {
        if (used[k] || std::labs(got[k].x - w.x) > near || std::labs(got[k].y - w.y) > near)
          continue;
        used[k] = true;
        found = true;
        // gerbv writes sizes to 0.0001" (2540 nm).
        if (got[k].size != c.unread_by_gerbv) {
          EXPECT_NEAR(got[k].size, w.size, 1270) << w.x << "," << w.y;
        }
      }
      if (!found && unmatched++ < 5) ADD_FAILURE() << "no hole near " << w.x << "," << w.y;
    }
    // The sizes of the header, at their tools' drills.
    for (const auto& [tool, nm] : c.sizes) {
      ASSERT_GE(drill_rack_count(), tool);
      EXPECT_EQ(get_i32(rack_entry_at(drill_rack(), tool - 1) + RKE_DIAMETER), nm) << "T" << tool;
    }
    if (c.unread_by_gerbv > 0) {
      bool drawn = false;
      for (const hole& h : got) drawn = drawn || h.size == c.unread_by_gerbv;
      EXPECT_TRUE(drawn);
    }
  }
}

// The rout paths of a Mentor drill file (gerbv reads only its holes): two
// tools from the header, 3.3 mm, each cut from M15 to M16.
TEST_F(ExcellonOracle, RoutPathsOfAMentorDrillFile) {
  TARN_NEED_ORACLE(have_examples(), "gerbv's example files");
  drill_rack_reset();
  layer_table[0].aperture_set = RACK_SET;
  message_capture capture;
  EXPECT_EQ(read(slurp(std::string(EXAMPLES) + "/amacro-ref/jj1.drl"), definition(), 0,
                 FORMAT_DRILL),
            1);
  EXPECT_EQ(dump(), (std::vector<std::string>{
                        "L1 trace 00 2 2550000 80000000 2550000 79500000",
                        "L1 trace 00 2 2550000 79500000 2550000 80500000",
                        "L1 trace 00 1 8250000 77300000 8550000 77300000",
                        "L1 trace 00 1 8550000 77300000 7950000 77300000",
                        "L1 trace 00 1 8250000 82700000 8550000 82700000",
                        "L1 trace 00 1 8550000 82700000 7950000 82700000",
                    }));
  ASSERT_EQ(drill_rack_count(), 3);
  EXPECT_EQ(get_i32(rack_entry_at(drill_rack(), 1) + RKE_DIAMETER), 1000000);
  EXPECT_EQ(get_i32(rack_entry_at(drill_rack(), 2) + RKE_DIAMETER), 800000);
}

// A board's drill files with nothing but the picture asked for: each file
// read as its first blocks tell, its rack made from its header.
TEST(ExcellonBatch, EveryDrillFileWithNoOption) {
  NEED_ORACLE();
  temp_dir tmp;
  std::string files;
  for (const char* f : {"ekf2/drill0.exc", "ekf2/drill1.exc", "ekf2/drill20.exc",
                        "ekf2/drill30.exc", "hellboard/hellboard.plated-drill.cnc",
                        "nollezappare/ThruHolePlated.ncd", "amacro-ref/jj1.drl",
                        "numpres/numpres.pcb.output_plated-drill.grb",
                        "protel-pnp/SE_SG_IF_V2.TXT"}) {
    files += std::string(" '") + EXAMPLES + "/" + f + "'";
  }
  program_run o = run_program(tmp.path(), "motarnex-batch", "--png board.png" + files);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(tmp.read("board.png").empty());
  EXPECT_EQ(o.err.find("?"), std::string::npos) << o.err;  // no question was asked
}

}  // namespace
