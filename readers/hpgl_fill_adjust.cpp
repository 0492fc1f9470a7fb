// "Edge Adjust": polygon outlines moved inwards by half the pen width, so
// that the pen drawing along them stays inside the area the file describes.

#include <cmath>
#include <cstdlib>

#include "readers/hpgl_fill.h"

namespace {

// Below this distance across the direction of an edge the next edge counts
// as parallel to it.
constexpr double PARALLEL = 0.01;

struct corner {
  double x, y;
};

bool same_place(const polygon_point& a, const polygon_point& b) {
  return a.x == b.x && a.y == b.y;
}

bool ring_counts(const polygon_ring& ring) {
  return ring.points && ring.count > POLYGON_MIN_POINTS;
}

// Crossings of the ray from (mx, my) in direction (nx, ny) with every edge of
// the counting rings, the edge (skip_ring, skip_index) left out. Half-open
// across the ray, so that a vertex on it counts once.
long ray_crossings(const polygon_ring* rings, int ring_count, double mx, double my,
                   double nx, double ny, int skip_ring, int skip_index) {
  long count = 0;
  for (int r = 0; r < ring_count; ++r) {
    const polygon_ring& ring = rings[r];
    if (!ring_counts(ring)) continue;
    for (int i = 0; i < ring.count; ++i) {
      if (r == skip_ring && i == skip_index) continue;
      const polygon_point& p = ring.points[i];
      const polygon_point& q = ring.points[i + 1 < ring.count ? i + 1 : 0];
      // a along the ray, b across it.
      const double pa = (p.x - mx) * nx + (p.y - my) * ny;
      const double pb = (p.y - my) * nx - (p.x - mx) * ny;
      const double qa = (q.x - mx) * nx + (q.y - my) * ny;
      const double qb = (q.y - my) * nx - (q.x - mx) * ny;
      if ((pb > 0) == (qb > 0)) continue;
      const double a = pa + (qa - pa) * (0 - pb) / (qb - pb);
      if (a > 0) ++count;
    }
  }
  return count;
}

// The adjusted corners of one ring (one per point, duplicates sharing the
// corner of the point they repeat). Returns 0 when the ring has too few
// distinct points to be moved, and leaves `out` as the points then.
int adjust_ring(const polygon_ring* rings, int ring_count, int r, double distance,
                int* vertex_of, int* distinct, corner* out) {
  const polygon_ring& ring = rings[r];
  const polygon_point* pts = ring.points;
  for (int i = 0; i < ring.count; ++i) out[i] = corner{pts[i].x, pts[i].y};

  // Distinct vertices in order; the closing point merges with the first.
  int k = 0;
  for (int i = 0; i < ring.count; ++i) {
    if (k > 0 && same_place(pts[i], pts[distinct[k - 1]])) {
      vertex_of[i] = k - 1;
      continue;
    }
    distinct[k] = i;
    vertex_of[i] = k++;
  }
  while (k > 1 && same_place(pts[distinct[k - 1]], pts[distinct[0]])) {
    for (int i = 0; i < ring.count; ++i) {
      if (vertex_of[i] == k - 1) vertex_of[i] = 0;
    }
    --k;
  }
  if (k < 3) return 0;

  auto vx = [&](int j) { return pts[distinct[(j % k + k) % k]].x; };
  auto vy = [&](int j) { return pts[distinct[(j % k + k) % k]].y; };

  // Which side of the first edge is inside.
  const double ex = vx(1) - vx(0), ey = vy(1) - vy(0);
  const double len = std::hypot(ex, ey);
  const double mx = (vx(0) + vx(1)) / 2, my = (vy(0) + vy(1)) / 2;
  // The first edge runs from the first distinct point; its index in the ring
  // is the last duplicate of that point.
  int first_edge = distinct[1] - 1;
  const long hits = ray_crossings(rings, ring_count, mx, my, -ey / len, ex / len, r, first_edge);
  const double side = (hits & 1) ? distance : -distance;  // left normal times this

  // Offset of edge j (from vertex j to vertex j + 1).
  auto offset = [&](int j, double& ox, double& oy) {
    const double dx = vx(j + 1) - vx(j), dy = vy(j + 1) - vy(j);
    const double l = std::hypot(dx, dy);
    ox = -dy / l * side;
    oy = dx / l * side;
  };

  for (int j = 0; j < k; ++j) {
    // Corner at vertex j, between edge j - 1 and edge j.
    double o1x, o1y, o2x, o2y;
    offset(j - 1, o1x, o1y);
    offset(j, o2x, o2y);
    const double e1x = vx(j) - vx(j - 1), e1y = vy(j) - vy(j - 1);
    const double e2x = vx(j + 1) - vx(j), e2y = vy(j + 1) - vy(j);
    const double l1 = std::hypot(e1x, e1y);
    const double across = (e1x * e2y - e1y * e2x) / l1;
    corner c{vx(j) + o1x, vy(j) + o1y};
    if (std::fabs(across) >= PARALLEL) {
      const double p1x = vx(j - 1) + o1x, p1y = vy(j - 1) + o1y;
      const double p2x = vx(j) + o2x, p2y = vy(j) + o2y;
      const double t = ((p2x - p1x) * e2y - (p2y - p1y) * e2x) / (e1x * e2y - e1y * e2x);
      c = corner{p1x + t * e1x, p1y + t * e1y};
    }
    if (std::isfinite(c.x) && std::isfinite(c.y)) {
      for (int i = 0; i < ring.count; ++i) {
        if (vertex_of[i] == j) out[i] = c;
      }
    }
  }
  return 1;
}

}  // namespace

int edge_adjust_rings(polygon_ring* rings, int ring_count, double distance,
                      const fill_sink& sink) {
  long total = 0;
  int largest = 0;
  for (int r = 0; r < ring_count; ++r) {
    if (!ring_counts(rings[r])) continue;
    total += rings[r].count;
    if (rings[r].count > largest) largest = rings[r].count;
  }
  if (total == 0) return 1;

  // Every ring is moved against the outlines as given, so the corners are
  // all found before any point is replaced.
  corner* corners = static_cast<corner*>(std::malloc(static_cast<size_t>(total) * sizeof(corner)));
  int* vertex_of = static_cast<int*>(std::malloc(static_cast<size_t>(largest) * sizeof(int)));
  int* distinct = static_cast<int*>(std::malloc(static_cast<size_t>(largest) * sizeof(int)));
  if (!corners || !vertex_of || !distinct) {
    std::free(corners);
    std::free(vertex_of);
    std::free(distinct);
    if (sink.report) sink.report(sink.context, TXT_POLYGON_NO_MEMORY);
    return -1;
  }
  long at = 0;
  for (int r = 0; r < ring_count; ++r) {
    if (!ring_counts(rings[r])) continue;
    adjust_ring(rings, ring_count, r, distance, vertex_of, distinct, corners + at);
    at += rings[r].count;
  }
  at = 0;
  for (int r = 0; r < ring_count; ++r) {
    if (!ring_counts(rings[r])) continue;
    for (int i = 0; i < rings[r].count; ++i) {
      rings[r].points[i].x = corners[at + i].x;
      rings[r].points[i].y = corners[at + i].y;
    }
    at += rings[r].count;
  }
  std::free(corners);
  std::free(vertex_of);
  std::free(distinct);
  return 1;
}
