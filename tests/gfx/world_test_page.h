// Test helpers for the world shapes: a headless page of a display type with a
// drawing area, and coverage checks of what a shape drew against where it
// must and must not draw.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "gfx/gfx_library.h"
#include "gfx/graphics_device.h"
#include "gfx/view_navigation.h"
#include "gfx/world_shapes.h"
#include "gfx/world_window.h"
#include "platform/video.h"

// The ends the tests draw their lines and arcs with (round when set); clear
// on every new page.
inline int test_round_ends = 0;

// A page of `type` with the drawing area area_w x area_h in force as the clip.
inline void page_setup(int type, int area_w, int area_h) {
  test_round_ends = 0;
  gfx_reset();
  display_force_type(type);
  display_compute_geometry();
  graphics_enter();
  area_set(area_w, area_h);
  full_screen_pop();
  color_set(type <= DISPLAY_CGA ? 1 : 15, 0);
}

inline void page_clear() {
  video_graphics_page& p = video_page();
  std::memset(p.pixels, 0, static_cast<size_t>(p.width) * p.height);
}

// Pixels set anywhere on the page, and outside the drawing area.
inline long page_count() {
  const video_graphics_page& p = video_page();
  long n = 0;
  for (long i = 0; i < static_cast<long>(p.width) * p.height; ++i) n += p.pixels[i] != 0;
  return n;
}

inline long outside_area_count() {
  long n = 0;
  for (int y = 0; y < screen_state.screen_height; ++y)
    for (int x = 0; x < screen_state.screen_width; ++x)
      if ((x >= screen_state.area_width || y >= screen_state.area_height) && gfx_get_pixel(x, y))
        ++n;
  return n;
}

inline long area_count() { return page_count() - outside_area_count(); }

// The world point at the centre of pixel (x, y) of the clip area.
inline double pixel_world_x(int x) {
  return world_window.dx_min + (x + 0.5) / world_window.x_scale;
}
inline double pixel_world_y(int y) {
  double ys = std::fabs(world_window.y_scale);
  if (world_window.y_flipped) y = screen_state.clip_height - 1 - y;
  return world_window.dy_min + (y + 0.5) / ys;
}

// Compares the area with a shape given as a signed distance in world units
// (negative inside). Pixels deeper inside than `tolerance` pixels must be
// set, pixels farther outside must be clear; in between anything goes.
struct coverage_result {
  long missing = 0;   // must be set, is not
  long stray = 0;     // must be clear, is not
  long drawn = 0;
  std::string first;  // where the first fault is
};

inline coverage_result check_coverage(const std::function<double(double, double)>& distance,
                                      double tolerance = 1.6) {
  coverage_result r;
  double px = 1.0 / world_window.x_scale;
  double py = 1.0 / std::fabs(world_window.y_scale);
  double tol = tolerance * std::max(px, py);
  for (int y = 0; y < screen_state.clip_height; ++y) {
    for (int x = 0; x < screen_state.clip_width; ++x) {
      double d = distance(pixel_world_x(x), pixel_world_y(y));
      bool set = gfx_get_pixel(x, y) != 0;
      r.drawn += set;
      bool fault = false;
      if (d < -tol && !set) {
        ++r.missing;
        fault = true;
      }
      if (d > tol && set) {
        ++r.stray;
        fault = true;
      }
      if (fault && r.first.empty())
        r.first = "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") d=" + std::to_string(d);
    }
  }
  return r;
}

#define EXPECT_COVERS(result)                                                   \
  do {                                                                          \
    coverage_result r_ = (result);                                              \
    EXPECT_EQ(r_.missing, 0) << r_.first;                                       \
    EXPECT_EQ(r_.stray, 0) << r_.first;                                         \
  } while (0)

// Signed distances of the test shapes.
inline double circle_distance(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}

inline double segment_distance(double x, double y, double x1, double y1, double x2, double y2) {
  double dx = x2 - x1, dy = y2 - y1;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - x1) * dx + (y - y1) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

inline double box_distance(double x, double y, double x1, double y1, double x2, double y2) {
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double hx = std::fabs(x2 - x1) / 2, hy = std::fabs(y2 - y1) / 2;
  double qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0);
}

