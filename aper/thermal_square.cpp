// The square thermal: a square ring of outer side od and inner side id with
// its gaps, walked counter-clockwise along its centre line one side per
// pass. Gaps that fall across a corner are split into two parts, one on each
// side, and the segment ends next to them are cut at 45 degrees.
#include <cmath>

#include "aper/generator.h"
#include "aper/macros_internal.h"
#include "aper/thermal_internal.h"

namespace {

constexpr double PI = 3.141592654;
constexpr double TWO_PI = 6.283185308;
constexpr double SQRT2 = 1.4142135623730951;
// Ends the spoke scan one spoke before a full turn despite rounding.
constexpr double SCAN_SLACK = 7.6154e-05;
// A corner analysis turns at most twice around (the start moves to the
// first corner spoke), so each of up to eight spokes gives at most two
// corner gaps of two parts.
constexpr int CORNER_PARTS = 40;
constexpr int MAX_SCANNED_SPOKES = CORNER_PARTS / 2;

enum side_index { SIDE_RIGHT, SIDE_TOP, SIDE_LEFT, SIDE_BOTTOM };

// Direction of travel and signs of the end corner of each side.
const double travel[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
const double end_corner[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

struct corner_list {
  double part[CORNER_PARTS] = {};
  int parts = 0;
  int corners = 0;
  double total = 0;

  void add(double first, double second) {
    if (parts + 2 > CORNER_PARTS) return;
    part[parts++] = first;
    part[parts++] = second;
    total += first + second;
    ++corners;
  }
  // The walk can want more parts than the analysis found (a gap meant for a
  // side that does not fit there); those are empty.
  double at(int k) const { return k >= 0 && k < parts ? part[k] : 0; }
};

// Finds the spokes (`spacing` radians apart) whose gaps lie across a corner
// and splits each gap into its two parts. Returns whether the walk starts at such a corner; the
// rotation becomes radians, and the first corner spoke's angle if any.
bool analyse_corners(double od, double& id, double& gap, double spacing, double& rotation,
                     corner_list& corners) {
  double a = rotation * PI / 180;
  if (std::fabs(a) > 1e6 * spacing) a = std::fmod(a, spacing);
  while (a < 0) a += spacing;
  while (a > spacing) a -= spacing;
  rotation = a;

  double lo, hi;
  bool split_corner = false;  // no room for a corner gap split by the rule below
  if (id - SQRT2 * gap <= 0) {
    lo = 0.9900990099009901;
    hi = 1.01;
    split_corner = true;
    double slope = std::fabs(std::tan(rotation));
    if (!(lo < slope && slope < hi)) rotation = 0;
  } else {
    lo = (id - gap) / id;
    hi = id / (id - gap);
  }

  bool at_corner = false;
  int scanned = 0;
  for (double t = a; t + SCAN_SLACK < rotation + TWO_PI && scanned < MAX_SCANNED_SPOKES;
       t += spacing, ++scanned) {
    double slope = std::tan(t);
    if (std::cos(t) == 0 || std::fabs(slope) < lo || std::fabs(slope) > hi) continue;
    double f, g2;
    if (split_corner) {
      if (SQRT2 * id > od)
        gap = id / SQRT2;
      else
        id = SQRT2 * gap;
      split_corner = false;
      f = 0.5;
      g2 = gap / std::sqrt(0.5);
    } else {
      f = 1 - (std::atan(hi) - std::fabs(std::atan(slope))) / (std::atan(hi) - std::atan(lo));
      g2 = gap / std::sqrt(2 * f * f - 2 * f + 1);
    }
    if (slope > 0)
      corners.add((1 - f) * g2, f * g2);
    else
      corners.add(f * g2, (1 - f) * g2);
    if (!at_corner) {
      at_corner = true;
      rotation = t;
    }
  }
  return at_corner;
}

struct square_walk {
  double od, id, gap, S, W, h, C, c45;
  int side = SIDE_RIGHT;
  double p = 0;       // distance from the side's starting centre-line corner
  bool pen = false;   // whether the last step was a stroke

  double dx() const { return travel[side][0]; }
  double dy() const { return travel[side][1]; }
  double ex() const { return end_corner[side][0]; }
  double ey() const { return end_corner[side][1]; }
  bool across() const { return side == SIDE_TOP || side == SIDE_BOTTOM; }

  void move(double v) {
    move_by(v * dx(), v * dy());
    pen = false;
  }
  void stroke(double v) {
    draw_by(v * dx(), v * dy());
    pen = true;
  }
  void go(double v) { pen ? stroke(v) : move(v); }

  // At the start of the segment after a corner gap, the pen on the centre line.
  void leading_chamfer() {
    double wc = W / c45;
    set_line_weight(wc);
    double ox = across() ? -ex() * W : ex() * h;
    double oy = across() ? ey() * h : -ey() * W;
    move_by(ox + dx() * wc / 2, oy + dy() * wc / 2);
    arc_by(-dx() * wc / 2, -dy() * wc / 2, 45);
    set_line_weight(W);
    if (across())
      move_by(ex() * (wc / 2) * c45, 0);
    else
      move_by(0, ey() * (wc / 2) * c45);
    pen = false;
  }

  // At the end of a segment before a corner gap.
  void trailing_chamfer() {
    double wc = W / c45;
    set_line_weight(wc);
    double ox = across() ? ex() * W : ex() * h;
    double oy = across() ? ey() * h : ey() * W;
    move_by(ox - dx() * wc / 2, oy - dy() * wc / 2);
    arc_by(dx() * wc / 2, dy() * wc / 2, -45);
    set_line_weight(W);
    if (across())
      move_by(-ex() * (wc / 2) * c45, 0);
    else
      move_by(0, -ey() * (wc / 2) * c45);
    pen = false;
  }
};

// The side the walk starts on, for the start direction with sine s and
// cosine c. Within rounding of an exact diagonal none of the four ranges
// may hold; the walk then starts on the side that follows the diagonal
// counter-clockwise, as it does for an exact 45 degrees.
side_index start_side(double s, double c, double c45) {
  if (c >= 0 && -c45 <= s && s < c45) return SIDE_RIGHT;
  if (s >= 0 && -c45 < c && c <= c45) return SIDE_TOP;
  if (c <= 0 && -c45 < s && s <= c45) return SIDE_LEFT;
  if (s <= 0 && -c45 <= c && c < c45) return SIDE_BOTTOM;
  if (s >= 0) return c >= 0 ? SIDE_TOP : SIDE_LEFT;
  return c <= 0 ? SIDE_BOTTOM : SIDE_RIGHT;
}

}  // namespace

void square_thermal(double od, double id, double gap, double spokes, double rotation) {
  double c45 = thermal_c45();
  // The spokes keep their spacing even when too many gaps for the inner
  // perimeter reduce their count.
  double spacing = TWO_PI / spokes;
  if (gap * spokes > 4 * id) spokes = 4 * id / gap;

  corner_list corners;
  bool at_corner = false;
  if (gap != 0) at_corner = analyse_corners(od, id, gap, spacing, rotation, corners);

  square_walk walk;
  walk.od = od;
  walk.id = id;
  walk.gap = gap;
  walk.c45 = c45;
  // What is left of the inner perimeter once the gaps are taken out, shared
  // by the spokes.
  walk.S = (4 * id - (spokes - corners.corners) * gap - corners.total) / spokes;
  walk.W = (od - id) / 2;
  walk.h = walk.W / 2;
  walk.C = (od + id) / 4;
  const double S = walk.S, h = walk.h, C = walk.C;
  set_line_weight(walk.W);

  // Without gaps the rotation is still in degrees here; it only chooses the
  // side on which the unbroken ring starts.
  double s = std::sin(rotation), c = std::cos(rotation);
  double half = id / 2;
  auto q = [half](double v) { return std::sqrt(v * v - half * half); };
  double x = 0, y = 0;
  walk.side = start_side(s, c, c45);
  switch (walk.side) {
    case SIDE_RIGHT:
      x = C;
      y = q(half / c);
      if (s < 0) y = at_corner ? -C : -y;
      walk.p = y + C;
      break;
    case SIDE_TOP:
      y = C;
      x = q(half / s);
      if (c < 0) x = -x;
      if (c > 0 && at_corner) x = C;
      walk.p = C - x;
      break;
    case SIDE_LEFT:
      x = -C;
      if (s <= 0)
        y = -q(half / c);
      else
        y = at_corner ? C : q(half / c);
      walk.p = C - y;
      break;
    case SIDE_BOTTOM:
      y = -C;
      x = q(half / s);
      if (c < 0) x = at_corner ? -C : -x;
      walk.p = x + C;
      break;
  }
  move_to(x, y);

  double& p = walk.p;
  double r = S;      // what is left of the current segment
  double laid = 0;   // length laid out along the inner perimeter
  int k = 0;         // next corner part
  bool first_pass = true;
  const double inner_end = h + id;
  // Every pass writes records, so a full aperture ends a walk that would not.
  for (int pass = 0; 4 * id - laid > 0.01 && !generator_full() && pass < 4 * CAP_MAX_ITEMS;
       ++pass) {
    if (first_pass && !at_corner) {
      walk.move(gap / 2);
      p += gap / 2;
      laid += gap / 2;
    }
    first_pass = false;

    if (at_corner) {
      if (corners.at(k) + p > inner_end) {
        walk.move(2 * C - p);
        p = 2 * C;
      } else {
        k = k + 1;
        walk.move(corners.at(k) + h);
        p += corners.at(k) + h;
        laid += corners.at(k - 1) + corners.at(k);
        k = k + 1;
        walk.leading_chamfer();
        at_corner = false;
      }
    }

    if (r < S) {  // a segment continues from the previous side
      if (r <= id) {
        walk.move(h);
        p += h;
      } else {
        walk.go(od - h);
        walk.go(-h);
        r = r - id;
        p += od - h;
      }
    }

    if (walk.pen) {
      if (gap == id) {
        walk.stroke(h + r);
        p += h + r;
        walk.move(gap);
        laid += gap;
        p += gap;
        walk.stroke(od - h - p);
        walk.stroke(-h);
        p += h;
      }
      while (p + gap + S <= inner_end && !generator_full()) {
        walk.move(gap);
        walk.stroke(S);
        laid += gap + S;
        p += gap + S;
      }
      if (p + gap <= inner_end) {
        walk.move(gap);
        p += gap;
        r = r - (inner_end - p);
        walk.stroke(od - h - p);
        walk.stroke(-h);
        p = 2 * C;
        laid += gap;
      } else if (p <= inner_end) {
        walk.move(2 * C - p);
        laid += inner_end - p;
        at_corner = true;
      }
    } else {
      if (gap == id) {
        walk.stroke(od - h - p);
        walk.stroke(-h);
        p = od - h;
      }
      while (p + gap + r <= inner_end && !generator_full()) {
        walk.stroke(r);
        walk.move(gap);
        p += gap + r;
        r = S;
        laid += gap + S;
      }
      if (p + r <= inner_end) {
        walk.stroke(r);
        p += r;
        walk.trailing_chamfer();
        walk.move(2 * C - p);
        laid += S;
        p = 2 * C;
        r = S;
        at_corner = true;
      } else if (p <= inner_end) {
        r = r - (inner_end - p);
        walk.stroke(od - h - p);
        walk.stroke(-h);
        p = od - h;
      }
    }

    walk.side = static_cast<side_index>((walk.side + 1) % 4);
    p = 0;
  }
}
