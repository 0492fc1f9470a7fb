// Marking items under the cursor or in a window, and removing marks.
#include "viewer/mark_items.h"

#include <algorithm>
#include <cmath>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/world_window.h"
#include "viewer/item_apertures.h"
#include "viewer/render_context.h"

namespace {

// Finds the pads, traces and copies that a point or window reaches and flags them with the query
// mark. A query first drops the old marks, turns the cursor or the dragged window into a
// query_area, and shifts that box into each shown layer's data coordinates to test the items
// there. Flags are kept at three levels, record, block and layer summary, and marking sets all
// three so that clearing can skip blocks without marks. The totals and the marked window end up in
// edit_state, which other viewer code reads.
constexpr double PI = 3.14159265358979323846;
constexpr int END_BITS = REC_QUERY_START | REC_QUERY_END;
// A trace's result: start in the box, end in the box, both or crossing.
constexpr int HIT_START = REC_QUERIED | REC_QUERY_START;
constexpr int HIT_END = REC_QUERIED | REC_QUERY_END;
// Equal to the start and end results combined, so a trace that only crosses the box cannot be told
// from one with both ends in it.
constexpr int HIT_CROSS = HIT_START | HIT_END;

// A box in data coordinates, wide enough to be moved by any offset.
struct box64 {
  int64_t min_x, min_y, max_x, max_y;
};

// Subtracts the layer offset from the box once, so that records can be compared as stored. A point
// at x = 1000 with a pixel of 10 and an offset of 300 gives 690 to 710.
box64 data_box(const query_area& a, int32_t offset_x, int32_t offset_y) {
  box64 b;
  if (a.window) {
    b = {std::min(a.box.x1, a.box.x2), std::min(a.box.y1, a.box.y2),
         std::max(a.box.x1, a.box.x2), std::max(a.box.y1, a.box.y2)};
  } else {
    b = {int64_t{a.box.x1} - a.pixel_x, int64_t{a.box.y1} - a.pixel_y,
         int64_t{a.box.x1} + a.pixel_x, int64_t{a.box.y1} + a.pixel_y};
  }
  b.min_x -= offset_x;
  b.max_x -= offset_x;
  b.min_y -= offset_y;
  b.max_y -= offset_y;
  return b;
}

bool inside(const box64& b, int64_t x, int64_t y) {
  return x >= b.min_x && x <= b.max_x && y >= b.min_y && y <= b.max_y;
}

// One bit for each side the point lies beyond. If two points share a bit, the line between them
// cannot reach the box; 0 means inside or on the edge.
int outcode(const box64& b, int64_t x, int64_t y) {
  int c = 0;
  if (y > b.max_y) c |= 1;
  if (y < b.min_y) c |= 2;
  if (x > b.max_x) c |= 4;
  if (x < b.min_x) c |= 8;
  return c;
}

// Distance from v to the range lo..hi (0 inside it).
int64_t range_distance(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0;
}

bool pad_hit(const box64& q, int32_t x, int32_t y, int type, const aperture_margins& m) {
  // The bounding box decides first, and for the shapes in the first case group it is the whole
  // test.
  if (int64_t{x} + m.max_x < q.min_x || int64_t{x} + m.min_x > q.max_x ||
      int64_t{y} + m.max_y < q.min_y || int64_t{y} + m.min_y > q.max_y)
    return false;
  switch (type) {
    case APT_SQUARE:
    case APT_RECTANGLE:
    case APT_OBLONG:
    case APT_CUSTOM:
    case APT_CSTM_THRM:
      return true;
    case APT_DRAW:
    case APT_ROUND:
    case APT_OCTAGON:
    case APT_ANNULUS:
    case APT_THERMAL:
    case APT_TARGET:
    case APT_SLIT:
    case APT_DRILL: {
      // These shapes count as a circle of radius max_x, measured to the nearest point of the box.
      // A pad at (0, 0) with max_x 50 and a box starting at (40, 40) overlap by bounding box, but
      // the distance 56 is over 50, so it is missed.
      const double dx = static_cast<double>(range_distance(x, q.min_x, q.max_x));
      const double dy = static_cast<double>(range_distance(y, q.min_y, q.max_y));
      return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) <= m.max_x;
    }
    default:
      return false;
  }
}