// Distance to a convex polygon (vertices in order), negative inside.
inline double polygon_distance(double x, double y, const double* xs, const double* ys, int n) {
  double best = 1e300;
  bool inside = true;
  double orientation = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    orientation += (xs[j] - xs[i]) * (ys[j] + ys[i]);
  }
  double sign = orientation < 0 ? 1.0 : -1.0;  // counter-clockwise: inside on the left
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    best = std::min(best, segment_distance(x, y, xs[i], ys[i], xs[j], ys[j]));
    double cross = (xs[j] - xs[i]) * (y - ys[i]) - (ys[j] - ys[i]) * (x - xs[i]);
    if (sign * cross < 0) inside = false;
  }
  return inside ? -best : best;
}

// First-order distance to an axis-parallel ellipse (accurate near its edge).
inline double ellipse_distance(double x, double y, double cx, double cy, double a, double b) {
  double u = (x - cx) / a, v = (y - cy) / b;
  double f = u * u + v * v - 1.0;
  double gx = 2 * u / a, gy = 2 * v / b;
  double g = std::hypot(gx, gy);
  if (g == 0) return -std::min(a, b);
  return f / g;
}

// Every sample point of a curve has a drawn pixel within one pixel of it.
inline long outline_gaps(const std::function<void(int, double*, double*)>& point, int samples) {
  long gaps = 0;
  for (int i = 0; i < samples; ++i) {
    double wx, wy;
    point(i, &wx, &wy);
    double fx = (wx - world_window.dx_min) * world_window.x_scale;
    double fy = (wy - world_window.dy_min) * std::fabs(world_window.y_scale);
    int px = static_cast<int>(std::floor(fx)), py = static_cast<int>(std::floor(fy));
    if (world_window.y_flipped) py = screen_state.clip_height - 1 - py;
    if (px < 1 || py < 1 || px >= screen_state.clip_width - 1 || py >= screen_state.clip_height - 1)
      continue;
    bool found = false;
    for (int dy = -1; dy <= 1 && !found; ++dy)
      for (int dx = -1; dx <= 1 && !found; ++dx) found = gfx_get_pixel(px + dx, py + dy) != 0;
    gaps += !found;
  }
  return gaps;
}

// The pixels of the area, top row first, for before/after comparisons.
inline std::string area_snapshot() {
  std::string s;
  for (int y = screen_state.clip_height - 1; y >= 0; --y)
    for (int x = 0; x < screen_state.clip_width; ++x) s.push_back(gfx_get_pixel(x, y) ? '#' : '.');
  return s;
}
// The same with the rows in the other order (what a y-flipped window draws).
inline std::string area_snapshot_mirrored() {
  std::string s;
  for (int y = 0; y < screen_state.clip_height; ++y)
    for (int x = 0; x < screen_state.clip_width; ++x) s.push_back(gfx_get_pixel(x, y) ? '#' : '.');
  return s;
}

inline constexpr double PI = 3.14159265358979323846;

inline double norm_angle(double a) {
  while (a < 0) a += 2 * PI;
  while (a >= 2 * PI) a -= 2 * PI;
  return a;
}

// The filled arc as a signed distance: the ring between R - half and R + half
// on the counter-clockwise sweep from angle a0 to a1 (equal: full ring), cut
// across at its ends, with pen discs at the end points for round ends.
struct arc_shape {
  double cx, cy, r, half, a0, a1;
  bool full, round;
  double sx, sy, ex, ey;  // end points

  bool in_sweep(double a) const {
    if (full) return true;
    return norm_angle(a - a0) <= norm_angle(a1 - a0);
  }
  double cut_distance(double x, double y) const {
    double best = 1e300;
    for (double a : {a0, a1}) {
      double ux = std::cos(a), uy = std::sin(a);
      best = std::min(best, segment_distance(x, y, cx + (r - half) * ux, cy + (r - half) * uy,
                                             cx + (r + half) * ux, cy + (r + half) * uy));
    }
    return best;
  }
  double operator()(double x, double y) const {
    double dx = x - cx, dy = y - cy;
    double ring = std::fabs(std::hypot(dx, dy) - r) - half;
    double d;
    if (full) {
      d = ring;
    } else if (in_sweep(std::atan2(dy, dx))) {
      d = ring > 0 ? ring : std::max(ring, -cut_distance(x, y));
    } else {
      d = cut_distance(x, y);
    }
    if (round && !full) {
      d = std::min(d, std::hypot(x - sx, y - sy) - half);
      d = std::min(d, std::hypot(x - ex, y - ey) - half);
    }
    return d;
  }
};
