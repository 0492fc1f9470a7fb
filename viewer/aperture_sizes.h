// The one description of how each aperture type's dimensions become the
// sizes its shape is drawn with: the screen's pads and traces and the
// checkplot's both take their sizes from here, so that a change reaches
// both. `edge` is the pen allowance the checkplot takes off (0 on screen).
// Pure functions; owns nothing.
#pragma once

#include <cstdint>

// A pad's sizes. What each means per type:
//   Draw, Round, Octagon, Drill: a = radius
//   Square, Rectangle, Custom, Cstm Thrm: a, b = half sizes
//   Oblong: a, b = half offsets of the stroke's ends, c = its width
//   Annulus: a = outer radius, c = inner radius (b = a)
//   Thermal: a = half size of the square of strokes (b = a), c = their width
//   Target: a = radius of the cross and the rings (b: their width), c = a
// `round_ends`: 1 when the shape needs round stroke ends, -1 when it leaves
// them as they were.
struct pad_sizes {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  int round_ends = -1;
};
// The sizes of a pad of `type` whose aperture is `x` by `y` (a drill's
// diameter in x), each shape shrunk by `edge` where it has an outline that
// a pen of that width draws; sizes taken below 0 become 0.
pad_sizes convert_pad_sizes(int type, int64_t x, int64_t y, int64_t edge);

// A trace's sizes: the pen `width` (round or flat ends), or with `rect` set
// the half sizes of the rectangle swept along straight draws (the width
// then being the pen of its arcs). In Ball&Stick (`ball_stick`) all sizes
// are 0: the centre line.
struct trace_sizes {
  int32_t width = 0;
  int32_t half_x = 0;
  int32_t half_y = 0;
  int rect = 0;
  int round_ends = -1;  // 1 round, 0 flat, -1 as they were
};
trace_sizes convert_trace_sizes(int type, int64_t x, int64_t y, int64_t edge, int ball_stick);