// A plain trace against the box enlarged by its half-width: 0 missed, else
// the result bits.
int segment_hit(const box64& q, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  int c1 = outcode(q, x1, y1);
  int c2 = outcode(q, x2, y2);
  int result = 0;
  if (c1 == 0) result |= HIT_START;
  if (c2 == 0) result |= HIT_END;
  if (result) return result;
  // Both ends are outside from here on. Each step clips one end, then the swap turns to the other;
  // the limit ends the loop even if truncated intersections never settle. For a box of 0 to 10 and
  // a line from (-5, 5) to (15, 5), the first step moves the start to (0, 5), which is inside: a
  // crossing.
  for (int steps = 0; steps < 8; ++steps) {
    // This also protects the divisions below: with no shared bit, the other end is not beyond the
    // same edge, so the difference divided by cannot be zero.
    if (c1 & c2) return 0;
    // Move the outside end point c1 onto the edge it lies beyond.
    int64_t x = 0, y = 0;
    if (c1 & 1) {
      y = q.max_y;
      x = x1 + static_cast<int64_t>(static_cast<double>(x2 - x1) * static_cast<double>(y - y1) /
                                    static_cast<double>(y2 - y1));
    } else if (c1 & 2) {
      y = q.min_y;
      x = x1 + static_cast<int64_t>(static_cast<double>(x2 - x1) * static_cast<double>(y - y1) /
                                    static_cast<double>(y2 - y1));
    } else if (c1 & 4) {
      x = q.max_x;
      y = y1 + static_cast<int64_t>(static_cast<double>(y2 - y1) * static_cast<double>(x - x1) /
                                    static_cast<double>(x2 - x1));
    } else {
      x = q.min_x;
      y = y1 + static_cast<int64_t>(static_cast<double>(y2 - y1) * static_cast<double>(x - x1) /
                                    static_cast<double>(x2 - x1));
    }
    x1 = x;
    y1 = y;
    c1 = outcode(q, x1, y1);
    if (c1 == 0) return HIT_CROSS;
    if (c2 != 0) std::swap(c1, c2), std::swap(x1, x2), std::swap(y1, y2);
  }
  return 0;
}

// Brings the result of atan2 into 0 to 2 PI, which on_sweep needs to correct a difference with a
// single turn.
double angle_of(double dx, double dy) {
  double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * PI : a;
}

// Whether the point at angle `a` lies on the counter-clockwise sweep from
// angle a0 through `sweep`.
bool on_sweep(double a, double a0, double sweep) {
  // A start at 350 degrees with a sweep of 20 holds the point at 5 degrees: 5 - 350 + 360 = 15.
  // The small tolerance keeps points at the very end of the sweep from being lost to rounding.
  double d = a - a0;
  if (d < 0) d += 2 * PI;
  return d <= sweep + 1e-12;
}

// An arc whose end points lie outside the enlarged box: crossed when the
// circle meets a side of the box on the arc's sweep.
int arc_hit(const box64& q, int64_t cx, int64_t cy, int64_t sx, int64_t sy, int64_t ex,
            int64_t ey, bool clockwise) {
  int result = 0;
  if (inside(q, sx, sy)) result |= HIT_START;
  if (inside(q, ex, ey)) result |= HIT_END;
  if (result) return result;
  const double r = std::hypot(static_cast<double>(sx - cx), static_cast<double>(sy - cy));
  // The counter-clockwise sweep: a clockwise arc runs from its end to its start.
  int64_t from_x = sx, from_y = sy, to_x = ex, to_y = ey;
  if (clockwise) std::swap(from_x, to_x), std::swap(from_y, to_y);
  const double a0 = angle_of(static_cast<double>(from_x - cx), static_cast<double>(from_y - cy));
  // Equal start and end points mean a full circle, which the angle difference could not express.
  double sweep = 2 * PI;
  if (sx != ex || sy != ey) {
    sweep = angle_of(static_cast<double>(to_x - cx), static_cast<double>(to_y - cy)) - a0;
    if (sweep <= 0) sweep += 2 * PI;
  }
  const double fcx = static_cast<double>(cx), fcy = static_cast<double>(cy);
  const double sides_x[2] = {static_cast<double>(q.min_x), static_cast<double>(q.max_x)};
  const double sides_y[2] = {static_cast<double>(q.min_y), static_cast<double>(q.max_y)};
  // With both ends outside, the arc can get into the box only through a side. Each side's line is
  // cut with the circle, and a cut counts when it lies within the side and on the sweep.
  for (double x : sides_x) {
    const double d = x - fcx;
    if (std::fabs(d) > r) continue;
    const double t = std::sqrt(r * r - d * d);
    for (double y : {fcy + t, fcy - t}) {
      if (y >= sides_y[0] && y <= sides_y[1] && on_sweep(angle_of(d, y - fcy), a0, sweep))
        return HIT_CROSS;
    }
  }
  for (double y : sides_y) {
    const double d = y - fcy;
    if (std::fabs(d) > r) continue;
    const double t = std::sqrt(r * r - d * d);
    for (double x : {fcx + t, fcx - t}) {
      if (x >= sides_x[0] && x <= sides_x[1] && on_sweep(angle_of(x - fcx, d), a0, sweep))
        return HIT_CROSS;
    }
  }
  return 0;
}

