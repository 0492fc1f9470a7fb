// example_board OUT_DIR CAT_DIR SHAPEWRIGHT_BATCH
//
// Writes the example board into OUT_DIR: its custom apertures compiled from
// the .CAT descriptions in CAT_DIR by shapewright-batch, the aperture list
// (with those custom apertures embedded), the drill rack and the plotter
// definition saved by the system's own save functions, the photoplot layer
// in D-code Gerber (RS-274-D, read with the list) and the same data in
// RS-274-X (apertures defined in the file, for other Gerber viewers), and
// the drill file, and the configuration BOARD.PED that names the list, the
// rack and the definition (so that motarnex -BOARD reads them) with the bed
// around the board and mm as the display units. Everything is computed from the tables below, so the files
// come out byte for byte the same on every run.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "aper/cap_format.h"
#include "aper/cap_reader.h"
#include "data/aperture_list.h"
#include "data/aperture_records.h"
#include "data/custom_aperture.h"
#include "data/drill_rack.h"
#include "data/heap.h"
#include "data/plotter_definition.h"
#include "frame/config_record.h"
#include "platform/byte_image.h"
#include "core/messages.h"

namespace {

constexpr int UNITS_MM = 1;

// ---- The apertures ------------------------------------------------------

struct aperture {
  int code;
  int type;
  double x_mm;  // dimensions; unused for the custom types
  double y_mm;
  const char* cap;  // custom types: the compiled description
};

const aperture APERTURES[] = {
    {10, APT_DRAW, 0.25, 0, nullptr},       // signal traces
    {11, APT_DRAW, 0.8, 0, nullptr},        // supply traces
    {12, APT_DRAW, 0.2, 0, nullptr},        // board outline
    {13, APT_ROUND, 1.6, 0, nullptr},       // DIP pins
    {14, APT_SQUARE, 1.6, 0, nullptr},      // DIP pin 1
    {15, APT_RECTANGLE, 1.5, 0.6, nullptr}, // SOIC pads, and a swept trace
    {16, APT_RECTANGLE, 0.6, 1.5, nullptr},
    {17, APT_OBLONG, 2.0, 1.2, nullptr},    // resistor pads
    {18, APT_OCTAGON, 1.8, 0, nullptr},     // connector pins
    {19, APT_ANNULUS, 4.0, 3.2, nullptr},   // mounting rings
    {20, APT_THERMAL, 2.4, 1.6, nullptr},   // plane connections
    {21, APT_TARGET, 3.0, 0.15, nullptr},   // fiducial targets
    {22, APT_CUSTOM, 0, 0, "RNDRECT"},      // rounded pads
    {23, APT_CUSTOM, 0, 0, "CROSS"},        // fiducial cross
    {24, APT_CSTM_THRM, 0, 0, "SPOKES"},    // spoked thermal
    {25, APT_SLIT, 0.3, 0, nullptr},        // flat-ended marks
};

// ---- The photoplot ------------------------------------------------------

// The body of both Gerber files: coordinates in micrometres (3.3 format).
class plot {
 public:
  void select(int code) { line("D" + std::to_string(code)); }
  void flash(int x, int y) { line(xy(x, y) + "D03"); }
  void move(int x, int y) { line(xy(x, y) + "D02"); }
  void draw(int x, int y) { line(xy(x, y) + "D01"); }
  // An arc from the current point to (x, y) around the current point plus
  // (i, j), in full-circle mode.
  void arc(int x, int y, int i, int j, bool clockwise) {
    line(std::string(clockwise ? "G02" : "G03") + xy(x, y) + "I" + std::to_string(i) + "J" +
         std::to_string(j) + "D01");
    line("G01");
  }
  void line(const std::string& block) { text += block + "*\n"; }
  std::string text;

