// Polygons, rectangles and wedges with their edging and filling: read, not
// drawn yet. This file stands in for the polygon buffer and goes when that
// is built.
#include <cmath>
#include <cstring>

#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_pending.h"
#include "readers/hpgl_state.h"

namespace {

constexpr const char* DRAWING[] = {"EA", "ER", "RA", "RR", "EW", "WG", "EP", "FP"};

struct held_state {
  double x = 0, y = 0;
  int pen = 0;
};

held_state held;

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

int polygon_command(int c1, int c2) {
  const char command[3] = {static_cast<char>(c1), static_cast<char>(c2), '\0'};
  if (std::strcmp(command, "FT") == 0) {
    fill_type();
    return 1;
  }
  if (std::strcmp(command, "UF") == 0) {
    user_fill_gaps();
    return 1;
  }
  bool drawing = false;
  for (const char* name : DRAWING) drawing = drawing || std::strcmp(name, command) == 0;
  if (!drawing) return 0;
  double v;
  while (hpgl_read_number(&v)) {
  }
  // The rectangles leave the coordinate mode they are named for.
  if (c2 == 'A' && (c1 == 'E' || c1 == 'R')) hpgl.absolute = 1;
  if (c2 == 'R' && (c1 == 'E' || c1 == 'R')) hpgl.absolute = 0;
  report_not_drawn(command);
  return 1;
}

void polygon_begin() {
  held.x = hpgl.x;
  held.y = hpgl.y;
  held.pen = hpgl.pen_down;
  hpgl.polygon_mode = 1;
}

// The points are not kept: nothing edges or fills them yet.
void polygon_add_point(double, double) {}
void polygon_close_subpath() {}
void polygon_free() {}

void polygon_end() {
  hpgl.x = held.x;
  hpgl.y = held.y;
  pen_restore(held.pen);
  hpgl.polygon_mode = 0;
}
