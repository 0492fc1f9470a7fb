// Hatch filling: scan lines across the rotated outlines, crossings paired by
// the even-odd rule. The work runs in doubled coordinates so that lines half
// a unit off a whole-unit grid never meet the vertices of whole-unit outlines.

#include "readers/hpgl_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const char* const TXT_POLYGON_NO_MEMORY = "no memory for polygon buffer";
const char* const TXT_FILL_TOO_DENSE = "too many fill lines - fill stopped";

namespace {

constexpr double PI = 3.14159265358979323846;

// A line closer than this to a vertex is moved down by the same amount, at
// most NUDGE_LIMIT times (past that the half-open crossing rule still pairs
// the crossings correctly; the move only keeps strokes off the corners).
constexpr double NUDGE = 0.01;
constexpr int NUDGE_LIMIT = 16;

// Growable array of plain values on malloc, so that a failed growth is an
// answer and not an exception.
template <typename T>
struct work_array {
  T* data = nullptr;
  long count = 0;
  long capacity = 0;

  ~work_array() { std::free(data); }
  bool reserve(long wanted) {
    if (wanted <= capacity) return true;
    long grown = capacity > 0 ? capacity : 16;
    while (grown < wanted) grown *= 2;
    void* p = std::realloc(data, static_cast<size_t>(grown) * sizeof(T));
    if (!p) return false;
    data = static_cast<T*>(p);
    capacity = grown;
    return true;
  }
  bool push(const T& value) {
    if (count == capacity && !reserve(count + 1)) return false;
    data[count++] = value;
    return true;
  }
};

// An edge in rotated, doubled coordinates: u along the lines, v across them;
// a is the end with the lower v.
struct edge {
  double ua, va, ub, vb;
};

// Halves towards zero: 10.5 -> 10, -10.5 -> -10, 10.6 -> 11.
double round_half_down(double value) {
  const double magnitude = std::ceil(std::fabs(value) - 0.5);
  return value < 0 ? -magnitude : magnitude;
}

void report(const fill_sink& sink, const char* text) {
  if (sink.report) sink.report(sink.context, text);
}

bool stopped(const fill_sink& sink) { return sink.stopped && sink.stopped(sink.context); }

bool ring_counts(const polygon_ring& ring) {
  return ring.points && ring.count > POLYGON_MIN_POINTS;
}

// The doubled line spacing of a pass, never 0.
double doubled_spacing(const hatch_pass& pass) {
  double s = std::isfinite(pass.spacing) ? round_half_down(pass.spacing) : 0;
  if (!(s > 0)) {
    s = pass.min_spacing;
    if (!(s > 0) || !std::isfinite(s)) s = 1;
  }
  return 2 * s;
}

// Distance to the next line when user gaps are in force: the gaps scaled to
// add up to the spacing, each rounded up to whole units.
double gap_step(const hatch_pass& pass, double factor, long line) {
  const double gap = pass.gaps[line % pass.gap_count];
  return 2 * std::ceil(gap * factor);
}

bool vertex_near(const double* sorted_v, long n, double line) {
  const double* p = std::lower_bound(sorted_v, sorted_v + n, line - NUDGE);
  return p != sorted_v + n && *p < line + NUDGE;
}

}  // namespace

