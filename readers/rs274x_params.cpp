// RS-274-X parameter blocks: reading a block through its closing "%", its
// commands (%MO, %OF, %IP, %SF, %MI, %AS, %IR, %LP, %SR, %AD, %AM and the
// attribute and name blocks), the image transform and the once-per-file
// reports.
#include "readers/rs274x.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/layer_paths.h"
#include "data/plotter_definition.h"
#include "platform/dos_files.h"
#include "readers/gerber_parser.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/read_input.h"
#include "readers/read_tokens.h"
#include "readers/rs274x_apertures.h"
#include "readers/rs274x_macros.h"
#include "readers/rs274x_regions.h"
#include "readers/rs274x_repeat.h"

// Carries out RS-274-X parameter blocks by changing one shared record, rs274x, which the transform
// functions here and the region code read later. There are two ways in, rs274x_parameter_block and
// rs274x_parameter_rest; both gather the text up to the closing "%", split it at "*" and run each
// command by its two-letter code. Commands take effect in the order read, so units set by one
// scale the lengths of the next. rs274x_begin_file has to run before the first block, because it
// replaces the whole record, and rs274x_end_file after the last, because it ends a region or
// repeat left open.
rs274x_file_state rs274x;

namespace {

constexpr double PI = 3.14159265358979323846;
// The longest parameter block read; a longer one is reported and skipped.
constexpr size_t PARAMETER_BLOCK_MAX = 1 << 20;
// How much of a data file is looked at for aperture definitions.
constexpr size_t PEEK_BYTES = 256 * 1024;
constexpr double NM_PER_INCH = 25400000.0;
constexpr double NM_PER_MM = 1000000.0;

enum parameter_kind { PK_NONE, PK_KNOWN, PK_IGNORED, PK_UNSUPPORTED };

struct parameter_row {
  const char* code;
  parameter_kind kind;
};
// The two-letter codes of RS-274-X parameters. Ignored ones carry names and
// attributes only; unsupported ones are reported once per file.
constexpr parameter_row PARAMETERS[] = {
    {"MO", PK_KNOWN},       {"OF", PK_KNOWN},       {"IP", PK_KNOWN},       {"SF", PK_KNOWN},
    {"MI", PK_KNOWN},       {"AS", PK_KNOWN},       {"IR", PK_KNOWN},       {"LP", PK_KNOWN},
    {"SR", PK_KNOWN},       {"AD", PK_KNOWN},       {"AM", PK_KNOWN},       {"TF", PK_IGNORED},
    {"TA", PK_IGNORED},     {"TO", PK_IGNORED},     {"TD", PK_IGNORED},     {"LN", PK_IGNORED},
    {"IN", PK_IGNORED},     {"KO", PK_UNSUPPORTED}, {"IJ", PK_UNSUPPORTED}, {"IO", PK_UNSUPPORTED},
    {"PF", PK_UNSUPPORTED}, {"AB", PK_UNSUPPORTED}, {"LM", PK_UNSUPPORTED}, {"LR", PK_UNSUPPORTED},
    {"LS", PK_UNSUPPORTED}, {"FS", PK_KNOWN},       {"IC", PK_IGNORED},
};

// Compares exactly two characters against upper-case codes, so callers raise the case first. A
// code whose second character is 0 matches no row and gives PK_NONE.
parameter_kind kind_of(const char* code) {
  for (const parameter_row& p : PARAMETERS) {
    if (std::strncmp(p.code, code, 2) == 0) return p.kind;
  }
  return PK_NONE;
}

// Changes ASCII letters only and passes other values through, negative ones included, which the
// library's toupper does not allow.
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

void mark_extended() {
  if (rs274x.extended) return;
  rs274x.extended = 1;
  // Any aperture may be flashed or drawn with in RS-274-X.
  word_address_state.flash_draw_check = 0;
}

// Has to follow each change to the image, since `transformed` only sums up the other fields. It is
// worked out afresh, so it can fall back to 0: after "SFA2B1" it is 1, and after a later "SFA1B1"
// it is 0 again if nothing else is set.
void update_transform() {
  const rs274x_image& i = rs274x.image;
  rs274x.transformed = i.swap_axes || i.mirror_a || i.mirror_b || i.rotation != 0 ||
                       i.scale_a != 1 || i.scale_b != 1 || i.offset_a != 0 || i.offset_b != 0;
  if (i.swap_axes || i.mirror_a || i.mirror_b || i.rotation == 90 || i.rotation == 270) {
    rs274x_report_once(RSX_APERTURES_NOT_TURNED,
                       "image mirrored or turned - positions follow, aperture shapes do not");
  }
}

// The number after `letter` in `command` (from position 2), or `otherwise`.
double value_after(const std::string& command, char letter, double otherwise, bool* found = nullptr) {
  if (found) *found = false;
  for (size_t i = 2; i < command.size(); ++i) {
    if (upper(command[i]) != letter) continue;
    const char* start = command.c_str() + i + 1;
    char* end = nullptr;
    double v = std::strtod(start, &end);
    if (end == start || !std::isfinite(v)) return otherwise;
    if (found) *found = true;
    return v;
  }
  return otherwise;
}

// The units are kept twice: the word address side works with them at once, and the copy in rs274x
// takes precedence in rs274x_nm_per_unit and lets rs274x_after_setup apply them again.
void set_units(int units) {
  rs274x.units = units;
  word_address_set_units(units);
}

void step_and_repeat(const std::string& command) {
  // A bare "SR" closes the open repeat. A failure here sets the stop flag, which also ends the
  // loop in commands().
  if (command.size() <= 2) {
    if (!repeat_close()) word_address_state.stop = 1;
    return;
  }
  const double nx = value_after(command, 'X', 1), ny = value_after(command, 'Y', 1);
  const double unit = rs274x_nm_per_unit();
  const double i = value_after(command, 'I', 0) * unit, j = value_after(command, 'J', 0) * unit;
  // The counts are bounded before the casts to long, where 1e9 still fits 32 bits; a fraction is
  // cut off, so X2.9 repeats twice. The steps are already in nanometres: with inch units, I170 is
  // 4.318e9 and is refused.
  if (!(nx >= 1) || !(ny >= 1) || nx > 1e9 || ny > 1e9 || std::fabs(i) > 4.3e9 ||
      std::fabs(j) > 4.3e9) {
    report_read_error(READ_ERROR_ORDINARY, "step and repeat %s not understood - ignored",
                      command.substr(0, 40).c_str());
    return;
  }
  double ax = 0, ay = 0, bx = 0, by = 0;
  // Each step goes through the transform as a vector of its own, without the offset, because a
  // turn can move it to the other axis: at 90 degrees (i, 0) becomes (0, i). The image settings in
  // force at this moment are the ones used.
  rs274x_transform_vector(i, 0, &ax, &ay);
  rs274x_transform_vector(0, j, &bx, &by);
  if (!repeat_open(static_cast<long>(nx), static_cast<long>(ny), ax, ay, bx, by)) word_address_state.stop = 1;
}

void unsupported(const char* code) {
  // The code is folded to a bit number from 0 to 127, so the word index stays within 0 to 3. "KO"
  // gives 75 * 31 + 79 = 2404, which leaves 100: word 3, bit 4. A bit already set suppresses the
  // message.
  const unsigned h = static_cast<unsigned>((code[0] * 31 + code[1]) & 127);
  uint32_t& word = rs274x.unsupported_reported[h / 32];
  if (word & (1u << (h % 32))) return;
  word |= 1u << (h % 32);
  report_read_error(READ_ERROR_ORDINARY, "parameter %%%c%c not supported - ignored", code[0], code[1]);
}

// One command of a parameter block (without its "*").
void command(const std::string& c) {
  if (c.size() < 2) return;
  const char code[3] = {static_cast<char>(upper(c[0])), static_cast<char>(upper(c[1])), 0};
  const std::string arg = c.substr(2);
  switch (kind_of(code)) {
    case PK_NONE:
      // Control characters are printed as "?", and so are bytes above 127 where char is signed,
      // since they compare as negative.
      report_read_error(READ_ERROR_ORDINARY, "parameter %%%c%c not known - ignored", code[0] < ' ' ? '?' : code[0],
                        code[1] < ' ' ? '?' : code[1]);
      return;
    case PK_IGNORED:
      return;
    case PK_UNSUPPORTED:
      unsupported(code);
      return;
    case PK_KNOWN:
      break;
  }
  rs274x_image& img = rs274x.image;
  // Read again for each command, so in "MOMM*OFA1B0*" the offset already counts in millimetres and
  // becomes 1000000 nm.
  const double unit = rs274x_nm_per_unit();
  if (!std::strcmp(code, "MO")) {
    if (arg.rfind("IN", 0) == 0) {
      set_units(PDF_UNITS_INCH);
    } else if (arg.rfind("MM", 0) == 0) {
      set_units(PDF_UNITS_MM);
    } else {
      report_read_error(READ_ERROR_ORDINARY, "units %s not known - ignored", arg.substr(0, 20).c_str());
    }
  } else if (!std::strcmp(code, "OF")) {
    // A letter left out resets its axis instead of keeping the old value: "OFA1" also sets the B
    // offset to 0.
    img.offset_a = value_after(c, 'A', 0) * unit;
    img.offset_b = value_after(c, 'B', 0) * unit;
    update_transform();
  } else if (!std::strcmp(code, "IP")) {
    if (arg.rfind("NEG", 0) == 0)
      rs274x_report_once(RSX_NEGATIVE_IMAGE, "negative image not supported - drawn positive");
  } else if (!std::strcmp(code, "SF")) {
    const double a = value_after(c, 'A', 1), b = value_after(c, 'B', 1);
    // Both factors must be in range or neither is taken. Zero and negative factors are refused, so
    // scaling cannot reflect the image, which rs274x_transform_reflects relies on.
    if (a > 0 && b > 0 && a < 1000 && b < 1000) {
      img.scale_a = a;
      img.scale_b = b;
      update_transform();
    } else {
      report_read_error(READ_ERROR_ORDINARY, "scale factor out of range - ignored");
    }
  } else if (!std::strcmp(code, "MI")) {
    // A missing letter switches that mirror off, so "MIA1" ends an earlier B mirror.
    img.mirror_a = value_after(c, 'A', 0) != 0;
    img.mirror_b = value_after(c, 'B', 0) != 0;
    update_transform();
  } else if (!std::strcmp(code, "AS")) {
    std::string a = arg;
    for (char& ch : a) ch = static_cast<char>(upper(ch));
    // Any argument that does not begin with AYBX returns the axes to their normal order.
    img.swap_axes = a.rfind("AYBX", 0) == 0;
    update_transform();
  } else if (!std::strcmp(code, "IR")) {
    // With no number strtod gives 0, so a bare "IR" removes the rotation. The four accepted values
    // are exactly those the switches in the transform functions handle.
    const double r = std::strtod(arg.c_str(), nullptr);
    if (r == 0 || r == 90 || r == 180 || r == 270) {
      img.rotation = static_cast<int>(r);
      update_transform();
    } else {
      report_read_error(READ_ERROR_ORDINARY, "image rotation %s not supported - ignored",
                        arg.substr(0, 20).c_str());
    }
  } else if (!std::strcmp(code, "LP")) {
    if (!arg.empty() && upper(arg[0]) == 'C')
      rs274x_report_once(RSX_CLEAR_POLARITY, "clear polarity not supported - drawn dark");
  } else if (!std::strcmp(code, "SR")) {
    step_and_repeat(c);
  } else if (!std::strcmp(code, "AD")) {
    define_aperture(arg);
  } else if (!std::strcmp(code, "FS")) {
    // A second format statement inside an RS-274-X block: the first one
    // of the file is the one read (through the parser's own path).
    report_read_error(READ_ERROR_ORDINARY, "format statement inside a parameter block - ignored");
  }
}

// Reads the block from the input through its closing "%" into `text`
// (line ends dropped). 0 when it was too long (it has been skipped).
int read_block(std::string* text) {
  for (;;) {
    int c = next_char();
    // The end of the input closes a block just as "%" does, so the commands of a block cut short
    // are still run.
    if (c == INPUT_END || c == '%') return 1;
    // Dropping line ends joins a command that is broken over several lines.
    if (c == '\n' || c == '\r') continue;
    if (text->size() >= PARAMETER_BLOCK_MAX) {
      while (c != INPUT_END && c != '%') c = next_char();
      report_read_error(READ_ERROR_ORDINARY, "parameter block too long - skipped");
      return 0;
    }
    text->push_back(static_cast<char>(c));
  }
}

// The commands of a block's text, each ended by "*"; a macro takes the rest
// of the block.
void commands(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // Tested before the split at "*", because a macro's own statements end in "*" and would
    // otherwise be run as commands.
    if (at + 1 < text.size() && upper(text[at]) == 'A' && upper(text[at + 1]) == 'M') {
      std::string fault;
      if (!define_macro(text.substr(at + 2), &fault))
        report_read_error(READ_ERROR_ORDINARY, "aperture macro not kept - %s", fault.c_str());
      return;
    }
    size_t star = text.find('*', at);
    // The last command may lack its "*" and then runs to the end of the text. Empty pieces, as
    // between two stars, are passed over.
    std::string c = text.substr(at, star == std::string::npos ? std::string::npos : star - at);
    if (!c.empty()) command(c);
    if (star == std::string::npos || word_address_state.stop) return;
    at = star + 1;
  }
}