 private:
  static std::string xy(int x, int y) { return "X" + std::to_string(x) + "Y" + std::to_string(y); }
};

// DIP-8 at (6, 10): pins 2.54 mm apart, rows 7.62 mm apart.
void dip(plot& p) {
  p.select(14);
  p.flash(6000, 10000);
  p.select(13);
  for (int k = 1; k < 4; ++k) p.flash(6000 + 2540 * k, 10000);
  for (int k = 0; k < 4; ++k) p.flash(6000 + 2540 * k, 17620);
}

// SOIC-8 at (30, 12).
void soic(plot& p) {
  p.select(16);
  for (int k = 0; k < 4; ++k) p.flash(28095 + 1270 * k, 9300);
  for (int k = 0; k < 4; ++k) p.flash(28095 + 1270 * k, 14700);
}

void traces(plot& p) {
  // DIP pins to the SOIC, with 45 degree bends.
  p.select(10);
  p.move(13620, 10000);
  p.draw(16000, 10000);
  p.draw(18000, 8000);
  p.draw(26000, 8000);
  p.draw(28095, 9300);
  p.move(13620, 17620);
  p.draw(20000, 17620);
  p.draw(23000, 14700);
  p.draw(28095, 14700);
  // A curved trace: quarter arcs around the resistor.
  p.move(11080, 17620);
  p.draw(11080, 21000);
  p.arc(14080, 24000, 3000, 0, true);
  p.draw(17000, 24000);
  p.arc(20000, 27000, 0, 3000, false);
  p.draw(20000, 30000);
  // The connector to the SOIC.
  p.move(31905, 14700);
  p.draw(34000, 16800);
  p.draw(44000, 16800);
  p.draw(44000, 15620);
  p.move(31905, 9300);
  p.draw(34000, 7000);
  p.draw(44000, 7000);
  p.draw(44000, 8000);
  // Supply: a wide trace and a full ring round the cross fiducial.
  p.select(11);
  p.move(8540, 10000);
  p.draw(8540, 4000);
  p.draw(40000, 4000);
  p.draw(44000, 10540);
  p.move(28000, 37000);
  p.arc(28000, 37000, -3000, 0, false);
  // A trace swept with a rectangular aperture, and flat-ended marks.
  p.select(15);
  p.move(36000, 20000);
  p.draw(40000, 23000);
  p.select(25);
  p.move(4000, 22000);
  p.draw(9000, 22000);
  p.move(4000, 23000);
  p.draw(9000, 23000);
  // The board outline.
  p.select(12);
  p.move(0, 0);
  p.draw(50000, 0);
  p.draw(50000, 40000);
  p.draw(0, 40000);
  p.draw(0, 0);
}

void pads(plot& p) {
  dip(p);
  soic(p);
  p.select(17);
  p.flash(20000, 30000);
  p.flash(25000, 30000);
  p.select(18);
  for (int k = 0; k < 4; ++k) p.flash(44000, 8000 + 2540 * k);
  p.select(19);
  p.flash(4000, 36000);
  p.flash(46000, 36000);
  p.select(20);
  p.flash(15000, 31000);
  p.flash(10000, 31000);
  p.select(21);
  p.flash(4000, 4000);
  p.flash(46000, 28000);
  p.select(22);
  p.flash(35000, 26000);
  p.flash(38000, 26000);
  p.flash(41000, 26000);
  p.select(23);
  p.flash(25000, 37000);
  p.select(24);
  p.flash(15000, 36000);
}

std::string photoplot_body() {
  plot p;
  p.line("G75");
  p.line("G01");
  traces(p);
  pads(p);
  p.line("M02");
  return p.text;
}

// ---- RS-274-X definitions -----------------------------------------------

std::string num(double mm) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", mm);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

double mm_of(int32_t nm) { return nm / 1e6; }

// The macro of a compiled custom aperture: lines as vector lines (with
// discs for round ends), rectangles as centre lines, discs as circles.
bool cap_macro(const std::vector<uint8_t>& image, const char* name, std::string* out) {
  std::string m = std::string("%AM") + name + "*\n";
  cap_walker w;
  cap_walk_start(w, image.data(), image.size());
  cap_record r;
  cap_pen pen;
  int result;
  while ((result = cap_walk_next(w, r)) == 1) {
    const double x0 = mm_of(pen.x), y0 = mm_of(pen.y);
    const double width = mm_of(pen.width);
    switch (r.opcode) {
      case CAP_LINE: {
        const double x1 = mm_of(r.operand[0]), y1 = mm_of(r.operand[1]);
        m += "20,1," + num(width) + "," + num(x0) + "," + num(y0) + "," + num(x1) + "," + num(y1) +
             ",0*\n";
        if (!pen.square_ends) {
          m += "1,1," + num(width) + "," + num(x0) + "," + num(y0) + "*\n";
          m += "1,1," + num(width) + "," + num(x1) + "," + num(y1) + "*\n";
        }
        break;
      }
      case CAP_RECTANGLE: {
        const double x1 = mm_of(r.operand[0]), y1 = mm_of(r.operand[1]);
        m += "21,1," + num(std::fabs(x1 - x0)) + "," + num(std::fabs(y1 - y0)) + "," +
             num((x0 + x1) / 2) + "," + num((y0 + y1) / 2) + ",0*\n";
        break;
      }
      case CAP_DISC:
        m += "1,1," + num(2 * mm_of(r.operand[0])) + "," + num(x0) + "," + num(y0) + "*\n";
        break;
      case CAP_ARC_CW:
      case CAP_ARC_CCW:
        std::fprintf(stderr, "%s: arcs have no macro primitive\n", name);
        return false;
      default:
        break;
    }
    cap_pen_apply(pen, r);
  }
  if (result != 0) return false;
  *out += m + "%\n";
  return true;
}

// The target: three rings and a cross with round ends.
std::string target_macro(const aperture& a) {
  const double r = std::max(a.x_mm, a.y_mm) / 2, w = std::min(a.x_mm, a.y_mm);
  const double q = std::trunc(r * 1e6 / 4) / 1e6;
  std::string m = "%AMTARGET" + std::to_string(a.code) + "*\n";
  m += "6,0,0," + num(2 * (3 * q + w / 2)) + "," + num(w) + "," + num(q - w) + ",3," + num(w) + "," +
       num(2 * r) + ",0*\n";
  for (int s : {-1, 1}) {
    m += "1,1," + num(w) + "," + num(s * r) + ",0*\n";
    m += "1,1," + num(w) + ",0," + num(s * r) + "*\n";
  }
  return m + "%\n";
}

// The thermal: a square ring of four round-ended strokes, open at the corners.
std::string thermal_macro(const aperture& a) {
  const double c = std::fabs(a.x_mm - a.y_mm) / 2, r = (std::min(a.x_mm, a.y_mm) + c) / 2;
  std::string m = "%AMTHERMAL" + std::to_string(a.code) + "*\n";
  const double e[4][4] = {{-r + c, r, r - c, r}, {r, r - c, r, -r + c}, {r - c, -r, -r + c, -r},
                          {-r, -r + c, -r, r - c}};
  for (const auto& s : e) {
    m += "20,1," + num(c) + "," + num(s[0]) + "," + num(s[1]) + "," + num(s[2]) + "," + num(s[3]) +
         ",0*\n";
    m += "1,1," + num(c) + "," + num(s[0]) + "," + num(s[1]) + "*\n";
    m += "1,1," + num(c) + "," + num(s[2]) + "," + num(s[3]) + "*\n";
  }
  return m + "%\n";
}

bool x_header(const std::vector<std::vector<uint8_t>>& caps, std::string* out) {
  std::string macros, defs;
  size_t custom = 0;
  for (const aperture& a : APERTURES) {
    const std::string d = "%ADD" + std::to_string(a.code);
    switch (a.type) {
      case APT_DRAW:
      case APT_ROUND:
        defs += d + "C," + num(a.x_mm) + "*%\n";
        break;
      case APT_SQUARE:
        defs += d + "R," + num(a.x_mm) + "X" + num(a.x_mm) + "*%\n";
        break;
      case APT_RECTANGLE:
        defs += d + "R," + num(a.x_mm) + "X" + num(a.y_mm) + "*%\n";
        break;
      case APT_OBLONG:
        defs += d + "O," + num(a.x_mm) + "X" + num(a.y_mm) + "*%\n";
        break;
      case APT_OCTAGON:  // flats facing the axes
        defs += d + "P," + num(a.x_mm / std::cos(M_PI / 8)) + "X8X22.5*%\n";
        break;
      case APT_ANNULUS:
        defs += d + "C," + num(std::max(a.x_mm, a.y_mm)) + "X" + num(std::min(a.x_mm, a.y_mm)) + "*%\n";
        break;
      case APT_THERMAL:
        macros += thermal_macro(a);
        defs += d + "THERMAL" + std::to_string(a.code) + "*%\n";
        break;
      case APT_TARGET:
        macros += target_macro(a);
        defs += d + "TARGET" + std::to_string(a.code) + "*%\n";
        break;
      case APT_CUSTOM:
      case APT_CSTM_THRM:
        if (!cap_macro(caps[custom++], a.cap, &macros)) return false;
        defs += d + a.cap + "*%\n";
        break;
      case APT_SLIT:  // a flat-ended stroke along x: a rectangle a micrometre long
        defs += d + "R,0.001X" + num(a.x_mm) + "*%\n";
        break;
      default:
        return false;
    }
  }
  *out = "%FSLAX33Y33*%\n%MOMM*%\n" + macros + defs;
  return true;
}

// ---- The drill file -----------------------------------------------------

const double DRILLS_MM[] = {0.8, 1.0, 3.2};

// Millimetres in 3.3 digits with the leading zeros left out (TZ: the
// trailing ones are kept), as the definition reads them.
std::string drill_file() {
  std::string t = "M48\nMETRIC,TZ\nT01C0.800\nT02C1.000\nT03C3.200\n%\n";
  t += "T1\n";
  for (int k = 0; k < 4; ++k) t += "X" + std::to_string(6000 + 2540 * k) + "Y10000\n";
  for (int k = 0; k < 4; ++k) t += "X" + std::to_string(6000 + 2540 * k) + "Y17620\n";
  t += "T2\n";
  for (int k = 0; k < 4; ++k) t += "X44000Y" + std::to_string(8000 + 2540 * k) + "\n";
  t += "X20000Y30000\nX25000Y30000\nX15000Y31000\nX10000Y31000\n";
  t += "T3\nX4000Y36000\nX46000Y36000\nM30\n";
  return t;
}

// ---- Writing ------------------------------------------------------------

bool write_text(const std::string& name, const std::string& text) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

bool read_bytes(const std::string& name, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes->insert(bytes->end(), buf, buf + n);
  std::fclose(f);
  return !bytes->empty();
}

void show(int, const char* text) { std::fprintf(stderr, "%s\n", text); }

bool make_list() {
  const int count = static_cast<int>(sizeof APERTURES / sizeof APERTURES[0]);
  auto* image = static_cast<uint8_t*>(alloc_or_fail(static_cast<size_t>(aperture_list_bytes(count))));
  if (!image) return false;
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(count), UNITS_MM, 0}, image);
  for (int p = 0; p < count; ++p) {
    const aperture& a = APERTURES[p];
    aperture_entry e;
    e.type_byte = static_cast<uint8_t>(a.type);
    e.code = static_cast<int16_t>(a.code);
    e.secondary = static_cast<int16_t>(a.code);
    e.r90 = static_cast<int16_t>(p);
    if (a.cap) {
      e.set_file_name(std::string(a.cap) + ".CAP");
    } else {
      e.set_x(static_cast<int32_t>(std::lround(a.x_mm * 1e6)));
      e.set_y(static_cast<int32_t>(std::lround(a.y_mm * 1e6)));
    }
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(0, image);
  uint8_t* list = aperture_list(0);
  for (int p = 0; p < count; ++p) {
    if (APERTURES[p].cap && load_custom_aperture(list, p, nullptr, nullptr) != 1) return false;
  }
  return write_aperture_list(0, "BOARD.APR") == 1;
}

