// The query list's items, its temporary file and its texts.
#include "viewer/query_list.h"

#include <algorithm>
#include <cstring>

#include "core/block_store.h"
#include "core/messages.h"
#include "data/aperture_sets.h"
#include "data/instance_nodes.h"
#include "data/layer_store.h"
#include "data/layer_table.h"
#include "data/records.h"
#include "data/units.h"
#include "platform/byte_image.h"
#include "platform/dos_files.h"
#include "viewer/draw_settings.h"
#include "viewer/edit_state.h"
#include "viewer/render_context.h"

// Gathers the records and copies that carry the query mark into a temporary file and turns them
// back into text on demand. query_list_open creates the file, walks the layers and appends one
// fixed-size image per item; query_list_item then seeks to an index and decodes it, and the row,
// colour, print and jump functions all read through it. They share the single open list in
// query_list_state, so opening a list closes the one before, and query_list_close has to run for
// the file to be removed. Coordinates stay in world units until a row is formatted.
const char* const TXT_QUERY_HELP = "{J}ump to #?, {F10} lists apertures, {Alt P} prints this list";
const char* const TXT_JUMP_ITEM = "Jump %s";

namespace {

const char* const TXT_HEADER = "  %ld pads, %ld traces marked:\n    # Lyr Apr  Location (%s)";
const char* const TXT_COPIES_HEADER = "  %ld marked:\n     # Lyr Cpy Offset (%s)         Filename";
const char* const TXT_ROW = "%5ld %2d %s%-3d ";
// Each coordinate takes two arguments, the number of decimals and the value: 2 and 1.5 print as
// 1.50.
const char* const TXT_POINT = "%.*f,%.*f";
const char* const TXT_OTHER_END = " %s ";
const char* const TXT_BOTH_WAYS = "<->";
const char* const TXT_COPY_ROW = "%5ld %3d %3d %.*f,%.*f ";
// The name is cut after 30 characters, which keeps a copy's row within a known width.
const char* const TXT_FILE_NAME = "%.30s";

struct query_list_record {
  FILE* file = nullptr;
  // Kept because the file is removed by name after it has been closed.
  std::string name;
  long count = 0;
  int copies = 0;  // the list was made in the editing mode for copies
  bool stopped = false;
};
query_list_record query_list_state;

// The count goes up only after a complete write, so an item that failed is never offered to
// readers. False ends the whole collection.
bool write_item(const query_item& item) {
  query_list_record& q = query_list_state;
  uint8_t image[QUERY_ITEM_SIZE];
  encode_query_item(item, image);
  if (std::fwrite(image, QUERY_ITEM_SIZE, 1, q.file) != 1) return false;
  ++q.count;
  return true;
}

// Items of the marked records of one chain; false when stopped.
bool collect_chain(int layer, int kind) {
  const layer_record& l = layer_table[layer];
  // The mark is looked for on the chain, then the block, then the record, so unmarked parts are
  // passed over without reading them. An item is listed only when all three carry it.
  if (!(l.kind_flags[kind] & REC_QUERIED)) return true;
  block_ref ref = l.first_block[kind];
  while (!block_is_null(ref)) {
    const auto* b = static_cast<const uint8_t*>(block_map(&ref, 0));
    // A block that cannot be mapped ends this chain, but true lets the other chains go on.
    if (!b) return true;
    const block_ref next = block_next(b);
    if (b[BH_FLAGS] & REC_QUERIED) {
      const int n = std::clamp(block_count(b), 0, record_kinds[kind].per_block);
      for (int i = 0; i < n; ++i) {
        const uint8_t* r = block_record(b, kind, i);
        if (!(r[REC_FLAGS] & REC_QUERIED)) continue;
        // The first half stands for the whole arc, so an arc gives one item and not two.
        if (kind == KIND_TRACES && is_arc_second_half(r)) continue;
        query_item item;
        item.layer = layer;
        item.aperture = r[REC_APERTURE];
        if (kind == KIND_PADS) {
          item.kind = QUERY_PAD;
          item.x = offset_clamped(get_i32(r + REC_X1), l.offset_x);
          item.y = offset_clamped(get_i32(r + REC_Y1), l.offset_y);
        } else {
          item.kind = QUERY_TRACE;
          const bool arc = is_arc_first_half(r);
          if (arc && i + 1 >= n) continue;
          // An arc is listed from its start point to its end point.
          const uint8_t* end = arc ? r + TRACE_RECORD_SIZE : r;
          // A first half holds the arc's start in its second point, whereas a plain trace starts
          // at its first point.
          item.x = offset_clamped(get_i32(r + (arc ? REC_X2 : REC_X1)), l.offset_x);
          item.y = offset_clamped(get_i32(r + (arc ? REC_Y2 : REC_Y1)), l.offset_y);
          item.x2 = offset_clamped(get_i32(end + REC_X2), l.offset_x);
          item.y2 = offset_clamped(get_i32(end + REC_Y2), l.offset_y);
        }
        if (!write_item(item)) return false;
        // Polled after the write, so the item just reached is still in the list when the user
        // stops.
        if (break_poll()) return false;
      }
    }
    ref = next;
  }
  return true;
}

bool collect_copies(int layer) {
  const layer_record& l = layer_table[layer];
  // Two different flags: node_flags tells whether anything on the layer is marked, node.flags
  // below whether the layer's own data is.
  if (!(l.node_flags & REC_QUERIED)) return true;
  query_item item;
  item.layer = layer;
  item.kind = QUERY_COPY;
  // The layer's own data is listed with copy number 0, the default the item still has at this
  // point.
  if (l.node.flags & REC_QUERIED) {
    item.x = l.offset_x;
    item.y = l.offset_y;
    if (!write_item(item)) return false;
  }
  int number = 0;
  for (uint32_t ref = first_copy_node(layer); ref; ref = next_copy_node(ref)) {
    // Counted before the mark is tested, so the number is the copy's place in the chain: if only
    // the third copy is marked, it is listed as 3.
    ++number;
    const uint8_t* node = copy_node_image(ref);
    if (!node || !(node[CN_FLAGS] & REC_QUERIED)) continue;
    const copy_node c = decode_copy_node(node);
    item.copy = number;
    // A copy's offset is relative to its layer: a layer at 100 with a copy at 25 gives 125.
    item.x = add_clamped(l.offset_x, c.offset_x);
    item.y = add_clamped(l.offset_y, c.offset_y);
    if (!write_item(item)) return false;
    if (break_poll()) return false;
  }
  return true;
}

// Tries QRY00000.TMP to QRY00999.TMP in turn and keeps the first name that can be created. It
// fails without a temporary directory or when all 1000 attempts fail.
bool create_file() {
  query_list_record& q = query_list_state;
  const std::string dir = dos_temp_dir();
  if (dir.empty()) return false;
  for (int n = 0; n < 1000; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/QRY%05d.TMP", n);
    // "x": never an existing file of somebody else's.
    FILE* f = std::fopen((dir + name).c_str(), "w+bx");
    if (f) {
      q.file = f;
      q.name = dir + name;
      return true;
    }
  }
  return false;
}

// Scales world units to display units: at 0.001 per unit and 3 decimals, 2500 reads 2.500.
std::string point_text(int32_t x, int32_t y, const unit_info& u) {
  return message_format(TXT_POINT, u.decimals, x * u.per_internal, u.decimals, y * u.per_internal);
}

}  // namespace

