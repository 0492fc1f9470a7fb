// The HPGL command interpreter and the commands of pen motion and geometry.
#include "readers/hpgl_commands.h"

#include <cstring>

#include "readers/hpgl_arcs.h"
#include "readers/hpgl_input.h"
#include "readers/hpgl_label.h"
#include "readers/hpgl_linetype.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_pens.h"
#include "readers/hpgl_plotters.h"
#include "readers/hpgl_polygon.h"
#include "readers/hpgl_settings.h"
#include "readers/hpgl_state.h"
#include "readers/read_completeness.h"

namespace {

// Reads the input token by token and runs each command as soon as its two letters are known. A
// pair of letters is looked up in the command table, then offered to the label and polygon
// commands, and reported if none takes it. The handlers fetch their own numbers from the same
// input and mostly leave their results in `hpgl_state`, which later commands build on. Errors are
// reported and reading goes on.
constexpr char TXT_ILLEGAL_IN_POLYGON[] = "illegal in Polygon mode";
constexpr int CTRL_Z = 26;
constexpr double MM_PER_UNIT = 0.025;

// PA, PR, PU, PD: the mode or pen first, then the points.
void plot(const char* command) {
  // PU and PD leave the mode alone, so their points follow the last PA or PR.
  switch (command[1]) {
    case 'A':
      hpgl_state.absolute = 1;
      break;
    case 'R':
      hpgl_state.absolute = 0;
      break;
    case 'U':
      pen_up();
      break;
    case 'D':
      pen_down();
      break;
  }
  double x, y;
  while (hpgl_read_number(&x)) {
    // A missing Y takes the X; what stood in its place is read again as the
    // next command rather than lost.
    if (!hpgl_read_number(&y)) {
      hpgl_report("%s", TXT_HPGL_SYNTAX);
      y = x;
    }
    hpgl_move(x, y);
    symbol_at_point();
  }
  // Done even without points: a label that follows starts at the pen, and its carriage returns
  // come back here.
  hpgl_state.label_origin_x = hpgl_state.x;
  hpgl_state.label_origin_y = hpgl_state.y;
  hpgl_state.line_count = 0;
}

// The required numbers of an arc or circle, a missing one taken from the
// last number read; then the optional chord tolerance.
void required(double* values, int n) {
  for (int i = 0; i < n; ++i) {
    if (!hpgl_read_number(&values[i])) {
      hpgl_report("%s", TXT_HPGL_SYNTAX);
      values[i] = hpgl_number_value();
    }
  }
}

// Without a number the default is set as an angle, whatever CT chose, because that default is in
// degrees. Must run before the arc or circle is drawn, and after its required numbers are read.
void tolerance() {
  double t;
  if (hpgl_read_number(&t)) {
    set_chord_tolerance(t, hpgl_state.chord_mode);
  } else {
    set_chord_tolerance(HPGL_ARC_TOLERANCE_DEG, CHORD_ANGLE);
  }
}

void arc(const char* command) {
  double v[3];
  required(v, 3);
  tolerance();
  hpgl_arc(v[0], v[1], v[2], command[1] == 'A');
  hpgl_extra_numbers(command);
}

void circle(const char* command) {
  double r;
  // Unlike an arc, a circle without its number is dropped rather than completed from an earlier
  // one.
  if (!hpgl_read_number(&r)) {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
    return;
  }
  tolerance();
  hpgl_circle(r);
  hpgl_extra_numbers(command);
}

void chord_mode(const char* command) {
  // CT without a number counts as CT0.
  double v = 0;
  hpgl_read_number(&v);
  int32_t mode = hpgl_integer(v);
  if (mode == CHORD_ANGLE || mode == CHORD_DEVIATION) {
    hpgl_state.chord_mode = mode;
  } else {
    hpgl_report("CT");
  }
  hpgl_extra_numbers(command);
}

void defaults(const char* command) {
  hpgl_defaults(command[0] == 'I');
  hpgl_extra_numbers(command);
}

void input_p1p2(const char* command) {
  double v[4];
  int n = hpgl_read_numbers(v, 4);
  if (n == 0) {
    // Without numbers P1 and P2 return to the corners of the plotter in the settings, exchanged
    // while RO90 is in force.
    const plotter_row& row = plotter_row_at(hpgl_settings.hpgl_plotter_row);
    if (hpgl_state.rotated) {
      set_p1p2(row.p2x, row.p2y, row.p1x, row.p1y);
    } else {
      set_p1p2(row.p1x, row.p1y, row.p2x, row.p2y);
    }
  } else if (n == 2) {
    shift_p1p2(hpgl_round(v[0]), hpgl_round(v[1]));
  } else if (n == 4) {
    set_p1p2(hpgl_round(v[0]), hpgl_round(v[1]), hpgl_round(v[2]), hpgl_round(v[3]));
  } else {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  }
  hpgl_extra_numbers(command);
}

void input_window(const char* command) {
  double v[4];
  int n = hpgl_read_numbers(v, 4);
  if (n == 0) {
    input_window_off();
  } else if (n == 4) {
    set_input_window(hpgl_round(v[0]), hpgl_round(v[1]), hpgl_round(v[2]), hpgl_round(v[3]));
  } else {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  }
  hpgl_extra_numbers(command);
}

void line_type(const char* command) {
  double v[2];
  int n = hpgl_read_numbers(v, 2);
  set_line_type(n >= 1, v[0], n >= 2, v[1]);
  hpgl_extra_numbers(command);
}

void pen_thickness(const char* command) {
  double t;
  if (!hpgl_read_number(&t)) {
    hpgl_state.pen_thickness = HPGL_PEN_THICKNESS;
  } else if (t < 0) {
    // New apertures take their width from it.
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  } else {
    // Millimetres to plotter units: PT0.3 gives 0.3 / 0.025 = 12.
    hpgl_state.pen_thickness = t / MM_PER_UNIT;
  }
  hpgl_extra_numbers(command);
}

void rotation(const char* command) {
  double v = 0;
  hpgl_read_number(&v);
  int32_t angle = hpgl_integer(v);
  if (angle == 0 || angle == 90) {
    // Only the flag changes here; P1 and P2 stay as they are until another command sets them.
    hpgl_state.rotated = angle == 90;
  } else {
    hpgl_report("RO");
  }
  hpgl_extra_numbers(command);
}

void user_scale(const char* command) {
  double v[4];
  int n = hpgl_read_numbers(v, 4);
  if (n == 0) {
    scaling_off();
  } else if (n == 4) {
    set_user_scale(hpgl_round(v[0]), hpgl_round(v[1]), hpgl_round(v[2]), hpgl_round(v[3]));
  } else {
    hpgl_report("%s", TXT_HPGL_SYNTAX);
  }
  hpgl_extra_numbers(command);
}

void pen(const char* command) {
  double n;
  // SP without a number keeps the current pen.
  if (hpgl_read_number(&n)) select_pen(n);
  hpgl_extra_numbers(command);
}

// The numbers still have to be consumed, or the interpreter would meet them where a command is due
// and report a syntax error.
void ignored(const char*) { hpgl_skip_numbers(); }

struct command_row {
  const char* name;
  void (*run)(const char* command);
};

// Commands sharing a handler are told apart by the name passed to it: the second letter for AA/AR
// and the P commands, the first for IN/DF.
constexpr command_row COMMANDS[] = {
    {"AA", arc},          {"AR", arc},         {"AF", ignored},      {"CI", circle},
    {"CT", chord_mode},   {"DF", defaults},    {"IM", ignored},      {"IN", defaults},
    {"IP", input_p1p2},   {"IW", input_window}, {"LT", line_type},   {"PA", plot},
    {"PR", plot},         {"PD", plot},        {"PU", plot},         {"PT", pen_thickness},
    {"RO", rotation},     {"SC", user_scale},  {"SP", pen},          {"VS", ignored},
};

const command_row* find_command(int c1, int c2) {
  for (const command_row& row : COMMANDS) {
    if (row.name[0] == c1 && row.name[1] == c2) return &row;
  }
  return nullptr;
}

bool printable(int c) { return c >= 0x20 && c <= 0x7E; }

void unknown(int c1, int c2) {
  // Character tokens go up to 0xFF; anything above is a token of another kind.
  if (c2 > 0xFF) {
    // A number or another token where a letter was due: one character
    // stood alone.
    hpgl_push_back(c2);
    if (printable(c1)) {
      hpgl_report("Ignoring \"%c\"", c1);
    } else {
      hpgl_report("Ignoring unprintable character (ASCII code %d)", c1);
    }
  } else if (printable(c1) && printable(c2)) {
    hpgl_report("Ignoring \"%c%c\"", c1, c2);
  } else {
    hpgl_report("Ignoring unprintable characters (ASCII codes %d,%d)", c1, c2);
  }
  // Drops the arguments of the unknown command, including a number just pushed back, so that one
  // mistake gives one report.
  hpgl_skip_numbers();
}

// ESC "." and the letter after it: device control, most of it read past.
void escape() {
  int t = hpgl_next_token();
  if (t == '@' || t == 'H' || t == 'I' || t == 'M' || t == 'N') {
    // The arguments of these sequences are not HPGL, so they are read as raw characters up to the
    // closing colon or the end of the input.
    for (int c = hpgl_next_char(); c >= 0 && c != ':'; c = hpgl_next_char()) {
    }
  } else if (t == 'R') {
    hpgl_defaults(1);
  } else if (t < 0) {
    // The end is put back so that the interpreter's own loop meets it and returns.
    hpgl_push_back(t);
  }
}

// Commands beginning with A, C or P pass unreported in polygon mode, as arcs, circles and pen
// moves make up the outline. PT also begins with P and is tested separately.
bool checked_in_polygon(int c1) { return c1 != 'A' && c1 != 'C' && c1 != 'P'; }

}  // namespace