void after_block() {
  // However many commands it holds, a parameter block counts as one block, and the number moves on
  // only after they have run.
  read_errors_set_block(read_errors_block() + 1);
  input_mark_block_start();
}

}  // namespace

void rs274x_report_once(int which, const char* text) {
  // `which` is a bit number and must stay within 0 to 31. The bits last until the file record is
  // replaced.
  const uint32_t bit = 1u << which;
  if (rs274x.reported & bit) return;
  rs274x.reported |= bit;
  report_read_error(READ_ERROR_ORDINARY, "%s", text);
}

// Returns 0 when the block is not one for this code, and the caller then goes on with it. A
// `second` of 0 means that the second character has not been read yet; it is fetched here and, on
// refusal, pushed back so that the input stands as before. A character the caller read itself is
// not pushed back. "FS" is refused although its code is known.
int rs274x_parameter_block(int first, int second) {
  if (first < 0 || first > 255 || first == TOKEN_NUMBER) return 0;
  bool read_second = false;
  if (second == 0) {
    second = next_char();
    read_second = true;
  }
  const char code[3] = {static_cast<char>(upper(first)),
                        static_cast<char>(second >= 0 && second < 256 ? upper(second) : 0), 0};
  if (second < 0 || second > 255 || second == TOKEN_NUMBER || kind_of(code) == PK_NONE ||
      !std::strcmp(code, "FS")) {
    if (read_second) push_back(second);
    return 0;
  }
  mark_extended();
  // The two code letters have already been taken from the input, so they are put back in front for
  // commands() to find.
  std::string text(code);
  read_block(&text);
  commands(text);
  after_block();
  return 1;
}