int hatch_polygons(const polygon_ring* rings, int ring_count, const hatch_pass& pass,
                   const fill_sink& sink, int64_t* work) {
  const double angle = pass.angle * PI / 180.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);

  // The pass spends from `work`; once it is gone the fill stops.
  auto spend = [&](int64_t units) {
    if (!work) return true;
    if (*work < units) {
      *work = 0;
      report(sink, TXT_FILL_TOO_DENSE);
      return false;
    }
    *work -= units;
    return true;
  };

  // Every point taken in is work: a pass that cannot pay for its outlines
  // does not start.
  int64_t points = 0;
  for (int r = 0; r < ring_count; ++r) {
    if (ring_counts(rings[r])) points += rings[r].count;
  }
  if (points == 0) return 1;
  if (!spend(points)) return -1;

  work_array<edge> edges;
  work_array<double> vertices;  // v of every vertex, for the near-vertex test
  double m = HUGE_VAL;
  double big_m = -HUGE_VAL;
  double area = 0;  // of the counting rings, doubled coordinates
  for (int r = 0; r < ring_count; ++r) {
    const polygon_ring& ring = rings[r];
    if (!ring_counts(ring)) continue;
    double twice_area = 0;
    for (int i = 0; i < ring.count; ++i) {
      const polygon_point& p = ring.points[i];
      // An outline left open is closed for the fill.
      const polygon_point& q = ring.points[i + 1 < ring.count ? i + 1 : 0];
      const double pu = 2 * (p.x * c + p.y * s), pv = 2 * (p.y * c - p.x * s);
      const double qu = 2 * (q.x * c + q.y * s), qv = 2 * (q.y * c - q.x * s);
      if (!std::isfinite(pu) || !std::isfinite(pv)) continue;
      if (!vertices.push(pv)) {
        report(sink, TXT_POLYGON_NO_MEMORY);
        return -1;
      }
      m = std::min(m, pv);
      big_m = std::max(big_m, pv);
      if (pv == qv || !std::isfinite(qu) || !std::isfinite(qv)) continue;
      twice_area += pu * qv - qu * pv;
      const edge e = pv < qv ? edge{pu, pv, qu, qv} : edge{qu, qv, pu, pv};
      if (!edges.push(e)) {
        report(sink, TXT_POLYGON_NO_MEMORY);
        return -1;
      }
    }
    area += std::fabs(twice_area) / 2;
  }
  if (edges.count == 0) return 1;

  const double s2 = doubled_spacing(pass);
  if (pass.align) {
    // Lines on the grid of multiples of the spacing, wherever the outline lies.
    const double floored = s2 * std::floor(m / s2);
    if (std::isfinite(floored)) m = floored;
  }
  const bool gapped = pass.gaps && pass.gap_count > 0;
  double gap_factor = 0;
  double gap_cycle = 0;  // the distance of one round of the gaps
  double pitch = s2;     // the closest two lines come
  if (gapped) {
    double sum = 0;
    for (int i = 0; i < pass.gap_count; ++i) sum += pass.gaps[i];
    if (!(sum > 0) || !std::isfinite(sum)) return 1;
    gap_factor = (s2 / 2) / sum;
    for (long i = 0; i < pass.gap_count; ++i) {
      const double step = gap_step(pass, gap_factor, i);
      gap_cycle += step;
      if (step > 0) pitch = std::min(pitch, step);
    }
  }

  // The strokes this pass may draw (doubled coordinates throughout).
  double cell = pitch;
  if (pass.pen_width > 0 && std::isfinite(pass.pen_width)) cell = std::min(cell, 2 * pass.pen_width);
  const double lines_across = (big_m - m) / pitch + 1;
  const double allowance = HATCH_STROKES_BASE + HATCH_STROKES_PER_LINE * lines_across +
                           HATCH_STROKES_PER_CELL * (area / cell / cell) +
                           HATCH_STROKES_PER_EDGE * static_cast<double>(edges.count);
  constexpr double ALLOWANCE_CEILING = 1e15;
  int64_t strokes_left = std::isfinite(allowance) && allowance < ALLOWANCE_CEILING
                             ? static_cast<int64_t>(allowance)
                             : static_cast<int64_t>(ALLOWANCE_CEILING);

  std::sort(edges.data, edges.data + edges.count,
            [](const edge& a, const edge& b) { return a.va < b.va; });
  std::sort(vertices.data, vertices.data + vertices.count);

  // Edges that may cross the current line: added once the line passes their
  // low end, dropped once it is safely past their high end.
  work_array<long> active;
  work_array<double> crossings;
  if (!active.reserve(16) || !crossings.reserve(16)) {
    report(sink, TXT_POLYGON_NO_MEMORY);
    return -1;
  }
  long next_edge = 0;
  const double drop_margin = NUDGE * (NUDGE_LIMIT + 2);

  double nominal = m + std::min(1.0, s2 / 2);
  long worked = 0;
  for (long line = 0; nominal < big_m; ++line) {
    if (active.count == 0 && next_edge < edges.count) {
      // No edge meets the lines up to the next edge's low end: pass over
      // them in whole steps (whole rounds of the gaps), keeping the parity
      // and the gap of the lines passed.
      const double step = gapped ? gap_cycle : s2;
      const double ahead = step > 0 ? std::floor((edges.data[next_edge].va - nominal) / step) : 0;
      if (ahead >= 1 && ahead < 1e15) {
        const double skipped = nominal + ahead * step;
        if (skipped > nominal && skipped < big_m) {
          nominal = skipped;
          line += static_cast<long>(ahead) * (gapped ? pass.gap_count : 1);
        }
      }
    }
    if (++worked > HATCH_MAX_LINES) {
      report(sink, TXT_FILL_TOO_DENSE);
      return -1;
    }
    if (!spend(1)) return -1;
    if (stopped(sink)) return 0;

    double v = nominal;
    for (int n = 0; n < NUDGE_LIMIT && vertex_near(vertices.data, vertices.count, v); ++n) {
      if (v - NUDGE == v) break;
      v -= NUDGE;
    }

    while (next_edge < edges.count && edges.data[next_edge].va <= nominal) {
      if (!active.push(next_edge)) {
        report(sink, TXT_POLYGON_NO_MEMORY);
        return -1;
      }
      ++next_edge;
    }
    crossings.count = 0;
    long kept = 0;
    for (long i = 0; i < active.count; ++i) {
      const edge& e = edges.data[active.data[i]];
      if (e.vb < nominal - drop_margin) continue;
      active.data[kept++] = active.data[i];
      // Half-open: a vertex on the line counts for one of its two edges.
      if (!(e.va <= v && v < e.vb)) continue;
      const double t = (v - e.va) / (e.vb - e.va);
      if (!crossings.push(e.ua + t * (e.ub - e.ua))) {
        report(sink, TXT_POLYGON_NO_MEMORY);
        return -1;
      }
    }
    active.count = kept;
    std::sort(crossings.data, crossings.data + crossings.count);

    const long pairs = crossings.count / 2;
    const bool backwards = pass.alternate && (line & 1);
    for (long k = 0; k < pairs; ++k) {
      const long pair = backwards ? pairs - 1 - k : k;
      double u1 = crossings.data[2 * pair];
      double u2 = crossings.data[2 * pair + 1];
      if (backwards) std::swap(u1, u2);
      if (u1 == u2) continue;
      if (strokes_left <= 0) {
        report(sink, TXT_FILL_TOO_DENSE);
        return -1;
      }
      --strokes_left;
      if (!spend(1)) return -1;
      sink.move(sink.context, (u1 * c - v * s) / 2, (u1 * s + v * c) / 2);
      sink.draw(sink.context, (u2 * c - v * s) / 2, (u2 * s + v * c) / 2);
      if (stopped(sink)) return 0;
    }

    const double next = nominal + (gapped ? gap_step(pass, gap_factor, line) : s2);
    if (!(next > nominal)) break;  // beyond the precision of the coordinates
    nominal = next;
  }
  return 1;
}

fill_plan plan_fill(const fill_request& request) {
  fill_plan plan{};
  const double x_scale = std::fabs(request.x_scale);
  const double pen_spacing = (request.pen_thickness - 1) / x_scale;
  hatch_pass pass{};
  pass.min_spacing = 1 / x_scale;
  pass.pen_width = request.pen_thickness / x_scale;
  pass.angle = request.angle;
  const int type = request.type >= 1 && request.type <= 6 ? request.type : 1;
  const bool own_spacing = request.ft_spacing > 0;
  if (type <= 2) {
    pass.spacing = pen_spacing;
    pass.alternate = type == 1;
    plan.solid = 1;
  } else {
    pass.spacing = own_spacing ? request.ft_spacing : pen_spacing;
    pass.align = own_spacing;
    pass.alternate = type == 5 || request.line_type_solid;
    if (type >= 5 && own_spacing && request.gap_count > 0) {
      pass.gaps = request.gaps;
      pass.gap_count = request.gap_count;
    }
  }
  plan.passes[0] = pass;
  plan.pass_count = 1;
  if (type == 4) {
    plan.passes[1] = pass;
    plan.passes[1].angle = request.angle + 90;
    plan.pass_count = 2;
  }
  return plan;
}
