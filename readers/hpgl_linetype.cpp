// HPGL line types: solid, patterned and adaptive segments.
#include "readers/hpgl_linetype.h"

#include <cmath>
#include <cstdlib>

#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/read_completeness.h"
#include "readers/hpgl_state.h"

namespace {

const char* const TXT_PATTERN_TOO_LONG = "too many line pattern elements - drawn solid";

enum element { GAP = 0, DASH = 1, DOT = 2 };
constexpr int ELEMENTS = 10;

// The ten equal elements of a pattern, for line types 1-6.
constexpr element PATTERNS[6][ELEMENTS] = {
    {DOT, GAP, GAP, GAP, GAP, GAP, GAP, GAP, GAP, GAP},
    {DASH, DASH, DASH, DASH, DASH, GAP, GAP, GAP, GAP, GAP},
    {DASH, DASH, DASH, DASH, DASH, DASH, DASH, GAP, GAP, GAP},
    {DASH, DASH, DASH, DASH, DASH, DASH, DASH, DASH, DOT, GAP},
    {DASH, DASH, DASH, DASH, DASH, DASH, DASH, GAP, DASH, GAP},
    {DASH, DASH, DASH, DASH, DASH, GAP, DASH, GAP, DASH, GAP},
};

// Lengths and phases closer than this (plotter units, pattern fractions)
// count as equal: element boundaries are found by floating-point sums.
constexpr double LENGTH_EPS = 1e-7;
constexpr double PHASE_EPS = 1e-9;

struct walk {
  const element* pattern;
  double ax, ay, ux, uy;  // start and unit direction
  bool drawing;           // a dash is being stored from the stored pen
};

void point_at(const walk& w, double s, double* x, double* y) {
  *x = w.ax + w.ux * s;
  *y = w.ay + w.uy * s;
}

// What happens where element k starts, at distance s along the segment.
// `at_end`: the segment ends there, so a dash starting there starts with the
// next segment.
void element_starts(walk& w, int k, double s, bool at_end) {
  double x, y;
  point_at(w, s, &x, &y);
  switch (w.pattern[k]) {
    case DASH:
      if (!w.drawing && !at_end) {
        hpgl_store_to(x, y, 0);
        w.drawing = true;
      }
      break;
    case GAP:
      if (w.drawing) hpgl_store_to(x, y, 1);
      w.drawing = false;
      break;
    case DOT:
      if (w.drawing) hpgl_store_to(x, y, 1);
      hpgl_store_to(x, y, 0);
      hpgl_store_to(x, y, 1);
      w.drawing = false;
      break;
  }
}

void solid(double ax, double ay, double bx, double by) {
  hpgl_store_to(ax, ay, 0);
  hpgl_store_to(bx, by, 1);
}

// Whether the file may still walk `elements` more pattern elements; once it
// may not, the line is stored solid, said once per file, and the reading is
// not complete.
bool pattern_allowed(double elements) {
  if (hpgl_state.layer < 0) return true;  // a checkplot, no file
  const double allowed =
      LINE_PATTERN_WORK_BASE + LINE_PATTERN_WORK_PER_BYTE * static_cast<double>(hpgl_bytes_read());
  if (static_cast<double>(hpgl_state.pattern_work) + elements <= allowed) {
    hpgl_state.pattern_work += static_cast<int64_t>(elements) + 1;
    return true;
  }
  if (!hpgl_state.pattern_reported) {
    hpgl_state.pattern_reported = 1;
    hpgl_report("%s", TXT_PATTERN_TOO_LONG);
    mark_reading_incomplete();
  }
  return false;
}

void patterned(double ax, double ay, double bx, double by) {
  double length = std::hypot(bx - ax, by - ay);
  double nominal = hpgl_state.pattern_length * hpgl_state.diagonal;
  double pattern = nominal;
  if (hpgl_state.line_type < 0) {
    // Adaptive: a whole number of patterns fills each segment, and a segment
    // of no length is a dot.
    if (length <= LENGTH_EPS || !(nominal > 0)) {
      solid(ax, ay, bx, by);
      return;
    }
    double n = length / nominal;
    double whole = std::floor(n);
    if (n - whole > PHASE_EPS * n) whole += 1;
    if (whole < 1) whole = 1;
    pattern = length / whole;
    double start = hpgl_state.line_type == -1 ? 0 : 0.25;
    if (!(hpgl_state.phase_at_boundary &&
          std::fabs(hpgl_state.pattern_phase - start) < PHASE_EPS)) {
      hpgl_state.pattern_phase = start;
      hpgl_state.phase_at_boundary = 0;
    }
  }
  if (!(pattern > 0) || length / (pattern / ELEMENTS) > LINE_TYPE_MAX_ELEMENTS) {
    solid(ax, ay, bx, by);
    return;
  }
  if (!pattern_allowed(length / (pattern / ELEMENTS))) {
    solid(ax, ay, bx, by);
    return;
  }

  walk w{PATTERNS[std::abs(hpgl_state.line_type) - 1], ax, ay, 0, 0, false};
  if (length > 0) {
    w.ux = (bx - ax) / length;
    w.uy = (by - ay) / length;
  }
  double phase = hpgl_state.pattern_phase;
  int k = static_cast<int>(std::floor(phase * ELEMENTS + PHASE_EPS));
  if (k < 0) k = 0;
  if (k >= ELEMENTS) k = ELEMENTS - 1;
  bool at_boundary = std::fabs(phase * ELEMENTS - k) < PHASE_EPS * ELEMENTS;
  if (at_boundary) phase = static_cast<double>(k) / ELEMENTS;
  if (at_boundary && !hpgl_state.phase_at_boundary) {
    element_starts(w, k, 0, false);
    hpgl_state.phase_at_boundary = 1;
  } else if (w.pattern[k] == DASH) {
    hpgl_store_to(ax, ay, 0);
    w.drawing = true;
  }

  double s = 0;
  for (;;) {
    double to_next = (static_cast<double>(k + 1) / ELEMENTS - phase) * pattern;
    if (s + to_next > length + LENGTH_EPS) {
      double rest = length - s;
      phase += rest / pattern;
      if (rest > LENGTH_EPS) hpgl_state.phase_at_boundary = 0;
      break;
    }
    s += to_next;
    bool at_end = s >= length - LENGTH_EPS;
    if (at_end) s = length;
    k = (k + 1) % ELEMENTS;
    phase = static_cast<double>(k) / ELEMENTS;
    element_starts(w, k, s, at_end);
    hpgl_state.phase_at_boundary = 1;
    if (at_end) break;
  }
  if (w.drawing) hpgl_store_to(bx, by, 1);
  hpgl_state.pattern_phase = phase;
}

}  // namespace

void line_type_segment(double ax, double ay, double bx, double by, int down) {
  if (!down || hpgl_state.line_type == 0) {
    hpgl_store_to(bx, by, 0);
    return;
  }
  if (hpgl_state.line_type >= HPGL_SOLID || hpgl_state.line_type <= -HPGL_SOLID) {
    solid(ax, ay, bx, by);
    return;
  }
  patterned(ax, ay, bx, by);
}

void set_line_type(int has_type, double type, int has_length, double length) {
  if (!has_type) {
    hpgl_state.line_type = HPGL_SOLID;
    hpgl_state.pattern_length = HPGL_PATTERN_LENGTH;
    return;
  }
  double t = std::trunc(type);
  if (std::fabs(t) < HPGL_SOLID) hpgl_state.line_type = static_cast<int>(t);
  if (!has_length) {
    hpgl_state.pattern_length = HPGL_PATTERN_LENGTH;
  } else if (length > 0) {
    hpgl_state.pattern_length = length / 100.0;
  }
}
