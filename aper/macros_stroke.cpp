// Octagon, annulus, moire, oval and crosshair: thick square-ended strokes and
// arcs around the current point, which every one of them returns to.
#include <cmath>
#include <utility>

#include "aper/generator.h"
#include "aper/macros.h"
#include "aper/macros_internal.h"

namespace {

constexpr double OCTAGON_FALLBACK_RATIO = 0.414;

void stroke_through_centre(double width, double vx, double vy) {
  set_line_weight(width);
  move_by(vx, vy);
  draw_by(-2 * vx, -2 * vy);
  move_by(vx, vy);
}

}  // namespace

void make_octagon(double d, double k) {
  if (d == 0) {
    zero_value_message();
    return;
  }
  d = std::fabs(d);
  if (k > 1 || k < 0) k = OCTAGON_FALLBACK_RATIO;
  set_line_ends(1);
  double h = d / 2;
  double s = d * k / 2;
  double m = (h + s) / 2;
  double w1 = d * k;
  double w2 = std::sqrt((h - s) * (h - s) + (s - h) * (s - h));
  // The axis strokes form the flats; the diagonal ones end flat exactly on
  // the diagonal sides.
  stroke_through_centre(w1, h, 0);
  stroke_through_centre(w2, m, m);
  stroke_through_centre(w1, 0, h);
  stroke_through_centre(w2, -m, m);
}

void make_annulus(double od, double id, double shape) {
  if (od == 0) {
    zero_value_message();
    return;
  }
  od = std::fabs(od);
  id = std::fabs(id);
  if (shape != 0 && shape != 1 && shape > od) std::swap(shape, od);
  if (id > od) std::swap(id, od);
  if (shape != 1) shape = 0;

  double w = (od - id) / 4;
  double rm = (od + id) / 2;
  double r = rm / 2;
  set_line_ends(1);
  set_line_weight(2 * w);  // a stroke as wide as the ring
  if (shape == 0) {
    move_by(-r, 0);
    arc_by(r, 0, 360);
    move_by(r, 0);
  } else {
    // Top, left, bottom and right sides, each overlapping the next.
    move_by(od / 2, r);
    draw_by(-od, 0);
    move_by(w, 0);
    draw_by(0, -rm - w);
    move_by(0, w);
    draw_by(rm + w, 0);
    move_by(-w, 0);
    draw_by(0, rm);
    move_by(-r, -r);
  }
}

void make_moire(double od, double id, double t, double dist, double shape) {
  if (od == 0) {
    zero_value_message();
    return;
  }
  od = std::fabs(od);
  id = std::fabs(id);
  t = std::fabs(t);
  dist = std::fabs(dist);
  if (od < id) std::swap(od, id);
  if (od < t) std::swap(od, t);
  if (od < dist) std::swap(od, dist);
  if (shape != 1) shape = 0;
  if (od - 2 * t - id < dist) dist = t;

  double step = 2 * (t + dist);
  double outside = od;
  double inside = od - 2 * t;
  while (outside > id && !generator_full()) {
    make_annulus(outside, inside, shape);
    double next = outside - step;
    // A ring step of 0 (no thickness and no distance) would draw the same
    // ring for ever, and so would a step too small to change a huge
    // diameter: such a moire is its first ring.
    if (!(next < outside)) break;
    outside = next;
    inside -= step;
  }
}

void make_oval(double a, double b) {
  set_line_ends(1);
  a = std::fabs(a);
  b = std::fabs(b);
  if (a >= b) {
    // Two half circles of width b/2 fill the end discs, two lines the middle.
    set_line_weight(b / 2);
    double h = (a - b) / 2;
    double q = b / 4;
    move_by(-h, q);
    arc_by(0, -q, 180);
    draw_by(2 * h, 0);
    arc_by(0, q, 180);
    draw_by(-2 * h, 0);
    move_by(h, -q);
  } else {
    set_line_weight(a / 2);
    double h = (b - a) / 2;
    double q = a / 4;
    move_by(q, h);
    arc_by(-q, 0, 180);
    draw_by(0, -2 * h);
    arc_by(q, 0, 180);
    draw_by(0, 2 * h);
    move_by(-q, -h);
  }
}

void make_crosshair(double d, double t) {
  if (d == 0) {
    zero_value_message();
    return;
  }
  d = std::fabs(d);
  t = std::fabs(t);
  if (t > d) std::swap(t, d);
  set_line_ends(1);
  set_line_weight(t);
  double r = d / 2;
  move_by(-r, 0);
  draw_by(d, 0);
  move_by(-r, -r);
  draw_by(0, d);
  move_by(0, -r);
}
