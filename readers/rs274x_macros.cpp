// Aperture macros: statements, the arithmetic of their parameters, and the
// primitives (circle, vector and centre lines, outline, polygon, moire,
// thermal) turned into shapes.
#include "readers/rs274x_macros.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr double PI = 3.14159265358979323846;

// The statements in file order, trimmed and without comments or blanks. They are kept as text
// because their values depend on the parameters of each use.
struct macro_record {
  std::vector<std::string> statements;
};

struct macro_table {
  std::map<std::string, macro_record> macros;
};
// Shared by all calls in this module: define_macro fills it, evaluate_macro reads it, and the
// definitions stay until macros_reset.
macro_table macro_state;

// ---- Expressions --------------------------------------------------------

struct expression_reader {
  // Text and variables are held by reference, so both must outlive the reader; macro_expression
  // uses one for a single call.
  const std::string& text;
  size_t at;
  const std::vector<double>& variables;
  int depth;
  // Once set it stays set. The numbers returned afterwards mean nothing, so the caller must test
  // this before using a result.
  bool failed;

  void blanks() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  }
  // Gives the next character after blanks without consuming it, or -1 at the end. The unsigned
  // cast keeps high bytes apart from -1 and valid for isdigit.
  int peek() {
    blanks();
    return at < text.size() ? static_cast<unsigned char>(text[at]) : -1;
  }
  double fail() {
    failed = true;
    return 0;
  }
  double number() {
    size_t start = at;
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
      ++at;
    if (at == start) return fail();
    std::string digits = text.substr(start, at - start);
    char* end = nullptr;
    double v = std::strtod(digits.c_str(), &end);
    // strtod must use up every character collected: "1.2.3" stops at the second point, and a lone
    // "." converts nothing, so both fail.
    if (!end || *end != '\0') return fail();
    return v;
  }
  double variable() {
    ++at;  // "$"
    size_t start = at;
    long n = 0;
    // Reading at most six digits keeps n far from overflow.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 6) {
      n = n * 10 + (text[at] - '0');
      ++at;
    }
    if (at == start || n < 1 || n > MACRO_MAX_VARIABLE) return fail();
    // A variable never given is 0.
    return static_cast<size_t>(n) <= variables.size() ? variables[static_cast<size_t>(n) - 1] : 0;
  }
  // A sign belongs to the factor after it, so "2x-3" is -6 and "--3" is 3. Each sign and bracket
  // goes one level deeper, and the depth limit keeps a long run of them from exhausting the stack.
  double factor() {
    if (++depth > MACRO_MAX_DEPTH) return fail();
    double v = 0;
    int c = peek();
    if (c == '+' || c == '-') {
      ++at;
      v = factor();
      if (c == '-') v = -v;
    } else if (c == '(') {
      ++at;
      v = sum();
      if (peek() != ')') {
        --depth;
        return fail();
      }
      ++at;
    } else if (c == '$') {
      v = variable();
    } else if (c >= 0 && (std::isdigit(c) || c == '.')) {
      v = number();
    } else {
      v = fail();
    }
    --depth;
    return v;
  }
  // Works from left to right with equal rank for both operators: "8/4x2" is 2 and then 4.
  // Multiplication is written as the letter x.
  double product() {
    double v = factor();
    for (;;) {
      if (failed) return 0;
      int c = peek();
      if (c == 'x' || c == 'X') {
        ++at;
        v *= factor();
      } else if (c == '/') {
        ++at;
        double d = factor();
        if (d == 0) return fail();
        v /= d;
      } else {
        return v;
      }
    }
  }
  // Takes whole products as its terms, which gives them precedence: "1+2x3" is 1 + 6 = 7. It also
  // works from the left, so "10-4-3" is 3. It is the entry point for a full expression and for the
  // inside of brackets.
  double sum() {
    if (++depth > MACRO_MAX_DEPTH) return fail();
    double v = product();
    for (;;) {
      if (failed) break;
      int c = peek();
      if (c == '+') {
        ++at;
        v += product();
      } else if (c == '-') {
        ++at;
        v -= product();
      } else {
        break;
      }
    }
    --depth;
    return v;
  }
};

