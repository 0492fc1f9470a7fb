// Traces: straight draws swept by a round pen or a rectangle, arcs, their
// labels, and the trace sizes of each aperture type.
#include <cmath>

#include "data/aperture_records.h"
#include "data/records.h"
#include "gfx/world_shapes.h"
#include "platform/byte_image.h"
#include "viewer/aperture_sizes.h"
#include "viewer/draw_settings.h"
#include "viewer/render_context.h"
#include "viewer/render_layers.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

void set_trace_sizes(const resolved_aperture& ap) {
  render_context_record& rc = render_context;
  const trace_sizes s = convert_trace_sizes(ap.type, ap.x, ap.y, 0,
                                            draw_settings.draw_style == STYLE_BALL_STICK);
  rc.trace_rect = s.rect;
  rc.trace_width = s.width;
  rc.trace_half_x = s.half_x;
  rc.trace_half_y = s.half_y;
  if (s.round_ends >= 0) render_context.round_ends = s.round_ends;
}

int label_at(int64_t x, int64_t y, int position, int flags) {
  int32_t x1 = clamp_to_world(x), y1 = clamp_to_world(y), x2 = x1, y2 = y1;
  if (!world_clip_segment(&x1, &y1, &x2, &y2, 0)) return 0;
  draw_label(x1, y1, position, flags);
  return 1;
}

// The arc of the two records: centre (first X1, second Y1), start (first
// X2, Y2), end (second X2, Y2), direction in byte 1 of the second. Like the
// other rare paths below, kept out of draw_trace, whose straight draws are
// most of a redraw.
[[gnu::noinline]] int draw_arc_records(const uint8_t* first, int32_t offset_x, int32_t offset_y) {
  const render_context_record& rc = render_context;
  const uint8_t* second = first + TRACE_RECORD_SIZE;
  const int64_t cx = get_i32(first + REC_X1), cy = get_i32(second + REC_Y1);
  const int64_t sx = get_i32(first + REC_X2), sy = get_i32(first + REC_Y2);
  const int64_t ex = get_i32(second + REC_X2), ey = get_i32(second + REC_Y2);
  const int clockwise = second[REC_APERTURE] == 1;
  const int64_t centre_x = cx + offset_x, centre_y = cy + offset_y;

  if (rc.labels) {
    double a0 = std::atan2(static_cast<double>(sy - cy), static_cast<double>(sx - cx));
    const double a1 = std::atan2(static_cast<double>(ey - cy), static_cast<double>(ex - cx));
    if (clockwise && a0 < a1) a0 += TWO_PI;
    if (!clockwise && a0 > a1) a0 -= TWO_PI;
    const double mid = (a0 + a1) / 2;
    const double r = std::hypot(static_cast<double>(sx - cx), static_cast<double>(sy - cy));
    return label_at(centre_x + std::llround(r * std::cos(mid)),
                    centre_y + std::llround(r * std::sin(mid)), first[REC_APERTURE],
                    first[REC_FLAGS]);
  }
  return world_arc(clamp_to_world(centre_x), clamp_to_world(centre_y), clamp_to_world(sx - cx),
                   clamp_to_world(sy - cy), clamp_to_world(ex - cx), clamp_to_world(ey - cy),
                   rc.trace_width, clockwise, redraw_state.filled, rc.round_ends);
}

// A change of aperture position: its entry looked up, its trace sizes
// worked out; 0 when it cannot be drawn.
[[gnu::noinline]] int trace_position_changed(int position) {
  render_context_record& rc = render_context;
  resolved_aperture ap;
  if (!resolve_aperture(position, &ap)) return 0;
  rc.last_trace_position = position;
  set_trace_sizes(ap);
  rc.sizes_stale = 0;
  return 1;
}

[[gnu::noinline]] int segment_label(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int position,
                                    int flags) {
  if (!world_clip_segment(&x1, &y1, &x2, &y2, 0)) return 0;
  draw_label((static_cast<int64_t>(x1) + x2) / 2, (static_cast<int64_t>(y1) + y2) / 2, position,
             flags);
  return 1;
}

}  // namespace

namespace {

// A trace whose aperture's sizes are in the cache.
inline int draw_sized_trace(const uint8_t* trace, int32_t offset_x, int32_t offset_y) {
  const render_context_record& rc = render_context;
  if (is_arc_first_half(trace)) return draw_arc_records(trace, offset_x, offset_y);

  const int32_t x1 = offset_clamped(get_i32(trace + REC_X1), offset_x);
  const int32_t y1 = offset_clamped(get_i32(trace + REC_Y1), offset_y);
  const int32_t x2 = offset_clamped(get_i32(trace + REC_X2), offset_x);
  const int32_t y2 = offset_clamped(get_i32(trace + REC_Y2), offset_y);
  const bool ball_stick = draw_settings.draw_style == STYLE_BALL_STICK;

  if (rc.labels) return segment_label(x1, y1, x2, y2, trace[REC_APERTURE], trace[REC_FLAGS]);
  if (rc.trace_rect && !ball_stick)
    return world_rect_stroke(x1, y1, x2, y2, rc.trace_half_x, rc.trace_half_y, redraw_state.filled);
  return draw_stroke(x1, y1, x2, y2, ball_stick ? 0 : rc.trace_width, redraw_state.filled);
}

// A trace on another aperture position than the last: its sizes first. Out
// of draw_trace so that the records of a run on one position, nearly all of
// them, go through it with nothing to keep across a call.
[[gnu::noinline]] int draw_trace_on_new_position(const uint8_t* trace, int32_t offset_x,
                                                 int32_t offset_y) {
  if (!trace_position_changed(trace[REC_APERTURE])) return 0;
  return draw_sized_trace(trace, offset_x, offset_y);
}

}  // namespace

int draw_trace(const uint8_t* trace, int32_t offset_x, int32_t offset_y) {
  const render_context_record& rc = render_context;
  if (trace[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) return 0;
  if (is_arc_second_half(trace)) return 0;
  // While the position repeats, its entry was found visible and its sizes
  // are in the cache: nothing to look up.
  if (trace[REC_APERTURE] != rc.last_trace_position || rc.sizes_stale)
    return draw_trace_on_new_position(trace, offset_x, offset_y);
  return draw_sized_trace(trace, offset_x, offset_y);
}