// Takes up a block whose beginning has already been read. The text may start with the "*" of that
// earlier statement, which commands() passes over as an empty command.
void rs274x_parameter_rest() {
  std::string text;
  read_block(&text);
  // A format statement alone ("%FSLAX23Y23*%") is plain RS-274-D as well.
  if (text.find_first_not_of(" \t*") == std::string::npos) return;
  mark_extended();
  commands(text);
  after_block();
}

void rs274x_after_setup() {
  // Negative units mean that the file has not stated any, so the ones from the setup stand.
  if (rs274x.units >= 0) word_address_set_units(rs274x.units);
  if (rs274x.extended) word_address_state.flash_draw_check = 0;
}

namespace {

// The first part of a data file ("" when it cannot be opened).
std::string file_start(const char* file_name) {
  FILE* f = dos_fopen(file_name, "rb");
  if (!f) return "";
  std::string data(PEEK_BYTES, '\0');
  size_t n = std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  // Cuts off the unused zero bytes when the file is shorter than the buffer, so the search sees
  // only real data.
  data.resize(n);
  return data;
}

// Whether a parameter command `code` (two letters, then `next` when not 0)
// starts a block ("%") or follows another command of one ("*"), with blanks
// and line ends allowed before it.
bool holds_command(const std::string& data, const char* code, bool digit_follows) {
  for (size_t at = data.find(code); at != std::string::npos; at = data.find(code, at + 1)) {
    const size_t after = at + std::strlen(code);
    // With `digit_follows`, "ADD10" counts, but "ADD" at the very end of the data does not.
    if (digit_follows &&
        (after >= data.size() || !std::isdigit(static_cast<unsigned char>(data[after]))))
      continue;
    // Steps back over white space to the character that ends the previous command. In "%", line
    // end, "MOIN" it reaches the "%". A code with nothing before it does not count.
    size_t b = at;
    while (b > 0 && std::isspace(static_cast<unsigned char>(data[b - 1]))) --b;
    if (b > 0 && (data[b - 1] == '%' || data[b - 1] == '*')) return true;
  }
  return false;
}

}  // namespace