// Growing the box by the half-width lets the trace be tested as a bare centre line.
box64 enlarged(const box64& q, int64_t h) { return {q.min_x - h, q.min_y - h, q.max_x + h, q.max_y + h}; }

// The result bits of a trace record (0: missed), `second` its arc half.
int trace_hit(const box64& q, const uint8_t* r, const uint8_t* second, int64_t h) {
  const box64 e = enlarged(q, h);
  if (is_arc_first_half(r)) {
    // The arc's data is spread over both halves: centre x and the start point in the first, centre
    // y, the end point and the direction in the second.
    return arc_hit(e, get_i32(r + REC_X1), get_i32(second + REC_Y1), get_i32(r + REC_X2),
                   get_i32(r + REC_Y2), get_i32(second + REC_X2), get_i32(second + REC_Y2),
                   second[REC_APERTURE] == 1);
  }
  return segment_hit(e, get_i32(r + REC_X1), get_i32(r + REC_Y1), get_i32(r + REC_X2),
                     get_i32(r + REC_Y2));
}

// Covers the layer's own node, the summary of all its nodes and each copy node, so the summary
// never claims a mark that is gone.
void clear_node_flags(int layer, int bits) {
  layer_record& l = layer_table[layer];
  l.node.flags = static_cast<uint8_t>(l.node.flags & ~bits);
  l.node_flags = static_cast<uint8_t>(l.node_flags & ~bits);
  for (uint32_t ref = first_copy_node(layer); ref; ref = next_copy_node(ref)) {
    uint8_t* node = copy_node_image(ref);
    if (node) node[CN_FLAGS] = static_cast<uint8_t>(node[CN_FLAGS] & ~bits);
  }
}


}  // namespace

query_area point_query(int32_t x, int32_t y) {
  query_area a;
  a.box = {x, y, x, y};
  // The scale is pixels per world unit, so 0.4 gives 2.5, truncated to 2. A scale of zero or less
  // keeps the default of 1. The y scale may be negative, hence the absolute value below.
  if (world_window.x_scale > 0) a.pixel_x = add_clamped(static_cast<int64_t>(1.0 / world_window.x_scale), 0);
  if (world_window.y_scale != 0)
    a.pixel_y = add_clamped(static_cast<int64_t>(1.0 / std::fabs(world_window.y_scale)), 0);
  return a;
}

// Goes through point_query for the pixel sizes, which a window still needs when ball_and_stick
// sets the trace width.
query_area window_query(const world_box& box) {
  query_area a = point_query(box.x1, box.y1);
  a.window = 1;
  a.box = box;
  return a;
}

void set_editing_mode(int mode) {
  edit_state.editing_mode = static_cast<int16_t>(mode);
  // The record store keeps its own copies switch; recount_marked_layers reads that one while
  // query_mark reads the mode, so both must change together.
  set_editing_copies(mode == EDIT_COPIES);
}

void clear_record_flags(int layer, int kind, int bits) {
  if (!layer_index_valid(layer) || kind < 0 || kind >= KIND_COUNT) return;
  layer_record& l = layer_table[layer];
  l.kind_flags[kind] = static_cast<uint16_t>(l.kind_flags[kind] & ~bits);
  if (bits & REC_SELECTED) {
    l.first_marked[kind] = block_ref{};
    l.last_marked[kind] = block_ref{};
  }
  block_ref ref = l.first_block[kind];
  while (!block_is_null(ref)) {
    auto* b = static_cast<uint8_t*>(block_map(&ref, 0));
    if (!b) return;
    // Relies on the block flags holding every bit set on a record inside, as mark_layer keeps
    // them; a bit set on a record alone would survive here.
    if (b[BH_FLAGS] & bits) {
      block_mark_dirty(&ref);
      b[BH_FLAGS] = static_cast<uint8_t>(b[BH_FLAGS] & ~bits);
      // Clamped so that a bad count cannot lead past the end of the block.
      const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
      for (int i = 0; i < n; ++i) {
        uint8_t* r = block_record(b, kind, i);
        r[REC_FLAGS] = static_cast<uint8_t>(r[REC_FLAGS] & ~bits);
      }
    }
    ref = block_next(b);
  }
}

