// Signed distances (world units, negative inside) of the shapes the viewer
// draws, composed of parts, and the checks of a drawn page against them:
// filled (the union of the parts) or outlined (the outline of every part).
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/gfx/world_test_page.h"

using distance_fn = std::function<double(double, double)>;
using shape_parts = std::vector<distance_fn>;

inline distance_fn disc(double cx, double cy, double r) {
  return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
inline distance_fn capsule(double x1, double y1, double x2, double y2, double r) {
  return [=](double x, double y) { return segment_distance(x, y, x1, y1, x2, y2) - r; };
}
inline distance_fn polygon(std::vector<double> xs, std::vector<double> ys) {
  return [=](double x, double y) {
    return polygon_distance(x, y, xs.data(), ys.data(), static_cast<int>(xs.size()));
  };
}
// A segment swept by a round pen with flat ends: the rectangle along it.
inline distance_fn band(double x1, double y1, double x2, double y2, double half) {
  double len = std::hypot(x2 - x1, y2 - y1);
  double nx = -(y2 - y1) / len * half, ny = (x2 - x1) / len * half;
  return polygon({x1 + nx, x2 + nx, x2 - nx, x1 - nx}, {y1 + ny, y2 + ny, y2 - ny, y1 - ny});
}
inline distance_fn box(double x1, double y1, double x2, double y2) {
  return [=](double x, double y) { return box_distance(x, y, x1, y1, x2, y2); };
}
inline distance_fn ring(double cx, double cy, double r, double half) {
  return [=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - half; };
}
// A regular octagon with its flats at distance r from the centre.
inline distance_fn octagon(double cx, double cy, double r) {
  const double t = r * 0.41421356237309515;
  return polygon({cx + r, cx + t, cx - t, cx - r, cx - r, cx - t, cx + t, cx + r},
                 {cy + t, cy + r, cy + r, cy + t, cy - t, cy - r, cy - r, cy - t});
}
// A segment swept by an axis-parallel rectangle of half sizes hx, hy.
inline distance_fn rect_sweep(double x1, double y1, double x2, double y2, double hx, double hy) {
  return [=](double x, double y) {
    // The swept area is convex: the hull of the two end rectangles.
    std::vector<std::pair<double, double>> p;
    for (double sx : {-1.0, 1.0})
      for (double sy : {-1.0, 1.0}) {
        p.emplace_back(x1 + sx * hx, y1 + sy * hy);
        p.emplace_back(x2 + sx * hx, y2 + sy * hy);
      }
    std::sort(p.begin(), p.end());
    auto cross = [](std::pair<double, double> o, std::pair<double, double> a,
                    std::pair<double, double> b) {
      return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
      hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
      while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) --k;
      hull[k++] = p[i - 1];
    }
    hull.resize(k - 1);
    std::vector<double> xs, ys;
    for (auto& q : hull) xs.push_back(q.first), ys.push_back(q.second);
    return polygon_distance(x, y, xs.data(), ys.data(), static_cast<int>(xs.size()));
  };
}

inline double union_distance(const shape_parts& parts, double x, double y) {
  double d = 1e300;
  for (const auto& p : parts) d = std::min(d, p(x, y));
  return d;
}
inline double outline_distance(const shape_parts& parts, double x, double y) {
  double d = 1e300;
  for (const auto& p : parts) d = std::min(d, std::fabs(p(x, y)));
  return d;
}

// Pixels on an outline (within half a pixel of it) without a drawn pixel in
// their 3 x 3 neighbourhood.
inline long outline_gap_pixels(const shape_parts& parts) {
  const double px = 1.0 / world_window.x_scale;
  long gaps = 0;
  for (int y = 1; y < screen_state.clip_height - 1; ++y)
    for (int x = 1; x < screen_state.clip_width - 1; ++x) {
      if (outline_distance(parts, pixel_world_x(x), pixel_world_y(y)) > 0.5 * px) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) found = gfx_get_pixel(x + dx, y + dy) != 0;
      gaps += !found;
    }
  return gaps;
}

inline void expect_filled(const shape_parts& parts, double tolerance = 1.6) {
  coverage_result r =
      check_coverage([&](double x, double y) { return union_distance(parts, x, y); }, tolerance);
  EXPECT_EQ(r.missing, 0) << r.first;
  EXPECT_EQ(r.stray, 0) << r.first;
  EXPECT_GT(r.drawn, 0);
}

inline void expect_outlined(const shape_parts& parts, double tolerance = 1.6) {
  coverage_result r =
      check_coverage([&](double x, double y) { return outline_distance(parts, x, y); }, tolerance);
  EXPECT_EQ(r.stray, 0) << r.first;
  EXPECT_EQ(outline_gap_pixels(parts), 0);
}