bool make_rack() {
  const int count = static_cast<int>(sizeof DRILLS_MM / sizeof DRILLS_MM[0]);
  if (create_drill_rack(count, UNITS_MM) != 1) return false;
  for (int p = 0; p < count; ++p) rack_set_diameter(p, DRILLS_MM[p]);
  return save_drill_rack_as("BOARD.RCK") == 1;
}

bool make_definition() {
  plotter_definition d;
  plotter_definition_defaults(&d);
  d.whole_digits = 3;
  d.precision = 3;
  d.units = PDF_UNITS_MM;
  d.zero_suppression = PDF_ZERO_LEADING;
  d.abs_inc = PDF_ABSOLUTE;
  d.arc_style = PDF_ARC_FULL_360;
  return save_plotter_definition("BOARD.PDF", &d) == 1;
}

// The configuration of the tour: the files above, mm, and a bed of 60 x 50
// mm around the 50 x 40 mm board.
bool make_configuration() {
  config_record r;
  config_defaults(&r);
  std::snprintf(r.rack_name, sizeof r.rack_name, "%s", "BOARD.RCK");
  std::snprintf(r.list_names[0], sizeof r.list_names[0], "%s", "BOARD.APR");
  std::snprintf(r.definition_names[0], sizeof r.definition_names[0], "%s", "BOARD.PDF");
  std::snprintf(r.definition_names[1], sizeof r.definition_names[1], "%s", "BOARD.PDF");
  r.display_units = UNITS_MM;
  r.bed_units = UNITS_MM;
  r.bed[BED_MIN_X] = -5000000;
  r.bed[BED_MIN_Y] = -5000000;
  r.bed[BED_MAX_X] = 55000000;
  r.bed[BED_MAX_Y] = 45000000;
  // The viewer's grid as it chooses one for mm, so that looking at the
  // board leaves the configuration as it was.
  r.grid_g0 = 100;
  for (int i = 0; i < CONFIG_GRID_LEVELS; ++i) r.grid_levels[i] = i % 2 ? 2 : 5;
  uint8_t bytes[CONFIG_RECORD_SIZE];
  config_encode(r, bytes);
  return config_write_file("BOARD.PED", bytes) == 1;
}