// The comma-separated expressions of a primitive (after its code).
int evaluate_list(const std::string& text, const std::vector<double>& variables,
                  std::vector<double>* values) {
  values->clear();
  size_t start = 0;
  // `<=` allows a pass at the very end of the text, where a trailing comma leaves its empty part.
  // A blank between commas counts as 0: "1,,0.5," gives 1, 0, 0.5.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    bool blank = part.find_first_not_of(" \t") == std::string::npos;
    // A trailing comma leaves an empty last value, which is dropped.
    if (blank && comma == std::string::npos) break;
    double v = 0;
    if (!blank && !macro_expression(part, variables, &v)) return 0;
    values->push_back(v);
    // Bounds the list by what the largest outline needs: its points as pairs, plus a few single
    // values.
    if (values->size() > static_cast<size_t>(2 * MACRO_MAX_OUTLINE_POINTS + 8)) return 0;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 1;
}

// ---- Shapes ---------------------------------------------------------------

struct shape_maker {
  double unit;        // nm per file unit
  double tolerance;   // nm
  std::vector<aperture_shape>* shapes;
  std::string* fault;

  bool room() {
    if (shapes->size() < static_cast<size_t>(MACRO_MAX_SHAPES)) return true;
    *fault = "too many shapes";
    return false;
  }
  // Turns counter-clockwise about the origin of the macro, not about the shape's own centre, so an
  // off-centre shape also moves. Zero returns early to leave the coordinates exactly as given.
  static void turn(double degrees, double* x, double* y) {
    if (degrees == 0) return;
    const double a = degrees * PI / 180, c = std::cos(a), s = std::sin(a);
    const double nx = *x * c - *y * s, ny = *x * s + *y * c;
    *x = nx;
    *y = ny;
  }
  // Tests the value as it will be in nm, before it is converted. The isfinite test refuses NaN and
  // infinities.
  bool length_ok(double v) {
    if (std::isfinite(v) && std::fabs(v * unit) <= MACRO_NM_LIMIT) return true;
    *fault = "value out of range";
    return false;
  }
  int exposure(double v) { return v == 0 ? 0 : 1; }

  // Only the centre needs turning, as a circle looks the same at any angle. The sign of the
  // diameter is ignored.
  bool disc(int on, double diameter, double cx, double cy, double rot) {
    if (!length_ok(diameter) || !length_ok(cx) || !length_ok(cy) || !room()) return false;
    turn(rot, &cx, &cy);
    aperture_shape s;
    s.kind = SHAPE_DISC;
    s.exposure = on;
    s.x1 = cx * unit;
    s.y1 = cy * unit;
    s.r = std::fabs(diameter) * unit / 2;
    shapes->push_back(s);
    return true;
  }
  bool bar(int on, double width, double xs, double ys, double xe, double ye, double rot) {
    if (!length_ok(width) || !length_ok(xs) || !length_ok(ys) || !length_ok(xe) ||
        !length_ok(ye) || !room())
      return false;
    turn(rot, &xs, &ys);
    turn(rot, &xe, &ye);
    aperture_shape s;
    s.kind = SHAPE_BAR;
    s.exposure = on;
    s.x1 = xs * unit;
    s.y1 = ys * unit;
    s.x2 = xe * unit;
    s.y2 = ye * unit;
    s.w = std::fabs(width) * unit;
    shapes->push_back(s);
    return true;
  }
  // Has no range check of its own: moire has checked its values before calling.
  bool ring(int on, double cx, double cy, double outer_r, double width) {
    if (!room()) return false;
    aperture_shape s;
    s.kind = SHAPE_RING;
    s.exposure = on;
    s.x1 = cx * unit;
    s.y1 = cy * unit;
    s.r = outer_r * unit;
    s.w = width * unit;
    shapes->push_back(s);
    return true;
  }
  // Scales its own copy of the rings. The points must already be turned and range-checked, which
  // outline, regular and thermal do before calling.
  bool polygon(int on, std::vector<std::vector<shape_point>> rings) {
    if (!room()) return false;
    aperture_shape s;
    s.kind = SHAPE_POLYGON;
    s.exposure = on;
    for (auto& r : rings)
      for (auto& p : r) {
        p.x *= unit;
        p.y *= unit;
      }
    s.rings = std::move(rings);
    shapes->push_back(std::move(s));
    return true;
  }

