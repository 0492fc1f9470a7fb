// Extents of stored items: the box a pad, a trace or an arc covers, widened
// by its aperture margins, and the merging of boxes. Coordinates that would
// leave the 32-bit range are held at its ends.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/round.h"
#include "data/aperture_margin.h"
#include "data/records.h"

inline void widen_extents(extents& e, int64_t lo_x, int64_t lo_y, int64_t hi_x, int64_t hi_y) {
  // The current values are in range, so only one end can be passed each way.
  e.min_x = clamp_to_world(std::min<int64_t>(lo_x, e.min_x));
  e.min_y = clamp_to_world(std::min<int64_t>(lo_y, e.min_y));
  e.max_x = clamp_to_world(std::max<int64_t>(hi_x, e.max_x));
  e.max_y = clamp_to_world(std::max<int64_t>(hi_y, e.max_y));
}

// Widens by the point (x, y) with the margins around it.
inline void widen_by_point(extents& e, int32_t x, int32_t y, const aperture_margins& m) {
  widen_extents(e, int64_t{x} + m.min_x, int64_t{y} + m.min_y, int64_t{x} + m.max_x,
                int64_t{y} + m.max_y);
}

// Widens the extents in a mapped block's header by the point (x, y) with the
// margins around it. Only the fields that grow are written: this runs for
// every record stored.
[[gnu::always_inline]] inline void widen_block_by_point(uint8_t* b, int32_t x, int32_t y, const aperture_margins& m) {
  int64_t lo_x = int64_t{x} + m.min_x;
  int64_t lo_y = int64_t{y} + m.min_y;
  int64_t hi_x = int64_t{x} + m.max_x;
  int64_t hi_y = int64_t{y} + m.max_y;
  if (lo_x < get_i32(b + BH_MIN_X)) put_i32(b + BH_MIN_X, clamp_to_world(lo_x));
  if (lo_y < get_i32(b + BH_MIN_Y)) put_i32(b + BH_MIN_Y, clamp_to_world(lo_y));
  if (hi_x > get_i32(b + BH_MAX_X)) put_i32(b + BH_MAX_X, clamp_to_world(hi_x));
  if (hi_y > get_i32(b + BH_MAX_Y)) put_i32(b + BH_MAX_Y, clamp_to_world(hi_y));
}

// The box of an arc without margins: both end points and every axis point of
// the circle that the counter-clockwise sweep passes (a clockwise arc is the
// counter-clockwise arc from its end to its start). Equal end points make a
// full circle.
extents arc_box(int32_t cx, int32_t cy, int32_t sx, int32_t sy, int32_t ex, int32_t ey,
                bool clockwise);

// Widens `e` by the stored record `rec` of `kind` with margins `m`. An arc's
// first half needs its second half in `second` (null: the arc is skipped);
// a second half adds nothing.
void widen_by_record(extents& e, int kind, const uint8_t* rec, const uint8_t* second,
                     const aperture_margins& m);

// Merges `from` into `into` unless `from` holds nothing.
inline void merge_extents(extents& into, const extents& from) {
  if (from.max_x == EXTENT_MAX_INIT) return;
  into.min_x = std::min(into.min_x, from.min_x);
  into.min_y = std::min(into.min_y, from.min_y);
  into.max_x = std::max(into.max_x, from.max_x);
  into.max_y = std::max(into.max_y, from.max_y);
}