void hpgl_interpret() {
  // A stop left from an earlier run would otherwise end this one before its first token.
  hpgl_clear_stop();
  // The nesting of PM0 ... PM2: each PM0 opens a nested run that its PM2
  // ends; a PM2 outside any ends the reading of the file.
  long depth = 0;
  for (;;) {
    if (hpgl_stopped()) return;
    int t = hpgl_next_token();
    if (t < 0) return;
    if (t == CTRL_Z) continue;
    if (t == HPGL_PM0) {
      if (hpgl_state.polygon_mode) hpgl_report("Nested PM0 commands");
      polygon_begin();
      ++depth;
      continue;
    }
    if (t == HPGL_PM1) {
      if (!hpgl_state.polygon_mode) hpgl_report("PM1 without PM0");
      polygon_close_subpath();
      continue;
    }
    if (t == HPGL_PM2) {
      if (!hpgl_state.polygon_mode) hpgl_report("PM2 without PM0");
      polygon_close_subpath();
      polygon_end();
      // Tested before counting down, so the PM2 matching the outermost PM0 does not end the
      // reading. PM0 PM0 PM2 PM2 takes depth through 1, 2, 1, 0 and goes on; one more PM2 finds 0
      // and returns.
      if (depth == 0) {
        // What follows is not read: unless only separators are left, the
        // file was not read completely.
        if (hpgl_more_input()) mark_reading_incomplete();
        return;
      }
      --depth;
      continue;
    }
    if (t == HPGL_ESC_DOT) {
      if (hpgl_state.polygon_mode) hpgl_report("%s", TXT_ILLEGAL_IN_POLYGON);
      escape();
      continue;
    }
    // Numbers with no command before them: the whole run is skipped under a single report.
    if (t == HPGL_NUMBER) {
      hpgl_report("%s", TXT_HPGL_SYNTAX);
      hpgl_skip_numbers();
      continue;
    }
    // Only a report: the command is still carried out.
    if (hpgl_state.polygon_mode && checked_in_polygon(t)) hpgl_report("%s", TXT_ILLEGAL_IN_POLYGON);
    int t2 = hpgl_next_token();
    // A single letter at the very end of the input is dropped without a report.
    if (t2 < 0) return;
    if (hpgl_state.polygon_mode && t == 'P' && t2 == 'T') hpgl_report("%s", TXT_ILLEGAL_IN_POLYGON);
    if (const command_row* row = find_command(t, t2)) {
      // The table comes first, so a name listed there never reaches the label or polygon commands;
      // those two are tried in turn until one accepts the pair.
      row->run(row->name);
    } else if (!label_command(t, t2) && !polygon_command(t, t2)) {
      unknown(t, t2);
    }
  }
}