  // Must come before any v[i] is read; optional values beyond n are tested by size at their place
  // of use.
  bool need(const std::vector<double>& v, size_t n, const char* what) {
    if (v.size() >= n) return true;
    *fault = std::string("too few values for the ") + what;
    return false;
  }

  bool primitive(int code, const std::vector<double>& v) {
    switch (code) {
      case 1:  // circle: exposure, diameter, centre x, y [, rotation]
        if (!need(v, 4, "circle")) return false;
        return disc(exposure(v[0]), v[1], v[2], v[3], v.size() > 4 ? v[4] : 0);
      case 2:
      case 20:  // vector line: exposure, width, start x, y, end x, y, rotation
        if (!need(v, 6, "vector line")) return false;
        return bar(exposure(v[0]), v[1], v[2], v[3], v[4], v[5], v.size() > 6 ? v[6] : 0);
      case 21: {  // centre line: exposure, width, height, centre x, y, rotation
        if (!need(v, 5, "centre line")) return false;
        // Becomes a horizontal bar whose pen width is the height: width 4, height 2, centre (1,1)
        // runs from (-1,1) to (3,1) with pen 2.
        const double w = v[1], h = v[2], cx = v[3], cy = v[4];
        return bar(exposure(v[0]), h, cx - w / 2, cy, cx + w / 2, cy, v.size() > 5 ? v[5] : 0);
      }
      case 22: {  // lower-left line: exposure, width, height, corner x, y, rotation
        if (!need(v, 5, "lower left line")) return false;
        // The same, but the line is raised by half the height: corner (1,1), width 4, height 2
        // runs from (1,2) to (5,2) and covers y 1 to 3.
        const double w = v[1], h = v[2], x = v[3], y = v[4];
        return bar(exposure(v[0]), h, x, y + h / 2, x + w, y + h / 2, v.size() > 5 ? v[5] : 0);
      }
      case 4:
        return outline(v);
      case 5:
        return regular(v);
      case 6:
        return moire(v);
      case 7:
        return thermal(v);
      default: {
        char text[64];
        std::snprintf(text, sizeof text, "unknown primitive %d", code);
        *fault = text;
        return false;
      }
    }
  }

  bool outline(const std::vector<double>& v) {
    // exposure, n, then n + 1 points, then the rotation.
    if (!need(v, 2, "outline")) return false;
    const double n = v[1];
    // Tested before the cast, since converting NaN or a huge value to an integer is undefined. The
    // negated form catches NaN.
    if (!(n >= 1) || n > MACRO_MAX_OUTLINE_POINTS || n != std::floor(n)) {
      *fault = "bad number of outline points";
      return false;
    }
    const size_t points = static_cast<size_t>(n) + 1;
    // For n = 3 there are 4 points in v[2] to v[9], so 10 values are needed, and v[10] is the
    // rotation if present.
    if (!need(v, 2 + 2 * points, "outline")) return false;
    const double rot = v.size() > 2 + 2 * points ? v[2 + 2 * points] : 0;
    std::vector<shape_point> ring;
    ring.reserve(points);
    for (size_t i = 0; i < points; ++i) {
      double x = v[2 + 2 * i], y = v[3 + 2 * i];
      if (!length_ok(x) || !length_ok(y)) return false;
      turn(rot, &x, &y);
      ring.push_back({x, y});
    }
    return polygon(exposure(v[0]), {ring});
  }

