// Nearest pad centre, trace end point or copy origin.
#include "viewer/nearest.h"

#include <algorithm>
#include <cmath>

#include "core/block_store.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "gfx/view_navigation.h"
#include "gfx/world_window.h"
#include "viewer/edit_state.h"
#include "viewer/item_apertures.h"
#include "viewer/render_context.h"

namespace {

// The unsigned value of -20,002: farther than anything in the 32-bit plane.
constexpr int64_t NO_DISTANCE = 4294947294LL;

// One search carries this through every layer. The point is rewritten for each layer by taking off
// its offset, so records can be compared as stored, while the best candidate stays and has to be
// beaten by the layers that follow.
struct search {
  int64_t cx, cy;  // the point, relative to the layer being searched
  nearest_result best;
};

// The root is cut to whole units, so near candidates can tie: differences of 1 and 1 give 1.41,
// stored as 1, the same as 1 and 0.
int64_t distance_of(const search& s, int64_t x, int64_t y) {
  const double dx = static_cast<double>(x - s.cx);
  const double dy = static_cast<double>(y - s.cy);
  return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

void offer(search& s, int layer, int kind, int64_t x, int64_t y) {
  const int64_t d = distance_of(s, x, y);
  if (d >= s.best.distance) return;
  const layer_record& l = layer_table[layer];
  s.best.found = 1;
  s.best.distance = d;
  s.best.layer = layer;
  s.best.kind = kind;
  // The candidate was measured relative to its layer but is reported in world coordinates, so the
  // layer offset goes back on here.
  s.best.x = add_clamped(x, l.offset_x);
  s.best.y = add_clamped(y, l.offset_y);
}

// Gap between a value and a range, 0 inside it: for 10 to 20, the value 7 gives 3 and 25 gives 5.
int64_t range_distance(int64_t v, int64_t lo, int64_t hi) {
  if (v < lo) return lo - v;
  if (v > hi) return v - hi;
  return 0;
}

void search_chain(search& s, int layer, int kind) {
  const layer_apertures set(layer);
  block_ref ref = layer_table[layer].first_block[kind];
  while (!block_is_null(ref)) {
    const auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    if (!b) return;
    const block_ref next = block_next(b);
    const extents e = block_extents(b);
    // The gap along one axis is never more than the straight distance. With a best of 5, a block
    // starting 8 to the right cannot hold anything nearer and its records are not read.
    if (range_distance(s.cx, e.min_x, e.max_x) > s.best.distance ||
        range_distance(s.cy, e.min_y, e.max_y) > s.best.distance) {
      ref = next;
      continue;
    }
    // The stored count is held to the block's capacity, so a damaged header cannot lead the loop
    // past the block.
    const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
    for (int i = 0; i < n; ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
      if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
      if (!set.visible(r[REC_APERTURE])) continue;
      if (kind == KIND_PADS) {
        offer(s, layer, kind, get_i32(r + REC_X1), get_i32(r + REC_Y1));
      } else if (is_arc_first_half(r)) {
        // The end point is in the record behind; a first half in last place has none to read.
        if (i + 1 >= n) continue;
        const uint8_t* second = r + TRACE_RECORD_SIZE;
        // An arc offers the second point of each half, which are its start and its end.
        offer(s, layer, kind, get_i32(r + REC_X2), get_i32(r + REC_Y2));
        offer(s, layer, kind, get_i32(second + REC_X2), get_i32(second + REC_Y2));
      } else {
        offer(s, layer, kind, get_i32(r + REC_X1), get_i32(r + REC_Y1));
        offer(s, layer, kind, get_i32(r + REC_X2), get_i32(r + REC_Y2));
      }
    }
    ref = next;
  }
}

void search_copies(search& s, int layer) {
  const layer_record& l = layer_table[layer];
  // Copy origins relative to the layer: its own data at 0, 0.
  if (!(l.node.flags & REC_DELETED)) offer(s, layer, KIND_PADS, 0, 0);
  for (uint32_t ref = first_copy_node(layer); ref; ref = next_copy_node(ref)) {
    const uint8_t* node = copy_node_image(ref);
    if (!node || (node[CN_FLAGS] & REC_DELETED)) continue;
    const copy_node c = decode_copy_node(node);
    offer(s, layer, KIND_PADS, c.offset_x, c.offset_y);
  }
}

}  // namespace

nearest_result find_nearest(int32_t x, int32_t y, int mode) {
  search s;
  // The default distance of 0 would turn every candidate away, as offer() takes smaller distances
  // only.
  s.best.distance = NO_DISTANCE;
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (!layer_shown_with_data(layer)) continue;
    const layer_record& l = layer_table[layer];
    s.cx = int64_t{x} - l.offset_x;
    s.cy = int64_t{y} - l.offset_y;
    if (mode == EDIT_COPIES) {
      search_copies(s, layer);
      continue;
    }
    // This comes before the chains are walked because search_chain skips blocks by their stored
    // extents.
    if (l.extents_stale) recompute_extents(layer, 0);
    search_chain(s, layer, KIND_TRACES);
    search_chain(s, layer, KIND_PADS);
  }
  if (!s.best.found) s.best.distance = 0;
  return s.best;
}

// Only the cursor's world position is set here; nearest_command works out the screen position.
// When nothing is found, neither the cursor nor the remembered item changes.
int nearest() {
  view_state_record& v = view_state;
  const nearest_result r = find_nearest(v.cursor_x, v.cursor_y, edit_state.editing_mode);
  if (!r.found) return -1;
  edit_state.nearest_x = r.x;
  edit_state.nearest_y = r.y;
  edit_state.nearest_valid = 1;
  v.cursor_x = r.x;
  v.cursor_y = r.y;
  const world_window_record& w = world_window;
  if (r.x >= w.wx_min && r.x <= w.wx_max && r.y >= w.wy_min && r.y <= w.wy_max) return 0;
  v.view_cx = r.x;
  v.view_cy = r.y;
  view_apply();
  return 1;
}