// The list (with its custom images) and the rack are freed at exit.
void release_data() {
  aperture_lists_reset();
  drill_rack_reset();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: example_board OUT_DIR CAT_DIR SHAPEWRIGHT_BATCH\n");
    return 2;
  }
  // The other two paths stay usable after the change into OUT_DIR.
  char cats_path[4096], compiler_path[4096];
  if (!realpath(argv[2], cats_path) || !realpath(argv[3], compiler_path)) {
    std::fprintf(stderr, "example_board: %s or %s not found\n", argv[2], argv[3]);
    return 1;
  }
  const std::string out = argv[1], cats = cats_path, compiler = compiler_path;
  message_sink sink{};
  sink.show = show;
  message_sink_set_hook(&sink);
  std::atexit(release_data);
  if (chdir(out.c_str()) != 0) {
    std::fprintf(stderr, "cannot enter %s\n", out.c_str());
    return 1;
  }

  std::vector<std::vector<uint8_t>> caps;
  for (const aperture& a : APERTURES) {
    if (!a.cap) continue;
    const std::string cap = std::string(a.cap) + ".CAP";
    const std::string cmd =
        "'" + compiler + "' compile '" + cats + "/" + a.cap + ".CAT' '" + cap + "'";
    std::vector<uint8_t> bytes;
    if (std::system(cmd.c_str()) != 0 || !read_bytes(cap, &bytes)) {
      std::fprintf(stderr, "%s did not compile\n", a.cap);
      return 1;
    }
    caps.push_back(bytes);
  }

  std::string header;
  const std::string body = photoplot_body();
  bool ok = make_list() && make_rack() && make_definition() && make_configuration() && x_header(caps, &header) &&
            write_text("BOARD.GBR", body) && write_text("BOARD-X.GBR", header + body) &&
            write_text("BOARD.DRL", drill_file());
  if (!ok) {
    std::fprintf(stderr, "example_board: the example was not written\n");
    return 1;
  }
  return 0;
}
