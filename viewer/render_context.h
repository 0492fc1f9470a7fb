// The drawing context of the layer being drawn and the aperture sizes cached
// while the aperture position does not change. Shared by the block walk and
// the pad and trace drawing; owned by render_layers.cpp.
#pragma once

#include <cstdint>

#include "core/round.h"
#include "gfx/world_shapes.h"

inline constexpr int NO_POSITION = 0xFF;

struct render_context_record {
  int layer = -1;
  int set = 0;                         // aperture set of the layer
  const uint8_t* set_image = nullptr;  // its list or rack image
  int set_count = 0;                   // positions in it
  int nc = 0;                          // drawn with the drill rack
  int colour = 0;                      // low 4 bits of the layer colour
  int labels = 0;                      // labels are drawn instead of shapes

  int last_pad_position = NO_POSITION;
  int last_trace_position = NO_POSITION;
  int sizes_stale = 1;

  int pad_type = 0;   // aperture type of last_pad_position
  int32_t pad_x = 0;  // pad position: record plus layer offset
  int32_t pad_y = 0;
  int32_t pad_a = 0;  // pad dimensions after the conversion of its type
  int32_t pad_b = 0;
  int32_t pad_c = 0;
  const uint8_t* custom_image = nullptr;

  int32_t trace_width = 0;
  int32_t trace_half_x = 0;
  int32_t trace_half_y = 0;
  int trace_rect = 0;  // swept with the rectangle of the half sizes

  // The ends of the strokes and arcs drawn: round when set, flat when clear.
  // Set by the trace sizes and the pad shapes that need it, and kept from
  // one record to the next until one of them sets it again.
  int round_ends = 0;
};
extern render_context_record render_context;

// An aperture position resolved in the current set: its type (low 4 bits of
// the type byte; Drill for rack entries), its X and Y (a rack entry's
// diameter in both) and the entry. 0 when the position is not in the set or
// the entry is invisible.
struct resolved_aperture {
  int type = 0;
  int32_t x = 0;
  int32_t y = 0;
  const uint8_t* entry = nullptr;
};
int resolve_aperture(int position, resolved_aperture* out);

// a + b held in the 32-bit range.
inline int32_t add_clamped(int64_t a, int64_t b) { return clamp_to_world(a + b); }

// A record's coordinate moved by the layer offset, held in the 32-bit plane.
inline int32_t offset_clamped(int32_t v, int32_t offset) {
  return clamp_to_world(static_cast<int64_t>(v) + offset);
}

// A line swept by the round pen of `width` (ends per the context's
// round_ends): the
// world_line of the shapes, except that an outlined stroke of no length
// with round ends is the outline of its pen, not nothing.
inline int draw_stroke(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int fill) {
  const int round_ends = render_context.round_ends;
  if (!fill && round_ends && x1 == x2 && y1 == y2 && width > 0) {
    const int32_t r = width / 2;
    return world_ellipse(x1, y1, r, r, 0);
  }
  return world_line(x1, y1, x2, y2, width, fill, round_ends);
}

// Writes "%s%d" (set letter, position + 1) with its lower-left corner at
// screen (x - 4, y - 6), in colour 7 for a record carrying the query mark.
void draw_label(int64_t x, int64_t y, int position, int flags);