  bool regular(const std::vector<double>& v) {
    // exposure, vertices, centre x, y, diameter, rotation
    if (!need(v, 5, "polygon")) return false;
    const double n = v[1];
    if (!(n >= 3 && n <= 12) || n != std::floor(n)) {
      *fault = "a polygon needs 3 to 12 vertices";
      return false;
    }
    if (!length_ok(v[2]) || !length_ok(v[3]) || !length_ok(v[4])) return false;
    const double rot = v.size() > 5 ? v[5] : 0;
    // Built without rotation and turned afterwards, because the rotation has to move the centre
    // about the origin as well; passing the angle in would turn the polygon about its own centre.
    std::vector<shape_point> ring =
        regular_polygon(v[2], v[3], std::fabs(v[4]) / 2, static_cast<int>(n), 0);
    for (auto& p : ring) turn(rot, &p.x, &p.y);
    return polygon(exposure(v[0]), {ring});
  }

  bool moire(const std::vector<double>& v) {
    // centre x, y, outer diameter, ring thickness, gap, rings, cross
    // thickness, cross length, rotation
    if (!need(v, 8, "moire")) return false;
    // Value 5 is the number of rings, not a length, and gets its own test below.
    for (int i = 0; i < 8; ++i)
      if (i != 5 && !length_ok(v[static_cast<size_t>(i)])) return false;
    double cx = v[0], cy = v[1];
    const double outer = std::fabs(v[2]) / 2, thickness = std::fabs(v[3]), gap = std::fabs(v[4]);
    const double rings = v[5], cross = std::fabs(v[6]), length = std::fabs(v[7]);
    const double rot = v.size() > 8 ? v[8] : 0;
    if (!(rings >= 0) || rings > MACRO_MAX_MOIRE_RINGS) {
      *fault = "bad number of moire rings";
      return false;
    }
    // bar applies the rotation itself, so the cross needs the centre as given, while the rings
    // need it already turned. Using one for both would turn the cross twice or the rings not at
    // all.
    const double ccx = cx, ccy = cy;
    turn(rot, &cx, &cy);
    double r = outer;
    // Steps inwards by thickness plus gap; a fraction in the ring count is cut off. Outer diameter
    // 10 with thickness 1 and gap 1 gives rings of radius 5 and 3, then at radius 1 the thickness
    // reaches the centre and a disc is drawn. Any further rings are left out.
    for (int i = 0; i < static_cast<int>(rings) && r > 0; ++i) {
      if (thickness >= r) {
        if (!disc(1, 2 * r, cx / 1, cy / 1, 0)) return false;
      } else if (thickness > 0) {
        if (!ring(1, cx, cy, r, thickness)) return false;
      }
      r -= thickness + gap;
    }
    if (cross > 0 && length > 0) {
      if (!bar(1, cross, ccx - length / 2, ccy, ccx + length / 2, ccy, rot)) return false;
      if (!bar(1, cross, ccx, ccy - length / 2, ccx, ccy + length / 2, rot)) return false;
    }
    return true;
  }

  bool thermal(const std::vector<double>& v) {
    // centre x, y, outer diameter, inner diameter, gap, rotation
    if (!need(v, 5, "thermal")) return false;
    for (int i = 0; i < 5; ++i)
      if (!length_ok(v[static_cast<size_t>(i)])) return false;
    const double cx = v[0], cy = v[1];
    // g is half the gap, the distance from the centre lines to the edges of the segments.
    const double ro = std::fabs(v[2]) / 2, ri = std::fabs(v[3]) / 2, g = std::fabs(v[4]) / 2;
    const double rot = v.size() > 5 ? v[5] : 0;
    // The gap edges cross at (g, g), at distance squared 2g². If the outer circle does not reach
    // beyond that point, the gaps swallow everything. This is a success that adds no shape.
    if (ro <= ri || ro * ro <= 2 * g * g) return true;  // nothing left to expose
    std::vector<std::vector<shape_point>> rings;
    // The points are still in file units here, so the tolerance has to be brought from nm to the
    // same unit.
    const double tol = tolerance / unit;
    for (int q = 0; q < 4; ++q) {
      // The segment of the first quadrant, turned by q quarters.
      std::vector<shape_point> seg;
      // The angles at which the outer circle leaves the two gaps, where y = g and where x = g.
      // Radius 10 with g 5 gives 30 and 60 degrees.
      const double ao0 = std::asin(std::min(1.0, g / ro)), ao1 = PI / 2 - ao0;
      arc_points(0, 0, ro, ao0, ao1, tol, &seg);
      // If the inner circle passes outside (g, g), the segment has an inner arc, run backwards so
      // the outline stays one loop. Otherwise the gap edges meet first and the segment ends in
      // that corner: ri 6 with g 5 has 36 against 50, so (5,5) is used.
      if (ri * ri > 2 * g * g) {
        const double ai0 = std::asin(std::min(1.0, g / ri)), ai1 = PI / 2 - ai0;
        arc_points(0, 0, ri, ai1, ai0, tol, &seg);
      } else {
        seg.push_back({g, g});
      }
      seg.push_back(seg.front());
      // The order matters: the quarter turn is about the thermal's own centre, so it comes before
      // the shift, while the rotation is about the macro's origin and comes after it.
      for (auto& p : seg) {
        turn(90.0 * q, &p.x, &p.y);
        p.x += cx;
        p.y += cy;
        turn(rot, &p.x, &p.y);
      }
      rings.push_back(std::move(seg));
    }
    return polygon(1, std::move(rings));
  }
};

