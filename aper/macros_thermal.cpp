// Thermal reliefs (round form), quad and double quad targets, centred on
// the aperture origin whatever the current point was. The square thermal is
// in thermal_square.cpp.
#include <cmath>
#include <utility>

#include "aper/generator.h"
#include "aper/macros.h"
#include "aper/macros_internal.h"
#include "aper/report.h"
#include "aper/thermal_internal.h"

namespace {

// Builds round thermals and quad targets from wide strokes and arcs sent to the generator.
// make_thermal puts its arguments in order and picks the square or round form; make_quad adds two
// arc segments to its two squares by calling make_thermal, and make_dquad puts a make_quad inside
// an outer pair of segments. Start points are worked out around the origin and reached with
// absolute moves, so a shape does not depend on where the previous one ended.
constexpr double PI = 3.141592654;
constexpr double DEGREES_TO_RADIANS = 0.017453292522222223;
constexpr double RADIANS_TO_DEGREES = 57.29577950560105;

void too_large_message() {
  aper_message("Value for %s or %s is too large.\nAdjust %s, %s or the %s.", "gap", "spokes",
               "gap", "spokes", "double quad");
}

// Half values go toward zero: 2.5 gives 2, 2.6 gives 3.
double round_half_down(double value) { return std::ceil(value - 0.5); }

void round_thermal(double od, double id, double gap, double spokes, double rotation,
                   double arclimit, int kind) {
  // Also keeps the divisions by `spokes` below from dividing by zero.
  if (spokes == 0) return;
  arclimit = std::fabs(arclimit);
  if (spokes * gap > id * PI) {
    too_large_message();
    gap = id * PI / spokes;
  }
  // The arc runs along the middle of the ring with a stroke as wide as the ring. For od 100 and id
  // 60 the radius is 40 and the width 20, covering radii 30 to 50.
  double rm = (od + id) / 4;
  set_line_weight((od - id) / 2);

  // The gap is a length along the inner circle, turned into degrees here: a tenth of that
  // circumference gives 36, and with four spokes seg is 90 - 36 = 54.
  double ga = id > 0.01 ? gap / (id * PI) * 360 : 0;
  double seg = 360 / spokes - ga;
  // Either way arclimit + ga is the angle of one spoke: the drawn arc and
  // the gap after it.
  if (seg < arclimit)
    arclimit = seg;
  else
    ga = ga + (seg - arclimit);
  double end_sweep = kind == 0 ? (gap != 0 ? ga : 0) : 90 - arclimit;
  // Keeps the end pieces from getting a zero or negative sweep.
  if (end_sweep < 0.01) end_sweep = 0.01;

  double px = rm, py = 0;
  double qx = id / 2, qy = 0;
  // Starting half a gap past `rotation` centres the first gap on that angle. p lies on the middle
  // of the ring, q on its inner edge at the same angle.
  rotate_point(px, py, ga / 2 + rotation);
  rotate_point(qx, qy, ga / 2 + rotation);
  move_to(px, py);
  // A fractional spoke count draws one more segment.
  for (double k = 0; k < spokes && !generator_full(); k += 1) {
    arc_by(qx - px, qy - py, -end_sweep / 2);  // end piece around the inner point
    // The end piece moved the current point, so it has to return to p before the ring segment
    // starts.
    move_to(px, py);
    arc_by(-px, -py, arclimit);                // the ring segment
    // Keeps p equal to the generator's current point at the segment's end; arc_by takes the next
    // centre relative to it.
    rotate_point(px, py, arclimit);
    rotate_point(qx, qy, arclimit);
    arc_by(qx - px, qy - py, end_sweep / 2);   // end piece of the other end
    rotate_point(px, py, ga);
    rotate_point(qx, qy, ga);
    move_to(px, py);
  }
}

}  // namespace

void zero_value_message() {
  aper_message("A zero value for %s is NOT ALLOWED\nFor correct format, press <ESC> H",
               "outside diameter");
}

double thermal_c45() { return std::cos(0.7853981635); }

// Positive degrees turn counterclockwise, against the sense of the header rotation: (1, 0) by 90
// gives (0, 1).
void rotate_point(double& x, double& y, double degrees) {
  if (degrees == 0 || (x == 0 && y == 0)) return;
  double distance = std::sqrt(x * x + y * y);
  double angle = std::atan2(y, x) + degrees * DEGREES_TO_RADIANS;
  x = distance * std::cos(angle);
  y = distance * std::sin(angle);
}

// The difference is not brought back into one turn. The callers here pass points of the first
// quadrant, where that makes no difference.
double angle_between(double x1, double y1, double x2, double y2, double cx, double cy) {
  if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) return 0;
  return std::atan2(y2 - cy, x2 - cx) - std::atan2(y1 - cy, x1 - cx);
}

