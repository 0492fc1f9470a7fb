// The dump line of a stored record and the dump written to a file.
#include "data/record_walk.h"

// Formats stored records as text and writes them layer by layer; a 0 from the formatter tells the
// walker to emit nothing for that record.
int record_dump_line(int layer, int kind, const uint8_t* block, int index, char* line,
                     size_t size) {
  const uint8_t* r = block_record(block, kind, index);
  if (kind == KIND_PADS) {
    const pad_record p = decode_pad(r);
    std::snprintf(line, size, "L%d pad %02X %d %d %d", layer + 1, p.flags, p.aperture, p.x, p.y);
    return 1;
  }
  if (is_arc_second_half(r)) return 0;
  const trace_record t = decode_trace(r);
  // An arc's centre is split, X in the first half and Y in the second, because ARC_MARK fills the
  // other two slots. A first half that is last in its block falls through to the trace line.
  if (is_arc_first_half(r) && index + 1 < block_count(block)) {
    const trace_record e = decode_trace(block_record(block, kind, index + 1));
    std::snprintf(line, size, "L%d arc %02X %d %d %d %d %d %d %d %s", layer + 1, t.flags,
                  t.aperture, t.x1, e.y1, t.x2, t.y2, e.x2, e.y2, e.aperture == 1 ? "cw" : "ccw");
    return 1;
  }
  std::snprintf(line, size, "L%d trace %02X %d %d %d %d %d", layer + 1, t.flags, t.aperture, t.x1,
                t.y1, t.x2, t.y2);
  return 1;
}

int write_record_dump(FILE* out) {
  for (int layer = 0; layer < LAYER_COUNT; ++layer) {
    const layer_record& l = layer_table[layer];
    if (l.offset_x != 0 || l.offset_y != 0)
      std::fprintf(out, "L%d offset %d %d\n", layer + 1, l.offset_x, l.offset_y);
    dump_layer_records(layer, [out](const char* line) {
      std::fputs(line, out);
      std::fputc('\n', out);
    });
  }
  // The stream's error flag is sticky, so one test covers the earlier writes.
  return std::ferror(out) ? 0 : 1;
}