// A units command alone is enough for a 1, even though it defines no aperture. Only the first
// PEEK_BYTES are searched, in upper case, and a file that cannot be opened gives 0.
int rs274x_file_defines_apertures(const char* file_name) {
  const std::string start = file_start(file_name);
  return holds_command(start, "ADD", true) || holds_command(start, "AM", false) ||
                 holds_command(start, "MO", false)
             ? 1
             : 0;
}

double rs274x_nm_per_unit() {
  // Units stated by the file win over those of the setup, and anything other than millimetres is
  // taken as inches.
  const int units = rs274x.units >= 0 ? rs274x.units : word_address_state.units;
  return units == PDF_UNITS_MM ? NM_PER_MM : NM_PER_INCH;
}

void rs274x_transform_vector(double dx, double dy, double* out_x, double* out_y) {
  const rs274x_image& i = rs274x.image;
  double x = dx, y = dy;
  // The order swap, mirror, scale, turn matters, because the steps do not commute. With swapped
  // axes and scales 2 and 3, (1, 0) becomes (0, 1) and then (0, 3); a turn of 90 degrees makes it
  // (-3, 0).
  if (i.swap_axes) std::swap(x, y);
  if (i.mirror_a) x = -x;
  if (i.mirror_b) y = -y;
  x *= i.scale_a;
  y *= i.scale_b;
  switch (i.rotation) {
    case 90: {
      const double t = x;
      x = -y;
      y = t;
      break;
    }
    case 180:
      x = -x;
      y = -y;
      break;
    case 270: {
      const double t = x;
      x = y;
      y = -t;
      break;
    }
    default:
      break;
  }
  *out_x = x;
  *out_y = y;
}