// "NAME" of a statement "$n=expression": n, else 0.
int assignment_target(const std::string& s, size_t* expression_at) {
  // Returns 0 for a statement that is no assignment and -1 for one whose target is malformed or
  // out of range. For "$4=$1x2" it returns 4 and sets `expression_at` to 3; otherwise
  // `expression_at` is left alone.
  if (s.empty() || s[0] != '$') return 0;
  size_t eq = s.find('=');
  if (eq == std::string::npos) return 0;
  long n = 0;
  size_t end = eq;
  while (end > 1 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  for (size_t i = 1; i < end; ++i) {
    // Stops after six digits, so n cannot overflow.
    if (!std::isdigit(static_cast<unsigned char>(s[i])) || i > 6) return -1;
    n = n * 10 + (s[i] - '0');
  }
  if (n < 1 || n > MACRO_MAX_VARIABLE) return -1;
  *expression_at = eq + 1;
  return static_cast<int>(n);
}

std::string trimmed(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

}  // namespace

int macro_expression(const std::string& text, const std::vector<double>& variables, double* value) {
  expression_reader r{text, 0, variables, 0, false};
  double v = r.sum();
  // peek must find the end, so text left over after a valid start ("2 3") is an error. An overflow
  // to infinity is refused as well, and `value` is written on success only.
  if (r.failed || r.peek() != -1 || !std::isfinite(v)) return 0;
  *value = v;
  return 1;
}

std::vector<shape_point> regular_polygon(double cx, double cy, double r, int vertices,
                                         double degrees) {
  std::vector<shape_point> ring;
  for (int k = 0; k <= vertices; ++k) {
    // The modulo makes the extra last point use the same angle as the first, so the ring closes
    // exactly. Four vertices at 0 degrees start at (r, 0) and go counter-clockwise.
    const double a = degrees * PI / 180 + 2 * PI * (k % vertices) / vertices;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

void arc_points(double cx, double cy, double r, double a0, double a1, double tolerance,
                std::vector<shape_point>* out) {
  const double sweep = a1 - a0;
  double step = PI / 1800;
  // A chord over an angle s lies at most r(1 - cos(s/2)) inside the arc; solving that for the
  // tolerance gives this step. Radius 100 with tolerance 1 gives about 0.283 rad, so a quarter
  // circle takes 6 chords. The floor of 0.1 degree limits the number of points.
  if (tolerance > 0 && r > tolerance) step = std::max(step, 2 * std::acos(1 - tolerance / r));
  // The whole circle is no larger than the tolerance, so coarse quarter steps do; the formula
  // above is skipped for such radii.
  if (r <= tolerance) step = PI / 2;
  // The sweep may be negative, as for the inner edge of a thermal, so the count uses its size
  // while the loop keeps its direction. Both end points are written.
  int n = static_cast<int>(std::ceil(std::fabs(sweep) / step));
  if (n < 1) n = 1;
  if (n > 3600) n = 3600;
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    out->push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
}

// Splits the text at the stars: the name first, then the statements. These are not checked here,
// so a faulty one shows when evaluate_macro runs it.
int define_macro(const std::string& text, std::string* fault) {
  size_t star = text.find('*');
  std::string name = trimmed(text.substr(0, star));
  if (name.empty() || name.size() > 127) {
    *fault = "aperture macro without a valid name";
    return 0;
  }
  // The limit applies to new names; a known name can still be redefined when the table is full.
  if (macro_state.macros.size() >= static_cast<size_t>(MACRO_MAX_COUNT) &&
      !macro_state.macros.count(name)) {
    *fault = "too many aperture macros";
    return 0;
  }
  macro_record m;
  size_t at = star == std::string::npos ? text.size() : star + 1;
  while (at < text.size()) {
    size_t end = text.find('*', at);
    std::string s = trimmed(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // "0 ..." is a comment (a code written "01" is not).
    const bool comment =
        !s.empty() && s[0] == '0' && !(s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1])));
    if (!s.empty() && !comment) m.statements.push_back(s);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // A second definition replaces the first completely. The early returns above leave the table
  // untouched.
  macro_state.macros[name] = std::move(m);
  return 1;
}

int macro_defined(const std::string& name) { return macro_state.macros.count(name) ? 1 : 0; }

int evaluate_macro(const std::string& name, const std::vector<double>& parameters,
                   double nm_per_unit, double chord_tolerance_nm,
                   std::vector<aperture_shape>* shapes, std::string* fault) {
  auto it = macro_state.macros.find(name);
  if (it == macro_state.macros.end()) {
    *fault = "no such aperture macro";
    return 0;
  }
  // A copy, so assignments in the macro change neither the caller's parameters nor later uses. The
  // first parameter is $1, at index 0, and those beyond the highest variable number are ignored.
  std::vector<double> variables(parameters.begin(),
                                parameters.begin() + static_cast<long>(std::min<size_t>(
                                                         parameters.size(), MACRO_MAX_VARIABLE)));
  shape_maker maker{nm_per_unit, chord_tolerance_nm, shapes, fault};
  std::vector<double> values;
  for (const std::string& s : it->second.statements) {
    size_t expression_at = 0;
    // Statements run in order, so an assignment affects the ones after it. The target decides:
    // negative is an error, positive an assignment, 0 a primitive.
    int target = assignment_target(s, &expression_at);
    if (target < 0) {
      *fault = "bad variable in \"" + s.substr(0, 40) + "\"";
      return 0;
    }
    if (target > 0) {
      double v = 0;
      if (!macro_expression(s.substr(expression_at), variables, &v)) {
        *fault = "bad expression in \"" + s.substr(0, 40) + "\"";
        return 0;
      }
      // Assigning past the end fills the gap with zeros, which is also what reading an unset
      // variable gives.
      if (variables.size() < static_cast<size_t>(target)) variables.resize(static_cast<size_t>(target), 0);
      variables[static_cast<size_t>(target) - 1] = v;
      continue;
    }
    size_t comma = s.find(',');
    double code_value = 0;
    // The code before the first comma is itself evaluated as an expression, then must be a whole
    // number from 0 to 99.
    if (!macro_expression(s.substr(0, comma), variables, &code_value) || code_value < 0 ||
        code_value > 99 || code_value != std::floor(code_value)) {
      *fault = "bad primitive \"" + s.substr(0, 40) + "\"";
      return 0;
    }
    const int code = static_cast<int>(code_value);
    // Catches zero codes that define_macro kept because a digit follows the first 0, such as "00".
    if (code == 0) continue;
    if (!evaluate_list(comma == std::string::npos ? "" : s.substr(comma + 1), variables, &values)) {
      *fault = "bad expression in \"" + s.substr(0, 40) + "\"";
      return 0;
    }
    // The shapes of earlier statements stay in the list when a later one fails, so after a 0
    // result the list is incomplete.
    if (!maker.primitive(code, values)) return 0;
  }
  return 1;
}

void macros_reset() { macro_state = macro_table{}; }
