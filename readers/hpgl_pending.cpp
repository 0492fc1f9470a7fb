// HPGL commands read but not drawn yet: labels, symbols, ticks, polygons.
#include "readers/hpgl_pending.h"

#include <cmath>
#include <cstring>

#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_state.h"

namespace {

// The commands that would draw, with how often they came in this file.
constexpr const char* DRAWING[] = {"LB", "CP", "UC", "XT", "YT", "EA", "ER", "RA",
                                   "RR", "EW", "WG", "EP", "FP", "SM"};
constexpr int DRAWING_COUNT = sizeof DRAWING / sizeof DRAWING[0];
// The character and fill settings: read and, where the reading of later
// commands depends on them, kept.
constexpr const char* SETTINGS[] = {"CA", "CS", "SA", "SS", "SI", "SR", "SL",
                                    "DT", "DI", "DR", "TL", "FT", "UF"};

struct pending_state {
  long counts[DRAWING_COUNT] = {};
  // Position and pen state at PM0.
  double held_x = 0, held_y = 0;
  int held_pen = 0;
};

pending_state pending;

int index_of(const char* const* table, int n, int c1, int c2) {
  for (int i = 0; i < n; ++i) {
    if (table[i][0] == c1 && table[i][1] == c2) return i;
  }
  return -1;
}

void not_drawn(const char* command) {
  int i = index_of(DRAWING, DRAWING_COUNT, command[0], command[1]);
  if (i < 0) return;
  if (pending.counts[i]++ == 0) hpgl_report("Not drawn yet: \"%s\"", command);
}

int skip_numbers() {
  int n = 0;
  double v;
  while (hpgl_read_number(&v)) ++n;
  return n;
}

// Raw characters up to and including the terminator, or to the end.
void skip_label() {
  for (;;) {
    int c = hpgl_next_char();
    if (c < 0 || (c & 0xFF) == hpgl.terminator) return;
  }
}

void symbol_mode() {
  int c = hpgl_next_char();
  if (c > 32 && c != ';') {
    hpgl.symbol_mode = 1;
    hpgl.symbol = c & 0xFF;
  } else {
    hpgl.symbol_mode = 0;
    if (c < 0) hpgl_push_char(c);
  }
}

void fill_type() {
  double v[3];
  int n = 0;
  while (n < 3 && hpgl_read_number(&v[n])) ++n;
  if (n == 0) {
    hpgl.fill_type = 1;
    hpgl.fill_spacing = -1;
    hpgl.fill_angle = 0;
    return;
  }
  hpgl.fill_type = static_cast<int>(std::trunc(v[0]));
  if (n > 1) hpgl.fill_spacing = v[1];
  if (n > 2) hpgl.fill_angle = v[2];
}

void user_fill_gaps() {
  hpgl.user_gap_count = 0;
  double v;
  while (hpgl_read_number(&v)) {
    if (v > 0 && hpgl.user_gap_count < HPGL_USER_GAPS) hpgl.user_gaps[hpgl.user_gap_count++] = v;
  }
}

}  // namespace

int pending_command(int c1, int c2) {
  char command[3] = {static_cast<char>(c1), static_cast<char>(c2), '\0'};
  bool drawing = index_of(DRAWING, DRAWING_COUNT, c1, c2) >= 0;
  bool setting = index_of(SETTINGS, sizeof SETTINGS / sizeof SETTINGS[0], c1, c2) >= 0;
  if (!drawing && !setting) return 0;
  if (std::strcmp(command, "DT") == 0) {
    int c = hpgl_next_char();
    if (c >= 0) hpgl.terminator = c & 0xFF;
    return 1;
  }
  if (std::strcmp(command, "LB") == 0) {
    not_drawn(command);
    skip_label();
    return 1;
  }
  if (std::strcmp(command, "SM") == 0) {
    symbol_mode();
    return 1;
  }
  if (std::strcmp(command, "FT") == 0) {
    fill_type();
    return 1;
  }
  if (std::strcmp(command, "UF") == 0) {
    user_fill_gaps();
    return 1;
  }
  skip_numbers();
  if (std::strcmp(command, "DI") == 0 || std::strcmp(command, "DR") == 0) {
    hpgl.label_origin_x = hpgl.x;
    hpgl.label_origin_y = hpgl.y;
    hpgl.line_count = 0;
  }
  // The rectangles leave the coordinate mode they are named for.
  if (std::strcmp(command, "EA") == 0 || std::strcmp(command, "RA") == 0) hpgl.absolute = 1;
  if (std::strcmp(command, "ER") == 0 || std::strcmp(command, "RR") == 0) hpgl.absolute = 0;
  if (drawing) not_drawn(command);
  return 1;
}

void polygon_begin() {
  pending.held_x = hpgl.x;
  pending.held_y = hpgl.y;
  pending.held_pen = hpgl.pen_down;
  hpgl.polygon_mode = 1;
}

void polygon_add_point(double, double) {}

void polygon_close_subpath() {}

void polygon_end() {
  hpgl.x = pending.held_x;
  hpgl.y = pending.held_y;
  pen_restore(pending.held_pen);
  hpgl.polygon_mode = 0;
}

void polygon_free() {}

void symbol_at_point() {
  if (hpgl.symbol_mode && !hpgl.polygon_mode) not_drawn("SM");
}

void pending_begin_file() { pending = pending_state{}; }

void pending_end_file() {
  for (int i = 0; i < DRAWING_COUNT; ++i) {
    if (pending.counts[i] > 1) {
      hpgl_report("Not drawn yet: \"%s\" %ld times", DRAWING[i], pending.counts[i]);
    }
  }
}

void pending_reset() { pending = pending_state{}; }