void rs274x_transform(double x, double y, int32_t* out_x, int32_t* out_y) {
  const rs274x_image& i = rs274x.image;
  double tx = 0, ty = 0;
  double ox = i.offset_a, oy = i.offset_b;
  rs274x_transform_vector(x, y, &tx, &ty);
  // The offset turns with the image.
  double rx = 0, ry = 0;
  // The offset is neither scaled nor mirrored, only turned, so these cases must match the rotation
  // in rs274x_transform_vector. An offset of (1000, 0) at 90 degrees becomes (0, 1000).
  switch (i.rotation) {
    case 90:
      rx = -oy;
      ry = ox;
      break;
    case 180:
      rx = -ox;
      ry = -oy;
      break;
    case 270:
      rx = oy;
      ry = -ox;
      break;
    default:
      rx = ox;
      ry = oy;
      break;
  }
  tx += rx;
  ty += ry;
  // The limits are -2147473647 and 2147473647, which keeps 10000 nm of room before a 32-bit
  // coordinate overflows.
  constexpr double lo = INT32_MIN + 10001.0, hi = INT32_MAX - 10000.0;
  // Written as a negated test so that NaN enters the branch too, where it becomes 0; converting it
  // to an integer would give no defined value.
  if (!(tx >= lo && tx <= hi && ty >= lo && ty <= hi)) {
    rs274x_report_once(RSX_OUT_OF_RANGE, "image transform leaves the coordinate range - held at its edge");
    tx = std::isnan(tx) ? 0 : std::min(hi, std::max(lo, tx));
    ty = std::isnan(ty) ? 0 : std::min(hi, std::max(lo, ty));
  }
  *out_x = static_cast<int32_t>(std::lround(tx));
  *out_y = static_cast<int32_t>(std::lround(ty));
}