void make_thermal(double od, double id, double gap, double spokes, double shape,
                  double rotation, double arclimit, int kind) {
  if (od == 0) {
    zero_value_message();
    return;
  }
  od = std::fabs(od);
  id = std::fabs(id);
  if (id > od) std::swap(id, od);
  if (id == 0) id = 0.01;
  if (shape != 0 && shape != 1) shape = 0;
  bool square = shape == 1;
  spokes = std::fabs(spokes);
  // Square thermals take up to four spokes freely, else an even number up
  // to eight.
  if (square && spokes > 4) {
    // 5 spokes become 4 and 7 become 6, as exact halves go down; 5.5 becomes 6.
    spokes = 2 * round_half_down(spokes / 2);
    if (spokes > 8) spokes = 8;
  }
  gap = std::fabs(gap);
  if (square) {
    if (gap > od) std::swap(gap, od);
    // Limits the gaps together to the inner square's perimeter: id 40 with four gaps of 50 reduces
    // each gap to 40.
    if (gap * spokes >= 4 * id && spokes != 0) gap = 4 * id / spokes;
  } else if (gap > od) {
    gap = id;
  }
  if (id < gap) gap = id;
  set_line_ends(1);
  // A square thermal without spokes goes to round_thermal, which returns at once.
  if (square && spokes != 0)
    square_thermal(od, id, gap, spokes, rotation);
  else
    round_thermal(od, id, gap, spokes, rotation, arclimit, kind);
}

void make_quad(double d, double gap, double rotation, [[maybe_unused]] int kind) {
  if (d == 0) {
    zero_value_message();
    return;
  }
  d = std::fabs(d);
  gap = std::fabs(gap);
  if (gap > d) std::swap(gap, d);
  set_line_ends(1);
  double c45 = thermal_c45();

  if (gap == 0 || gap == d) {
    // Two opposite quarter discs (quarter circle outlines when the gap takes
    // the whole diameter).
    double r = d / 2;
    double g = gap / 2;
    // With d 100 and gap 0 the width is 50 and the arc radius 25, so each quarter is filled from
    // the centre out to 50.
    set_line_weight(r - g);
    double px = r == g ? r : r / 2, py = 0;
    rotate_point(px, py, rotation);
    for (int i = 0; i < 2; ++i) {
      move_to(px, py);
      arc_by(-px, -py, 90);
      rotate_point(px, py, 180);
    }
    return;
  }

  double g = gap * c45 * 0.5;
  double r = d * 0.5;
  double rc = r * c45;
  double sweep = angle_between(rc, g, g, rc, 0, 0) * RADIANS_TO_DEGREES;
  double qx = rc, qy = g;
  rotate_point(qx, qy, sweep / 2);
  // q is (rc, g) turned onto the diagonal, so e is the distance from the square's outer corners to
  // the outer circle. For d 100 and gap 20 it is about 50 - 36.06 = 13.94.
  double e = std::hypot(rc - qy, rc - qx);
  double w = (rc - g) / 2;
  // A stroke of width 2w and length 2w, starting at (g, g + w), fills the square from g to rc on
  // both axes.
  double px = g, py = w + g;
  rotate_point(px, py, rotation);
  double vx = std::cos(rotation * PI / 180) * 2 * w;
  double vy = std::sin(rotation * PI / 180) * 2 * w;
  set_line_weight(2 * w);
  for (int i = 0; i < 2; ++i) {
    move_to(px, py);
    draw_by(vx, vy);
    rotate_point(px, py, 180);
    rotate_point(vx, vy, 180);
  }
  // The ring segments close the space between square and circle. Half a spoke is 90 degrees, so
  // the offset of -45 centres them on the squares' diagonal.
  make_thermal(d, d - 2 * e, gap, 2, 0, rotation - 45, sweep, 1);
}

void make_dquad(double od, double t, double gap, double rotation) {
  if (od == 0) {
    zero_value_message();
    return;
  }
  od = std::fabs(od);
  t = std::fabs(t);
  gap = std::fabs(gap);
  if (t > od) std::swap(t, od);
  if (gap > od) std::swap(gap, od);
  double c45 = thermal_c45();
  if (gap * c45 * 3 > od) gap = od / (c45 * 3);
  // Keeps the inner radius at 1.5 * gap * c45 or more, so id cannot become negative.
  if (od / 2 - gap * c45 * 1.5 - t < 0) t = od / 2 - gap * c45 * 1.5;
  set_line_ends(1);
  double id = od - 2 * t;
  double arclimit =
      angle_between(id / 2, gap * c45 / 2, gap * c45 / 2, id / 2, 0, 0) * RADIANS_TO_DEGREES;
  // Reached when id and gap are both 0 and there is no angle to measure.
  if (arclimit == 0) arclimit = 90;
  // The inner quad is drawn only if its diameter exceeds its gap, so make_quad neither swaps the
  // two nor meets a zero diameter.
  if (id - 2 * gap * c45 - gap > 1e-09) make_quad(id - 2 * gap * c45, gap, rotation, 1);
  // With +45 the outer segments lie on the diagonal the inner quad leaves empty.
  make_thermal(od, id, gap * c45, 2, 0, rotation + 45, arclimit, 1);
}
