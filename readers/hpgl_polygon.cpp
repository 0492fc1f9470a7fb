// The HPGL polygon buffer, polygon mode, edging and filling.
#include "readers/hpgl_polygon.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "readers/hpgl_input.h"
#include "readers/hpgl_motion.h"
#include "readers/hpgl_settings.h"
#include "readers/hpgl_state.h"
#include "readers/read_completeness.h"

const char* const TXT_POLYGON_TOO_LARGE = "polygon too large - outline dropped";

namespace {

struct polygon_buffer {
  subpolygon* first = nullptr;
  subpolygon* current = nullptr;  // null after a failed link: points dropped
  long total = 0;                 // points in all subpolygons
  long limit = POLYGON_MAX_POINTS;
  // Position and pen state at polygon_begin.
  double held_x = 0, held_y = 0;
  int held_pen = 0;
};

polygon_buffer buffer;

void no_memory() {
  hpgl_report("%s", TXT_POLYGON_NO_MEMORY);
  mark_reading_incomplete();
}

void clear_extent(subpolygon* s) {
  s->min_x = s->min_y = POLYGON_NO_EXTENT;
  s->max_x = s->max_y = -POLYGON_NO_EXTENT;
}

void widen_extent(subpolygon* s, double x, double y) {
  s->min_x = std::fmin(s->min_x, x);
  s->min_y = std::fmin(s->min_y, y);
  s->max_x = std::fmax(s->max_x, x);
  s->max_y = std::fmax(s->max_y, y);
}

void recompute_extent(subpolygon* s) {
  clear_extent(s);
  for (int i = 0; i < s->count; ++i) widen_extent(s, s->points[i].x, s->points[i].y);
}

subpolygon* new_subpolygon() {
  auto* s = static_cast<subpolygon*>(std::calloc(1, sizeof(subpolygon)));
  if (s) clear_extent(s);
  return s;
}

void empty(subpolygon* s) {
  buffer.total -= s->count;
  s->count = 0;
  clear_extent(s);
}

bool grow(subpolygon* s) {
  // 16 points at a time while small; by half once large, so that long
  // outlines are not copied over and over.
  long more = s->capacity / 2 > POLYGON_GROWTH ? s->capacity / 2 : POLYGON_GROWTH;
  long wanted = s->capacity + more;
  if (wanted > buffer.limit + 1) wanted = buffer.limit + 1;  // room for a closing point
  if (wanted <= s->capacity) return false;
  void* p = std::realloc(s->points, static_cast<size_t>(wanted) * sizeof(polygon_point));
  if (!p) return false;
  s->points = static_cast<polygon_point*>(p);
  s->capacity = static_cast<int>(wanted);
  return true;
}

// One point onto the subpolygon; a closing point may pass the limit by one.
void append(subpolygon* s, double x, double y, bool closing) {
  if (s->failed) return;
  const bool within_limit = closing || buffer.total < buffer.limit;
  if (!within_limit || (s->count == s->capacity && !grow(s))) {
    // A full array at the limit is the limit, not the memory.
    if (within_limit && s->capacity <= buffer.limit) {
      no_memory();
    } else {
      hpgl_report("%s", TXT_POLYGON_TOO_LARGE);
      mark_reading_incomplete();
    }
    empty(s);
    s->failed = 1;
    return;
  }
  s->points[s->count++] = polygon_point{static_cast<uint8_t>(hpgl_state.pen_down ? 1 : 0), x, y};
  ++buffer.total;
  widen_extent(s, x, y);
}

// The counting outlines as rings for the fill and the edge adjust. Null
// (reported) when the array cannot be had; *n = 0 with no buffer.
polygon_ring* rings_of_buffer(int* n) {
  *n = 0;
  for (subpolygon* s = buffer.first; s; s = s->next) ++*n;
  if (*n == 0) return nullptr;
  auto* rings = static_cast<polygon_ring*>(std::malloc(static_cast<size_t>(*n) * sizeof(polygon_ring)));
  if (!rings) {
    no_memory();
    *n = 0;
    return nullptr;
  }
  int i = 0;
  for (subpolygon* s = buffer.first; s; s = s->next) rings[i++] = polygon_ring{s->points, s->count};
  return rings;
}

// The fill's strokes through the pen motion.
void sink_move(void*, double x, double y) {
  pen_up();
  hpgl_move(x, y);
}
void sink_draw(void*, double x, double y) {
  pen_down();
  hpgl_move(x, y);
}
int sink_stopped(void*) { return hpgl_stopped(); }
// Every message of a fill says that strokes or an adjustment were dropped.
void sink_report(void*, const char* text) {
  hpgl_report("%s", text);
  mark_reading_incomplete();
}

const fill_sink PEN_SINK = {sink_move, sink_draw, sink_stopped, sink_report, nullptr};

// What edging and filling change and give back: the pen returns to where it
// stood, and polygon mode (EP or FP inside PM0 ... PM2) is off meanwhile so
// that the strokes are drawn and not added to the buffer being drawn.
struct held_pen {
  double x, y;
  int absolute, down, polygon_mode, line_type;
};

held_pen hold() {
  held_pen h{hpgl_state.x,
             hpgl_state.y,
             hpgl_state.absolute,
             hpgl_state.pen_down,
             hpgl_state.polygon_mode,
             hpgl_state.line_type};
  hpgl_state.polygon_mode = 0;
  hpgl_state.absolute = 1;
  return h;
}

void give_back(const held_pen& h) {
  pen_up();
  hpgl_move(h.x, h.y);
  if (h.down) pen_down();
  hpgl_state.line_type = h.line_type;
  hpgl_state.absolute = h.absolute;
  hpgl_state.polygon_mode = h.polygon_mode;
}

void free_chain() {
  subpolygon* s = buffer.first;
  while (s) {
    subpolygon* next = s->next;
    std::free(s->points);
    std::free(s);
    s = next;
  }
  buffer.first = buffer.current = nullptr;
  buffer.total = 0;
}

}  // namespace

