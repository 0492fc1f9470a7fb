// Aperture macros of RS-274-X data (%AM): their statements kept per file,
// and evaluated with an aperture definition's parameters into the shapes of
// the aperture (circles, bars, rings and polygons with their exposure).
// Owns the macros of the file being read. Hostile input is bounded: sizes,
// counts and expression depth have limits, and every fault is an answer.
#pragma once

#include <string>
#include <vector>

struct shape_point {
  double x;
  double y;
};

enum shape_kind {
  SHAPE_DISC = 0,     // centre (x1, y1), radius r
  SHAPE_BAR = 1,      // a stroke from (x1, y1) to (x2, y2) of width w; square
                      // ends flush with its end points, or round ends
  SHAPE_RING = 2,     // centre (x1, y1), outer radius r, width w
  SHAPE_POLYGON = 3,  // closed rings of points, even-odd inside
};

// One shape in nanometres, in the aperture's own coordinates.
struct aperture_shape {
  int kind = SHAPE_DISC;
  int exposure = 1;  // 1 dark, 0 clear
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double r = 0, w = 0;
  int round_ends = 0;  // bars
  std::vector<std::vector<shape_point>> rings;
};

// Limits of what one macro may hold or make.
constexpr int MACRO_MAX_COUNT = 1000;          // macros per file
constexpr int MACRO_MAX_VARIABLE = 999;        // $1 ... $999
constexpr int MACRO_MAX_DEPTH = 32;            // nesting of expressions
constexpr int MACRO_MAX_SHAPES = 20000;        // shapes of one aperture
constexpr int MACRO_MAX_OUTLINE_POINTS = 20000;
constexpr int MACRO_MAX_MOIRE_RINGS = 1000;
constexpr double MACRO_NM_LIMIT = 1e9;         // 1 m: no aperture is larger

// `text` is the block after "AM": the name, "*", then the statements each
// ended by "*". 1 kept; 0 after a message naming what is wrong.
int define_macro(const std::string& text, std::string* fault);
// Whether the file defined the macro.
int macro_defined(const std::string& name);
// The shapes of macro `name` with the parameters ($1 ...), lengths in file
// units times `nm_per_unit`. 1, or 0 with `fault` saying why.
int evaluate_macro(const std::string& name, const std::vector<double>& parameters,
                   double nm_per_unit, double chord_tolerance_nm,
                   std::vector<aperture_shape>* shapes, std::string* fault);

// A regular polygon of `vertices` corners on a circle of radius r about
// (cx, cy), the first corner at `degrees` from the x axis.
std::vector<shape_point> regular_polygon(double cx, double cy, double r, int vertices,
                                         double degrees);
// Points of an arc about (cx, cy) from angle a0 to a1 (radians, either
// sense), the chords within `tolerance` of the arc (ends included).
void arc_points(double cx, double cy, double r, double a0, double a1, double tolerance,
                std::vector<shape_point>* out);

// Evaluates one arithmetic expression of a macro (for tests): 1 with the
// value, 0 when it is malformed or too deep.
int macro_expression(const std::string& text, const std::vector<double>& variables, double* value);

void macros_reset();
