// Rotate and mirror: every record of the layers enabled for editing is
// rewritten, after a first pass has made sure that no coordinate leaves the
// range.
#include <algorithm>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_margin.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/extents.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "viewer/edit_internal.h"
#include "viewer/edit_ops.h"
#include "viewer/render_context.h"

namespace {

struct point64 {
  int64_t x, y;
};

bool edited_layer(int layer) {
  const int both = LAYER_EDIT_ENABLED | LAYER_HOLDS_DATA;
  return (layer_table[layer].flags & both) == both;
}

bool in_range(const point64& p) {
  return p.x >= -EDIT_COORDINATE_LIMIT && p.x <= EDIT_COORDINATE_LIMIT &&
         p.y >= -EDIT_COORDINATE_LIMIT && p.y <= EDIT_COORDINATE_LIMIT;
}


// One point map of an edit, in the coordinates of one layer.
struct point_map {
  int rotate = 0;   // 1: rotation by (c, s) about (cx, cy)
  int c = 0, s = 0;
  int axis = 0;     // mirror: 0 X, 1 Y
  int64_t cx = 0, cy = 0;
  int64_t twice = 0;

  point64 operator()(int64_t x, int64_t y) const {
    if (rotate) {
      const int64_t dx = x - cx, dy = y - cy;
      return {c * dx + s * dy + cx, -s * dx + c * dy + cy};
    }
    if (axis == 0) return {twice - x, y};
    return {x, twice - y};
  }
};

// (c, s) of each rotation choice: "90 " turns counter-clockwise.
constexpr int ROTATION_C[3] = {0, -1, 0};
constexpr int ROTATION_S[3] = {-1, 0, 1};

point_map rotation_about(int choice, int64_t cx, int64_t cy) {
  point_map m;
  m.rotate = 1;
  m.c = ROTATION_C[choice];
  m.s = ROTATION_S[choice];
  m.cx = cx;
  m.cy = cy;
  return m;
}

point_map mirror_about(int axis, int64_t value) {
  point_map m;
  m.axis = axis;
  m.twice = 2 * value;
  return m;
}

point_map layer_map(const point_map& world, int layer) {
  const layer_record& l = layer_table[layer];
  point_map m = world;
  if (m.rotate) {
    m.cx -= l.offset_x;
    m.cy -= l.offset_y;
  } else {
    m.twice -= 2 * static_cast<int64_t>(m.axis == 0 ? l.offset_x : l.offset_y);
  }
  return m;
}

// Calls f(record, second half or null) for every record of the chain that
// carries coordinates: pads, plain traces and arc first halves (deleted ones
// too). A second half is reached through its first; a first half without
// its second (a damaged block) is left alone.
template <class F>
bool for_each_record(int layer, int kind, int for_write, F f) {
  block_ref ref = layer_table[layer].first_block[kind];
  while (!block_is_null(ref)) {
    auto* b = static_cast<uint8_t*>(block_map(&ref, for_write));
    if (!b) return true;
    const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
    for (int i = 0; i < n; ++i) {
      uint8_t* r = block_record(b, kind, i);
      if (kind == KIND_PADS) {
        if (!f(b, r, nullptr)) return false;
        continue;
      }
      if (is_arc_second_half(r)) continue;
      if (is_arc_first_half(r)) {
        if (i + 1 >= n) continue;
        if (!f(b, r, r + TRACE_RECORD_SIZE)) return false;
        continue;
      }
      if (!f(b, r, nullptr)) return false;
    }
    if (for_write) {
      // The records moved: the block's extents are those of its new records.
      const uint8_t* set = aperture_set(layer_table[layer].aperture_set);
      extents e;
      for (int i = 0; i < n; ++i) {
        const uint8_t* r = block_record(b, kind, i);
        if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
        if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
        widen_by_record(e, kind, r, i + 1 < n ? r + TRACE_RECORD_SIZE : nullptr,
                        aperture_margin(set, r[REC_APERTURE]));
      }
      set_block_extents(b, e);
    }
    ref = block_next(b);
  }
  return true;
}

// Visits the points of one record: pads (X, Y); plain traces both ends; an
// arc's centre (X1 of the first, Y1 of the second), start and end.
template <class F>
bool for_each_point(uint8_t* r, uint8_t* second, int kind, F f) {
  if (kind == KIND_PADS) return f(r, REC_X1, r, REC_Y1);
  if (second) {
    return f(r, REC_X1, second, REC_Y1) && f(r, REC_X2, r, REC_Y2) &&
           f(second, REC_X2, second, REC_Y2);
  }
  return f(r, REC_X1, r, REC_Y1) && f(r, REC_X2, r, REC_Y2);
}

// Whether every point of the layer stays within the limit.
bool layer_fits(int layer, const point_map& m) {
  for (int kind : {KIND_TRACES, KIND_PADS}) {
    const bool ok = for_each_record(layer, kind, 0, [&](uint8_t*, uint8_t* r, uint8_t* second) {
      return for_each_point(r, second, kind, [&](uint8_t* px, int ox, uint8_t* py, int oy) {
        return in_range(m(get_i32(px + ox), get_i32(py + oy)));
      });
    });
    if (!ok) return false;
  }
  return true;
}

// Rewrites the layer's records with the map; on +-90 the aperture
// positions follow their R90 partners, a mirror reverses arcs.
void rewrite_layer(int layer, const point_map& m, bool r90, bool reverse_arcs) {
  layer_record& l = layer_table[layer];
  const uint8_t* list = (r90 && l.aperture_set != RACK_SET) ? aperture_set(l.aperture_set) : nullptr;
  const int count = list ? set_count(list) : 0;
  for (int kind : {KIND_TRACES, KIND_PADS}) {
    for_each_record(layer, kind, 1, [&](uint8_t*, uint8_t* r, uint8_t* second) {
      for_each_point(r, second, kind, [&](uint8_t* px, int ox, uint8_t* py, int oy) {
        const point64 p = m(get_i32(px + ox), get_i32(py + oy));
        put_i32(px + ox, static_cast<int32_t>(p.x));
        put_i32(py + oy, static_cast<int32_t>(p.y));
        return true;
      });
      if (list && r[REC_APERTURE] < count) {
        const int partner = get_i16(aperture_entry_at(list, r[REC_APERTURE]) + APE_R90);
        if (partner >= 0 && partner < count) r[REC_APERTURE] = static_cast<uint8_t>(partner);
      }
      if (reverse_arcs && second) second[REC_APERTURE] = second[REC_APERTURE] == 0 ? 1 : 0;
      return true;
    });
  }
  l.extents_stale = 1;
}

world_box map_box(const world_box& b, const point_map& m) {
  const point64 a = m(b.x1, b.y1), c = m(b.x2, b.y2);
  return {add_clamped(a.x, 0), add_clamped(a.y, 0), add_clamped(c.x, 0), add_clamped(c.y, 0)};
}

// The whole edit: every affected layer checked first, then rewritten.
int transform_layers(const point_map& world, bool r90, bool reverse_arcs, const char* refusal) {
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (edited_layer(layer) && !layer_fits(layer, layer_map(world, layer))) {
      message_error(refusal, layer + 1);
      return -1;
    }
  }
  for (int layer = LAYER_COUNT - 1; layer >= 0; --layer) {
    if (edited_layer(layer)) rewrite_layer(layer, layer_map(world, layer), r90, reverse_arcs);
  }
  return 1;
}

}  // namespace

