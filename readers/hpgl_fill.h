// Hatch filling of polygons with pen strokes, and the pen-width correction
// of polygon outlines ("Edge Adjust"). Pure geometry shared by the HPGL
// reader and the checkplot writer: polygons come in as point arrays, strokes
// go out through a sink; the module owns no state.
#pragma once

#include <cstdint>

// One point of a polygon outline with the pen state it was added with.
struct polygon_point {
  uint8_t pen;  // 1 down, 0 up
  double x;
  double y;
};

// One closed outline (a subpolygon): `count` points, normally with the first
// point repeated at the end.
struct polygon_ring {
  polygon_point* points;
  int count;
};

// Only rings of more than this many points (a closed triangle or more) are
// filled, edged or adjusted.
constexpr int POLYGON_MIN_POINTS = 3;

// Where the hatch strokes go. `move` lifts the pen and goes to a point,
// `draw` lowers it and draws to a point; `stopped` (may be null) ends the
// fill when it returns nonzero; `report` (may be null) receives the
// messages of the fill ("no memory for polygon buffer" ...).
struct fill_sink {
  void (*move)(void* context, double x, double y);
  void (*draw)(void* context, double x, double y);
  int (*stopped)(void* context);
  void (*report)(void* context, const char* text);
  void* context;
};

// One set of parallel hatch lines.
struct hatch_pass {
  double spacing;      // distance between lines, rounded to whole units
  double min_spacing;  // taken when `spacing` rounds to 0 or less (the
                       // caller's plotter unit); itself taken as 1 if not > 0
  double angle;        // direction of the lines, degrees anticlockwise
  int alternate;       // 1: every second line runs the other way
  int align;           // 1: lines on a grid through the origin, so that
                       // neighbouring fills line up
  const double* gaps;  // user gaps: line distances cycle through them,
  int gap_count;       // scaled so that they add up to `spacing`
  double pen_width;    // the pen's width in the same units (<= 0: unknown);
                       // with the line distance it sets the stroke allowance
};

// The most lines of one pass that meet the outlines: a fill asked to draw
// more (absurd sizes or spacings) stops there with TXT_FILL_TOO_DENSE.
// Stretches of lines that meet no edge are passed over without counting.
constexpr long HATCH_MAX_LINES = 100000;

// The strokes one pass may draw, bounded by what it can show: a pen
// stroke covers a cell of the line distance (or of the pen width, where
// the pen is thinner) across and at least as much along, so that beyond a
// few strokes per line a stroke needs area of the outline to lie in.
// Allowance = HATCH_STROKES_BASE
//           + HATCH_STROKES_PER_LINE x the lines across the outlines' extent
//           + HATCH_STROKES_PER_CELL x the outlines' area in cells
//           + HATCH_STROKES_PER_EDGE x the edges.
// A pass that would draw more (outlines of many teeth thinner than the
// line distance, hatched far closer than the pen) stops with
// TXT_FILL_TOO_DENSE once it is spent.
constexpr long HATCH_STROKES_BASE = 64;
constexpr long HATCH_STROKES_PER_LINE = 2;
constexpr long HATCH_STROKES_PER_CELL = 2;
constexpr long HATCH_STROKES_PER_EDGE = 4;

extern const char* const TXT_POLYGON_NO_MEMORY;  // "no memory for polygon buffer"
extern const char* const TXT_FILL_TOO_DENSE;     // "too many fill lines - fill stopped"

// Hatches the rings of more than POLYGON_MIN_POINTS points together (even-odd
// rule across all of them) with the lines of `pass`. `work` (may be null:
// unbounded) is what the caller still allows fills to spend, one unit for
// every edge taken in, every line worked and every stroke drawn; it is
// decreased by what the pass spends, and a pass that finds it spent stops.
// Result 1 done, 0 ended by `stopped`, -1 ended by a failed allocation, the
// line limit, the stroke allowance or the work (reported).
int hatch_polygons(const polygon_ring* rings, int ring_count, const hatch_pass& pass,
                   const fill_sink& sink, int64_t* work = nullptr);

// The HPGL fill types (FT) as hatch passes.
struct fill_request {
  int type;                 // FT type; outside 1-6 counts as 1
  double ft_spacing;        // FT spacing in user units; <= 0: from the pen
  double angle;             // FT angle, degrees
  double pen_thickness;     // plotter units
  double x_scale;           // plotter units per user unit
  int line_type_solid;      // 1 when the current line type is solid
  const double* gaps;       // UF gaps
  int gap_count;
};

struct fill_plan {
  hatch_pass passes[2];
  int pass_count;
  int solid;  // 1: the fill draws with the solid line type
};

fill_plan plan_fill(const fill_request& request);

// Moves every edge of each ring of more than POLYGON_MIN_POINTS points
// parallel to itself by `distance` towards the inside (the inside decided by
// the even-odd rule across all rings), the corners becoming the intersections
// of neighbouring moved edges. Point counts and pen states are kept.
// Result 1, or -1 when the work array could not be allocated (reported).
int edge_adjust_rings(polygon_ring* rings, int ring_count, double distance,
                      const fill_sink& sink);
