// The coverage oracle: which points a compiled aperture covers, found by walking its records.
#include "tests/aper/cap_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "aper/generator.h"
#include "tests/aper/aper_test_util.h"

#include "platform/byte_image.h"

namespace {

// Replays the records of a CAP image into a list of drawn pieces and decides by plane geometry
// whether a point lies under any of them. cap_pieces carries the current point, width and line
// ends from record to record and stores them in each piece, so piece_covers can test a piece on
// its own and the order of the list no longer matters. On top of that, coverage_mismatches
// compares the pieces with an expected region on a grid, and coverage_picture draws them as text.
constexpr double PI = 3.14159265358979323846;

double distance(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

// Counter-clockwise angle from a to b in [0, 2 pi).
double ccw_angle(double a, double b) {
  // fmod keeps the sign of its first argument, so a negative result is turned once: from 3 pi/4 to
  // -3 pi/4 gives -3 pi/2, which becomes pi/2.
  double d = std::fmod(b - a, 2 * PI);
  if (d < 0) d += 2 * PI;
  return d;
}

bool line_covers(const cap_piece& p, double x, double y) {
  double dx = p.x1 - p.x0, dy = p.y1 - p.y0;
  double length = std::hypot(dx, dy);
  double half = p.width / 2;
  if (p.round_ends &&
      (distance(x, y, p.x0, p.y0) <= half || distance(x, y, p.x1, p.y1) <= half))
    return true;
  // Without a length there is no direction to project on, and the divisions below would be by
  // zero. With square ends such a line covers nothing.
  if (length == 0) return false;
  // Projects the point on the line and on its normal. For a line from 0,0 to 10,0 of width 4, the
  // point 3,2 gives along 3 and across 2, just covered.
  double along = ((x - p.x0) * dx + (y - p.y0) * dy) / length;
  double across = ((x - p.x0) * -dy + (y - p.y0) * dx) / length;
  return along >= 0 && along <= length && std::fabs(across) <= half;
}

// Whether the direction `angle` (seen from the centre) lies within the arc.
bool within_sweep(const cap_piece& p, double angle) {
  double a0 = std::atan2(p.y0 - p.cy, p.x0 - p.cx);
  double a1 = std::atan2(p.y1 - p.cy, p.x1 - p.cx);
  // Record coordinates are whole numbers, so this also takes ends one unit apart in x, y or both
  // (at most 1.42) as meeting.
  if (distance(p.x0, p.y0, p.x1, p.y1) < 1.5) return true;  // a full circle
  // A clockwise arc covers the same angles as a counter-clockwise one from its end to its start.
  if (p.clockwise) std::swap(a0, a1);
  return ccw_angle(a0, angle) <= ccw_angle(a0, a1);
}

bool arc_covers(const cap_piece& p, double x, double y) {
  // The start point alone sets the radius; the end point serves for its angle and its round end.
  double r = distance(p.cx, p.cy, p.x0, p.y0);
  double half = p.width / 2;
  if (p.round_ends &&
      (distance(x, y, p.x0, p.y0) <= half || distance(x, y, p.x1, p.y1) <= half))
    return true;
  double d = distance(x, y, p.cx, p.cy);
  double angle = std::atan2(y - p.cy, x - p.cx);
  // The stroke across the arc point at each angle of the sweep; when it is
  // wider than the diameter it passes the centre to the other side.
  if (d >= r - half && d <= r + half && within_sweep(p, angle)) return true;
  // With radius 1 and width 6 the stroke runs from 4 on the arc's side to 2 beyond the centre,
  // hence the opposite direction and the limit half - r.
  if (r - half < 0 && d <= half - r && within_sweep(p, angle + PI)) return true;
  return false;
}

}  // namespace

std::vector<cap_piece> cap_pieces(const uint8_t* image, int length) {
  std::vector<cap_piece> pieces;
  double x = 0, y = 0, width = 0;
  bool round = true;
  int at = 20;
  while (at < length) {
    int op = image[at];
    // Reads at the present value of `at`, so each case must fetch its operands before moving on.
    auto operand = [&](int i) { return static_cast<double>(get_i32(image + at + 1 + 4 * i)); };
    if (op == 0) break;
    switch (op) {
      case 1:
        width = operand(0);
        at += 5;
        break;
      case 2:
        x = operand(0);
        y = operand(1);
        at += 9;
        break;
      case 3:
      case 4: {
        cap_piece p{op == 3 ? cap_piece::LINE : cap_piece::RECTANGLE, x, y, operand(0),
                    operand(1), 0, 0, width, false, round};
        pieces.push_back(p);
        x = operand(0);
        y = operand(1);
        at += 9;
        break;
      }
      case 5:
        // A disc keeps its radius in the width field, with the sign dropped, and leaves the
        // current point where it is.
        pieces.push_back({cap_piece::DISC, x, y, x, y, x, y, std::fabs(operand(0)), false, round});
        at += 5;
        break;
      case 6:
      case 7:
        // The centre comes first in the record and the end point second; the start is the current
        // point.
        pieces.push_back({cap_piece::ARC, x, y, operand(2), operand(3), operand(0), operand(1),
                          width, op == 6, round});
        x = operand(2);
        y = operand(3);
        at += 17;
        break;
      case 8:
        round = false;
        at += 1;
        break;
      case 9:
        round = true;
        at += 1;
        break;
      default:
        // An unknown opcode counts as a single byte, as in the walker of aper/cap_reader.h.
        at += 1;
        break;
    }
  }
  return pieces;
}

bool piece_covers(const cap_piece& p, double x, double y) {
  switch (p.kind) {
    case cap_piece::LINE:
      return line_covers(p, x, y);
    case cap_piece::ARC:
      return arc_covers(p, x, y);
    case cap_piece::RECTANGLE:
      // The corners may come in any order, and the stroke width plays no part.
      return x >= std::min(p.x0, p.x1) && x <= std::max(p.x0, p.x1) &&
             y >= std::min(p.y0, p.y1) && y <= std::max(p.y0, p.y1);
    case cap_piece::DISC:
      return distance(x, y, p.cx, p.cy) <= p.width;
  }
  return false;
}

bool covers(const std::vector<cap_piece>& pieces, double x, double y) {
  for (const auto& p : pieces)
    if (piece_covers(p, x, y)) return true;
  return false;
}

std::string coverage_picture(const std::vector<cap_piece>& pieces, double half, int cells) {
  std::string out;
  for (int row = 0; row <= cells; ++row) {
    // Both ends are included, giving cells + 1 rows: half 10 and 4 cells make y 10, 5, 0, -5, -10.
    double y = half - 2 * half * row / cells;
    for (int col = 0; col <= cells; ++col) {
      double x = -half + 2 * half * col / cells;
      out += covers(pieces, x, y) ? '#' : '.';
    }
    out += '\n';
  }
  return out;
}

int coverage_mismatches(const std::vector<cap_piece>& pieces, const region& inside, double half,
                        double step, double margin, std::string* report) {
  int mismatches = 0;
  for (double y = -half + step * 0.3137; y < half; y += step) {
    for (double x = -half + step * 0.2718; x < half; x += step) {
      bool expected = inside(x, y);
      bool clear = true;
      for (int k = 0; k < 8 && clear; ++k) {
        double a = k * PI / 4;
        // Eight points on a circle of radius `margin` must agree with the middle one; otherwise
        // the boundary is too near to judge.
        clear = inside(x + margin * std::cos(a), y + margin * std::sin(a)) == expected;
      }
      if (!clear) continue;
      if (covers(pieces, x, y) != expected) {
        // The report stops after five lines, but the count goes on.
        if (report && mismatches < 5) {
          char line[96];
          std::snprintf(line, sizeof line, "(%.0f, %.0f) should be %s\n", x, y,
                        expected ? "covered" : "empty");
          *report += line;
        }
        ++mismatches;
      }
    }
  }
  return mismatches;
}

std::vector<cap_piece> pieces_of(const std::string& text) {
  compile_text(text);
  // The image is read straight from the compiler's buffer; the + 1 takes in the end byte.
  return cap_pieces(compiled_aperture(), code_end() + 1);
}