// The layer, kind and aperture are cut to one byte each. The layout must stay in step with
// decode_query_item, which reads the same positions.
void encode_query_item(const query_item& item, uint8_t* p) {
  p[0] = static_cast<uint8_t>(item.layer);
  p[1] = static_cast<uint8_t>(item.kind);
  p[2] = static_cast<uint8_t>(item.aperture);
  p[3] = 0;
  put_i32(p + 4, item.x);
  put_i32(p + 8, item.y);
  put_i32(p + 12, item.kind == QUERY_COPY ? item.copy : item.x2);
  put_i32(p + 16, item.kind == QUERY_COPY ? 0 : item.y2);
}

query_item decode_query_item(const uint8_t* p) {
  query_item item;
  item.layer = p[0];
  item.kind = p[1];
  item.aperture = p[2];
  item.x = get_i32(p + 4);
  item.y = get_i32(p + 8);
  // The kind decides what the last eight bytes mean, so it has to be decoded before them.
  if (item.kind == QUERY_COPY) {
    item.copy = get_i32(p + 12);
  } else {
    item.x2 = get_i32(p + 12);
    item.y2 = get_i32(p + 16);
  }
  return item;
}

int query_list_open() {
  // Removes the file of an earlier list and sets the count back to 0 before new items are
  // appended.
  query_list_close();
  query_list_record& q = query_list_state;
  if (!create_file()) {
    message_error("%s", TXT_OUT_OF_MEMORY);
    return 0;
  }
  help_line("%s", TXT_WORKING);
  q.copies = edit_state.editing_mode == EDIT_COPIES;
  bool going = true;
  for (int layer = LAYER_COUNT - 1; layer >= 0 && going; --layer) {
    if (!layer_holds_data(layer)) continue;
    if (q.copies) {
      going = collect_copies(layer);
    } else {
      // When the traces were stopped, the pads of the layer are not started.
      going = collect_chain(layer, KIND_TRACES) && collect_chain(layer, KIND_PADS);
    }
  }
  q.stopped = !going;
  // A stream open for both writing and reading needs a flush or a seek between the two.
  std::fflush(q.file);
  return 1;
}