void clear_marks() {
  // Runs over hidden layers too, since they may have been shown when they were marked.
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    for (int kind = 0; kind < KIND_COUNT; ++kind)
      clear_record_flags(layer, kind, REC_QUERIED | END_BITS);
    clear_node_flags(layer, REC_QUERIED);
  }
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    clear_marked_records(kind, REC_QUERIED);
    edit_state.queried_layers[kind] = 0;
  }
  edit_state.nearest_valid = 0;
}

long mark_layer(int layer, int kind, int set_bits, const query_area& area) {
  if (!layer_index_valid(layer) || kind < 0 || kind >= KIND_COUNT) return 0;
  if (!layer_shown_with_data(layer)) return 0;
  layer_record& l = layer_table[layer];
  const layer_apertures set(layer);
  const box64 q = data_box(area, l.offset_x, l.offset_y);
  // Bits replaced on a hit. For the query mark the old end bits go as well, so a trace marked
  // before by its start and now by its end keeps only the new end bit; other flags stay.
  const int drop = set_bits | ((set_bits & REC_QUERIED) ? END_BITS : 0);
  long count = 0;
  block_ref ref = l.first_block[kind];
  while (!block_is_null(ref)) {
    auto* b = static_cast<uint8_t*>(block_map(&ref, 0));
    if (!b) break;
    const block_ref next = block_next(b);
    const extents e = block_extents(b);
    // Blocks whose extents miss the box are passed over without reading their records.
    if (e.max_x < q.min_x || e.min_x > q.max_x || e.max_y < q.min_y || e.min_y > q.max_y) {
      ref = next;
      continue;
    }
    const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
    bool written = false;
    for (int i = 0; i < n; ++i) {
      uint8_t* r = block_record(b, kind, i);
      if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
      const int position = r[REC_APERTURE];
      int result = 0;
      if (kind == KIND_PADS) {
        if (!set.visible(position)) continue;
        const aperture_margins& m = aperture_margin(set.image, position);
        if (pad_hit(q, get_i32(r + REC_X1), get_i32(r + REC_Y1), set.type(position), m))
          result = set_bits;
      } else {
        // An arc takes two neighbouring records. It is tested, flagged and counted once, at its
        // first half, and the check below ensures that the second half is inside the block before
        // it is read.
        if (is_arc_second_half(r)) continue;
        const bool arc = is_arc_first_half(r);
        if (arc && i + 1 >= n) continue;  // a damaged arc without its second half
        if (!set.visible(position)) continue;
        const aperture_margins& m = aperture_margin(set.image, position);
        const int64_t h = area.ball_and_stick ? area.pixel_x : m.max_x;
        const int bits = trace_hit(q, r, arc ? r + TRACE_RECORD_SIZE : nullptr, h);
        // End bits belong to the query mark only; with other set_bits a hit trace gets just those.
        if (bits) result = set_bits | ((set_bits & REC_QUERIED) ? (bits & END_BITS) : 0);
      }
      if (!result) continue;
      // The block is reported as changed once, before its first record is altered; blocks without
      // hits are not written.
      if (!written) {
        block_mark_dirty(&ref);
        written = true;
      }
      // Record, block and kind summary must be updated together, because clear_record_flags and
      // recount_marked_layers trust the upper two.
      r[REC_FLAGS] = static_cast<uint8_t>((r[REC_FLAGS] & ~drop) | result);
      b[BH_FLAGS] = static_cast<uint8_t>(b[BH_FLAGS] | result);
      l.kind_flags[kind] = static_cast<uint16_t>(l.kind_flags[kind] | result);
      ++count;
    }
    ref = next;
  }
  return count;
}

