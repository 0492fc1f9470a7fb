// The text dump of the stored records.
#include "apps/motarnex-batch/record_dump.h"

#include "data/layer_table.h"
#include "data/records.h"
#include "core/block_store.h"

namespace {

void dump_chain(FILE* out, int layer, int kind) {
  // Walks one layer's chain for one record kind, block by block, until a null reference; an empty
  // chain prints nothing.
  block_ref ref = layer_table[layer].first_block[kind];
  while (!block_is_null(ref)) {
    auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    if (!b) return;
    int n = block_count(b);
    for (int i = 0; i < n; ++i) {
      const uint8_t* r = block_record(b, kind, i);
      if (kind == KIND_PADS) {
        pad_record p = decode_pad(r);
        std::fprintf(out, "L%d pad %02X %d %d %d\n", layer + 1, p.flags, p.aperture, p.x, p.y);
        continue;
      }
      trace_record t = decode_trace(r);
      if (is_arc_second_half(r)) continue;
      // An arc takes two neighbouring records and prints as one line; the bound keeps the look
      // ahead inside this block.
      if (is_arc_first_half(r) && i + 1 < n) {
        trace_record e = decode_trace(block_record(b, kind, i + 1));
        // The centre is split across the halves, x in t.x1 and y in e.y1; the second half's
        // aperture field holds the direction.
        std::fprintf(out, "L%d arc %02X %d %d %d %d %d %d %d %s\n", layer + 1, t.flags,
                     t.aperture, t.x1, e.y1, t.x2, t.y2, e.x2, e.y2,
                     e.aperture == 1 ? "cw" : "ccw");
        continue;
      }
      std::fprintf(out, "L%d trace %02X %d %d %d %d %d\n", layer + 1, t.flags, t.aperture, t.x1,
                   t.y1, t.x2, t.y2);
    }
    ref = block_next(b);
  }
}

}  // namespace

int dump_records(FILE* out) {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    const layer_record& l = layer_table[layer];
    // Coordinates are printed as stored, without adding this offset.
    if (l.offset_x != 0 || l.offset_y != 0)
      std::fprintf(out, "L%d offset %d %d\n", layer + 1, l.offset_x, l.offset_y);
    dump_chain(out, layer, KIND_TRACES);
    dump_chain(out, layer, KIND_PADS);
  }
  // The stream's error flag is sticky, so one test covers every line printed.
  return std::ferror(out) ? 0 : 1;
}