// Does no harm when no list is open. The record is cleared last because the file's name is needed
// until the file has been removed.
void query_list_close() {
  query_list_record& q = query_list_state;
  if (q.file) {
    std::fclose(q.file);
    std::remove(q.name.c_str());
  }
  q = query_list_record{};
}

long query_list_count() { return query_list_state.count; }

int query_list_item(long index, query_item* out) {
  query_list_record& q = query_list_state;
  if (!q.file || index < 0 || index >= q.count) return 0;
  uint8_t image[QUERY_ITEM_SIZE];
  // Items have a fixed size, so index 3 starts at byte 60.
  if (std::fseek(q.file, index * QUERY_ITEM_SIZE, SEEK_SET) != 0 ||
      std::fread(image, QUERY_ITEM_SIZE, 1, q.file) != 1)
    return 0;
  *out = decode_query_item(image);
  return 1;
}

// The numbers come from marked_record_count and not from the list, so after a stopped collection
// the header can state more than the rows show.
std::string query_list_header(int units) {
  if (query_list_state.copies)
    return message_format(TXT_COPIES_HEADER, marked_record_count(KIND_PADS, REC_QUERIED),
                          unit_name(units));
  return message_format(TXT_HEADER, marked_record_count(KIND_PADS, REC_QUERIED),
                        marked_record_count(KIND_TRACES, REC_QUERIED), unit_name(units));
}

// Layers and apertures are stored from 0 and shown from 1: layer 0 with aperture 4 reads 1 and 5.
// The layer must be a valid index, as it is used on layer_table directly.
std::string format_query_row(long number, const query_item& item, int units) {
  const unit_info& u = unit_of(units);
  if (item.kind == QUERY_COPY) {
    return message_format(TXT_COPY_ROW, number, item.layer + 1, item.copy, u.decimals,
                          item.x * u.per_internal, u.decimals, item.y * u.per_internal) +
           message_format(TXT_FILE_NAME, layer_file_name(item.layer).c_str());
  }
  std::string row = message_format(TXT_ROW, number, item.layer + 1,
                                   aperture_set_letter(layer_table[item.layer].aperture_set),
                                   item.aperture + 1) +
                    point_text(item.x, item.y, u);
  if (item.kind == QUERY_TRACE)
    row += message_format(TXT_OTHER_END, TXT_BOTH_WAYS) + point_text(item.x2, item.y2, u);
  return row;
}

std::string query_list_row(long index, int units) {
  query_item item;
  if (!query_list_item(index, &item)) return "";
  return format_query_row(index + 1, item, units);
}

int query_list_row_colour(long index) {
  query_item item;
  // Colour 7 is used when the item cannot be read or its layer is not valid.
  if (!query_list_item(index, &item) || !layer_index_valid(item.layer)) return 7;
  return layer_table[item.layer].colour;
}

int query_list_print(FILE* out, int units) {
  std::fprintf(out, "%s\n", query_list_header(units).c_str());
  for (long i = 0; i < query_list_count(); ++i) std::fprintf(out, "%s\n", query_list_row(i, units).c_str());
  // The stream's error indicator stays set once raised, so one test at the end covers every line
  // written.
  return std::ferror(out) ? 0 : 1;
}

int query_list_jump(long number, int32_t* x, int32_t* y) {
  query_item item;
  // Number 0 becomes index -1 and is refused like one past the end; *x and *y are then left as
  // they were.
  if (!query_list_item(number - 1, &item)) return 0;
  *x = item.x;
  *y = item.y;
  return 1;
}

void query_list_reset() { query_list_close(); }