long mark_copies(int layer, int set_bits, const query_area& area) {
  if (!layer_index_valid(layer) || !layer_shown_with_data(layer)) return 0;
  layer_record& l = layer_table[layer];
  // No offset is taken off here: the layer offset is part of each node's position and is added to
  // the point instead.
  const box64 q = data_box(area, 0, 0);
  long count = 0;
  if (!(l.node.flags & REC_DELETED) && inside(q, l.offset_x, l.offset_y)) {
    l.node.flags = static_cast<uint8_t>(l.node.flags | set_bits);
    l.node_flags = static_cast<uint8_t>(l.node_flags | set_bits);
    ++count;
  }
  for (uint32_t ref = first_copy_node(layer); ref; ref = next_copy_node(ref)) {
    uint8_t* node = copy_node_image(ref);
    if (!node || (node[CN_FLAGS] & REC_DELETED)) continue;
    const copy_node c = decode_copy_node(node);
    if (!inside(q, int64_t{l.offset_x} + c.offset_x, int64_t{l.offset_y} + c.offset_y)) continue;
    node[CN_FLAGS] = static_cast<uint8_t>(node[CN_FLAGS] | set_bits);
    l.node_flags = static_cast<uint8_t>(l.node_flags | set_bits);
    ++count;
  }
  return count;
}

void mark_window_ready(const world_box& box) {
  edit_state.dragged_window = box;
  edit_state.marking_state = MARK_WINDOW_READY;
}

long query_mark(int32_t cursor_x, int32_t cursor_y) {
  edit_state_record& s = edit_state;
  clear_marks();
  help_line("%s", TXT_WORKING);
  // A window that has already marked something is used up, so this query works at the cursor. A
  // window dragged since then has overwritten the state and does not come here.
  if (s.marking_state & MARK_WINDOW_MARKED) {
    s.marking_state = 0;
    s.marked_present = 0;
  }
  const bool window = s.marking_state == MARK_WINDOW_READY;
  query_area area;
  if (window) {
    area = window_query(s.dragged_window);
    s.query_window = s.dragged_window;
  } else {
    area = point_query(cursor_x, cursor_y);
    s.dragged_window = area.box;
    s.query_window = area.box;
  }
  const int mode = s.editing_mode;
  long marked[KIND_COUNT] = {};
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (!layer_holds_data(layer)) continue;
    const bool shown = (layer_table[layer].flags & LAYER_SHOWN) != 0;
    // Copies have no kind of their own and are counted as pads, so this mode leaves the trace
    // count at zero.
    if (mode == EDIT_COPIES) {
      if (shown) marked[KIND_PADS] += mark_copies(layer, REC_QUERIED, area);
      continue;
    }
    for (int kind : {KIND_TRACES, KIND_PADS}) {
      if (shown && (mode == kind || mode == EDIT_BOTH))
        marked[kind] += mark_layer(layer, kind, REC_QUERIED, area);
      else
        clear_record_flags(layer, kind, REC_QUERIED | END_BITS);
    }
  }
  // clear_marks has zeroed these counters, so adding gives exactly this query's totals.
  for (int kind = 0; kind < KIND_COUNT; ++kind) add_marked_records(kind, REC_QUERIED, marked[kind]);
  const long total = marked[KIND_PADS] + marked[KIND_TRACES];
  // Only a window that hit something becomes the marked window. After a miss the state stays
  // ready, and the next query tries the same window again.
  if (window && total) {
    s.marking_state = static_cast<int16_t>(s.marking_state | MARK_WINDOW_MARKED);
    s.marked_present = MARK_WINDOW_MARKED;
    s.marked_window = s.dragged_window;
    // undo_edit takes this copy to restore the marked window when it undoes a rotation.
    s.saved_marked = s.dragged_window;
  }
  // Must follow the marking, as it counts from the layer summaries that the marking has just set.
  recount_marked_layers();
  if (!total) message_error("Nothing marked");
  return total;
}

long query_marked(int kind) { return marked_record_count(kind, REC_QUERIED); }

void recount_marked_layers() {
  for (int kind = 0; kind < KIND_COUNT; ++kind) {
    int32_t selected = 0, queried = 0;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
      const layer_record& l = layer_table[layer];
      // While copies are edited, the marks sit on the nodes, so the pad count is taken from the
      // node summary. Each layer adds at most one, however many items it has marked.
      const int summary = (kind == KIND_PADS && editing_copies()) ? l.node_flags : l.kind_flags[kind];
      selected += (summary & REC_SELECTED) != 0;
      queried += (summary & REC_QUERIED) != 0;
    }
    edit_state.selected_layers[kind] = selected;
    edit_state.queried_layers[kind] = queried;
  }
}
