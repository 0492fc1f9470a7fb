/*
 * Gives the output tests known global state, a way to fill it and a way to read it back as text.
 * SetUp and TearDown share one sequence of module resets, so nothing set by one test reaches the
 * next. The install helpers write binary images directly, entry by entry. The dump helpers start
 * from a layer's first block, map each block in turn and follow the link stored in it until a null
 * reference, so an empty chain gives an empty vector.
 */
#include "tests/output/output_fixture.h"

#include <cstdio>
#include <cstring>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_list.h"
#include "data/aperture_sets.h"
#include "data/drill_rack.h"
#include "data/far_table.h"
#include "data/heap.h"
#include "data/layer_paths.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "output/copy_layers.h"
#include "platform/byte_image.h"
#include "platform/ems.h"
#include "platform/memory.h"

namespace {
void reset_all() {
  aperture_lists_reset();
  drill_rack_reset();
  aperture_sets_reset();
  layer_table_reset();
  layer_store_reset();
  layer_paths_reset();
  far_table_reset();
  heap_reset();
  copy_layers_reset();
  messages_reset();
}
}  // namespace

void OutputTest::SetUp() {
  block_store_reset();
  memory_set_limit(0);
  ems_set_pool_pages(0);
  reset_all();
}

// Layer storage is released first, while the layer table and block store are still as the test
// left them; the resets follow.
void OutputTest::TearDown() {
  for (int l = 0; l < LAYER_COUNT; ++l) release_layer_storage(l);
  reset_all();
  block_store_reset();
  ems_reset();
}

// Builds the whole image, a header and then one entry per row, before handing it to the aperture
// list module; it is not freed here. A failed ASSERT leaves only this function, so the calling
// test would run on without the list.
void install_list(int set, const std::vector<list_row>& rows, const char* name) {
  const int n = static_cast<int>(rows.size());
  auto* image = static_cast<uint8_t*>(alloc_memory(static_cast<size_t>(aperture_list_bytes(n))));
  ASSERT_NE(image, nullptr);
  encode_set_header({APERTURE_LIST_VERSION, static_cast<int16_t>(n), 1, 0}, image);
  for (int p = 0; p < n; ++p) {
    aperture_entry e;
    // Invisibility is a flag bit sharing the byte with the type.
    e.type_byte = static_cast<uint8_t>(rows[p].type | (rows[p].invisible ? APERTURE_INVISIBLE : 0));
    e.code = static_cast<int16_t>(rows[p].code);
    e.tool = static_cast<int16_t>(rows[p].tool);
    e.r90 = static_cast<int16_t>(p);
    e.set_x(rows[p].x);
    e.set_y(rows[p].y);
    encode_aperture_entry(e, aperture_entry_at(image, p));
  }
  install_aperture_list(set, image);
  set_aperture_list_name(set, name);
}

void install_rack(const std::vector<int32_t>& diameters, const char* name) {
  ASSERT_EQ(create_drill_rack(static_cast<int>(diameters.size()), 1), 1);
  for (size_t p = 0; p < diameters.size(); ++p) {
    put_i32(rack_entry_at(drill_rack(), static_cast<int>(p)) + RKE_DIAMETER, diameters[p]);
  }
  drill_rack()[SET_STATUS] = 0;
  drill_rack_set_name(name);
}

// Offsets are held in 64 bits, so adding them to a stored coordinate cannot wrap at 32 bits.
std::vector<std::string> absolute_items(int layer, int kind) {
  std::vector<std::string> out;
  const int64_t ox = layer_table[layer].offset_x;
  const int64_t oy = layer_table[layer].offset_y;
  block_ref ref = layer_table[layer].first_block[kind];
  char line[240];
  while (!block_is_null(ref)) {
    auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    const int n = block_count(b);
    for (int i = 0; i < n; ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (r[REC_FLAGS] & (REC_DELETED | REC_SUPPRESSED)) continue;
      if (kind == KIND_PADS) {
        pad_record p = decode_pad(r);
        std::snprintf(line, sizeof line, "pad %d %lld %lld", p.aperture,
                      static_cast<long long>(p.x + ox), static_cast<long long>(p.y + oy));
      } else if (is_arc_second_half(r)) {
        // The line written for the first half already covers this record.
        continue;
      } else if (is_arc_first_half(r)) {
        EXPECT_LT(i + 1, n) << "an arc's halves share a block";
        trace_record t = decode_trace(r);
        trace_record e = decode_trace(r + TRACE_RECORD_SIZE);
        // An arc is spread over two records: centre X is x1 of the first, centre Y is y1 of the
        // second. The start is the first's x2, y2 and the end the second's x2, y2. The second's
        // aperture field holds the direction, 1 for clockwise, so the position comes from the
        // first.
        std::snprintf(line, sizeof line, "arc %d %lld %lld %lld %lld %lld %lld %s", t.aperture,
                      static_cast<long long>(t.x1 + ox), static_cast<long long>(e.y1 + oy),
                      static_cast<long long>(t.x2 + ox), static_cast<long long>(t.y2 + oy),
                      static_cast<long long>(e.x2 + ox), static_cast<long long>(e.y2 + oy),
                      e.aperture == 1 ? "cw" : "ccw");
      } else {
        trace_record t = decode_trace(r);
        std::snprintf(line, sizeof line, "trace %d %lld %lld %lld %lld", t.aperture,
                      static_cast<long long>(t.x1 + ox), static_cast<long long>(t.y1 + oy),
                      static_cast<long long>(t.x2 + ox), static_cast<long long>(t.y2 + oy));
      }
      out.push_back(line);
    }
    ref = block_next(b);
  }
  return out;
}

std::vector<std::string> absolute_items(int layer) {
  std::vector<std::string> out = absolute_items(layer, KIND_TRACES);
  std::vector<std::string> pads = absolute_items(layer, KIND_PADS);
  out.insert(out.end(), pads.begin(), pads.end());
  return out;
}

// Unlike absolute_items, this skips no deleted or suppressed records, adds no offset and gives
// each half of an arc its own line.
std::vector<std::string> stored_records(int layer, int kind) {
  std::vector<std::string> out;
  block_ref ref = layer_table[layer].first_block[kind];
  char line[200];
  while (!block_is_null(ref)) {
    auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    for (int i = 0; i < block_count(b); ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (kind == KIND_PADS) {
        std::snprintf(line, sizeof line, "%02X %d %d %d", r[0], r[1], get_i32(r + REC_X1),
                      get_i32(r + REC_Y1));
      } else {
        std::snprintf(line, sizeof line, "%02X %d %d %d %d %d", r[0], r[1], get_i32(r + REC_X1),
                      get_i32(r + REC_Y1), get_i32(r + REC_X2), get_i32(r + REC_Y2));
      }
      out.push_back(line);
    }
    ref = block_next(b);
  }
  return out;
}
