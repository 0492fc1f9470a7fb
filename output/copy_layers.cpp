// Copy and Copy NC: the merge of source layers into a destination layer.
#include "output/copy_layers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_records.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/instance_nodes.h"
#include "data/layer_paths.h"
#include "data/layer_release.h"
#include "data/layer_store.h"
#include "data/records.h"

const char* const TXT_NOTHING_COPIED = "Nothing copied";
const char* const TXT_MIXED_LISTS = "combining layers using different aperture lists";
const char* const TXT_TOOL_NOT_IN_RACK = "Tool T%02d is not in the drill rack";

namespace {

constexpr int NAME_STEM_MAX = 44;
// Copied coordinates stay within the range every coordinate entry keeps to,
// so that a displacement can neither wrap a coordinate nor make one of them
// read as the arc mark.
constexpr int64_t COORDINATE_LIMIT = INT32_MAX - 10000;
// Stops a walk over a damaged chain of blocks or copy nodes.
constexpr long WALK_GUARD = 1L << 24;

struct copy_layers_state {
  copy_choices choices[2] = {{1, 1}, {1, 0}};
  int (*break_pending)() = nullptr;
};
copy_layers_state copy_state;

// One source being copied.
struct copy_run {
  int destination = 0;
  int to_nc = 0;
  const uint8_t* source_set = nullptr;  // the source's list or rack
  int64_t dx = 0;
  int64_t dy = 0;
  long stored = 0;
};

int32_t shifted(int32_t v, int64_t by) {
  return static_cast<int32_t>(std::clamp<int64_t>(v + by, -COORDINATE_LIMIT, COORDINATE_LIMIT));
}

// The aperture position a copied record takes, or -1 when the record is not
// copied: its own aperture is invisible, or (Copy NC) the list gives it no
// drill tool.
int copied_position(const copy_run& run, int p) {
  const uint8_t* set = run.source_set;
  const bool inside = p < set_count(set);
  if (set_is_rack(set)) {
    if (inside && (rack_entry_at(set, p)[RKE_TYPE] & RACK_INVISIBLE)) return -1;
    return p;
  }
  if (!inside) return run.to_nc ? -1 : p;
  const uint8_t* entry = aperture_entry_at(set, p);
  if (entry[APE_TYPE] & APERTURE_INVISIBLE) return -1;
  if (!run.to_nc) return p;
  const int tool = get_i16(entry + APE_TOOL);
  return tool >= 1 && tool <= RACK_MAX ? tool - 1 : -1;
}

// Stores one live record (and, for an arc, its second half `second`) in the
// destination. True when stored.
bool store_copy(const copy_run& run, int kind, const uint8_t* r, const uint8_t* second, int p) {
  const int32_t x1 = get_i32(r + REC_X1);
  const int32_t y1 = get_i32(r + REC_Y1);
  if (kind == KIND_PADS)
    return store_record(run.destination, shifted(x1, run.dx), shifted(y1, run.dy), 0, 0, p,
                        KIND_PADS, 0, 0) != nullptr;
  const int32_t x2 = get_i32(r + REC_X2);
  const int32_t y2 = get_i32(r + REC_Y2);
  if (second) {
    return store_arc(run.destination, shifted(x1, run.dx), shifted(get_i32(second + REC_Y1), run.dy),
                     shifted(x2, run.dx), shifted(y2, run.dy),
                     shifted(get_i32(second + REC_X2), run.dx),
                     shifted(get_i32(second + REC_Y2), run.dy), p, second[REC_APERTURE] == 1, 0,
                     0) != nullptr;
  }
  return store_record(run.destination, shifted(x1, run.dx), shifted(y1, run.dy),
                      shifted(x2, run.dx), shifted(y2, run.dy), p, KIND_TRACES, 0, 0) != nullptr;
}

// Copies the live records of one chain of `source`. 1 done, 0 stopped by
// Ctrl Break, -1 stopped by a failed store (after "out of memory").
int copy_chain(copy_run& run, int source, int kind) {
  // Each block is taken whole before anything is stored: storing may page
  // the source's block out of its frame.
  static uint8_t block[RECORD_BLOCK_SIZE];
  const int size = record_kinds[kind].record_size;
  block_ref ref = layer_table[source].first_block[kind];
  for (long guard = 0; !block_is_null(ref) && guard < WALK_GUARD; ++guard) {
    std::memcpy(block, block_map(&ref, 0), RECORD_BLOCK_SIZE);
    const int n = std::clamp(block_count(block), 0, record_kinds[kind].per_block);
    for (int i = 0; i < n; ++i) {
      const uint8_t* r = block_record(block, kind, i);
      if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
      const uint8_t* second = nullptr;
      if (kind == KIND_TRACES) {
        if (is_arc_second_half(r)) continue;
        if (is_arc_first_half(r)) {
          // A first half without its second is no arc that could be drawn.
          if (i + 1 >= n) continue;
          second = r + size;
        }
      }
      const int p = copied_position(run, r[REC_APERTURE]);
      if (p < 0) continue;
      if (!store_copy(run, kind, r, second, p)) {
        message_error("%s", TXT_OUT_OF_MEMORY);
        return -1;
      }
      ++run.stored;
    }
    if (copy_state.break_pending && copy_state.break_pending()) return 0;
    ref = block_next(block);
  }
  return 1;
}

// The destination without copy nodes of its own takes a copy of each of the
// source's, with the same offsets.
void copy_copy_nodes(int source, int destination) {
  if (first_copy_node(destination)) return;
  long guard = 0;
  for (uint32_t r = first_copy_node(source); r && guard < WALK_GUARD; r = next_copy_node(r), ++guard) {
    const copy_node original = decode_copy_node(copy_node_image(r));
    const uint32_t fresh = copy_node_new();
    if (!fresh) return;
    copy_node node;
    node.offset_x = original.offset_x;
    node.offset_y = original.offset_y;
    encode_copy_node(node, copy_node_image(fresh));
    copy_node_append(destination, fresh);
  }
}

bool is_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

copy_choices& copy_remembered(int to_nc) { return copy_state.choices[to_nc ? 1 : 0]; }

int copy_default_destination() {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    if (!layer_holds_data(layer)) return layer;
  }
  return LAYER_COUNT - 1;
}

