// The HPGL commands of polygons: rectangles and wedges edged or filled, the
// buffer edged or filled, and the fill settings.
#include <cmath>

#include "readers/hpgl_arcs.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_state.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A number as a whole fill type, safe for any value.
int whole_type(double v) {
  if (!(v == v)) return 0;
  if (v > 1e6) return 1000000;
  if (v < -1e6) return -1000000;
  return static_cast<int>(std::trunc(v));
}

// EA, ER, RA, RR: from the current position to the opposite corner.
void rectangle(const char* command) {
  const bool absolute = command[1] == 'A';
  double v[2];
  if (hpgl_read_numbers(v, 2) < 2) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  } else {
    const double sx = hpgl_state.x, sy = hpgl_state.y;
    const double cx = absolute ? v[0] : sx + v[0];
    const double cy = absolute ? v[1] : sy + v[1];
    polygon_begin();
    pen_down();
    hpgl_state.absolute = 1;
    hpgl_move(sx, cy);
    hpgl_move(cx, cy);
    hpgl_move(cx, sy);
    hpgl_move(sx, sy);
    polygon_end();
    if (command[0] == 'E') {
      polygon_edge();
    } else {
      polygon_fill();
    }
  }
  hpgl_state.absolute = absolute ? 1 : 0;
  hpgl_extra_numbers(command);
}

// EW, WG: radius, start angle and sweep about the current position.
void wedge(const char* command) {
  double v[3];
  if (hpgl_read_numbers(v, 3) < 3) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
    hpgl_extra_numbers(command);
    return;
  }
  double t;
  if (hpgl_read_number(&t)) {
    set_chord_tolerance(t, hpgl_state.chord_mode);
  } else {
    set_chord_tolerance(HPGL_ARC_TOLERANCE_DEG, CHORD_ANGLE);
  }
  const double r = v[0], start = v[1] * PI / 180.0;
  const double cx = hpgl_state.x, cy = hpgl_state.y;
  const int mode = hpgl_state.absolute;
  polygon_begin();
  pen_down();
  hpgl_state.absolute = 1;
  hpgl_move(cx + r * std::cos(start), cy + r * std::sin(start));
  hpgl_arc(cx, cy, v[2], 1);
  hpgl_move(cx, cy);
  polygon_end();
  hpgl_state.absolute = mode;
  if (command[0] == 'E') {
    polygon_edge();
  } else {
    polygon_fill();
  }
  hpgl_extra_numbers(command);
}

void edge(const char* command) {
  polygon_edge();
  hpgl_extra_numbers(command);
}

void fill(const char* command) {
  polygon_fill();
  hpgl_extra_numbers(command);
}

// FT: type, spacing and angle; without numbers the defaults.
void fill_type(const char* command) {
  double v[3];
  const int n = hpgl_read_numbers(v, 3);
  if (n == 0) {
    hpgl_state.fill_type = 1;
    hpgl_state.fill_spacing = -1;
    hpgl_state.fill_angle = 0;
    return;
  }
  hpgl_state.fill_type = whole_type(v[0]);
  if (n > 1) hpgl_state.fill_spacing = v[1];
  if (n > 2 && std::isfinite(v[2])) hpgl_state.fill_angle = v[2];
  hpgl_extra_numbers(command);
}

// UF: the user gaps, the positive ones of the numbers, up to the limit.
void user_gaps(const char*) {
  hpgl_state.user_gap_count = 0;
  double v;
  while (hpgl_read_number(&v)) {
    if (v > 0 && std::isfinite(v) && hpgl_state.user_gap_count < HPGL_USER_GAPS) {
      hpgl_state.user_gaps[hpgl_state.user_gap_count++] = v;
    }
  }
}

struct command_row {
  const char* name;
  void (*run)(const char* command);
};

constexpr command_row COMMANDS[] = {
    {"EA", rectangle}, {"ER", rectangle}, {"RA", rectangle}, {"RR", rectangle},
    {"EW", wedge},     {"WG", wedge},     {"EP", edge},      {"FP", fill},
    {"FT", fill_type}, {"UF", user_gaps},
};

}  // namespace

int polygon_command(int c1, int c2) {
  for (const command_row& row : COMMANDS) {
    if (row.name[0] == c1 && row.name[1] == c2) {
      row.run(row.name);
      return 1;
    }
  }
  return 0;
}
