// %ADD: the aperture template, its modifiers, and the list entry they make.
#include "readers/rs274x_apertures.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "aper/cap_format.h"
#include "data/aperture_list.h"
#include "data/aperture_margin.h"
#include "data/aperture_sets.h"
#include "data/custom_aperture.h"
#include "data/heap.h"
#include "data/layer_paths.h"
#include "readers/read_errors.h"
#include "readers/read_framework.h"
#include "readers/rs274x.h"
#include "readers/rs274x_cap.h"
#include "readers/rs274x_macros.h"
#include "readers/rs274x_regions.h"
#include "core/messages.h"

namespace {

// Turns the aperture definitions of a Gerber file into entries of the layer's aperture list.
// define_aperture only checks the D code and keeps the text with the unit then in force;
// defined_aperture_position builds the entry when the code is first asked for and remembers the
// outcome. The build runs through make_definition, which sends C, R, O and P to standard and other
// names to the macro evaluation; both paths end in add_entry, which finds or appends the list
// entry. The kept definitions last until defined_apertures_reset.
constexpr double PI = 3.14159265358979323846;
constexpr size_t MODIFIERS_MAX = 1000;

// The file's definitions, kept until a code is first selected: only the
// apertures the data use go into the list (a list holds 254 at most).
struct definition_record {
  std::string text;   // template and modifiers
  double unit;        // nm per file unit when it was defined
  int position = -2;  // list position once made; -1 could not be made
};
constexpr size_t DEFINITIONS_MAX = 100000;

struct defined_codes {
  std::map<int, definition_record> codes;
};
defined_codes defined;

// Rounds to the nearest nanometre. The result has to fit 32 bits, so standard checks its sizes
// against MACRO_NM_LIMIT before calling this.
int32_t nm(double v) { return static_cast<int32_t>(std::lround(v)); }

// The modifiers "0.5X0.2X...": 1, or 0 when one is not a number.
int read_modifiers(const std::string& text, std::vector<double>* out) {
  out->clear();
  if (text.find_first_not_of(" \t") == std::string::npos) return 1;
  size_t at = 0;
  // `<=` allows one more pass after a closing "X": for "0.5X" the second pass starts at the end of
  // the text, finds an empty part and stops with one modifier.
  while (at <= text.size()) {
    size_t x = text.find_first_of("Xx", at);
    // Each part is cut out before strtod sees it; given the whole text, strtod would take "0X1"
    // for a hexadecimal number.
    std::string part = text.substr(at, x == std::string::npos ? std::string::npos : x - at);
    // A trailing "X" (written by some programs) leaves nothing after it.
    if (x == std::string::npos && part.find_first_not_of(" \t") == std::string::npos) break;
    char* end = nullptr;
    double v = std::strtod(part.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // strtod stops at the first character it cannot use, so "0.5mm" leaves "mm" and is refused, as
    // are an empty part between two "X" and values such as "inf".
    if (part.empty() || !end || *end != '\0' || !std::isfinite(v)) return 0;
    if (out->size() >= MODIFIERS_MAX) return 0;
    out->push_back(v);
    if (x == std::string::npos) break;
    at = x + 1;
  }
  return 1;
}

bool same_entry(const uint8_t* entry, const aperture_entry& e, const uint8_t* image) {
  const aperture_entry old = decode_aperture_entry(entry);
  // A Draw entry is round as well: it flashes and draws as the C aperture.
  auto circle = [](int type) { return type == APT_DRAW ? APT_ROUND : type; };
  if (circle(old.type()) != circle(e.type())) return false;
  if (aperture_type_is_custom(e.type())) {
    const uint8_t* had = custom_image(entry);
    // Custom apertures are compared by the bytes of their images, not by name; a missing image on
    // either side counts as different.
    if (!had || !image) return false;
    const int a = custom_image_length(had), b = custom_image_length(image);
    return a == b && std::memcmp(had, image, static_cast<size_t>(a)) == 0;
  }
  if (old.x() != e.x()) return false;
  switch (e.type()) {
    case APT_RECTANGLE:
    case APT_OBLONG:
    case APT_ANNULUS:
      return old.y() == e.y();
    default:
      return true;
  }
}

int find_code(const uint8_t* list, int code) {
  if (!list) return -1;
  // Searched from the end, so of several entries with the same code the last one counts.
  for (int p = set_count(list) - 1; p >= 0; --p) {
    if (get_i16(aperture_entry_at(list, p) + APE_CODE) == code) return p;
  }
  return -1;
}

int find_code_in_list(int code) { return find_code(aperture_list(reading_state.set), code); }

void drop(uint8_t* image) {
  if (image) free_memory(image);
}

// The entry for `code` into the layer's list by the rules above. `image`
// (may be null) is handed over. The position, or -1.
int add_entry(int code, aperture_entry e, uint8_t* image) {
  const int set = reading_state.set;
  const char* letter = aperture_set_letter(set);
  uint8_t* list = aperture_list(set);
  int position = -1;
  if (list) {
    position = find_code(list, code);
    // An entry already in the list wins even when it differs: the file's definition is reported
    // and dropped, and the caller still gets a usable position.
    if (position >= 0) {
      if (!same_entry(aperture_entry_at(list, position), e, image)) {
        report_read_error(READ_ERROR_ORDINARY,
                          "aperture D%02d of aperture list %s differs from the file's definition - "
                          "the list's entry is used",
                          code, letter);
      }
      drop(image);
      return position;
    }
    if (!rs274x.own_list) {
      report_read_error(READ_ERROR_ORDINARY, "Aperture code %c%02d is not in aperture list %s", 'D',
                        code, letter);
      // A Yes is kept in reading_state and covers the later codes too; a No is not stored here, so
      // the next missing code asks again.
      if (reading_state.add_decision != ADD_YES &&
          ask_yes_no("Do you want to automatically add to the list?") == 1) {
        reading_state.add_decision = ADD_YES;
      }
      if (reading_state.add_decision != ADD_YES) {
        drop(image);
        return -1;
      }
    }
  }
  // Noted before the append, after which a list exists and a newly made one could no longer be
  // told from an old one.
  const bool made = !list;
  list = aperture_list(set);
  e.code = static_cast<int16_t>(code);
  // With three entries in the list the new one gets secondary 4 and r90 3; without a list they are
  // 1 and 0.
  e.secondary = static_cast<int16_t>((list ? set_count(list) : 0) + 1);
  e.r90 = static_cast<int16_t>(list ? set_count(list) : 0);
  position = aperture_list_append(set, e, reading_state.run.system_units);
  // -2 means the list is full; other negative results are reported as lack of memory. The image
  // has not been attached yet, so it is freed here.
  if (position == -2) {
    report_read_error(READ_ERROR_ORDINARY, "list is full");
    drop(image);
    return -1;
  }
  if (position < 0) {
    report_read_error(READ_ERROR_ORDINARY, "%s", TXT_OUT_OF_MEMORY);
    drop(image);
    return -1;
  }
  if (made) {
    // From here on the file's other codes join this list without a question or an "Added to list"
    // message.
    rs274x.own_list = 1;
    set_aperture_list_name(set, list_name_for_file(layer_path(reading_state.layer)).c_str());
  } else if (!rs274x.own_list) {
    report_read_error(READ_ERROR_ORDINARY, "Added to list");
  }
  if (image && attach_custom_image(aperture_entry_at(aperture_list(set), position), image) < 0)
    return -1;
  aperture_margin_forget();
  return position;
}

// Returns -1 so that a caller can report and fail in one statement; define_aperture ignores the
// value and reads on.
int bad_definition(int code, const char* why) {
  report_read_error(READ_ERROR_ORDINARY, "aperture D%02d not defined - %s", code, why);
  return -1;
}

// A custom entry whose image is built from `shapes`.
int add_custom(int code, const std::string& template_name,
               const std::vector<aperture_shape>& shapes) {
  std::string fault;
  uint8_t* image = build_aperture_image(shapes, &fault);
  if (!image) return bad_definition(code, fault.c_str());
  aperture_entry e;
  e.type_byte = APT_CUSTOM;
  char name[APERTURE_NAME_SIZE];
  std::snprintf(name, sizeof name, "D%d-%s", code, template_name.c_str());
  std::string file = name;
  // Five characters are kept free for ".CAP" and the closing NUL.
  if (file.size() > APERTURE_NAME_SIZE - 5) file.resize(APERTURE_NAME_SIZE - 5);
  e.set_file_name(file + ".CAP");
  return add_entry(code, e, image);
}

// Exposure 0 makes the disc a hole; the callers put it after the solid shape it is cut from.
aperture_shape disc_shape(double diameter, int exposure) {
  aperture_shape s;
  s.kind = SHAPE_DISC;
  s.r = diameter / 2;
  s.exposure = exposure;
  return s;
}

// The standard templates C, R, O and P; `m` in nanometres, angles and
// counts as given.
int standard(int code, char kind, const std::vector<double>& raw, double unit) {
  std::vector<double> m = raw;
  for (size_t i = 0; i < m.size(); ++i) {
    // A polygon's second and third modifiers are its vertex count and rotation, not lengths. For
    // "P,0.1X8X22.5" in inches the diameter becomes 2540000 nm while 8 and 22.5 stay as they are.
    const bool counts = kind == 'P' && (i == 1 || i == 2);
    if (!counts) m[i] *= unit;
  }
  for (size_t i = 0; i < m.size(); ++i) {
    const bool angle = kind == 'P' && i == 2;
    // The rotation is exempt because it may be negative.
    if (!angle && (m[i] < 0 || m[i] > MACRO_NM_LIMIT)) return bad_definition(code, "size out of range");
  }
  if (m.empty()) return bad_definition(code, "too few modifiers");
  // A rectangle or obround given by one size is as high as it is wide.
  if ((kind == 'R' || kind == 'O') && m.size() == 1) {
    // Copied first, since assign must not be given a reference into the vector it overwrites.
    const double side = m.front();
    m.assign(2, side);
  }
  if (kind == 'P' && m.size() < 2) return bad_definition(code, "too few modifiers");
  aperture_entry e;
  std::vector<aperture_shape> shapes;
  switch (kind) {
    case 'C': {
      const double hole = m.size() > 1 ? m[1] : 0;
      // A hole as wide as the disc or wider is ignored and the aperture becomes a plain round one.
      // For an annulus x holds the outer diameter and y the hole.
      if (hole > 0 && hole < m[0]) {
        e.type_byte = APT_ANNULUS;
        e.set_x(nm(m[0]));
        e.set_y(nm(hole));
      } else {
        e.type_byte = APT_ROUND;
        e.set_x(nm(m[0]));
      }
      return add_entry(code, e, nullptr);
    }
    case 'R':
    case 'O': {
      const double hole = m.size() > 2 ? m[2] : 0;
      if (hole <= 0) {
        // Compared after rounding, as the entry stores whole nanometres: sides that differ only
        // below that make a square.
        if (kind == 'R' && nm(m[0]) == nm(m[1])) {
          e.type_byte = APT_SQUARE;
          e.set_x(nm(m[0]));
        } else {
          e.type_byte = kind == 'R' ? APT_RECTANGLE : APT_OBLONG;
          e.set_x(nm(m[0]));
          e.set_y(nm(m[1]));
        }
        return add_entry(code, e, nullptr);
      }
      // A rectangle or obround with a hole is drawn as a custom image: a solid bar first, then the
      // disc that opens the hole.
      aperture_shape s;
      s.kind = SHAPE_BAR;
      if (kind == 'R') {
        s.x1 = -m[0] / 2;
        s.x2 = m[0] / 2;
        s.w = m[1];
      } else if (m[0] >= m[1]) {
        // The round ends add half the width on each side, so the centre line is shorter than the
        // aperture. A 60 by 20 obround runs from -20 to 20 with width 20, which makes 60 overall.
        s.x1 = -(m[0] - m[1]) / 2;
        s.x2 = (m[0] - m[1]) / 2;
        s.w = m[1];
        s.round_ends = 1;
      } else {
        // Taller than wide: the same construction with the centre line upright.
        s.y1 = -(m[1] - m[0]) / 2;
        s.y2 = (m[1] - m[0]) / 2;
        s.w = m[0];
        s.round_ends = 1;
      }
      shapes.push_back(s);
      shapes.push_back(disc_shape(hole, 0));
      return add_custom(code, std::string(1, kind), shapes);
    }
    case 'P': {
      const double vertices = m[1];
      if (!(vertices >= 3 && vertices <= 12) || vertices != std::floor(vertices))
        return bad_definition(code, "a polygon needs 3 to 12 vertices");
      const double rotation = m.size() > 2 ? m[2] : 0;
      const double hole = m.size() > 3 ? m[3] : 0;
      // An octagon looks the same after every 45 degrees, so rotations of 22.5, 67.5 or -22.5 all
      // give 0 here. Rounding can also leave a value just under 45, hence the second comparison
      // below; rotation 0 gives 22.5 and is built as a polygon.
      const double turned = std::fmod(std::fabs(rotation - 22.5), 45.0);
      if (vertices == 8 && hole <= 0 && (turned < 1e-9 || 45.0 - turned < 1e-9)) {
        // Flats on the axes: the list's octagon, given across its flats.
        e.type_byte = APT_OCTAGON;
        // The modifier is the diameter over the corners; cos(22.5 degrees) turns it into the width
        // across the flats, so 1000000 nm becomes 923880.
        e.set_x(nm(m[0] * std::cos(PI / 8)));
        return add_entry(code, e, nullptr);
      }
      aperture_shape s;
      s.kind = SHAPE_POLYGON;
      s.rings.push_back(regular_polygon(0, 0, m[0] / 2, static_cast<int>(vertices), rotation));
      shapes.push_back(s);
      if (hole > 0) shapes.push_back(disc_shape(hole, 0));
      return add_custom(code, "P", shapes);
    }
    default:
      return -1;
  }
}

// Makes the entry of a definition: its position, or -1 (reported).
int make_definition(int d, const definition_record& def) {
  const std::string& text = def.text;
  size_t comma = text.find(',');
  // Without a comma the whole text is the name and the modifier list is empty.
  std::string name = text.substr(0, comma);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  std::vector<double> modifiers;
  if (!read_modifiers(comma == std::string::npos ? "" : text.substr(comma + 1), &modifiers))
    return bad_definition(d, "a modifier is not a number");
  // Tested before the macros, so a macro that bears one of these four names is not used.
  if (name == "C" || name == "R" || name == "O" || name == "P")
    return standard(d, name[0], modifiers, def.unit);
  if (name.empty() || !macro_defined(name)) {
    char why[96];
    std::snprintf(why, sizeof why, "no aperture macro \"%.60s\"", name.c_str());
    return bad_definition(d, why);
  }
  std::vector<aperture_shape> shapes;
  std::string fault;
  // Takes the unit stored with the definition, not the one in force now, because the build may
  // happen much later in the file.
  if (!evaluate_macro(name, modifiers, def.unit, region_settings.chord_tolerance, &shapes, &fault)) {
    char why[160];
    std::snprintf(why, sizeof why, "macro \"%.40s\": %.80s", name.c_str(), fault.c_str());
    return bad_definition(d, why);
  }
  return add_custom(d, name, shapes);
}

}  // namespace

std::string list_name_for_file(const std::string& file_name) {
  size_t slash = file_name.find_last_of("/\\");
  // A dot counts only behind the last slash: "a/top.gbr" gives "a/top.APR", but "out.d/top" keeps
  // its folder name and gives "out.d/top.APR".
  size_t dot = file_name.find_last_of('.');
  std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file_name.substr(0, dot)
                                                                              : file_name;
  return stem + ".APR";
}

// Returns 1 in every case: a definition that cannot be used is reported and skipped, and reading
// goes on.
int define_aperture(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || (text[at] != 'D' && text[at] != 'd')) {
    report_read_error(READ_ERROR_ORDINARY, "aperture definition without a D code - ignored");
    return 1;
  }
  ++at;
  long long code = 0;
  size_t digits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // Stops growing at ten digits, so a long run of digits cannot overflow; the value is then far
    // above INT16_MAX and is refused below.
    if (code < 1000000000) code = code * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0) {
    report_read_error(READ_ERROR_ORDINARY, "aperture definition without a D code - ignored");
    return 1;
  }
  // Has to come before the narrowing to int, which could not hold a ten-digit code.
  if (code > INT16_MAX) {
    report_read_error(READ_ERROR_ORDINARY, "Aperture code D%02lld is out of range (at most D%d)", code,
                      INT16_MAX);
    return 1;
  }
  const int d = static_cast<int>(code);
  if (d < 10) {
    bad_definition(d, "codes below D10 are not apertures");
    return 1;
  }
  auto it = defined.codes.find(d);
  // An exact repeat passes silently. The text is compared, not the values, so "C,0.5" followed by
  // "C,0.50" is reported as a second definition.
  if (it != defined.codes.end() && it->second.text == text.substr(at)) return 1;
  if (it != defined.codes.end()) {
    report_read_error(READ_ERROR_ORDINARY, "aperture D%02d defined again - the first definition is kept",
                      d);
    return 1;
  }
  if (defined.codes.size() >= DEFINITIONS_MAX) {
    bad_definition(d, "too many aperture definitions");
    return 1;
  }
  // The unit is fixed now, so a later change of units leaves this definition alone. The position
  // starts at -2, not yet made.
  defined.codes[d] = definition_record{text.substr(at), rs274x_nm_per_unit()};
  return 1;
}

int defined_aperture_position(int code) {
  auto it = defined.codes.find(code);
  if (it == defined.codes.end()) return -1;
  definition_record& def = it->second;
  // A failure is remembered as -1, so a bad definition is reported once however often its code is
  // selected. A No to adding it to the list is kept for this code in the same way.
  if (def.position == -2) def.position = make_definition(code, def);
  // The list may have been replaced since (a list made anew): look again.
  const uint8_t* list = aperture_list(reading_state.set);
  // The remembered position holds only while the entry there still bears this code; otherwise the
  // code is searched for in the current list, which gives -1 when it is gone.
  if (def.position >= 0 && (!list || def.position >= set_count(list) ||
                            get_i16(aperture_entry_at(list, def.position) + APE_CODE) != code))
    def.position = find_code_in_list(code);
  return def.position;
}

void defined_apertures_reset() { defined = defined_codes{}; }