int rotate_layers(int choice) {
  if (choice < ROTATE_90 || choice > ROTATE_MINUS_90) return -1;
  edit_state_record& s = edit_state;
  const point_map world = rotation_about(choice, s.edit_centre_x, s.edit_centre_y);
  const bool quarter = choice != ROTATE_180;
  if (transform_layers(world, quarter, false,
                       "rotating would move data of layer %d beyond the coordinate range - "
                       "nothing rotated") < 0)
    return -1;
  if (quarter && s.marked_present) {
    s.marked_window = map_box(s.marked_window, world);
    s.saved_marked = s.marked_window;
  }
  return 1;
}

int rotate_apply(int choice, int32_t centre_x, int32_t centre_y) {
  edit_state_record& s = edit_state;
  const edit_state_record before = s;
  s.edit_centre_x = centre_x;
  s.edit_centre_y = centre_y;
  if (rotate_layers(choice) < 0) {
    s = before;
    return -1;
  }
  s.rotation_choice = static_cast<int16_t>(choice);
  s.last_edit = EDIT_ROTATE;
  edit_discard_captures();
  return 1;
}

int mirror_layers(int axis) {
  if (axis != 0 && axis != 1) return -1;
  edit_state_record& s = edit_state;
  const point_map world = mirror_about(axis, axis == 0 ? s.edit_centre_x : s.edit_centre_y);
  if (transform_layers(world, false, true,
                       "mirroring would move data of layer %d beyond the coordinate range - "
                       "nothing mirrored") < 0)
    return -1;
  if (s.marked_present) {
    s.marked_window = map_box(s.marked_window, world);
    s.saved_marked = s.marked_window;
  }
  return 1;
}

int mirror_apply(int axis, int32_t value) {
  edit_state_record& s = edit_state;
  const edit_state_record before = s;
  (axis == 0 ? s.edit_centre_x : s.edit_centre_y) = value;
  if (mirror_layers(axis) < 0) {
    s = before;
    return -1;
  }
  s.last_edit = axis == 0 ? EDIT_MIRROR_X : EDIT_MIRROR_Y;
  edit_discard_captures();
  return 1;
}