int rs274x_transform_reflects() {
  const rs274x_image& i = rs274x.image;
  // A swap and each mirror reverse the sense of rotation, and two reversals cancel: swap with one
  // mirror gives 0, as it amounts to a plain turn. Rotation, offset and the positive scales never
  // reverse it.
  return (i.swap_axes + i.mirror_a + i.mirror_b) % 2;
}

void rs274x_quadrant_centre(int64_t* cx, int64_t* cy) {
  const double sx = word_address_state.cur_x, sy = word_address_state.cur_y, ex = word_address_state.new_x, ey = word_address_state.new_y;
  const int64_t i = std::llabs(word_address_state.off_i), j = std::llabs(word_address_state.off_j);
  const bool ccw = word_address_state.interpolation == INTERP_CCW;
  double best = HUGE_VAL;
  bool best_fits = false;
  for (int k = 0; k < 4; ++k) {
    const int64_t x = word_address_state.cur_x + ((k & 1) ? -i : i);
    const int64_t y = word_address_state.cur_y + ((k & 2) ? -j : j);
    const double a0 = std::atan2(sy - static_cast<double>(y), sx - static_cast<double>(x));
    const double a1 = std::atan2(ey - static_cast<double>(y), ex - static_cast<double>(x));
    double sweep = ccw ? a1 - a0 : a0 - a1;
    while (sweep < 0) sweep += 2 * PI;
    while (sweep >= 2 * PI) sweep -= 2 * PI;
    // The small allowance keeps an exact quarter turn from being refused through rounding.
    const bool fits = sweep <= PI / 2 + 1e-6;
    const double r1 = std::hypot(sx - static_cast<double>(x), sy - static_cast<double>(y));
    const double r2 = std::hypot(ex - static_cast<double>(x), ey - static_cast<double>(y));
    const double misfit = std::fabs(r1 - r2);
    // An arc within a quarter turn beats any longer one, whatever the radii; among equals the
    // smaller difference of radii wins, and a tie keeps the earlier one. As `best` starts at
    // infinity, the first pass already sets the outputs.
    if ((fits && !best_fits) || (fits == best_fits && misfit < best)) {
      best = misfit;
      best_fits = fits;
      *cx = x;
      *cy = y;
    }
  }
}

void rs274x_begin_file() {
  rs274x = rs274x_file_state{};
  // Comes after the record is replaced, which would wipe `expected`. Only layer data is looked at
  // in advance.
  if (!reading_state.nc_data && !reading_state.quest_data && reading_state.layer >= 0) {
    rs274x.expected = rs274x_file_defines_apertures(layer_path(reading_state.layer).c_str());
  }
  macros_reset();
  defined_apertures_reset();
  region_reset();
  repeat_reset();
}

int rs274x_end_file() {
  int ok = 1;
  if (region_active()) {
    rs274x_report_once(RSX_REGION_OPEN, "region not closed (G37 missing) - filled at the end of the file");
    // The region is filled while a repeat may still be open; the repeat is then closed even if the
    // fill failed.
    ok = region_end();
  }
  if (!repeat_close()) ok = 0;
  macros_reset();
  return ok;
}

// Unlike rs274x_begin_file, this also resets the region settings, which otherwise carry over from
// file to file.
void rs274x_reset() {
  rs274x = rs274x_file_state{};
  macros_reset();
  defined_apertures_reset();
  region_reset();
  repeat_reset();
  region_settings_reset();
}