int copy_destination_check(long typed) {
  return typed >= 1 && typed <= LAYER_COUNT ? static_cast<int>(typed) : LAYER_COUNT;
}

std::string copy_destination_name(const std::string& source_name, int to_nc, int mixed) {
  std::string stem = source_name;
  size_t start = 0;
  for (size_t i = 0; i < stem.size(); ++i) {
    if (is_separator(stem[i])) start = i + 1;
  }
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot >= start) stem.resize(dot);
  if (stem.size() > NAME_STEM_MAX) stem.resize(NAME_STEM_MAX);
  return "(" + stem + "." + (to_nc ? "NC)" : mixed ? "MIX)" : "CPY)");
}

void copy_break_set_hook(int (*break_pending)()) { copy_state.break_pending = break_pending; }
int copy_break_hook_is_set() { return copy_state.break_pending ? 1 : 0; }

int ensure_rack_for_tools(int layer, int quiet, int units) {
  if (!layer_index_valid(layer)) return 1;
  const uint8_t* list = aperture_set(layer_table[layer].aperture_set);
  int highest = 0;
  if (list && !set_is_rack(list)) {
    for (int p = 0; p < set_count(list); ++p)
      highest = std::max(highest, static_cast<int>(get_i16(aperture_entry_at(list, p) + APE_TOOL)));
  }
  if (drill_rack() && drill_rack_count() >= highest) return 0;
  if (highest == 0) return 1;
  if (!quiet) message_error(TXT_TOOL_NOT_IN_RACK, highest);
  switch (drill_rack_grow(highest, units)) {
    case RACK_GROW_FULL:
      message_error("%s", TXT_RACK_FULL);
      return -1;
    case RACK_GROW_NO_MEMORY:
      message_error("%s", TXT_OUT_OF_MEMORY);
      return -1;
    default:
      return 0;
  }
}

long copy_layers_run(const bool sources_in[LAYER_COUNT], int destination, int pads, int traces,
                     int to_nc, int units) {
  if (!layer_index_valid(destination)) return -1;
  // Nothing is asked (and nothing released) for a copy of nothing.
  if (!pads && !traces) return -1;
  bool sources[LAYER_COUNT];
  std::copy(sources_in, sources_in + LAYER_COUNT, sources);
  layer_record& dest = layer_table[destination];
  bool merged_into = false;
  if (layer_holds_data(destination)) {
    if (sources[destination]) {
      merged_into = true;
    } else {
      const int answer = release_layer(destination);
      if (answer < 0) return -1;
      merged_into = answer == 0;
    }
  }
  sources[destination] = false;
  purge_deleted();
  merged_into = merged_into && layer_holds_data(destination);

  const int old_set = dest.aperture_set;
  copy_run run;
  run.destination = destination;
  run.to_nc = to_nc;
  int contributors = merged_into ? 1 : 0;
  int last_source = -1;
  bool stopped = false;
  bool told = false;  // the stop was explained by a message
  for (int s = 0; s < LAYER_COUNT && !stopped; ++s) {
    // A selected layer without data adds nothing and needs no set ("all").
    if (!sources[s] || !layer_holds_data(s)) continue;
    const layer_record& src = layer_table[s];
    const int set = src.aperture_set;
    if (!aperture_set(set)) {
      message_error("Aperture List %s is not loaded", aperture_set_letter(set));
      stopped = told = true;
      break;
    }
    if (to_nc) {
      if (set != RACK_SET && ensure_rack_for_tools(s, 0, units) < 0) {
        stopped = told = true;
        break;
      }
      if (dest.aperture_set != RACK_SET) {
        // The data already there keep their positions, now read in the rack.
        if (layer_holds_data(destination)) message_error("%s", TXT_MIXED_LISTS);
        dest.aperture_set = static_cast<int8_t>(RACK_SET);
      }
    } else if (set != dest.aperture_set) {
      if (!layer_holds_data(destination) && run.stored == 0)
        dest.aperture_set = static_cast<int8_t>(set);
      else
        message_error("%s", TXT_MIXED_LISTS);
    }
    run.source_set = aperture_set(set);
    run.dx = int64_t{src.offset_x} - dest.offset_x;
    run.dy = int64_t{src.offset_y} - dest.offset_y;
    const long before = run.stored;
    int went = traces ? copy_chain(run, s, KIND_TRACES) : 1;
    if (went == 1 && pads) went = copy_chain(run, s, KIND_PADS);
    stopped = went != 1;
    told = went < 0;
    if (run.stored > before) {
      ++contributors;
      last_source = s;
      copy_copy_nodes(s, destination);
    }
  }

  if (run.stored == 0) {
    dest.aperture_set = static_cast<int8_t>(old_set);
    if (!told) message_error("%s", TXT_NOTHING_COPIED);
    return -1;
  }
  layer_set_path(destination,
                 copy_destination_name(layer_file_name(last_source), to_nc, contributors > 1));
  dest.flags |= LAYER_SHOWN | LAYER_HOLDS_DATA;
  dest.edited = 3;
  dest.extents_stale = 1;
  recompute_extents(destination, 1);
  return stopped ? -1 : run.stored;
}

void copy_layers_reset() { copy_state = copy_layers_state{}; }
