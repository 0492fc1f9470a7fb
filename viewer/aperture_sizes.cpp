// Pad and trace sizes per aperture type (see aperture_sizes.h).
#include "viewer/aperture_sizes.h"

#include <algorithm>
#include <cstdlib>

#include "core/round.h"
#include "data/aperture_records.h"

namespace {

// Halving is integer division toward zero, as for every size here.
int32_t half(int64_t v) { return clamp_to_world(v / 2); }
// A size less the edge allowance, never below 0 once there is one.
int64_t less_edge(int64_t v, int64_t edge) { return edge > 0 ? std::max<int64_t>(v - edge, 0) : v; }

}  // namespace

pad_sizes convert_pad_sizes(int type, int64_t a, int64_t b, int64_t e) {
  pad_sizes s;
  switch (type) {
    case APT_DRAW:
    case APT_ROUND:
    case APT_OCTAGON:
    case APT_DRILL:
      s.a = half(less_edge(a, e));
      break;
    case APT_SQUARE:
      s.a = s.b = half(a);
      break;
    case APT_RECTANGLE:
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      s.a = half(a);
      s.b = half(b);
      break;
    case APT_OBLONG: {
      a = less_edge(a, e);
      b = less_edge(b, e);
      const int64_t c = std::min(a, b);
      s.c = clamp_to_world(c);
      s.a = half(std::max<int64_t>(a - c, 0));
      s.b = half(std::max<int64_t>(b - c, 0));
      s.round_ends = 1;
      break;
    }
    case APT_ANNULUS: {
      int64_t inner = (std::min(a, b) + e) / 2;
      const int64_t outer = less_edge(std::max(a, b), e) / 2;
      if (e > 0 && inner > outer) inner = outer;
      s.c = clamp_to_world(inner);
      s.a = s.b = clamp_to_world(outer);
      break;
    }
    case APT_THERMAL: {
      const int64_t ring = std::llabs(a - b) / 2;
      s.c = clamp_to_world(ring);
      s.a = s.b = half(less_edge(std::min(a, b) + ring, e));
      s.round_ends = 1;
      break;
    }
    case APT_TARGET:
      s.c = half(std::max(a, b));
      s.b = clamp_to_world(less_edge(std::min(a, b), e));
      s.a = s.c;
      s.round_ends = 1;
      break;
    default:  // Slit and the types without a shape
      break;
  }
  return s;
}

trace_sizes convert_trace_sizes(int type, int64_t x, int64_t y, int64_t e, int ball_stick) {
  trace_sizes s;
  switch (type) {
    case APT_SQUARE:
    case APT_RECTANGLE:
      // Straight draws sweep the rectangle; arcs (and Ball&Stick centre
      // lines) need a pen of their own: the aperture's X with flat ends,
      // never what an earlier aperture left behind.
      s.rect = 1;
      s.half_x = clamp_to_world(less_edge(x, e) / 2);
      s.half_y = clamp_to_world(less_edge(type == APT_SQUARE ? x : y, e) / 2);
      s.width = clamp_to_world(less_edge(x, e));
      s.round_ends = 0;
      break;
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      break;
    default:
      s.width = clamp_to_world(less_edge(x, e));
      s.half_x = s.half_y = s.width / 2;
      s.round_ends = type == APT_SLIT ? 0 : 1;
      break;
  }
  if (ball_stick) s.width = s.half_x = s.half_y = 0;
  return s;
}