void polygon_begin() {
  buffer.held_x = hpgl_state.x;
  buffer.held_y = hpgl_state.y;
  buffer.held_pen = hpgl_state.pen_down;
  hpgl_state.polygon_mode = 1;
  free_chain();
  buffer.first = buffer.current = new_subpolygon();
  if (!buffer.first) {
    no_memory();
    return;
  }
  append(buffer.current, hpgl_state.x, hpgl_state.y, false);
}

void polygon_add_point(double x, double y) {
  if (!buffer.first) {
    // Polygon mode without a buffer (freed at the end of a file): start one.
    buffer.first = buffer.current = new_subpolygon();
    if (!buffer.first) {
      no_memory();
      return;
    }
  }
  if (buffer.current) append(buffer.current, x, y, false);
}

void polygon_close_subpath() {
  subpolygon* s = buffer.current;
  if (!s) return;
  if (s->failed) {
    // What was left of it is gone; the next outline starts clean.
    s->failed = 0;
    return;
  }
  if (s->count <= 2) {
    empty(s);
    return;
  }
  const polygon_point& first = s->points[0];
  const polygon_point& last = s->points[s->count - 1];
  if (first.x != last.x || first.y != last.y) {
    append(s, first.x, first.y, true);
    if (s->failed) {
      s->failed = 0;
      return;
    }
  }
  subpolygon* next = new_subpolygon();
  if (!next) no_memory();
  s->next = next;
  buffer.current = next;
}

void polygon_end() {
  hpgl_state.x = buffer.held_x;
  hpgl_state.y = buffer.held_y;
  pen_restore(buffer.held_pen);
  hpgl_state.polygon_mode = 0;
  if (!hpgl_settings.hpgl_edge_adjust) return;
  int n = 0;
  polygon_ring* rings = rings_of_buffer(&n);
  if (!rings) return;
  const double distance = hpgl_state.pen_thickness * 0.5 / std::fabs(hpgl_state.x_scale);
  if (std::isfinite(distance)) edge_adjust_rings(rings, n, distance, PEN_SINK);
  std::free(rings);
  for (subpolygon* s = buffer.first; s; s = s->next) recompute_extent(s);
}

void polygon_edge() {
  if (!buffer.first) return;
  const held_pen h = hold();
  for (subpolygon* s = buffer.first; s && !hpgl_stopped(); s = s->next) {
    if (s->count <= POLYGON_MIN_POINTS) continue;
    pen_up();
    hpgl_move(s->points[0].x, s->points[0].y);
    for (int i = 1; i < s->count && !hpgl_stopped(); ++i) {
      if (s->points[i].pen) {
        pen_down();
      } else {
        pen_up();
      }
      hpgl_move(s->points[i].x, s->points[i].y);
    }
  }
  give_back(h);
}

void polygon_fill() {
  if (!buffer.first) return;
  const fill_request request{hpgl_state.fill_type,  hpgl_state.fill_spacing,
                             hpgl_state.fill_angle, hpgl_state.pen_thickness,
                             hpgl_state.x_scale,    hpgl_state.line_type == HPGL_SOLID,
                             hpgl_state.user_gaps,  hpgl_state.user_gap_count};
  const fill_plan plan = plan_fill(request);
  int n = 0;
  polygon_ring* rings = rings_of_buffer(&n);
  if (!rings) return;
  const held_pen h = hold();
  if (plan.solid) hpgl_state.line_type = HPGL_SOLID;
  pen_up();
  // Reading a file, the fills may spend what its bytes read so far allow; a
  // checkplot's fills are not bounded here.
  int64_t left = INT64_MAX;
  if (hpgl_state.layer >= 0) {
    const int64_t allowed = HPGL_FILL_WORK_BASE + HPGL_FILL_WORK_PER_BYTE * hpgl_bytes_read();
    left = allowed > hpgl_state.fill_work ? allowed - hpgl_state.fill_work : 0;
  }
  const int64_t before = left;
  for (int i = 0; i < plan.pass_count; ++i) {
    if (hatch_polygons(rings, n, plan.passes[i], PEN_SINK, &left) != 1) break;
  }
  if (hpgl_state.layer >= 0) hpgl_state.fill_work += before - left;
  std::free(rings);
  give_back(h);
}

void polygon_free() { free_chain(); }

void hpgl_polygon_reset() {
  free_chain();
  buffer = polygon_buffer{};
}

void polygon_set_limit(long points) {
  buffer.limit = points < 1 ? 1 : points > POLYGON_MAX_POINTS ? POLYGON_MAX_POINTS : points;
}
